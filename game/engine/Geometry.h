// The small geometry types that every part of the game shares: a board cell
// (or a step in cells), a pixel position and an inclusive screen rectangle.
#pragma once

#include <cstdint>

struct BoardCell {
    int32_t column;
    int32_t row;
};

struct PixelPoint {
    int32_t x;
    int32_t y;
};

// Inclusive: (x0, y0) to (x1, y1).
struct ScreenRect {
    int32_t x0, y0, x1, y1;
    bool operator==(const ScreenRect&) const = default;
};
