#include "sound/DsDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/MultimediaTimer.h"

DsVoice DsVoices[DsVoiceCount];
std::mutex DsVoiceLock;
// Both arrays are indexed by the sample handle. The hardware entry may be 0; the software entry
// alone tells DsSampleLoad whether a handle is taken.
ds::Buffer HardwareSampleBuffer[DsSampleHandles];
ds::Buffer SoftwareSampleBuffer[DsSampleHandles];
int16_t VolumeTable[65];
int16_t PanTable[256];

uint32_t MusicTimerId = 0;
uint32_t TimerResolution = 1;
double ExactPeriod = 0.0;
uint32_t WholePeriod = 0;
double PeriodAccumulator = 0.0;
int32_t ProgrammedBpm = 125;
int32_t SubTickCounter = 0;

namespace {

constexpr uint32_t LoopTailBytes = LoopUnrollSamples * 2;

bool Looping(const DsVoice& v) { return (v.flags & SF_LOOP) != 0; }

// Stops the voice's buffer, at once or fading out, and lets it go:
// released when the voice owns a duplicate.
void DropBuffer(DsVoice& v, bool fade = false)
{
    if (fade)
        ds::StopWithFade(v.buffer);
    else
        ds::Stop(v.buffer);
    if (v.state & VoiceDuplicate)
        ds::ReleaseBuffer(v.buffer);
    v.buffer = 0;
    v.state &= uint8_t(~VoiceSoftware);
}

// Takes the sample buffer for a start: the buffer itself when it is idle,
// a duplicate when it plays; 0 when neither can be had.
ds::Buffer TakeBuffer(DsVoice& v, ds::Buffer sample, bool needFreeHardware)
{
    if (sample == 0)
        return 0;
    if (!ds::IsPlaying(sample)) {
        v.state &= uint8_t(~VoiceDuplicate);
        return sample;
    }
    if (needFreeHardware && FreeHardwareBuffers() <= 0)
        return 0;
    const ds::Buffer copy = ds::DuplicateBuffer(sample);
    if (copy != 0)
        v.state |= VoiceDuplicate;
    return copy;
}

void StartVoice(DsVoice& v)
{
    if (v.buffer != 0)
        DropBuffer(v);
    v.state &= uint8_t(~VoiceSoftware);
    if (v.handle >= 0 && v.handle < DsSampleHandles) {
        v.buffer = TakeBuffer(v, HardwareSampleBuffer[v.handle], true);
        if (v.buffer == 0) {
            v.buffer = TakeBuffer(v, SoftwareSampleBuffer[v.handle], false);
            if (v.buffer != 0)
                v.state |= VoiceSoftware;
        }
    }
    if (v.buffer != 0)
        ds::SetPosition(v.buffer, v.start * 2);
    // The new buffer has none of the voice's settings yet. These markers make the comparisons in
    // ApplyVoices send frequency, volume and pan again.
    v.appliedFrequency = FrequencyToApply;
    v.appliedVolume = SettingToApply;
    v.appliedPan = SettingToApply;
}

// Sub-tick 0 after the player's tick: looping voices that could reach the
// end of their tail before the next check has been carried out are marked
// for a wrap, and hardware voices about to restart are silenced first.
void MarkWrapsAndRestarts()
{
    // A tempo the player has just asked for is taken up at the next
    // sub-tick; the slower of the two decides how far a voice may run.
    const int32_t bpm = std::min<int32_t>(ProgrammedBpm, md_bpm);
    for (DsVoice& v : DsVoices) {
        if (v.buffer == 0 || !Looping(v))
            continue;
        // The rate it plays at now or from the next sub-tick on.
        const uint32_t reach = WrapReachSamples(std::max(v.frequency, v.appliedFrequency), bpm);
        if (ds::GetPosition(v.buffer) / 2 + uint64_t(reach) > uint64_t(v.loopEnd) + LoopUnrollSamples) {
            if (!(v.state & VoiceSoftware))
                ds::SetVolume(v.buffer, ds::VolumeSilent);
            v.state |= VoiceWrap;
        }
    }
    for (DsVoice& v : DsVoices)
        if (v.buffer != 0 && v.kick && !(v.state & VoiceSoftware))
            ds::SetVolume(v.buffer, ds::VolumeSilent);
}

// Sub-tick 1: wraps, finished voices, starts and the changed settings reach
// the buffers.
void ApplyVoices()
{
    for (DsVoice& v : DsVoices) {
        // The test for a non-empty loop also keeps the remainder below from dividing by zero.
        if (v.buffer != 0 && Looping(v) && v.loopEnd > v.loopStart && (v.state & VoiceWrap)) {
            const uint32_t pos = ds::GetPosition(v.buffer) / 2;
            // A buffer that ran off its end is back at 0 and ends below.
            if (pos >= v.loopStart) {
                // Keeps the distance run past the loop end. With a loop from 1000 to 5000 and a
                // position of 5300, the voice goes on at 1000 + 4300 % 4000 = 1300.
                const uint32_t wrapped = v.loopStart + (pos - v.loopStart) % (v.loopEnd - v.loopStart);
                ds::SetPosition(v.buffer, wrapped * 2);
            }
            if (!(v.state & VoiceSoftware))
                v.appliedVolume = SettingToApply;
        }
        if (v.buffer != 0 && !ds::IsPlaying(v.buffer)) {
            // Only a duplicate belongs to the voice. The sample's own buffer is merely forgotten
            // here, as the sample arrays still hold it.
            if (v.state & VoiceDuplicate)
                ds::ReleaseBuffer(v.buffer);
            v.buffer = 0;
            v.state &= uint8_t(~VoiceSoftware);
        }
        if (v.kick)
            StartVoice(v);
        if (v.buffer != 0) {
            if (v.frequency != v.appliedFrequency)
                ds::SetFrequency(v.buffer, v.frequency);
            if (v.volume != v.appliedVolume)
                ds::SetVolume(v.buffer, VolumeTable[v.volume]);
            if (v.pan != v.appliedPan)
                ds::SetPan(v.buffer, PanTable[v.pan]);
            // Played last, so the first sound already has its position, frequency, volume and pan.
            // Looping comes from the copied tail and the VoiceWrap jumps.
            if (v.kick)
                ds::Play(v.buffer, false);
        }
        v.state &= uint8_t(~VoiceWrap);
        v.appliedFrequency = v.frequency;
        v.appliedVolume = v.volume;
        v.appliedPan = v.pan;
        // Cleared even when no buffer could be had: such a start is dropped, not tried again at
        // the next tick.
        v.kick = 0;
    }
}

// ---- the driver record's entries in the library's conventions ----

BOOL RecordIsPresent() { return DsIsPresent(); }
int RecordInit() { return DsInit() == 1 ? 0 : 1; }
int RecordPlayStart() { return DsPlayStart() == 1 ? 0 : 1; }
SWORD RecordSampleLoad(SAMPLOAD* s, int type) { return DsSampleLoad(s, type); }
void RecordSampleUnload(SWORD handle) { DsSampleUnLoad(handle); }
// No limit on sample memory: the library then never shrinks samples.
ULONG RecordFreeSampleSpace(int) { return 0; }
ULONG RecordRealSampleLength(int, SAMPLE* s) { return s ? s->length * 2 + 4 : 0; }
int RecordSetNumVoices() { return 0; }
void RecordUpdate() {}
void RecordVoiceSetVolume(UBYTE voice, UWORD volume) { DsVoiceSetVolume(voice, volume); }
void RecordVoiceSetFrequency(UBYTE voice, ULONG hz) { DsVoiceSetFrequency(voice, hz); }
void RecordVoiceSetPanning(UBYTE voice, ULONG pan) { DsVoiceSetPanning(voice, pan); }
void RecordVoicePlay(UBYTE voice, SWORD handle, ULONG start, ULONG size, ULONG loopStart, ULONG loopEnd, UWORD flags)
{
    DsVoicePlay(voice, handle, start, size, loopStart, loopEnd, flags);
}

// The game does not read voices back nor stop them; these report what was
// set, and a stop waits for the voice's next start.
UWORD RecordVoiceGetVolume(UBYTE voice)
{
    std::lock_guard<std::mutex> lock(DsVoiceLock);
    // Undoes the division by 4 in DsVoiceSetVolume without its remainder: a stored 63 reads back
    // as 252.
    return voice < DsVoiceCount ? UWORD(DsVoices[voice].volume * 4) : 0;
}
ULONG RecordVoiceGetFrequency(UBYTE voice)
{
    std::lock_guard<std::mutex> lock(DsVoiceLock);
    return voice < DsVoiceCount ? DsVoices[voice].frequency : 0;
}
ULONG RecordVoiceGetPanning(UBYTE voice)
{
    std::lock_guard<std::mutex> lock(DsVoiceLock);
    return voice < DsVoiceCount ? DsVoices[voice].pan : PAN_CENTER;
}
void RecordVoiceStop(UBYTE) {}
BOOL RecordVoiceStopped(UBYTE voice)
{
    std::lock_guard<std::mutex> lock(DsVoiceLock);
    // A voice waiting for its start counts as playing although it has no buffer until sub-tick 1.
    // A voice number out of range counts as stopped.
    return voice >= DsVoiceCount || (DsVoices[voice].kick == 0 && DsVoices[voice].buffer == 0);
}

}  // namespace

// Filled by position, so the entries must keep the order in which the library declares MDRIVER.
MDRIVER DirectSoundDriver = {
    nullptr,
    "DirectSound",
    "",
    0,
    255,
    "directsound",
    "",
    nullptr,
    RecordIsPresent,
    RecordSampleLoad,
    RecordSampleUnload,
    RecordFreeSampleSpace,
    RecordRealSampleLength,
    RecordInit,
    DsExit,
    nullptr,
    RecordSetNumVoices,
    RecordPlayStart,
    DsPlayStop,
    RecordUpdate,
    nullptr,
    RecordVoiceSetVolume,
    RecordVoiceGetVolume,
    RecordVoiceSetFrequency,
    RecordVoiceGetFrequency,
    RecordVoiceSetPanning,
    RecordVoiceGetPanning,
    RecordVoicePlay,
    RecordVoiceStop,
    RecordVoiceStopped,
    nullptr,
    nullptr,
};

int32_t DsIsPresent() { return ds::IsPresent() ? 1 : 0; }

int32_t DsInit()
{
    if (CreatePrimaryBuffer() != 1) {
        MikMod_errno = MMERR_OPENING_AUDIO;
        return 0;
    }
    for (int32_t p = 0; p < 256; ++p)
        PanTable[p] = PanToAttenuation(p);
    for (int32_t v = 0; v <= 64; ++v)
        VolumeTable[v] = VolumeToAttenuation(v);
    return 1;
}

void DsExit()
{
    ds::CloseDevice();
    // The device took its buffers with it.
    std::fill(std::begin(HardwareSampleBuffer), std::end(HardwareSampleBuffer), 0);
    std::fill(std::begin(SoftwareSampleBuffer), std::end(SoftwareSampleBuffer), 0);
}

int32_t CreatePrimaryBuffer() { return ds::OpenDevice() ? 1 : 0; }

int32_t FreeHardwareBuffers() { return ds::FreeHardwareBuffers(); }

int32_t CreateSampleBuffer(ds::Buffer& destination, const int16_t* data, uint64_t bytes, ds::Location where)
{
    destination = ds::CreateBuffer(data, uint32_t(bytes / 2), where);
    return 1;
}

int16_t DsSampleLoad(SAMPLOAD* source, int)
{
    SAMPLE* s = source->sample;
    // These two only set up the conversion; SL_Load then delivers signed 16-bit samples whatever
    // the source format.
    SL_SampleSigned(source);
    SL_Sample8to16(source);

    int32_t h = 0;
    while (h < DsSampleHandles && SoftwareSampleBuffer[h] != 0)
        ++h;
    if (h == DsSampleHandles) {
        MikMod_errno = MMERR_OUT_OF_HANDLES;
        return -1;
    }

    const uint64_t length = source->length;
    if (length > MikmodMaxSampleSize) {
        MikMod_errno = MMERR_SAMPLE_TOO_BIG;
        return -1;
    }
    // A loop that ends past the sample ends with it; an empty one is none.
    bool looping = (s->flags & SF_LOOP) != 0;
    if (looping) {
        s->loopend = std::min<ULONG>(s->loopend, ULONG(length));
        if (s->loopstart >= s->loopend) {
            s->flags &= UWORD(~SF_LOOP);
            looping = false;
        }
    }
    const uint64_t bytes = length * 2 + 4 + (looping ? LoopTailBytes : 0);
    // Zero-filled: the two samples after the data stay silent.
    int16_t* data = static_cast<int16_t*>(std::calloc(size_t(bytes / 2), sizeof(int16_t)));
    if (!data) {
        MikMod_errno = MMERR_SAMPLE_TOO_BIG;
        return -1;
    }
    if (SL_Load(data, source, ULONG(length)) != 0) {
        std::free(data);
        if (MikMod_errno == 0)
            MikMod_errno = MMERR_LOADING_SAMPLEINFO;
        return -1;
    }
    if (looping) {
        const uint64_t loopStart = s->loopstart, loopEnd = s->loopend, total = bytes / 2;
        // Repeats the loop from its end to the end of the buffer, over any samples behind the loop
        // and the two silent ones. With a loop from 2 to 5, data[5], data[6] and data[7] take
        // data[2], data[3] and data[4].
        for (uint64_t j = loopEnd; j < total; ++j)
            data[j] = data[loopStart + (j - loopEnd) % (loopEnd - loopStart)];
    }
    // The hardware copy depends on a free buffer; the software copy is asked for in either case,
    // as StartVoice falls back on it.
    if (FreeHardwareBuffers() > 0)
        CreateSampleBuffer(HardwareSampleBuffer[h], data, bytes, ds::Location::Hardware);
    else
        HardwareSampleBuffer[h] = 0;
    CreateSampleBuffer(SoftwareSampleBuffer[h], data, bytes, ds::Location::Software);
    std::free(data);
    return int16_t(h);
}

void DsSampleUnLoad(int16_t handle)
{
    if (handle < 0 || handle >= DsSampleHandles)
        return;
    for (ds::Buffer* b : {&HardwareSampleBuffer[handle], &SoftwareSampleBuffer[handle]}) {
        ds::Stop(*b);
        ds::ReleaseBuffer(*b);
        *b = 0;
    }
}

int32_t DsPlayStart()
{
    {
        std::lock_guard<std::mutex> lock(DsVoiceLock);
        for (int32_t i = 0; i < DsVoiceCount; ++i) {
            DsVoice& v = DsVoices[i];
            v.flags = 0;
            v.handle = 0;
            v.kick = 0;
            v.frequency = 10000;
            v.volume = 0;
            v.pan = i % 2 == 0 ? 255 : 0;
            v.buffer = 0;
        }
    }
    TimerBegin();
    ProgrammedBpm = 125;
    SetTimerBpm(125);
    // A timer number of 0 is the one sign that the timer could not be started.
    if (MusicTimerId == 0) {
        MikMod_errno = MMERR_OPENING_AUDIO;
        return 0;
    }
    return 1;
}

void DsPlayStop()
{
    TimerEnd();
    std::lock_guard<std::mutex> lock(DsVoiceLock);
    // The output stops for a song change or the end of the music: what
    // still sounds fades out rather than being cut.
    for (DsVoice& v : DsVoices) {
        if (v.buffer != 0)
            DropBuffer(v, true);
        v.state = 0;
    }
}

void DsVoiceSetVolume(uint8_t voice, uint16_t volume)
{
    if (voice >= DsVoiceCount)
        return;
    std::lock_guard<std::mutex> lock(DsVoiceLock);
    // The quarter is an index into VolumeTable, so it must not exceed 64.
    DsVoices[voice].volume = uint8_t(std::min<uint16_t>(volume, MikmodFullVoiceVolume) / 4);
}

void DsVoiceSetFrequency(uint8_t voice, uint32_t hz)
{
    if (voice >= DsVoiceCount)
        return;
    std::lock_guard<std::mutex> lock(DsVoiceLock);
    DsVoices[voice].frequency = hz;
}

void DsVoiceSetPanning(uint8_t voice, uint32_t pan)
{
    if (voice >= DsVoiceCount)
        return;
    std::lock_guard<std::mutex> lock(DsVoiceLock);
    // Values above 255, such as the library's surround mark, are played in the centre.
    DsVoices[voice].pan = uint8_t(pan > 255 ? PAN_CENTER : pan);
}

void DsVoicePlay(uint8_t voice, int16_t handle, uint32_t start, uint32_t size, uint32_t loopStart, uint32_t loopEnd,
                 uint16_t flags)
{
    // This also turns away an empty sample, since a start of 0 is not below a size of 0.
    if (voice >= DsVoiceCount || start >= size)
        return;
    if (flags & SF_LOOP)
        loopEnd = std::min(loopEnd, size);
    std::lock_guard<std::mutex> lock(DsVoiceLock);
    DsVoice& v = DsVoices[voice];
    v.flags = flags;
    v.handle = handle;
    v.start = start;
    v.size = size;
    v.loopStart = loopStart;
    v.loopEnd = loopEnd;
    v.kick = 1;
}

void TimerBegin()
{
    mm::TimeCaps caps;
    if (mm::GetDevCaps(caps))
        TimerResolution = std::min(std::max(caps.periodMin, 1u), caps.periodMax);
    // TimerEnd must hand the same resolution to EndPeriod, so TimerResolution may not change while
    // the timer is in use.
    mm::BeginPeriod(TimerResolution);
}

void TimerEnd()
{
    if (MusicTimerId != 0)
        mm::KillEvent(MusicTimerId);
    MusicTimerId = 0;
    mm::EndPeriod(TimerResolution);
}

void ProgramTimer(double periodMs)
{
    ExactPeriod = periodMs;
    WholePeriod = uint32_t(periodMs);
    // A running timer takes the new period in place: this runs on the
    // timer's own thread when the song changes its tempo.
    if (MusicTimerId != 0 && mm::ChangePeriod(MusicTimerId, WholePeriod))
        return;
    MusicTimerId = mm::SetPeriodicEvent(WholePeriod, TimerResolution, MusicTimerCallback, nullptr);
}

void SetTimerBpm(int32_t bpm)
{
    bpm = std::clamp(bpm, MikmodTempoMin, MikmodTempoMax);
    ProgramTimer(SubTickMs(bpm));
}

void MusicTimerCallback(uint32_t, void*)
{
    // The timer runs on whole milliseconds, at or below the exact period, so some callbacks must
    // be skipped. With an exact period of 2.5 and a whole one of 2, the sum goes 2 (skip), 4
    // (sub-tick, 1.5 left), 3.5 (sub-tick, 1 left), and in the long run four of five callbacks
    // make a sub-tick, one per 2.5 ms.
    PeriodAccumulator += WholePeriod;
    if (PeriodAccumulator > ExactPeriod) {
        DsSubTick();
        PeriodAccumulator -= ExactPeriod;
    }
}

void DsSubTick()
{
    // Counts of 2 and above do nothing. The silencing of count 0 thus has one sub-tick to take
    // effect before count 1 moves the buffers.
    SubTickCounter = (SubTickCounter + 1) % SubTicksPerTick;
    if (SubTickCounter == 0) {
        // The player's tick calls back into the voice operations, which
        // take the lock themselves.
        md_player();
        std::lock_guard<std::mutex> lock(DsVoiceLock);
        MarkWrapsAndRestarts();
    } else if (SubTickCounter == 1) {
        // md_player may have changed the tempo in sub-tick 0. The unclamped value is remembered,
        // so a tempo outside the limits programs the timer once and not at every tick.
        if (md_bpm != ProgrammedBpm) {
            SetTimerBpm(md_bpm);
            ProgrammedBpm = md_bpm;
        }
        std::lock_guard<std::mutex> lock(DsVoiceLock);
        ApplyVoices();
    }
}

uint32_t WrapReachSamples(uint32_t hz, int32_t bpm)
{
    // The rate as the device plays it.
    const uint32_t rate = hz == 0 ? uint32_t(ds::DeviceRate) : std::clamp(hz, ds::FrequencyMin, ds::FrequencyMax);
    const double ms = WrapReachMs(SubTickMs(std::clamp(bpm, MikmodTempoMin, MikmodTempoMax)));
    return uint32_t(std::ceil(rate * ms / 1000.0));
}

// The callers divide by 5, which makes each doubling of x worth about 333 hundredths of a decibel.
// x must be above 0, which they ensure by handling zero apart or adding 1.
int32_t Log2Hundredths(double x) { return int32_t(std::trunc(1666.6666666666667 * std::log2(x))); }

int16_t VolumeToAttenuation(int32_t v)
{
    if (v == 0)
        return -10000;
    // Volume 1 gives -3000, 32 gives 8333 / 5 - 3000 = -1334 and 64 gives -1000, so even the
    // loudest voice stays 10 dB below full level.
    return int16_t(Log2Hundredths(v) / 5 - 3000);
}

int16_t PanToAttenuation(int32_t p)
{
    const int32_t d = p - 128;
    if (d == 0)
        return 0;
    // Up to 100 steps from the centre the value grows along the logarithm to 2000; beyond that it
    // leaps to the full 10000. Pan 178 is 50 steps out: 49 * 63 / 99 + 1 = 32, and 2000 - 8333 / 5
    // = 334. The left side mirrors this with negative values.
    if (d > 100)
        return 10000;
    if (d < -100)
        return -10000;
    if (d > 0)
        return int16_t(2000 - Log2Hundredths((99 - d) * 63 / 99 + 1) / 5);
    return int16_t(Log2Hundredths((d + 100) * 63 / 100 + 1) / 5 - 2000);
}

void ResetDsDriverState()
{
    // The timer goes first, so no new sub-tick starts while the voices and tables are cleared. The
    // voices need no DropBuffer, as closing the device has already taken their buffers.
    TimerEnd();
    DsExit();
    std::lock_guard<std::mutex> lock(DsVoiceLock);
    for (DsVoice& v : DsVoices)
        v = DsVoice{};
    std::fill(std::begin(VolumeTable), std::end(VolumeTable), 0);
    std::fill(std::begin(PanTable), std::end(PanTable), 0);
    TimerResolution = 1;
    ExactPeriod = 0.0;
    WholePeriod = 0;
    PeriodAccumulator = 0.0;
    ProgrammedBpm = 125;
    SubTickCounter = 0;
    md_bpm = 125;  // the player's tempo before any song
}
