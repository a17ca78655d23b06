// config.bin: the display, sound and music settings, read before the window
// exists (and written at once with the defaults when missing or invalid)
// and written back at a saving exit.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t ConfigVersion = 1;

// The file's words in their order.
struct ConfigWords {
    int32_t version;
    int32_t stamp;
    int32_t fullScreen;    // 1 full screen, 0 a window
    int32_t depth;         // bits per pixel asked for, 0 the desktop's
    int32_t optimise;      // 1: only the dirty rectangles are copied
    int32_t soundOn;       // sound effects
    int32_t reserved;      // written 1, not read
    int32_t musicOn;
    int32_t musicVolume;   // 0..100
    int32_t musicIndex;    // in the music playlist
};
static_assert(sizeof(ConfigWords) == 40);
constexpr int32_t ConfigFileSize = int32_t(sizeof(ConfigWords));

struct ConfigFile {
    std::string name;
    ConfigWords words;
};
extern ConfigFile Config;

// At start-up after the music playlist is built: LoadConfig.
void InitConfig();
// The settings from config.bin of exactly 40 bytes and version 1, brought
// into range (switches 0 or 1 with the meaning the game gives the word:
// sound and music on only at 1, full screen and the optimisation off only
// at 0; volume 0..100; the playlist index as FileList::Select wraps it);
// otherwise the defaults, written back at once.
void LoadConfig();
// The live settings into config.bin; the old file stays whole when the
// write fails.
bool SaveConfig();

// The name "config.bin", nothing read.
void ResetConfigState();
