// Hooks for the tests only: what the tests put in place of the system's
// clock, desktop and display. The program itself never includes this file.
#pragma once

#include <cstdint>

// ---- the game's clock (shell/Clock.cpp) ----
// From now on GetTimeMs reads nowMs (taken modulo 2^31) and GetTimeUs the
// same in microseconds; the time moves only through AdvanceTestClock and
// WaitMs, which returns at once after moving it on. ResetClockState goes
// back to the system's clock.
void UseTestClock(int32_t nowMs);
void AdvanceTestClock(int32_t ms);
