// Pictures of the board in play, drawn without a display: for each level
// of the rules, a game a turn in with the hint layer, a selected unit at
// the top of its pulse, a unit half way through a walk step, a kill half
// faded, and the see-through and grey looks. Each picture is written with
// the game's own screenshot function (TessClass<n>.bmp).
//   boardshots DATADIR OUTDIR
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Board.h"
#include "engine/PlayerMove.h"
#include "engine/Random.h"
#include "engine/Rules.h"
#include "engine/TurnPhases.h"
#include "platform/TestHooks.h"
#include "render/BoardBackground.h"
#include "render/BoardCells.h"
#include "render/DirtyRects.h"
#include "render/DisplaySettings.h"
#include "render/Present.h"
#include "render/Skins.h"
#include "render/UnitSprites.h"
#include "shell/Clock.h"
#include "shell/ProgramState.h"
#include "ui/HintLevel.h"
#include "ui/Screens.h"

namespace {

std::string DataDir, OutDir;

void EndPass()
{
    ResetDirtyRects();
    FullRedrawPending = 0;
}

// A pass of the game screen: the background composed when it is not, the
// sprites current, the board drawn.
void DrawPass()
{
    if (!BackgroundComposed)
        ComposeBoardBackground();
    LoadUnitSprites();
    DrawGameBoard();
}

bool Shot(const char* what, int level)
{
    if (chdir(OutDir.c_str()) != 0)
        return false;
    const int n = ScreenshotCounter;
    const bool ok = SaveScreenshot(BufferTable.slot[SlotPresented]);
    std::printf("TessClass%i.bmp: level %i, %s\n", n, level, what);
    EndPass();
    return chdir(DataDir.c_str()) == 0 && ok;
}

// A game of the level a few turns in (the player passing each move), at
// the player's move.
void StartLevel(int level)
{
    SkillLevel = level;
    rules2game();
    SetRandomState(777 + uint32_t(level));
    GameOverState = 0;
    FirstTurn = 1;
    TurnPhase = 1;
    KillFadePending = CompKillPending = ManKillPending = 0;
    ScreenId = ScreenGame;
    for (int turn = 0; turn < 4; ++turn) {
        if (TurnPhase == 7)
            RealtimeTimeout = 1;
        for (int i = 0; i < 200 && (i == 0 || TurnPhase != 7); ++i) {
            GameTurnProc();
            KillFadePending = 0;
        }
    }
    RequestFullRedraw();
}

// The first cell from the bottom right that holds a unit (or is empty).
BoardCell FindCell(bool unit, BoardCell after = {-1, -1})
{
    for (int r = UsedRows() - 1; r >= 0; --r)
        for (int c = UsedColumns() - 1; c >= 0; --c) {
            const int v = Pole[UnitPlane][r][c];
            if ((unit ? v >= 1 && v <= 15 : v == 0) && !(c == after.column && r == after.row) &&
                Pole[MapPlane][r][c] != Hole)
                return {c, r};
        }
    return {0, 0};
}

int Speed() { return DisplaySettings[WordAnimationSpeed]; }

bool ShootLevel(int level)
{
    StartLevel(level);
    bool ok = true;

    // Units, the stock over the board, a selected unit at its highest.
    HintLevel = 3;
    const BoardCell selected = FindCell(true);
    SelectedCell = MoveOrigin = selected;
    MovedCode = Pole[UnitPlane][selected.row][selected.column];
    SelectTime = TimeAfter(GetTimeMs(), -2 * Speed());
    MoveAnim = 1;
    DrawPass();
    ok &= Shot("units, stock hint layer, selected unit at the top of its pulse", level);

    // A walk step half way to the left, and three units half faded.
    SetHintLevel(1);
    int8_t units[PoleRows][PoleColumns];
    std::memcpy(units, Pole[UnitPlane], sizeof units);
    BoardCell from = selected, to = {selected.column > 0 ? selected.column - 1 : 1, selected.row};
    Pole[UnitPlane][to.row][to.column] = 0;
    MoveAnim = 3;
    StepFromCell = from;
    SelectedCell = to;
    TargetCell = to;
    TargetCode = 0;
    StepStartTime = TimeAfter(GetTimeMs(), -Speed() / 2);
    ClearPlane(KillPlane);
    int killed = 0;
    for (int r = 0; r < UsedRows() && killed < 3; ++r)
        for (int c = 0; c < UsedColumns() && killed < 3; ++c) {
            const int v = Pole[UnitPlane][r][c];
            if (v >= 1 && v <= 12 && !(r == from.row && c == from.column)) {
                Pole[KillPlane][r][c] = int8_t(v);
                ++killed;
            }
        }
    DrawPass();
    EndPass();
    ErasePlaneCells(UnitPlane, KillPlane);
    KillFadePending = 1;
    DrawPass();
    EndPass();
    // Half the fade's duration, as the board drawing works it out.
    const int64_t fade = realtimeflag ? RealToInt(phskilltime) : 3 * Speed();
    AdvanceTestClock(int32_t(std::clamp<int64_t>(fade, 1, 3000) / 2));
    StepStartTime = TimeAfter(GetTimeMs(), -Speed() / 2);
    DrawPass();
    ok &= Shot("a walk step half way to the left, three units half faded", level);
    KillFadePending = 0;
    MoveAnim = 0;
    std::memcpy(Pole[UnitPlane], units, sizeof units);
    DrawPass();
    EndPass();

    TransparencySetting = 1;
    BackgroundComposed = 0;
    DrawPass();
    ok &= Shot("see-through look", level);
    TransparencySetting = 0;
    MonochromeSetting = 1;
    BackgroundComposed = 0;
    DrawPass();
    ok &= Shot("grey look", level);
    MonochromeSetting = 0;
    BackgroundComposed = 0;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: boardshots DATADIR OUTDIR\n");
        return 2;
    }
    DataDir = argv[1];
    OutDir = argv[2];
    // The data container is opened from the current folder by the reset.
    if (chdir(DataDir.c_str()) != 0) {
        std::fprintf(stderr, "boardshots: no folder %s\n", DataDir.c_str());
        return 1;
    }
    ResetProgramState();
    UseTestClock(1000000);
    InitGameRandom();
    if (GetGameRules() != 0) {
        std::fprintf(stderr, "boardshots: no rules in %s\n", DataDir.c_str());
        return 1;
    }
    LoadBorderTiles();
    bool ok = true;
    for (int level = 0; level < 4; ++level)
        ok &= ShootLevel(level);
    return ok ? 0 : 1;
}
