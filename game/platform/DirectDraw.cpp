/*
 * Provides a DirectDraw-like interface on top of SDL, with the primary surface held in ordinary
 * memory. Callers write pixels between Lock and Unlock or through a device context, and those
 * calls record which part of the surface changed. Present and WaitForVerticalBlank convert the
 * changed part under the window to 32-bit pixels, update a 640 x 480 texture and show it; the
 * latter also paces the frames. The window, mode, primary surface and renderer are file-wide state
 * shared by the objects, so the cooperative level must be set before a mode, and a mode change
 * marks the surface lost until Restore. While TestDisplay is active, its facts replace the
 * desktop's and its errors are returned in place of a call's work.
 */
#include "platform/DirectDraw.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/TestHooks.h"

namespace dd {

TestDisplayFacts TestDisplay;
CallCounts Calls;

namespace {

// The only mode SetDisplayMode accepts, and also the size of the texture and of the window area
// that is shown.
constexpr int ModeWidth = 640, ModeHeight = 480;

win::Handle DisplayWindow = nullptr;
// CurrentMode counts only while both this and ModeSet are true; otherwise the desktop's size and
// format apply.
bool Exclusive = false;
bool ModeSet = false;
DisplayMode CurrentMode;
// At most one primary surface exists. Its own Release clears this pointer, so it does not dangle
// after the surface is gone.
Surface* Primary = nullptr;

// What was written to the primary surface since the last present, in
// surface coordinates: an area, or anything at all.
struct SurfaceChanges {
    // When set, the area no longer matters and the full window is converted again.
    bool whole = false;
    win::Rect area;  // empty when right <= left
};
SurfaceChanges Changes;

bool AreaEmpty(const win::Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

void MarkWholeChanged() { Changes.whole = true; }

void MarkChanged(const win::Rect& r)
{
    // An empty rectangle must not reach the union below, where its corner would still stretch the
    // area.
    if (AreaEmpty(r))
        return;
    win::Rect& a = Changes.area;
    if (AreaEmpty(a)) {
        a = r;
        return;
    }
    // One bounding box is kept, not a list: {0,0,10,10} and {100,50,110,60} become {0,0,110,60},
    // so the pixels between them are converted as well.
    a = {std::min(a.left, r.left), std::min(a.top, r.top), std::max(a.right, r.right),
         std::max(a.bottom, r.bottom)};
}

// The picture last sent to the texture, one 0xFFRRGGBB word per pixel of the
// window, and the client area's place on the surface when it was made; a
// present after a small change converts and sends only that part again.
struct ShownPicture {
    // Allocated at the first show and reused when the renderer is made again; valid tells whether
    // its contents match the texture.
    uint32_t* pixels = nullptr;
    bool valid = false;
    win::Point origin;
    // In window coordinates, and empty when the last attempt showed nothing.
    win::Rect lastArea;
};
ShownPicture Shown;

SDL_Renderer* Renderer = nullptr;
SDL_Texture* Texture = nullptr;
SDL_Window* RendererWindow = nullptr;
bool RendererVsync = false;  // its present waits for the display's refresh

// The frame wait's clock: the system's monotonic clock, or the tests' own
// frame time.
struct FrameClock {
    FrameSchedule schedule;
    bool testTime = false;
    int64_t testNowUs = 0;
};
FrameClock Frames;

int64_t FrameNowUs()
{
    if (Frames.testTime)
        return Frames.testNowUs;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// The deadline is absolute, so a sleep broken by a signal is taken up again without growing
// longer. Test time does not sleep: the clock jumps to the deadline and never goes back.
void SleepUntilUs(int64_t untilUs)
{
    if (Frames.testTime) {
        Frames.testNowUs = std::max(Frames.testNowUs, untilUs);
        return;
    }
    // 2,500,000 microseconds become 2 seconds and 500,000,000 nanoseconds.
    const timespec t{time_t(untilUs / 1000000), long(untilUs % 1000000) * 1000};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

// SDL's dummy driver shows nothing, so it has no refresh to keep to.
bool HasDisplay()
{
    // The driver name is null until SDL's video is initialised, which counts as no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0;
}

// Zero masks go with the 8-bit format, whose pixels are palette indices. 15 bits are stored as 16
// with 5 bits a channel, and an unlisted depth falls back to 32.
PixelFormat StandardFormat(int bits)
{
    switch (bits) {
    case 8: return PixelFormat{8, 0, 0, 0};
    case 15: return PixelFormat{16, 0x7C00, 0x03E0, 0x001F};
    case 16: return PixelFormat{16, 0xF800, 0x07E0, 0x001F};
    case 24: return PixelFormat{24, 0xFF0000, 0x00FF00, 0x0000FF};
    default: return PixelFormat{32, 0xFF0000, 0x00FF00, 0x0000FF};
    }
}

// The desktop's format; bits per pixel are taken from the bytes a pixel
// takes (SDL counts 24 bits for a 4-byte pixel with an unused byte).
bool DesktopFormat(PixelFormat& pf)
{
    if (TestDisplay.active) {
        pf = TestDisplay.desktop;
        return TestDisplay.desktopReadable;
    }
    if (!win::EnsureVideo())
        return false;
    // Without a window, or when SDL cannot tell its display, the first display is taken.
    int index = 0;
    if (SDL_Window* w = win::SdlWindowOf(DisplayWindow))
        index = std::max(0, SDL_GetWindowDisplayIndex(w));
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(index, &m) != 0)
        return false;
    const int bytes = SDL_BYTESPERPIXEL(m.format);
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    SDL_PixelFormatEnumToMasks(m.format, &bpp, &r, &g, &b, &a);
    switch (bytes) {
    case 4: pf = PixelFormat{32, r, g, b}; break;
    case 3: pf = PixelFormat{24, r, g, b}; break;
    case 2: pf = PixelFormat{16, r, g, b}; break;
    case 1: pf = PixelFormat{8, 0, 0, 0}; break;
    default: return false;
    }
    // A format without channel masks would decode to black throughout, so the usual masks of that
    // depth stand in.
    if (pf.bitCount > 8 && (r | g | b) == 0)
        pf = StandardFormat(pf.bitCount);
    return true;
}

// Rounds up to whole bytes: 15 bits take 2. The clamp keeps the result in 1..4 for any bit count,
// which the byte loops and the pitch rely on.
int BytesOf(const PixelFormat& pf) { return std::clamp((pf.bitCount + 7) / 8, 1, 4); }

// Zero needs its own case, because countr_zero would give 32 and shifting a 32-bit value that far
// is undefined.
int ShiftOf(uint32_t mask) { return mask ? std::countr_zero(mask) : 0; }

// For 0x07E0 the shift is 5 and the rest is 0x3F, so the width is 6. Only the lowest unbroken run
// of bits counts, and an empty mask gives 0.
int WidthOf(uint32_t mask) { return std::countr_one(mask >> ShiftOf(mask)); }

// One channel widened to 8 bits by repeating its top bits.
uint32_t Widen(uint32_t value, uint32_t mask)
{
    const int width = WidthOf(mask);
    if (width <= 0)
        return 0;
    uint32_t v = (value & mask) >> ShiftOf(mask);
    if (width >= 8)
        return (v >> (width - 8)) & 0xFF;
    uint32_t out = 0;
    int filled = 0;
    // A 5-bit 22 is repeated to the 10-bit 726, whose top 8 bits are 181; 31 becomes 255 and 0
    // stays 0, so full and empty channels keep their extremes.
    while (filled < 8) {
        out = (out << width) | v;
        filled += width;
    }
    return (out >> (filled - 8)) & 0xFF;
}

// The bytes are joined lowest first, the order in which WriteRaw stores them. There is no range
// check here, so the caller must test the position.
uint32_t ReadRaw(const Surface& s, int x, int y)
{
    const int bytes = BytesOf(s.format);
    const uint8_t* p = s.memory + ptrdiff_t(y) * s.pitch + ptrdiff_t(x) * bytes;
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

// Gives 0x00RRGGBB; callers that need an opaque pixel add the top byte themselves. A palette
// surface without a palette reads as black.
uint32_t DecodeRaw(const Surface& s, uint32_t raw)
{
    if (s.format.bitCount <= 8) {
        if (!s.palette)
            return 0;
        const PaletteEntry& e = s.palette->entries[raw & 0xFF];
        return uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
    }
    return Widen(raw, s.format.redMask) << 16 | Widen(raw, s.format.greenMask) << 8 |
           Widen(raw, s.format.blueMask);
}

uint32_t EncodeColor(const Surface& s, uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    if (s.format.bitCount <= 8) {
        if (!s.palette)
            return 0;
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < 256; ++i) {
            const PaletteEntry& e = s.palette->entries[i];
            const long d = long(e.red - r) * (e.red - r) + long(e.green - g) * (e.green - g) +
                           long(e.blue - b) * (e.blue - b);
            // The strict comparison keeps the lowest index among equally near colours, and -1
            // marks that nothing has been compared yet.
            if (bestDistance < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return uint32_t(best);
    }
    auto put = [](int v, uint32_t mask) -> uint32_t {
        const int width = WidthOf(mask);
        if (width <= 0)
            return 0;
        // Narrow channels drop low bits: 255 in a 5-bit red becomes 31, and shifted by 11 gives
        // 0xF800. Channels wider than 8 bits are filled with zeros below.
        const uint32_t top = width >= 8 ? uint32_t(v) << (width - 8) : uint32_t(v) >> (8 - width);
        return (top << ShiftOf(mask)) & mask;
    };
    return put(r, s.format.redMask) | put(g, s.format.greenMask) | put(b, s.format.blueMask);
}

void WriteRaw(Surface& s, int x, int y, uint32_t v)
{
    // Clipping per pixel lets text start or end beyond the surface without touching other memory.
    if (x < 0 || y < 0 || x >= s.width || y >= s.height)
        return;
    const int bytes = BytesOf(s.format);
    uint8_t* p = s.memory + ptrdiff_t(y) * s.pitch + ptrdiff_t(x) * bytes;
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// The screen's size and format as the surface should have them now.
void ScreenShape(int& width, int& height, PixelFormat& pf)
{
    if (Exclusive && ModeSet) {
        width = CurrentMode.width;
        height = CurrentMode.height;
        pf = CurrentMode.format;
        return;
    }
    width = win::ScreenWidth();
    height = win::ScreenHeight();
    if (!DesktopFormat(pf))
        pf = StandardFormat(32);
}

bool AllocateMemory(Surface& s, int width, int height)
{
    const int bytes = BytesOf(s.format);
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 3 bytes take 15, so the pitch is 16.
    // The format must be set before this call, since the pixel size comes from it.
    const int pitch = (width * bytes + 3) & ~3;
    uint8_t* mem = new (std::nothrow) uint8_t[size_t(pitch) * size_t(height)]();
    if (!mem)
        return false;
    // The old memory goes only after the new allocation succeeded, so a failure leaves the surface
    // usable as it was. The new memory is zeroed and the old picture is not carried over.
    delete[] s.memory;
    s.memory = mem;
    s.width = width;
    s.height = height;
    s.pitch = pitch;
    return true;
}

void DestroyRenderer()
{
    // The texture goes first, because destroying the renderer frees the textures that belong to
    // it.
    if (Texture)
        SDL_DestroyTexture(Texture);
    if (Renderer)
        SDL_DestroyRenderer(Renderer);
    Texture = nullptr;
    Renderer = nullptr;
    RendererWindow = nullptr;
    RendererVsync = false;
    // A new texture starts without the kept picture, so the next show must send all of it.
    Shown.valid = false;
}

bool EnsureRenderer(SDL_Window* window)
{
    if (Renderer && RendererWindow == window)
        return true;
    DestroyRenderer();
    // The renderers are tried in turn: one synchronised with the display where there is a display,
    // then SDL's default choice, then the software one.
    if (HasDisplay())
        Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!Renderer)
        Renderer = SDL_CreateRenderer(window, -1, 0);
    if (!Renderer)
        Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!Renderer)
        return false;
    SDL_RendererInfo info;
    // Vsync is read back from the renderer, as asking for it does not guarantee it; FrameWaitUs
    // treats a synchronised present differently.
    RendererVsync = SDL_GetRendererInfo(Renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    RendererWindow = window;
    // SDL scales the 640 x 480 picture to the window's real output size and keeps its proportions.
    SDL_RenderSetLogicalSize(Renderer, ModeWidth, ModeHeight);
    Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                ModeWidth, ModeHeight);
    // A renderer without a texture is torn down again, so the early return above can rely on both
    // being there.
    if (!Texture) {
        DestroyRenderer();
        return false;
    }
    return true;
}

// Turns rows of the surface into 0xFFRRGGBB: 8- and 16-bit pixels through a
// table made once per format, wider ones channel by channel.
struct Decoder {
    PixelFormat format{};
    const Palette* palette = nullptr;
    // The entries are compared by value, since a palette can be changed in place while its address
    // stays the same.
    PaletteEntry paletteCopy[256];
    bool ready = false;
    uint32_t table[65536];
};
Decoder* RowDecoder = nullptr;

// Makes the decoder ready for the surface's format and palette; true when
// it changed, so that every pixel reads differently now.
bool PrepareDecoder(const Surface& s)
{
    // Made once on the heap and kept, as its table alone takes 256 KB.
    if (!RowDecoder)
        RowDecoder = new Decoder;
    Decoder& d = *RowDecoder;
    // Pixels wider than 8 bits ignore the palette. A palette surface with none attached never
    // compares equal, so its table is made anew at each call.
    const bool samePalette = s.format.bitCount > 8 ||
        (d.palette == s.palette && s.palette &&
         std::memcmp(d.paletteCopy, s.palette->entries, sizeof d.paletteCopy) == 0);
    if (d.ready && samePalette && d.format.bitCount == s.format.bitCount &&
        d.format.redMask == s.format.redMask && d.format.greenMask == s.format.greenMask &&
        d.format.blueMask == s.format.blueMask)
        return false;
    d.format = s.format;
    d.palette = s.palette;
    if (s.palette)
        std::memcpy(d.paletteCopy, s.palette->entries, sizeof d.paletteCopy);
    // Wider formats have no table, since one entry per possible value would be far too many;
    // DecodeRow computes those pixels directly.
    const int entries = s.format.bitCount <= 8 ? 256 : s.format.bitCount <= 16 ? 65536 : 0;
    for (int i = 0; i < entries; ++i)
        d.table[i] = 0xFF000000u | DecodeRaw(s, uint32_t(i));
    d.ready = true;
    return true;
}

// PrepareDecoder must have run for this surface, and the n pixels must lie within the row, because
// nothing is checked here.
void DecodeRow(const Surface& s, int sx, int sy, int n, uint32_t* out)
{
    const Decoder& d = *RowDecoder;
    const uint8_t* p = s.memory + ptrdiff_t(sy) * s.pitch;
    switch (BytesOf(s.format)) {
    case 1:
        p += sx;
        for (int i = 0; i < n; ++i)
            out[i] = d.table[p[i]];
        return;
    case 2:
        p += 2 * ptrdiff_t(sx);
        // The low byte comes first: 0x1F followed by 0xF8 is looked up as 0xF81F.
        for (int i = 0; i < n; ++i)
            out[i] = d.table[p[2 * i] | p[2 * i + 1] << 8];
        return;
    default: {
        const int bytes = BytesOf(s.format);
        p += bytes * ptrdiff_t(sx);
        // With the usual masks the low 24 bits are already RRGGBB, which saves the
        // channel-by-channel work on each pixel.
        const bool standard = s.format.redMask == 0xFF0000 && s.format.greenMask == 0xFF00 &&
                              s.format.blueMask == 0xFF;
        for (int i = 0; i < n; ++i, p += bytes) {
            const uint32_t raw = bytes == 3 ? uint32_t(p[0]) | p[1] << 8 | p[2] << 16
                                            : uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
            out[i] = 0xFF000000u | (standard ? raw & 0xFFFFFF : DecodeRaw(s, raw));
        }
        return;
    }
    }
}

// ---- the built-in face for error text: 5 x 7 glyphs, drawn twice as big ----
struct Glyph {
    char c;
    const char* rows[7];
};
// Capitals, digits and some punctuation only. A character missing here, the blank included, shows
// as a plain background cell.
constexpr Glyph Face[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", "#...#", ".#.#.", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
};

const Glyph* FindGlyph(char c)
{
    // Small letters borrow the capital glyphs, as the table has none of their own.
    if (c >= 'a' && c <= 'z')
        c = char(c - 'a' + 'A');
    for (const Glyph& g : Face)
        if (g.c == c)
            return &g;
    return nullptr;
}

}  // namespace

// ---- objects ----

void Palette::Release() { delete this; }

Result Surface::GetPixelFormat(PixelFormat& pf) const
{
    pf = format;
    // Only the reported bit count is replaced; the surface keeps its real format and memory
    // layout.
    if (TestDisplay.active && TestDisplay.surfaceBitCount)
        pf.bitCount = TestDisplay.surfaceBitCount;
    return Ok;
}

// The pointer and pitch describe the whole surface even when an area is given: the caller adds the
// offset of its pixels. The area only tells Unlock what to mark as changed, so writes outside it
// may not be shown.
Result Surface::Lock(uint8_t** bits, int* outPitch, const win::Rect* area)
{
    ++Calls.locks;
    if (lost)
        return ErrSurfaceLost;
    if (TestDisplay.active && TestDisplay.lockError)
        return TestDisplay.lockError;
    // Locks do not nest. Nothing is shown while one is held, so each successful Lock needs its
    // Unlock.
    if (locked)
        return ErrWasStillDrawing;
    // The desktop may have grown (another display, a new mode): the surface
    // always covers the whole screen.
    int w, h;
    PixelFormat pf;
    ScreenShape(w, h, pf);
    // The surface only grows, each side on its own: 1920 x 1080 on a 1280 x 1440 screen becomes
    // 1920 x 1440. Growing gives zeroed memory, so the whole picture counts as changed.
    if (w > width || h > height) {
        if (!AllocateMemory(*this, std::max(w, width), std::max(h, height)))
            return ErrGeneric;
        if (Primary == this)
            MarkWholeChanged();
    }
    locked = true;
    lockedWhole = !area;
    if (area)
        lockedArea = *area;
    *bits = memory;
    *outPitch = pitch;
    return Ok;
}

Result Surface::Unlock()
{
    if (!locked)
        return ErrInvalidParams;
    locked = false;
    // Changes are marked here and not in Lock, once the caller has finished writing.
    if (Primary == this) {
        if (lockedWhole)
            MarkWholeChanged();
        else
            MarkChanged(lockedArea);
    }
    return Ok;
}

Result Surface::Restore()
{
    ++Calls.restores;
    if (TestDisplay.active && TestDisplay.restoreError)
        return TestDisplay.restoreError;
    // Losing the surface does not free its memory, so the pixels are still there; they are marked
    // changed to be shown in full again.
    lost = false;
    if (Primary == this)
        MarkWholeChanged();
    return Ok;
}

Result Surface::SetPalette(Palette* p)
{
    ++Calls.setPalettes;
    if (TestDisplay.active && TestDisplay.setPaletteError)
        return TestDisplay.setPaletteError;
    if (lost)
        return ErrSurfaceLost;
    // Only the pointer is kept, so the palette must live as long as the surface uses it. New
    // colours alter the look of pixels nobody wrote, hence the full change below.
    palette = p;
    if (Primary == this)
        MarkWholeChanged();
    return Ok;
}

Result Surface::GetDC(DeviceContext** out)
{
    if (lost)
        return ErrSurfaceLost;
    if (TestDisplay.active && !TestDisplay.dcAvailable)
        return ErrNoDc;
    // The context is a member of the surface and becomes invalid with it; there is nothing for the
    // caller to free.
    dc.surface = this;
    *out = &dc;
    return Ok;
}

Result Surface::ReleaseDC(DeviceContext*)
{
    // Drawing through the context is not tracked, so everything counts as changed. Text becomes
    // due for showing through this call, not through TextOut itself.
    if (Primary == this)
        MarkWholeChanged();
    return Ok;
}

void Surface::Release()
{
    // Cleared before the memory goes, so that a later present finds no surface instead of a freed
    // one.
    if (Primary == this)
        Primary = nullptr;
    delete[] memory;
    delete this;
}

void DeviceContext::TextOut(int x, int y, const char* text, uint32_t textColor, uint32_t backColor)
{
    if (!surface || !text)
        return;
    ++Calls.texts;
    Surface& s = *surface;
    const uint32_t fg = EncodeColor(s, textColor), bg = EncodeColor(s, backColor);
    // A character cell is 12 x 18 pixels, and its 10 x 14 glyph sits 2 pixels in from the left and
    // top. "AB" therefore covers 24 x 18 pixels, with the B drawn from x + 14.
    constexpr int Scale = 2, Advance = 6 * Scale, Height = 9 * Scale;
    const int n = int(std::strlen(text));
    // The background is filled first over the full text width, so old pixels do not show through
    // gaps or unknown characters.
    for (int py = 0; py < Height; ++py)
        for (int px = 0; px < n * Advance; ++px)
            WriteRaw(s, x + px, y + py, bg);
    for (int i = 0; i < n; ++i) {
        const Glyph* g = FindGlyph(text[i]);
        if (!g)
            continue;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (g->rows[r][c] == '#')
                    for (int dy = 0; dy < Scale; ++dy)
                        for (int dx = 0; dx < Scale; ++dx)
                            WriteRaw(s, x + i * Advance + Scale + c * Scale + dx,
                                     y + Scale + r * Scale + dy, fg);
    }
}

Result DirectDraw2::SetCooperativeLevel(win::Handle window, unsigned flags)
{
    if (TestDisplay.active && TestDisplay.cooperativeError)
        return TestDisplay.cooperativeError;
    if (!win::IsWindow(window))
        return ErrInvalidParams;
    DisplayWindow = window;
    // Either flag alone is enough for full screen.
    const bool fullScreen = (flags & (CoopExclusive | CoopFullScreen)) != 0;
    if (!fullScreen) {
        // Leaving exclusive use gives the desktop its own mode back.
        Exclusive = false;
        ModeSet = false;
    } else {
        // The desktop's shape still applies until SetDisplayMode has set a mode.
        Exclusive = true;
    }
    win::SetFullScreen(window, fullScreen);
    return Ok;
}

Result DirectDraw2::GetDisplayMode(DisplayMode& mode)
{
    if (TestDisplay.active && TestDisplay.getModeError)
        return TestDisplay.getModeError;
    if (Exclusive && ModeSet) {
        mode = CurrentMode;
        return Ok;
    }
    PixelFormat pf;
    if (!DesktopFormat(pf))
        return ErrGeneric;
    mode.width = win::ScreenWidth();
    mode.height = win::ScreenHeight();
    mode.format = pf;
    return Ok;
}

Result DirectDraw2::SetDisplayMode(int width, int height, int bitCount, int, unsigned)
{
    if (TestDisplay.active && TestDisplay.setModeError)
        return TestDisplay.setModeError;
    // A mode belongs to exclusive use, so SetCooperativeLevel with a full-screen flag has to come
    // first.
    if (!Exclusive)
        return ErrGeneric;
    if (width != ModeWidth || height != ModeHeight)
        return ErrUnsupported;
    PixelFormat pf;
    switch (bitCount) {
    case 8: pf = StandardFormat(8); break;
    case 16: pf = TestDisplay.active ? TestDisplay.fullScreen16 : StandardFormat(16); break;
    case 24: pf = StandardFormat(24); break;
    case 32: pf = StandardFormat(32); break;
    default: return ErrUnsupported;
    }
    CurrentMode.width = width;
    CurrentMode.height = height;
    CurrentMode.format = pf;
    ModeSet = true;
    // An existing primary surface was made for the earlier shape; Lock, GetDC and SetPalette
    // refuse it until Restore is called.
    if (Primary)
        Primary->lost = true;
    return Ok;
}

Result DirectDraw2::CreatePrimarySurface(Surface** out)
{
    *out = nullptr;
    if (TestDisplay.active && TestDisplay.surfaceError)
        return TestDisplay.surfaceError;
    if (Primary)
        return ErrGeneric;
    Surface* s = new (std::nothrow) Surface;
    if (!s)
        return ErrGeneric;
    int w, h;
    // The format is filled in before AllocateMemory, which derives the pixel size from it. The
    // sizes are held at 1 or more so the surface always has memory.
    ScreenShape(w, h, s->format);
    if (!AllocateMemory(*s, std::max(w, 1), std::max(h, 1))) {
        delete s;
        return ErrGeneric;
    }
    Primary = s;
    MarkWholeChanged();
    *out = s;
    return Ok;
}

Result DirectDraw2::CreatePalette(const PaletteEntry* entries, Palette** out)
{
    *out = nullptr;
    if (TestDisplay.active && TestDisplay.paletteError)
        return TestDisplay.paletteError;
    Palette* p = new (std::nothrow) Palette;
    if (!p)
        return ErrGeneric;
    // All 256 entries are copied, so the caller must pass a full table and may discard it
    // afterwards.
    std::memcpy(p->entries, entries, sizeof p->entries);
    *out = p;
    return Ok;
}

void DirectDraw2::Release()
{
    // The renderer belongs to the display window, so it goes before the window is forgotten. The
    // primary surface is not freed here; it has its own Release.
    DestroyRenderer();
    if (Exclusive && DisplayWindow)
        win::SetFullScreen(DisplayWindow, false);
    Exclusive = false;
    ModeSet = false;
    DisplayWindow = nullptr;
    delete this;
}

Result DirectDraw::QueryDirectDraw2(DirectDraw2** device)
{
    *device = nullptr;
    if (TestDisplay.active && TestDisplay.queryError)
        return TestDisplay.queryError;
    DirectDraw2* d = new (std::nothrow) DirectDraw2;
    if (!d)
        return ErrGeneric;
    *device = d;
    return Ok;
}

void DirectDraw::Release() { delete this; }

Result DirectDrawCreate(DirectDraw** first)
{
    *first = nullptr;
    if (TestDisplay.active && TestDisplay.createError)
        return TestDisplay.createError;
    if (!win::EnsureVideo())
        return ErrGeneric;
    DirectDraw* d = new (std::nothrow) DirectDraw;
    if (!d)
        return ErrGeneric;
    // Hooked in only after the steps that can fail, so a failed creation leaves the hook
    // unchanged.
    win::SetPresentHook(&Present);
    *first = d;
    return Ok;
}

Surface* ScreenSurface() { return Primary; }

namespace {

// Converts the rows top..bottom - 1, columns left..right - 1 of the window
// from the surface into the shown picture; what lies off the surface is
// black.
void ConvertArea(const Surface& s, const win::Point& origin, const win::Rect& r)
{
    // The part of the client area that lies on the screen.
    const int x0 = std::max(0, -origin.x), y0 = std::max(0, -origin.y);
    // With the window at x = 600 on a surface 1024 wide, columns 0..423 lie on it and the rest is
    // black; at x = -100 the first 100 columns are black.
    const int x1 = std::min(ModeWidth, s.width - origin.x), y1 = std::min(ModeHeight, s.height - origin.y);
    // a and b bound the visible columns within r, and b is never below a, so the fills stay valid
    // even when the window lies wholly off the surface.
    const int a = std::clamp(x0, r.left, r.right), b = std::max(a, std::clamp(x1, r.left, r.right));
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = Shown.pixels + ptrdiff_t(y) * ModeWidth;
        if (y < y0 || y >= y1) {
            std::fill(row + r.left, row + r.right, 0xFF000000u);
            continue;
        }
        std::fill(row + r.left, row + a, 0xFF000000u);
        if (b > a)
            DecodeRow(s, origin.x + a, origin.y + y, b - a, row + a);
        std::fill(row + b, row + r.right, 0xFF000000u);
    }
}

// Shows what was written; true when a picture went to the display.
bool ShowChanges()
{
    Shown.lastArea = win::Rect{};
    SDL_Window* window = win::SdlWindowOf(DisplayWindow);
    // While the surface is locked its pixels may be half written. The recorded changes are kept
    // and shown at a later call.
    if (!Primary || !window || Primary->locked)
        return false;
    // A renderer whose textures were lost is made again, as a new one.
    const bool reset = win::TakeRendererReset();
    if (reset)
        DestroyRenderer();
    // TakeExposed stands first so that it is called even after a reset.
    const bool exposed = win::TakeExposed(DisplayWindow) || reset;
    // Without changes or exposure nothing is converted, which keeps idle frames cheap. The failure
    // returns that follow come before Changes is cleared, so the work stays due.
    if (!Changes.whole && AreaEmpty(Changes.area) && !exposed)
        return false;
    if (!EnsureRenderer(window))
        return false;
    if (!Shown.pixels) {
        Shown.pixels = new (std::nothrow) uint32_t[ModeWidth * ModeHeight];
        if (!Shown.pixels)
            return false;
    }
    win::Point origin{0, 0};
    win::ClientToScreen(DisplayWindow, origin);
    const Surface& s = *Primary;
    // Has to run before the choice below, because it reports a new palette or format only once and
    // the kept picture is then outdated.
    const bool newDecoding = PrepareDecoder(s);
    // Everything again when the picture kept does not match the window's
    // place, the pixels' meaning or the texture; else the changed area only.
    win::Rect r{0, 0, ModeWidth, ModeHeight};
    const bool whole = Changes.whole || exposed || newDecoding || !Shown.valid || origin.x != Shown.origin.x ||
                       origin.y != Shown.origin.y;
    if (!whole) {
        // From surface to window coordinates, cut to the window: with the window at (200, 100), a
        // change of {210,120,260,140} becomes {10,20,60,40}.
        const win::Rect& c = Changes.area;
        r = {std::max(0, c.left - origin.x), std::max(0, c.top - origin.y),
             std::min(ModeWidth, c.right - origin.x), std::min(ModeHeight, c.bottom - origin.y)};
    }
    Changes = SurfaceChanges{};
    if (AreaEmpty(r))
        return false;  // the change lies outside the window
    ConvertArea(s, origin, r);
    const SDL_Rect rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    // The pitch is that of a full 640-pixel row, since the rectangle is a part of the larger kept
    // picture.
    if (SDL_UpdateTexture(Texture, &rect, Shown.pixels + ptrdiff_t(r.top) * ModeWidth + r.left,
                          ModeWidth * int(sizeof(uint32_t))) != 0) {
        // The texture may no longer match the kept picture, and the changes are already cleared,
        // so the next show must send everything.
        Shown.valid = false;
        return false;
    }
    Shown.valid = true;
    Shown.origin = origin;
    Shown.lastArea = r;
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    // The whole texture is drawn even for a small change, because SDL does not promise that the
    // back buffer keeps its contents after a present.
    SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
    SDL_RenderPresent(Renderer);
    ++Calls.presents;
    return true;
}

}  // namespace

// Shows pending changes without pacing, so a present from the hook does not move the frame
// schedule.
void Present() { ShowChanges(); }

Result DirectDraw2::WaitForVerticalBlank()
{
    const bool shown = ShowChanges();
    // With no visible display there is no refresh to wait for, unless the tests drive the clock.
    if (!Frames.testTime && !HasDisplay())
        return Ok;
    const int64_t now = FrameNowUs();
    const int64_t wait = FrameWaitUs(Frames.schedule, now, FramePeriodUs(), shown && RendererVsync);
    if (wait > 0)
        SleepUntilUs(now + wait);
    return Ok;
}

// Returns how long to wait and moves the schedule to the frame that starts then. At 60 Hz the
// period is 16,667: a call 5,000 after the last frame waits 11,667, and lastUs already holds the
// moment of waking.
int64_t FrameWaitUs(FrameSchedule& schedule, int64_t nowUs, int64_t periodUs, bool heldByVsync)
{
    const int64_t since = nowUs - schedule.lastUs;
    // The first call, or a clock that reads earlier than the last frame, starts the schedule at
    // now without a wait.
    if (!schedule.started || since < 0) {
        schedule.started = true;
        schedule.lastUs = nowUs;
        return 0;
    }
    // The present has already waited for the display once three quarters of a period have passed
    // (12,501 of 16,667), and a further wait could miss the next refresh. The schedule then
    // follows the display's own beat.
    if (heldByVsync && 4 * since >= 3 * periodUs) {
        schedule.lastUs = nowUs;
        return 0;
    }
    if (since < periodUs) {
        schedule.lastUs += periodUs;
        return periodUs - since;
    }
    // A frame less than one period late keeps the beat: after 20,000 the schedule moves on by
    // 16,667 and the next wait is shorter. From two periods on it restarts at now, so a long stall
    // is not followed by a rush of frames.
    schedule.lastUs = since < 2 * periodUs ? schedule.lastUs + periodUs : nowUs;
    return 0;
}

int64_t FramePeriodUs()
{
    int rate = 0;
    if (TestDisplay.active) {
        rate = TestDisplay.refreshRate;
    } else if (SDL_Window* w = win::SdlWindowOf(DisplayWindow)) {
        SDL_DisplayMode mode;
        const int index = SDL_GetWindowDisplayIndex(w);
        if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0)
            rate = mode.refresh_rate;
    }
    // SDL reports 0 when it does not know the refresh rate; this also covers a missing window and
    // keeps the division below from a zero.
    if (rate <= 0)
        rate = 60;
    // Rounded to the nearest microsecond: 60 gives 16,667 and 75 gives 13,333.
    return (1000000 + rate / 2) / rate;
}

void UseTestFrameTime(bool on)
{
    // The schedule is cleared with the clock, because times from one clock mean nothing on the
    // other.
    Frames = FrameClock{};
    Frames.testTime = on;
}

void AdvanceTestFrameTime(int64_t us) { Frames.testNowUs += us; }

int64_t TestFrameTimeUs() { return Frames.testNowUs; }

uint32_t ReadShownPixel(int x, int y)
{
    // Converted pixels carry 0xFF in their top byte, so 0 means that there is no picture or the
    // position is outside the window.
    if (!Shown.valid || x < 0 || y < 0 || x >= ModeWidth || y >= ModeHeight)
        return 0;
    return Shown.pixels[y * ModeWidth + x];
}

win::Rect LastShownArea() { return Shown.lastArea; }

uint32_t ReadScreenPixel(int x, int y)
{
    // Reads the surface itself in surface coordinates, shown or not. Outside it the result is 0,
    // the same as a black pixel.
    if (!Primary || x < 0 || y < 0 || x >= Primary->width || y >= Primary->height)
        return 0;
    return DecodeRaw(*Primary, ReadRaw(*Primary, x, y));
}

void LoseSurface()
{
    // Only the flag is set, so the pixels survive until Restore clears it.
    if (Primary)
        Primary->lost = true;
}

void ResetDirectDrawState()
{
    TestDisplay = TestDisplayFacts{};
    // Also marks the kept picture as invalid. Its buffer and the row decoder stay allocated, and
    // PrepareDecoder compares format and palette before it uses the old table.
    DestroyRenderer();
    if (Primary) {
        Primary->palette = nullptr;
        Primary->Release();
    }
    Primary = nullptr;
    DisplayWindow = nullptr;
    Exclusive = false;
    ModeSet = false;
    Changes = SurfaceChanges{};
    Shown.lastArea = win::Rect{};
    Calls = CallCounts{};
    Frames = FrameClock{};
}

}  // namespace dd
