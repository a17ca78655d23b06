/*
 * Turns a bitmap font into outlined glyphs of shade codes and draws text by looking those codes up
 * in ten-entry shade tables. LoadFont hands the file's bytes to BuildFont, which fills TextFont,
 * while BuildTextColors fills ColorRamp from the settings words. Both tables are global and
 * drawing only reads them, so they must be built first. The line functions work out a screen
 * rectangle, copy background into it where asked and then draw the glyphs. DrawText and DrawGlyphs
 * share one clipped walk over the glyph rows and differ only in how they choose the shades for a
 * row.
 */
#include "render/Text.h"

#include <algorithm>
#include <cstring>

#include "render/DisplaySettings.h"
#include "render/PictureFiles.h"
#include "render/TextColors.h"

uint8_t TextFont[256][GlyphRows][GlyphColumns];
Pixel ColorRamp[80][20];

// An out-of-range colour gets the nearest valid one. The pointer leads straight into the settings,
// so changed words reach the ramps only when BuildTextColors runs again.
const int32_t* TextColor(int32_t colour)
{
    return &DisplaySettings[WordTextColor + 4 * std::clamp(colour, 0, TextColorCount - 1)];
}

int32_t LoadFont()
{
    // Glyphs past the end of a short file stay blank.
    uint8_t bytes[FontFileBytes] = {};
    // On failure the font built before stays in use.
    if (LoadFixedPicture(bytes, FontFileBytes, 0, PictureFont) != 1)
        return 0;
    BuildFont(bytes);
    return 1;
}

void BuildFont(const uint8_t* bytes)
{
    for (int g = 0; g < 256; ++g) {
        // The glyph's 8 x 16 bits inside a blank frame of one pixel.
        uint8_t b[GlyphRows + 2][GlyphColumns + 2] = {};
        // Bits sit at rows 2..17 and columns 2..9 of b, two in from its border, so that probing
        // around each of the 18 x 10 output pixels stays inside the array.
        for (int r = 1; r <= 16; ++r)
            for (int c = 1; c <= 8; ++c)
                b[r + 1][c + 1] = (bytes[16 * g + r - 1] >> (8 - c)) & 1;
        // Outline codes by the first glyph neighbour found, in this order.
        static constexpr int Probe[8][3] = {{0, 1, 8},  {1, 0, 7},  {-1, 0, 3}, {0, -1, 2},
                                            {1, 1, 9},  {-1, 1, 6}, {1, -1, 4}, {-1, -1, 1}};
        for (int r = 0; r < GlyphRows; ++r)
            for (int c = 0; c < GlyphColumns; ++c) {
                // Code 0 remains when neither the pixel nor a neighbour is set. Straight
                // neighbours are probed before diagonal ones: a pixel with glyph to its right and
                // below it gets 8, not 7.
                uint8_t code = 0;
                if (b[r + 1][c + 1])
                    code = 5;
                else
                    for (const auto& p : Probe)
                        if (b[r + 1 + p[0]][c + 1 + p[1]]) {
                            code = uint8_t(p[2]);
                            break;
                        }
                TextFont[g][r][c] = code;
            }
    }
}

void BuildTextColors()
{
    for (int t = 0; t < TextColorCount; ++t) {
        const int32_t* colour = TextColor(t);
        // The profile word indexes ShadeProfiles, so it is clamped before use.
        const int32_t profile = std::clamp(colour[3], 0, ShadeProfileCount - 1);
        for (int h = 0; h < 2; ++h)
            for (int c = 1; c <= 9; ++c)
                ColorRamp[t][10 * h + c] =
                    PercentColor(ShadeProfiles[profile][h][c - 1], colour[0], colour[1], colour[2]);
    }
}

int32_t TextLength(const char* text, int32_t n)
{
    if (!text || n <= 0)
        return 0;
    int32_t i = 0;
    while (i < n && text[i] != 0)
        ++i;
    return i;
}

// For "ab\ncd" from 0 the result is 3, so start plus the result is where the next line begins. A
// NUL does not stop the search; end must lie within the buffer.
int32_t LineLength(const char* text, int32_t start, int32_t end)
{
    if (!text)
        return -1;
    for (int32_t i = start; i < end; ++i)
        if (text[i] == '\n')
            return i - start + 1;
    return -1;
}

int32_t TrimTrailingBlanks(char* line, int32_t length)
{
    for (int32_t i = length - 1; i >= 0; --i) {
        // The first character that is not a blank, counted from the end, stops the trimming;
        // blanks before it stay.
        if (line[i] != ' ')
            return 0;
        line[i] = 0;
    }
    return 1;
}

namespace {

// The part of a text that DrawText draws: how many characters fit, and the
// glyph rows inside the image.
struct TextClip {
    int32_t count, top, bottom;
};
bool ClipText(int32_t x, int32_t y, const char* text, int32_t n, int32_t w, int32_t h, TextClip& clip)
{
    // There is no clipping on the left: a negative x draws nothing. At y = -19 the last glyph row
    // would fall on image row -1, and at y = h - 1 the first would fall on row h.
    if (!text || n <= 0 || x < 0 || x > w - TextCellWidth || y <= -19 || y >= h - 1)
        return false;
    clip.count = std::min((w - x) / TextCellWidth, n);
    // With y = -5 the first row is 4, which lands on image row -5 + 1 + 4 = 0. With y = 470 and h
    // = 480 the last is 8, on row 479.
    clip.top = std::max(0, -1 - y);
    clip.bottom = std::min(GlyphRows - 1, h - 2 - y);
    return true;
}

// Pixels of code 0 are left alone, which is why callers put the background down first.
inline void DrawGlyphRow(const uint8_t* codes, Pixel* out, const Pixel* shades)
{
    for (int c = 0; c < GlyphColumns; ++c)
        if (codes[c])
            out[c] = shades[codes[c]];
}

// Walks the glyph rows that fit in the image: row(codes, pixels) for each
// drawn row of each drawn glyph, glyphDone() after each glyph. Characters
// index the font as unsigned bytes; a NUL ends the text, blanks are skipped.
template <class RowFn, class GlyphFn>
void WalkGlyphs(int32_t x, int32_t y, const char* text, int32_t n, Pixel* dst, int32_t w, int32_t h, RowFn row,
                GlyphFn glyphDone)
{
    TextClip clip;
    if (!dst || !ClipText(x, y, text, n, w, h, clip))
        return;
    for (int32_t i = 0; i < clip.count; ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch == 0)
            break;
        if (ch == ' ')
            continue;
        Pixel* cell = dst + int64_t(y + 1) * w + x + TextCellWidth * i;
        for (int32_t r = clip.top; r <= clip.bottom; ++r)
            row(TextFont[ch][r], cell + int64_t(r) * w);
        glyphDone();
    }
}

// The text rectangle of a line at pixel (x, y), cut to the screen; false
// when nothing of it is on the screen or the text is empty.
bool LineRect(int32_t x, int32_t y, const char* text, int32_t n, int32_t& x0, int32_t& y0, int32_t& x1,
              int32_t& y1)
{
    const int32_t length = TextLength(text, n);
    if (length == 0)
        return false;
    int32_t rx0 = x, ry0 = y;
    // The sum is made in 64 bits and cut before narrowing, so an x near the integer limit cannot
    // overflow.
    int32_t rx1 = int32_t(std::min<int64_t>(int64_t(x) + int64_t(TextCellWidth) * length - 1, ScreenWidth - 1));
    int32_t ry1 = int32_t(std::min<int64_t>(int64_t(y) + TextCellHeight - 1, INT32_MAX));
    if (!ClipRect(rx0, ry0, rx1, ry1, 0, 0, ScreenWidth - 1, ScreenHeight - 1))
        return false;
    // The caller's rectangle is written only after clipping succeeded, so a return of false leaves
    // it untouched.
    x0 = rx0;
    y0 = ry0;
    x1 = rx1;
    y1 = ry1;
    return true;
}

int32_t DrawLineAt(int32_t x, int32_t y, const char* text, int32_t n, const Pixel* shades,
                   const Pixel* background, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1)
{
    if (!LineRect(x, y, text, n, x0, y0, x1, y1))
        return 0;
    // The background goes in before the glyphs because they cover only part of the rectangle;
    // otherwise earlier text would show through the gaps.
    CopyToScreen(background, x0, y0, x1, y1);
    DrawText(x, y, text, n, BufferTable.slot[SlotPresented], ScreenWidth, ScreenHeight, shades);
    return 1;
}

}  // namespace

void DrawText(int32_t x, int32_t y, const char* text, int32_t n, Pixel* dst, int32_t w, int32_t h,
              const Pixel* shades)
{
    if (!shades)
        return;
    WalkGlyphs(x, y, text, n, dst, w, h, [shades](const uint8_t* codes, Pixel* out) { DrawGlyphRow(codes, out, shades); },
               [] {});
}

int32_t DrawTextLine(int32_t column, int32_t row, const char* text, int32_t n, const Pixel* shades,
                     const Pixel* background, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1)
{
    // The products are 64 bits wide and range-checked before narrowing, so a huge column or row
    // cannot wrap onto the screen. Row -1 gives y = -20 and passes here; LineRect then decides.
    const int64_t x = int64_t(TextCellWidth) * column, y = int64_t(TextCellHeight) * row;
    if (x < 0 || x >= ScreenWidth || y < -TextCellHeight || y >= ScreenHeight)
        return 0;
    return DrawLineAt(int32_t(x), int32_t(y), text, n, shades, background, x0, y0, x1, y1);
}

int32_t DrawTextAt(int32_t x, int32_t y, const char* text, int32_t n, const Pixel* shades,
                   const Pixel* background, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1)
{
    return DrawLineAt(x, y, text, n, shades, background, x0, y0, x1, y1);
}

void DrawTextPart(int32_t pos, int32_t count, int32_t x, int32_t y, const char* text, int32_t n,
                  Pixel* dst, int32_t dstWidth, int32_t dstHeight, const Pixel* shades)
{
    if (pos < 0)
        return;
    // Limits the part to the real text, so text + pos never starts past its NUL: pos 3, count 10
    // and length 5 give 2 characters. A pos beyond the end makes k negative.
    const int32_t k = std::min(count, TextLength(text, n) - pos);
    if (k > 0)
        DrawText(int32_t(int64_t(x) + int64_t(TextCellWidth) * pos), y, text + pos, k, dst, dstWidth,
                 dstHeight, shades);
}

int32_t DrawTextCells(Pixel* dst, int32_t column, int32_t row, const char* text, int32_t n,
                      int32_t firstColour, int32_t phase, int32_t lastPhase, int32_t restore,
                      const Pixel* background, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1)
{
    const int64_t x = int64_t(TextCellWidth) * column, y = int64_t(TextCellHeight) * row;
    if (x < 0 || x >= ScreenWidth || y < -TextCellHeight || y >= ScreenHeight)
        return 0;
    if (!LineRect(int32_t(x), int32_t(y), text, n, x0, y0, x1, y1))
        return 0;
    if (restore == 1)
        CopyToScreen(background, x0, y0, x1, y1);
    // In 64 bits, so that the lowest integer has a magnitude too.
    const int64_t last = std::max(lastPhase, 0);
    // The sign of the phase is dropped and the rest wrapped into 0..last: phase -7 with lastPhase
    // 4 gives 7 % 5 = 2. Since last is at least 0, the divisor is at least 1.
    const int64_t magnitude = phase < 0 ? -int64_t(phase) : int64_t(phase);
    DrawGlyphs(int32_t(x), int32_t(y), text, n, dst, ScreenWidth, ScreenHeight, firstColour,
               int32_t(magnitude % (last + 1)), int32_t(last));
    return 1;
}

void DrawGlyphs(int32_t x, int32_t y, const char* text, int32_t n, Pixel* dst, int32_t w, int32_t h,
                int32_t firstColour, int32_t phase, int32_t lastPhase)
{
    // Changes this call's own copy of phase; a caller that animates text must advance its phase
    // itself.
    auto step = [lastPhase, &phase] { phase = phase >= lastPhase ? 0 : phase + 1; };
    WalkGlyphs(
        x, y, text, n, dst, w, h,
        [&](const uint8_t* codes, Pixel* out) {
            // The second modulo brings negative sums into range: -1 becomes ramp 79.
            const int64_t ramp = ((int64_t(firstColour) + phase) % TextColorCount + TextColorCount) % TextColorCount;
            DrawGlyphRow(codes, out, ColorRamp[ramp]);
            // An unclipped glyph steps 18 times here and once more at its end, so with lastPhase
            // 18 each one starts at the same phase. Rows clipped away do not step.
            step();
        },
        step);
}

void ResetTextState()
{
    // All codes become 0, so text draws nothing until a font is built again.
    std::memset(TextFont, 0, sizeof TextFont);
    std::memset(ColorRamp, 0, sizeof ColorRamp);
}
