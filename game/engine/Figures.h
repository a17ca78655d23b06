// Figures: groups of units in a 7 x 7 matrix that wait in the stock, follow
// the cursor and turn while the player chooses, and enter the board as a
// whole.
#pragma once

#include <cstdint>

constexpr int32_t FigureShapeSetCount = 12;
constexpr int32_t FigureShapesPerSet = 34;
constexpr int32_t FigureSize = 7;
constexpr int32_t FigureCentre = 3;

// A shape as text rows: blank empty, "." the pivot without a unit, "c" the
// pivot with a unit, any other character a unit; the pivot becomes the
// matrix centre.
struct FigureShape {
    int32_t weight;
    char rows[4][8];
};

struct FigureShapeSet {
    int32_t usable;
    int32_t count;
    FigureShape shapes[FigureShapesPerSet];
};

extern const FigureShapeSet FigureShapeSets[FigureShapeSetCount];

struct Figure {
    int32_t cells[FigureSize][FigureSize];  // 0 empty, else a cell code
    // Bounding box of the non-zero cells (an empty matrix: 7, 0, 7, 0).
    int32_t top, bottom, left, right;
    // The board cell under the matrix centre; matrix cell (r, c) lies on
    // board cell (row + r - 3, column + c - 3).
    int32_t row, column;
};

// The current figure. It is not part of a turn record: after an undo or a
// load it still holds the figure made last.
extern Figure FigureMatrix;
// Repeat state of turning the figure with the right button held.
extern int32_t FigureTwistHeld;
extern int32_t FigureTwistTime;
// An empty figure matrix, no twist held.
void ResetFiguresState();

// 1 when shape set s may be chosen by the rules.
int32_t FigureSetUsable(int32_t s);

// Builds the next figure and draws it into StockPlane.
void MakeNextFigure();
// Puts the whole figure onto the board: 1 done, 0 refused.
int32_t PutFigureOnBoard();
void FigureBounds(Figure& figure);
// A quarter turn anticlockwise about the centre.
void RotateFigure(Figure& figure);
void RotateFigureTimes(Figure& figure, int32_t n);
// Moves the figure so that its bounding box lies on the board (the bottom
// and right edges win), then writes the box into the plane.
void PutFigure(Figure& figure, int32_t plane);
// Redraws the figure in StockPlane, following the cursor and turning it as
// the rules allow; a stock the figure has left stays empty.
void UpdateFigureStock();
