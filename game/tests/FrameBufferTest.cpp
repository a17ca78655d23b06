// Pixel, row and rectangle operations of the frame buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GameTest.h"
#include "engine/Rules.h"
#include "render/Display.h"
#include "render/DisplaySettings.h"
#include "render/FrameBuffer.h"

namespace {

class PixelOps : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        SetPixelLayout(11, 5, 5, 6, 0, 5);  // 5-6-5
    }
};

TEST_F(PixelOps, BuffersZeroAndOneFormOneImage)
{
    ResetFrameBuffers();
    EXPECT_EQ(sizeof(FrameBuffer), 614400u);
    EXPECT_EQ(FrameBuffers[1].pixels, FrameBuffers[0].pixels + 640 * 480);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(BufferTable.slot[i], FrameBuffers[i].pixels);
    EXPECT_EQ(BufferTable.slot[SlotPresented], FrameBuffers[0].pixels);
    EXPECT_EQ(BufferTable.slot[SlotWork], FrameBuffers[4].pixels);
    EXPECT_EQ(BufferTable.pictureId, -1);
}

TEST_F(PixelOps, PackRgbAndChannelsIn565And555)
{
    EXPECT_EQ(PackRgb(255, 255, 255), 0xFFFF);
    EXPECT_EQ(PackRgb(255, 0, 0), 0xF800);
    EXPECT_EQ(PackRgb(0, 255, 0), 0x07E0);
    EXPECT_EQ(PackRgb(127, 127, 127), 0x7BEF);
    EXPECT_EQ(ChannelFormat.blendMask, 0x7BEF7BEFu);
    // A channel at its maximum reads back with its low bits zero.
    EXPECT_EQ(RedOf(0xFFFF), 248);
    EXPECT_EQ(GreenOf(0xFFFF), 252);
    EXPECT_EQ(BlueOf(0x001F), 248);
    EXPECT_EQ(ChannelBits(0x07E0, 5, 63, 2), 252);
    // No masking of the inputs: a value above 255 spills into the next field.
    EXPECT_EQ(PackRgb(0, 0, 256), 0x0020);

    SetPixelLayout(10, 5, 5, 5, 0, 5);  // 5-5-5, bit 15 unused
    EXPECT_EQ(PackRgb(255, 255, 255), 0x7FFF);
    EXPECT_EQ(ChannelFormat.blendMask, 0x3DEF3DEFu);
}

TEST_F(PixelOps, PercentColorTruncates)
{
    struct Case {
        int v, r, g, b;
        Pixel expected;
    };
    const Case cases[] = {
        {100, 100, 100, 100, 0xFFFF},
        {0, 100, 100, 100, 0x0000},
        // 50 * 100 * 255 / 10000 = 127.5 -> 127
        {50, 100, 100, 100, PackRgb(127, 127, 127)},
        // 100 * 47 * 255 / 10000 = 119.85 -> 119: red field 14, not 15
        {100, 47, 0, 0, Pixel(14 << 11)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercentColor(c.v, c.r, c.g, c.b), c.expected) << c.v << " " << c.r;
}

TEST_F(PixelOps, MulDivTruncUses64BitProduct)
{
    EXPECT_EQ(MulDivTrunc(100000, 100000, 1000000), 10000);
    EXPECT_EQ(MulDivTrunc(-7, 3, 2), -10);
}

TEST_F(PixelOps, BlendRowHalvesBothSidesForEveryLength)
{
    for (int n : {0, 1, 2, 3, 7, 8}) {
        std::vector<Pixel> dst(n + 1, 0xFFFF), src(n + 1, 0x0000);
        dst[n] = 0x1234;  // past the end: untouched
        BlendRow50(dst.data(), src.data(), n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(dst[i], 0x7BEF) << "n=" << n << " i=" << i;
        EXPECT_EQ(dst[n], 0x1234) << "n=" << n;
    }
    // Halves of different channels do not carry into each other.
    Pixel d[1] = {PackRgb(255, 0, 255)};
    const Pixel s[1] = {PackRgb(0, 255, 0)};
    BlendRow50(d, s, 1);
    EXPECT_EQ(d[0], PackRgb(127, 127, 127));
}

TEST_F(PixelOps, CopyBytesReturnsTheOddRest)
{
    uint8_t src[11], dst[11] = {};
    for (int i = 0; i < 11; ++i)
        src[i] = uint8_t(i + 1);
    EXPECT_EQ(CopyBytes(dst, src, 11), 3);
    EXPECT_EQ(std::memcmp(dst, src, 11), 0);
    EXPECT_EQ(CopyBytes(dst, src, 0), 0);
}

TEST_F(PixelOps, RowConversionsThroughTheTables)
{
    DisplayChannelShifts[0] = 16;
    DisplayChannelShifts[1] = 8;
    DisplayChannelShifts[2] = 0;
    BuildConversionTables(0);
    BuildConversionTables(3);
    EXPECT_EQ(ConversionTables.to8[0xFFFF], 0xFF);
    EXPECT_EQ(ConversionTables.to32[0xFFFF], 0x00F8FCF8u);
    EXPECT_EQ(ConversionTables.to8[0x0000], 0x00);
    // The 3-3-2 index takes bits 13-15, 8-10 and 3-4.
    EXPECT_EQ(ConversionTables.to8[0xE000], 0xE0);
    EXPECT_EQ(ConversionTables.to8[0x0700], 0x1C);
    EXPECT_EQ(ConversionTables.to8[0x0018], 0x03);

    const Pixel src[5] = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0000};
    uint8_t out8[6] = {9, 9, 9, 9, 9, 9};
    Row16To8(out8, src, 10);
    const uint8_t want8[6] = {0xFF, 0xE0, 0x1C, 0x03, 0x00, 9};
    EXPECT_EQ(std::memcmp(out8, want8, 6), 0);

    uint32_t out32[6] = {};
    Row16To32(out32, src, 10);
    EXPECT_EQ(out32[1], 0x00F80000u);
    EXPECT_EQ(out32[2], 0x0000FC00u);
    EXPECT_EQ(out32[5], 0u);

    // Every length of the 24-bit writer: its four-pixel steps and the rest.
    for (int n = 0; n <= 5; ++n) {
        uint8_t out24[16];
        std::memset(out24, 0xAA, sizeof out24);
        Row16To24(out24, src, 2 * n);
        for (int i = 0; i < n; ++i) {
            const uint32_t v = ConversionTables.to32[src[i]];
            EXPECT_EQ(out24[3 * i], uint8_t(v)) << n;
            EXPECT_EQ(out24[3 * i + 1], uint8_t(v >> 8)) << n;
            EXPECT_EQ(out24[3 * i + 2], uint8_t(v >> 16)) << n;
        }
        EXPECT_EQ(out24[3 * n], 0xAA) << "writes past the row, n=" << n;
    }
}

// A 640-wide image filled with a marker, for the rectangle operations.
struct Image {
    std::vector<Pixel> px;
    int rows;
    explicit Image(int r, Pixel fill = 0) : px(size_t(640) * r, fill), rows(r) {}
    Pixel at(int x, int y) const { return px[size_t(y) * 640 + x]; }
};

TEST_F(PixelOps, CopyRectClipsToBothBuffers)
{
    Image src(480), dst(480, 0x1111);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            src.px[size_t(y) * 640 + x] = Pixel((y * 640 + x) & 0xFFFF);

    // An empty column range copies nothing (it once became a huge copy).
    CopyRect(dst.px.data(), 0, 0, 640, src.px.data(), 10, 5, 9, 20, 640);
    // An empty row range as well.
    CopyRect(dst.px.data(), 0, 0, 640, src.px.data(), 10, 5, 20, 4, 640);
    for (Pixel p : dst.px)
        ASSERT_EQ(p, 0x1111);

    // A source rectangle hanging over the left and top edges: the part
    // inside lands where it would have landed.
    CopyRect(dst.px.data(), 100, 100, 640, src.px.data(), -3, -2, 4, 5, 640);
    EXPECT_EQ(dst.at(102, 101), 0x1111);  // would be source (-1, -1)
    EXPECT_EQ(dst.at(103, 102), src.at(0, 0));
    EXPECT_EQ(dst.at(107, 107), src.at(4, 5));
    EXPECT_EQ(dst.at(108, 107), 0x1111);

    // A destination beyond the right and bottom edges is cut there.
    CopyRect(dst.px.data(), 636, 477, 640, src.px.data(), 0, 0, 9, 9, 640);
    EXPECT_EQ(dst.at(639, 479), src.at(3, 2));
    // A destination at negative coordinates skips the source's first pixels.
    CopyRect(dst.px.data(), -2, -1, 640, src.px.data(), 50, 60, 53, 62, 640);
    EXPECT_EQ(dst.at(0, 0), src.at(52, 61));
    EXPECT_EQ(dst.at(1, 1), src.at(53, 62));
    EXPECT_EQ(dst.at(2, 0), 0x1111);

    // Completely outside: nothing.
    Image before = dst;
    CopyRect(dst.px.data(), 700, 0, 640, src.px.data(), 0, 0, 10, 10, 640);
    CopyRect(dst.px.data(), 0, 0, 640, src.px.data(), 640, 0, 700, 10, 640);
    EXPECT_EQ(dst.px, before.px);
}

TEST_F(PixelOps, CopyRectReachesTheLowerHalfOfTheTallImage)
{
    Image tall(960), dst(480);
    tall.px[size_t(700) * 640 + 5] = 0x4321;
    CopyRect(dst.px.data(), 0, 0, 640, tall.px.data(), 0, 690, 639, 959, 640, 960);
    EXPECT_EQ(dst.at(5, 10), 0x4321);
}

TEST_F(PixelOps, BlendRectMixesInsideTheClip)
{
    Image src(480, 0x0000), dst(480, 0xFFFF);
    BlendRect(dst.px.data(), 638, 0, 640, src.px.data(), 0, 0, 4, 0, 640);
    EXPECT_EQ(dst.at(637, 0), 0xFFFF);
    EXPECT_EQ(dst.at(638, 0), 0x7BEF);
    EXPECT_EQ(dst.at(639, 0), 0x7BEF);
    EXPECT_EQ(dst.at(0, 1), 0xFFFF);  // no wrap into the next row
}

TEST_F(PixelOps, CopyToScreenWritesThePresentedBuffer)
{
    ResetFrameBuffers();
    BufferTable.slot[2][10 * 640 + 20] = 0xABCD;
    CopyToScreen(BufferTable.slot[2], 20, 10, 20, 10);
    EXPECT_EQ(BufferTable.slot[SlotPresented][10 * 640 + 20], 0xABCD);
    CopyToScreen(BufferTable.slot[2], 0, 10, 639, 9);  // inverted rows: nothing
}

TEST_F(PixelOps, ClipRectIntersectsOrLeavesTheRectangle)
{
    int x0 = -5, y0 = 10, x1 = 700, y1 = 20;
    EXPECT_EQ(ClipRect(x0, y0, x1, y1, 0, 0, 639, 479), 1);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, 639);
    EXPECT_EQ(y0, 10);
    EXPECT_EQ(y1, 20);
    int a = 700, b = 0, c = 800, d = 10;
    EXPECT_EQ(ClipRect(a, b, c, d, 0, 0, 639, 479), 0);
    EXPECT_EQ(a, 700);
    EXPECT_EQ(c, 800);
}

TEST_F(PixelOps, CellRectFromTheBoardOriginAndCellSize)
{
    const ScreenRect board = BoardRect;
    BoardRect = ScreenRect{100, 60, 459, 419};
    EXPECT_EQ(CellRect(0, 0).x0, 100);
    EXPECT_EQ(CellRect(0, 0).y1, 99);
    const ScreenRect r = CellRect(2, 3);
    EXPECT_EQ(r.x0, 220);
    EXPECT_EQ(r.y0, 140);
    EXPECT_EQ(r.x1, 259);
    EXPECT_EQ(r.y1, 179);
    DisplaySettings[WordCellWidth] = 32;
    DisplaySettings[WordCellHeight] = 24;
    EXPECT_EQ(CellRect(1, -1).x0, 68);  // left of the board
    EXPECT_EQ(CellRect(1, -1).y1, 107);
    DisplaySettings[WordCellWidth] = 40;
    DisplaySettings[WordCellHeight] = 40;
    BoardRect = board;
}

}  // namespace
