/*
 * Checks how new units are made and moved: the colour range drawn for them, placement in random
 * empty cells, the start units, the refilled stock, its layout by columns and the transfer from
 * stock to board. A test starts a game from a few rule lines, fills the unit and stock planes from
 * rows of unit codes, calls the engine and reads or counts the planes. Rules and planes are shared
 * globals, so StartGame and SetPlane have to come before the call under test. Because placement is
 * random, many checks are on counts, regions and limits instead of exact cells.
 */
#include "engine/Stock.h"

#include "GameTestBoard.h"
#include "engine/Random.h"

namespace {

// The height comes from vnumpoles, so the count is right only for the game started last.
int32_t CountIn(int32_t plane, int32_t column)
{
    int32_t n = 0;
    for (int32_t r = 0; r < vnumpoles; ++r)
        n += Pole[plane][r][column] != 0;
    return n;
}

class StockTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        InitGameRandom();
    }
};

}  // namespace

TEST_F(StockTest, ColourRanges)
{
    struct Case {
        std::string lines;
        int32_t lo, hi;
    } cases[] = {
        {"phnumcolors=1.0;\nnphnumcolors2=10;\n", 1, 2},   // a pair even with one colour
        {"phnumcolors=6.0;\nnphnumcolors1=0;\nnphnumcolors2=0;\n", 1, 6},  // max weight 100
        {"phnumcolors=1.0;\nnphnumcolors1=10;\n", 1, 1},
    };
    // Twenty calls per case show that the range stays the same whatever is drawn.
    for (const Case& c : cases) {
        StartGame(c.lines);
        for (int i = 0; i < 20; ++i) {
            int32_t lo = 0, hi = 0;
            NewUnitColours(lo, hi);
            EXPECT_EQ(lo, c.lo) << c.lines;
            EXPECT_EQ(hi, c.hi) << c.lines;
        }
    }
    // With a single colour per unit the range shrinks to one value, which may differ from call to
    // call but stays within 1..5.
    StartGame("phnumcolors=5.0;\nnphnumcolors1=1;\n");
    for (int i = 0; i < 50; ++i) {
        int32_t lo, hi;
        NewUnitColours(lo, hi);
        EXPECT_EQ(lo, hi);
        EXPECT_GE(lo, 1);
        EXPECT_LE(lo, 5);
        AllColours(lo, hi);
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, 5);
    }
}

TEST_F(StockTest, RandomPlacementFillsEmptyCellsOnly)
{
    StartGame("hnumpoles=4;\nvnumpoles=3;\n");
    SetPlane(UnitPlane, {"1000", "0000", "0002"});
    // The rectangle is given as first row, first column, last row, last column, both ends
    // included. Its 4 cells hold one unit already, so exactly 3 fit.
    EXPECT_EQ(PlaceRandomUnits(3, 5, 5, UnitPlane, 0, 0, 1, 1), 3);
    EXPECT_EQ(PlaneText(UnitPlane)[0].substr(0, 2) + PlaneText(UnitPlane)[1].substr(0, 2), "1555");
    EXPECT_EQ(PlaceRandomUnits(3, 5, 5, UnitPlane, 0, 0, 1, 1), 0);  // full
    EXPECT_EQ(PlaceRandomUnits(0, 5, 5, UnitPlane, 0, 0, 2, 3), 0);
    EXPECT_EQ(PlaceRandomUnits(2, 5, 5, UnitPlane, 0, 0, -1, 3), 0);  // no rows
    // The board has 12 cells: 1 and 2 from the start plus three 5s leave 7 free, so 7 of the 20
    // wanted are placed.
    EXPECT_EQ(PlaceRandomUnitsAnywhere(20, 3, 4, UnitPlane), 7);
    EXPECT_EQ(CountEmpty(UnitPlane), 0);
    for (const std::string& row : PlaneText(UnitPlane))
        for (char ch : row)
            EXPECT_NE(ch, '0');
    // A rectangle beyond the board is cut to the plane.
    ClearPlane(WorkPlane);
    // Rows 20..23 and columns 28..31 are what is left of the rectangle: 16 cells, and 5 units
    // leave 11 empty.
    EXPECT_EQ(PlaceRandomUnits(5, 1, 1, WorkPlane, 20, 28, 40, 40), 5);
    EXPECT_EQ(CountEmptyInRect(WorkPlane, 20, 28, 23, 31), 11);
}

TEST_F(StockTest, StartUnits)
{
    StartGame("hnumpoles=6;\nvnumpoles=6;\ncrackojoknums=1;\njokernumbers=2;\ncrackernumbers=3;\n"
              "phnumforstart=7;\nphnumcolors=3.0;\n");
    PlaceStartUnits();
    EXPECT_EQ(CountCode(UnitPlane, CrackerJoker), 1);
    EXPECT_EQ(CountCode(UnitPlane, Joker), 2);
    EXPECT_EQ(CountCode(UnitPlane, Cracker), 3);
    // 1 cracker joker, 2 jokers, 3 crackers and the 7 of phnumforstart: the quotas come on top of
    // the coloured units.
    EXPECT_EQ(CountUnits(UnitPlane), 13);
    EXPECT_EQ(CountCodeInRect(UnitPlane, 0, 0, 5, 5, 4), 0);  // colours 1..3 only
}

TEST_F(StockTest, QuotasComeFirst)
{
    StartGame("hnumpoles=6;\nvnumpoles=6;\njokernumbers=2;\nphnumcolors=3.0;\n");
    SetPlane(UnitPlane, {"E00000"});
    // The quota counts board and stock together: 2 wanted, one on the board, so the single new
    // unit has to be the missing joker.
    SpawnStockUnits(1);
    EXPECT_EQ(CountUnits(StockPlane), 1);
    EXPECT_EQ(CountCode(StockPlane, Joker), 1);
    SpawnStockUnits(3);  // the quota is met: all three coloured
    EXPECT_EQ(CountCode(StockPlane, Joker), 1);
    EXPECT_EQ(CountUnits(StockPlane), 4);
}

TEST_F(StockTest, Refill)
{
    StartGame("hnumpoles=6;\nvnumpoles=6;\nphnumforstepcomp=5.0;\nphnumcolors=3.0;\n");
    SetPlane(StockPlane, {"100000", "000200", "000003"});
    RefillStock();
    // The target is a total: 5 less the 3 units there adds 2.
    EXPECT_EQ(CountUnits(StockPlane), 5);
    SetPlane(StockPlane, {"111110"});
    RefillStock();
    EXPECT_EQ(PlaneText(StockPlane)[0], "111110");  // nothing to add
    // New stock units lie over free board cells while there are any, and
    // over occupied ones after that.
    ClearPlane(StockPlane);
    // Only row 5, columns 3..5 is free. Of 5 new units 3 must cover those cells, and the other 2
    // go above occupied ones.
    SetPlane(UnitPlane, {"111111", "111111", "111111", "111111", "111111", "111000"});
    RefillStock();
    EXPECT_EQ(CountCodeInRect(StockPlane, 5, 3, 5, 5, 0), 0);
    EXPECT_EQ(CountUnits(StockPlane), 5);
}

TEST_F(StockTest, NarrowSpreadFavoursTheEmptierColumn)
{
    // Column 0 holds 5 units and column 1 holds one, so the larger share must go to column 1.
    // Which share is drawn first depends on the seed, hence thirty of them.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        StartGame("hnumpoles=2;\nvnumpoles=6;\nnextphfrom=1;\nnextphwidth=0.0;\nnextphdifference=3.0;\n",
                  seed);
        SetPlane(UnitPlane, {"00", "10", "10", "10", "10", "11"});
        int32_t placed = LayoutStock(3, 2, 2);
        EXPECT_EQ(placed, 3) << seed;
        EXPECT_GE(CountIn(StockPlane, 1), CountIn(StockPlane, 0)) << seed;
    }
}

TEST_F(StockTest, WideSpreadPlacesEverything)
{
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        StartGame("hnumpoles=5;\nvnumpoles=4;\nnextphfrom=1;\nnextphwidth=10.0;\nnextphdifference=1.0;\n",
                  seed);
        // hnumpoles - 1 = 4 is not above nextphwidth 10, which selects the wide spread; the 7
        // units must all find a place in the 20 cells.
        EXPECT_EQ(LayoutStock(7, 1, 3), 7) << seed;
        for (int32_t c = 0; c < 5; ++c)
            EXPECT_LE(CountIn(StockPlane, c), 4) << seed;
        EXPECT_EQ(CountUnits(StockPlane), 7);
    }
}

TEST_F(StockTest, OneRowBoard)
{
    StartGame("hnumpoles=5;\nvnumpoles=1;\nnextphfrom=1;\nnextphdifference=4.0;\nnextphwidth=1.0;\n");
    EXPECT_EQ(LayoutStock(3, 1, 1), 3);
    EXPECT_EQ(CountUnits(StockPlane), 3);
    SetPlane(UnitPlane, {"10000"});
    ClearPlane(StockPlane);
    SetPlane(StockPlane, {"11100"});
    // Column 0 is occupied, so its stock unit stays; those of columns 1 and 2 go down. The limit
    // of 25 is far above what can move.
    EXPECT_EQ(TransferStock(25), 2);
    EXPECT_EQ(PlaneText(UnitPlane)[0], "11100");
    EXPECT_EQ(PlaneText(StockPlane)[0], "10000");
    // Too many units for the board are cut to its size.
    ClearPlane(StockPlane);
    EXPECT_LE(LayoutStock(50, 1, 1), 5);
}

TEST_F(StockTest, TransferByMode)
{
    // nextphfrom 1: the lowest rows first, stock over occupied cells stays.
    StartGame("hnumpoles=3;\nvnumpoles=3;\nnextphfrom=1;\n");
    SetPlane(StockPlane, {"100", "020", "300"});
    SetPlane(UnitPlane, {"000", "000", "001"});
    // With a limit of 1 the 3 in the bottom row goes before the units above it.
    EXPECT_EQ(TransferStock(1), 1);
    EXPECT_EQ(PlaneText(UnitPlane), (std::vector<std::string>{"000", "000", "301"}));
    EXPECT_EQ(TransferStock(9), 2);
    EXPECT_EQ(PlaneText(UnitPlane), (std::vector<std::string>{"100", "020", "301"}));
    EXPECT_EQ(CountUnits(StockPlane), 0);

    // nextphfrom 2: units are pushed in from below; a full column refuses.
    StartGame("hnumpoles=3;\nvnumpoles=3;\nnextphfrom=2;\n");
    SetPlane(UnitPlane, {"001", "002", "103"});
    SetPlane(StockPlane, {"450", "006", "000"});
    // In column 0 the 1 moves up a row and the 4 enters below it; the 5 enters the empty column 1.
    // Column 2 is full, so the 6 stays in stock.
    EXPECT_EQ(TransferStock(9), 2);
    EXPECT_EQ(PlaneText(UnitPlane), (std::vector<std::string>{"001", "102", "453"}));
    EXPECT_EQ(PlaneText(StockPlane), (std::vector<std::string>{"000", "006", "000"}));

    // nextphfrom 0: straight down first, then anywhere; lost on a full board.
    StartGame("hnumpoles=3;\nvnumpoles=2;\n");
    SetPlane(UnitPlane, {"100", "000"});
    SetPlane(StockPlane, {"230", "000"});
    // The 3 lands right below itself at (0,1). The 2 lies over the 1 and goes to a random free
    // cell, so only its presence is checked.
    EXPECT_EQ(TransferStock(9), 2);
    EXPECT_EQ(CountUnits(UnitPlane), 3);
    EXPECT_EQ(PlaneText(UnitPlane)[0].substr(0, 2), "13");
    EXPECT_EQ(CountCode(UnitPlane, 2), 1);
    SetPlane(UnitPlane, {"111", "111"});
    SetPlane(StockPlane, {"200", "000"});
    // The result counts units taken from the stock: the lost one counts as 1 although it never
    // reaches the board.
    EXPECT_EQ(TransferStock(9), 1);
    EXPECT_EQ(CountUnits(StockPlane), 0);
    EXPECT_EQ(CountCode(UnitPlane, 2), 0);
    EXPECT_EQ(StockToBoard(0), 0);
}
