// The board of the game (Pole: eleven planes of cell codes) and the game
// variables around it: one per rules key, plus score, turn, skill and the
// flags through which the turn phases wait for each other.
#pragma once

#include <cstdint>

#include "engine/RulesKeys.h"

constexpr int32_t PoleRows = 24;
constexpr int32_t PoleColumns = 32;
constexpr int32_t PlaneCells = PoleRows * PoleColumns;
constexpr int32_t PlaneCount = 11;

enum PlaneIndex : int32_t {
    MapPlane = 0,
    UnitPlane = 1,
    StockPlane = 2,
    KillPlane = 3,
    ViewPlane = 4,
    ShownPlane = 5,
    HintViewPlane = 6,
    HintShownPlane = 7,
    WorkPlane = 8,
    KeepPlane = 9,
    MatchPlane = 10,
};

enum CellCode : int8_t {
    Empty = 0,
    // 1..12 are the colours
    Cracker = 13,
    Joker = 14,
    CrackerJoker = 15,
    Stone = 16,
    Hole = 17,
    BlockStone = 18,
    FixedJoker = 19,
};
constexpr int32_t ColourCount = 12;

using PolePlane = int8_t[PoleRows][PoleColumns];
// The planes lie one after the other; planes 0..2 are saved as one block.
extern int8_t Pole[PlaneCount][PoleRows][PoleColumns];

// One game variable per rules key, named after the key.
#define TESSARAN_DECLARE_KEY_VAR(name, id, slot, type) extern type name;
TESSARAN_RULES_KEYS(TESSARAN_DECLARE_KEY_VAR)
#undef TESSARAN_DECLARE_KEY_VAR

// The phases of a turn, the values of TurnPhase (0 before the first game).
enum TurnPhaseValue : int32_t {
    PhaseNone = 0,
    PhaseEndCheck = 1,
    PhaseCompTurn = 2,
    PhaseCompGravity = 3,
    PhaseCompStockGravity = 4,
    PhaseCompKillCheck = 5,
    PhaseSaveUndoPoint = 6,
    PhaseManTurn = 7,
    PhaseManGravity = 8,
    PhaseManStockGravity = 9,
    PhaseManKillCheck = 10,
    PhaseTurnEnd = 11,
};

// The game variables beside the rules keys.
extern int32_t& TurnPhase;
extern int32_t& GameScore;
extern int32_t& GameTurn;
extern int32_t& SkillLevel;
extern int32_t& LevelDefined;
extern int32_t& LevelHasMap;
extern int32_t& UpperStock;
extern int32_t& GameOverState;
extern int32_t& GiveUpRequest;
extern int32_t& KillFadePending;
extern int32_t& ManKilled;
extern int32_t& FirstTurn;
extern int32_t& NewGameRequest;
extern int32_t& TurnStartTime;
extern int32_t& UndoRequest;
extern int32_t& RedoRequest;
extern int32_t& RealtimeTimeout;
extern int32_t& CompKillPending;
extern int32_t& ManKillPending;
extern int32_t& ExplosionDone;
extern int32_t ColumnStockCount[PoleColumns];
extern int32_t ColumnRoom[PoleColumns];
// An empty board, every rules-key variable 0 and the game variables above
// (fields of one record of the game) back to their start values.
void ResetBoardState();

// Plane operations. Plane arguments are indices 0..10 (others do nothing or
// count 0); rectangles are first row, first column, last row, last column,
// inclusive. Counts, overlays and erasures work within the used board
// (vnumpoles x hnumpoles).
void ClearPlane(int32_t plane);
void CopyPlane(int32_t destination, int32_t source);
int32_t CountUnits(int32_t plane);
int32_t CountEmpty(int32_t plane);
int32_t CountCode(int32_t plane, int32_t code);
// Cuts a rectangle to the whole plane (24 x 32).
void CutToPlane(int32_t& r0, int32_t& c0, int32_t& r1, int32_t& c1);
// The rectangle is cut to the whole plane, not to the used board.
int32_t CountEmptyInRect(int32_t plane, int32_t r0, int32_t c0, int32_t r1, int32_t c1);
// The rectangle is cut to the used board.
int32_t CountCodeInRect(int32_t plane, int32_t r0, int32_t c0, int32_t r1, int32_t c1, int32_t code);
// The rectangle is cut to the whole plane.
void ClearPlaneRect(int32_t plane, int32_t r0, int32_t c0, int32_t r1, int32_t c1);
void OverlayPlane(int32_t destination, int32_t source);
void ErasePlaneCells(int32_t destination, int32_t mask);
// The level map's fixed cells written back onto the board.
void ImposeMap();
// Brings a cell onto the board by the wrap bits of docyclemode (bit 0 left-
// right, bit 1 top-bottom); 1 when the cell is on the board afterwards.
int32_t WrapCell(int32_t& row, int32_t& column);
// The first non-empty row of a column of a plane within the used board; the
// row count when none.
int32_t TopRow(int32_t plane, int32_t column);
// Free room for the stock less endgamethreshold: UpperStock, and per column
// ColumnStockCount and ColumnRoom when the stock enters by columns.
void ComputeUpperStock();
// The used board's rows and columns, held within the plane.
int32_t UsedRows();
int32_t UsedColumns();
// A plane index 0..10.
inline bool ValidPlane(int32_t plane) { return plane >= 0 && plane < PlaneCount; }
// Cells of the used board: the most units one plane can hold.
inline int32_t UsedCells() { return UsedRows() * UsedColumns(); }
// A cell of the used board.
inline bool OnBoard(int32_t row, int32_t column)
{
    return row >= 0 && row < UsedRows() && column >= 0 && column < UsedColumns();
}
// value modulo size in 0 .. size - 1, for any value (size > 0).
int32_t WrapIndex(int64_t value, int32_t size);
// A 64-bit value held within the int32 range.
int32_t SaturateInt32(int64_t value);
// The integer part of a real, held within the int32 range (NaN gives 0).
int32_t RealToInt(float x);
// GameScore plus delta, held within the int32 range.
void AddScore(int64_t delta);
