// The status lines and the column counters: their texts and colours, and
// the rule that a line is drawn again only when it changed or was drawn
// over.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "GameTest.h"
#include "ReadBackFont.h"
#include "engine/Board.h"
#include "engine/Rules.h"
#include "render/DirtyRects.h"
#include "render/DisplaySettings.h"
#include "render/FrameBuffer.h"
#include "ui/HintLevel.h"
#include "ui/Input.h"
#include "ui/Screens.h"
#include "ui/StatusLines.h"

namespace {

constexpr Pixel Backdrop = 0x0841;

class StatusLinesTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        UseReadBackFont();
        std::fill_n(BufferTable.slot[SlotBoard], FramePixels, Backdrop);
        std::fill_n(Screen(), FramePixels, Backdrop);
        LevelDefined = 1;
        ScreenId = ScreenGame;
    }
    static Pixel* Screen() { return BufferTable.slot[SlotPresented]; }
    static std::string Line0()
    {
        char text[StatusTextSize];
        FormatStatusLine0(text);
        return text;
    }
    static std::string Line23()
    {
        char text[StatusTextSize];
        FormatStatusLine23(text);
        return text;
    }
    // The dirty rectangles of the pass as (x0, y0, x1, y1) quadruples.
    static std::vector<std::vector<int32_t>> Dirty()
    {
        std::vector<std::vector<int32_t>> rects;
        const DirtyRectListType& d = DirtyRectList;
        for (int32_t i = 0; i < d.count; ++i)
            rects.push_back({d.x0[i], d.y0[i], d.x1[i], d.y1[i]});
        return rects;
    }
};

TEST_F(StatusLinesTest, LineZeroTellsTheStateAndByHintTheUpperStock)
{
    struct Case {
        int32_t defined, demo, gameOver, screen, hint, upper, turn;
        const char* text;
    };
    const Case cases[] = {
        {1, 0, 0, ScreenGame, 1, 5, 12, "  MENU     Game Go!      Upper stock 5     Turns 12       MENU"},
        {1, 0, 0, ScreenGameMenus, 2, -3, 0, "  MENU     Game Paused   Upper stock -3    Turns 0        MENU"},
        {1, 0, 0, ScreenGame, 0, 5, 12, "  MENU     Game Go!                        Turns 12       MENU"},
        {1, 0, 1, ScreenGame, 3, 0, 99, "  MENU     Game End!     Upper stock 0     Turns 99       MENU"},
        {1, 1, 1, ScreenGame, 1, 0, 1, "  MENU     Game Demo!    Upper stock 0     Turns 1        MENU"},
        {0, 1, 1, ScreenGame, 1, 0, 1, "  MENU     Error!        Upper stock 0     Turns 1        MENU"},
        // Longer numbers push the line on; it is cut at 64 characters.
        {1, 0, 0, ScreenGame, 1, INT_MIN, 123456789,
         "  MENU     Game Go!      Upper stock -2147483648    Turns 123456"},
    };
    for (const Case& c : cases) {
        LevelDefined = c.defined;
        DemoMode = c.demo;
        GameOverState = c.gameOver;
        ScreenId = c.screen;
        SetHintLevel(c.hint);
        UpperStock = c.upper;
        GameTurn = c.turn;
        EXPECT_EQ(Line0(), c.text);
    }
}

TEST_F(StatusLinesTest, LineTwentyThreeNamesTheLevelScoreAndGame)
{
    struct Case {
        int32_t skill, score;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "  Level Kids               Score  0                   Tessaran"},
        {2, 4711, "  Level Normal             Score  4711                Tessaran"},
        {3, 999999, "  Level Hard               Score  999999              Tessaran"},
        // A skill outside 0..3 is held within it.
        {7, 1, "  Level Hard               Score  1                   Tessaran"},
        {-1, 1, "  Level Kids               Score  1                   Tessaran"},
        {1, 1000000, "  Level Easy               Score  1000000              Tessaran"},
        {1, INT_MIN, "  Level Easy               Score  -2147483648              Tessa"},
    };
    for (const Case& c : cases) {
        SkillLevel = c.skill;
        GameScore = c.score;
        EXPECT_EQ(Line23(), c.text);
    }
}

TEST_F(StatusLinesTest, LinesAreDrawnInTheStockColourOnlyWhenChangedOrDrawnOver)
{
    SetHintLevel(0);  // no counters
    GameTurn = 7;
    UpperStock = 2;
    DrawStatusLines();
    EXPECT_EQ(ReadText(Screen(), ScreenWidth, 0, 0, 22, 3), "  MENU     Game Go!   ");
    EXPECT_EQ(ReadText(Screen(), ScreenWidth, 0, 460, 14, 3), "  Level Normal");
    EXPECT_EQ(Dirty(), (std::vector<std::vector<int32_t>>{{0, 0, 619, 19}, {0, 460, 619, 479}}));

    ResetDirtyRects();
    DrawStatusLines();
    EXPECT_TRUE(Dirty().empty()) << "nothing changed";

    // Drawn over: only that line again.
    ResetDirtyRects();
    AddDirtyRect(600, 470, 610, 475);
    std::fill_n(Screen() + 460 * ScreenWidth, 20 * ScreenWidth, Pixel(0));
    DrawStatusLines();
    EXPECT_EQ(Dirty().size(), 2u);
    EXPECT_EQ(ReadText(Screen(), ScreenWidth, 0, 460, 14, 3), "  Level Normal");

    // The upper stock below 0 turns both lines to colour 4.
    ResetDirtyRects();
    UpperStock = -1;
    DrawStatusLines();
    EXPECT_EQ(Dirty().size(), 2u);
    EXPECT_EQ(ReadText(Screen(), ScreenWidth, 0, 0, 22, 4), "  MENU     Game Go!   ");
    EXPECT_EQ(ReadText(Screen(), ScreenWidth, 0, 460, 14, 4), "  Level Normal");
}

TEST_F(StatusLinesTest, AShorterLineLeavesNothingOfTheLongerOne)
{
    SetHintLevel(0);
    GameScore = 1000000;
    DrawStatusLines();
    EXPECT_EQ(ReadText(Screen(), ScreenWidth, 0, 460, 63, 3).substr(55), "Tessaran");
    ResetDirtyRects();
    GameScore = 999999;  // an undo
    DrawStatusLines();
    EXPECT_EQ(ReadText(Screen(), ScreenWidth, 0, 460, 63, 3).substr(54), "Tessaran ");
    EXPECT_EQ(Dirty(), (std::vector<std::vector<int32_t>>{{620, 460, 629, 479}, {0, 460, 619, 479}}));
}

class ColumnCountersTest : public StatusLinesTest {
protected:
    void SetUp() override
    {
        StatusLinesTest::SetUp();
        hnumpoles = 5;
        vnumpoles = 8;
        nextphfrom = 1;
        BoardRect = {100, 60, 299, 379};
        const int32_t stock[5] = {0, 3, 12, 1, 0};
        const int32_t room[5] = {2, 0, -1, -10, -9};
        for (int32_t j = 0; j < 5; ++j) {
            ColumnStockCount[j] = stock[j];
            ColumnRoom[j] = room[j];
        }
    }
    // Counter row text, column by column, read in colour 3 or 4 as each
    // column's room says.
    static std::string Row(int32_t y)
    {
        std::string text;
        for (int32_t j = 0; j < 5; ++j)
            text += ReadText(Screen(), ScreenWidth, 100 + 40 * j, y, 2, ColumnRoom[j] < 0 ? 4 : 3) + "|";
        return text;
    }
};

TEST_F(ColumnCountersTest, StockBelowAndRoomAboveByHintLevel)
{
    struct Case {
        int32_t hint;
        const char* below;
        const char* above;
        size_t rects;
    };
    const Case cases[] = {
        {0, "  |  |  |  |  |", "  |  |  |  |  |", 0},
        {1, "  |  |  |  |  |", "  | 0|-1|-1|-9|", 5},
        // Two characters each: 12 shows as "+1", a room of -10 as "-1".
        {2, "  |+3|+1|+1|  |", "  | 0|-1|-1|-9|", 10},
    };
    for (const Case& c : cases) {
        // A change of hint level recomposes the background: a full redraw.
        std::fill_n(Screen(), FramePixels, Backdrop);
        ResetDirtyRects();
        SetHintLevel(c.hint);
        FullRedrawPending = 1;
        DrawColumnCounters();
        FullRedrawPending = 0;
        EXPECT_EQ(Row(379 + 4), c.below) << "hint " << c.hint;
        EXPECT_EQ(Row(60 - 22), c.above) << "hint " << c.hint;
        EXPECT_EQ(Dirty().size(), c.rects) << "hint " << c.hint;
    }
    // The row below first, from column 0 on.
    EXPECT_EQ(Dirty()[0], (std::vector<int32_t>{100, 383, 119, 402}));
    EXPECT_EQ(Dirty()[5], (std::vector<int32_t>{100, 38, 119, 57}));
}

TEST_F(ColumnCountersTest, CountersAreDrawnAgainOnlyWhenChangedOrDrawnOver)
{
    SetHintLevel(2);
    DrawColumnCounters();
    ASSERT_EQ(Dirty().size(), 10u);

    ResetDirtyRects();
    DrawColumnCounters();
    EXPECT_TRUE(Dirty().empty()) << "an idle pass sends nothing to the display";

    // A changed count, a changed colour (both rows of its column) and a
    // counter drawn over: those alone, each in its place.
    ResetDirtyRects();
    ColumnStockCount[0] = 2;                                  // below, column 0
    ColumnRoom[1] = -1;                                       // above, column 1 in colour 4
    AddDirtyRect(185, 45, 186, 46);                           // over column 2 above
    std::fill_n(Screen() + 38 * ScreenWidth, 20 * ScreenWidth, Pixel(0));
    DrawColumnCounters();
    EXPECT_EQ(Dirty(), (std::vector<std::vector<int32_t>>{{185, 45, 186, 46},
                                                          {100, 383, 119, 402},
                                                          {140, 383, 159, 402},
                                                          {140, 38, 159, 57},
                                                          {180, 38, 199, 57}}));
    EXPECT_EQ(Row(383), "+2|+3|+1|+1|  |");
    EXPECT_EQ(ReadText(Screen(), ScreenWidth, 140, 38, 2, 4), "-1");
    EXPECT_EQ(ReadText(Screen(), ScreenWidth, 180, 38, 2, 4), "-1");

    // A board in another place (a new level) draws every counter there.
    ResetDirtyRects();
    BoardRect = {120, 80, 319, 399};
    DrawColumnCounters();
    EXPECT_EQ(Dirty().size(), 10u);
    EXPECT_EQ(Dirty()[0], (std::vector<int32_t>{120, 403, 139, 422}));
}

TEST_F(ColumnCountersTest, BlanksRestoreTheBackgroundAndStockByMapSkipsThem)
{
    SetHintLevel(2);
    DrawColumnCounters();
    ColumnStockCount[1] = 0;
    DrawColumnCounters();
    EXPECT_EQ(Row(383), "  |  |+1|+1|  |");

    // Without stock columns the counts are stale: nothing is drawn.
    std::fill_n(Screen(), FramePixels, Backdrop);
    ResetDirtyRects();
    nextphfrom = 0;
    DrawColumnCounters();
    EXPECT_EQ(Row(383), "  |  |  |  |  |");
    EXPECT_TRUE(Dirty().empty());
}

}  // namespace
