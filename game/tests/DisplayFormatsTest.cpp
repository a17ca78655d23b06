// Depth choice, display masks, pixel layouts, conversion tables, palette and
// the window's place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "DisplayTestSetup.h"

namespace {

// The explicit length matters because a layout is copied as exactly 16 characters, without a
// terminating zero.
std::string Layout(int mode) { return std::string(PixelLayout[mode], 16); }

// The fields as one value that compares and prints as a whole.
auto Fields(const LayoutChannels& c) { return std::tuple(c.rPos, c.rWidth, c.gPos, c.gWidth, c.bPos, c.bWidth); }
// Keep the order x, y, width, height, since the tuple compares by position.
auto Fields(const WindowPlace& p) { return std::tuple(p.x, p.y, p.width, p.height); }

// Gives the tests a known starting state. Layouts, saved layouts and channel shifts are globals
// that a start can change, so SetUp writes them again before each test.
class DisplayFormats : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        for (int m = 0; m < 4; ++m) {
            // The character index is the bit number and the lower-case letter marks a channel's
            // lowest bit. Mode 0 therefore has blue at bits 3-4, green at 8-10 and red at 13-15.
            // The other modes start as 5-6-5.
            std::memcpy(PixelLayout[m], m == 0 ? "***bB***gGG**rRR" : "bBBBBgGGGGGrRRRR", 16);
            std::memcpy(SavedPixelLayout[m], PixelLayout[m], 16);
        }
        DisplayChannelShifts[0] = 16;
        DisplayChannelShifts[1] = 8;
        DisplayChannelShifts[2] = 0;
    }

    // The game's window, as SetVideomode makes it, without the display.
    void MakeWindow()
    {
        // The class must be registered before the window that names it. A failed ASSERT here
        // leaves only this helper, not the calling test.
        win::WindowClass wc;
        wc.name = GameWindowClassName;
        wc.proc = WinProc;
        ASSERT_TRUE(win::RegisterClass(wc));
        GameWindow = win::CreateWindow(GameWindowClassName, GameWindowTitle, 0, 0, 640, 480);
        ASSERT_NE(GameWindow, nullptr);
    }
};

// Runs InitDirectDraw on a fresh window for each wish and desktop. For example, a wish of 9 gives
// (9 + 1) / 8 - 1 = 0 and stays windowed, while 8 gives the same mode but forces full screen.
TEST_F(DisplayFormats, DepthChoice)
{
    struct Case {
        int wanted, windowedIn, desktopBits;
        bool readable;
        int mode, windowedOut;
    };
    const Case cases[] = {
        {8, 1, 32, true, 0, 0},    // 8 bits always means full screen
        {9, 1, 32, true, 0, 1},    // 9..32: (depth + 1) / 8 - 1
        {15, 0, 32, true, 1, 0},
        {16, 0, 32, true, 1, 0},
        {24, 0, 32, true, 2, 0},
        {32, 0, 32, true, 3, 0},
        {0, 1, 32, true, 3, 1},    // the desktop's depth
        {0, 1, 24, true, 2, 1},
        {0, 1, 16, true, 1, 1},
        {0, 1, 15, true, 1, 1},
        {0, 1, 8, true, 0, 0},     // an 8-bit desktop: full screen, 8 bits
        {0, 1, 32, false, 0, 0},   // the mode cannot be read
        {33, 1, 12, true, 0, 0},   // any other wish: the desktop decides
    };
    for (const Case& c : cases) {
        MakeWindow();
        // Restart keeps the TestDisplay facts, so both of them are set again for each case.
        dd::TestDisplay.desktop.bitCount = c.desktopBits;
        dd::TestDisplay.desktopReadable = c.readable;
        WantedDepth = c.wanted;
        Windowed = c.windowedIn;
        // No case expects -1, so a mode left over from the previous case cannot pass for a result.
        VideoMode = -1;
        EXPECT_EQ(InitDirectDraw(), 0u) << c.wanted << "/" << c.desktopBits;
        EXPECT_EQ(VideoMode, c.mode) << c.wanted << "/" << c.desktopBits;
        EXPECT_EQ(Windowed, c.windowedOut) << c.wanted << "/" << c.desktopBits;
        EXPECT_EQ(win::IsFullScreen(GameWindow), c.windowedOut == 0) << c.wanted;
        EXPECT_NE(DisplayDevice, nullptr);
        EXPECT_EQ(FirstDirectDraw, nullptr);  // released once the device was had
        // Destroys the window and unregisters its class, which lets MakeWindow register the same
        // name in the next pass.
        Restart();
    }
}

// Fails two successive stages of the same start and expects the error code back unchanged.
TEST_F(DisplayFormats, InitPassesErrorsOn)
{
    MakeWindow();
    dd::TestDisplay.queryError = 0x80004002u;
    EXPECT_EQ(InitDirectDraw(), 0x80004002u);
    EXPECT_NE(FirstDirectDraw, nullptr);  // still held; released with the rest
    ReleaseDirectDraw();
    EXPECT_EQ(FirstDirectDraw, nullptr);
    // The query has to succeed again, or the second call would stop there and not reach the
    // cooperative level error.
    dd::TestDisplay.queryError = 0;
    dd::TestDisplay.cooperativeError = 0x88760245u;
    EXPECT_EQ(InitDirectDraw(), 0x88760245u);
}

// A layout passes only with accepted widths, no shared bits and no bit beyond the depth. At 16
// bits, red at 12 with width 5 covers bits 12 to 16, one too many. The 6-6-4 case neither overlaps
// nor overflows, so its widths alone refuse it.
TEST_F(DisplayFormats, MaskValidity)
{
    struct Case {
        int depth, rp, rw, gp, gw, bp, bw, valid;
    };
    const Case cases[] = {
        {8, 0, 0, 0, 0, 0, 0, 1},       // below 15 bits: always valid
        {16, 11, 5, 5, 6, 0, 5, 1},     // 5-6-5
        {16, 10, 5, 5, 5, 0, 5, 1},     // 5-5-5
        {15, 10, 5, 5, 5, 0, 5, 1},
        {16, 11, 5, 5, 6, 0, 4, 0},     // a width of 4
        {16, 10, 6, 4, 6, 0, 4, 0},     // widths 6, 6, 4
        {16, 9, 6, 4, 5, 0, 4, 0},
        {16, 8, 5, 4, 5, 0, 5, 0},      // red and green share bit 8
        {16, 12, 5, 5, 6, 0, 5, 0},     // red reaches bit 16
        {16, 11, 5, 5, 6, 0, 6, 0},     // blue 0..5 meets green at bit 5
        {24, 16, 8, 8, 8, 0, 8, 1},
        {24, 16, 8, 8, 8, 0, 7, 0},
        {24, 17, 8, 8, 8, 0, 8, 0},     // red reaches bit 24
        {32, 16, 8, 8, 8, 0, 8, 1},
        {32, 24, 8, 16, 8, 8, 8, 1},
        {32, 0, 8, 8, 8, 16, 8, 1},     // blue-green-red order
        {32, 16, 8, 16, 8, 0, 8, 0},    // red and green the same
        {32, 25, 8, 8, 8, 0, 8, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PixelMasksValid(c.depth, c.rp, c.rw, c.gp, c.gw, c.bp, c.bw), c.valid)
            << c.depth << ": " << c.rp << "/" << c.rw << " " << c.gp << "/" << c.gw << " " << c.bp << "/" << c.bw;
}

TEST_F(DisplayFormats, BitIndexes)
{
    // An empty mask gives 0 from both functions, so the result alone does not tell it from a mask
    // whose only bit is bit 0.
    EXPECT_EQ(LowestSetBit(0), 0);
    EXPECT_EQ(HighestSetBit(0), 0);
    // The two ends give a field's width: 14 - 10 + 1 = 5 bits for 0x7C00.
    EXPECT_EQ(LowestSetBit(0x7C00), 10);
    EXPECT_EQ(HighestSetBit(0x7C00), 14);
    EXPECT_EQ(HighestSetBit(0x80000000u), 31);
}

TEST_F(DisplayFormats, LayoutStringsBothWays)
{
    // The seventeenth character stays zero and ends the string for the STREQ checks.
    char out[17] = {};
    MakeLayoutString(10, 5, 5, 5, 0, 5, out);
    EXPECT_STREQ(out, "bBBBBgGGGGrRRRR*");
    // Written over the previous result: the star at bit 15 has to become an R, as 5-6-5 leaves no
    // bit unused.
    MakeLayoutString(11, 5, 5, 6, 0, 5, out);
    EXPECT_STREQ(out, "bBBBBgGGGGGrRRRR");

    struct Case {
        const char* layout;
        LayoutChannels want;
    };
    // The wanted values run red, green, blue, with position before width. Widths count both letter
    // cases, so the last layout still has 5 red bits although its red position falls back to 0.
    const Case cases[] = {
        {"***bB***gGG**rRR", {13, 3, 8, 3, 3, 2}},
        {"bBBBBgGGGGrRRRR*", {10, 5, 5, 5, 0, 5}},
        {"BBBBBgGGGGGRRRRR", {0, 5, 5, 6, 0, 5}},  // no lower-case letter: position 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fields(ParseLayoutString(c.layout)), Fields(c.want)) << c.layout;
}

TEST_F(DisplayFormats, SetPixelLayoutHoldsTheLimits)
{
    // Red position 20 is held to 15, where only one bit is left, so its width becomes 1. Green's
    // width 12 is cut to 8. Blue goes from -3 to 0 and from width 0 to 1, which makes its shift 8
    // - 1 = 7.
    SetPixelLayout(20, 4, 5, 12, -3, 0);
    EXPECT_EQ(ChannelFormat.r.pos, 15);
    EXPECT_EQ(ChannelFormat.r.width, 1);
    EXPECT_EQ(ChannelFormat.g.pos, 5);
    EXPECT_EQ(ChannelFormat.g.width, 8);
    EXPECT_EQ(ChannelFormat.g.mask, 255);
    EXPECT_EQ(ChannelFormat.b.pos, 0);
    EXPECT_EQ(ChannelFormat.b.width, 1);
    EXPECT_EQ(ChannelFormat.b.shift, 7);

    // The 8-bit mode's layout: 3-3-2 inside the 5-6-5 fields.
    ApplyPixelLayout(0);
    // White fills the three fields: 0xE000 for red, 0x0700 for green and 0x0018 for blue.
    EXPECT_EQ(PackRgb(255, 255, 255), 0xE718);
    // Each field without its top bit gives 0x6308 (bits 13-14, 8-9 and 3). The value is repeated
    // in both halves, for two pixels at a time.
    EXPECT_EQ(ChannelFormat.blendMask, 0x63086308u);
}

TEST_F(DisplayFormats, ResetPixelLayoutTakesTheSavedCopy)
{
    // Only the live layout is changed; the saved one still holds the 5-6-5 from SetUp.
    std::memcpy(PixelLayout[1], "bBBBBgGGGGrRRRR*", 16);
    ResetPixelLayout(1);
    EXPECT_EQ(Layout(1), "bBBBBgGGGGGrRRRR");
}

TEST_F(DisplayFormats, Fifteen16BitDisplayGivesA555InternalPixel)
{
    dd::TestDisplay.fullScreen16 = dd::PixelFormat{16, 0x7C00, 0x03E0, 0x001F};
    ASSERT_TRUE(Start(0, 16));
    EXPECT_EQ(VideoMode, 1);
    EXPECT_EQ(Layout(1), "bBBBBgGGGGrRRRR*");
    EXPECT_EQ(std::string(SavedPixelLayout[1], 16), "bBBBBgGGGGrRRRR*");
    // Five red bits at position 10: 31 << 10. Under the default 5-6-5 layout this would be 0xF800.
    EXPECT_EQ(PackRgb(255, 0, 0), 0x7C00);
    EXPECT_EQ(BlitKind, 2);
}

TEST_F(DisplayFormats, BadMasksKeepTheDefaults)
{
    // Overlapping 16-bit masks: the 5-6-5 layout stays.
    dd::TestDisplay.fullScreen16 = dd::PixelFormat{16, 0xFC00, 0x07E0, 0x001F};
    // Red 0xFC00 covers bits 10 to 15 and green 0x07E0 covers 5 to 10, so they share bit 10 and
    // the masks are refused.
    ASSERT_TRUE(Start(0, 16));
    EXPECT_EQ(Layout(1), "bBBBBgGGGGGrRRRR");
    Restart();

    // A 32-bit desktop in blue-green-red order is followed by the table...
    dd::TestDisplay.desktop = dd::PixelFormat{32, 0x0000FF, 0x00FF00, 0xFF0000};
    ASSERT_TRUE(Start(1, 0));
    EXPECT_EQ(DisplayChannelShifts[0], 0);
    EXPECT_EQ(DisplayChannelShifts[2], 16);
    // 0xF800 is full red in 5-6-5. Its 31 becomes 31 * 8 = 0xF8 and lands in the low byte, because
    // the red shift is now 0.
    EXPECT_EQ(ConversionTables.to32[0xF800], 0x0000F8u);
    Restart();

    // ...masks of the wrong width give 16, 8, 0.
    dd::TestDisplay.desktop = dd::PixelFormat{32, 0xFFF000, 0x000FF0, 0x00000F};
    // These fields do not overlap, but are 12, 8 and 4 bits wide. The previous start left the
    // shifts at 0 and 16 for red and blue, so this also shows that refused masks set the defaults
    // again.
    ASSERT_TRUE(Start(1, 0));
    EXPECT_EQ(DisplayChannelShifts[0], 16);
    EXPECT_EQ(DisplayChannelShifts[1], 8);
    EXPECT_EQ(DisplayChannelShifts[2], 0);
}

TEST_F(DisplayFormats, PaletteIs332WithEntry255NotWhite)
{
    dd::PaletteEntry e[256];
    BuildScreenPalette(e);
    // The index is three red, three green and two blue bits. Entry 255 gives 7 * 32 = 224 for red
    // and green and 3 * 64 = 192 for blue.
    EXPECT_EQ(e[255].red, 224);
    EXPECT_EQ(e[255].green, 224);
    EXPECT_EQ(e[255].blue, 192);
    EXPECT_EQ(e[0x1C].green, 224);
    EXPECT_EQ(e[0x1C].red, 0);
    EXPECT_EQ(e[0x03].blue, 192);
    EXPECT_EQ(e[0xE0].red, 224);
    for (const dd::PaletteEntry& p : e)
        EXPECT_EQ(p.flags, 0);
}

TEST_F(DisplayFormats, EightBitDesktopStartsFullScreenWithThePalette)
{
    dd::TestDisplay.desktop = dd::PixelFormat{8, 0, 0, 0};
    // A window is asked for, but the 8-bit desktop overrides the wish.
    ASSERT_TRUE(Start(1, 0));
    EXPECT_EQ(Windowed, 0);
    EXPECT_EQ(VideoMode, 0);
    EXPECT_EQ(PaletteInUse, 1);
    ASSERT_NE(ScreenPalette, nullptr);
    EXPECT_EQ(dd::ScreenSurface()->palette, ScreenPalette);
    EXPECT_EQ(dd::ScreenSurface()->width, 640);
    EXPECT_EQ(BlitKind, 1);
}

// The window is centred, x is rounded down to a multiple of 4 and negative results become 0. For
// 1366x768, (1366 - 644) / 2 = 361 gives 360, and (768 - 500) / 2 = 134 stays as it is.
TEST_F(DisplayFormats, WindowPlace)
{
    struct Case {
        int sw, sh, windowed;
        WindowPlace want;
    };
    const Case cases[] = {
        {1280, 1024, 1, {316, 262, 644, 500}},
        {1278, 1024, 1, {316, 262, 644, 500}},  // x on a multiple of 4
        {1366, 768, 1, {360, 134, 644, 500}},
        {800, 600, 1, {76, 50, 644, 500}},
        {640, 480, 1, {0, 0, 644, 500}},        // narrower than the window
        {1280, 1024, 0, {0, 0, 1280, 1024}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fields(GameWindowPlace(c.sw, c.sh, c.windowed)), Fields(c.want)) << c.sw << "x" << c.sh;
}

TEST_F(DisplayFormats, WindowedStartOn16BitDesktop)
{
    dd::TestDisplay.desktop = dd::PixelFormat{16, 0xF800, 0x07E0, 0x001F};
    ASSERT_TRUE(Start(1, 0));
    EXPECT_EQ(VideoMode, 1);
    EXPECT_EQ(Windowed, 1);
    win::Rect client, outer;
    win::GetClientRect(GameWindow, client);
    win::GetWindowRect(GameWindow, outer);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    // The same place as in the 1280x1024 row of the WindowPlace cases.
    EXPECT_EQ(outer.left, 316);
    EXPECT_EQ(outer.top, 262);
    EXPECT_EQ(FullRedrawPending, 1);
    // No message box came up during the start.
    EXPECT_EQ(ShownBoxes.size(), 0u);
}

}  // namespace
