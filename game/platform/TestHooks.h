// Hooks for the tests only: what the tests put in place of the system's
// clock, desktop, display and sound. The program itself includes this file
// only where a hook is made; the tools that render the game's sounds to
// files use it too.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/SoundDevice.h"

// ---- the game's clock (shell/Clock.cpp) ----
// From now on GetTimeMs reads nowMs (taken modulo 2^31) and GetTimeUs the
// same in microseconds; the time moves only through AdvanceTestClock and
// WaitMs, which returns at once after moving it on. ResetClockState goes
// back to the system's clock.
void UseTestClock(int32_t nowMs);
void AdvanceTestClock(int32_t ms);
// Under the test clock the calendar (CalendarTime) reads this base plus the
// test clock's whole seconds: 1,000,000 ms read as 2024-01-05 13:07:00 UTC.
constexpr int64_t TestCalendarBase = 1704459020;

// ---- the display's frame wait (platform/DirectDraw.cpp) ----
// With on, WaitForVerticalBlank runs in a frame time of its own, counted in
// microseconds from 0, in place of the system's clock: it waits by moving
// that time on, also under SDL's dummy driver (where it otherwise does not
// wait), and AdvanceTestFrameTime stands for the work of a pass.
// ResetDirectDrawState turns it off.
namespace dd {

void UseTestFrameTime(bool on);
void AdvanceTestFrameTime(int64_t us);
int64_t TestFrameTimeUs();

}  // namespace dd

// ---- the sound device (platform/SoundDevice.cpp) ----
// An offline device that mixes only when asked (no SDL output, so results
// do not depend on time), a device that fails to open, a count of
// "hardware" buffers, and a record of the buffer calls made.
namespace ds {

// With on, IsPresent and OpenDevice succeed without SDL and nothing mixes
// until RenderFrames. Takes effect at the next OpenDevice.
void UseOfflineDevice(bool on);
// Mixes frames of stereo output from the offline device on the calling
// thread, as the audio thread would.
void RenderFrames(int16_t* out, int32_t frames);
// With on, OpenDevice fails while IsPresent still succeeds: a device that
// is there but cannot be started.
void FailDeviceOpen(bool on);
// How many hardware mixing buffers the device has (0 unless set).
void SetHardwareBufferCount(int32_t count);

enum class Call { Create, Duplicate, Release, Play, Stop, SetPosition, SetFrequency, SetVolume, SetPan };

struct DeviceCall {
    Call call;
    Buffer buffer;  // the buffer acted on, or made (0 when that failed)
    int64_t value;  // the argument: position, Hz, hundredths of a dB, looping flag, sample count
    // What the buffer put out just before the call, as a share of full
    // scale: a stop or restart at a high level is heard as a click.
    float levelBefore = 0;
    bool operator==(const DeviceCall& o) const { return call == o.call && buffer == o.buffer && value == o.value; }
};

// Appends every buffer call to log from now on; null stops recording.
void RecordCalls(std::vector<DeviceCall>* log);

}  // namespace ds

// ---- the multimedia timer (platform/MultimediaTimer.cpp) ----
// Virtual time, in which timers have no threads and their callbacks run on
// the caller's thread as AdvanceVirtualTime passes their deadlines.
namespace mm {

// With on, timers started from now on run in virtual time (starting at 0).
void UseVirtualTime(bool on);
// Moves virtual time on by ms, running every callback whose deadline is
// passed, in deadline order.
void AdvanceVirtualTime(uint64_t ms);
uint64_t VirtualTimeMs();
// Timers running (real or virtual).
int32_t RunningTimers();

}  // namespace mm

// ---- sound effects (sound/SoundEffects.cpp) ----
// The effect numbers passed to PlaySoundEffect since the last reset, oldest
// first, whether or not sound is on (the first 256); ResetSoundState empties
// the list.
std::vector<int32_t> RequestedEffects();
