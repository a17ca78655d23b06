// A page turn of the rules help: one page rendered over its picture and the
// other of the two shown pages moved over by a copy of 614,400 bytes. The
// turns walk the shipped pages down to the last and back up, so pages with
// their own picture and pages that share one both count.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "persist/TablesFile.h"
#include "render/FrameBuffer.h"
#include "render/Skins.h"
#include "render/Text.h"
#include "ui/RulesHelp.h"

namespace {

void BM_HelpPageTurn(benchmark::State& state)
{
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(TESSARAN_DATA_DIR);
    ResetPictureState();
    if (!TablesFile.Load("ALPHA/tables.bin") || LoadFont() != 1) {
        std::filesystem::current_path(previous);
        state.SkipWithError("no data tree");
        return;
    }
    BuildTextColors();
    char* text = reinterpret_cast<char*>(FrameBuffers[2].pixels);
    ParseHelpText(text, ReadHelpText(text, FrameBytes));
    HelpScrollPos = 0;
    HelpRendered = 0;
    HelpScroller();
    int32_t step = 1;
    for (auto _ : state) {
        const int32_t page = HelpScrollPos / HelpPageHeight;
        if (page + step < 0 || page + step >= HelpPageCount)
            step = -step;
        HelpPageStep = step;
        HelpScroller();
        benchmark::ClobberMemory();
    }
    state.counters["pages"] = HelpPageCount;
    ResetPictureState();
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_HelpPageTurn)->Unit(benchmark::kMicrosecond);

}  // namespace
