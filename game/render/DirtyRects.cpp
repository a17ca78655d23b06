/*
 * Keeps the changed screen areas as a fixed-capacity stack of inclusive rectangles, with one
 * bounding box around them and a flag that overrides both. AddDirtyRect fills the stack and grows
 * the box; RectIsDirty asks the flag first, then the box, and scans the entries last. PopDirtyRect
 * takes the newest entry, and ResetDirtyRects empties the list but leaves the flag and the merge
 * setting alone.
 */
#include "render/DirtyRects.h"

#include <algorithm>

#include "render/BoardBackground.h"
#include "render/BoardCells.h"
#include "render/DisplaySettings.h"
#include "render/FrameBuffer.h"

namespace {
// No entries, an empty bounding box, no merging.
constexpr DirtyRectListType StartDirtyRectList = {{}, {}, {}, {}, 0, ScreenWidth, -1, ScreenHeight, -1, 0};
}  // namespace

constinit DirtyRectListType DirtyRectList = StartDirtyRectList;
int32_t FullRedrawPending = 0;

void ResetDirtyRectState()
{
    DirtyRectList = StartDirtyRectList;
    FullRedrawPending = 0;
}

void AddDirtyRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    DirtyRectListType& l = DirtyRectList;
    if (x1 < x0 || y1 < y0)
        return;
    if (l.count >= DirtyRectCapacity) {
        // Dropped, but the screen must not keep stale pixels.
        FullRedrawPending = 1;
        return;
    }
    // Both corners are clamped, so a rectangle wholly off the screen is still recorded, as a strip
    // along the nearest edge.
    x0 = std::clamp(x0, 0, ScreenWidth - 1);
    x1 = std::clamp(x1, 0, ScreenWidth - 1);
    y0 = std::clamp(y0, 0, ScreenHeight - 1);
    y1 = std::clamp(y1, 0, ScreenHeight - 1);
    if (l.count > 0) {
        const int32_t n = DisplaySettings[WordLookBack];
        // Only the newest n entries are searched for one that already covers the rectangle, which
        // bounds the cost of a call; n = 0 turns the search off.
        if (n > 0)
            for (int32_t i = std::max(l.count - n, 0); i < l.count; ++i)
                if (DirtyRectContains(x0, y0, x1, y1, i))
                    return;
        const int32_t last = l.count - 1;
        if (l.merge && y0 == l.y0[last] && y1 == l.y1[last] && x0 == l.x1[last] + 1) {
            // An entry over columns 10..19 followed by 20..29 on the same rows becomes 10..29. Of
            // the box, maxX alone can change here.
            l.x1[last] = x1;
            l.maxX = std::max(l.maxX, x1);
            return;
        }
    }
    l.x0[l.count] = x0;
    l.y0[l.count] = y0;
    l.x1[l.count] = x1;
    l.y1[l.count] = y1;
    ++l.count;
    l.minX = std::min(l.minX, x0);
    l.maxX = std::max(l.maxX, x1);
    l.minY = std::min(l.minY, y0);
    l.maxY = std::max(l.maxY, y1);
}

int32_t PopDirtyRect(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1)
{
    DirtyRectListType& l = DirtyRectList;
    if (l.count <= 0)
        return 0;
    // The box is not shrunk, so after a pop it may be larger than the remaining entries need.
    --l.count;
    x0 = l.x0[l.count];
    y0 = l.y0[l.count];
    x1 = l.x1[l.count];
    y1 = l.y1[l.count];
    return 1;
}

void ResetDirtyRects()
{
    DirtyRectListType& l = DirtyRectList;
    l.count = 0;
    l.minX = ScreenWidth;
    l.maxX = -1;
    l.minY = ScreenHeight;
    l.maxY = -1;
}

int32_t DirtyRectContains(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t i)
{
    const DirtyRectListType& l = DirtyRectList;
    return l.x0[i] <= x0 && x1 <= l.x1[i] && l.y0[i] <= y0 && y1 <= l.y1[i];
}

int32_t RectMeetsDirtyBounds(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const DirtyRectListType& l = DirtyRectList;
    // Dropped rectangles are in neither the list nor the box, so the flag has to be asked first.
    if (FullRedrawPending)
        return 1;
    if (l.count == 0)
        return 0;
    return x1 >= l.minX && x0 <= l.maxX && y1 >= l.minY && y0 <= l.maxY;
}

int32_t RectIsDirty(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const DirtyRectListType& l = DirtyRectList;
    if (FullRedrawPending)
        return 1;
    if (l.count == 0 || !RectMeetsDirtyBounds(x0, y0, x1, y1))
        return 0;
    for (int32_t i = 0; i < l.count; ++i)
        if (x1 >= l.x0[i] && x0 <= l.x1[i] && y1 >= l.y0[i] && y0 <= l.y1[i])
            return 1;
    return 0;
}

void RequestFullRedraw()
{
    FullRedrawPending = 1;
    BackgroundComposed = 0;
    HintBufferReady = 0;
}
