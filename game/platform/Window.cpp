#include "platform/Window.h"

#include "platform/Mouse.h"
#include "platform/TestHooks.h"
#include "platform/VirtualKeys.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace win {

struct WindowRecord {
    bool used = false;
    WindowProc proc = nullptr;
    SDL_Window* sdl = nullptr;
    char title[128] = {};
    // Client origin in screen coordinates and client size. In full screen
    // the client is the 640 x 480 picture the display stand-in scales up.
    int x = 0, y = 0, clientWidth = 0, clientHeight = 0;
    bool visible = false, minimized = false, fullScreen = false;
    // The window holds the keyboard focus: set when it is shown (it is then
    // the active window, as its WM_ACTIVATE says) and when the desktop gives
    // it the focus, cleared when the focus goes or the window is minimised.
    bool focused = false;
    int windowedX = 0, windowedY = 0, windowedWidth = 0, windowedHeight = 0;
    // The window manager's frame round the client area (the thickness of each
    // side) as SDL last reported it in a window. Back from full screen SDL
    // reports no frame until the window manager has framed the window again;
    // meanwhile (reframing) the frame kept here stands for it.
    Rect frame{};
    bool reframing = false;
    bool invalid = false;
    bool exposed = false;
    Rect invalidRect{};
    Icon icon;  // the one SDL was given
};

TestDesktopFacts TestDesktop;

namespace {

// The stand-in for "some other window" in the foreground.
WindowRecord OtherWindow;

constexpr int MaxClasses = 8;
constexpr int MaxWindows = 4;
constexpr int QueueSize = 1024;
constexpr int FullScreenWidth = 640, FullScreenHeight = 480;

struct ClassRecord {
    bool used = false;
    char name[64] = {};
    WindowProc proc = nullptr;
    int icon = 0;
};

struct IconRecord {
    int resource = 0;
    Icon icon;
};
constexpr int MaxIcons = 4;

ClassRecord Classes[MaxClasses];
IconRecord Icons[MaxIcons];
WindowRecord Windows[MaxWindows];

// Posted messages: a ring; a full ring drops the newest message.
Msg Queue[QueueSize];
int QueueHead = 0, QueueCount = 0;
bool QuitPosted = false;
int QuitCode = 0;
IdleHook PresentHook = nullptr;
CursorKind Cursor = CursorKind::Arrow;
SDL_Cursor* ArrowCursor = nullptr;
bool VideoStarted = false;
// Keys whose press was passed on and whose release is still to come.
bool KeyDown[SDL_NUM_SCANCODES] = {};
// SDL reported a reset of the renderer's targets or device.
bool RendererReset = false;

// Compares addresses and never reads through h, so null, a handle whose slot is free and
// OtherWindow all come back as null.
WindowRecord* FindRecord(Handle h)
{
    for (WindowRecord& w : Windows)
        if (&w == h && w.used)
            return &w;
    return nullptr;
}

// The first used slot in array order, which is not necessarily the window created first once slots
// have been freed and reused.
WindowRecord* MainWindow()
{
    for (WindowRecord& w : Windows)
        if (w.used)
            return &w;
    return nullptr;
}

// The display our window is on (display 0 without a window).
int DisplayIndex()
{
    if (WindowRecord* w = MainWindow(); w && w->sdl)
        return std::max(0, SDL_GetWindowDisplayIndex(w->sdl));
    return 0;
}

SDL_Rect DisplayBounds()
{
    SDL_Rect r{0, 0, 0, 0};
    const int index = DisplayIndex();
    if (EnsureVideo() && SDL_GetDisplayBounds(index, &r) == 0)
        return r;
    return SDL_Rect{0, 0, 1024, 768};
}

// The display's usable area (without the desktop's panels) is asked of the
// display server, and every copy to the screen wants it: it is read once
// between two looks for messages.
struct UsableBoundsCache {
    bool read = false;
    bool ok = false;
    int index = 0;
    SDL_Rect rect{0, 0, 0, 0};
};
UsableBoundsCache Usable;

bool UsableBounds(int index, SDL_Rect& r)
{
    // A failed query is remembered too, so the display server is not asked again before the next
    // PeekMessage; r has a meaning only when the result is true.
    if (!Usable.read || Usable.index != index) {
        Usable.ok = SDL_GetDisplayUsableBounds(index, &Usable.rect) == 0;
        Usable.index = index;
        Usable.read = true;
    }
    r = Usable.rect;
    return Usable.ok;
}

bool NoFrame(const Rect& f) { return f.left == 0 && f.top == 0 && f.right == 0 && f.bottom == 0; }

// The frame round the window as SDL reports it now (the test desktop's
// window manager in tests); none in full screen.
Rect ReportedBorders(const WindowRecord& w)
{
    Rect f{};
    if (!w.sdl || w.fullScreen)
        return f;
    if (TestDesktop.active)
        return TestDesktop.frameReported ? TestDesktop.frame : f;
    if (SDL_GetWindowBordersSize(w.sdl, &f.top, &f.left, &f.bottom, &f.right) != 0)
        f = Rect{};
    return f;
}

// The frame round the window: as SDL reports it, or the one it had before
// full screen while SDL does not report it yet.
Rect Borders(WindowRecord& w)
{
    if (!w.sdl || w.fullScreen)
        return Rect{};
    const Rect reported = ReportedBorders(w);
    if (!NoFrame(reported) || !w.reframing) {
        w.frame = reported;
        w.reframing = false;
    }
    return w.frame;
}

// Asks SDL for the window at (x, y) of the screen. Under the test desktop
// its window manager then places the window as a window manager does: SDL
// moves the window by the frame it reports, the window manager puts its
// frame's corner there.
void MoveSdlWindow(WindowRecord& w, int x, int y)
{
    const SDL_Rect b = DisplayBounds();
    SDL_SetWindowPosition(w.sdl, b.x + x, b.y + y);
    if (TestDesktop.active) {
        const Rect reported = ReportedBorders(w);
        const Rect frame = w.fullScreen ? Rect{} : TestDesktop.frame;
        TestDesktop.clientPlace = Point{x - reported.left + frame.left, y - reported.top + frame.top};
    }
}

// Puts the window's outer corner, its frame's, at (x, y) of the screen. SDL
// places the client area less the frame it reports, so the frame that SDL
// reports is added, whatever the frame really is.
void PlaceFrame(WindowRecord& w, int x, int y)
{
    const Rect reported = ReportedBorders(w);
    MoveSdlWindow(w, x + reported.left, y + reported.top);
}

void SyncFromSdl(WindowRecord& w)
{
    if (!w.sdl || w.fullScreen)
        return;
    if (TestDesktop.active) {
        // The place the test desktop's window manager gave the window.
        if (!NoFrame(TestDesktop.frame)) {
            w.x = TestDesktop.clientPlace.x;
            w.y = TestDesktop.clientPlace.y;
        }
        return;
    }
    int gx = 0, gy = 0, cw = 0, ch = 0;
    SDL_GetWindowPosition(w.sdl, &gx, &gy);
    SDL_GetWindowSize(w.sdl, &cw, &ch);
    const SDL_Rect b = DisplayBounds();
    w.x = gx - b.x;
    w.y = gy - b.y;
    w.clientWidth = cw;
    w.clientHeight = ch;
}

// The letterbox of the full-screen picture inside the real window.
void FullScreenViewport(const WindowRecord& w, double& scale, double& ox, double& oy)
{
    int ww = FullScreenWidth, wh = FullScreenHeight;
    if (w.sdl)
        SDL_GetWindowSize(w.sdl, &ww, &wh);
    // The smaller ratio keeps the whole picture visible: a 1920 x 1080 window gives min(3, 2.25) =
    // 2.25, a picture of 1440 x 1080 and bars of ox = 240, oy = 0.
    scale = std::min(double(ww) / FullScreenWidth, double(wh) / FullScreenHeight);
    // GetCursorPos divides by the scale, so it must not be zero.
    if (scale <= 0)
        scale = 1;
    ox = (ww - FullScreenWidth * scale) / 2;
    oy = (wh - FullScreenHeight * scale) / 2;
}

void Post(const Msg& m)
{
    if (QueueCount == QueueSize)
        return;
    Queue[(QueueHead + QueueCount) % QueueSize] = m;
    ++QueueCount;
}

// Looks at the newest message only, so a run of equal events collapses into one while any other
// message in between keeps its place.
bool LastQueuedIs(Handle h, uint32_t message)
{
    if (QueueCount == 0)
        return false;
    const Msg& m = Queue[(QueueHead + QueueCount - 1) % QueueSize];
    return m.window == h && m.message == message;
}

// Builds lParam as Win32 lays it out: repeat count 1 in the low word, scancode in bits 16 to 23,
// Alt in bit 29, previously down in bit 30, release in bit 31. Releasing SDL_SCANCODE_A (4)
// without Alt gives 0xC0040001. The scancode is SDL's number, not the keyboard hardware's.
intptr_t KeyParam(const SDL_KeyboardEvent& e, bool alt)
{
    uintptr_t l = 1;
    l |= uintptr_t(e.keysym.scancode & 0xFF) << 16;
    if (alt)
        l |= uintptr_t(1) << 29;
    if (e.type == SDL_KEYUP || e.repeat)
        l |= uintptr_t(1) << 30;
    if (e.type == SDL_KEYUP)
        l |= uintptr_t(1) << 31;
    return intptr_t(l);
}

// x fills the low word and y the high one: (10, 20) gives 0x0014000A. Negative coordinates keep
// their low 16 bits, so -1 becomes 0xFFFF and a reader has to sign-extend it.
intptr_t PointParam(int x, int y)
{
    return intptr_t((uintptr_t(y & 0xFFFF) << 16) | uintptr_t(x & 0xFFFF));
}

void TranslateEvent(const SDL_Event& e)
{
    WindowRecord* main = MainWindow();
    switch (e.type) {
    case SDL_QUIT:
        if (main && !LastQueuedIs(main, WM_CLOSE))
            Post({main, WM_CLOSE, 0, 0});
        return;
    case SDL_WINDOWEVENT: {
        Handle h = WindowFromSdlId(e.window.windowID);
        WindowRecord* w = FindRecord(h);
        if (!w)
            return;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Post({h, WM_CLOSE, 0, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            w->focused = true;
            Post({h, WM_ACTIVATE, MakeWParam(WA_ACTIVE, w->minimized ? 1 : 0), 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            w->focused = false;
            Post({h, WM_ACTIVATE, MakeWParam(WA_INACTIVE, w->minimized ? 1 : 0), 0});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            w->minimized = true;
            w->focused = false;
            Post({h, WM_ACTIVATE, MakeWParam(WA_INACTIVE, 1), 0});
            break;
        case SDL_WINDOWEVENT_RESTORED:
            w->minimized = false;
            if (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_INPUT_FOCUS)
                Post({h, WM_ACTIVATE, MakeWParam(WA_ACTIVE, 0), 0});
            InvalidateRect(h, nullptr);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
            w->exposed = true;
            InvalidateRect(h, nullptr);
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SyncFromSdl(*w);
            w->exposed = true;
            InvalidateRect(h, nullptr);
            break;
        default:
            break;
        }
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        Handle h = WindowFromSdlId(e.key.windowID);
        if (!FindRecord(h))
            h = main;
        if (!h)
            return;
        const int code = vk::FromSdl(e.key.keysym.scancode, e.key.keysym.sym);
        if (code == vk::None)
            return;
        const bool down = e.type == SDL_KEYDOWN;
        // Alt held (or the Alt key itself going down) and F10 are system keys.
        const bool altHeld = (e.key.keysym.mod & KMOD_ALT) != 0 || (code == vk::Menu && down);
        // A release is passed on only after its press (SDL also releases
        // keys pressed elsewhere when the window loses the focus). The press
        // of Alt+Enter is not passed on: its release switches the display.
        const int sc = e.key.keysym.scancode;
        if (sc < 0 || sc >= SDL_NUM_SCANCODES)
            return;
        if (!down && !KeyDown[sc])
            return;
        KeyDown[sc] = down;
        if (down && code == vk::Return && altHeld)
            return;
        const bool sys = altHeld || code == vk::F10 || code == vk::Menu;
        const uint32_t msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        Post({h, msg, uintptr_t(code), KeyParam(e.key, altHeld)});
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        Handle h = WindowFromSdlId(e.button.windowID);
        if (!FindRecord(h))
            return;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint32_t msg;
        if (e.button.button == SDL_BUTTON_LEFT)
            msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        else
            return;
        Post({h, msg, 0, PointParam(e.button.x, e.button.y)});
        return;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        RendererReset = true;
        return;
    case SDL_MOUSEMOTION: {
        AddRelativeMotion(e.motion.xrel, e.motion.yrel);
        Handle h = WindowFromSdlId(e.motion.windowID);
        if (!FindRecord(h) || LastQueuedIs(h, WM_SETCURSOR))
            return;
        constexpr intptr_t HitClient = 1;
        Post({h, WM_SETCURSOR, uintptr_t(h), HitClient | (intptr_t(WM_MOUSEMOVE) << 16)});
        return;
    }
    default:
        return;
    }
}

void PumpEvents()
{
    if (!VideoStarted)
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        TranslateEvent(e);
}

// Leaves invalid set: the same paint is reported again on each look until BeginPaint or
// ClearMessageQueue clears it. A hidden window keeps its invalid area and gets its paint once it
// is shown.
bool TakePaint(Msg& m)
{
    for (WindowRecord& w : Windows)
        if (w.used && w.visible && w.invalid) {
            m = Msg{&w, WM_PAINT, 0, 0};
            return true;
        }
    return false;
}

}  // namespace

// Starts SDL's video on first need. A failure is not remembered, so a later call tries again.
bool EnsureVideo()
{
    if (VideoStarted)
        return true;
    // Otherwise SDL would follow the last window's close event with an SDL_QUIT, a second request
    // for the same close.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return false;
    VideoStarted = true;
    std::atexit([] {
        if (ArrowCursor)
            SDL_FreeCursor(ArrowCursor);
        ArrowCursor = nullptr;
        SDL_Quit();
    });
    return true;
}

bool RegisterClass(const WindowClass& wc)
{
    if (!wc.name || !wc.proc)
        return false;
    for (ClassRecord& c : Classes)
        if (c.used && std::strcmp(c.name, wc.name) == 0)
            return false;
    for (ClassRecord& c : Classes)
        if (!c.used) {
            c.used = true;
            std::snprintf(c.name, sizeof c.name, "%s", wc.name);
            c.proc = wc.proc;
            c.icon = wc.icon;
            return true;
        }
    return false;
}

void ResetWindowState()
{
    SetCursor(CursorKind::Arrow);
    for (WindowRecord& w : Windows) {
        if (w.sdl)
            SDL_DestroyWindow(w.sdl);
        w = WindowRecord{};
    }
    UnregisterAllClasses();
    for (IconRecord& i : Icons)
        i = IconRecord{};
    ClearMessageQueue();
    PresentHook = nullptr;
    std::memset(KeyDown, 0, sizeof KeyDown);
    RendererReset = false;
    Usable = UsableBoundsCache{};
    OtherWindow = WindowRecord{};
    TestDesktop = TestDesktopFacts{};
}

void UnregisterAllClasses()
{
    for (ClassRecord& c : Classes)
        c = ClassRecord{};
}

bool SetIconResource(int resource, const Icon& icon)
{
    if (resource == 0 || icon.width < 1 || icon.height < 1 ||
        icon.pixels.size() != size_t(icon.width) * size_t(icon.height))
        return false;
    IconRecord* slot = nullptr;
    for (IconRecord& i : Icons)
        if (i.resource == resource)
            slot = &i;
    for (IconRecord& i : Icons)
        if (!slot && i.resource == 0)
            slot = &i;
    if (!slot)
        return false;
    slot->resource = resource;
    slot->icon = icon;
    return true;
}

namespace {

// Gives the window the class's icon, when that resource was set.
void ApplyIcon(WindowRecord& w, int resource)
{
    for (const IconRecord& i : Icons) {
        if (resource == 0 || i.resource != resource)
            continue;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(i.icon.pixels.data()), i.icon.width, i.icon.height, 32,
            i.icon.width * int(sizeof(uint32_t)), SDL_PIXELFORMAT_ARGB8888);
        if (!s)
            return;
        SDL_SetWindowIcon(w.sdl, s);  // SDL keeps a copy
        SDL_FreeSurface(s);
        w.icon = i.icon;
        return;
    }
}

}  // namespace

Icon WindowIcon(Handle h)
{
    const WindowRecord* w = FindRecord(h);
    return w ? w->icon : Icon{};
}

Handle CreateWindow(const char* className, const char* title, int x, int y, int w, int h)
{
    const ClassRecord* cls = nullptr;
    for (const ClassRecord& c : Classes)
        if (c.used && className && std::strcmp(c.name, className) == 0)
            cls = &c;
    if (!cls || !EnsureVideo())
        return nullptr;
    WindowRecord* rec = nullptr;
    for (WindowRecord& r : Windows)
        if (!r.used) {
            rec = &r;
            break;
        }
    if (!rec)
        return nullptr;
    // The class name becomes the window's class on X11.
    setenv("SDL_VIDEO_X11_WMCLASS", className, 0);
    const SDL_Rect b = DisplayBounds();
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", b.x + x, b.y + y, std::max(w, 1),
                                       std::max(h, 1), SDL_WINDOW_HIDDEN);
    if (!sdl)
        return nullptr;
    *rec = WindowRecord{};
    rec->used = true;
    rec->proc = cls->proc;
    rec->sdl = sdl;
    std::snprintf(rec->title, sizeof rec->title, "%s", title ? title : "");
    rec->x = x;
    rec->y = y;
    // The test desktop's window manager frames it where it was asked for.
    if (TestDesktop.active)
        TestDesktop.clientPlace = Point{x + TestDesktop.frame.left, y + TestDesktop.frame.top};
    rec->clientWidth = std::max(w, 1);
    rec->clientHeight = std::max(h, 1);
    ApplyIcon(*rec, cls->icon);
    SendMessage(rec, WM_CREATE, 0, 0);
    return rec;
}

void DestroyWindow(Handle h)
{
    WindowRecord* w = FindRecord(h);
    if (!w)
        return;
    if (w->sdl)
        SDL_HideWindow(w->sdl);
    // Sent while the record is still valid, so the procedure can use the handle one last time.
    SendMessage(h, WM_DESTROY, 0, 0);
    if (w->sdl)
        SDL_DestroyWindow(w->sdl);
    *w = WindowRecord{};
    // Messages still queued for it are dropped when they come up.
}

bool IsWindow(Handle h) { return FindRecord(h) != nullptr; }

SDL_Window* SdlWindowOf(Handle h)
{
    WindowRecord* w = FindRecord(h);
    return w ? w->sdl : nullptr;
}

Handle WindowFromSdlId(uint32_t id)
{
    for (WindowRecord& w : Windows)
        if (w.used && w.sdl && SDL_GetWindowID(w.sdl) == id)
            return &w;
    return nullptr;
}

void ShowWindow(Handle h, int mode)
{
    WindowRecord* w = FindRecord(h);
    if (!w)
        return;
    if (mode == SW_HIDE) {
        w->visible = false;
        w->focused = false;
        SDL_HideWindow(w->sdl);
        return;
    }
    if (mode == SW_MINIMIZE) {
        SDL_MinimizeWindow(w->sdl);
        // Minimising leaves visible set, so a later ShowWindow finds wasVisible true and sends no
        // activation itself; that is left to SDL's events.
        w->minimized = true;
        w->focused = false;
        SendMessage(h, WM_ACTIVATE, MakeWParam(WA_INACTIVE, 1), 0);
        return;
    }
    const bool wasVisible = w->visible;
    w->visible = true;
    w->minimized = false;
    SDL_ShowWindow(w->sdl);
    SyncFromSdl(*w);
    w->exposed = true;
    InvalidateRect(h, nullptr);
    // A newly shown window becomes the active one.
    if (!wasVisible) {
        w->focused = true;
        SendMessage(h, WM_ACTIVATE, MakeWParam(WA_ACTIVE, 0), 0);
    }
}

void UpdateWindow(Handle h)
{
    WindowRecord* w = FindRecord(h);
    if (w && w->visible && w->invalid)
        SendMessage(h, WM_PAINT, 0, 0);
}

void SetFocus(Handle h)
{
    WindowRecord* w = FindRecord(h);
    if (!w || TestDesktop.active)
        return;
    // Only a request: focused changes when SDL reports the focus.
    SDL_RaiseWindow(w->sdl);
}

bool IsIconic(Handle h)
{
    WindowRecord* w = FindRecord(h);
    return w && w->minimized;
}

void SetWindowPos(Handle h, int x, int y, int width, int height)
{
    WindowRecord* w = FindRecord(h);
    if (!w || w->fullScreen)
        return;
    const Rect f = Borders(*w);
    w->x = x + f.left;
    w->y = y + f.top;
    w->clientWidth = std::max(1, width - f.left - f.right);
    w->clientHeight = std::max(1, height - f.top - f.bottom);
    if (w->sdl) {
        SDL_SetWindowSize(w->sdl, w->clientWidth, w->clientHeight);
        PlaceFrame(*w, x, y);
    }
    InvalidateRect(h, nullptr);
}

bool GetWindowRect(Handle h, Rect& r)
{
    if (h == &OtherWindow) {
        r = TestDesktop.foregroundRect;
        return true;
    }
    WindowRecord* w = FindRecord(h);
    if (!w)
        return false;
    const Rect f = Borders(*w);
    r = Rect{w->x - f.left, w->y - f.top, w->x + w->clientWidth + f.right, w->y + w->clientHeight + f.bottom};
    return true;
}

bool GetClientRect(Handle h, Rect& r)
{
    WindowRecord* w = FindRecord(h);
    if (!w)
        return false;
    r = Rect{0, 0, w->clientWidth, w->clientHeight};
    return true;
}

void ClientToScreen(Handle h, Point& p)
{
    if (WindowRecord* w = FindRecord(h)) {
        p.x += w->x;
        p.y += w->y;
    }
}

void ScreenToClient(Handle h, Point& p)
{
    if (WindowRecord* w = FindRecord(h)) {
        p.x -= w->x;
        p.y -= w->y;
    }
}

void SetWindowTitle(Handle h, const char* title)
{
    if (WindowRecord* w = FindRecord(h)) {
        std::snprintf(w->title, sizeof w->title, "%s", title ? title : "");
        SDL_SetWindowTitle(w->sdl, w->title);
    }
}

Handle GetForegroundWindow()
{
    WindowRecord* main = MainWindow();
    // A handle comes back even without a window of ours; apart from GetWindowRect, the lookups
    // here treat it as unknown.
    if (!main)
        return &OtherWindow;
    if (TestDesktop.active)
        return TestDesktop.ourWindowInForeground ? main : &OtherWindow;
    // The desktop's focus may arrive a little after the window was shown;
    // until it moves elsewhere the shown window counts as in front.
    if (!main->sdl || main->focused || (SDL_GetWindowFlags(main->sdl) & SDL_WINDOW_INPUT_FOCUS))
        return main;
    // Another program has the focus; where its window lies is not known, so
    // it counts as covering nothing of ours.
    return &OtherWindow;
}

void SetFullScreen(Handle h, bool on)
{
    WindowRecord* w = FindRecord(h);
    if (!w || w->fullScreen == on)
        return;
    // The frame is read while the window still has it: the way back puts
    // the frame's corner where it was.
    if (on)
        Borders(*w);
    w->fullScreen = on;
    const bool real = w->sdl && !TestDesktop.active;
    const SDL_Rect b = DisplayBounds();
    // The window's mouse position is kept relative to the window and is
    // not read again when the window moves: the pointer's place on the
    // desktop is taken now and given back afterwards, so that the next
    // reading is not taken from the old place.
    const bool pointerOver = real && SDL_GetMouseFocus() == w->sdl;
    int px = 0, py = 0;
    if (pointerOver) {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(w->sdl, &wx, &wy);
        SDL_GetMouseState(&px, &py);
        px += wx;
        py += wy;
    }
    if (on) {
        w->windowedX = w->x;
        w->windowedY = w->y;
        w->windowedWidth = w->clientWidth;
        w->windowedHeight = w->clientHeight;
        w->x = w->y = 0;
        w->clientWidth = FullScreenWidth;
        w->clientHeight = FullScreenHeight;
        if (real) {
            // Without a window manager the request alone leaves the window
            // where and as large as it was, and the scaled picture is cut;
            // so it first covers the display, as a window made full screen
            // from the start does.
            MoveSdlWindow(*w, 0, 0);
            SDL_SetWindowSize(w->sdl, b.w, b.h);
            SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    } else {
        ReleasePointer();
        w->x = w->windowedX;
        w->y = w->windowedY;
        w->clientWidth = w->windowedWidth;
        w->clientHeight = w->windowedHeight;
        // Back to the place and size the window had before. SDL reports no
        // frame until the window manager has framed the window again: the
        // frame from before stands for it meanwhile, and its corner goes
        // back where it was, so that the client area does too.
        w->reframing = true;
        if (real) {
            SDL_SetWindowFullscreen(w->sdl, 0);
            SDL_SetWindowSize(w->sdl, w->clientWidth, w->clientHeight);
        }
        if (w->sdl)
            PlaceFrame(*w, w->x - w->frame.left, w->y - w->frame.top);
    }
    if (pointerOver) {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(w->sdl, &wx, &wy);
        SDL_WarpMouseInWindow(w->sdl, px - wx, py - wy);
    }
    InvalidateRect(h, nullptr);
}

bool IsFullScreen(Handle h)
{
    WindowRecord* w = FindRecord(h);
    return w && w->fullScreen;
}

// Painting comes last, so several invalidations merge into one WM_PAINT while other messages are
// handled. With remove false the message stays queued, though messages for destroyed windows are
// dropped either way.
bool PeekMessage(Msg& m, bool remove)
{
    Usable.read = false;
    if (PresentHook)
        PresentHook();
    PumpEvents();
    while (QueueCount > 0) {
        Msg& front = Queue[QueueHead];
        if (front.window && !FindRecord(front.window)) {  // its window is gone
            QueueHead = (QueueHead + 1) % QueueSize;
            --QueueCount;
            continue;
        }
        m = front;
        if (remove) {
            QueueHead = (QueueHead + 1) % QueueSize;
            --QueueCount;
        }
        return true;
    }
    // The quit is a flag, not a ring entry: it shows up once the queue is empty, and a full ring
    // cannot lose it.
    if (QuitPosted) {
        m = Msg{nullptr, WM_QUIT, uintptr_t(QuitCode), 0};
        if (remove)
            QuitPosted = false;
        return true;
    }
    return TakePaint(m);
}

bool GetMessage(Msg& m)
{
    while (!PeekMessage(m, true))
        WaitMessage();
    return m.message != WM_QUIT;
}

void WaitMessage()
{
    if (QueueCount > 0 || QuitPosted)
        return;
    Msg m;
    // The message is thrown away, but TakePaint changes nothing, so the next PeekMessage finds the
    // same paint.
    if (TakePaint(m))
        return;
    if (!VideoStarted)
        return;
    // With a null argument SDL waits but leaves the event in its queue, where PumpEvents then
    // picks it up.
    SDL_WaitEvent(nullptr);
}

void TranslateMessage(const Msg&) {}

intptr_t DispatchMessage(const Msg& m)
{
    if (m.message == WM_QUIT)
        return 0;
    return SendMessage(m.window, m.message, m.wParam, m.lParam);
}

intptr_t SendMessage(Handle h, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    WindowRecord* w = FindRecord(h);
    if (!w || !w->proc)
        return 0;
    return w->proc(h, message, wParam, lParam);
}

void PostMessage(Handle h, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    Post({h, message, wParam, lParam});
}

void PostQuitMessage(int exitCode)
{
    QuitPosted = true;
    QuitCode = exitCode;
}

intptr_t DefWindowProc(Handle h, uint32_t message, uintptr_t, intptr_t)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    // The default must clear the invalid area, or PeekMessage would report the same WM_PAINT
    // without end.
    case WM_PAINT: {
        PaintInfo pi;
        BeginPaint(h, pi);
        EndPaint(h, pi);
        return 0;
    }
    default:
        return 0;
    }
}

// Paints and the quit live outside the ring, so they are cleared as well; exposed is left alone.
void ClearMessageQueue()
{
    QueueHead = QueueCount = 0;
    QuitPosted = false;
    QuitCode = 0;
    for (WindowRecord& w : Windows)
        w.invalid = false;
}

int QueuedMessageCount() { return QueueCount; }

void InvalidateRect(Handle h, const Rect* r)
{
    WindowRecord* w = FindRecord(h);
    if (!w)
        return;
    // Null means the whole client area. The area is clipped to the client, and one that ends up
    // empty changes nothing.
    Rect add = r ? *r : Rect{0, 0, w->clientWidth, w->clientHeight};
    add.left = std::max(add.left, 0);
    add.top = std::max(add.top, 0);
    add.right = std::min(add.right, w->clientWidth);
    add.bottom = std::min(add.bottom, w->clientHeight);
    if (add.right <= add.left || add.bottom <= add.top)
        return;
    if (!w->invalid) {
        w->invalidRect = add;
        w->invalid = true;
    } else {
        // One bounding rectangle is kept, not a list: (0, 0, 10, 10) and (50, 50, 60, 60) become
        // (0, 0, 60, 60), including the space between.
        Rect& u = w->invalidRect;
        u = Rect{std::min(u.left, add.left), std::min(u.top, add.top), std::max(u.right, add.right),
                 std::max(u.bottom, add.bottom)};
    }
}

void BeginPaint(Handle h, PaintInfo& pi)
{
    WindowRecord* w = FindRecord(h);
    pi.paint = Rect{};
    if (!w)
        return;
    // Area and flag are handed over before any painting, so an InvalidateRect made while painting
    // leads to a further WM_PAINT. An empty rectangle means nothing was invalid.
    if (w->invalid)
        pi.paint = w->invalidRect;
    w->invalid = false;
}

void EndPaint(Handle, const PaintInfo&) {}

bool HasPendingPaint(Handle h)
{
    WindowRecord* w = FindRecord(h);
    return w && w->invalid;
}

// Reading clears the mark, so each exposure is reported to one caller only.
bool TakeExposed(Handle h)
{
    WindowRecord* w = FindRecord(h);
    if (!w || !w->exposed)
        return false;
    w->exposed = false;
    return true;
}

bool TakeRendererReset()
{
    const bool reset = RendererReset;
    RendererReset = false;
    return reset;
}

bool GetCursorPos(Point& p)
{
    if (TestDesktop.active) {
        p = TestDesktop.cursor;
        return true;
    }
    if (!VideoStarted)
        return false;
    int gx = 0, gy = 0;
    WindowRecord* w = MainWindow();
    if (w && w->sdl && SDL_GetMouseFocus() == w->sdl) {
        // Over our window (or dragging out of it with a button held) the
        // window's own mouse position is the fresh one: the desktop-wide
        // position may lag behind where no raw motion events are sent.
        int wx = 0, wy = 0, mx = 0, my = 0;
        SDL_GetWindowPosition(w->sdl, &wx, &wy);
        SDL_GetMouseState(&mx, &my);
        gx = wx + mx;
        gy = wy + my;
    } else {
        SDL_GetGlobalMouseState(&gx, &gy);
    }
    if (w && w->fullScreen && w->sdl) {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(w->sdl, &wx, &wy);
        double scale, ox, oy;
        FullScreenViewport(*w, scale, ox, oy);
        // Desktop to picture coordinates: with a 1920 x 1080 window at the origin (scale 2.25, ox
        // 240), desktop (960, 540) gives (320, 240). Over the bars the result lies outside the
        // picture; x 100 gives -62.
        p.x = int((gx - wx - ox) / scale);
        p.y = int((gy - wy - oy) / scale);
        return true;
    }
    const SDL_Rect b = DisplayBounds();
    p = Point{gx - b.x, gy - b.y};
    return true;
}

void SetCursorPos(int x, int y)
{
    if (TestDesktop.active) {
        TestDesktop.cursor = Point{x, y};
        return;
    }
    if (!VideoStarted)
        return;
    WindowRecord* w = MainWindow();
    if (w && w->fullScreen && w->sdl) {
        double scale, ox, oy;
        FullScreenViewport(*w, scale, ox, oy);
        // Half a pixel is added to hit the middle of the scaled pixel, so that GetCursorPos reads
        // the same value back. With scale 2.25 and ox 240, x = 10 warps to 263 and reads as 10;
        // without the half it would be 262 and read as 9.
        SDL_WarpMouseInWindow(w->sdl, int(ox + (x + 0.5) * scale), int(oy + (y + 0.5) * scale));
        return;
    }
    const SDL_Rect b = DisplayBounds();
    SDL_WarpMouseGlobal(b.x + x, b.y + y);
}

void SetCursor(CursorKind kind)
{
    if (kind == Cursor)
        return;
    Cursor = kind;
    if (!VideoStarted || TestDesktop.active)
        return;
    if (kind == CursorKind::Arrow) {
        if (!ArrowCursor)
            ArrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        if (ArrowCursor)
            SDL_SetCursor(ArrowCursor);
        SDL_ShowCursor(SDL_ENABLE);
    } else {
        SDL_ShowCursor(SDL_DISABLE);
    }
}

CursorKind CurrentCursor() { return Cursor; }

// In full screen the 640 x 480 picture is the screen as far as the program can tell, whatever the
// display's real size.
int ScreenWidth()
{
    if (WindowRecord* w = MainWindow(); w && w->fullScreen)
        return FullScreenWidth;
    return TestDesktop.active ? TestDesktop.screenWidth : DisplayBounds().w;
}

int ScreenHeight()
{
    if (WindowRecord* w = MainWindow(); w && w->fullScreen)
        return FullScreenHeight;
    return TestDesktop.active ? TestDesktop.screenHeight : DisplayBounds().h;
}

bool GetWorkArea(Rect& r)
{
    const int sw = ScreenWidth(), sh = ScreenHeight();
    if (WindowRecord* w = MainWindow(); w && w->fullScreen) {
        r = Rect{0, 0, sw, sh};
        return true;
    }
    if (TestDesktop.active) {
        r = TestDesktop.workArea;
    } else {
        SDL_Rect u{0, 0, 0, 0};
        const SDL_Rect b = DisplayBounds();
        // SDL's area is in desktop coordinates: on a display that begins at x 1920, a usable left
        // edge of 1970 becomes 50. If the query fails, the whole screen is the work area.
        if (VideoStarted && UsableBounds(DisplayIndex(), u))
            r = Rect{u.x - b.x, u.y - b.y, u.x - b.x + u.w, u.y - b.y + u.h};
        else
            r = Rect{0, 0, sw, sh};
    }
    // The work area never reaches beyond the screen.
    r.left = std::clamp(r.left, 0, sw);
    r.top = std::clamp(r.top, 0, sh);
    // Clamped against left and top, already in range, so the rectangle can become empty but never
    // inverted.
    r.right = std::clamp(r.right, r.left, sw);
    r.bottom = std::clamp(r.bottom, r.top, sh);
    return true;
}

void SetPresentHook(IdleHook hook) { PresentHook = hook; }

}  // namespace win
