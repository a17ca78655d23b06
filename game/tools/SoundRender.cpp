/*
 * Runs the sound system without real time passing and measures what it mixes. StartOfflineSound
 * comes first and StopOfflineSound last; between them an OfflineClock drives timer and device in
 * steps of one millisecond. PlayModule and RenderCountingCuts both go through its Render, and
 * Measure and Decibels then judge the collected samples.
 */
#include "tools/SoundRender.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/MultimediaTimer.h"
#include "platform/SoundDevice.h"
#include "platform/TestHooks.h"
#include "shell/Shell.h"
#include "sound/SoundManager.h"

bool StartOfflineSound()
{
    // Device and timer are switched over before SoundSystemInit, so that it starts on the offline
    // ones.
    ds::UseOfflineDevice(true);
    mm::UseVirtualTime(true);
    SoundOn = 1;
    if (SoundSystemInit() != 1)
        return false;
    return std::string(md_driver->Name) == "DirectSound";
}

void StopOfflineSound()
{
    SoundSystemShutdown();
    mm::ResetTimerState();
    ds::ResetSoundDeviceState();
}

void OfflineClock::Render(uint32_t ms, std::vector<int16_t>& out)
{
    for (uint32_t i = 0; i < ms; ++i) {
        mm::AdvanceVirtualTime(1);
        // 44.1 frames a millisecond, whole frames by the running total.
        const uint64_t before = elapsedMs * ds::DeviceRate / 1000;
        ++elapsedMs;
        // The difference of two rounded-down totals carries the fraction along: the first nine
        // milliseconds give 44 frames each, the tenth 45, together 441. elapsedMs lives in the
        // clock, so this holds across calls too.
        const uint64_t frames = elapsedMs * ds::DeviceRate / 1000 - before;
        const size_t at = out.size();
        out.resize(at + frames * 2);
        ds::RenderFrames(out.data() + at, int32_t(frames));
    }
}

std::vector<int16_t> PlayModule(MODULE* module, OfflineClock& clock, uint32_t ms)
{
    MikMod_SetNumVoices(30, 2);
    Player_Start(module);
    SoundState.MusicModule = module;
    SoundState.MusicTicking = 1;
    std::vector<int16_t> pcm;
    clock.Render(ms, pcm);
    // The shared state lets go of the module before it is freed; the caller must not use the
    // module afterwards.
    SoundState.MusicTicking = 0;
    SoundState.MusicModule = nullptr;
    Player_Stop();
    Player_Free(module);
    return pcm;
}

void RenderCountingCuts(OfflineClock& clock, uint32_t ms, std::vector<int16_t>& out, CutCounter& cuts)
{
    std::vector<ds::DeviceCall> calls;
    for (uint32_t i = 0; i < ms; ++i) {
        calls.clear();
        // Recording one millisecond at a time dates each cut to the end of its millisecond,
        // counted from the start of out, including frames it already held.
        ds::RecordCalls(&calls);
        clock.Render(1, out);
        ds::RecordCalls(nullptr);
        for (const ds::DeviceCall& c : calls)
            if (c.call == ds::Call::Stop && c.levelBefore > CutLimit) {
                cuts.at.push_back(double(out.size() / 2) / ds::DeviceRate);
                cuts.loudest = std::max(cuts.loudest, c.levelBefore);
            }
    }
}

Levels Measure(const std::vector<int16_t>& stereo, size_t first, size_t last)
{
    Levels l;
    last = std::min(last, stereo.size() / 2);
    if (first >= last)
        return l;
    l.frames = uint32_t(last - first);
    double sum = 0, squares = 0;
    for (size_t i = first * 2; i < last * 2; ++i) {
        const double v = stereo[i] / 32768.0;
        sum += v;
        squares += v * v;
        l.peak = std::max(l.peak, std::abs(v));
        l.clipped += stereo[i] == 32767 || stereo[i] == -32768;
        // Two entries back is the same channel in the frame before; the first frame has no
        // predecessor inside the range.
        if (i >= first * 2 + 2)
            l.maxStep = std::max(l.maxStep, std::abs(v - stereo[i - 2] / 32768.0));
    }
    const double n = double(l.frames) * 2;
    l.dc = sum / n;
    l.rms = std::sqrt(squares / n);
    return l;
}

// Shares are amplitudes, hence the factor 20: 0.5 is about -6 dB.
double Decibels(double share) { return share > 0 ? 20 * std::log10(share) : -200; }
