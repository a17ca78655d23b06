// The kill search on its worst case and on random boards of every kill
// kind, and a whole computer turn on the largest board.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "BenchLevel.h"
#include "engine/Board.h"
#include "engine/KillSearch.h"
#include "engine/Random.h"
#include "engine/Rules.h"
#include "engine/Stock.h"
#include "engine/TurnPhases.h"
#include "ui/Screens.h"

namespace {

// The largest board with 10 points a unit.
void SetUpLevel(const std::string& lines) { SetUpLargestBoard("killphscore=10;\n" + lines); }

int8_t Board[PoleRows][PoleColumns];

void RandomBoard(uint32_t seed, int colours, int jokers)
{
    std::mt19937 rng(seed);
    for (auto& row : Board)
        for (auto& cell : row)
            cell = int8_t(rng() % 5 == 0 ? 0 : 1 + rng() % uint32_t(colours));
    for (int j = 0; j < jokers; ++j)
        Board[rng() % PoleRows][rng() % PoleColumns] = Joker;
}

// The board is put back before every check, since the check changes it.
void RunKillCheck(benchmark::State& state)
{
    int32_t killed = 0;
    for (auto _ : state) {
        std::memcpy(Pole[UnitPlane], Board, sizeof Board);
        killed = GameKillCheck();
        KillFadePending = 0;
        benchmark::DoNotOptimize(killed);
    }
    state.counters["killed"] = double(killed);
}

// The worst case: a full board of one colour with a joker, in group mode:
// twelve colour passes, each over one group of every cell.
void BM_KillCheckWorstGroups(benchmark::State& state)
{
    SetUpLevel("poliminomode=" + std::to_string(state.range(0)) + ";\npoliminosize=4;\ndocyclemode=3;\n");
    std::memset(Board, 3, sizeof Board);
    Board[11][15] = Joker;
    RunKillCheck(state);
}
BENCHMARK(BM_KillCheckWorstGroups)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same board with runs in every direction, wrapping both ways.
void BM_KillCheckWorstRuns(benchmark::State& state)
{
    SetUpLevel("poliminomode=0;\nminnumkillhor=5;\nminnumkillver=5;\nminnumkilldiag=5;\ndocyclemode=3;\n");
    std::memset(Board, 3, sizeof Board);
    Board[11][15] = Joker;
    RunKillCheck(state);
}
BENCHMARK(BM_KillCheckWorstRuns)->Unit(benchmark::kMicrosecond);

// Random boards of six colours with two jokers, by poliminomode.
void BM_KillCheckRandom(benchmark::State& state)
{
    SetUpLevel("poliminomode=" + std::to_string(state.range(0)) +
               ";\npoliminosize=4;\nminnumkillhor=3;\nminnumkillver=3;\nminnumkilldiag=4;\n");
    RandomBoard(4711, 6, 2);
    RunKillCheck(state);
}
BENCHMARK(BM_KillCheckRandom)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// One computer turn, phases 1 to 6, on 32 x 24 with a stock of 60 units:
// by columns with a narrow spread (arg 1) or anywhere (arg 0).
void BM_ComputerTurn(benchmark::State& state)
{
    SetUpLevel("nextphfrom=" + std::to_string(state.range(0)) +
               ";\nnextphwidth=2.0;\nnextphdifference=3.0;\ngravitymode=1;\nphnumcolors=7.0;\n"
               "nphnumcolorsmax=100;\nphnumforstepcomp=60.0;\njokernumbers=2;\ncrackernumbers=1;\n"
               "minallphnums=200;\nminnumkillhor=4;\nminnumkillver=4;\nminnumkilldiag=4;\n");
    RandomBoard(99, 7, 0);
    // The lower half of the board is filled, the upper half empty.
    for (int r = 0; r < PoleRows / 2; ++r)
        std::memset(Board[r], 0, sizeof Board[r]);
    ScreenId = ScreenGame;
    uint32_t seed = 1;
    for (auto _ : state) {
        std::memcpy(Pole[UnitPlane], Board, sizeof Board);
        ClearPlane(StockPlane);
        SetRandomState(seed++);
        RefillStock();
        GameOverState = 0;
        ManKilled = 0;
        FirstTurn = 0;
        TurnPhase = 1;
        while (TurnPhase != 7) {
            KillFadePending = 0;
            GameTurnProc();
        }
        benchmark::DoNotOptimize(GameScore);
    }
}
BENCHMARK(BM_ComputerTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
