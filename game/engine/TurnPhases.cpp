/*
 * Runs a turn as a cycle of phases: GameTurnProc calls one handler per pass, and the handlers pass
 * control on through TurnPhase. The computer's half drops and refills the stock, the player's half
 * follows the move, and both then settle the units and look for kills, going back to gravity after
 * each kill until none is found. ManKilled links the rounds: the player's kill check sets it, and
 * the next end check and stock drop read it.
 */
#include "engine/TurnPhases.h"

#include "engine/Board.h"
#include "engine/DragActions.h"
#include "engine/KillSearch.h"
#include "engine/PlayerMove.h"
#include "engine/Random.h"
#include "engine/Stock.h"
#include "persist/History.h"
#include "persist/Records.h"
#include "shell/Clock.h"
#include "sound/SoundEffects.h"
#include "ui/Screens.h"

namespace {

bool GameIsOver() { return GameOverState != 0 || GiveUpRequest != 0; }

// Moves the machine on to phase next; false when the game is over, and the
// phase then has nothing to do.
bool AdvanceTo(int32_t next)
{
    // The phase moves on even when the game is over, so the machine keeps turning instead of
    // sticking in a phase that does nothing.
    TurnPhase = next;
    return !GameIsOver();
}

// The stock gravity phases (of the computer and the player): the stock settles.
void StockGravityPhase(int32_t next)
{
    if (AdvanceTo(next) && nextphfrom > 0)
        ApplyStockGravity();
}

// The kill-check phases: the kill check, then a wait for the fade after a kill.
void KillCheckPhase(int32_t switchedOff, int32_t& pending, int32_t again, int32_t next, bool byPlayer)
{
    if (GameIsOver() || switchedOff) {
        TurnPhase = next;
        return;
    }
    // A kill spans several passes: the first sets pending and keeps the phase, later ones wait for
    // the fade, and the last goes back to the gravity phase. Units that fall are thus checked
    // again, and chains of kills run until a check finds nothing.
    if (pending) {
        if (KillFadePending)
            return;
        if (LevelHasMap)
            ImposeMap();
        TurnPhase = again;
        pending = 0;
        return;
    }
    if (GameKillCheck() > 0) {
        pending = 1;
        if (byPlayer)
            ManKilled = 1;
        return;
    }
    TurnPhase = next;
}

}  // namespace

void ApplyGravity()
{
    const int32_t rows = UsedRows(), columns = UsedColumns();
    for (int32_t c = 0; c < columns; ++c) {
        int32_t fill = rows - 1;
        for (int32_t r = rows - 1; r >= 0; --r) {
            int8_t v = Pole[UnitPlane][r][c];
            if (v == 0)
                continue;
            // The cell is cleared before the write because fill may equal r. From the top, 5, 0,
            // 7, 0 becomes 0, 0, 5, 7; fill is never above r, so no unread unit is overwritten.
            Pole[UnitPlane][r][c] = 0;
            Pole[UnitPlane][fill--][c] = v;
        }
    }
}

void ApplyStockGravity()
{
    const int32_t rows = UsedRows(), columns = UsedColumns();
    for (int32_t c = 0; c < columns; ++c) {
        const int32_t floor = nextphfrom == 1 ? TopRow(UnitPlane, c) : rows;
        int8_t units[PoleRows];
        int32_t n = 0;
        for (int32_t r = 0; r < rows; ++r) {
            int8_t v = Pole[StockPlane][r][c];
            Pole[StockPlane][r][c] = 0;
            if (v > 0)
                units[n++] = v;
        }
        // Bottom unit first, one row higher each; what finds no room ends
        // up in row 0, where only the uppermost unit stays.
        for (int32_t j = 0; j < n; ++j) {
            // With floor 2 and three units, the lowest goes to row 1, the middle one to row 0, and
            // the top one then replaces it there.
            int32_t row = floor - 1 - j;
            Pole[StockPlane][row < 0 ? 0 : row][c] = units[n - 1 - j];
        }
    }
}

void GameEndCheck()
{
    ComputeUpperStock();
    TurnPhase = PhaseCompTurn;
    // Returning here keeps a finished game from being recorded again on later rounds.
    if (GameOverState)
        return;
    if (GiveUpRequest) {
        GiveUpRequest = 0;
        GameOverState = 1;
        AddRecord();
        return;
    }
    if (UpperStock < 0)
        GameOverState = 1;
    if (ManKilled && !(bonusphnumforstepcomp > 0.0f)) {
        // A killing move that lets no stock in cannot end the game.
        GameOverState = 0;
        return;
    }
    if (GameOverState)
        AddRecord();
}

void CompTurn()
{
    if (!AdvanceTo(PhaseCompGravity))
        return;
    if (LevelHasMap)
        ImposeMap();
    if (FirstTurn) {
        PlaceStartUnits();
        RefillStock();
        FirstTurn = 0;
        return;
    }
    int32_t before = CountUnits(UnitPlane);
    if (nextphputmode == 0) {
        // The count has to be taken before ManKilled is cleared, since that flag chooses between
        // the bonus number and the whole stock.
        int32_t n = StockDropCount();
        ManKilled = 0;
        StockToBoard(n);
    }
    RefillStock();
    int32_t k = minallphnums - CountUnits(UnitPlane);
    if (k > 0) {
        int32_t lo, hi;
        AllColours(lo, hi);
        // When units come from the stock's side, the bottom row is left out of this filling up.
        if (nextphfrom > 0)
            PlaceRandomUnits(k, lo, hi, UnitPlane, 0, 0, vnumpoles - 2, hnumpoles - 1);
        else
            PlaceRandomUnitsAnywhere(k, lo, hi, UnitPlane);
    }
    if (CountUnits(UnitPlane) > before)
        PlaySoundEffect(sounddesign == 0 ? SoundUnitBorn : SoundUnitBorn1);
}

void CompGravity()
{
    if (AdvanceTo(PhaseCompStockGravity) && gravitymode)
        ApplyGravity();
}

void CompStockGravity() { StockGravityPhase(PhaseCompKillCheck); }

void CompKillCheck()
{
    KillCheckPhase(nokillaftercompturn, CompKillPending, PhaseCompGravity, PhaseSaveUndoPoint, false);
}

void ManTurn() { ManTurnProc(); }

void ManGravity()
{
    if (!AdvanceTo(PhaseManStockGravity))
        return;
    // Kills lead back to this phase, so ExplosionDone keeps the explosion from repeating; it comes
    // before gravity, which then closes the gaps.
    if (explosionsmode && ExplosionDone == 0) {
        ExplodeArea();
        ++ExplosionDone;
    }
    if (gravitymode)
        ApplyGravity();
}

void ManStockGravity() { StockGravityPhase(PhaseManKillCheck); }

void ManKillCheck()
{
    KillCheckPhase(nokillaftermanturn, ManKillPending, PhaseManGravity, PhaseTurnEnd, true);
}

void TurnEnd()
{
    TurnPhase = PhaseEndCheck;
    ++GameTurn;
    nextphwidth += nextphwidthstep;
    nextphdifference += nextphdifferencestep;
    phnumforstepcomp += phnumforstepcompstep;
    bonusphnumforstepcomp += bonusphnumforstepcompstep;
    phskilltime += phskilltimestep;
    stepmanmaxtime += stepmanmaxtimestep;
}

void GameTurnProc()
{
    if (ScreenId != ScreenGame && ScreenId != ScreenGameMenus)
        return;
    if (LevelDefined < 0)
        return;
    static void (*const handlers[12])() = {nullptr,      GameEndCheck,  CompTurn,     CompGravity,
                                           CompStockGravity, CompKillCheck, SaveUndoPoint, ManTurn,
                                           ManGravity,   ManStockGravity, ManKillCheck, TurnEnd};
    // The table is indexed by the phase number, so its order must match the phases; the range test
    // keeps the empty slot 0 from being called.
    if (TurnPhase >= PhaseEndCheck && TurnPhase <= PhaseTurnEnd)
        handlers[TurnPhase]();
}
