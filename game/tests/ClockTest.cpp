/*
 * Checks the millisecond and microsecond clocks, the differences between time stamps, and waiting
 * for deadlines. Stamps run from 0 to 2^31 - 1 and then start again, so they are compared through
 * TimeDiff or TimeSince. Most tests read the system's clock and allow for time passing; one
 * switches to a clock moved by hand, where exact values can be expected.
 */
#include "shell/Clock.h"

#include <gtest/gtest.h>

#include <time.h>

#include "GameTest.h"
#include "platform/TestHooks.h"

namespace {

// The system's steady clock in milliseconds on the GetTimeMs scale.
int32_t SteadyMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    return int32_t(ms % (uint64_t(1) << 31));
}

// The clocks as the program starts: the system's.
class Clock : public GameTest {
protected:
    void SetUp() override
    {
        // The reset comes last so that the system's clock is in force whatever the base set-up
        // chose.
        GameTest::SetUp();
        ResetClockState();
    }
};

}  // namespace

TEST_F(Clock, MillisecondsFollowTheSteadyClock)
{
    const int32_t before = SteadyMs();
    const int32_t now = GetTimeMs();
    const int32_t after = SteadyMs();
    // The reading must lie between the two taken around it.
    EXPECT_GE(TimeDiff(now, before), 0);
    EXPECT_LE(TimeDiff(now, before), TimeDiff(after, before));
}

TEST_F(Clock, TheTestClockMovesOnlyWhenMovedAndWraps)
{
    UseTestClock(0x7ffffffe);
    EXPECT_EQ(GetTimeMs(), 0x7ffffffe);
    EXPECT_EQ(GetTimeUs(), 0x7ffffffe * 1000.0);
    AdvanceTestClock(3);
    // 0x7ffffffe + 3 passes 2^31 by 1.
    EXPECT_EQ(GetTimeMs(), 1);
    EXPECT_EQ(TimeSince(0x7ffffffe), 3);
    EXPECT_EQ(WaitMs(250), 1);  // at once, the clock moved on
    EXPECT_EQ(GetTimeMs(), 251);
    EXPECT_TRUE(DeadlineReached());
    SetDeadline(10);
    EXPECT_FALSE(DeadlineReached());
    AdvanceTestClock(10);
    EXPECT_TRUE(DeadlineReached());
    UseTestClock(-1);  // taken modulo 2^31
    EXPECT_EQ(GetTimeMs(), 0x7fffffff);
    ResetClockState();
    const int32_t real = GetTimeMs();
    const int32_t steady = SteadyMs();
    EXPECT_GE(TimeDiff(steady, real), 0);
    EXPECT_LE(TimeDiff(steady, real), 1000);
}

// The difference is taken modulo 2^31 and read as signed, from -2^30 to 2^30 - 1. Exactly half the
// range apart therefore counts as negative.
TEST_F(Clock, DifferencesAcrossTheWrap)
{
    const int32_t top = 0x7fffffff;
    struct Case {
        int32_t a, b, diff;
    } cases[] = {
        {10, 3, 7},
        {3, 10, -7},
        {5, top - 4, 10},   // a lies 10 ms after b, past the wrap
        {top - 4, 5, -10},
        {0, top, 1},
        {(1 << 30) - 1, 0, (1 << 30) - 1},
        {1 << 30, 0, -(1 << 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeDiff(c.a, c.b), c.diff) << c.a << " - " << c.b;
}

TEST_F(Clock, TimeSinceIsNeverNegative)
{
    int32_t now = GetTimeMs();
    // The mask keeps the stamp in the clock's range. A stamp still ahead gives 0, not -5000.
    EXPECT_EQ(TimeSince((now + 5000) & 0x7fffffff), 0);
    EXPECT_GE(TimeSince(now), 0);
    EXPECT_GE(TimeSince((now - 5000) & 0x7fffffff), 5000);
}

TEST_F(Clock, Deadlines)
{
    SetDeadline(-5);
    EXPECT_TRUE(DeadlineReached());
    SetDeadline(60000);
    EXPECT_FALSE(DeadlineReached());
    int32_t start = GetTimeMs();
    EXPECT_EQ(WaitMs(20), 1);
    EXPECT_GE(TimeSince(start), 20);
    // The 60 s deadline was still pending, so this holds only because the wait put its own in its
    // place.
    EXPECT_TRUE(DeadlineReached());
}

TEST_F(Clock, MicrosecondClockRuns)
{
    InitHighResClock();
    EXPECT_EQ(PerformanceCounterUsable, 1);
    double a = GetTimeUs();
    WaitMs(2);
    double b = GetTimeUs();
    EXPECT_GE(b - a, 2000.0);
    // The bounds also catch a wrong unit: nanoseconds would give at least 2.0e6.
    EXPECT_LT(b - a, 2.0e6);
}
