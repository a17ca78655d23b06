// The sound and music manager over the module player: the playlist, the
// start of the output on the game's driver or the silent one, the effects,
// the songs with their gap, and the stop before the process ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "SoundTestSetup.h"
#include "SoundTestSong.h"
#include "TempDir.h"
#include "platform/MessageBox.h"
#include "platform/MultimediaTimer.h"
#include "platform/TestHooks.h"
#include "shell/Log.h"
#include "shell/Shell.h"
#include "sound/DsDriver.h"
#include "sound/SoundManager.h"
#include "tools/SoundFiles.h"
#include "tools/SoundRender.h"

namespace {

// Runs the sound manager against real files in a temporary folder and checks it through its log,
// its state and the voices of the driver. Effects and songs are written first, then the playlist
// is listed and the output is started, as both read the folders at that moment. After that the
// tests act as the main loop: they render a little virtual time, call UpdateMusic, and move the
// test clock to pass the gap between songs. Message boxes go to a hook that keeps their texts here
// and gives a preset answer, so no test waits for a user.
std::vector<std::string> Boxes;
int BoxAnswer = win::IDOK;
// Boxes and BoxAnswer are outside the fixture because the hook is a plain function, with no object
// through which it could reach members.
int AnswerBox(const char*, const char* text, win::BoxButtons)
{
    Boxes.push_back(text);
    return BoxAnswer;
}

class SoundManagerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SoundOn = 1;
        // The list and the answer outlive a test, so both are put back here. One test leaves the
        // answer at IDCANCEL.
        Boxes.clear();
        BoxAnswer = win::IDOK;
        win::SetMessageBoxHook(AnswerBox);
    }

    // Every effect as a short tone, but the ones left out.
    void WriteEffects(std::vector<std::string> leftOut = {})
    {
        // A square wave with a period of 20 samples, 200 samples long: about 9 ms at 22050 Hz.
        std::vector<int16_t> tone(200);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = int16_t((i % 20 < 10) ? 3000 : -3000);
        std::vector<std::string> names = {"nosound.wav"};
        // Entries of the table with an empty name have no file and are passed over.
        for (const SoundEffectEntry& e : SoundEffectTable)
            if (e.name[0])
                names.push_back(e.name);
        std::filesystem::create_directories("SOUNDS");
        // nosound.wav is shorter, to be told apart.
        for (const std::string& n : names) {
            if (std::find(leftOut.begin(), leftOut.end(), n) != leftOut.end())
                continue;
            // A failed ASSERT leaves this helper and not the test that called it, which goes on
            // with the files written so far.
            ASSERT_TRUE(
                WriteFileBytes("SOUNDS/" + n, MakeWav(n == "nosound.wav" ? std::vector<int16_t>(123) : tone, 22050)));
        }
    }

    static void WriteSong(const std::string& name, const XmModule& m)
    {
        std::filesystem::create_directories("MUSIC");
        ASSERT_TRUE(WriteFileBytes("MUSIC/" + name, MakeXm(m)));
    }

    // The effects and SMELLS.XM, in the playlist.
    void WriteEffectsAndOneSong(int rows)
    {
        WriteEffects();
        WriteSong("SMELLS.XM", TinySong(rows));
        // Listed after the song is written, since the playlist takes the files that are in the
        // folder at this call.
        InitMusicPlaylist();
    }

    // The game's driver on the offline device, in virtual time.
    void StartOffline()
    {
        // The files must exist before the start, which loads the effects.
        WriteEffects();
        ASSERT_TRUE(StartOfflineSound());
    }

    static std::string Log()
    {
        // Lines may still be waiting in memory, so they are flushed before the file is read.
        FlushLog();
        return ReadFile("tessaranlog.txt");
    }

    static int Count(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    // Passes of the main loop, each 5 ms of virtual time apart.
    void Passes(int n)
    {
        std::vector<int16_t> pcm;
        for (int i = 0; i < n; ++i) {
            clock.Render(5, pcm);
            // Render appends to the vector. The sound is not looked at here, so it is dropped
            // after each pass.
            pcm.clear();
            UpdateMusic();
        }
    }

    OfflineClock clock;
};

// Indexes run from 0 to 500. The names are numbered with three digits, so their sorted order is
// the order of the numbers and index 500 is 500.xm.
TEST_F(SoundManagerTest, APlaylistOf600FilesCounts501AndWrapsBothWays)
{
    std::filesystem::create_directories("MUSIC");
    for (int i = 0; i < 600; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "MUSIC/%03d.xm", i);
        WriteFile(name, "");
    }
    InitMusicPlaylist();
    EXPECT_EQ(MusicPlaylist.count, 501);
    SoundState.MusicIndex = 500;
    EXPECT_EQ(NextMusicFile(), 0);
    EXPECT_EQ(MusicPlaylist.path, "MUSIC\\000.xm");
    EXPECT_EQ(PreviousMusicFile(), 500);
    EXPECT_EQ(MusicPlaylist.path, "MUSIC\\500.xm");
    // A negative index gives the last file. 1002 is twice 501 and gives the first.
    EXPECT_EQ(MusicPlaylist.Select(-7), 500);
    EXPECT_EQ(MusicPlaylist.Select(1002), 0);
}

TEST_F(SoundManagerTest, ThePlaylistMatchesWithoutRegardToCaseInSortedOrder)
{
    // A folder with a matching name, which must not be counted as a song.
    std::filesystem::create_directories("music/e.xm");
    for (const char* f : {"music/b.XM", "music/A.xm", "music/c.xml", "music/d.mod", "music/smells.xm"})
        WriteFile(f, "");
    InitMusicPlaylist();
    EXPECT_EQ(MusicPlaylist.count, 3);
    EXPECT_EQ(MusicPlaylist.path, "MUSIC\\A.xm");
    EXPECT_EQ(MusicPlaylist.Select(1), 1);
    EXPECT_EQ(MusicPlaylist.path, "MUSIC\\b.XM");
    EXPECT_EQ(DefaultMusicIndex(), 2);
    EXPECT_EQ(MusicPlaylist.path, "MUSIC\\smells.xm");
    // A failed search does not keep the earlier choice: the index goes to 0 and the path becomes
    // empty.
    EXPECT_FALSE(MusicPlaylist.Find("none.xm"));
    EXPECT_EQ(MusicPlaylist.index, 0);
    EXPECT_EQ(MusicPlaylist.path, "");

    // The folder holds fewer files now: the search stops at the last.
    std::filesystem::remove("music/smells.xm");
    std::filesystem::remove("music/b.XM");
    // The count of three is still the one from the listing, so index 2 is accepted and returned,
    // while the path is that of the last file left.
    EXPECT_EQ(MusicPlaylist.Select(2), 2);
    EXPECT_EQ(MusicPlaylist.path, "MUSIC\\A.xm");
}

TEST_F(SoundManagerTest, WithoutMusicTheDefaultIndexIs0AndNothingIsSelected)
{
    InitMusicPlaylist();
    EXPECT_EQ(MusicPlaylist.count, 0);
    SetDefaultMusicSettings();
    EXPECT_EQ(SoundState.MusicOn, 1);
    EXPECT_EQ(SoundState.MusicVolume, 50);
    EXPECT_EQ(SoundState.MusicIndex, 0);
    EXPECT_EQ(MusicPlaylist.Select(5), 0);
    EXPECT_EQ(MusicPlaylist.path, "");
}

TEST_F(SoundManagerTest, TheMusicVolumeIsBroughtInto0To100)
{
    const struct {
        int32_t asked, given;
    } cases[] = {{-10, 0}, {130, 100}, {0, 0}, {100, 100}, {55, 55}};
    for (const auto& c : cases)
        EXPECT_EQ(SetMusicVolume(c.asked), c.given) << c.asked;
}

// The playlist and its log lines do not need the sound, but the module does. A.XM sorts before
// SMELLS.XM, so the default song is number 1.
TEST_F(SoundManagerTest, WithEffectsOffAndMusicOnNoModuleIsLoaded)
{
    SoundOn = 0;
    WriteSong("A.XM", TinySong(8));
    WriteSong("SMELLS.XM", TinySong(8));
    InitMusicPlaylist();
    SetDefaultMusicSettings();
    StartMusicFromConfig();
    const std::string log = Log();
    EXPECT_NE(log.find("MUSIC\\*.xm files quantity = 2\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Music file number 1 is MUSIC\\SMELLS.XM\r\n"), std::string::npos) << log;
    // This line is written when a module was loaded, so its absence shows that the load was not
    // tried.
    EXPECT_EQ(log.find("Number of Music Voices"), std::string::npos) << log;
    EXPECT_EQ(SoundState.MusicModule, nullptr);
    EXPECT_EQ(SoundState.MusicOn, 1);
    EXPECT_EQ(SoundState.MusicFileCount, 2);
    PlaySoundEffect(SoundError);
    EXPECT_EQ(RequestedEffects(), std::vector<int32_t>{SoundError});
}

TEST_F(SoundManagerTest, TheGameDriverStartsOnTheDevice)
{
    StartOffline();
    EXPECT_EQ(md_driver, &DirectSoundDriver);
    EXPECT_NE(Log().find("Sound&Music: using DirectSound for 16 bit normal stereo sound at 44100 Hz\r\n"),
              std::string::npos);
    EXPECT_EQ(SoundState.EffectCount, 14);
    for (int k = 0; k < SoundEffectCount; ++k)
        EXPECT_NE(SoundState.EffectSample[k], nullptr) << k;
    EXPECT_TRUE(Boxes.empty());
}

// The silent driver must take the whole path of the real one, so that the callers need no special
// case: effects load, requests are accepted, and a song plays to its end.
TEST_F(SoundManagerTest, WithoutADeviceTheSilentDriverPlaysEffectsAndMusic)
{
    ScopedAudioDriver none("no-such-output");
    WriteEffectsAndOneSong(8);
    ASSERT_EQ(SoundSystemInit(), 1);
    EXPECT_EQ(md_driver, &drv_nos);
    EXPECT_NE(Log().find("Sound&Music: using No Sound for 16 bit normal stereo sound at 44100 Hz\r\n"),
              std::string::npos);
    // The software flags let the silent driver load the effects.
    EXPECT_EQ(SoundState.EffectCount, 14);
    EXPECT_NE(SoundState.EffectSample[SoundError], nullptr);
    PlaySoundEffect(SoundError);
    StartMusicFile();
    EXPECT_NE(SoundState.MusicModule, nullptr);
    EXPECT_NE(Log().find("Number of Music Voices = 2\r\n"), std::string::npos);
    // Without a device the song advances with each pass, not with time.
    for (int i = 0; i < 200 && MusicPlaying(); ++i)
        UpdateMusic();
    EXPECT_FALSE(MusicPlaying());
    EXPECT_TRUE(Boxes.empty());
}

// Here a device is present but its opening fails. The start must still return 1, with the silent
// driver chosen and no question to the user.
TEST_F(SoundManagerTest, ADeviceThatCannotStartLeavesTheSilentDriver)
{
    WriteEffects();
    ds::UseOfflineDevice(true);
    ds::FailDeviceOpen(true);
    ASSERT_EQ(SoundSystemInit(), 1);
    EXPECT_EQ(md_driver, &drv_nos);
    EXPECT_NE(Log().find("using No Sound"), std::string::npos);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(SoundManagerTest, AMissingEffectTakesNosoundWithoutAQuestion)
{
    WriteEffects({"error.wav"});
    ASSERT_TRUE(StartOfflineSound());
    EXPECT_TRUE(Boxes.empty());
    ASSERT_NE(SoundState.EffectSample[SoundError], nullptr);
    // The 123 samples of nosound.wav set it apart from the tones of 200 samples, so the length
    // tells which file was loaded.
    EXPECT_EQ(SoundState.EffectSample[SoundError]->length, 123u);  // nosound.wav
}

// With the substitute gone too, the user is asked. OK leaves that one sample null and goes on with
// the next effects.
TEST_F(SoundManagerTest, AnEffectWithoutNosoundAsksAndOkGoesOnWithoutIt)
{
    WriteEffects({"error.wav", "nosound.wav"});
    ASSERT_TRUE(StartOfflineSound());
    ASSERT_EQ(Boxes.size(), 1u);
    // The first 30 characters end within the file name, which is enough to know the effect without
    // fixing the rest of the message.
    EXPECT_EQ(Boxes[0].substr(0, 30), "Wavload error in file error.wa");
    EXPECT_EQ(SoundState.EffectSample[SoundError], nullptr);
    EXPECT_NE(SoundState.EffectSample[SoundLose], nullptr);
    // Still 14 with one sample null, so the count does not tell how many effects can be heard.
    // Test the sample itself.
    EXPECT_EQ(SoundState.EffectCount, 14);
    // Asking for the effect without a sample must start neither effect voice.
    PlaySoundEffect(SoundError);
    EXPECT_EQ(DsVoices[30].kick, 0);
    EXPECT_EQ(DsVoices[31].kick, 0);
}

TEST_F(SoundManagerTest, CancelInTheEffectBoxEndsTheProgram)
{
    WriteEffects({"menuon.wav", "nosound.wav"});
    BoxAnswer = win::IDCANCEL;
    // EXPECT_EXIT runs the call in a child process, so the exit ends that process and the other
    // tests go on.
    EXPECT_EXIT(StartOfflineSound(), ::testing::ExitedWithCode(0), "");
}

// The two effect voices are taken in turn, whether or not the older sound has ended: the third
// effect replaces the first on voice 30. No time is rendered between the calls, so the state read
// is the one each request left.
TEST_F(SoundManagerTest, ThreeQuickEffectsPlayOnVoices30Then31Then30)
{
    StartOffline();
    PlaySoundEffect(SoundMenuOn);
    EXPECT_EQ(DsVoices[30].kick, 1);
    EXPECT_EQ(DsVoices[30].handle, SoundState.EffectSample[SoundMenuOn]->handle);
    EXPECT_EQ(DsVoices[31].kick, 0);
    PlaySoundEffect(SoundError);
    EXPECT_EQ(DsVoices[31].kick, 1);
    EXPECT_EQ(DsVoices[31].handle, SoundState.EffectSample[SoundError]->handle);
    // Each WAV was written at 22050 Hz, so the playing rate comes with the effect and not from its
    // file.
    EXPECT_EQ(DsVoices[31].frequency, 11025u);
    PlaySoundEffect(SoundScoreUp);
    EXPECT_EQ(DsVoices[30].handle, SoundState.EffectSample[SoundScoreUp]->handle);
    EXPECT_EQ(DsVoices[30].frequency, 22050u);
    // Full volume and centred.
    EXPECT_EQ(DsVoices[30].volume, 64);
    EXPECT_EQ(DsVoices[30].pan, 128);
    EXPECT_EQ(RequestedEffects(), (std::vector<int32_t>{SoundMenuOn, SoundError, SoundScoreUp}));
}

// The request is recorded before any check of the sound switch or the range, so 99 and -1 appear
// in the list as asked, and neither may lead to a sample.
TEST_F(SoundManagerTest, EffectsAskedForAreRecordedWhateverTheSound)
{
    SoundOn = 0;
    PlaySoundEffect(SoundUnitDrop);
    PlaySoundEffect(99);
    PlaySoundEffect(-1);
    EXPECT_EQ(RequestedEffects(), (std::vector<int32_t>{SoundUnitDrop, 99, -1}));
    ResetSoundState();
    EXPECT_TRUE(RequestedEffects().empty());
}

TEST_F(SoundManagerTest, ASongStartsAtTheSavedVolumeWithTheEffectVoicesKept)
{
    WriteSong("SMELLS.XM", TinySong(64));
    InitMusicPlaylist();
    StartOffline();
    // Set before the song is started, which applies the stored volume to the new module.
    SoundState.MusicVolume = 50;
    StartMusicFile();
    ASSERT_NE(SoundState.MusicModule, nullptr);
    EXPECT_EQ(SoundState.MusicModule->volume, 64);  // 50 of 100 is 64 of 128
    EXPECT_EQ(SoundState.MusicTicking.load(), 1);
    const std::string log = Log();
    // Searched for as one string, so the three lines must follow each other directly and in this
    // order.
    EXPECT_NE(log.find("Music file number 0 is MUSIC\\SMELLS.XM\r\nNumber of Music Voices = 2\r\n"
                       "Music speed = 1  bpm = 125\r\n"),
              std::string::npos)
        << log;
    PlaySoundEffect(SoundMenuOn);
    EXPECT_EQ(DsVoices[30].kick, 1);
    // SetMusicVolume changes the playing module at once, 100 becoming 128, and returns the value
    // brought into range. Storing it is left to the caller.
    SoundState.MusicVolume = SetMusicVolume(100);
    EXPECT_EQ(SoundState.MusicModule->volume, 128);
}

TEST_F(SoundManagerTest, AModuleThatCannotBeLoadedIsOnlyLogged)
{
    std::filesystem::create_directories("MUSIC");
    WriteFile("MUSIC/BAD.XM", "this is no module");
    InitMusicPlaylist();
    StartOffline();
    // Off beforehand, to show that a failed start does not switch the music on.
    SoundState.MusicOn = 0;
    StartMusicFile();
    EXPECT_EQ(SoundState.MusicModule, nullptr);
    EXPECT_EQ(SoundState.MusicOn, 0);
    const std::string log = Log();
    EXPECT_NE(log.find("Error: "), std::string::npos) << log;
    // The speed line is written even without a module, with 0 as the speed.
    EXPECT_NE(log.find("Music speed = 0  bpm = "), std::string::npos) << log;
    EXPECT_TRUE(Boxes.empty());
}

// The gap is counted on the test clock, which rendering does not move: if the 5 ms of a pass
// counted, 2999 + 5 would already be past 3000.
TEST_F(SoundManagerTest, ASongThatEndsIsFollowedByTheNextAfter3000Ms)
{
    WriteSong("A.XM", TinySong(4));
    WriteSong("B.XM", TinySong(4));
    InitMusicPlaylist();
    StartOffline();
    StartMusicFile();
    // The limit of 100 passes, 500 ms, keeps a song that does not end from hanging the test. The
    // ASSERT below then reports it.
    for (int i = 0; i < 100 && MusicPlaying(); ++i)
        Passes(1);
    ASSERT_FALSE(MusicPlaying());
    Passes(1);
    AdvanceTestClock(2999);
    Passes(1);
    EXPECT_EQ(Count(Log(), "Music file number"), 1);
    AdvanceTestClock(1);
    Passes(1);
    EXPECT_NE(Log().find("Music file number 1 is MUSIC\\B.XM\r\n"), std::string::npos);
    EXPECT_TRUE(MusicPlaying());
    // After the last comes the first.
    for (int i = 0; i < 100 && MusicPlaying(); ++i)
        Passes(1);
    AdvanceTestClock(3000);
    Passes(1);
    // Once for the first start and once for the return from B, the last song.
    EXPECT_EQ(Count(Log(), "Music file number 0 is MUSIC\\A.XM"), 2);
}

// A's end leads to B, which fails. The playlist stays on B for good: two log entries in all,
// although the music is still switched on.
TEST_F(SoundManagerTest, AModuleThatCannotBeLoadedStopsThePlaylist)
{
    WriteSong("A.XM", TinySong(4));
    WriteFile("MUSIC/B.XM", "no module");
    WriteSong("C.XM", TinySong(4));
    InitMusicPlaylist();
    StartOffline();
    StartMusicFile();
    for (int i = 0; i < 100 && MusicPlaying(); ++i)
        Passes(1);
    AdvanceTestClock(3000);
    Passes(1);
    EXPECT_NE(Log().find("Music file number 1 is MUSIC\\B.XM\r\nError: "), std::string::npos);
    // Nothing played, so no gap and no next song.
    AdvanceTestClock(10000);
    Passes(3);
    EXPECT_EQ(Count(Log(), "Music file number"), 2);
    EXPECT_EQ(SoundState.MusicOn, 1);
}

// Unlike the case above, a song was playing when the broken module was chosen. The next pass sees
// that it has stopped and starts the gap, so the playlist goes on to C after 3000 ms.
TEST_F(SoundManagerTest, AModuleTheCheckRefusesIsAFailedLoadAndTheNextSongFollows)
{
    // B's envelope sustains on a point it does not have, which the player
    // would read past its envelope arrays.
    XmModule bad = TinySong(64);
    bad.instruments[0].volume.points = {{0, 64}, {4, 32}, {8, 0}};
    // Three points have the indexes 0 to 2, so 255 refers to none of them.
    bad.instruments[0].volume.sustain = 255;
    WriteSong("A.XM", TinySong(64));
    WriteSong("B.XM", bad);
    WriteSong("C.XM", TinySong(4));
    InitMusicPlaylist();
    StartOffline();
    StartMusicFile();
    Passes(3);
    ASSERT_TRUE(MusicPlaying());
    // ">>" while A plays.
    NextMusicFile();
    StartMusicFile();
    EXPECT_EQ(SoundState.MusicModule, nullptr);
    EXPECT_NE(Log().find("Music file number 1 is MUSIC\\B.XM\r\n"
                         "Error: instrument 1: volume envelope sustain point 255 past its 3 points\r\n"
                         "Music speed = 0  bpm = "),
              std::string::npos)
        << Log();
    EXPECT_TRUE(Boxes.empty());
    Passes(1);
    AdvanceTestClock(3000);
    Passes(1);
    EXPECT_NE(Log().find("Music file number 2 is MUSIC\\C.XM\r\nNumber of Music Voices = 2\r\n"), std::string::npos);
    EXPECT_TRUE(MusicPlaying());
    // Effects go on as ever.
    PlaySoundEffect(SoundMenuOn);
    EXPECT_EQ(DsVoices[30].kick, 1);
}

// A stop by the user clears MusicOn and so differs from a song that ends: even after 10 seconds
// the log shows the one start.
TEST_F(SoundManagerTest, TheStopButtonEndsTheMusicWithNoFollowUp)
{
    WriteSong("A.XM", TinySong(64));
    WriteSong("B.XM", TinySong(64));
    InitMusicPlaylist();
    StartOffline();
    StartMusicFile();
    Passes(3);
    StopMusic();
    EXPECT_EQ(SoundState.MusicOn, 0);
    EXPECT_EQ(SoundState.MusicModule, nullptr);
    AdvanceTestClock(10000);
    Passes(3);
    EXPECT_EQ(Count(Log(), "Music file number"), 1);
    // Effects go on.
    PlaySoundEffect(SoundMenuOn);
    EXPECT_EQ(DsVoices[30].kick, 1);
}

TEST_F(SoundManagerTest, StoppingOrChangingTheSongFadesItsVoicesOutWithoutAStep)
{
    // A song of one held level, so that every step of the output is the
    // stop's.
    XmModule m = TinySong(64);
    // With every sample at 12000 the wave has no steps of its own, so a jump in the output can
    // come from nothing but the stop.
    m.instruments[0].samples[0].data.assign(64, 12000);
    WriteSong("A.XM", m);
    WriteSong("B.XM", m);
    InitMusicPlaylist();
    StartOffline();
    SoundState.MusicVolume = SetMusicVolume(100);
    const struct {
        const char* name;
        void (*stop)();
    } cases[] = {{"the stop item", StopMusic}, {"the next song", [] {
                                                   NextMusicFile();
                                                   StartMusicFile();
                                               }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case moves the index on, so each one is set back to A. The first leaves
        // MusicOn at 0 and the second is still heard, so StartMusicFile does not depend on that
        // switch.
        SoundState.MusicIndex = 0;
        StartMusicFile();
        std::vector<int16_t> pcm;
        clock.Render(200, pcm);
        // The output is stereo, two values for each frame, so this is the number of frames before
        // the stop, and stop * 2 - 2 is the last left value.
        const size_t stop = pcm.size() / 2;
        const int16_t level = pcm[stop * 2 - 2];
        // A clear level is needed first, as silence would meet the checks below without any fade.
        ASSERT_GT(level, 2000);
        c.stop();
        clock.Render(8, pcm);
        // From the level down to silence in small steps, both channels.
        int32_t largest = 0;
        // Compares each value with the one of the same channel a frame earlier. The first pair
        // spans the stop itself, which works because both renders went into one vector.
        for (size_t i = stop * 2; i < pcm.size(); ++i)
            largest = std::max(largest, std::abs(pcm[i] - pcm[i - 2]));
        // At a level of 5000 no step may exceed 100, so the fade needs at least 50 frames. The 8
        // ms rendered hold about 350.
        EXPECT_LE(largest, level / 50);
        EXPECT_EQ(pcm[pcm.size() - 2], 0);
        EXPECT_EQ(pcm[pcm.size() - 1], 0);
    }
}

// A song that jumps back would repeat without end and the playlist would not move on, so the jump
// is treated as the end of the song.
TEST_F(SoundManagerTest, AJumpBackToAnEarlierOrderEndsTheSong)
{
    XmModule m = TinySong(8);
    m.patterns.push_back(m.patterns[0]);
    // Cells are stored row by row with two channels, so 7 * 2 + 1 is the second channel of the
    // last row. Effect 0x0B is the position jump of the XM format.
    m.patterns[1].cells[7 * 2 + 1] = XmCell{0, 0, 0, 0x0B, 0};  // row 7: to order 0
    m.orders = {0, 1};
    WriteSong("A.XM", m);
    WriteSong("B.XM", TinySong(8));
    InitMusicPlaylist();
    StartOffline();
    StartMusicFile();
    for (int i = 0; i < 200 && SoundState.MusicModule; ++i)
        Passes(1);
    EXPECT_EQ(SoundState.MusicModule, nullptr);  // stopped at the jump
    // No pass is needed before the clock moves, because the one that dropped the module also
    // started the gap.
    AdvanceTestClock(3000);
    Passes(1);
    EXPECT_NE(Log().find("Music file number 1 is MUSIC\\B.XM\r\n"), std::string::npos);
}

// Uses the real timer in place of virtual time, as the point is that no timer is left running and
// the device is closed once SoundStopForExit returns.
TEST_F(SoundManagerTest, TheStopBeforeExitJoinsTheTimerAndClosesTheDevice)
{
    ScopedAudioDriver dummy("dummy");
    WriteEffectsAndOneSong(64);
    ASSERT_EQ(SoundSystemInit(), 1);
    ASSERT_EQ(md_driver, &DirectSoundDriver);
    StartMusicFile();
    EXPECT_EQ(mm::RunningTimers(), 1);
    EXPECT_TRUE(ds::DeviceOpen());
    SoundStopForExit();
    EXPECT_EQ(mm::RunningTimers(), 0);
    EXPECT_FALSE(ds::DeviceOpen());
}

TEST_F(SoundManagerTest, TheProgramEndsCleanlyWhileMusicPlays)
{
    ScopedAudioDriver dummy("dummy");
    WriteEffectsAndOneSong(64);
    // Sound and music are started inside the statement, so the timer runs in the child process
    // that exits, and the exit has to cope with it there.
    EXPECT_EXIT(
        {
            SoundSystemInit();
            StartMusicFile();
            ExitProgram(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The header of a sample may claim any length or loop, whatever data follows. Impossible lengths
// must refuse the module, while empty samples and loops outside the data are accepted and must
// still play.
TEST_F(SoundManagerTest, CraftedModulesWithHugeOrEmptySamplesLoadSafelyOrAreRefused)
{
    struct Case {
        const char* name;
        void (*craft)(XmSample&);
        bool loads;
    };
    const Case cases[] = {
        {"a length past the library's limit", [](XmSample& s) { s.headerLengthBytes = 0x20000004; }, false},
        {"a length that wraps 32 bits", [](XmSample& s) { s.headerLengthBytes = 0xFFFFFFFE; }, false},
        {"an empty sample", [](XmSample& s) { s.data.clear(); s.loop = false; }, true},
        {"an empty looping sample", [](XmSample& s) { s.data.clear(); }, true},
        {"a loop past the end", [](XmSample& s) { s.loopStart = 10; s.loopLength = 5000; }, true},
        {"an empty loop", [](XmSample& s) { s.loopStart = 20; s.loopLength = 0; }, true},
        {"a loop starting past the end", [](XmSample& s) { s.loopStart = 900; s.loopLength = 10; }, true},
    };
    StartOffline();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since craft changes the sample in place and one defect must
        // not carry over into the next.
        XmModule m = TinySong(16);
        c.craft(m.instruments[0].samples[0]);
        WriteSong("CRAFTED.XM", m);
        // At most 30 voices for the module, which leaves 30 and 31 to the effects.
        MODULE* module = Player_Load("MUSIC/CRAFTED.XM", 30, 0);
        EXPECT_EQ(module != nullptr, c.loads);
        if (module) {
            // 200 ms at 44100 Hz are 200 * 441 / 10 = 8820 frames, or 17640 values in stereo.
            // Multiplying first keeps the division exact.
            EXPECT_EQ(PlayModule(module, clock, 200).size(), 200u * 441 / 10 * 2);
        }
    }
}

}  // namespace
