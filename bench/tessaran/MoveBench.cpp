// The player's move on the largest board: the path search through a
// serpentine maze, and a twist of every ring up to the largest.
#include <benchmark/benchmark.h>

#include "BenchLevel.h"
#include "engine/DragActions.h"
#include "engine/PlayerMove.h"

namespace {

// Walls across every odd row, open at the right and the left end in turn:
// the only way from the top-left cell to the bottom row runs through every
// free row.
void Serpentine()
{
    ClearPlane(UnitPlane);
    for (int32_t r = 1; r < PoleRows - 1; r += 2)
        for (int32_t c = 0; c < PoleColumns; ++c)
            Pole[UnitPlane][r][c] = (r / 2) % 2 == 0 ? (c == PoleColumns - 1 ? 0 : 16) : (c == 0 ? 0 : 16);
}

// Arg 0: four directions; arg 1: eight.
void BM_FindPathSerpentine(benchmark::State& state)
{
    SetUpLargestBoard(state.range(0) == 0 ? "phshiftdiffer=85;\n" : "phshiftdiffer=255;\n");
    Serpentine();
    const int32_t targetRow = PoleRows - 1, targetColumn = PoleColumns - 1;
    for (auto _ : state) {
        int32_t found = FindPath(0, 0, targetRow, targetColumn);
        benchmark::DoNotOptimize(found);
    }
    state.counters["steps"] = double(PathLength);
}
BENCHMARK(BM_FindPathSerpentine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every ring around a corner (up to radius 31) and around the centre of a
// full board, units and stock, each ring by its own radius.
void BM_TwistLargestRing(benchmark::State& state)
{
    SetUpLargestBoard("twistmode=3;\n");
    for (int32_t r = 0; r < PoleRows; ++r)
        for (int32_t c = 0; c < PoleColumns; ++c) {
            Pole[UnitPlane][r][c] = int8_t(1 + (r * 7 + c) % 12);
            Pole[StockPlane][r][c] = int8_t(1 + (r + c * 5) % 12);
        }
    SelectedCell = state.range(0) == 0 ? BoardCell{0, 0} : BoardCell{16, 12};
    for (auto _ : state) {
        TwistAtCursor();
        benchmark::DoNotOptimize(Pole[UnitPlane][0][31]);
    }
}
BENCHMARK(BM_TwistLargestRing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
