// The screen manager: requests and their checks, the stack of screens, the
// switch with its deadline, the menu pages with their geometry, hover and
// marks, the options page, the pending requests of keys and menus, the
// side-menu hit and the credits banner.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DisplayTestSetup.h"
#include "TempDir.h"
#include "engine/Board.h"
#include "engine/PlayerMove.h"
#include "engine/Random.h"
#include "persist/History.h"
#include "persist/Records.h"
#include "platform/VirtualKeys.h"
#include "render/BoardBackground.h"
#include "render/BoardCells.h"
#include "render/DirtyRects.h"
#include "render/Display.h"
#include "render/DisplaySettings.h"
#include "render/Present.h"
#include "render/Text.h"
#include "shell/Clock.h"
#include "shell/Shell.h"
#include "ui/Input.h"
#include "ui/RecordsPage.h"
#include "ui/Screens.h"
#include "ui/SideMenus.h"
#include "ui/StartMenu.h"

namespace {

// A folder with the game's data, the font and the text colours loaded.
class ScreensTest : public TempDirTest {
protected:
    // The base fixture is set up first. If the font fails to load, the fatal assertion ends the
    // setup there and the test body does not run.
    void SetUp() override
    {
        TempDirTest::SetUp();
        LinkDataFolders();
        ASSERT_EQ(LoadFont(), 1);
        BuildTextColors();
        BuildStartMenu();
    }
    // Puts the screen in place as a switch there would, with a stack.
    static void At(int32_t screen, std::initializer_list<int32_t> stack = {})
    {
        // Writes the globals directly instead of going through RequestScreen and ScreenProc, so
        // none of the side effects of a real switch happen. At(ScreenOptions, {ScreenGame,
        // ScreenOptions}) leaves depth 2 with the options on top.
        ScreenId = screen;
        ScreenStackDepth = 0;
        for (int32_t s : stack)
            ScreenStack[ScreenStackDepth++] = s;
        // Without a given stack the screen becomes its only entry, so the depth is at least 1 and
        // the top matches ScreenId.
        if (ScreenStackDepth == 0)
            ScreenStack[ScreenStackDepth++] = screen;
    }
    // Looks the slot up at each call because it can be pointed elsewhere, as the help test does
    // when it scrolls.
    static Pixel* Presented() { return BufferTable.slot[SlotPresented]; }
    static bool SameRect(const Pixel* a, const Pixel* b, const ScreenRect& r)
    {
        // Both corners belong to the rectangle, hence <= and the + 1. Rows are 640 pixels apart
        // and a pixel is two bytes. Nothing is clipped, so the rectangle must lie inside the
        // frame.
        for (int32_t y = r.y0; y <= r.y1; ++y)
            if (std::memcmp(a + y * 640 + r.x0, b + y * 640 + r.x0, size_t(r.x1 - r.x0 + 1) * 2) != 0)
                return false;
        return true;
    }
};

// Each row sets up the state by hand and makes one request. The rows tell apart a request that is
// refused, one that is accepted, and one that is accepted with nothing left to switch to.
TEST_F(ScreensTest, RequestsAreCheckedInOrder)
{
    struct Case {
        const char* name;
        int32_t screen;
        // Nonzero stands for a move under way, which holds back the start menu and -1 but not the
        // side menus.
        int32_t manPhase;
        int32_t pending;
        int32_t depth;
        int32_t target;
        int32_t result;
        int32_t switchTo;  // -1: nothing pending afterwards
        // Expected LeaveGameRequest: 1 where a running move made the request fail, so that the
        // wish to leave is remembered.
        int32_t leave;
    };
    // The rows also fix the order of the checks. During a move -1 is refused and noted, while
    // without a move it succeeds as the game already shown; so the move is checked before -1 turns
    // into 4. From the start menu both -1 and 5 end up as 4.
    const Case cases[] = {
        {"no such screen", 2, 0, 0, 1, 7, 0, -1, 0},
        {"below -1", 2, 0, 0, 1, -2, 0, -1, 0},
        {"another is pending", 2, 0, 1, 1, 0, 0, 3, 0},
        {"the start menu during a move", 4, 1, 0, 1, 2, 0, -1, 1},
        {"none during a move, before it becomes the game", 4, 1, 0, 1, -1, 0, -1, 1},
        {"the menus during a move", 4, 1, 0, 1, 5, 1, 5, 0},
        {"the menus from the start menu", 2, 0, 0, 2, 5, 1, 4, 0},
        {"none from the start menu", 2, 0, 0, 2, -1, 1, 4, 0},
        {"none from the game", 4, 0, 0, 1, -1, 1, -1, 0},
        {"the screen already there", 2, 0, 0, 2, 2, 1, -1, 0},
        {"a page on a full stack", 1, 0, 0, 6, 0, 0, -1, 0},
        {"the game on the same stack", 1, 0, 0, 6, 4, 1, 4, 0},
        {"the exit on a stack of seven", 1, 0, 0, 7, 6, 0, -1, 0},
    };
    for (const Case& c : cases) {
        ResetScreensState();
        ScreenId = c.screen;
        // Only the depth matters to these checks. A page is refused at depth 6, but the game is
        // accepted there because it does not need another entry.
        ScreenStackDepth = c.depth;
        ManPhase = c.manPhase;
        ScreenRequestPending = c.pending;
        // An earlier request aims at 3, so the row asking for 0 can prove that the refused request
        // did not overwrite it.
        ScreenSwitchTarget = c.pending ? 3 : c.screen;
        EXPECT_EQ(RequestScreen(c.target), c.result) << c.name;
        EXPECT_EQ(ScreenRequestPending != 0, c.switchTo >= 0) << c.name;
        if (c.switchTo >= 0) {
            EXPECT_EQ(ScreenSwitchTarget, c.switchTo) << c.name;
        }
        EXPECT_EQ(LeaveGameRequest, c.leave) << c.name;
        EXPECT_EQ(ScreenId, c.screen) << c.name;  // nothing switches at once
    }
}

// Requests and ScreenBack only note where to go; the next ScreenProc makes the switch and changes
// the stack. Each step here therefore needs its own pass before the state is checked.
TEST_F(ScreensTest, BackWalksDownTheStackAndTheGameStartsItAfresh)
{
    ScreenProc();  // the first pass: the game
    EXPECT_EQ(ScreenId, ScreenGame);
    const int32_t path[] = {ScreenStartMenu, ScreenRecords};
    for (int32_t s : path) {
        ASSERT_EQ(RequestScreen(s), 1);
        ScreenProc();
    }
    ASSERT_EQ(ScreenStackDepth, 3);
    EXPECT_EQ(ScreenStack[0], ScreenGame);
    EXPECT_EQ(ScreenStack[1], ScreenStartMenu);
    EXPECT_EQ(ScreenStack[2], ScreenRecords);
    EXPECT_EQ(ScreenBack(), 1);
    ScreenProc();
    EXPECT_EQ(ScreenId, ScreenStartMenu);
    EXPECT_EQ(ScreenStackDepth, 2);
    EXPECT_EQ(ScreenBack(), 1);
    ScreenProc();
    EXPECT_EQ(ScreenId, ScreenGame);
    EXPECT_EQ(ScreenStackDepth, 1);
    EXPECT_EQ(ScreenBack(), 0);  // nothing below the game

    // Pages reached from the game lead back to it; the stack never holds
    // more than seven screens.
    ASSERT_EQ(RequestScreen(ScreenOptions), 1);
    ScreenProc();
    for (int i = 0; i < 10; ++i) {
        // The result is not asserted because later requests fail. From depth 2 the first four
        // turns push up to 6; after that the other page is refused, and asking for the page
        // already shown pushes nothing.
        RequestScreen(i % 2 ? ScreenOptions : ScreenRecords);
        ScreenProc();
    }
    EXPECT_EQ(ScreenStackDepth, 6);
    // Going to the game drops all six entries and leaves the game alone on the stack, even though
    // the side menus were asked for.
    ASSERT_EQ(RequestScreen(ScreenGameMenus), 1);  // from a page: the game
    ScreenProc();
    EXPECT_EQ(ScreenId, ScreenGame);
    EXPECT_EQ(ScreenStackDepth, 1);
}

// A click that caused a switch must not also act on the screen that appears, so the pass that
// switches clears the button edges.
TEST_F(ScreensTest, TheSwitchPassSeesNoPressOrRelease)
{
    At(ScreenGame);
    ASSERT_EQ(RequestScreen(ScreenStartMenu), 1);
    LeftPressed = LeftReleased = RightPressed = RightReleased = 1;
    PagePressed = PreviousPagePressed = 1;
    ScreenProc();
    EXPECT_EQ(ScreenId, ScreenStartMenu);
    EXPECT_EQ(LeftPressed + LeftReleased + RightPressed + RightReleased, 0);
    EXPECT_EQ(PreviousPagePressed, 0);
    // A pass without a switch leaves them.
    LeftPressed = 1;
    // The request was used up by the pass before, so this one has no switch to make and must keep
    // the press.
    ScreenProc();
    EXPECT_EQ(LeftPressed, 1);
}

TEST_F(ScreensTest, TheRecordsPageComesAtItsDeadlineAlsoAcrossTheClockWrap)
{
    // The second start lies 500 ms below the largest int32_t, so the 1000 ms up to the deadline
    // run past it and the time turns negative.
    for (int32_t start : {TestClockStart, 0x7FFFFFFF - 500}) {
        ResetScreensState();
        UseTestClock(start);
        At(ScreenGame);
        // As the end of a game asks for it: one second later.
        ASSERT_EQ(RequestScreen(ScreenRecords), 1);
        // The deadline is set on top of a request already accepted. At 999 ms the pass must hold
        // the switch back; at 1000 ms it must make it, so the deadline itself counts as reached.
        ScreenSwitchDeadline = TimeAfter(GetTimeMs(), 1000);
        AdvanceTestClock(999);
        ScreenProc();
        EXPECT_EQ(ScreenId, ScreenGame) << start;
        AdvanceTestClock(1);
        ScreenProc();
        EXPECT_EQ(ScreenId, ScreenRecords) << start;
        // A spent deadline returns to 0, so it cannot delay the next request.
        EXPECT_EQ(ScreenSwitchDeadline, 0);
    }
}

TEST_F(ScreensTest, PageGeometryAndHits)
{
    // The last pixel is inclusive. Page 0 has 17 lines of 25 px from y 25, so 25 + 425 - 1 = 449;
    // page 1 has 8 lines of 40 px from y 80, so 80 + 320 - 1 = 399.
    EXPECT_EQ(MenuPages[0].x1, 609);
    EXPECT_EQ(MenuPages[0].y1, 449);
    EXPECT_EQ(MenuPages[1].x1, 589);
    EXPECT_EQ(MenuPages[1].y1, 399);
    // Item 5 starts at 80 + 5 * 40 = 280, and its 20 px high text is centred in the 40 px line,
    // which adds 10.
    const PixelPoint item5 = PageItemPosition(ScreenOptions, 5);
    EXPECT_EQ(item5.x, 70);
    EXPECT_EQ(item5.y, 290);
    EXPECT_EQ(PageItemPosition(ScreenRecords, 16).y, 25 + 16 * 25 + 2);
    struct Case {
        int32_t page, x, y, item;
    };
    // The whole line is hit, not just its text: y 290 on page 1 gives (290 - 80) / 40 = 5. Points
    // one pixel outside an edge give -1.
    const Case cases[] = {
        {1, 590, 80, -1}, {1, 589, 80, 0},  {1, 70, 79, -1}, {1, 70, 399, 7}, {1, 69, 200, -1},
        {1, 300, 290, 5}, {0, 30, 25, 0},   {0, 609, 449, 16}, {0, 300, 450, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageItemAt(c.page, c.x, c.y), c.item) << c.page << " " << c.x << "," << c.y;

    // Text rectangles are 10 px a character, and a text filling its field
    // without a terminator is still 64 characters long.
    std::memset(MenuPages[1].items[6].text, 'x', MenuItemTextSize);
    const ScreenRect r = PageItemRect(ScreenOptions, 6);
    EXPECT_EQ(r.x1 - r.x0 + 1, 640);
    EXPECT_EQ(r.y1 - r.y0 + 1, 20);

    // A page out of range is held to the last one; zero steps become 1.
    MenuPages[1].lineHeight = 0;
    // Page 9 becomes page 1, whose line height of 0 is raised to 1 here; eight lines of one pixel
    // then end at 87.
    SetPageGeometry(9);
    EXPECT_EQ(MenuPages[1].lineHeight, 1);
    EXPECT_EQ(MenuPages[1].y1, 80 + 8 - 1);
}

TEST_F(ScreensTest, TheOptimisationLineShowsTheFlag)
{
    struct Case {
        int32_t flag;
        const char* text;
    };
    // Only a flag of exactly 1 reads as 100%; 7 is nonzero but still shows 50%.
    const Case cases[] = {
        {1, "           ZMMX optimisation level  100%"},
        {0, "           ZMMX optimisation level   50%"},
        {7, "           ZMMX optimisation level   50%"},
    };
    for (const Case& c : cases) {
        DisplaySettings[WordOptimise] = c.flag;
        SetOptimisationText();
        EXPECT_EQ(std::string(MenuPages[1].items[5].text), c.text);
    }
    // A click on it flips the flag and shows the page again.
    At(ScreenOptions, {ScreenGame, ScreenOptions});
    // Starting from 1 makes the flip visible as 0, and the text must follow it in the same call.
    DisplaySettings[WordOptimise] = 1;
    PageHoverItem = 5;
    FullRedrawPending = 0;
    OptionsPageAction();
    EXPECT_EQ(DisplaySettings[WordOptimise], 0);
    EXPECT_EQ(FullRedrawPending, 1);
    EXPECT_NE(std::string(MenuPages[1].items[5].text).find(" 50%"), std::string::npos);
    // The exit line goes back; items without an action do nothing.
    PageHoverItem = 4;
    OptionsPageAction();
    EXPECT_EQ(ScreenRequestPending, 0);
    PageHoverItem = 7;
    OptionsPageAction();
    // The target comes from the stack set up above: below the options lies the game.
    EXPECT_EQ(ScreenSwitchTarget, ScreenGame);
}

// The hover draws straight into the presented picture and takes the untouched page as its source
// for restoring, so the test compares the two buffers rectangle by rectangle.
TEST_F(ScreensTest, HoverRestoresTheOldItemAndLightsTheNewOne)
{
    At(ScreenOptions, {ScreenGame, ScreenOptions});
    // The page is drawn once and copied, so both buffers start out equal and a later difference
    // can only come from the hover.
    DrawMenuPage(ScreenOptions, BufferTable.slot[SlotBoard]);
    CopyFrameBuffer(Presented(), BufferTable.slot[SlotBoard]);
    const Pixel* page = BufferTable.slot[SlotBoard];
    const ScreenRect exitLine = PageItemRect(ScreenOptions, 7), depth = PageItemRect(ScreenOptions, 1);
    // No item was lit before, so this call has nothing to restore.
    PreviousPageHoverItem = -1;
    PageHoverItem = 7;
    MenuPageHover(ScreenOptions, page);
    EXPECT_FALSE(SameRect(Presented(), page, exitLine));
    const std::vector<Pixel> lit(Presented(), Presented() + FramePixels);
    // Nothing changes while neither the item nor the button does.
    ResetDirtyRects();
    // The test itself carries the item over to the previous one, as if a pass had gone by; with
    // equal item and button the call must not report a dirty rectangle.
    PreviousPageHoverItem = 7;
    MenuPageHover(ScreenOptions, page);
    EXPECT_EQ(DirtyRectList.count, 0);
    // Pressed: the second half of the ramp.
    PagePressed = 1;
    // Only the button differs from the previous state now, and that alone must redraw the line in
    // other colours.
    MenuPageHover(ScreenOptions, page);
    EXPECT_FALSE(SameRect(Presented(), lit.data(), exitLine));
    // To another item: the old one as the page has it.
    PreviousPagePressed = PagePressed = 0;
    PageHoverItem = 1;
    MenuPageHover(ScreenOptions, page);
    EXPECT_TRUE(SameRect(Presented(), page, exitLine));
    EXPECT_FALSE(SameRect(Presented(), page, depth));
    EXPECT_GE(DirtyRectList.count, 2);
}

TEST_F(ScreensTest, MarksStandBeforeMarkedItemsOnly)
{
    At(ScreenOptions);
    // Drawn before the marks are set, and copied as the reference, so a star can only come from
    // MarkPageItems.
    DrawMenuPage(ScreenOptions, Presented());
    CopyFrameBuffer(BufferTable.slot[SlotBoard], Presented());
    SetPageItemMarked(ScreenOptions, 2, 1);
    SetPageItemMarked(ScreenOptions, 5, 1);  // not markable
    SetPageItemMarked(ScreenOptions, 30, 1);  // no such item: nothing
    MarkPageItems(ScreenOptions);
    for (int32_t item : {0, 1, 2, 3, 5}) {
        // The star takes the one character cell, 10 px wide, just left of the text. Items 0, 1 and
        // 3 were not marked and 5 cannot be, so item 2 alone may differ.
        const PixelPoint at = PageItemPosition(ScreenOptions, item);
        const ScreenRect star{at.x - 10, at.y, at.x - 1, at.y + 19};
        EXPECT_EQ(SameRect(Presented(), BufferTable.slot[SlotBoard], star), item != 2) << item;
    }
}

// Adds nothing to DisplayTest; the separate name gives these tests a suite of their own with a
// display that can be started and restarted.
class OptionsDisplayTest : public DisplayTest {};

TEST_F(OptionsDisplayTest, DepthItemsSwitchOnlyInFullScreen)
{
    // Started in a window, choosing a depth must leave the video mode as it is.
    ASSERT_TRUE(Start(1, 0));
    ScreenId = ScreenOptions;
    const int32_t windowMode = VideoMode;
    PageHoverItem = 1;
    OptionsPageAction();
    EXPECT_EQ(VideoMode, windowMode);

    Restart();
    ASSERT_TRUE(Start(0, 16));
    ASSERT_EQ(VideoMode, 1);
    // The mark follows the mode actually set: mode 1 marks item 1, and choosing item 3 must move
    // both together.
    EXPECT_EQ(MenuPages[1].items[1].marked, 1);
    PageHoverItem = 3;
    OptionsPageAction();
    EXPECT_EQ(VideoMode, 3);
    EXPECT_EQ(MenuPages[1].items[1].marked, 0);
    EXPECT_EQ(MenuPages[1].items[3].marked, 1);
    // A mode that cannot be set puts the previous one back.
    dd::TestDisplay.surfaceBitCount = 32;
    // With the test display reporting 32-bit surfaces, the mode of item 2 fails. Mode and mark
    // must both be 3 afterwards, not just one of them.
    PageHoverItem = 2;
    OptionsPageAction();
    // Set back before the checks, so a failed expectation does not leave the fake depth in place.
    dd::TestDisplay.surfaceBitCount = 0;
    EXPECT_EQ(VideoMode, 3);
    EXPECT_EQ(MenuPages[1].items[3].marked, 1);
}

TEST_F(ScreensTest, TheRightButtonIsEscOffTheGameScreens)
{
    InputEnabled = 1;
    for (int32_t screen : {ScreenRecords, ScreenOptions, ScreenStartMenu, ScreenRulesHelp, ScreenGame, ScreenGameMenus}) {
        At(screen);
        // The ring is emptied for each screen, so the event looked for below has to be the first
        // and only one.
        KeyEventRing.read = KeyEventRing.write = 0;
        RightReleased = 1;
        MenuMouseProc();
        // Esc arrives as a single key release; no press goes ahead of it.
        const bool esc = KeyEventRing.write == 1 && KeyEventRing.events[0].vk == vk::Escape &&
                         KeyEventRing.events[0].down == 0;
        // Relies on the order of the screen numbers: the pages and the start menu lie below
        // ScreenGame, the game and its side menus do not.
        EXPECT_EQ(esc, screen < ScreenGame) << screen;
    }
    // Not while the input is off (a demo plays).
    At(ScreenStartMenu);
    InputEnabled = 0;
    KeyEventRing.read = KeyEventRing.write = 0;
    MenuMouseProc();
    EXPECT_EQ(KeyEventRing.write, 0);
}

// Keys and menus only raise Pending flags; MenuMouseProc turns them into the state the game reads
// and clears them, so that one press acts once.
TEST_F(ScreensTest, PendingRequestsBecomeStateOncePerPass)
{
    struct Case {
        const char* name;
        int32_t undo, gameOver;
        int32_t undoRequest;
        int32_t savedGameOver;  // the end as stored with the saved game afterwards
    };
    // A PendingUndo of 1 counts only while the game runs and is dropped after the end. The value 2
    // also works after the end and clears the stored end as well.
    const Case cases[] = {
        {"undo", 1, 0, 1, 0},
        {"undo after the end", 1, 1, 0, 1},
        {"undo also after the end", 2, 1, 1, 0},
        {"no undo", 0, 1, 0, 1},
    };
    At(ScreenGame);
    for (const Case& c : cases) {
        // Reset for each row, since a 1 left by the row before would hide an undo that was wrongly
        // dropped.
        UndoRequest = 0;
        PendingUndo = c.undo;
        GameOverState = c.gameOver;
        gamestate.body.gameOver = c.gameOver;
        MenuMouseProc();
        EXPECT_EQ(UndoRequest, c.undoRequest) << c.name;
        EXPECT_EQ(PendingUndo, 0) << c.name;
        // Restoring a turn takes the stored end: it must be gone for the
        // undo to bring the game back.
        EXPECT_EQ(gamestate.body.gameOver, c.savedGameOver) << c.name;
    }
    GameOverState = 0;
    // Four requests are raised together to show that one pass handles them all instead of one per
    // pass.
    PendingRedo = PendingEndMove = PendingPathAnimationToggle = PendingMonochromeToggle = 1;
    PathAnimation = 1;
    // Set beforehand so that the pass can be seen to drop both, which makes the background and the
    // side menus due to be built again.
    BackgroundComposed = SideMenusBuilt = 1;
    MenuMouseProc();
    EXPECT_EQ(RedoRequest, 1);
    // Ending the move by request is passed on as a timeout of the realtime clock.
    EXPECT_EQ(RealtimeTimeout, 1);
    EXPECT_EQ(PathAnimation, 0);
    EXPECT_EQ(MonochromeSetting, 1);
    EXPECT_EQ(BackgroundComposed + SideMenusBuilt, 0);
    EXPECT_EQ(PendingRedo + PendingEndMove + PendingPathAnimationToggle + PendingMonochromeToggle, 0);
    PendingTransparencyToggle = 1;
    MenuMouseProc();
    EXPECT_EQ(TransparencySetting, 1);
}

TEST_F(ScreensTest, ASideMenuIsHitOnlyWithinItsPanel)
{
    At(ScreenGameMenus);
    CursorVisible = 1;
    struct Case {
        int32_t x, y;
        int32_t panel, item, zone;
    };
    // The rows stand on the edges. The left panel still counts at x 204 and not at 205; the right
    // one starts at x 435 and y 25 and ends with y 205. Between y 71 and 72 the item changes from
    // 0 to 1.
    const Case cases[] = {
        {20, 25, 1, 0, 0},   {204, 100, 1, 1, 1}, {205, 100, 0, 0, 0}, {500, 205, 2, 3, 0},
        {528, 150, 2, 3, 1}, {500, 206, 0, 0, 0}, {500, 470, 0, 0, 0}, {434, 60, 0, 0, 0},
        {435, 24, 0, 0, 0},  {435, 71, 2, 0, 0},  {435, 72, 2, 1, 0},
    };
    for (const Case& c : cases) {
        CursorPos = PixelPoint{c.x, c.y};
        MenuMouseProc();
        // A miss reads as all zeros, and item 0 in zone 0 is also a real hit, so only the panel
        // number tells the two apart.
        EXPECT_EQ(SideMenuHit.panel, c.panel) << c.x << "," << c.y;
        EXPECT_EQ(SideMenuHit.item, c.item) << c.x << "," << c.y;
        EXPECT_EQ(SideMenuHit.zone, c.zone) << c.x << "," << c.y;
    }
    // A click below the right panel, where "Save & EXIT" would be hit
    // without the panel's lower edge, does nothing.
    GameOverState = 1;  // the menus stay open
    // Must be cleared here, or the check after the click could not tell an old request from a new
    // one.
    ScreenRequestPending = 0;  // the hide asked for above
    CursorPos = PixelPoint{560, 400};
    LeftReleased = 1;
    MenuMouseProc();
    EXPECT_EQ(ScreenRequestPending, 0);
    // LeftReleased is still set, so this is the same click 200 px higher, now inside the panel,
    // and it must ask for the exit.
    CursorPos = PixelPoint{560, 200};
    MenuMouseProc();
    EXPECT_EQ(ScreenRequestPending, 1);
    EXPECT_EQ(ScreenSwitchTarget, ScreenExit);
}

TEST_F(ScreensTest, TheGameScreenStartsANewGameFromItsSeed)
{
    struct Case {
        int32_t demo;
        uint32_t seed;
    };
    // Playback of a demo has to repeat itself and starts from the fixed seed 777, while live play
    // takes its seed from the clock.
    for (const Case c : {Case{DemoPlayback, 777u}, Case{DemoLive, uint32_t(TestClockStart)}}) {
        At(ScreenGame);
        DemoMode = c.demo;
        NewGameRequest = 1;
        SkillLevel = 2;
        // Left over from a finished game on purpose: a single pass must clear it along with the
        // request.
        GameOverState = 1;
        ScreenProc();
        EXPECT_EQ(NewGameRequest, 0);
        EXPECT_EQ(GetRandomState(), c.seed);
        EXPECT_EQ(TurnPhase, 1);
        EXPECT_EQ(FirstTurn, 1);
        EXPECT_EQ(GameOverState, 0);
    }
}

TEST_F(ScreensTest, LeavingTheHelpShowsBufferZeroAgainAndTheGameKeepsItsSkill)
{
    At(ScreenGame);
    SkillLevel = 3;
    ASSERT_EQ(RequestScreen(ScreenRulesHelp), 1);
    ScreenProc();
    // The skill is put aside when the game screen is left, so it is already here while the help is
    // shown.
    EXPECT_EQ(LastGameSkill, 3);
    EXPECT_EQ(CursorVisible, 0);
    // Moves the presented picture 100 rows into the buffer. Leaving the help must point the slot
    // back to the start, or later drawing would land 100 rows too low.
    BufferTable.slot[SlotPresented] = FrameBuffers[0].pixels + 640 * 100;  // scrolled
    ASSERT_EQ(ScreenBack(), 1);
    ScreenProc();
    EXPECT_EQ(ScreenId, ScreenGame);
    EXPECT_EQ(BufferTable.slot[SlotPresented], FrameBuffers[0].pixels);
    EXPECT_EQ(CursorVisible, 1);
}

TEST_F(ScreensTest, TheCreditsBannerCyclesItsColours)
{
    // At 10 px a character, 80 characters fill the 640 px of a row exactly.
    EXPECT_LE(std::strlen(CreditsText), 80u);
    CreditsBannerOn = 1;
    std::memset(Presented(), 0, FrameBytes);
    DrawCreditsBanner();
    EXPECT_GT(DirtyRectList.count, 0);
    AdvanceTestClock(39);
    DrawCreditsBanner();
    // Keeps the 20 rows of the banner, 440 to 459, as drawn at 39 ms.
    const std::vector<Pixel> before(Presented() + 440 * 640, Presented() + 460 * 640);
    DrawCreditsBanner();  // the colours step every 40 ms
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Presented() + 440 * 640));
    AdvanceTestClock(1);
    // The draw at 40 ms still shows the old colours and steps them afterwards, so the change
    // appears only in the next draw, although the clock has not moved.
    DrawCreditsBanner();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Presented() + 440 * 640));
    DrawCreditsBanner();
    EXPECT_FALSE(std::equal(before.begin(), before.end(), Presented() + 440 * 640));
}

TEST_F(ScreensTest, TheRecordsPageShowsTheTableAndTheNameBeingTyped)
{
    OpenRecords();
    RecordEntry e{};
    e.score = 500;
    e.turns = 20;
    std::memcpy(e.name, "%s%n%x", 6);  // a name is text, never a format
    // Goes to level 2, place 0, the level chosen through SkillLevel below.
    ASSERT_TRUE(Records.SetRecord(2, 0, e));
    SkillLevel = 2;
    FirstShownRecord = 0;
    MakeRecordsPage();
    // Measures the text within its field, since a full field has no terminator.
    const auto text = [](int32_t item) {
        const char* t = MenuPages[0].items[item].text;
        return std::string(t, size_t(TextLength(t, MenuItemTextSize)));
    };
    EXPECT_EQ(text(0).substr(0, 30), " Best Records     Level Normal");
    // Three lines come before the table, so place 0 is item 3. Place, score and turns are
    // right-aligned in 3, 7 and 7 characters; an empty place shows just its number.
    const std::string first = text(3);
    EXPECT_EQ(first.substr(0, 18), "  1    500     20 ");
    EXPECT_TRUE(first.ends_with("   %s%n%x")) << first;
    EXPECT_EQ(text(4), "  2");
    EXPECT_EQ(FullRedrawPending, 1);
    // The page is composed in the board buffer and then presented whole, so both must match to the
    // byte.
    EXPECT_EQ(std::memcmp(Presented(), BufferTable.slot[SlotBoard], FrameBytes), 0);

    // The name line of the new entry (place 0: item 3, y 25 + 75 + 2) with
    // its caret in every other 700 ms.
    RecordEntry fresh{};
    Records.InsertRecord(2, 0, fresh);
    std::strcpy(PlayerName, "Zed");
    PlayerNameLength = 3;
    NameEntryActive = 1;
    MakeRecordsPage();
    // The name starts at x 440. Three letters of 10 px fill 440 to 469, and the caret takes the
    // next cell, 470 to 479.
    const ScreenRect name{440, 102, 469, 121}, caret{470, 102, 479, 121};
    // 700 / 700 = 1 is odd and shows the caret; 1400 / 700 = 2 is even and hides it.
    for (int32_t t : {700, 1400}) {
        UseTestClock(t);
        // Restores the bare page first, or the caret drawn at 700 would still stand there at 1400.
        CopyFrameBuffer(Presented(), BufferTable.slot[SlotBoard]);
        DrawNameEntry();
        EXPECT_FALSE(SameRect(Presented(), BufferTable.slot[SlotBoard], name)) << t;
        EXPECT_EQ(SameRect(Presented(), BufferTable.slot[SlotBoard], caret), t == 1400) << t;
    }
}

}  // namespace
