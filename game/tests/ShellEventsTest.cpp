// SDL events become the window messages the game's window procedure handles.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "DisplayTestSetup.h"
#include "platform/VirtualKeys.h"

namespace {

// Feeds hand-made SDL events to the window layer and checks the key codes and Windows-style
// messages that come out. The first test calls the key table directly. The others share a fixture
// that opens a real window, empties both SDL's queue and the message queue, and then pushes events
// carrying that window's id. Pulling messages with PeekMessage or GetMessage drives the
// translation, and some tests dispatch a message to see the window procedure act on it. Order
// matters throughout, because the translation remembers which keys are down and whether a close
// was already reported.
TEST(VirtualKeys, OneTableForEveryKey)
{
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        int vk;
    };
    // For Latin letters the typed character decides, so the Q position typing "a" gives 'A'. Where
    // the character is not Latin the position decides. Keypad digits and the decimal point go by
    // position too, so they keep their codes when Num Lock is off and SDL reports Insert or
    // Delete. Left and right modifiers share one code, and a key without a code gives 0.
    const Case cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 'A'},
        {SDL_SCANCODE_Q, SDLK_a, 'A'},            // a French keyboard: the key typing "a"
        {SDL_SCANCODE_Z, 0x43a, 'Z'},             // a Cyrillic letter: the key's place
        {SDL_SCANCODE_0, SDLK_0, '0'},
        {SDL_SCANCODE_9, SDLK_9, '9'},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, vk::Numpad0},
        {SDL_SCANCODE_KP_0, SDLK_INSERT, vk::Numpad0},  // Num Lock off
        {SDL_SCANCODE_KP_PERIOD, SDLK_DELETE, vk::Decimal},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, vk::Add},
        {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, vk::Subtract},
        {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, vk::Multiply},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, vk::Return},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, vk::Return},
        {SDL_SCANCODE_F1, SDLK_F1, vk::F1},
        {SDL_SCANCODE_F4, SDLK_F4, vk::F4},
        {SDL_SCANCODE_F12, SDLK_F12, vk::F12},
        {SDL_SCANCODE_LALT, SDLK_LALT, vk::Menu},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, vk::Control},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, vk::Shift},
        {SDL_SCANCODE_LGUI, SDLK_LGUI, vk::LWin},
        {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, vk::Apps},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, vk::Prior},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, vk::Back},
        {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, vk::Oem1},
        {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, vk::Oem7},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, vk::Oem3},
        {SDL_SCANCODE_SLASH, SDLK_SLASH, vk::Oem2},
        {SDL_SCANCODE_MUTE, SDLK_MUTE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vk::FromSdl(c.scancode, c.keycode), c.vk) << SDL_GetScancodeName(c.scancode);
}

class EventTranslator : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_TRUE(Start(1, 0));
        SDL_PumpEvents();
        // Opening the window leaves events of its own behind. They would upset the exact message
        // counts below, so both queues are emptied before a test pushes anything.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        win::ClearMessageQueue();
        id = SDL_GetWindowID(win::SdlWindowOf(GameWindow));
    }
    // Pushing an event does not change SDL's own keyboard state, so the modifiers have to travel
    // in the event itself.
    void PushKey(bool down, SDL_Scancode sc, SDL_Keycode key, Uint16 mod, bool repeat = false)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = id;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void PushWindowEvent(Uint8 event)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    // The messages waiting, paints left out (the window may be exposed by
    // the video driver at any time).
    std::vector<win::Msg> Messages()
    {
        std::vector<win::Msg> out;
        win::Msg m;
        while (win::PeekMessage(m, true)) {
            if (m.message == win::WM_PAINT) {
                win::PaintInfo pi;
                // A paint message keeps coming back until BeginPaint takes it, even when the peek
                // removes messages; without this call the loop would never end.
                win::BeginPaint(m.window, pi);
                continue;
            }
            out.push_back(m);
        }
        return out;
    }
    Uint32 id = 0;
};

TEST_F(EventTranslator, KeysBecomeKeyOrSystemKeyMessages)
{
    struct Case {
        bool down;
        SDL_Scancode sc;
        SDL_Keycode key;
        Uint16 mod;
        bool repeat;
        uint32_t message;
        int vk;
        bool previousDown;
    };
    // The cases run in order as one typing session, so previousDown depends on the lines before.
    // Ctrl leaves a key an ordinary one, while Alt turns it into a system key. Alt itself and F10
    // are system keys even with no modifier set, and the release of Alt is one although its event
    // no longer carries the Alt flag.
    const Case cases[] = {
        {true, SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL, false, win::WM_KEYDOWN, 'Z', false},
        {true, SDL_SCANCODE_Z, SDLK_z, KMOD_NONE, true, win::WM_KEYDOWN, 'Z', true},  // auto-repeat
        {false, SDL_SCANCODE_Z, SDLK_z, KMOD_NONE, false, win::WM_KEYUP, 'Z', true},
        {true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE, false, win::WM_SYSKEYDOWN, vk::Menu, false},
        {true, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT, false, win::WM_SYSKEYDOWN, vk::F4, false},
        {false, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT, false, win::WM_SYSKEYUP, vk::F4, true},
        {false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT, false, win::WM_SYSKEYUP, vk::Return, true},
        {false, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE, false, win::WM_SYSKEYUP, vk::Menu, true},
        {true, SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, false, win::WM_SYSKEYDOWN, vk::F10, false},
        {false, SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, false, win::WM_SYSKEYUP, vk::F10, true},
        {true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, false, win::WM_KEYDOWN, vk::Return, false},
        {false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, false, win::WM_KEYUP, vk::Return, true},
    };
    // Releases only after their presses; the press of Alt+Enter only
    // switches the display when the key goes up.
    PushKey(false, SDL_SCANCODE_X, SDLK_x, KMOD_NONE);
    for (const Case& c : cases) {
        // The Alt+Enter case is a release, and a release without a press is dropped, so its press
        // is pushed here. That press gives no message and therefore has no entry in the table.
        if (c.sc == SDL_SCANCODE_RETURN && c.mod == KMOD_RALT)
            PushKey(true, c.sc, c.key, c.mod);
        PushKey(c.down, c.sc, c.key, c.mod, c.repeat);
    }
    PushKey(false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE);  // released already
    PushKey(true, SDL_SCANCODE_MUTE, SDLK_MUTE, KMOD_NONE);  // no code: no message
    const std::vector<win::Msg> got = Messages();
    // Sixteen events go in and twelve messages come out: the release of X, the Alt+Enter press,
    // the second release of Enter and the mute key leave nothing.
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].message, cases[i].message) << i;
        EXPECT_EQ(got[i].wParam, uintptr_t(cases[i].vk)) << i;
        EXPECT_EQ(got[i].window, GameWindow) << i;
        // Bit 30 tells whether the key was down before the message and bit 31 is set for a
        // release. An auto-repeat therefore has 30 set and 31 clear, and a release has both.
        EXPECT_EQ((got[i].lParam >> 30 & 1) != 0, cases[i].previousDown) << i;
        EXPECT_EQ((got[i].lParam >> 31 & 1) != 0, !cases[i].down) << i;
    }
}

TEST_F(EventTranslator, MouseWindowAndQuitEvents)
{
    auto button = [&](bool down, Uint8 which) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.button = which;
        e.button.x = 12;
        e.button.y = 34;
        SDL_PushEvent(&e);
    };
    button(true, SDL_BUTTON_LEFT);
    button(false, SDL_BUTTON_LEFT);
    button(true, SDL_BUTTON_MIDDLE);  // not the game's
    button(true, SDL_BUTTON_RIGHT);
    button(false, SDL_BUTTON_RIGHT);
    for (int i = 0; i < 3; ++i) {  // motion: one cursor message, not three
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        SDL_PushEvent(&e);
    }
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);  // right after the close: no second close
    const std::vector<win::Msg> got = Messages();
    // Four button messages, one for the three motions, three activations for focus lost, focus
    // gained and minimized, and one close: nine in all. The messages are only collected, not
    // dispatched, so the close leaves the window in place for the IsIconic check at the end.
    const uint32_t want[] = {win::WM_LBUTTONDOWN, win::WM_LBUTTONUP, win::WM_RBUTTONDOWN,
                             win::WM_RBUTTONUP, win::WM_SETCURSOR, win::WM_ACTIVATE,
                             win::WM_ACTIVATE, win::WM_ACTIVATE, win::WM_CLOSE};
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].message, want[i]) << i;
    // The position is packed with y in the high 16 bits and x in the low ones: 34 << 16 | 12 is
    // 2228236.
    EXPECT_EQ(got[0].lParam, intptr_t(34 << 16 | 12));
    EXPECT_EQ(got[5].wParam, win::MakeWParam(win::WA_INACTIVE, 0));
    EXPECT_EQ(got[6].wParam, win::MakeWParam(win::WA_ACTIVE, 0));
    // The high word is 1 only for the minimize event, which tells it apart from a plain loss of
    // focus.
    EXPECT_EQ(got[7].wParam, win::MakeWParam(win::WA_INACTIVE, 1));
    EXPECT_TRUE(win::IsIconic(GameWindow));
}

TEST_F(EventTranslator, ExposureIsAPaintOfTheWholeClientArea)
{
    EXPECT_FALSE(win::HasPendingPaint(GameWindow));
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    win::Msg m;
    // The true asks for the message to be removed, yet the same paint is returned again below.
    ASSERT_TRUE(win::PeekMessage(m, true));
    EXPECT_EQ(m.message, win::WM_PAINT);
    // The paint stays until the window procedure takes it.
    ASSERT_TRUE(win::PeekMessage(m, true));
    EXPECT_EQ(m.message, win::WM_PAINT);
    // Any starting number would do; going from 5 to 6 shows that the window procedure handled the
    // paint exactly once.
    PaintCount = 5;
    win::DispatchMessage(m);
    EXPECT_EQ(PaintCount, 6);
    EXPECT_FALSE(win::PeekMessage(m, true));
}

TEST_F(EventTranslator, QuitWithoutACloseClosesTheWindow)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    win::Msg m;
    // With no close event before it, the quit event has to produce the close message itself; in
    // the test above it followed one and added nothing.
    ASSERT_TRUE(win::GetMessage(m));
    EXPECT_EQ(m.message, win::WM_CLOSE);
    win::DispatchMessage(m);  // the default: the window is destroyed
    EXPECT_FALSE(win::IsWindow(GameWindow));
    // GetMessage returns false for WM_QUIT but still fills in the message, which is what ends a
    // normal message loop.
    EXPECT_FALSE(win::GetMessage(m));  // WM_QUIT
    EXPECT_EQ(m.message, win::WM_QUIT);
    // The handle now names a destroyed window, so it is cleared before the fixture is taken down.
    GameWindow = nullptr;
}

}  // namespace
