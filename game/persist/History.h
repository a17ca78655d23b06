// The saved-game history of turn records.
#pragma once

// Stores the current game as the next turn record of the history.
void game2gamestate();
