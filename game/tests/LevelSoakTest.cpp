// Whole games played by a random player: every level of the shipped rules
// text until each game ends, and rule sets that use every kind of move on
// the largest boards. The board and the stock stay consistent after every
// turn, and a seed gives the same game.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "GameTestBoard.h"
#include "engine/Board.h"
#include "engine/PlayerMove.h"
#include "engine/Random.h"
#include "engine/Rules.h"
#include "engine/TurnPhases.h"
#include "persist/TablesFile.h"
#include "render/DisplaySettings.h"
#include "ui/Input.h"
#include "ui/Screens.h"

namespace {

// Plays the player's side through the input values: clicks on cells that
// may be selected and on random targets, drags, right-button twists and
// put-downs, now and then an undo, a redo, an abandoned drag or a request
// to leave the game; a move that finds nothing to do after a while is
// ended with Space.
class RandomPlayer {
public:
    explicit RandomPlayer(uint32_t seed) : rng_(seed) {}

    // Runs before each GameTurnProc. Button edges and the drag step last for one pass, so they are
    // cleared first, and then Select or Target may set new ones.
    void SetInput()
    {
        LeftPressed = LeftReleased = RightPressed = RightReleased = 0;
        DragStep = {0, 0};
        CursorOnBoard = 1;
        if (rightHeld_) {
            RightReleased = 1;
            rightHeld_ = false;
        }
        if (TurnPhase != 7 || GameOverState) {
            passes_ = 0;
            return;
        }
        // Counts passes in a row within the player's phase. On the 81st the move is forced to end,
        // so a board that offers nothing cannot stall the game.
        if (++passes_ > 80) {
            RealtimeTimeout = 1;  // Space ends the move
            passes_ = 0;
            return;
        }
        if (ManPhase == ManSelect)
            Select();
        else if (ManPhase == ManTarget)
            Target();
    }

private:
    // Takes the generator's raw output with a modulo, so the choices don't depend on how a
    // library's distributions are written. For n of 1 or less no number is drawn.
    int32_t Below(int32_t n) { return n <= 1 ? 0 : int32_t(rng_() % uint32_t(n)); }
    // Column comes first in BoardCell, and braces are evaluated left to right, so the order of the
    // two draws is fixed.
    BoardCell AnyCell() { return {Below(hnumpoles), Below(vnumpoles)}; }

    void Select()
    {
        // One roll picks the action by ranges out of 1000: below 4 an undo, 4 and 5 a redo, 6 to
        // 39 a scroll if the board wraps. Ranges whose rule is off fall through to the click.
        const int32_t roll = Below(1000);
        if (roll < 4) {
            UndoRequest = 1;
            return;
        }
        if (roll < 6) {
            RedoRequest = 1;
            return;
        }
        if (roll < 40 && docyclemode) {
            ScrollStep = {Below(7) - 3, Below(7) - 3};
            return;
        }
        CursorCell = AnyCell();
        if (roll < 200 && nphsfigure) {
            if (!rightHeld_ && Below(2) == 0) {
                RightPressed = 1;
                rightHeld_ = true;
            }
            return;
        }
        std::vector<BoardCell> selectable;
        for (int32_t r = 0; r < vnumpoles; ++r)
            for (int32_t c = 0; c < hnumpoles; ++c) {
                // CanSelect gets a copy of the row, so the loop and the stored cell keep their
                // own.
                int32_t row = r;
                if (CanSelect(row, c))
                    selectable.push_back({c, r});
            }
        // Rolls up to 100 keep the random cell, so clicks on cells that cannot be selected may
        // also occur.
        if (!selectable.empty() && roll > 100)
            CursorCell = selectable[size_t(Below(int32_t(selectable.size())))];
        // A second click on a cell whose stock drop was refused gives up;
        // mostly the player tries elsewhere.
        if (DropRefused && SameCell(CursorCell, RefusedDropCell) && roll % 10 != 0)
            CursorCell = AnyCell();
        CursorOnBoard = roll % 50 != 0;
        LeftPressed = 1;
    }

    void Target()
    {
        const int32_t roll = Below(100);
        // In the drag modes the move is built up by DragStep passes and ended by a button release;
        // otherwise one click names the target.
        if (columnrowmode || paintermode || twistmode) {
            if (roll < 2) {
                RightReleased = 1;  // abandon the drag move
                return;
            }
            if (roll < 20) {
                LeftReleased = 1;
                CursorCell = roll < 12 ? SelectedCell : AnyCell();
                return;
            }
            // Two rolls in a hundred drag by up to 32767 cells either way; the rest move by at
            // most 2.
            DragStep = roll < 22 ? BoardCell{Below(65535) - 32767, Below(65535) - 32767}
                                 : BoardCell{Below(5) - 2, Below(5) - 2};
            // The sum is taken in 64 bits and wrapped on wrapping and plain boards alike, so the
            // cursor stays on the board: column 31 of 32 with a step of 2 gives 33 and lands on 1.
            CursorCell = {WrapIndex(int64_t(SelectedCell.column) + DragStep.column, hnumpoles),
                          WrapIndex(int64_t(SelectedCell.row) + DragStep.row, vnumpoles)};
            return;
        }
        if (roll < 3) {
            RightReleased = 1;  // put the unit down
            return;
        }
        if (roll < 4) {
            LeaveGameRequest = 1;
            return;
        }
        if (roll < 10 && docyclemode) {
            ScrollStep = {Below(7) - 3, Below(7) - 3};
            return;
        }
        CursorCell = AnyCell();
        LeftPressed = 1;
    }

    std::mt19937 rng_;
    int32_t passes_ = 0;
    bool rightHeld_ = false;
};

struct GameResult {
    bool ended = false;
    int32_t turns = 0;
    int32_t score = 0;
    std::vector<int8_t> planes;
};

// ASSERT leaves only this function, so Play has to ask HasFatalFailure after the call.
void CheckTurn()
{
    SCOPED_TRACE(::testing::Message() << "turn " << GameTurn);
    // Goes over the whole arrays, not just the board in use, since a write past the board's edge
    // would show as a value in the cells beyond it.
    for (int32_t p = MapPlane; p <= StockPlane; ++p)
        for (int32_t r = 0; r < PoleRows; ++r)
            for (int32_t c = 0; c < PoleColumns; ++c) {
                int8_t v = Pole[p][r][c];
                ASSERT_GE(v, 0);
                ASSERT_LE(v, FixedJoker);
                if (r >= vnumpoles || c >= hnumpoles) {
                    ASSERT_EQ(v, 0) << "outside the board, plane " << p;
                }
                if (p == StockPlane) {
                    ASSERT_LT(v, Stone) << "map code in the stock";
                }
            }
    // The stored value is saved first because ComputeUpperStock overwrites it. A fresh count must
    // agree with what the turn kept.
    int32_t upper = UpperStock;
    ComputeUpperStock();
    ASSERT_EQ(UpperStock, upper);
    if (nextphfrom != 0) {
        int32_t stock = 0;
        for (int32_t c = 0; c < hnumpoles; ++c) {
            stock += ColumnStockCount[c];
            int32_t units = 0;
            for (int32_t r = 0; r < vnumpoles; ++r)
                units += Pole[UnitPlane][r][c] != 0;
            // With 24 rows, 3 units in stock and 10 on the board the room is 11. It can go below
            // zero when the stock has outgrown the column; its resting place isn't checked then.
            ASSERT_EQ(ColumnRoom[c], vnumpoles - ColumnStockCount[c] - units);
            if (nextphfrom == 1 && ColumnRoom[c] >= 0) {
                // The column's stock rests on its top unit.
                int32_t top = vnumpoles;
                // An empty column keeps top at vnumpoles, so its stock must lie on the floor.
                for (int32_t r = 0; r < vnumpoles; ++r)
                    if (Pole[UnitPlane][r][c] != 0) {
                        top = r;
                        break;
                    }
                // With top at 20 and three in stock, rows 17 to 19 must be filled and the others
                // empty.
                for (int32_t r = 0; r < vnumpoles; ++r)
                    ASSERT_EQ(Pole[StockPlane][r][c] != 0, r < top && r >= top - ColumnStockCount[c])
                        << "column " << c << " row " << r;
            }
        }
        ASSERT_EQ(stock, CountUnits(StockPlane));
    }
    if (LevelHasMap && !gravitymode && !nosrcpolestatetest)
        for (int32_t r = 0; r < vnumpoles; ++r)
            for (int32_t c = 0; c < hnumpoles; ++c)
                if (Pole[MapPlane][r][c] >= Stone) {
                    ASSERT_EQ(Pole[UnitPlane][r][c], Pole[MapPlane][r][c]);
                }
}

// What the undo point of a turn kept: an undo back to the turn gives it back.
struct TurnSnapshot {
    int32_t score = 0;
    std::vector<int8_t> planes;
};

TurnSnapshot Snapshot() { return {GameScore, std::vector<int8_t>(&Pole[0][0][0], &Pole[0][0][0] + 3 * PlaneCells)}; }

// Plays one game set up by rules2game from the current SkillLevel.
GameResult Play(uint32_t seed, int32_t maxTurns)
{
    GameResult result;
    rules2game();
    BeginTurns(seed);
    // Walks and flights end at the next pass; half the games walk.
    DisplaySettings[WordAnimationSpeed] = 0;
    PathAnimation = int32_t(seed & 1);
    RandomPlayer player(seed);
    std::map<int32_t, TurnSnapshot> kept;
    int32_t lastTurn = 0;
    // The limit on passes ends a game that no longer gets anywhere; ended then stays false.
    for (int64_t pass = 0; pass < int64_t(maxTurns) * 400; ++pass) {
        KillFadePending = 0;  // the board drawing's fade, over at once
        player.SetInput();
        GameTurnProc();
        // The state is looked at only when the player is about to choose: in other phases a turn
        // may be half done.
        if (TurnPhase == 7 && ManPhase == ManSelect) {
            if (GameOverState) {
                result.ended = true;
                break;
            }
            // The count test lets the first turn in, even when its number equals the starting
            // value of lastTurn.
            if (GameTurn != lastTurn || kept.count(GameTurn) == 0) {
                // A turn played on or redone comes next; an undo goes one turn back
                // to the board and score its undo point kept.
                const TurnSnapshot now = Snapshot();
                // If turn 8 falls back to 7 after an undo, board and score must equal what was
                // stored for turn 7.
                if (GameTurn < lastTurn) {
                    EXPECT_EQ(GameTurn, lastTurn - 1);
                    EXPECT_EQ(now.score, kept[GameTurn].score) << "turn " << GameTurn;
                    EXPECT_EQ(now.planes, kept[GameTurn].planes) << "turn " << GameTurn;
                } else {
                    EXPECT_EQ(GameTurn, lastTurn + (GameTurn != lastTurn ? 1 : 0));
                    if (GameTurn != lastTurn) {
                        EXPECT_GE(now.score, kept[lastTurn].score);
                    }
                    // After an undo the player may choose differently, so a turn reached again
                    // replaces its older snapshot.
                    kept[GameTurn] = now;
                }
                lastTurn = GameTurn;
                CheckTurn();
                // Play returns a value, so it cannot use ASSERT itself and stops here.
                if (::testing::Test::HasFatalFailure())
                    break;
            }
        }
        if (GameTurn >= maxTurns)
            break;
    }
    result.turns = GameTurn;
    result.score = GameScore;
    result.planes.assign(&Pole[0][0][0], &Pole[0][0][0] + 3 * PlaneCells);
    return result;
}

void ExpectSameGame(uint32_t seed, int32_t maxTurns, const GameResult& first)
{
    // The second game starts in a process that has already played one, so leftovers of the first
    // would show as a difference.
    GameResult again = Play(seed, maxTurns);
    EXPECT_EQ(again.turns, first.turns) << "seed " << seed;
    EXPECT_EQ(again.score, first.score) << "seed " << seed;
    EXPECT_EQ(again.planes, first.planes) << "seed " << seed;
}

class ShippedLevels : public GameTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(TablesFile.Load(TESSARAN_DATA_DIR "/ALPHA/tables.bin"));
        ASSERT_EQ(GetGameRules(), 0);
        InitGameRandom();
    }
};

}  // namespace

TEST_P(ShippedLevels, RandomGamesEndAndReplay)
{
    SkillLevel = GetParam();
    int32_t totalTurns = 0;
    // Plays games until 3000 turns are reached, so a level of short games gets more seeds than one
    // of long games.
    for (uint32_t seed = 1; totalTurns < 3000; ++seed) {
        SCOPED_TRACE(::testing::Message() << "level " << SkillLevel << " seed " << seed);
        GameResult game = Play(seed, 5000);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(game.ended) << "after " << game.turns << " turns";
        EXPECT_GT(game.turns, 3);
        totalTurns += game.turns;
        // Seeds 1 to 3 include both values of PathAnimation, so walking and non-walking games are
        // both replayed.
        if (seed <= 3)
            ExpectSameGame(seed, 5000, game);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevels, ::testing::Values(0, 1, 2, 3));

namespace {

// The largest board with small cells, a growing stock and runs of four.
const std::string Largest = "hnumpoles=32;\nvnumpoles=24;\nhorlenpole=20;\nverlenpole=20;\nphnumcolors=6.0;\n"
                            "phnumforstart=40;\nphnumforstepcomp=6.0;\nphnumforstepcompstep=0.2;\n"
                            "minnumkillhor=4;\nminnumkillver=4;\nminnumkilldiag=4;\nkillphscore=5;\n"
                            "crackernumbers=2;\njokernumbers=1;\ncrackojoknums=1;\n";

struct Variant {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string lines;
};

// Built from Largest during start-up, so Largest must stay above it: in one file such objects are
// set up in the order of their definitions. Added lines follow the shared ones and may repeat a
// setting, as PaintByDrag does with phnumcolors.
const Variant Variants[] = {
    {"SlideWrapExplode", Largest + "columnrowmode=4;\ncolumnrowmodemode=0;\ndocyclemode=3;\nexplosionsmode=1;\n"},
    {"TradePivotColumns", Largest + "columnrowmode=3;\ncolumnrowmodemode=2;\ndocyclemode=1;\nnextphfrom=1;\n"
                                    "gravitymode=1;\nsrcphfrom=2;\n"},
    {"TradeSteps", Largest + "columnrowmode=1;\ncolumnrowmodemode=1;\nnextphfrom=2;\n"},
    {"TwistEveryRing", Largest + "twistmode=3;\nnosrcpolestatetest=1;\n"},
    {"TwistOneRing", Largest + "twistmode=1;\nsrcphradius=20;\nnextphfrom=1;\ngravitymode=1;\n"},
    {"PaintByDrag", Largest + "paintermode=1;\npainterarea=7;\nphnumcolors=5.5;\n"},
    {"PaintSquareWrap", Largest + "paintermode=2;\npainterarea=0;\nsrcphradius=3;\ndocyclemode=3;\n"},
    {"ClickKill", Largest + "manualkillmode=2;\npoliminomode=2;\npoliminosize=3;\nnextphputmode=1;\n"
                            "bonusphnumforstepcomp=2.0;\n"},
    {"StraightWrapSwap", Largest + "phshiftdiffer=255;\nphshiftstraight=1;\ndocyclemode=3;\ndstphswap=1;\n"
                                   "dstpolestate=1;\n"},
    {"WalkDiagonals", Largest + "phshiftdiffer=170;\ngravitymode=1;\npoliminomode=1;\npoliminosize=4;\n"},
    {"ClickKillOrMove", Largest + "manualkillmode=1;\npoliminomode=1;\npoliminosize=2;\nphshiftdiffer=85;\n"},
    {"Groups", Largest + "srcgroupverlen=3;\nsrcphfrom=2;\nnextphfrom=1;\ngravitymode=1;\ndstpolestate=1;\n"},
    {"GroupsOntoColumns", Largest + "srcgroupverlen=4;\nsrcphfrom=1;\nnextphfrom=1;\ngravitymode=1;\n"
                                    "dstpolestate=0;\n"},
    {"BlockFigures", Largest + "nphsfigure=1;\nnphsfigureshape=0;\nfigurehorlen=3;\nfigureverlen=2;\n"
                               "figurenumnphs=4;\nnextphputmode=2;\nnphsfigurexymode=3;\nnphsfigureanglemode=2;\n"
                               "nphsfiguremaytwist=1;\nnphsfiguremayshift=1;\nphnumforstepcomp=1.0;\n"
                               "nodstpolechoice=1;\n"},
    {"ShapeFigures", Largest + "nphsfigure=1;\nnphsfigureshape=10;\nnphsfigurexymode=2;\nnphsfigureanglemode=1;\n"
                               "phnumforstepcomp=1.0;\ngravitymode=1;\nnphjokerprobab=0.1;\nphshiftdiffer=0;\n"},
    {"Mapped", Largest + "levelmap=\"G00000000000000H\\r\\n0000J000000I\\r\\n\";\nphshiftdiffer=85;\n"
                         "realtimeflag=1;\nstepmanmaxtime=100000.0;\n"},
};

class RuleVariants : public GameTest, public ::testing::WithParamInterface<Variant> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        InitGameRandom();
    }
};

}  // namespace

TEST_P(RuleVariants, RandomGamesStayConsistentAndReplay)
{
    StartGame(GetParam().lines);
    int32_t totalTurns = 0;
    // Games are capped at 600 turns: if each reaches the cap, three games make 1800 and end the
    // loop.
    for (uint32_t seed = 11; totalTurns < 1500; ++seed) {
        SCOPED_TRACE(::testing::Message() << GetParam().name << " seed " << seed);
        GameResult game = Play(seed, 600);
        ASSERT_FALSE(HasFatalFailure());
        // Unlike the shipped levels, a variant need not end; it has to get past turn zero.
        EXPECT_GT(game.turns, 0);
        totalTurns += game.turns;
        if (seed <= 12)
            ExpectSameGame(seed, 600, game);
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, RuleVariants, ::testing::ValuesIn(Variants),
                         [](const ::testing::TestParamInfo<Variant>& info) { return info.param.name; });
