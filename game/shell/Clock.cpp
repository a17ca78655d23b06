#include "shell/Clock.h"

#include "platform/TestHooks.h"

#include <time.h>

#include <cerrno>

namespace {

constexpr uint32_t TimeMask = 0x7fffffffu;
constexpr int32_t HalfRange = 1 << 30;

uint64_t MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
}

// The clock values with their start values, in one record so that a reset
// is one assignment. While the test clock is on, the game's clocks read
// testNow (milliseconds on the GetTimeMs scale) instead of the system's.
struct ClockValues {
    int32_t Deadline = 0;
    int32_t PerformanceCounterUsable = 0;
    double MicrosecondsPerCount = 0.0;
    bool testClockOn = false;
    int32_t testNow = 0;
};
constinit ClockValues Clock;

}  // namespace

constinit int32_t& Deadline = Clock.Deadline;
constinit int32_t& PerformanceCounterUsable = Clock.PerformanceCounterUsable;
constinit double& MicrosecondsPerCount = Clock.MicrosecondsPerCount;

void ResetClockState() { Clock = ClockValues{}; }

void UseTestClock(int32_t nowMs)
{
    Clock.testClockOn = true;
    Clock.testNow = int32_t(uint32_t(nowMs) & TimeMask);
}

void AdvanceTestClock(int32_t ms) { Clock.testNow = TimeAfter(Clock.testNow, ms); }

int64_t CalendarTime()
{
    if (Clock.testClockOn)
        return TestCalendarBase + Clock.testNow / 1000;
    return int64_t(::time(nullptr));
}

int32_t GetTimeMs()
{
    if (Clock.testClockOn)
        return Clock.testNow;
    return int32_t(uint32_t(MonotonicNs() / 1000000u) & TimeMask);
}

int32_t TimeDiff(int32_t a, int32_t b)
{
    // Bring the 31-bit difference into the signed range around zero.
    uint32_t d = (uint32_t(a) - uint32_t(b)) & TimeMask;
    return d >= uint32_t(HalfRange) ? int32_t(d) - int32_t(TimeMask) - 1 : int32_t(d);
}

int32_t TimeAfter(int32_t stamp, int32_t ms) { return int32_t((uint32_t(stamp) + uint32_t(ms)) & TimeMask); }

int32_t TimeSince(int32_t stamp)
{
    int32_t d = TimeDiff(GetTimeMs(), stamp);
    return d < 0 ? 0 : d;
}

void SetDeadline(int32_t ms)
{
    if (ms < 0)
        ms = 0;
    if (ms >= HalfRange)
        ms = HalfRange - 1;
    Deadline = TimeAfter(GetTimeMs(), ms);
}

bool DeadlineReached() { return TimeDiff(GetTimeMs(), Deadline) >= 0; }

int32_t WaitMs(int32_t ms)
{
    if (Clock.testClockOn) {
        // The test clock does not run by itself: the wait moves it on.
        SetDeadline(ms);
        AdvanceTestClock(ms < 0 ? 0 : ms);
        return 1;
    }
    uint64_t start = MonotonicNs();
    SetDeadline(ms);
    // Sleep to the exact end rather than spinning: the millisecond deadline
    // alone may come up to 1 ms early, as the counter advances in whole steps.
    uint64_t until = start + uint64_t(ms < 0 ? 0 : ms) * 1000000u;
    timespec t{time_t(until / 1000000000u), long(until % 1000000000u)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
    while (!DeadlineReached()) {
    }
    return 1;
}

void InitHighResClock()
{
    // The counter is CLOCK_MONOTONIC in nanoseconds.
    timespec res{};
    PerformanceCounterUsable = clock_getres(CLOCK_MONOTONIC, &res) == 0 ? 1 : 0;
    const int64_t frequency = 1000000000;
    if (PerformanceCounterUsable && frequency > 0)
        MicrosecondsPerCount = 1000000.0 / double(frequency);
    else
        PerformanceCounterUsable = 0;
}

double GetTimeUs()
{
    if (Clock.testClockOn)
        return double(Clock.testNow) * 1000.0;
    if (PerformanceCounterUsable)
        return double(int64_t(MonotonicNs())) * MicrosecondsPerCount;
    return double(uint32_t(GetTimeMs())) * 1000.0;
}
