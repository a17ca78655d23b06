// The unit sprites: sixteen of 32 x 32 pixels (twelve pieces, cracker,
// joker, cracker-joker, stone) from the three sprite sheets, the same
// shrunk to 24 x 24, and the opaque runs of every sprite row.
#pragma once

#include <cstdint>

#include "render/FrameBuffer.h"

constexpr int32_t UnitSpriteCount = 16;
constexpr int32_t LargeSprite = 32;
constexpr int32_t SmallSprite = 24;

// One sprite row: the edge flag (first and last row with opaque pixels),
// 0..4 opaque runs (5: more than four) and their inclusive columns.
struct SpriteMaskRow {
    int32_t edge;
    int32_t runs;
    int32_t start[4];
    int32_t end[4];
};
struct SpriteMask {
    SpriteMaskRow row[LargeSprite];
};

struct UnitSpriteSetType {
    // Vertical strips, sprite k at row k x size; 0 is transparent.
    Pixel large[UnitSpriteCount * LargeSprite * LargeSprite];
    Pixel small[UnitSpriteCount * SmallSprite * SmallSprite];
    SpriteMask largeMask[UnitSpriteCount];
    SpriteMask smallMask[UnitSpriteCount];
};
extern UnitSpriteSetType UnitSpriteSet;
extern int32_t PiecesLoaded, JokersLoaded, StoneLoaded;

// Sprite k (0..15) of the given size (24 or 32).
const Pixel* UnitSprite(int32_t k, int32_t size);
const SpriteMask& UnitSpriteMask(int32_t k, int32_t size);

// Loads the sheets whose flag is clear, then sets all three flags, rebuilds
// the masks and has every unit drawn again.
void LoadUnitSprites();
// A sheet of width x height (width a multiple of 4) to 3/4 of its size:
// every fourth row dropped, pixels 2 and 3 of every four merged.
void ShrinkSprites(Pixel* dst, const Pixel* src, int32_t width, int32_t height);
void MakeSpriteMask(SpriteMask& mask, const Pixel* sprite, int32_t width, int32_t height);

void ResetUnitSpriteState();
