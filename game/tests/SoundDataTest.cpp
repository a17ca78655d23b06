// The game's shipped sounds and music: what the game's readers need of
// them, and what they sound like when the game's sound system plays them
// (levels, clipping, cut voices, the silence at a song's end, tuning).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SoundTestSetup.h"
#include "SoundTestSong.h"
#include "TempDir.h"
#include "platform/MultimediaTimer.h"
#include "platform/TestHooks.h"
#include "shell/Log.h"
#include "shell/Shell.h"
#include "sound/DsDriver.h"
#include "sound/SoundManager.h"
#include "tools/EffectSynth.h"
#include "tools/SoundRender.h"

namespace {

// Checks the shipped WAV and XM files in two ways. The first tests parse the raw bytes through
// small bounds-checked readers and hold the headers and song data to fixed limits. The later tests
// run the same files through the game's sound system on an offline device, collect the rendered
// samples and measure level, clipping, cuts and closing silence. The last one plays single
// instruments in a tiny module and finds their pitch by autocorrelation. The paths come from a
// build-time data folder, which the playing tests link into their working directory.
const std::filesystem::path Data = TESSARAN_DATA_DIR;

// A file that cannot be opened gives an empty vector, so the size checks in the callers report it.
std::vector<uint8_t> Bytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads little-endian and gives 0 when the two bytes do not both lie inside the data, so a
// truncated file fails a comparison instead of reading past the end. The bytes 44 AC give 0xAC44,
// which is 44100.
uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return at + 2 <= b.size() ? b[at] | b[at + 1] << 8 : 0; }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

TEST(SoundData, EffectsAreShortMonoPcmAtTheirTableRatesStartingAndEndingAtRest)
{
    // The silent file is added by hand because its rate is checked too; table entries with an
    // empty name have no file and are skipped.
    std::vector<std::pair<std::string, uint32_t>> files = {{"nosound.wav", 22050}};
    for (const SoundEffectEntry& e : SoundEffectTable)
        if (e.name[0])
            files.push_back({e.name, e.rate});
    ASSERT_EQ(files.size(), 15u);
    for (const auto& [name, rate] : files) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> b = Bytes(Data / "SOUNDS" / name);
        // 44 bytes of header and at least one 16-bit sample. The fixed offsets below hold only for
        // a 16-byte format chunk followed directly by the data chunk, which the check at offset 36
        // confirms.
        ASSERT_GE(b.size(), 46u);
        EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
        EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(U16(b, 20), 1u);  // PCM
        EXPECT_EQ(U16(b, 22), 1u);  // mono
        EXPECT_EQ(U32(b, 24), rate);
        EXPECT_EQ(U16(b, 34), 16u);
        EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
        const uint32_t samples = U32(b, 40) / 2;
        EXPECT_GT(samples, 0u);
        EXPECT_LT(b.size(), 64u * 1024);
        // The cast to int16_t restores the sign before the absolute value is taken. The limit of
        // 328 is about 1 % of full scale (32768), so that a sound neither starts nor ends with a
        // click.
        const auto sample = [&](uint32_t i) { return std::abs(int16_t(U16(b, 44 + 2 * i))); };
        EXPECT_LT(sample(0), 328);
        EXPECT_LT(sample(samples - 1), 328);
        if (name == "nosound.wav") {
            for (uint32_t i = 0; i < samples; ++i)
                ASSERT_EQ(sample(i), 0);
        }
    }
}

// What the game's rules ask of a module, read from the file itself.
struct XmFacts {
    uint32_t channels = 0, speed = 0, bpm = 0;
    std::vector<uint8_t> orders;
    std::vector<std::vector<std::pair<uint8_t, uint8_t>>> effects;  // per pattern
    struct Sample {
        uint32_t length, loopStart, loopLength, type;
    };
    std::vector<Sample> samples;
    // Set only when the walk through patterns and instruments lands exactly on the end of the
    // file, which shows that every length on the way was consistent.
    bool complete = false;
};

// Walks the module once from front to back, with the cursor moved on by the sizes stored in the
// file. A wrong signature or a short file returns early with complete still false.
XmFacts ReadXm(const std::vector<uint8_t>& b)
{
    XmFacts f;
    if (b.size() < 80 || std::memcmp(b.data(), "Extended Module: ", 17) != 0)
        return f;
    // The header size is counted from offset 60, where the size field itself lies, and not from
    // the start of the file.
    size_t at = 60 + U32(b, 60);
    const uint32_t songLength = U16(b, 64), patterns = U16(b, 70), instruments = U16(b, 72);
    f.channels = U16(b, 68);
    f.speed = U16(b, 76);
    f.bpm = U16(b, 78);
    f.orders.assign(b.begin() + 80, b.begin() + 80 + songLength);
    for (uint32_t p = 0; p < patterns; ++p) {
        const size_t data = at + U32(b, at);
        const size_t end = data + U16(b, at + 7);
        std::vector<std::pair<uint8_t, uint8_t>> effects;
        // Unpacks one cell per round. A byte with the high bit set is a mask of the fields that
        // follow; otherwise the byte is already the first of five and must not be skipped. For
        // example 98 0F 06 has mask 0x18, so only fields 3 and 4 are read: effect 0F with
        // parameter 06.
        for (size_t i = data; i < end && i < b.size();) {
            uint8_t field[5] = {};
            uint8_t mask = 0x1F;
            if (b[i] & 0x80)
                mask = b[i++] & 0x1F;
            for (int k = 0; k < 5; ++k)
                if (mask & (1 << k))
                    field[k] = i < b.size() ? b[i++] : 0;
            // Effect number 0 is left out even when it has a parameter; the song rules only ask
            // for 0F and 0B.
            if (field[3] != 0)
                effects.push_back({field[3], field[4]});
        }
        f.effects.push_back(effects);
        at = end;
    }
    for (uint32_t n = 0; n < instruments; ++n) {
        const uint32_t size = U32(b, at), count = U16(b, at + 27);
        // The sample header size is read only if there are samples; an instrument without any is
        // passed over by its own size alone.
        const uint32_t headerSize = count ? U32(b, at + 29) : 0;
        at += size;
        uint32_t dataBytes = 0;
        // All sample headers of an instrument come before all of its sample data, so the lengths
        // are summed here and skipped together after the loop.
        for (uint32_t s = 0; s < count; ++s, at += headerSize) {
            f.samples.push_back({U32(b, at), U32(b, at + 4), U32(b, at + 8), b[at + 14]});
            dataBytes += U32(b, at);
        }
        at += dataBytes;
    }
    f.complete = at == b.size();
    return f;
}

TEST(SoundData, SongsKeepTheGamesRulesForModules)
{
    std::vector<std::filesystem::path> songs;
    for (const auto& e : std::filesystem::directory_iterator(Data / "MUSIC"))
        songs.push_back(e.path());
    ASSERT_GE(songs.size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(Data / "MUSIC" / "SMELLS.XM"));
    for (const auto& path : songs) {
        SCOPED_TRACE(path.filename().string());
        EXPECT_EQ(path.extension(), ".XM");
        const std::vector<uint8_t> b = Bytes(path);
        EXPECT_LT(b.size(), 256u * 1024);
        const XmFacts f = ReadXm(b);
        // The checks below mean something only for a file that was walked to its end, so this one
        // stops the test.
        ASSERT_TRUE(f.complete);
        EXPECT_GE(f.channels, 1u);
        EXPECT_LE(f.channels, 30u);
        EXPECT_GE(f.speed, 1u);
        EXPECT_GE(f.bpm, 32u);
        EXPECT_LE(f.bpm, 255u);
        for (const auto& s : f.samples) {
            // The low two bits of the type are the loop mode. Without a loop the loop fields are
            // not checked.
            if (s.type & 3) {
                EXPECT_LE(s.loopStart + s.loopLength, s.length);
            }
        }
        // No speed 0; a jump back only ends the song.
        for (size_t o = 0; o < f.orders.size(); ++o)
            for (auto [effect, param] : f.effects.at(f.orders[o])) {
                if (effect == 0x0F) {
                    EXPECT_NE(param, 0);
                }
                // Orders count from 0. In a song of 8 orders a jump to 0 is accepted in order 7,
                // since 7 + 1 is 8, but fails in order 3. Jumps forward are not restricted.
                if (effect == 0x0B && param <= o) {
                    EXPECT_EQ(o + 1, f.orders.size()) << "order " << o;
                }
            }
    }
}

// The shipped sounds through the game's own sound system, offline.
class ShippedSoundTest : public TempDirTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the links are made under relative names. They must exist
        // before the playlist and the sound system are started.
        TempDirTest::SetUp();
        for (const char* folder : {"SOUNDS", "MUSIC"})
            std::filesystem::create_directory_symlink(Data / folder, folder);
        InitMusicPlaylist();
        ASSERT_TRUE(StartOfflineSound());
    }
    void TearDown() override
    {
        // The sound system stops before the temporary folder is torn down, the reverse of the
        // set-up.
        StopOfflineSound();
        TempDirTest::TearDown();
    }
    OfflineClock clock;
};

TEST_F(ShippedSoundTest, EachEffectPlaysAtAClearLevelWithoutClippingOrCuts)
{
    for (int k = 0; k < SoundEffectCount; ++k) {
        SCOPED_TRACE(SoundEffectTable[k].name);
        std::vector<int16_t> pcm;
        CutCounter cuts;
        PlaySoundEffect(k);
        // Read after the effect was started, since the toggle tells which of the two effect voices
        // to wait for.
        const int voice = SoundState.EffectVoiceToggle == 2 ? 30 : 31;
        // Renders at least once before testing the voice, then goes on while a start is pending or
        // a buffer is held. The cap is three seconds of stereo, so a voice that never ends fails
        // the length check below instead of hanging the test.
        do
            RenderCountingCuts(clock, 10, pcm, cuts);
        while ((DsVoices[voice].kick || DsVoices[voice].buffer) && pcm.size() < 44100 * 2 * 3);
        const Levels l = Measure(pcm);
        EXPECT_EQ(l.clipped, 0);
        EXPECT_GT(Decibels(l.peak), -20.0);
        EXPECT_LT(Decibels(l.peak), -10.0);  // full volume is -10 dB
        EXPECT_LT(std::abs(l.dc), 0.002);
        // Between 2205 frames (50 ms) and 66150 frames (1.5 s).
        EXPECT_GT(l.frames, 44100u / 20);
        EXPECT_LT(l.frames, 44100u * 3 / 2);
        EXPECT_TRUE(cuts.at.empty());
    }
}

TEST_F(ShippedSoundTest, EachSongPlaysToItsEndCleanlyAndEndsInSilence)
{
    ASSERT_GE(MusicPlaylist.count, 3);
    for (int32_t i = 0; i < MusicPlaylist.count; ++i) {
        SoundState.MusicIndex = i;
        SoundState.MusicVolume = SetMusicVolume(100);
        StartMusicFile();
        SCOPED_TRACE(MusicPlaylist.path);
        ASSERT_NE(SoundState.MusicModule, nullptr);
        std::vector<int16_t> pcm;
        CutCounter cuts;
        int32_t last = 0;
        // Stops after 180 seconds of stereo at the latest; a song still playing then fails the
        // check after the loop.
        while (MusicPlaying() && pcm.size() < size_t(44100) * 2 * 180) {
            RenderCountingCuts(clock, 10, pcm, cuts);
            // The position may stay or grow between renderings but not fall, so a song that starts
            // over is caught here.
            EXPECT_GE(SoundState.SongPosition.load(), last);
            last = SoundState.SongPosition.load();
        }
        EXPECT_FALSE(MusicPlaying());
        const Levels l = Measure(pcm);
        EXPECT_EQ(l.clipped, 0);
        EXPECT_GT(Decibels(l.rms), -30.0);
        EXPECT_LT(Decibels(l.peak), -1.0);
        EXPECT_GT(l.frames, 44100u * 30);
        // The message is built only on failure, so the first cut is not read from an empty list.
        EXPECT_TRUE(cuts.at.empty()) << cuts.at.size() << " cuts, the first at " << cuts.at[0] << " s";
        const size_t end = pcm.size() / 2;
        // The last 22050 frames are half a second.
        EXPECT_LT(Decibels(Measure(pcm, end - 22050, end).rms), -60.0);
    }
}

// The pitch of a steady stretch of sound by its autocorrelation.
double PitchHz(const std::vector<int16_t>& stereo, size_t first, size_t count)
{
    // Both channels are added into one signal, so panning does not affect the result.
    std::vector<double> x(count);
    for (size_t i = 0; i < count; ++i)
        x[i] = stereo[(first + i) * 2] + stereo[(first + i) * 2 + 1];
    const auto correlation = [&](size_t lag) {
        double sum = 0, a = 0, b = 0;
        for (size_t i = 0; i + lag < count; ++i) {
            sum += x[i] * x[i + lag];
            a += x[i] * x[i];
            b += x[i + lag] * x[i + lag];
        }
        // Dividing by the energy of both stretches keeps a fading note from favouring short lags;
        // the small constant makes silence give 0 instead of a division by zero.
        return sum / std::sqrt(a * b + 1e-9);
    };
    // Lags 40 to 1199 cover about 1100 Hz down to 37 Hz at 44,100 Hz. Multiples of the period
    // correlate almost as well as the period, so the search below takes the first peak above 95 %
    // of the best, not the highest.
    std::vector<double> c(1200, 0.0);
    double best = 0;
    for (size_t lag = 40; lag < c.size(); ++lag)
        best = std::max(best, c[lag] = correlation(lag));
    // The first peak near the best is the period.
    for (size_t lag = 41; lag + 1 < c.size(); ++lag)
        if (c[lag] > 0.95 * best && c[lag] >= c[lag - 1] && c[lag] >= c[lag + 1]) {
            // Fits a parabola through the peak and its neighbours to get a fraction of a lag.
            // Values 0.98, 1.00, 0.99 give d = 0.17, towards the larger neighbour. At 220 Hz the
            // period is 200.45 samples, and a whole lag alone would use up about half the
            // tolerance.
            const double d = 0.5 * (c[lag - 1] - c[lag + 1]) / (c[lag - 1] - 2 * c[lag] + c[lag + 1]);
            return ds::DeviceRate / (double(lag) + d);
        }
    // No peak found; 0 lies far outside the tolerance of the caller.
    return 0;
}

TEST_F(ShippedSoundTest, ThePitchedInstrumentsPlayInTune)
{
    for (const SongFile& song : MakeSongs())
        for (size_t n = 0; n < song.module.instruments.size(); ++n) {
            const XmInstrument& in = song.module.instruments[n];
            // Drums have no steady pitch to measure.
            if (in.name == "kick" || in.name == "snare" || in.name == "hat")
                continue;
            SCOPED_TRACE(song.name + " " + in.name);
            XmModule m = TinySong(64);
            // The instrument under test becomes the only one, so the cell below refers to it as
            // number 1 whatever its place in the song.
            m.instruments = {in};
            m.patterns[0].cells[0] = XmCell{XmNote("A-3"), 1, 0x50, 0, 0};
            WriteFileBytes("tune.xm", MakeXm(m));
            MODULE* module = Player_Load("tune.xm", 30, 0);
            ASSERT_NE(module, nullptr);
            // The measurement skips the first 4410 frames, the attack of the note, and then covers
            // 4096 frames, about 20 periods at 220 Hz.
            const std::vector<int16_t> pcm = PlayModule(module, clock, 300);
            // A-3 is 220 Hz; 0.5 % is under 9 cents.
            EXPECT_NEAR(PitchHz(pcm, 44100 / 10, 4096), 220.0, 1.1);
        }
}

}  // namespace
