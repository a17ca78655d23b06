/*
 * Checks the board's cell planes and the numbers derived from them: counts, overlays, wrapping at
 * the edges, the stock limit, and score arithmetic. A test starts a game from level text, which
 * fixes the used board's size, then fills planes from strings and calls the board functions. These
 * work on shared globals such as Pole, UpperStock and GameScore, so the planes must be filled
 * after StartGame and before the call under test.
 */
#include <climits>
#include <cmath>

#include "GameTestBoard.h"

using Board = GameTest;

TEST_F(Board, PlaneCountsWithinTheUsedBoard)
{
    StartGame("hnumpoles=4;\nvnumpoles=3;\n");
    SetPlane(UnitPlane, {"1020", "0EG0", "000H"});
    Pole[UnitPlane][5][5] = 3;  // outside the used board
    // Non-zero cells on the 3 x 4 board are 1, 2, E, G and H, which leaves 12 - 5 = 7 empty. The
    // stray 3 at [5][5] must not count.
    EXPECT_EQ(CountUnits(UnitPlane), 5);
    EXPECT_EQ(CountEmpty(UnitPlane), 7);
    EXPECT_EQ(CountCode(UnitPlane, Joker), 1);
    EXPECT_EQ(CountCode(UnitPlane, 3), 0);
    // 11 and -1 name no plane, and the count is then 0.
    EXPECT_EQ(CountUnits(11), 0);
    EXPECT_EQ(CountUnits(-1), 0);
    // Rectangles: CountCodeInRect is cut to the used board, CountEmptyInRect
    // to the whole plane.
    EXPECT_EQ(CountCodeInRect(UnitPlane, 0, 0, 23, 31, 3), 0);
    EXPECT_EQ(CountCodeInRect(UnitPlane, 0, 0, 2, 3, 1), 1);
    EXPECT_EQ(CountCodeInRect(UnitPlane, 2, 0, 1, 3, 0), 0);  // inverted
    EXPECT_EQ(CountCodeInRect(12, 0, 0, 2, 3, 0), 0);
    EXPECT_EQ(CountEmptyInRect(UnitPlane, 0, 0, 2, 3), 7);
    // Rows and columns 0 to 6 make 49 cells. The stray 3 lies inside this time, so 6 are occupied.
    EXPECT_EQ(CountEmptyInRect(UnitPlane, 0, 0, 6, 6), 49 - 6);
    // The corners are cut to the plane's 24 x 32 = 768 cells.
    EXPECT_EQ(CountEmptyInRect(UnitPlane, -5, -5, 100, 100), 768 - 6);
    EXPECT_EQ(CountEmptyInRect(UnitPlane, 1, 1, 0, 0), 0);
}

TEST_F(Board, PlaneCopiesOverlaysAndClears)
{
    StartGame("hnumpoles=4;\nvnumpoles=3;\n");
    SetPlane(MapPlane, {"G000", "000H", "0000"});
    SetPlane(UnitPlane, {"1100", "0200", "0033"});
    ImposeMap();
    // A non-zero map cell replaces the unit cell, as G does the 1, while a zero leaves it alone.
    EXPECT_EQ(PlaneText(UnitPlane), (std::vector<std::string>{"G100", "020H", "0033"}));
    CopyPlane(WorkPlane, UnitPlane);
    SetPlane(KeepPlane, {"1000", "0100", "0001"});
    // Non-zero cells of the second plane select what is zeroed in the first: here G, 2 and the
    // last 3.
    ErasePlaneCells(WorkPlane, KeepPlane);
    EXPECT_EQ(PlaneText(WorkPlane), (std::vector<std::string>{"0100", "000H", "0030"}));
    CopyPlane(WorkPlane, 11);  // nothing
    EXPECT_EQ(PlaneText(WorkPlane)[0], "0100");

    // ClearPlaneRect clears within the whole plane, beyond the used board.
    for (int r = 0; r < PoleRows; ++r)
        Pole[WorkPlane][r][1] = 5;
    ClearPlaneRect(WorkPlane, 20, 0, 30, 31);
    EXPECT_EQ(Pole[WorkPlane][19][1], 5);
    EXPECT_EQ(Pole[WorkPlane][20][1], 0);
    EXPECT_EQ(Pole[WorkPlane][23][1], 0);
    ClearPlaneRect(WorkPlane, 5, 5, 4, 4);  // inverted: nothing
    EXPECT_EQ(Pole[WorkPlane][5][1], 5);
    EXPECT_EQ(CountCodeInRect(WorkPlane, 20, 0, 30, 31, 5), 0);  // rows of the used board only
    ClearPlane(WorkPlane);
    EXPECT_EQ(Pole[WorkPlane][19][1], 0);
}

// Bit 0 of the cycle mode wraps columns and bit 1 wraps rows, from any distance: with 5 columns,
// -11 becomes 4 and 17 becomes 2. The result is 0 if the cell is still off the board.
TEST_F(Board, WrapCell)
{
    struct Case {
        int32_t cycle, row, column;
        int32_t result, outRow, outColumn;
    } cases[] = {
        {0, 2, -1, 0, 2, -1},  {0, 2, 5, 0, 2, 5},   {0, -1, 2, 0, -1, 2}, {0, 3, 4, 1, 3, 4},
        {1, 2, -1, 1, 2, 4},   {1, 2, 5, 1, 2, 0},   {1, 2, -11, 1, 2, 4}, {1, 2, 17, 1, 2, 2},
        {1, -1, 2, 0, -1, 2},  {2, -1, 2, 1, 3, 2},  {2, -9, 2, 1, 3, 2},  {2, 2, 5, 0, 2, 5},
        {3, -1, -1, 1, 3, 4},  {3, 4, 5, 1, 0, 0},
    };
    for (const Case& c : cases) {
        StartGame("hnumpoles=5;\nvnumpoles=4;\ndocyclemode=" + std::to_string(c.cycle) + ";\n");
        int32_t r = c.row, col = c.column;
        EXPECT_EQ(WrapCell(r, col), c.result) << c.cycle << " " << c.row << "," << c.column;
        EXPECT_EQ(r, c.outRow) << c.cycle << " " << c.row << "," << c.column;
        EXPECT_EQ(col, c.outColumn) << c.cycle << " " << c.row << "," << c.column;
    }
}

TEST_F(Board, UpperStock)
{
    // Stock anywhere: free cells less the threshold less the stock; map
    // cells count as occupied.
    StartGame("hnumpoles=4;\nvnumpoles=3;\nendgamethreshold=2;\n");
    SetPlane(UnitPlane, {"G100", "0200", "0000"});
    SetPlane(StockPlane, {"0011", "1000", "0000"});
    ComputeUpperStock();
    // Three of the 12 cells are occupied, so 9 are free; threshold 2 and stock 3 leave 4.
    EXPECT_EQ(UpperStock, 9 - 2 - 3);

    // Stock by columns: the smallest room when no column is overfull.
    StartGame("hnumpoles=3;\nvnumpoles=4;\nnextphfrom=1;\nendgamethreshold=1;\n");
    SetPlane(StockPlane, {"100", "100", "000", "000"});
    SetPlane(UnitPlane, {"000", "000", "010", "111"});
    ComputeUpperStock();
    EXPECT_EQ(ColumnStockCount[0], 2);
    // Room is the height less units less stock: 4 - 1 - 2 = 1.
    EXPECT_EQ(ColumnRoom[0], 1);
    EXPECT_EQ(ColumnRoom[1], 2);
    EXPECT_EQ(ColumnRoom[2], 3);
    EXPECT_EQ(UpperStock, 1 - 1);

    // Overfull columns with room -2 and -3 give -5 - threshold, whatever
    // room the others have.
    SetPlane(StockPlane, {"110", "110", "110", "110"});
    SetPlane(UnitPlane, {"000", "010", "111", "111"});
    ComputeUpperStock();
    EXPECT_EQ(ColumnRoom[0], -2);
    EXPECT_EQ(ColumnRoom[1], -3);
    // Only the negative rooms are summed; column 2 has room 2, which does not offset them.
    EXPECT_EQ(UpperStock, -5 - 1);
}

TEST_F(Board, ConversionsHoldTheIntRange)
{
    // Fractions are cut toward zero, values out of range stop at the nearest limit, and NaN gives
    // 0.
    struct Case {
        float x;
        int32_t n;
    } cases[] = {{2.75f, 2}, {-2.75f, -2}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN},
                 {INFINITY, INT32_MAX}, {-INFINITY, INT32_MIN}, {NAN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RealToInt(c.x), c.n) << c.x;
    GameScore = INT32_MAX - 5;
    // The sum would pass the int range, so the score has to stop at the limit instead of wrapping
    // to a negative value.
    AddScore(int64_t(1000) * 1000000);
    EXPECT_EQ(GameScore, INT32_MAX);
    GameScore = INT32_MIN + 5;
    AddScore(-100);
    EXPECT_EQ(GameScore, INT32_MIN);
}
