// The composed board background: the checkerboard of lit cells, holes
// showing the background picture, the board's frames, the grey and the
// see-through looks, and what the composition publishes.
#include <gtest/gtest.h>

#include <cstring>

#include "BmpTestFiles.h"
#include "GameTestBoard.h"
#include "TempDir.h"
#include "render/BoardBackground.h"
#include "render/BoardCells.h"
#include "render/DirtyRects.h"
#include "render/FrameBuffer.h"

namespace {

Pixel* Buffer(int slot) { return BufferTable.slot[slot]; }
Pixel At(int slot, int x, int y) { return Buffer(slot)[y * 640 + x]; }

class BoardBackgroundTest : public TempDirTest {};

// With relief 256 a height h lights a grey of 128 to a grey of h.
Pixel Grey(int v) { return PackRgb(v, v, v); }

TEST_F(BoardBackgroundTest, CheckerboardStartsDarkAtTheBottomLeft)
{
    std::memset(CellTextures[0], 64, sizeof CellTextures[0]);
    std::memset(CellTextures[1], 192, sizeof CellTextures[1]);
    struct Case {
        int rows;
        int row, column;
        int texture;
    } cases[] = {
        {5, 0, 0, 0}, {5, 0, 1, 1}, {5, 4, 0, 0}, {5, 1, 0, 1},
        {4, 0, 0, 1}, {4, 3, 0, 0}, {4, 3, 1, 1}, {4, 2, 2, 1},
    };
    for (const Case& k : cases) {
        StartGame(BoardSize(3, k.rows));
        Pixel* board = Buffer(SlotBoard);
        for (int i = 0; i < FramePixels; ++i)
            board[i] = Grey(128);
        DrawCellBackground(board, Buffer(SlotBackground));
        const ScreenRect c = CellRect(k.row, k.column);
        EXPECT_EQ(At(SlotBoard, c.x0 + 20, c.y0 + 20), Grey(k.texture == 0 ? 64 : 192))
            << k.rows << " rows, cell " << k.row << "," << k.column;
    }
}

class ComposeTest : public BoardBackgroundTest {
protected:
    // Colours the dither cannot change: red and blue multiples of 8,
    // green of 4.
    static constexpr Rgb8 Picture = {208, 40, 16}, Texture = {48, 160, 96};
    static Pixel Of(const Rgb8& c) { return PackRgb(c[0], c[1], c[2]); }
    void SetUp() override
    {
        BoardBackgroundTest::SetUp();
        WriteFile("PICTURES/_default.bmp", Bmp24(16, 16, [](int, int) { return Picture; }));
        WriteFile("TEXTURES/_default.bmp", Bmp24(16, 16, [](int, int) { return Texture; }));
        // Cells at height 128 leave the texture as it is; the hole map is
        // see-through in its left half.
        WriteFile("ALPHA/FIELDS0/_default.bmp", Bmp24(40, 40, [](int, int) { return Rgb8{0, 0, 128}; }));
        WriteFile("ALPHA/FIELDS1/_default.bmp", Bmp24(40, 40, [](int, int) { return Rgb8{0, 0, 128}; }));
        WriteFile("ALPHA/HOLES/_default.bmp",
                  Bmp24(40, 40, [](int x, int) { return Rgb8{0, 0, uint8_t(x < 20 ? 0 : 128)}; }));
        // Border tiles at height 128 too, except the raised set's
        // top-left corner.
        std::memset(BorderTiles20On, 128, sizeof BorderTiles20On);
        std::memset(BorderTiles10Off, 128, sizeof BorderTiles10Off);
        std::memset(BorderTiles20On, 0, 20 * 20);
        // A 3 x 2 board (BoardRect (260, 200)-(379, 279)) with a hole.
        StartGame(BoardSize(3, 2));
        Pole[MapPlane][1][2] = Hole;
    }
};

TEST_F(ComposeTest, LayersAndWhatTheCompositionPublishes)
{
    HintBufferReady = 1;
    ComposeBoardBackground();
    EXPECT_EQ(BackgroundComposed, 1);
    EXPECT_EQ(FullRedrawPending, 1);
    EXPECT_EQ(HintBufferReady, 0);
    EXPECT_EQ(CellTexturesLoaded, 1);
    EXPECT_EQ(HoleTextureLoaded, 1);
    EXPECT_EQ(std::memcmp(Buffer(SlotBoard), Buffer(SlotBackground), FrameBytes), 0);
    EXPECT_EQ(std::memcmp(Buffer(SlotPresented), Buffer(SlotBackground), FrameBytes), 0);
    const Pixel picture = Of(Picture), texture = Of(Texture);
    EXPECT_EQ(At(SlotBackground, 10, 10), picture);
    EXPECT_EQ(At(SlotBackground, 219, 240), picture);  // outside BoardRedrawRect
    EXPECT_EQ(At(SlotBackground, 300, 220), texture);  // a cell
    EXPECT_EQ(At(SlotBackground, 250, 230), texture);  // between the frame and the board
    EXPECT_EQ(At(SlotBackground, 225, 165), Grey(0));  // the frame's dark corner
    const ScreenRect hole = CellRect(1, 2);
    EXPECT_EQ(At(SlotBackground, hole.x0 + 5, hole.y0 + 5), picture);
    EXPECT_EQ(At(SlotBackground, hole.x0 + 25, hole.y0 + 5), texture);
}

TEST_F(ComposeTest, GreyAndSeeThroughLooks)
{
    const Pixel picture = Of(Picture), texture = Of(Texture);
    auto grey = [](Pixel p) {
        const int v = (RedOf(p) + GreenOf(p) + BlueOf(p)) / 3;
        return PackRgb(v, v, v);
    };
    MonochromeSetting = 1;
    ComposeBoardBackground();
    EXPECT_EQ(At(SlotBackground, 10, 10), grey(picture));
    EXPECT_EQ(At(SlotBackground, 300, 220), grey(texture));
    const ScreenRect hole = CellRect(1, 2);
    EXPECT_EQ(At(SlotBackground, hole.x0 + 5, hole.y0 + 5), grey(picture));

    // See-through: the board area is a 50 % mix with the picture, and a
    // second, sunken frame at relief 128 lies 10 pixels around the board.
    MonochromeSetting = 0;
    TransparencySetting = 1;
    ComposeBoardBackground();
    Pixel mixed = texture;
    BlendRow50(&mixed, &picture, 1);
    EXPECT_EQ(At(SlotBackground, 300, 220), mixed);
    EXPECT_EQ(At(SlotBackground, 250, 230), texture);  // outside the board: no mix
    EXPECT_EQ(At(SlotBackground, 10, 10), picture);
    // The hole's see-through half: the picture mixed with itself.
    EXPECT_EQ(At(SlotBackground, hole.x0 + 5, hole.y0 + 5), picture);
}

}  // namespace
