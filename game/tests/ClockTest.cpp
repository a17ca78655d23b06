#include "shell/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, MillisecondsHaveTheTopBitClear)
{
    int32_t a = GetTimeMs();
    int32_t b = GetTimeMs();
    EXPECT_GE(a, 0);
    EXPECT_GE(TimeDiff(b, a), 0);
}

TEST(Clock, DifferencesAcrossTheWrap)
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

TEST(Clock, TimeSinceIsNeverNegative)
{
    int32_t now = GetTimeMs();
    EXPECT_EQ(TimeSince((now + 5000) & 0x7fffffff), 0);
    EXPECT_GE(TimeSince(now), 0);
    EXPECT_GE(TimeSince((now - 5000) & 0x7fffffff), 5000);
}

TEST(Clock, Deadlines)
{
    SetDeadline(-5);
    EXPECT_TRUE(DeadlineReached());
    SetDeadline(60000);
    EXPECT_FALSE(DeadlineReached());
    int32_t start = GetTimeMs();
    EXPECT_EQ(WaitMs(20), 1);
    EXPECT_GE(TimeSince(start), 20);
    EXPECT_TRUE(DeadlineReached());
}

TEST(Clock, MicrosecondClockRuns)
{
    InitHighResClock();
    EXPECT_EQ(PerformanceCounterUsable, 1);
    double a = GetTimeUs();
    WaitMs(2);
    double b = GetTimeUs();
    EXPECT_GE(b - a, 2000.0);
    EXPECT_LT(b - a, 2.0e6);
}
