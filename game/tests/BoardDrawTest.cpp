// The board pass: the four-way redraw of changed cells, the unit geometry
// and sprites with their shadows and blends, the hint layer, the selected
// and moving unit with its sounds, and the fade of killed units, also run
// together with the turn machine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "GameTestBoard.h"
#include "engine/Board.h"
#include "engine/PlayerMove.h"
#include "engine/TurnPhases.h"
#include "platform/TestHooks.h"
#include "render/BoardBackground.h"
#include "render/BoardCells.h"
#include "render/DirtyRects.h"
#include "render/DisplaySettings.h"
#include "render/FrameBuffer.h"
#include "render/UnitSprites.h"
#include "ui/HintLevel.h"
#include "sound/SoundEffects.h"

inline std::ostream& operator<<(std::ostream& o, const ScreenRect& r)
{
    return o << "(" << r.x0 << "," << r.y0 << ")-(" << r.x1 << "," << r.y1 << ")";
}

namespace {

// Sprite k of both sizes: an opaque square of SpriteColour(k), two pixels
// in from every side.
Pixel SpriteColour(int k) { return PackRgb(8 * (k + 10), 4 * (k + 20), 240 - 8 * k); }
constexpr int Inset = 2;

// The background of buffer 1: every pixel names its place.
Pixel Ground(int x, int y) { return PackRgb(x * 8 % 256, y * 4 % 256, 96); }

Pixel Half(Pixel p) { return Pixel((p >> 1) & 0x7BEF); }
Pixel Mix50(Pixel a, Pixel b) { return Pixel(Half(a) + Half(b)); }

Pixel* Buffer(int slot) { return BufferTable.slot[slot]; }
Pixel At(int slot, int x, int y) { return Buffer(slot)[y * 640 + x]; }

class BoardDrawTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        for (int k = 0; k < UnitSpriteCount; ++k)
            for (int size : {SmallSprite, LargeSprite}) {
                Pixel* p = size == LargeSprite ? UnitSpriteSet.large + k * 32 * 32 : UnitSpriteSet.small + k * 24 * 24;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x) {
                        const bool in = x >= Inset && y >= Inset && x < size - Inset && y < size - Inset;
                        p[y * size + x] = in ? SpriteColour(k) : 0;
                    }
                MakeSpriteMask(size == LargeSprite ? UnitSpriteSet.largeMask[k] : UnitSpriteSet.smallMask[k], p, size,
                               size);
            }
    }

    // A new game of the given size; the background composed as buffers 1
    // and 2 and the presented buffer, a full redraw pending.
    void Board(const std::string& lines)
    {
        StartGame(lines);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                Buffer(SlotBackground)[y * 640 + x] = Ground(x, y);
        CopyFrameBuffer(Buffer(SlotBoard), Buffer(SlotBackground));
        CopyFrameBuffer(Buffer(SlotPresented), Buffer(SlotBackground));
        FullRedrawPending = 1;
        HintBufferReady = 0;
    }

    // One drawing pass, then the end of the pass as the present leaves it.
    void Pass()
    {
        DrawGameBoard();
        lastDirty.clear();
        for (int i = 0; i < DirtyRectList.count; ++i)
            lastDirty.push_back({DirtyRectList.x0[i], DirtyRectList.y0[i], DirtyRectList.x1[i], DirtyRectList.y1[i]});
        lastFull = FullRedrawPending;
        ResetDirtyRects();
        FullRedrawPending = 0;
    }

    // The top left of a cell.
    static int X(int column) { return BoardRect.x0 + column * DisplaySettings[WordCellWidth]; }
    static int Y(int row) { return BoardRect.y0 + row * DisplaySettings[WordCellHeight]; }

    // The cell in a buffer equals the same cell of another.
    static bool CellsEqual(int slotA, int slotB, int row, int column)
    {
        for (int y = Y(row); y < Y(row) + DisplaySettings[WordCellHeight]; ++y)
            for (int x = X(column); x < X(column) + DisplaySettings[WordCellWidth]; ++x)
                if (At(slotA, x, y) != At(slotB, x, y))
                    return false;
        return true;
    }

    static bool RectsEqual(int slotA, int slotB, const ScreenRect& r)
    {
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                if (At(slotA, x, y) != At(slotB, x, y))
                    return false;
        return true;
    }

    std::vector<ScreenRect> lastDirty;
    int32_t lastFull = 0;
};

// A 5 x 4 board of 40-pixel cells: BoardRect (220, 160)-(419, 319),
// BoardRedrawRect (180, 120)-(459, 359).
const std::string Small = BoardSize(5, 4);

TEST_F(BoardDrawTest, LiftAndGeometryOfTheDefaultLook)
{
    struct Lift {
        int h, dx, dy, sx, sy;
    } lifts[] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 1}, {4, 0, 0, 4, 3}, {20, -3, -2, 20, 14}, {24, -4, -2, 24, 17},
                 {-10, 2, 1, -9, -6}};
    for (const Lift& l : lifts) {
        const UnitLift u = UnitLiftAt(l.h);
        EXPECT_EQ(u.dx, l.dx) << l.h;
        EXPECT_EQ(u.dy, l.dy) << l.h;
        EXPECT_EQ(u.sx, l.sx) << l.h;
        EXPECT_EQ(u.sy, l.sy) << l.h;
    }

    Board(Small);
    // The default look: 32-pixel sprites at height 4.
    EXPECT_EQ(UnitLayerLook[0], (UnitLook{2, 0, 0, 4}));
    const int x = X(2), y = Y(1);
    UnitGeometry(1, 2, 2, 0, 0, 4, 3);
    EXPECT_EQ(SpriteRect, (ScreenRect{x + 4, y + 4, x + 35, y + 35}));
    EXPECT_EQ(ShadowRect, (ScreenRect{x + 8, y + 7, x + 39, y + 38}));
    EXPECT_EQ(UnitRect, (ScreenRect{x + 4, y + 4, x + 39, y + 38}));
    UnitGeometry(1, 2, 1, 0, 0, 1, 1);
    EXPECT_EQ(SpriteRect, (ScreenRect{x + 8, y + 8, x + 31, y + 31}));
    EXPECT_EQ(UnitRect, (ScreenRect{x + 8, y + 8, x + 32, y + 32}));
    // Clamped to BoardRedrawRect.
    UnitGeometry(3, 4, 2, 60, 60, 4, 3);
    EXPECT_EQ(SpriteRect, (ScreenRect{X(4) + 64, Y(3) + 64, 459, 359}));
    EXPECT_EQ(ShadowRect, (ScreenRect{X(4) + 68, Y(3) + 67, 459, 359}));
}

TEST_F(BoardDrawTest, SpritesShadowsAndBlendsByCode)
{
    Board(Small);
    // Row 0: a joker, a fixed joker, a hole, a stone; row 1: a colour.
    SetPlane(UnitPlane, {"EJHG0", "50000"});
    Pass();
    const int x = X(0), y = Y(0);
    const Pixel joker = SpriteColour(13);
    // In a 40-pixel cell at height 4 the sprite square is (4..35, 4..35) of
    // the cell, its opaque part (6..33), the shadow 4 right and 3 down.
    auto ground = [&](int column, int dx, int dy) { return Ground(X(column) + dx, y + dy); };
    auto board = [&](int column, int dx, int dy) { return At(SlotBoard, X(column) + dx, y + dy); };
    // The joker: soft ends of each run, copied inside, half-bright shadow.
    EXPECT_EQ(board(0, 20, 20), joker);
    EXPECT_EQ(board(0, 6, 20), Mix50(joker, ground(0, 6, 20)));
    EXPECT_EQ(board(0, 33, 20), Mix50(joker, Half(ground(0, 33, 20))));  // over the shadow
    EXPECT_EQ(board(0, 20, 6), Mix50(joker, ground(0, 20, 6)));  // first opaque row
    EXPECT_EQ(board(0, 37, 20), Half(ground(0, 37, 20)));       // shadow only
    EXPECT_EQ(board(0, 5, 20), ground(0, 5, 20));               // transparent, no shadow
    // The fixed joker: sprite 14's whole square mixed in, no shadow.
    EXPECT_EQ(board(1, 20, 20), Mix50(ground(1, 20, 20), joker));
    EXPECT_EQ(board(1, 4, 20), Half(ground(1, 4, 20)));
    EXPECT_EQ(board(1, 37, 20), ground(1, 37, 20));
    EXPECT_EQ(board(1, 3, 20), ground(1, 3, 20));
    // The hole draws as empty; the stone is sprite 16 mixed in.
    EXPECT_TRUE(CellsEqual(SlotBoard, SlotBackground, 0, 2));
    EXPECT_EQ(board(3, 20, 20), Mix50(ground(3, 20, 20), SpriteColour(15)));
    EXPECT_EQ(At(SlotBoard, X(0) + 20, Y(1) + 20), SpriteColour(4));
    // What was drawn reached the presented buffer.
    for (int c = 0; c < 5; ++c)
        EXPECT_TRUE(CellsEqual(SlotPresented, SlotBoard, 0, c)) << c;
    EXPECT_EQ(At(SlotBoard, x, y), Ground(x, y));
}

TEST_F(BoardDrawTest, SpriteNumbersComeFromTheDisplaySettings)
{
    struct Case {
        int code, word;  // word -1: left as it is
        int sprite;      // -1: nothing drawn
    } cases[] = {
        {5, -1, 4}, {5, 9, 8}, {5, 0, -1}, {5, 17, -1}, {5, -2, -1}, {16, -1, 15}, {18, -1, 15},
        {20, -1, -1}, {-3, -1, -1}, {127, -1, -1},
    };
    for (const Case& k : cases) {
        Board(Small);
        if (k.word >= 0 || k.word == -2)
            DisplaySettings[WordSpriteOfCode + k.code] = k.word;
        Pole[UnitPlane][0][0] = int8_t(k.code);
        Pass();
        const Pixel p = At(SlotBoard, X(0) + 20, Y(0) + 20), g = Ground(X(0) + 20, Y(0) + 20);
        if (k.sprite < 0)
            EXPECT_TRUE(CellsEqual(SlotBoard, SlotBackground, 0, 0)) << k.code << " " << k.word;
        else if (k.code >= 16)
            EXPECT_EQ(p, Mix50(g, SpriteColour(k.sprite))) << k.code << " " << k.word;
        else
            EXPECT_EQ(p, SpriteColour(k.sprite)) << k.code << " " << k.word;
        ResetDisplaySettingsState();
    }
}

TEST_F(BoardDrawTest, OnlyChangedOrDirtyCellsAreRedrawn)
{
    Board(Small);
    SetPlane(UnitPlane, {"12000", "30000"});
    Pass();
    ASSERT_EQ(At(SlotBoard, X(0) + 20, Y(0) + 20), SpriteColour(0));
    // A mark in each cell of buffer 2 shows whether the cell was restored.
    const Pixel mark = PackRgb(248, 0, 248);
    auto markCell = [&](int row, int column) { Buffer(SlotBoard)[(Y(row) + 1) * 640 + X(column) + 1] = mark; };
    auto marked = [&](int row, int column) { return At(SlotBoard, X(column) + 1, Y(row) + 1) == mark; };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            markCell(r, c);

    // Nothing changed: nothing is touched, nothing is marked dirty.
    Pass();
    EXPECT_TRUE(marked(0, 0));
    EXPECT_TRUE(lastDirty.empty());

    // A unit leaves (0, 0), one arrives on the empty (2, 2), (0, 1) changes
    // its colour, and a dirty rectangle lies over (1, 0).
    Pole[UnitPlane][0][0] = 0;
    Pole[UnitPlane][2][2] = 7;
    Pole[UnitPlane][0][1] = 9;
    AddDirtyRect(X(0) + 10, Y(1) + 10, X(0) + 12, Y(1) + 12);
    Pass();
    EXPECT_TRUE(CellsEqual(SlotBoard, SlotBackground, 0, 0));  // exactly the background
    EXPECT_TRUE(CellsEqual(SlotPresented, SlotBackground, 0, 0));
    EXPECT_TRUE(marked(2, 2));  // drawn without a restore
    EXPECT_EQ(At(SlotBoard, X(2) + 20, Y(2) + 20), SpriteColour(6));
    EXPECT_FALSE(marked(0, 1));
    EXPECT_EQ(At(SlotBoard, X(1) + 20, Y(0) + 20), SpriteColour(8));
    EXPECT_FALSE(marked(1, 0));  // dirty: restored and drawn again
    EXPECT_EQ(At(SlotBoard, X(0) + 20, Y(1) + 20), SpriteColour(2));
    EXPECT_TRUE(marked(3, 3));  // empty and clean: untouched
    for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {1, 0}, {2, 2}})
        EXPECT_TRUE(CellsEqual(SlotPresented, SlotBoard, r, c)) << r << "," << c;
    // Cells (0, 0) and (0, 1) merged into one rectangle; then (1, 0), (2, 2).
    EXPECT_EQ(lastDirty, (std::vector<ScreenRect>{{X(0) + 10, Y(1) + 10, X(0) + 12, Y(1) + 12},
                                                   {X(0), Y(0), X(2) - 1, Y(1) - 1},
                                                   {X(0), Y(1), X(1) - 1, Y(2) - 1},
                                                   {X(2), Y(2), X(3) - 1, Y(3) - 1}}));
    EXPECT_EQ(DisplaySettings[WordLookBack], 2);
    EXPECT_EQ(DirtyRectList.merge, 0);

    // A new look redraws every unit of the layer.
    markCell(0, 1);
    SetUnitsDesign(0, 1, 0, 0, 1);
    Pass();
    EXPECT_FALSE(marked(0, 1));
    // The 24-pixel sprite's opaque part starts at 10 of the cell.
    EXPECT_EQ(At(SlotBoard, X(1) + 20, Y(0) + 20), SpriteColour(8));
    EXPECT_EQ(At(SlotBoard, X(1) + 6, Y(0) + 20), Ground(X(1) + 6, Y(0) + 20));
}

TEST_F(BoardDrawTest, HintLayerShowsTheStockAndGoesAtOnce)
{
    Board(Small);
    SetPlane(UnitPlane, {"00000", "00000", "00000", "11000"});
    SetPlane(StockPlane, {"02300", "00400"});
    Pass();
    EXPECT_EQ(HintBufferReady, 0);
    HintLevel = 3;
    Pass();
    // Layer 1 by default: 24-pixel sprites at height 0, in buffer 3 over
    // a copy of buffer 2, the whole screen presented once.
    EXPECT_EQ(lastFull, 1);
    EXPECT_EQ(HintBufferReady, 1);
    EXPECT_EQ(At(SlotBoardHint, X(1) + 20, Y(0) + 20), SpriteColour(1));
    EXPECT_EQ(At(SlotPresented, X(1) + 20, Y(0) + 20), SpriteColour(1));
    EXPECT_EQ(At(SlotBoard, X(1) + 20, Y(0) + 20), Ground(X(1) + 20, Y(0) + 20));
    EXPECT_TRUE(CellsEqual(SlotBoardHint, SlotBoard, 3, 0));
    // A unit of the board that changes under a hint cell is redrawn in
    // both layers.
    Pole[UnitPlane][1][2] = 5;
    Pass();
    EXPECT_EQ(At(SlotBoard, X(2) + 20, Y(1) + 20), SpriteColour(4));
    EXPECT_EQ(At(SlotPresented, X(2) + 20, Y(1) + 20), SpriteColour(3));
    EXPECT_EQ(lastFull, 0);

    // Hint level 1: the next pass erases every hint unit.
    HintLevel = 1;
    Pass();
    EXPECT_EQ(HintLayerShown, 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            EXPECT_TRUE(CellsEqual(SlotPresented, SlotBoard, r, c)) << r << "," << c;
            EXPECT_TRUE(CellsEqual(SlotBoardHint, SlotBoard, r, c)) << r << "," << c;
        }
    // Back to 3 after a change of level: buffer 3 copied again, the whole
    // screen presented once.
    SetHintLevel(3);
    EXPECT_EQ(HintBufferReady, 0);
    Pass();
    EXPECT_EQ(lastFull, 1);
    EXPECT_EQ(At(SlotPresented, X(1) + 20, Y(0) + 20), SpriteColour(1));
}

// unitsdesign 4: layer 0 (2, 0, -1, 1), pulse size 20.
const std::string Design4 = Small + "unitsdesign=4;\n";

TEST_F(BoardDrawTest, SelectedUnitPulsesWithAJumpAndADropEachPeriod)
{
    Board(Design4);
    SetPlane(UnitPlane, {"00000", "00600"});
    SelectedCell = MoveOrigin = {2, 1};
    MovedCode = 6;
    SelectTime = GetTimeMs();
    MoveAnim = 1;
    // Period 4 x 100 ms: height 1 at its ends, 20 in its middle.
    const int x = X(2), y = Y(1);
    struct Step {
        int at;  // ms since the selection
        std::vector<int32_t> sounds;
        ScreenRect unit;
    } steps[] = {
        {0, {SoundUnitJump}, {x + 4, y + 3, x + 36, y + 35}},
        {200, {}, {x + 1, y + 1, x + 52, y + 46}},  // sprite (-3, -3), shadow (20, 14)
        {359, {}, {x + 4, y + 3, x + 39, y + 37}},  // height 4 on the way down
        {360, {SoundUnitDrop}, {x + 4, y + 3, x + 39, y + 37}},
        {399, {}, {x + 4, y + 3, x + 36, y + 35}},
        {400, {SoundUnitJump}, {x + 4, y + 3, x + 36, y + 35}},
        {600, {}, {x + 1, y + 1, x + 52, y + 46}},
    };
    int now = 0;
    for (const Step& s : steps) {
        AdvanceTestClock(s.at - now);
        now = s.at;
        ResetRequestedEffects();
        Pass();
        EXPECT_EQ(RequestedEffects(), s.sounds) << s.at;
        EXPECT_EQ(MoveAnimRect, s.unit) << s.at;
        EXPECT_EQ(MoveAnimShown, 1);
    }
    // At the top the sprite sits 3 up and left of its place, over the
    // cell's background (the board itself shows the cell empty).
    EXPECT_EQ(At(SlotPresented, x + 1 + 16, y + 1 + 16), SpriteColour(5));
    EXPECT_TRUE(CellsEqual(SlotBoard, SlotBackground, 1, 2));

    // Landing: the drop not yet heard plays, the last picture goes.
    AdvanceTestClock(50);
    Pass();
    ResetRequestedEffects();
    MoveAnim = 0;
    Pass();
    EXPECT_EQ(RequestedEffects(), (std::vector<int32_t>{SoundUnitDrop}));
    EXPECT_EQ(MoveAnimShown, 0);
    // The unit is back on the board at its cell; the last picture's place
    // shows the board again.
    EXPECT_TRUE(CellsEqual(SlotPresented, SlotBoard, 1, 2));
    EXPECT_TRUE(RectsEqual(SlotPresented, SlotBoard, MoveAnimShownRect));
    EXPECT_EQ(At(SlotBoard, x + 20, y + 20), SpriteColour(5));
    ResetRequestedEffects();
    Pass();
    EXPECT_TRUE(RequestedEffects().empty());
}

TEST_F(BoardDrawTest, WalkStepSlidesAndFlightsOfNoDistanceLand)
{
    Board(Small);  // height 4, pulse size 24
    MovedCode = 3;
    StepFromCell = {0, 1};
    SelectedCell = {1, 1};
    StepStartTime = GetTimeMs();
    MoveAnim = 3;
    AdvanceTestClock(50);
    Pass();
    // Half way: 20 pixels along, the sprite not raised, the shadow at its
    // widest (height 24: (24, 17)).
    EXPECT_EQ(SpriteRect, (ScreenRect{X(0) + 24, Y(1) + 4, X(0) + 55, Y(1) + 35}));
    EXPECT_EQ(ShadowRect, (ScreenRect{X(0) + 48, Y(1) + 21, X(0) + 79, Y(1) + 52}));
    EXPECT_EQ(At(SlotPresented, X(0) + 40, Y(1) + 20), SpriteColour(2));

    // A step across the board's edge lifts in its start cell.
    SelectedCell = {4, 1};
    Pass();
    EXPECT_EQ(SpriteRect, (ScreenRect{X(0) + 4, Y(1) + 4, X(0) + 35, Y(1) + 35}));

    // A flight of no distance (no duration) counts as one of 1 ms.
    ResetRequestedEffects();
    MoveAnim = 4;
    StepFromCell = SelectedCell = {3, 2};
    FlightTime = 0;
    StepStartTime = GetTimeMs();
    Pass();
    EXPECT_EQ(SpriteRect, (ScreenRect{X(3) + 4, Y(2) + 4, X(3) + 35, Y(2) + 35}));
    // A flight: jump, then the flight sound from 10 %, the drop from 90 %.
    ResetRequestedEffects();
    UnitSoundState = 0;
    StepFromCell = {0, 0};
    SelectedCell = {4, 3};
    FlightTime = 200;
    StepStartTime = GetTimeMs();
    std::vector<int32_t> heard;
    for (int t = 0; t <= 200; t += 10) {
        Pass();
        for (int32_t e : RequestedEffects())
            heard.push_back(e);
        ResetRequestedEffects();
        if (t == 100) {
            EXPECT_EQ(SpriteRect.x0, X(2) + 4);  // half of 4 columns
        }
        AdvanceTestClock(10);
    }
    EXPECT_EQ(heard, (std::vector<int32_t>{SoundUnitJump, SoundUnitFly, SoundUnitDrop}));
}

TEST_F(BoardDrawTest, KillFadeRunsOverItsDurationAndEndsOnePassAfterThree)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int realtime;
        float killTime;
        int speed;
        int duration;
    } cases[] = {
        {0, 0.0f, 100, 300}, {0, 0.0f, 20, 60},      {0, 5000.0f, 2000, 3000}, {1, 5000.0f, 100, 3000},
        {1, 250.9f, 100, 250}, {1, nan, 100, 1},     {1, -40.0f, 100, 1},      {1, 1e30f, 100, 3000},
    };
    for (const Case& k : cases) {
        Board(Small);
        SetPlane(UnitPlane, {"00000", "00000", "00000", "01110"});
        Pass();
        realtimeflag = k.realtime;
        phskilltime = k.killTime;
        DisplaySettings[WordAnimationSpeed] = k.speed;
        // The kill: the units leave the board, the kill plane keeps them.
        CopyPlane(KillPlane, UnitPlane);
        ClearPlane(UnitPlane);
        KillFadePending = 1;
        Pass();
        EXPECT_EQ(KillFadePending, 2) << k.duration;
        if (k.duration >= 4) {
            // Half way the killed units are half faded into the background.
            AdvanceTestClock(k.duration / 2);
            Pass();
            const int x = X(2) + 20, y = Y(3) + 20;
            const Pixel g = Ground(x, y), u = SpriteColour(0);
            const int f = k.duration / 2 * 128 / k.duration;
            auto mix = [&](int a, int b) { return std::min(255, (f * a + (128 - f) * b) >> 7); };
            EXPECT_EQ(At(SlotPresented, x, y), PackRgb(mix(RedOf(g), RedOf(u)), mix(GreenOf(g), GreenOf(u)),
                                                       mix(BlueOf(g), BlueOf(u))))
                << k.duration;
            EXPECT_EQ(lastDirty.size(), 3u);
            // The board layer still shows the killed units.
            EXPECT_EQ(At(SlotBoard, x, y), u);
            AdvanceTestClock(k.duration - 1 - k.duration / 2);
            Pass();
            EXPECT_EQ(KillFadePending, 2) << k.duration;
        }
        AdvanceTestClock(k.duration < 4 ? k.duration : 1);
        Pass();
        EXPECT_EQ(KillFadePending, 3) << k.duration;
        Pass();
        EXPECT_EQ(KillFadePending, 0) << k.duration;
        // That pass showed the board without the killed units.
        EXPECT_TRUE(CellsEqual(SlotPresented, SlotBackground, 3, 2)) << k.duration;
        EXPECT_TRUE(CellsEqual(SlotBoard, SlotBackground, 3, 2)) << k.duration;
    }
}

TEST_F(BoardDrawTest, BoardsLargerThanTheScreenStayInsideTheBuffers)
{
    const Pixel sentinel = 0x5A5A;
    auto fillSentinels = [&] {
        for (int b = 3; b < FrameBufferCount; ++b)
            for (int i = 0; i < FramePixels; ++i)
                FrameBuffers[b].pixels[i] = sentinel;
    };
    auto sentinelsKept = [&](int from) {
        for (int b = from; b < FrameBufferCount; ++b)
            for (int i = 0; i < FramePixels; ++i)
                if (FrameBuffers[b].pixels[i] != sentinel)
                    return false;
        return true;
    };
    // 32 x 24 cells of 40 pixels: only the top-left 16 x 12 are on the
    // screen. Units, stock and a kill off the screen draw nothing.
    Board(BoardSize(32, 24));
    ASSERT_EQ(BoardRect, (ScreenRect{0, 0, 639, 479}));
    fillSentinels();
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 32; ++c)
            Pole[UnitPlane][r][c] = int8_t(r >= 12 || c >= 16 ? 1 + (r + c) % 12 : 0);
    Pass();
    EXPECT_TRUE(sentinelsKept(3));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(At(SlotBoard, x, y), Ground(x, y)) << x << "," << y;
    CopyPlane(KillPlane, UnitPlane);
    KillFadePending = 1;
    Pass();
    AdvanceTestClock(100);
    Pass();
    EXPECT_TRUE(lastDirty.empty());
    KillFadePending = 0;
    HintLevel = 3;
    CopyPlane(StockPlane, UnitPlane);
    Pass();
    EXPECT_TRUE(sentinelsKept(4));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(At(SlotPresented, x, y), Ground(x, y)) << x << "," << y;

    // 20 rows of 24-pixel cells fill the screen's height: the 32-pixel
    // sprites of the last row are cut at row 479, showing their upper rows.
    HintLevel = 0;  // and no hint layer left to erase: buffer 3 stays as it is
    HintLayerShown = 0;
    Board(BoardSize(3, 20) + "horlenpole=24;\nverlenpole=24;\n");
    ASSERT_EQ(BoardRect.y1, 479);
    fillSentinels();
    SetPlane(UnitPlane, {});
    Pole[UnitPlane][19][1] = 2;
    Pole[UnitPlane][19][2] = 16;
    Pass();
    EXPECT_TRUE(sentinelsKept(3));
    // The sprite square starts 4 rows above the cell (at 452): row 479 is
    // its row 27, opaque.
    EXPECT_EQ(At(SlotBoard, X(1) + 12, 479), SpriteColour(1));
    EXPECT_EQ(At(SlotBoard, X(2) + 12, 479), Mix50(Ground(X(2) + 12, 479), SpriteColour(15)));
    EXPECT_EQ(At(SlotBoard, X(1) + 12, 452 + Inset), Mix50(SpriteColour(1), Ground(X(1) + 12, 452 + Inset)));
}

TEST_F(BoardDrawTest, TheFadeLetsTheTurnMachineGoOnAfterAKill)
{
    InitGameRandom();
    Board(Small + "phnumcolors=3.0;\nkillphscore=1;\nminnumkillhor=3;\nphnumforstepcomp=1.0;\n");
    // Passes of the main loop: the board drawn, then one phase step.
    auto mainLoopPass = [&] {
        Pass();
        GameTurnProc();
        AdvanceTestClock(20);
    };
    for (int i = 0; i < 50 && TurnPhase != 7; ++i)
        mainLoopPass();
    ASSERT_EQ(TurnPhase, 7);
    SetPlane(UnitPlane, {"00000", "00000", "00000", "11000"});
    SetPlane(StockPlane, {"00000", "00000", "00000", "00100"});
    PassTheMove();
    // The stock unit drops and makes a run of three: the kill waits for the
    // fade, which the drawing runs and ends.
    std::vector<int32_t> fade = {KillFadePending};
    const int32_t start = GetTimeMs();
    int32_t killedAt = 0;
    for (int i = 0; i < 100 && TurnPhase != 7; ++i) {
        mainLoopPass();
        if (KillFadePending != fade.back()) {
            fade.push_back(KillFadePending);
            if (KillFadePending == 1)
                killedAt = GetTimeMs();
        }
    }
    EXPECT_EQ(TurnPhase, 7);
    EXPECT_EQ(fade, (std::vector<int32_t>{0, 1, 2, 3, 0}));
    EXPECT_EQ(GameScore, 3);
    EXPECT_GE(GetTimeMs() - killedAt, 300);
    EXPECT_LT(GetTimeMs() - start, 1000);
    EXPECT_TRUE(CellsEqual(SlotPresented, SlotBackground, 3, 0));
}

}  // namespace
