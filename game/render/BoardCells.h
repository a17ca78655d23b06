// Unit looks of the two unit layers (0 the board's units, 1 the hint layer).
#pragma once

#include <cstdint>

struct UnitLook {
    int32_t mode;  // 0 not drawn, 1 sprites of 24 x 24, 2 sprites of 32 x 32
    int32_t offsetX;
    int32_t offsetY;
    int32_t height;  // height above the board: shadow offset and lift
};

extern UnitLook UnitLayerLook[2];
// The look each layer was last drawn with; a difference redraws every unit
// of the layer.
extern UnitLook UnitLayerDrawnLook[2];
// Makes both layers count as drawn with no look, so every unit is drawn
// again (after the sprites changed).
void ForgetDrawnUnitLooks();
extern int32_t UnitPulseSize;
// Buffer 3 holds a current copy of buffer 2 for the hint layer.
extern int32_t HintBufferReady;
// No unit layer drawn, the start pulse size.
void ResetBoardCellsState();

// Layer clamped to 0..1, mode to 0..2.
void SetUnitsDesign(int32_t layer, int32_t mode, int32_t offsetX, int32_t offsetY, int32_t height);
