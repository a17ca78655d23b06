#include "persist/Config.h"

#include <algorithm>
#include <bit>

#include "persist/FileStream.h"
#include "render/Display.h"
#include "render/DisplaySettings.h"
#include "shell/Shell.h"
#include "sound/SoundManager.h"

// The words are read and written as raw memory, so the file's byte order is that of the machine.
static_assert(std::endian::native == std::endian::little);

ConfigFile Config{"config.bin", {}};

namespace {

// The optimisation is off only at 0, as the present tests it.
int32_t OffOnlyAtZero(int32_t word) { return word != 0 ? 1 : 0; }
// Sound and music are on only at 1, as everything that reads them tests.
int32_t OnOnlyAtOne(int32_t word) { return word == 1 ? 1 : 0; }

bool ReadConfigFile(ConfigWords& words)
{
    FileStream f(Config.name);
    return f.OpenRead() && f.Size() == ConfigFileSize && f.Read(&words, ConfigFileSize) == ConfigFileSize &&
           words.version == ConfigVersion;
}

}  // namespace

void ResetConfigState() { Config = ConfigFile{"config.bin", {}}; }

void InitConfig() { LoadConfig(); }

void LoadConfig()
{
    ConfigWords w{};
    if (!ReadConfigFile(w)) {
        Windowed = 1;
        WantedDepth = 0;
        DisplaySettings[WordOptimise] = 1;
        SoundOn = 1;
        SetDefaultMusicSettings();
        SaveConfig();
        return;
    }
    Config.words = w;
    Windowed = w.fullScreen == 0 ? 1 : 0;
    WantedDepth = Windowed ? 0 : w.depth;
    DisplaySettings[WordOptimise] = OffOnlyAtZero(w.optimise);
    SoundOn = OnOnlyAtOne(w.soundOn);
    SoundState.MusicOn = OnOnlyAtOne(w.musicOn);
    SoundState.MusicVolume = std::clamp(w.musicVolume, 0, 100);
    // Any index is wrapped into the list as the music's start would wrap it,
    // so the start menu shows the module that plays.
    SoundState.MusicIndex = MusicPlaylist.Select(w.musicIndex);
}

bool SaveConfig()
{
    ConfigWords& w = Config.words;
    w.version = ConfigVersion;
    w.stamp = ProgramVersion;
    w.fullScreen = Windowed == 0 ? 1 : 0;
    w.depth = WantedDepth;
    w.optimise = DisplaySettings[WordOptimise];
    w.soundOn = SoundOn;
    w.reserved = 1;
    w.musicOn = SoundState.MusicOn;
    w.musicVolume = SoundState.MusicVolume;
    w.musicIndex = SoundState.MusicIndex;
    return ReplaceFile(Config.name.c_str(), &w, ConfigFileSize);
}
