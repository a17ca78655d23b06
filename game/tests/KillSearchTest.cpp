/*
 * Checks the search that takes matching runs, groups and rectangles off the board, in two ways.
 * Hand-drawn boards come with the count, score and remaining board they must give. A slower second
 * search then runs on random boards, and its results are the expected values for the game's own
 * search. That second search copies the board to work planes, gives the jokers one colour after
 * another, erases what each start cell finds, and turns what is left into the new board. Settings,
 * planes and score are globals shared by both searches, so each test calls StartGame and then lays
 * out its board.
 */
#include "engine/KillSearch.h"

#include <cstring>
#include <random>

#include "GameTestBoard.h"

namespace {

const std::string Size5x5 = "hnumpoles=5;\nvnumpoles=5;\nkillphscore=10;\n";

struct KillCase {
    const char* what;
    std::string rules;
    std::vector<std::string> board;
    // Distinct cells removed. A cell shared by two runs counts once here, though the score can
    // count it twice.
    int32_t killed;
    // killphscore for each unit, 10 here, and once more for each unit above the minimum: 33E77
    // with a minimum of 3 gives 5 * 10 + 2 * 10 = 70.
    int32_t score;
    std::vector<std::string> after;
};

}  // namespace

using KillSearch = GameTest;

TEST_F(KillSearch, SmallBoards)
{
    const std::string lines = Size5x5 + "poliminomode=0;\n";
    const std::string groups4 = Size5x5 + "poliminomode=1;\npoliminosize=4;\n";
    // The first case step by step: the horizontal pass takes 3 units and the vertical pass 4,
    // which pays 7 * 10 = 70. The bonus counts 7 less the larger minimum 4, another 30, for 100 in
    // all. The crossing cell is paid in both passes, but only 6 cells leave the board.
    const KillCase cases[] = {
        {"cross of a 3-run and a 4-run", lines + "minnumkillhor=3;\nminnumkillver=4;\n",
         {"00100", "11100", "00100", "00100", "00000"}, 6, 100,
         {"00000", "00000", "00000", "00000", "00000"}},
        {"runs stop at the edge without wrap", lines + "minnumkillhor=4;\n",
         {"11011", "00000", "00000", "00000", "00000"}, 0, 0,
         {"11011", "00000", "00000", "00000", "00000"}},
        {"a run over the edge with wrap", lines + "minnumkillhor=4;\ndocyclemode=1;\n",
         {"11011", "00000", "00000", "00000", "00000"}, 4, 40,
         {"00000", "00000", "00000", "00000", "00000"}},
        {"a full wrapping row dies once", lines + "minnumkillhor=5;\ndocyclemode=1;\n",
         {"22222", "30000", "00000", "00000", "00000"}, 5, 50,
         {"00000", "30000", "00000", "00000", "00000"}},
        {"fixed jokers alone never die", lines + "minnumkillhor=3;\n",
         {"JJJJ0", "00000", "00000", "00000", "00000"}, 0, 0,
         {"JJJJ0", "00000", "00000", "00000", "00000"}},
        {"a run through a fixed joker takes it", lines + "minnumkillhor=4;\n",
         {"1JJ10", "00000", "00000", "00000", "00000"}, 4, 40,
         {"00000", "00000", "00000", "00000", "00000"}},
        {"a joker joins two colours", lines + "minnumkillhor=3;\n",
         {"33E77", "00000", "00000", "00000", "00000"}, 5, 70,
         {"00000", "00000", "00000", "00000", "00000"}},
        {"stones break runs", lines + "minnumkillhor=2;\n",
         {"1G1G1", "00000", "00000", "00000", "00000"}, 0, 0,
         {"1G1G1", "00000", "00000", "00000", "00000"}},
        {"crackers match crackers only", lines + "minnumkillhor=3;\n",
         {"DDD00", "DD100", "00000", "00000", "00000"}, 3, 30,
         {"00000", "DD100", "00000", "00000", "00000"}},
        {"diagonals both ways", lines + "minnumkilldiag=3;\n",
         {"10000", "01000", "00102", "00020", "00200"}, 6, 90,
         {"00000", "00000", "00000", "00000", "00000"}},
        {"no minimum, no kill", lines,
         {"11111", "11111", "00000", "00000", "00000"}, 0, 0,
         {"11111", "11111", "00000", "00000", "00000"}},
        {"a group of four dies", groups4,
         {"22000", "02000", "02033", "00003", "00000"}, 4, 40,
         {"00000", "00000", "00033", "00003", "00000"}},
        {"corners do not join with four neighbours", groups4,
         {"20000", "02000", "00200", "00020", "00000"}, 0, 0,
         {"20000", "02000", "00200", "00020", "00000"}},
        {"corners join with eight neighbours", Size5x5 + "poliminomode=2;\npoliminosize=4;\n",
         {"20000", "02000", "00200", "00020", "00000"}, 4, 40,
         {"00000", "00000", "00000", "00000", "00000"}},
        {"a joker joins groups of two colours", groups4,
         {"11E22", "10022", "00000", "00000", "00000"}, 8, 120,
         {"00000", "00000", "00000", "00000", "00000"}},
        {"a group over the wrapped edge", groups4 + "docyclemode=3;\n",
         {"30003", "00000", "00000", "00000", "30003"}, 4, 40,
         {"00000", "00000", "00000", "00000", "00000"}},
        // In group and rectangle modes the bonus counts from poliminosize
        // (here 1).
        {"rectangles", Size5x5 + "poliminomode=3;\nminnumkillhor=2;\nminnumkillver=2;\n",
         {"44400", "44400", "00055", "00050", "00000"}, 6, 110,
         {"00000", "00000", "00055", "00050", "00000"}},
        {"no rectangle without a width", Size5x5 + "poliminomode=3;\nminnumkillhor=0;\nminnumkillver=2;\n",
         {"44400", "44400", "00000", "00000", "00000"}, 0, 0,
         {"44400", "44400", "00000", "00000", "00000"}},
        {"a rectangle larger than the board", Size5x5 + "poliminomode=3;\nminnumkillhor=6;\nminnumkillver=1;\n",
         {"44444", "00000", "00000", "00000", "00000"}, 0, 0,
         {"44444", "00000", "00000", "00000", "00000"}},
        {"a rectangle takes its group", Size5x5 + "poliminomode=4;\nminnumkillhor=2;\nminnumkillver=2;\npoliminosize=3;\n",
         {"55000", "55500", "00050", "00000", "50000"}, 5, 70,
         {"00000", "00000", "00050", "00000", "50000"}},
    };
    for (const KillCase& c : cases) {
        StartGame(c.rules);
        SetPlane(UnitPlane, c.board);
        GameScore = 0;
        KillFadePending = 0;
        EXPECT_EQ(GameKillCheck(), c.killed) << c.what;
        EXPECT_EQ(GameScore, c.score) << c.what;
        EXPECT_EQ(PlaneText(UnitPlane), c.after) << c.what;
        EXPECT_EQ(KillFadePending, c.killed > 0 ? 1 : 0) << c.what;
        EXPECT_EQ(CountUnits(KillPlane), c.killed) << c.what;
    }
}

TEST_F(KillSearch, KillPlaneHoldsTheRemovedCells)
{
    StartGame(Size5x5 + "minnumkillhor=3;\n");
    // The fixed joker goes with its run and shows in KillPlane under its own code, not as the
    // colour it stood in for.
    SetPlane(UnitPlane, {"1J110", "22000", "00000", "00000", "00000"});
    EXPECT_EQ(GameKillCheck(), 4);
    EXPECT_EQ(PlaneText(KillPlane)[0], "1J110");
    EXPECT_EQ(PlaneText(KillPlane)[1], "00000");
    EXPECT_EQ(PlaneText(UnitPlane)[1], "22000");
}

TEST_F(KillSearch, ClickKill)
{
    StartGame(Size5x5 + "poliminomode=1;\npoliminosize=3;\n");
    SetPlane(UnitPlane, {"11100", "00022", "00E20", "00000", "00000"});
    EXPECT_EQ(ClickKillAt(0, 4), 0);  // empty cell
    EXPECT_EQ(ClickKillAt(0, 0), 3);
    EXPECT_EQ(GameScore, 30);
    // A clicked joker kills the groups of every colour it touches.
    EXPECT_EQ(ClickKillAt(2, 2), 4);
    EXPECT_EQ(PlaneText(UnitPlane), (std::vector<std::string>{"00000", "00000", "00000", "00000", "00000"}));
    for (const char* mode : {"poliminomode=0;\n", "poliminomode=3;\n", "poliminomode=5;\n"}) {
        StartGame(Size5x5 + mode + "poliminosize=1;\nminnumkillhor=1;\nminnumkillver=1;\n");
        SetPlane(UnitPlane, {"11100"});
        EXPECT_EQ(ClickKillAt(0, 0), 0) << mode;
        EXPECT_EQ(KillFadePending, 0) << mode;
    }
}

TEST_F(KillSearch, ScoreIsHeldAtTheLimit)
{
    // Five units at two thousand million points each run far past 32 bits, so the sum has to stop
    // at INT32_MAX and not wrap round to a negative score.
    StartGame(Size5x5 + "minnumkillhor=5;\nkillphscore=2000000000;\nstartgamescore=2000000000;\n");
    SetPlane(UnitPlane, {"33333"});
    EXPECT_EQ(GameKillCheck(), 5);
    EXPECT_EQ(GameScore, INT32_MAX);
}

// A deliberately plain second search: every colour pass starts runs, groups
// and rectangles from every cell, and a group grows by sweeps over the whole
// board. The game's own search must agree with it on every board.
namespace literal {

// 0 marks a cell not reached; other values are the steps from the start cell plus one.
int32_t Wave[PoleRows][PoleColumns];

// Codes 14 and 15 also count as units, which are 1 to 15, but 19 does not. A match made of 19s
// alone therefore stays, while one real unit in it makes all of it go.
bool IsJoker(int8_t v) { return v == 14 || v == 15 || v == 19; }

// r and c are copies that WrapCell folds onto the board in place. A step over an edge that does
// not wrap fails first, before the planes are read.
void WaveMark(int8_t v, int32_t value, int32_t r, int32_t c)
{
    if (WrapCell(r, c) && Pole[MatchPlane][r][c] == v && Wave[r][c] == 0)
        Wave[r][c] = value;
}

// Spreads from the start cell in waves: each cell numbered w gives its free matching neighbours w
// + 1. Cells are erased from WorkPlane and KeepPlane but not from MatchPlane, so a later start in
// the same group finds it whole again and erases the same cells.
void KillGroup(int32_t r0, int32_t c0)
{
    int8_t v = Pole[MatchPlane][r0][c0];
    std::memset(Wave, 0, sizeof Wave);
    Wave[r0][c0] = 1;
    for (int32_t w = 1; w < vnumpoles * hnumpoles; ++w) {
        bool found = false;
        for (int32_t r = 0; r < vnumpoles; ++r)
            for (int32_t c = 0; c < hnumpoles; ++c) {
                if (Wave[r][c] != w)
                    continue;
                found = true;
                WaveMark(v, w + 1, r, c + 1);
                WaveMark(v, w + 1, r, c - 1);
                WaveMark(v, w + 1, r - 1, c);
                WaveMark(v, w + 1, r + 1, c);
                if (poliminomode == 2 || poliminomode == 5) {
                    WaveMark(v, w + 1, r - 1, c + 1);
                    WaveMark(v, w + 1, r + 1, c - 1);
                    WaveMark(v, w + 1, r - 1, c - 1);
                    WaveMark(v, w + 1, r + 1, c + 1);
                }
            }
        if (!found)
            break;
    }
    int32_t n = 0, u = 0;
    for (int32_t r = 0; r < vnumpoles; ++r)
        for (int32_t c = 0; c < hnumpoles; ++c)
            if (Wave[r][c]) {
                ++n;
                u += Pole[UnitPlane][r][c] > 0 && Pole[UnitPlane][r][c] < 16;
            }
    if (n < poliminosize || u == 0)
        return;
    for (int32_t r = 0; r < vnumpoles; ++r)
        for (int32_t c = 0; c < hnumpoles; ++c)
            if (Wave[r][c])
                Pole[WorkPlane][r][c] = Pole[KeepPlane][r][c] = 0;
}

// Tests the one rectangle whose top left cell is the start. Larger blocks go by overlap: with a 2
// by 2 minimum, 444 above 444 is erased from the starts in columns 0 and 1.
void KillRectangle(int32_t r0, int32_t c0)
{
    // On a wrapping board a rectangle wider or higher than the board would meet its own cells
    // again, so such sizes are turned down.
    if (minnumkillver <= 0 || minnumkillhor <= 0 || vnumpoles < minnumkillver || hnumpoles < minnumkillhor)
        return;
    int8_t v = Pole[MatchPlane][r0][c0];
    int32_t u = 0;
    for (int32_t i = 0; i < minnumkillver; ++i)
        for (int32_t j = 0; j < minnumkillhor; ++j) {
            int32_t r = r0 + i, c = c0 + j;
            if (!WrapCell(r, c) || Pole[MatchPlane][r][c] != v)
                return;
            u += Pole[UnitPlane][r][c] > 0 && Pole[UnitPlane][r][c] < 16;
        }
    if (u == 0)
        return;
    // The group goes only if it reaches poliminosize. The rectangle itself is erased below in
    // either case.
    if (poliminomode == 4 || poliminomode == 5)
        KillGroup(r0, c0);
    for (int32_t i = 0; i < minnumkillver; ++i)
        for (int32_t j = 0; j < minnumkillhor; ++j) {
            int32_t r = r0 + i, c = c0 + j;
            WrapCell(r, c);
            Pole[WorkPlane][r][c] = Pole[KeepPlane][r][c] = 0;
        }
}

// Pass 0 is horizontal, 1 vertical, 2 both diagonals. LineRuns reports all four directions each
// time and MarkLine drops those outside the current pass.
int32_t LinePass, LineMinimum;

// The end may lie past the edge. With wrap, 11011 from column 3 ends at c1 = 6, so the length is 6
// - 3 + 1 = 4, and WrapIndex takes columns 5 and 6 back to 0 and 1.
void MarkLine(int32_t kind, int32_t r0, int32_t c0, int32_t r1, int32_t c1)
{
    static const int32_t passOf[4] = {0, 2, 1, 2}, dr[4] = {0, 1, 1, 1}, dc[4] = {1, 1, 0, -1};
    if (LineMinimum <= 0 || passOf[kind] != LinePass)
        return;
    int32_t length = kind <= 1 ? c1 - c0 + 1 : r1 - r0 + 1;
    if (length < LineMinimum)
        return;
    bool unit = false;
    for (int32_t k = 0; k < length; ++k) {
        int8_t u = Pole[UnitPlane][WrapIndex(r0 + k * dr[kind], vnumpoles)][WrapIndex(c0 + k * dc[kind], hnumpoles)];
        unit |= u > 0 && u < 16;
    }
    if (!unit)
        return;
    for (int32_t k = 0; k < length; ++k) {
        int32_t r = WrapIndex(r0 + k * dr[kind], vnumpoles), c = WrapIndex(c0 + k * dc[kind], hnumpoles);
        Pole[WorkPlane][r][c] = Pole[KeepPlane][r][c] = 0;
    }
}

// The four runs from (r, c), every cell compared modulo the board.
void LineRuns(int32_t r, int32_t c)
{
    const int32_t R = vnumpoles, C = hnumpoles;
    const bool hw = docyclemode & 1, vw = docyclemode & 2;
    int8_t v = Pole[MatchPlane][r][c];
    auto at = [&](int32_t rr, int32_t cc) { return Pole[MatchPlane][WrapIndex(rr, R)][WrapIndex(cc, C)]; };
    int32_t n = 0;
    // With wrap the count stops at the board's width, or a row of one colour would go round
    // without end. The start matches itself, so n is at least 1.
    while ((hw ? n < C : c + n < C) && at(r, c + n) == v)
        ++n;
    MarkLine(0, r, c, r, c + n - 1);
    n = 0;
    // Both limits hold at once: on a board of 3 by 7 that wraps both ways, a diagonal stops at 3
    // cells.
    while ((hw ? n < C : c + n < C) && (vw ? n < R : r + n < R) && at(r + n, c + n) == v)
        ++n;
    MarkLine(1, r, c, r + n - 1, c + n - 1);
    n = 0;
    while ((vw ? n < R : r + n < R) && at(r + n, c) == v)
        ++n;
    MarkLine(2, r, c, r + n - 1, c);
    n = 0;
    while ((hw ? n < C : c - n >= 0) && (vw ? n < R : r + n < R) && at(r + n, c - n) == v)
        ++n;
    MarkLine(3, r, c, r + n - 1, c - n + 1);
}

int32_t GameKillCheck()
{
    // UnitPlane stays unchanged while the search runs. MatchPlane is what cells are compared by,
    // WorkPlane loses the cells of one count, KeepPlane those of the whole check.
    CopyPlane(KeepPlane, UnitPlane);
    CopyPlane(MatchPlane, UnitPlane);
    CopyPlane(WorkPlane, UnitPlane);
    int32_t total = 0, minimum = poliminosize;
    auto colourPasses = [&](auto search) {
        int32_t jokers = 0;
        for (int32_t r = 0; r < vnumpoles; ++r)
            for (int32_t c = 0; c < hnumpoles; ++c)
                jokers += IsJoker(Pole[UnitPlane][r][c]);
        // Code 13 lies outside the colours a joker takes, so 13s match only each other.
        for (int8_t d = 1; d <= 12; ++d) {
            for (int32_t r = 0; r < vnumpoles; ++r)
                for (int32_t c = 0; c < hnumpoles; ++c) {
                    // UnitPlane is asked, because in MatchPlane the joker already carries the
                    // colour of the last pass.
                    if (IsJoker(Pole[UnitPlane][r][c]))
                        Pole[MatchPlane][r][c] = d;
                    // As an empty cell, code 16 breaks runs and starts no search.
                    if (Pole[UnitPlane][r][c] == 16)
                        Pole[MatchPlane][r][c] = 0;
                }
            for (int32_t r = 0; r < vnumpoles; ++r)
                for (int32_t c = 0; c < hnumpoles; ++c)
                    if (Pole[MatchPlane][r][c] != 0)
                        search(r, c);
            // Without jokers the other eleven passes would compare the same plane again.
            if (jokers == 0)
                break;
        }
    };
    if (poliminomode <= 0) {
        minimum = 0;
        const int32_t minima[3] = {minnumkillhor, minnumkillver, minnumkilldiag};
        for (LinePass = 0; LinePass < 3; ++LinePass) {
            LineMinimum = minima[LinePass];
            if (LineMinimum <= 0)
                continue;
            // A fresh copy counts each direction by itself. KeepPlane is not renewed and gathers
            // the cells of all three.
            CopyPlane(WorkPlane, UnitPlane);
            colourPasses(LineRuns);
            int32_t killed = CountUnits(UnitPlane) - CountUnits(WorkPlane);
            GameScore += killphscore * killed;
            total += killed;
            // A direction that killed nothing leaves the minimum alone, so its larger value cannot
            // shrink the bonus.
            if (killed > 0 && LineMinimum > minimum)
                minimum = LineMinimum;
        }
    } else {
        colourPasses([](int32_t r, int32_t c) {
            if (poliminomode >= 3)
                KillRectangle(r, c);
            else
                KillGroup(r, c);
        });
        total = CountUnits(UnitPlane) - CountUnits(WorkPlane);
        GameScore += killphscore * total;
    }
    if (total == 0)
        return 0;
    if (total - minimum > 0)
        GameScore += killphscore * (total - minimum);
    // Has to come before UnitPlane is overwritten: the old board less the kept cells is what died.
    CopyPlane(KillPlane, UnitPlane);
    ErasePlaneCells(KillPlane, KeepPlane);
    CopyPlane(UnitPlane, KeepPlane);
    return CountUnits(KillPlane);
}

}  // namespace literal

TEST_F(KillSearch, AgreesWithTheLiteralSweepOnRandomBoards)
{
    std::mt19937 rng(4711);
    const char codes[] = "123456EEFGJD0000";
    for (int round = 0; round < 600; ++round) {
        int rows = 1 + int(rng() % 12), columns = 1 + int(rng() % 14);
        int mode = int(rng() % 6);
        int colours = 1 + int(rng() % 4);
        // The diagonal minimum runs from -1 to 2, so about half of the rounds have diagonals
        // switched off.
        std::string rules = "hnumpoles=" + std::to_string(columns) + ";\nvnumpoles=" + std::to_string(rows) +
                            ";\npoliminomode=" + std::to_string(mode) +
                            ";\npoliminosize=" + std::to_string(1 + rng() % 6) +
                            ";\nminnumkillhor=" + std::to_string(1 + rng() % 3) +
                            ";\nminnumkillver=" + std::to_string(1 + rng() % 3) +
                            ";\nminnumkilldiag=" + std::to_string(int(rng() % 4) - 1) +
                            ";\ndocyclemode=" + std::to_string(rng() % 4) + ";\nkillphscore=3;\n";
        StartGame(rules);
        std::vector<std::string> board(size_t(rows), std::string(size_t(columns), '0'));
        for (auto& row : board)
            for (auto& ch : row) {
                char pick = codes[rng() % (sizeof codes - 1)];
                // Digits fold onto the colours in use: with two colours '5' gives 4 % 2 = 0 and
                // becomes '1'. Fewer colours make larger matches.
                ch = pick >= '1' && pick <= '6' ? char('1' + (pick - '1') % colours) : pick;
            }
        SetPlane(UnitPlane, board);
        GameScore = 0;
        int32_t expectKilled = literal::GameKillCheck();
        int32_t expectScore = GameScore;
        auto expectUnits = PlaneText(UnitPlane);
        auto expectKill = PlaneText(KillPlane);

        // The literal search has changed board and score, so both are put back before the game's
        // search.
        SetPlane(UnitPlane, board);
        GameScore = 0;
        ASSERT_EQ(GameKillCheck(), expectKilled) << rules;
        ASSERT_EQ(GameScore, expectScore) << rules;
        ASSERT_EQ(PlaneText(UnitPlane), expectUnits) << rules;
        ASSERT_EQ(PlaneText(KillPlane), expectKill) << rules;
    }
}
