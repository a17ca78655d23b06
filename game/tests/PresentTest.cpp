// The present with the mouse cursor, the screenshot file, the frame-rate
// meter and the wait for the display's next frame.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "DisplayTestSetup.h"

namespace {

constexpr Pixel CursorColor = 0xFFFF;

class Present : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_TRUE(Start(0, 16));  // full screen, 16 bits: screen pixel = buffer pixel
        ScreenshotCounter = 1;
        ScreenshotRequest = 0;
        FpsMeterOn = 0;
        LeftButtonDown = RightButtonDown = LeftReleased = RightReleased = 0;
        // A 16 x 16 cursor picture with one transparent corner pixel.
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < 256; ++i)
                CursorImage[s][i] = i == 0 ? 0 : Pixel(CursorColor - s);
        PlaceAt(100, 100);
        PreviousCursorRect = CursorRect;
        CursorVisible = 1;
        for (int i = 0; i < 640 * 480; ++i)
            BufferTable.slot[SlotPresented][i] = 0x0841;
        ScreenUpdate();  // the first full copy, cursor drawn
    }
    static void PlaceAt(int x, int y)
    {
        PreviousCursorRect = CursorRect;
        CursorPos = PixelPoint{x, y};
        CursorRect = ScreenRect{x - 8, y - 8, x + 7, y + 7};
    }
    static Pixel Shown(int x, int y) { return Pixel(RawScreenPixel(x, y)); }
    static Pixel Buffered(int x, int y) { return BufferTable.slot[SlotPresented][y * 640 + x]; }
};

TEST_F(Present, CursorIsShownButNeverKeptInTheBuffer)
{
    EXPECT_EQ(Shown(100, 100), CursorColor);
    EXPECT_EQ(Shown(92, 92), 0x0841);  // the transparent pixel
    EXPECT_EQ(Buffered(100, 100), 0x0841);
    EXPECT_EQ(DisplaySettings[WordLastCursorShape], 0);

    // Nothing moved, nothing drawn under it: the display is not touched.
    PreviousCursorRect = CursorRect;
    const int locks = dd::Calls.locks;
    ScreenUpdate();
    EXPECT_EQ(dd::Calls.locks, locks);

    // Something drawn under the cursor: drawn again over it.
    BufferTable.slot[SlotPresented][101 * 640 + 101] = 0x1234;
    AddDirtyRect(101, 101, 101, 101);
    ScreenUpdate();
    EXPECT_EQ(Shown(101, 101), CursorColor);
    EXPECT_EQ(Buffered(101, 101), 0x1234);

    // Moved: the old place shows the buffer again.
    PlaceAt(300, 200);
    ScreenUpdate();
    EXPECT_EQ(Shown(300, 200), CursorColor);
    EXPECT_EQ(Shown(100, 100), 0x0841);
    EXPECT_EQ(Shown(101, 101), 0x1234);
}

TEST_F(Present, CursorShapeFollowsTheButtons)
{
    struct Case {
        int left, leftReleased, right, rightReleased, shape;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {0, 0, 1, 0, 2},
        {0, 0, 0, 1, 2}, {1, 0, 1, 0, 1},  // both down: the left shape
    };
    for (const Case& c : cases) {
        LeftButtonDown = c.left;
        LeftReleased = c.leftReleased;
        RightButtonDown = c.right;
        RightReleased = c.rightReleased;
        EXPECT_EQ(CursorShape(), c.shape);
        PreviousCursorRect = CursorRect;
        ScreenUpdate();  // a new shape is drawn even when the cursor rests
        EXPECT_EQ(Shown(100, 100), Pixel(CursorColor - c.shape));
        EXPECT_EQ(DisplaySettings[WordLastCursorShape], c.shape);
    }
}

TEST_F(Present, WithoutOptimisationEveryPassCopiesTheWholeScreen)
{
    DisplaySettings[WordOptimise] = 0;
    for (int pass = 0; pass < 3; ++pass) {
        PreviousCursorRect = CursorRect;
        BufferTable.slot[SlotPresented][479 * 640 + 639] = Pixel(0x100 + pass);
        const int locks = dd::Calls.locks;
        ScreenUpdate();
        EXPECT_EQ(dd::Calls.locks, locks + 1);
        EXPECT_EQ(Shown(639, 479), Pixel(0x100 + pass));
        EXPECT_EQ(Shown(100, 100), CursorColor);  // redrawn in every pass
        EXPECT_EQ(FullRedrawPending, 0);
    }
}

TEST_F(Present, HiddenCursorForgetsItsShape)
{
    CursorVisible = 0;
    FullRedrawPending = 1;
    ScreenUpdate();
    EXPECT_EQ(DisplaySettings[WordLastCursorShape], -1);
    EXPECT_EQ(Shown(100, 100), 0x0841);
}

TEST_F(Present, ScreenshotOfAnIdleCursor)
{
    BufferTable.slot[SlotPresented][0] = PackRgb(255, 0, 0);           // top left
    BufferTable.slot[SlotPresented][479 * 640] = PackRgb(0, 0, 255);   // bottom left
    PreviousCursorRect = CursorRect;
    ScreenshotRequest = 1;
    ScreenUpdate();
    EXPECT_EQ(ScreenshotRequest, 0);
    EXPECT_EQ(ScreenshotCounter, 2);
    EXPECT_EQ(Buffered(100, 100), 0x0841);  // the cursor left the buffer again

    const std::string bmp = ReadFile("TessClass1.bmp");
    ASSERT_EQ(bmp.size(), size_t(ScreenshotBytes));
    auto u32 = [&](int at) {
        return uint32_t(uint8_t(bmp[at])) | uint32_t(uint8_t(bmp[at + 1])) << 8 |
               uint32_t(uint8_t(bmp[at + 2])) << 16 | uint32_t(uint8_t(bmp[at + 3])) << 24;
    };
    auto u16 = [&](int at) { return uint32_t(uint8_t(bmp[at])) | uint32_t(uint8_t(bmp[at + 1])) << 8; };
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), 0u);  // the file size is left 0
    EXPECT_EQ(u32(6), 0u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 640u);
    EXPECT_EQ(u32(22), 480u);
    EXPECT_EQ(u16(26), 1u);
    EXPECT_EQ(u16(28), 24u);
    for (int at = 30; at < 54; at += 4)
        EXPECT_EQ(u32(at), 0u) << at;
    // Rows bottom-up, bytes blue, green, red with the low bits zero.
    auto pixel = [&](int x, int y) {
        const int at = 54 + (479 - y) * 1920 + 3 * x;
        return std::string(bmp, at, 3);
    };
    EXPECT_EQ(pixel(0, 0), std::string("\x00\x00\xF8", 3));
    EXPECT_EQ(pixel(0, 479), std::string("\xF8\x00\x00", 3));
    EXPECT_EQ(pixel(100, 100), std::string("\xF8\xFC\xF8", 3));  // the cursor
    EXPECT_EQ(pixel(92, 92), std::string("\x08\x08\x08", 3));    // its transparent pixel
}

TEST_F(Present, ScreenshotWithTheCursorHiddenAndAFailedOpen)
{
    CursorVisible = 0;
    std::filesystem::create_directory("TessClass1.bmp");  // cannot be written
    ScreenshotRequest = 1;
    ScreenUpdate();
    EXPECT_EQ(ScreenshotCounter, 2);  // advanced anyway
    ScreenshotRequest = 1;
    ScreenUpdate();
    const std::string bmp = ReadFile("TessClass2.bmp");
    ASSERT_EQ(bmp.size(), size_t(ScreenshotBytes));
    const int at = 54 + (479 - 100) * 1920 + 3 * 100;
    EXPECT_EQ(std::string(bmp, at, 3), std::string("\x08\x08\x08", 3));
}

// A new screenshot gets the permissions the user's other new files get.
TEST_F(Present, ScreenshotGetsTheUsersUsualPermissions)
{
    namespace fs = std::filesystem;
    struct Case {
        mode_t umask;
        fs::perms expected;
    };
    for (const Case c : {Case{022, fs::perms(0644)}, Case{027, fs::perms(0640)}}) {
        const mode_t previous = ::umask(c.umask);
        const std::string name = "TessClass" + std::to_string(ScreenshotCounter) + ".bmp";
        EXPECT_TRUE(SaveScreenshot(BufferTable.slot[SlotPresented]));
        ::umask(previous);
        EXPECT_EQ(fs::status(name).permissions(), c.expected) << std::oct << c.umask;
        EXPECT_EQ(fs::file_size(name), uintmax_t(ScreenshotBytes));
    }
}

TEST_F(Present, FrameRateMeterCountsPassesAndDrawnPasses)
{
    FpsMeter = FpsMeterState{};
    for (int i = 0; i < 5; ++i)
        DrawFps(1, 100000.0);  // 500 ms, every pass drawn
    EXPECT_EQ(FpsMeter.passesPerSecond, 10);
    EXPECT_EQ(FpsMeter.framesPerSecond, 10);
    // 600 ms of passes with nothing drawn: the fps value stays.
    for (int i = 0; i < 3; ++i)
        DrawFps(0, 200000.0);
    EXPECT_EQ(FpsMeter.passesPerSecond, 5);
    EXPECT_EQ(FpsMeter.framesPerSecond, 10);
    // A negative interval counts as 0.
    DrawFps(1, -5.0);
    EXPECT_EQ(FpsMeter.totalTime, 0.0);
    EXPECT_EQ(FpsMeter.passes, 1);
    // FpsTick keeps the time after its own work.
    FpsMeterOn = 1;
    FpsTick(1);
    EXPECT_GT(FpsMeter.lastTime, 0.0);
}

TEST_F(Present, EachPassShowsItsPictureAndWaitsForTheNextFrame)
{
    dd::UseTestFrameTime(true);
    ScreenUpdate();  // the first frame: nothing to wait for yet
    EXPECT_EQ(dd::TestFrameTimeUs(), 0);

    // The cursor moved: the picture is on the display when the pass ends,
    // and the pass that took 4 ms waits out the rest of a 60 Hz frame (the
    // display does not tell its rate).
    const int presents = dd::Calls.presents;
    PlaceAt(120, 100);
    dd::AdvanceTestFrameTime(4000);
    ScreenUpdate();
    EXPECT_EQ(dd::Calls.presents, presents + 1);
    EXPECT_EQ(dd::TestFrameTimeUs(), 16667);

    // Nothing changed: the pass still keeps to the display's rate, 75 Hz.
    dd::TestDisplay.refreshRate = 75;
    PlaceAt(120, 100);
    ScreenUpdate();
    EXPECT_EQ(dd::Calls.presents, presents + 1);
    EXPECT_EQ(dd::TestFrameTimeUs(), 16667 + 13333);

    // A pass that took 40 ms is not held back.
    dd::AdvanceTestFrameTime(40000);
    ScreenUpdate();
    EXPECT_EQ(dd::TestFrameTimeUs(), 70000);
}

TEST(FrameSchedule, FramesFollowTheRefreshWithoutBursts)
{
    constexpr int64_t Period = 16667;
    dd::FrameSchedule s;
    EXPECT_EQ(dd::FrameWaitUs(s, 1000, Period, false), 0);  // the first frame
    EXPECT_EQ(dd::FrameWaitUs(s, 6000, Period, false), 11667);  // next frame at 17667
    // A present the vertical sync held until 16 ms later is the frame itself.
    EXPECT_EQ(dd::FrameWaitUs(s, 33667, Period, true), 0);
    // One that came back after 2 ms was not held: the rest is slept.
    EXPECT_EQ(dd::FrameWaitUs(s, 35667, Period, true), 14667);  // frame at 50334
    // 5 ms late: no wait, and the next frame keeps the cadence (83668).
    EXPECT_EQ(dd::FrameWaitUs(s, 72001, Period, false), 0);
    EXPECT_EQ(dd::FrameWaitUs(s, 73001, Period, false), 10667);
    // Far behind (the window was away): frames start again from now.
    EXPECT_EQ(dd::FrameWaitUs(s, 500000, Period, false), 0);
    EXPECT_EQ(dd::FrameWaitUs(s, 501000, Period, false), 15667);
}

// Whether a present the vertical sync held counts as the frame itself: only
// when it came back at least three quarters of a period after the last one.
TEST(FrameSchedule, AHeldPresentIsTheFrameFromThreeQuartersOfAPeriod)
{
    constexpr int64_t Period = 16667;
    struct Case {
        int64_t heldUs;  // from the last frame to the present's return
        int64_t waitUs;
    };
    const Case cases[] = {
        {2000, Period - 2000},    // not held: the rest is slept
        {8334, Period - 8334},    // half a period
        {11000, Period - 11000},  // between a half and three quarters
        {12500, Period - 12500},  // just short of three quarters
        {12501, 0},               // three quarters: the frame itself
        {16000, 0},
    };
    for (const Case& c : cases) {
        dd::FrameSchedule s;
        ASSERT_EQ(dd::FrameWaitUs(s, 1000, Period, true), 0);
        EXPECT_EQ(dd::FrameWaitUs(s, 1000 + c.heldUs, Period, true), c.waitUs) << c.heldUs;
    }
}

}  // namespace
