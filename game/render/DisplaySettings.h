// The display settings table: 32-bit words addressed by word number.
#pragma once

#include <array>
#include <cstdint>

enum DisplaySettingsWord : int32_t {
    WordTextColor = 0,  // 80 entries of four words
    WordCellWidth = 320,
    WordCellHeight = 321,
    WordLastCursorShape = 322,
    WordOptimise = 323,
    WordLookBack = 324,
    WordAnimationSpeed = 325,
    WordPageHoverItem = 326,
    WordSpriteOfCode = 328,  // + cell code: 1-based sprite number, 0 none
};
constexpr int32_t DisplaySettingsWords = 352;

extern std::array<int32_t, DisplaySettingsWords> DisplaySettings;
// Every word back to its default.
void ResetDisplaySettingsState();
