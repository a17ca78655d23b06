/*
 * Opens the game window, sets up DirectDraw on it and copies rectangles of the 16-bit presented
 * buffer to the primary surface in the display's own pixel format. The state lives in one record,
 * Display, and the public names are references to its fields. SetVideomode starts everything: the
 * window first, then InitDirectDraw, which picks VideoMode, then CreateScreenSurface, which
 * derives the pixel layout, conversion tables and palette from that mode. BlitToScreen relies on
 * what CreateScreenSurface left behind. A change between window and full screen rebuilds the
 * DirectDraw objects first and then goes through SwitchVideoMode, which makes the surface again.
 */
#include "render/Display.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/DirtyRects.h"
#include "render/PictureFiles.h"
#include "shell/Clock.h"
#include "shell/Shell.h"
#include "sound/SoundManager.h"
#include "ui/Screens.h"

namespace {

// Mode 0 keeps the top bits of the 5-6-5 fields: enough for a 3-3-2 display.
struct LayoutTable {
    // One row per video mode, indexed by bit number. The struct around the array lets a whole
    // table be copied by plain assignment, which a bare array does not allow.
    char modes[4][16];
};
// Bit 0 comes first. Row 0 has blue at bits 3-4, green at 8-10 and red at 13-15, the same bits
// BuildConversionTables picks for mode 0, so the two must change together.
constexpr LayoutTable StartLayouts = {{
    {'*', '*', '*', 'b', 'B', '*', '*', '*', 'g', 'G', 'G', '*', '*', 'r', 'R', 'R'},
    {'b', 'B', 'B', 'B', 'B', 'g', 'G', 'G', 'G', 'G', 'G', 'r', 'R', 'R', 'R', 'R'},
    {'b', 'B', 'B', 'B', 'B', 'g', 'G', 'G', 'G', 'G', 'G', 'r', 'R', 'R', 'R', 'R'},
    {'b', 'B', 'B', 'B', 'B', 'g', 'G', 'G', 'G', 'G', 'G', 'r', 'R', 'R', 'R', 'R'},
}};

// The display values with their start values, in one record so that a reset
// is one assignment.
struct DisplayValues {
    int32_t VideoMode = 0;
    int32_t Windowed = 1;
    int32_t WantedDepth = 0;
    win::Handle GameWindow = nullptr;
    dd::DirectDraw* FirstDirectDraw = nullptr;
    dd::DirectDraw2* DisplayDevice = nullptr;
    dd::Surface* PrimarySurface = nullptr;
    dd::Palette* ScreenPalette = nullptr;
    int32_t DisplayDepth = 0;
    // 0 until CreateScreenSurface has accepted a surface; BlitToScreen has no row writer for a
    // value outside 1..4.
    int32_t BlitKind = 0;
    // Tells BlitToScreen to attach ScreenPalette again after a lost surface was restored.
    int32_t PaletteInUse = 0;
    int32_t DisplayChannelShifts[3] = {16, 8, 0};
    int32_t SoundOutputStarted = 0;
    LayoutTable PixelLayout = StartLayouts;
    LayoutTable SavedPixelLayout = StartLayouts;
    // The window has had a place of its own on the desktop (it was made as
    // a window, not full screen).
    int32_t WindowPlaced = 0;
};
// Constant initialisation gives the record its values before any dynamic initialiser runs, so
// start-up code elsewhere may already read it.
constinit DisplayValues Display;

}  // namespace

// The references below stay valid through ResetDisplayState, because that assigns new values into
// the same record instead of replacing it.
constinit int32_t& VideoMode = Display.VideoMode;
constinit int32_t& Windowed = Display.Windowed;
constinit int32_t& WantedDepth = Display.WantedDepth;
constinit win::Handle& GameWindow = Display.GameWindow;
constinit dd::DirectDraw*& FirstDirectDraw = Display.FirstDirectDraw;
constinit dd::DirectDraw2*& DisplayDevice = Display.DisplayDevice;
constinit dd::Surface*& PrimarySurface = Display.PrimarySurface;
constinit dd::Palette*& ScreenPalette = Display.ScreenPalette;
constinit int32_t& DisplayDepth = Display.DisplayDepth;
constinit int32_t& BlitKind = Display.BlitKind;
constinit int32_t& PaletteInUse = Display.PaletteInUse;
constinit int32_t (&DisplayChannelShifts)[3] = Display.DisplayChannelShifts;
constinit int32_t& SoundOutputStarted = Display.SoundOutputStarted;
constinit char (&PixelLayout)[4][16] = Display.PixelLayout.modes;
constinit char (&SavedPixelLayout)[4][16] = Display.SavedPixelLayout.modes;

void ResetDisplayState()
{
    // Must come before the assignment: that overwrites the interface pointers and
    // SoundOutputStarted, after which nothing could be released through them.
    ReleaseDevices();
    Display = DisplayValues{};
}

const char* const GameWindowClassName = "QuorvaneClass";
const char* const GameWindowTitle = "Tessaran";

namespace {

constexpr int ProgramIcon = 115;
// Its picture, drawn into the data tree at build time.
const char* const ProgramIconFile = "ALPHA\\icon.bmp";
constexpr int ProgramIconSize = 48;

unsigned CooperativeFlagsFor(int32_t windowed)
{
    return windowed ? dd::CoopNormal : dd::CoopExclusive | dd::CoopFullScreen | dd::CoopAllowReboot;
}

// Adding 1 makes 15 bits count as 16: (15 + 1) / 8 - 1 = 1, the same mode as (16 + 1) / 8 - 1 = 1.
// Depth 8 gives 0, 24 gives 2 and 32 gives 3.
int32_t ModeOfDepth(int32_t depth)
{
    return std::clamp((depth + 1) / 8 - 1, 0, 3);
}

bool ValidMode(int32_t mode) { return mode >= 0 && mode <= 3; }

// The DirectDraw object, its second interface as the DisplayDevice, and the
// first one released; any error is passed on.
uint32_t CreateDisplayDevice()
{
    uint32_t r = dd::DirectDrawCreate(&FirstDirectDraw);
    if (r != 0)
        return r;
    // When this fails, FirstDirectDraw stays set and ReleaseDirectDraw releases it later.
    r = FirstDirectDraw->QueryDirectDraw2(&DisplayDevice);
    if (r != 0)
        return r;
    FirstDirectDraw->Release();
    FirstDirectDraw = nullptr;
    return 0;
}

}  // namespace

// Centres the window, with x rounded down to a multiple of 4. On a 1920 x 1080 screen x is 4 *
// (638 / 4) = 636 and y is (1080 - 500) / 2 = 290. A screen smaller than the window gives 0
// instead of a negative place.
WindowPlace GameWindowPlace(int32_t screenWidth, int32_t screenHeight, int32_t windowed)
{
    if (!windowed)
        return WindowPlace{0, 0, screenWidth, screenHeight};
    const int32_t x = std::max(0, 4 * (((screenWidth - 644) / 2) / 4));
    const int32_t y = std::max(0, (screenHeight - 500) / 2);
    return WindowPlace{x, y, 644, 500};
}

// Returns 1 when window and display are ready and 0 when the window or the screen surface could
// not be made; a failure in InitDirectDraw ends the program. The window has to exist before
// InitDirectDraw, which hands GameWindow to SetCooperativeLevel.
int32_t SetVideomode(void*, int32_t showMode)
{
    const WindowPlace place = GameWindowPlace(win::ScreenWidth(), win::ScreenHeight(), Windowed);
    win::WindowClass wc;
    wc.name = GameWindowClassName;
    wc.proc = WinProc;
    wc.style = 0;
    // Without its picture the window has no icon.
    win::Icon icon;
    icon.pixels.resize(ProgramIconSize * ProgramIconSize);
    if (ReadBmp32(ProgramIconFile, icon.pixels.data(), ProgramIconSize, ProgramIconSize) == 1) {
        icon.width = icon.height = ProgramIconSize;
        win::SetIconResource(ProgramIcon, icon);
    }
    wc.icon = ProgramIcon;
    if (!win::RegisterClass(wc))
        return 0;
    GameWindow = win::CreateWindow(GameWindowClassName, GameWindowTitle, place.x, place.y,
                                   place.width, place.height);
    if (!GameWindow)
        return 0;
    // Taken before InitDirectDraw, which may still clear Windowed; the window was nevertheless
    // created at a place of its own.
    Display.WindowPlaced = Windowed;
    if (Windowed)
        SetClientSize(ScreenWidth, ScreenHeight);
    win::ShowWindow(GameWindow, showMode);
    win::UpdateWindow(GameWindow);
    win::SetFocus(GameWindow);

    uint32_t result = InitDirectDraw();
    if (result != 0) {
        MessageBoxOk("Direct Draw Error code %08" PRIx32, result);
        // A display that cannot be used at all ends the program as a failure.
        std::exit(EXIT_FAILURE);
    }
    result = CreateScreenSurface();
    if (result != 0) {
        MessageBoxOk("SetVideomode() Error code %08" PRIx32, result);
        // The display objects are released while the window they were set up on still exists.
        ReleaseDevices();
        win::DestroyWindow(GameWindow);
        GameWindow = nullptr;
        return 0;
    }
    // Sound is optional: when it fails, SoundOn is cleared and the start still succeeds.
    // SoundOutputStarted records that ReleaseDevices has something to shut down.
    if (SoundOn == 1) {
        if (SoundSystemInit() == 1)
            SoundOutputStarted = 1;
        else
            SoundOn = 0;
    }
    return 1;
}

// Chooses VideoMode from WantedDepth, or from the desktop when no depth from 8 to 32 is asked for.
// Windowed may change here, so the cooperative level is set last, from its final value.
uint32_t InitDirectDraw()
{
    const uint32_t r = CreateDisplayDevice();
    if (r != 0)
        return r;

    if (WantedDepth == 8) {
        Windowed = 0;
        VideoMode = 0;
    } else if (WantedDepth >= 9 && WantedDepth <= 32) {
        VideoMode = ModeOfDepth(WantedDepth);
    } else {
        dd::DisplayMode mode;
        // A failed query counts as depth 0 and so ends in the full screen 8-bit mode, as does a
        // desktop of 8 bits.
        const int32_t depth = DisplayDevice->GetDisplayMode(mode) == 0 ? mode.format.bitCount : 0;
        if (depth == 15 || depth == 16 || depth == 24 || depth == 32) {
            VideoMode = ModeOfDepth(depth);
        } else {
            Windowed = 0;
            VideoMode = 0;
        }
    }
    return DisplayDevice->SetCooperativeLevel(GameWindow, CooperativeFlagsFor(Windowed));
}

// Makes the primary surface for the current VideoMode and everything that depends on its pixel
// format. Returns 0 on success, a DirectDraw error, or 1 when the surface's depth does not fit the
// mode. VideoMode, Windowed and the cooperative level must be set beforehand. It may run again on
// a live display, as SwitchVideoMode does.
uint32_t CreateScreenSurface()
{
    if (!DisplayDevice)
        return dd::ErrGeneric;
    DisplayDepth = VideoModeDepths[VideoMode];
    // A new surface does not hold the game's picture yet, so a copy of changed rectangles alone
    // would leave the rest of it stale.
    FullRedrawPending = 1;
    uint32_t r;
    // In a window the desktop keeps its own mode, which is why the surface's real depth is checked
    // against DisplayDepth below.
    if (!Windowed) {
        r = DisplayDevice->SetDisplayMode(ScreenWidth, ScreenHeight, DisplayDepth, 0, 0);
        if (r != 0)
            return r;
    }
    if (PrimarySurface) {
        PrimarySurface->Release();
        PrimarySurface = nullptr;
    }
    r = DisplayDevice->CreatePrimarySurface(&PrimarySurface);
    if (r != 0)
        return r;
    dd::PixelFormat pf;
    PrimarySurface->GetPixelFormat(pf);
    // A 15-bit surface passes as 16, since both take two bytes per pixel; its masks then give the
    // narrower layout.
    if (pf.bitCount != DisplayDepth && !(pf.bitCount == 15 && DisplayDepth == 16))
        return 1;
    BlitKind = std::clamp(DisplayDepth / 8, 1, 4);

    // At 16 bits the internal layout takes over the surface's own, so rows can be copied
    // unconverted. A red mask of 0x7C00 gives position 10 and width 14 + 1 - 10 = 5. Masks that
    // fail the check leave the previous layout in place. At 24 and 32 bits the internal layout is
    // left alone and just the shifts for to32 follow the masks.
    if (DisplayDepth >= 16) {
        const int32_t rPos = LowestSetBit(pf.redMask), rWidth = HighestSetBit(pf.redMask) + 1 - rPos;
        const int32_t gPos = LowestSetBit(pf.greenMask), gWidth = HighestSetBit(pf.greenMask) + 1 - gPos;
        const int32_t bPos = LowestSetBit(pf.blueMask), bWidth = HighestSetBit(pf.blueMask) + 1 - bPos;
        const int32_t valid = PixelMasksValid(DisplayDepth, rPos, rWidth, gPos, gWidth, bPos, bWidth);
        if (DisplayDepth == 16) {
            if (valid)
                MakeLayoutString(rPos, rWidth, gPos, gWidth, bPos, bWidth, PixelLayout[VideoMode]);
        } else if (valid) {
            DisplayChannelShifts[0] = rPos;
            DisplayChannelShifts[1] = gPos;
            DisplayChannelShifts[2] = bPos;
        } else {
            DisplayChannelShifts[0] = 16;
            DisplayChannelShifts[1] = 8;
            DisplayChannelShifts[2] = 0;
        }
    }
    // Keeps the row that ResetPixelLayout brings back when this mode is left.
    std::memcpy(SavedPixelLayout[VideoMode], PixelLayout[VideoMode], 16);
    SetPageItemMarked(ScreenOptions, VideoMode, 1);
    ApplyPixelLayout(VideoMode);
    // Comes after the masks were read, because the to32 table has DisplayChannelShifts built into
    // it.
    BuildConversionTables(VideoMode);

    if (DisplayDepth == 8) {
        PaletteInUse = 1;
        dd::PaletteEntry entries[256];
        BuildScreenPalette(entries);
        if (ScreenPalette) {
            ScreenPalette->Release();
            ScreenPalette = nullptr;
        }
        r = DisplayDevice->CreatePalette(entries, &ScreenPalette);
        if (r != 0)
            return r;
        return PrimarySurface->SetPalette(ScreenPalette);
    }
    PaletteInUse = 0;
    return 0;
}

// Reads the index as three bits red, three green and two blue, the byte that the to8 table
// produces. Index 255 becomes red 224, green 28 << 3 = 224 and blue 3 << 6 = 192.
void BuildScreenPalette(dd::PaletteEntry* entries)
{
    for (int i = 0; i < 256; ++i) {
        entries[i].red = uint8_t(i & 224);
        entries[i].green = uint8_t((i & 28) << 3);
        entries[i].blue = uint8_t((i & 3) << 6);
        entries[i].flags = 0;
    }
}

// Counts faults and returns 1 when there are none. Up to 23 bits, each channel needs 5 or 6 bits
// within bits 0..15 and 15 or 16 in total, so 5-5-5 and 5-6-5 pass while 6-6-5 with 17 fails.
// Above that, each channel needs exactly 8 bits.
int32_t PixelMasksValid(int32_t depth, int32_t rPos, int32_t rWidth, int32_t gPos, int32_t gWidth,
                        int32_t bPos, int32_t bWidth)
{
    if (depth < 15)
        return 1;
    const int32_t pos[3] = {rPos, gPos, bPos};
    const int32_t width[3] = {rWidth, gWidth, bWidth};
    int32_t high[3];
    for (int i = 0; i < 3; ++i)
        high[i] = pos[i] + width[i] - 1;
    int faults = 0;
    auto outside = [](int32_t v, int32_t lo, int32_t hi) { return v < lo || v > hi; };
    if (depth <= 23) {
        for (int i = 0; i < 3; ++i) {
            faults += outside(width[i], 5, 6);
            faults += outside(pos[i], 0, 15) + outside(high[i], 0, 15);
        }
        faults += outside(rWidth + gWidth + bWidth, 15, 16);
    } else {
        const int32_t top = depth == 24 ? 23 : 31;
        for (int i = 0; i < 3; ++i) {
            faults += width[i] != 8;
            faults += outside(pos[i], 0, top) + outside(high[i], 0, top);
        }
    }
    // Looks for either end of one channel inside another. Going through both orders also catches a
    // channel lying wholly within another, whose ends would be missed from the outer one's side.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            if (a != b) {
                faults += !outside(pos[a], pos[b], high[b]);
                faults += !outside(high[a], pos[b], high[b]);
            }
    return faults == 0;
}

// An empty mask gives 0 here and in HighestSetBit, hence a width of 1, which PixelMasksValid
// rejects at 16 bits and more.
int32_t LowestSetBit(uint32_t mask) { return mask ? std::countr_zero(mask) : 0; }

int32_t HighestSetBit(uint32_t mask) { return mask ? 31 - std::countl_zero(mask) : 0; }

// Inverse of ParseLayoutString. Writes exactly 16 characters and no terminator, so the destination
// must not be read as a C string. Red at 10, green at 5 and blue at 0, each 5 wide, leave bit 15
// as '*'.
void MakeLayoutString(int32_t rPos, int32_t rWidth, int32_t gPos, int32_t gWidth, int32_t bPos,
                      int32_t bWidth, char* destination)
{
    for (int32_t i = 0; i < 16; ++i) {
        char c = '*';
        if (i == rPos)
            c = 'r';
        else if (i == gPos)
            c = 'g';
        else if (i == bPos)
            c = 'b';
        else if (rPos < i && i < rPos + rWidth)
            c = 'R';
        else if (gPos < i && i < gPos + gWidth)
            c = 'G';
        else if (bPos < i && i < bPos + bWidth)
            c = 'B';
        destination[i] = c;
    }
}

// The lower-case letter sets the position and falls through to be counted in the width too: 'b' at
// 0 followed by four 'B' gives position 0 and width 5. A channel without letters comes back as
// position 0 and width 0.
LayoutChannels ParseLayoutString(const char* layout)
{
    LayoutChannels c{0, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < 16; ++i) {
        switch (layout[i]) {
        case 'r': c.rPos = i; [[fallthrough]];
        case 'R': ++c.rWidth; break;
        case 'g': c.gPos = i; [[fallthrough]];
        case 'G': ++c.gWidth; break;
        case 'b': c.bPos = i; [[fallthrough]];
        case 'B': ++c.bWidth; break;
        default: break;
        }
    }
    return c;
}

void SetPixelLayout(int32_t rPos, int32_t rWidth, int32_t gPos, int32_t gWidth, int32_t bPos,
                    int32_t bWidth)
{
    // Forces the channel into bits 0..15 with at least one bit, so a width of 0 becomes 1. Green
    // at 5 with width 6 gives high 10, shift 2 and mask 63.
    auto channel = [](int32_t pos, int32_t width) {
        ChannelSpec s;
        s.pos = std::clamp(pos, 0, 15);
        s.high = std::clamp(s.pos + width - 1, s.pos, 15);
        s.width = std::clamp(s.high - s.pos + 1, 1, 8);
        s.shift = 8 - s.width;
        s.mask = 255 >> s.shift;
        return s;
    };
    ChannelFormat.r = channel(rPos, rWidth);
    ChannelFormat.g = channel(gPos, gWidth);
    ChannelFormat.b = channel(bPos, bWidth);
    // PackRgb reads ChannelFormat, so the three channels must be set first. The result has the top
    // bit of each channel clear: 0x7BEF in 5-6-5.
    const uint32_t half = PackRgb(127, 127, 127);
    ChannelFormat.blendMask = half | half << 16;
}

void ApplyPixelLayout(int32_t mode)
{
    if (!ValidMode(mode))
        return;
    const LayoutChannels c = ParseLayoutString(PixelLayout[mode]);
    SetPixelLayout(c.rPos, c.rWidth, c.gPos, c.gWidth, c.bPos, c.bWidth);
}

void ResetPixelLayout(int32_t mode)
{
    if (ValidMode(mode))
        std::memcpy(PixelLayout[mode], SavedPixelLayout[mode], 16);
}

// Fills the lookup for the mode's display copy. Mode 1 needs none, as BlitToScreen copies those
// pixels as they are.
void BuildConversionTables(int32_t mode)
{
    if (mode == 0) {
        for (uint32_t p = 0; p < 65536; ++p)
            ConversionTables.to8[p] = uint8_t(((p >> 13) & 7) << 5 | ((p >> 8) & 7) << 2 | ((p >> 3) & 3));
    } else if (mode == 2 || mode == 3) {
        // Takes the internal pixel as 5-6-5 and moves each channel to the top of its byte, leaving
        // the low bits 0. White, 0xFFFF, becomes 248, 252, 248, or 0xF8FCF8 with shifts 16, 8, 0.
        const int rs = DisplayChannelShifts[0], gs = DisplayChannelShifts[1], bs = DisplayChannelShifts[2];
        for (uint32_t p = 0; p < 65536; ++p)
            ConversionTables.to32[p] = ((p >> 8) & 248) << rs | ((p >> 3) & 252) << gs | ((p & 31) << 3) << bs;
    }
}

// Copies an inclusive rectangle of a 640-wide buffer to the same place in the client area. Returns
// 1 when it was copied or nothing had to be, and 0 when the surface could not be written.
int32_t BlitToScreen(const Pixel* buffer, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!PrimarySurface || !buffer)
        return 1;  // nothing to show on yet
    int32_t w = ScreenWidth, h = ScreenHeight, ox = 0, oy = 0;
    win::Rect work{0, 0, ScreenWidth, ScreenHeight};
    if (Windowed) {
        win::Rect client;
        win::GetClientRect(GameWindow, client);
        w = client.right;
        h = client.bottom;
        win::GetWorkArea(work);
        // The client area's top left on the screen. Buffer coordinates are client coordinates, so
        // adding (ox, oy) leads to the surface and subtracting it brings the work area back.
        win::Point origin{0, 0};
        win::ClientToScreen(GameWindow, origin);
        ox = origin.x;
        oy = origin.y;
    }
    // Inside the client area, then inside the work area (in client
    // coordinates).
    if (!ClipRect(x0, y0, x1, y1, 0, 0, w - 1, h - 1) ||
        !ClipRect(x0, y0, x1, y1, work.left - ox, work.top - oy, work.right - 1 - ox,
                  work.bottom - 1 - oy))
        return 1;

    enum class Writer { To8, Copy16, To24, To32 } writer;
    switch (BlitKind) {
    case 1: writer = Writer::To8; break;
    case 2: writer = Writer::Copy16; break;
    case 3: writer = Writer::To24; break;
    case 4: writer = Writer::To32; break;
    default: return 0;
    }

    uint8_t* bits = nullptr;
    int pitch = 0;
    // The area written, so that the display sends only that on.
    const win::Rect area{ox + x0, oy + y0, ox + x1 + 1, oy + y1 + 1};
    uint32_t r = PrimarySurface->Lock(&bits, &pitch, &area);
    if (r == 0) {
        // The surface covers the whole screen and the copy lies in the work
        // area; this cut only guards against a surface smaller than that.
        int32_t sx0 = x0, sy0 = y0, sx1 = x1, sy1 = y1;
        const bool onSurface = ClipRect(sx0, sy0, sx1, sy1, -ox, -oy, PrimarySurface->width - 1 - ox,
                                        PrimarySurface->height - 1 - oy);
        const int32_t n = sx1 - sx0 + 1;
        for (int32_t y = sy0; onSurface && y <= sy1; ++y) {
            const Pixel* src = buffer + ptrdiff_t(y) * ScreenWidth + sx0;
            // The column is counted in display bytes: with ox 100, sx0 10 and BlitKind 4 the row
            // starts at byte 440.
            uint8_t* dst = bits + ptrdiff_t(oy + y) * pitch + ptrdiff_t(BlitKind) * (ox + sx0);
            // The converting writers take the source length in bytes, 2 * n, while CopyRow16 takes
            // n pixels.
            switch (writer) {
            case Writer::To8: Row16To8(dst, src, 2 * n); break;
            case Writer::Copy16: CopyRow16(reinterpret_cast<Pixel*>(dst), src, n); break;
            case Writer::To24: Row16To24(dst, src, 2 * n); break;
            case Writer::To32: Row16To32(reinterpret_cast<uint32_t*>(dst), src, 2 * n); break;
            }
        }
        PrimarySurface->Unlock();
        return 1;
    }

    // Restoring a surface does not bring its content back. So even after a successful restore the
    // call ends with 0 and a full redraw pending, which repaints everything on the next update.
    if (r == dd::ErrSurfaceLost) {
        r = PrimarySurface->Restore();
        if (r == 0 && PaletteInUse)
            r = PrimarySurface->SetPalette(ScreenPalette);
    }
    // Reached when the lock failed for another reason or the restore failed. The code is written
    // through a device context, which needs no lock, and shown for a second.
    if (r != 0) {
        dd::DeviceContext* dc = nullptr;
        if (PrimarySurface->GetDC(&dc) == 0) {
            char text[80];
            std::snprintf(text, sizeof text, "Lock, Restore or SetPalette Error code %08" PRIx32, r);
            dc->TextOut(0, 20, text, 0xFFFF00, 0x0000FF);
            PrimarySurface->ReleaseDC(dc);
            WaitMs(1000);
        }
    }
    FullRedrawPending = 1;
    return 0;
}

// Returns 1 on success. On failure VideoMode already holds newMode, so the caller has to switch
// back, as SetWindowedMode does. An invalid oldMode is tolerated.
int32_t SwitchVideoMode(int32_t newMode, int32_t oldMode)
{
    if (!ValidMode(newMode))
        return 0;
    // Set before CreateScreenSurface, which takes depth, layout and tables from VideoMode.
    VideoMode = newMode;
    ResetPixelLayout(oldMode);
    DisplayDepth = VideoModeDepths[newMode];
    if (CreateScreenSurface() != 0)
        return 0;
    // The new surface applied the mode's pixel layout; the mark goes to the
    // new mode also when it is the old one.
    if (ValidMode(oldMode))
        SetPageItemMarked(ScreenOptions, oldMode, 0);
    SetPageItemMarked(ScreenOptions, newMode, 1);
    // Runs last, when ChannelFormat already holds the new mode's packing.
    ResetGraphics();
    return 1;
}

void SetWindowedMode(int32_t windowed)
{
    if (VideoMode == 0 && windowed)
        return;  // no window from the 8-bit mode
    const int32_t oldMode = VideoMode, oldFlag = Windowed;
    // Set before the rebuild, since the cooperative level and later the surface creation depend on
    // it. If the rebuild fails, the old value returns and the objects are made once more.
    Windowed = windowed;
    if (RecreateDirectDraw() != 0) {
        Windowed = oldFlag;
        RecreateDirectDraw();
    }
    // RecreateDirectDraw has chosen a new VideoMode by now, so it is passed as the target, with
    // the mode from before as the one to leave.
    if (SwitchVideoMode(VideoMode, oldMode) != 1)
        SwitchVideoMode(oldMode, VideoMode);
    SetClientSize(ScreenWidth, ScreenHeight);
    win::Rect r;
    if (Windowed && !Display.WindowPlaced && win::GetWindowRect(GameWindow, r)) {
        // A game started full screen gets the centred place of a window.
        const WindowPlace place = GameWindowPlace(win::ScreenWidth(), win::ScreenHeight(), 1);
        // Only the position comes from GameWindowPlace; the size stays as SetClientSize left it.
        win::SetWindowPos(GameWindow, place.x, place.y, r.right - r.left, r.bottom - r.top);
        Display.WindowPlaced = 1;
    }
}

// Replaces the DirectDraw objects and chooses VideoMode for the current Windowed: 16 bits full
// screen, the desktop's depth in a window. Afterwards there is no primary surface until
// CreateScreenSurface runs, and BlitToScreen does nothing in between.
uint32_t RecreateDirectDraw()
{
    ReleaseDirectDraw();
    uint32_t r = CreateDisplayDevice();
    if (r != 0)
        return r;
    r = DisplayDevice->SetCooperativeLevel(GameWindow, CooperativeFlagsFor(Windowed));
    if (r != 0)
        return r;
    if (!Windowed) {
        VideoMode = 1;
    } else {
        dd::DisplayMode mode;
        r = DisplayDevice->GetDisplayMode(mode);
        if (r != 0)
            return r;
        int32_t depth = mode.format.bitCount;
        // An unknown depth is treated as 8 and gives mode 0.
        if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
            depth = 8;
        VideoMode = ModeOfDepth(depth);
    }
    return 0;
}

// Releases the surface and palette before the device that created them. Each pointer is cleared
// after its release, so a second call, or one after a half-finished setup, skips what is already
// gone.
void ReleaseDirectDraw()
{
    if (PrimarySurface) {
        PrimarySurface->Release();
        PrimarySurface = nullptr;
    }
    if (ScreenPalette) {
        ScreenPalette->Release();
        ScreenPalette = nullptr;
    }
    if (DisplayDevice) {
        DisplayDevice->Release();
        DisplayDevice = nullptr;
    }
    if (FirstDirectDraw) {
        FirstDirectDraw->Release();
        FirstDirectDraw = nullptr;
    }
}

void ReleaseDevices()
{
    ReleaseDirectDraw();
    // The flag makes the shutdown happen once per successful start, however often this is called.
    // The window is left open.
    if (SoundOutputStarted) {
        SoundOutputStarted = 0;
        SoundSystemShutdown();
    }
}
