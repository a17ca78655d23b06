// The game's sound effects and music, made from code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/SoundFiles.h"

struct EffectFile {
    std::string name;  // in SOUNDS/
    uint32_t rate;
    std::vector<int16_t> samples;
};

// The 14 effects and nosound.wav.
std::vector<EffectFile> MakeEffects();

struct SongFile {
    std::string name;  // in MUSIC/
    XmModule module;
};

// SMELLS.XM and the other songs.
std::vector<SongFile> MakeSongs();
