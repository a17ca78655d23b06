/*
 * Drives the game with no real display, sound, mouse or time, and replays a demo on top of that.
 * StartHeadlessGame comes first, since it clears Run and installs the test clock and mouse source.
 * After that, MoveHeadlessMouse and PostLeftButton queue input, and HeadlessPass lets the game
 * consume it.
 */
#include "tools/DemoRun.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

#include "engine/Board.h"
#include "persist/History.h"
#include "platform/DirectDraw.h"
#include "platform/Mouse.h"
#include "platform/TestHooks.h"
#include "platform/Window.h"
#include "render/Display.h"
#include "shell/Clock.h"
#include "shell/Shell.h"
#include "ui/Input.h"

namespace {

constexpr int32_t StartClock = 1000000;

struct Headless {
    int32_t dx = 0, dy = 0;  // motion not yet read
    int32_t kills = 0;
    int32_t fadeBefore = 0;
};
Headless Run;

bool PointerOutside(win::Point& p)
{
    p = win::Point{-100, -100};
    return true;
}
void NoWarp(int, int) {}
bool CannotWarp() { return false; }
// Clears what it hands over, so motion is read once; moves of 3 and 4 before a read arrive as 7.
void TakeMotion(int& dx, int& dy)
{
    dx = Run.dx;
    dy = Run.dy;
    Run.dx = Run.dy = 0;
}

}  // namespace

bool StartHeadlessGame(bool fullScreen)
{
    // Set before StartProgram so that SDL finds them when it initialises; the 1 overrides values
    // already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Run = Headless{};
    UseTestClock(StartClock);
    win::TestDesktop.active = true;
    dd::TestDisplay.active = true;
    win::SetMouseSource(win::MouseSource{PointerOutside, NoWarp, CannotWarp, TakeMotion});
    SoundOn = 0;
    Windowed = fullScreen ? 0 : 1;
    return StartProgram(nullptr, win::SW_SHOWNORMAL) == 0;
}

void MoveHeadlessMouse(int32_t dx, int32_t dy)
{
    Run.dx += dx;
    Run.dy += dy;
}

void PostLeftButton(bool down)
{
    win::PostMessage(GameWindow, down ? win::WM_LBUTTONDOWN : win::WM_LBUTTONUP, 0, 0);
}

void HeadlessPass(int32_t ms)
{
    win::Msg m;
    while (win::PeekMessage(m, false) && win::GetMessage(m)) {
        win::TranslateMessage(m);
        win::DispatchMessage(m);
    }
    MainLoopProc();
    // Counts only the change from zero to nonzero: 0, 1, 1, 0, 1 over five passes makes two kills.
    if (KillFadePending && !Run.fadeBefore)
        ++Run.kills;
    Run.fadeBefore = KillFadePending;
    AdvanceTestClock(ms);
}

int32_t HeadlessKills() { return Run.kills; }

int32_t HeadlessElapsedMs() { return TimeDiff(GetTimeMs(), StartClock); }

DemoOutcome ReplayDemo(int32_t passMs)
{
    DemoOutcome out;
    std::remove(gamestate.name.c_str());
    if (!StartHeadlessGame(false))
        return out;
    HeadlessPass(passMs);  // the first pass asks for the demo
    if (DemoMode != DemoPlayback)
        return out;
    // Taken after the first pass, so that pass is not part of out.ms.
    const int32_t start = GetTimeMs();
    // Each record lasts its time or one pass, whichever is longer.
    int64_t traceMs = 0;
    for (int32_t i = 0; i < DemoRecordCount; ++i)
        traceMs += DemoTrace[i].word >> 2;
    // Keeps a demo that never ends from looping forever. A 5000 ms trace of 100 records at 20 ms a
    // pass allows 250 + 100 + 10 = 360 passes; max avoids dividing by zero.
    const int64_t passLimit = traceMs / std::max(passMs, 1) + DemoRecordCount + 10;
    for (int64_t i = 0; i < passLimit && DemoMode == DemoPlayback; ++i)
        HeadlessPass(passMs);
    out.records = DemoRecordCount;
    out.ms = TimeDiff(GetTimeMs(), start);
    out.turn = GameTurn;
    out.score = GameScore;
    out.kills = HeadlessKills();
    // Running out of passes leaves DemoMode at DemoPlayback, which gives false here.
    out.endedByItself = DemoMode == DemoLive && DemoRecordIndex > DemoRecordCount && KeyMessageSeen == 0;
    return out;
}
