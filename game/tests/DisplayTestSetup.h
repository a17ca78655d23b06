// A test desktop for the display and shell tests: SDL's dummy video driver,
// injected desktop facts, message boxes answered by the test, addresses
// recorded instead of opened, and the log in a private folder.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "TempDir.h"
#include "persist/TablesFile.h"
#include "platform/DirectDraw.h"
#include "platform/MessageBox.h"
#include "platform/ShellOpen.h"
#include "platform/Window.h"
#include "render/DirtyRects.h"
#include "render/Display.h"
#include "render/DisplaySettings.h"
#include "render/FrameBuffer.h"
#include "render/Present.h"
#include "shell/Log.h"
#include "shell/Shell.h"
#include "ui/Input.h"

struct ShownBox {
    std::string caption, text;
    win::BoxButtons buttons;
};
inline std::vector<ShownBox> ShownBoxes;
inline int BoxAnswer = win::IDOK;
inline int AnswerBox(const char* caption, const char* text, win::BoxButtons buttons)
{
    ShownBoxes.push_back({caption, text, buttons});
    return BoxAnswer;
}

inline std::vector<std::string> OpenedAddresses;
inline bool RecordOpen(const char* address)
{
    OpenedAddresses.push_back(address);
    return true;
}

class DisplayTest : public TempDirTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        TempDirTest::SetUp();
        win::TestDesktop.active = true;
        dd::TestDisplay.active = true;
        ShownBoxes.clear();
        BoxAnswer = win::IDOK;
        OpenedAddresses.clear();
        win::SetMessageBoxHook(AnswerBox);
        win::SetOpenHook(RecordOpen);
        SoundOn = 0;
    }

    // Sets the display up as the game does at start; true on success.
    bool Start(int windowed, int wantedDepth)
    {
        Windowed = windowed;
        WantedDepth = wantedDepth;
        return SetVideomode(nullptr, win::SW_SHOWNORMAL) == 1;
    }

    // Back to no window and no display, ready for the next Start.
    void Restart()
    {
        ReleaseDevices();
        if (GameWindow && win::IsWindow(GameWindow))
            win::DestroyWindow(GameWindow);
        GameWindow = nullptr;
        win::ClearMessageQueue();
        win::UnregisterAllClasses();
        const dd::TestDisplayFacts facts = dd::TestDisplay;
        dd::ResetDirectDrawState();
        dd::TestDisplay = facts;
    }

    // The raw value of the screen pixel (x, y), 1 to 4 bytes little-endian.
    static uint32_t RawScreenPixel(int x, int y)
    {
        const dd::Surface* s = dd::ScreenSurface();
        const int bytes = (s->format.bitCount + 7) / 8;
        const uint8_t* p = s->memory + size_t(y) * s->pitch + size_t(x) * bytes;
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint32_t(p[i]) << (8 * i);
        return v;
    }

    static win::Point ClientOrigin()
    {
        win::Point o{0, 0};
        win::ClientToScreen(GameWindow, o);
        return o;
    }
};
