#include "sound/SoundManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "persist/FileStream.h"
#include "persist/GamePath.h"
#include "platform/MessageBox.h"
#include "platform/SoundDevice.h"
#include "shell/Clock.h"
#include "shell/Log.h"
#include "shell/Shell.h"
#include "sound/DsDriver.h"
#include "sound/XmCheck.h"

SoundStateRecord SoundState;
FileList MusicPlaylist;

namespace {

constexpr const char* MusicFolder = "MUSIC\\";
constexpr const char* MusicPattern = "*.xm";
constexpr int32_t MusicGapMs = 3000;
// Music on voices 0..29, the effects on 30 and 31.
constexpr int MusicVoices = 30, EffectVoices = 2;
// The driver's number in the player's list: ours first, the silent one second.
constexpr UWORD SilentDriverNumber = 2;

// The player's own tick, called from MusicTickHook.
MikMod_player_t LibraryTick = nullptr;
bool Registered = false;

void RegisterWithPlayer()
{
    // The player keeps its lists for the whole run; a second registration
    // of the last driver would link it to itself.
    if (Registered)
        return;
    MikMod_RegisterLoader(&load_xm);
    MikMod_RegisterDriver(&DirectSoundDriver);
    MikMod_RegisterDriver(&drv_nos);
    LibraryTick = MikMod_RegisterPlayer(MusicTickHook);
    Registered = true;
}

// The module's volume for the music volume 0..100: full at 100.
SWORD PlayerVolume(int32_t v) { return SWORD(v * 128 / 100); }

// The whole file at a game path; false when it cannot be opened or read.
bool ReadMusicFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FileStream f(path);
    if (!f.OpenRead())
        return false;
    const int32_t size = f.Size();
    if (size < 0)
        return false;
    bytes.resize(size_t(size));
    return f.Read(bytes.data(), size) == size;
}

void FreeMusicModule()
{
    if (SoundState.MusicModule) {
        Player_Stop();
        Player_Free(SoundState.MusicModule);
        SoundState.MusicModule = nullptr;
    }
}

}  // namespace

// ---- the one-shot timer ----

void OneShotTimer::Start(int32_t ms)
{
    start = GetTimeMs();
    duration = ms;
    fired = false;
}

bool OneShotTimer::Elapsed() const { return duration >= 0 && TimeDiff(GetTimeMs(), start) >= duration; }

bool OneShotTimer::FireOnce()
{
    if (fired || !Elapsed())
        return false;
    fired = true;
    return true;
}

// ---- start-up and shut-down ----

void InitMusicPlaylist() { MusicPlaylist = FileList(MusicFolder, MusicPattern); }

int32_t DefaultMusicIndex() { return MusicPlaylist.Find(DefaultMusicFile) ? MusicPlaylist.index : 0; }

void SetDefaultMusicSettings()
{
    SoundState.MusicOn = 1;
    SoundState.MusicVolume = 50;
    SoundState.MusicIndex = DefaultMusicIndex();
}

int32_t SoundSystemInit()
{
    md_device = 0;
    // The software flags only tell the player how to count voices (the
    // driver still mixes nothing); without them the silent driver fails and
    // effects do not load.
    md_mode = DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_MUSIC | DMODE_SOFT_SNDFX;
    RegisterWithPlayer();
    if (MikMod_Init("") != 0) {
        // Our driver was there but could not start: the silent one takes over.
        const bool retried = md_device != 0 && md_device != SilentDriverNumber;
        md_device = SilentDriverNumber;
        if (!retried || MikMod_Init("") != 0) {
            if (MessageBoxOkCancel("Sound Driver error: %s.\n", MikMod_strerror(MikMod_errno)) != win::IDOK)
                EndProgramFromSoundBox();
            return 0;
        }
    }
    SoundState.OutputRunning = 1;
    MikMod_SetNumVoices(MusicVoices, EffectVoices);
    LoadSoundEffects();
    SoundState.MusicTicking = 0;
    MikMod_EnableOutput();
    LogPrintf("Sound&Music: using %s for %d bit %s %s sound at %u Hz\r\n", md_driver->Name,
              (md_mode & DMODE_16BITS) ? 16 : 8, (md_mode & DMODE_INTERP) ? "interpolated" : "normal",
              (md_mode & DMODE_STEREO) ? "stereo" : "mono", unsigned(md_mixfreq));
    return 1;
}

void SoundSystemShutdown()
{
    if (!SoundState.OutputRunning)
        return;
    MikMod_DisableOutput();
    SoundState.MusicTicking = 0;
    FreeMusicModule();
    for (SAMPLE*& s : SoundState.EffectSample)
        if (s) {
            Sample_Free(s);
            s = nullptr;
        }
    MikMod_Exit();
    SoundState.OutputRunning = 0;
}

void SoundStopForExit()
{
    if (!SoundState.OutputRunning)
        return;
    // The player itself is left as it is; its timer thread and the device
    // are what must not outlive the exit.
    MikMod_DisableOutput();
    ds::CloseDevice();
}

void EndProgramFromSoundBox()
{
    SoundStopForExit();
    std::exit(0);
}

SAMPLE* SoundPath(const char* name)
{
    char path[80];
    std::snprintf(path, sizeof path, "SOUNDS\\%s", name);
    return Sample_Load(HostPath(path).c_str());
}

// ---- music ----

MODULE* LoadCheckedModule(const uint8_t* data, size_t size, std::string& error)
{
    error = XmModuleFault(data, size);
    if (!error.empty())
        return nullptr;
    MikMod_errno = 0;
    MODULE* m = Player_LoadMem(reinterpret_cast<const char*>(data), int(size), MusicVoices, 0);
    // An empty file fails without a reason.
    if (!m)
        error = MikMod_strerror(MikMod_errno != 0 ? MikMod_errno : MMERR_NOT_A_MODULE);
    return m;
}

void StartMusicFromConfig()
{
    SoundState.MusicFileCount = MusicPlaylist.count;
    LogPrintf("%s%s files quantity = %i\r\n", MusicPlaylist.folder.c_str(), MusicPlaylist.pattern.c_str(),
              MusicPlaylist.count);
    if (SoundState.MusicOn == 1) {
        SoundState.MusicVolume = SetMusicVolume(SoundState.MusicVolume);
        StartMusicFile();
    }
}

void StartMusicFile()
{
    SoundState.MusicIndex = MusicPlaylist.Select(SoundState.MusicIndex);
    LogPrintf("Music file number %i is %s\r\n", MusicPlaylist.index, MusicPlaylist.path.c_str());
    if (!SoundState.OutputRunning)
        return;
    MikMod_DisableOutput();
    SoundState.MusicTicking = 0;
    FreeMusicModule();
    // The bytes checked are the bytes loaded.
    std::vector<uint8_t> bytes;
    std::string error = MikMod_strerror(MMERR_OPENING_FILE);
    MODULE* m = ReadMusicFile(MusicPlaylist.path, bytes) ? LoadCheckedModule(bytes.data(), bytes.size(), error) : nullptr;
    SoundState.MusicModule = m;
    if (m) {
        // Loading gave the module as many voices as it has channels, which
        // moved the effect voices: they go back to 30 and 31.
        MikMod_SetNumVoices(MusicVoices, EffectVoices);
        LogPrintf("Number of Music Voices = %i\r\n", int(m->numchn));
        // Starting turns the output on; no tick runs before MusicTicking.
        Player_Start(m);
        // The saved volume belongs to the song just started.
        Player_SetVolume(PlayerVolume(SoundState.MusicVolume));
        SoundState.SongPosition = 0;
        SoundState.RowPosition = 0;
        SoundState.LastSongPosition = 0;
        SoundState.MusicOn = 1;
        SoundState.MusicTicking.store(1, std::memory_order_release);
    } else {
        LogPrintf("Error: %s\r\n", error.c_str());
    }
    LogPrintf("Music speed = %i  bpm = %i\r\n", m ? int(m->sngspd) : 0, m ? int(m->bpm) : int(md_bpm));
    MikMod_EnableOutput();
}

void StopMusic()
{
    if (!SoundState.OutputRunning) {
        SoundState.MusicTicking = 0;
        SoundState.MusicOn = 0;
        SoundState.SongWasPlaying = 0;
        return;
    }
    MikMod_DisableOutput();
    SoundState.MusicTicking = 0;
    SoundState.MusicOn = 0;
    SoundState.SongWasPlaying = 0;
    FreeMusicModule();
    MikMod_EnableOutput();
}

int32_t NextMusicFile()
{
    SoundState.MusicIndex = MusicPlaylist.Select(SoundState.MusicIndex + 1);
    return SoundState.MusicIndex;
}

int32_t PreviousMusicFile()
{
    SoundState.MusicIndex = MusicPlaylist.Select(SoundState.MusicIndex - 1);
    return SoundState.MusicIndex;
}

int32_t SetMusicVolume(int32_t v)
{
    v = std::clamp(v, 0, 100);
    if (SoundState.OutputRunning)
        Player_SetVolume(PlayerVolume(v));
    return v;
}

bool MusicPlaying() { return SoundState.MusicModule != nullptr && Player_Active(); }

void UpdateMusic()
{
    if (!SoundState.MusicGapTimerMade) {
        SoundState.MusicGapTimer.Start(-1);
        SoundState.MusicGapTimerMade = true;
    }
    bool playing = MusicPlaying();
    if (playing) {
        MikMod_Update();
        SoundState.SongWasPlaying = 1;
        const int32_t p = SoundState.SongPosition.load(std::memory_order_relaxed);
        const int32_t r = SoundState.RowPosition.load(std::memory_order_relaxed);
        const bool jumpedBack = SoundState.LastSongPosition > p;
        if (jumpedBack || r > 255)
            StopMusic();
        if (jumpedBack) {
            playing = false;
            SoundState.SongWasPlaying = 1;
        }
        SoundState.LastSongPosition = p;
    }
    if (!playing && SoundState.SongWasPlaying == 1) {
        SoundState.SongWasPlaying = 0;
        SoundState.MusicGapTimer.Start(MusicGapMs);
    }
    if (SoundState.MusicGapTimer.FireOnce()) {
        NextMusicFile();
        StartMusicFile();
    }
}

void MusicTickHook()
{
    if (SoundState.MusicTicking.load(std::memory_order_acquire) != 1)
        return;
    LibraryTick();
    const MODULE* m = SoundState.MusicModule;
    if (m->bpm > 0)
        md_bpm = m->bpm;
    SoundState.SongPosition.store(m->sngpos, std::memory_order_relaxed);
    SoundState.RowPosition.store(m->patpos, std::memory_order_relaxed);
}

void ResetSoundState()
{
    SoundSystemShutdown();
    SoundState.EffectCount = 0;
    SoundState.EffectVoiceToggle = 1;
    SoundState.MusicTicking = 0;
    SoundState.MusicOn = 1;
    SoundState.MusicVolume = 50;
    SoundState.MusicIndex = 0;
    SoundState.MusicFileCount = 0;
    SoundState.LastSongPosition = 0;
    SoundState.SongWasPlaying = 0;
    SoundState.MusicGapTimer = OneShotTimer{};
    SoundState.MusicGapTimerMade = false;
    SoundState.SongPosition = 0;
    SoundState.RowPosition = 0;
    MusicPlaylist = FileList();
    ResetRequestedEffects();
}
