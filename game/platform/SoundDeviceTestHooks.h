// Test-only controls of the sound device stand-in, for tests, benchmarks and
// the tools that render sound to files: an offline device that mixes only
// when asked (no SDL output, so results do not depend on time), a count of
// "hardware" buffers, and a record of the buffer calls made.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/SoundDevice.h"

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

// Back to a closed device with the defaults: SDL output that opens, no
// hardware buffers, nothing recorded.
void ResetSoundDeviceForTests();

}  // namespace ds
