// The saved game: the ring of turn records with undo and redo, the undo
// point of the turn machine, and lastgame.bin as it is written, refused and
// loaded at start-up.
#include "persist/History.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "GameTestBoard.h"
#include "SaveFailures.h"
#include "TempDir.h"
#include "persist/TablesFile.h"
#include "shell/Log.h"
#include "shell/Shell.h"
#include "ui/HintLevel.h"
#include "ui/StatusLines.h"

namespace {

TurnRecord Record(int32_t turn, int32_t score = 0)
{
    TurnRecord r{};
    r.turn = turn;
    r.score = score;
    r.randomState = uint32_t(turn) * 7u + 1u;
    r.planes[1][0][0] = int8_t(1 + turn % 12);
    return r;
}

// A history of turns 0..last, the last one current.
void PlayedTurns(GameState& g, int32_t last)
{
    ASSERT_TRUE(g.BeginHistory(Record(0), 1));
    for (int32_t t = 1; t <= last; ++t)
        ASSERT_TRUE(g.PushTurn(Record(t, t * 10)));
}

int32_t Word(const std::string& bytes, size_t offset)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

void SetWord(std::string& bytes, size_t offset, int32_t v) { std::memcpy(bytes.data() + offset, &v, 4); }

constexpr size_t SlotOffset(int32_t k) { return 32 + 2340 * size_t(k); }

const std::string Small = BoardSize(5, 4) + "phnumcolors=3.0;\nphnumforstart=3;\nphnumforstepcomp=2.0;\n";

class HistoryTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        InitGameRandom();
    }

    static void RunToMove()
    {
        for (int i = 0; i < 200 && !(TurnPhase == 7 && ManPhase == ManSelect); ++i)
            GameTurnProc();
        ASSERT_EQ(TurnPhase, 7);
    }
    // The player passes and the machine runs to the next turn's move.
    static void NextTurn()
    {
        PassTheMove();
        RunToMove();
    }
    static std::vector<int8_t> Planes() { return {&Pole[0][0][0], &Pole[0][0][0] + 3 * PlaneCells}; }
    std::string Log()
    {
        FlushLog();
        return ReadFile("tessaranlog.txt");
    }
};

}  // namespace

TEST_F(HistoryTest, FirstUndoPointBeginsTheHistoryAndWritesTheFile)
{
    StartGame(Small);
    SkillLevel = 2;
    RunToMove();
    EXPECT_EQ(GetHintLevel(), 1);
    const std::string bytes = ReadFile(gamestate.name);
    ASSERT_EQ(bytes.size(), 187232u);
    EXPECT_EQ(Word(bytes, 0), 1);    // version
    EXPECT_EQ(Word(bytes, 4), 103);  // stamp
    EXPECT_EQ(Word(bytes, 8), 1);    // valid
    EXPECT_EQ(Word(bytes, 12), 2);   // skill
    EXPECT_EQ(Word(bytes, 20), 1);   // hint level
    EXPECT_EQ(Word(bytes, 28), 0);   // current turn
    EXPECT_EQ(Word(bytes, SlotOffset(0)), 0);
    EXPECT_EQ(Word(bytes, SlotOffset(0) + 4), GameScore);
    EXPECT_EQ(uint32_t(Word(bytes, SlotOffset(0) + 8)), GetRandomState());
    EXPECT_EQ(std::memcmp(bytes.data() + SlotOffset(0) + 36, Pole[MapPlane], 3 * PlaneCells), 0);
    for (int32_t k = 1; k < HistorySlots; ++k)
        EXPECT_EQ(Word(bytes, SlotOffset(k)), -1) << k;

    // Later undo points only push: the file is written again only at a
    // saving exit or by the next new history.
    NextTurn();
    EXPECT_EQ(gamestate.body.currentTurn, 1);
    EXPECT_EQ(ReadFile(gamestate.name), bytes);
}

TEST_F(HistoryTest, UndoRedoAndPlayingOnDropTheLaterTurns)
{
    GameState& g = gamestate;
    PlayedTurns(g, 5);
    EXPECT_EQ(g.UndoCount(), 5);
    EXPECT_EQ(g.RedoCount(), 0);
    for (int i = 0; i < 3; ++i)
        g.PullUndo();
    EXPECT_EQ(g.body.currentTurn, 2);
    EXPECT_EQ(g.CurrentTurn().score, 20);
    EXPECT_EQ(g.UndoCount(), 2);
    EXPECT_EQ(g.RedoCount(), 3);

    // The undo point of the restored turn stores nothing.
    EXPECT_FALSE(g.PushTurn(Record(2, 99)));
    EXPECT_EQ(g.CurrentTurn().score, 20);
    EXPECT_EQ(g.RedoCount(), 3);
    // Turn 3 played anew drops turns 4 and 5.
    EXPECT_TRUE(g.PushTurn(Record(3, 31)));
    EXPECT_EQ(g.body.turns[4].turn, -1);
    EXPECT_EQ(g.body.turns[5].turn, -1);
    EXPECT_EQ(g.RedoCount(), 0);
    EXPECT_EQ(g.UndoCount(), 3);
    EXPECT_EQ(g.PullRedo().score, 31);  // nothing to redo: the current turn
    EXPECT_EQ(g.body.currentTurn, 3);
}

TEST_F(HistoryTest, RingKeepsSeventyNineTurnsBack)
{
    GameState& g = gamestate;
    PlayedTurns(g, 100);
    EXPECT_EQ(g.UndoCount(), 79);
    EXPECT_EQ(g.body.turns[20].turn, 100);
    for (int i = 0; i < 100; ++i)
        g.PullUndo();
    EXPECT_EQ(g.body.currentTurn, 21);
    EXPECT_EQ(g.UndoCount(), 0);
    EXPECT_EQ(g.RedoCount(), 79);
}

TEST_F(HistoryTest, RefusedPushesAndEmptyHistories)
{
    GameState& g = gamestate;
    EXPECT_EQ(g.CurrentTurn().turn, -1);
    EXPECT_EQ(g.UndoCount(), 0);
    EXPECT_FALSE(g.BeginHistory(Record(-1), 0));
    EXPECT_EQ(g.body.valid, 0);

    PlayedTurns(g, 4);
    const GameStateBody before = g.body;
    for (int32_t turn : {6, 4, -1, 0})
        EXPECT_FALSE(g.PushTurn(Record(turn))) << turn;
    EXPECT_EQ(std::memcmp(&before, &g.body, sizeof before), 0);

    // A current turn at the top of the range: the next one cannot be stored,
    // and nothing after it is counted.
    g.BeginHistory(Record(std::numeric_limits<int32_t>::max()), 0);
    EXPECT_FALSE(g.PushTurn(Record(std::numeric_limits<int32_t>::min())));
    EXPECT_EQ(g.RedoCount(), 0);
    EXPECT_EQ(g.UndoCount(), 0);
}

TEST_F(HistoryTest, UndoAndRedoRestoreTheTurnAndReplayTheSameUnits)
{
    StartGame(Small);
    RunToMove();
    EXPECT_EQ(GamePullUndo(), 1);  // at turn 0 it restores turn 0
    EXPECT_EQ(GameTurn, 0);
    RunToMove();
    NextTurn();
    const std::vector<int8_t> turn1 = Planes();
    const int32_t score1 = GameScore;
    NextTurn();
    const std::vector<int8_t> turn2 = Planes();
    ASSERT_EQ(GameTurn, 2);
    ASSERT_NE(turn2, turn1);

    UndoRequest = 1;
    GameTurnProc();
    EXPECT_EQ(TurnPhase, 6);
    RunToMove();
    EXPECT_EQ(GameTurn, 1);
    EXPECT_EQ(GameScore, score1);
    EXPECT_EQ(Planes(), turn1);

    RedoRequest = 1;
    GameTurnProc();
    RunToMove();
    EXPECT_EQ(GameTurn, 2);
    EXPECT_EQ(Planes(), turn2);

    // Undone and played again, the computer places the same units.
    UndoRequest = 1;
    GameTurnProc();
    RunToMove();
    NextTurn();
    EXPECT_EQ(GameTurn, 2);
    EXPECT_EQ(Planes(), turn2);
    EXPECT_EQ(gamestate.RedoCount(), 0);
}

// An ended game brought back with the undo that also works after the end,
// then redone to its last turn: the end is not stored with the history any
// more, so that turn is played again and the next end check ends the game.
TEST_F(HistoryTest, AnEndedGameTakenBackAndRedoneEndsAtTheNextCheck)
{
    StartGame(BoardSize(5, 4) + "phnumcolors=3.0;\nkillphscore=1;\nphnumforstart=18;\n"
                                "phnumforstepcomp=30.0;\nrealtimeflag=1;\nstepmanmaxtime=5000.0;\n");
    RunToMove();
    NextTurn();
    ASSERT_EQ(GameTurn, 1);
    ASSERT_EQ(GameOverState, 1);
    EXPECT_EQ(gamestate.body.gameOver, 1);
    const std::vector<int8_t> ended = Planes();
    char line[StatusTextSize];
    auto state = [&line](int32_t screen) {
        ScreenId = screen;
        FormatStatusLine0(line);
        return std::string(line, 22);
    };
    auto act = [](int32_t& pending, int32_t value) {
        pending = value;
        ScreenId = ScreenGame;
        MenuMouseProc();
        GameTurnProc();
    };

    act(PendingUndo, 1);  // the plain undo is dropped after the end
    act(PendingRedo, 1);  // and an ended game takes no redo
    EXPECT_EQ(TurnPhase, 7);
    EXPECT_EQ(GameTurn, 1);
    EXPECT_EQ(state(ScreenGameMenus), "  MENU     Game End!  ");

    act(PendingUndo, 2);
    RunToMove();
    EXPECT_EQ(GameTurn, 0);
    EXPECT_EQ(GameOverState, 0);
    EXPECT_EQ(gamestate.body.gameOver, 0);
    act(PendingRedo, 1);
    RunToMove();
    EXPECT_EQ(GameTurn, 1);
    EXPECT_EQ(Planes(), ended);
    EXPECT_EQ(GameOverState, 0);
    EXPECT_EQ(state(ScreenGameMenus), "  MENU     Game Paused");
    EXPECT_EQ(state(ScreenGame), "  MENU     Game Go!   ");

    // With the side menus shown the move clock stands still.
    AdvanceTestClock(6000);
    ScreenId = ScreenGameMenus;
    for (int i = 0; i < 5; ++i)
        GameTurnProc();
    EXPECT_EQ(TurnPhase, 7);
    // On the game screen the time runs out, the move passes and the next
    // turn's end check finds the stock still without room.
    ScreenId = ScreenGame;
    for (int i = 0; i < 20 && !(GameTurn == 2 && TurnPhase == 2); ++i)
        GameTurnProc();
    EXPECT_EQ(GameTurn, 2);
    EXPECT_EQ(GameOverState, 1);
    EXPECT_EQ(state(ScreenGame), "  MENU     Game End!  ");
    RunToMove();
    EXPECT_EQ(gamestate.body.gameOver, 1);
}

TEST_F(HistoryTest, RestoreTakesTheStoredGameOverAndHintLevel)
{
    StartGame(Small);
    RunToMove();
    struct Case {
        int32_t stored, restored;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {7, 0}};
    for (const Case& c : cases) {
        gamestate.body.gameOver = c.stored;
        gamestate.body.hintLevel = 3;
        ASSERT_TRUE(gamestate2game());
        EXPECT_EQ(GameOverState, c.restored) << c.stored;
        EXPECT_EQ(GetHintLevel(), 3);
    }
    ClearSavedGameOver();
    gamestate.body.gameOver = 1;
    ClearSavedGameOver();
    EXPECT_EQ(gamestate.body.gameOver, 0);

    // Abandoning the move puts the planes back, nothing else.
    GameScore = 555;
    Pole[UnitPlane][0][0] = 9;
    EXPECT_EQ(ReloadTurnPlanes(), 1);
    EXPECT_EQ(GameScore, 555);
    EXPECT_EQ(Pole[UnitPlane][0][0], gamestate.CurrentTurn().planes[1][0][0]);

    ForgetLastGame();
    EXPECT_EQ(ReloadTurnPlanes(), 0);
    EXPECT_FALSE(gamestate2game());
    EXPECT_EQ(GamePullRedo(), 0);
    EXPECT_NE(Log().find("gamestate2game() return error 1\r\n"), std::string::npos);
}

class LastGameTest : public HistoryTest {
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        ASSERT_TRUE(TablesFile.Load(TESSARAN_DATA_DIR "/ALPHA/tables.bin"));
    }
    // A stored game of level 0 at turn 3 with a unit in each plane.
    static std::string StoredGame()
    {
        TurnRecord r = Record(3, 42);
        r.stepmanmaxtime = 1500.0f;
        r.planes[0][1][1] = Stone;
        r.planes[2][0][3] = 5;
        gamestate.BeginHistory(r, 0);
        gamestate.body.hintLevel = 2;
        EXPECT_TRUE(gamestate.SaveToFile());
        ResetHistoryState();
        gamestate.name = "lastgame.bin";
        return ReadFile("lastgame.bin");
    }
};

TEST_F(LastGameTest, StoredGameGoesOnAtThePlayersMove)
{
    gamestate.name = "lastgame.bin";
    std::string bytes = StoredGame();
    SetWord(bytes, 4, 999);  // another program version
    WriteFile("lastgame.bin", bytes);
    ASSERT_TRUE(LoadLastGame());
    EXPECT_EQ(FirstDemoRequest, 0);
    EXPECT_EQ(NewGameRequest, 0);
    EXPECT_EQ(gamestate.stamp, 999);
    EXPECT_EQ(TurnPhase, 7);
    EXPECT_EQ(TurnStartTime, GetTimeMs());
    EXPECT_EQ(GameTurn, 3);
    EXPECT_EQ(GameScore, 42);
    EXPECT_EQ(stepmanmaxtime, 1500.0f);
    EXPECT_EQ(Pole[MapPlane][1][1], Stone);
    EXPECT_EQ(Pole[UnitPlane][0][0], 4);
    EXPECT_EQ(Pole[StockPlane][0][3], 5);
    EXPECT_EQ(GetHintLevel(), 2);
    EXPECT_EQ(ScreenRequestPending, 1);
    EXPECT_EQ(ScreenSwitchTarget, ScreenGame);

    // A file that holds no game starts a new game, not the demo.
    SetWord(bytes, 8, 0);
    WriteFile("lastgame.bin", bytes);
    ASSERT_TRUE(LoadLastGame());
    EXPECT_EQ(NewGameRequest, 1);
    EXPECT_EQ(FirstDemoRequest, 0);
    EXPECT_EQ(gamestate.body.valid, 0);
}

TEST_F(LastGameTest, BadFilesAreRefusedAndLeaveNothing)
{
    gamestate.name = "lastgame.bin";
    const std::string good = StoredGame();
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"missing", ""},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"one byte long", good + '\0'},
        {"version 2", good},
        {"skill 4", good},
        {"skill -1", good},
        {"plane byte 20", good},
        {"plane byte -1 in an empty slot", good},
        // No current turn: the game never stores these.
        {"current turn -1", good},
        {"current slot empty", good},
        {"current slot holding turn 83", good},
        {"current turn 83, its slot holding turn 3", good},
    };
    SetWord(cases[3].bytes, 0, 2);
    SetWord(cases[4].bytes, 12, 4);
    SetWord(cases[5].bytes, 12, -1);
    cases[6].bytes[SlotOffset(3) + 36 + 768 + 5] = 20;
    cases[7].bytes[SlotOffset(79) + 36 + 2 * 768 + 767] = char(-1);
    SetWord(cases[8].bytes, 28, -1);
    SetWord(cases[9].bytes, SlotOffset(3), -1);
    SetWord(cases[10].bytes, SlotOffset(3), 83);
    SetWord(cases[11].bytes, 28, 83);

    // What was in memory before stays, whatever the file held.
    PlayedTurns(gamestate, 6);
    gamestate.version = 77;
    const GameStateBody before = gamestate.body;
    for (const Case& c : cases) {
        std::filesystem::remove("lastgame.bin");
        if (!c.bytes.empty())
            WriteFile("lastgame.bin", c.bytes);
        EXPECT_FALSE(gamestate.LoadFromFile()) << c.what;
        EXPECT_EQ(gamestate.version, 77) << c.what;
        EXPECT_EQ(std::memcmp(&before, &gamestate.body, sizeof before), 0) << c.what;
    }

    // At start-up a refused file plays the demo first.
    for (const Case& c : cases) {
        ResetLogState();
        std::filesystem::remove("tessaranlog.txt");
        FirstDemoRequest = 0;
        std::filesystem::remove("lastgame.bin");
        if (!c.bytes.empty())
            WriteFile("lastgame.bin", c.bytes);
        ASSERT_TRUE(LoadLastGame());
        EXPECT_EQ(FirstDemoRequest, 1) << c.what;
        EXPECT_EQ(NewGameRequest, 0) << c.what;
        EXPECT_EQ(gamestate.body.valid, 0) << c.what;
        EXPECT_NE(Log().find("gamestate.LoadFromFile() return false!\r\n"), std::string::npos) << c.what;
    }
}

// Rules the parser takes can step the six parameters to infinities and NaN
// (with any sign and payload); play goes on with them, and the game saved at
// the exit loads back the same at the next start and plays on.
TEST_F(LastGameTest, GameSavedUnderExtremeRulesLoadsBackAndPlaysOn)
{
    struct Case {
        const char* lines;
        float TurnRecord::*field;
        bool nan;  // else an infinity
    };
    const Case cases[] = {
        {"stepmanmaxtimestep=3e38;\n", &TurnRecord::stepmanmaxtime, false},
        {"phskilltime=inf;\n", &TurnRecord::phskilltime, false},
        {"phskilltime=inf;\nphskilltimestep=-inf;\n", &TurnRecord::phskilltime, true},
        {"nextphwidth=-nan(0x7);\n", &TurnRecord::nextphwidth, true},
        {"bonusphnumforstepcomp=-3e38;\nbonusphnumforstepcompstep=-3e38;\n", &TurnRecord::bonusphnumforstepcomp,
         false},
        {"nextphdifference=nan;\nphnumforstepcompstep=-inf;\n", &TurnRecord::phnumforstepcomp, false},
    };
    for (const Case& c : cases) {
        ResetHistoryState();
        gamestate.name = "lastgame.bin";
        StartGame(Small + c.lines);
        RunToMove();
        NextTurn();
        NextTurn();
        const TurnRecord played = gamestate.CurrentTurn();
        ASSERT_EQ(played.turn, 2) << c.lines;
        ASSERT_EQ(std::isnan(played.*c.field), c.nan) << c.lines;
        ASSERT_FALSE(std::isfinite(played.*c.field)) << c.lines;
        SaveAllData();
        const GameStateBody saved = gamestate.body;
        ASSERT_EQ(ReadFile("lastgame.bin").size(), 187232u);

        // The next start.
        ResetHistoryState();
        FirstDemoRequest = 0;
        NewGameRequest = 0;
        TurnPhase = 0;
        ASSERT_TRUE(LoadLastGame()) << c.lines;
        EXPECT_EQ(FirstDemoRequest, 0) << c.lines;
        EXPECT_EQ(gamestate.body.valid, 1) << c.lines;
        EXPECT_EQ(std::memcmp(&saved, &gamestate.body, sizeof saved), 0) << c.lines;
        EXPECT_EQ(TurnPhase, 7) << c.lines;
        EXPECT_EQ(GameTurn, 2) << c.lines;
        const float restored[] = {nextphwidth, nextphdifference, phnumforstepcomp, bonusphnumforstepcomp,
                                  phskilltime, stepmanmaxtime};
        const float stored[] = {played.nextphwidth, played.nextphdifference, played.phnumforstepcomp,
                                played.bonusphnumforstepcomp, played.phskilltime, played.stepmanmaxtime};
        EXPECT_EQ(std::memcmp(restored, stored, sizeof stored), 0) << c.lines;
        NextTurn();
        EXPECT_EQ(gamestate.body.currentTurn, 3) << c.lines;
    }
}

TEST_F(LastGameTest, WithoutRulesTheStartFails)
{
    TablesFile.Release();
    EXPECT_FALSE(LoadLastGame());
    EXPECT_NE(Log().find("GetGameRules() return error 1\r\n"), std::string::npos);
}

TEST_F(LastGameTest, SavingExitWritesTheHintLevelAndAFailedSaveKeepsTheOldFile)
{
    gamestate.name = "lastgame.bin";
    StoredGame();
    ASSERT_TRUE(LoadLastGame());
    SetHintLevel(3);
    SaveAllData();
    const std::string saved = ReadFile("lastgame.bin");
    ASSERT_EQ(saved.size(), 187232u);
    EXPECT_EQ(Word(saved, 20), 3);

    gamestate.body.currentTurn = 2;
    ExpectFailedSavesKeepTheFile("lastgame.bin", [] { return gamestate.SaveToFile(); });
    gamestate.name.clear();
    EXPECT_FALSE(gamestate.SaveToFile());
    EXPECT_FALSE(gamestate.LoadFromFile());
}
