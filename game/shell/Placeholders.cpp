// Stand-ins for modules not written yet (see Placeholders.h). Each entry is
// removed when its module arrives.
#include "shell/Placeholders.h"

#include <algorithm>

#include "engine/Rules.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "render/Display.h"
#include "render/DirtyRects.h"
#include "render/Present.h"
#include "shell/Log.h"
#include "shell/Shell.h"
#include "ui/Input.h"

// ---- pictures and cursors ----
int32_t LoadCursors()
{
    // A plain arrow in three colours: normal, left button, right button.
    const Pixel fill[3] = {PackRgb(255, 255, 255), PackRgb(255, 220, 0), PackRgb(0, 220, 255)};
    const Pixel edge = PackRgb(8, 8, 8);
    for (int s = 0; s < 3; ++s)
        for (int y = 0; y < CursorSize; ++y)
            for (int x = 0; x < CursorSize; ++x) {
                Pixel p = 0;
                if (x <= y && x + y / 2 < 12) {
                    const bool border = x == 0 || x == y || x + y / 2 >= 11;
                    p = border ? edge : fill[s];
                }
                CursorImage[s][y * CursorSize + x] = p;
            }
    return 1;
}
int32_t LoadBorderTiles() { return 1; }

// ---- text and font ----
int32_t LoadFont() { return 1; }
void BuildTextColors() {}
Pixel ColorRamp[80][20];
void DrawTextLine(int32_t, int32_t, const char*, int32_t, const Pixel*, const Pixel*, int32_t&,
                  int32_t&, int32_t&, int32_t&)
{
}

// ---- records, start menu ----
void OpenRecords() {}
void BuildStartMenu() {}

// ---- sound and music: no sound output yet ----
int32_t SoundSystemInit() { return 0; }
void SoundSystemShutdown() {}
void SoundStopForExit() {}
void StartMusicFromConfig() {}
void UpdateMusic() {}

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
int32_t GetHintLevel() { return 1; }
bool WriteGameDesignTofile() { return false; }
bool SaveConfig() { return false; }

// ---- input and demo: the cursor follows the mouse, Alt+F4 ends ----
int32_t DemoMode = 0;
int32_t LeftButtonDown = 0, RightButtonDown = 0;

namespace {
struct PendingKey {
    int32_t down, vk;
};
PendingKey KeyRing[256];
int32_t KeyRead = 0, KeyWrite = 0;
int32_t AltDown = 0;
}  // namespace

void ResetCursorSteps() {}

void PushKeyEvent(int32_t vk, int32_t down)
{
    KeyRing[KeyWrite] = PendingKey{down, vk};
    KeyWrite = (KeyWrite + 1) % 256;
    if (KeyWrite == KeyRead)
        KeyWrite = (KeyWrite + 255) % 256;
}

void KeyboardProc()
{
    const int32_t end = KeyWrite;
    while (KeyRead != end) {
        const PendingKey k = KeyRing[KeyRead];
        KeyRead = (KeyRead + 1) % 256;
        if (k.vk == vk::Menu)
            AltDown = k.down == 1;
        else if (k.vk == vk::F4 && k.down != 1 && AltDown)
            AltEndProgram();
    }
}

void ReadMouse()
{
    MouseReadThisPass = 1;
    win::Point p;
    if (!win::GetCursorPos(p))
        return;
    win::ScreenToClient(GameWindow, p);
    if (Windowed) {
        win::Rect client;
        win::GetClientRect(GameWindow, client);
        if (p.x < 0 || p.y < 0 || p.x >= client.right || p.y >= client.bottom) {
            MouseReadThisPass = 0;
            return;
        }
        if (CursorVisible)
            win::SetCursor(win::CursorKind::None);
    }
    PlaceCursor(CursorVisible, p.x, p.y);
}

void MouseTraceProc()
{
    const int32_t left = LeftDownCount > LeftUpCount ? 1 : LeftDownCount < LeftUpCount ? 0 : LeftButtonDown;
    const int32_t right = RightDownCount > RightUpCount ? 1 : RightDownCount < RightUpCount ? 0 : RightButtonDown;
    LeftPressed = left && !LeftButtonDown;
    LeftReleased = !left && LeftButtonDown;
    RightPressed = right && !RightButtonDown;
    RightReleased = !right && RightButtonDown;
    LeftButtonDown = left;
    RightButtonDown = right;
    LeftDownCount = LeftUpCount = RightDownCount = RightUpCount = 0;
}

void UpdateCursorCell()
{
    PreviousCursorRect = ScreenRect{CursorPos.x - 8, CursorPos.y - 8, CursorPos.x + 7, CursorPos.y + 7};
    if (CursorJumpPending) {
        CursorPos = PixelPoint{CursorJumpX, CursorJumpY};
        CursorJumpPending = 0;
    }
    CursorPos.x = std::clamp(CursorPos.x, 8, 632);
    CursorPos.y = std::clamp(CursorPos.y, 8, 472);
    CursorRect = ScreenRect{CursorPos.x - 8, CursorPos.y - 8, CursorPos.x + 7, CursorPos.y + 7};
}

void SeeGameDemo() {}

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

// ---- board drawing ----
int32_t BackgroundComposed = 0;
int32_t HintBufferReady = 0;
