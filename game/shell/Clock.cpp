#include "shell/Clock.h"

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

}  // namespace

int32_t Deadline = 0;
int32_t PerformanceCounterUsable = 0;
double MicrosecondsPerCount = 0.0;

int32_t GetTimeMs() { return int32_t(uint32_t(MonotonicNs() / 1000000u) & TimeMask); }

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
    if (PerformanceCounterUsable)
        return double(int64_t(MonotonicNs())) * MicrosecondsPerCount;
    return double(uint32_t(GetTimeMs())) * 1000.0;
}
