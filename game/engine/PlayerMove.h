// The player's move (turn phase 7): choosing a unit and a target, the path
// over free cells, walking or flying there, and the landing. The drag moves
// (shift, twist, painter) are started and stepped from here.
#pragma once

#include <cstdint>

#include "engine/Geometry.h"

enum ManPhaseValue : int32_t {
    ManSelect = 0,  // ChooseUnit (so does any value outside 1..6)
    ManTarget = 1,  // ChooseTarget
    ManWalk = 2,
    ManFly = 3,
    ManLand = 4,
    ManDone = 5,
    ManKillWait = 6,  // the fade after a kill by click
};

extern int32_t& ManPhase;

// The values of MoveAnim, which the board drawing follows.
enum MoveAnimValue : int32_t {
    AnimNone = 0,
    AnimSelected = 1,  // a unit is selected
    AnimDecided = 2,   // the move is decided
    AnimWalk = 3,
    AnimFly = 4,
};
extern int32_t& MoveAnim;

// The selected cell; while walking the cell being stepped into; after a
// flight the target.
extern BoardCell& SelectedCell;
extern BoardCell& TargetCell;
// The selected cell as chosen (start of a flight), and the same kept fixed
// for the shift that trades relative to it.
extern BoardCell& MoveOrigin;
extern BoardCell& ShiftPivot;
extern int32_t& MovedCode;
extern int32_t& TargetCode;
extern BoardCell& StepFromCell;
extern int32_t& SelectTime;
extern int32_t& StepStartTime;
extern int32_t& FlightTime;

// The path: entry 0 the source, entry PathLength the target.
constexpr int32_t PathCapacity = 769;
extern int32_t PathRows[PathCapacity];
extern int32_t PathCols[PathCapacity];
extern int32_t& PathLength;
extern int32_t& PathStep;

// First drag direction of a drag move.
enum DragAxisValue : int32_t {
    DragAxisNone = 0,  // none yet
    DragAxisHorizontal = 1,
    DragAxisVertical = 2,
};
extern int32_t& DragAxis;
// The cursor has moved by a whole cell since the selection of a drag move.
extern int32_t& DragStarted;
// The last stock drop was refused, and the cell that was clicked. They
// survive undo, redo and a new game.
extern int32_t& DropRefused;
extern BoardCell& RefusedDropCell;
// 1: a unit with a path walks it step by step; 0: every move flies.
extern int32_t& PathAnimation;
// The move values above (fields of one record of the move) back to their
// start values.
void ResetPlayerMoveState();

inline bool SameCell(const BoardCell& a, const BoardCell& b) { return a.row == b.row && a.column == b.column; }

// One step of the player's move: sets TurnPhase to 8 when the move is over,
// or to 6 after an undo or redo.
void ManTurnProc();
void ChooseUnit();
void ChooseTarget();

// True when the cell may be selected; with srcphfrom 1 the row becomes the
// column's top row.
int32_t CanSelect(int32_t& row, int32_t column);
// With srcphfrom 1: row becomes the row above the column's topmost unit.
int32_t RetargetAboveTop(int32_t& row, int32_t column);
// An empty target sinks to the lowest empty cell below it.
void GravityTarget(int32_t& row, int32_t column);
// 1 when the move is allowed; with a positive phshiftdiffer the path is in
// PathRows, PathCols and PathLength.
int32_t FindPath(int32_t sourceRow, int32_t sourceColumn, int32_t targetRow, int32_t targetColumn);
// 1, and the line marked in WaveGrid, when the target lies on a free
// straight line in the direction (one bit of the direction mask).
int32_t StraightPath(int32_t sourceRow, int32_t sourceColumn, int32_t targetRow, int32_t targetColumn,
                     int32_t direction);
// Writes the value into a WaveGrid cell that holds 0, after WrapCell; 1 when
// written (row and column are then the wrapped cell).
int32_t WaveSpread(int32_t value, int32_t& row, int32_t& column);
// After WrapCell: 1 and the wrapped cell when its WaveGrid value equals the
// value.
int32_t WaveBack(int32_t value, int32_t row, int32_t column, int32_t& rowOut, int32_t& columnOut);
// Moves the vertical group of srcgroupverlen units; 1 done, 0 refused.
int32_t MoveGroup(int32_t sourceRow, int32_t sourceColumn, int32_t targetRow, int32_t targetColumn);
void WalkStep();
void FlyStep();
// The square of srcphradius cells around SelectedCell, cut to the board.
void CursorArea(int32_t& firstRow, int32_t& firstColumn, int32_t& lastRow, int32_t& lastColumn);
