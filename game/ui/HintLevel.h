// The hint level 0..3 and, per level, the hints it switches on: the upper
// stock in the status line, the free-cell counters above the board, the
// stock counters below it and the stock units drawn over the board.
#pragma once

#include <cstdint>

constexpr int32_t HintLevels = 4;

enum HintFlag : int32_t {
    HintUpperStock = 0,     // the upper stock in status line 0
    HintFreeCounters = 1,   // free-cell counters above the board
    HintStockCounters = 2,  // stock counters below the board
    HintStockUnits = 3,     // the stock units drawn over the board
};
extern const int32_t HintLevelTable[HintLevels][4];  // [level][flag]

// 0 at start; set from the appearance reset or the stored game.
extern int32_t& HintLevel;

int32_t GetHintLevel();
// Holds level within 0..3; a change makes the board background and the hint
// layer be built again.
void SetHintLevel(int32_t level);
// The H key: level 3 from level 1 or below, else level 1.
void HintKeyToggle();

// Hint level 0.
void ResetHintLevelState();
