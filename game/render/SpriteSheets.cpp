// The sprite sheet operations that need no program state: the 3/4 copy of
// a sheet and the opaque runs of a sprite.
#include <algorithm>
#include <cstring>

#include "render/UnitSprites.h"

namespace {

Pixel Merge(Pixel a, Pixel b)
{
    // When one pixel is 0, the OR passes the other through unchanged, so a sprite's edge is not
    // darkened by averaging with a transparent pixel.
    if (a == 0 || b == 0)
        return Pixel(a | b);
    const Pixel p = PackRgb((RedOf(a) + RedOf(b)) / 2, (GreenOf(a) + GreenOf(b)) / 2,
                            (BlueOf(a) + BlueOf(b)) / 2);
    // A very dark average can pack to 0, which would open a transparent hole in the sprite.
    return p == 0 ? 1 : p;
}

}  // namespace

// Each 4 x 4 block becomes 3 x 3: row 3 is dropped and columns 2 and 3 merge. Source row 6 lands
// on row 6 / 4 * 3 + 6 % 4 = 5.
void ShrinkSprites(Pixel* dst, const Pixel* src, int32_t width, int32_t height)
{
    const int32_t dw = width / 4 * 3;
    for (int32_t y = 0; y < height; ++y) {
        if (y % 4 == 3)
            continue;
        const Pixel* in = src + int64_t(y) * width;
        Pixel* out = dst + int64_t(y / 4 * 3 + y % 4) * dw;
        for (int32_t x = 0; x + 3 < width; x += 4, in += 4, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = Merge(in[2], in[3]);
        }
    }
}

void MakeSpriteMask(SpriteMask& mask, const Pixel* sprite, int32_t width, int32_t height)
{
    std::memset(&mask, 0, sizeof mask);
    height = std::clamp(height, 0, LargeSprite);
    int32_t first = -1, last = -1;
    for (int32_t r = 0; r < height; ++r) {
        SpriteMaskRow& row = mask.row[r];
        const Pixel* line = sprite + int64_t(r) * width;
        bool inRun = false;
        // The loop goes one column past the end, so a run that touches the right edge is closed
        // too.
        for (int32_t c = 0; c <= width; ++c) {
            const bool opaque = c < width && line[c] != 0;
            if (opaque && !inRun) {
                if (row.runs == 4) {
                    // A count of 5 means too many runs; only the first four are stored.
                    row.runs = 5;
                    break;
                }
                row.start[row.runs++] = c;
                inRun = true;
            } else if (!opaque && inRun) {
                row.end[row.runs - 1] = c - 1;
                inRun = false;
            }
        }
        if (row.runs > 0) {
            if (first < 0)
                first = r;
            last = r;
        }
    }
    // A blank sprite has no edge rows.
    if (first >= 0) {
        mask.row[first].edge = 1;
        mask.row[last].edge = 1;
    }
}
