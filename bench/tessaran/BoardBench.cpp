// The board on screen: a composition of the background with its picture
// and texture files read and decoded, an idle board pass with nothing
// changed, a full redraw of a full board with the hint layer, and a pass
// of a kill fade over 50 cells. The pictures come from the game's data
// tree; the board is the largest, 32 x 24 cells of 20 pixels.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchLevel.h"
#include "engine/Board.h"
#include "render/BoardBackground.h"
#include "render/BoardCells.h"
#include "render/DirtyRects.h"
#include "render/DisplaySettings.h"
#include "render/Skins.h"
#include "render/UnitSprites.h"
#include "shell/Clock.h"
#include "ui/HintLevel.h"
#include "shell/ProgramState.h"

namespace {

// The end of a pass as the present leaves it.
void EndPass()
{
    ResetDirtyRects();
    FullRedrawPending = 0;
}

// The largest board filled with units (and its stock, for the hint layer),
// in the data tree, composed and drawn once.
bool SetUpBoard(benchmark::State& state, int hintLevel)
{
    ResetProgramState();
    if (chdir(TESSARAN_DATA_DIR) != 0) {
        state.SkipWithError("no data tree");
        return false;
    }
    SetUpLargestBoard("");
    LoadBorderTiles();
    LoadUnitSprites();
    for (int r = 0; r < PoleRows; ++r)
        for (int c = 0; c < PoleColumns; ++c) {
            Pole[UnitPlane][r][c] = int8_t(1 + (r * 7 + c * 3) % 15);
            Pole[StockPlane][r][c] = int8_t(1 + (r + c) % 12);
        }
    HintLevel = hintLevel;
    ComposeBoardBackground();
    DrawGameBoard();
    EndPass();
    return true;
}

void BM_ComposeBoardBackground(benchmark::State& state)
{
    if (!SetUpBoard(state, 1))
        return;
    for (auto _ : state) {
        // As after a change of look: the height maps are read again too.
        CellTexturesLoaded = HoleTextureLoaded = 0;
        ComposeBoardBackground();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeBoardBackground)->Unit(benchmark::kMillisecond);

void BM_IdleBoardPass(benchmark::State& state)
{
    if (!SetUpBoard(state, 3))
        return;
    for (auto _ : state) {
        DrawGameBoard();
        EndPass();
    }
}
BENCHMARK(BM_IdleBoardPass)->Unit(benchmark::kMicrosecond);

void BM_FullRedrawWithHintLayer(benchmark::State& state)
{
    if (!SetUpBoard(state, 3))
        return;
    for (auto _ : state) {
        FullRedrawPending = 1;
        DrawGameBoard();
        EndPass();
    }
}
BENCHMARK(BM_FullRedrawWithHintLayer)->Unit(benchmark::kMillisecond);

void BM_KillFadePassOf50Cells(benchmark::State& state)
{
    if (!SetUpBoard(state, 1))
        return;
    ClearPlane(KillPlane);
    for (int k = 0; k < 50; ++k)
        Pole[KillPlane][k / 10 * 4][k % 10 * 3] = 1;
    DisplaySettings[WordAnimationSpeed] = 500;  // a fade of 1.5 s
    for (auto _ : state) {
        KillFadePending = 2;
        KillFadeStart = TimeAfter(GetTimeMs(), -700);
        DrawGameBoard();
        EndPass();
    }
    if (KillFadePending != 2)
        state.SkipWithError("the fade ended");
}
BENCHMARK(BM_KillFadePassOf50Cells)->Unit(benchmark::kMicrosecond);

}  // namespace
