/*
 * Builds the default settings in one compile-time function that serves both the start value and
 * the reset, so the two cannot drift apart.
 */
#include "render/DisplaySettings.h"

#include "render/TextColors.h"

namespace {

constexpr int32_t SpriteOf(int32_t code)
{
    if (code >= 1 && code <= 15)
        return code;  // twelve colours, cracker, joker, cracker-joker
    if (code >= 16 && code <= 18)
        return 16;  // the stone
    // Codes outside 1..19 have no sprite and give 0.
    return code == 19 ? 14 : 0;  // the fixed joker looks like a joker
}

constexpr std::array<int32_t, DisplaySettingsWords> MakeDefaults()
{
    // Zero-filled first, so words not named below default to 0.
    std::array<int32_t, DisplaySettingsWords> words{};
    const std::array<int32_t, TextColorWords> colours = MakeTextColorTable();
    for (int32_t i = 0; i < TextColorWords; ++i)
        words[WordTextColor + i] = colours[i];
    words[WordCellWidth] = 40;
    words[WordCellHeight] = 40;
    words[WordLastCursorShape] = -1;
    words[WordOptimise] = 1;
    words[WordLookBack] = 2;
    words[WordAnimationSpeed] = 100;
    words[WordPageHoverItem] = -1;
    // Codes 0..19 fill words 328..347, which stays inside the table of 352.
    for (int32_t code = 0; code < 20; ++code)
        words[WordSpriteOfCode + code] = SpriteOf(code);
    return words;
}

}  // namespace

constinit std::array<int32_t, DisplaySettingsWords> DisplaySettings = MakeDefaults();

void ResetDisplaySettingsState() { DisplaySettings = MakeDefaults(); }
