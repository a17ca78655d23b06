#include "engine/Figures.h"

int32_t FigureSetUsable(int32_t s)
{
    // Set 11 is the one set that must not be chosen.
    return s >= 0 && s < FigureShapeSetCount && s != 11 ? 1 : 0;
}

// Figures are not made yet: the stock stays empty in figure games.
void MakeNextFigure() {}

int32_t PutFigureOnBoard() { return 0; }
