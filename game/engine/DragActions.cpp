/*
 * Carries out the player's drag moves directly on the planes of Pole, within the used board.
 * ShiftStep, TwistStep and PainterStep each handle one pass: they read the mouse state and
 * SelectedCell, change cells through ShiftLine, TwistRings or PaintArea, and set ManPhase to
 * ManDone when the move is over. Shifts and twists treat the units and the stock alike, while
 * painting and the explosion change the units only. Shifting and scrolling wrap round the edges,
 * whereas rings and rays leave out what lies beyond them. WorkPlane and KeepPlane are scratch
 * space here, so nothing may expect their contents to survive these calls.
 */
#include "engine/DragActions.h"

#include <algorithm>
#include <utility>

#include "engine/PlayerMove.h"
#include "engine/Stock.h"
#include "ui/Input.h"

namespace {

// The sums are 64-bit before WrapIndex reduces them, so a large step cannot overflow and the
// result lies on the used board.
BoardCell Offset(const BoardCell& cell, int64_t dr, int64_t dc)
{
    return {WrapIndex(cell.column + dc, UsedColumns()), WrapIndex(cell.row + dr, UsedRows())};
}

// The painter's new colour for a cell; only colours change.
int8_t Repainted(int8_t v, int8_t centre)
{
    // Empty cells, jokers and stones fall outside the colour range and keep their code.
    if (v < 1 || v > ColourCount)
        return v;
    if (paintermode == 2)
        v = centre;
    // With phnumcolors 5, colour 3 becomes 4 and colour 5 starts again at 1; a colour above the
    // number in play also becomes 1.
    return float(v) < phnumcolors ? int8_t(v + 1) : int8_t(1);
}

// One ring of a twist, its on-board positions in clockwise order.
struct Ring {
    int32_t rows[TwistRingCapacity];
    int32_t columns[TwistRingCapacity];
    int8_t values[TwistRingCapacity];
    int32_t count;
};

// Off-board positions are left out and the rest close up, so units jump the gap when the ring
// turns. Ring 1 around cell (0, 0) keeps just (0, 1), (1, 1) and (1, 0), in that order. The values
// are copied too, which lets TwistRings write back in place.
void CollectRing(Ring& ring, int32_t plane, int32_t row, int32_t column, int32_t k)
{
    ring.count = 0;
    auto take = [&](int32_t r, int32_t c) {
        if (!OnBoard(r, c))
            return;
        ring.rows[ring.count] = r;
        ring.columns[ring.count] = c;
        ring.values[ring.count] = Pole[plane][r][c];
        ++ring.count;
    };
    // From the top-left corner: top edge, right edge, bottom edge, left
    // edge, 2k positions each.
    for (int32_t i = 0; i < 2 * k; ++i)
        take(row - k, column - k + i);
    for (int32_t i = 0; i < 2 * k; ++i)
        take(row - k + i, column + k);
    for (int32_t i = 0; i < 2 * k; ++i)
        take(row + k, column + k - i);
    for (int32_t i = 0; i < 2 * k; ++i)
        take(row + k - i, column - k);
}

}  // namespace

void ShiftLine(int32_t mode, int32_t plane, int32_t row, int32_t column, int32_t dr, int32_t dc)
{
    // WorkPlane holds the copy a rotation reads from, so it cannot itself be the plane to shift.
    if (!ValidPlane(plane) || plane == WorkPlane || !OnBoard(row, column))
        return;
    const int32_t rows = UsedRows(), columns = UsedColumns();
    int8_t(&p)[PoleRows][PoleColumns] = Pole[plane];
    int8_t(&work)[PoleRows][PoleColumns] = Pole[WorkPlane];
    if (mode == 0) {
        if (dc != 0) {
            // Each cell reads from dc columns back: with dc 1 on 8 columns, column 3 takes column
            // 2 and column 0 takes column 7.
            CopyPlane(WorkPlane, plane);
            for (int32_t c = 0; c < columns; ++c)
                p[row][c] = work[row][WrapIndex(int64_t(c) - dc, columns)];
        }
        if (dr != 0) {
            // The copy is taken again because the column must rotate with the crossing cell as the
            // row rotation left it.
            CopyPlane(WorkPlane, plane);
            for (int32_t r = 0; r < rows; ++r)
                p[r][column] = work[WrapIndex(int64_t(r) - dr, rows)][column];
        }
        return;
    }
    // Trading the same two lines a second time restores them; ShiftStep relies on this to take a
    // trade back.
    if (dc != 0) {
        const int32_t other = WrapIndex(int64_t(column) + dc, columns);
        for (int32_t r = 0; r < rows; ++r)
            std::swap(p[r][column], p[r][other]);
    }
    if (dr != 0) {
        const int32_t other = WrapIndex(int64_t(row) + dr, rows);
        for (int32_t c = 0; c < columns; ++c)
            std::swap(p[row][c], p[other][c]);
    }
}

void ShiftStep()
{
    int32_t dx = DragStep.column, dy = DragStep.row;
    if (columnrowmode == 1) {
        dy = 0;
    } else if (columnrowmode == 2) {
        dx = 0;
    } else if (columnrowmode == 3) {
        // While no axis is chosen both parts pass, and the rule below then keeps one of them.
        if (DragAxis == DragAxisHorizontal)
            dy = 0;
        else if (DragAxis == DragAxisVertical)
            dx = 0;
    }
    if (dx != 0)
        dy = 0;  // horizontal wins
    if (dx != 0 || dy != 0) {
        const int32_t planes[2] = {UnitPlane, StockPlane};
        if (columnrowmodemode == 0) {
            for (int32_t plane : planes)
                ShiftLine(0, plane, SelectedCell.row, SelectedCell.column, dy, dx);
        } else if (columnrowmodemode == 2) {
            // Undo the trade made so far, then trade the pivot's line with
            // the one at the cursor's offset from it.
            const int32_t pr = ShiftPivot.row - SelectedCell.row;
            const int32_t pc = ShiftPivot.column - SelectedCell.column;
            for (int32_t plane : planes)
                ShiftLine(2, plane, SelectedCell.row, SelectedCell.column, pr, pc);
            // The new offset is counted from the pivot. With the pivot in column 4, SelectedCell
            // in column 6 and dx 1, pc is -2: columns 6 and 4 trade back, then column 4 trades
            // with 4 + 1 + 2 = 7, the column SelectedCell moves to.
            for (int32_t plane : planes)
                ShiftLine(2, plane, ShiftPivot.row, ShiftPivot.column, dy - pr, dx - pc);
        } else {
            // Lines trade with a direct neighbour here, so a longer drag counts as one step, and
            // SelectedCell below moves by that same step.
            dx = std::clamp(dx, -1, 1);
            dy = std::clamp(dy, -1, 1);
            for (int32_t plane : planes)
                ShiftLine(columnrowmodemode, plane, SelectedCell.row, SelectedCell.column, dy, dx);
        }
        // The selection travels with the line it moved, wrapping like the line does, so the next
        // pass starts from the right cell.
        SelectedCell = Offset(SelectedCell, dy, dx);
        MoveOrigin = SelectedCell;
    }
    if (LeftReleased)
        ManPhase = ManDone;
}

void TwistRings(int32_t mode, int32_t plane, int32_t row, int32_t column, int32_t radius)
{
    if (radius <= 0 || !ValidPlane(plane))
        return;
    // Rings beyond the largest one have no cell on the board.
    const int32_t last = radius < LargestTwistRing ? radius : LargestTwistRing;
    static Ring ring;
    // Mode 1 starts at radius itself and so turns a single ring, or none when radius exceeds the
    // largest ring.
    for (int32_t k = mode == 1 ? radius : 1; k <= last; ++k) {
        CollectRing(ring, plane, row, column, k);
        if (ring.count == 0)
            continue;
        // A ring cut by the edge can have fewer than k positions, hence the remainder. A full ring
        // 2 has 16 positions and moves by 2 in mode 3, which takes a corner unit to the middle of
        // the next edge.
        const int32_t s = (mode == 3 ? k : 1) % ring.count;
        for (int32_t i = 0; i < ring.count; ++i) {
            const int32_t j = (i + s) % ring.count;
            Pole[plane][ring.rows[j]][ring.columns[j]] = ring.values[i];
        }
    }
}

void TwistAtCursor()
{
    int32_t r0, c0, r1, c1;
    CursorArea(r0, c0, r1, c1);
    // The widest of the four distances counts, so the rings reach the farthest side of an area
    // that is not centred on the selected cell.
    int32_t radius = SelectedCell.column - c0;
    for (int32_t extent : {c1 - SelectedCell.column, SelectedCell.row - r0, r1 - SelectedCell.row})
        if (extent > radius)
            radius = extent;
    TwistRings(twistmode, UnitPlane, SelectedCell.row, SelectedCell.column, radius);
    TwistRings(twistmode, StockPlane, SelectedCell.row, SelectedCell.column, radius);
}

void TwistStep()
{
    if (!LeftReleased || !CursorOnBoard)
        return;
    // A release on the selected cell twists and leaves the phase alone, so the player can twist
    // again; a release on another board cell ends the move.
    if (SameCell(TargetCell, SelectedCell))
        TwistAtCursor();
    else
        ManPhase = ManDone;
}

void PaintRay(int32_t plane, int32_t row, int32_t column, int32_t radius, int32_t dr, int32_t dc)
{
    if (!ValidPlane(plane) || !OnBoard(row, column) || (dr == 0 && dc == 0))
        return;
    // Read once before painting, since paintermode 2 derives every new colour from it. The ray
    // starts at k = 1 and leaves this cell unchanged.
    const int8_t centre = Pole[plane][row][column];
    for (int32_t k = 1; k <= radius; ++k) {
        const int32_t r = row + k * dr, c = column + k * dc;
        if (!OnBoard(r, c))
            break;
        Pole[plane][r][c] = Repainted(Pole[plane][r][c], centre);
    }
}

void PaintArea()
{
    if (!OnBoard(SelectedCell.row, SelectedCell.column))
        return;
    const int8_t centre = Pole[UnitPlane][SelectedCell.row][SelectedCell.column];
    // A centre without a colour gives paintermode 2 nothing to count from, so the board stays as
    // it is.
    if (paintermode == 2 && (centre < 1 || centre > ColourCount))
        return;
    int32_t area = painterarea;
    if (area == 3 || area == 7) {
        // These areas follow the first drag direction.
        if (DragAxis == DragAxisNone)
            return;
        // Area 3 becomes the row (1) or the column (2); area 7 becomes the straight rays (4) or
        // the diagonals (5).
        area = area == 3 ? (DragAxis == DragAxisHorizontal ? 1 : 2) : (DragAxis == DragAxisHorizontal ? 4 : 5);
    }
    if (area == 0) {
        int32_t r0, c0, r1, c1;
        CursorArea(r0, c0, r1, c1);
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                if (r != SelectedCell.row || c != SelectedCell.column)
                    Pole[UnitPlane][r][c] = Repainted(Pole[UnitPlane][r][c], centre);
        return;
    }
    struct Ray {
        int32_t dr, dc;
    };
    static const Ray Horizontal[] = {{0, -1}, {0, 1}};
    static const Ray Vertical[] = {{-1, 0}, {1, 0}};
    static const Ray Straight[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    static const Ray Diagonal[] = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
    static const Ray All[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
    const Ray* rays = nullptr;
    int32_t n = 0;
    switch (area) {
    case 1: rays = Horizontal, n = 2; break;
    case 2: rays = Vertical, n = 2; break;
    case 4: rays = Straight, n = 4; break;
    case 5: rays = Diagonal, n = 4; break;
    case 6: rays = All, n = 8; break;
    default: return;
    }
    for (int32_t i = 0; i < n; ++i)
        PaintRay(UnitPlane, SelectedCell.row, SelectedCell.column, srcphradius, rays[i].dr, rays[i].dc);
}

void PainterStep()
{
    // Clearing DragStarted makes one drag paint once, and returning keeps a release in the same
    // pass from being handled as well.
    if ((painterarea == 3 || painterarea == 7) && DragStarted) {
        // The first drag decides the area and paints it.
        DragStarted = 0;
        PaintArea();
        return;
    }
    if (!LeftReleased || !CursorOnBoard)
        return;
    // Other modes step the colours on with each click. In paintermode 2 the centre does not
    // change, so painting again would give the same colours, and the release ends the move.
    if (SameCell(TargetCell, SelectedCell) && paintermode != 2)
        PaintArea();
    else
        ManPhase = ManDone;
}

void ExplodeArea()
{
    int32_t r0, c0, r1, c1;
    CursorArea(r0, c0, r1, c1);
    // The new arrangement grows in WorkPlane while UnitPlane stays untouched, so the counts below
    // are still those from before the explosion.
    CopyPlane(WorkPlane, UnitPlane);
    ClearPlaneRect(WorkPlane, r0, c0, r1, c1);
    // Code 0 places nothing but draws like the others, so replays keep the
    // same sequence of random numbers.
    for (int32_t code = 0; code < Stone; ++code) {
        const int32_t n = CountCodeInRect(UnitPlane, r0, c0, r1, c1, code);
        PlaceRandomUnits(n, code, code, WorkPlane, r0, c0, r1, c1);
    }
    CopyPlane(UnitPlane, WorkPlane);
}

void ScrollWrappedBoard()
{
    int32_t dc = ScrollStep.column, dr = ScrollStep.row;
    ScrollStep = {0, 0};  // a step that cannot be applied is dropped
    if (KillFadePending || (MoveAnim && (gravitymode || srcphfrom)))
        return;
    const int32_t rows = UsedRows(), columns = UsedColumns();
    if (rows <= 0 || columns <= 0)
        return;
    // A direction that does not wrap gets no step. The others become 0 .. size - 1, which keeps
    // the remainders below non-negative: -1 on 9 columns becomes 8, and column 0 moves to column
    // 8.
    dc = docyclemode & 1 ? WrapIndex(dc, columns) : 0;
    dr = docyclemode & 2 ? WrapIndex(dr, rows) : 0;
    if (dc == 0 && dr == 0)
        return;
    int8_t(&keep)[PoleRows][PoleColumns] = Pole[KeepPlane];
    // The map moves along with the units and the stock, so fixed cells keep their place relative
    // to them.
    for (int32_t plane : {MapPlane, UnitPlane, StockPlane}) {
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                keep[(r + dr) % rows][(c + dc) % columns] = Pole[plane][r][c];
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                Pole[plane][r][c] = keep[r][c];
    }
    // PathLength is the index of the last path cell, so a path of length 0 still has one cell to
    // move; the cap keeps the index inside the arrays.
    const int32_t last = PathLength < 0 ? -1 : PathLength < PathCapacity ? PathLength : PathCapacity - 1;
    for (int32_t i = 0; i <= last; ++i) {
        PathRows[i] = WrapIndex(int64_t(PathRows[i]) + dr, rows);
        PathCols[i] = WrapIndex(int64_t(PathCols[i]) + dc, columns);
    }
    // These cells scroll by the same step so that a move in progress still refers to the same
    // units.
    SelectedCell = Offset(SelectedCell, dr, dc);
    TargetCell = Offset(TargetCell, dr, dc);
    MoveOrigin = Offset(MoveOrigin, dr, dc);
}
