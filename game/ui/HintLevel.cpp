/*
 * Keeps the hint level in one record that other code reads through a reference. Changing it marks
 * the composed background and the hint buffer as stale, while setting the same level again leaves
 * both alone.
 */
#include "ui/HintLevel.h"

#include <algorithm>

#include "render/BoardBackground.h"
#include "render/BoardCells.h"

const int32_t HintLevelTable[HintLevels][4] = {
    {0, 0, 0, 0},
    {1, 1, 0, 0},
    {1, 1, 1, 0},
    {1, 1, 1, 1},
};

namespace {

struct HintValues {
    int32_t HintLevel = 0;
};
constinit HintValues Hints;

}  // namespace

constinit int32_t& HintLevel = Hints.HintLevel;

void ResetHintLevelState() { Hints = HintValues{}; }

int32_t GetHintLevel() { return HintLevel; }

void SetHintLevel(int32_t level)
{
    level = std::clamp(level, 0, HintLevels - 1);
    if (level == HintLevel)
        return;
    HintLevel = level;
    BackgroundComposed = 0;
    HintBufferReady = 0;
}

// Level 2 goes to 1.
void HintKeyToggle() { SetHintLevel(HintLevel <= 1 ? 3 : 1); }
