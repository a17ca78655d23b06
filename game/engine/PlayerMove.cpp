#include "engine/PlayerMove.h"

#include "engine/Board.h"

int32_t ManPhase = 0;
int32_t MoveAnim = 0;

// Moves are not made yet: the player passes at once; an ended game waits.
void ManTurnProc()
{
    if (GiveUpRequest) {
        TurnPhase = 8;
        return;
    }
    if (GameOverState && !UndoRequest)
        return;
    UndoRequest = 0;
    RedoRequest = 0;
    TurnPhase = 8;
}
