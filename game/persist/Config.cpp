/*
 * Moves the display, sound and music settings between the live globals and config.bin, whose
 * content is the bare image of ConfigWords. LoadConfig needs the music playlist built beforehand,
 * because it checks the stored index against it.
 */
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

int32_t Switch(int32_t word) { return word != 0 ? 1 : 0; }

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
    // The file is read into a local copy, so a short or mismatched file leaves no partial values
    // in the live settings.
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
    // A window takes the depth 0, whatever the file holds, and the next save writes that 0 back.
    WantedDepth = Windowed ? 0 : w.depth;
    DisplaySettings[WordOptimise] = Switch(w.optimise);
    SoundOn = Switch(w.soundOn);
    SoundState.MusicOn = Switch(w.musicOn);
    SoundState.MusicVolume = std::clamp(w.musicVolume, 0, 100);
    SoundState.MusicIndex =
        w.musicIndex >= 0 && w.musicIndex < MusicPlaylist.count ? w.musicIndex : DefaultMusicIndex();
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
