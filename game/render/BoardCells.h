// The board on the game screens, once per pass: the cells whose content
// changed redrawn over the background, the hint layer of waiting stock
// units, the selected or moving unit, and the fade of killed units. Units
// are sprites with a shadow, in the look of their layer.
#pragma once

#include <cstdint>

#include "engine/Geometry.h"
#include "render/FrameBuffer.h"
#include "render/UnitSprites.h"

// Unit looks of the two unit layers (0 the board's units, 1 the hint layer).
struct UnitLook {
    int32_t mode;  // 0 not drawn, 1 sprites of 24 x 24, 2 sprites of 32 x 32
    int32_t offsetX;
    int32_t offsetY;
    int32_t height;  // height above the board: shadow offset and lift
    bool operator==(const UnitLook&) const = default;
};

extern UnitLook UnitLayerLook[2];
// The look each layer was last drawn with; a difference redraws every unit
// of the layer.
extern UnitLook UnitLayerDrawnLook[2];
// Makes both layers count as drawn with no look, so every unit is drawn
// again (after the sprites changed).
void ForgetDrawnUnitLooks();
extern int32_t UnitPulseSize;

// Layer clamped to 0..1, mode to 0..2.
void SetUnitsDesign(int32_t layer, int32_t mode, int32_t offsetX, int32_t offsetY, int32_t height);

// Buffer 3 holds a current copy of buffer 2 for the hint layer.
extern int32_t HintBufferReady;
// The hint layer was drawn in the previous pass.
extern int32_t HintLayerShown;

// The moving unit as last drawn, one pass behind the move: the value of
// MoveAnim then, the rectangle of this pass and the one last drawn, and the
// sounds played for it (0 none, 1 the jump, 2 the flight).
extern int32_t MoveAnimShown;
extern ScreenRect MoveAnimRect;
extern ScreenRect MoveAnimShownRect;
extern int32_t UnitSoundState;
// The clock when the running kill fade began.
extern int32_t KillFadeStart;

// No unit layer drawn, nothing animated, the start pulse size.
void ResetBoardCellsState();

// ---- geometry ----
// The sprite offset (dx, dy) and the shadow offset (sx, sy) of a unit at
// height h: (50 - 20 h) / 100, (50 - 14 h) / 100, (100 h + 50) / 100 and
// (70 h + 50) / 100, each division toward zero.
struct UnitLift {
    int32_t dx, dy, sx, sy;
};
UnitLift UnitLiftAt(int64_t h);
// The sprite's rectangle, its shadow's and their union, from the last
// UnitGeometry call; each clamped to BoardRedrawRect.
extern ScreenRect SpriteRect;
extern ScreenRect ShadowRect;
extern ScreenRect UnitRect;
// The rectangles of a unit in a cell for a layer mode (1 or 2), its sprite
// moved by (dx, dy) and its shadow by (sx, sy) from the sprite. Nothing
// for mode 0.
void UnitGeometry(int32_t row, int32_t column, int32_t mode, int32_t dx, int32_t dy, int32_t sx, int32_t sy);

// ---- unit drawing ----
// The unit of a cell code with the rectangles of the last UnitGeometry:
// codes below 16 a shadow and the sprite with soft edges, codes 16 and
// above their whole sprite square mixed half and half with what lies under
// it. Nothing for mode 0, a code outside 1..19 or a sprite number outside
// 1..16.
void DrawUnit(Pixel* dst, int32_t mode, int32_t code);
// The sprite with its top left at (x, y), only inside clip: opaque runs
// copied, their ends mixed half and half with dst, and the whole run mixed
// on the first and last opaque rows.
void DrawSpriteMasked(Pixel* dst, int32_t x, int32_t y, int32_t dstStride, const SpriteMask& mask,
                      const Pixel* sprite, int32_t width, int32_t height, const ScreenRect& clip);
// The opaque shape of a square sprite whose top left lies at (originX,
// originY), over the rows y0..y1 and columns x0..x1 only: each pixel under
// it half as bright.
void DrawSpriteRuns(Pixel* dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t dstStride,
                    const SpriteMask& mask, const Pixel* sprite, int32_t spriteWidth, int32_t originX,
                    int32_t originY);

// ---- cells ----
// The part of a cell's rectangle on the screen; false when none is.
bool VisibleCellRect(int32_t row, int32_t column, ScreenRect& rect);
// The cell copied from src to the same place of dst; nothing when they are
// the same buffer.
void RestoreCell(int32_t row, int32_t column, Pixel* dst, const Pixel* src);
// The cell's rectangle as changed, merged with a changed neighbour on its
// left in the same row.
void MarkCellDirty(int32_t row, int32_t column);
// The changed cells of a layer redrawn into dst over the background src
// and copied to the presented buffer.
void DrawBoard(Pixel* dst, const Pixel* src, int32_t layer);
// The selected or moving unit drawn onto the presented buffer, its last
// place restored from board.
void AnimateMovingUnit(Pixel* board);
// One step of the fade of killed units (KillFadePending 1 -> 2 -> 3 -> 0).
void KillFadeStep();
// One drawing pass of the game screens.
void DrawGameBoard();
