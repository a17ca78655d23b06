// The copy of the presented buffer to the screen in the four depths, its
// clipping, the lost surface, the failed set-ups and the mode switches.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "DisplayTestSetup.h"
#include "platform/TestHooks.h"

namespace {

class DisplayBlit : public DisplayTest {
protected:
    // A pattern of colours: every channel value turns up somewhere.
    static void ColorAt(int x, int y, int& r, int& g, int& b)
    {
        r = (x * 7 + y) & 255;
        g = (x + y * 5) & 255;
        b = (x * 3 + y * 11) & 255;
    }
    static void FillPattern(Pixel* buffer)
    {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                int r, g, b;
                ColorAt(x, y, r, g, b);
                buffer[y * 640 + x] = PackRgb(r, g, b);
            }
    }
    // What the display holds for a colour in each video mode, worked out
    // from the channels alone.
    static uint32_t ExpectedRaw(int mode, int r, int g, int b)
    {
        switch (mode) {
        case 0: return uint32_t((r >> 5) << 5 | (g >> 5) << 2 | (b >> 6));
        case 1: return uint32_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        default: return uint32_t((r & 248) << 16 | (g & 252) << 8 | (b & 248));
        }
    }
    void ExpectPatternAt(int mode, int ox, int oy, int step)
    {
        for (int y = 0; y < 480; y += step)
            for (int x = 0; x < 640; x += step) {
                int r, g, b;
                ColorAt(x, y, r, g, b);
                ASSERT_EQ(RawScreenPixel(ox + x, oy + y), ExpectedRaw(mode, r, g, b))
                    << "mode " << mode << " at " << x << "," << y;
            }
    }
};

TEST_F(DisplayBlit, PatternInEachDepthReadsBackFromTheScreen)
{
    const int depths[4] = {8, 16, 24, 32};
    for (int mode = 0; mode < 4; ++mode) {
        ASSERT_TRUE(Start(0, depths[mode])) << depths[mode];
        ASSERT_EQ(VideoMode, mode);
        ASSERT_EQ(dd::ScreenSurface()->format.bitCount, depths[mode]);
        Pixel* screen = BufferTable.slot[SlotPresented];
        FillPattern(screen);
        EXPECT_EQ(BlitToScreen(screen, 0, 0, 639, 479), 1);
        ExpectPatternAt(mode, 0, 0, 7);
        // The last column and row too (odd sizes of the row writers).
        int r, g, b;
        ColorAt(639, 479, r, g, b);
        EXPECT_EQ(RawScreenPixel(639, 479), ExpectedRaw(mode, r, g, b));
        // Shown through the palette in 8 bits, the channels' top bits else.
        const uint32_t shown = dd::ReadScreenPixel(639, 479);
        if (mode == 0)
            EXPECT_EQ(shown, uint32_t((r & 224) << 16 | (g & 224) << 8 | (b & 192)));
        else
            EXPECT_EQ(shown >> 19, uint32_t(r >> 3));
        dd::Present();
        EXPECT_EQ(dd::Calls.presents, 1);
        Restart();
    }
}

TEST_F(DisplayBlit, WindowedCopyLandsAtTheClientOriginInsideTheWorkArea)
{
    win::TestDesktop.workArea = win::Rect{0, 0, 1280, 700};  // a taskbar below
    ASSERT_TRUE(Start(1, 0));
    ASSERT_EQ(VideoMode, 3);
    const win::Point o = ClientOrigin();
    ASSERT_EQ(o.x, 316);
    ASSERT_EQ(o.y, 262);
    Pixel* screen = BufferTable.slot[SlotPresented];
    FillPattern(screen);
    EXPECT_EQ(BlitToScreen(screen, -10, -10, 700, 700), 1);
    // Client rows below the work area stay untouched: the last row written
    // is screen row 699, client row 437.
    int r, g, b;
    ColorAt(5, 437, r, g, b);
    EXPECT_EQ(RawScreenPixel(o.x + 5, o.y + 437), ExpectedRaw(3, r, g, b));
    EXPECT_EQ(RawScreenPixel(o.x + 5, o.y + 438), 0u);
    EXPECT_EQ(RawScreenPixel(o.x - 1, o.y), 0u);  // nothing left of the client
    ColorAt(0, 0, r, g, b);
    EXPECT_EQ(RawScreenPixel(o.x, o.y), ExpectedRaw(3, r, g, b));

    // Completely outside the client area: done without touching the surface.
    const int locks = dd::Calls.locks;
    EXPECT_EQ(BlitToScreen(screen, 640, 0, 700, 10), 1);
    EXPECT_EQ(BlitToScreen(screen, 0, 480, 10, 500), 1);
    EXPECT_EQ(BlitToScreen(screen, 0, 440, 10, 470), 1);  // all below the work area
    EXPECT_EQ(dd::Calls.locks, locks);
}

TEST_F(DisplayBlit, OddColumnsIn16Bits)
{
    ASSERT_TRUE(Start(0, 16));
    Pixel* screen = BufferTable.slot[SlotPresented];
    FillPattern(screen);
    EXPECT_EQ(BlitToScreen(screen, 1, 3, 2, 3), 1);
    EXPECT_EQ(RawScreenPixel(1, 3), screen[3 * 640 + 1]);
    EXPECT_EQ(RawScreenPixel(2, 3), screen[3 * 640 + 2]);
    EXPECT_EQ(RawScreenPixel(0, 3), 0u);
    EXPECT_EQ(RawScreenPixel(3, 3), 0u);
}

TEST_F(DisplayBlit, PresentSendsOnlyTheChangedAreaAndAllAfterAFullRedraw)
{
    struct Case {
        int windowed, depth;
    };
    // Left, top, right and bottom of the area the last present sent.
    auto shownArea = [] {
        const win::Rect r = dd::LastShownArea();
        return std::array<int, 4>{r.left, r.top, r.right, r.bottom};
    };
    const std::array<int, 4> all{0, 0, 640, 480};
    for (const Case c : {Case{0, 16}, Case{1, 0}, Case{0, 8}}) {
        SCOPED_TRACE(testing::Message() << "windowed " << c.windowed << " depth " << c.depth);
        ASSERT_TRUE(Start(c.windowed, c.depth));
        const win::Point o = ClientOrigin();
        Pixel* screen = BufferTable.slot[SlotPresented];
        FillPattern(screen);
        ASSERT_EQ(BlitToScreen(screen, 0, 0, 639, 479), 1);
        dd::Present();
        EXPECT_EQ(shownArea(), all);
        const uint32_t pattern = dd::ReadShownPixel(99, 55);
        EXPECT_EQ(pattern, 0xFF000000u | dd::ReadScreenPixel(o.x + 99, o.y + 55));
        EXPECT_EQ(dd::ReadShownPixel(639, 479), 0xFF000000u | dd::ReadScreenPixel(o.x + 639, o.y + 479));

        // Two small copies: the present converts their union, in window
        // coordinates, and leaves the rest as it was.
        for (int y = 50; y <= 61; ++y)
            for (int x = 100; x <= 309; ++x)
                screen[y * 640 + x] = 0;
        ASSERT_EQ(BlitToScreen(screen, 100, 50, 119, 59), 1);
        ASSERT_EQ(BlitToScreen(screen, 300, 60, 309, 61), 1);
        const int presents = dd::Calls.presents;
        dd::Present();
        EXPECT_EQ(dd::Calls.presents, presents + 1);
        EXPECT_EQ(shownArea(), (std::array<int, 4>{100, 50, 310, 62}));
        EXPECT_EQ(dd::ReadShownPixel(100, 50), 0xFF000000u);
        EXPECT_EQ(dd::ReadShownPixel(309, 61), 0xFF000000u);
        EXPECT_EQ(dd::ReadShownPixel(99, 55), pattern);
        // Written into the surface but not copied in this pass: not shown.
        EXPECT_NE(dd::ReadShownPixel(200, 55), 0xFF000000u);

        // Nothing written: nothing sent.
        dd::Present();
        EXPECT_EQ(dd::Calls.presents, presents + 1);
        EXPECT_EQ(shownArea(), (std::array<int, 4>{0, 0, 0, 0}));

        // A full redraw sends everything, the area written earlier too.
        FullRedrawPending = 1;
        ScreenUpdate();
        EXPECT_EQ(shownArea(), all);
        EXPECT_EQ(dd::ReadShownPixel(200, 55), 0xFF000000u);

        // A new palette changes every pixel's colour in 8 bits.
        if (c.depth == 8) {
            ScreenPalette->entries[0] = dd::PaletteEntry{0, 0, 255, 0};
            ASSERT_EQ(dd::ScreenSurface()->SetPalette(ScreenPalette), dd::Ok);
            dd::Present();
            EXPECT_EQ(shownArea(), all);
            EXPECT_EQ(dd::ReadShownPixel(200, 55), 0xFF0000FFu);
        }
        Restart();
    }
}

// A renderer whose textures lost their contents shows nothing of the
// picture kept before: the next present sends all of it, also when nothing
// was written since.
TEST_F(DisplayBlit, ARendererResetSendsTheWholePictureAtTheNextPresent)
{
    auto shownArea = [] {
        const win::Rect r = dd::LastShownArea();
        return std::array<int, 4>{r.left, r.top, r.right, r.bottom};
    };
    const std::array<int, 4> all{0, 0, 640, 480};
    for (const SDL_EventType type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
        SCOPED_TRACE(testing::Message() << "event " << std::hex << type);
        ASSERT_TRUE(Start(1, 0));
        Pixel* screen = BufferTable.slot[SlotPresented];
        FillPattern(screen);
        ASSERT_EQ(BlitToScreen(screen, 0, 0, 639, 479), 1);
        win::Msg m;
        win::PeekMessage(m, false);  // the window's events from its start are read
        dd::Present();
        ASSERT_EQ(shownArea(), all);
        const uint32_t pattern = dd::ReadShownPixel(320, 240);
        ASSERT_EQ(BlitToScreen(screen, 10, 10, 19, 19), 1);
        win::PeekMessage(m, false);  // shows the change
        ASSERT_EQ(shownArea(), (std::array<int, 4>{10, 10, 20, 20}));

        SDL_Event e{};
        e.type = type;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        win::PeekMessage(m, false);  // the event is read
        const int presents = dd::Calls.presents;
        dd::Present();
        EXPECT_EQ(dd::Calls.presents, presents + 1);
        EXPECT_EQ(shownArea(), all);
        EXPECT_EQ(dd::ReadShownPixel(320, 240), pattern);

        // Then only what changes is sent again.
        ASSERT_EQ(BlitToScreen(screen, 10, 10, 19, 19), 1);
        dd::Present();
        EXPECT_EQ(shownArea(), (std::array<int, 4>{10, 10, 20, 20}));
        Restart();
    }
}

TEST_F(DisplayBlit, LostSurfaceIsRestoredAndTheNextPassCopiesAll)
{
    ASSERT_TRUE(Start(0, 8));
    Pixel* screen = BufferTable.slot[SlotPresented];
    FillPattern(screen);
    FullRedrawPending = 0;
    const int palettes = dd::Calls.setPalettes;
    dd::LoseSurface();
    EXPECT_EQ(BlitToScreen(screen, 0, 0, 9, 9), 0);
    EXPECT_EQ(FullRedrawPending, 1);
    EXPECT_EQ(dd::Calls.restores, 1);
    EXPECT_EQ(dd::Calls.setPalettes, palettes + 1);  // the palette attached again
    EXPECT_EQ(dd::ScreenSurface()->palette, ScreenPalette);
    EXPECT_EQ(dd::Calls.texts, 0);                   // quietly
    EXPECT_EQ(RawScreenPixel(5, 5), 0u);             // nothing copied in that call
    EXPECT_EQ(ShownBoxes.size(), 0u);

    // In a pass: the failed copy ends the list, and the whole screen is
    // copied once more in the same pass.
    FullRedrawPending = 0;
    dd::LoseSurface();
    AddDirtyRect(0, 0, 9, 9);
    AddDirtyRect(100, 100, 109, 109);
    ScreenUpdate();
    EXPECT_EQ(FullRedrawPending, 0);
    EXPECT_EQ(DirtyRectList.count, 0);
    int r, g, b;
    ColorAt(600, 400, r, g, b);
    EXPECT_EQ(RawScreenPixel(600, 400), ExpectedRaw(0, r, g, b));
}

TEST_F(DisplayBlit, OtherLockErrorsAreWrittenOnTheScreen)
{
    ASSERT_TRUE(Start(0, 32));
    Pixel* screen = BufferTable.slot[SlotPresented];
    dd::TestDisplay.lockError = dd::ErrGeneric;
    EXPECT_EQ(BlitToScreen(screen, 0, 0, 639, 479), 0);
    EXPECT_EQ(dd::Calls.texts, 1);
    EXPECT_EQ(dd::ReadScreenPixel(0, 20), 0x0000FFu);  // the blue box at (0, 20)
    EXPECT_EQ(dd::ReadScreenPixel(0, 19), 0u);
    EXPECT_EQ(FullRedrawPending, 1);

    // A surface that stays lost has no device context: no text.
    dd::TestDisplay.lockError = 0;
    dd::TestDisplay.restoreError = dd::ErrGeneric;
    dd::LoseSurface();
    FullRedrawPending = 0;
    EXPECT_EQ(BlitToScreen(screen, 0, 0, 639, 479), 0);
    EXPECT_EQ(dd::Calls.texts, 1);
    EXPECT_EQ(FullRedrawPending, 1);
}

TEST_F(DisplayBlit, PaletteThatCannotBeAttachedAgainIsAnError)
{
    ASSERT_TRUE(Start(0, 8));
    dd::TestDisplay.setPaletteError = dd::ErrGeneric;
    dd::LoseSurface();
    EXPECT_EQ(BlitToScreen(BufferTable.slot[SlotPresented], 0, 0, 639, 479), 0);
    EXPECT_EQ(dd::Calls.restores, 1);
    EXPECT_EQ(dd::Calls.texts, 1);
}

TEST_F(DisplayBlit, LockErrorWithoutDeviceContextOnlyAsksForARedraw)
{
    ASSERT_TRUE(Start(0, 32));
    dd::TestDisplay.lockError = dd::ErrGeneric;
    dd::TestDisplay.dcAvailable = false;
    FullRedrawPending = 0;
    EXPECT_EQ(BlitToScreen(BufferTable.slot[SlotPresented], 0, 0, 1, 1), 0);
    EXPECT_EQ(dd::Calls.texts, 0);
    EXPECT_EQ(dd::Calls.restores, 0);  // not lost: no restore
    EXPECT_EQ(FullRedrawPending, 1);
}

TEST_F(DisplayBlit, FailedSurfaceSetUpShowsTheCodeAndGivesUp)
{
    struct Case {
        int windowed, wanted;
        dd::Result setMode, surface;
        int surfaceBits;
        const char* text;
    };
    const Case cases[] = {
        // A window at 16 bits on a 32-bit desktop: the depth does not match.
        {1, 16, 0, 0, 0, "SetVideomode() Error code 00000001\r\n"},
        {0, 32, 0, 0, 24, "SetVideomode() Error code 00000001\r\n"},
        {0, 16, dd::ErrUnsupported, 0, 0, "SetVideomode() Error code 80004001\r\n"},
        {1, 0, 0, dd::ErrSurfaceLost, 0, "SetVideomode() Error code 887601c2\r\n"},
    };
    for (const Case& c : cases) {
        ShownBoxes.clear();
        dd::TestDisplay.setModeError = c.setMode;
        dd::TestDisplay.surfaceError = c.surface;
        dd::TestDisplay.surfaceBitCount = c.surfaceBits;
        EXPECT_FALSE(Start(c.windowed, c.wanted)) << c.text;
        ASSERT_EQ(ShownBoxes.size(), 1u) << c.text;
        EXPECT_EQ(ShownBoxes[0].caption, "Zendrel");
        EXPECT_EQ(ShownBoxes[0].text, c.text);
        EXPECT_EQ(ShownBoxes[0].buttons, win::BoxButtons::Ok);
        EXPECT_EQ(GameWindow, nullptr);
        EXPECT_EQ(PrimarySurface, nullptr);
        EXPECT_EQ(DisplayDevice, nullptr);
        // Releasing again (the window's own end does so too) is harmless.
        Restart();
    }
}

TEST_F(DisplayBlit, DirectDrawThatCannotStartEndsTheProgramAsAFailure)
{
    dd::TestDisplay.createError = 0x887600FFu;
    win::SetMessageBoxHook([](const char*, const char* text, win::BoxButtons) {
        std::fprintf(stderr, "box: %s", text);
        return win::IDOK;
    });
    EXPECT_EXIT(Start(1, 0), ::testing::ExitedWithCode(1), "box: Direct Draw Error code 887600ff");
}

TEST_F(DisplayBlit, WindowAndFullScreenSwitches)
{
    ASSERT_TRUE(Start(1, 0));
    ASSERT_EQ(VideoMode, 3);
    // To full screen: always 16 bits, whatever was asked for.
    WantedDepth = 32;
    SetWindowedMode(0);
    EXPECT_EQ(Windowed, 0);
    EXPECT_EQ(VideoMode, 1);
    EXPECT_TRUE(win::IsFullScreen(GameWindow));
    EXPECT_EQ(dd::ScreenSurface()->format.bitCount, 16);
    EXPECT_EQ(dd::ScreenSurface()->width, 640);
    EXPECT_EQ(BlitKind, 2);
    EXPECT_EQ(FullRedrawPending, 1);
    // Back to a window at the desktop's depth, client 640 x 480.
    SetWindowedMode(1);
    EXPECT_EQ(Windowed, 1);
    EXPECT_EQ(VideoMode, 3);
    EXPECT_FALSE(win::IsFullScreen(GameWindow));
    win::Rect client;
    win::GetClientRect(GameWindow, client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_EQ(dd::ScreenSurface()->width, 1280);

    // A switch to a mode that does not exist changes nothing.
    EXPECT_EQ(SwitchVideoMode(4, 3), 0);
    EXPECT_EQ(SwitchVideoMode(-1, 3), 0);
    EXPECT_EQ(VideoMode, 3);
}

TEST_F(DisplayBlit, WindowComesBackWhereItWasOrCentredAfterAFullScreenStart)
{
    auto placeOf = [] {
        win::Rect r;
        EXPECT_TRUE(win::GetWindowRect(GameWindow, r));
        return std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
    // Started in a window and moved by the player: back to that place.
    ASSERT_TRUE(Start(1, 0));
    win::SetWindowPos(GameWindow, 100, 60, 640, 480);
    SetWindowedMode(0);
    EXPECT_EQ(placeOf(), std::vector<int>({0, 0, 640, 480}));
    SetWindowedMode(1);
    EXPECT_EQ(placeOf(), std::vector<int>({100, 60, 640, 480}));

    // Started full screen on the 1280 x 1024 desktop: the place a window
    // start gets, its 644 x 500 frame centred at a multiple of 4 in x.
    Restart();
    ASSERT_TRUE(Start(0, 16));
    SetWindowedMode(1);
    EXPECT_EQ(placeOf(), std::vector<int>({316, 262, 640, 480}));
    SetWindowedMode(0);
    SetWindowedMode(1);
    EXPECT_EQ(placeOf(), std::vector<int>({316, 262, 640, 480})) << "the place is kept from then on";
}

// A window manager frames the window with a title bar of 20 pixels and
// borders of 1, and reports its frame again only some time after the window
// left full screen: every trip to full screen and back still brings the
// client area back to its place.
TEST_F(DisplayBlit, FramedWindowComesBackToItsPlaceAfterEveryTripToFullScreen)
{
    auto placeOf = [] {
        win::Rect r;
        EXPECT_TRUE(win::GetWindowRect(GameWindow, r));
        return std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
    auto clientOf = [this] {
        const win::Point shown = win::TestDesktop.clientPlace, kept = ClientOrigin();
        win::Rect client;
        EXPECT_TRUE(win::GetClientRect(GameWindow, client));
        return std::vector<int>{shown.x, shown.y, kept.x, kept.y, client.right, client.bottom};
    };
    // Framed when it is first shown: the frame's corner at the window's
    // place, the client area inside it.
    win::TestDesktop.frame = win::Rect{1, 20, 1, 1};
    win::TestDesktop.frameReported = false;
    ASSERT_TRUE(Start(1, 0));
    win::TestDesktop.frameReported = true;
    const std::vector<int> client{317, 282, 317, 282, 640, 480};
    ASSERT_EQ(clientOf(), client);
    ASSERT_EQ(placeOf(), std::vector<int>({316, 262, 642, 501}));

    for (int trip = 1; trip <= 5; ++trip) {
        SCOPED_TRACE(testing::Message() << "trip " << trip);
        SetWindowedMode(0);
        win::TestDesktop.frameReported = false;
        SetWindowedMode(1);
        EXPECT_EQ(clientOf(), client);
        EXPECT_EQ(placeOf(), std::vector<int>({316, 262, 642, 501}));
        // The window manager has framed the window again; the window moved.
        win::TestDesktop.frameReported = true;
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_MOVED;
        e.window.windowID = SDL_GetWindowID(win::SdlWindowOf(GameWindow));
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        win::Msg m;
        win::PeekMessage(m, false);
        EXPECT_EQ(clientOf(), client);
        EXPECT_EQ(placeOf(), std::vector<int>({316, 262, 642, 501}));
    }
}

TEST_F(DisplayBlit, TheWindowIsShownWithTheProgramIcon)
{
    // Without the data tree the window opens all the same, with no icon.
    ASSERT_TRUE(Start(1, 0));
    EXPECT_TRUE(win::WindowIcon(GameWindow).pixels.empty());
    Restart();

    LinkDataFolders();
    ASSERT_TRUE(Start(1, 0));
    const win::Icon icon = win::WindowIcon(GameWindow);
    ASSERT_EQ(icon.width, 48);
    ASSERT_EQ(icon.height, 48);
    ASSERT_EQ(icon.pixels.size(), 48u * 48u);
    // The picture of the data tree, pixel for pixel, opaque.
    const std::string bmp = ReadFile("ALPHA/icon.bmp");
    ASSERT_EQ(bmp.size(), 54u + 48u * 48u * 3u);
    auto filePixel = [&bmp](int x, int y) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(bmp.data()) + 54 + (47 - y) * 144 + 3 * x;
        return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(icon.pixels[size_t(y) * 48 + x], filePixel(x, y)) << x << "," << y;
    // A red unit on a grey cell.
    auto channels = [&icon](int x, int y) {
        const uint32_t c = icon.pixels[size_t(y) * 48 + x];
        return std::array<int, 3>{int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)};
    };
    const auto unit = channels(24, 26), cell = channels(44, 6);
    EXPECT_GT(unit[0], 2 * unit[1]) << "red";
    EXPECT_LT(std::abs(cell[0] - cell[1]) + std::abs(cell[1] - cell[2]), 60) << "grey";
}

TEST_F(DisplayBlit, RealWindowCoversTheDisplayInFullScreenAndComesBack)
{
    // The SDL window itself, on the dummy driver's display.
    win::TestDesktop.active = false;
    ASSERT_TRUE(Start(1, 0));
    SDL_Window* sdl = win::SdlWindowOf(GameWindow);
    ASSERT_NE(sdl, nullptr);
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl), &display), 0);
    auto placeOf = [sdl] {
        int x, y, w, h;
        SDL_GetWindowPosition(sdl, &x, &y);
        SDL_GetWindowSize(sdl, &w, &h);
        return std::vector<int>{x, y, w, h};
    };
    win::SetWindowPos(GameWindow, 40, 30, 640, 480);
    const std::vector<int> windowed = placeOf();
    ASSERT_EQ(windowed[2], 640);

    SetWindowedMode(0);
    EXPECT_EQ(placeOf(), std::vector<int>({display.x, display.y, display.w, display.h}));
    SetWindowedMode(1);
    EXPECT_EQ(placeOf(), windowed);
}

TEST_F(DisplayBlit, NoWindowFromTheEightBitMode)
{
    ASSERT_TRUE(Start(0, 8));
    dd::Surface* before = dd::ScreenSurface();
    SetWindowedMode(1);  // what Alt+Enter asks for
    EXPECT_EQ(Windowed, 0);
    EXPECT_EQ(VideoMode, 0);
    EXPECT_EQ(dd::ScreenSurface(), before);
    // Full screen at other depths through the options page.
    EXPECT_EQ(SwitchVideoMode(2, 0), 1);
    EXPECT_EQ(dd::ScreenSurface()->format.bitCount, 24);
    EXPECT_EQ(PaletteInUse, 0);
    EXPECT_EQ(BlitKind, 3);
}

TEST_F(DisplayBlit, FailedSwitchBackToTheOldFlag)
{
    ASSERT_TRUE(Start(1, 0));
    // Full screen cannot be had: the window stays.
    dd::TestDisplay.setModeError = dd::ErrUnsupported;
    SetWindowedMode(0);
    EXPECT_EQ(Windowed, 0);
    // The new DirectDraw set-up worked, so the flag stays; the old mode is
    // then tried in full screen as well and fails the same way: no surface,
    // and copies do nothing until the next toggle.
    EXPECT_EQ(PrimarySurface, nullptr);
    EXPECT_EQ(BlitToScreen(BufferTable.slot[SlotPresented], 0, 0, 639, 479), 1);
    dd::TestDisplay.setModeError = 0;
    SetWindowedMode(1);
    EXPECT_EQ(Windowed, 1);
    EXPECT_NE(PrimarySurface, nullptr);
    EXPECT_EQ(VideoMode, 3);
}

}  // namespace
