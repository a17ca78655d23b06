/*
 * Runs up to eight periodic timers in a fixed table, on threads or in virtual time.
 * SetPeriodicEvent fills a free slot and either starts Run on it or leaves it to
 * AdvanceVirtualTime; KillEvent ends the timer and frees the slot. TableLock covers taking and
 * freeing slots and a slot's own lock covers its stop flag. KillEvent takes them in that order and
 * joins the thread with neither held.
 */
#include "platform/MultimediaTimer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/TestHooks.h"

namespace mm {

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t PeriodMin = 1;
constexpr uint32_t PeriodMax = 1000000;
constexpr int32_t MaxTimers = 8;
// A thread that wakes this far behind its deadline (the machine slept)
// starts counting its periods again from now instead of catching up.
constexpr auto CatchUpLimit = std::chrono::seconds(1);

struct TimerSlot {
    std::atomic<uint32_t> id{0};  // 0 = free
    TimerCallback callback = nullptr;
    void* user = nullptr;
    std::atomic<uint32_t> period{1};
    std::thread thread;
    std::mutex lock;  // guards stop
    std::condition_variable wake;
    bool stop = false;
    bool killing = false;  // a KillEvent is joining the thread
    bool isVirtual = false;
    uint64_t nextVirtual = 0;
};

TimerSlot Timers[MaxTimers];
std::mutex TableLock;  // guards taking and freeing slots
uint32_t Generation = 0;

bool VirtualTime = false;
uint64_t VirtualNow = 0;
uint32_t VirtualCallbackId = 0;  // the virtual timer whose callback runs

// The id gives the slot directly, and comparing the whole id rejects an old one whose slot has
// since been reused.
TimerSlot* Find(uint32_t id)
{
    if (id == 0)
        return nullptr;
    TimerSlot& s = Timers[(id - 1) % MaxTimers];
    return s.id.load() == id ? &s : nullptr;
}

void Run(TimerSlot* s)
{
    const uint32_t id = s->id.load();
    Clock::time_point next = Clock::now() + std::chrono::milliseconds(s->period.load());
    std::unique_lock<std::mutex> held(s->lock);
    for (;;) {
        if (s->wake.wait_until(held, next, [s] { return s->stop; }))
            break;
        // Were the lock kept during the callback, KillEvent would wait for it while holding
        // TableLock, and a callback that starts a timer would deadlock.
        held.unlock();
        s->callback(id, s->user);
        held.lock();
        if (s->stop)
            break;
        next += std::chrono::milliseconds(s->period.load());
        const Clock::time_point now = Clock::now();
        // Shorter delays are caught up: 300 ms late with a 10 ms period gives about 30 calls back
        // to back, while 1.5 s late gives one call at once and a fresh count.
        if (next + CatchUpLimit < now)
            next = now;
    }
}

}  // namespace

bool GetDevCaps(TimeCaps& caps)
{
    caps.periodMin = PeriodMin;
    caps.periodMax = PeriodMax;
    return true;
}

bool BeginPeriod(uint32_t ms) { return ms >= PeriodMin && ms <= PeriodMax; }
bool EndPeriod(uint32_t ms) { return ms >= PeriodMin && ms <= PeriodMax; }

uint32_t SetPeriodicEvent(uint32_t periodMs, uint32_t, TimerCallback callback, void* user)
{
    if (periodMs < PeriodMin || periodMs > PeriodMax || !callback)
        return 0;
    std::lock_guard<std::mutex> table(TableLock);
    for (int32_t i = 0; i < MaxTimers; ++i) {
        TimerSlot& s = Timers[i];
        if (s.id.load() != 0)
            continue;
        ++Generation;
        // The low part names the slot and the rest changes with each start: slot 2 in generation 5
        // gets 2 + 1 + 8 * 5 = 43, and Find takes (43 - 1) % 8 = 2. The remainder keeps the sum
        // within 32 bits, and it is never 0.
        const uint32_t id = uint32_t(i) + 1 + uint32_t(MaxTimers) * (Generation % 0x1000000u);
        s.callback = callback;
        s.user = user;
        s.period.store(periodMs);
        s.stop = false;
        s.isVirtual = VirtualTime;
        s.nextVirtual = VirtualNow + periodMs;
        // Set before the thread starts, because Run reads its id from the slot.
        s.id.store(id);
        if (!s.isVirtual) {
            std::thread t;
            try {
                t = std::thread(Run, &s);
            } catch (...) {
                s.id.store(0);
                return 0;
            }
            s.thread = std::move(t);
        }
        return id;
    }
    return 0;
}

// A wait under way keeps its deadline; the new period is read after the next callback, to work out
// the deadline that follows.
bool ChangePeriod(uint32_t id, uint32_t periodMs)
{
    if (periodMs < PeriodMin || periodMs > PeriodMax)
        return false;
    TimerSlot* s = Find(id);
    if (!s)
        return false;
    s->period.store(periodMs);
    return true;
}

bool KillEvent(uint32_t id)
{
    TimerSlot* s = nullptr;
    std::thread finished;
    {
        std::lock_guard<std::mutex> table(TableLock);
        s = Find(id);
        if (!s || s->killing)
            return false;
        if (s->isVirtual) {
            if (VirtualCallbackId == id)
                return false;
            s->id.store(0);
            return true;
        }
        if (s->thread.get_id() == std::this_thread::get_id())
            return false;
        // While the thread is joined, this flag turns away a second KillEvent, and the id left in
        // place keeps SetPeriodicEvent from reusing the slot.
        s->killing = true;
        {
            std::lock_guard<std::mutex> held(s->lock);
            s->stop = true;
        }
        finished = std::move(s->thread);
    }
    // Joined without the table lock, so a callback may still start or
    // change other timers meanwhile.
    s->wake.notify_all();
    finished.join();
    std::lock_guard<std::mutex> table(TableLock);
    s->killing = false;
    s->id.store(0);
    return true;
}

// ---- test hooks ----

void UseVirtualTime(bool on)
{
    std::lock_guard<std::mutex> table(TableLock);
    VirtualTime = on;
}

void AdvanceVirtualTime(uint64_t ms)
{
    for (uint64_t step = 0; step < ms; ++step) {
        ++VirtualNow;
        // The earliest due timer is looked up again after each callback, since a callback may
        // start or stop other timers.
        for (;;) {
            TimerSlot* due = nullptr;
            for (TimerSlot& s : Timers)
                if (s.id.load() != 0 && s.isVirtual && s.nextVirtual <= VirtualNow &&
                    (!due || s.nextVirtual < due->nextVirtual))
                    due = &s;
            if (!due)
                break;
            const uint32_t id = due->id.load();
            VirtualCallbackId = id;
            due->callback(id, due->user);
            VirtualCallbackId = 0;
            // Counts from the old deadline with the period the callback may just have changed: due
            // at 10 with a new period of 25 gives 35.
            if (due->id.load() == id)
                due->nextVirtual += due->period.load();
        }
    }
}

uint64_t VirtualTimeMs() { return VirtualNow; }

int32_t RunningTimers()
{
    int32_t n = 0;
    for (TimerSlot& s : Timers)
        n += s.id.load() != 0;
    return n;
}

void ResetTimerState()
{
    for (TimerSlot& s : Timers) {
        const uint32_t id = s.id.load();
        if (id != 0)
            KillEvent(id);
    }
    std::lock_guard<std::mutex> table(TableLock);
    VirtualTime = false;
    VirtualNow = 0;
}

}  // namespace mm
