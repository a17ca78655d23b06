// Figures: groups of units that enter the board as a whole.
#pragma once

#include <cstdint>

constexpr int32_t FigureShapeSetCount = 12;

// 1 when shape set s may be chosen by the rules.
int32_t FigureSetUsable(int32_t s);

// Builds the next figure and draws it into StockPlane.
void MakeNextFigure();
// Puts the whole figure onto the board: 1 done, 0 refused.
int32_t PutFigureOnBoard();
