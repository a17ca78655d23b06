// The two status lines of the game screens (line 0: the state, the upper
// stock by hint level and the turns; line 23: the level, the score and the
// game's name) and the per-column counters at the board's edges.
#pragma once

#include <cstdint>

#include "engine/Geometry.h"
#include "render/FrameBuffer.h"

constexpr int32_t StatusTextSize = 100;
// A line is cut to the screen's 64 text columns.
constexpr int32_t StatusLineMax = 64;

// What a status line showed when last drawn.
struct StatusLineDrawn {
    char text[StatusTextSize];
    ScreenRect rect;  // empty (x1 < x0) before the first draw
};
struct StatusLinesState {
    StatusLineDrawn line[2];  // line 0 and line 23
    int32_t colour;           // -1 before the first draw
};
extern StatusLinesState& StatusLines;

// The texts the two lines show now.
void FormatStatusLine0(char (&out)[StatusTextSize]);
void FormatStatusLine23(char (&out)[StatusTextSize]);
// Every pass on the game screens: the counters, then the lines that changed
// or were drawn over.
void DrawStatusLines();
// Stock units waiting below the board and free room above it, by hint level.
void DrawColumnCounters();
// The counters shown that meet the area, as they were drawn last (the board
// under them and their text), into a screen-sized image: for a caller that
// puts the board back over part of them.
void DrawColumnCountersInto(Pixel* image, const ScreenRect& area);

// Nothing drawn yet.
void ResetStatusLinesState();
