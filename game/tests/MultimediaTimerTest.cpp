// The multimedia timer stand-in: deadlines in virtual time, a period changed
// from the callback, and the stop of a real timer thread waiting for a
// callback that is running.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "GameTest.h"
#include "platform/MultimediaTimer.h"
#include "GameTest.h"
#include "platform/MultimediaTimer.h"
#include "platform/TestHooks.h"

namespace {

using MultimediaTimerTest = GameTest;

std::vector<uint64_t> CallTimes;
uint32_t NextPeriod = 0;

void RecordTime(uint32_t id, void*)
{
    CallTimes.push_back(mm::VirtualTimeMs());
    if (NextPeriod != 0)
        mm::ChangePeriod(id, NextPeriod);
}

TEST_F(MultimediaTimerTest, VirtualDeadlinesAndAPeriodChangedFromTheCallback)
{
    mm::UseVirtualTime(true);
    CallTimes.clear();
    NextPeriod = 0;
    const uint32_t id = mm::SetPeriodicEvent(6, 1, RecordTime, nullptr);
    ASSERT_NE(id, 0u);
    mm::AdvanceVirtualTime(20);
    EXPECT_EQ(CallTimes, (std::vector<uint64_t>{6, 12, 18}));
    // From the callback at 24 on, calls come every 3 ms.
    NextPeriod = 3;
    mm::AdvanceVirtualTime(10);
    EXPECT_EQ(CallTimes, (std::vector<uint64_t>{6, 12, 18, 24, 27, 30}));
    EXPECT_TRUE(mm::KillEvent(id));
    EXPECT_FALSE(mm::KillEvent(id));
    mm::AdvanceVirtualTime(10);
    EXPECT_EQ(CallTimes.size(), 6u);
    EXPECT_EQ(mm::RunningTimers(), 0);
}

TEST_F(MultimediaTimerTest, PeriodsOutsideTheRangeAreRefused)
{
    mm::TimeCaps caps;
    ASSERT_TRUE(mm::GetDevCaps(caps));
    EXPECT_EQ(caps.periodMin, 1u);
    EXPECT_EQ(mm::SetPeriodicEvent(0, 1, RecordTime, nullptr), 0u);
    EXPECT_EQ(mm::SetPeriodicEvent(caps.periodMax + 1, 1, RecordTime, nullptr), 0u);
    EXPECT_FALSE(mm::ChangePeriod(12345, 5));
}

// A callback that blocks until released, so the test controls when it ends.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool inside = false, release = false, done = false;
    int calls = 0;
    bool killFromInside = false, killRefused = false, periodChanged = false;
};

void GatedCallback(uint32_t id, void* user)
{
    Gate& g = *static_cast<Gate*>(user);
    std::unique_lock<std::mutex> held(g.lock);
    ++g.calls;
    if (g.killFromInside) {
        g.killRefused = !mm::KillEvent(id);
        g.periodChanged = mm::ChangePeriod(id, 2);
    }
    g.inside = true;
    g.changed.notify_all();
    g.changed.wait(held, [&] { return g.release; });
    g.inside = false;
    g.done = true;
}

TEST_F(MultimediaTimerTest, KillWaitsForTheRunningCallbackAndJoins)
{
    Gate g;
    const uint32_t id = mm::SetPeriodicEvent(1, 1, GatedCallback, &g);
    ASSERT_NE(id, 0u);
    {
        std::unique_lock<std::mutex> held(g.lock);
        g.changed.wait(held, [&] { return g.inside; });
    }
    std::atomic<bool> killed{false};
    bool insideWhenKilled = true;
    std::thread killer([&] {
        mm::KillEvent(id);
        killed = true;
        std::lock_guard<std::mutex> held(g.lock);
        insideWhenKilled = g.inside;
    });
    // The kill cannot finish while the callback runs; once the callback is
    // released it finishes, with no callback running any more.
    {
        std::unique_lock<std::mutex> held(g.lock);
        EXPECT_FALSE(killed.load());
        EXPECT_FALSE(g.done);
        g.release = true;
        g.changed.notify_all();
    }
    killer.join();
    EXPECT_TRUE(killed.load());
    EXPECT_FALSE(insideWhenKilled);
    std::lock_guard<std::mutex> held(g.lock);
    EXPECT_TRUE(g.done);
    EXPECT_EQ(mm::RunningTimers(), 0);
}

TEST_F(MultimediaTimerTest, FromItsOwnCallbackATimerChangesItsPeriodButCannotBeKilled)
{
    Gate g;
    g.killFromInside = true;
    g.release = true;
    const uint32_t id = mm::SetPeriodicEvent(1, 1, GatedCallback, &g);
    ASSERT_NE(id, 0u);
    {
        std::unique_lock<std::mutex> held(g.lock);
        g.changed.wait(held, [&] { return g.done; });
        EXPECT_TRUE(g.killRefused);
        EXPECT_TRUE(g.periodChanged);
    }
    EXPECT_TRUE(mm::KillEvent(id));
}

}  // namespace
