// The sound system's timing: the mean sub-tick period of the voice driver's
// timer (virtual and real time), how soon an effect reaches the device, how
// long the largest shipped module takes to load and to check before it, and
// what the device's mixer costs a second of a shipped song.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/MultimediaTimer.h"
#include "platform/SoundDevice.h"
#include "platform/TestHooks.h"
#include "shell/Shell.h"
#include "sound/DsDriver.h"
#include "sound/SoundManager.h"
#include "sound/XmCheck.h"
#include "tools/SoundRender.h"

namespace {

const std::filesystem::path Data = TESSARAN_DATA_DIR;

// The player ticks seen: one per three sub-ticks.
std::vector<double> TickTimesMs;
bool RealTime = false;
std::mutex TickLock;
std::chrono::steady_clock::time_point RealStart;

void CountTick()
{
    const double now = RealTime ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - RealStart).count()
                                : double(mm::VirtualTimeMs());
    std::lock_guard<std::mutex> lock(TickLock);
    TickTimesMs.push_back(now);
}

// The driver's timer alone at a tempo for seconds; the mean sub-tick period.
double MeanSubTickMs(int32_t bpm, int32_t seconds, bool real)
{
    ResetDsDriverState();
    ds::ResetSoundDeviceState();
    mm::ResetTimerState();
    ds::UseOfflineDevice(true);
    mm::UseVirtualTime(!real);
    RealTime = real;
    TickTimesMs.clear();
    const MikMod_player_t saved = md_player;
    md_player = CountTick;
    md_bpm = UWORD(bpm);
    DsInit();
    RealStart = std::chrono::steady_clock::now();
    DsPlayStart();
    SetTimerBpm(bpm);
    ProgrammedBpm = bpm;
    if (real)
        usleep(useconds_t(seconds) * 1000 * 1000);
    else
        mm::AdvanceVirtualTime(uint64_t(seconds) * 1000);
    DsPlayStop();
    md_player = saved;
    std::lock_guard<std::mutex> lock(TickLock);
    const size_t n = TickTimesMs.size();
    return n < 2 ? 0 : (TickTimesMs[n - 1] - TickTimesMs[0]) / (3.0 * double(n - 1));
}

// Arguments: the tempo and the seconds measured. The timer runs at whole
// milliseconds and skips a callback now and then to keep the mean exact; at
// 32 bpm (26 ms for 26.04 ms) it skips one in 625, once in 16 s.
void SubTickPeriod(benchmark::State& state, bool real)
{
    const int32_t bpm = int32_t(state.range(0));
    double mean = 0;
    for (auto _ : state)
        mean = MeanSubTickMs(bpm, int32_t(state.range(1)), real);
    const double exact = 2500.0 / (3.0 * bpm);
    state.counters["mean_ms"] = mean;
    state.counters["exact_ms"] = exact;
    state.counters["error_pct"] = 100.0 * (mean - exact) / exact;
}

void BM_SubTickPeriodVirtual(benchmark::State& state) { SubTickPeriod(state, false); }
BENCHMARK(BM_SubTickPeriodVirtual)
    ->Args({32, 10})
    ->Args({32, 100})
    ->Args({96, 10})
    ->Args({125, 10})
    ->Args({140, 10})
    ->Args({255, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_SubTickPeriodReal(benchmark::State& state) { SubTickPeriod(state, true); }
BENCHMARK(BM_SubTickPeriodReal)->Args({125, 10})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's sound system on the offline device over the shipped files.
struct ShippedSound {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path dir;
    explicit ShippedSound(bool offline)
    {
        char pattern[] = "/tmp/tessaran-bench-XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::current_path(dir);
        for (const char* folder : {"SOUNDS", "MUSIC"})
            std::filesystem::create_directory_symlink(Data / folder, folder);
        ResetSoundState();
        ResetDsDriverState();
        InitMusicPlaylist();
        if (offline) {
            StartOfflineSound();
        } else {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            SoundOn = 1;
            SoundSystemInit();
        }
    }
    ~ShippedSound()
    {
        StopOfflineSound();
        ResetSoundState();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
};

bool EffectStarted(int voice)
{
    std::lock_guard<std::mutex> lock(DsVoiceLock);
    return DsVoices[voice].kick == 0 && DsVoices[voice].buffer != 0 && ds::IsPlaying(DsVoices[voice].buffer);
}

// Virtual milliseconds from PlaySoundEffect to the effect's buffer playing,
// the effect asked for at every phase of the 20 ms player tick.
void BM_EffectStartLatencyVirtual(benchmark::State& state)
{
    ShippedSound sound(true);
    OfflineClock clock;
    std::vector<int16_t> pcm;
    double total = 0, worst = 0;
    int64_t n = 0;
    for (auto _ : state) {
        clock.Render(uint32_t(n % 23), pcm);
        PlaySoundEffect(SoundMenuOn);
        const int voice = SoundState.EffectVoiceToggle == 2 ? 30 : 31;
        uint32_t ms = 0;
        while (!EffectStarted(voice) && ms < 100) {
            clock.Render(1, pcm);
            ++ms;
        }
        pcm.clear();
        total += ms;
        worst = std::max(worst, double(ms));
        ++n;
    }
    state.counters["mean_ms"] = total / double(n);
    state.counters["max_ms"] = worst;
}
BENCHMARK(BM_EffectStartLatencyVirtual)->Iterations(400);

// Real microseconds from PlaySoundEffect to the effect's buffer playing,
// with the timer thread and SDL's dummy output.
void BM_EffectStartLatencyReal(benchmark::State& state)
{
    ShippedSound sound(false);
    double total = 0, worst = 0;
    int64_t n = 0;
    for (auto _ : state) {
        usleep(useconds_t(1000 + (n * 7919) % 20000));
        const auto start = std::chrono::steady_clock::now();
        PlaySoundEffect(SoundMenuOn);
        const int voice = SoundState.EffectVoiceToggle == 2 ? 30 : 31;
        while (!EffectStarted(voice))
            usleep(50);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        total += us;
        worst = std::max(worst, us);
        ++n;
    }
    state.counters["mean_ms"] = total / double(n) / 1000.0;
    state.counters["max_ms"] = worst / 1000.0;
}
BENCHMARK(BM_EffectStartLatencyReal)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);

// Loading and freeing the largest shipped module (its samples become device
// buffers on the offline device).
void BM_LoadLargestShippedModule(benchmark::State& state)
{
    ShippedSound sound(true);
    std::filesystem::path largest;
    for (const auto& e : std::filesystem::directory_iterator("MUSIC"))
        if (largest.empty() || e.file_size() > std::filesystem::file_size(largest))
            largest = e.path();
    for (auto _ : state) {
        MODULE* m = Player_Load(largest.c_str(), 30, 0);
        benchmark::DoNotOptimize(m);
        Player_Free(m);
    }
    state.SetLabel(largest.filename().string() + ", " + std::to_string(std::filesystem::file_size(largest)) + " bytes");
}
BENCHMARK(BM_LoadLargestShippedModule)->Unit(benchmark::kMicrosecond);

// The check a module passes before it is loaded, over the largest shipped one.
void BM_CheckLargestShippedModule(benchmark::State& state)
{
    std::filesystem::path largest;
    for (const auto& e : std::filesystem::directory_iterator(Data / "MUSIC"))
        if (largest.empty() || e.file_size() > std::filesystem::file_size(largest))
            largest = e.path();
    std::vector<uint8_t> bytes(std::filesystem::file_size(largest));
    FILE* f = std::fopen(largest.c_str(), "rb");
    const bool read = f && std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f)
        std::fclose(f);
    if (!read) {
        state.SkipWithError("the module cannot be read");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(XmModuleFault(bytes.data(), bytes.size()));
    state.SetLabel(largest.filename().string());
}
BENCHMARK(BM_CheckLargestShippedModule)->Unit(benchmark::kMicrosecond);

// The device mixing a second of SMELLS.XM (its voices, the tails of stopped
// ones) on the offline device, the player's ticks included.
void BM_MixASecondOfMusic(benchmark::State& state)
{
    ShippedSound sound(true);
    SoundState.MusicIndex = DefaultMusicIndex();
    StartMusicFile();
    OfflineClock clock;
    std::vector<int16_t> pcm;
    for (auto _ : state) {
        clock.Render(1000, pcm);
        pcm.clear();
    }
}
BENCHMARK(BM_MixASecondOfMusic)->Unit(benchmark::kMillisecond);

}  // namespace
