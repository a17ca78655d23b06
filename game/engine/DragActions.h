// Drag actions of the player's move (shifting rows and columns, twisting
// rings, painting), the explosion, and scrolling a wrapping board.
#pragma once

#include <cstdint>

#include "engine/Board.h"

// Ring k of a twist has 8k positions; the largest ring the board allows
// reaches from one edge of the widest side to the other.
constexpr int32_t LargestTwistRing = (PoleColumns > PoleRows ? PoleColumns : PoleRows) - 1;
constexpr int32_t TwistRingCapacity = 8 * LargestTwistRing;

// Mode 0: the row rotates by dc (to the right for positive dc), then the
// column by dr (down for positive dr). Other modes: the column trades places
// with the column dc away, then the row with the row dr away. Offsets wrap.
void ShiftLine(int32_t mode, int32_t plane, int32_t row, int32_t column, int32_t dr, int32_t dc);
// One pass of a shift move.
void ShiftStep();
// Rotates the square rings around the centre clockwise: ring radius only
// with mode 1, else rings 1..radius; by k positions for ring k with mode 3,
// else by one. Cells off the board are skipped.
void TwistRings(int32_t mode, int32_t plane, int32_t row, int32_t column, int32_t radius);
// TwistRings on the units and the stock around SelectedCell.
void TwistAtCursor();
// One pass of a twist move.
void TwistStep();
// Recolours the painterarea around SelectedCell.
void PaintArea();
// Recolours from the cell after the centre in steps of (dr, dc), at most
// radius rows and columns away, up to the board's edge.
void PaintRay(int32_t plane, int32_t row, int32_t column, int32_t radius, int32_t dr, int32_t dc);
// One pass of a paint move.
void PainterStep();
// Re-places the units around the selected cell at random, each code keeping
// its count.
void ExplodeArea();
// Applies a pending ScrollStep to the map, the units and the stock of a
// wrapping board.
void ScrollWrappedBoard();
