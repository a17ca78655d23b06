#include "engine/Board.h"

#include <cstring>

int8_t Pole[PlaneCount][PoleRows][PoleColumns];

#define TESSARAN_DEFINE_KEY_VAR(name, id, slot, type) type name;
TESSARAN_RULES_KEYS(TESSARAN_DEFINE_KEY_VAR)
#undef TESSARAN_DEFINE_KEY_VAR

int32_t TurnPhase = 0;
int32_t GameScore = 0;
int32_t GameTurn = 0;
int32_t SkillLevel = 2;
int32_t LevelDefined = -1;
int32_t LevelHasMap = 0;
int32_t UpperStock = 0;
int32_t GameOverState = 0;
int32_t GiveUpRequest = 0;
int32_t KillFadePending = 0;
int32_t ManKilled = 0;
int32_t FirstTurn = 0;
int32_t NewGameRequest = 0;
int32_t TurnStartTime = 0;
int32_t UndoRequest = 0;
int32_t RedoRequest = 0;
int32_t RealtimeTimeout = 0;
int32_t CompKillPending = 0;
int32_t ManKillPending = 0;
int32_t ExplosionDone = 0;
int32_t ColumnStockCount[PoleColumns];
int32_t ColumnRoom[PoleColumns];

void ClearPlane(int32_t plane)
{
    if (plane < 0 || plane >= PlaneCount)
        return;
    std::memset(Pole[plane], 0, sizeof Pole[plane]);
}
