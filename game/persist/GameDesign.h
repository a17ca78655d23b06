// skin.bin: the chosen look (relief strength, monochrome, transparency and
// the picture of each of eight skin slots), read at start-up, written at a
// saving exit and when a demo recording is saved; the default look, and
// the reset of the look with the display and view settings.
#pragma once

#include <cstdint>

constexpr int32_t GameDesignVersion = 1;
constexpr int32_t GameDesignNames = 8;
constexpr int32_t GameDesignNameSize = 256;
// The skin slot of each name of the record, in file order: background
// picture, board texture, pieces, jokers, stone, dark cell, light cell, hole.
constexpr int32_t GameDesignSlot[GameDesignNames] = {8, 7, 3, 4, 5, 0, 1, 2};

struct GameDesignRecord {
    int32_t version;
    int32_t stamp;
    int32_t reliefStrength;
    int32_t monochrome;    // 0 off, 1 on
    int32_t transparency;  // 0 off, 1 on
    // File names within the slots' folders, zero-padded; a name of 256
    // characters has no terminator.
    char names[GameDesignNames][GameDesignNameSize];
};
static_assert(sizeof(GameDesignRecord) == 2068);
constexpr int32_t GameDesignFileSize = int32_t(sizeof(GameDesignRecord));

// The working copy of the look as stored.
extern GameDesignRecord GameDesign;

// The first 2,068 bytes of skin.bin into GameDesign (a longer file is
// accepted); false unless they all came and the version is 1; then applied.
bool ReadGameDesignFromfile();
// The live look into skin.bin; the old file stays whole when the write
// fails.
bool WriteGameDesignTofile();
// The live look into GameDesign.
void StoreGameDesign();
// GameDesign to the live look: values brought into range, each slot's file
// chosen by name among the files of its folder, the pictures built from
// them made to be built again.
void ApplyGameDesign();
// The default look, hint level 1.
void GameDesignReset();
// The animation, the loaded cell textures, the help position and the pixel
// layout back to their starting values, then a graphics reset (the full
// reset and the start of a demo share it).
void ResetViewSettings();
// The default look with the display and view settings at their defaults
// (the side menu's "Default Skin").
void FullReset();

// An empty record.
void ResetGameDesignState();
