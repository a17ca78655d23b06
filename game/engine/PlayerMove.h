// The player's move: selection, path and landing.
#pragma once

#include <cstdint>

extern int32_t ManPhase;
// 0 none, 1 a unit is selected, 2 the move is decided, 3 walking, 4 flying.
extern int32_t MoveAnim;

// One step of the player's move (turn phase 7): sets TurnPhase to 8 when the
// move is over, or to 6 after an undo or redo.
void ManTurnProc();
