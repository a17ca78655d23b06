// The relief lighting and the image operations of the board background:
// the lighting rule, cells, holes and tiles cut to their images, frames and
// borders, grey copies and the per-channel mix.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "GameTest.h"
#include "render/BoardBackground.h"
#include "render/FrameBuffer.h"

namespace {

class ReliefTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // A layout whose red channel has all 8 bits, so channel values are
        // exact; green and blue 4 bits each.
        ChannelFormat = {{8, 15, 8, 0, 255}, {4, 7, 4, 4, 15}, {0, 3, 4, 4, 15}, 0x7F777F77u};
    }
    // A pixel with the given red and no green or blue.
    static Pixel Red(int r) { return PackRgb(r, 0, 0); }
};

TEST_F(ReliefTest, LightingRuleWithItsFloorShiftAndCap)
{
    struct Case {
        int relief, h, c, lit;
    } cases[] = {
        {256, 128, 200, 200},  // h 128 leaves the pixel unchanged
        {256, 255, 100, 199},  // nearly doubles it
        {256, 0, 100, 0},      // black
        {256, 255, 200, 255},  // capped
        {100, 127, 200, 198},  // (-100) >> 8 is -1, not 0
        {-256, 0, 100, 200},   // inverted relief
        {-256, 0, 200, 255},
        {-256, 255, 200, 2},
        {0, 0, 77, 77},  // relief 0 changes nothing
        {0, 255, 77, 77},
        {0, 128, 255, 255},
        {-1000, 255, 200, 0},  // a negative factor counts as 0
    };
    for (const Case& k : cases) {
        EXPECT_EQ(RedOf(LightPixel(Red(k.c), LightFactor(k.h, k.relief))), k.lit)
            << "relief " << k.relief << " h " << k.h << " c " << k.c;
    }
}

TEST_F(ReliefTest, ReliefsPastTheCapAllLightTheSame)
{
    // The product (h - 128) x relief does not fit 32 bits; every factor at
    // or past the cap makes each non-zero channel 255 and leaves 0 at 0.
    const Pixel p = PackRgb(1, 16, 0);
    const Pixel expected = PackRgb(255, 255, 0);
    for (int relief : {1 << 17, 1 << 24, INT_MAX})
        EXPECT_EQ(LightPixel(p, LightFactor(255, relief)), expected) << relief;
    for (int relief : {-(1 << 17), INT_MIN})
        EXPECT_EQ(LightPixel(p, LightFactor(0, relief)), expected) << relief;
    EXPECT_EQ(LightFactor(255, INT_MAX), LightFactorCap);
    EXPECT_EQ(LightFactor(0, INT_MAX), 0);
    EXPECT_EQ(LightFactor(255, INT_MIN), 0);
}

TEST_F(ReliefTest, CellsAndHolesAreCutToTheScreen)
{
    Pixel* dst = FrameBuffers[1].pixels;
    Pixel* background = FrameBuffers[2].pixels;
    for (int i = 0; i < FramePixels; ++i) {
        dst[i] = Red(128);
        background[i] = Red(7);
    }
    for (int i = 0; i < CellTextureSize * CellTextureSize; ++i) {
        CellTextures[1][i] = uint8_t(1 + i % 200);
        HoleTexture[i] = uint8_t(i % 3 == 0 ? 0 : 64);
    }
    // With relief 256 a height h lights red 128 to h.
    LightCell(dst, 630, 470, 40, 40, 1, 256);
    EXPECT_EQ(RedOf(dst[470 * 640 + 630]), 1);
    EXPECT_EQ(RedOf(dst[479 * 640 + 639]), 1 + (9 * 40 + 9) % 200);
    EXPECT_EQ(RedOf(dst[469 * 640 + 639]), 128);
    EXPECT_EQ(RedOf(dst[470 * 640 + 629]), 128);

    LightCell(dst, -30, -20, 40, 40, 1, 256);
    EXPECT_EQ(RedOf(dst[0]), 1 + (20 * 40 + 30) % 200);
    EXPECT_EQ(RedOf(dst[19 * 640 + 9]), 1 + (39 * 40 + 39) % 200);
    EXPECT_EQ(RedOf(dst[20 * 640]), 128);

    // Hole byte 0: the background's pixel; otherwise the lit dst pixel.
    LightHole(dst, background, 100, 200, 40, 40, 256);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) {
            const int at = (200 + i) * 640 + 100 + j;
            EXPECT_EQ(RedOf(dst[at]), (i * 40 + j) % 3 == 0 ? 7 : 64) << i << "," << j;
        }
    LightHole(dst, background, 620, -10, 40, 40, 256);
    EXPECT_EQ(RedOf(dst[639]), (10 * 40 + 19) % 3 == 0 ? 7 : 64);
}

TEST_F(ReliefTest, SmallerCellsKeepBothEdgesOfTheMap)
{
    // Texture 0 names the map row of each byte, texture 1 its column; with
    // relief 256 a red of 128 lights to exactly that byte.
    for (int i = 0; i < CellTextureSize; ++i)
        for (int j = 0; j < CellTextureSize; ++j) {
            CellTextures[0][i * CellTextureSize + j] = uint8_t(1 + 5 * i);
            CellTextures[1][i * CellTextureSize + j] = uint8_t(1 + 5 * j);
        }
    struct Case {
        int x, y, w, h, px, py, row, column;  // (px, py) on the screen reads map (row, column)
    } cases[] = {
        {100, 100, 40, 40, 139, 139, 39, 39},  // a full cell is the map itself
        {100, 100, 40, 40, 120, 117, 17, 20},
        {100, 100, 32, 36, 100, 100, 0, 0},    // first halves from the map's start
        {100, 100, 32, 36, 115, 117, 17, 15},
        {100, 100, 32, 36, 116, 118, 22, 24},  // second halves from the map's end
        {100, 100, 32, 36, 131, 135, 39, 39},  // the lower-right bevel stays
        {100, 100, 33, 33, 116, 115, 15, 23},  // an odd size: 16 lines from the start, 17 from the end
        {-10, 450, 32, 32, 0, 479, 37, 10},    // cut to the screen, the lines keep their places
    };
    for (const Case& k : cases) {
        for (int t = 0; t < 2; ++t) {
            Pixel* dst = FrameBuffers[1].pixels;
            for (int i = 0; i < FramePixels; ++i)
                dst[i] = Red(128);
            LightCell(dst, k.x, k.y, k.w, k.h, t, 256);
            EXPECT_EQ(RedOf(dst[k.py * 640 + k.px]), 1 + 5 * (t == 0 ? k.row : k.column))
                << "cell " << k.w << "x" << k.h << " at (" << k.x << "," << k.y << ") pixel (" << k.px << ","
                << k.py << ") texture " << t;
            // Nothing outside the cell is lit.
            if (k.x + k.w < 640) {
                EXPECT_EQ(RedOf(dst[k.py * 640 + k.x + k.w]), 128);
            }
        }
    }
}

TEST_F(ReliefTest, AHoleOnASmallerCellKeepsItsRimAllRound)
{
    // A map that is 0 in its middle and names its edge lines: the last
    // line of a 32-px cell is the map's last line, and the opening lies
    // inside the cell.
    for (int i = 0; i < CellTextureSize; ++i)
        for (int j = 0; j < CellTextureSize; ++j) {
            const bool rim = i == 0 || j == 0 || i == 39 || j == 39;
            HoleTexture[i * CellTextureSize + j] = rim ? uint8_t(i == 39 || j == 39 ? 200 : 60) : 0;
        }
    Pixel* dst = FrameBuffers[1].pixels;
    Pixel* background = FrameBuffers[2].pixels;
    for (int i = 0; i < FramePixels; ++i) {
        dst[i] = Red(128);
        background[i] = Red(7);
    }
    LightHole(dst, background, 200, 100, 32, 32, 256);
    EXPECT_EQ(RedOf(dst[100 * 640 + 200]), 60);
    EXPECT_EQ(RedOf(dst[131 * 640 + 231]), 200);
    EXPECT_EQ(RedOf(dst[131 * 640 + 215]), 200);
    EXPECT_EQ(RedOf(dst[115 * 640 + 231]), 200);
    EXPECT_EQ(RedOf(dst[116 * 640 + 216]), 7);
    EXPECT_EQ(RedOf(dst[130 * 640 + 230]), 7);
}

// Tiles of 10 whose bytes name the tile and the pixel's parity in it:
// 1 + 8 k + 2 (row mod 2) + 4 (column mod 2). With relief 256 a red of 128
// lights to exactly that byte; 128 itself never occurs.
struct NamedTiles {
    std::vector<uint8_t> bytes;
    explicit NamedTiles(int len) : bytes(size_t(BorderTileCount * len * len))
    {
        for (int k = 0; k < BorderTileCount; ++k)
            for (int i = 0; i < len; ++i)
                for (int j = 0; j < len; ++j)
                    bytes[size_t((k * len + i) * len + j)] = uint8_t(1 + 8 * k + 2 * (i % 2) + 4 * (j % 2));
    }
};
struct Lit {
    int tile, row, column;  // tile -1: not lit
    bool operator==(const Lit&) const = default;
};
Lit Decode(int red)
{
    if (red == 128)
        return {-1, 0, 0};
    return {(red - 1) / 8, (red - 1) % 8 / 2 % 2, (red - 1) % 8 / 4};
}

TEST_F(ReliefTest, FrameOfTilesEndsEachEdgeWithAClippedTile)
{
    const int W = 110, H = 110;
    std::vector<Pixel> image(size_t(W * H), Red(128));
    NamedTiles tiles(10);
    DrawFrame(image.data(), 0, 0, 104, 104, W, H, tiles.bytes.data(), 10, 256);
    // Right and bottom tiles start at 95; edge tiles at 10, 20, ... 90, the
    // one at 90 cut at 94 where the corner begins.
    auto expected = [](int x, int y) -> Lit {
        if (x > 104 || y > 104)
            return {-1, 0, 0};
        const int ox = x < 10 ? 0 : x >= 95 ? 95 : x / 10 * 10;
        const int oy = y < 10 ? 0 : y >= 95 ? 95 : y / 10 * 10;
        const int col = x < 10 ? 0 : x >= 95 ? 4 : 2;
        const int row = y < 10 ? 0 : y >= 95 ? 4 : 2;
        if (row == 2 && col == 2)
            return {-1, 0, 0};
        return {row * 5 + col, (y - oy) % 2, (x - ox) % 2};
    };
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (!(Decode(RedOf(image[size_t(y * W + x)])) == expected(x, y)) && ++wrong < 10)
                ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(wrong, 0);
}

TEST_F(ReliefTest, FrameSmallerThanOneTileDrawsNothing)
{
    const int W = 60, H = 60;
    NamedTiles tiles(10);
    for (auto [x1, y1] : {std::pair{8, 8}, std::pair{8, 50}, std::pair{50, 8}}) {
        std::vector<Pixel> image(size_t(W * H), Red(128));
        DrawFrame(image.data(), 0, 0, x1, y1, W, H, tiles.bytes.data(), 10, 256);
        EXPECT_EQ(image, std::vector<Pixel>(size_t(W * H), Red(128))) << x1 << "," << y1;
    }
    // Exactly one tile: the four corners light the same square in turn.
    std::vector<Pixel> image(size_t(W * H), Red(128));
    DrawFrame(image.data(), 0, 0, 9, 9, W, H, tiles.bytes.data(), 10, 256);
    EXPECT_NE(RedOf(image[0]), 128);
    EXPECT_EQ(RedOf(image[10]), 128);
}

TEST_F(ReliefTest, BordersFrameTheScreenWithTheirTileSet)
{
    NamedTiles t10(10), t20(20);
    std::memcpy(BorderTiles10On, t10.bytes.data(), sizeof BorderTiles10On);
    std::memcpy(BorderTiles20On, t20.bytes.data(), sizeof BorderTiles20On);
    // The "off" sets differ from the "on" sets by one step of the pixel
    // parity bits, so a wrong set shows.
    for (size_t i = 0; i < sizeof BorderTiles10Off; ++i)
        BorderTiles10Off[i] = uint8_t(t10.bytes[i] ^ 2);
    for (size_t i = 0; i < sizeof BorderTiles20Off; ++i)
        BorderTiles20Off[i] = uint8_t(t20.bytes[i] ^ 2);
    Pixel* dst = FrameBuffers[3].pixels;
    for (int type : {0, 5, -1}) {
        for (int i = 0; i < FramePixels; ++i)
            dst[i] = Red(128);
        DrawBorder(dst, type);
        for (int i = 0; i < FramePixels; ++i)
            ASSERT_EQ(dst[i], Red(128)) << "type " << type;
    }
    struct Case {
        int type, len, flip;
    } cases[] = {{1, 10, 0}, {2, 10, 1}, {3, 20, 0}, {4, 20, 1}};
    for (const Case& k : cases) {
        for (int i = 0; i < FramePixels; ++i)
            dst[i] = Red(128);
        DrawBorder(dst, k.type);
        auto lit = [&](int x, int y) { return Decode(RedOf(dst[y * 640 + x])); };
        // 640 and 480 are multiples of both sizes: corners at 640 - len.
        EXPECT_EQ(lit(0, 0), (Lit{0, k.flip, 0})) << k.type;
        EXPECT_EQ(lit(639, 479), (Lit{24, (k.len - 1) % 2 ^ k.flip, (k.len - 1) % 2})) << k.type;
        EXPECT_EQ(lit(k.len, 0), (Lit{2, k.flip, 0})) << k.type;
        EXPECT_EQ(lit(0, k.len), (Lit{10, k.flip, 0})) << k.type;
        EXPECT_EQ(lit(639 - k.len + 1, 240), (Lit{14, 240 % k.len % 2 ^ k.flip, 0})) << k.type;
        EXPECT_EQ(lit(k.len, k.len).tile, -1) << k.type;
        EXPECT_EQ(lit(k.len - 1, k.len).tile, 10) << k.type;
    }
}

TEST_F(ReliefTest, MonochromeAveragesTheEightBitChannels)
{
    std::vector<Pixel> src = {PackRgb(255, 0, 0), PackRgb(0, 240, 0), PackRgb(100, 160, 16), PackRgb(1, 0, 0)};
    std::vector<Pixel> dst(8, 0x1234);
    // Into another image: row 0 of src at (1, 1) of a 4-wide dst.
    MonochromeRect(dst.data(), 1, 1, 4, src.data(), 0, 0, 2, 0, 4);
    auto grey = [](int v) { return PackRgb(v, v, v); };
    EXPECT_EQ(RedOf(dst[5]), 85);
    EXPECT_EQ(dst[5], grey(85));
    EXPECT_EQ(dst[6], grey(80));
    EXPECT_EQ(dst[7], grey(92));  // (100 + 160 + 16) / 3, truncated
    EXPECT_EQ(dst[4], 0x1234);
    EXPECT_EQ(dst[0], 0x1234);
    // In place.
    MonochromeRect(src.data(), 3, 0, 4, src.data(), 3, 0, 3, 0, 4);
    EXPECT_EQ(src[3], grey(0));
}

TEST_F(ReliefTest, BlendImagesMixesEachChannelByTheFactor)
{
    const Pixel a[2] = {PackRgb(200, 240, 0), PackRgb(255, 0, 0)};
    const Pixel b[3] = {0, PackRgb(100, 0, 240), PackRgb(255, 0, 0)};
    struct Case {
        int factor, red, green, blue, red2;
    } cases[] = {
        {0, 100, 0, 240, 255},
        {128, 200, 240, 0, 255},
        {64, 150, 112, 112, 255},
        {32, 125, 48, 176, 255},  // (32 x 200 + 96 x 100) >> 7
        {127, 199, 224, 0, 255},  // (127 x 200 + 100) >> 7
    };
    for (const Case& k : cases) {
        Pixel dst[4] = {1, 1, 1, 1};
        BlendImages(dst, 1, 0, 4, k.factor, a, 0, 0, 1, 0, 2, b, 1, 0, 3);
        EXPECT_EQ(dst[0], 1);
        EXPECT_EQ(RedOf(dst[1]), k.red) << k.factor;
        EXPECT_EQ(GreenOf(dst[1]), k.green) << k.factor;
        EXPECT_EQ(BlueOf(dst[1]), k.blue) << k.factor;
        EXPECT_EQ(RedOf(dst[2]), k.red2) << k.factor;
        EXPECT_EQ(dst[3], 1);
    }
}

}  // namespace
