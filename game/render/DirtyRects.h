// The list of screen rectangles changed in this pass; ScreenUpdate copies
// only those to the display.
#pragma once

#include <cstdint>

constexpr int DirtyRectCapacity = 1568;

struct DirtyRectListType {
    int32_t x0[DirtyRectCapacity], y0[DirtyRectCapacity];
    int32_t x1[DirtyRectCapacity], y1[DirtyRectCapacity];
    int32_t count;
    // Bounding box of every entry since the last reset.
    int32_t minX, maxX, minY, maxY;
    // Widen the last entry by a rectangle that continues it along its row.
    int32_t merge;
};
extern DirtyRectListType DirtyRectList;

// When set, the next ScreenUpdate copies the whole presented buffer.
extern int32_t FullRedrawPending;

// Records a changed rectangle (inclusive), clamped to the screen. A full
// list drops the rectangle and asks for a full redraw instead.
void AddDirtyRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int32_t PopDirtyRect(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1);
void ResetDirtyRects();
// The list as at start (no merging) and no full redraw pending.
void ResetDirtyRectState();
int32_t DirtyRectContains(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t i);
int32_t RectMeetsDirtyBounds(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int32_t RectIsDirty(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Full redraw, and the composed board background and the hint layer's copy
// of the board are made again.
void RequestFullRedraw();
