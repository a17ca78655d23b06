// Figures: groups of units that enter the board as a whole.
#pragma once

#include <cstdint>

constexpr int32_t FigureShapeSetCount = 12;

// 1 when shape set s may be chosen by the rules.
int32_t FigureSetUsable(int32_t s);
