// Stand-ins for modules not written yet (see Placeholders.h). Each entry is
// removed when its module arrives.
#include "shell/Placeholders.h"

#include <cstring>

#include "persist/Records.h"
#include "render/DirtyRects.h"
#include "render/Present.h"
#include "render/Skins.h"
#include "render/Text.h"
#include "render/UnitSprites.h"
#include "shell/Log.h"
#include "ui/HintLevel.h"
#include "ui/Screens.h"

// ---- start menu ----
void BuildStartMenu() {}

// ---- the records page ----
void MakeRecordsPage()
{
    RecordsPageText page;
    FormatRecordsPage(page);
}
void DrawNameEntry() {}

// ---- settings and appearance: the default look, nothing stored ----
bool ReadGameDesignFromfile() { return false; }
void GameDesignReset() { SetHintLevel(1); }
bool WriteGameDesignTofile() { return false; }
bool SaveConfig() { return false; }

// ---- screens: one plain picture ----
namespace {
int32_t ScreenDrawn = 0;
int32_t OptionsItemMarked[24];
}  // namespace

void MenuMouseProc() {}

int32_t RequestedScreen = ScreenNone;
int32_t RequestScreen(int32_t target)
{
    RequestedScreen = target;
    return 1;
}
int32_t ScreenBack() { return 0; }
int32_t ScreenSwitchDeadline = 0;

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

// ---- side menus ----
void SetMenuSize(int32_t) {}
void ToggleMenuSize() {}

// ---- start menu ----
void StartGameAtSkill(int32_t) {}
int32_t LastGameSkill = 0;

// ---- the values above back to their start values ----
void ResetPlaceholderState()
{
    std::memset(ColorRamp, 0, sizeof ColorRamp);
    RequestedScreen = ScreenNone;
    ScreenSwitchDeadline = 0;
    ScreenDrawn = 0;
    std::memset(OptionsItemMarked, 0, sizeof OptionsItemMarked);
    CreditsBannerOn = 0;
    LastGameSkill = 0;
}
