// The game run headless for the demo tool and the tests: SDL's dummy
// drivers, no sound, the test clock, and a mouse of the caller's that moves
// only when told to. The game starts as a first start does (no saved game in
// the current folder, which must hold the game's data folders) and runs pass
// by pass through its own message dispatch and main loop.
#pragma once

#include <cstdint>

// The program's state must be fresh (ResetProgramState). With fullScreen the
// mouse is read as relative motion, so the drawn cursor moves exactly by the
// motion given; in a window the pointer lies outside the window. False when
// the display could not be set up.
bool StartHeadlessGame(bool fullScreen);

// Motion of the mouse to be read in the next pass.
void MoveHeadlessMouse(int32_t dx, int32_t dy);
// A left-button message (down or up) for the window, dispatched at the start
// of the next pass.
void PostLeftButton(bool down);

// One main-loop pass after the queued messages, then the clock moves on by
// ms. Kills are counted when a kill's fade starts.
void HeadlessPass(int32_t ms);
int32_t HeadlessKills();
// Test-clock milliseconds since StartHeadlessGame.
int32_t HeadlessElapsedMs();

// What a demo left behind.
struct DemoOutcome {
    int32_t records = 0;    // records in the trace
    int32_t ms = 0;         // from the demo's start to its end
    int32_t turn = 0;       // GameTurn and GameScore when it ended
    int32_t score = 0;
    int32_t kills = 0;
    bool endedByItself = false;  // every record played, nothing stopped it
};

// Plays ./demotrace.bin as the first start does (the saved game is removed
// first), in a window, with passes of passMs, until the demo ends; the
// program's state must be fresh.
DemoOutcome ReplayDemo(int32_t passMs);
