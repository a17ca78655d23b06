// The sound device under the game's voice driver: one output at 44,100 Hz,
// 16-bit stereo, over SDL2. It holds buffers of immutable 16-bit mono sample
// data; each plays once or looped at its own frequency, volume and pan, and
// the device mixes every playing buffer on SDL's audio thread. Volume and pan
// are attenuations in hundredths of a decibel. Every buffer call takes the
// device lock, which the mixer holds while it mixes; nothing else is called
// while it is held.
#pragma once

#include <cstdint>

namespace ds {

constexpr int32_t DeviceRate = 44100;
constexpr int32_t VolumeSilent = -10000;
constexpr int32_t VolumeFull = 0;
constexpr int32_t PanLeft = -10000;  // the right channel silent
constexpr int32_t PanCenter = 0;
constexpr int32_t PanRight = 10000;  // the left channel silent
constexpr uint32_t FrequencyMin = 100;
constexpr uint32_t FrequencyMax = 200000;
// Buffers the device can hold at once, duplicates included.
constexpr int32_t MaxBuffers = 512;

// A buffer of the device; 0 is none.
using Buffer = int32_t;

enum class Location { Software, Hardware };

// Opens the device once and closes it again: true when output is possible.
bool IsPresent();
// Opens the device and starts its output (silence while nothing plays).
bool OpenDevice();
// Stops the output, waits for the mixer to finish and releases every buffer.
void CloseDevice();
bool DeviceOpen();

// A stopped buffer holding a copy of count samples, played at 44,100 Hz,
// full volume and centred until told otherwise. 0 when the device is not
// open, no hardware buffer is free (for Location::Hardware) or the device is
// full.
Buffer CreateBuffer(const int16_t* samples, uint32_t count, Location where);
// A second buffer over the same data with its own position and settings
// (taken from the original), stopped at the start; 0 on failure as above.
Buffer DuplicateBuffer(Buffer original);
void ReleaseBuffer(Buffer buffer);

bool Play(Buffer buffer, bool looping);
void Stop(Buffer buffer);
// Stops the buffer as Stop does, while what it played fades on to silence
// over StopFadeFrames (5 ms) in the mixer, so that the stop does not click.
// The fade keeps the buffer's data and settings of the moment: releasing
// the buffer meanwhile does not cut it.
void StopWithFade(Buffer buffer);
bool IsPlaying(Buffer buffer);
// The play position in bytes (two per sample). A buffer played to its end
// stops with its position back at the start.
uint32_t GetPosition(Buffer buffer);
// A position outside the data is refused and the old one kept.
void SetPosition(Buffer buffer, uint32_t bytes);
// Hz, brought into FrequencyMin..FrequencyMax; 0 is the data's own rate.
void SetFrequency(Buffer buffer, uint32_t hz);
// VolumeSilent..VolumeFull; values outside are brought into the range.
void SetVolume(Buffer buffer, int32_t hundredthsDb);
// PanLeft..PanRight; values outside are brought into the range.
void SetPan(Buffer buffer, int32_t hundredthsDb);

// Hardware mixing buffers still free.
int32_t FreeHardwareBuffers();

// ---- the mixer ----

// One playing buffer as the mixer sees it.
struct MixVoice {
    const int16_t* data = nullptr;
    uint32_t length = 0;    // samples
    uint64_t position = 0;  // samples, 32.32 fixed point
    uint32_t frequency = DeviceRate;
    int32_t volume = VolumeFull;
    int32_t pan = PanCenter;
    bool playing = false;
    bool looping = false;
    // The gains reached so far; a change of volume or pan glides to its
    // new gains over GainRampFrames instead of jumping, so fades and cuts
    // of a sounding voice do not click. Unset, the first frame takes them.
    bool gainsSet = false;
    float gainLeft = 0, gainRight = 0;
    // Frames of a fade to silence still to play (0: none); the voice stops
    // when it ends.
    int32_t fadeLeft = 0;
};

// Frames over which a change of volume or pan takes effect (1.45 ms).
constexpr int32_t GainRampFrames = 64;
// Frames over which a stop with a fade reaches silence (5 ms).
constexpr int32_t StopFadeFrames = 220;
// Fades the device plays at once; a stop with a fade beyond them is a stop.
constexpr int32_t MaxFades = 64;

// Mixes frames of stereo output (left, right interleaved) from the playing
// voices and advances them: linear interpolation between neighbouring
// samples (past the end comes the first sample of a looping voice, silence
// otherwise), the volume's gain on both channels, the pan's gain on the far
// channel (a change of either reached in equal steps over GainRampFrames),
// a fade to silence in equal steps over its frames, sums rounded and
// clamped to 16 bits. A voice that runs off its end stops with its position
// back at 0; a looping one wraps.
void MixVoices(MixVoice* voices, int32_t count, int16_t* out, int32_t frames, int32_t rate = DeviceRate);

// The linear gain of an attenuation in hundredths of a decibel (0 at or
// below VolumeSilent).
float AttenuationGain(int32_t hundredthsDb);

// Closes the device and puts the tests' controls back: SDL output that
// opens, no hardware buffers, nothing recorded.
void ResetSoundDeviceState();

}  // namespace ds
