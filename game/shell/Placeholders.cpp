// Stand-ins for modules not written yet (see Placeholders.h). Each entry is
// removed when its module arrives.
#include "shell/Placeholders.h"

#include <algorithm>
#include <cstring>

#include "engine/Rules.h"
#include "render/BoardBackground.h"
#include "render/BoardCells.h"
#include "render/DirtyRects.h"
#include "render/Present.h"
#include "render/Skins.h"
#include "render/Text.h"
#include "render/UnitSprites.h"
#include "shell/Log.h"

// ---- records, start menu ----
void OpenRecords() {}
void BuildStartMenu() {}

// ---- saved game, settings and appearance ----
bool LoadLastGame()
{
    const int32_t e = GetGameRules();
    if (e != 0) {
        LogPrintf("GetGameRules() return error %i\r\n", e);
        return false;
    }
    return true;
}
SavedGameState gamestate = {0, 1};
bool SavedGameState::SaveToFile() { return false; }
bool WriteGameDesignTofile() { return false; }
bool SaveConfig() { return false; }

// ---- hint level: the level and its table, no side menus yet ----
int32_t HintLevel = 0;
const int32_t HintLevelTable[4][4] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}};
int32_t GetHintLevel() { return HintLevel; }
void SetHintLevel(int32_t level)
{
    level = std::clamp(level, 0, 3);
    if (level == HintLevel)
        return;
    HintLevel = level;
    BackgroundComposed = 0;
    HintBufferReady = 0;
}

// ---- screens: one plain picture ----
namespace {
int32_t ScreenDrawn = 0;
int32_t OptionsItemMarked[24];
}  // namespace

void MenuMouseProc() {}

void ScreenProc()
{
    if (!ScreenDrawn) {
        Pixel* screen = BufferTable.slot[SlotCompose];
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x) {
                const bool frame = x < 4 || y < 4 || x >= ScreenWidth - 4 || y >= ScreenHeight - 4;
                screen[y * ScreenWidth + x] =
                    frame ? PackRgb(200, 160, 40) : PackRgb(0, 24 + y * 64 / ScreenHeight, 64 + y * 96 / ScreenHeight);
            }
        ScreenDrawn = 1;
        RequestFullRedraw();
    }
    ScreenUpdate();
}

void ResetGraphics()
{
    ForgetWorkPicture();
    PiecesLoaded = JokersLoaded = StoneLoaded = 0;
    LoadCursors();
    BuildTextColors();
    ScreenDrawn = 0;
    RequestFullRedraw();
}

void SetOptionsItemMarked(int32_t item, int32_t marked)
{
    if (item >= 0 && item < 24)
        OptionsItemMarked[item] = marked;
}

int32_t CreditsBannerOn = 0;
void DrawCreditsBanner() {}

// ---- input ----
namespace {
PixelPoint NoMotion = {0, 0};
}  // namespace
PixelPoint& MouseMotion = NoMotion;

// ---- the values above back to their start values ----
void ResetPlaceholderState()
{
    std::memset(ColorRamp, 0, sizeof ColorRamp);
    gamestate = SavedGameState{0, 1};
    HintLevel = 0;
    ScreenDrawn = 0;
    std::memset(OptionsItemMarked, 0, sizeof OptionsItemMarked);
    CreditsBannerOn = 0;
    NoMotion = {0, 0};
}
