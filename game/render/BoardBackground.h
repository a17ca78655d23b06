// The height maps the board background is lit with: the two cell textures,
// the hole texture (0 = see-through) and the four sets of border tiles.
#pragma once

#include <cstdint>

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

// Everything back to zero and not loaded.
void ResetBoardBackgroundState();
