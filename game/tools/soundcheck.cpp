// Listens to the game's sounds by measurement: plays every effect and every
// song of a data folder through the game's own sound system (its voice
// driver over the module player, the sound device's mixer) in virtual time,
// writes what came out as WAV files and prints levels and lengths:
//   soundcheck DATA_DIR OUT_DIR
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "sound/DsDriver.h"
#include "sound/SoundManager.h"
#include "tools/EffectSynth.h"
#include "tools/SoundFiles.h"
#include "tools/SoundRender.h"

namespace {

// The frame count becomes seconds at a fixed 44100 Hz, so the length is right only for sound
// rendered at that rate.
void Report(const char* what, const std::string& name, const Levels& l)
{
    std::printf("%-6s %-13s %7.3f s  peak %6.1f dBFS  rms %6.1f dBFS  dc %+.5f  clipped %lld  max step %.3f\n", what,
                name.c_str(), l.frames / 44100.0, Decibels(l.peak), Decibels(l.rms), l.dc, (long long)l.clipped,
                l.maxStep);
}

// Either field alone keeps the voice busy. The effect loop in main goes on until both are zero.
bool VoiceBusy(int v) { return DsVoices[v].kick != 0 || DsVoices[v].buffer != 0; }

// The count covers every cut found, but at most six times are printed, and the loudest is named
// only when there is one.
void ReportCuts(const char* what, const std::string& name, const CutCounter& cuts)
{
    std::printf("%-6s %-13s cuts above -50 dBFS: %zu", what, name.c_str(), cuts.at.size());
    if (!cuts.at.empty())
        std::printf(" (loudest %.1f dBFS) at", Decibels(cuts.loudest));
    for (size_t c = 0; c < cuts.at.size() && c < 6; ++c)
        std::printf(" %.3f s", cuts.at[c]);
    std::printf("\n");
}

// How far the sample after a loop's end (its start again) leaves the line
// through the last two, against the most any sample inside the loop does.
double SeamRatio(const XmSample& s)
{
    // Distance of next from the straight line through the two samples before n: after 10 and 20, a
    // 30 gives 0 and a 5 gives 25.
    const auto bend = [&](size_t n, int16_t next) { return std::abs(next - 2.0 * s.data[n - 1] + s.data[n - 2]); };
    const size_t start = s.loopStart, end = s.loopStart + s.loopLength;
    // Starting at 1 instead of 0 keeps the division below defined for a loop that is flat or a
    // straight line.
    double inside = 1;
    // The first two samples are left out because their bend would reach back before the loop.
    for (size_t n = start + 2; n < end; ++n)
        inside = std::max(inside, bend(n, s.data[n]));
    return bend(end, s.data[start]) / inside;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundcheck DATA_DIR OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path data = std::filesystem::absolute(argv[1]);
    const std::filesystem::path out = std::filesystem::absolute(argv[2]);
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    // The sound files are read from the output folder, where the log goes.
    for (const char* folder : {"SOUNDS", "MUSIC"}) {
        std::filesystem::remove(out / folder, ec);
        std::filesystem::create_directory_symlink(data / folder, out / folder, ec);
    }
    if (chdir(out.c_str()) != 0)
        return 1;
    InitMusicPlaylist();
    if (!StartOfflineSound()) {
        std::fprintf(stderr, "soundcheck: the game's driver did not start\n");
        return 1;
    }
    int failures = 0;
    OfflineClock clock;
    for (int k = 0; k < SoundEffectCount; ++k) {
        std::vector<int16_t> pcm;
        CutCounter cuts;
        PlaySoundEffect(k);
        const int voice = SoundState.EffectVoiceToggle == 2 ? 30 : 31;
        RenderCountingCuts(clock, 20, pcm, cuts);
        while (VoiceBusy(voice) && clock.elapsedMs < 600000)
            RenderCountingCuts(clock, 10, pcm, cuts);
        const Levels l = Measure(pcm);
        Report("effect", SoundEffectTable[k].name, l);
        failures += l.clipped > 0 || l.peak < 0.05 || !cuts.at.empty();
        WriteFileBytes((out / ("effect-" + std::string(SoundEffectTable[k].name))).string(), MakeWav(pcm, 44100, 16, 2));
    }
    for (int volume : {100, 50}) {
        for (int32_t i = 0; i < MusicPlaylist.count; ++i) {
            SoundState.MusicIndex = i;
            SoundState.MusicVolume = SetMusicVolume(volume);
            StartMusicFile();
            std::vector<int16_t> pcm;
            CutCounter cuts;
            int32_t last = 0;
            bool jumped = false;
            while (MusicPlaying() && clock.elapsedMs < 600000) {
                RenderCountingCuts(clock, 10, pcm, cuts);
                const int32_t p = SoundState.SongPosition.load();
                jumped = jumped || p < last;
                last = p;
            }
            const size_t end = pcm.size() / 2;
            clock.Render(500, pcm);
            const Levels l = Measure(pcm, 0, end);
            const std::string name = MusicPlaylist.path.substr(MusicPlaylist.path.rfind('\\') + 1);
            Report(volume == 100 ? "song" : "song50", name, l);
            const Levels tail = Measure(pcm, end > 22050 ? end - 22050 : 0, end);
            std::printf("       last 0.5 s rms %6.1f dBFS%s\n", Decibels(tail.rms), jumped ? "  JUMPED BACK" : "");
            ReportCuts("", "", cuts);
            failures += l.clipped > 0 || l.rms < 0.01 || jumped || !cuts.at.empty();
            if (volume == 100)
                WriteFileBytes((out / ("song-" + name + ".wav")).string(), MakeWav(pcm, 44100, 16, 2));
        }
    }
    // The music stopped 10 s into each song (the start menu's stop item,
    // Ctrl+F8): it falls to silence without a step larger than the song's
    // own in the 0.1 s before.
    for (int32_t i = 0; i < MusicPlaylist.count; ++i) {
        SoundState.MusicIndex = i;
        SoundState.MusicVolume = SetMusicVolume(100);
        StartMusicFile();
        std::vector<int16_t> pcm;
        clock.Render(10000, pcm);
        const size_t stop = pcm.size() / 2;
        StopMusic();
        clock.Render(20, pcm);
        const Levels before = Measure(pcm, stop - 4410, stop);
        const Levels after = Measure(pcm, stop - 1);
        size_t silent = pcm.size() / 2;
        while (silent > stop && pcm[silent * 2 - 2] == 0 && pcm[silent * 2 - 1] == 0)
            --silent;
        const std::string name = MusicPlaylist.path.substr(MusicPlaylist.path.rfind('\\') + 1);
        std::printf("stop   %-13s at %.3f s from %d | %d: largest step %.3f, silent after %.1f ms; "
                    "largest step of the 0.1 s before %.3f\n",
                    name.c_str(), double(stop) / 44100, pcm[stop * 2 - 2], pcm[stop * 2 - 1], after.maxStep,
                    double(silent - stop) / 44.1, before.maxStep);
        failures += after.maxStep > before.maxStep || silent - stop > 441;
    }
    for (const SongFile& song : MakeSongs())
        for (const XmInstrument& in : song.module.instruments)
            for (const XmSample& smp : in.samples)
                if (smp.loop) {
                    const double ratio = SeamRatio(smp);
                    std::printf("seam   %-13s %-8s loop %u+%u  bend at the seam %.2f of the largest inside\n",
                                song.name.c_str(), smp.name.c_str(), smp.loopStart, smp.loopLength, ratio);
                    failures += ratio > 1.01;
                }
    StopOfflineSound();
    return failures == 0 ? 0 : 1;
}
