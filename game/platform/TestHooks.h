// Hooks for the tests only: what the tests put in place of the system's
// clock, desktop, display and sound. The program itself includes this file
// only where a hook is made; the tools that render the game's sounds to
// files use it too.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/DirectDraw.h"
#include "platform/MessageBox.h"
#include "platform/Mouse.h"
#include "platform/SoundDevice.h"
#include "platform/Window.h"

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

// ---- the rules text (persist/TablesFile.cpp) ----
// From now on ReadRulesText gives a copy of these n bytes (CR LF line ends,
// as the container holds them) in place of the container's entry; null goes
// back to the container, as ResetTablesState does.
void UseRulesText(const char* text, int32_t n);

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

enum class Call { Create, Duplicate, Release, Play, Stop, StopWithFade, SetPosition, SetFrequency, SetVolume, SetPan };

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

// ---- the desktop (platform/Window.cpp, MessageBox.cpp, ShellOpen.cpp) ----
// Desktop facts in place of the display server's, message boxes answered by
// a hook, addresses received by a hook instead of opened.
namespace win {

struct TestDesktopFacts {
    bool active = false;
    int screenWidth = 1280, screenHeight = 1024;
    Rect workArea{0, 0, 1280, 1024};
    Point cursor{0, 0};
    bool ourWindowInForeground = true;
    Rect foregroundRect{};  // the other window's screen rectangle
    // A window manager's frame round our window: the thickness of its left,
    // top, right and bottom sides. SDL reports it as the window's borders
    // only while frameReported (after full screen it reports none until the
    // window manager has framed the window again). Asked to place the
    // window, SDL moves it by the borders it reports and the window manager
    // puts its frame's corner there; clientPlace is where the client area
    // then lies on the screen.
    Rect frame{};
    bool frameReported = true;
    Point clientPlace{};
};
extern TestDesktopFacts TestDesktop;

// The icon the window was shown with (empty when none).
Icon WindowIcon(Handle window);

// Drops every queued message; the number of messages queued.
void ClearMessageQueue();
int QueuedMessageCount();
// Forgets every registered window class.
void UnregisterAllClasses();

// A hook that answers instead of showing a box; null shows real boxes.
using MessageBoxHook = int (*)(const char* caption, const char* text, BoxButtons buttons);
void SetMessageBoxHook(MessageBoxHook hook);

// A hook that receives the address instead of opening it; null opens.
using OpenHook = bool (*)(const char* address);
void SetOpenHook(OpenHook hook);

// A mouse source in place of the system's (ResetMouseState puts it back).
void SetMouseSource(const MouseSource& source);

}  // namespace win

// ---- the display (platform/DirectDraw.cpp) ----
namespace dd {

// Reads back the pixel at (x, y) of the primary surface as 0x00RRGGBB, each
// channel widened to 8 bits; 8-bit surfaces go through their palette.
uint32_t ReadScreenPixel(int x, int y);

// The picture last sent to the display's texture: the pixel at (x, y) of
// the 640 x 480 window as 0xFFRRGGBB (0 outside), and the window area the
// last present converted and sent (empty when it sent nothing).
uint32_t ReadShownPixel(int x, int y);
win::Rect LastShownArea();

// Display facts and faults put in place of the system's.
struct TestDisplayFacts {
    bool active = false;
    PixelFormat desktop{32, 0xFF0000, 0x00FF00, 0x0000FF};
    bool desktopReadable = true;
    // Masks of the 16-bit full-screen display mode.
    PixelFormat fullScreen16{16, 0xF800, 0x07E0, 0x001F};
    Result createError = Ok, queryError = Ok, cooperativeError = Ok, getModeError = Ok;
    Result setModeError = Ok, surfaceError = Ok, paletteError = Ok, setPaletteError = Ok;
    Result lockError = Ok, restoreError = Ok;
    int surfaceBitCount = 0;  // non-zero: the surface reports this depth
    bool dcAvailable = true;
    int refreshRate = 0;  // the display's refresh in Hz, 0 = not known
};
extern TestDisplayFacts TestDisplay;

// Marks the primary surface as lost, as when another program took the display.
void LoseSurface();

// Counters of the calls tests look at.
struct CallCounts {
    int locks = 0, restores = 0, setPalettes = 0, texts = 0, presents = 0;
};
extern CallCounts Calls;

}  // namespace dd
