// The input of a pass: the key table, the characters of the name entry, the
// mouse in a window and in full screen, the button states and edges, the
// cursor cell, and the demo trace recorded, written, read and played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DisplayTestSetup.h"
#include "GameTest.h"
#include "TempDir.h"
#include "engine/Board.h"
#include "engine/PlayerMove.h"
#include "engine/Rules.h"
#include "persist/Records.h"
#include "platform/Mouse.h"
#include "platform/TestHooks.h"
#include "platform/VirtualKeys.h"
#include "render/BoardBackground.h"
#include "render/DisplaySettings.h"
#include "render/Present.h"
#include "shell/Clock.h"
#include "shell/Shell.h"
#include "sound/SoundManager.h"
#include "ui/Input.h"
#include "ui/RulesHelp.h"
#include "ui/Screens.h"
#include "ui/StartMenu.h"

namespace {

// A mouse the test moves by hand.
struct TestMouseState {
    // The pointer starts at (320, 240), the spot the full-screen tests expect it to be put back
    // to, so a test that sets nothing begins with no offset from the centre.
    win::Point at{320, 240};
    bool canWarp = true;
    int warps = 0;
    int dx = 0, dy = 0;
};
// The callbacks below capture nothing and reach the mouse through this one object, so a test
// changes what the program reads by writing here. It outlives a single test, which is why the
// fixtures assign a fresh state in SetUp.
TestMouseState TestPointer;

const win::MouseSource TestMouse{
    [](win::Point& p) {
        p = TestPointer.at;
        return true;
    },
    [](int x, int y) {
        // A warp moves the pointer that the next read returns, as a real one would, so code that
        // fails to allow for its own warp shows up as false motion. The count lets a test prove
        // that no warp was tried.
        TestPointer.at = win::Point{x, y};
        ++TestPointer.warps;
    },
    [] { return TestPointer.canWarp; },
    [](int& dx, int& dy) {
        // Relative motion is handed over once and then cleared, so a second read gives zero until
        // the test sets a new amount.
        dx = TestPointer.dx;
        dy = TestPointer.dy;
        TestPointer.dx = TestPointer.dy = 0;
    },
};

// Base of the keyboard, mouse and demo tests. It gives them a temporary directory and the
// hand-moved mouse, and short helpers that run the input procedures directly, without a window or
// the main loop.
class InputTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        TestPointer = TestMouseState{};
        win::SetMouseSource(TestMouse);
    }
    static void Key(int32_t vk, int32_t down)
    {
        // The event goes through the real queue and is drained at once, so its effect can be
        // checked as soon as the call returns. Tests that need several events waiting together
        // call PushKeyEvent themselves.
        PushKeyEvent(vk, down);
        KeyboardProc();
    }
    static void Tap(int32_t vk)
    {
        // Some rows of the key table act on the press and others on the release. Sending both lets
        // a test use one helper for either kind.
        Key(vk, 1);
        Key(vk, 0);
    }
    // One pass of the mouse as the main loop runs it.
    static void MousePass(int32_t ms = 0)
    {
        // The clock moves first because the trace procedure measures the demo's time from it.
        // ReadMouse is left out on purpose: it would replace the RawMouseMotion that tests set by
        // hand before the pass.
        AdvanceTestClock(ms);
        MouseTraceProc();
        UpdateCursorCell();
    }
};

// ---------------------------------------------------------------- keys

TEST_F(InputTest, EveryRowOfTheKeyTableActsOnItsKeyAlone)
{
    // One key event and the state it arrives in. The screen numbers are those of ScreenId: 0 is
    // the records, 1 the options, 2 the start menu, 3 the help and 4 the game. The fields down,
    // ctrl, shift and alt must fit the row under test exactly, as matching depends on them.
    struct Case {
        const char* name;
        int32_t screen;
        int32_t vk, down;
        bool ctrl, shift, alt;
        int32_t windowed, nameEntry;
        std::function<bool()> done;  // the row's effect (null: a call elsewhere)
    };
    // The returned check holds a reference to the program's variable, not its value, so it reads
    // what the key has left there when it is called later.
    const auto set = [](int32_t& v) { return [&v] { return v != 0; }; };
    // The screen is captured by value, since the parameter is gone when the check runs. A key only
    // asks for the switch, so the check looks at the request and its target and not at ScreenId.
    const auto switching = [](int32_t screen) {
        return [screen] { return ScreenRequestPending == 1 && ScreenSwitchTarget == screen; };
    };
    // The table holds one case for each row of KeyTable. The expected values follow from the state
    // set up in the loop: the list starts at record 24 and pages by 12, giving 12 or 36; the name
    // "Ab" loses a letter and has length 1, or gains one and becomes "AbQ".
    const Case cases[] = {
        {"Shift", 4, vk::Shift, 1, false, false, false, 1, 0, [] { return ShiftHeld == 1; }},
        {"Ctrl", 4, vk::Control, 1, false, false, false, 1, 0, [] { return CtrlHeld == 1; }},
        {"Alt", 4, vk::Menu, 1, false, false, false, 1, 0, [] { return AltHeld == 1; }},
        {"left Windows", 4, vk::LWin, 1, false, false, false, 0, 0, [] { return FullRedrawPending == 1; }},
        {"right Windows", 2, vk::RWin, 1, false, false, false, 0, 0, [] { return FullRedrawPending == 1; }},
        {"Applications", 0, vk::Apps, 1, false, false, false, 0, 0, [] { return FullRedrawPending == 1; }},
        {"left", 4, vk::Left, 1, false, false, false, 1, 0, [] { return MouseMotion.x == -10; }},
        {"right", 1, vk::Right, 1, false, false, false, 1, 0, [] { return MouseMotion.x == 10; }},
        {"up", 3, vk::Up, 1, false, false, false, 1, 0, [] { return MouseMotion.y == -10; }},
        {"down", 5, vk::Down, 1, false, false, false, 1, 0, [] { return MouseMotion.y == 10; }},
        {"keypad 0", 4, vk::Numpad0, 1, false, false, false, 1, 0, set(KeypadLeftButton)},
        {"keypad .", 2, vk::Decimal, 1, false, false, false, 1, 0, set(KeypadRightButton)},
        {"F10", 4, vk::F10, 0, false, false, false, 1, 0, switching(ScreenStartMenu)},
        {"F1", 4, vk::F1, 0, false, false, false, 1, 0, switching(ScreenRulesHelp)},
        {"Alt+F4", 4, vk::F4, 0, false, false, true, 1, 0, nullptr},
        {"Ctrl+Shift+F5", 4, vk::F1 + 4, 0, true, true, false, 1, 0, set(ScreenshotRequest)},
        {"Ctrl+Shift+F6", 4, vk::F1 + 5, 0, true, true, false, 1, 0, switching(ScreenOptions)},
        {"Ctrl+Shift+F12", 4, vk::F12, 0, true, true, false, 1, 0, set(FpsMeterOn)},
        {"Ctrl+Shift+L", 4, 'L', 0, true, true, false, 1, 0, set(CreditsBannerOn)},
        {"Esc on the records", 0, vk::Escape, 0, false, false, false, 1, 1, [] { return NameEntryActive == 0 && ScreenSwitchTarget == ScreenGame; }},
        {"PgUp on the records", 0, vk::Prior, 1, false, false, false, 1, 0, [] { return FirstShownRecord == 12; }},
        {"PgDn on the records", 0, vk::Next, 1, false, false, false, 1, 0, [] { return FirstShownRecord == 36; }},
        {"Backspace in the name", 0, vk::Back, 0, false, false, false, 1, 1, [] { return PlayerNameLength == 1; }},
        {"Enter in the name", 0, vk::Return, 0, false, false, false, 1, 1, [] { return NameEntryActive == 0; }},
        {"a character", 0, 'Q', 0, false, true, false, 1, 1, [] { return std::string(PlayerName) == "AbQ"; }},
        {"Esc on the options", 1, vk::Escape, 0, false, false, false, 1, 0, switching(ScreenGame)},
        {"Esc on the start menu", 2, vk::Escape, 0, false, false, false, 1, 0, [] { return SkillLevel == 1; }},
        {"Esc in the game", 4, vk::Escape, 0, false, false, false, 1, 0, switching(ScreenStartMenu)},
        {"Ctrl+KP+", 4, vk::Add, 1, true, false, false, 1, 0, [] { return DisplaySettings[WordAnimationSpeed] == 78; }},
        {"Ctrl+KP-", 5, vk::Subtract, 1, true, false, false, 1, 0, [] { return DisplaySettings[WordAnimationSpeed] == 128; }},
        {"Ctrl+KP*", 4, vk::Multiply, 0, true, false, false, 1, 0, [] { return DisplaySettings[WordAnimationSpeed] == 100; }},
        {"Backspace", 4, vk::Back, 0, false, false, false, 1, 0, [] { return PendingUndo == 1; }},
        {"Ctrl+Backspace", 4, vk::Back, 0, true, false, false, 1, 0, [] { return PendingRedo == 1; }},
        {"Ctrl+Shift+Z", 4, 'Z', 0, true, true, false, 1, 0, [] { return PendingUndo == 2; }},
        {"Ctrl+Z", 5, 'Z', 0, true, false, false, 1, 0, [] { return PendingUndo == 1; }},
        {"Ctrl+Y", 4, 'Y', 0, true, false, false, 1, 0, [] { return PendingRedo == 1; }},
        {"Space", 4, vk::Space, 0, false, false, false, 1, 0, set(PendingEndMove)},
        {"P", 4, 'P', 0, false, false, false, 1, 0, set(PendingPathAnimationToggle)},
        {"H", 4, 'H', 0, false, false, false, 1, 0, nullptr},
        {"Ctrl+M", 4, 'M', 0, true, false, false, 1, 0, nullptr},
        {"Ctrl+A", 4, 'A', 0, true, false, false, 1, 0, [] { return ReliefStrength == -256; }},
        {"Ctrl+Shift+D", 4, 'D', 0, true, true, false, 1, 0, [] { return DemoArmCount == 1; }},
        {"D after the arming", 4, 'D', 0, false, false, false, 1, 0, [] { return DemoMode == DemoRecording; }},
        {"F7", 4, vk::F1 + 6, 0, false, false, false, 1, 0, nullptr},
        {"Ctrl+F7", 4, vk::F1 + 6, 0, true, false, false, 1, 0, nullptr},
        {"Ctrl+F8", 4, vk::F1 + 7, 0, true, false, false, 1, 0, [] { return SoundState.MusicOn == 0; }},
        {"PgUp in the help", 3, vk::Prior, 1, false, false, false, 1, 0, [] { return HelpPageStep == -1; }},
        {"Ctrl+PgDn in the help", 3, vk::Next, 1, true, false, false, 1, 0, [] { return HelpPageStep == 10; }},
        {"Home in the help", 3, vk::Home, 1, false, false, false, 1, 0, [] { return HelpJumpRequest == 1; }},
        {"End in the help", 3, vk::End, 1, false, false, false, 1, 0, [] { return HelpJumpRequest == 2; }},
    };
    // Counts how often each row was the one that matched, to be checked after all cases have run.
    std::vector<int> uses(KeyTableRows, 0);
    for (const Case& c : cases) {
        // Each case starts from a clean program, so one key's effect cannot satisfy the next
        // check. The clock and the mouse are installed after the reset, and the case's own state
        // after those.
        ResetProgramState();
        UseTestClock(TestClockStart);
        win::SetMouseSource(TestMouse);
        ScreenId = c.screen;
        Windowed = c.windowed;
        CtrlHeld = c.ctrl;
        ShiftHeld = c.shift;
        AltHeld = c.alt;
        NameEntryActive = c.nameEntry;
        std::strcpy(PlayerName, "Ab");
        PlayerNameLength = 2;
        FirstShownRecord = 24;
        // Pages are reached from the game; a game at skill 1 was left.
        ScreenStack[0] = ScreenGame;
        ScreenStack[1] = c.screen;
        // Screens numbered below the game lie on top of it, so Esc has a game to go back to and
        // the depth is 2. For the other screens the depth is 1 and the second entry is not part of
        // the stack.
        ScreenStackDepth = c.screen < ScreenGame ? 2 : 1;
        LastGameSkill = 1;
        // The plain D case needs a recording that is already armed, as if Ctrl+Shift+D had come
        // before it. The case with Ctrl does the arming itself and must start from zero.
        if (c.vk == 'D' && !c.ctrl)
            DemoArmCount = 1;
        // Matching is checked before the key is handled, because handling changes the state it
        // depends on. Esc in the name entry, for example, clears NameEntryActive, and its row
        // might no longer fit afterwards.
        const KeyEvent e{c.down, c.vk};
        int matched = 0;
        // The rows fall into two groups, those for any screen and those for particular screens,
        // and the first match in each group counts. A total of 1 therefore shows that the event
        // does not act once in each group.
        for (int group = 0; group < 2; ++group)
            for (int i = 0; i < KeyTableRows; ++i)
                if ((KeyTable[i].screens == OnAnyScreen) == (group == 0) && KeyRowMatches(KeyTable[i], e)) {
                    ++uses[i];
                    ++matched;
                    break;
                }
        EXPECT_EQ(matched, 1) << c.name;
        if (c.vk == vk::F4)
            continue;  // ends the program (see the shell's tests)
        Key(c.vk, c.down);
        // Cases without a check still run their key, so the call is exercised even though no
        // result is compared.
        if (c.done) {
            EXPECT_TRUE(c.done()) << c.name;
        }
    }
    // A row left at 0 has no case or is hidden by an earlier match in its group; a row at 2 is
    // reached by two cases. Whoever adds a row to KeyTable must add its case above, or this fails.
    for (int i = 0; i < KeyTableRows; ++i)
        EXPECT_EQ(uses[i], 1) << "row " << i << " key " << KeyTable[i].key;
}

// These are near misses: keys that do have a row, tried on a wrong screen, in the wrong direction,
// or with a modifier or mode that does not fit. Where the test above looks for the first match,
// this one asks all rows, so a match further down is caught too.
TEST_F(InputTest, KeysOutsideTheirRowsMatchNoRow)
{
    struct Case {
        const char* name;
        int32_t screen;
        int32_t vk, down;
        bool ctrl, shift;
        int32_t windowed, nameEntry;
    };
    const Case cases[] = {
        {"Windows key in a window", 4, vk::LWin, 1, false, false, 1, 0},
        {"Esc going down", 4, vk::Escape, 1, false, false, 1, 0},
        {"a character without the name entry", 0, 'Q', 0, false, false, 1, 0},
        {"PgUp during the name entry", 0, vk::Prior, 1, false, false, 1, 1},
        {"Space on the start menu", 2, vk::Space, 0, false, false, 1, 0},
        {"KP+ without Ctrl", 4, vk::Add, 1, false, false, 1, 0},
        {"Z without Ctrl", 4, 'Z', 0, false, false, 1, 0},
        {"keypad 5 in the name", 0, vk::Numpad0 + 5, 0, false, false, 1, 1},
        {"Ctrl+Shift+F5 going down", 4, vk::F1 + 4, 1, true, true, 1, 0},
        {"PgUp in the game", 4, vk::Prior, 1, false, false, 1, 0},
        {"F4 without Alt", 4, vk::F4, 0, false, false, 1, 0},
    };
    for (const Case& c : cases) {
        const KeyEvent e{c.down, c.vk};
        ScreenId = c.screen;
        Windowed = c.windowed;
        CtrlHeld = c.ctrl;
        ShiftHeld = c.shift;
        NameEntryActive = c.nameEntry;
        for (int i = 0; i < KeyTableRows; ++i)
            EXPECT_FALSE(KeyRowMatches(KeyTable[i], e)) << c.name << ": row " << i;
    }
}

// Shift is taken from ShiftHeld and not passed in, so it is set before each call. The result 0
// means that the key gives no character, which holds for the keypad, Enter, Backspace, the
// function keys and Oem102.
TEST_F(InputTest, KeyToCharIsTheUnitedStatesLayoutWithShiftOnly)
{
    struct Case {
        int32_t vk;
        bool shift;
        char c;
    };
    const Case cases[] = {
        {'2', true, '@'},      {'2', false, '2'},     {'0', true, ')'},      {'9', true, '('},
        {'A', false, 'a'},     {'Z', true, 'Z'},      {vk::Space, true, ' '}, {vk::Oem1, true, ':'},
        {vk::OemPlus, false, '='}, {vk::OemPlus, true, '+'}, {vk::Oem7, true, '"'}, {vk::Oem5, false, '\\'},
        {vk::Oem3, true, '~'}, {vk::Numpad0 + 2, false, 0}, {vk::Add, true, 0}, {vk::Decimal, false, 0},
        {vk::Return, false, 0}, {vk::Back, false, 0},    {vk::F1, false, 0},    {vk::Oem102, false, 0},
    };
    for (const Case& c : cases) {
        ShiftHeld = c.shift;
        EXPECT_EQ(KeyToChar(c.vk), c.c) << c.vk << (c.shift ? " shifted" : "");
    }
}

// The expected steps fit a factor of 1.28 with the fraction dropped: 100 / 1.28 is 78, and 78 /
// 1.28 is 60. The value stays within 20 to 500: 25 / 1.28 would be 19 and gives 20, while 400 *
// 1.28 would be 512 and gives 500. Multiply restores 100 from any value.
TEST_F(InputTest, SpeedKeysScaleAndClampTheAnimationStep)
{
    struct Case {
        int32_t vk;
        int32_t from;
        std::vector<int32_t> steps;
    };
    const Case cases[] = {
        {vk::Add, 100, {78, 60}}, {vk::Add, 25, {20}},   {vk::Add, 20, {20}},
        {vk::Subtract, 100, {128}}, {vk::Subtract, 400, {500}}, {vk::Multiply, 333, {100}},
    };
    ScreenId = ScreenGame;
    // Ctrl stays down for the whole loop, as the speed rows need it. A tap sends a press and a
    // release, so a single step per tap also shows that only one of the two acts.
    Key(vk::Control, 1);
    for (const Case& c : cases) {
        DisplaySettings[WordAnimationSpeed] = c.from;
        for (int32_t want : c.steps) {
            Tap(c.vk);
            EXPECT_EQ(DisplaySettings[WordAnimationSpeed], want) << c.vk << " from " << c.from;
        }
    }
}

TEST_F(InputTest, TheRingKeepsTheOldestAndHandlesWhatWasQueuedAtTheCall)
{
    // 255 events wait at most; pushes into a full ring are lost.
    for (int i = 0; i < 300; ++i)
        PushKeyEvent(i < 254 ? vk::Left : vk::Right, 1);
    // Of the 300 events the first 254 are Left and the next one, a Right, takes the last free
    // place; the other 45 are lost. The motion is then -2540 + 10 = -2530. Had new events pushed
    // out old ones, more Rights would have been counted.
    KeyboardProc();
    EXPECT_EQ(MouseMotion.x, -10 * 254 + 10);
    EXPECT_EQ(KeyEventRing.read, KeyEventRing.write);
}

TEST_F(InputTest, TheNameEntryTakesSixteenCharacters)
{
    ScreenId = ScreenRecords;
    NameEntryActive = 1;
    Tap(vk::Back);  // an empty name stays empty
    EXPECT_EQ(PlayerNameLength, 0);
    // Seventeen letters are typed, A to Q, and the Q finds the name full. Without Shift they
    // arrive in lower case.
    for (int i = 0; i < 17; ++i)
        Tap('A' + i);
    EXPECT_STREQ(PlayerName, "abcdefghijklmnop");
    EXPECT_EQ(PlayerNameLength, 16);
    // Backspace works with Shift held and takes the "p" away, which makes room for the shifted 1.
    // The result shows that deleting at the limit opens just one place again.
    Key(vk::Shift, 1);
    Tap(vk::Back);
    Tap('1');
    Key(vk::Shift, 0);
    EXPECT_STREQ(PlayerName, "abcdefghijklmno!");
    // Presses do nothing during the name entry.
    Key('X', 1);
    EXPECT_EQ(PlayerNameLength, 16);
}

// ---------------------------------------------------------------- mouse

TEST_F(InputTest, APressAndAReleaseInOnePassAreAPressThenARelease)
{
    // The references let the same passes run on either button. The first two members are the
    // message counters a pass takes in; the other three are the state and the edges it gives out.
    struct Button {
        const char* name;
        int32_t &downs, &ups, &down, &pressed, &released;
    };
    const Button buttons[] = {
        {"left", LeftDownCount, LeftUpCount, LeftButtonDown, LeftPressed, LeftReleased},
        {"right", RightDownCount, RightUpCount, RightButtonDown, RightPressed, RightReleased},
    };
    // The messages of each pass and the state and edges they give.
    struct Pass {
        int32_t downs, ups;
        int32_t down, pressed, released;
        const char* what;
    };
    // The passes form one sequence, each starting from the state the one before has left. Equal
    // counts of presses and releases mean that the button moved away from its state and back. The
    // pass then shows the first move and keeps the second for the next pass, so neither edge is
    // lost to code that looks once per pass.
    const Pass passes[] = {
        {1, 1, 1, 1, 0, "a tap: both messages at once"},
        {0, 0, 0, 0, 1, "the pass after the tap"},
        {0, 0, 0, 0, 0, "then"},
        {1, 0, 1, 1, 0, "a press"},
        {1, 1, 0, 0, 1, "held, a release and a press at once"},
        {0, 0, 1, 1, 0, "the pass after them"},
        {0, 0, 1, 0, 0, "held"},
        {0, 1, 0, 0, 1, "a release"},
    };
    for (const Button& b : buttons)
        for (const Pass& p : passes) {
            b.downs = p.downs;
            b.ups = p.ups;
            MousePass();
            EXPECT_EQ(b.down, p.down) << b.name << ", " << p.what;
            EXPECT_EQ(b.pressed, p.pressed) << b.name << ", " << p.what;
            EXPECT_EQ(b.released, p.released) << b.name << ", " << p.what;
        }
    // More of one than of the other: the last one counts.
    LeftDownCount = 1;
    MousePass();
    // Presses and releases of a button alternate, so two presses and one release must end with the
    // button down, and the pass reports a press. The left button gets its lone release in the same
    // pass, which shows that the buttons are judged apart.
    RightDownCount = 2;
    RightUpCount = 1;
    LeftUpCount = 1;
    MousePass();
    EXPECT_EQ(LeftReleased, 1);
    EXPECT_EQ(RightPressed, 1);
    EXPECT_EQ(LeftDownCount + LeftUpCount + RightDownCount + RightUpCount, 0);
}

TEST_F(InputTest, KeypadKeysHoldTheButtonsUntilARealRelease)
{
    ScreenId = ScreenGame;
    Key(vk::Numpad0, 1);
    MousePass();
    EXPECT_EQ(LeftPressed, 1);
    for (int i = 0; i < 3; ++i) {
        // A repeated press finds the button already held, so it must give no new edge; otherwise
        // holding the key would click again and again.
        Key(vk::Numpad0, 1);  // auto-repeat
        MousePass();
        EXPECT_EQ(LeftButtonDown, 1);
        EXPECT_EQ(LeftPressed + LeftReleased, 0);
    }
    // The window procedure clears the key on a real release of the button.
    KeypadLeftButton = 0;
    // The counted release stands for the mouse button itself. The keypad flag has to be clear by
    // now, since it holds the button down on its own, whatever the mouse does.
    LeftUpCount = 1;
    MousePass();
    EXPECT_EQ(LeftReleased, 1);
    EXPECT_EQ(LeftButtonDown, 0);
    Key(vk::Decimal, 1);
    MousePass();
    EXPECT_EQ(RightPressed, 1);
    // Letting the keypad key go is enough to release the button: no mouse message is counted here,
    // yet the edge appears.
    Key(vk::Decimal, 0);
    MousePass();
    EXPECT_EQ(RightReleased, 1);
}

TEST_F(InputTest, FullScreenMotionIsRelativeAndThePointerComesBackToTheCentre)
{
    Windowed = 0;
    struct Case {
        int x, y;
        int dx, dy;
        bool recentred;
    };
    // Motion is measured from the last position, not from the centre: after 399 the pointer at 400
    // gives 1. It is put back once it is 80 px from the centre across or 60 px down. After (241,
    // 181) the step to (410, 240) gives 169 and 59, and its 90 px across bring it back.
    const Case cases[] = {
        {399, 240, 79, 0, false}, {400, 240, 1, 0, true},   {320, 299, 0, 59, false},
        {320, 300, 0, 1, true},   {241, 181, -79, -59, false}, {410, 240, 169, 59, true},
    };
    for (const Case& c : cases) {
        TestPointer.at = win::Point{c.x, c.y};
        ReadMouse();
        EXPECT_EQ(MouseReadThisPass, 1);
        EXPECT_EQ(RawMouseMotion.x, c.dx) << c.x << "," << c.y;
        EXPECT_EQ(RawMouseMotion.y, c.dy) << c.x << "," << c.y;
        EXPECT_EQ(TestPointer.at.x == 320 && TestPointer.at.y == 240, c.recentred) << c.x << "," << c.y;
        // The last position has to follow the warp to the centre. If it kept the old place, the
        // next read would count the program's own warp as motion of the hand.
        const PixelPoint want = c.recentred ? PixelPoint{320, 240} : PixelPoint{c.x, c.y};
        EXPECT_EQ(LastMousePos.x, want.x);
        EXPECT_EQ(LastMousePos.y, want.y);
    }
    // Where the pointer cannot be put back, its relative motion is taken.
    TestPointer.canWarp = false;
    // The count is cleared because the cases above have warped the pointer. The position (600, 20)
    // is far outside the limits, so a result taken from it would differ plainly from (7, -3).
    TestPointer.warps = 0;
    TestPointer.at = win::Point{600, 20};
    TestPointer.dx = 7;
    TestPointer.dy = -3;
    ReadMouse();
    EXPECT_EQ(RawMouseMotion.x, 7);
    EXPECT_EQ(RawMouseMotion.y, -3);
    EXPECT_EQ(TestPointer.warps, 0);
}

// One pass of the input as the main loop runs it.
void InputPass(int32_t ms = 0)
{
    // The order matters. ReadMouse supplies the motion that MouseTraceProc takes over,
    // KeyboardProc then adds the arrow keys' steps, and UpdateCursorCell comes last so that the
    // cursor shows both within the same pass.
    AdvanceTestClock(ms);
    ReadMouse();
    MouseTraceProc();
    KeyboardProc();
    UpdateCursorCell();
}

// Tests that need a real window, whose place on the screen decides what the pointer is over.
// Pointer positions are in screen coordinates and cursor positions in window coordinates, and the
// two differ by origin.
class WindowMouseTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_TRUE(Start(1, 0));
        TestPointer = TestMouseState{};
        win::SetMouseSource(TestMouse);
        // The origin can be asked for only once the window has been started.
        origin = ClientOrigin();
    }
    // The game screen, the cursor shown, the pointer read at (x, y) of the
    // window.
    void OnTheGameAt(int x, int y)
    {
        ScreenId = ScreenGame;
        CursorVisible = 1;
        TestPointer.at = win::Point{origin.x + x, origin.y + y};
        InputPass();
        ASSERT_EQ(CursorPos.x, x);
        ASSERT_EQ(CursorPos.y, y);
    }
    win::Point origin;
};

TEST_F(WindowMouseTest, InAWindowTheCursorFollowsThePointerOverTheWindowOnly)
{
    CursorVisible = 1;
    LastMousePos = PixelPoint{100, 100};
    TestPointer.at = win::Point{origin.x + 130, origin.y + 90};
    ReadMouse();
    EXPECT_EQ(MouseReadThisPass, 1);
    EXPECT_EQ(RawMouseMotion.x, 30);
    EXPECT_EQ(RawMouseMotion.y, -10);
    // The jump goes to the old position, (100, 100), and the motion of (30, -10) is then added to
    // it, giving (130, 90). Jumping straight to the pointer and adding the motion as well would
    // count it twice.
    EXPECT_EQ(CursorJumpPending, 1);
    EXPECT_EQ(CursorJumpX, 100);
    EXPECT_EQ(CursorJumpY, 100);
    EXPECT_EQ(win::CurrentCursor(), win::CursorKind::None);
    // The cursor lands on the pointer, the motion counted once, however far
    // the pointer jumped.
    auto pass = [] {
        ReadMouse();
        MouseTraceProc();
        UpdateCursorCell();
    };
    MouseTraceProc();
    UpdateCursorCell();
    EXPECT_EQ(CursorPos.x, 130);
    EXPECT_EQ(CursorPos.y, 90);
    TestPointer.at = win::Point{origin.x + 600, origin.y + 460};
    pass();
    EXPECT_EQ(CursorPos.x, 600);
    EXPECT_EQ(CursorPos.y, 460);
    EXPECT_TRUE(DragStep.column != 0 || DragStep.row != 0) << "the motion still counts for dragging";

    // Outside the window: no motion, and the loop sleeps after the pass.
    for (const win::Point& p : {win::Point{origin.x - 1, origin.y + 5}, win::Point{origin.x + 640, origin.y},
                                win::Point{origin.x + 5, origin.y + 480}}) {
        // The pending jump is cleared by hand first, so that a 1 afterwards could come only from
        // this read. The points show that the right and bottom edges are exclusive: x = 640 and y
        // = 480 are already outside.
        CursorJumpPending = 0;
        TestPointer.at = p;
        ReadMouse();
        EXPECT_EQ(MouseReadThisPass, 0);
        EXPECT_EQ(RawMouseMotion.x, 0);
        EXPECT_EQ(RawMouseMotion.y, 0);
        EXPECT_EQ(CursorJumpPending, 0);
    }
    // Back over the window somewhere else: on the pointer again.
    TestPointer.at = win::Point{origin.x + 20, origin.y + 10};
    pass();
    EXPECT_EQ(CursorPos.x, 20);
    EXPECT_EQ(CursorPos.y, 10);
    // A demo that plays keeps the cursor where the trace puts it.
    DemoMode = DemoPlayback;
    TestPointer.at = win::Point{origin.x + 10, origin.y + 10};
    ReadMouse();
    EXPECT_EQ(CursorJumpPending, 0);
}

TEST_F(WindowMouseTest, AnArrowKeyMovesThePointerWithTheCursor)
{
    OnTheGameAt(320, 240);
    struct Step {
        int32_t vk;
        int x, y;
    };
    // Each press is worth 10 px, and the steps add up from (320, 240).
    const Step steps[] = {
        {vk::Right, 330, 240}, {vk::Right, 340, 240}, {vk::Right, 350, 240},
        {vk::Down, 350, 250},  {vk::Left, 340, 250},  {vk::Up, 340, 240},
    };
    for (const Step& s : steps) {
        PushKeyEvent(s.vk, 1);
        InputPass();
        EXPECT_EQ(CursorPos.x, s.x) << s.vk;
        EXPECT_EQ(CursorPos.y, s.y) << s.vk;
        // In a window the cursor follows the pointer, so the key has to move the pointer too. If
        // it stayed behind, the next read would pull the cursor back to it.
        EXPECT_EQ(TestPointer.at.x, origin.x + s.x) << s.vk;
        EXPECT_EQ(TestPointer.at.y, origin.y + s.y) << s.vk;
        PushKeyEvent(s.vk, 0);
        InputPass();  // the next pass finds the pointer on the cursor
        EXPECT_EQ(CursorPos.x, s.x) << s.vk;
        EXPECT_EQ(CursorPos.y, s.y) << s.vk;
        // Zero motion here shows that the warp made for the key was not read back as a movement of
        // the mouse, which would have doubled the step.
        EXPECT_EQ(RawMouseMotion.x, 0);
    }
    // The mouse goes on from there.
    TestPointer.at.x += 5;
    InputPass();
    EXPECT_EQ(CursorPos.x, 345);
}

TEST_F(WindowMouseTest, ARecordingMovesTheCursorAsItsPlaybackWill)
{
    OnTheGameAt(300, 200);
    StartDemo(DemoRecording);
    InputPass(25);
    // The playback starts in the top left corner: the pointer goes there.
    EXPECT_EQ(CursorPos.x, 8);
    EXPECT_EQ(CursorPos.y, 8);
    EXPECT_EQ(TestPointer.at.x, origin.x + 8);
    EXPECT_EQ(TestPointer.at.y, origin.y + 8);
    // Into the window's edge, where the cursor stops 8 px inside, and back.
    PixelPoint played{8, 8};
    for (const win::Point& p : {win::Point{50, 30}, win::Point{2, 3}, win::Point{40, 60}, win::Point{639, 479},
                                win::Point{600, 400}}) {
        TestPointer.at = win::Point{origin.x + p.x, origin.y + p.y};
        const int32_t before = DemoRecordCount;
        InputPass(25);
        ASSERT_EQ(DemoRecordCount, before + 1);
        const DemoTraceRecord& r = DemoTrace[DemoRecordCount - 1];
        // This replays the trace by hand: each record's motion is added and the sum is held inside
        // the screen at once, from 8 to 632 across and from 8 to 472 down. Clamping only the final
        // sum would give another place after an edge has swallowed some motion, and the recorded
        // game would drift from the one played.
        played = PixelPoint{std::clamp(played.x + r.dx, 8, 632), std::clamp(played.y + r.dy, 8, 472)};
        EXPECT_EQ(CursorPos.x, played.x) << p.x << "," << p.y;
        EXPECT_EQ(CursorPos.y, played.y) << p.x << "," << p.y;
    }
    EXPECT_EQ(DemoMode, DemoRecording);
}

TEST_F(InputTest, TheCursorCellIsTheFloorOfTheOffset)
{
    // The rectangle includes its last pixels, so it is 320 by 400 px, and 8 by 10 cells make each
    // cell 40 px wide and high.
    BoardRect = ScreenRect{100, 40, 419, 439};
    hnumpoles = 8;
    vnumpoles = 10;
    CursorVisible = 1;
    ScreenId = ScreenGame;
    struct Case {
        int x, y;
        int column, row;
        bool onBoard;
    };
    // The offset is rounded down, not towards zero. For x = 59 it is -41, which gives column -2
    // where plain integer division would give -1; for y = 8 it is -32, which gives row -1 and not
    // 0. One pixel past the last corner, (420, 440), is cell (8, 10) and off the board.
    const Case cases[] = {
        {60, 80, -1, 1, false}, {59, 80, -2, 1, false}, {100, 40, 0, 0, true},
        {419, 439, 7, 9, true}, {420, 440, 8, 10, false}, {139, 8, 0, -1, false},
    };
    for (const Case& c : cases) {
        PlaceCursor(1, c.x, c.y);
        UpdateCursorCell();
        EXPECT_EQ(CursorCell.column, c.column) << c.x;
        EXPECT_EQ(CursorCell.row, c.row) << c.y;
        EXPECT_EQ(CursorOnBoard, c.onBoard) << c.x << "," << c.y;
    }
    // The cursor is held 8 px inside the screen.
    PlaceCursor(1, -50, 900);
    UpdateCursorCell();
    EXPECT_EQ(CursorPos.x, 8);
    EXPECT_EQ(CursorPos.y, 472);
    // The point (200, 200) lies inside the board's rectangle, so it is the screen alone that makes
    // the cursor count as off the board here.
    ScreenId = ScreenGameMenus;
    PlaceCursor(1, 200, 200);
    UpdateCursorCell();
    EXPECT_EQ(CursorOnBoard, 0);
}

TEST_F(InputTest, ScrollAndDragStepsFollowTheCursor)
{
    BoardRect = ScreenRect{0, 0, 639, 479};
    PlaceCursor(1, 100, 100);
    UpdateCursorCell();
    RightDownCount = 1;
    // The cursor goes from (100, 100) to (145, 75), that is from cell (2, 2) to cell (3, 1), hence
    // the scroll step of (1, -1). The drag has its own running sum: 24 + 45 = 69 lies one cell on,
    // and 24 - 25 = -1 one cell back.
    RawMouseMotion = PixelPoint{45, -25};
    MousePass();
    EXPECT_EQ(ScrollStep.column, 1);
    EXPECT_EQ(ScrollStep.row, -1);
    EXPECT_EQ(DragStep.column, 1);  // 2^30 lies 24 px into a 40-px cell
    EXPECT_EQ(DragStep.row, -1);
    RightUpCount = 1;
    RawMouseMotion = PixelPoint{80, 0};
    MousePass();  // the button is up: the scroll step stays
    EXPECT_EQ(ScrollStep.column, 1);
    // The drag sum goes on from 69 to 149, from cell 1 to cell 3. The pixels left over from the
    // first pass are kept, so slow dragging loses nothing to rounding.
    EXPECT_EQ(DragStep.column, 2);
    EXPECT_EQ(DragPixels.x, (1 << 30) + 125);
}

// ---------------------------------------------------------------- demo

class DemoTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        ScreenId = ScreenGame;
    }
};

TEST_F(DemoTest, RecordsWordsOfTimeAndButtons)
{
    StartDemo(DemoRecording);
    EXPECT_EQ(DemoMode, DemoRecording);
    EXPECT_EQ(InputEnabled, 0);
    EXPECT_EQ(SkillLevel, 2);
    EXPECT_EQ(NewGameRequest, 1);
    MousePass(10);  // nothing due yet
    EXPECT_EQ(DemoRecordCount, 0);
    LeftDownCount = 1;
    MousePass(10);  // the button changed, 20 ms after the start
    ASSERT_EQ(DemoRecordCount, 1);
    // The word holds the milliseconds times four, with the low two bits for the buttons: 20 * 4 +
    // 1 for the left one is 81, or 0x51. The 14 bits left for the time are the reason for the
    // limit of 16383 ms further down.
    EXPECT_EQ(DemoTrace[0].word, 0x0051);
    // The 31 px across would not be enough for a record after only 5 ms; the 32 px upwards make it
    // due.
    RawMouseMotion = PixelPoint{31, -32};
    MousePass(5);  // 32 px on one axis
    ASSERT_EQ(DemoRecordCount, 2);
    EXPECT_EQ(DemoTrace[1].word, DemoWord(5, 1, 0));
    EXPECT_EQ(DemoTrace[1].dx, 31);
    EXPECT_EQ(DemoTrace[1].dy, -32);
    RawMouseMotion = PixelPoint{40000, 0};
    MousePass(20000);  // the time is cut to 16383 ms, the motion to 32767 px
    ASSERT_EQ(DemoRecordCount, 3);
    EXPECT_EQ(DemoTrace[2].word, DemoWord(16383, 1, 0));
    EXPECT_EQ(DemoTrace[2].dx, 32767);
    LeftUpCount = 1;
    MousePass(1);  // the rest of the motion comes with the next record
    ASSERT_EQ(DemoRecordCount, 4);
    EXPECT_EQ(DemoTrace[3].word, DemoWord(1, 0, 0));
    // Motion beyond the limit is carried over, so 7233 px arrive here and the cursor still ends in
    // the right place. Time beyond the limit is dropped: this record has 1 ms and not the 3617 ms
    // left of the long pause.
    EXPECT_EQ(DemoTrace[3].dx, 40000 - 32767);

    // Any key message ends the recording, which is then saved.
    KeyMessageSeen = 1;
    MousePass(1);
    EXPECT_EQ(DemoMode, DemoLive);
    EXPECT_EQ(InputEnabled, 1);
    // The file has a header of two 4-byte numbers and then 6 bytes per record: the word, dx and
    // dy.
    EXPECT_EQ(ReadFile(DemoTraceFile).size(), 8u + 4 * 6);
}

TEST_F(DemoTest, PlaybackSpreadsTheMotionOverTheRecord)
{
    DemoRecordCount = 2;
    DemoTrace[0] = DemoTraceRecord{DemoWord(100, 1, 0), 50, -20};
    DemoTrace[1] = DemoTraceRecord{DemoWord(30, 0, 0), 0, 0};
    ASSERT_TRUE(WriteDemoTrace());
    // The count is cleared so that the 2 found after the start can only have come from the file.
    DemoRecordCount = 0;
    StartDemo(DemoPlayback);
    ASSERT_EQ(DemoRecordCount, 2);
    EXPECT_EQ(CursorJumpX, 0);  // the demo starts in the top-left corner
    MousePass();  // the first record is taken up
    EXPECT_EQ(MouseMotion.x, 0);
    // The record moves 50 px in 100 ms, so 30 ms are worth 15 px. The fourth pass has only 10 ms
    // of it left and gives the remaining 5; down the screen the same shares of -20 are -6, -6, -6
    // and -2. The parts add up to the recorded motion exactly.
    const int want[] = {15, 15, 15, 5};
    const int wantY[] = {-6, -6, -6, -2};
    for (int i = 0; i < 4; ++i) {
        MousePass(30);
        EXPECT_EQ(MouseMotion.x, want[i]) << i;
        EXPECT_EQ(MouseMotion.y, wantY[i]) << i;
        // The buttons change when the record's time is over.
        EXPECT_EQ(LeftButtonDown, i == 3 ? 1 : 0) << i;
        EXPECT_EQ(LeftPressed, i == 3 ? 1 : 0) << i;
    }
    MousePass(30);
    EXPECT_EQ(LeftReleased, 1);
    EXPECT_EQ(DemoMode, DemoPlayback);  // a 1 ms pseudo-record follows the last one
    MousePass(1);
    EXPECT_EQ(DemoMode, DemoLive);
    EXPECT_EQ(InputEnabled, 1);
}

TEST_F(DemoTest, PlaybackEndsOnARealReleaseOrAKey)
{
    DemoRecordCount = 1;
    // One second is far longer than the passes below, so the playback cannot run out by itself and
    // the release or the key must be what ends it.
    DemoTrace[0] = DemoTraceRecord{DemoWord(1000, 0, 0), 0, 0};
    WriteDemoTrace();
    for (int how = 0; how < 2; ++how) {
        StartDemo(DemoPlayback);
        MousePass(10);
        MousePass(10);
        ASSERT_EQ(DemoMode, DemoPlayback);
        if (how == 0)
            RightUpCount = 1;
        else
            KeyMessageSeen = 1;
        MousePass(10);
        EXPECT_EQ(DemoMode, DemoLive) << how;
        // The pass that ends the demo must not hand the game a button edge, or stopping a demo
        // would also act on the board.
        EXPECT_EQ(LeftButtonDown + RightButtonDown + RightReleased, 0) << how;
        MousePass(10);  // the live pass after it takes the counted release
        EXPECT_EQ(RightReleased, 0) << how;
    }
}

TEST_F(DemoTest, TheTraceFileIsReadOnlyWhenItIsWhole)
{
    // Written as it is kept: version, program version, records.
    DemoRecordCount = 1;
    DemoTrace[0] = DemoTraceRecord{DemoWord(20, 1, 0), -2, 3};
    ASSERT_TRUE(WriteDemoTrace());
    const std::string whole = ReadFile(DemoTraceFile);
    // The length is given because the text contains zero bytes, at the first of which a plain
    // literal would end. Numbers are stored low byte first: the word 0x51, then -2 as fe ff, then
    // 3.
    EXPECT_EQ(whole, std::string("\x01\0\0\0\x67\0\0\0\x51\0\xfe\xff\x03\0", 14));
    EXPECT_FALSE(std::filesystem::exists(std::string(DemoTraceFile) + ".new"));

    struct Case {
        const char* name;
        std::string bytes;
        bool read;
        int32_t records;
    };
    // The version must match and something must follow the 8-byte header, or the read fails. Only
    // whole records count: 13 bytes leave 5 for a record of 6, so the read succeeds with none, and
    // 17 bytes give one record with the 3 spare bytes ignored.
    const Case cases[] = {
        {"whole", whole, true, 1},
        {"another version", std::string("\x02", 1) + whole.substr(1), false, 0},
        {"header only", whole.substr(0, 8), false, 0},
        {"short header", whole.substr(0, 5), false, 0},
        {"part of a record", whole.substr(0, 13), true, 0},
        {"a record and a half", whole + whole.substr(8, 3), true, 1},
    };
    for (const Case& c : cases) {
        WriteFile(DemoTraceFile, c.bytes);
        // The sevens make sure that a record left in memory from the case before is not taken for
        // one read from the file.
        DemoTrace[0] = DemoTraceRecord{7, 7, 7};
        EXPECT_EQ(ReadDemoTrace(), c.read) << c.name;
        EXPECT_EQ(DemoRecordCount, c.records) << c.name;
        if (c.records == 1) {
            EXPECT_EQ(DemoTrace[0].word, 0x51) << c.name;
            EXPECT_EQ(DemoTrace[0].dx, -2) << c.name;
        }
    }
    std::filesystem::remove(DemoTraceFile);
    EXPECT_FALSE(ReadDemoTrace());
    EXPECT_EQ(DemoRecordCount, 0);

    // Nothing to write: no file. A file that cannot be replaced stays.
    EXPECT_FALSE(WriteDemoTrace());
    EXPECT_FALSE(std::filesystem::exists(DemoTraceFile));
    std::filesystem::create_directory(DemoTraceFile);
    // A directory with a file in it stands where the trace belongs and cannot be replaced. The
    // write must then fail, leave the directory alone and remove the temporary file it had begun.
    WriteFile(std::string(DemoTraceFile) + "/keep", "x");
    DemoRecordCount = 1;
    EXPECT_FALSE(WriteDemoTrace());
    EXPECT_TRUE(std::filesystem::is_directory(DemoTraceFile));
    EXPECT_FALSE(std::filesystem::exists(std::string(DemoTraceFile) + ".new"));
}

TEST_F(DemoTest, ATapIsRecordedAndPlayedAsAPressThenARelease)
{
    StartDemo(DemoRecording);
    MousePass(25);
    LeftDownCount = LeftUpCount = 1;
    MousePass(5);
    MousePass(5);
    // The first pass gives a record because 25 ms have gone by, the second because the button went
    // down, and the third because the kept release came through.
    ASSERT_EQ(DemoRecordCount, 3);
    EXPECT_EQ(DemoTrace[1].word, DemoWord(5, 1, 0));
    EXPECT_EQ(DemoTrace[2].word, DemoWord(5, 0, 0));
    KeyMessageSeen = 1;
    MousePass(1);
    ASSERT_EQ(DemoMode, DemoLive);

    StartDemo(DemoPlayback);
    std::vector<std::string> edges;
    // The trace lasts 25 + 5 + 5 = 35 ms and eight passes make 40, which is enough even if the
    // first pass only takes up the first record.
    for (int i = 0; i < 8 && DemoMode == DemoPlayback; ++i) {
        MousePass(5);
        if (LeftPressed)
            edges.push_back("pressed");
        if (LeftReleased)
            edges.push_back("released");
    }
    EXPECT_EQ(edges, (std::vector<std::string>{"pressed", "released"}));
}

TEST_F(DemoTest, ATapEndsAPlaybackAndDoesNothingElse)
{
    DemoRecordCount = 1;
    DemoTrace[0] = DemoTraceRecord{DemoWord(1000, 0, 0), 0, 0};
    WriteDemoTrace();
    StartDemo(DemoPlayback);
    MousePass(10);
    LeftDownCount = LeftUpCount = 1;
    MousePass(10);
    EXPECT_EQ(DemoMode, DemoLive);
    // Two passes are watched because a live tap would show its press in one and its release in the
    // next; both must be gone.
    for (int i = 0; i < 2; ++i) {
        MousePass(10);
        EXPECT_EQ(LeftButtonDown + LeftPressed + LeftReleased, 0) << i;
    }
}

TEST_F(DemoTest, ModifiersHeldIntoADemoAreNotHeldAfterIt)
{
    // The key messages as the window procedure gets them.
    auto send = [](int32_t vk, bool down) {
        WinProc(nullptr, down ? win::WM_KEYDOWN : win::WM_KEYUP, uintptr_t(vk), 0);
        KeyboardProc();
    };
    for (const int32_t demo : {DemoRecording, DemoPlayback}) {
        SCOPED_TRACE(demo);
        // The second demo starts after the first one's Backspace, so both flags are put back. A
        // key message still marked as seen could end the new demo in its first pass.
        InputEnabled = 1;  // as the main loop sets it without a demo
        KeyMessageSeen = 0;
        // Ctrl held into the demo: for a recording Ctrl+Shift+D, then D
        // with Shift let go; for a playback the menu item clicked.
        send(vk::Control, true);
        if (demo == DemoRecording) {
            send(vk::Shift, true);
            send('D', true);
            // Arming and starting both happen on the release of D. Shift must be up before the
            // second D, since with it held the key would only arm again; Ctrl may stay down.
            send('D', false);
            send(vk::Shift, false);
            send('D', true);
            send('D', false);
        } else {
            DemoRecordCount = 1;
            DemoTrace[0] = DemoTraceRecord{DemoWord(1000, 0, 0), 0, 0};
            ASSERT_TRUE(WriteDemoTrace());
            SeeGameDemo();
        }
        ASSERT_EQ(DemoMode, demo);
        MousePass(10);
        // Letting Ctrl go ends the demo; the release is not queued.
        send(vk::Control, false);
        MousePass(10);
        ASSERT_EQ(DemoMode, DemoLive);
        // The release of Ctrl never reaches the key handling, so the end of the demo itself has to
        // clear the modifiers. A Ctrl still marked as held would turn the Backspace below into a
        // redo.
        EXPECT_EQ(CtrlHeld + ShiftHeld + AltHeld, 0);
        // A plain Backspace undoes.
        PendingUndo = PendingRedo = 0;
        send(vk::Back, true);
        send(vk::Back, false);
        EXPECT_EQ(PendingUndo, 1);
        EXPECT_EQ(PendingRedo, 0);
    }
}

TEST_F(DemoTest, RecordingStartsFromTheArmedDKeyAndDropsTheQueuedKeys)
{
    Key(vk::Control, 1);
    Key(vk::Shift, 1);
    Tap('D');
    Tap('D');
    EXPECT_EQ(DemoArmCount, 2);
    EXPECT_EQ(DemoMode, DemoLive);
    Key(vk::Shift, 0);
    // Both events wait together and are handled by a single call. The D starts the recording and
    // Space stands behind it in the queue; were it still handled, it would end the move in the new
    // game.
    PushKeyEvent('D', 0);
    PushKeyEvent(vk::Space, 0);
    KeyboardProc();
    EXPECT_EQ(DemoMode, DemoRecording);
    EXPECT_EQ(DemoArmCount, 0);
    EXPECT_EQ(PendingEndMove, 0);
    EXPECT_EQ(KeyEventRing.read, KeyEventRing.write);
    // A full trace ends the recording.
    DemoRecordIndex = DemoRecordCount = DemoTraceCapacity;
    MousePass(25);
    EXPECT_EQ(DemoMode, DemoLive);
    EXPECT_EQ(ReadFile(DemoTraceFile).size(), 8u + 6u * DemoTraceCapacity);
}

}  // namespace
