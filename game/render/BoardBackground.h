// The board screen's background: the height maps it is lit with, the relief
// lighting and image operations (also used by the menus, the side panels,
// the help pages and the kill fade), and the composition of the background
// layers into buffers 1 and 2.
#pragma once

#include <cstdint>

#include "render/FrameBuffer.h"

constexpr int32_t CellTextureSize = 40;  // 40 x 40 bytes
constexpr int32_t BorderTileCount = 25;  // a 5 x 5 grid; tile k at row k / 5, column k mod 5

// Dark (0) and light (1) cell, loaded from skin slots 0 and 1.
extern uint8_t CellTextures[2][CellTextureSize * CellTextureSize];
extern int32_t CellTexturesLoaded;
// Loaded from skin slot 2.
extern uint8_t HoleTexture[CellTextureSize * CellTextureSize];
extern int32_t HoleTextureLoaded;

// Tiles of len x len bytes, one after another, each row by row. A frame
// uses tiles 0, 2, 4 (top-left, top, top-right), 10, 14 (left, right) and
// 20, 22, 24 (bottom-left, bottom, bottom-right).
extern uint8_t BorderTiles10Off[BorderTileCount * 10 * 10];
extern uint8_t BorderTiles10On[BorderTileCount * 10 * 10];
extern uint8_t BorderTiles20Off[BorderTileCount * 20 * 20];
extern uint8_t BorderTiles20On[BorderTileCount * 20 * 20];

// The look: relief strength of the lighting (256 normal, negative inverts
// the relief), grey pictures, the background showing through the board.
extern int32_t ReliefStrength;
extern int32_t MonochromeSetting;
extern int32_t TransparencySetting;
// Buffers 1 and 2 hold the current board background; cleared by every
// change that alters it, set by ComposeBoardBackground.
extern int32_t BackgroundComposed;

// Everything back to zero and not loaded, the default look.
void ResetBoardBackgroundState();

// ---- relief lighting ----
// The factor a height h (0..255) lights a pixel with:
// (((h - 128) x relief) >> 8) + 128, at least 0. It is held at
// LightFactorCap, which already lights every non-zero channel to 255.
constexpr int32_t LightFactorCap = 32767;
// The relief strength is kept within +-ReliefStrengthLimit: from there on
// every height but 128 already lights to the cap or to 0.
constexpr int32_t ReliefStrengthLimit = (LightFactorCap - 128) * 256;
int32_t LightFactor(int32_t h, int32_t relief);
// Each 8-bit channel c becomes min(255, (c x v + 64) >> 7).
Pixel LightPixel(Pixel p, int32_t v);

// The w x h area at (x, y) of a 640 x 480 buffer lit with CellTextures
// [texture] (map pixel (j, i) is byte i x 40 + j on a 40 x 40 cell; a
// smaller cell leaves out the middle lines of the map and keeps its edges);
// pixels off the screen are skipped.
void LightCell(Pixel* dst, int32_t x, int32_t y, int32_t w, int32_t h, int32_t texture, int32_t relief);
// Where the hole map is 0 the pixel of background shows; elsewhere the dst
// pixel is lit with the map.
void LightHole(Pixel* dst, const Pixel* background, int32_t x, int32_t y, int32_t w, int32_t h,
               int32_t relief);
// The len x len area at (x, y) lit with a tile, cut to an image of
// imageWidth x imageHeight pixels (its row stride imageWidth) ...
void LightTile(Pixel* dst, int32_t x, int32_t y, int32_t imageWidth, int32_t imageHeight, const uint8_t* tile,
               int32_t len, int32_t relief);
// ... and further to x <= clipX1, y <= clipY1.
void LightTileClipped(Pixel* dst, int32_t x, int32_t y, int32_t clipX1, int32_t clipY1, int32_t imageWidth,
                      int32_t imageHeight, const uint8_t* tile, int32_t len, int32_t relief);
// An embossed frame whose outer edge is (x0, y0)-(x1, y1): corner and edge
// tiles light what lies underneath. Nothing when the rectangle is smaller
// than one tile.
void DrawFrame(Pixel* dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t imageWidth,
               int32_t imageHeight, const uint8_t* tiles, int32_t len, int32_t relief);
// A frame around the whole 640 x 480 buffer: type 1 and 2 the raised and
// sunken tiles of 10, 3 and 4 those of 20; other types draw nothing.
void DrawBorder(Pixel* dst, int32_t type);

// ---- image operations (no clipping: callers pass valid rectangles) ----
// Each pixel of src's rectangle becomes grey, (red + green + blue) / 3, at
// (dx, dy) of dst; dst may be src.
void MonochromeRect(Pixel* dst, int32_t dx, int32_t dy, int32_t dstStride, const Pixel* src, int32_t sx0,
                    int32_t sy0, int32_t sx1, int32_t sy1, int32_t srcStride);
// Per channel min(255, (factor x a + (128 - factor) x b) >> 7), factor
// 0..128, for the rectangle of a and the same-sized ones at (bx, by) of b
// and (dx, dy) of dst.
void BlendImages(Pixel* dst, int32_t dx, int32_t dy, int32_t dstStride, int32_t factor, const Pixel* a,
                 int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1, int32_t aStride, const Pixel* b,
                 int32_t bx, int32_t by, int32_t bStride);
// BoardRedrawRect of src copied to the same place of dst.
void CopyBoardArea(Pixel* dst, const Pixel* src);

// ---- composition ----
// The lit checkerboard of cells (the bottom-left one dark), the holes of
// the level map showing background, the board's raised frame 40 pixels
// out and, when see-through, a sunken one 10 pixels out.
void DrawCellBackground(Pixel* board, const Pixel* background);
// The background picture into background and the board texture with its
// lit cells into board, greyed and mixed as the look says; then the
// board's redraw area of board replaces that of background.
void ComposeBackgroundLayers(Pixel* background, Pixel* board);
// Buffers 1 and 2 and the presented buffer hold the composed background
// without units; a full redraw follows.
void ComposeBoardBackground();
