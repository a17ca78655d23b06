/*
 * Drives the player's move through its phases and checks the board it leaves behind. A test sets
 * up rule text and rows of cell characters, feeds in clicks or sets request flags, then steps
 * ManTurnProc and reads the results from globals: ManPhase, TurnPhase, the planes and the path
 * arrays. TurnPhase is 7 while the move runs, 8 once it has ended and 6 after an undo or redo.
 * Path search, group moves and the cursor area are also called directly. Because the state is
 * global, the fixture resets what an earlier test may have left, and time is simulated by setting
 * stored start times back with Ago.
 */
#include "engine/PlayerMove.h"

#include <utility>

#include "GameTestBoard.h"
#include "engine/KillSearch.h"
#include "persist/History.h"
#include "render/DisplaySettings.h"
#include "shell/Clock.h"
#include "ui/Input.h"
#include "ui/Screens.h"

namespace {

using RowColumn = std::pair<int32_t, int32_t>;

// Takes the column first, while RowColumn pairs and the arguments of FindPath and MoveGroup put
// the row first. Swapping them on a square board still compiles and runs, but tests another cell.
void Click(int32_t column, int32_t row) { ClickAt(column, row); }

// Runs one step of the move without input. Clearing first keeps a click or button release set
// earlier from being handled a second time.
void Pass()
{
    ClearInput();
    ManTurnProc();
}

// Passes until the move waits for input again or is over.
void Settle()
{
    // The limit of 100 passes turns a phase that never finishes into a failed expectation instead
    // of a hanging test. A move that already waits for a click gets no pass at all.
    for (int i = 0; i < 100 && TurnPhase == 7 && ManPhase != ManSelect && ManPhase != ManTarget; ++i)
        Pass();
}

// Returns the path from source to target as row and column pairs.
std::vector<RowColumn> DrawnPath()
{
    // PathLength counts steps, not cells, so the loop includes its upper end: 7 steps give 8
    // cells. A PathLength of -1 gives an empty list.
    std::vector<RowColumn> path;
    for (int32_t i = 0; i <= PathLength; ++i)
        path.push_back({PathRows[i], PathCols[i]});
    return path;
}

// Puts the globals used by the move into a known state before a test. Tests that need running
// animations or a pending request set these values again themselves.
class PlayerMoveTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        InitGameRandom();
        // Flight time is a multiple of this value, so 0 lets a flight land without waiting. The
        // timing tests raise it to 100.
        DisplaySettings[WordAnimationSpeed] = 0;
        PathAnimation = 1;
        // A new game does not clear this flag, so without the reset a refusal from one test would
        // change how the first click of the next one is handled.
        DropRefused = 0;
        LeaveGameRequest = 0;
    }

    // Sets up a game from rule lines and brings it to the player's move. The strings are board
    // rows from top to bottom, one character per cell.
    static void Board(const std::string& lines, const std::vector<std::string>& units,
                      const std::vector<std::string>& stock = {})
    {
        StartMove(lines, units, stock);
    }
};

std::string Size(int32_t columns, int32_t rows) { return BoardSize(columns, rows); }

}  // namespace

// Calls FindPath directly, so no selection or target rule takes part. The mask 85 allows the four
// straight neighbours and 255 adds the diagonals. Under phshiftstraight the path must keep one
// direction: on the torus of 3 rows and 4 columns, ten diagonal steps from (0, 0) end at row 10
// mod 3 = 1, column 10 mod 4 = 2. Cell (2, 3) would take an eleventh step and is refused.
TEST_F(PlayerMoveTest, PathSearchAndTheDrawnPath)
{
    struct Case {
        const char* what;
        std::string lines;
        std::vector<std::string> board;
        // Row first, as FindPath takes them. The same order is used in the expected path.
        RowColumn source, target;
        int32_t result;
        std::vector<RowColumn> path;  // when the result is 1 and a path is drawn
    } cases[] = {
        {"walled in diagonally under four directions", Size(3, 3) + "phshiftdiffer=85;\n",
         {"010", "101", "010"}, {1, 1}, {0, 0}, 0, {}},
        {"the diagonal bits let it out", Size(3, 3) + "phshiftdiffer=255;\n",
         {"010", "101", "010"}, {1, 1}, {0, 0}, 1, {{1, 1}, {0, 0}}},
        {"the back-walk looks left first", Size(4, 3) + "phshiftdiffer=85;\n",
         {"0000", "0000", "0000"}, {0, 0}, {2, 3}, 1, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}},
        {"an occupied target is reached", Size(3, 1) + "phshiftdiffer=85;\n",
         {"001"}, {0, 0}, {0, 2}, 1, {{0, 0}, {0, 1}, {0, 2}}},
        {"off the right edge and in at the left", Size(6, 1) + "phshiftdiffer=85;\ndocyclemode=1;\n",
         {"000100"}, {0, 4}, {0, 1}, 1, {{0, 4}, {0, 5}, {0, 0}, {0, 1}}},
        {"no wrap, no way round", Size(6, 1) + "phshiftdiffer=85;\n", {"000100"}, {0, 4}, {0, 1}, 0, {}},
        {"straight: the right line is taken", Size(5, 1) + "phshiftdiffer=17;\nphshiftstraight=1;\ndocyclemode=1;\n",
         {"00000"}, {0, 1}, {0, 3}, 1, {{0, 1}, {0, 2}, {0, 3}}},
        {"straight: the left line round the edge", Size(5, 1) + "phshiftdiffer=17;\nphshiftstraight=1;\ndocyclemode=1;\n",
         {"00100"}, {0, 1}, {0, 3}, 1, {{0, 1}, {0, 0}, {0, 4}, {0, 3}}},
        {"straight: blocked without wrap", Size(5, 1) + "phshiftdiffer=17;\nphshiftstraight=1;\n",
         {"00100"}, {0, 1}, {0, 3}, 0, {}},
        {"straight: not on a line", Size(3, 3) + "phshiftdiffer=255;\nphshiftstraight=1;\n",
         {"000", "000", "000"}, {0, 0}, {1, 2}, 0, {}},
        {"straight: a diagonal across a torus", Size(4, 3) + "phshiftdiffer=128;\nphshiftstraight=1;\ndocyclemode=3;\n",
         {"0000", "0000", "0000"}, {0, 0}, {1, 2}, 1,
         {{0, 0}, {1, 1}, {2, 2}, {0, 3}, {1, 0}, {2, 1}, {0, 2}, {1, 3}, {2, 0}, {0, 1}, {1, 2}}},
        {"straight: beyond the marking's reach", Size(4, 3) + "phshiftdiffer=128;\nphshiftstraight=1;\ndocyclemode=3;\n",
         {"0000", "0000", "0000"}, {0, 0}, {2, 3}, 0, {}},
        {"flight needs no path", Size(3, 3) + "phshiftdiffer=0;\n", {"010", "101", "010"}, {1, 1}, {0, 0}, 1, {}},
        {"a negative mask refuses", Size(3, 3) + "phshiftdiffer=-1;\n", {"000", "000", "000"}, {0, 0}, {0, 1}, 0, {}},
    };
    for (const Case& c : cases) {
        Board(c.lines, c.board);
        // Wipes the previous case's path. If FindPath reported success without writing a new one,
        // DrawnPath would return an empty list and the comparison would fail.
        PathLength = -1;
        EXPECT_EQ(FindPath(c.source.first, c.source.second, c.target.first, c.target.second), c.result) << c.what;
        // An empty list means the path is not compared. The flight case therefore checks just the
        // result 1, since flying over occupied cells draws no path.
        if (!c.path.empty()) {
            EXPECT_EQ(DrawnPath(), c.path) << c.what;
        }
    }
}

// Checks both sides of each time limit by setting StepStartTime back, once just short of the limit
// and once exactly on it.
TEST_F(PlayerMoveTest, FlightAndWalkTakeTheirTime)
{
    DisplaySettings[WordAnimationSpeed] = 100;
    // A flight over 5 columns and 2 rows: 5 x 100 / 3 ms.
    Board(Size(8, 4) + "phshiftdiffer=0;\n", {"10000000", "00000000", "00000000", "00000000"});
    Click(0, 0);
    Click(5, 2);
    ASSERT_EQ(ManPhase, ManFly);
    EXPECT_EQ(PlaneText(UnitPlane)[2], "00000100");  // the board holds the result at once
    // 5 x 100 / 3 is 166 in whole numbers, so after 165 ms the unit must still be flying and after
    // 166 ms it must land.
    StepStartTime = Ago(165);
    Pass();
    EXPECT_EQ(FlightTime, 166);
    EXPECT_EQ(ManPhase, ManFly);
    EXPECT_EQ(MoveAnim, 4);
    EXPECT_EQ(StepFromCell.column, 0);
    // In a flight the selected cell is the target from the start and StepFromCell keeps the
    // origin. In a walk the selected cell advances step by step instead.
    EXPECT_EQ(SelectedCell.column, 5);
    StepStartTime = Ago(166);
    Pass();
    EXPECT_EQ(ManPhase, ManLand);

    // A walk of 7 steps: one step per 100 ms, the selected cell walking along.
    Board(Size(8, 1) + "phshiftdiffer=85;\n", {"20000000"});
    Click(0, 0);
    Click(7, 0);
    ASSERT_EQ(ManPhase, ManWalk);
    ASSERT_EQ(PathLength, 7);
    int32_t steps = 0;
    // The bound of 10 lies above the 7 expected steps, so a walk that does not end shows up as a
    // wrong count rather than an endless loop.
    while (ManPhase == ManWalk && steps < 10) {
        StepStartTime = Ago(99);
        Pass();
        // PathStep counts finished steps, while the selected cell is the one being walked to and
        // so is one ahead. In the first round they are 0 and column 1, in the last 6 and column 7.
        EXPECT_EQ(PathStep, steps);  // not yet
        EXPECT_EQ(SelectedCell.column, steps + 1);
        EXPECT_EQ(MoveAnim, 3);
        StepStartTime = Ago(100);
        Pass();
        ++steps;
    }
    EXPECT_EQ(steps, 7);
    EXPECT_EQ(ManPhase, ManLand);
    Pass();
    Pass();
    EXPECT_EQ(TurnPhase, 8);
    EXPECT_EQ(MoveAnim, 0);

    // Without path animation the same move flies.
    PathAnimation = 0;
    Board(Size(8, 1) + "phshiftdiffer=85;\n", {"20000000"});
    Click(0, 0);
    Click(7, 0);
    EXPECT_EQ(ManPhase, ManFly);
}

// Checks what the target cell holds after landing, on a single row of three cells. The turn must
// end in every case, even when both units vanish.
TEST_F(PlayerMoveTest, Landing)
{
    const std::string fly = Size(3, 1) + "phshiftdiffer=0;\n";
    struct Case {
        const char* what;
        std::string lines;
        std::string board;
        // Columns in row 0. In the last case the empty column 0 is moved onto the 3 in column 1
        // and overwrites it, which leaves "000".
        int32_t source, target;
        std::string after;
    } cases[] = {
        {"a unit to a free cell", fly, "100", 0, 2, "001"},
        {"a cracker and the unit it hits vanish", fly, "D03", 0, 2, "000"},
        {"a cracker-joker replaces the unit", fly, "F03", 0, 2, "00F"},
        {"swap", fly + "dstphswap=1;\ndstpolestate=1;\n", "103", 0, 2, "301"},
        {"a cracker does not swap", fly + "dstphswap=1;\ndstpolestate=1;\n", "D03", 0, 2, "000"},
        {"a walking cracker", Size(3, 1) + "phshiftdiffer=85;\n", "D03", 0, 2, "000"},
        {"any cell: an empty one moves too", fly + "nosrcpolestatetest=1;\ndstpolestate=1;\n", "030", 0, 1, "000"},
    };
    for (const Case& c : cases) {
        Board(c.lines, {c.board});
        Click(c.source, 0);
        // Makes sure the first click was accepted as a selection. Otherwise the second click would
        // be taken as the selection and the later checks would fail with a misleading message.
        ASSERT_EQ(ManPhase, ManTarget) << c.what;
        Click(c.target, 0);
        Settle();
        EXPECT_EQ(TurnPhase, 8) << c.what;
        EXPECT_EQ(PlaneText(UnitPlane)[0], c.after) << c.what;
    }
}

// Checks which clicks are accepted as source and target, and where the unit ends up. With
// srcphfrom=1 a click stands for its column: on "00", "20", "10" a click on the bottom 1 takes the
// 2 above it, and under gravity a click at the top of the empty column drops that 2 to the bottom
// row, giving "12".
TEST_F(PlayerMoveTest, SelectionAndTargetRules)
{
    const std::string fly = "phshiftdiffer=0;\n";
    struct Case {
        const char* what;
        std::string lines;
        std::vector<std::string> board;
        std::vector<std::pair<int32_t, int32_t>> clicks;  // column, row
        // Tells whether the turn ended, not whether a unit changed its cell: with nodstpolechoice
        // the single click ends the turn and the board stays as it was.
        bool moved;
        int32_t phase;  // ManPhase when not moved
        std::vector<std::string> after;
    } cases[] = {
        {"an empty cell cannot be selected", Size(3, 2) + fly, {"100", "000"}, {{1, 0}}, false, ManSelect,
         {"100", "000"}},
        {"a map cell cannot be selected", Size(3, 2) + fly + "levelmap=\"G\";\n", {"G00", "000"}, {{0, 0}}, false,
         ManSelect, {"G00", "000"}},
        {"a map cell is no target", Size(3, 2) + fly + "dstpolestate=1;\n", {"1G0", "000"}, {{0, 0}, {1, 0}}, false,
         ManTarget, {"1G0", "000"}},
        {"occupied targets need dstpolestate", Size(3, 2) + fly, {"120", "000"}, {{0, 0}, {1, 0}}, false, ManTarget,
         {"120", "000"}},
        {"dstpolestate 2 refuses an empty target", Size(3, 2) + fly + "dstpolestate=2;\n", {"100", "000"},
         {{0, 0}, {1, 0}}, false, ManTarget, {"100", "000"}},
        {"dstpolestate 2 takes an occupied one", Size(3, 2) + fly + "dstpolestate=2;\n", {"120", "000"},
         {{0, 0}, {1, 0}}, true, 0, {"010", "000"}},
        {"a click on the selected cell puts it down", Size(3, 2) + fly, {"100", "000"}, {{0, 0}, {0, 0}}, false,
         ManSelect, {"100", "000"}},
        {"gravity: the target sinks to the bottom", Size(2, 4) + fly + "gravitymode=1;\n", {"00", "00", "00", "10"},
         {{0, 3}, {1, 0}}, true, 0, {"00", "00", "00", "01"}},
        {"gravity: a target that sinks to the selected cell", Size(2, 4) + fly + "gravitymode=1;\nnosrcpolestatetest=1;\n",
         {"00", "00", "00", "00"}, {{0, 3}, {0, 0}}, false, ManSelect, {"00", "00", "00", "00"}},
        {"top only: a lower click takes the top unit", Size(2, 3) + fly + "srcphfrom=1;\ngravitymode=1;\n",
         {"00", "20", "10"}, {{0, 2}, {1, 0}}, true, 0, {"00", "00", "12"}},
        {"top only: onto another column's top", Size(2, 3) + fly + "srcphfrom=1;\n", {"00", "20", "11"},
         {{0, 2}, {1, 2}}, true, 0, {"00", "02", "11"}},
        {"top only: the same column puts it down", Size(2, 3) + fly + "srcphfrom=1;\n", {"00", "20", "10"},
         {{0, 1}, {0, 0}}, false, ManSelect, {"00", "20", "10"}},
        {"top only: a full column is no target", Size(2, 2) + fly + "srcphfrom=1;\n", {"01", "21"}, {{0, 1}, {1, 1}},
         false, ManTarget, {"01", "21"}},
        {"top only: an empty column is not selected", Size(2, 2) + fly + "srcphfrom=1;\n", {"00", "01"}, {{0, 1}},
         false, ManSelect, {"00", "01"}},
        {"two from the top: the second unit", Size(2, 3) + fly + "srcphfrom=2;\n", {"30", "20", "10"},
         {{0, 1}, {1, 0}}, true, 0, {"32", "00", "10"}},
        {"two from the top: not the third", Size(2, 3) + fly + "srcphfrom=2;\n", {"30", "20", "10"}, {{0, 2}}, false,
         ManSelect, {"30", "20", "10"}},
        {"a click off the board does nothing", Size(2, 2) + fly, {"10", "00"}, {{5, 0}}, false, ManSelect,
         {"10", "00"}},
        {"a click ends the move with nodstpolechoice", Size(2, 2) + fly + "nodstpolechoice=1;\n", {"10", "00"},
         {{0, 0}}, true, 0, {"10", "00"}},
    };
    for (const Case& c : cases) {
        Board(c.lines, c.board);
        for (auto [column, row] : c.clicks)
            Click(column, row);
        // Finishes an accepted move. After a refused click the move is already waiting for input,
        // so this does nothing and the phase checked below is the one the click left.
        Settle();
        EXPECT_EQ(TurnPhase == 8, c.moved) << c.what;
        if (!c.moved) {
            EXPECT_EQ(ManPhase, c.phase) << c.what;
        }
        EXPECT_EQ(PlaneText(UnitPlane), c.after) << c.what;
    }
}

// Calls MoveGroup directly and compares both planes. In the first case the group is 3, 2, 1 read
// upwards from row 2; the 3 lands on target row 3, the 2 on row 2 and the 1 on row 1. With target
// row 1 there are just two rows for three units, so the move is refused.
TEST_F(PlayerMoveTest, GroupMoves)
{
    struct Case {
        const char* what;
        std::string lines;
        // Two planes over the same cells. In the stock case the unit 1 lands in row 3, the 5 that
        // stood above it follows to row 2, and the 6 already in the target column is pushed up
        // from row 3 to row 1.
        std::vector<std::string> units, stock;
        RowColumn source, target;
        int32_t result;
        std::vector<std::string> unitsAfter, stockAfter;
    } cases[] = {
        {"three from the top land bottom first", Size(2, 4) + "srcgroupverlen=3;\n", {"10", "20", "30", "40"},
         {"00", "00", "00", "00"}, {2, 0}, {3, 1}, 1, {"00", "01", "02", "43"}, {"00", "00", "00", "00"}},
        {"a shorter group when fewer stand above", Size(2, 4) + "srcgroupverlen=3;\n", {"00", "00", "20", "10"},
         {"00", "00", "00", "00"}, {3, 0}, {2, 1}, 1, {"00", "02", "01", "00"}, {"00", "00", "00", "00"}},
        {"no room above the target row", Size(2, 4) + "srcgroupverlen=3;\n", {"10", "20", "30", "40"},
         {"00", "00", "00", "00"}, {2, 0}, {1, 1}, 0, {"10", "20", "30", "40"}, {"00", "00", "00", "00"}},
        {"the stock on the column moves with it", Size(2, 5) + "srcgroupverlen=3;\nnextphfrom=1;\n",
         {"00", "00", "00", "10", "02"}, {"00", "00", "50", "06", "00"}, {3, 0}, {3, 1}, 1,
         {"00", "00", "00", "01", "02"}, {"00", "06", "05", "00", "00"}},
        {"the target's stock leaves no room", Size(2, 5) + "srcgroupverlen=2;\nnextphfrom=1;\n",
         {"00", "00", "00", "10", "20"}, {"00", "06", "00", "00", "00"}, {4, 0}, {4, 1}, 0,
         {"00", "00", "00", "10", "20"}, {"00", "06", "00", "00", "00"}},
    };
    for (const Case& c : cases) {
        Board(c.lines, c.units, c.stock);
        // When the result is 0 both planes must be exactly as before, so a group that does not fit
        // may not be moved in part.
        EXPECT_EQ(MoveGroup(c.source.first, c.source.second, c.target.first, c.target.second), c.result) << c.what;
        EXPECT_EQ(PlaneText(UnitPlane), c.unitsAfter) << c.what;
        EXPECT_EQ(PlaneText(StockPlane), c.stockAfter) << c.what;
    }
    // Through the clicks the group lands at once.
    Board(Size(2, 4) + "srcgroupverlen=2;\nphshiftdiffer=0;\n", {"00", "00", "20", "10"});
    Click(0, 3);
    Click(1, 3);
    // No pass has run since the target click, so the group skipped the flight that phshiftdiffer=0
    // gives a single unit.
    EXPECT_EQ(ManPhase, ManLand);
    Settle();
    EXPECT_EQ(PlaneText(UnitPlane), (std::vector<std::string>{"00", "00", "02", "01"}));
}

// A right release while a unit is selected cancels the selection without ending the turn or
// changing the board.
TEST_F(PlayerMoveTest, RightReleasePutsTheUnitDown)
{
    Board(Size(3, 1) + "phshiftdiffer=0;\n", {"100"});
    Click(0, 0);
    ASSERT_EQ(ManPhase, ManTarget);
    EXPECT_EQ(MoveAnim, 1);
    ClearInput();
    RightReleased = 1;
    // Called directly because Pass would clear the release flag before the move could see it.
    ManTurnProc();
    EXPECT_EQ(ManPhase, ManSelect);
    Pass();
    EXPECT_EQ(MoveAnim, 0);
    EXPECT_EQ(PlaneText(UnitPlane)[0], "100");
}

// Follows a click that first has to drop the waiting stock. A refused drop uses up the click and
// remembers its cell; a second refused click on that same cell counts as giving up.
TEST_F(PlayerMoveTest, StockDropRefusalAndGiveUp)
{
    // The stock waits over a full column and cannot enter.
    const std::string rules = Size(3, 2) + "nextphputmode=1;\nnextphfrom=1;\nphshiftdiffer=0;\n";
    Board(rules, {"100", "111"}, {"000", "000"});
    // Indexed by plane, row and column, so the 5 waits above column 0, whose two unit cells are
    // both filled.
    Pole[StockPlane][0][0] = 5;
    ManKilled = 1;
    bonusphnumforstepcomp = 1.0f;
    Click(1, 1);
    EXPECT_EQ(ManPhase, ManSelect);
    EXPECT_EQ(DropRefused, 1);
    EXPECT_EQ(ManKilled, 1);  // stays
    Click(2, 1);              // another cell: only remembered
    // The first refusal was at column 1, so this click differs from it and just replaces the
    // remembered cell. That is why the next click at column 2 is the repeat.
    EXPECT_EQ(RefusedDropCell.column, 2);
    EXPECT_EQ(GiveUpRequest, 0);
    Click(2, 1);  // the same cell again: the player gives up
    EXPECT_EQ(GiveUpRequest, 1);
    Pass();
    EXPECT_EQ(TurnPhase, 8);

    // The refusal is remembered across a new game; a drop that works
    // clears it and the click goes on to select.
    Board(rules, {"000", "020"}, {"000", "000"});
    EXPECT_EQ(DropRefused, 1);
    Pole[StockPlane][0][0] = 5;
    // One click does two things here: the 5 enters the unit plane at row 0, column 0, and then the
    // 2 at column 1, row 1 is selected. ManKilled, which a refusal keeps, is cleared by the
    // successful drop.
    Click(1, 1);
    EXPECT_EQ(DropRefused, 0);
    EXPECT_EQ(ManKilled, 0);
    EXPECT_EQ(PlaneText(UnitPlane), (std::vector<std::string>{"500", "020"}));
    EXPECT_EQ(ManPhase, ManTarget);
}

// Checks kills made by clicking a group. With poliminosize=3 the three 1s are large enough and the
// single 2 is not; mode 1 then lets the move go on, while mode 2 ends it without a kill.
TEST_F(PlayerMoveTest, ClickKills)
{
    const std::string rules = Size(4, 2) + "poliminomode=1;\npoliminosize=3;\nkillphscore=1;\n";
    struct Case {
        int32_t mode;
        int32_t column;  // the clicked cell in row 0
        int32_t phase;
        std::string row0;
    } cases[] = {
        {1, 0, ManKillWait, "0002"},  // a group of three dies
        {1, 3, ManSelect, "1112"},    // too small: the move goes on
        {2, 3, ManKillWait, "1112"},  // the move ends anyway
    };
    for (const Case& c : cases) {
        Board(rules + "manualkillmode=" + std::to_string(c.mode) + ";\n", {"1112", "0000"});
        Click(c.column, 0);
        EXPECT_EQ(ManPhase, c.phase) << c.mode << " " << c.column;
        EXPECT_EQ(PlaneText(UnitPlane)[0], c.row0) << c.mode << " " << c.column;
    }
    // The move waits for the fade, then ends.
    ASSERT_EQ(ManPhase, ManKillWait);
    // Continues from the state the last table case left, so that case has to end in ManKillWait. A
    // case added after it must do the same.
    KillFadePending = 1;
    Pass();
    EXPECT_EQ(ManPhase, ManKillWait);
    KillFadePending = 0;
    Pass();
    Pass();
    EXPECT_EQ(TurnPhase, 8);
}

// The limit must be exceeded, not just reached: 5000 ms is still in time and 5001 ms is too late.
// On the menu screen even 6000 ms does not end the turn, and a timeout leaves a selected unit
// where it was.
TEST_F(PlayerMoveTest, RealtimeLimit)
{
    struct Case {
        int32_t screen, elapsed;
        bool selected;
        bool timedOut;
    } cases[] = {
        {ScreenGame, 5001, false, true},     {ScreenGame, 5001, true, true},
        {ScreenGame, 5000, false, false},    {ScreenGameMenus, 6000, false, false},
    };
    for (const Case& c : cases) {
        Board(Size(3, 1) + "phshiftdiffer=0;\nrealtimeflag=1;\nstepmanmaxtime=5000.0;\n", {"100"});
        if (c.selected)
            Click(0, 0);
        ScreenId = c.screen;
        TurnStartTime = Ago(c.elapsed);
        Pass();
        Pass();
        EXPECT_EQ(TurnPhase == 8, c.timedOut) << c.screen << " " << c.elapsed << " " << c.selected;
        // The request must be used up together with the turn, or it would cut short the following
        // one as well.
        EXPECT_EQ(RealtimeTimeout, 0);
        EXPECT_EQ(PlaneText(UnitPlane)[0], "100");
    }
    // An accepted target is not cut short.
    DisplaySettings[WordAnimationSpeed] = 100;
    Board(Size(3, 1) + "phshiftdiffer=0;\nrealtimeflag=1;\nstepmanmaxtime=5000.0;\n", {"100"});
    Click(0, 0);
    Click(2, 0);
    // The time is over the limit, yet the unit is already on its way. Animation speed 100 makes
    // this flight of two columns last 2 x 100 / 3 = 66 ms, so the pass still finds it in the air.
    TurnStartTime = Ago(6000);
    Pass();
    EXPECT_EQ(ManPhase, ManFly);
    EXPECT_EQ(RealtimeTimeout, 0);
}

// Checks the requests that interrupt a move. Undo and redo leave TurnPhase at 6, abandoning
// restarts the move within phase 7, and giving up goes straight to 8.
TEST_F(PlayerMoveTest, UndoRedoAbandonAndGiveUp)
{
    const std::string rules = Size(3, 1) + "phshiftdiffer=0;\n";
    Board(rules, {"100"});
    Click(0, 0);
    Click(2, 0);  // moved; the undo point still holds "100"
    ASSERT_EQ(PlaneText(UnitPlane)[0], "001");
    UndoRequest = 1;
    // With both requests pending the undo wins and the redo is dropped; it must not run in a later
    // pass.
    RedoRequest = 1;
    Pass();
    EXPECT_EQ(TurnPhase, 6);
    EXPECT_EQ(ManPhase, ManSelect);
    EXPECT_EQ(RedoRequest, 0);
    EXPECT_EQ(PlaneText(UnitPlane)[0], "100");

    // Abandon: the planes come back and the move starts over.
    Board(rules, {"100"});
    Click(0, 0);
    // Changes the board behind the move's back. Selecting a unit alters no plane, so without this
    // mark the check below would pass even if nothing were restored.
    Pole[UnitPlane][0][1] = 7;
    // The value 2 abandons the move, where 1 asks for an undo.
    UndoRequest = 2;
    Pass();
    EXPECT_EQ(TurnPhase, 7);
    EXPECT_EQ(PlaneText(UnitPlane)[0], "100");
    EXPECT_EQ(UndoRequest, 0);

    // There is no later turn to redo: the turn starts over from its undo point.
    Click(0, 0);
    ASSERT_EQ(ManPhase, ManTarget);
    RedoRequest = 1;
    Pass();
    EXPECT_EQ(RedoRequest, 0);
    EXPECT_EQ(TurnPhase, 6);
    EXPECT_EQ(ManPhase, ManSelect);

    // An ended game waits, even with a redo pending, until an undo comes.
    TurnPhase = 7;
    // The redo above left TurnPhase at 6, so it was set back to 7 by hand to let this click select
    // a unit again.
    Click(0, 0);
    GameOverState = 1;
    RedoRequest = 1;
    Pass();
    EXPECT_EQ(ManPhase, ManTarget);
    // The redo stays pending while the ended game waits; it is neither carried out nor discarded.
    EXPECT_EQ(RedoRequest, 1);
    UndoRequest = 1;
    Pass();
    EXPECT_EQ(TurnPhase, 6);

    // Giving up ends the move at once.
    Board(rules, {"100"});
    Click(0, 0);
    GiveUpRequest = 1;
    Pass();
    EXPECT_EQ(TurnPhase, 8);
}

// A request to leave drops the selection that exists when it is handled. It must not linger and
// drop a unit selected afterwards.
TEST_F(PlayerMoveTest, LeavingTheGameDropsOnlyTheCurrentSelection)
{
    DisplaySettings[WordAnimationSpeed] = 100;
    Board(Size(3, 1) + "phshiftdiffer=0;\n", {"100"});
    Click(0, 0);
    LeaveGameRequest = 1;  // refused while the unit is selected
    Pass();
    EXPECT_EQ(ManPhase, ManSelect);
    EXPECT_EQ(LeaveGameRequest, 0);
    EXPECT_EQ(PlaneText(UnitPlane)[0], "100");

    // Asked for while the unit flies: the next selection is not dropped.
    Click(0, 0);
    Click(2, 0);
    ASSERT_EQ(ManPhase, ManFly);
    LeaveGameRequest = 1;
    // Far more than the 66 ms this flight takes, so Settle can land the unit and end the turn.
    StepStartTime = Ago(1000);
    Settle();
    ASSERT_EQ(TurnPhase, 8);
    // Reopens the move by hand instead of setting up a new board, which keeps the landed unit at
    // column 2 and whatever the flight left in LeaveGameRequest.
    TurnPhase = 7;
    Click(2, 0);
    EXPECT_EQ(LeaveGameRequest, 0);
    // A request that was still pending would drop the new selection in this pass.
    Pass();
    EXPECT_EQ(ManPhase, ManTarget);
}

// Checks the rectangle around the selected cell, with both ends included.
TEST_F(PlayerMoveTest, CursorAreaIsCutToTheBoard)
{
    StartGame(Size(6, 5) + "srcphradius=2;\n");
    struct Case {
        // Holds the column first, while the expected corners put the row first. Cell {3, 2} with
        // radius 2 covers rows 0 to 4 and columns 1 to 5; for {5, 4} the rows 2 to 6 are cut to 4
        // and the columns 3 to 7 to 5.
        BoardCell cell;
        int32_t r0, c0, r1, c1;
    } cases[] = {
        {{3, 2}, 0, 1, 4, 5},
        {{0, 0}, 0, 0, 2, 2},
        {{5, 4}, 2, 3, 4, 5},
    };
    for (const Case& c : cases) {
        SelectedCell = c.cell;
        int32_t r0, c0, r1, c1;
        CursorArea(r0, c0, r1, c1);
        EXPECT_EQ((std::vector<int32_t>{r0, c0, r1, c1}), (std::vector<int32_t>{c.r0, c.c0, c.r1, c.c1}));
    }
    StartGame(Size(6, 5));  // radius 0 or less: the whole board
    SelectedCell = {2, 2};
    int32_t r0, c0, r1, c1;
    CursorArea(r0, c0, r1, c1);
    EXPECT_EQ((std::vector<int32_t>{r0, c0, r1, c1}), (std::vector<int32_t>{0, 0, 4, 5}));
}
