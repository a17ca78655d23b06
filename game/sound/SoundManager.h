// The sound and music manager: sets the module player up over the game's
// voice driver (with the player's silent driver when there is no sound
// device), plays the effects and the music playlist of MUSIC\*.xm, one file
// after the other with a 3-second gap, and shuts the player down. Everything
// here runs on the window thread but MusicTickHook, which runs on the
// driver's timer thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include <mikmod.h>

#include "sound/FileList.h"
#include "sound/SoundEffects.h"

// A one-shot timer on the game's millisecond clock.
struct OneShotTimer {
    int32_t start = 0;
    int32_t duration = -1;  // ms; negative never fires
    bool fired = false;

    void Start(int32_t ms);
    bool Elapsed() const;
    // True exactly once, when elapsed.
    bool FireOnce();
};

struct SoundStateRecord {
    SAMPLE* EffectSample[SoundEffectSlots] = {};
    int32_t EffectCount = 0;
    int32_t EffectVoiceToggle = 1;
    MODULE* MusicModule = nullptr;
    // 1 while the player's tick may run; read by the timer thread.
    std::atomic<int32_t> MusicTicking{0};
    // From config.bin (defaults until it is read), saved back at a saving exit.
    int32_t MusicOn = 1;
    int32_t MusicVolume = 50;  // 0..100
    int32_t MusicIndex = 0;
    int32_t MusicFileCount = 0;
    // The song watcher.
    int32_t LastSongPosition = 0;
    int32_t SongWasPlaying = 0;
    OneShotTimer MusicGapTimer;
    bool MusicGapTimerMade = false;
    // The player's song and row positions after its last tick.
    std::atomic<int32_t> SongPosition{0}, RowPosition{0};
    // 1 from a successful SoundSystemInit to SoundSystemShutdown.
    int32_t OutputRunning = 0;
};
extern SoundStateRecord SoundState;

// MUSIC\ *.xm; built by InitMusicPlaylist before the settings are read.
extern FileList MusicPlaylist;
constexpr const char* DefaultMusicFile = "SMELLS.XM";

// Builds MusicPlaylist. Runs first of all, before the settings are read:
// their default music index is looked up in it.
void InitMusicPlaylist();
// The playlist index of "SMELLS.XM", or 0 when it is not there.
int32_t DefaultMusicIndex();
// The music settings as a missing config.bin leaves them: music on, volume
// 50, the playlist at SMELLS.XM.
void SetDefaultMusicSettings();

// 1 when the output runs (the game's driver or the silent one); 0 when the
// player said OK to a driver error.
int32_t SoundSystemInit();
void SoundSystemShutdown();
// Before the process ends: stops the driver's timer and closes the device,
// so no thread of ours outlives the exit.
void SoundStopForExit();

// Cancel in a sound error box: the sound stopped as for any exit, then the
// process ends at once with exit code 0.
[[noreturn]] void EndProgramFromSoundBox();

// "SOUNDS\" + name through the player's sample loader; null when it fails.
SAMPLE* SoundPath(const char* name);

// The module of a file's bytes for the music, on voices 0..29: checked
// (XmModuleFault) and then loaded by the player. Null when either refuses
// it, with the reason in error.
MODULE* LoadCheckedModule(const uint8_t* data, size_t size, std::string& error);

void StartMusicFromConfig();
// Plays the playlist's file at MusicIndex.
void StartMusicFile();
void StopMusic();
// The playlist index after or before MusicIndex (wrapping); nothing starts.
int32_t NextMusicFile();
int32_t PreviousMusicFile();
// v brought into 0..100 and given to the player; returns it (the caller
// stores it in MusicVolume).
int32_t SetMusicVolume(int32_t v);
// Once per pass: the song watcher and the gap before the next song.
void UpdateMusic();
bool MusicPlaying();
// The player's tick, on the driver's timer thread.
void MusicTickHook();

// Back to the state before start-up: the player shut down, the settings at
// their defaults, an empty playlist, no effects asked for.
void ResetSoundState();
