// The game's clocks. GetTimeMs is the time base of all game timing: a
// millisecond counter since boot with its top bit cleared, so it runs from 0
// to 2^31 - 1 and then starts again at 0. Differences and deadlines on it are
// taken modulo 2^31 and stay right across that wrap for spans below 2^30 ms
// (about 12 days).
#pragma once

#include <cstdint>

int32_t GetTimeMs();
// Milliseconds from stamp to now; 0 for a stamp in the future.
int32_t TimeSince(int32_t stamp);
// Difference a - b on the GetTimeMs scale, in -2^30 .. 2^30 - 1.
int32_t TimeDiff(int32_t a, int32_t b);
// The stamp ms milliseconds after stamp (before it for a negative ms) on the
// GetTimeMs scale.
int32_t TimeAfter(int32_t stamp, int32_t ms);

// Seconds since 1970-01-01 00:00 UTC.
int64_t CalendarTime();

extern int32_t& Deadline;
// Deadline = now + ms; a negative ms counts as 0.
void SetDeadline(int32_t ms);
bool DeadlineReached();
// Waits ms milliseconds; returns 1.
int32_t WaitMs(int32_t ms);

extern int32_t& PerformanceCounterUsable;
extern double& MicrosecondsPerCount;
void InitHighResClock();
// Microseconds on a steady clock; only differences of two values mean anything.
double GetTimeUs();

// The clocks back to their start: the system's clock, no deadline, the
// microsecond clock not yet set up.
void ResetClockState();
