/*
 * Follows figures through a game: picked by weight from shape tables, turned, drawn on the stock
 * plane, moved with the cursor and let into the unit plane. Tests hand StartGame a text of rules,
 * then read the shared globals FigureMatrix and Pole. A figure is a square matrix with bounds and
 * a board position, and expected shapes are written as sets of filled cells. Random choices are
 * made exact by a computed generator state or by repeating the draws by hand. The last tests go
 * through ManTurnProc to cover undo and clicks.
 */
#include "engine/Figures.h"

#include <cstring>
#include <set>

#include "GameTestBoard.h"
#include "engine/PlayerMove.h"
#include "engine/Random.h"
#include "persist/History.h"
#include "shell/Clock.h"
#include "ui/Input.h"

namespace {

using Cells = std::set<std::pair<int32_t, int32_t>>;  // matrix (row, column)

Cells FigureCells(const Figure& f)
{
    Cells cells;
    for (int32_t r = 0; r < FigureSize; ++r)
        for (int32_t c = 0; c < FigureSize; ++c)
            if (f.cells[r][c] != 0)
                cells.insert({r, c});
    return cells;
}

Figure FigureOf(const Cells& cells, int32_t code = 1)
{
    Figure f{};
    for (auto [r, c] : cells)
        f.cells[r][c] = code;
    // The bounds are derived from the cells, so they are worked out after the last cell is set.
    FigureBounds(f);
    return f;
}

// The generator state whose next GameRandom returns v.
uint32_t StateGiving(int32_t v)
{
    uint32_t inverse = P1;  // P1 is odd; Newton's steps give its inverse mod 2^32
    // The square of an odd number is 1 mod 8, so the start is right in its lowest 3 bits and each
    // step doubles that: 6, 12, 24, 48. The fourth step already covers 32 bits.
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - P1 * inverse;
    // Solves state * P1 + P2 = v << 16 for the state, so the generator's next step has v in its
    // upper half. The unsigned arithmetic must wrap mod 2^32 for the inverse to hold.
    return ((uint32_t(v) << 16) - P2) * inverse;
}

// Columns come first here, the reverse of the pairs in Cells: Size(6, 3) is three rows of six
// cells.
std::string Size(int32_t columns, int32_t rows) { return BoardSize(columns, rows); }

class FiguresTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        InitGameRandom();
        // These globals outlive a test. A RightPressed left at 1 would turn a later test's figure
        // wherever the rules allow turning.
        RightPressed = RightReleased = LeftPressed = LeftReleased = 0;
        FigureTwistHeld = 0;
    }
};

// The bar "xcxx" as it comes out of the shape table.
const Cells Bar = {{3, 2}, {3, 3}, {3, 4}, {3, 5}};

}  // namespace

TEST_F(FiguresTest, ShapeSets)
{
    const int32_t counts[FigureShapeSetCount] = {1, 1, 2, 1, 2, 6, 1, 7, 7, 14, 34, 0};
    for (int32_t s = 0; s < FigureShapeSetCount; ++s) {
        const FigureShapeSet& set = FigureShapeSets[s];
        EXPECT_EQ(set.count, counts[s]) << s;
        EXPECT_EQ(set.usable, s == 11 ? 0 : 1) << s;
        EXPECT_EQ(FigureSetUsable(s), set.usable) << s;
        for (int32_t i = 0; i < set.count; ++i) {
            int32_t pivots = 0;
            // A row may be shorter than seven characters and then ends at a zero. Both marks stand
            // for the pivot: 'c' on a filled cell, '.' on an empty one.
            for (const auto& row : set.shapes[i].rows)
                for (int32_t j = 0; j < 7 && row[j] != 0; ++j)
                    pivots += row[j] == 'c' || row[j] == '.';
            EXPECT_EQ(pivots, 1) << s << " " << i;
            EXPECT_GT(set.shapes[i].weight, 0) << s << " " << i;
        }
    }
    EXPECT_EQ(FigureSetUsable(-1), 0);
    EXPECT_EQ(FigureSetUsable(12), 0);
    // Set 9 is set 7 followed by set 8; set 10 begins with set 7.
    auto same = [](const FigureShape& a, const FigureShape& b) {
        return a.weight == b.weight && std::memcmp(a.rows, b.rows, sizeof a.rows) == 0;
    };
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_TRUE(same(FigureShapeSets[9].shapes[i], FigureShapeSets[7].shapes[i])) << i;
        EXPECT_TRUE(same(FigureShapeSets[9].shapes[7 + i], FigureShapeSets[8].shapes[i])) << i;
        EXPECT_TRUE(same(FigureShapeSets[10].shapes[i], FigureShapeSets[7].shapes[i])) << i;
    }
}

// Tries the cumulative weights at their edges. In set 7 the draws 0 and 99 both give the bar and
// 100 gives the square, so the first shape owns 100 draws; 299 and 300 lie on either side of
// another edge. The pivot lands on (3, 3), which puts "xcxx" in columns 2 to 5.
TEST_F(FiguresTest, ShapesByWeight)
{
    struct Case {
        int32_t set, r;
        Cells cells;
    } cases[] = {
        {7, 0, Bar},
        {7, 99, Bar},
        {7, 100, {{2, 3}, {2, 4}, {3, 3}, {3, 4}}},
        {7, 299, {{2, 3}, {3, 2}, {3, 3}, {3, 4}}},
        {7, 300, {{2, 2}, {3, 2}, {3, 3}, {3, 4}}},
        {7, 349, {{2, 2}, {3, 2}, {3, 3}, {3, 4}}},
        {7, 499, {{2, 2}, {2, 3}, {3, 3}, {3, 4}}},
        {8, 0, {{2, 1}, {3, 2}, {4, 3}, {5, 4}}},  // a pivot without a unit
        {10, 2199, {{2, 4}, {2, 5}, {3, 2}, {3, 3}}},  // the last of 34: "  xx" / "xc"
    };
    for (const Case& c : cases) {
        StartGame(Size(10, 10) + "nphsfigure=1;\nnphsfigureshape=" + std::to_string(c.set) + ";\n");
        // The first draw, RandomInt(0, total - 1), gives r.
        SetRandomState(StateGiving(c.r));
        // Has to follow the state directly: a draw in between would use up the one that picks the
        // shape.
        MakeNextFigure();
        EXPECT_EQ(FigureCells(FigureMatrix), c.cells) << c.set << " " << c.r;
    }
}

// Shape set 0 fills figurenumnphs cells of a block of figurehorlen by figureverlen, here 4 of 3 *
// 2 = 6. Which ones depends on the seed, so the test fixes just their number and the block's place
// around the matrix centre.
TEST_F(FiguresTest, BlockFigure)
{
    StartGame(Size(10, 10) + "nphsfigure=1;\nnphsfigureshape=0;\nfigurehorlen=3;\nfigureverlen=2;\nfigurenumnphs=4;\n");
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SetRandomState(seed);
        MakeNextFigure();
        const Cells cells = FigureCells(FigureMatrix);
        EXPECT_EQ(cells.size(), 4u) << seed;
        for (auto [r, c] : cells) {
            EXPECT_TRUE(r >= 2 && r <= 3 && c >= 2 && c <= 4) << seed << " " << r << " " << c;
        }
    }
}

// A turn leaves the centre (3, 3) in place and renews the bounds: the bar's end (3, 5) goes to (1,
// 3) and (3, 2) to (4, 3). Four turns restore the figure.
TEST_F(FiguresTest, Rotation)
{
    Figure f = FigureOf(Bar);
    EXPECT_EQ((std::vector<int32_t>{f.top, f.bottom, f.left, f.right}), (std::vector<int32_t>{3, 3, 2, 5}));
    RotateFigure(f);
    EXPECT_EQ(FigureCells(f), (Cells{{1, 3}, {2, 3}, {3, 3}, {4, 3}}));
    EXPECT_EQ((std::vector<int32_t>{f.top, f.bottom, f.left, f.right}), (std::vector<int32_t>{1, 4, 3, 3}));
    for (int i = 0; i < 3; ++i)
        RotateFigure(f);
    EXPECT_EQ(FigureCells(f), Bar);

    // Anticlockwise: the old cell (r, c) goes to (6 - c, r).
    Figure g = FigureOf({{0, 6}});
    RotateFigure(g);
    EXPECT_EQ(FigureCells(g), (Cells{{0, 0}}));
    // Counts of zero or below turn nothing, and 6 ends where 2 does because four turns are a full
    // circle.
    struct Case {
        int32_t n;
        Cells cells;
    } cases[] = {{0, {{0, 6}}}, {-3, {{0, 6}}}, {1, {{0, 0}}}, {2, {{6, 0}}}, {6, {{6, 0}}}};
    for (const Case& c : cases) {
        Figure h = FigureOf({{0, 6}});
        RotateFigureTimes(h, c.n);
        EXPECT_EQ(FigureCells(h), c.cells) << c.n;
    }
    // With no cells the bounds stay inverted, so a loop from top 7 to bottom 0 has no steps.
    Figure empty = FigureOf({});
    EXPECT_EQ((std::vector<int32_t>{empty.top, empty.bottom, empty.left, empty.right}),
              (std::vector<int32_t>{7, 0, 7, 0}));
}

// Matrix cell (r, c) goes to board row + r - 3 and column + c - 3. The bar at column -1 would thus
// cover columns -2 to 1, so it is moved right by 2 and PutFigure stores the new column 1 in the
// figure. If the box is larger than the board, it is aligned to the right or bottom edge and the
// cells beyond the left or top are not drawn.
TEST_F(FiguresTest, PutFigureKeepsTheBoxOnTheBoard)
{
    struct Case {
        const char* what;
        int32_t columns, rows;
        Cells cells;
        int32_t row, column;
        int32_t rowAfter, columnAfter;
        std::vector<std::string> stock;
    } cases[] = {
        {"on the board as it is", 6, 3, Bar, 1, 2, 1, 2, {"000000", "011110", "000000"}},
        {"the box would reach column -2", 6, 3, Bar, 1, -1, 1, 1, {"000000", "111100", "000000"}},
        {"past the right edge", 6, 3, Bar, 1, 5, 1, 3, {"000000", "001111", "000000"}},
        {"above the top", 6, 3, {{1, 3}, {2, 3}}, 0, 0, 2, 0, {"100000", "100000", "000000"}},
        {"wider than the board: the right edge wins", 3, 2, Bar, 0, 1, 0, 0, {"111", "000"}},
        {"taller than the board: the bottom wins", 2, 2, {{1, 3}, {2, 3}, {3, 3}}, 0, 0, 1, 0, {"10", "10"}},
    };
    for (const Case& c : cases) {
        StartGame(Size(c.columns, c.rows));
        Figure f = FigureOf(c.cells);
        f.row = c.row;
        f.column = c.column;
        PutFigure(f, StockPlane);
        EXPECT_EQ(f.row, c.rowAfter) << c.what;
        EXPECT_EQ(f.column, c.columnAfter) << c.what;
        EXPECT_EQ(PlaneText(StockPlane), c.stock) << c.what;
    }
    // The empty cells of the box are written too.
    StartGame(Size(4, 2));
    SetPlane(StockPlane, {"5555", "5555"});
    // The box is rows 3 to 4 and columns 2 to 3 of the matrix. At row 3 it would cover board rows
    // 3 and 4, so it moves up to rows 0 and 1. Its two empty cells replace fives with zeros; the
    // fives outside it stay.
    Figure f = FigureOf({{3, 2}, {4, 3}});
    f.row = 3;
    f.column = 3;
    PutFigure(f, StockPlane);
    EXPECT_EQ(PlaneText(StockPlane), (std::vector<std::string>{"5510", "5501"}));
}

// By default a cell over a unit finds another empty place, while nextphputmode=2 refuses the whole
// figure for one such cell. A refusal, also for lack of room, must leave both planes as they were.
TEST_F(FiguresTest, FigureToBoard)
{
    struct Case {
        const char* what;
        std::string lines;
        std::vector<std::string> units, stock;
        int32_t result;
        // The least number of cells found where the stock showed them. In the second case a unit
        // holds (1, 0), so only (1, 1) can count.
        int32_t landedWhereTheyStood;
    } cases[] = {
        {"over empty cells", "", {"0000", "1000"}, {"0220", "0020"}, 1, 3},
        {"a cell over a unit goes elsewhere", "", {"0000", "1000"}, {"0000", "2200"}, 1, 1},
        {"mode 2: a cell over a unit refuses", "nextphputmode=2;\n", {"0000", "1000"}, {"0000", "2200"}, 0, 0},
        {"mode 2: all over empty cells", "nextphputmode=2;\n", {"0000", "1000"}, {"0220", "0020"}, 1, 3},
        {"not enough empty cells", "", {"1111", "1110"}, {"0000", "0022"}, 0, 0},
    };
    for (const Case& c : cases) {
        StartGame(Size(4, 2) + "nphsfigure=1;\n" + c.lines);
        SetPlane(UnitPlane, c.units);
        SetPlane(StockPlane, c.stock);
        const int32_t units = CountUnits(UnitPlane), stock = CountUnits(StockPlane);
        EXPECT_EQ(PutFigureOnBoard(), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(PlaneText(UnitPlane), c.units) << c.what;
            EXPECT_EQ(PlaneText(StockPlane), c.stock) << c.what;
            continue;
        }
        EXPECT_EQ(CountUnits(StockPlane), 0) << c.what;
        EXPECT_EQ(CountUnits(UnitPlane), units + stock) << c.what;
        EXPECT_EQ(CountCode(UnitPlane, 2), stock) << c.what;
        int32_t stayed = 0;
        for (int32_t r = 0; r < 2; ++r)
            for (int32_t col = 0; col < 4; ++col)
                stayed += c.stock[size_t(r)][size_t(col)] == '2' && Pole[UnitPlane][r][col] == 2;
        EXPECT_GE(stayed, c.landedWhereTheyStood) << c.what;
    }
}

// Fixes the order in which MakeNextFigure uses the generator. A draw added, dropped or swapped
// would change the figures that follow from a given seed.
TEST_F(FiguresTest, NextFigureDrawsInItsOrder)
{
    const std::string rules = Size(32, 24) + "nphsfigure=1;\nnphsfigureshape=6;\nphnumcolors=6.0;\n"
                                             "nphnumcolors1=1;\nnphnumcolorsmax=0;\nnphsfigureanglemode=2;\n"
                                             "nphsfigurexymode=3;\n";
    StartGame(rules);
    for (uint32_t seed = 100; seed < 130; ++seed) {
        SetRandomState(seed);
        MakeNextFigure();
        const Figure made = FigureMatrix;
        const uint32_t end = GetRandomState();
        // The same draws by hand: shape, colour range, per cell joker chance
        // and colour, quarter turns, row, column.
        SetRandomState(seed);
        RandomInt(0, 99);
        RandomInt(0, 0);
        const int32_t colour = RandomInt(1, 6);
        // The two draws alternate cell by cell, and the colour is drawn even though its range is
        // down to one value.
        for (int i = 0; i < 4; ++i) {
            RandomReal(0.0f, 0.99999f);
            RandomInt(colour, colour);
        }
        Figure expected = FigureOf(Bar, colour);
        RotateFigureTimes(expected, RandomInt(0, 3));
        expected.row = RandomInt(0, 23);
        expected.column = RandomInt(0, 31);
        EXPECT_EQ(GetRandomState(), end) << seed;
        ClearPlane(WorkPlane);
        // PutFigure also corrects the row and column inside expected, so it must run before they
        // are compared with those of the made figure, which has already been put on the stock.
        PutFigure(expected, WorkPlane);
        EXPECT_EQ(std::memcmp(made.cells, expected.cells, sizeof made.cells), 0) << seed;
        EXPECT_EQ(made.row, expected.row) << seed;
        EXPECT_EQ(made.column, expected.column) << seed;
        EXPECT_EQ(std::memcmp(Pole[StockPlane], Pole[WorkPlane], sizeof Pole[StockPlane]), 0) << seed;
        // Otherwise this figure's cells would still be there when the next seed's planes are
        // compared.
        ClearPlane(StockPlane);
    }
    // Jokers by their chance; the fixed positions and turns.
    StartGame(Size(10, 12) + "nphsfigure=1;\nnphsfigureshape=6;\nnphjokerprobab=1.0;\nnphsfigureanglemode=1;\n"
                             "nphsfigurexymode=1;\n");
    MakeNextFigure();
    EXPECT_EQ(FigureCells(FigureMatrix), (Cells{{1, 3}, {2, 3}, {3, 3}, {4, 3}}));
    EXPECT_EQ(FigureMatrix.cells[3][3], Joker);
    EXPECT_EQ(FigureMatrix.row, 2);  // row 0 moved down to keep the bar on the board
    EXPECT_EQ(FigureMatrix.column, 4);
    EXPECT_EQ(CountCode(StockPlane, Joker), 4);
}

TEST_F(FiguresTest, FigureFollowsTheCursorAndTurns)
{
    StartGame(Size(10, 10) + "nphsfigure=1;\nnphsfiguremayshift=1;\nnphsfiguremaytwist=1;\n");
    FigureMatrix = FigureOf(Bar, 3);
    FigureMatrix.row = 0;
    FigureMatrix.column = 4;
    PutFigure(FigureMatrix, StockPlane);  // as made
    CursorCell = {5, 6};
    UpdateFigureStock();
    EXPECT_EQ(PlaneText(StockPlane)[6], "0000333300");
    // Four and not eight: moving the figure also removes it from its old place.
    EXPECT_EQ(CountUnits(StockPlane), 4);

    RightPressed = 1;  // turns at once
    UpdateFigureStock();
    RightPressed = 0;
    EXPECT_EQ(FigureCells(FigureMatrix), (Cells{{1, 3}, {2, 3}, {3, 3}, {4, 3}}));
    EXPECT_EQ(FigureTwistHeld, 1);
    EXPECT_EQ(PlaneText(StockPlane)[4], "0000030000");
    const Cells upright = {{1, 3}, {2, 3}, {3, 3}, {4, 3}}, across = {{3, 1}, {3, 2}, {3, 3}, {3, 4}};
    const Cells lower = {{2, 3}, {3, 3}, {4, 3}, {5, 3}};  // a bar of four turns about a cell off its middle
    // Held: the next turn 500 ms after the press, then one every 300 ms.
    for (const auto& [wait, shape] : {std::pair{499, upright}, {1, across}, {299, across}, {1, lower}}) {
        // The waits add up to 499, 500, 799 and 800 ms after the press, so each turn is checked 1
        // ms before it is due and at the moment it is.
        AdvanceTestClock(wait);
        UpdateFigureStock();
        EXPECT_EQ(FigureCells(FigureMatrix), shape) << wait;
    }
    // The release arrives in the step 1100 ms after the press, when another turn would be due, and
    // must win over it.
    RightReleased = 1;
    AdvanceTestClock(300);
    UpdateFigureStock();
    RightReleased = 0;
    EXPECT_EQ(FigureTwistHeld, 0);
    EXPECT_EQ(FigureCells(FigureMatrix), lower);

    // Without the keys the figure stays and does not turn.
    StartGame(Size(10, 10) + "nphsfigure=1;\n");
    FigureMatrix = FigureOf(Bar, 3);
    FigureMatrix.row = 0;
    FigureMatrix.column = 4;
    PutFigure(FigureMatrix, StockPlane);
    RightPressed = 1;
    UpdateFigureStock();
    RightPressed = 0;
    EXPECT_EQ(FigureCells(FigureMatrix), Bar);
    EXPECT_EQ(PlaneText(StockPlane)[0], "0003333000");
}

// The undo restores the stock plane but not FigureMatrix, so until the next selection step the
// stock shows an older figure than the matrix holds.
TEST_F(FiguresTest, AnUndoneStockShowsTheFigureMadeLast)
{
    StartGame(Size(10, 10) + "nphsfigure=1;\nnphsfigureshape=6;\nphnumforstepcomp=1.0;\nphshiftdiffer=0;\n");
    TurnPhase = 7;
    ManPhase = ManSelect;
    TurnStartTime = GetTimeMs();
    MakeNextFigure();
    const auto first = PlaneText(StockPlane);
    game2gamestate();
    // The next figure is made (as after a drop) and drawn to the stock;
    // the undo brings the first figure's cells back ...
    FigureMatrix.row = 8;
    ClearPlane(StockPlane);
    PutFigure(FigureMatrix, StockPlane);
    const auto second = PlaneText(StockPlane);
    ASSERT_NE(first, second);
    UndoRequest = 1;
    ManTurnProc();
    EXPECT_EQ(PlaneText(StockPlane), first);
    // ... and the selection step draws the one the matrix holds.
    TurnPhase = 7;
    CursorOnBoard = 0;
    ManTurnProc();
    EXPECT_EQ(PlaneText(StockPlane), second);
}

// One unit and a figure of four make five units after the first click, and the count must still be
// five at the end.
TEST_F(FiguresTest, AFigureDroppedByAClickIsNotDrawnAgain)
{
    // The click lets the figure in and selects the unit; putting the unit
    // down again returns to the selection, where the stock stays empty, so
    // the next click drops nothing more.
    StartMove(Size(6, 6) + "nphsfigure=1;\nnphsfigureshape=6;\nnextphputmode=1;\nphshiftdiffer=0;\n",
              {"000000", "000000", "000000", "000000", "000000", "100000"});
    MakeNextFigure();
    ASSERT_EQ(CountUnits(StockPlane), 4);
    ClickAt(0, 5);
    ASSERT_EQ(ManPhase, ManTarget);
    EXPECT_EQ(CountUnits(UnitPlane), 5);
    EXPECT_EQ(CountUnits(StockPlane), 0);
    ClickAt(0, 5);  // on the selected cell: put down
    ASSERT_EQ(ManPhase, ManSelect);
    // Set by hand, so that the check below shows the selection step clearing it when the stock
    // holds no figure.
    FigureTwistHeld = 1;
    ClearInput();
    ManTurnProc();
    EXPECT_EQ(CountUnits(StockPlane), 0);
    EXPECT_EQ(FigureTwistHeld, 0);
    ClickAt(0, 5);
    EXPECT_EQ(ManPhase, ManTarget);
    EXPECT_EQ(CountUnits(UnitPlane), 5);
    EXPECT_EQ(CountUnits(StockPlane), 0);
}
