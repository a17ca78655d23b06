// Skins: the folder listing, the choice of a folder's file, the loading of
// skin pictures through the work-buffer cache, the start-up loaders, and
// the unit sprites with their 24-pixel copies and run masks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BmpTestFiles.h"
#include "TempDir.h"
#include "render/BoardBackground.h"
#include "render/BoardCells.h"
#include "render/Display.h"
#include "render/FrameBuffer.h"
#include "render/PictureFiles.h"
#include "render/Present.h"
#include "render/Skins.h"
#include "render/UnitSprites.h"
#include "shell/Log.h"

namespace {

std::string Plain(uint8_t r, uint8_t g, uint8_t b, int w = 8, int h = 8)
{
    return Bmp24(w, h, [=](int, int) { return Rgb8{r, g, b}; });
}

class SkinsTest : public TempDirTest {
protected:
    static void Files(const std::string& folder, std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            WriteFile(folder + "/" + n, Plain(10, 20, 30));
    }
    static std::string Current(int slot) { return SkinSlot[slot].index < 0 ? "-" : SkinSlot[slot].name; }
};

TEST_F(SkinsTest, ListingKeepsMatchingRegularFilesInCaselessOrder)
{
    Files("TEXTURES", {"b.BMP", "A.bmp", "_default.bmp", "a.bmp", "notes.txt", "x.bmpx", "back\\slash.bmp"});
    std::filesystem::create_directory("TEXTURES/folder.bmp");
    std::vector<std::string> names;
    EXPECT_EQ(ListSkinFiles("TEXTURES\\", "bmp", names), 4);
    EXPECT_EQ(names, (std::vector<std::string>{"_default.bmp", "A.bmp", "a.bmp", "b.BMP"}));
    EXPECT_EQ(ListSkinFiles("textures\\", "BMP", names, 2), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"_default.bmp", "A.bmp"}));
    EXPECT_EQ(ListSkinFiles("NOWHERE\\", "bmp", names), 0);
}

TEST_F(SkinsTest, SelectSkinFileByIndexStepAndName)
{
    Files("PICTURES", {"_default.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"});
    struct Step {
        int mode;
        const char* name;
        int value;
        int result;
        const char* current;
    } steps[] = {
        {0, nullptr, 2, 1, "c.bmp"},
        {0, nullptr, 7, 1, "c.bmp"},          // by index, modulo the count
        {0, nullptr, -3, 1, "_default.bmp"},  // a negative index is 0
        {1, nullptr, -1, 1, "e.bmp"},         // back from the first is the last
        {1, nullptr, 1, 1, "_default.bmp"},   // on from the last is the first
        {1, nullptr, 3, 1, "d.bmp"},
        {1, nullptr, 3, 1, "_default.bmp"},   // past the end gives 0, not a wrap by 3
        {2, "D.BMP", 0, 1, "d.bmp"},
        {2, "_DEFAULT.BMP", 0, 1, "_default.bmp"},
        {2, "zz.bmp", 0, 0, "-"},
        {1, nullptr, 1, 1, "b.bmp"},          // from no file, a step starts at 0
    };
    for (const Step& s : steps) {
        EXPECT_EQ(SelectSkinFile(SkinPicture, s.mode, s.name, s.value), s.result) << s.mode << " " << s.value;
        EXPECT_EQ(Current(SkinPicture), s.current) << s.mode << " " << s.value;
    }
    EXPECT_EQ(SkinSlot[SkinPicture].count, 5);
    for (int bad : {-1, 9})
        EXPECT_EQ(SelectSkinFile(bad, 0, nullptr, 0), 0);
    EXPECT_EQ(SelectSkinFile(SkinPicture, 3, nullptr, 0), 0);
}

TEST_F(SkinsTest, AFolderCountsOncePerRunAndAtMost200Files)
{
    for (int i = 0; i < 250; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%03d.bmp", i);
        WriteFile(std::string("TEXTURES/") + name, "");
    }
    EXPECT_EQ(SelectSkinFile(SkinBoardTexture, 0, nullptr, 250), 1);
    EXPECT_EQ(SkinSlot[SkinBoardTexture].count, 200);
    EXPECT_EQ(Current(SkinBoardTexture), "p050.bmp");
    EXPECT_EQ(SelectSkinFile(SkinBoardTexture, 2, "p199.bmp", 0), 1);
    EXPECT_EQ(SelectSkinFile(SkinBoardTexture, 2, "p200.bmp", 0), 0);  // beyond the first 200
    // A file added after the count is not offered.
    WriteFile("TEXTURES/a.bmp", "");
    EXPECT_EQ(SelectSkinFile(SkinBoardTexture, 1, nullptr, -1), 1);
    EXPECT_EQ(Current(SkinBoardTexture), "p198.bmp");  // 199 of the new order
    // Slot 6 shares the folder but counts it on its own.
    EXPECT_EQ(SkinSlot[SkinPageTexture].count, 0);

    // A folder without files fails for good, even once files arrive.
    EXPECT_EQ(SelectSkinFile(SkinPieces, 0, nullptr, 0), 0);
    EXPECT_EQ(SkinSlot[SkinPieces].count, -1);
    Files("UNITS/PIECES", {"_default.bmp"});
    EXPECT_EQ(SelectSkinFile(SkinPieces, 2, "_default.bmp", 0), 0);
    EXPECT_EQ(SkinSlot[SkinPieces].index, -1);
}

TEST_F(SkinsTest, NamesAreComparedWithin256Bytes)
{
    Files("PICTURES", {"_default.bmp", "sky.bmp"});
    char field[256];
    std::memset(field, 'x', sizeof field);  // no terminator at all
    EXPECT_EQ(SelectSkinFile(SkinPicture, 2, field, 0), 0);
    std::memset(field, 0, sizeof field);
    std::strcpy(field, "SKY.bmp");
    std::memset(field + 8, 'q', sizeof field - 8);  // bytes after the terminator do not count
    EXPECT_EQ(SelectSkinFile(SkinPicture, 2, field, 0), 1);
    EXPECT_EQ(Current(SkinPicture), "sky.bmp");
}

TEST_F(SkinsTest, MissingPicturesGiveThePlaceholderAndMissingSpritesNothing)
{
    Pixel* dst = FrameBuffers[0].pixels;
    LoadPictureToBuffer(dst, SkinPicture);
    EXPECT_EQ(dst[0], 0x0410);
    EXPECT_EQ(dst[FramePixels - 1], 0x0410);
    std::vector<Pixel> sprite(32 * 32, 0x1234);
    EXPECT_EQ(LoadSkinPicture(sprite.data(), 32, 32, SkinStone), 0);
    EXPECT_EQ(sprite[0], 0x1234);
    uint8_t map[40 * 40] = {7};
    EXPECT_EQ(LoadSkinPicture(map, 40, 40, SkinHole), 0);
    EXPECT_EQ(map[0], 7);
    EXPECT_EQ(FillPlaceholder(map, 40, 40, SkinHole), 0);
}

TEST_F(SkinsTest, TheWorkBufferKeepsTheLastPicture)
{
    WriteFile("PICTURES/_default.bmp", Plain(255, 0, 0));
    WriteFile("PICTURES/other.bmp", Plain(0, 0, 255));
    Pixel* board = FrameBuffers[2].pixels;
    const Pixel* work = BufferTable.slot[SlotWork];
    LoadPictureToBuffer(board, SkinPicture);
    EXPECT_EQ(board[0], PackRgb(255, 0, 0));
    EXPECT_EQ(work[0], PackRgb(255, 0, 0));
    EXPECT_EQ(WorkPictureSlot, SkinPicture);
    EXPECT_EQ(BufferTable.pictureId, 0);

    // Held: the file is not read again.
    WriteFile("PICTURES/_default.bmp", Plain(0, 255, 0));
    std::fill_n(board, FramePixels, 0);
    LoadPictureToBuffer(board, SkinPicture);
    EXPECT_EQ(board[0], PackRgb(255, 0, 0));

    // Another file of the slot, or the id dropped, loads anew.
    SelectSkinFile(SkinPicture, 1, nullptr, 1);
    LoadPictureToBuffer(board, SkinPicture);
    EXPECT_EQ(board[0], PackRgb(0, 0, 255));
    ForgetWorkPicture();
    SelectSkinFile(SkinPicture, 0, nullptr, 0);
    LoadPictureToBuffer(board, SkinPicture);
    EXPECT_EQ(board[0], PackRgb(0, 255, 0));
}

TEST_F(SkinsTest, NoFileIsNeverAHeldPicture)
{
    // The placeholder in 5-6-5, then a new pixel format and the id cleared
    // as a graphics reset does: the placeholder is packed anew.
    Pixel* dst = FrameBuffers[0].pixels;
    LoadPictureToBuffer(dst, SkinPicture);
    ASSERT_EQ(dst[0], 0x0410);
    SetPixelLayout(10, 5, 5, 5, 0, 5);
    BufferTable.pictureId = -1;
    LoadPictureToBuffer(dst, SkinPicture);
    EXPECT_EQ(dst[0], 0x0210);

    // A file that does not load is not remembered either.
    WriteFile("TEXTURES/_default.bmp", "not a picture");
    LoadPictureToBuffer(dst, SkinBoardTexture);
    EXPECT_EQ(WorkPictureSlot, -1);
    EXPECT_EQ(BufferTable.pictureId, -1);
    WriteFile("TEXTURES/_default.bmp", Plain(0, 255, 0));
    LoadPictureToBuffer(dst, SkinBoardTexture);
    EXPECT_EQ(dst[0], PackRgb(0, 255, 0));
}

TEST_F(SkinsTest, BorderTilesAreCutFromTheirMaps)
{
    auto map = [](int len) {
        return Bmp8Stored(5 * len, 5 * len, 256, 0, [](int i) { return uint8_t(i); },
                          [len](int x, int y) { return uint8_t((y / len) * 5 + x / len + 100 * ((x + y) % len == 0)); });
    };
    WriteFile("ALPHA/bor10off.bmp", map(10));
    WriteFile("ALPHA/bor20on.bmp", map(20));
    std::memset(BorderTiles10On, 9, sizeof BorderTiles10On);
    BufferTable.pictureId = 3;
    WorkPictureSlot = SkinPicture;
    LoadBorderTiles();
    EXPECT_EQ(BufferTable.pictureId, -1);
    EXPECT_EQ(WorkPictureSlot, -1);
    for (int k = 0; k < 25; ++k) {
        EXPECT_EQ(BorderTiles10Off[k * 100 + 1], k) << k;                  // row 0, column 1
        EXPECT_EQ(BorderTiles10Off[k * 100 + 9 * 10 + 1], 100 + k) << k;   // row 9, column 1
        EXPECT_EQ(BorderTiles20On[k * 400 + 19 * 20 + 1], 100 + k) << k;   // row 19, column 1
    }
    EXPECT_EQ(BorderTiles10On[0], 9);  // no file: the tiles keep their bytes
}

TEST_F(SkinsTest, CursorsNeedAllThreePictures)
{
    WriteFile("ALPHA/curoff.bmp", Plain(255, 255, 255, 16, 16));
    WriteFile("ALPHA/curon.bmp", Plain(255, 255, 0, 20, 20));
    EXPECT_EQ(LoadCursors(), 0);
    WriteFile("ALPHA/curon1.bmp", Plain(0, 0, 0, 16, 16));
    EXPECT_EQ(LoadCursors(), 1);
    EXPECT_EQ(CursorImage[0][0], 0xFFFF);
    EXPECT_EQ(CursorImage[1][0], PackRgb(255, 255, 0));
    EXPECT_EQ(CursorImage[2][0], 0);  // black is transparent
}

TEST_F(SkinsTest, CellAndHoleMapsLoadOncePerInvalidation)
{
    auto grey = [](uint8_t v) {
        return Bmp8Stored(40, 40, 256, 0, [](int i) { return uint8_t(i); }, [v](int, int) { return v; });
    };
    WriteFile("ALPHA/FIELDS0/_default.bmp", grey(100));
    WriteFile("ALPHA/FIELDS1/_default.bmp", grey(150));
    WriteFile("ALPHA/HOLES/_default.bmp", grey(0));
    LoadCellTextures();
    LoadHoleTexture();
    EXPECT_EQ(CellTextures[0][0], 100);
    EXPECT_EQ(CellTextures[1][1599], 150);
    EXPECT_EQ(HoleTexture[0], 0);
    EXPECT_EQ(CellTexturesLoaded, 1);
    WriteFile("ALPHA/FIELDS0/_default.bmp", grey(90));
    LoadCellTextures();
    EXPECT_EQ(CellTextures[0][0], 100);
    CellTexturesLoaded = 0;
    LoadCellTextures();
    EXPECT_EQ(CellTextures[0][0], 90);
}

TEST_F(SkinsTest, ShrinkSpritesKeepsThreeRowsAndMergesTwoPixelsOfFour)
{
    // One group of four rows; pixels by column within each group of four.
    const Pixel a = PackRgb(200, 100, 40), b = PackRgb(100, 50, 20);
    std::vector<Pixel> src(8 * 8, 0);
    for (int y = 0; y < 8; ++y) {
        Pixel* row = &src[size_t(y) * 8];
        row[0] = Pixel(y + 1);  // which row
        row[1] = 7;
        row[2] = a;
        row[3] = b;  // both: the average
        row[4] = 0;
        row[5] = 0;
        row[6] = 0;
        row[7] = b;  // one: that one
    }
    src[2 * 8 + 6] = 0x0001;  // blue 8 and green 4 average to a pixel of 0, stored as 1
    src[2 * 8 + 7] = 0x0020;
    std::vector<Pixel> dst(6 * 6, 0xEEEE);
    ShrinkSprites(dst.data(), src.data(), 8, 8);
    const Pixel mixed = PackRgb(148, 74, 28);  // (200 + 96) / 2, (100 + 48) / 2, (40 + 16) / 2
    EXPECT_EQ(dst[0], 1);
    EXPECT_EQ(dst[6], 2);
    EXPECT_EQ(dst[12], 3);
    EXPECT_EQ(dst[18], 5);  // row 3 dropped
    EXPECT_EQ(dst[30], 7);
    EXPECT_EQ((std::vector<Pixel>(dst.begin(), dst.begin() + 6)), (std::vector<Pixel>{1, 7, mixed, 0, 0, b}));
    EXPECT_EQ(dst[12 + 5], 1);
}

TEST_F(SkinsTest, SpriteMasksListTheOpaqueRuns)
{
    const char* rows[] = {
        "..........",  // 0: none
        "..##......",  // 1: one run, the first opaque row
        "#.#.#...##",  // 2: four runs, the last ends on the last column
        "#.#.#.#.#.",  // 3: five runs
        "..........",
        ".######...",  // 5: the last opaque row
        "..........",
    };
    const int h = 7, w = 10;
    std::vector<Pixel> sprite(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sprite[size_t(y) * w + x] = rows[y][x] == '#' ? 3 : 0;
    SpriteMask mask;
    std::memset(&mask, 0x55, sizeof mask);
    MakeSpriteMask(mask, sprite.data(), w, h);
    const int runs[] = {0, 1, 4, 5, 0, 1, 0};
    const int edge[] = {0, 1, 0, 0, 0, 1, 0};
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(mask.row[y].runs, runs[y]) << y;
        EXPECT_EQ(mask.row[y].edge, edge[y]) << y;
    }
    EXPECT_EQ(mask.row[1].start[0], 2);
    EXPECT_EQ(mask.row[1].end[0], 3);
    EXPECT_EQ((std::vector<int>(mask.row[2].start, mask.row[2].start + 4)), (std::vector<int>{0, 2, 4, 8}));
    EXPECT_EQ((std::vector<int>(mask.row[2].end, mask.row[2].end + 4)), (std::vector<int>{0, 2, 4, 9}));
    EXPECT_EQ(mask.row[5].start[0], 1);
    EXPECT_EQ(mask.row[5].end[0], 6);

    // One opaque row is both edges.
    std::vector<Pixel> one(size_t(w) * h, 0);
    one[3 * w + 4] = 9;
    MakeSpriteMask(mask, one.data(), w, h);
    EXPECT_EQ(mask.row[3].edge, 1);
    EXPECT_EQ(mask.row[3].runs, 1);
}

TEST_F(SkinsTest, UnitSpritesLoadTheSheetsAndTheirMasks)
{
    // No UNITS folder: the sprites stay blank, the flags are set, the log
    // says so.
    UnitLayerDrawnLook[0] = UnitLook{2, 0, 0, 4};
    LoadUnitSprites();
    EXPECT_EQ(PiecesLoaded + JokersLoaded + StoneLoaded, 3);
    EXPECT_EQ(UnitSpriteSet.large[0], 0);
    EXPECT_EQ(UnitLayerDrawnLook[0].mode, -1);
    FlushLog();
    EXPECT_NE(ReadFile("tessaranlog.txt").find("LoadUnitSprites() no sprite sheet in skin slot 3\r\n"), std::string::npos);

    ResetPictureState();
    WriteFile("UNITS/PIECES/_default.bmp", Bmp24(32, 384, [](int x, int y) {
                  return x >= 8 && x < 24 ? Rgb8{uint8_t(10 * (y / 32 + 1)), 0, 0} : Rgb8{0, 0, 0};
              }));
    WriteFile("UNITS/JOKERS/_default.bmp", Plain(0, 200, 0, 30, 96));
    WriteFile("UNITS/STOUNS/_default.bmp", Plain(0, 0, 200, 32, 32));
    LoadUnitSprites();
    for (int k = 0; k < 12; ++k) {
        const Pixel* s = UnitSprite(k, LargeSprite);
        EXPECT_EQ(s[0], 0) << k;
        EXPECT_NE(s[8], 0) << k;
        EXPECT_EQ(UnitSpriteMask(k, LargeSprite).row[0].runs, 1);
        EXPECT_EQ(UnitSpriteMask(k, LargeSprite).row[0].start[0], 8);
        EXPECT_EQ(UnitSpriteMask(k, SmallSprite).row[0].start[0], 6);
        EXPECT_EQ(UnitSpriteMask(k, SmallSprite).row[23].edge, 1);
    }
    EXPECT_EQ(UnitSprite(12, LargeSprite)[0], 0);  // a 30-wide sheet is centred: column 0 empty
    EXPECT_NE(UnitSprite(12, LargeSprite)[1], 0);
    EXPECT_NE(UnitSprite(15, SmallSprite)[0], 0);
    // Loaded sheets are not read again until their flag is cleared.
    WriteFile("UNITS/STOUNS/_default.bmp", Plain(200, 0, 0, 32, 32));
    LoadUnitSprites();
    EXPECT_GT(BlueOf(UnitSprite(15, LargeSprite)[0]), 100);
    StoneLoaded = 0;
    LoadUnitSprites();
    EXPECT_GT(RedOf(UnitSprite(15, LargeSprite)[0]), 100);
}

}  // namespace
