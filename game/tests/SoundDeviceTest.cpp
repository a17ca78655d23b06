// The sound device stand-in: its mixer as a pure function over buffer
// states, its buffers on the offline device, and the presence test over SDL.
#include <gtest/gtest.h>

#include <vector>

#include "GameTest.h"
#include "SoundTestSetup.h"
#include "platform/SoundDevice.h"
#include "platform/TestHooks.h"

namespace {

// Tests the sound device at three levels. The mixer is called directly on hand-made voice states
// and its output compared with values worked out by hand. The buffer calls then run on the offline
// device, where time passes only as frames are rendered, so positions can be predicted exactly.
// The last test opens the device through SDL instead. Buffers need an open device, and their
// positions are counted in bytes, two per sample.
struct MixCase {
    const char* name;
    std::vector<int16_t> data;
    uint32_t frequency;
    // Both in hundredths of a decibel. A negative pan lowers the right channel and a positive one
    // the left, on top of the volume.
    int32_t volume, pan;
    bool looping;
    double start;  // samples
    std::vector<int16_t> expected;  // left, right, ...
    // The state after the last expected frame. Three frames at a quarter step reach only sample
    // 0.75 of two, so that voice is still playing, while one frame at full rate already ends a
    // voice of one sample.
    bool playingAfter;
};

// Worked out by hand: gain 10^(dB/20); -6 dB is 0.5012, -20 dB is 0.1.
const MixCase MixCases[] = {
    {"whole steps", {1000, 2000, -3000}, 44100, 0, 0, false, 0, {1000, 1000, 2000, 2000, -3000, -3000, 0, 0}, false},
    {"half steps interpolate, silence after the end",
     {1000, 2000},
     22050,
     0,
     0,
     false,
     0,
     {1000, 1000, 1500, 1500, 2000, 2000, 1000, 1000, 0, 0},
     false},
    {"a quarter step", {0, 400}, 11025, 0, 0, false, 0, {0, 0, 100, 100, 200, 200}, true},
    {"looping wraps and interpolates into the first sample",
     {0, 100, 200, 300},
     22050,
     0,
     0,
     true,
     2,
     {200, 200, 250, 250, 300, 300, 150, 150, 0, 0, 50, 50},
     true},
    {"-6 dB on both channels", {1000}, 44100, -600, 0, false, 0, {501, 501}, false},
    {"silence at -100 dB", {1000}, 44100, -10000, 0, false, 0, {0, 0}, false},
    {"pan left lowers the right channel", {1000}, 44100, 0, -2000, false, 0, {1000, 100}, false},
    {"pan right lowers the left channel", {1000}, 44100, 0, 2000, false, 0, {100, 1000}, false},
    {"full right silences the left channel", {1000}, 44100, 0, 10000, false, 0, {0, 1000}, false},
    {"volume and pan multiply", {1000}, 44100, -600, -2000, false, 0, {501, 50}, false},
};

TEST(SoundMixer, OneVoiceOverATableOfStates)
{
    for (const MixCase& c : MixCases) {
        SCOPED_TRACE(c.name);
        // A fresh voice for each case, with no gains set, takes its target gains from the first
        // frame on; only a voice that already has gains glides.
        ds::MixVoice v;
        v.data = c.data.data();
        v.length = uint32_t(c.data.size());
        // The position is 32.32 fixed point, so a sample number is multiplied by 2^32 and the low
        // half holds the fraction.
        v.position = uint64_t(c.start * 4294967296.0);
        v.frequency = c.frequency;
        v.volume = c.volume;
        v.pan = c.pan;
        v.looping = c.looping;
        v.playing = true;
        // The filler shows that the mixer overwrites the output, silent frames included, and does
        // not add to what is there.
        std::vector<int16_t> out(c.expected.size(), 12345);
        ds::MixVoices(&v, 1, out.data(), int32_t(out.size() / 2));
        // In the half-step case the positions are 0, 0.5, 1, 1.5 and 2. At 1.5 the last sample,
        // 2000, is interpolated towards silence and gives 1000; a looping voice uses its first
        // sample there instead.
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(v.playing, c.playingAfter);
        if (!c.playingAfter) {
            EXPECT_EQ(v.position, 0u);
        }
    }
}

// Two voices at 30000 add up to 60000, which must stop at 32767 and not wrap to a negative value;
// the second frame does the same at the lower end. The frequency keeps its default, and the
// expected values rely on that being one sample per frame.
TEST(SoundMixer, SumsAreClampedAndStoppedVoicesAddNothing)
{
    const int16_t high[] = {30000, -30000};
    const int16_t other[] = {5000, 5000};
    ds::MixVoice v[3];
    for (int i = 0; i < 2; ++i) {
        v[i].data = high;
        v[i].length = 2;
        v[i].playing = true;
    }
    v[2].data = other;
    v[2].length = 2;  // not playing
    int16_t out[4];
    ds::MixVoices(v, 3, out, 2);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 32767);
    EXPECT_EQ(out[2], -32768);
    EXPECT_EQ(out[3], -32768);
    // A stopped voice is not moved on either.
    EXPECT_EQ(v[2].position, 0u);
}

TEST(SoundMixer, AChangeOfVolumeOrPanGlidesOver64Frames)
{
    // Constant data makes each output value show the gain of its frame, and 100 samples outlast
    // the 80 frames, so the end of the data plays no part.
    const std::vector<int16_t> data(100, 1000);
    ds::MixVoice v;
    v.data = data.data();
    v.length = 100;
    v.playing = true;
    // Marks the voice as already sounding at full gain, which makes the new volume and pan a
    // change to glide to.
    v.gainsSet = true;
    v.gainLeft = v.gainRight = 1.0f;
    v.volume = ds::VolumeSilent;
    v.pan = -2000;  // the target of the right channel is 0 as well
    std::vector<int16_t> out(80 * 2);
    ds::MixVoices(&v, 1, out.data(), 80);
    // 1000 x (64 - f - 1) / 64 on both channels: 984, 969, ... 500 at frame 31, 0 from frame 63.
    EXPECT_EQ(out[0], 984);
    EXPECT_EQ(out[2], 969);
    EXPECT_EQ(out[31 * 2], 500);
    EXPECT_EQ(out[31 * 2 + 1], 500);
    // One step before the end of the glide: 1000 / 64 is 15.6, rounded to 16.
    EXPECT_EQ(out[62 * 2], 16);
    EXPECT_EQ(out[63 * 2], 0);
    EXPECT_EQ(out[79 * 2 + 1], 0);
}

TEST(SoundMixer, AttenuationGains)
{
    EXPECT_FLOAT_EQ(ds::AttenuationGain(0), 1.0f);
    EXPECT_NEAR(ds::AttenuationGain(-2000), 0.1f, 1e-6);
    EXPECT_NEAR(ds::AttenuationGain(-1000), 0.316228f, 1e-6);
    // The formula would still give 0.00001 here, but -100 dB and everything below count as exact
    // silence.
    EXPECT_EQ(ds::AttenuationGain(-10000), 0.0f);
    EXPECT_EQ(ds::AttenuationGain(-20000), 0.0f);
}

class SoundDeviceTest : public GameTest {
protected:
    // The offline device is chosen before any test opens one, so these tests need no sound output.
    void SetUp() override
    {
        GameTest::SetUp();
        ds::UseOfflineDevice(true);
    }

    // Moves the playing buffers on by this many frames and drops the sound.
    static void Render(int32_t frames)
    {
        std::vector<int16_t> out(size_t(frames) * 2);
        ds::RenderFrames(out.data(), frames);
    }
    // A constant level of 100 rather than a rising one, 4410 samples long, which is enough for the
    // 2040 samples of the fastest case below.
    std::vector<int16_t> ramp = std::vector<int16_t>(4410, 100);
};

TEST_F(SoundDeviceTest, NoBuffersWithoutAnOpenDevice)
{
    // 0 is the handle for no buffer.
    EXPECT_EQ(ds::CreateBuffer(ramp.data(), 10, ds::Location::Software), 0);
    ASSERT_TRUE(ds::OpenDevice());
    const ds::Buffer b = ds::CreateBuffer(ramp.data(), 10, ds::Location::Software);
    EXPECT_NE(b, 0);
    ds::CloseDevice();
    // Closing the device ends its buffers: the old handle is refused by later calls without harm.
    EXPECT_FALSE(ds::IsPlaying(b));
    EXPECT_FALSE(ds::Play(b, false));
}

TEST_F(SoundDeviceTest, PositionFollowsTheClampedFrequency)
{
    ASSERT_TRUE(ds::OpenDevice());
    const ds::Buffer b = ds::CreateBuffer(ramp.data(), uint32_t(ramp.size()), ds::Location::Software);
    struct {
        uint32_t asked;
        uint32_t bytesAfter450Frames;
    } const cases[] = {{44100, 900}, {22050, 450}, {50, 2}, {300000, 4080}, {0, 900}};
    // Positions are bytes: at 22,050 Hz 450 frames move 225 samples, or 450 bytes. A request for 0
    // plays like 44,100 Hz.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        // The buffer is shared by all cases, so each one rewinds it before playing and stops it
        // afterwards.
        ds::SetPosition(b, 0);
        ds::SetFrequency(b, c.asked);
        ds::Play(b, false);
        Render(450);
        // 50 Hz plays at the lowest 100 Hz (1.02 samples on), 300,000 at the
        // highest 200,000 (2040.8); the cursor shows whole samples.
        EXPECT_EQ(ds::GetPosition(b), c.bytesAfter450Frames);
        ds::Stop(b);
    }
}

TEST_F(SoundDeviceTest, AOneShotStopsAtItsEndWithThePositionBackAtTheStart)
{
    ASSERT_TRUE(ds::OpenDevice());
    const ds::Buffer b = ds::CreateBuffer(ramp.data(), 100, ds::Location::Software);
    ASSERT_TRUE(ds::Play(b, false));
    Render(60);
    EXPECT_TRUE(ds::IsPlaying(b));
    EXPECT_EQ(ds::GetPosition(b), 120u);
    // Only 40 samples are left, so the end falls inside this rendering.
    Render(60);
    EXPECT_FALSE(ds::IsPlaying(b));
    EXPECT_EQ(ds::GetPosition(b), 0u);
    ds::SetPosition(b, 200);  // sample 100 lies outside: refused
    EXPECT_EQ(ds::GetPosition(b), 0u);
    // Byte 198 is the last sample, 99, and is accepted while the buffer is stopped.
    ds::SetPosition(b, 198);
    EXPECT_EQ(ds::GetPosition(b), 198u);
}

TEST_F(SoundDeviceTest, HardwareBuffersAndDuplicates)
{
    // The count is set before the device is opened. Created and duplicated hardware buffers each
    // take one of these.
    ds::SetHardwareBufferCount(2);
    ASSERT_TRUE(ds::OpenDevice());
    EXPECT_EQ(ds::FreeHardwareBuffers(), 2);
    const ds::Buffer hw = ds::CreateBuffer(ramp.data(), 100, ds::Location::Hardware);
    ASSERT_NE(hw, 0);
    EXPECT_EQ(ds::FreeHardwareBuffers(), 1);
    ds::SetFrequency(hw, 22050);
    ds::SetVolume(hw, -600);
    ds::Play(hw, false);
    Render(20);

    // A duplicate shares the data and the settings, not the play state.
    const ds::Buffer dup = ds::DuplicateBuffer(hw);
    ASSERT_NE(dup, 0);
    EXPECT_EQ(ds::FreeHardwareBuffers(), 0);
    EXPECT_FALSE(ds::IsPlaying(dup));
    EXPECT_EQ(ds::GetPosition(dup), 0u);
    // 20 frames at 22,050 Hz are 10 samples, or 20 bytes.
    EXPECT_EQ(ds::GetPosition(hw), 20u);
    EXPECT_EQ(ds::DuplicateBuffer(hw), 0);  // no hardware buffer left
    EXPECT_EQ(ds::CreateBuffer(ramp.data(), 10, ds::Location::Hardware), 0);

    // Played alone, the duplicate sounds at the original's -6 dB.
    ds::Stop(hw);
    // Byte 10 is sample 5. One frame moves it to 5.5, which still shows as byte 10, and the level
    // is 100 x 0.5012, or 50.
    ds::SetPosition(dup, 10);
    ds::Play(dup, false);
    int16_t out[2];
    ds::RenderFrames(out, 1);
    EXPECT_EQ(out[0], 50);
    EXPECT_EQ(ds::GetPosition(dup), 10u);  // half a sample on at 22,050 Hz

    // Releasing the original gives back only its own hardware buffer. The shared samples must
    // outlive it, as the duplicate goes on playing.
    ds::ReleaseBuffer(hw);
    EXPECT_EQ(ds::FreeHardwareBuffers(), 1);
    EXPECT_TRUE(ds::IsPlaying(dup));
    ds::ReleaseBuffer(dup);
    EXPECT_EQ(ds::FreeHardwareBuffers(), 2);
}

TEST_F(SoundDeviceTest, CallsAreRecorded)
{
    std::vector<ds::DeviceCall> log;
    ds::RecordCalls(&log);
    ASSERT_TRUE(ds::OpenDevice());
    const ds::Buffer b = ds::CreateBuffer(ramp.data(), 7, ds::Location::Software);
    ds::SetPan(b, 20000);
    ds::Play(b, true);
    ds::ReleaseBuffer(b);
    // Opening the device is not recorded. Create carries the number of samples, Play the looping
    // flag, and the pan appears as asked for, beyond the 10000 of full right.
    const std::vector<ds::DeviceCall> expected = {
        {ds::Call::Create, b, 7}, {ds::Call::SetPan, b, 20000}, {ds::Call::Play, b, 1}, {ds::Call::Release, b, 0}};
    EXPECT_EQ(log, expected);
}

// The presence test goes through SDL: its dummy driver is an output, a
// driver that does not exist is none.
using SoundDevicePresence = GameTest;

TEST_F(SoundDevicePresence, FollowsWhetherSdlCanOpenAnOutput)
{
    {
        // The inner block ends this driver choice before the next one is made.
        ScopedAudioDriver none("no-such-output");
        EXPECT_FALSE(ds::IsPresent());
        EXPECT_FALSE(ds::OpenDevice());
    }
    ScopedAudioDriver dummy("dummy");
    EXPECT_TRUE(ds::IsPresent());
    ASSERT_TRUE(ds::OpenDevice());
    // The temporary vector lasts until the end of this statement; the buffer is never played.
    EXPECT_NE(ds::CreateBuffer(std::vector<int16_t>(100).data(), 100, ds::Location::Software), 0);
    ds::CloseDevice();
    EXPECT_FALSE(ds::DeviceOpen());
}

}  // namespace
