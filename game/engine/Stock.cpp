/*
 * Creates new units and moves them from StockPlane, where they wait, to UnitPlane, the board.
 * RefillStock works out how many units are due, SpawnStockUnits divides them into kinds, and
 * LayoutStock picks their cells, over the whole plane or column by column as nextphfrom says.
 * StockToBoard later carries the stock down. The planes and level settings are shared globals, and
 * StockDropCount reads ManKilled, so it has to run before that flag is cleared.
 */
#include "engine/Stock.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Board.h"
#include "engine/Figures.h"
#include "engine/Random.h"

namespace {

// Tops the stock up with code to its quota, counting board and stock; a
// quota at or below what is there adds nothing.
int32_t TopUpQuota(int32_t quota, int32_t code, int32_t n)
{
    // Only the shortfall is laid out, and no more than the batch has left. With a quota of 3, one
    // such unit on the board, one in the stock and n = 5, one is placed and 4 is returned.
    int64_t q = int64_t(quota) - (CountCode(StockPlane, code) + CountCode(UnitPlane, code));
    if (q > n)
        q = n;
    return n - LayoutStock(int32_t(q < 0 ? 0 : q), code, code);
}

int32_t LayoutAnywhere(int32_t n, int32_t lo, int32_t hi)
{
    // The board is laid over the stock for the first draw, so new units prefer cells free in both
    // planes. WorkPlane keeps the old stock, because erasing the board's cells afterwards also
    // removes stock units above them.
    CopyPlane(WorkPlane, StockPlane);
    OverlayPlane(StockPlane, UnitPlane);
    int32_t placed = PlaceRandomUnitsAnywhere(n, lo, hi, StockPlane);
    ErasePlaneCells(StockPlane, UnitPlane);
    OverlayPlane(StockPlane, WorkPlane);
    if (placed < n)
        placed += PlaceRandomUnitsAnywhere(n - placed, lo, hi, StockPlane);
    return placed;
}

int32_t PlaceInColumn(int32_t count, int32_t lo, int32_t hi, int32_t column)
{
    return PlaceRandomUnits(count, lo, hi, StockPlane, 0, column, UsedRows() - 1, column);
}

int32_t LayoutByColumns(int32_t n, int32_t lo, int32_t hi)
{
    const int32_t columns = UsedColumns();
    const int32_t rows = UsedRows();
    int32_t count[PoleColumns] = {};
    // d must be at least 1, or no column could pass the test count < m + d below.
    int32_t d = std::clamp(RandomRound(nextphdifference), 1, vnumpoles < 1 ? 1 : vnumpoles);

    // Columns draw 0 to d units from the left until n is used up; the rest is shared evenly, and
    // the remainder goes out one by one. For n = 10, four columns, d = 2 and draws 1, 2, 0, 1, the
    // even share gives 2, 3, 1, 2 and the last two units make it 3, 3, 2, 2.
    int32_t sum = 0;
    for (int32_t i = 0; i < columns; ++i) {
        int32_t left = n - sum;
        if (left <= 0)
            break;
        int32_t k = RandomInt(0, d);
        count[i] = k < left ? k : left;
        sum += count[i];
    }
    int32_t rest = n - sum;
    if (rest > 0 && columns > 0) {
        for (int32_t i = 0; i < columns; ++i)
            count[i] += rest / columns;
        for (int32_t t = 0; t < rest % columns; ++t) {
            int32_t m = vnumpoles;
            for (int32_t i = 0; i < columns; ++i)
                if (count[i] < m)
                    m = count[i];
            for (int32_t i = 0; i < columns; ++i)
                if (count[i] < m + d) {
                    ++count[i];
                    break;
                }
        }
    }

    int32_t placed = 0;
    if (float(hnumpoles - 1) <= nextphwidth) {
        // Wide spread: the counts reach the columns in a random order.
        for (int32_t i = 0; i < columns; ++i) {
            int32_t j = PickUnused(i, 0, hnumpoles - 1);
            placed += PlaceInColumn(count[j < PoleColumns ? j : PoleColumns - 1], lo, hi, i);
        }
        return placed;
    }

    // Narrow spread: the largest counts go to the least occupied columns,
    // each straying up to nextphwidth ranks.
    float w = nextphwidth > 0.0f ? nextphwidth : 0.0f;
    int32_t occupancy[PoleColumns];
    int32_t sortedOccupancy[PoleColumns];
    for (int32_t c = 0; c < columns; ++c) {
        int32_t o = 0;
        for (int32_t r = 0; r < rows; ++r)
            o += (Pole[UnitPlane][r][c] != 0) + (Pole[StockPlane][r][c] != 0);
        // The sorted copy defines the ranks, rank 0 being the emptiest column; the unsorted one
        // ties ranks back to columns at the end.
        occupancy[c] = sortedOccupancy[c] = o;
    }
    std::qsort(sortedOccupancy, size_t(columns), sizeof(int32_t), CompareAscending);
    int32_t sortedCount[PoleColumns];
    for (int32_t i = 0; i < columns; ++i)
        sortedCount[i] = count[i];
    std::qsort(sortedCount, size_t(columns), sizeof(int32_t), CompareDescending);

    int32_t rankCount[PoleColumns] = {};
    bool taken[PoleColumns] = {};
    for (int32_t k = 0; k < columns; ++k) {
        // The k-th largest count draws a rank between k - w and k + w, cut at 0: with w = 1, k = 0
        // draws from 0 to 1.
        float lower = float(k) - w;
        if (!(lower > 0.0f))
            lower = 0.0f;
        float upper = float(k) + w;
        if (lower + float(columns - 1) < upper)
            upper = lower + float(columns - 1);
        int32_t rank = -1;
        for (int32_t attempt = 1; attempt <= 999 && rank < 0; ++attempt) {
            int32_t r = RandomRoundRange(lower, upper);
            if (r > columns - 1 && columns > 1)
                r %= columns - 1;
            if (r >= 0 && r < columns && !taken[r])
                rank = r;
        }
        // When the draws found only taken ranks, the first free one is used. There are as many
        // ranks as counts, so no count is dropped.
        for (int32_t r = 0; r < columns && rank < 0; ++r)
            if (!taken[r])
                rank = r;
        if (rank >= 0) {
            taken[rank] = true;
            rankCount[rank] = sortedCount[k];
        }
    }

    // Columns find their rank by equal occupancy, and marked stops two of them from sharing one.
    // Occupancies 3, 1, 3 sort to 1, 3, 3: column 1 gets rank 0, the others ranks 1 and 2 in the
    // order visited.
    bool marked[PoleColumns] = {};
    for (int32_t b = 0; b < columns; ++b) {
        int32_t a = PickUnused(b, 0, hnumpoles - 1);
        if (a >= columns)
            a = columns - 1;
        int32_t rank = columns - 1;
        for (int32_t r = 0; r < columns; ++r)
            if (!marked[r] && sortedOccupancy[r] == occupancy[a]) {
                rank = r;
                break;
            }
        marked[rank] = true;
        placed += PlaceInColumn(rankCount[rank], lo, hi, a);
    }
    return placed;
}

}  // namespace

void AllColours(int32_t& lo, int32_t& hi)
{
    int32_t n = RandomRound(phnumcolors);
    lo = 1;
    hi = n < 1 ? 1 : n;
}

void NewUnitColours(int32_t& lo, int32_t& hi)
{
    int32_t n = RandomRound(phnumcolors);
    if (n < 1)
        n = 1;
    // The weights cut 0..t - 1 into bands: 2, 3 and 5 give a single colour for e = 0 or 1, two
    // neighbouring colours for 2 to 4 and the full range for 5 to 9. With all weights zero, t
    // becomes 1 and the full range is used.
    int64_t t64 = int64_t(nphnumcolors1) + nphnumcolors2 + nphnumcolorsmax;
    int32_t t = t64 < 1 ? 1 : t64 > INT32_MAX ? INT32_MAX : int32_t(t64);
    int32_t e = RandomInt(0, t - 1);
    if (e < nphnumcolors1) {
        lo = hi = RandomInt(1, n);
    } else if (int64_t(e) < int64_t(nphnumcolors1) + nphnumcolors2) {
        int32_t g = RandomInt(1, n - 1);
        lo = g;
        hi = g + 1;
    } else {
        lo = 1;
        hi = n;
    }
}

int32_t PlaceRandomUnits(int32_t count, int32_t lo, int32_t hi, int32_t plane, int32_t r0, int32_t c0,
                         int32_t r1, int32_t c1)
{
    if (count <= 0 || !ValidPlane(plane) || r1 < r0 || c1 < c0)
        return 0;
    // The rectangle CountEmptyInRect counts, so the k-th empty cell always
    // exists.
    CutToPlane(r0, c0, r1, c1);
    int32_t placed = 0;
    for (; placed < count; ++placed) {
        int32_t e = CountEmptyInRect(plane, r0, c0, r1, c1);
        if (e == 0)
            break;
        int32_t k = RandomInt(1, e);
        for (int32_t r = r0; r <= r1 && k > 0; ++r)
            for (int32_t c = c0; c <= c1 && k > 0; ++c) {
                // Occupied cells are passed over without lowering k; the empty cell that brings k
                // to 0 is filled, which also ends both loops.
                if (Pole[plane][r][c] != 0 || --k > 0)
                    continue;
                Pole[plane][r][c] = int8_t(hi <= lo ? lo : RandomInt(lo, hi));
            }
    }
    return placed;
}

int32_t PlaceRandomUnitsAnywhere(int32_t count, int32_t lo, int32_t hi, int32_t plane)
{
    return PlaceRandomUnits(count, lo, hi, plane, 0, 0, vnumpoles - 1, hnumpoles - 1);
}

void PlaceStartUnits()
{
    PlaceRandomUnitsAnywhere(crackojoknums, CrackerJoker, CrackerJoker, UnitPlane);
    PlaceRandomUnitsAnywhere(jokernumbers, Joker, Joker, UnitPlane);
    PlaceRandomUnitsAnywhere(crackernumbers, Cracker, Cracker, UnitPlane);
    int32_t lo, hi;
    AllColours(lo, hi);
    PlaceRandomUnitsAnywhere(phnumforstart, lo, hi, UnitPlane);
}

void RefillStock()
{
    int32_t s = CountUnits(StockPlane);
    if (nphsfigure) {
        if (phnumforstepcomp > 0.0f && s == 0)
            MakeNextFigure();
        return;
    }
    float d = phnumforstepcomp - float(s);
    if (!(d > 0.0f))
        return;
    int64_t b = RandomRound(d);
    if (b <= 0)
        return;
    // A partly filled stock is cleared and laid out again as a whole: with 2 units waiting and
    // phnumforstepcomp at 5, b goes from 3 to 5.
    if (s > 0) {
        ClearPlane(StockPlane);
        b += s;
    }
    SpawnStockUnits(b);
}

void SpawnStockUnits(int64_t wanted)
{
    if (wanted <= 0)
        return;
    // The stock never holds more units than the board has cells.
    int32_t n = wanted < UsedCells() ? int32_t(wanted) : UsedCells();
    // Each step returns what is left of the batch, so the earlier kinds have first claim on it.
    n = TopUpQuota(crackojoknums, CrackerJoker, n);
    if (n <= 0)
        return;
    n = TopUpQuota(jokernumbers, Joker, n);
    if (n <= 0)
        return;
    n = TopUpQuota(crackernumbers, Cracker, n);
    if (n <= 0)
        return;
    if (nphjokerprobab > 0.0f) {
        int32_t j = 0;
        // One roll per remaining unit; rolls end at 0.99999, so a probability of 1 makes them all
        // jokers.
        for (int32_t i = 0; i < n; ++i)
            if (RandomReal(0.0f, 0.99999f) < nphjokerprobab)
                ++j;
        n -= LayoutStock(j, Joker, Joker);
    }
    if (n > 0) {
        int32_t lo, hi;
        NewUnitColours(lo, hi);
        LayoutStock(n, lo, hi);
    }
}

int32_t LayoutStock(int32_t n, int32_t lo, int32_t hi)
{
    if (n < 1)
        return 0;
    if (n > UsedCells())
        n = UsedCells();
    return nextphfrom == 0 ? LayoutAnywhere(n, lo, hi) : LayoutByColumns(n, lo, hi);
}

int32_t StockDropCount() { return ManKilled ? RandomRound(bonusphnumforstepcomp) : vnumpoles * hnumpoles; }

int32_t StockToBoard(int32_t n)
{
    if (n <= 0)
        return 0;
    return nphsfigure ? PutFigureOnBoard() : TransferStock(n);
}

int32_t TransferStockAnywhere(int32_t n)
{
    const int32_t rows = UsedRows(), columns = UsedColumns();
    int8_t(&stock)[PoleRows][PoleColumns] = Pole[StockPlane];
    int8_t(&board)[PoleRows][PoleColumns] = Pole[UnitPlane];
    int32_t moved = 0;
    for (int32_t r = 0; r < rows && moved < n; ++r)
        for (int32_t c = 0; c < columns && moved < n; ++c)
            if (stock[r][c] != 0 && board[r][c] == 0) {
                board[r][c] = stock[r][c];
                stock[r][c] = 0;
                ++moved;
            }
    // What lies over occupied cells lands anywhere (or is lost on a full
    // board).
    for (int32_t r = 0; r < rows && moved < n; ++r)
        for (int32_t c = 0; c < columns && moved < n; ++c)
            if (stock[r][c] != 0) {
                int32_t code = stock[r][c];
                // The stock cell is emptied first, and the unit counts as moved even when no free
                // cell is found.
                stock[r][c] = 0;
                PlaceRandomUnitsAnywhere(1, code, code, UnitPlane);
                ++moved;
            }
    return moved;
}

int32_t TransferStock(int32_t n)
{
    if (nextphfrom == 0)
        return TransferStockAnywhere(n);
    const int32_t rows = UsedRows(), columns = UsedColumns();
    int8_t(&stock)[PoleRows][PoleColumns] = Pole[StockPlane];
    int8_t(&board)[PoleRows][PoleColumns] = Pole[UnitPlane];
    int32_t moved = 0;
    if (nextphfrom == 1) {
        for (int32_t r = rows - 1; r >= 0 && moved < n; --r)
            for (int32_t c = 0; c < columns && moved < n; ++c)
                if (stock[r][c] != 0 && board[r][c] == 0) {
                    board[r][c] = stock[r][c];
                    stock[r][c] = 0;
                    ++moved;
                }
    } else {
        for (int32_t r = 0; r < rows && moved < n; ++r)
            for (int32_t c = 0; c < columns && moved < n; ++c) {
                // The column shifts up one row and the unit enters at the bottom, so row 0 must be
                // free or its unit would be overwritten. Reading the stock from the top keeps its
                // order, as the upper unit enters first and is lifted by the next.
                if (stock[r][c] == 0 || board[0][c] != 0)
                    continue;
                for (int32_t k = 0; k < rows - 1; ++k)
                    board[k][c] = board[k + 1][c];
                board[rows - 1][c] = stock[r][c];
                stock[r][c] = 0;
                ++moved;
            }
    }
    return moved;
}
