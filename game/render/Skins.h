// The skins: folders from which the player picks one picture each (cell
// and hole height maps, unit sprite sheets, textures, the background
// picture), the choice of a folder's current file, the loading of skin
// pictures with the one-picture cache of the work buffer, and the start-up
// loaders of the cursors and border tiles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/FrameBuffer.h"

constexpr int32_t SkinSlotCount = 9;
constexpr int32_t SkinNameSize = 256;     // a file name field, terminator included
constexpr int32_t MaxSkinFiles = 200;     // files of a folder that count
constexpr int32_t SkinPathSize = 2 * SkinNameSize;

enum SkinSlotNumber : int32_t {
    SkinDarkCell = 0,     // ALPHA\FIELDS0\, 40 x 40 height map
    SkinLightCell = 1,    // ALPHA\FIELDS1\, 40 x 40 height map
    SkinHole = 2,         // ALPHA\HOLES\, 40 x 40 height map
    SkinPieces = 3,       // UNITS\PIECES\, sheet 32 x 384
    SkinJokers = 4,       // UNITS\JOKERS\, sheet 32 x 96
    SkinStone = 5,        // UNITS\STOUNS\, 32 x 32
    SkinPageTexture = 6,  // TEXTURES\, the menu and help pages
    SkinBoardTexture = 7, // TEXTURES\, the board and side menus
    SkinPicture = 8,      // PICTURES\, the board screen's background
};

struct SkinSlotEntry {
    char folder[SkinNameSize];  // ends in a backslash
    char extension[17];
    int32_t count;  // files found: 0 not yet counted, -1 none
    int32_t index;  // current file, -1 none
    char name[SkinNameSize];
};
extern SkinSlotEntry SkinSlot[SkinSlotCount];

// The files of a folder that end in "." + extension (any letter case):
// regular files only, names holding '/' or '\' left out, sorted by ASCII
// without regard to case and then by bytes, at most max of them.
int32_t ListSkinFiles(const char* folder, const char* extension, std::vector<std::string>& names,
                      int32_t max = MaxSkinFiles);

// Chooses the slot's current file: mode 0 by index (value), 1 a step of
// value with wrap-around, 2 by name (256 bytes at most, any letter case).
// The folder is counted at its first use in a run. 1 on success; otherwise
// the index is -1.
int32_t SelectSkinFile(int32_t slot, int32_t mode, const char* name, int32_t value);
// Loads the slot's current file: height maps (slots 0..2) as bytes, sprite
// sheets centred with black as transparent, pictures tiled. Without a file
// the picture slots get the placeholder colour.
int32_t LoadSkinPicture(void* dst, int32_t w, int32_t h, int32_t slot);
Pixel PlaceholderColour();
int32_t FillPlaceholder(void* dst, int32_t w, int32_t h, int32_t slot);
// The 640 x 480 picture of slot 6..8 into dst, through the work buffer,
// which keeps the last picture loaded.
void LoadPictureToBuffer(Pixel* dst, int32_t slot);

// The three cursor pictures (16 x 16); 1 only when all three loaded.
int32_t LoadCursors();
// The four border tile sets; a picture that does not load keeps its tiles.
void LoadBorderTiles();
// The 25 len x len tiles of a 5 len x 5 len map, one after another.
void CutTiles(uint8_t* dst, const uint8_t* src, int32_t len);
// The cell and hole height maps, unless loaded since their flag was cleared.
void LoadCellTextures();
void LoadHoleTexture();

// Slots uncounted, the cache empty, the dither from 0, sprites and height
// maps blank.
void ResetPictureState();
