/*
 * Runs the moves that act on a selected cell and its surroundings (row and column shifts, ring
 * twists, painting, the explosion) and the scrolling of a wrapping board. Most tests build a small
 * board from text, set the global input state and call ManTurnProc once per simulated pass, then
 * compare whole planes as text. The ring, explosion and scroll functions are also called directly.
 * Input, selection, phase and planes are shared globals, so the input is cleared before a new
 * event is set, and a move must begin with a selection press before drags or releases mean
 * anything.
 */
#include "engine/DragActions.h"

#include "GameTestBoard.h"
#include "engine/PlayerMove.h"
#include "engine/Random.h"
#include "persist/History.h"
#include "render/DisplaySettings.h"
#include "shell/Clock.h"
#include "ui/Input.h"

namespace {

using Plane = std::vector<std::string>;

// Adds the input steps of a move to the game fixture: Board, then Press, then any number of Drag
// passes, then Release.
class DragActionsTest : public GameTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first; the settings after it are changes on top of its state.
        GameTest::SetUp();
        InitGameRandom();
        DisplaySettings[WordAnimationSpeed] = 0;
        LeaveGameRequest = 0;
    }

    // Planes are given as one string per row with one character per cell, and settings as lines
    // ending in a newline. A plane left out is passed on empty.
    static void Board(const std::string& lines, const Plane& units, const Plane& stock = {}, const Plane& map = {})
    {
        StartMove(lines, units, stock, map);
    }

    // The selection press on a cell.
    static void Press(int32_t column, int32_t row) { ClickAt(column, row); }

    // One pass of a drag by (columns, rows) cells.
    static void Drag(int32_t columns, int32_t rows)
    {
        // Clearing first keeps the earlier press from counting again in this pass.
        ClearInput();
        DragStep = {columns, rows};
        // Measured from the selected cell as it is now. Shifts move the selection, so in a chain
        // of drags each step starts where the last one ended.
        CursorCell = {SelectedCell.column + columns, SelectedCell.row + rows};
        ManTurnProc();
    }

    // A left release over a cell.
    static void Release(int32_t column, int32_t row)
    {
        ClearInput();
        CursorCell = {column, row};
        LeftReleased = 1;
        ManTurnProc();
    }
};

// Takes columns first, whereas Pole is indexed by row and then column.
std::string Size(int32_t columns, int32_t rows) { return BoardSize(columns, rows); }

}  // namespace

// Each case presses on the top left cell, plays its drags and compares units, stock and selection.
// The selection must follow the shifted line, or the next drag would start from the wrong cell.
TEST_F(DragActionsTest, Shifts)
{
    const std::string size = Size(5, 3);
    const Plane units = {"12300", "45000", "00007"};
    const Plane stock = {"00006", "00000", "00000"};
    // A slide rotates one line: "12300" moved right by 3 gives "30012". A far drag wraps, as
    // -32767 modulo 5 is 3. A trade swaps whole lines instead. With the pivot, the earlier trade
    // is taken back first: +2 then -1 leaves only columns 0 and 1 swapped, where two plain trades
    // would turn the row into "31200".
    struct Case {
        const char* what;
        std::string lines;
        std::vector<BoardCell> drags;  // columns, rows per pass
        Plane units, stock;
        BoardCell selected;
    } cases[] = {
        {"slide: three cells rotate the row, stock too", "columnrowmode=4;\n", {{3, 0}},
         {"30012", "45000", "00007"}, {"00600", "00000", "00000"}, {3, 0}},
        {"slide: a drag of -32767 cells is one of 3", "columnrowmode=4;\n", {{-32767, 0}},
         {"30012", "45000", "00007"}, {"00600", "00000", "00000"}, {3, 0}},
        {"slide: a vertical drag rotates the column", "columnrowmode=4;\n", {{0, 1}},
         {"02300", "15000", "40007"}, {"00006", "00000", "00000"}, {0, 1}},
        {"trade step by step: once per pass", "columnrowmode=4;\ncolumnrowmodemode=1;\n", {{3, 0}},
         {"21300", "54000", "00007"}, {"00006", "00000", "00000"}, {1, 0}},
        {"trade step by step: a row with the one below", "columnrowmode=4;\ncolumnrowmodemode=1;\n", {{0, 1}},
         {"45000", "12300", "00007"}, {"00000", "00006", "00000"}, {0, 1}},
        {"trade with the pivot: +2 then -1 is one trade", "columnrowmode=4;\ncolumnrowmodemode=2;\n",
         {{2, 0}, {-1, 0}}, {"21300", "54000", "00007"}, {"00006", "00000", "00000"}, {1, 0}},
        {"trade with the pivot: the lines between stay", "columnrowmode=4;\ncolumnrowmodemode=2;\n", {{3, 0}},
         {"02310", "05040", "00007"}, {"00006", "00000", "00000"}, {3, 0}},
        {"horizontal drags only", "columnrowmode=1;\n", {{0, 1}, {1, 1}},
         {"01230", "45000", "00007"}, {"60000", "00000", "00000"}, {1, 0}},
        {"vertical drags only", "columnrowmode=2;\n", {{1, 0}},
         units, stock, {0, 0}},
        {"the first axis holds", "columnrowmode=3;\n", {{1, 0}, {0, 1}},
         {"01230", "45000", "00007"}, {"60000", "00000", "00000"}, {1, 0}},
        {"both axes: horizontal wins", "columnrowmode=4;\n", {{1, 1}},
         {"01230", "45000", "00007"}, {"60000", "00000", "00000"}, {1, 0}},
    };
    for (const Case& c : cases) {
        // Builds the board anew, because the previous case left its lines shifted.
        Board(size + c.lines, units, stock);
        Press(0, 0);
        // The press alone must bring the move to its target phase; without that, the drags would
        // test nothing.
        ASSERT_EQ(ManPhase, ManTarget) << c.what;
        for (BoardCell d : c.drags)
            Drag(d.column, d.row);
        EXPECT_EQ(PlaneText(UnitPlane), c.units) << c.what;
        EXPECT_EQ(PlaneText(StockPlane), c.stock) << c.what;
        EXPECT_EQ(SelectedCell.column, c.selected.column) << c.what;
        EXPECT_EQ(SelectedCell.row, c.selected.row) << c.what;
        // Drags do not finish the move, not even those that the mode ignores.
        EXPECT_EQ(ManPhase, ManTarget) << c.what;
    }
    // The release ends the move wherever the cursor is.
    Release(4, 2);
    EXPECT_EQ(ManPhase, ManDone);
}

TEST_F(DragActionsTest, RightReleaseAbandonsTheDragMove)
{
    // The stock has a unit in the same row, so the undo has to bring back both planes.
    Board(Size(5, 3) + "columnrowmode=4;\n", {"12300", "45000", "00007"}, {"00006", "00000", "00000"});
    Press(0, 0);
    Drag(2, 0);
    // Makes sure the drag changed the row; otherwise the restored board below would prove nothing.
    ASSERT_NE(PlaneText(UnitPlane)[0], "12300");
    ClearInput();
    RightReleased = 1;
    // This pass only records the request. The next one, run without input, carries out the undo
    // and returns to selection.
    ManTurnProc();
    EXPECT_EQ(UndoRequest, 2);
    ClearInput();
    ManTurnProc();
    EXPECT_EQ(ManPhase, ManSelect);
    EXPECT_EQ(TurnPhase, 7);
    EXPECT_EQ(PlaneText(UnitPlane), (Plane{"12300", "45000", "00007"}));
    EXPECT_EQ(PlaneText(StockPlane), (Plane{"00006", "00000", "00000"}));
}

// Rings turn clockwise around the centre, which stays. In the corner case ring 1 has only the
// cells 2, 7 and 6 on the board. They turn as a closed loop: 6 moves to the place of 2, 2 to that
// of 7 and 7 to that of 6.
TEST_F(DragActionsTest, TwistRings)
{
    const Plane board = {"12345", "6789A", "BC0DE", "FGHIJ", "12345"};
    struct Case {
        const char* what;
        int32_t mode, row, column, radius;
        Plane after;
    } cases[] = {
        {"mode 3: ring 1 by one, ring 2 by two", 3, 2, 2, 2, {"B6123", "FC784", "1G095", "2HIDA", "345JE"}},
        {"mode 3 in a corner: only the parts on the board", 3, 0, 0, 2,
         {"16C45", "72B9A", "083DE", "FGHIJ", "12345"}},
        {"mode 1: only the outer ring", 1, 2, 2, 2, {"61234", "B7895", "FC0DA", "1GHIE", "2345J"}},
        {"other modes: every ring by one", 2, 2, 2, 2, {"61234", "BC785", "FG09A", "1HIDE", "2345J"}},
        {"radius 0 does nothing", 3, 2, 2, 0, board},
    };
    for (const Case& c : cases) {
        // A new game and a fresh plane for each case, since TwistRings changes the plane in place.
        StartGame(Size(5, 5));
        SetPlane(UnitPlane, board);
        TwistRings(c.mode, UnitPlane, c.row, c.column, c.radius);
        EXPECT_EQ(PlaneText(UnitPlane), c.after) << c.what;
    }
}

TEST_F(DragActionsTest, TwistRingsBeyondTheFourteenth)
{
    // A corner of the largest board: with the radius unlimited the ring of
    // radius 31 is the last column; ring 20 runs down column 20 and back
    // along row 20.
    StartGame(Size(32, 24));
    // Placed at both ends of the ring's visible part: rows 0 to 23 of column 31.
    Pole[UnitPlane][0][31] = 1;
    Pole[UnitPlane][23][31] = 2;
    TwistRings(1, UnitPlane, 0, 0, 32767);  // no ring that large has a cell on the board
    EXPECT_EQ(Pole[UnitPlane][0][31], 1);
    TwistRings(1, UnitPlane, 0, 0, 31);
    EXPECT_EQ(Pole[UnitPlane][1][31], 1);
    // The unit from the last row comes back in at the top, since the part on the board closes on
    // itself.
    EXPECT_EQ(Pole[UnitPlane][0][31], 2);
    // The count shows that no unit was lost or doubled at the join.
    EXPECT_EQ(CountUnits(UnitPlane), 2);

    ClearPlane(UnitPlane);
    Pole[UnitPlane][0][20] = 3;
    Pole[UnitPlane][19][20] = 4;
    // The last cell of ring 20, at the left end of row 20; one step takes it to the ring's start
    // at row 0, column 20.
    Pole[UnitPlane][20][0] = 5;
    TwistRings(1, UnitPlane, 0, 0, 20);
    EXPECT_EQ(Pole[UnitPlane][1][20], 3);
    // The step from row 19 reaches the corner, where the ring turns from the column into the row.
    EXPECT_EQ(Pole[UnitPlane][20][20], 4);
    EXPECT_EQ(Pole[UnitPlane][0][20], 5);
    EXPECT_EQ(CountUnits(UnitPlane), 3);

    // Through the move: the selection press twists units and stock around
    // the selected cell with the radius of the cursor area.
    Board(Size(32, 24) + "twistmode=1;\n", {});
    // Units are written straight into the planes after Board. The 6 is on the centre and must not
    // move; the other two are on the ring of radius 31.
    Pole[UnitPlane][0][0] = 6;
    Pole[UnitPlane][5][31] = 7;
    Pole[StockPlane][23][31] = 8;
    Press(0, 0);
    EXPECT_EQ(Pole[UnitPlane][6][31], 7);
    // The stock plane turns too, with the same wrap from the last row to the first.
    EXPECT_EQ(Pole[StockPlane][0][31], 8);
    EXPECT_EQ(Pole[UnitPlane][0][0], 6);
}

// Follows one move through repeated twists. The eight outer cells go round by one each time and
// the 9 in the middle stays, so the first row changes from "123" to "412" and then "641".
TEST_F(DragActionsTest, TwistMove)
{
    const Plane board = {"123", "495", "678"};
    Board(Size(3, 3) + "twistmode=2;\n", board);
    Press(1, 1);  // the press twists once
    EXPECT_EQ(PlaneText(UnitPlane), (Plane{"412", "693", "785"}));
    Release(1, 1);  // a release over the cell twists again
    EXPECT_EQ(PlaneText(UnitPlane), (Plane{"641", "792", "853"}));
    EXPECT_EQ(ManPhase, ManTarget);
    ClearInput();
    CursorOnBoard = 0;
    LeftReleased = 1;
    ManTurnProc();  // off the board: nothing
    // A release outside the board neither twists nor ends the move, so the move can still be
    // finished below.
    EXPECT_EQ(ManPhase, ManTarget);
    Release(0, 0);  // elsewhere: the move is over
    EXPECT_EQ(ManPhase, ManDone);
    EXPECT_EQ(PlaneText(UnitPlane), (Plane{"641", "792", "853"}));
}

// Area 1 paints the row to the left and right of the centre cell, which keeps its own value. The
// first three cases raise each colour by one, and the last three use the centre's colour plus one
// for all. With 5.5 colours a 5 may become 6, but with 5.0 it wraps to 1, and a 6 already there
// becomes 1 as well.
TEST_F(DragActionsTest, PaintColours)
{
    struct Case {
        const char* what;
        std::string lines;
        std::string row, after;
    } cases[] = {
        {"5.5 colours: 5 -> 6, 6 -> 1", "phnumcolors=5.5;\n", "56356", "61361"},
        {"5.0 colours: 5 -> 1", "phnumcolors=5.0;\n", "56356", "11311"},
        {"only colours change", "phnumcolors=6.0;\n", "EG3D0", "EG3D0"},
        {"mode 2: the centre's colour plus one", "phnumcolors=6.0;\npaintermode=2;\n", "1E351", "4E344"},
        {"mode 2: an empty centre paints nothing", "phnumcolors=6.0;\npaintermode=2;\nnosrcpolestatetest=1;\n",
         "12045", "12045"},
        {"mode 2: a joker centre paints nothing", "phnumcolors=6.0;\npaintermode=2;\n", "12E45", "12E45"},
    };
    for (const Case& c : cases) {
        // The case's own lines come last, so its paintermode=2 replaces the 1 set before.
        Board(Size(5, 1) + "paintermode=1;\npainterarea=1;\n" + c.lines, {c.row});
        Press(2, 0);
        EXPECT_EQ(PlaneText(UnitPlane)[0], c.after) << c.what;
    }
}

// The board is all ones with six colours, so a painted cell shows as 2 and the result draws the
// shape of the area.
TEST_F(DragActionsTest, PaintAreas)
{
    const Plane ones = {"11111", "11111", "11111", "11111", "11111"};
    struct Case {
        const char* what;
        std::string lines;
        BoardCell drag;
        Plane after;
    } cases[] = {
        {"0: the cursor area but its centre", "painterarea=0;\nsrcphradius=1;\n", {0, 0},
         {"11111", "12221", "12121", "12221", "11111"}},
        {"1: left and right", "painterarea=1;\n", {0, 0}, {"11111", "11111", "22122", "11111", "11111"}},
        {"2: up and down", "painterarea=2;\n", {0, 0}, {"11211", "11211", "11111", "11211", "11211"}},
        {"4: the four straight rays", "painterarea=4;\n", {0, 0},
         {"11211", "11211", "22122", "11211", "11211"}},
        {"5: the diagonals, as far as the radius", "painterarea=5;\nsrcphradius=1;\n", {0, 0},
         {"11111", "12121", "11111", "12121", "11111"}},
        {"6: all eight rays", "painterarea=6;\n", {0, 0}, {"21212", "12221", "22122", "12221", "21212"}},
        {"3: nothing before the drag", "painterarea=3;\n", {0, 0}, ones},
        {"3: a horizontal drag paints the row", "painterarea=3;\n", {1, 0},
         {"11111", "11111", "22122", "11111", "11111"}},
        {"3: a vertical drag paints the column", "painterarea=3;\n", {0, -1},
         {"11211", "11211", "11111", "11211", "11211"}},
        {"7: vertical gives the diagonals", "painterarea=7;\n", {0, 1},
         {"21112", "12121", "11111", "12121", "21112"}},
        {"8: nothing", "painterarea=8;\n", {0, 0}, ones},
    };
    for (const Case& c : cases) {
        Board(Size(5, 5) + "paintermode=1;\nphnumcolors=6.0;\n" + c.lines, ones);
        // Most areas paint at the press. Areas 3 and 7 wait for a drag, because its direction
        // picks the cells.
        Press(2, 2);
        // A drag of {0, 0} stands for no drag pass at all.
        if (c.drag.column != 0 || c.drag.row != 0) {
            ClearInput();
            DragStep = c.drag;
            CursorCell = {2 + c.drag.column, 2 + c.drag.row};
            ManTurnProc();
        }
        EXPECT_EQ(PlaneText(UnitPlane), c.after) << c.what;
    }
}

// In mode 1 the outer cells go up at each painting, from 1 to 2 to 3, so a second painting can be
// seen in the text.
TEST_F(DragActionsTest, PaintMove)
{
    // A release over the selected cell paints again; elsewhere it ends.
    Board(Size(3, 1) + "paintermode=1;\npainterarea=1;\nphnumcolors=6.0;\n", {"121"});
    Press(1, 0);
    EXPECT_EQ(PlaneText(UnitPlane)[0], "222");
    Release(1, 0);
    EXPECT_EQ(PlaneText(UnitPlane)[0], "323");
    Release(0, 0);
    EXPECT_EQ(ManPhase, ManDone);
    EXPECT_EQ(PlaneText(UnitPlane)[0], "323");
    // With mode 2 the release over the cell ends the move.
    Board(Size(3, 1) + "paintermode=2;\npainterarea=1;\nphnumcolors=6.0;\n", {"121"});
    Press(1, 0);
    EXPECT_EQ(PlaneText(UnitPlane)[0], "323");
    Release(1, 0);
    // Painting again from the unchanged centre 2 would give the same "323", so only the phase
    // shows that the release ended the move.
    EXPECT_EQ(ManPhase, ManDone);
    EXPECT_EQ(PlaneText(UnitPlane)[0], "323");
}

// The explosion shuffles the units inside the cursor area. The test checks what must stay the
// same, then the number and order of the random draws, because a given random state has to
// reproduce the same board.
TEST_F(DragActionsTest, ExplosionKeepsEachCodesCount)
{
    const Plane board = {"12345", "2E2D6", "3G207", "99999"};
    StartGame(Size(5, 4) + "srcphradius=1;\n");
    SetPlane(UnitPlane, board);
    // Column 2, row 1: with radius 1 the area takes in the three middle columns of the first three
    // rows.
    SelectedCell = {2, 1};
    const uint32_t seed = 4242;
    SetRandomState(seed);
    ExplodeArea();
    // Rows 0..2, columns 1..3: the units keep their number per code; the
    // stone is cleared (the map puts it back later); the rest stays.
    const Plane after = PlaneText(UnitPlane);
    // The area holds the code 2 three times and the others once each.
    for (int32_t code : {2, 3, 4, 13, 14})
        EXPECT_EQ(CountCodeInRect(UnitPlane, 0, 1, 2, 3, code), code == 2 ? 3 : 1) << code;
    EXPECT_EQ(CountCodeInRect(UnitPlane, 0, 1, 2, 3, Stone), 0);
    // One cell was empty before and the cleared stone leaves a second.
    EXPECT_EQ(CountCodeInRect(UnitPlane, 0, 1, 2, 3, 0), 2);
    for (int32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(after[r][0], board[r][0]) << r;
        EXPECT_EQ(after[r][4], board[r][4]) << r;
    }
    EXPECT_EQ(after[3], board[3]);
    // One draw for each of the 7 units and for the empty cell, none for
    // the stone; the same state gives the same places.
    const uint32_t afterExplosion = GetRandomState();
    // Goes back to the seed and makes eight plain draws. Equal end states show that the explosion
    // used exactly that many.
    SetRandomState(seed);
    for (int i = 0; i < 8; ++i)
        GameRandom();
    EXPECT_EQ(afterExplosion, GetRandomState());
    SetPlane(UnitPlane, board);
    SetRandomState(seed);
    ExplodeArea();
    EXPECT_EQ(PlaneText(UnitPlane), after);

    // The order of the draws: the empty cell's draw first, then code 2, then
    // code 3 into the k-th cell still empty, counted from the left.
    StartGame(Size(3, 1));
    // Twelve states, so that the check does not rest on a single arrangement.
    for (uint32_t s = 1; s <= 12; ++s) {
        // The 3 stands left of the 2, so a shuffle that went by position instead of by code would
        // draw in another order.
        SetPlane(UnitPlane, {"320"});
        SelectedCell = {1, 0};
        SetRandomState(s);
        // The draw for the empty cell is made and dropped. It fills nothing, so the code 2 still
        // chooses among three cells.
        RandomInt(1, 3);
        const int32_t two = RandomInt(1, 3) - 1;
        int32_t three = RandomInt(1, 2) - 1;
        // Turns the place among the empty cells into a column by stepping over the 2. With the 2
        // in column 0, a draw of 1 gives 0 and then column 1.
        three += three >= two ? 1 : 0;
        std::string expected = "000";
        expected[size_t(two)] = '2';
        expected[size_t(three)] = '3';
        // Kept to show that ExplodeArea makes these three draws and no more.
        const uint32_t end = GetRandomState();
        SetRandomState(s);
        ExplodeArea();
        EXPECT_EQ(PlaneText(UnitPlane)[0], expected) << s;
        EXPECT_EQ(GetRandomState(), end) << s;
    }
}

// Scrolling moves units, stock, map and selection together, along the axes that the wrap mode
// allows. A step of -33 on four columns is 3 to the right, so "1200" becomes "2001"; its row part
// is dropped, as only the horizontal wrap is on.
TEST_F(DragActionsTest, ScrollingAWrappingBoard)
{
    struct Case {
        const char* what;
        std::string lines;
        BoardCell step;
        bool selected;
        Plane units;
        int32_t selectedColumn;
    } cases[] = {
        {"no wrap: nothing", "", {1, 0}, true, {"1200", "0030"}, 0},
        {"horizontal wrap: one column, the selection too", "docyclemode=1;\n", {1, 0}, true, {"0120", "0003"}, 1},
        {"a far step is taken modulo", "docyclemode=1;\n", {-33, 1}, false, {"2001", "0300"}, 3},
        {"both ways", "docyclemode=3;\n", {1, 1}, false, {"0003", "0120"}, 1},
        {"gravity holds a selected board", "docyclemode=1;\ngravitymode=1;\n", {1, 0}, true, {"1200", "0030"}, 0},
        {"gravity lets an unselected board scroll", "docyclemode=1;\ngravitymode=1;\n", {1, 0}, false,
         {"0120", "0003"}, 1},
    };
    for (const Case& c : cases) {
        // One stone on the map and one stock unit serve as markers for the planes other than the
        // units.
        Board(Size(4, 2) + "phshiftdiffer=0;\n" + c.lines, {"1200", "0030"}, {"0004", "0000"}, {"G000", "0000"});
        SelectedCell = {0, 0};  // moves with the board even when nothing is selected
        if (c.selected)
            DragActionsTest::Press(0, 0);
        ScrollStep = c.step;
        ScrollWrappedBoard();
        EXPECT_EQ(PlaneText(UnitPlane), c.units) << c.what;
        // A case whose expected units equal the starting board is one where nothing may scroll.
        const bool moved = c.units != Plane{"1200", "0030"};
        EXPECT_EQ(Pole[MapPlane][0][0] == Stone, !moved) << c.what;
        // The stock unit must wrap round the edge and not fall off it.
        EXPECT_EQ(CountUnits(StockPlane), 1) << c.what;
        EXPECT_EQ(Pole[StockPlane][0][3] == 4, !moved) << c.what;
        EXPECT_EQ(SelectedCell.column, c.selectedColumn) << c.what;
        // The step is used up even when the scroll is refused, so it cannot take effect in a later
        // pass.
        EXPECT_EQ(ScrollStep.column, 0) << c.what;
        EXPECT_EQ(ScrollStep.row, 0) << c.what;
    }
    // Nothing scrolls during the kill fade.
    Board(Size(4, 2) + "docyclemode=1;\n", {"1200", "0030"});
    KillFadePending = 1;
    ScrollStep = {1, 0};
    ScrollWrappedBoard();
    EXPECT_EQ(PlaneText(UnitPlane), (Plane{"1200", "0030"}));
    // The step is dropped, not put off until the fade is over.
    EXPECT_EQ(ScrollStep.column, 0);
}
