// The saved-game history of turn records. For now only the undo point of
// the current turn is kept, and only its map, unit and stock planes: undo
// starts the turn over, there is nothing to redo.
#pragma once

#include <cstdint>

// Stores the current game as the next turn record of the history.
void game2gamestate();
// Restores the previous turn (here: the current turn again); 1 when done.
int32_t GamePullUndo();
// Restores the next turn; 1 when done.
int32_t GamePullRedo();
// Puts the planes of the current turn's undo point back; 1 when done, 0
// when nothing is stored.
int32_t ReloadTurnPlanes();
// No turn stored.
void ResetHistoryState();
