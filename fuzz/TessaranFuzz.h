// What the tessaran targets share: each input starts from the program's state
// as before its start, the shipped rules, and a few turns of a new game
// played by a small player whose choices come from the input.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzTarget.h"
#include "engine/Board.h"
#include "engine/PlayerMove.h"
#include "engine/Random.h"
#include "engine/Rules.h"
#include "engine/TurnPhases.h"
#include "persist/History.h"
#include "persist/TablesFile.h"
#include "platform/TestHooks.h"
#include "render/DisplaySettings.h"
#include "shell/ProgramState.h"
#include "ui/Input.h"
#include "ui/Screens.h"

inline const char ShippedTables[] = TESSARAN_DATA_DIR "/ALPHA/tables.bin";

// The program's state as before its start, with the generator's parameters
// of the start-up and a clock that moves only when told: every input plays
// from the same state.
inline void FreshState()
{
    static bool made = false;
    static uint32_t p1, p2;
    if (!made) {
        InitGameRandom();
        p1 = P1;
        p2 = P2;
        made = true;
    }
    ResetProgramState();
    P1 = p1;
    P2 = p2;
    UseTestClock(1000000);
    // The first undo point of each new game would write lastgame.bin.
    gamestate.name.clear();
}

// The level blocks and maps that the shipped rules give, parsed once.
struct ParsedRules {
    int32_t blocks[LevelCount][LevelSlots];
    char maps[LevelCount][LevelMapSize];
};

inline const ParsedRules& ShippedRules()
{
    static ParsedRules rules = [] {
        FreshState();
        FUZZ_CHECK(TablesFile.Load(ShippedTables));
        FUZZ_CHECK(GetGameRules() == 0);
        ParsedRules r;
        std::memcpy(r.blocks, LevelBlock, sizeof r.blocks);
        std::memcpy(r.maps, LevelMap, sizeof r.maps);
        return r;
    }();
    return rules;
}

// FreshState with the shipped rules parsed.
inline void FreshStateWithShippedRules()
{
    const ParsedRules& rules = ShippedRules();
    FreshState();
    std::memcpy(LevelBlock, rules.blocks, sizeof LevelBlock);
    std::memcpy(LevelMap, rules.maps, sizeof LevelMap);
}

// The words of rules texts: each key with its "=", the line kinds, and
// numbers at the edges of what the values and the board hold.
inline void AddRulesWords(FuzzSeeds& seeds)
{
    for (const RulesKey& key : RulesKeys)
        if (key.name[0] != 0)
            seeds.AddWord(std::string(key.name) + (key.id == KeyEndRules ? "" : "="));
    for (const char* word : {"quorvane{", "parserver=10;", "\r\n", "//", "\"\\r\\n\"", "-2147483648", "2147483647",
                             "-1", "0x7fffffff", "1e38", "-1e38", "inf", "nan", "0.5", "24", "32", "255"})
        seeds.AddWord(word);
}

inline uint32_t InputHash(const uint8_t* data, size_t size)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 16777619u;
    return h;
}

// The planes the turn record keeps hold cell codes; the board and the
// stock hold nothing outside the used board (a map may).
inline void CheckPlanes()
{
    for (int32_t p = MapPlane; p <= StockPlane; ++p)
        for (int32_t r = 0; r < PoleRows; ++r)
            for (int32_t c = 0; c < PoleColumns; ++c) {
                const int8_t v = Pole[p][r][c];
                FUZZ_CHECK(v >= 0 && v <= FixedJoker);
                FUZZ_CHECK(v == 0 || p == MapPlane || (r < vnumpoles && c < hnumpoles));
            }
}

// A new game of the level, started as the game screen starts one, and up to
// `turns` turns of it. The player clicks, drags and puts down at cells the
// seed chooses and ends the move with Space after a few passes.
inline void PlayLevel(int32_t level, int32_t turns, uint32_t seed)
{
    SkillLevel = level;
    rules2game();
    SetRandomState(777);
    GameOverState = 0;
    FirstTurn = 1;
    TurnPhase = 1;
    KillFadePending = CompKillPending = ManKillPending = 0;
    ScreenId = ScreenGame;
    DisplaySettings[WordAnimationSpeed] = 0;
    PathAnimation = int32_t(seed & 1);
    int32_t movePasses = 0;
    for (int32_t pass = 0; pass < turns * 100 && GameTurn < turns; ++pass) {
        KillFadePending = 0;  // the board drawing's fade, over at once
        LeftPressed = LeftReleased = RightPressed = RightReleased = 0;
        DragStep = ScrollStep = {0, 0};
        CursorOnBoard = 1;
        if (TurnPhase == 7) {
            if (GameOverState)
                break;
            seed = seed * 1103515245u + 12345u;
            CursorCell = {int32_t((seed >> 8) % uint32_t(hnumpoles)), int32_t((seed >> 16) % uint32_t(vnumpoles))};
            const uint32_t action = seed >> 29;
            if (action < 4)
                LeftPressed = 1;
            else if (action == 4)
                LeftReleased = 1;
            else if (action == 5)
                DragStep = {int32_t(seed & 3) - 1, int32_t((seed >> 2) & 3) - 1};
            else if (action == 6)
                (seed & 16 ? RightPressed : RightReleased) = 1;
            if (++movePasses > 12 || action == 7)
                RealtimeTimeout = 1;  // Space
        } else {
            movePasses = 0;
        }
        GameTurnProc();
        CheckPlanes();
        AdvanceTestClock(20);  // a pass of the main loop
    }
}

// A few turns of every level the rules define.
inline void PlayDefinedLevels(int32_t turns, uint32_t seed)
{
    for (int32_t level = 0; level < LevelCount; ++level)
        if (LevelBlock[level][SlotDefined] == 1)
            PlayLevel(level, turns, seed + uint32_t(level));
}
