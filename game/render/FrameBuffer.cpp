/*
 * Holds the picture buffers with their slot table and channel layout, and the row and rectangle
 * operations that work on them. A rectangle copy or blend goes through WalkRect, which lets
 * ClipCopy cut both sides to their images and then hands the surviving rows to a row function. The
 * row functions do no clipping themselves. Packing, unpacking and blending read the shared
 * ChannelFormat, and the Row16To functions read ConversionTables, so both must match the pixels in
 * use before rows are converted.
 */
#include "render/FrameBuffer.h"

#include <algorithm>
#include <cstring>

FrameBuffer FrameBuffers[FrameBufferCount];
// The start values equal what ResetFrameBuffers assigns. Slots 0 and 6 share buffer 0, and slots 4
// and 7 share buffer 4, so a write through one of a pair shows in the other.
BufferTableType BufferTable = {
    {FrameBuffers[0].pixels, FrameBuffers[1].pixels, FrameBuffers[2].pixels,
     FrameBuffers[3].pixels, FrameBuffers[4].pixels, FrameBuffers[5].pixels,
     FrameBuffers[0].pixels, FrameBuffers[4].pixels},
    -1};
int32_t WorkPictureSlot = -1;
namespace {
// 5-6-5 until a video mode sets its layout.
constexpr ChannelFormatType StartChannelFormat = {
    {11, 15, 5, 3, 31}, {5, 10, 6, 2, 63}, {0, 4, 5, 3, 31}, 0x7BEF7BEFu};
}  // namespace
// Stored pixels carry no layout of their own. Changing this does not convert them; RedOf and the
// others simply read them by the new layout.
ChannelFormatType ChannelFormat = StartChannelFormat;
ConversionTablesType ConversionTables;

void ResetFrameBufferState()
{
    ResetFrameBuffers();
    ChannelFormat = StartChannelFormat;
    // With zeroed tables the Row16To functions turn every pixel into 0 until the tables are
    // filled.
    std::memset(&ConversionTables, 0, sizeof ConversionTables);
}

void ResetFrameBuffers()
{
    std::memset(FrameBuffers, 0, sizeof FrameBuffers);
    for (int i = 0; i < FrameBufferCount; ++i)
        BufferTable.slot[i] = FrameBuffers[i].pixels;
    BufferTable.slot[SlotPresented] = FrameBuffers[0].pixels;
    BufferTable.slot[SlotWork] = FrameBuffers[4].pixels;
    // The memset has wiped the work buffer, so a remembered picture would make the next load reuse
    // black pixels.
    ForgetWorkPicture();
}

void ForgetWorkPicture()
{
    WorkPictureSlot = -1;
    BufferTable.pictureId = -1;
}

int ChannelBits(Pixel pixel, int pos, int mask, int shift)
{
    // The channel's bits move to the top of an 8-bit value and the low bits stay 0: a 5-bit 31
    // gives 31 << 3 = 248, not 255.
    return ((pixel >> pos) & mask) << shift;
}

int RedOf(Pixel p) { return ChannelBits(p, ChannelFormat.r.pos, ChannelFormat.r.mask, ChannelFormat.r.shift); }
int GreenOf(Pixel p) { return ChannelBits(p, ChannelFormat.g.pos, ChannelFormat.g.mask, ChannelFormat.g.shift); }
int BlueOf(Pixel p) { return ChannelBits(p, ChannelFormat.b.pos, ChannelFormat.b.mask, ChannelFormat.b.shift); }

Pixel PercentColor(int v, int r, int g, int b)
{
    // Intensity and percentages each run to 100, so the product is divided by 100 * 100: 100 and
    // 50 give 100 * 50 * 255 / 10000 = 127. PackRgb does not clamp, so results above 255 would
    // spill out of their channel.
    return PackRgb(v * r * 255 / 10000, v * g * 255 / 10000, v * b * 255 / 10000);
}

int MulDivTrunc(int a, int b, int c)
{
    // The 64-bit product cannot overflow before the division. The result rounds toward zero (-7 *
    // 1 / 2 gives -3), and c must not be 0.
    return int(int64_t(a) * b / c);
}

void BlendRow50(Pixel* dst, const Pixel* src, int n)
{
    const uint32_t mask = ChannelFormat.blendMask;
    int i = 0;
    for (; i + 1 < n; i += 2) {
        uint32_t s, d;
        std::memcpy(&s, src + i, 4);
        std::memcpy(&d, dst + i, 4);
        // Halving both sides first leaves room for the sum, and the mask drops bits shifted in
        // from the neighbouring channel or pixel. In 5-6-5, white on white is 0x7BEF + 0x7BEF =
        // 0xF7DE, so the lowest bit of each channel is lost.
        d = ((s >> 1) & mask) + ((d >> 1) & mask);
        std::memcpy(dst + i, &d, 4);
    }
    if (i < n) {
        const unsigned m16 = mask & 0xFFFF;
        dst[i] = Pixel(((src[i] >> 1) & m16) + ((dst[i] >> 1) & m16));
    }
}

int CopyBytes(void* dst, const void* src, int n)
{
    if (n <= 0)
        return 0;
    std::memmove(dst, src, size_t(n));
    // Returns the bytes left over after whole 4-byte words, not the number copied: 10 bytes give
    // 2.
    return n % 4;
}

void CopyRow16(Pixel* dst, const Pixel* src, int n)
{
    if (n > 0)
        std::memmove(dst, src, size_t(n) * 2);
}

void Row16To8(uint8_t* dst, const Pixel* src, int srcBytes)
{
    const uint8_t* t = ConversionTables.to8;
    const int n = srcBytes / 2;
    int i = 0;
    for (; i + 1 < n; i += 2) {
        dst[i] = t[src[i]];
        dst[i + 1] = t[src[i + 1]];
    }
    if (i < n)
        dst[i] = t[src[i]];
}

void Row16To24(uint8_t* dst, const Pixel* src, int srcBytes)
{
    const uint32_t* t = ConversionTables.to32;
    const int n = srcBytes / 2;
    int i = 0;
    // Each pixel as one 4-byte store; the next pixel overwrites the extra
    // byte, and the last one is written as its three bytes.
    for (; i + 1 < n; ++i) {
        const uint32_t v = t[src[i]];
        std::memcpy(dst + 3 * i, &v, 4);
    }
    if (i < n) {
        const uint32_t v = t[src[i]];
        // A 4-byte store here would write one byte past the 3 * n bytes of the row.
        dst[3 * i] = uint8_t(v);
        dst[3 * i + 1] = uint8_t(v >> 8);
        dst[3 * i + 2] = uint8_t(v >> 16);
    }
}

void Row16To32(uint32_t* dst, const Pixel* src, int srcBytes)
{
    const uint32_t* t = ConversionTables.to32;
    const int n = srcBytes / 2;
    for (int i = 0; i < n; ++i)
        dst[i] = t[src[i]];
}

void CopyFrameBuffer(Pixel* dst, const Pixel* src)
{
    std::memmove(dst, src, FrameBytes);
}

namespace {

// Cuts a copy of sx0..sx1 x sy0..sy1 to (dx, dy) so that both rectangles lie
// inside their images (strides are the widths). False when nothing is left.
bool ClipCopy(int& dx, int& dy, int dstStride, int dstRows, int& sx0, int& sy0, int& sx1,
              int& sy1, int srcStride, int srcRows)
{
    if (sx1 < sx0 || sy1 < sy0 || dstStride <= 0 || srcStride <= 0)
        return false;
    // The arithmetic is 64-bit so that extreme coordinates cannot overflow. Cutting the source's
    // left or top moves the target by the same amount: sx0 = -5 with dx = 0 becomes source 0,
    // target 5.
    int64_t x0 = sx0, y0 = sy0, x1 = sx1, y1 = sy1, tx = dx, ty = dy;
    if (x0 < 0) { tx -= x0; x0 = 0; }
    if (y0 < 0) { ty -= y0; y0 = 0; }
    x1 = std::min<int64_t>(x1, srcStride - 1);
    y1 = std::min<int64_t>(y1, srcRows - 1);
    if (tx < 0) { x0 -= tx; tx = 0; }
    if (ty < 0) { y0 -= ty; ty = 0; }
    // This must come after the left and top cuts, because it uses the final x0 and tx. At tx = 632
    // in a 640-wide image, x1 is at most x0 + 7, which is 8 pixels.
    x1 = std::min<int64_t>(x1, x0 + (dstStride - 1 - tx));
    y1 = std::min<int64_t>(y1, y0 + (dstRows - 1 - ty));
    if (x1 < x0 || y1 < y0)
        return false;
    sx0 = int(x0); sy0 = int(y0); sx1 = int(x1); sy1 = int(y1); dx = int(tx); dy = int(ty);
    return true;
}

}  // namespace

namespace {

template <typename RowOp>
void WalkRect(RowOp row, Pixel* dst, int dx, int dy, int dstStride, const Pixel* src, int sx0,
              int sy0, int sx1, int sy1, int srcStride, int srcRows, int dstRows)
{
    if (!ClipCopy(dx, dy, dstStride, dstRows, sx0, sy0, sx1, sy1, srcStride, srcRows))
        return;
    const int n = sx1 - sx0 + 1;
    // Rows run top to bottom. A copy that moves an area down within one image would therefore read
    // rows it has already overwritten.
    for (int y = sy0; y <= sy1; ++y)
        row(dst + ptrdiff_t(dy + y - sy0) * dstStride + dx, src + ptrdiff_t(y) * srcStride + sx0, n);
}

}  // namespace

void CopyRect(Pixel* dst, int dx, int dy, int dstStride, const Pixel* src, int sx0, int sy0,
              int sx1, int sy1, int srcStride, int srcRows, int dstRows)
{
    WalkRect(CopyRow16, dst, dx, dy, dstStride, src, sx0, sy0, sx1, sy1, srcStride, srcRows, dstRows);
}

void BlendRect(Pixel* dst, int dx, int dy, int dstStride, const Pixel* src, int sx0, int sy0,
               int sx1, int sy1, int srcStride, int srcRows, int dstRows)
{
    WalkRect(BlendRow50, dst, dx, dy, dstStride, src, sx0, sy0, sx1, sy1, srcStride, srcRows, dstRows);
}

void CopyToScreen(const Pixel* src, int x0, int y0, int x1, int y1)
{
    if (y1 < y0)
        return;
    // Writes the presented buffer at the same coordinates; it neither marks a dirty rectangle nor
    // copies to the display.
    CopyRect(BufferTable.slot[SlotPresented], x0, y0, ScreenWidth, src, x0, y0, x1, y1, ScreenWidth);
}

int ClipRect(int& x0, int& y0, int& x1, int& y1, int cx0, int cy0, int cx1, int cy1)
{
    const int nx0 = std::max(x0, cx0), ny0 = std::max(y0, cy0);
    const int nx1 = std::min(x1, cx1), ny1 = std::min(y1, cy1);
    // Edges are inclusive, so equal edges still leave one pixel. On 0 the caller's rectangle stays
    // unchanged.
    if (nx1 < nx0 || ny1 < ny0)
        return 0;
    x0 = nx0; y0 = ny0; x1 = nx1; y1 = ny1;
    return 1;
}
