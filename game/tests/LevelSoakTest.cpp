// Every level of the shipped rules text played by the computer alone, with a
// player who passes every move, until the game ends: the board and the
// stock stay consistent after every turn, and a seed gives the same game.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/Board.h"
#include "engine/Random.h"
#include "engine/Rules.h"
#include "engine/TurnPhases.h"
#include "persist/TablesFile.h"
#include "ui/Screens.h"

namespace {

struct GameResult {
    bool ended = false;
    int32_t turns = 0;
    int32_t score = 0;
    std::vector<int8_t> planes;
};

void CheckTurn(int32_t level, int32_t& lastScore)
{
    SCOPED_TRACE(::testing::Message() << "level " << level << " turn " << GameTurn);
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
            ASSERT_EQ(ColumnRoom[c], vnumpoles - ColumnStockCount[c] - units);
            if (nextphfrom == 1 && ColumnRoom[c] >= 0) {
                // The column's stock rests on its top unit.
                int32_t top = vnumpoles;
                for (int32_t r = 0; r < vnumpoles; ++r)
                    if (Pole[UnitPlane][r][c] != 0) {
                        top = r;
                        break;
                    }
                for (int32_t r = 0; r < vnumpoles; ++r)
                    ASSERT_EQ(Pole[StockPlane][r][c] != 0, r < top && r >= top - ColumnStockCount[c])
                        << "column " << c << " row " << r;
            }
        }
        ASSERT_EQ(stock, CountUnits(StockPlane));
    }
    if (LevelHasMap && !gravitymode)
        for (int32_t r = 0; r < vnumpoles; ++r)
            for (int32_t c = 0; c < hnumpoles; ++c)
                if (Pole[MapPlane][r][c] != 0) {
                    ASSERT_EQ(Pole[UnitPlane][r][c], Pole[MapPlane][r][c]);
                }
    ASSERT_GE(GameScore, lastScore);
    lastScore = GameScore;
}

GameResult Play(int32_t level, uint32_t seed, int32_t maxTurns)
{
    GameResult result;
    SkillLevel = level;
    rules2game();
    SetRandomState(seed);
    GameOverState = 0;
    FirstTurn = 1;
    TurnPhase = 1;
    KillFadePending = CompKillPending = ManKillPending = 0;
    ScreenId = ScreenGame;
    int32_t lastScore = GameScore;
    int32_t lastTurn = 0;
    for (int64_t pass = 0; pass < int64_t(maxTurns) * 200; ++pass) {
        if (KillFadePending)
            KillFadePending = 0;  // the board drawing's fade, over at once
        GameTurnProc();
        if (TurnPhase == 7) {
            if (GameOverState) {
                result.ended = true;
                break;
            }
            if (GameTurn != lastTurn || pass < 8) {
                EXPECT_EQ(GameTurn, lastTurn + (GameTurn != lastTurn ? 1 : 0));
                lastTurn = GameTurn;
                CheckTurn(level, lastScore);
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

class LevelSoak : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TablesFile.Load(TESSARAN_DATA_DIR "/ALPHA/tables.bin"));
        ASSERT_EQ(GetGameRules(), 0);
        InitGameRandom();
    }
};

}  // namespace

TEST_P(LevelSoak, PlaysToTheEndConsistently)
{
    const int32_t level = GetParam();
    for (uint32_t seed : {1u, 777u, 123456789u}) {
        GameResult a = Play(level, seed, 3000);
        ASSERT_FALSE(HasFatalFailure()) << "seed " << seed;
        if (nphsfigure) {
            // Figures are not made yet, so nothing enters: the game runs on.
            EXPECT_FALSE(a.ended);
        } else {
            EXPECT_TRUE(a.ended) << "level " << level << " seed " << seed << " after " << a.turns;
            EXPECT_GT(a.turns, 3);
        }
        GameResult b = Play(level, seed, 3000);
        EXPECT_EQ(a.turns, b.turns);
        EXPECT_EQ(a.score, b.score);
        EXPECT_EQ(a.planes, b.planes) << "level " << level << " seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelSoak, ::testing::Values(0, 1, 2, 3));
