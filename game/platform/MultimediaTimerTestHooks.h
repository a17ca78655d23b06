// Test-only controls of the multimedia timer stand-in: virtual time, in
// which timers have no threads and their callbacks run on the caller's
// thread as AdvanceVirtualTime passes their deadlines, so tests, benchmarks
// and tools that render sound run the same timer code without real time.
#pragma once

#include <cstdint>

namespace mm {

// With on, timers started from now on run in virtual time (starting at 0).
void UseVirtualTime(bool on);
// Moves virtual time on by ms, running every callback whose deadline is
// passed, in deadline order.
void AdvanceVirtualTime(uint64_t ms);
uint64_t VirtualTimeMs();
// Timers running (real or virtual).
int32_t RunningTimers();
// Kills every timer and returns to real time.
void ResetTimersForTests();

}  // namespace mm
