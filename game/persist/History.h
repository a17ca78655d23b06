// The saved game: a history of whole turns kept as a ring of 80 turn
// records, stored at every undo point, stepped back and forth by undo and
// redo, and written to lastgame.bin when a new game begins and at a saving
// exit, so that the game goes on at the next start.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Board.h"

constexpr int32_t HistorySlots = 80;
constexpr int32_t GameStateVersion = 1;

// One turn: what the undo point stores of the game. Restoring it takes the
// rest of the game variables from the rules.
struct TurnRecord {
    int32_t turn;  // -1: empty slot
    int32_t score;
    uint32_t randomState;
    float nextphwidth;
    float nextphdifference;
    float phnumforstepcomp;
    float bonusphnumforstepcomp;
    float phskilltime;
    float stepmanmaxtime;
    int8_t planes[3][PoleRows][PoleColumns];  // map, unit and stock planes
};
static_assert(sizeof(TurnRecord) == 2340);

// The body of lastgame.bin after its two header words.
struct GameStateBody {
    int32_t valid;  // 1: a game is stored
    int32_t skill;
    int32_t gameOver;   // one value for the whole history
    int32_t hintLevel;
    int32_t reserved;
    int32_t currentTurn;
    TurnRecord turns[HistorySlots];  // turn t in slot t mod 80
};
static_assert(sizeof(GameStateBody) == 187224);
constexpr int32_t GameStateFileSize = 8 + int32_t(sizeof(GameStateBody));

class GameState {
public:
    explicit GameState(const char* fileName) : name(fileName ? fileName : "") {}

    // A non-null path first replaces name. Reads lastgame.bin of exactly
    // 187,232 bytes and version 1 whose stored game (when valid is 1) has a
    // skill 0..3, a current turn of 0 or more held in its slot and cell
    // codes 0..19 in every plane; a refused file changes nothing.
    bool LoadFromFile(const char* path = nullptr);
    // A non-null path first replaces name. Writes version 1 and stamp 103
    // with the body; the old file stays whole when the write fails.
    bool SaveToFile(const char* path = nullptr);

    // The current record; one with turn -1 when none is stored.
    TurnRecord CurrentTurn() const;
    // A new history holding only the record (turn 0 or more).
    bool BeginHistory(const TurnRecord& record, int32_t skill);
    // Stores the turn after the current one and drops every later turn.
    bool PushTurn(const TurnRecord& record);
    // Stored turns in a row before and after the current one.
    int32_t UndoCount() const;
    int32_t RedoCount() const;
    // One turn back or forward when there is one; the (new) current record.
    TurnRecord PullUndo();
    TurnRecord PullRedo();

    std::string name;
    int32_t version = 0;
    int32_t stamp = 0;
    GameStateBody body{};

private:
    // Turns stored in a row from the current one in steps of step (-1, 1).
    int32_t StoredInARow(int32_t step) const;
};

extern GameState gamestate;

// Start-up: rules, game screen, appearance and last game; false only when
// the rules cannot be read.
bool LoadLastGame();
// The stored game no longer counts (the file stays as it is).
void ForgetLastGame();
// The undo point: the current turn into the history.
void game2gamestate();
// The game from the current record; false when there is none.
bool gamestate2game();
// The current record's planes back on the board; 1 when done.
int32_t ReloadTurnPlanes();
// Phase 6 of the turn machine.
void SaveUndoPoint();
// Undo and redo of a whole turn; 1 when the game was restored.
int32_t GamePullUndo();
int32_t GamePullRedo();
// An undo after the end of the game: the stored game counts as running.
void ClearSavedGameOver();

// No game stored, the file named "lastgame.bin".
void ResetHistoryState();
