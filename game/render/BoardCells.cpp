#include "render/BoardCells.h"

UnitLook UnitLayerLook[2] = {};
int32_t UnitPulseSize = 24;

void SetUnitsDesign(int32_t layer, int32_t mode, int32_t offsetX, int32_t offsetY, int32_t height)
{
    layer = layer < 0 ? 0 : layer > 1 ? 1 : layer;
    mode = mode < 0 ? 0 : mode > 2 ? 2 : mode;
    UnitLayerLook[layer] = {mode, offsetX, offsetY, height};
}
