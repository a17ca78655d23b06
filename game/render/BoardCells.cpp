#include "render/BoardCells.h"

namespace {
constexpr int32_t StartPulseSize = 24;
}  // namespace

UnitLook UnitLayerLook[2] = {};
int32_t UnitPulseSize = StartPulseSize;

void ResetBoardCellsState()
{
    UnitLayerLook[0] = UnitLayerLook[1] = UnitLook{};
    UnitPulseSize = StartPulseSize;
}

void SetUnitsDesign(int32_t layer, int32_t mode, int32_t offsetX, int32_t offsetY, int32_t height)
{
    layer = layer < 0 ? 0 : layer > 1 ? 1 : layer;
    mode = mode < 0 ? 0 : mode > 2 ? 2 : mode;
    UnitLayerLook[layer] = {mode, offsetX, offsetY, height};
}
