// The game's 16-bit picture buffers and the small pixel and rectangle
// operations every drawing module uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/Geometry.h"

using Pixel = uint16_t;

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr int FramePixels = ScreenWidth * ScreenHeight;
constexpr int FrameBytes = FramePixels * 2;  // 614,400
constexpr int FrameBufferCount = 6;

// One 640 x 480 image, rows top to bottom, 640 pixels per row.
struct FrameBuffer {
    Pixel pixels[FramePixels];
};

// The six buffers in one block: buffer 1 directly continues buffer 0, so the
// two form one 640 x 960 image for the scrolling help pages.
extern FrameBuffer FrameBuffers[FrameBufferCount];

// Slot roles of BufferTable.
enum BufferSlot {
    SlotCompose = 0,
    SlotBackground = 1,
    SlotBoard = 2,
    SlotBoardHint = 3,
    SlotPresented = 6,
    SlotWork = 7,
};

struct BufferTableType {
    // Slots 0..5 are buffers 0..5, slot 6 the presented image (any row start
    // of the 960-row image of buffers 0 and 1), slot 7 the work buffer (4).
    Pixel* slot[8];
    int pictureId;  // picture held in the work buffer, -1 none
};
extern BufferTableType BufferTable;
// The skin slot whose picture the work buffer holds (-1 none); with the
// picture id (that slot's file index) it names the picture held.
extern int32_t WorkPictureSlot;
// The work buffer no longer holds a known picture (its pixels were reused).
void ForgetWorkPicture();

// Puts every slot back to its start value and blacks out all buffers.
void ResetFrameBuffers();

// The packing of the internal pixel: for each channel its lowest bit, highest
// bit, width (1..8), the shift 8 - width and the 8-bit mask 255 >> shift.
struct ChannelSpec {
    int pos;
    int high;
    int width;
    int shift;
    int mask;
};
struct ChannelFormatType {
    ChannelSpec r, g, b;
    uint32_t blendMask;  // PackRgb(127, 127, 127) in both 16-bit halves
};
extern ChannelFormatType ChannelFormat;

// The buffers as ResetFrameBuffers leaves them, the 5-6-5 channel format and
// empty conversion tables.
void ResetFrameBufferState();

// ---- pixel operations (no clipping; callers pass valid coordinates) ----
// Inline: picture decoding packs every pixel through it.
inline Pixel PackRgb(int r, int g, int b)
{
    const ChannelFormatType& f = ChannelFormat;
    const unsigned v = (unsigned(r) >> f.r.shift) << f.r.pos | (unsigned(g) >> f.g.shift) << f.g.pos |
                       (unsigned(b) >> f.b.shift) << f.b.pos;
    return Pixel(v);
}
int ChannelBits(Pixel pixel, int pos, int mask, int shift);
int RedOf(Pixel pixel);
int GreenOf(Pixel pixel);
int BlueOf(Pixel pixel);
Pixel PercentColor(int intensity, int redPct, int greenPct, int bluePct);
int MulDivTrunc(int a, int b, int c);
void BlendRow50(Pixel* dst, const Pixel* src, int n);
int CopyBytes(void* dst, const void* src, int n);
void CopyRow16(Pixel* dst, const Pixel* src, int n);

// Row writers of the display copy: the source length is given in bytes.
struct ConversionTablesType {
    uint8_t to8[65536];
    uint32_t to32[65536];
};
extern ConversionTablesType ConversionTables;
void Row16To8(uint8_t* dst, const Pixel* src, int srcBytes);
void Row16To24(uint8_t* dst, const Pixel* src, int srcBytes);
void Row16To32(uint32_t* dst, const Pixel* src, int srcBytes);

// ---- buffer and rectangle operations (inclusive rectangles) ----
void CopyFrameBuffer(Pixel* dst, const Pixel* src);
// Copies sx0..sx1 x sy0..sy1 of src to dst with its top left at (dx, dy).
// Both rectangles are cut to their 640-wide buffers (the source rows to
// srcRows rows, the destination to dstRows); nothing for an empty range.
void CopyRect(Pixel* dst, int dx, int dy, int dstStride, const Pixel* src, int sx0, int sy0,
              int sx1, int sy1, int srcStride, int srcRows = ScreenHeight,
              int dstRows = ScreenHeight);
void BlendRect(Pixel* dst, int dx, int dy, int dstStride, const Pixel* src, int sx0, int sy0,
               int sx1, int sy1, int srcStride, int srcRows = ScreenHeight,
               int dstRows = ScreenHeight);
void CopyToScreen(const Pixel* src, int x0, int y0, int x1, int y1);
int ClipRect(int& x0, int& y0, int& x1, int& y1, int cx0, int cy0, int cx1, int cy1);
// The screen rectangle of a board cell, from the board's origin and the cell
// size of the display settings.
ScreenRect CellRect(int row, int column);
