// Rules values at the limits of what the parser accepts: the game plays its
// turns with its mix of units and ends by its rule, and a value the board
// cannot hold plays like the largest one it can.
#include <functional>

#include "GameTest.h"
#include "GameTestBoard.h"
#include "engine/Random.h"

namespace {

// What a turn shows when the player is to move.
struct TurnView {
    int32_t over = 0;
    int32_t upper = 0;
    int32_t units = 0;
    int32_t stock = 0;
    int32_t stockJokers = 0;
    uint32_t random = 0;
    std::vector<std::string> planes;
};

TurnView View()
{
    TurnView v;
    v.over = GameOverState;
    v.upper = UpperStock;
    v.units = CountUnits(UnitPlane);
    v.stock = CountUnits(StockPlane);
    v.stockJokers = CountCode(StockPlane, Joker);
    v.random = GetRandomState();
    v.planes = PlaneText(UnitPlane);
    for (const std::string& row : PlaneText(StockPlane))
        v.planes.push_back(row);
    return v;
}

// Plays a new game for up to `turns` player moves (or until it is over); the
// view of each turn at the player's move. The move is `move`, or a pass.
std::vector<TurnView> Play(const std::string& lines, int32_t turns, const std::function<void()>& move = {})
{
    std::vector<TurnView> seen;
    StartGame(lines);
    for (int32_t pass = 0; pass < turns * 40 && int32_t(seen.size()) < turns; ++pass) {
        KillFadePending = 0;  // the board drawing's fade, over at once
        GameTurnProc();
        if (TurnPhase != 7)
            continue;
        seen.push_back(View());
        if (GameOverState)
            break;
        if (move)
            move();
        PassTheMove();
    }
    return seen;
}

void ExpectSamePlay(const std::vector<TurnView>& a, const std::vector<TurnView>& b, const std::string& what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t t = 0; t < a.size(); ++t) {
        EXPECT_EQ(a[t].planes, b[t].planes) << what << " turn " << t;
        EXPECT_EQ(a[t].random, b[t].random) << what << " turn " << t;
        EXPECT_EQ(a[t].over, b[t].over) << what << " turn " << t;
    }
}

class ExtremeRulesTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        InitGameRandom();
    }
};

const std::string Board8 = BoardSize(8, 8) + "phnumcolors=4.0;\n";

}  // namespace

TEST_F(ExtremeRulesTest, EndThresholdAtTheIntegerLimits)
{
    // Ten stock units a turn fill the 64 cells within seven turns; a
    // threshold of 0 would end the game there.
    const std::string base = Board8 + "phnumforstepcomp=10.0;\n";
    for (const char* from : {"nextphfrom=0;\n", "nextphfrom=1;\n"}) {
        SCOPED_TRACE(from);
        const std::vector<TurnView> lowest = Play(base + from + "endgamethreshold=-2147483648;\n", 20);
        ASSERT_EQ(lowest.size(), 20u);
        for (const TurnView& t : lowest) {
            EXPECT_EQ(t.over, 0);
            EXPECT_GT(t.upper, 2147483000);
        }
        EXPECT_EQ(lowest.back().units, 64);
        ExpectSamePlay(lowest, Play(base + from + "endgamethreshold=-2147483000;\n", 20), from);

        // The highest threshold ends the game at its first check.
        const std::vector<TurnView> highest = Play(base + from + "endgamethreshold=2147483647;\n", 20);
        ASSERT_EQ(highest.size(), 1u);
        EXPECT_EQ(highest[0].over, 1);
        EXPECT_LT(highest[0].upper, -2147483000);
    }
}

TEST_F(ExtremeRulesTest, StockWantedBeyondTheBoardIsAFullStockEveryTurn)
{
    // The stock enters only on the player's click. While the player passes
    // the stock is made anew, 64 units each turn; once a click lets it in,
    // the next stock finds no room and the game ends.
    const std::string lines = Board8 + "phnumforstepcomp=1e38;\nnextphputmode=1;\nnosrcpolestatetest=1;\n"
                                       "nodstpolechoice=1;\n";
    int32_t moves = 0;
    const std::vector<TurnView> turns = Play(lines, 20, [&] {
        if (++moves == 4)
            ClickAt(0, 0);
    });
    ASSERT_EQ(turns.size(), 6u);
    for (size_t t = 0; t < 4; ++t) {
        EXPECT_EQ(turns[t].stock, 64) << t;
        EXPECT_EQ(turns[t].units, 0) << t;
        EXPECT_EQ(turns[t].over, 0) << t;
    }
    EXPECT_EQ(turns[4].units, 64);
    EXPECT_EQ(turns[4].stock, 64);
    EXPECT_EQ(turns[4].over, 0);
    EXPECT_EQ(turns[5].over, 1);
}

TEST_F(ExtremeRulesTest, JokerDrawsStopAtTheBoard)
{
    // One colour in runs of two: the whole board dies after every drop and
    // the game goes on. A stock of 1e38 wanted units draws and plays exactly
    // like one of 64, the board's cells, and about half of it is jokers.
    const std::string base = BoardSize(8, 8) + "phnumcolors=1.0;\nnphjokerprobab=0.5;\nminnumkillhor=2;\n";
    const std::vector<TurnView> huge = Play(base + "phnumforstepcomp=1e38;\n", 12);
    ASSERT_EQ(huge.size(), 12u);
    int32_t jokers = 0, stock = 0;
    for (const TurnView& t : huge) {
        EXPECT_EQ(t.over, 0);
        EXPECT_EQ(t.stock, 64);
        jokers += t.stockJokers;
        stock += t.stock;
    }
    EXPECT_GT(jokers, stock * 4 / 10);
    EXPECT_LT(jokers, stock * 6 / 10);
    ExpectSamePlay(huge, Play(base + "phnumforstepcomp=64.0;\n", 12), "64 wanted");
}

TEST_F(ExtremeRulesTest, QuotaBelowZeroAddsNoSpecialUnits)
{
    // A quota at the lowest integer plays like a quota of 0: the jokers of
    // nphjokerprobab stay a part of the stock, and the stock ends the game
    // when it no longer fits.
    const std::string base = Board8 + "phnumforstepcomp=10.0;\nnphjokerprobab=0.3;\n";
    for (const char* key : {"jokernumbers", "crackernumbers", "crackojoknums"}) {
        SCOPED_TRACE(key);
        const std::vector<TurnView> lowest = Play(base + key + "=-2147483648;\n", 30);
        ASSERT_FALSE(lowest.empty());
        EXPECT_EQ(lowest.back().over, 1);
        int32_t jokers = 0;
        for (size_t t = 0; t + 1 < lowest.size(); ++t) {
            EXPECT_EQ(lowest[t].stock, 10) << t;
            EXPECT_LT(lowest[t].stockJokers, 10) << t;
            jokers += lowest[t].stockJokers;
        }
        EXPECT_GT(jokers, 0);
        ExpectSamePlay(lowest, Play(base + key + "=0;\n", 30), key);
    }
}
