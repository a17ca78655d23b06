// The game's one fixed-pitch font and its text drawing. The font file holds
// 8 x 16 glyphs; the built font adds a one-pixel outline whose shade code
// tells on which side the glyph lies, so every text is drawn embossed in
// one of the 80 text colours. The screen is a grid of 64 x 24 text cells of
// 10 x 20 pixels; a glyph drawn at (x, y) covers columns x..x + 9 and rows
// y + 1..y + 18.
#pragma once

#include <cstdint>

#include "render/FrameBuffer.h"

constexpr int32_t FontFileBytes = 4096;  // 256 glyphs of 16 rows, bit 7 leftmost
constexpr int32_t GlyphRows = 18;
constexpr int32_t GlyphColumns = 10;
constexpr int32_t TextCellWidth = 10;
constexpr int32_t TextCellHeight = 20;
constexpr int32_t TextColumns = 64;
constexpr int32_t TextRows = 24;

// Shade codes 0..9 per glyph pixel: 0 transparent, 5 the glyph itself, the
// others an outline pixel named by where its glyph neighbour lies (1 above
// left, 2 left, 3 above, 4 below left, 6 above right, 7 below, 8 right,
// 9 below right).
extern uint8_t TextFont[256][GlyphRows][GlyphColumns];

// Per text colour 20 pixels: half h at entries 10 h .. 10 h + 9, entry
// 10 h + c the shade of code c (entries 0 and 10 unused). Drawing takes one
// half as its ten-entry shade table.
extern Pixel ColorRamp[80][20];

// The four words (red %, green %, blue %, profile) of a text colour, kept in
// DisplaySettings words 0..319.
const int32_t* TextColor(int32_t colour);

// Reads ALPHA\font.bin and builds the font; 0 when nothing could be read.
// A short file leaves the glyphs past its end blank.
int32_t LoadFont();
void BuildFont(const uint8_t* bytes);
// Packs every ramp in the current pixel format (run again after a format
// change).
void BuildTextColors();

// Characters before the first NUL, at most n; 0 for n <= 0.
int32_t TextLength(const char* text, int32_t n);
// From start, the length up to and including the next line feed before end;
// -1 when there is none (also when start is not below end).
int32_t LineLength(const char* text, int32_t start, int32_t end);
// Blanks at the end of the first length characters become NULs; 1 when the
// line was all blank or empty.
int32_t TrimTrailingBlanks(char* line, int32_t length);

// Up to n characters at (x, y) into a w x h image (stride w), clipped to it:
// only whole characters that fit on the right; blanks and code-0 pixels keep
// what is under them.
void DrawText(int32_t x, int32_t y, const char* text, int32_t n, Pixel* dst, int32_t dstWidth,
              int32_t dstHeight, const Pixel* shades);
// The text at text cell (column, row) of the presented buffer over the
// background's pixels, and its rectangle (cut to the screen) for the caller
// to mark dirty. 0, and the rectangle untouched, when nothing is drawn (an
// empty text or one wholly off the screen).
int32_t DrawTextLine(int32_t column, int32_t row, const char* text, int32_t n, const Pixel* shades,
                     const Pixel* background, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1);
// The same at a pixel position.
int32_t DrawTextAt(int32_t x, int32_t y, const char* text, int32_t n, const Pixel* shades,
                   const Pixel* background, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1);
// Characters pos .. pos + count - 1 of the text, each at its own place
// (x + 10 pos); nothing for a negative pos.
void DrawTextPart(int32_t pos, int32_t count, int32_t x, int32_t y, const char* text, int32_t n,
                  Pixel* dst, int32_t dstWidth, int32_t dstHeight, const Pixel* shades);
// Multicoloured text at a text cell (see DrawGlyphs), the background first
// restored under it when restore is 1.
int32_t DrawTextCells(Pixel* dst, int32_t column, int32_t row, const char* text, int32_t n,
                      int32_t firstColour, int32_t phase, int32_t lastPhase, int32_t restore,
                      const Pixel* background, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1);
// Like DrawText, each drawn glyph row in half 0 of ramp firstColour + phase;
// the phase steps once per drawn row and once after each glyph and wraps to
// 0 past lastPhase; blanks do not step it. Ramp numbers are taken modulo 80.
void DrawGlyphs(int32_t x, int32_t y, const char* text, int32_t n, Pixel* dst, int32_t dstWidth,
                int32_t dstHeight, int32_t firstColour, int32_t phase, int32_t lastPhase);

// Blank font and ramps.
void ResetTextState();
