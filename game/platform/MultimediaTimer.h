// Our stand-in for the periodic multimedia timer: each timer is a thread of
// its own that sleeps to absolute deadlines one period apart and calls its
// callback at each, so the mean period stays exact however long a callback
// takes. Killing a timer waits for a callback that is running and joins the
// thread; the period can be changed in place, from the callback too.
#pragma once

#include <cstdint>

namespace mm {

struct TimeCaps {
    uint32_t periodMin = 0, periodMax = 0;  // ms
};

// The periods a timer may have.
bool GetDevCaps(TimeCaps& caps);
// The system's timer resolution, asked for around the use of timers; the
// deadline threads need none, so these only check their argument.
bool BeginPeriod(uint32_t ms);
bool EndPeriod(uint32_t ms);

using TimerCallback = void (*)(uint32_t id, void* user);

// Starts a periodic timer: callback(id, user) every periodMs ms on the
// timer's thread, the first one period after the start. Returns its id, or 0
// when the period is outside the device's range or no timer can start.
uint32_t SetPeriodicEvent(uint32_t periodMs, uint32_t resolutionMs, TimerCallback callback, void* user);
// Changes the period of a running timer; the next call comes one new period
// after the last deadline. Safe from the timer's own callback.
bool ChangePeriod(uint32_t id, uint32_t periodMs);
// Stops the timer: waits for a callback that is running, then joins the
// thread. Refused (false) from the timer's own callback, which cannot wait
// for itself.
bool KillEvent(uint32_t id);

// Kills every timer and goes back to real time.
void ResetTimerState();

}  // namespace mm
