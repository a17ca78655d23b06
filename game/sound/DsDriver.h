// The game's output driver for the module player. It mixes nothing itself:
// every sample the library loads becomes a device buffer of 16-bit mono
// data, every library voice plays one such buffer, and the voice's
// frequency, volume and pan become the buffer's own settings. A periodic
// timer runs the player's tick and applies the voices in a cycle of three
// sub-ticks. Looping samples loop without the device's looping: the loop
// body is repeated behind the loop end in the buffer and the play position
// is put back into the loop before it runs out.
//
// Threads: DsSubTick and the player tick it calls run on the timer's
// thread, everything else on the window thread. DsVoiceLock guards the
// voice records; the sub-tick never holds it while the player tick runs.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/SoundDevice.h"
#include "sound/MikmodInternal.h"

extern MDRIVER DirectSoundDriver;

constexpr int32_t DsVoiceCount = 32;
constexpr int32_t DsSampleHandles = 128;
constexpr int32_t SubTicksPerTick = 3;

// Milliseconds from one sub-tick to the next at a tempo of the library's
// range.
constexpr double SubTickMs(int32_t bpm) { return 2500.0 / (SubTicksPerTick * bpm); }
// The longest a looping voice may play from a wrap check that leaves it
// alone to the wrap after the next check: a tick and a sub-tick, one more
// sub-tick for a timer callback that runs none, and the device's mixing
// ahead of the play position it reports.
constexpr double WrapReachMs(double subTickMs) { return (SubTicksPerTick + 2) * subTickMs + 20.0; }
// A looping sample's buffer repeats its loop body this far behind the loop
// end: enough for the fastest rate the device plays at the slowest tempo.
constexpr uint32_t LoopUnrollSamples = 32768;
static_assert(LoopUnrollSamples > ds::FrequencyMax * WrapReachMs(SubTickMs(MikmodTempoMin)) / 1000.0);

// DsVoice::state bits.
constexpr uint8_t VoiceDuplicate = 1;  // the buffer is a duplicate owned by the voice
constexpr uint8_t VoiceWrap = 2;       // a jump back into the loop is pending
constexpr uint8_t VoiceSoftware = 4;   // the buffer is a software buffer or its duplicate

// Values that mark a setting as not yet given to the buffer.
constexpr uint32_t FrequencyToApply = 0xFFFFFFFFu;
constexpr uint16_t SettingToApply = 0xFFFF;

struct DsVoice {
    uint8_t kick = 0;  // a start is pending; written last by DsVoicePlay
    uint16_t flags = 0;
    int16_t handle = 0;
    uint32_t start = 0, size = 0, loopStart = 0, loopEnd = 0;  // samples
    uint32_t frequency = 0, appliedFrequency = 0;
    uint8_t volume = 0;  // 0..64
    uint16_t appliedVolume = 0;
    uint8_t pan = 0;  // 0 left, 128 centre, 255 right
    uint16_t appliedPan = 0;
    ds::Buffer buffer = 0;
    uint8_t state = 0;
};

extern DsVoice DsVoices[DsVoiceCount];
extern std::mutex DsVoiceLock;
extern ds::Buffer HardwareSampleBuffer[DsSampleHandles];
extern ds::Buffer SoftwareSampleBuffer[DsSampleHandles];
extern int16_t VolumeTable[65];
extern int16_t PanTable[256];

// The timer.
extern uint32_t MusicTimerId;
extern uint32_t TimerResolution;
extern double ExactPeriod;
extern uint32_t WholePeriod;
extern double PeriodAccumulator;
extern int32_t ProgrammedBpm;
extern int32_t SubTickCounter;

// Driver operations (1/0 results as the game uses them; the driver record
// turns them into the library's 0-on-success).
int32_t DsIsPresent();
// Opens the device with its primary buffer and builds the tables; 0 when
// the device cannot be opened, so the library can fall back.
int32_t DsInit();
void DsExit();
// A handle, or -1 with the library's error set.
int16_t DsSampleLoad(SAMPLOAD* source, int type);
void DsSampleUnLoad(int16_t handle);
// Resets the voices and starts the timer at 125 bpm; 0 when the timer
// cannot start.
int32_t DsPlayStart();
void DsPlayStop();
// Volume on the library's scale 0..256, brought to 0..64.
void DsVoiceSetVolume(uint8_t voice, uint16_t volume);
void DsVoiceSetFrequency(uint8_t voice, uint32_t hz);
// Pan 0..255; the library's surround pan plays centred.
void DsVoiceSetPanning(uint8_t voice, uint32_t pan);
void DsVoicePlay(uint8_t voice, int16_t handle, uint32_t start, uint32_t size, uint32_t loopStart, uint32_t loopEnd,
                 uint16_t flags);

int32_t FreeHardwareBuffers();
int32_t CreatePrimaryBuffer();
int32_t CreateSampleBuffer(ds::Buffer& destination, const int16_t* data, uint64_t bytes, ds::Location where);

void TimerBegin();
void TimerEnd();
void ProgramTimer(double periodMs);
// The tempo brought into the library's 32..255 first.
void SetTimerBpm(int32_t bpm);
void MusicTimerCallback(uint32_t id, void* user);
void DsSubTick();

// The samples a voice at hz may play, at tempo bpm, within WrapReachMs:
// a looping voice is put back into its loop once it is closer than this to
// the end of its buffer.
uint32_t WrapReachSamples(uint32_t hz, int32_t bpm);

int32_t Log2Hundredths(double x);
int16_t VolumeToAttenuation(int32_t v);
int16_t PanToAttenuation(int32_t p);

// Back to the state before the first start: closed, no samples, no timer.
void ResetDsDriverState();
