#include "engine/TurnPhases.h"

#include "GameTestBoard.h"
#include "engine/PlayerMove.h"
#include "engine/Random.h"

namespace {

class TurnPhasesTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        InitGameRandom();
    }

    // Passes until TurnPhase is `phase`; the phases seen on the way.
    std::vector<int32_t> RunTo(int32_t phase, int32_t maxPasses = 200)
    {
        std::vector<int32_t> seen;
        for (int i = 0; i < maxPasses && TurnPhase != phase; ++i) {
            seen.push_back(TurnPhase);
            GameTurnProc();
        }
        EXPECT_EQ(TurnPhase, phase);
        return seen;
    }
};

const std::string Small = "hnumpoles=5;\nvnumpoles=4;\nphnumcolors=3.0;\nkillphscore=1;\n";

}  // namespace

TEST_F(TurnPhasesTest, MachineRunsOnlyOnTheGameScreens)
{
    StartGame(Small);
    struct Case {
        int32_t screen, phase, defined;
        bool runs;
    } cases[] = {
        {ScreenGame, 1, 1, true},       {ScreenGameMenus, 1, 1, true}, {ScreenStartMenu, 1, 1, false},
        {ScreenRecords, 1, 1, false},   {ScreenGame, 0, 1, false},     {ScreenGame, 12, 1, false},
        {ScreenGame, 1, -1, false},     {ScreenGame, 1, 0, true},
    };
    for (const Case& c : cases) {
        ScreenId = c.screen;
        TurnPhase = c.phase;
        LevelDefined = c.defined;
        GameTurnProc();
        EXPECT_EQ(TurnPhase != c.phase, c.runs) << c.screen << " " << c.phase << " " << c.defined;
    }
}

TEST_F(TurnPhasesTest, WholeTurns)
{
    StartGame(Small + "phnumforstart=3;\nphnumforstepcomp=2.0;\n");
    // The first turn places the start units and fills the stock.
    EXPECT_EQ(RunTo(7), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(CountUnits(UnitPlane), 3);
    EXPECT_EQ(CountUnits(StockPlane), 2);
    EXPECT_EQ(FirstTurn, 0);
    EXPECT_EQ(GameTurn, 0);
    // The player passes; the next turn lets the stock in and makes new stock.
    PassTheMove();
    EXPECT_EQ(RunTo(7), (std::vector<int32_t>{8, 9, 10, 11, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(GameTurn, 1);
    EXPECT_EQ(CountUnits(UnitPlane), 5);
    EXPECT_EQ(CountUnits(StockPlane), 2);
    EXPECT_EQ(GameOverState, 0);
}

TEST_F(TurnPhasesTest, ComputerKillWaitsForTheFade)
{
    StartGame(Small + "minnumkillhor=3;\nphnumforstepcomp=1.0;\n");
    RunTo(7);
    SetPlane(UnitPlane, {"00000", "00000", "00000", "11000"});
    SetPlane(StockPlane, {"00000", "00000", "00000", "00100"});
    PassTheMove();
    RunTo(5);
    GameTurnProc();  // the kill
    EXPECT_EQ(CompKillPending, 1);
    EXPECT_EQ(KillFadePending, 1);
    EXPECT_EQ(PlaneText(UnitPlane)[3].substr(0, 3), "000");
    for (int i = 0; i < 5; ++i)
        GameTurnProc();
    EXPECT_EQ(TurnPhase, 5);  // waiting
    KillFadePending = 0;      // the board drawing ends the fade
    GameTurnProc();
    EXPECT_EQ(TurnPhase, 3);
    EXPECT_EQ(CompKillPending, 0);
    EXPECT_EQ(RunTo(6), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(GameScore, 3);
}

TEST_F(TurnPhasesTest, KillingMoveKeepsTheGameAlive)
{
    // A board with no room left for the stock: without the kill the game
    // would end.
    StartGame(Small + "minnumkillhor=3;\nphnumforstepcomp=3.0;\nbonusphnumforstepcomp=0.0;\n");
    RunTo(7);
    SetPlane(UnitPlane, {"12312", "23123", "31231", "12300"});
    SetPlane(StockPlane, {"00000", "00000", "00000", "00000"});
    // The player's move makes a run of three.
    Pole[UnitPlane][3][3] = 3;
    Pole[UnitPlane][3][4] = 3;
    Pole[UnitPlane][3][2] = 3;
    Pole[UnitPlane][3][1] = 1;
    PassTheMove();
    RunTo(10);
    GameTurnProc();
    EXPECT_EQ(ManKilled, 1);
    EXPECT_EQ(ManKillPending, 1);
    KillFadePending = 0;
    EXPECT_EQ(RunTo(11), (std::vector<int32_t>{10, 8, 9, 10}));
    // Fill the board so that UpperStock is negative: still no end.
    SetPlane(StockPlane, {"11111", "11111", "11111", "11111"});
    RunTo(2);
    EXPECT_LT(UpperStock, 0);
    EXPECT_EQ(GameOverState, 0);
    // The next computer turn lets RandomRound(0) = 0 stock units in.
    int32_t stock = CountUnits(StockPlane);
    GameTurnProc();
    EXPECT_EQ(ManKilled, 0);
    EXPECT_GE(CountUnits(StockPlane), stock);
    // Without a kill the same room ends the game at the next check.
    RunTo(7);
    PassTheMove();
    RunTo(2);
    EXPECT_EQ(GameOverState, 1);
}

TEST_F(TurnPhasesTest, EndedGamePassesToThePlayerUnchanged)
{
    StartGame(Small + "phnumforstepcomp=30.0;\nphnumforstart=18;\n");
    RunTo(7);
    PassTheMove();
    RunTo(2);
    ASSERT_EQ(GameOverState, 1);
    auto board = PlaneText(UnitPlane);
    auto stock = PlaneText(StockPlane);
    int32_t turn = GameTurn;
    EXPECT_EQ(RunTo(7), (std::vector<int32_t>{2, 3, 4, 5, 6}));
    for (int i = 0; i < 10; ++i)
        GameTurnProc();
    EXPECT_EQ(TurnPhase, 7);  // rests here
    EXPECT_EQ(PlaneText(UnitPlane), board);
    EXPECT_EQ(PlaneText(StockPlane), stock);
    EXPECT_EQ(GameTurn, turn);
}

TEST_F(TurnPhasesTest, GiveUp)
{
    StartGame(Small + "phnumforstepcomp=2.0;\nphnumforstart=2;\ngravitymode=1;\n"
                      "nextphwidthstep=0.5;\n");
    RunTo(7);
    auto board = PlaneText(UnitPlane);
    GiveUpRequest = 1;
    EXPECT_EQ(RunTo(11), (std::vector<int32_t>{7, 8, 9, 10}));
    EXPECT_EQ(PlaneText(UnitPlane), board);  // gravity did not run
    GameTurnProc();
    EXPECT_EQ(GameTurn, 1);
    EXPECT_FLOAT_EQ(nextphwidth, 0.5f);
    GameTurnProc();  // GameEndCheck
    EXPECT_EQ(GameOverState, 1);
    EXPECT_EQ(GiveUpRequest, 0);
}

TEST_F(TurnPhasesTest, StockGravityLosesTheSurplusInRowZero)
{
    StartGame("hnumpoles=2;\nvnumpoles=4;\nnextphfrom=1;\n");
    SetPlane(UnitPlane, {"00", "10", "10", "10"});
    SetPlane(StockPlane, {"30", "40", "50", "01"});
    ApplyStockGravity();
    // Column 0: floor row 1, three units all written into row 0; the
    // uppermost (3) stays. Column 1: onto the empty column's bottom.
    EXPECT_EQ(PlaneText(StockPlane), (std::vector<std::string>{"30", "00", "00", "01"}));

    StartGame("hnumpoles=1;\nvnumpoles=4;\nnextphfrom=2;\n");
    SetPlane(UnitPlane, {"0", "0", "1", "1"});
    SetPlane(StockPlane, {"2", "0", "3", "0"});
    ApplyStockGravity();
    EXPECT_EQ(PlaneText(StockPlane), (std::vector<std::string>{"0", "0", "2", "3"}));
}

TEST_F(TurnPhasesTest, GravityMovesMapCellsToo)
{
    StartGame("hnumpoles=2;\nvnumpoles=4;\ngravitymode=1;\nlevelmap=\"G0\\r\\n00\\r\\n00\\r\\n00\";\n");
    ASSERT_EQ(LevelHasMap, 1);
    SetPlane(UnitPlane, {"G0", "01", "00", "20"});
    ApplyGravity();
    EXPECT_EQ(PlaneText(UnitPlane), (std::vector<std::string>{"00", "00", "G0", "21"}));
    ImposeMap();
    EXPECT_EQ(PlaneText(UnitPlane), (std::vector<std::string>{"G0", "00", "G0", "21"}));
}

TEST_F(TurnPhasesTest, MinimumFill)
{
    // Column-wise stock: never in the bottom row; on one row nothing.
    StartGame("hnumpoles=3;\nvnumpoles=1;\nnextphfrom=1;\nminallphnums=2;\n");
    FirstTurn = 0;
    TurnPhase = 2;
    GameTurnProc();
    EXPECT_EQ(CountUnits(UnitPlane), 0);
    StartGame("hnumpoles=3;\nvnumpoles=3;\nnextphfrom=1;\nminallphnums=6;\n");
    FirstTurn = 0;
    TurnPhase = 2;
    GameTurnProc();
    EXPECT_EQ(CountUnits(UnitPlane), 6);
    EXPECT_EQ(PlaneText(UnitPlane)[2], "000");
    // Anywhere otherwise.
    StartGame("hnumpoles=3;\nvnumpoles=3;\nminallphnums=9;\n");
    FirstTurn = 0;
    TurnPhase = 2;
    GameTurnProc();
    EXPECT_EQ(CountUnits(UnitPlane), 9);
}

TEST_F(TurnPhasesTest, TurnEndStepsInSinglePrecision)
{
    StartGame(Small + "nextphwidthstep=0.1;\nnextphdifferencestep=0.2;\nphnumforstepcompstep=0.3;\n"
                      "bonusphnumforstepcompstep=0.4;\nphskilltimestep=0.5;\nstepmanmaxtimestep=-10.0;\n"
                      "stepmanmaxtime=100.0;\n");
    float w = 0.0f;
    for (int i = 0; i < 7; ++i) {
        TurnPhase = 11;
        GameTurnProc();
        w += 0.1f;
    }
    EXPECT_EQ(GameTurn, 7);
    EXPECT_EQ(nextphwidth, w);  // the same float additions, bit for bit
    EXPECT_FLOAT_EQ(nextphdifference, 1.4f);
    EXPECT_FLOAT_EQ(phnumforstepcomp, 2.1f);
    EXPECT_FLOAT_EQ(bonusphnumforstepcomp, 2.8f);
    EXPECT_FLOAT_EQ(phskilltime, 3.5f);
    EXPECT_FLOAT_EQ(stepmanmaxtime, 30.0f);
    EXPECT_EQ(TurnPhase, 1);
}

TEST_F(TurnPhasesTest, ManKillRepeatsGravityNotTheExplosion)
{
    StartGame(Small + "minnumkillver=3;\ngravitymode=1;\nexplosionsmode=1;\nphnumforstepcomp=0.0;\n"
                      "srcphradius=1;\n");
    RunTo(7);
    SetPlane(UnitPlane, {"20000", "10000", "10000", "10000"});
    SelectedCell = {4, 0};  // the explosion's area holds no unit
    PassTheMove();
    EXPECT_EQ(RunTo(10), (std::vector<int32_t>{8, 9}));
    EXPECT_EQ(ExplosionDone, 1);
    GameTurnProc();
    ASSERT_EQ(ManKillPending, 1);
    KillFadePending = 0;
    GameTurnProc();
    EXPECT_EQ(TurnPhase, 8);
    GameTurnProc();
    EXPECT_EQ(ExplosionDone, 1);
    EXPECT_EQ(PlaneText(UnitPlane)[3], "20000");  // the 2 fell after the kill
}
