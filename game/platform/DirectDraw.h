// The game's display layer over SDL2: display modes, a primary surface and a
// palette. The "screen" is a block of memory in the display's pixel format:
// the desktop in a window (the game writes its client area at the window's
// place), or a 640 x 480 display mode of 8, 16, 24 or 32 bits in full screen.
// Whatever was written is shown through an SDL streaming texture when the
// message loop next looks for messages; only the area written since the
// last present is converted and sent to the texture. Tests inject the display's depth and
// masks, failures of every call and a lost surface.
#pragma once

#include "platform/Window.h"

#include <cstdint>

namespace dd {

using Result = uint32_t;
constexpr Result Ok = 0;
constexpr Result ErrGeneric = 0x80004005u;
constexpr Result ErrInvalidParams = 0x80070057u;
constexpr Result ErrUnsupported = 0x80004001u;
constexpr Result ErrWasStillDrawing = 0x8876021Cu;
constexpr Result ErrSurfaceLost = 0x887601C2u;
constexpr Result ErrNoDc = 0x88760232u;

enum CooperativeFlags : unsigned {
    CoopFullScreen = 0x01,
    CoopAllowReboot = 0x02,
    CoopNormal = 0x08,
    CoopExclusive = 0x10,
};

struct PixelFormat {
    int bitCount = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
};
struct DisplayMode {
    int width = 0, height = 0;
    PixelFormat format;
};
struct PaletteEntry {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

class Palette {
public:
    PaletteEntry entries[256];
    void Release();
};

class Surface;

// A device context on the screen surface: enough to write one line of text.
class DeviceContext {
public:
    // Text in a small built-in face, colours as 0x00RRGGBB, on an opaque
    // background box.
    void TextOut(int x, int y, const char* text, uint32_t textColor, uint32_t backColor);
    Surface* surface = nullptr;
};

class Surface {
public:
    Result GetPixelFormat(PixelFormat& pf) const;
    // Locks the whole surface: its memory and its row pitch in bytes. area
    // is the part the caller writes before Unlock (surface coordinates,
    // right and bottom exclusive); null means anywhere.
    Result Lock(uint8_t** bits, int* pitch, const win::Rect* area = nullptr);
    Result Unlock();
    Result Restore();
    Result SetPalette(Palette* palette);
    Result GetDC(DeviceContext** dc);
    Result ReleaseDC(DeviceContext* dc);
    void Release();

    // Stand-in state, read by tests and the presenter.
    int width = 0, height = 0, pitch = 0;
    PixelFormat format;
    uint8_t* memory = nullptr;
    Palette* palette = nullptr;
    bool lost = false;
    bool locked = false;
    bool lockedWhole = false;  // the lock may write anywhere
    win::Rect lockedArea;
    DeviceContext dc;
};

class DirectDraw2 {
public:
    Result SetCooperativeLevel(win::Handle window, unsigned flags);
    Result GetDisplayMode(DisplayMode& mode);
    Result SetDisplayMode(int width, int height, int bitCount, int refresh, unsigned flags);
    Result CreatePrimarySurface(Surface** surface);
    Result CreatePalette(const PaletteEntry* entries, Palette** palette);
    // Shows what was written to the screen and returns at the display's next
    // frame time: the renderer's vertical sync holds the present where it
    // has one, otherwise a sleep until the next frame of the display's
    // refresh rate (60 Hz when the display does not say). Without a display
    // to show on (SDL's dummy driver) it returns at once, unless the tests
    // run the wait in their own frame time (TestHooks.h).
    Result WaitForVerticalBlank();
    void Release();
};

class DirectDraw {
public:
    Result QueryDirectDraw2(DirectDraw2** device);
    void Release();
};

Result DirectDrawCreate(DirectDraw** first);

// The primary surface the game writes to (null when none exists).
Surface* ScreenSurface();

// Shows what was written since the last call (also run by the message loop).
void Present();

// The frame times of the display: the time of the last frame (none before
// the first) and how long to sleep now, at nowUs, so that frames follow one
// another at periodUs. A present that the vertical sync held, whose return
// lies at least three quarters of a period after the last frame, is itself
// the frame and needs no sleep. A frame that came late keeps the cadence
// when it is less than one period late; later than that the frames start
// again from now, so a slow pass is never followed by a burst.
struct FrameSchedule {
    bool started = false;
    int64_t lastUs = 0;
};
int64_t FrameWaitUs(FrameSchedule& schedule, int64_t nowUs, int64_t periodUs, bool heldByVsync);

// The time between two frames of the display the game's window is on.
int64_t FramePeriodUs();

// Drops every object of the stand-in and the injected display facts.
void ResetDirectDrawState();

}  // namespace dd
