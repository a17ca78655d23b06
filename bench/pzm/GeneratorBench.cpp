// One whole generation of a random puzzle (the work of the generator dialog's
// "Начать!" without the window) at 128 x 128, for every method and difficulty.
// Failed attempts are part of the time; the counters give the attempts made
// and the generations that failed all five; FiveAttempts128 is the time of
// five full attempts, the most one generation can take.
#include "BenchMain.h"

#include "Unit3.h"

namespace {

void Generate128(benchmark::State& state)
{
    const auto algorithm = TGenerationAlgorithm(state.range(0));
    const auto difficulty = TDifficulty(state.range(1));
    TPuzzleGenerator generator(algorithm, GenerationLevel(difficulty, algorithm));
    long attempts = 0, failures = 0, runs = 0;
    for (auto _ : state) {
        failures += !generator.Generate(128, 128);
        attempts += generator.AttemptsMade;
        ++runs;
        benchmark::DoNotOptimize(generator.WorkImage);
    }
    state.counters["attempts"] = double(attempts) / double(runs);
    state.counters["failed"] = double(failures) / double(runs);
}

// The worst case of one generation: five attempts that all run their growth
// (each one's picture is thrown away as a failed attempt's would be).
void FiveAttempts128(benchmark::State& state)
{
    const auto algorithm = TGenerationAlgorithm(state.range(0));
    const auto difficulty = TDifficulty(state.range(1));
    TPuzzleGenerator generator(algorithm, GenerationLevel(difficulty, algorithm));
    for (auto _ : state)
        for (int i = 0; i < GenerationAttempts; ++i)
            benchmark::DoNotOptimize(generator.Attempt(128, 128));
}

void AllCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"method", "difficulty"});
    for (int method = gaStandard; method <= gaAxe; ++method)
        for (int difficulty = dfVeryEasy; difficulty <= dfVeryHard; ++difficulty)
            b->Args({method, difficulty});
}
BENCHMARK(Generate128)
    ->Apply(AllCases)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(FiveAttempts128)
    ->Apply(AllCases)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
