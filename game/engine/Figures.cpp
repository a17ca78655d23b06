/*
 * Builds groups of units in a small matrix, shows them in StockPlane and hands them to the board.
 * MakeNextFigure fills FigureMatrix from a random block or a weighted shape, colours, turns and
 * places it, and PutFigure draws it. On later passes UpdateFigureStock redraws the stock from
 * FigureMatrix, so the matrix is the source and the plane its picture. PutFigureOnBoard works from
 * the units in StockPlane, and an empty StockPlane means that the figure is gone. After any change
 * of cells the bounding box must be renewed before PutFigure, which draws nothing outside it.
 */
#include "engine/Figures.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/Board.h"
#include "engine/Random.h"
#include "engine/Stock.h"
#include "shell/Clock.h"
#include "ui/Input.h"

namespace {

// At most seven characters are taken per row, so the eighth stays 0 and ends the text; MakeShape
// stops at that 0. Rows not given stay empty.
constexpr FigureShape Shape(int32_t weight, const char* r0, const char* r1 = "", const char* r2 = "",
                            const char* r3 = "")
{
    FigureShape shape{weight, {}};
    const char* rows[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 7 && rows[i][j] != 0; ++j)
            shape.rows[i][j] = rows[i][j];
    return shape;
}

// Joins the parts in the order given. Together they may hold at most FigureShapesPerSet shapes: T7
// with Mixed27 makes 7 + 27 = 34 and fills a set completely.
template <size_t... N>
constexpr FigureShapeSet MakeSet(int32_t usable, const std::array<FigureShape, N>&... parts)
{
    FigureShapeSet set{usable, 0, {}};
    auto append = [&set](const auto& part) {
        for (const FigureShape& shape : part)
            set.shapes[set.count++] = shape;
    };
    (append(parts), ...);
    return set;
}

// The seven four-unit shapes.
constexpr std::array<FigureShape, 7> T7 = {
    Shape(100, "xcxx"),     Shape(100, "xx", "cx"),  Shape(100, " x", "xcx"),  Shape(50, "x", "xcx"),
    Shape(50, "  x", "xcx"), Shape(50, " xx", "xc"), Shape(50, "xx", " cx"),
};

// The seven diagonal shapes.
constexpr std::array<FigureShape, 7> D7 = {
    Shape(100, "x", " x.", "  x", "   x"), Shape(100, " x", "x.x", " x"), Shape(100, "x x", " c", "x"),
    Shape(50, "   x", "x.x", " x"),       Shape(50, "  x", " x", "x.", " x"), Shape(50, " x x", "x c"),
    Shape(50, "x x", " c x"),
};

// The twenty shapes of weight 50 are ten mirrored pairs, so a pair comes up as often as one shape
// of weight 100. The weights add up to 1700.
constexpr std::array<FigureShape, 27> Mixed27 = {
    Shape(100, "x", " c", "  x", "   x"), Shape(100, "x  x", " cx"),       Shape(100, "x", "x.", " xx"),
    Shape(100, " x", "x.x", " x"),        Shape(100, " x", "xc", "  x"),   Shape(100, "x x", " c", " x"),
    Shape(100, "x x", " c", "  x"),       Shape(50, "x", " c", "  xx"),    Shape(50, "   x", "  c", "xx"),
    Shape(50, "x", " cx", "   x"),        Shape(50, "   x", " xc", "x"),  Shape(50, " x", "x c", "   x"),
    Shape(50, "  x", " c x", "x"),        Shape(50, " x", "x", " cx"),     Shape(50, " x", "  x", "xc"),
    Shape(50, "x", " c", " xx"),          Shape(50, "  x", " c", "xx"),    Shape(50, "x x", " cx"),
    Shape(50, "x x", "xc"),               Shape(50, "x x", " c x"),        Shape(50, " x x", "x c"),
    Shape(50, "   x", "xxc"),             Shape(50, "x", " cxx"),          Shape(50, " x", "x cx"),
    Shape(50, "  x", "xc x"),             Shape(50, "xx", "  cx"),         Shape(50, "  xx", "xc"),
};

constexpr std::array<FigureShape, 1> Set0 = {Shape(100, "c")};
constexpr std::array<FigureShape, 1> Set1 = {Shape(100, "cx")};
constexpr std::array<FigureShape, 2> Set2 = {Shape(100, "cx"), Shape(100, " x", "c")};
constexpr std::array<FigureShape, 1> Set3 = {Shape(100, "xcx")};
constexpr std::array<FigureShape, 2> Set4 = {Shape(100, "xcx"), Shape(100, "x", "cx")};
// The two shapes of weight 50 mirror each other. With a total of 500, a shape of weight 100 has a
// chance of one in five.
constexpr std::array<FigureShape, 6> Set5 = {Shape(100, "xcx"),        Shape(100, "x", "cx"),
                                             Shape(50, "  x", "xc"),   Shape(50, "x", " cx"),
                                             Shape(100, "x.x", " x"),  Shape(100, "x", " c", "  x")};
constexpr std::array<FigureShape, 1> Set6 = {Shape(100, "xcxx")};
constexpr std::array<FigureShape, 0> None = {};

// The block figure: figurenumnphs units at random within a block of
// figurehorlen x figureverlen centred in the matrix.
void MakeBlock(Figure& figure)
{
    // WorkPlane lends its cells because PlaceRandomUnits works on planes. Code 1 just marks a unit
    // here; MakeNextFigure replaces it by a colour or a joker.
    ClearPlane(WorkPlane);
    // A block 3 high starts at row 2 and is centred on row 3; one 4 high starts at row 1 and
    // covers rows 1..4, half a row above the centre.
    const int32_t r0 = (FigureSize - figureverlen) / 2, c0 = (FigureSize - figurehorlen) / 2;
    PlaceRandomUnits(figurenumnphs, 1, 1, WorkPlane, r0, c0, r0 + figureverlen - 1, c0 + figurehorlen - 1);
    for (int32_t r = 0; r < FigureSize; ++r)
        for (int32_t c = 0; c < FigureSize; ++c)
            figure.cells[r][c] = Pole[WorkPlane][r][c];
}

// A shape of the set, chosen by weight, with its pivot on the matrix centre.
void MakeShape(Figure& figure, const FigureShapeSet& set)
{
    // An empty set still reads its first shape, which has weight 0 and no text: no range below
    // matches, chosen stays 0 and the figure remains empty.
    const int32_t count = std::clamp(set.count, 1, FigureShapesPerSet);
    int32_t total = 0;
    for (int32_t i = 0; i < count; ++i)
        total += set.shapes[i].weight;
    const int32_t r = RandomInt(0, (total < 1 ? 1 : total) - 1);
    int32_t chosen = count - 1;
    // Each shape owns a range as long as its weight. With weights 100, 100, 100, 50 the fourth
    // owns 300..349, so r = 320 chooses index 3.
    for (int32_t i = 0, from = 0; i < count; from += set.shapes[i].weight, ++i)
        if (r >= from && r < from + set.shapes[i].weight) {
            chosen = i;
            break;
        }
    const FigureShape& shape = set.shapes[chosen];
    int32_t grid[4][FigureSize] = {};
    // A shape without a pivot mark keeps this default, which leaves its text at the top left of
    // the matrix.
    int32_t pivotRow = FigureCentre, pivotColumn = FigureCentre;
    bool pivotFound = false;
    for (int32_t gr = 0; gr < 4; ++gr)
        for (int32_t gc = 0; gc < FigureSize && shape.rows[gr][gc] != 0; ++gc) {
            const char ch = shape.rows[gr][gc];
            grid[gr][gc] = ch != ' ' && ch != '.' ? 1 : 0;
            // The first mark wins. A "." sets the pivot without leaving a unit there, a "c" does
            // both.
            if ((ch == '.' || ch == 'c') && !pivotFound) {
                pivotRow = gr;
                pivotColumn = gc;
                pivotFound = true;
            }
        }
    for (int32_t gr = 0; gr < 4; ++gr)
        for (int32_t gc = 0; gc < FigureSize; ++gc) {
            // Shifts the pivot onto (3, 3): with the pivot at (1, 1), a unit at (0, 1) lands on
            // (2, 3).
            const int32_t mr = gr + FigureCentre - pivotRow, mc = gc + FigureCentre - pivotColumn;
            if (grid[gr][gc] && mr >= 0 && mr < FigureSize && mc >= 0 && mc < FigureSize)
                figure.cells[mr][mc] = 1;
        }
}

}  // namespace

// MakeNextFigure uses nphsfigureshape as the index, so the order matters. It never reads entry 0,
// since shape 0 makes a block instead. The last entry is empty and marked unusable.
const FigureShapeSet FigureShapeSets[FigureShapeSetCount] = {
    MakeSet(1, Set0), MakeSet(1, Set1),     MakeSet(1, Set2),          MakeSet(1, Set3),
    MakeSet(1, Set4), MakeSet(1, Set5),     MakeSet(1, Set6),          MakeSet(1, T7),
    MakeSet(1, D7),   MakeSet(1, T7, D7),   MakeSet(1, T7, Mixed27),   MakeSet(0, None),
};

namespace {
// The box is inside out (top 7, bottom 0), so the drawing loops of PutFigure do not run for an
// empty figure.
constexpr Figure EmptyFigure = {{}, FigureSize, 0, FigureSize, 0, 0, 0};
}  // namespace

Figure FigureMatrix = EmptyFigure;
int32_t FigureTwistHeld = 0;
int32_t FigureTwistTime = 0;

void ResetFiguresState()
{
    FigureMatrix = EmptyFigure;
    FigureTwistHeld = FigureTwistTime = 0;
}

int32_t FigureSetUsable(int32_t s)
{
    return s >= 0 && s < FigureShapeSetCount && FigureShapeSets[s].usable ? 1 : 0;
}

void FigureBounds(Figure& figure)
{
    // Starting inside out lets the first unit found set all four sides.
    figure.top = FigureSize;
    figure.bottom = 0;
    figure.left = FigureSize;
    figure.right = 0;
    for (int32_t r = 0; r < FigureSize; ++r)
        for (int32_t c = 0; c < FigureSize; ++c) {
            if (figure.cells[r][c] == 0)
                continue;
            figure.top = r < figure.top ? r : figure.top;
            figure.bottom = r > figure.bottom ? r : figure.bottom;
            figure.left = c < figure.left ? c : figure.left;
            figure.right = c > figure.right ? c : figure.right;
        }
}

void RotateFigure(Figure& figure)
{
    int32_t turned[FigureSize][FigureSize];
    // Cell (r, c) moves to (6 - c, r): the unit at (3, 5), right of the centre, goes to (1, 3)
    // above it, and (3, 3) stays. The result needs its own array because the cells are still being
    // read.
    for (int32_t i = 0; i < FigureSize; ++i)
        for (int32_t j = 0; j < FigureSize; ++j)
            turned[i][j] = figure.cells[j][FigureSize - 1 - i];
    std::memcpy(figure.cells, turned, sizeof turned);
    FigureBounds(figure);
}

void RotateFigureTimes(Figure& figure, int32_t n)
{
    if (n <= 0)
        return;
    // Four quarter turns change nothing, so 5 turns the figure once.
    for (int32_t i = 0; i < n % 4; ++i)
        RotateFigure(figure);
}

void PutFigure(Figure& figure, int32_t plane)
{
    // The correction is stored in the figure and lasts beyond this call. With top 2 and row 0 the
    // box would start at board row -1, so row becomes 1.
    if (figure.top + figure.row - FigureCentre < 0)
        figure.row -= figure.top + figure.row - FigureCentre;
    // On 10 rows, bottom 4 with row 9 would end at board row 10; row becomes 8 and the box ends at
    // row 9.
    if (figure.bottom + figure.row - FigureCentre >= vnumpoles)
        figure.row = vnumpoles - 1 - figure.bottom + FigureCentre;
    if (figure.left + figure.column - FigureCentre < 0)
        figure.column -= figure.left + figure.column - FigureCentre;
    if (figure.right + figure.column - FigureCentre >= hnumpoles)
        figure.column = hnumpoles - 1 - figure.right + FigureCentre;
    if (!ValidPlane(plane))
        return;
    for (int32_t r = figure.top; r <= figure.bottom; ++r)
        for (int32_t c = figure.left; c <= figure.right; ++c) {
            const int32_t br = figure.row + r - FigureCentre, bc = figure.column + c - FigureCentre;
            // Empty cells of the box are written as well and clear what the plane held there. The
            // test drops the part of a box larger than the board.
            if (OnBoard(br, bc))
                Pole[plane][br][bc] = int8_t(figure.cells[r][c]);
        }
}

void MakeNextFigure()
{
    Figure& figure = FigureMatrix;
    std::memset(figure.cells, 0, sizeof figure.cells);
    if (nphsfigureshape == 0)
        MakeBlock(figure);
    else
        MakeShape(figure, FigureShapeSets[std::clamp(nphsfigureshape, 0, FigureShapeSetCount - 1)]);

    int32_t lo, hi;
    NewUnitColours(lo, hi);
    for (int32_t r = 0; r < FigureSize; ++r)
        for (int32_t c = 0; c < FigureSize; ++c) {
            if (figure.cells[r][c] == 0)
                continue;
            // The upper limit lies below 1, so a joker probability of 1 turns every unit into a
            // joker, and 0 gives none. A colour is drawn just for the other units.
            const float chance = RandomReal(0.0f, 0.99999f);
            figure.cells[r][c] = chance < nphjokerprobab ? Joker : RandomInt(lo, hi);
        }
    // Needed even before a turn: without a turn, or with a random count of 0, nothing else would
    // renew the box.
    FigureBounds(figure);

    if (nphsfigureanglemode == 1)
        RotateFigure(figure);
    else if (nphsfigureanglemode != 0)
        RotateFigureTimes(figure, RandomInt(0, 3));

    // The position is that of the matrix centre. Row 0 may put the upper part of the figure above
    // the board; PutFigure then pushes it down until it fits.
    switch (nphsfigurexymode) {
    case 1:
        figure.row = 0;
        figure.column = (hnumpoles - 1) / 2;
        break;
    case 2:
        figure.row = 0;
        figure.column = RandomInt(0, hnumpoles - 1);
        break;
    case 3:
        figure.row = RandomInt(0, vnumpoles - 1);
        figure.column = RandomInt(0, hnumpoles - 1);
        break;
    default:
        figure.row = (vnumpoles - 1) / 2;
        figure.column = (hnumpoles - 1) / 2;
        break;
    }
    PutFigure(figure, StockPlane);
}

int32_t PutFigureOnBoard()
{
    // Both checks come before any change, so a refusal leaves the board and the stock as they
    // were.
    if (CountEmpty(UnitPlane) < CountUnits(StockPlane))
        return 0;
    const int32_t rows = UsedRows(), columns = UsedColumns();
    // In this mode each unit needs a free cell exactly where it is shown; one overlap refuses the
    // whole figure.
    if (nextphputmode == 2)
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                if (Pole[StockPlane][r][c] != 0 && Pole[UnitPlane][r][c] != 0)
                    return 0;
    // The whole figure, whatever nextphfrom says.
    TransferStockAnywhere(PlaneCells);
    return 1;
}

void UpdateFigureStock()
{
    // A figure that a click has put onto the board has left the stock; it is
    // not drawn (and dropped) again before the next one is made.
    if (CountUnits(StockPlane) == 0) {
        // Ends the repeat, so a right button still held does not go on turning the next figure.
        FigureTwistHeld = 0;
        return;
    }
    // The old picture must go first, since PutFigure writes just the new box and would leave units
    // behind when the figure moves.
    ClearPlane(StockPlane);
    Figure& figure = FigureMatrix;
    // The cursor cell goes under the matrix centre; PutFigure corrects it near an edge.
    if (nphsfiguremayshift) {
        figure.row = CursorCell.row;
        figure.column = CursorCell.column;
    }
    if (nphsfiguremaytwist) {
        const int32_t now = GetTimeMs();
        if (RightPressed) {
            RotateFigure(figure);
            FigureTwistHeld = 1;
            // A held button turns the figure at once, again after 500 ms and then every 300 ms or
            // later. The time is counted from now, so a slow pass gives one turn and does not
            // catch up on missed ones.
            FigureTwistTime = TimeAfter(now, 500);
        }
        if (RightReleased) {
            FigureTwistHeld = 0;
        } else if (FigureTwistHeld && TimeDiff(now, FigureTwistTime) >= 0) {
            RotateFigure(figure);
            FigureTwistTime = TimeAfter(now, 300);
        }
    }
    PutFigure(figure, StockPlane);
}
