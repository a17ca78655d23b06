// The board of the game (Pole: eleven planes of cell codes) and the game
// variables around it: one per rules key, plus score, turn, skill and the
// flags through which the turn phases wait for each other.
#pragma once

#include <cstdint>

#include "engine/RulesKeys.h"

constexpr int32_t PoleRows = 24;
constexpr int32_t PoleColumns = 32;
constexpr int32_t PlaneCells = PoleRows * PoleColumns;
constexpr int32_t PlaneCount = 11;

enum PlaneIndex : int32_t {
    MapPlane = 0,
    UnitPlane = 1,
    StockPlane = 2,
    KillPlane = 3,
    ViewPlane = 4,
    ShownPlane = 5,
    HintViewPlane = 6,
    HintShownPlane = 7,
    WorkPlane = 8,
    KeepPlane = 9,
    MatchPlane = 10,
};

enum CellCode : int8_t {
    Empty = 0,
    // 1..12 are the colours
    Cracker = 13,
    Joker = 14,
    CrackerJoker = 15,
    Stone = 16,
    Hole = 17,
    BlockStone = 18,
    FixedJoker = 19,
};
constexpr int32_t ColourCount = 12;

using PolePlane = int8_t[PoleRows][PoleColumns];
// The planes lie one after the other; planes 0..2 are saved as one block.
extern int8_t Pole[PlaneCount][PoleRows][PoleColumns];

// One game variable per rules key, named after the key.
#define TESSARAN_DECLARE_KEY_VAR(name, id, slot, type) extern type name;
TESSARAN_RULES_KEYS(TESSARAN_DECLARE_KEY_VAR)
#undef TESSARAN_DECLARE_KEY_VAR

extern int32_t TurnPhase;
extern int32_t GameScore;
extern int32_t GameTurn;
extern int32_t SkillLevel;
extern int32_t LevelDefined;
extern int32_t LevelHasMap;
extern int32_t UpperStock;
extern int32_t GameOverState;
extern int32_t GiveUpRequest;
extern int32_t KillFadePending;
extern int32_t ManKilled;
extern int32_t FirstTurn;
extern int32_t NewGameRequest;
extern int32_t TurnStartTime;
extern int32_t UndoRequest;
extern int32_t RedoRequest;
extern int32_t RealtimeTimeout;
extern int32_t CompKillPending;
extern int32_t ManKillPending;
extern int32_t ExplosionDone;
extern int32_t ColumnStockCount[PoleColumns];
extern int32_t ColumnRoom[PoleColumns];

// All 768 cells of the plane set to 0; an index outside 0..10 does nothing.
void ClearPlane(int32_t plane);
