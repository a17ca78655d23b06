// The BMP readers: the crop, centre and tile arithmetic, the colour key and
// the dither, height maps, and files that are refused or read safely.
#include <gtest/gtest.h>

#include <vector>

#include "BmpTestFiles.h"
#include "TempDir.h"
#include "render/Display.h"
#include "render/FrameBuffer.h"
#include "render/PictureFiles.h"

namespace {

// Colours that pack into 5-6-5 without loss, naming their place: red and
// blue the column (mod 1024), green the row (mod 64).
Rgb8 Place(int x, int y)
{
    return {uint8_t(x % 32 * 8), uint8_t(y % 64 * 4), uint8_t(x / 32 % 32 * 8)};
}
Pixel PlacePixel(int x, int y) { return Pixel((x % 32) << 11 | (y % 64) << 5 | (x / 32 % 32)); }

class PictureFilesTest : public TempDirTest {
protected:
    // No dither (every channel sum is below 768), no key.
    static int32_t ReadPlain(const char* path, std::vector<Pixel>& dst, int w, int h, int fit, int tile)
    {
        dst.assign(size_t(w) * size_t(h), 0x5555);
        return ReadBmp16(path, dst.data(), w, h, fit, tile, 768, 0);
    }
};

TEST_F(PictureFilesTest, ALargerPictureShowsItsCentre)
{
    WriteFile("big.bmp", Bmp24(700, 500, Place));
    std::vector<Pixel> dst;
    ASSERT_EQ(ReadPlain("big.bmp", dst, 640, 480, 1, 1), 1);
    // Source columns 30..669 and rows 10..489.
    for (int y : {0, 1, 240, 479})
        for (int x : {0, 1, 320, 639})
            ASSERT_EQ(dst[size_t(y) * 640 + x], PlacePixel(x + 30, y + 10)) << x << "," << y;
    // An exact load refuses any other size and leaves dst alone.
    EXPECT_EQ(ReadPlain("big.bmp", dst, 640, 480, 0, 0), 0);
    EXPECT_EQ(dst[0], 0x5555);
}

TEST_F(PictureFilesTest, ASmallerPictureTilesFromTheTopLeft)
{
    WriteFile("small.bmp", Bmp24(100, 60, Place));
    std::vector<Pixel> dst;
    ASSERT_EQ(ReadPlain("small.bmp", dst, 640, 480, 1, 1), 1);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(dst[size_t(y) * 640 + x], PlacePixel(x % 100, y % 60)) << x << "," << y;

    // Without tiling the rest is black; a centred fit stays on black; other
    // fits cannot tile.
    ASSERT_EQ(ReadPlain("small.bmp", dst, 640, 480, 1, 0), 1);
    EXPECT_EQ(dst[59 * 640 + 99], PlacePixel(99, 59));
    EXPECT_EQ(dst[60 * 640 + 0], 0);
    EXPECT_EQ(dst[0 * 640 + 100], 0);
    ASSERT_EQ(ReadPlain("small.bmp", dst, 640, 480, 2, 1), 1);
    EXPECT_EQ(dst[210 * 640 + 270], PlacePixel(0, 0));
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(ReadPlain("small.bmp", dst, 640, 480, 3, 1), 0);
}

TEST_F(PictureFilesTest, CursorPicturesAreCroppedOrCentred)
{
    WriteFile("c20.bmp", Bmp24(20, 20, Place));
    WriteFile("c10.bmp", Bmp24(10, 10, [](int x, int y) { return Place(x + 1, y + 1); }));
    std::vector<Pixel> dst;
    ASSERT_EQ(ReadPlain("c20.bmp", dst, 16, 16, 2, 0), 1);
    EXPECT_EQ(dst[0], PlacePixel(2, 2));
    EXPECT_EQ(dst[15 * 16 + 15], PlacePixel(17, 17));
    ASSERT_EQ(ReadPlain("c10.bmp", dst, 16, 16, 2, 0), 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 3 && x < 13 && y >= 3 && y < 13;
            ASSERT_EQ(dst[size_t(y) * 16 + x], inside ? PlacePixel(x - 2, y - 2) : 0) << x << "," << y;
        }
}

TEST_F(PictureFilesTest, KeyRuleKeepsZeroForTheKeyedPixelsOnly)
{
    // Black, very dark, dark and bright; the key takes sums below 1.
    WriteFile("key.bmp", Bmp24(4, 1, [](int x, int) {
                  const Rgb8 c[4] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {255, 255, 255}};
                  return c[x];
              }));
    Pixel keyed[4], plain[4];
    ASSERT_EQ(ReadBmp16("key.bmp", keyed, 4, 1, 2, 0, 1, 1), 1);
    ASSERT_EQ(ReadBmp16("key.bmp", plain, 4, 1, 2, 0, 768, 0), 1);
    EXPECT_EQ(keyed[0], 0);       // transparent
    EXPECT_NE(keyed[1], 0);       // packs to 0 (or close) but stays opaque
    EXPECT_NE(keyed[2], 0);
    EXPECT_EQ(keyed[3], 0xFFFF);  // the noise cannot pass 255
    EXPECT_EQ(plain[0], 0);       // without the key black is plain 0 ...
    EXPECT_EQ(plain[1], 0);       // ... and so is what packs to 0
}

TEST_F(PictureFilesTest, DitherNoiseStartsFromStateZero)
{
    const int expected[8] = {25, 7, 66, 192, 94, 25, 246, 42};
    for (int n : expected)
        EXPECT_EQ(NextDitherNoise(), n);

    // The first noise goes to the bottom row (read first), left to right;
    // red and blue get noise >> 5 (0..7), green noise >> 6 (0..3) in 5-6-5.
    ResetDitherState();
    WriteFile("d.bmp", Bmp24(4, 2, [](int, int) { return Rgb8{6, 2, 6}; }));
    Pixel dst[8];
    ASSERT_EQ(ReadBmp16("d.bmp", dst, 4, 2, 0, 0, 0, 0), 1);
    // Noise 94, 25, 246, 42 on the top row, 25, 7, 66, 192 on the bottom one:
    // 66 and 94 lift red and blue to 8, 192 and 246 green to 4 as well.
    EXPECT_EQ((std::vector<Pixel>(dst, dst + 8)),
              (std::vector<Pixel>{0x0801, 0, 0x0821, 0, 0, 0, 0x0801, 0x0821}));

    // The 3-3-2 layout of the 8-bit mode: noise 0..31 for red and green,
    // 0..63 for blue.
    ResetDitherState();
    SetPixelLayout(13, 3, 8, 3, 3, 2);
    WriteFile("g.bmp", Bmp24(4, 1, [](int, int) { return Rgb8{100, 100, 100}; }));
    ASSERT_EQ(ReadBmp16("g.bmp", dst, 4, 1, 0, 0, 0, 0), 1);
    EXPECT_EQ(dst[0], 0x6308);
    EXPECT_EQ(dst[3], 0x6310);  // noise 192 lifts blue 100 to 148
}

TEST_F(PictureFilesTest, HeightMapsKeepTheStoredRowOrder)
{
    WriteFile("h8.bmp", Bmp8Stored(3, 2, 256, 0, [](int i) { return uint8_t(255 - i); },
                                   [](int x, int y) { return uint8_t(10 * y + x); }));
    WriteFile("h24.bmp", Bmp24(3, 2, [](int x, int y) { return Rgb8{1, 2, uint8_t(10 * y + x)}; }));
    uint8_t map[6];
    ASSERT_EQ(ReadBmp8("h8.bmp", map, 3, 2), 1);
    // Stored row 0 first: the palette entry's blue.
    EXPECT_EQ((std::vector<uint8_t>(map, map + 6)), (std::vector<uint8_t>{255, 254, 253, 245, 244, 243}));
    ASSERT_EQ(ReadBmp8("h24.bmp", map, 3, 2), 1);
    // A 24-bit file stores its bottom row first.
    EXPECT_EQ((std::vector<uint8_t>(map, map + 6)), (std::vector<uint8_t>{10, 11, 12, 0, 1, 2}));
    EXPECT_EQ(ReadBmp8("h24.bmp", map, 2, 3), 0);
}

// The full-colour reader (the program's icon) keeps every bit of a colour,
// hands rows out from the top and leaves the dither noise alone.
TEST_F(PictureFilesTest, FullColourPicturesKeepTheirColoursTopRowFirst)
{
    WriteFile("c24.bmp", Bmp24(3, 2, [](int x, int y) { return Rgb8{uint8_t(255 - x), uint8_t(7 + y), uint8_t(x * 40 + y)}; }));
    WriteFile("c8.bmp", Bmp8Stored(3, 2, 256, 0, [](int i) { return uint8_t(i); },
                                   [](int x, int y) { return uint8_t(10 * y + x); }));
    DitherState = 12345;
    uint32_t px[6];
    ASSERT_EQ(ReadBmp32("c24.bmp", px, 3, 2), 1);
    EXPECT_EQ((std::vector<uint32_t>(px, px + 6)),
              (std::vector<uint32_t>{0xFFFF0700, 0xFFFE0728, 0xFFFD0750, 0xFFFF0801, 0xFFFE0829, 0xFFFD0851}));
    // An 8-bit file: the palette's colours (blue i, green i + 1, red i + 2),
    // its first stored row at the bottom.
    ASSERT_EQ(ReadBmp32("c8.bmp", px, 3, 2), 1);
    EXPECT_EQ((std::vector<uint32_t>(px, px + 6)),
              (std::vector<uint32_t>{0xFF0C0B0A, 0xFF0D0C0B, 0xFF0E0D0C, 0xFF020100, 0xFF030201, 0xFF040302}));
    EXPECT_EQ(DitherState, 12345u);
    EXPECT_EQ(ReadBmp32("c24.bmp", px, 2, 3), 0);  // only the exact size
}

TEST_F(PictureFilesTest, BadFilesAreRefusedOrReadSafely)
{
    const std::string good = Bmp24(4, 4, [](int, int) { return Rgb8{200, 100, 50}; });
    auto spoil = [&good](size_t at, uint32_t v) {
        std::string b = good;
        PutLe32(b, at, v);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        int result;
    } cases[] = {
        {"no signature", "XY" + good.substr(2), 0},
        {"width 0", spoil(18, 0), 0},
        {"height 0", spoil(22, 0), 0},
        {"negative width", spoil(18, uint32_t(-4)), 0},
        {"negative height", spoil(22, uint32_t(-4)), 0},
        {"height 32769", spoil(22, 32769), 0},
        {"width 2049", spoil(18, 2049), 0},
        {"16 bits", spoil(28, 16), 0},
        {"32 bits", spoil(28, 32), 0},
        {"empty", "", 0},
        {"header only", good.substr(0, 54), 1},
        {"cut in the pixels", good.substr(0, 70), 1},
        {"data offset far away", spoil(10, 0xFFFFFFF0u), 1},
        {"height 32768", spoil(22, 32768), 1},
        {"compressed (not looked at)", spoil(30, 1), 1},
    };
    for (const Case& c : cases) {
        WriteFile("bad.bmp", c.bytes);
        std::vector<Pixel> dst(16, 0x7777);
        EXPECT_EQ(ReadBmp16("bad.bmp", dst.data(), 4, 4, 2, 0, 768, 0), c.result) << c.what;
        std::vector<uint8_t> map(16, 0x77);
        const int exact = c.bytes.size() >= 26 && c.bytes.substr(18, 8) == good.substr(18, 8);
        EXPECT_EQ(ReadBmp8("bad.bmp", map.data(), 4, 4), exact ? c.result : 0) << c.what;
        std::vector<uint32_t> colours(16, 0x77777777);
        EXPECT_EQ(ReadBmp32("bad.bmp", colours.data(), 4, 4), exact ? c.result : 0) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(dst[0], 0x7777) << c.what;
            EXPECT_EQ(map[0], 0x77) << c.what;
            EXPECT_EQ(colours, std::vector<uint32_t>(16, 0x77777777)) << c.what;
        }
    }
    // What a cut file lacks reads as black, never as what dst held.
    struct Cut {
        size_t length;
        int zeroRows;  // rows from the top that read as zeros
    } cuts[] = {{54, 4}, {54 + 12, 3}, {54 + 36, 1}, {54 + 40, 0}};
    for (const Cut& c : cuts) {
        WriteFile("cut.bmp", good.substr(0, c.length));
        std::vector<Pixel> dst(16, 0x7777);
        ASSERT_EQ(ReadBmp16("cut.bmp", dst.data(), 4, 4, 0, 0, 768, 0), 1);
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(dst[size_t(y) * 4], y < c.zeroRows ? 0 : PackRgb(200, 100, 50)) << c.length << " " << y;
    }
    EXPECT_EQ(ReadBmp16("missing.bmp", nullptr, 4, 4, 2, 0, 768, 0), 0);
    EXPECT_EQ(ReadBmp32("cut.bmp", nullptr, 4, 4), 0);
}

TEST_F(PictureFilesTest, PaletteEntriesTheFileDoesNotHoldAreBlack)
{
    // Two entries used, pixels index 0, 1 and 5; and a palette cut short.
    const std::string two = Bmp8Stored(3, 1, 2, 2, [](int i) { return uint8_t(100 + i); },
                                       [](int x, int) { return uint8_t(x == 2 ? 5 : x); });
    WriteFile("two.bmp", two);
    uint8_t map[3];
    ASSERT_EQ(ReadBmp8("two.bmp", map, 3, 1), 1);
    EXPECT_EQ((std::vector<uint8_t>(map, map + 3)), (std::vector<uint8_t>{100, 101, 0}));
    Pixel px[3];
    ASSERT_EQ(ReadBmp16("two.bmp", px, 3, 1, 0, 0, 768, 0), 1);
    EXPECT_EQ(px[2], 0);
    EXPECT_EQ(px[0], PackRgb(102, 101, 100));

    const std::string full = Bmp8Stored(3, 1, 256, 0, [](int i) { return uint8_t(i); },
                                        [](int x, int) { return uint8_t(200 + x); });
    WriteFile("cut.bmp", full.substr(0, 54 + 4 * 100));
    ASSERT_EQ(ReadBmp8("cut.bmp", map, 3, 1), 1);
    EXPECT_EQ((std::vector<uint8_t>(map, map + 3)), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(PictureFilesTest, FixedPicturesLoadByTheirType)
{
    WriteFile("ALPHA/font.bin", "abc");
    WriteFile("ALPHA/CurOff.BMP", Bmp24(16, 16, Place));  // found whatever its letter case
    uint8_t raw[8] = {};
    EXPECT_EQ(LoadFixedPicture(raw, 8, 0, PictureFont), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), 3), "abc");
    EXPECT_EQ(ReadRawFile("ALPHA\\font.bin", raw, 2), 2);
    EXPECT_EQ(ReadRawFile("nothing", raw, 2), 0);
    Pixel cursor[256];
    EXPECT_EQ(LoadFixedPicture(cursor, 16, 16, PictureCursorOff), 1);
    EXPECT_EQ(cursor[17], PlacePixel(1, 1));
    for (int slot : {-1, 1, 9})
        EXPECT_EQ(LoadFixedPicture(raw, 8, 0, slot), 0) << slot;
    EXPECT_EQ(LoadFixedPicture(raw, 50, 50, PictureBorder10Off), 0);
}

}  // namespace
