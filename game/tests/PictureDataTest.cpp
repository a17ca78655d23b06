// The game's own font and pictures as the build writes them, read through
// the game's readers, and the refusals of the font tool.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "GameTest.h"
#include "TempDir.h"
#include "render/Display.h"
#include "render/FrameBuffer.h"
#include "render/PictureFiles.h"
#include "render/Skins.h"
#include "render/Text.h"

namespace {

const std::string Data = TESSARAN_DATA_DIR;

using PictureDataTest = GameTest;

TEST_F(PictureDataTest, EveryPictureLoadsAtItsSize)
{
    enum Kind { HeightMap, Cursor, Sprites, Picture, Icon };
    struct Case {
        const char* path;
        Kind kind;
        int w, h;
    } cases[] = {
        {"ALPHA/bor10off.bmp", HeightMap, 50, 50},      {"ALPHA/bor10on.bmp", HeightMap, 50, 50},
        {"ALPHA/bor20off.bmp", HeightMap, 100, 100},    {"ALPHA/bor20on.bmp", HeightMap, 100, 100},
        {"ALPHA/curoff.bmp", Cursor, 16, 16},           {"ALPHA/curon.bmp", Cursor, 16, 16},
        {"ALPHA/curon1.bmp", Cursor, 16, 16},           {"ALPHA/FIELDS0/_default.bmp", HeightMap, 40, 40},
        {"ALPHA/FIELDS1/_default.bmp", HeightMap, 40, 40}, {"ALPHA/HOLES/_default.bmp", HeightMap, 40, 40},
        {"UNITS/PIECES/_default.bmp", Sprites, 32, 384}, {"UNITS/JOKERS/_default.bmp", Sprites, 32, 96},
        {"UNITS/STOUNS/_default.bmp", Sprites, 32, 32},  {"TEXTURES/_default.bmp", Picture, 640, 480},
        {"PICTURES/_default.bmp", Picture, 640, 480},  {"ALPHA/icon.bmp", Icon, 48, 48},
    };
    for (const Case& c : cases) {
        const std::string path = Data + "/" + c.path;
        if (c.kind == HeightMap) {
            std::vector<uint8_t> map(size_t(c.w) * c.h);
            EXPECT_EQ(ReadBmp8(path.c_str(), map.data(), c.w, c.h), 1) << c.path;
        } else if (c.kind == Icon) {
            std::vector<uint32_t> px(size_t(c.w) * c.h);
            EXPECT_EQ(ReadBmp32(path.c_str(), px.data(), c.w, c.h), 1) << c.path;
        } else {
            std::vector<Pixel> px(size_t(c.w) * c.h);
            // Exact size first: the pictures are made at the size they are used.
            EXPECT_EQ(ReadBmp16(path.c_str(), px.data(), c.w, c.h, 0, 0, 1, c.kind == Sprites), 1) << c.path;
        }
    }
}

TEST_F(PictureDataTest, EveryFolderOffersThreeLooksWhereThePlayerCanChoose)
{
    for (const char* folder : {"ALPHA/FIELDS0", "ALPHA/FIELDS1", "UNITS/PIECES", "TEXTURES", "PICTURES"}) {
        std::vector<std::string> names;
        EXPECT_GE(ListSkinFiles((Data + "/" + folder).c_str(), "bmp", names), 3) << folder;
        // The next check reads names[0], so an empty list has to end the test here.
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names[0], "_default.bmp") << folder;
        for (const std::string& n : names) {
            const std::string path = Data + "/" + folder + "/" + n;
            // The ALPHA folders hold 40 x 40 height maps, 1600 bytes each; the other folders hold
            // colour pictures.
            if (std::string(folder).starts_with("ALPHA")) {
                std::vector<uint8_t> map(1600);
                EXPECT_EQ(ReadBmp8(path.c_str(), map.data(), 40, 40), 1) << path;
            } else {
                // The width follows from the height just chosen: 384 gives the 32-wide piece
                // sheet, 480 gives a 640-wide full-screen picture.
                const int h = std::string(folder) == "UNITS/PIECES" ? 384 : 480, w = h == 384 ? 32 : 640;
                std::vector<Pixel> px(size_t(w) * h);
                EXPECT_EQ(ReadBmp16(path.c_str(), px.data(), w, h, 0, 0, 0, 0), 1) << path;
            }
        }
    }
    // The dark and the light cells come in pairs of the same name.
    std::vector<std::string> dark, light;
    ListSkinFiles((Data + "/ALPHA/FIELDS0").c_str(), "bmp", dark);
    ListSkinFiles((Data + "/ALPHA/FIELDS1").c_str(), "bmp", light);
    // The vectors must agree in names, number and order. Two empty lists cannot pass here, because
    // the loop above ends the test on an empty folder.
    EXPECT_EQ(dark, light);
}

TEST_F(PictureDataTest, HeightMapsAreLitAsTheBoardExpects)
{
    // The check is an EXPECT because gtest's ASSERT macros need a void function and this lambda
    // returns the map. After a failed read the test goes on with whatever the buffer holds, zeros
    // at first.
    auto map = [](const std::string& path, int size) {
        std::vector<uint8_t> m(size_t(size) * size);
        EXPECT_EQ(ReadBmp8((Data + "/" + path).c_str(), m.data(), size, size), 1) << path;
        return m;
    };
    // Averages a len x len square whose top-left corner is (x0, y0). The stride is the row length
    // of the whole buffer, so the same code serves a full map and a strip of cut tiles.
    auto mean = [](const std::vector<uint8_t>& m, int x0, int y0, int len, int stride) {
        long sum = 0;
        for (int y = y0; y < y0 + len; ++y)
            for (int x = x0; x < x0 + len; ++x)
                sum += m[size_t(y) * stride + x];
        return double(sum) / (len * len);
    };
    // Cells: every dark one below 128 inside, every light one above.
    for (const char* name : {"_default.bmp", "grain.bmp", "pillow.bmp"}) {
        const auto dark = map(std::string("ALPHA/FIELDS0/") + name, 40);
        const auto light = map(std::string("ALPHA/FIELDS1/") + name, 40);
        // The 32 x 32 square from (4, 4) covers pixels 4 to 35 and leaves out a rim of 4, where
        // the lit and shaded edges would disturb the mean.
        EXPECT_LT(mean(dark, 4, 4, 32, 40), 128) << name;
        EXPECT_GT(mean(light, 4, 4, 32, 40), 128) << name;
        EXPECT_GT(mean(dark, 0, 0, 3, 40), mean(dark, 37, 37, 3, 40)) << name;  // lit from the upper left
    }
    // The hole: an opening of 0 in the middle, no 0 elsewhere, 128 round it.
    const auto hole = map("ALPHA/HOLES/_default.bmp", 40);
    EXPECT_EQ(hole[20 * 40 + 20], 0);
    EXPECT_EQ(hole[0], 128);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // The centre of pixels 0 to 39 is 19.5. Only pixels more than 16 from it must be
            // non-zero: (3, 19) gives 272.25 + 0.25 = 272.5, above 256, and is checked; (4, 19)
            // gives 240.5 and is not.
            const double dx = x - 19.5, dy = y - 19.5;
            if (dx * dx + dy * dy > 16 * 16) {
                EXPECT_NE(hole[size_t(y) * 40 + x], 0) << x << "," << y;
            }
        }
    // The two samples mirror each other through the centre (7 + 32 = 39). Their middles lie about
    // 16.3 pixels from it, so both measure the rim.
    EXPECT_LT(mean(hole, 7, 7, 3, 40), mean(hole, 30, 30, 3, 40));  // sunk: dark upper-left rim
    // Border tiles, as the game cuts them: tile 0 of the raised frame is its
    // lit top-left corner, tile 24 its shaded one; the sunken frame is the
    // reverse; the middle is neutral.
    for (int len : {10, 20}) {
        const auto on = map("ALPHA/bor" + std::to_string(len) + "on.bmp", 5 * len);
        const auto off = map("ALPHA/bor" + std::to_string(len) + "off.bmp", 5 * len);
        std::vector<uint8_t> tiles(size_t(25) * len * len);
        // The cut tiles lie one after another, each len x len, so with a stride of len tile k
        // starts at row k * len. For len 10, tile 12, the middle of the 5 x 5 sheet, starts at row
        // 120.
        CutTiles(tiles.data(), on.data(), len);
        EXPECT_GT(mean(tiles, 0, 0, len, len), 128) << len;
        EXPECT_GT(mean(tiles, 0, 2 * len, len, len), 128) << len;  // tile 2: the top edge
        EXPECT_LT(mean(tiles, 0, 24 * len, len, len), 128) << len;
        EXPECT_EQ(mean(tiles, 0, 12 * len, len, len), 128) << len;
        // The sunken frame is not cut, so its corner is read straight from the sheet, with the
        // sheet's stride of 5 * len.
        EXPECT_LT(mean(off, 0, 0, len, 5 * len), 128) << len;
        // Edge tiles repeat seamlessly: tile 1 equals tile 2.
        EXPECT_TRUE(std::equal(tiles.begin() + len * len, tiles.begin() + 2 * len * len, tiles.begin() + 2 * len * len));
    }
}

TEST_F(PictureDataTest, SpritesStandOnBlackAndStonesFillTheirSquare)
{
    // With the key on and a limit of 1, only pure black becomes 0, and darker colours that would
    // pack to 0 stay non-zero. That lets the checks below take 0 as background. Fit 2 crops or
    // centres other sizes, so this helper does not prove the size.
    auto sheet = [](const std::string& path, int h) {
        std::vector<Pixel> px(size_t(32) * h);
        EXPECT_EQ(ReadBmp16((Data + "/" + path).c_str(), px.data(), 32, h, 2, 0, 1, 1), 1) << path;
        return px;
    };
    for (const char* name : {"_default.bmp", "candy.bmp", "crystal.bmp"}) {
        const auto pieces = sheet(std::string("UNITS/PIECES/") + name, 384);
        for (int k = 0; k < 12; ++k) {
            // A sprite is 32 x 32 = 1024 pixels and the sheet is one sprite wide, so piece 3
            // starts at pixel 3072, which is row 96. s[0] and s[1023] are opposite corners.
            const Pixel* s = pieces.data() + k * 1024;
            EXPECT_EQ(s[0], 0) << name << " " << k;
            EXPECT_EQ(s[1023], 0) << name << " " << k;
            EXPECT_NE(s[16 * 32 + 16], 0) << name << " " << k;
            const int opaque = int(std::count_if(s, s + 1024, [](Pixel p) { return p != 0; }));
            EXPECT_GT(opaque, 400) << name << " " << k;
        }
    }
    const auto jokers = sheet("UNITS/JOKERS/_default.bmp", 96);
    // 32 * 31 = 992 is the first pixel of a sprite's last row, its bottom-left corner.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(jokers[size_t(k) * 1024 + 32 * 31], 0) << k;
    const auto stone = sheet("UNITS/STOUNS/_default.bmp", 32);
    EXPECT_EQ(std::count(stone.begin(), stone.end(), Pixel(0)), 0);
}

TEST_F(PictureDataTest, PieceColoursStayApartInThe8BitPalette)
{
    // The middle of each piece, as the 3-3-2 palette shows it.
    SetPixelLayout(13, 3, 8, 3, 3, 2);
    std::vector<Pixel> px(size_t(32) * 384);
    // The limit of 768 is above the largest channel sum, 3 * 255 = 765, so no pixel is dithered
    // and the mean colours do not depend on the noise.
    ASSERT_EQ(ReadBmp16((Data + "/UNITS/PIECES/_default.bmp").c_str(), px.data(), 32, 384, 2, 0, 768, 0), 1);
    std::vector<int> seen;
    // Pure black is not used inside a piece, so 0 is the background.
    for (int k = 0; k < 12; ++k) {
        // The mean colour of the piece's opaque pixels.
        int r = 0, g = 0, b = 0, n = 0;
        for (int i = 0; i < 1024; ++i)
            if (const Pixel p = px[size_t(k) * 1024 + i]) {
                r += RedOf(p);
                g += GreenOf(p);
                b += BlueOf(p);
                ++n;
            }
        // Guards the divisions by n below.
        ASSERT_GT(n, 0);
        // Packs the mean into one palette index, red in the top three bits, then green, then two
        // bits of blue. A mean of 200, 100, 50 gives 6 << 5 | 3 << 2 | 0 = 204.
        seen.push_back((r / n) / 32 << 5 | (g / n) / 32 << 2 | (b / n) / 64);
    }
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_NE(seen[i], seen[j]) << "pieces " << i + 1 << " and " << j + 1 << ": " << seen[i];
}

TEST_F(PictureDataTest, TheFontHasEveryPrintableCharacterAndTheCaret)
{
    // The buffer and the limit are one byte larger than the font, so a file that is too long
    // returns a larger count and fails instead of being cut to the right size.
    std::vector<uint8_t> font(FontFileBytes + 1);
    const std::string path = Data + "/ALPHA/font.bin";
    ASSERT_EQ(ReadRawFile(path.c_str(), font.data(), FontFileBytes + 1), FontFileBytes);
    // A glyph is 16 bytes starting at 16 * g, so 'A' (65) takes bytes 1040 to 1055. The sum is 0
    // only when no pixel of the glyph is set.
    auto ink = [&font](int g) { return std::accumulate(font.begin() + 16 * g, font.begin() + 16 * g + 16, 0); };
    EXPECT_EQ(ink(' '), 0);
    for (int g = 0x21; g <= 0x7E; ++g)
        EXPECT_GT(ink(g), 0) << char(g);
    EXPECT_GT(ink(179), 0);
    EXPECT_EQ(ink(0), 0);
}

// ---- the font tool ----

class FontToolTest : public TempDirTest {
protected:
    // Runs the tool through the shell, with its error output dropped because refusals are
    // expected. Returns the exit status, or -1 if the command did not exit normally.
    static int Run(const std::string& args)
    {
        const std::string cmd = std::string(MKFONT_PATH) + " " + args + " 2>/dev/null";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    static std::string Glyph(const std::string& code, int rows, const std::string& row = "#......#")
    {
        std::string s = "glyph " + code + "\n";
        for (int i = 0; i < rows; ++i)
            s += row + "\n";
        return s;
    }
};

TEST_F(FontToolTest, RefusesBadSourcesAndWritesNothing)
{
    const std::string good = Glyph("65 A", 16);
    // An empty code makes the header "glyph " plus a newline, 7 characters, so substr(7) leaves
    // bare rows. The short row case thus has 3 + 1 + 12 = 16 rows and is wrong in width only. 0x41
    // is 65 again, so the double code is found by value, not by spelling.
    struct Case {
        const char* what;
        std::string source;
    } cases[] = {
        {"a short row", Glyph("65", 3) + "#.....#\n" + Glyph("", 12).substr(7)},
        {"a long row", Glyph("65", 16, "#......#.")},
        {"another character", Glyph("65", 16, "#..x...#")},
        {"15 rows", Glyph("65", 15) + Glyph("66", 16)},
        {"15 rows at the end", Glyph("65", 15)},
        {"an empty line inside", Glyph("65", 8) + "\n" + Glyph("", 8).substr(7)},
        {"17 rows", Glyph("65", 17)},
        {"a code twice", good + "\n" + Glyph("0x41", 16)},
        {"code 256", Glyph("256", 16)},
        {"code -1", Glyph("-1", 16)},
        {"a code that is no number", Glyph("A", 16)},
        {"a stray line", "hello\n" + good},
    };
    for (const Case& c : cases) {
        WriteFile("font.txt", c.source);
        EXPECT_EQ(Run("font.txt font.bin"), 1) << c.what;
        // No case is meant to create font.bin, so once one does, the cases after it fail here too.
        EXPECT_FALSE(std::filesystem::exists("font.bin")) << c.what;
    }
    EXPECT_NE(Run("missing.txt font.bin"), 0);
    // A missing argument gives status 2, not the 1 of a bad source, although font.txt still holds
    // the last bad one.
    EXPECT_EQ(Run("font.txt"), 2);
}

TEST_F(FontToolTest, WritesEveryGlyphAndZeroFillsTheMissingOnes)
{
    // The source also shows what is accepted: a comment line, CRLF endings, empty lines between
    // glyphs, hexadecimal and decimal codes, and a label after the code.
    WriteFile("font.txt", "; two glyphs\r\n\r\n" + Glyph("0x41 A", 16) + "\n" + Glyph("179 caret", 16, "...##..."));
    ASSERT_EQ(Run("font.txt font.bin"), 0);
    const std::string font = ReadFile("font.bin");
    ASSERT_EQ(font.size(), size_t(FontFileBytes));
    // Each '#' is a set bit: "#......#" is 10000001, 0x81, and "...##..." is 00011000, 0x18.
    EXPECT_EQ(font.substr(16 * 65, 16), std::string(16, char(0x81)));
    EXPECT_EQ(font.substr(16 * 179, 16), std::string(16, char(0x18)));
    // Two glyphs of 16 non-zero rows make 32 bytes; everything else must be zero.
    EXPECT_EQ(std::count(font.begin(), font.end(), '\0'), FontFileBytes - 32);
    ASSERT_EQ(Run("--preview font.txt sheet.bmp"), 0);
    EXPECT_EQ(ReadFile("sheet.bmp").substr(0, 2), "BM");
}

}  // namespace
