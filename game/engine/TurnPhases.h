// The turn-phase machine: one phase step per pass of the main loop.
//   1 GameEndCheck, 2 CompTurn, 3 CompGravity, 4 CompStockGravity,
//   5 CompKillCheck, 6 SaveUndoPoint (persist/History.h), 7 ManTurn, 8 ManGravity,
//   9 ManStockGravity, 10 ManKillCheck, 11 TurnEnd.
#pragma once

#include <cstdint>

void GameTurnProc();

void GameEndCheck();
void CompTurn();
void CompGravity();
void CompStockGravity();
void CompKillCheck();
void ManTurn();
void ManGravity();
void ManStockGravity();
void ManKillCheck();
void TurnEnd();

// Units fall to the bottom of their columns.
void ApplyGravity();
// Stock units settle onto the column tops (nextphfrom 1) or the bottom.
void ApplyStockGravity();
