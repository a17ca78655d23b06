// A player for whole runs of the program in a child process: the game's own
// entry point runs its loop, and every pass of that loop reads the mouse
// first. That read is where the player looks at the game's state, moves the
// test clock on and pushes the next SDL events (buttons and keys) into SDL's
// queue; the pointer's place is the player's too. What the player saw is
// written to session.txt as "key=value" lines for the test to check after
// the child ended; a step that waits too long writes "stuck=<step>" and
// ends the child, so a run never hangs.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "DisplayTestSetup.h"
#include "engine/Board.h"
#include "engine/PlayerMove.h"
#include "engine/Rules.h"
#include "persist/History.h"
#include "persist/TablesFile.h"
#include "platform/Mouse.h"
#include "platform/TestHooks.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "render/Display.h"
#include "render/DisplaySettings.h"
#include "render/Present.h"
#include "shell/Clock.h"
#include "shell/Shell.h"
#include "ui/Input.h"
#include "ui/Screens.h"
#include "ui/SideMenus.h"
#include "ui/StartMenu.h"

// The program's main(), built into the tests (MainEntry.cpp).
int TessaranMain();

constexpr const char* SessionFactsFile = "session.txt";
// The child's exit status when a step waited longer than its budget.
constexpr int SessionStuckStatus = 3;

class SessionDriver {
public:
    // A step is asked once a pass until it says it is done.
    using Step = std::function<bool()>;

    SessionDriver()
    {
        Current() = this;
        facts_ = std::fopen(SessionFactsFile, "ab");
        win::SetMouseSource(win::MouseSource{Position, Warp, [] { return true; }, TakeMotion});
    }
    ~SessionDriver()
    {
        if (facts_)
            std::fclose(facts_);
    }

    void Then(std::string name, Step step, int budget = 4000)
    {
        steps_.push_back({std::move(name), std::move(step), budget});
    }

    // ---- what the player does, one action a pass ----
    void Wait(int passes)
    {
        for (int i = 0; i < passes; ++i)
            actions_.push_back([] {});
    }
    // Glides there as a hand moves a mouse, at most StepPx a pass on each
    // axis: in a window the drawn cursor runs ahead of the pointer by the
    // motion of the pass, so long jumps would overshoot.
    void MoveTo(int x, int y) { actions_.push_back([this, x, y] { GlideStep(x, y); }); }
    void Button(int button, bool down)
    {
        actions_.push_back([this, button, down] {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = WindowId();
            e.button.button = uint8_t(button);
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = pointer_.x;
            e.button.y = pointer_.y;
            SDL_PushEvent(&e);
        });
    }
    // Moves there, presses, holds for a pass and lets go, then waits two
    // passes for the game to act on the release.
    void Click(int x, int y, int button = SDL_BUTTON_LEFT)
    {
        MoveTo(x, y);
        Button(button, true);
        Wait(1);
        Button(button, false);
        Wait(2);
    }
    void Key(SDL_Scancode sc, bool down)
    {
        actions_.push_back([this, sc, down] {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = WindowId();
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = sc;
            e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
            e.key.keysym.mod = uint16_t(mods_);
            SDL_PushEvent(&e);
        });
    }
    // A key pressed and let go, with Ctrl and Shift held around it as asked.
    void Tap(SDL_Scancode sc, bool ctrl = false, bool shift = false, bool alt = false)
    {
        if (alt)
            Modifier(SDL_SCANCODE_LALT, KMOD_LALT, true);
        if (ctrl)
            Modifier(SDL_SCANCODE_LCTRL, KMOD_LCTRL, true);
        if (shift)
            Modifier(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, true);
        Key(sc, true);
        Key(sc, false);
        if (shift)
            Modifier(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false);
        if (ctrl)
            Modifier(SDL_SCANCODE_LCTRL, KMOD_LCTRL, false);
        if (alt)
            Modifier(SDL_SCANCODE_LALT, KMOD_LALT, false);
        Wait(2);
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            const bool upper = *c >= 'A' && *c <= 'Z';
            const char lower = upper ? char(*c - 'A' + 'a') : *c;
            Tap(SDL_GetScancodeFromKey(SDL_Keycode(lower)), false, upper);
        }
    }
    bool Idle() const { return actions_.empty(); }
    PixelPoint Pointer() const { return pointer_; }

    // ---- what the player looks at ----
    static PixelPoint CellCentre(int32_t column, int32_t row)
    {
        const int32_t cw = DisplaySettings[WordCellWidth], ch = DisplaySettings[WordCellHeight];
        return {BoardRect.x0 + column * cw + cw / 2, BoardRect.y0 + row * ch + ch / 2};
    }
    static PixelPoint ButtonCentre(int32_t button)
    {
        const ScreenRect r = StartMenu.buttons[button].Rect();
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }
    void ClickAt(PixelPoint p, int button = SDL_BUTTON_LEFT) { Click(p.x, p.y, button); }

    // ---- what the player writes down ----
    void Note(const std::string& key, long long value) { Note(key, std::to_string(value)); }
    void Note(const std::string& key, const std::string& value)
    {
        if (facts_) {
            std::fprintf(facts_, "%s=%s\n", key.c_str(), value.c_str());
            std::fflush(facts_);
        }
    }

    // Milliseconds the test clock moves on in each pass.
    int32_t msPerPass = 16;

private:
    struct Entry {
        std::string name;
        Step step;
        int budget;
    };

    static SessionDriver*& Current()
    {
        static SessionDriver* current = nullptr;
        return current;
    }
    static uint32_t WindowId()
    {
        SDL_Window* w = win::SdlWindowOf(GameWindow);
        return w ? SDL_GetWindowID(w) : 0;
    }

    static constexpr int StepPx = 12;
    void GlideStep(int x, int y)
    {
        int dx, dy;
        if (Windowed) {
            dx = std::clamp(x - pointer_.x, -StepPx, StepPx);
            dy = std::clamp(y - pointer_.y, -StepPx, StepPx);
        } else {
            // Full screen: the cursor follows the pointer's motion (the game
            // puts the pointer back to the middle now and then).
            dx = std::clamp(x - CursorPos.x, -StepPx, StepPx);
            dy = std::clamp(y - CursorPos.y, -StepPx, StepPx);
        }
        pointer_.x += dx;
        pointer_.y += dy;
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        e.motion.x = pointer_.x;
        e.motion.y = pointer_.y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        SDL_PushEvent(&e);
        const bool there = Windowed ? pointer_.x == x && pointer_.y == y : dx == 0 && dy == 0;
        if (!there)
            actions_.push_front([this, x, y] { GlideStep(x, y); });
    }

    void Modifier(SDL_Scancode sc, int mod, bool down)
    {
        if (down)
            mods_ |= mod;
        Key(sc, down);
        if (!down)
            actions_.push_back([this, mod] { mods_ &= ~mod; });
    }

    // One pass of the game's loop is starting.
    void Pass()
    {
        AdvanceTestClock(msPerPass);
        if (!actions_.empty()) {
            auto action = std::move(actions_.front());
            actions_.pop_front();
            action();
            return;
        }
        if (next_ >= steps_.size())
            return;
        // A step may add steps: it runs from a copy.
        const Entry s = steps_[next_];
        if (s.step()) {
            ++next_;
            passesInStep_ = 0;
            return;
        }
        if (++passesInStep_ > s.budget) {
            Note("stuck", s.name);
            Note("stuck.screen", ScreenId);
            Note("stuck.turnphase", TurnPhase);
            Note("stuck.manphase", ManPhase);
            Note("stuck.demo", DemoMode);
            Note("stuck.cursor", std::to_string(CursorPos.x) + "," + std::to_string(CursorPos.y));
            Note("stuck.pointer", std::to_string(pointer_.x) + "," + std::to_string(pointer_.y));
            std::fflush(nullptr);
            _exit(SessionStuckStatus);
        }
    }

    static bool Position(win::Point& p)
    {
        SessionDriver* d = Current();
        d->Pass();
        p = {d->pointer_.x, d->pointer_.y};
        if (Windowed && GameWindow)
            win::ClientToScreen(GameWindow, p);
        return true;
    }
    // The game puts the pointer somewhere (desktop coordinates, as read).
    static void Warp(int x, int y)
    {
        win::Point p{x, y};
        if (Windowed && GameWindow)
            win::ScreenToClient(GameWindow, p);
        Current()->pointer_ = {p.x, p.y};
    }
    static void TakeMotion(int& dx, int& dy) { dx = dy = 0; }

    FILE* facts_ = nullptr;
    std::vector<Entry> steps_;
    size_t next_ = 0;
    int passesInStep_ = 0;
    std::deque<std::function<void()>> actions_;
    PixelPoint pointer_{320, 240};
    int mods_ = 0;
};

// ---- the player's habits ----

// The player waits for a condition, up to the step's budget of passes.
inline SessionDriver::Step Until(std::function<bool()> condition) { return condition; }

// The player acts (when ready() allows) and looks for the result; without
// it after a while the action is done again, as a player would.
inline void Try(SessionDriver& p, std::string name, std::function<bool()> ready, std::function<void()> act,
                std::function<bool()> done, int retryAfter = 60)
{
    auto waited = std::make_shared<int>(-1);
    p.Then(name, [&p, waited, ready, act, done, retryAfter] {
        if (!p.Idle())
            return false;
        if (*waited >= 0 && done())
            return true;
        if (*waited >= 0 && ++*waited < retryAfter)
            return false;
        if (!ready())
            return false;
        act();
        *waited = 0;
        return false;
    });
}

inline bool AtMove() { return ScreenId == ScreenGame && TurnPhase == 7 && ManPhase == ManSelect && MoveAnim == 0; }
inline bool AtMoveOrMenus()
{
    return (ScreenId == ScreenGame || ScreenId == ScreenGameMenus) && TurnPhase == 7 && ManPhase == ManSelect &&
           MoveAnim == 0;
}

using Facts = std::map<std::string, std::string>;

class GameRunTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        std::filesystem::copy(TESSARAN_DATA_DIR, ".", std::filesystem::copy_options::recursive);
        // A game run from the build's data folder leaves its own files there;
        // each run here starts as the first start of a new player.
        for (const char* written : {"lastgame.bin", "records.bin", "config.bin", "skin.bin", "tessaranlog.txt"})
            std::filesystem::remove(written);
    }

    // Runs the program in a child with the player's script; the exit status.
    template <typename Script>
    int Run(Script script, int seconds = 120)
    {
        int status = -1;
        EXPECT_EXIT(
            {
                // The child starts as the program does: its tables from the
                // current folder, sound on.
                ResetTablesState();
                ResetHistoryState();  // lastgame.bin in the current folder
                SoundOn = 1;
                // A run that stops passing through its loop is ended.
                alarm(unsigned(seconds));
                SessionDriver player;
                script(player);
                const int rc = TessaranMain();
                player.Note("returned", rc);
                std::exit(0);
            },
            [&status](int s) {
                status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
                return true;
            },
            "");
        return status;
    }

    static Facts ReadFacts()
    {
        Facts f;
        std::istringstream in(ReadFile(SessionFactsFile));
        for (std::string line; std::getline(in, line);) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos)
                f[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return f;
    }
    static int Fact(const Facts& f, const std::string& key)
    {
        const auto it = f.find(key);
        return it == f.end() ? -99999 : std::stoi(it->second);
    }
    std::string Log() { return ReadFile("tessaranlog.txt"); }
    static int32_t Word(const std::string& bytes, size_t at)
    {
        int32_t v = 0;
        if (at + 4 <= bytes.size())
            std::memcpy(&v, bytes.data() + at, 4);
        return v;
    }
    // The log's lines that mention an error, without their line ends.
    static std::string ErrorLines(const std::string& log)
    {
        std::string found;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);) {
            std::string lower = line;
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (lower.find("error") != std::string::npos || lower.find("fail") != std::string::npos)
                found += line.substr(0, line.find('\r')) + "\n";
        }
        return found;
    }
};

