/*
 * Checks how the rules lines of a level become the state of a running game: cell sizes, board
 * rectangles, clamped values, unit looks, cleared counters and the level map. The tests pass level
 * lines to NewGameWith and then read the globals it leaves behind. Those globals are shared, so
 * the reset test first fills them with leftovers; it then calls rules2game directly to switch to a
 * level that its text did not define.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "GameTestBoard.h"
#include "render/BoardCells.h"
#include "render/DisplaySettings.h"

using RulesGame = GameTest;

// Board rectangles include their last pixel and are centred on the 640 by 480 screen. In the first
// case the cells are 40 pixels, so ten take 400: x runs from (640 - 400) / 2 = 120 to 519 and y
// from 40 to 439. The redraw rectangle reaches 40 pixels further on each side, cut to the screen;
// the second case shows that this margin stays 40 even when a cell is 1 pixel wide.
TEST_F(RulesGame, ClampsAndGeometry)
{
    // A length of 0 becomes 40, while -3 is raised to 1 and 64 is held at 40. The last two cases
    // ask for 32 and 99 columns of 40 pixels, more than fits, and expect a board 640 pixels wide;
    // -2 rows give one row, y 220 to 259.
    struct Case {
        std::string lines;
        int32_t cellW, cellH;
        ScreenRect board, redraw;
    } cases[] = {
        {"horlenpole=0;\nverlenpole=0;\nhnumpoles=10;\nvnumpoles=10;\n", 40, 40,
         {120, 40, 519, 439}, {80, 0, 559, 479}},
        {"horlenpole=-3;\nverlenpole=64;\nhnumpoles=10;\nvnumpoles=5;\n", 1, 40,
         {315, 140, 324, 339}, {275, 100, 364, 379}},
        {"horlenpole=40;\nverlenpole=20;\nhnumpoles=32;\nvnumpoles=24;\n", 40, 20,
         {0, 0, 639, 479}, {0, 0, 639, 479}},
        {"horlenpole=40;\nverlenpole=40;\nhnumpoles=99;\nvnumpoles=-2;\n", 40, 40,
         {0, 220, 639, 259}, {0, 180, 639, 299}},
    };
    for (const Case& c : cases) {
        NewGameWith(c.lines);
        EXPECT_EQ(DisplaySettings[WordCellWidth], c.cellW) << c.lines;
        EXPECT_EQ(DisplaySettings[WordCellHeight], c.cellH) << c.lines;
        EXPECT_EQ(horlenpole, c.cellW);
        EXPECT_EQ(BoardRect.x0, c.board.x0) << c.lines;
        EXPECT_EQ(BoardRect.y0, c.board.y0) << c.lines;
        EXPECT_EQ(BoardRect.x1, c.board.x1) << c.lines;
        EXPECT_EQ(BoardRect.y1, c.board.y1) << c.lines;
        EXPECT_EQ(BoardRedrawRect.x0, c.redraw.x0) << c.lines;
        EXPECT_EQ(BoardRedrawRect.y0, c.redraw.y0) << c.lines;
        EXPECT_EQ(BoardRedrawRect.x1, c.redraw.x1) << c.lines;
        EXPECT_EQ(BoardRedrawRect.y1, c.redraw.y1) << c.lines;
    }
}

TEST_F(RulesGame, ValueClamps)
{
    NewGameWith("hnumpoles=10;\nvnumpoles=10;\nminallphnums=500;\nsrcphradius=0;\n"
          "figurehorlen=3;\nfigureverlen=4;\nfigurenumnphs=30;\nnphsfigureshape=11;\n"
          "nphnumcolors1=0;\nnphnumcolors2=0;\nnphnumcolorsmax=5;\n"
          "phnumcolors=nan;\nnphjokerprobab=inf;\npoliminosize=-4;\nsrcgroupverlen=0;\n");
    EXPECT_EQ(minallphnums, 100);
    EXPECT_EQ(srcphradius, 32767);
    // The limit follows the figure's size: 30 is held at figurehorlen * figureverlen = 3 * 4 = 12.
    EXPECT_EQ(figurenumnphs, 12);
    EXPECT_EQ(nphsfigureshape, 0);  // the unusable set
    // With nphnumcolors1 and nphnumcolors2 both 0, the given 5 is replaced by 100. In the next
    // block nphnumcolors2 is 3, and a maximum of -5 is raised to 0 instead.
    EXPECT_EQ(nphnumcolorsmax, 100);
    // Ordered comparisons with a NaN are false, so a careless clamp could let it through.
    EXPECT_EQ(phnumcolors, 1.0f);
    EXPECT_EQ(nphjokerprobab, 1.0f);
    EXPECT_EQ(poliminosize, 1);
    EXPECT_EQ(srcgroupverlen, 1);

    NewGameWith("nphnumcolors1=-2;\nnphnumcolors2=3;\nnphnumcolorsmax=-5;\nphnumcolors=-inf;\n"
          "nphjokerprobab=-0.5;\nnphsfigureshape=-3;\nfigurehorlen=9;\nfigureverlen=0;\n"
          "figurenumnphs=0;\nsrcphradius=5;\nminallphnums=-1;\n");
    EXPECT_EQ(nphnumcolors1, 0);
    EXPECT_EQ(nphnumcolorsmax, 0);
    EXPECT_EQ(phnumcolors, 1.0f);
    EXPECT_EQ(nphjokerprobab, 0.0f);
    EXPECT_EQ(nphsfigureshape, 0);
    EXPECT_EQ(figurehorlen, 7);
    EXPECT_EQ(figureverlen, 1);
    // The lower limit of 1 applies here; the clamped 7 by 1 figure would allow up to 7.
    EXPECT_EQ(figurenumnphs, 1);
    EXPECT_EQ(srcphradius, 5);
    EXPECT_EQ(minallphnums, 0);

    NewGameWith("phnumcolors=30.5;\nnphsfigureshape=40;\n");
    EXPECT_EQ(phnumcolors, 12.0f);
    EXPECT_EQ(nphsfigureshape, 0);  // 40 -> 11, the unusable set -> 0
    NewGameWith("nphsfigureshape=5;\n");
    EXPECT_EQ(nphsfigureshape, 5);
}

TEST_F(RulesGame, UnitLook)
{
    // The second layer's offsetY depends on both keys: it is 0 where nextphfrom is 0 or 1, and
    // with nextphfrom 2 it is 5, 4, 2 and 8 for designs 1, 2, 4 and 0. Design 9 expects the same
    // first layer and pulse size as design 0.
    struct Case {
        int32_t design, nextphfrom;
        UnitLook layer0, layer1;
        int32_t pulse;
    } cases[] = {
        {1, 0, {2, 0, 0, 1}, {1, 0, 0, 0}, 24}, {1, 2, {2, 0, 0, 1}, {1, 0, 5, 0}, 24},
        {2, 2, {2, 0, -1, 1}, {1, 0, 4, 0}, 24}, {3, 1, {2, 0, -1, 1}, {1, 0, 0, 0}, 22},
        {4, 2, {2, 0, -1, 1}, {1, 0, 2, 0}, 20}, {0, 2, {2, 0, 0, 4}, {1, 0, 8, 0}, 24},
        {9, 0, {2, 0, 0, 4}, {1, 0, 0, 0}, 24},
    };
    for (const Case& c : cases) {
        NewGameWith("unitsdesign=" + std::to_string(c.design) + ";\nnextphfrom=" + std::to_string(c.nextphfrom) + ";\n");
        const UnitLook& a = UnitLayerLook[0];
        const UnitLook& b = UnitLayerLook[1];
        EXPECT_EQ((std::array{a.mode, a.offsetX, a.offsetY, a.height}),
                  (std::array{c.layer0.mode, c.layer0.offsetX, c.layer0.offsetY, c.layer0.height}))
            << c.design;
        EXPECT_EQ((std::array{b.mode, b.offsetX, b.offsetY, b.height}),
                  (std::array{c.layer1.mode, c.layer1.offsetX, c.layer1.offsetY, c.layer1.height}))
            << c.design << " " << c.nextphfrom;
        EXPECT_EQ(UnitPulseSize, c.pulse);
    }
}

TEST_F(RulesGame, NewGameClearsBoardAndCounters)
{
    // Nonzero leftovers make sure that a zero found below was written by the new game.
    std::memset(Pole, 5, sizeof Pole);
    GameTurn = 9;
    ManPhase = 3;
    MoveAnim = 2;
    GiveUpRequest = 1;
    UndoRequest = 1;
    ManKilled = 1;
    GameOverState = 1;
    TurnPhase = 7;
    NewGameWith("startgamescore=250;\n");
    EXPECT_EQ(LevelDefined, 1);
    EXPECT_EQ(GameScore, 250);
    EXPECT_EQ(GameTurn, 0);
    EXPECT_EQ(ManPhase, 0);
    EXPECT_EQ(MoveAnim, 0);
    EXPECT_EQ(GiveUpRequest, 0);
    EXPECT_EQ(UndoRequest, 0);
    EXPECT_EQ(ManKilled, 0);
    EXPECT_EQ(GameOverState, 1);  // left to the new-game start
    EXPECT_EQ(TurnPhase, 7);
    // The map plane is covered too and ends up empty, since this text has no levelmap. ASSERT
    // stops at the first wrong cell instead of reporting each one.
    for (int p = 0; p < PlaneCount; ++p)
        for (int r = 0; r < PoleRows; ++r)
            for (int c = 0; c < PoleColumns; ++c)
                ASSERT_EQ(Pole[p][r][c], 0);

    // An undefined level plays on the all-zero block, raised to its clamps.
    SkillLevel = 3;
    rules2game();
    EXPECT_EQ(LevelDefined, 0);
    EXPECT_EQ(hnumpoles, 1);
    EXPECT_EQ(horlenpole, 40);
}

TEST_F(RulesGame, LevelMaps)
{
    // The same map written as one piece and as two pieces on two lines.
    for (const char* map : {"\"123\\r\\n456\";\n", "\"123\\r\\n\"\n\"456\";\n"}) {
        // The doubled backslashes put the escapes themselves into the rules text, and the parser
        // turns them into the row break.
        NewGameWith(std::string("hnumpoles=8;\nvnumpoles=8;\nlevelmap=") + map);
        EXPECT_EQ(LevelHasMap, 1);
        EXPECT_EQ(Pole[MapPlane][0][0], 1);
        EXPECT_EQ(Pole[MapPlane][0][2], 3);
        EXPECT_EQ(Pole[MapPlane][1][0], 4);
        EXPECT_EQ(Pole[MapPlane][1][2], 6);
        EXPECT_EQ(Pole[MapPlane][0][3], 0);
    }

    NewGameWith("hnumpoles=8;\nvnumpoles=8;\nlevelmap=\"0000\\r\\n00\";\n");
    EXPECT_EQ(LevelHasMap, 0);  // nothing but "0"

    // Codes: "A".."J" are 10..19, letters beyond and other characters 0; a
    // lone "\n" takes a cell.
    NewGameWith("hnumpoles=32;\nvnumpoles=24;\nlevelmap=\"ABCDEFGHIJKz{ \\n7\";\n");
    // K, z, the brace, the blank and the line feed fill columns 10 to 14 with 0, so the 7 lands in
    // column 15.
    const int8_t row0[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0, 0, 0, 7};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(Pole[MapPlane][0][c], row0[c]) << c;

    // A row of 40 characters fills 32 cells; a 25th row is ignored; a map
    // ending in a lone carriage return stops there.
    std::string rows = "\n\"" + std::string(40, '2') + "\\r\\n\"";
    for (int r = 1; r < 24; ++r)
        rows += "\n\"3\\r\\n\"";
    rows += "\n\"9999\"";
    NewGameWith("hnumpoles=32;\nvnumpoles=24;\nlevelmap=" + rows + ";\n");
    EXPECT_EQ(Pole[MapPlane][0][31], 2);
    EXPECT_EQ(Pole[MapPlane][23][0], 3);
    int32_t filled = 0;
    for (int r = 0; r < PoleRows; ++r)
        for (int c = 0; c < PoleColumns; ++c) {
            filled += Pole[MapPlane][r][c] != 0;
            EXPECT_NE(Pole[MapPlane][r][c], 9);
        }
    // Row 0 gives 32 cells and rows 1 to 23 one each, 55 in all; a 9 anywhere would come from the
    // 25th row.
    EXPECT_EQ(filled, 32 + 23);

    NewGameWith("hnumpoles=4;\nvnumpoles=4;\nlevelmap=\"12\\r\";\n");
    EXPECT_EQ(Pole[MapPlane][0][1], 2);
    EXPECT_EQ(Pole[MapPlane][1][0], 0);

    // Map cells outside the used board do not count as a map.
    NewGameWith("hnumpoles=2;\nvnumpoles=2;\nlevelmap=\"0005\";\n");
    EXPECT_EQ(LevelHasMap, 0);
    // The 5 is still stored, in column 3 of a board two columns wide.
    EXPECT_EQ(Pole[MapPlane][0][3], 5);
}
