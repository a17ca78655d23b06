// The font: building the outlined glyphs, the text colours and their ramps,
// the text lengths, and text drawing with its clipping and colour phases.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "TempDir.h"
#include "render/Display.h"
#include "render/DisplaySettings.h"
#include "render/FrameBuffer.h"
#include "render/Text.h"

namespace {

constexpr Pixel Background = 0xABCD;

// A font file whose glyph 'A' is a solid 8 x 16 block and glyph 'i' one
// set pixel.
std::vector<uint8_t> TestFontBytes()
{
    std::vector<uint8_t> bytes(FontFileBytes, 0);
    for (int r = 0; r < 16; ++r)
        bytes[16 * 'A' + r] = 0xFF;
    bytes[16 * 'i' + 5] = 0x10;
    return bytes;
}

class TextTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        const std::vector<uint8_t> font = TestFontBytes();
        BuildFont(font.data());
        for (int k = 0; k < 10; ++k)
            shades[k] = Pixel(0x100 + k);
        canvas.assign(size_t(ScreenWidth) * ScreenHeight, Background);
    }
    int Changed() const
    {
        int n = 0;
        for (Pixel p : canvas)
            n += p != Background;
        return n;
    }
    Pixel At(int x, int y) const { return canvas[size_t(y) * ScreenWidth + x]; }

    Pixel shades[10];
    std::vector<Pixel> canvas;
};

TEST_F(TextTest, TextColourTableIsTheOneOfTheGame)
{
    // Typed from the colour table as the game documents it.
    const int H[8][3] = {{0, 0, 0}, {100, 70, 0}, {100, 30, 10}, {20, 100, 20}, {20, 50, 100},
                         {100, 100, 0}, {100, 40, 100}, {0, 100, 100}};
    std::vector<std::array<int, 4>> e;
    for (int p : {0, 1, 2})
        e.push_back({100, 100, 100, p});
    for (int h = 1; h <= 7; ++h)
        e.push_back({H[h][0], H[h][1], H[h][2], 2});
    e.push_back({80, 80, 80, 3});
    for (int h = 1; h <= 7; ++h)
        e.push_back({H[h][0], H[h][1], H[h][2], 3});
    for (int p : {2, 3}) {
        e.push_back({100, 0, 0, p});
        e.push_back({0, 100, 0, p});
        e.push_back({0, 0, 100, p});
    }
    for (int k = 0; k <= 10; ++k)
        e.push_back({10 * k, 50 + 5 * k, 100, 2});
    for (int k = 9; k >= 1; --k)
        e.push_back({10 * k, 50 + 5 * k, 100, 2});
    for (int p : {6, 9, 12})
        e.push_back({100, 100, 100, p});
    for (int h = 1; h <= 7; ++h)
        for (int p : {6, 9, 12})
            e.push_back({H[h][0], H[h][1], H[h][2], p});
    e.push_back({64, 64, 64, 3});
    e.push_back({80, 80, 80, 3});
    e.push_back({100, 100, 100, 3});
    e.push_back({100, 100, 100, 2});
    e.push_back({100, 100, 85, 3});
    while (e.size() < 80)
        e.push_back({0, 0, 0, 0});
    ASSERT_EQ(e.size(), 80u);
    for (int t = 0; t < 80; ++t)
        for (int w = 0; w < 4; ++w) {
            EXPECT_EQ(DisplaySettings[WordTextColor + 4 * t + w], e[size_t(t)][size_t(w)]) << t << " " << w;
            EXPECT_EQ(TextColor(t)[w], e[size_t(t)][size_t(w)]) << t << " " << w;
        }
    // Spot checks straight from the table's words.
    EXPECT_EQ((std::array<int, 4>{100, 30, 10, 6}), e[50]);
    EXPECT_EQ((std::array<int, 4>{90, 95, 100, 2}), e[35]);
}

TEST_F(TextTest, RampsInFiveSixFive)
{
    BuildTextColors();
    struct Case {
        int colour, entry;
        Pixel expected;
    } cases[] = {
        {0, 5, 0xFFFF},   // profile 0, code 5 at 100 %
        {0, 15, 0x0000},  // its highlighted half: code 5 at 0 %
        {0, 11, 0xFFFF},  // highlighted outline at 100 %
        {3, 5, 0xB3E0},   // (100, 70, 0) at 70 %: 178, 124, 0
        {18, 9, 0xF800},  // pure red, profile 2, half 0, code 9 at 100 %
        {1, 1, 0x3186},   // 20 % white: 51, 51, 51
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorRamp[c.colour][c.entry], c.expected) << c.colour << " " << c.entry;
    EXPECT_EQ(ColorRamp[5][0], 0);
    EXPECT_EQ(ColorRamp[5][10], 0);
}

TEST_F(TextTest, OneSetBitGivesTheThreeByThreeBlockAndAZeroGlyphNothing)
{
    std::vector<uint8_t> bytes(FontFileBytes, 0);
    bytes[16 * 7 + 5] = 0x10;  // glyph 7: row 5, bit 4 (built row 6, column 4)
    bytes[16 * 8 + 0] = 0x80;  // glyph 8: the top-left pixel
    BuildFont(bytes.data());
    const uint8_t block[3][3] = {{9, 7, 4}, {8, 5, 2}, {6, 3, 1}};
    for (int r = 0; r < GlyphRows; ++r)
        for (int c = 0; c < GlyphColumns; ++c) {
            const bool inside = r >= 5 && r <= 7 && c >= 3 && c <= 5;
            EXPECT_EQ(TextFont[7][r][c], inside ? block[r - 5][c - 3] : 0) << r << " " << c;
            EXPECT_EQ(TextFont[0][r][c], 0);
            const bool corner = r <= 2 && c <= 2;
            EXPECT_EQ(TextFont[8][r][c], corner ? block[r][c] : 0) << r << " " << c;
        }
}

TEST_F(TextTest, DrawTextClipsToWholeCharactersAndTheImage)
{
    const std::string seventy(70, 'A');
    struct Case {
        int x, y;
        std::string text;
        int n;
        int pixels;           // pixels changed
        int firstRow, lastRow;  // screen rows reached (-1: none)
    } cases[] = {
        {635, 0, "AB", 2, 0, -1, -1},
        {631, 0, "A", 1, 0, -1, -1},
        {625, 0, "AAAA", 4, 180, 1, 18},
        {0, 0, seventy, 70, 64 * 180, 1, 18},
        {0, -5, "A", 1, 14 * 10, 0, 13},  // glyph rows 4..17
        {0, -19, "A", 1, 0, -1, -1},
        {0, 470, "A", 1, 9 * 10, 471, 479},  // glyph rows 0..8
        {0, 478, "A", 1, 10, 479, 479},
        {0, 479, "A", 1, 0, -1, -1},
        {-1, 0, "A", 1, 0, -1, -1},
        {0, 0, "A A", 3, 2 * 180, 1, 18},      // a blank keeps what is under it
        {0, 0, std::string("A\0A", 3), 3, 180, 1, 18},  // a NUL ends the text
        {0, 0, "AAA", 2, 2 * 180, 1, 18},     // n ends it too
        {0, 0, "i", 1, 9, 6, 8},              // code-0 pixels keep the background
    };
    for (const Case& c : cases) {
        canvas.assign(canvas.size(), Background);
        DrawText(c.x, c.y, c.text.data(), c.n, canvas.data(), ScreenWidth, ScreenHeight, shades);
        EXPECT_EQ(Changed(), c.pixels) << c.x << "," << c.y << " " << c.text.size();
        int first = -1, last = -1;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x)
                if (At(x, y) != Background) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        EXPECT_EQ(first, c.firstRow) << c.x << "," << c.y;
        EXPECT_EQ(last, c.lastRow) << c.x << "," << c.y;
    }
    // At y = -5 the top screen row shows glyph row 4 (code 5), at y = 470 the
    // bottom row glyph row 8.
    canvas.assign(canvas.size(), Background);
    DrawText(0, -5, "A", 1, canvas.data(), ScreenWidth, ScreenHeight, shades);
    EXPECT_EQ(At(0, 0), shades[TextFont['A'][4][0]]);
    EXPECT_EQ(At(4, 0), shades[5]);
}

TEST_F(TextTest, BytesOfTheUpperHalfDrawTheirOwnGlyphs)
{
    std::vector<uint8_t> bytes(FontFileBytes, 0);
    bytes[16 * 200 + 3] = 0x01;  // glyph 200 only
    BuildFont(bytes.data());
    const char text[] = {char(200), 0};
    DrawText(0, 0, text, 1, canvas.data(), ScreenWidth, ScreenHeight, shades);
    EXPECT_EQ(Changed(), 9);
    EXPECT_EQ(At(8, 5), shades[5]);  // column 8, glyph row 4
}

TEST_F(TextTest, TextLengthsAndTrimming)
{
    EXPECT_EQ(TextLength("abc", 2), 2);
    EXPECT_EQ(TextLength("abc", 10), 3);
    EXPECT_EQ(TextLength("abc", 0), 0);
    EXPECT_EQ(TextLength("abc", -3), 0);

    const char lines[] = "ab\ncd\n";
    EXPECT_EQ(LineLength(lines, 0, 6), 3);
    EXPECT_EQ(LineLength(lines, 3, 6), 3);
    EXPECT_EQ(LineLength(lines, 3, 5), -1);
    EXPECT_EQ(LineLength(lines, 2, 3), 1);
    EXPECT_EQ(LineLength(lines, 2, 2), -1);  // start at the end: nothing examined
    EXPECT_EQ(LineLength(lines, 5, 2), -1);

    struct Case {
        std::string line;
        int length;
        int all;
        std::string after;
    } cases[] = {
        {"ab  ", 4, 0, std::string("ab\0\0", 4)},
        {"   ", 3, 1, std::string(3, '\0')},
        {"a b", 3, 0, "a b"},
        {"ab  ", 3, 0, std::string("ab\0 ", 4)},
        {"", 0, 1, ""},
    };
    for (Case c : cases) {
        EXPECT_EQ(TrimTrailingBlanks(c.line.data(), c.length), c.all) << c.after;
        EXPECT_EQ(c.line, c.after);
    }
}

TEST_F(TextTest, TextLinesStayOnTheScreen)
{
    Pixel* presented = BufferTable.slot[SlotPresented];
    std::vector<Pixel> background(FramePixels, 0x1234);
    int x0 = -7, y0 = -7, x1 = -7, y1 = -7;
    // Row 24 lies below the screen, column 64 right of it.
    EXPECT_EQ(DrawTextLine(5, 24, "AA", 2, shades, background.data(), x0, y0, x1, y1), 0);
    EXPECT_EQ(DrawTextLine(64, 3, "AA", 2, shades, background.data(), x0, y0, x1, y1), 0);
    EXPECT_EQ(DrawTextLine(5, 3, "", 2, shades, background.data(), x0, y0, x1, y1), 0);
    EXPECT_EQ(x0, -7);

    ASSERT_EQ(DrawTextLine(62, 23, "AAAA", 4, shades, background.data(), x0, y0, x1, y1), 1);
    EXPECT_EQ((std::array<int, 4>{x0, y0, x1, y1}), (std::array<int, 4>{620, 460, 639, 479}));
    EXPECT_EQ(presented[460 * ScreenWidth + 620], 0x1234);  // restored background, glyph row -1
    EXPECT_EQ(presented[462 * ScreenWidth + 625], shades[5]);

    // Below row 460 the text is cut at row 479; the buffer after the screen
    // keeps its pixels.
    ASSERT_EQ(DrawTextAt(-15, 470, "AAA", 3, shades, background.data(), x0, y0, x1, y1), 1);
    EXPECT_EQ((std::array<int, 4>{x0, y0, x1, y1}), (std::array<int, 4>{0, 470, 14, 479}));
    for (int i = 0; i < FramePixels; ++i)
        ASSERT_EQ(FrameBuffers[1].pixels[i], 0) << i;
}

TEST_F(TextTest, GlyphRowsStepThroughTheRamps)
{
    for (int t = 0; t < 80; ++t)
        for (int k = 0; k < 20; ++k)
            ColorRamp[t][k] = Pixel(0x1000 + 32 * t + k);
    auto rampOfRow = [this](int x, int y) { return (At(x, y) - 0x1000) / 32; };
    struct Case {
        int y, first, phase, last;
        std::string text;
        int x, row, ramp;  // the glyph pixel at (x, screen row) shows this ramp
    } cases[] = {
        {0, 10, 0, 2, "A", 4, 1, 10},     // glyph row 0
        {0, 10, 0, 2, "A", 4, 2, 11},
        {0, 10, 0, 2, "A", 4, 4, 10},     // wraps after lastPhase
        {0, 10, 0, 2, "AA", 14, 1, 11},   // 18 rows and one step after the glyph
        {0, 10, 0, 2, "A A", 24, 1, 11},  // a blank does not step
        {-5, 10, 0, 2, "A", 4, 0, 10},    // clipped rows do not step
        {0, 78, 0, 3, "A", 4, 3, 0},      // ramp 80 is ramp 0
        {0, 10, 5, 2, "A", 4, 1, 15},     // a start past lastPhase, then 0
        {0, 10, 5, 2, "A", 4, 2, 10},
    };
    for (const Case& c : cases) {
        canvas.assign(canvas.size(), Background);
        DrawGlyphs(0, c.y, c.text.c_str(), int(c.text.size()), canvas.data(), ScreenWidth, ScreenHeight,
                   c.first, c.phase, c.last);
        EXPECT_EQ(rampOfRow(c.x, c.row), c.ramp) << c.text << " first " << c.first << " row " << c.row;
    }
}

TEST_F(TextTest, TextCellsTakeThePhaseByItsSizeModuloTheCycle)
{
    for (int t = 0; t < 80; ++t)
        for (int k = 0; k < 20; ++k)
            ColorRamp[t][k] = Pixel(0x1000 + 32 * t + k);
    Pixel* dst = FrameBuffers[2].pixels;
    std::vector<Pixel> background(FramePixels, 0);
    struct Case {
        int phase, last, ramp;
    } cases[] = {{-4, 2, 21}, {4, 2, 21}, {INT_MIN, 2, 22}, {INT_MIN, -5, 20}, {7, 0, 20}};
    for (const Case& c : cases) {
        int x0, y0, x1, y1;
        ASSERT_EQ(DrawTextCells(dst, 0, 0, "A", 1, 20, c.phase, c.last, 0, background.data(), x0, y0, x1, y1), 1);
        EXPECT_EQ((dst[1 * ScreenWidth + 4] - 0x1000) / 32, c.ramp) << c.phase << " " << c.last;
    }
}

TEST_F(TextTest, LoadFontLeavesGlyphsPastAShortFileBlank)
{
    std::vector<uint8_t> full(FontFileBytes, 0xFF);
    BuildFont(full.data());
    WriteFile("ALPHA/font.bin", std::string(32, '\0') + std::string(1, '\x80'));
    ASSERT_EQ(LoadFont(), 1);
    EXPECT_EQ(TextFont[2][0][0], 9);  // glyph 2's first row holds the one bit
    for (int g : {0, 1, 3, 255})
        for (int r = 0; r < GlyphRows; ++r)
            for (int c = 0; c < GlyphColumns; ++c)
                ASSERT_EQ(TextFont[g][r][c], 0) << g;

    WriteFile("ALPHA/font.bin", "");
    EXPECT_EQ(LoadFont(), 0);
    std::filesystem::remove("ALPHA/font.bin");
    EXPECT_EQ(LoadFont(), 0);
}

}  // namespace
