// The game's window and message layer over SDL2: one SDL window, a message
// queue fed by an SDL event translator, window procedures, paint rectangles,
// cursor position and the desktop's facts (screen size, work area, depth).
// Tests replace the desktop's facts with TestDesktop (platform/TestHooks.h)
// and feed messages to the window procedure directly.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace win {

struct WindowRecord;
using Handle = WindowRecord*;

// Rectangles with exclusive right and bottom edges.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
struct Point {
    int x = 0, y = 0;
};

enum Message : uint32_t {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_ACTIVATE = 0x0006,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_SETCURSOR = 0x0020,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
};

// WM_ACTIVATE: low word of wParam.
constexpr uintptr_t WA_INACTIVE = 0;
constexpr uintptr_t WA_ACTIVE = 1;
constexpr uintptr_t WA_CLICKACTIVE = 2;

// Show modes.
enum ShowMode { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_MINIMIZE = 6, SW_SHOW = 5 };

struct Msg {
    Handle window = nullptr;
    uint32_t message = WM_NULL;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

using WindowProc = intptr_t (*)(Handle, uint32_t, uintptr_t, intptr_t);

constexpr uintptr_t MakeWParam(unsigned low, unsigned high) { return (low & 0xFFFF) | (uintptr_t(high & 0xFFFF) << 16); }
constexpr unsigned LowWord(uintptr_t v) { return unsigned(v & 0xFFFF); }
constexpr unsigned HighWord(uintptr_t v) { return unsigned((v >> 16) & 0xFFFF); }

// ---- icons ----
// A picture of width x height pixels 0xAARRGGBB, rows from the top.
struct Icon {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
// Makes the picture the icon resource `resource`; windows of a class that
// names it are shown with it (in their title bar and the desktop's list of
// windows). False, and nothing kept, for an empty or inconsistent picture.
bool SetIconResource(int resource, const Icon& icon);

// ---- window classes and windows ----
struct WindowClass {
    const char* name = nullptr;
    WindowProc proc = nullptr;
    unsigned style = 0;
    int icon = 0;  // icon resource number; one that was never set gives no icon
};
bool RegisterClass(const WindowClass& wc);

// Creates the window at (x, y) with outer size w x h; sends WM_CREATE.
// Returns null when the class is unknown or SDL cannot make the window.
Handle CreateWindow(const char* className, const char* title, int x, int y, int w, int h);
// Sends WM_DESTROY and removes the window.
void DestroyWindow(Handle window);
bool IsWindow(Handle window);
SDL_Window* SdlWindowOf(Handle window);
Handle WindowFromSdlId(uint32_t id);

void ShowWindow(Handle window, int showMode);
void UpdateWindow(Handle window);  // sends a pending paint now
void SetFocus(Handle window);
bool IsIconic(Handle window);
// Moves and sizes the window; the outer rectangle is (x, y, x + w, y + h).
void SetWindowPos(Handle window, int x, int y, int w, int h);
bool GetWindowRect(Handle window, Rect& r);  // screen coordinates, outer edges
bool GetClientRect(Handle window, Rect& r);  // (0, 0, width, height)
void ClientToScreen(Handle window, Point& p);
void ScreenToClient(Handle window, Point& p);
void SetWindowTitle(Handle window, const char* title);

// The desktop's foreground window: ours, or a stand-in for "some other
// window" whose screen rectangle comes from TestDesktop (empty otherwise).
Handle GetForegroundWindow();

// ---- full screen (used by the display stand-in) ----
void SetFullScreen(Handle window, bool on);
bool IsFullScreen(Handle window);

// ---- messages ----
bool PeekMessage(Msg& m, bool remove);
bool GetMessage(Msg& m);  // false for WM_QUIT
void WaitMessage();
void TranslateMessage(const Msg& m);
intptr_t DispatchMessage(const Msg& m);
intptr_t SendMessage(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostMessage(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage(int exitCode);
intptr_t DefWindowProc(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// ---- painting ----
struct PaintInfo {
    Rect paint;
};
void InvalidateRect(Handle window, const Rect* r);  // null: the whole client area
void BeginPaint(Handle window, PaintInfo& pi);
void EndPaint(Handle window, const PaintInfo& pi);
bool HasPendingPaint(Handle window);
// True once after the window's picture was lost (shown, exposed, resized):
// the display stand-in then shows its whole picture again.
bool TakeExposed(Handle window);
// True once after SDL said that the renderer lost what its textures held (a
// reset of its render targets or of its device): the display stand-in then
// makes its renderer again and shows its whole picture.
bool TakeRendererReset();

// ---- cursor ----
bool GetCursorPos(Point& p);  // screen coordinates
void SetCursorPos(int x, int y);
enum class CursorKind { None, Arrow };
void SetCursor(CursorKind kind);
CursorKind CurrentCursor();

// ---- the desktop ----
int ScreenWidth();
int ScreenHeight();
bool GetWorkArea(Rect& r);

// A hook that runs when the message loop looks for messages; the display
// stand-in uses it to show what was written to the screen since.
using IdleHook = void (*)();
void SetPresentHook(IdleHook hook);

// Starts SDL's video part once; false when no video driver works.
bool EnsureVideo();

// Closes every window without a message to it and forgets the classes, the
// icons, the queued messages, the present hook and the desktop facts; SDL's
// video part stays up.
void ResetWindowState();

}  // namespace win
