#include "engine/PlayerMove.h"

int32_t ManPhase = 0;
int32_t MoveAnim = 0;
