// The kill search: runs of one colour (poliminomode 0), connected groups
// (1: four neighbours, 2: eight), rectangles (3) and rectangles with their
// group (4, 5). Jokers stand in for every colour in turn. Killed units leave
// UnitPlane for KillPlane and score.
#pragma once

#include <cstdint>

#include "engine/Board.h"

// Shared with the path search, which uses it at other times.
extern int32_t WaveGrid[PoleRows][PoleColumns];
// A cleared WaveGrid and no search under way.
void ResetKillSearchState();

// The full search; the number of cells removed.
int32_t GameKillCheck();
// A group kill at one cell (poliminomode 1 or 2 only); the cells removed.
int32_t ClickKillAt(int32_t row, int32_t column);

// The pieces of the search, over MatchPlane, WorkPlane and KeepPlane as
// GameKillCheck sets them up.
void FindLineKills(int32_t directionPass, int32_t minimum);
void MarkLineKill(int32_t kind, int32_t r0, int32_t c0, int32_t r1, int32_t c1);
void FindGroupKills();
void FindGroupAt(int32_t row, int32_t column);
void KillGroup(int32_t row, int32_t column);
void KillRectangle(int32_t row, int32_t column);
