#include "render/BoardCells.h"

#include "engine/Rules.h"
#include "render/DisplaySettings.h"
#include "render/FrameBuffer.h"

namespace {
constexpr int32_t StartPulseSize = 24;
constexpr UnitLook NoLook = {-1, 0, 0, 0};
}  // namespace

UnitLook UnitLayerLook[2] = {};
UnitLook UnitLayerDrawnLook[2] = {NoLook, NoLook};
int32_t UnitPulseSize = StartPulseSize;
int32_t HintBufferReady = 0;

void ResetBoardCellsState()
{
    UnitLayerLook[0] = UnitLayerLook[1] = UnitLook{};
    UnitLayerDrawnLook[0] = UnitLayerDrawnLook[1] = NoLook;
    UnitPulseSize = StartPulseSize;
    HintBufferReady = 0;
}

void SetUnitsDesign(int32_t layer, int32_t mode, int32_t offsetX, int32_t offsetY, int32_t height)
{
    layer = layer < 0 ? 0 : layer > 1 ? 1 : layer;
    mode = mode < 0 ? 0 : mode > 2 ? 2 : mode;
    UnitLayerLook[layer] = {mode, offsetX, offsetY, height};
}

void ForgetDrawnUnitLooks()
{
    UnitLayerDrawnLook[0] = UnitLayerDrawnLook[1] = NoLook;
}

ScreenRect CellRect(int row, int column)
{
    const int w = DisplaySettings[WordCellWidth], h = DisplaySettings[WordCellHeight];
    const int x0 = BoardRect.x0 + column * w, y0 = BoardRect.y0 + row * h;
    return ScreenRect{x0, y0, x0 + w - 1, y0 + h - 1};
}
