// Small boards for tests: a new game from a few rules lines, and planes
// written and read as rows of map characters ("0" empty, "1".."9" and
// "A".."C" colours, "D" cracker, "E" joker, "F" cracker-joker, "G" stone,
// "H" hole, "I" block stone, "J" fixed joker).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTest.h"
#include "RulesTestText.h"
#include "engine/Board.h"
#include "engine/PlayerMove.h"
#include "engine/Random.h"
#include "engine/Rules.h"
#include "engine/TurnPhases.h"
#include "persist/History.h"
#include "shell/Clock.h"
#include "ui/Input.h"
#include "ui/Screens.h"

// rules2game for level 0 defined by the given key lines.
inline void NewGameWith(const std::string& lines)
{
    ASSERT_EQ(Parse(RulesWith("levelnum=0;\n" + lines + "quorvane}\n")), 0) << lines;
    SkillLevel = 0;
    rules2game();
}

// The new-game start after rules2game as the screen manager does it: the
// stored game forgotten, the generator from the seed, the first turn from
// phase 1 on the game screen.
inline void BeginTurns(uint32_t seed)
{
    ForgetLastGame();
    SetRandomState(seed);
    GameOverState = 0;
    FirstTurn = 1;
    TurnPhase = 1;
    KillFadePending = 0;
    CompKillPending = 0;
    ManKillPending = 0;
    ScreenId = ScreenGame;
}

inline void StartGame(const std::string& lines, uint32_t seed = 777)
{
    NewGameWith(lines);
    if (::testing::Test::HasFatalFailure())
        return;
    BeginTurns(seed);
}

// The player ends the move without moving (Space): phase 7 goes on to 8.
inline void PassTheMove()
{
    RealtimeTimeout = 1;
    for (int i = 0; i < 4 && TurnPhase == 7; ++i)
        GameTurnProc();
}

// A stamp ms milliseconds before now on the GetTimeMs scale.
inline int32_t Ago(int32_t ms) { return TimeAfter(GetTimeMs(), -ms); }

// "hnumpoles=...;" and "vnumpoles=...;" lines.
inline std::string BoardSize(int32_t columns, int32_t rows)
{
    return "hnumpoles=" + std::to_string(columns) + ";\nvnumpoles=" + std::to_string(rows) + ";\n";
}

// The input of a pass with nothing pressed and the cursor on the board.
inline void ClearInput()
{
    LeftPressed = LeftReleased = RightPressed = RightReleased = 0;
    DragStep = {0, 0};
    ScrollStep = {0, 0};
    CursorOnBoard = 1;
}

// One pass of the player's move with a left press on a cell.
inline void ClickAt(int32_t column, int32_t row)
{
    ClearInput();
    CursorCell = {column, row};
    LeftPressed = 1;
    ManTurnProc();
    ClearInput();
}

inline char CodeChar(int8_t v)
{
    if (v >= 0 && v <= 9)
        return char('0' + v);
    if (v >= 10 && v <= 35)
        return char('A' + v - 10);
    return '?';
}

inline void SetPlane(int32_t plane, const std::vector<std::string>& rows)
{
    ClearPlane(plane);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            Pole[plane][r][c] = int8_t(MapCharCode(rows[r][c]));
}

// The used board of a plane as rows of map characters.
inline std::vector<std::string> PlaneText(int32_t plane)
{
    std::vector<std::string> rows;
    for (int32_t r = 0; r < vnumpoles; ++r) {
        std::string row;
        for (int32_t c = 0; c < hnumpoles; ++c)
            row += CodeChar(Pole[plane][r][c]);
        rows.push_back(row);
    }
    return rows;
}

// A new game at the player's move with the planes as given; they are the
// turn's undo point.
inline void StartMove(const std::string& lines, const std::vector<std::string>& units,
                      const std::vector<std::string>& stock = {}, const std::vector<std::string>& map = {})
{
    StartGame(lines);
    SetPlane(UnitPlane, units);
    SetPlane(StockPlane, stock);
    if (!map.empty())
        SetPlane(MapPlane, map);
    TurnPhase = 7;
    ManPhase = ManSelect;
    TurnStartTime = GetTimeMs();
    game2gamestate();
    ClearInput();
}
