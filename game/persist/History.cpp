#include "persist/History.h"

#include <cstring>

#include "engine/Board.h"
#include "render/DirtyRects.h"

namespace {

int8_t KeptPlanes[3][PoleRows][PoleColumns];
int32_t KeptValid = 0;

}  // namespace

void ResetHistoryState()
{
    std::memset(KeptPlanes, 0, sizeof KeptPlanes);
    KeptValid = 0;
}

void game2gamestate()
{
    std::memcpy(KeptPlanes, Pole[MapPlane], sizeof KeptPlanes);
    KeptValid = 1;
}

int32_t GamePullUndo() { return ReloadTurnPlanes(); }

int32_t GamePullRedo() { return 0; }

int32_t ReloadTurnPlanes()
{
    if (!KeptValid)
        return 0;
    std::memcpy(Pole[MapPlane], KeptPlanes, sizeof KeptPlanes);
    RequestFullRedraw();
    return 1;
}
