#include "ui/Input.h"

#include <algorithm>

#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "render/Display.h"
#include "render/Present.h"
#include "shell/Shell.h"

namespace {

struct PendingKey {
    int32_t down, vk;
};

// The input values with their start values, in one record so that a reset
// is one assignment.
struct InputValues {
    BoardCell CursorCell = {0, 0};
    int32_t CursorOnBoard = 0;
    BoardCell ScrollStep = {0, 0};
    PixelPoint DragPixels = {1 << 30, 1 << 30};
    BoardCell DragStep = {0, 0};
    int32_t LeftPressed = 0, LeftReleased = 0, RightPressed = 0, RightReleased = 0;
    int32_t PendingUndo = 0;
    int32_t PendingRedo = 0;
    int32_t DemoMode = 0;
    int32_t LeftButtonDown = 0, RightButtonDown = 0;
    // Key messages not read yet: a ring; a full ring drops the newest key.
    PendingKey KeyRing[256] = {};
    int32_t KeyRead = 0, KeyWrite = 0;
    int32_t AltDown = 0;
};
constinit InputValues Input;

}  // namespace

constinit BoardCell& CursorCell = Input.CursorCell;
constinit int32_t& CursorOnBoard = Input.CursorOnBoard;
constinit BoardCell& ScrollStep = Input.ScrollStep;
constinit PixelPoint& DragPixels = Input.DragPixels;
constinit BoardCell& DragStep = Input.DragStep;
constinit int32_t& LeftPressed = Input.LeftPressed;
constinit int32_t& LeftReleased = Input.LeftReleased;
constinit int32_t& RightPressed = Input.RightPressed;
constinit int32_t& RightReleased = Input.RightReleased;
constinit int32_t& PendingUndo = Input.PendingUndo;
constinit int32_t& PendingRedo = Input.PendingRedo;
constinit int32_t& DemoMode = Input.DemoMode;
constinit int32_t& LeftButtonDown = Input.LeftButtonDown;
constinit int32_t& RightButtonDown = Input.RightButtonDown;

void ResetInputState() { Input = InputValues{}; }

// The input read so far: the cursor follows the mouse, the button edges are
// taken from the counted button messages, and Alt+F4 ends the program. Keys,
// the keypad buttons and the demo trace are not read yet.
void ResetCursorSteps() {}

void PushKeyEvent(int32_t vk, int32_t down)
{
    InputValues& in = Input;
    in.KeyRing[in.KeyWrite] = PendingKey{down, vk};
    in.KeyWrite = (in.KeyWrite + 1) % 256;
    if (in.KeyWrite == in.KeyRead)
        in.KeyWrite = (in.KeyWrite + 255) % 256;
}

void KeyboardProc()
{
    InputValues& in = Input;
    const int32_t end = in.KeyWrite;
    while (in.KeyRead != end) {
        const PendingKey k = in.KeyRing[in.KeyRead];
        in.KeyRead = (in.KeyRead + 1) % 256;
        if (k.vk == vk::Menu)
            in.AltDown = k.down == 1;
        else if (k.vk == vk::F4 && k.down != 1 && in.AltDown)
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
