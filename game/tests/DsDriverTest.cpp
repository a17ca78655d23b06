// The voice driver on the offline sound device: its tables, its timer
// arithmetic, how samples become buffers, and the buffer calls each
// sub-tick makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "GameTest.h"
#include "SoundTestSetup.h"
#include "platform/MultimediaTimer.h"
#include "platform/TestHooks.h"
#include "sound/DsDriver.h"
#include "tools/SoundRender.h"

extern "C" {
// Load brackets each DsSampleLoad with this pair, as the library does around a driver's loader.
// They are C functions, so without the C linkage the names would not link.
BOOL SL_Init(SAMPLOAD* s);
void SL_Exit(SAMPLOAD* s);
}

namespace {

using ds::Call;
using ds::DeviceCall;

// Each halving of the volume takes a third of 1000 off, rounded down. 64 gives -1000, 32 gives
// -1333.3 and so -1334, and 1, six halvings down, gives -3000. Zero has no logarithm and is a case
// of its own at -10000.
TEST(DsTables, VolumeToAttenuation)
{
    const struct {
        int32_t v, expected;
    } cases[] = {{0, -10000}, {1, -3000}, {2, -2667}, {8, -2000}, {32, -1334}, {64, -1000}};
    for (const auto& c : cases)
        EXPECT_EQ(VolumeToAttenuation(c.v), c.expected) << c.v;
}

// The curve is mirrored around 128: 64 and 192 give -493 and 493. It covers 100 steps to either
// side, ending at 28 and 228 with 2000 in size. One step further the value jumps to the full
// 10000, so both edges are checked from both sides.
TEST(DsTables, PanToAttenuation)
{
    for (int32_t p = 0; p <= 27; ++p)
        EXPECT_EQ(PanToAttenuation(p), -10000) << p;
    const struct {
        int32_t p, expected;
    } cases[] = {{28, -2000}, {64, -493}, {127, -8}, {128, 0}, {129, 8}, {192, 493}, {228, 2000}};
    for (const auto& c : cases)
        EXPECT_EQ(PanToAttenuation(c.p), c.expected) << c.p;
    for (int32_t p = 229; p <= 255; ++p)
        EXPECT_EQ(PanToAttenuation(p), 10000) << p;
}

// A sample source over memory, as the library's loader reads it.
struct MemoryReader {
    // Must stay the first member: the callbacks receive the address of base, and Self casts it
    // back to the whole reader.
    MREADER base{};
    std::vector<uint8_t> bytes;
    long pos = 0;
};

MemoryReader* Self(MREADER* r) { return reinterpret_cast<MemoryReader*>(r); }

// Offsets from the end are added to the size, so they are negative for places inside the data. The
// result is not checked against the range; the reading callbacks compare pos with the size
// themselves.
int ReaderSeek(MREADER* r, long offset, int whence)
{
    MemoryReader* m = Self(r);
    m->pos = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->pos + offset : long(m->bytes.size()) + offset;
    return 0;
}
long ReaderTell(MREADER* r) { return Self(r)->pos; }
// A short read gives what is left, pads the rest with zeros and returns false. With 2 bytes left
// and 4 asked for, 2 are copied, 2 are zero, and pos still moves by 4, so ReaderEof is true
// afterwards.
BOOL ReaderRead(MREADER* r, void* out, size_t n)
{
    MemoryReader* m = Self(r);
    std::memset(out, 0, n);
    const size_t have = m->pos < long(m->bytes.size()) ? std::min(n, m->bytes.size() - size_t(m->pos)) : 0;
    std::memcpy(out, m->bytes.data() + m->pos, have);
    m->pos += long(n);
    return have == n;
}
// Returns the byte as 0 to 255, which keeps a 0xFF byte apart from EOF. At the end pos stays where
// it is.
int ReaderGet(MREADER* r)
{
    MemoryReader* m = Self(r);
    return m->pos < long(m->bytes.size()) ? m->bytes[size_t(m->pos++)] : EOF;
}
BOOL ReaderEof(MREADER* r) { return Self(r)->pos >= long(Self(r)->bytes.size()); }

// Shared ground for the driver tests. The offline device and virtual time stand in for real sound
// and real timers, so a test moves the driver by calling DsSubTick and moves playback by calling
// Render; neither advances the other.
class DsDriverTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ds::UseOfflineDevice(true);
        mm::UseVirtualTime(true);
        savedPlayer = md_player;
        savedBpm = md_bpm;
        // The driver calls the library's player through this pointer, so replacing it lets a test
        // run its own code at exactly that moment. Both library globals are saved first, because
        // they outlive the test.
        md_player = NoTick;
        md_bpm = 125;
    }
    void TearDown() override
    {
        GameTest::TearDown();
        md_player = savedPlayer;
        md_bpm = savedBpm;
        // Tick is static, so a step that was set but never reached would otherwise run in the next
        // test.
        Tick = nullptr;
    }

    // The player's tick of the test: runs Tick once, at the next sub-tick 0.
    static void NoTick()
    {
        if (Tick) {
            // Tick is cleared before the call, so a step may set a follow-up for the next round
            // without it being wiped out. As a plain function pointer it takes only lambdas
            // without captures, which is why the steps below name voices and handles by literal
            // numbers.
            auto t = Tick;
            Tick = nullptr;
            t();
        }
    }
    static inline void (*Tick)() = nullptr;

    // Loads samples as the library would hand them over.
    int16_t Load(const std::vector<int16_t>& samples, bool loop = false, uint32_t loopStart = 0, uint32_t loopEnd = 0,
                 uint32_t length = 0)
    {
        SAMPLE& s = sampleRecords.emplace_back();
        // A nonzero length overrides the real count, so a test can claim a huge sample without
        // holding the memory for it.
        s.length = length ? length : uint32_t(samples.size());
        s.loopstart = loopStart;
        s.loopend = loopEnd;
        s.flags = SF_16BITS | SF_SIGNED | (loop ? SF_LOOP : 0);
        MemoryReader reader;
        reader.base.Seek = ReaderSeek;
        reader.base.Tell = ReaderTell;
        reader.base.Read = ReaderRead;
        reader.base.Get = ReaderGet;
        reader.base.Eof = ReaderEof;
        reader.bytes.resize(samples.size() * 2);
        std::memcpy(reader.bytes.data(), samples.data(), reader.bytes.size());
        SAMPLOAD load{};
        load.length = s.length;
        load.loopstart = s.loopstart;
        load.loopend = s.loopend;
        load.infmt = load.outfmt = SF_16BITS | SF_SIGNED;
        load.sample = &s;
        load.reader = &reader.base;
        // Prepares the library's loader for the reads that the driver makes inside DsSampleLoad.
        // The reader and the load record are locals, so they are valid only until Load returns.
        SL_Init(&load);
        const int16_t h = DsSampleLoad(&load, MD_MUSIC);
        SL_Exit(&load);
        // The driver may correct the loop in the sample record while loading, so the tests look at
        // the flags and the loop end as they stand afterwards, not as they were passed in.
        lastFlags = s.flags;
        lastLoopEnd = s.loopend;
        return h;
    }

    // Runs sub-ticks until the counter shows n (0 player tick, 1 application).
    static void SubTickTo(int32_t n)
    {
        // At least one sub-tick runs even if the counter already shows n. The counter goes 0, 1, 2
        // and back to 0, so SubTickTo(1) called at 1 runs a full round of three, with one player
        // tick and one application.
        do
            DsSubTick();
        while (SubTickCounter != n);
    }

    // The output is interleaved stereo: frame j is at out[2 * j] and out[2 * j + 1].
    static std::vector<int16_t> Render(int32_t frames)
    {
        std::vector<int16_t> out(size_t(frames) * 2);
        ds::RenderFrames(out.data(), frames);
        return out;
    }

    // Recording goes on after the return, into the member calls. The returned copy is still empty,
    // so tests read the member, and calls.clear() starts a new stretch without attaching the
    // recorder again.
    std::vector<DeviceCall> Record()
    {
        calls.clear();
        ds::RecordCalls(&calls);
        return calls;
    }

    std::vector<SAMPLE> sampleRecords = std::vector<SAMPLE>();
    std::vector<DeviceCall> calls;
    UWORD lastFlags = 0;
    ULONG lastLoopEnd = 0;
    MikMod_player_t savedPlayer = nullptr;
    UWORD savedBpm = 125;
};

TEST_F(DsDriverTest, TimerPeriodAt125BpmAndTheShareOfCallbacksThatSubTick)
{
    ASSERT_EQ(DsInit(), 1);
    ASSERT_EQ(DsPlayStart(), 1);
    // A tick lasts 2500 / bpm ms and is split into three sub-ticks: 2500 / 375 = 6.667 ms. The
    // timer takes whole milliseconds and gets 6, so it fires a little too often and some callbacks
    // have to be skipped.
    EXPECT_NEAR(ExactPeriod, 6.667, 0.0005);
    EXPECT_EQ(WholePeriod, 6u);
    EXPECT_NE(MusicTimerId, 0u);

    int32_t before = SubTickCounter;
    MusicTimerCallback(MusicTimerId, nullptr);
    EXPECT_EQ(SubTickCounter, before);  // the first callback runs no sub-tick
    MusicTimerCallback(MusicTimerId, nullptr);
    EXPECT_NE(SubTickCounter, before);  // the second does

    // Nine callbacks in ten run a sub-tick: 6 ms of every 6.667 ms.
    int32_t subTicks = 0;
    for (int i = 0; i < 3000; ++i) {
        before = SubTickCounter;
        MusicTimerCallback(MusicTimerId, nullptr);
        subTicks += SubTickCounter != before;
    }
    // 3000 callbacks of 6 ms are 18,000 ms, which hold 2700 periods of 6.667 ms. The tolerance of
    // one allows for the remainder carried in from the callbacks above.
    EXPECT_NEAR(subTicks, 2700, 1);
}

// Tempos below 32 count as 32 and those above 255 as 255. This also keeps a tempo of 0 from
// dividing by zero: it gives 2500 / 96 = 26.04 ms, with a whole period of 26.
TEST_F(DsDriverTest, TempoIsClampedToTheLibrarysRange)
{
    const struct {
        int32_t bpm;
        double exact;
        uint32_t whole;
    } cases[] = {{0, 2500.0 / 96, 26}, {32, 2500.0 / 96, 26}, {125, 2500.0 / 375, 6}, {255, 2500.0 / 765, 3},
                 {1000, 2500.0 / 765, 3}};
    for (const auto& c : cases) {
        SetTimerBpm(c.bpm);
        EXPECT_NEAR(ExactPeriod, c.exact, 1e-9) << c.bpm;
        EXPECT_EQ(WholePeriod, c.whole) << c.bpm;
    }
}

TEST_F(DsDriverTest, PlayStartResetsTheVoicesWithEvenVoicesRightAndOddLeft)
{
    ASSERT_EQ(DsInit(), 1);
    // Set before the start on purpose: the volume must be back at 0 afterwards, which shows that
    // DsPlayStart resets voices that were already changed.
    DsVoiceSetVolume(3, 256);
    ASSERT_EQ(DsPlayStart(), 1);
    for (int32_t i = 0; i < DsVoiceCount; ++i) {
        EXPECT_EQ(DsVoices[i].pan, i % 2 == 0 ? 255 : 0) << i;
        EXPECT_EQ(DsVoices[i].frequency, 10000u);
        EXPECT_EQ(DsVoices[i].volume, 0);
    }
    DsPlayStop();
    EXPECT_EQ(mm::RunningTimers(), 0);
}

TEST_F(DsDriverTest, InitFailsWithoutADevice)
{
    ds::UseOfflineDevice(false);
    // SetUp switched the offline device on, so it is switched off first; then an output name that
    // does not exist makes opening the real one fail.
    ScopedAudioDriver none("no-such-output");
    MikMod_errno = 0;
    EXPECT_EQ(DsIsPresent(), 0);
    EXPECT_EQ(DsInit(), 0);
    EXPECT_EQ(MikMod_errno, MMERR_OPENING_AUDIO);
}

TEST_F(DsDriverTest, ASampleBecomesABufferWithTwoSilentSamplesBehindIt)
{
    ASSERT_EQ(DsInit(), 1);
    Record();
    const int16_t h = Load({1000, -2000, 3000});
    ASSERT_EQ(h, 0);
    EXPECT_EQ(HardwareSampleBuffer[h], 0);
    ASSERT_NE(SoftwareSampleBuffer[h], 0);
    ASSERT_EQ(calls.size(), 1u);
    // The recorded size counts samples, not bytes: three loaded plus the two silent ones.
    EXPECT_EQ(calls[0], (DeviceCall{Call::Create, SoftwareSampleBuffer[h], 5}));

    ds::Play(SoftwareSampleBuffer[h], false);
    // The mono sample comes out equally on both channels. Five frames are the buffer, and the
    // sixth is silence after its end.
    EXPECT_EQ(Render(6), (std::vector<int16_t>{1000, 1000, -2000, -2000, 3000, 3000, 0, 0, 0, 0, 0, 0}));

    EXPECT_EQ(Load({1}), 1);
    DsSampleUnLoad(h);
    EXPECT_EQ(SoftwareSampleBuffer[h], 0);
    EXPECT_EQ(Load({2}), 0);  // the freed handle is taken again
    // The numbers just below and just above the valid handles must be ignored rather than used as
    // an index.
    DsSampleUnLoad(-1);
    DsSampleUnLoad(DsSampleHandles);
}

TEST_F(DsDriverTest, ALoopIsUnrolledBehindItsEnd)
{
    ASSERT_EQ(DsInit(), 1);
    std::vector<int16_t> samples(100);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(i * 10);
    const int16_t h = Load(samples, true, 20, 60);
    ASSERT_GE(h, 0);
    const uint32_t total = 100 + 2 + LoopUnrollSamples;
    ds::Play(SoftwareSampleBuffer[h], false);
    const std::vector<int16_t> out = Render(int32_t(total));
    for (uint32_t j = 0; j < total; ++j) {
        // From the loop end on, the buffer holds the loop again instead of the sample's own data.
        // The loop is 40 long, so j = 60 and j = 100 both give sample 20, value 200, and j = 99
        // gives sample 59, value 590.
        const int16_t expected = j < 60 ? int16_t(j * 10) : int16_t((20 + (j - 60) % 40) * 10);
        ASSERT_EQ(out[j * 2], expected) << j;
    }
    // The buffer was played without device looping and ends exactly at total, so the tail has the
    // expected length and nothing follows it.
    EXPECT_FALSE(ds::IsPlaying(SoftwareSampleBuffer[h]));
}

TEST_F(DsDriverTest, LoopsPastTheEndAreCutAndEmptyLoopsDropped)
{
    ASSERT_EQ(DsInit(), 1);
    Record();
    const std::vector<int16_t> samples = {5, 6, 7, 8};
    // The loop end beyond the sample becomes its end: 2..4 repeats.
    int16_t h = Load(samples, true, 2, 50);
    EXPECT_TRUE(lastFlags & SF_LOOP);
    EXPECT_EQ(lastLoopEnd, 4u);
    ds::Play(SoftwareSampleBuffer[h], false);
    const std::vector<int16_t> out = Render(8);
    EXPECT_EQ(out, (std::vector<int16_t>{5, 5, 6, 6, 7, 7, 8, 8, 7, 7, 8, 8, 7, 7, 8, 8}));

    // An empty loop plays once and gets no tail.
    for (auto [start, end] : {std::pair{3u, 3u}, std::pair{4u, 2u}, std::pair{9u, 20u}}) {
        calls.clear();
        h = Load(samples, true, start, end);
        ASSERT_GE(h, 0);
        EXPECT_FALSE(lastFlags & SF_LOOP) << start << ".." << end;
        ASSERT_EQ(calls.size(), 1u);
        // Four samples and the two silent ones; an unrolled tail would make the buffer longer.
        EXPECT_EQ(calls[0].value, 6);
    }
}

TEST_F(DsDriverTest, HugeSamplesAndTheHandleLimitAreRefused)
{
    ASSERT_EQ(DsInit(), 1);
    Record();
    // Lengths like these overflow 32-bit sizes: 0x80000000 samples of two bytes come to 0, and
    // 0xFFFFFFFF plus the two silent samples comes to 1. The refusal must come before a buffer is
    // created, hence the empty call list.
    for (uint32_t length : {0x10000001u, 0x80000000u, 0xFFFFFFFFu}) {
        MikMod_errno = 0;
        EXPECT_EQ(Load({1, 2}, true, 0, 2, length), -1) << length;
        EXPECT_EQ(MikMod_errno, MMERR_SAMPLE_TOO_BIG);
    }
    EXPECT_TRUE(calls.empty());

    sampleRecords.reserve(DsSampleHandles + 1);
    // Handles are given out from 0 upwards. That the first one here is 0 also shows that the
    // refused loads kept none.
    for (int32_t i = 0; i < DsSampleHandles; ++i)
        ASSERT_EQ(Load({1}), i);
    MikMod_errno = 0;
    EXPECT_EQ(Load({1}), -1);
    EXPECT_EQ(MikMod_errno, MMERR_OUT_OF_HANDLES);
}

TEST_F(DsDriverTest, AStartAtNSamplesPlaysFrom2NBytesAndAStartAtTheSizeDoesNothing)
{
    ASSERT_EQ(DsInit(), 1);
    ASSERT_EQ(DsPlayStart(), 1);
    const int16_t h = Load(std::vector<int16_t>(1000, 7));
    const ds::Buffer b = SoftwareSampleBuffer[h];
    for (uint32_t n : {0u, 1u, 500u, 999u}) {
        // Stopping at sub-tick 0 puts the start right before the application at sub-tick 1, so the
        // recorded calls belong to this start alone.
        SubTickTo(0);
        Record();
        DsVoicePlay(4, h, n, 1000, 0, 0, 0);
        SubTickTo(1);
        const auto position =
            std::find_if(calls.begin(), calls.end(), [](const DeviceCall& c) { return c.call == Call::SetPosition; });
        ASSERT_NE(position, calls.end()) << n;
        // Starts are given in samples and the device wants bytes: 999 becomes 1998. Play must come
        // last, after position and settings are in place.
        EXPECT_EQ(*position, (DeviceCall{Call::SetPosition, b, int64_t(2 * n)})) << n;
        EXPECT_EQ(calls.back(), (DeviceCall{Call::Play, b, 0})) << n;
    }
    SubTickTo(0);
    Record();
    DsVoicePlay(4, h, 1000, 1000, 0, 0, 0);
    DsVoicePlay(4, h, 1001, 1000, 0, 0, 0);
    // Position 1000 of a 1000-sample sound is already behind its last sample, so no start is noted
    // and the voice is left as it was.
    EXPECT_EQ(DsVoices[4].kick, 0);
    SubTickTo(1);
    for (const DeviceCall& c : calls)
        EXPECT_NE(c.call, Call::SetPosition);
}

TEST_F(DsDriverTest, SubTicksAgainstTheRecordingDevice)
{
    ASSERT_EQ(DsInit(), 1);
    ASSERT_EQ(DsPlayStart(), 1);
    const int16_t h = Load(std::vector<int16_t>(400, 100));
    const ds::Buffer b = SoftwareSampleBuffer[h];
    // At 2 the next sub-tick is 0, the one that calls the player, so the single DsSubTick below
    // runs Tick.
    SubTickTo(2);

    // The player's tick sets voice 2 up and starts it; nothing reaches the
    // device before the next application sub-tick.
    Tick = [] {
        DsVoiceSetFrequency(2, 22050);
        DsVoiceSetVolume(2, 256);
        DsVoiceSetPanning(2, 128);
        DsVoicePlay(2, 0, 0, 400, 0, 0, 0);
    };
    Record();
    DsSubTick();
    EXPECT_EQ(SubTickCounter, 0);
    EXPECT_TRUE(calls.empty());
    DsSubTick();
    const std::vector<DeviceCall> start = {{Call::SetPosition, b, 0},
                                          {Call::SetFrequency, b, 22050},
                                          {Call::SetVolume, b, -1000},
                                          {Call::SetPan, b, 0},
                                          {Call::Play, b, 0}};
    EXPECT_EQ(calls, start);
    EXPECT_EQ(DsVoices[2].buffer, b);
    EXPECT_TRUE(DsVoices[2].state & VoiceSoftware);

    // Unchanged settings make no calls; a change makes only its own.
    calls.clear();
    SubTickTo(1);
    EXPECT_TRUE(calls.empty());
    DsVoiceSetVolume(2, 128);
    SubTickTo(1);
    // Volume 128 on the library's scale is 32 on the driver's, which the table turns into -1334.
    EXPECT_EQ(calls, (std::vector<DeviceCall>{{Call::SetVolume, b, -1334}}));

    // A second start of the playing sample gets a duplicate.
    calls.clear();
    DsVoiceSetVolume(5, 256);
    DsVoicePlay(5, h, 0, 400, 0, 0, 0);
    SubTickTo(1);
    ASSERT_FALSE(calls.empty());
    // One buffer can play at only one position, and voice 2 still uses this one, so voice 5 needs
    // a copy to play the same sample from its start.
    EXPECT_EQ(calls[0].call, Call::Duplicate);
    const ds::Buffer dup = calls[0].buffer;
    EXPECT_NE(dup, b);
    EXPECT_EQ(DsVoices[5].buffer, dup);
    EXPECT_TRUE(DsVoices[5].state & VoiceDuplicate);

    // Both end on their own (voice 5 plays at the start's 10,000 Hz) and are
    // let go at the next application; the duplicate is released, the
    // sample's buffer is kept.
    Render(1800);
    // Voice 5 is the slower one: 402 samples at 10,000 Hz take about 1773 frames of the 44,100 Hz
    // output, so both voices have ended within the 1800 rendered.
    calls.clear();
    SubTickTo(1);
    EXPECT_EQ(calls, (std::vector<DeviceCall>{{Call::Release, dup, 0}}));
    EXPECT_EQ(DsVoices[2].buffer, 0);
    EXPECT_EQ(DsVoices[5].buffer, 0);

    // With the first voice done, the next start takes the sample's own
    // buffer again.
    calls.clear();
    DsVoicePlay(5, h, 0, 400, 0, 0, 0);
    SubTickTo(1);
    EXPECT_EQ(DsVoices[5].buffer, b);
    EXPECT_FALSE(DsVoices[5].state & VoiceDuplicate);
}

TEST_F(DsDriverTest, HardwareVoicesAreSilencedBeforeARestart)
{
    // Set before DsInit and Load, so the sample gets a hardware buffer next to its software one.
    ds::SetHardwareBufferCount(8);
    ASSERT_EQ(DsInit(), 1);
    ASSERT_EQ(DsPlayStart(), 1);
    const int16_t h = Load(std::vector<int16_t>(4000, 100));
    const ds::Buffer hw = HardwareSampleBuffer[h];
    ASSERT_NE(hw, 0);
    DsVoiceSetVolume(0, 256);
    DsVoicePlay(0, h, 0, 4000, 0, 0, 0);
    SubTickTo(1);
    EXPECT_EQ(DsVoices[0].buffer, hw);
    EXPECT_FALSE(DsVoices[0].state & VoiceSoftware);

    // The restart is announced in the player's tick and silences the buffer
    // there; the next application stops it, takes it again and plays it.
    Tick = [] { DsVoicePlay(0, 0, 10, 4000, 0, 0, 0); };
    Record();
    SubTickTo(0);
    EXPECT_EQ(calls, (std::vector<DeviceCall>{{Call::SetVolume, hw, ds::VolumeSilent}}));
    calls.clear();
    SubTickTo(1);
    // The buffer is taken afresh, so all settings are sent again, not just changed ones. Start 10
    // is byte 20, and the untouched pan of voice 0 is 255, which maps to 10000.
    const std::vector<DeviceCall> restart = {{Call::Stop, hw, 0},         {Call::SetPosition, hw, 20},
                                            {Call::SetFrequency, hw, 10000}, {Call::SetVolume, hw, -1000},
                                            {Call::SetPan, hw, 10000},     {Call::Play, hw, 0}};
    EXPECT_EQ(calls, restart);

    // A second voice of the same sample gets a hardware duplicate while one
    // is free.
    DsVoicePlay(1, h, 0, 4000, 0, 0, 0);
    SubTickTo(1);
    EXPECT_NE(DsVoices[1].buffer, 0);
    EXPECT_TRUE(DsVoices[1].state & VoiceDuplicate);
    EXPECT_FALSE(DsVoices[1].state & VoiceSoftware);
}

TEST_F(DsDriverTest, ASecondStartOfAPlayingHardwareSampleNeedsAFreeHardwareBuffer)
{
    // The sample's hardware buffer plays on voice 0 when voice 1 starts the
    // same sample: a hardware duplicate while a hardware buffer is free,
    // else no hardware duplicate is asked for and the software buffer plays.
    const struct {
        int32_t hardwareBuffers;
        bool duplicate;
    } cases[] = {{2, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hardwareBuffers);
        // Each case needs its own hardware buffer count, so the device is reset and the driver
        // initialised anew every round.
        ds::ResetSoundDeviceState();
        ds::UseOfflineDevice(true);
        ds::SetHardwareBufferCount(c.hardwareBuffers);
        ASSERT_EQ(DsInit(), 1);
        ASSERT_EQ(DsPlayStart(), 1);
        const int16_t h = Load(std::vector<int16_t>(4000, 100));
        const ds::Buffer hw = HardwareSampleBuffer[h];
        ASSERT_NE(hw, 0);
        DsVoicePlay(0, h, 0, 4000, 0, 0, 0);
        SubTickTo(1);
        ASSERT_EQ(DsVoices[0].buffer, hw);
        EXPECT_EQ(ds::FreeHardwareBuffers(), c.hardwareBuffers - 1);

        Record();
        DsVoicePlay(1, h, 0, 4000, 0, 0, 0);
        SubTickTo(1);
        const bool askedForHardwareCopy = std::any_of(calls.begin(), calls.end(), [&](const DeviceCall& d) {
            // For a Duplicate call, value names the buffer that was copied, while buffer is the
            // new one.
            return d.call == Call::Duplicate && d.value == hw;
        });
        EXPECT_EQ(askedForHardwareCopy, c.duplicate);
        if (c.duplicate) {
            EXPECT_NE(DsVoices[1].buffer, hw);
            EXPECT_EQ(DsVoices[1].state & (VoiceDuplicate | VoiceSoftware), VoiceDuplicate);
        } else {
            EXPECT_EQ(DsVoices[1].buffer, SoftwareSampleBuffer[h]);
            // Masking both flags checks the pair at once: the voice plays the software buffer
            // itself, not a copy of it.
            EXPECT_EQ(DsVoices[1].state & (VoiceDuplicate | VoiceSoftware), VoiceSoftware);
        }
        EXPECT_TRUE(ds::IsPlaying(DsVoices[1].buffer));
        ds::RecordCalls(nullptr);
        DsPlayStop();
        ResetDsDriverState();
    }
}

TEST_F(DsDriverTest, ALoopingVoiceIsPutBackIntoItsLoop)
{
    ASSERT_EQ(DsInit(), 1);
    ASSERT_EQ(DsPlayStart(), 1);
    // Loop 100..300; the tail repeats it behind 300.
    const int16_t h = Load(std::vector<int16_t>(400, 50), true, 100, 300);
    const ds::Buffer b = SoftwareSampleBuffer[h];
    DsVoiceSetFrequency(3, 44100);
    DsVoicePlay(3, h, 0, 400, 100, 300, SF_LOOP);
    SubTickTo(1);
    ASSERT_EQ(DsVoices[3].buffer, b);

    // Left alone while what it may play before the wrap after the next
    // check still fits into the tail.
    const uint32_t free = LoopUnrollSamples - WrapReachSamples(44100, 125);
    // At 44,100 Hz one frame plays one sample, so this places the voice exactly on the last
    // position that needs no wrap. The single frame rendered further down takes it over the limit.
    Render(int32_t(300 + free));
    Record();
    SubTickTo(0);
    EXPECT_FALSE(DsVoices[3].state & VoiceWrap);
    SubTickTo(1);
    EXPECT_TRUE(calls.empty());

    Render(1);
    SubTickTo(0);
    EXPECT_TRUE(DsVoices[3].state & VoiceWrap);
    EXPECT_TRUE(calls.empty());  // a software voice is not silenced
    SubTickTo(1);
    const uint32_t pos = 300 + free + 1;
    // The position is folded back by whole loop lengths, which keeps the place within the loop and
    // so the waveform unbroken. A position of 501, for example, would become 100 + 401 % 200 =
    // 101, byte 202.
    EXPECT_EQ(calls, (std::vector<DeviceCall>{{Call::SetPosition, b, int64_t(2 * (100 + (pos - 100) % 200))}}));
    EXPECT_FALSE(DsVoices[3].state & VoiceWrap);
    EXPECT_TRUE(ds::IsPlaying(b));
}

TEST_F(DsDriverTest, ALoopedNoteSoundsOnAtEveryTempoAndRate)
{
    // The slowest and fastest tempo against the slowest, a middle and the
    // fastest rate the device plays: the looped note never leaves its loop,
    // so every frame puts out the same level.
    const struct {
        int32_t bpm;
        uint32_t hz;
    } cases[] = {{32, ds::FrequencyMin},      {32, 44100},  {32, 133808},  {32, ds::FrequencyMax},
                 {80, 133808},               {125, 44100}, {255, 44100}, {255, ds::FrequencyMax}};
    ASSERT_EQ(DsInit(), 1);
    const int16_t h = Load(std::vector<int16_t>(400, 50), true, 100, 300);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpm << " bpm, " << c.hz << " Hz");
        ASSERT_EQ(DsPlayStart(), 1);
        // The tempo and the voice settings come after DsPlayStart, which would reset the voices.
        // The driver takes the new tempo up only at an application, so the first stretch rendered
        // is not judged.
        md_bpm = UWORD(c.bpm);
        DsVoiceSetFrequency(3, c.hz);
        DsVoiceSetVolume(3, 256);
        DsVoiceSetPanning(3, 128);
        DsVoicePlay(3, h, 0, 400, 100, 300, SF_LOOP);
        OfflineClock clock;
        std::vector<int16_t> pcm;
        clock.Render(100, pcm);  // started, the tempo taken up
        for (int check = 0; check < 40; ++check) {
            pcm.clear();
            clock.Render(100, pcm);
            ASSERT_NE(DsVoices[3].buffer, 0) << check;
            ASSERT_TRUE(ds::IsPlaying(DsVoices[3].buffer)) << check;
            // Volume 256 is -1000 hundredths of a decibel, a factor of 0.316, so level 50 comes
            // out as 15.8, rounded to 16. With minimum and maximum both 16, even one silent frame
            // from running off the tail would fail.
            ASSERT_EQ(*std::min_element(pcm.begin(), pcm.end()), 16) << check;
            ASSERT_EQ(*std::max_element(pcm.begin(), pcm.end()), 16) << check;
        }
        DsPlayStop();
    }
}

TEST_F(DsDriverTest, ATempoChangeReprogramsTheTimerAtTheNextApplication)
{
    ASSERT_EQ(DsInit(), 1);
    ASSERT_EQ(DsPlayStart(), 1);
    const uint32_t timer = MusicTimerId;
    SubTickTo(2);
    Tick = [] { md_bpm = 140; };
    DsSubTick();
    // The player's tick only changes md_bpm; the timer keeps its old period until the application
    // one sub-tick later. Then 2500 / 420 = 5.95 ms gives a whole period of 5.
    EXPECT_EQ(WholePeriod, 6u);
    EXPECT_EQ(ProgrammedBpm, 125);
    DsSubTick();
    EXPECT_EQ(ProgrammedBpm, 140);
    EXPECT_NEAR(ExactPeriod, 2500.0 / 420, 1e-9);
    EXPECT_EQ(WholePeriod, 5u);
    EXPECT_EQ(MusicTimerId, timer);  // the same timer, its period changed in place
}

TEST_F(DsDriverTest, VoiceNumbersOutsideTheDriverAreIgnored)
{
    ASSERT_EQ(DsInit(), 1);
    ASSERT_EQ(DsPlayStart(), 1);
    // Voice 0 is watched because 32 cut down to five bits would land on it.
    const DsVoice before = DsVoices[0];
    for (uint8_t voice : {uint8_t(32), uint8_t(33), uint8_t(255)}) {
        DsVoiceSetVolume(voice, 256);
        DsVoiceSetFrequency(voice, 8000);
        DsVoiceSetPanning(voice, 3);
        DsVoicePlay(voice, 0, 0, 10, 0, 0, 0);
        EXPECT_TRUE(DirectSoundDriver.VoiceStopped(voice));
        EXPECT_EQ(DirectSoundDriver.VoiceGetVolume(voice), 0);
    }
    EXPECT_EQ(DsVoices[0].pan, before.pan);
    EXPECT_EQ(DsVoices[0].kick, 0);
    // The library's surround pan plays centred; its volume scale ends at 256.
    DsVoiceSetPanning(1, PAN_SURROUND);
    EXPECT_EQ(DsVoices[1].pan, 128);
    DsVoiceSetVolume(1, 1000);
    // The driver stores a quarter of the library's volume, so 1000 is first cut to 256 and then
    // kept as 64, the top of the attenuation table.
    EXPECT_EQ(DsVoices[1].volume, 64);
}

}  // namespace
