// The window procedure: paints and their bands, activation, keys, mouse
// buttons, cursor and close; one pass of the loop and its log labels.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "DisplayTestSetup.h"
#include "platform/VirtualKeys.h"

namespace {

// Counts matches by restarting the search one character after each hit. Callers include the line
// end in the text they look for, so that "label 1" cannot also match a longer number.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Fixture with a shown window whose source picture is all white. A test blackens the screen, sends
// a message and then reads screen pixels: non-zero means that the paint copied that spot.
class WinProcTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // The window has to exist before its client origin can be read, and this start already
        // runs one paint, so tests begin with PaintCount at 2.
        ASSERT_TRUE(Start(1, 0));  // a window on the 32-bit test desktop
        origin = ClientOrigin();
        Pixel* screen = BufferTable.slot[SlotPresented];
        for (int i = 0; i < 640 * 480; ++i)
            screen[i] = 0xFFFF;
    }
    // Calls the window procedure directly, past the message queue, so the result and the side
    // effects can be checked at once.
    intptr_t Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0)
    {
        return WinProc(GameWindow, message, wParam, lParam);
    }
    // Takes inclusive corners, while win::Rect excludes its right and bottom edge, hence the + 1.
    // Paint(10, 10, 19, 19) covers pixels 10 to 19 and leaves pixel 20 alone. The area must be
    // invalidated first, because WM_PAINT itself carries no rectangle.
    void Paint(int x0, int y0, int x1, int y1)
    {
        const win::Rect r{x0, y0, x1 + 1, y1 + 1};
        win::InvalidateRect(GameWindow, &r);
        EXPECT_EQ(Send(win::WM_PAINT), 0);
    }
    // Takes client coordinates and adds the window's origin to read the real screen. It tells
    // something only after ClearScreen, since an earlier paint would leave the same white pixels.
    bool Copied(int x, int y) const { return RawScreenPixel(origin.x + x, origin.y + y) != 0; }
    void ClearScreen()
    {
        // Clears pitch times height bytes, so padding at the row ends is covered too, whatever the
        // pixel size.
        dd::Surface* s = dd::ScreenSurface();
        std::fill(s->memory, s->memory + size_t(s->pitch) * s->height, uint8_t(0));
    }
    win::Point origin;
};

TEST_F(WinProcTest, FirstThreeForegroundPaintsCopyNothing)
{
    // SetVideomode's own paint was number 1.
    ASSERT_EQ(PaintCount, 2);
    // The loop variable equals PaintCount before the paint. Counts 2 and 3 complete the three
    // paints without a copy, 4 and 5 copy, and the four steps leave the count at 6.
    for (int paint = 2; paint <= 5; ++paint) {
        ClearScreen();
        Paint(10, 10, 19, 19);
        EXPECT_EQ(Copied(15, 15), paint > 3) << "paint " << paint;
        EXPECT_FALSE(Copied(20, 20));
    }
    EXPECT_EQ(PaintCount, 6);
}

TEST_F(WinProcTest, AnotherWindowInFrontGetsOnlyTheBandsAroundIt)
{
    win::TestDesktop.ourWindowInForeground = false;
    struct Case {
        win::Rect other;  // the other window, client coordinates (exclusive)
        int x0, y0, x1, y1;
        int bands;
    };
    const Case cases[] = {
        {{100, 100, 200, 200}, 50, 50, 249, 249, 4},  // inside the paint: four bands
        {{0, 0, 640, 480}, 0, 0, 639, 479, 0},        // covers everything
        {{300, 0, 640, 480}, 0, 0, 639, 479, 1},      // the left part only
        {{-50, -50, 100, 100}, 0, 0, 199, 199, 2},    // over the top left corner
        {{700, 700, 800, 800}, 0, 0, 99, 99, 2},      // far outside: right and bottom bands
    };
    for (const Case& c : cases) {
        // The desktop keeps the other window in screen coordinates, so the client coordinates of
        // the case are shifted by the origin.
        win::TestDesktop.foregroundRect = win::Rect{origin.x + c.other.left, origin.y + c.other.top,
                                                    origin.x + c.other.right, origin.y + c.other.bottom};
        ClearScreen();
        // At count 1 a paint with our own window in front would copy nothing, so pixels that
        // appear here come from the band path.
        PaintCount = 1;  // bands are copied at any count
        // The lock counter runs on through the cases, so the difference is compared. One lock
        // stands for one copied band.
        const int locks = dd::Calls.locks;
        Paint(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(dd::Calls.locks - locks, c.bands) << c.other.left << "," << c.other.top;
        // Samples every third column and row. A sampled pixel must be white exactly when it lies
        // in the painted area and outside the other window, so a missing band and a copy over the
        // other window both fail.
        for (int y = 0; y < 480; y += 3)
            for (int x = 0; x < 640; x += 3) {
                const bool inPaint = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                const bool underOther = x >= c.other.left && x < c.other.right && y >= c.other.top &&
                                        y < c.other.bottom;
                ASSERT_EQ(Copied(x, y), inPaint && !underOther)
                    << "other " << c.other.left << "," << c.other.top << " at " << x << "," << y;
            }
    }
}

TEST_F(WinProcTest, PaintLabelsOnlyForTheFirstNinePaints)
{
    // The start's paint had count 1 and these twelve run from 2 to 13. Labels appear for counts 1
    // to 9, thus for the start's paint and the first eight here, and the count ends at 14.
    for (int i = 0; i < 12; ++i)
        Paint(0, 0, 9, 9);
    // Log text may still be buffered, so it is flushed before the file is read.
    FlushLog();
    const std::string log = ReadFile("tessaranlog.txt");
    EXPECT_EQ(Count(log, "  WinProc label 1\r\n"), 9);
    EXPECT_EQ(Count(log, "  WinProc label 9 end\r\n"), 9);
    EXPECT_EQ(Count(log, "  WinProc  x0=0  x10=9  y0=0  y10=9  loop=4\r\n"), 1);
    EXPECT_NE(log.find("  WinProc label 4\r\n  WinProc label 5\r\n  WinProc  x0=0  x10=9  y0=0  y10=9  loop=2\r\n"
                       "  WinProc label 6\r\n  WinProc label 9 end\r\n"),
              std::string::npos);
    EXPECT_EQ(PaintCount, 14);
    PaintCount = 100;
    Paint(0, 0, 9, 9);
    EXPECT_EQ(PaintCount, 100);  // capped
}

TEST_F(WinProcTest, FullScreenPaintsCopyNothingAndAreNotCounted)
{
    SetWindowedMode(0);
    // Cleared after the mode switch, so that the pixel check below sees the effect of the paint
    // alone.
    ClearScreen();
    // A count of 50 is well past the first three paints, so a black screen here can't be due to
    // that rule.
    PaintCount = 50;
    Paint(0, 0, 639, 479);
    EXPECT_EQ(PaintCount, 50);
    EXPECT_EQ(RawScreenPixel(5, 5), 0u);
    // The paint must still be marked as done, or the system would keep sending WM_PAINT for the
    // same area.
    EXPECT_FALSE(win::HasPendingPaint(GameWindow));
}

TEST_F(WinProcTest, Activation)
{
    // The low word is the kind of activation, the high word is non-zero for a minimised window.
    // Activation counts only when the window is not minimised.
    struct Case {
        unsigned low, high;
        int active, redraw;
    };
    const Case cases[] = {
        {win::WA_ACTIVE, 0, 1, 1},
        {win::WA_CLICKACTIVE, 0, 1, 1},
        {win::WA_ACTIVE, 1, 0, 0},   // activated while minimised
        {win::WA_INACTIVE, 0, 0, 0},
        {win::WA_INACTIVE, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts from the opposite value, so a handler that leaves WindowActive untouched fails.
        WindowActive = 1 - c.active;
        FullRedrawPending = 0;
        EXPECT_EQ(Send(win::WM_ACTIVATE, win::MakeWParam(c.low, c.high)), 0);
        EXPECT_EQ(WindowActive, c.active) << c.low << "/" << c.high;
        EXPECT_EQ(FullRedrawPending, c.redraw) << c.low << "/" << c.high;
    }
}

TEST_F(WinProcTest, MouseButtonsAreCounted)
{
    LeftDownCount = LeftUpCount = RightDownCount = RightUpCount = 0;
    // Both flags start set to show that a button press leaves them alone and that a release clears
    // the flag of its own side.
    KeypadLeftButton = KeypadRightButton = 1;
    Send(win::WM_LBUTTONDOWN);
    Send(win::WM_LBUTTONDOWN);
    Send(win::WM_RBUTTONDOWN);
    EXPECT_EQ(KeypadLeftButton, 1);
    Send(win::WM_LBUTTONUP);
    EXPECT_EQ(KeypadLeftButton, 0);
    EXPECT_EQ(KeypadRightButton, 1);
    Send(win::WM_RBUTTONUP);
    EXPECT_EQ(KeypadRightButton, 0);
    EXPECT_EQ(LeftDownCount, 2);
    EXPECT_EQ(LeftUpCount, 1);
    EXPECT_EQ(RightDownCount, 1);
    EXPECT_EQ(RightUpCount, 1);
}

TEST_F(WinProcTest, SystemCursorArrowInAWindowNoneInFullScreen)
{
    // Starting without a cursor proves that the arrow is set by the handler. The result 1 tells
    // the system that the message is dealt with.
    win::SetCursor(win::CursorKind::None);
    EXPECT_EQ(Send(win::WM_SETCURSOR), 1);
    EXPECT_EQ(win::CurrentCursor(), win::CursorKind::Arrow);
    SetWindowedMode(0);
    WindowActive = 1;
    EXPECT_EQ(Send(win::WM_SETCURSOR), 1);
    EXPECT_EQ(win::CurrentCursor(), win::CursorKind::None);
    // Inactive: left as it is.
    win::SetCursor(win::CursorKind::Arrow);
    // The result stays 1 even though the cursor is not touched.
    WindowActive = 0;
    EXPECT_EQ(Send(win::WM_SETCURSOR), 1);
    EXPECT_EQ(win::CurrentCursor(), win::CursorKind::Arrow);
}

TEST_F(WinProcTest, AltEnterTogglesTheModeWithoutAKeyEvent)
{
    InputEnabled = 1;
    KeyMessageSeen = 0;
    // The switch happens on the key's release. KeyMessageSeen stays 0, unlike for the key messages
    // below.
    EXPECT_EQ(Send(win::WM_SYSKEYUP, vk::Return), 0);
    EXPECT_EQ(Windowed, 0);
    EXPECT_EQ(VideoMode, 1);
    EXPECT_EQ(KeyMessageSeen, 0);
    EXPECT_EQ(Send(win::WM_SYSKEYUP, vk::Return), 0);
    EXPECT_EQ(Windowed, 1);
    // Any other key message marks that a key was seen, also without input.
    InputEnabled = 0;
    for (uint32_t m : {win::WM_KEYDOWN, win::WM_KEYUP, win::WM_SYSKEYDOWN, win::WM_SYSKEYUP}) {
        KeyMessageSeen = 0;
        EXPECT_EQ(Send(m, vk::F10), 0);
        EXPECT_EQ(KeyMessageSeen, 1) << m;
    }
}

TEST_F(WinProcTest, AltF4ThroughTheKeyMessagesEndsTheProgram)
{
    // The keys are queued in the child only: left in this process they would
    // end it at the next key-reading pass of a later test.
    EXPECT_EXIT(
        {
            InputEnabled = 1;
            Send(win::WM_SYSKEYDOWN, vk::Menu);
            Send(win::WM_SYSKEYDOWN, vk::F4);
            Send(win::WM_SYSKEYUP, vk::F4);
            KeyboardProc();
        },
        ::testing::ExitedWithCode(0), "");
    // The child wrote these lines before it ended, so there is no flush here. Its last line must
    // be the one from the Alt+F4 exit.
    const std::string log = ReadFile("tessaranlog.txt");
    EXPECT_TRUE(log.ends_with("\n\r\nAltEndProgram()\r\n")) << log;
    EXPECT_NE(log.rfind("Current time is "), std::string::npos);
}

TEST_F(WinProcTest, KeysWithoutInputAreNotQueued)
{
    // The same Alt+F4 while input is off reaches nobody.
    InputEnabled = 0;
    // Had these keys been queued, KeyboardProc would end the whole test process, so reaching the
    // last line is part of the check.
    Send(win::WM_SYSKEYDOWN, vk::Menu);
    Send(win::WM_SYSKEYDOWN, vk::F4);
    Send(win::WM_SYSKEYUP, vk::F4);
    KeyboardProc();
    EXPECT_EQ(KeyMessageSeen, 1);
}

TEST_F(WinProcTest, CloseDestroysReleasesAndQuits)
{
    // Older messages are dropped, so the first one found after the close has to be WM_QUIT.
    win::ClearMessageQueue();
    EXPECT_EQ(Send(win::WM_CLOSE), 0);
    EXPECT_FALSE(win::IsWindow(GameWindow));
    EXPECT_EQ(DisplayDevice, nullptr);
    EXPECT_EQ(PrimarySurface, nullptr);
    win::Msg m;
    ASSERT_TRUE(win::PeekMessage(m, true));
    EXPECT_EQ(m.message, win::WM_QUIT);
    EXPECT_EQ(m.wParam, 0u);
    // The window behind this handle is destroyed, so the handle must not be used again.
    GameWindow = nullptr;
}

TEST_F(WinProcTest, UnhandledMessagesGoToTheDefault)
{
    EXPECT_EQ(Send(win::WM_MOUSEMOVE), 0);
    EXPECT_EQ(Send(win::WM_CREATE), 0);
    EXPECT_TRUE(win::IsWindow(GameWindow));
}

TEST_F(WinProcTest, MainLoopLabelsThreeTimesAndInputAfterTheDemo)
{
    InputEnabled = 0;
    MainLoopPass = 0;
    FirstDemoRequest = 1;
    // The demo without a trace file ends after its first pseudo-record.
    for (int i = 0; i < 5; ++i) {
        // Five passes run, but MainLoopPass stops at 3 and the labels with it.
        MainLoopProc();
        AdvanceTestClock(10);
    }
    EXPECT_EQ(InputEnabled, 1);
    EXPECT_EQ(FirstDemoRequest, 0);
    EXPECT_EQ(MainLoopPass, 3);
    FlushLog();
    const std::string log = ReadFile("tessaranlog.txt");
    // The screens may log between the labels (here: no sprite sheets).
    for (const char* label : {"MainLoopProc label 1\r\n", "MainLoopProc label 2\r\n", "MainLoopProc label 3\r\n",
                              "MainLoopProc label 4 end\r\n"})
        EXPECT_EQ(Count(log, label), 3) << label << log;
    EXPECT_EQ(Count(log, "First demoplay!\r\n"), 1);
    // The demo line must stand between labels 3 and 4 of the first pass: the sequence has to begin
    // at the first label 3 in the log. If it were missing, npos would fail the last comparison.
    const size_t demo = log.find("MainLoopProc label 3\r\nFirst demoplay!\r\nMainLoopProc label 4 end\r\n");
    EXPECT_LT(log.find("MainLoopProc label 1\r\n"), demo);
    EXPECT_EQ(log.find("MainLoopProc label 3\r\n"), demo) << log;
}

}  // namespace

namespace {

using ForegroundTest = DisplayTest;

// Uses the plain display fixture because the desktop's focus must be taken away before the window
// is started.
TEST_F(ForegroundTest, ShownWindowIsInFrontUntilTheFocusGoes)
{
    // The desktop's own focus, which may come later than the first paint.
    win::TestDesktop.active = false;
    ASSERT_TRUE(Start(1, 0));
    FlushLog();
    const std::string log = ReadFile("tessaranlog.txt");
    EXPECT_NE(log.find("  WinProc label 4\r\n  WinProc label 5\r\n"
                       "  WinProc  x0=0  x10=639  y0=0  y10=479  loop=1\r\n  WinProc label 6\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("  WinProc label 7\r\n"), std::string::npos) << log;
    EXPECT_EQ(win::GetForegroundWindow(), GameWindow);

    const Uint32 id = SDL_GetWindowID(win::SdlWindowOf(GameWindow));
    // Pushes an SDL window event for the game's window, then drains the queue, so that the
    // resulting messages have reached the window procedure before the checks.
    auto focus = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = event;
        SDL_PushEvent(&e);
        win::Msg m;
        while (win::PeekMessage(m, true))
            win::DispatchMessage(m);
    };
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_NE(win::GetForegroundWindow(), GameWindow);
    EXPECT_EQ(WindowActive, 0);
    // Focus is regained first, so that the minimise check starts from a window in front.
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(win::GetForegroundWindow(), GameWindow);
    EXPECT_EQ(WindowActive, 1);
    focus(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_NE(win::GetForegroundWindow(), GameWindow);
}

}  // namespace
