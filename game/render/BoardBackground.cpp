#include "render/BoardBackground.h"

#include <algorithm>
#include <cstring>

#include "engine/Board.h"
#include "engine/Rules.h"
#include "render/BoardCells.h"
#include "render/DirtyRects.h"
#include "render/DisplaySettings.h"
#include "render/Skins.h"

uint8_t CellTextures[2][CellTextureSize * CellTextureSize];
int32_t CellTexturesLoaded = 0;
uint8_t HoleTexture[CellTextureSize * CellTextureSize];
int32_t HoleTextureLoaded = 0;

uint8_t BorderTiles10Off[BorderTileCount * 10 * 10];
uint8_t BorderTiles10On[BorderTileCount * 10 * 10];
uint8_t BorderTiles20Off[BorderTileCount * 20 * 20];
uint8_t BorderTiles20On[BorderTileCount * 20 * 20];

namespace {
constexpr int32_t DefaultRelief = 256;
}  // namespace

int32_t ReliefStrength = DefaultRelief;
int32_t MonochromeSetting = 0;
int32_t TransparencySetting = 0;
int32_t BackgroundComposed = 0;

void ResetBoardBackgroundState()
{
    std::memset(CellTextures, 0, sizeof CellTextures);
    std::memset(HoleTexture, 0, sizeof HoleTexture);
    CellTexturesLoaded = 0;
    HoleTextureLoaded = 0;
    std::memset(BorderTiles10Off, 0, sizeof BorderTiles10Off);
    std::memset(BorderTiles10On, 0, sizeof BorderTiles10On);
    std::memset(BorderTiles20Off, 0, sizeof BorderTiles20Off);
    std::memset(BorderTiles20On, 0, sizeof BorderTiles20On);
    ReliefStrength = DefaultRelief;
    MonochromeSetting = 0;
    TransparencySetting = 0;
    BackgroundComposed = 0;
}

// ---- relief lighting ----

int32_t LightFactor(int32_t h, int32_t relief)
{
    // 64 bits: the relief comes from the look file and the side menu moves
    // it without a bound. >> of a negative value rounds toward minus infinity.
    const int64_t v = ((int64_t(h) - 128) * relief >> 8) + 128;
    return int32_t(std::clamp<int64_t>(v, 0, LightFactorCap));
}

namespace {

// The 8-bit channel values of a pixel, the low bits zero.
struct Channels {
    int32_t r, g, b;
};
inline Channels ChannelsOf(Pixel p)
{
    const ChannelFormatType& f = ChannelFormat;
    return {((p >> f.r.pos) & f.r.mask) << f.r.shift, ((p >> f.g.pos) & f.g.mask) << f.g.shift,
            ((p >> f.b.pos) & f.b.mask) << f.b.shift};
}

inline int32_t LightChannel(int32_t c, int32_t v) { return std::min(255, (c * v + 64) >> 7); }

// Lights the pixels x0..x1 x y0..y1 (already cut to the image) of an image
// of the given row stride with the height map whose pixel (0, 0) lies at
// (mapX, mapY).
void LightArea(Pixel* dst, int32_t stride, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mapX,
               int32_t mapY, const uint8_t* map, int32_t mapStride, int32_t relief)
{
    int32_t factor[256];
    for (int32_t h = 0; h < 256; ++h)
        factor[h] = LightFactor(h, relief);
    for (int32_t y = y0; y <= y1; ++y) {
        Pixel* row = dst + ptrdiff_t(y) * stride + x0;
        const uint8_t* heights = map + ptrdiff_t(y - mapY) * mapStride + (x0 - mapX);
        for (int32_t i = 0; i <= x1 - x0; ++i)
            row[i] = LightPixel(row[i], factor[heights[i]]);
    }
}

// The rectangle of w x h pixels at (x, y) cut to 0..maxX x 0..maxY; false
// when nothing is left.
bool CutArea(int64_t x, int64_t y, int64_t w, int64_t h, int64_t maxX, int64_t maxY, int32_t& x0, int32_t& y0,
             int32_t& x1, int32_t& y1)
{
    const int64_t a0 = std::max<int64_t>(x, 0), b0 = std::max<int64_t>(y, 0);
    const int64_t a1 = std::min<int64_t>(x + w - 1, maxX), b1 = std::min<int64_t>(y + h - 1, maxY);
    if (a1 < a0 || b1 < b0)
        return false;
    x0 = int32_t(a0);
    y0 = int32_t(b0);
    x1 = int32_t(a1);
    y1 = int32_t(b1);
    return true;
}

}  // namespace

Pixel LightPixel(Pixel p, int32_t v)
{
    const Channels c = ChannelsOf(p);
    return PackRgb(LightChannel(c.r, v), LightChannel(c.g, v), LightChannel(c.b, v));
}

namespace {

// Where a cell pixel finds its byte in a 40 x 40 cell map, along one side of
// n pixels: a smaller cell takes the map's first n / 2 and its last n - n / 2
// lines and leaves out the middle, so that every edge of the map (the lit
// and the shaded bevel, a hole's rim) stays whole on any cell size.
int32_t CellMapLine(int32_t k, int32_t n) { return k < n / 2 ? k : k + CellTextureSize - n; }

// Lights (or, where the hole map is 0, replaces with background) the cell
// of w x h pixels at (x, y), cut to the screen; w and h are at most 40.
void LightCellMap(Pixel* dst, const Pixel* background, int32_t x, int32_t y, int32_t w, int32_t h,
                  const uint8_t* map, int32_t relief)
{
    int32_t x0, y0, x1, y1;
    if (!CutArea(x, y, w, h, ScreenWidth - 1, ScreenHeight - 1, x0, y0, x1, y1))
        return;
    int32_t factor[256];
    for (int32_t k = 0; k < 256; ++k)
        factor[k] = LightFactor(k, relief);
    int32_t column[CellTextureSize];
    for (int32_t j = 0; j < w; ++j)
        column[j] = CellMapLine(j, w);
    for (int32_t py = y0; py <= y1; ++py) {
        const ptrdiff_t at = ptrdiff_t(py) * ScreenWidth;
        const uint8_t* heights = map + CellMapLine(py - y, h) * CellTextureSize;
        for (int32_t px = x0; px <= x1; ++px) {
            const uint8_t b = heights[column[px - x]];
            dst[at + px] = background && b == 0 ? background[at + px] : LightPixel(dst[at + px], factor[b]);
        }
    }
}

}  // namespace

void LightCell(Pixel* dst, int32_t x, int32_t y, int32_t w, int32_t h, int32_t texture, int32_t relief)
{
    if (texture < 0 || texture > 1)
        return;
    // The map is 40 x 40: a wider area is lit only as far as the map goes.
    LightCellMap(dst, nullptr, x, y, std::min(w, CellTextureSize), std::min(h, CellTextureSize),
                 CellTextures[texture], relief);
}

void LightHole(Pixel* dst, const Pixel* background, int32_t x, int32_t y, int32_t w, int32_t h, int32_t relief)
{
    LightCellMap(dst, background, x, y, std::min(w, CellTextureSize), std::min(h, CellTextureSize), HoleTexture,
                 relief);
}

void LightTileClipped(Pixel* dst, int32_t x, int32_t y, int32_t clipX1, int32_t clipY1, int32_t imageWidth,
                      int32_t imageHeight, const uint8_t* tile, int32_t len, int32_t relief)
{
    if (len <= 0)
        return;
    int32_t x0, y0, x1, y1;
    if (CutArea(x, y, len, len, std::min(clipX1, imageWidth - 1), std::min(clipY1, imageHeight - 1), x0, y0, x1,
                y1))
        LightArea(dst, imageWidth, x0, y0, x1, y1, x, y, tile, len, relief);
}

void LightTile(Pixel* dst, int32_t x, int32_t y, int32_t imageWidth, int32_t imageHeight, const uint8_t* tile,
               int32_t len, int32_t relief)
{
    LightTileClipped(dst, x, y, imageWidth - 1, imageHeight - 1, imageWidth, imageHeight, tile, len, relief);
}

void DrawFrame(Pixel* dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t imageWidth,
               int32_t imageHeight, const uint8_t* tiles, int32_t len, int32_t relief)
{
    if (len <= 0)
        return;
    const int32_t right = x1 - len + 1, bottom = y1 - len + 1;
    if (right < x0 || bottom < y0)
        return;
    auto tile = [&](int32_t k) { return tiles + ptrdiff_t(k) * len * len; };
    auto light = [&](int32_t x, int32_t y, int32_t k, bool last, int32_t clipX1, int32_t clipY1) {
        if (last)
            LightTileClipped(dst, x, y, clipX1, clipY1, imageWidth, imageHeight, tile(k), len, relief);
        else
            LightTile(dst, x, y, imageWidth, imageHeight, tile(k), len, relief);
    };
    // Sides: the last tile of a run stops where the corner begins.
    for (int64_t y = int64_t(y0) + len; y < bottom; y += len) {
        const bool last = y > int64_t(bottom) - len;
        light(x0, int32_t(y), 10, last, x1, y1 - len);
        light(right, int32_t(y), 14, last, x1, y1 - len);
    }
    for (const auto& [edgeY, k] : {std::pair{y0, 2}, std::pair{bottom, 22}})
        for (int64_t x = int64_t(x0) + len; x < right; x += len)
            light(int32_t(x), edgeY, k, x > int64_t(right) - len, x1 - len, y1);
    LightTile(dst, x0, y0, imageWidth, imageHeight, tile(0), len, relief);
    LightTile(dst, right, y0, imageWidth, imageHeight, tile(4), len, relief);
    LightTile(dst, x0, bottom, imageWidth, imageHeight, tile(20), len, relief);
    LightTile(dst, right, bottom, imageWidth, imageHeight, tile(24), len, relief);
}

void DrawBorder(Pixel* dst, int32_t type)
{
    struct Border {
        const uint8_t* tiles;
        int32_t len;
    };
    static const Border borders[4] = {
        {BorderTiles10On, 10}, {BorderTiles10Off, 10}, {BorderTiles20On, 20}, {BorderTiles20Off, 20}};
    if (type < 1 || type > 4)
        return;
    const Border& b = borders[type - 1];
    DrawFrame(dst, 0, 0, ScreenWidth - 1, ScreenHeight - 1, ScreenWidth, ScreenHeight, b.tiles, b.len, 256);
}

// ---- image operations ----

void MonochromeRect(Pixel* dst, int32_t dx, int32_t dy, int32_t dstStride, const Pixel* src, int32_t sx0,
                    int32_t sy0, int32_t sx1, int32_t sy1, int32_t srcStride)
{
    for (int32_t y = sy0; y <= sy1; ++y) {
        const Pixel* s = src + ptrdiff_t(y) * srcStride + sx0;
        Pixel* d = dst + ptrdiff_t(dy + y - sy0) * dstStride + dx;
        for (int32_t i = 0; i <= sx1 - sx0; ++i) {
            const Channels c = ChannelsOf(s[i]);
            const int32_t v = (c.r + c.g + c.b) / 3;
            d[i] = PackRgb(v, v, v);
        }
    }
}

void BlendImages(Pixel* dst, int32_t dx, int32_t dy, int32_t dstStride, int32_t factor, const Pixel* a,
                 int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1, int32_t aStride, const Pixel* b,
                 int32_t bx, int32_t by, int32_t bStride)
{
    const int32_t rest = 128 - factor;
    auto mix = [&](int32_t ca, int32_t cb) { return std::min(255, (factor * ca + rest * cb) >> 7); };
    for (int32_t y = ay0; y <= ay1; ++y) {
        const Pixel* pa = a + ptrdiff_t(y) * aStride + ax0;
        const Pixel* pb = b + ptrdiff_t(by + y - ay0) * bStride + bx;
        Pixel* d = dst + ptrdiff_t(dy + y - ay0) * dstStride + dx;
        for (int32_t i = 0; i <= ax1 - ax0; ++i) {
            const Channels ca = ChannelsOf(pa[i]), cb = ChannelsOf(pb[i]);
            d[i] = PackRgb(mix(ca.r, cb.r), mix(ca.g, cb.g), mix(ca.b, cb.b));
        }
    }
}

void CopyBoardArea(Pixel* dst, const Pixel* src)
{
    const ScreenRect& r = BoardRedrawRect;
    CopyRect(dst, r.x0, r.y0, ScreenWidth, src, r.x0, r.y0, r.x1, r.y1, ScreenWidth);
}

// ---- composition ----

void DrawCellBackground(Pixel* board, const Pixel* background)
{
    const int32_t w = DisplaySettings[WordCellWidth], h = DisplaySettings[WordCellHeight];
    const int32_t rows = UsedRows(), columns = UsedColumns();
    const ScreenRect& b = BoardRect;
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < columns; ++j) {
            const int32_t x = b.x0 + j * w, y = b.y0 + i * h;
            // The bottom-left cell is always dark; the colours alternate from there.
            const int32_t texture = (rows + i + j) % 2 == 0 ? 1 : 0;
            LightCell(board, x, y, w, h, texture, ReliefStrength);
            if (Pole[MapPlane][i][j] == Hole)
                LightHole(board, background, x, y, w, h, ReliefStrength);
        }
    DrawFrame(board, b.x0 - 40, b.y0 - 40, b.x1 + 40, b.y1 + 40, ScreenWidth, ScreenHeight, BorderTiles20On, 20,
              256);
    if (TransparencySetting)
        DrawFrame(board, b.x0 - 10, b.y0 - 10, b.x1 + 10, b.y1 + 10, ScreenWidth, ScreenHeight, BorderTiles10Off,
                  10, 128);
}

void ComposeBackgroundLayers(Pixel* background, Pixel* board)
{
    LoadPictureToBuffer(background, SkinPicture);
    if (MonochromeSetting)
        MonochromeRect(background, 0, 0, ScreenWidth, background, 0, 0, ScreenWidth - 1, ScreenHeight - 1,
                       ScreenWidth);
    LoadPictureToBuffer(board, SkinBoardTexture);
    DrawCellBackground(board, background);
    const ScreenRect& r = BoardRedrawRect;
    if (MonochromeSetting)
        MonochromeRect(board, r.x0, r.y0, ScreenWidth, board, r.x0, r.y0, r.x1, r.y1, ScreenWidth);
    if (TransparencySetting) {
        const ScreenRect& b = BoardRect;
        BlendRect(board, b.x0, b.y0, ScreenWidth, background, b.x0, b.y0, b.x1, b.y1, ScreenWidth);
    }
    CopyBoardArea(background, board);
}

void ComposeBoardBackground()
{
    LoadCellTextures();
    LoadHoleTexture();
    Pixel* background = BufferTable.slot[SlotBackground];
    Pixel* board = BufferTable.slot[SlotBoard];
    ComposeBackgroundLayers(background, board);
    CopyFrameBuffer(board, background);
    CopyFrameBuffer(BufferTable.slot[SlotPresented], board);
    // Every cell counts as dirty now, so the next board pass draws every unit.
    FullRedrawPending = 1;
    BackgroundComposed = 1;
    HintBufferReady = 0;
}
