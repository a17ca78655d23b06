/*
 * Keeps the running game as a ring of turn records and moves it between memory, the live game
 * variables and the saved file. Each undo point copies the live variables into the ring; undo and
 * redo only shift the current turn and then copy its record back. The valid word steers this: at 1
 * an undo point extends the history, otherwise it begins a new one and saves it. Start-up clears
 * that word first, then loads the file and requests a restored, new or demo game.
 */
#include "persist/History.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "engine/Rules.h"
#include "engine/Random.h"
#include "persist/FileStream.h"
#include "persist/GameDesign.h"
#include "render/DirtyRects.h"
#include "shell/Clock.h"
#include "shell/Log.h"
#include "shell/Shell.h"
#include "ui/HintLevel.h"
#include "ui/Screens.h"

// The file is the header words and the body as they lie in memory.
static_assert(std::endian::native == std::endian::little);
// Nine 4-byte words come before planes and six before turns. A shifted offset would make files
// already written read wrongly.
static_assert(offsetof(TurnRecord, planes) == 36);
static_assert(offsetof(GameStateBody, turns) == 24);

GameState gamestate("lastgame.bin");

namespace {

constexpr const char* GameStateFileName = "lastgame.bin";

struct GameStateFile {
    int32_t version;
    int32_t stamp;
    GameStateBody body;
};
static_assert(sizeof(GameStateFile) == GameStateFileSize);

// Turns 3 and 83 share slot 3, so a slot's own turn number must be compared before its record is
// trusted. The 64-bit parameter lets callers pass a turn one past the int32_t range.
int32_t SlotOf(int64_t turn) { return int32_t(turn % HistorySlots); }

TurnRecord NoRecord()
{
    TurnRecord r{};
    r.turn = -1;
    return r;
}

// The pointer runs through all three planes as one block of bytes, so n is the size of the whole
// array.
bool ValidCodes(const int8_t* cells, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (cells[i] < Empty || cells[i] > FixedJoker)
            return false;
    return true;
}

// What a restore may meet: a skill that indexes the level blocks, a current
// turn whose slot holds it and cell codes that index the look tables. The
// six parameters are taken as they are: the rules and their steps can make
// them any value, infinities and NaN too, and play handles every one. Only
// a stored game is looked at.
bool Restorable(const GameStateBody& b)
{
    // A file without a stored game is acceptable; LoadLastGame answers it with a new game.
    if (b.valid != 1)
        return true;
    if (b.skill < 0 || b.skill >= LevelCount)
        return false;
    if (b.currentTurn < 0 || b.turns[SlotOf(b.currentTurn)].turn != b.currentTurn)
        return false;
    for (const TurnRecord& r : b.turns)
        if (!ValidCodes(&r.planes[0][0][0], sizeof r.planes))
            return false;
    return true;
}

}  // namespace

bool GameState::LoadFromFile(const char* path)
{
    if (path)
        name = path;
    if (name.empty())
        return false;
    FileStream f(name);
    if (!f.OpenRead())
        return false;
    if (f.Size() != GameStateFileSize)
        return false;
    // Read aside: a refused file leaves the stored game as it was.
    static GameStateFile file;
    if (f.Read(&file, GameStateFileSize) != GameStateFileSize)
        return false;
    if (file.version != GameStateVersion || !Restorable(file.body))
        return false;
    version = file.version;
    stamp = file.stamp;
    body = file.body;
    return true;
}

bool GameState::SaveToFile(const char* path)
{
    if (path)
        name = path;
    if (name.empty())
        return false;
    version = GameStateVersion;
    stamp = ProgramVersion;
    static GameStateFile file;
    file.version = version;
    file.stamp = stamp;
    file.body = body;
    return ReplaceFile(name.c_str(), &file, GameStateFileSize);
}

TurnRecord GameState::CurrentTurn() const
{
    if (body.valid != 1 || body.currentTurn < 0)
        return NoRecord();
    return body.turns[SlotOf(body.currentTurn)];
}

// A negative turn still wipes the old history and leaves valid at 0.
bool GameState::BeginHistory(const TurnRecord& record, int32_t skill)
{
    std::memset(&body, 0, sizeof body);
    if (record.turn < 0)
        return false;
    body.valid = 1;
    body.skill = skill;
    body.currentTurn = record.turn;
    // Zeroed slots would claim turn 0: a history begun at turn 1 would then find a false turn 0 in
    // slot 0 to undo to.
    for (TurnRecord& r : body.turns)
        r.turn = -1;
    body.turns[SlotOf(record.turn)] = record;
    return true;
}

bool GameState::PushTurn(const TurnRecord& record)
{
    if (record.turn < 0 || int64_t(record.turn) != int64_t(body.currentTurn) + 1)
        return false;
    // After an undo from turn 12 to 10, storing turn 11 must drop the old 12, or redo would step
    // into the abandoned line of play.
    for (TurnRecord& r : body.turns)
        if (r.turn > record.turn)
            r.turn = -1;
    body.currentTurn = record.turn;
    body.turns[SlotOf(record.turn)] = record;
    return true;
}

int32_t GameState::StoredInARow(int32_t step) const
{
    const int64_t t = CurrentTurn().turn;
    if (t < 0)
        return 0;
    int32_t n = 0;
    // The turn comparison ends the run at the ring's seam. With turns 5 to 84 stored and 84
    // current, the count back stops at 4, whose slot holds 84, giving 79 undos.
    for (int64_t k = t + step; k >= 0 && n < HistorySlots && body.turns[SlotOf(k)].turn == k; k += step)
        ++n;
    return n;
}

int32_t GameState::UndoCount() const { return StoredInARow(-1); }

int32_t GameState::RedoCount() const { return StoredInARow(1); }

TurnRecord GameState::PullUndo()
{
    // Only the index moves; the record left behind stays in its slot for redo.
    if (UndoCount() > 0)
        --body.currentTurn;
    return CurrentTurn();
}

TurnRecord GameState::PullRedo()
{
    if (RedoCount() > 0)
        ++body.currentTurn;
    return CurrentTurn();
}

void ResetHistoryState()
{
    gamestate.name = GameStateFileName;
    gamestate.version = 0;
    gamestate.stamp = 0;
    std::memset(&gamestate.body, 0, sizeof gamestate.body);
}

void ForgetLastGame() { gamestate.body.valid = 0; }

void ClearSavedGameOver() { gamestate.body.gameOver = 0; }

void game2gamestate()
{
    TurnRecord r;
    r.turn = GameTurn;
    r.score = GameScore;
    r.randomState = GetRandomState();
    r.nextphwidth = nextphwidth;
    r.nextphdifference = nextphdifference;
    r.phnumforstepcomp = phnumforstepcomp;
    r.bonusphnumforstepcomp = bonusphnumforstepcomp;
    r.phskilltime = phskilltime;
    r.stepmanmaxtime = stepmanmaxtime;
    std::memcpy(r.planes, Pole[MapPlane], sizeof r.planes);

    bool begun = false;
    if (gamestate.body.valid == 1) {
        // After an undo or a redo the restored turn is the current one and
        // is refused; the next turn drops the turns after it.
        gamestate.PushTurn(r);
    } else {
        begun = gamestate.BeginHistory(r, SkillLevel);
        SetHintLevel(1);
    }
    // These two belong to the whole history, so they are updated even when PushTurn refuses the
    // record.
    gamestate.body.gameOver = GameOverState;
    gamestate.body.hintLevel = GetHintLevel();
    // Saving comes last so that the file includes the two values just set.
    if (begun)
        gamestate.SaveToFile();
}

bool gamestate2game()
{
    if (gamestate.body.valid != 1) {
        LogPrintf("gamestate2game() return error 1\r\n");
        return false;
    }
    const TurnRecord r = gamestate.CurrentTurn();
    if (r.turn < 0) {
        LogPrintf("gamestate2game() return error 2\r\n");
        return false;
    }
    SkillLevel = gamestate.body.skill;
    // A stored 1 is kept, while 2 or more resumes as 0.
    GameOverState = gamestate.body.gameOver >= 2 ? 0 : gamestate.body.gameOver;
    SetHintLevel(gamestate.body.hintLevel);
    // The rules are applied before the record's values, so that the values of the stored turn have
    // the last word.
    rules2game();
    SetRandomState(r.randomState);
    GameScore = r.score;
    GameTurn = r.turn;
    nextphwidth = r.nextphwidth;
    nextphdifference = r.nextphdifference;
    phnumforstepcomp = r.phnumforstepcomp;
    bonusphnumforstepcomp = r.bonusphnumforstepcomp;
    phskilltime = r.phskilltime;
    stepmanmaxtime = r.stepmanmaxtime;
    std::memcpy(Pole[MapPlane], r.planes, sizeof r.planes);
    RequestFullRedraw();
    return true;
}

bool LoadLastGame()
{
    // A refused file leaves the body untouched, so valid must be cleared beforehand for the next
    // undo point to begin a new history.
    ForgetLastGame();
    const int32_t e = GetGameRules();
    if (e != 0) {
        LogPrintf("GetGameRules() return error %i\r\n", e);
        return false;
    }
    RequestScreen(ScreenGame);
    if (!ReadGameDesignFromfile()) {
        LogPrintf("ReadGameDesignFromfile() return error!\r\n");
        GameDesignReset();
    }
    if (!gamestate.LoadFromFile()) {
        LogPrintf("gamestate.LoadFromFile() return false!\r\n");
        FirstDemoRequest = 1;
    } else if (gamestate.body.valid != 1) {
        NewGameRequest = 1;
    } else if (gamestate2game()) {
        ComputeUpperStock();
        TurnStartTime = GetTimeMs();
        TurnPhase = 7;
    } else {
        // A stored game that cannot be restored counts as a bad file.
        ForgetLastGame();
        FirstDemoRequest = 1;
    }
    return true;
}

// Restores the planes alone; score, turn number and random state keep their live values.
int32_t ReloadTurnPlanes()
{
    if (gamestate.body.valid != 1)
        return 0;
    const TurnRecord r = gamestate.CurrentTurn();
    if (r.turn < 0)
        return 0;
    std::memcpy(Pole[MapPlane], r.planes, sizeof r.planes);
    RequestFullRedraw();
    return 1;
}

void SaveUndoPoint()
{
    ComputeUpperStock();
    game2gamestate();
    TurnPhase = 7;
    TurnStartTime = GetTimeMs();
}

// With nothing left to undo, the current turn is restored again and the result is still 1.
int32_t GamePullUndo()
{
    gamestate.PullUndo();
    return gamestate2game() ? 1 : 0;
}

int32_t GamePullRedo()
{
    gamestate.PullRedo();
    return gamestate2game() ? 1 : 0;
}
