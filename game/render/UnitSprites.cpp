/*
 * Loads the unit sprite sheets from their skin slots, derives a smaller copy of each sprite and
 * builds the run masks for both sizes. LoadUnitSprites must run before the lookups give useful
 * data. One flag per sheet guards the work: clearing a flag makes the next call reload that sheet.
 * The lookups return places inside one global set, so a reload changes what earlier pointers show.
 */
#include "render/UnitSprites.h"

#include <algorithm>
#include <cstring>

#include "render/BoardCells.h"
#include "render/Skins.h"
#include "shell/Log.h"

UnitSpriteSetType UnitSpriteSet;
int32_t PiecesLoaded = 0, JokersLoaded = 0, StoneLoaded = 0;

namespace {

constexpr int32_t LargePixels = LargeSprite * LargeSprite;
constexpr int32_t SmallPixels = SmallSprite * SmallSprite;

// One sheet: its skin slot, first sprite and number of sprites.
struct Sheet {
    int32_t slot, first, count;
    int32_t* loaded;
};

}  // namespace

const Pixel* UnitSprite(int32_t k, int32_t size)
{
    // An out-of-range number gets the nearest sprite, and a size other than SmallSprite gets the
    // large one.
    k = std::clamp(k, 0, UnitSpriteCount - 1);
    return size == SmallSprite ? UnitSpriteSet.small + k * SmallPixels : UnitSpriteSet.large + k * LargePixels;
}

const SpriteMask& UnitSpriteMask(int32_t k, int32_t size)
{
    k = std::clamp(k, 0, UnitSpriteCount - 1);
    return size == SmallSprite ? UnitSpriteSet.smallMask[k] : UnitSpriteSet.largeMask[k];
}

void LoadUnitSprites()
{
    // Each sheet starts where the one before ends: 0 + 12 = 12 and 12 + 3 = 15.
    const Sheet sheets[3] = {{SkinPieces, 0, 12, &PiecesLoaded},
                             {SkinJokers, 12, 3, &JokersLoaded},
                             {SkinStone, 15, 1, &StoneLoaded}};
    bool changed = false;
    for (const Sheet& s : sheets) {
        if (*s.loaded)
            continue;
        changed = true;
        Pixel* large = UnitSpriteSet.large + s.first * LargePixels;
        // Without its picture a sheet keeps what it had (blank at start).
        if (LoadSkinPicture(large, LargeSprite, LargeSprite * s.count, s.slot) != 1)
            LogPrintf("LoadUnitSprites() no sprite sheet in skin slot %i\r\n", s.slot);
        // Runs after a failed load too, on the pixels kept.
        ShrinkSprites(UnitSpriteSet.small + s.first * SmallPixels, large, LargeSprite, LargeSprite * s.count);
    }
    if (!changed)
        return;
    // Set even for a sheet that failed, so a missing picture is not tried again on every call.
    PiecesLoaded = JokersLoaded = StoneLoaded = 1;
    ForgetDrawnUnitLooks();
    for (int32_t k = 0; k < UnitSpriteCount; ++k) {
        MakeSpriteMask(UnitSpriteSet.largeMask[k], UnitSprite(k, LargeSprite), LargeSprite, LargeSprite);
        MakeSpriteMask(UnitSpriteSet.smallMask[k], UnitSprite(k, SmallSprite), SmallSprite, SmallSprite);
    }
}

void ResetUnitSpriteState()
{
    std::memset(&UnitSpriteSet, 0, sizeof UnitSpriteSet);
    PiecesLoaded = JokersLoaded = StoneLoaded = 0;
}
