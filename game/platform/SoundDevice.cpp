/*
 * Mixes 16-bit sample buffers into stereo sound, either for an SDL audio device or, offline, for a
 * caller that asks for frames. Buffer calls change entries of Slots and Voices under DeviceLock,
 * and the SDL callback and RenderFrames take the same lock to run MixVoices over the same voices.
 * Slots keep the sample data alive while the voices point straight into it, so the two are set and
 * cleared together. OpenDevice has to succeed before a buffer can be created, and CloseDevice
 * drops every buffer and fade.
 */
#include "platform/SoundDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/TestHooks.h"

namespace ds {

namespace {

// The data of a buffer, shared by its duplicates and never changed.
using SampleData = std::shared_ptr<const std::vector<int16_t>>;

// Slot i belongs to Voices[i], whose raw sample pointer stays valid because this entry holds a
// share of the data.
struct Slot {
    bool used = false;
    bool hardware = false;
    SampleData data;
};

// The device lock guards everything below; the mixer holds it while mixing.
std::mutex DeviceLock;
Slot Slots[MaxBuffers];
// The buffers' voices, then the fades of stopped ones (each with the data
// it plays, kept after it ends until its place is taken again).
MixVoice Voices[MaxBuffers + MaxFades];
SampleData FadeData[MaxFades];
// The fades sit behind the buffers in the same array, so one MixVoices call covers both.
MixVoice* const Fades = Voices + MaxBuffers;
bool Open = false;
SDL_AudioDeviceID Device = 0;

bool Offline = false;
bool OpenFails = false;
int32_t HardwareCount = 0;
std::vector<DeviceCall>* CallLog = nullptr;

constexpr int32_t OutputChannels = 2;
constexpr Uint16 OutputFrames = 512;

// The slot index of a live buffer, or -1.
int32_t SlotOf(Buffer buffer)
{
    // Handles are the slot index plus one, which leaves 0 to mean no buffer: handle 1 is slot 0,
    // and handle 0 gives -1 here.
    const int32_t i = buffer - 1;
    return i >= 0 && i < MaxBuffers && Slots[i].used ? i : -1;
}

// What a playing buffer puts out now, as a share of full scale.
float OutputLevel(int32_t i)
{
    const MixVoice& v = Voices[i];
    // An empty buffer has no sample to read below, even while it is still marked as playing.
    if (!v.playing || v.length == 0)
        return 0.0f;
    // Until the mixer has first set the gains, the level comes from the volume alone, without pan.
    // A sample of -16384 at gain 1 gives 0.5.
    const float gain = v.gainsSet ? std::max(v.gainLeft, v.gainRight) : AttenuationGain(v.volume);
    return std::abs(float(v.data[v.position >> 32])) * gain / 32768.0f;
}

void Record(Call call, Buffer buffer, int64_t value)
{
    // Callers hold DeviceLock. The level is read as the voice stands at this moment, so a stop
    // that records first logs the level it cuts off.
    if (CallLog) {
        const int32_t i = SlotOf(buffer);
        CallLog->push_back(DeviceCall{call, buffer, value, i >= 0 ? OutputLevel(i) : 0.0f});
    }
}

int32_t FreeHardwareLocked()
{
    int32_t used = 0;
    for (const Slot& s : Slots)
        used += s.used && s.hardware;
    // The count can be lowered while buffers are in use: with 3 used and a count of 2 the answer
    // is 0, not -1.
    return std::max(0, HardwareCount - used);
}

// A new buffer over data; the lock is held.
Buffer AddLocked(SampleData data, bool hardware)
{
    if (!Open || (hardware && FreeHardwareLocked() < 1))
        return 0;
    // The lowest free slot is taken, so the handle of a released buffer can be handed out again
    // for a new one.
    for (int32_t i = 0; i < MaxBuffers; ++i)
        if (!Slots[i].used) {
            Slots[i] = Slot{true, hardware, std::move(data)};
            MixVoice v;
            // Moving or copying the shared pointer leaves the vector where it is, so this address
            // holds for as long as some owner remains.
            v.data = Slots[i].data->data();
            v.length = uint32_t(Slots[i].data->size());
            Voices[i] = v;
            return i + 1;
        }
    return 0;
}

// One recorded change of a live buffer's mixer state, under the lock.
template <class Apply>
void Change(Call call, Buffer buffer, int64_t value, Apply apply)
{
    std::lock_guard<std::mutex> lock(DeviceLock);
    // The call is logged before it is applied and with the value as asked for, even when the
    // handle is dead or the value is clamped later.
    Record(call, buffer, value);
    const int32_t i = SlotOf(buffer);
    if (i >= 0)
        apply(Voices[i]);
}

void MixLocked(int16_t* out, int32_t frames)
{
    MixVoices(Voices, MaxBuffers + MaxFades, out, frames);
}

// SDL calls this on its audio thread. A stereo frame takes 4 bytes, so 2048 bytes ask for 512
// frames.
void AudioCallback(void*, Uint8* stream, int bytes)
{
    std::lock_guard<std::mutex> lock(DeviceLock);
    MixLocked(reinterpret_cast<int16_t*>(stream), bytes / int(OutputChannels * sizeof(int16_t)));
}

SDL_AudioDeviceID OpenSdlDevice()
{
    SDL_AudioSpec want{};
    want.freq = DeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = OutputChannels;
    want.samples = OutputFrames;
    want.callback = AudioCallback;
    SDL_AudioSpec have{};
    // With no allowed changes SDL converts to the hardware's format itself, so the callback can
    // rely on 16-bit stereo at DeviceRate. The device starts paused.
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

}  // namespace

float AttenuationGain(int32_t hundredthsDb)
{
    // Silence is an exact 0, not a very small factor. Above it, 2000 hundredths of a decibel make
    // a factor of ten, and positive values count as 0, so the gain never exceeds 1.
    if (hundredthsDb <= VolumeSilent)
        return 0.0f;
    return float(std::pow(10.0, double(std::min(hundredthsDb, 0)) / 2000.0));
}

// Takes no lock itself; the voices are changed as they play. Every output sample is written, so
// frames without a playing voice come out as silence.
void MixVoices(MixVoice* voices, int32_t count, int16_t* out, int32_t frames, int32_t rate)
{
    constexpr int32_t Chunk = 1024;
    float mix[Chunk * 2];
    for (int32_t done = 0; done < frames; done += Chunk) {
        const int32_t n = std::min(Chunk, frames - done);
        std::fill(mix, mix + n * 2, 0.0f);
        for (int32_t k = 0; k < count; ++k) {
            MixVoice& v = voices[k];
            if (!v.playing)
                continue;
            if (v.length == 0) {
                v.playing = false;
                v.position = 0;
                continue;
            }
            const float gain = AttenuationGain(v.volume);
            // Pan only attenuates the far side: a positive pan lowers the left channel by that
            // amount and leaves the right at the full volume gain.
            const float left = gain * (v.pan > 0 ? AttenuationGain(-v.pan) : 1.0f);
            const float right = gain * (v.pan < 0 ? AttenuationGain(v.pan) : 1.0f);
            if (!v.gainsSet) {
                v.gainLeft = left;
                v.gainRight = right;
                v.gainsSet = true;
            }
            // The step is worked out for each chunk from the gap still left, so a volume change
            // glides over several frames instead of clicking.
            const float stepLeft = (left - v.gainLeft) / GainRampFrames;
            const float stepRight = (right - v.gainRight) / GainRampFrames;
            // Positions are 32.32 fixed point, whole samples in the upper half. A voice at 11025
            // Hz mixed at 22050 Hz advances by 0x80000000, half a sample per frame.
            const uint64_t step = (uint64_t(v.frequency) << 32) / uint64_t(rate);
            const uint64_t end = uint64_t(v.length) << 32;
            for (int32_t f = 0; f < n; ++f) {
                const uint32_t i = uint32_t(v.position >> 32);
                const float frac = float(uint32_t(v.position)) * (1.0f / 4294967296.0f);
                const float s0 = v.data[i];
                // Past the last sample a loop blends into its first one, while a single pass
                // blends towards silence.
                const float s1 = i + 1 < v.length ? v.data[i + 1] : v.looping ? v.data[0] : 0.0f;
                const float s = s0 + (s1 - s0) * frac;
                if (v.gainLeft != left || v.gainRight != right) {
                    // Once the gap is no larger than a step the target is taken exactly, so
                    // rounding cannot make the gain overshoot or hover around it.
                    v.gainLeft = std::abs(left - v.gainLeft) <= std::abs(stepLeft) ? left : v.gainLeft + stepLeft;
                    v.gainRight = std::abs(right - v.gainRight) <= std::abs(stepRight) ? right : v.gainRight + stepRight;
                }
                const float faded = v.fadeLeft > 0 ? s * float(v.fadeLeft) / StopFadeFrames : s;
                mix[f * 2] += faded * v.gainLeft;
                mix[f * 2 + 1] += faded * v.gainRight;
                // The fade scales from full level down to 1 / StopFadeFrames, and the voice ends
                // after that last frame.
                if (v.fadeLeft > 0 && --v.fadeLeft == 0) {
                    v.playing = false;
                    break;
                }
                v.position += step;
                if (v.position >= end) {
                    if (!v.looping) {
                        v.playing = false;
                        v.position = 0;
                        break;
                    }
                    // The remainder keeps the fraction, so the loop stays in pitch: with 100
                    // samples, position 100.5 becomes 0.5. It also copes with a step longer than
                    // the whole buffer.
                    v.position %= end;
                }
            }
        }
        int16_t* o = out + done * 2;
        // Voices are summed in float and limited only here, so a sum of 40000 becomes 32767
        // instead of wrapping to a negative sample.
        for (int32_t j = 0; j < n * 2; ++j)
            o[j] = int16_t(std::clamp(std::lround(mix[j]), -32768L, 32767L));
    }
}

bool IsPresent()
{
    if (Offline)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // Opens a device just to see whether it works. SDL counts subsystem starts, so the quit below
    // does not end audio that OpenDevice has started.
    const SDL_AudioDeviceID id = OpenSdlDevice();
    if (id != 0)
        SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return id != 0;
}

bool OpenDevice()
{
    if (Open)
        return true;
    if (OpenFails)
        return false;
    if (!Offline) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        Device = OpenSdlDevice();
        if (Device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    {
        std::lock_guard<std::mutex> lock(DeviceLock);
        Open = true;
    }
    // Offline there is no device to start, and the sound is fetched through RenderFrames.
    if (Device != 0)
        SDL_PauseAudioDevice(Device, 0);
    return true;
}

void CloseDevice()
{
    // Must run without DeviceLock held: the callback needs that lock to finish, and closing waits
    // for the callback.
    if (Device != 0) {
        // Waits for the audio thread to end.
        SDL_CloseAudioDevice(Device);
        Device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Declared outside the locked block so that the sample memory is freed after the mixer can
    // have the lock again.
    Slot released[MaxBuffers];
    SampleData faded[MaxFades];
    {
        std::lock_guard<std::mutex> lock(DeviceLock);
        Open = false;
        for (int32_t i = 0; i < MaxBuffers; ++i) {
            released[i] = std::move(Slots[i]);
            // Moving a slot out empties only its data pointer; the used flag has to be cleared
            // separately.
            Slots[i] = Slot{};
        }
        for (int32_t k = 0; k < MaxFades; ++k)
            faded[k] = std::move(FadeData[k]);
        for (MixVoice& v : Voices)
            v = MixVoice{};
    }
}

bool DeviceOpen()
{
    std::lock_guard<std::mutex> lock(DeviceLock);
    return Open;
}

Buffer CreateBuffer(const int16_t* samples, uint32_t count, Location where)
{
    // The copy is made before the lock is taken.
    auto data = std::make_shared<std::vector<int16_t>>(samples, samples + count);
    std::lock_guard<std::mutex> lock(DeviceLock);
    const Buffer b = AddLocked(std::move(data), where == Location::Hardware);
    Record(Call::Create, b, int64_t(count));
    return b;
}

Buffer DuplicateBuffer(Buffer original)
{
    std::lock_guard<std::mutex> lock(DeviceLock);
    const int32_t i = SlotOf(original);
    Buffer b = 0;
    if (i >= 0) {
        // The duplicate shares the samples and asks for the same location, so it fails when the
        // original is in hardware and no hardware buffer is free. Position and playing state are
        // not carried over.
        b = AddLocked(Slots[i].data, Slots[i].hardware);
        if (b != 0) {
            MixVoice& v = Voices[b - 1];
            v.frequency = Voices[i].frequency;
            v.volume = Voices[i].volume;
            v.pan = Voices[i].pan;
        }
    }
    Record(Call::Duplicate, b, original);
    return b;
}

void ReleaseBuffer(Buffer buffer)
{
    SampleData data;  // freed after the lock is left
    std::lock_guard<std::mutex> lock(DeviceLock);
    // Recorded while the slot is still live, since the level could not be found afterwards.
    Record(Call::Release, buffer, 0);
    const int32_t i = SlotOf(buffer);
    if (i < 0)
        return;
    data = std::move(Slots[i].data);
    Slots[i] = Slot{};
    Voices[i] = MixVoice{};
}

bool Play(Buffer buffer, bool looping)
{
    std::lock_guard<std::mutex> lock(DeviceLock);
    Record(Call::Play, buffer, looping);
    const int32_t i = SlotOf(buffer);
    if (i < 0)
        return false;
    // A buffer that starts afresh takes its gains at once; one already
    // playing keeps gliding.
    if (!Voices[i].playing)
        Voices[i].gainsSet = false;
    // The position is left alone: a stopped buffer goes on where it was, and one that ran to its
    // end starts at 0, where the mixer put it.
    Voices[i].playing = true;
    Voices[i].looping = looping;
    return true;
}

void Stop(Buffer buffer)
{
    Change(Call::Stop, buffer, 0, [](MixVoice& v) { v.playing = false; });
}

void StopWithFade(Buffer buffer)
{
    SampleData ended[MaxFades];  // the data of fades that are over, freed after the lock is left
    std::lock_guard<std::mutex> lock(DeviceLock);
    Record(Call::StopWithFade, buffer, 0);
    const int32_t i = SlotOf(buffer);
    if (i < 0)
        return;
    int32_t free = -1;
    for (int32_t k = 0; k < MaxFades; ++k)
        if (!Fades[k].playing) {
            ended[k] = std::move(FadeData[k]);
            if (free < 0)
                free = k;
        }
    // The fade is a copy of the voice that plays on from the same position, so the buffer itself
    // is stopped at once and can be played again. When every fade is taken, the sound ends without
    // one.
    if (Voices[i].playing && free >= 0) {
        Fades[free] = Voices[i];
        Fades[free].fadeLeft = StopFadeFrames;
        // This share keeps the samples alive if the buffer is released before its fade is over.
        FadeData[free] = Slots[i].data;
    }
    Voices[i].playing = false;
}

bool IsPlaying(Buffer buffer)
{
    std::lock_guard<std::mutex> lock(DeviceLock);
    const int32_t i = SlotOf(buffer);
    return i >= 0 && Voices[i].playing;
}

uint32_t GetPosition(Buffer buffer)
{
    std::lock_guard<std::mutex> lock(DeviceLock);
    const int32_t i = SlotOf(buffer);
    // Positions go out in bytes, two per sample, without the fraction: sample 100.5 reads as 200.
    return i >= 0 ? uint32_t(Voices[i].position >> 32) * 2 : 0;
}

void SetPosition(Buffer buffer, uint32_t bytes)
{
    std::lock_guard<std::mutex> lock(DeviceLock);
    Record(Call::SetPosition, buffer, bytes);
    const int32_t i = SlotOf(buffer);
    if (i < 0)
        return;
    // A position outside the data is refused, the old one stays.
    const uint32_t sample = bytes / 2;
    // The mixer reads the sample at the position before checking for the end, so the position must
    // stay below the length. An odd byte count is rounded down: 201 means sample 100.
    if (sample < Voices[i].length)
        Voices[i].position = uint64_t(sample) << 32;
}

void SetFrequency(Buffer buffer, uint32_t hz)
{
    Change(Call::SetFrequency, buffer, hz, [hz](MixVoice& v) {
        v.frequency = hz == 0 ? uint32_t(DeviceRate) : std::clamp(hz, FrequencyMin, FrequencyMax);
    });
}

void SetVolume(Buffer buffer, int32_t hundredthsDb)
{
    Change(Call::SetVolume, buffer, hundredthsDb,
           [hundredthsDb](MixVoice& v) { v.volume = std::clamp(hundredthsDb, VolumeSilent, VolumeFull); });
}

void SetPan(Buffer buffer, int32_t hundredthsDb)
{
    Change(Call::SetPan, buffer, hundredthsDb,
           [hundredthsDb](MixVoice& v) { v.pan = std::clamp(hundredthsDb, PanLeft, PanRight); });
}

int32_t FreeHardwareBuffers()
{
    std::lock_guard<std::mutex> lock(DeviceLock);
    return Open ? FreeHardwareLocked() : 0;
}

// ---- test hooks ----

void UseOfflineDevice(bool on) { Offline = on; }

void FailDeviceOpen(bool on) { OpenFails = on; }

void RenderFrames(int16_t* out, int32_t frames)
{
    std::lock_guard<std::mutex> lock(DeviceLock);
    MixLocked(out, frames);
}

void SetHardwareBufferCount(int32_t count)
{
    std::lock_guard<std::mutex> lock(DeviceLock);
    // Buffers already in hardware stay there when the count drops; only new ones are refused.
    HardwareCount = std::max(0, count);
}

void RecordCalls(std::vector<DeviceCall>* log)
{
    std::lock_guard<std::mutex> lock(DeviceLock);
    // The log stays the caller's and must outlive its use here; null ends the recording.
    CallLog = log;
}

void ResetSoundDeviceState()
{
    // Comes before the lock because CloseDevice takes DeviceLock itself, and a std::mutex cannot
    // be locked twice by one thread.
    CloseDevice();
    std::lock_guard<std::mutex> lock(DeviceLock);
    Offline = false;
    OpenFails = false;
    HardwareCount = 0;
    CallLog = nullptr;
}

}  // namespace ds
