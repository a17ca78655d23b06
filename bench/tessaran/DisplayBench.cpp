// The copy to the screen in each depth next to a plain memcpy of the same
// destination bytes, and a typical present: the cursor and 50 board cells.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/DirectDraw.h"
#include "platform/MessageBox.h"
#include "platform/TestHooks.h"
#include "platform/Window.h"
#include "render/DirtyRects.h"
#include "render/Display.h"
#include "render/Present.h"
#include "shell/Shell.h"

namespace {

// Indexed by the video mode number, which is also the benchmark argument, so an argument outside 0
// to 3 would read past the end.
const int Depths[4] = {8, 16, 24, 32};

// Full screen on the test desktop, in the given video mode.
bool UseMode(int mode)
{
    // Set only once the whole set-up has succeeded: a failed call is tried again by the next
    // benchmark, and later calls only switch modes.
    static bool started = false;
    if (!started) {
        // SDL reads this variable when its video part starts, so it has to be set before
        // SetVideomode.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        win::TestDesktop.active = true;
        dd::TestDisplay.active = true;
        win::SetMessageBoxHook([](const char*, const char*, win::BoxButtons) { return win::IDOK; });
        SoundOn = 0;
        Windowed = 0;
        WantedDepth = 16;
        if (SetVideomode(nullptr, win::SW_SHOWNORMAL) != 1)
            return false;
        started = true;
    }
    if (VideoMode != mode && SwitchVideoMode(mode, VideoMode) != 1)
        return false;
    Pixel* screen = BufferTable.slot[SlotPresented];
    // The product wraps at 32 bits and its upper half becomes the pixel, so neighbours differ
    // widely: i = 1 gives 0x9E37, i = 2 gives 0x3C6E.
    for (int i = 0; i < 640 * 480; ++i)
        screen[i] = Pixel(i * 2654435761u >> 16);
    return true;
}

void BM_BlitToScreen(benchmark::State& state)
{
    const int mode = int(state.range(0));
    if (!UseMode(mode)) {
        state.SkipWithError("display set-up failed");
        return;
    }
    const Pixel* screen = BufferTable.slot[SlotPresented];
    for (auto _ : state)
        benchmark::DoNotOptimize(BlitToScreen(screen, 0, 0, 639, 479));
    state.SetLabel(std::to_string(Depths[mode]) + " bits");
}

void BM_MemcpyOfTheDestination(benchmark::State& state)
{
    const int mode = int(state.range(0));
    // Only the pixel size changes with the mode: 307,200 bytes at 8 bits, 921,600 at 24.
    const size_t bytes = size_t(640) * 480 * (Depths[mode] / 8);
    std::vector<uint8_t> src(bytes, 1), dst(bytes, 0);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        // Makes the compiler treat the copied bytes as read, so that it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(Depths[mode]) + " bits");
}

void BM_ScreenUpdateCursorAnd50Cells(benchmark::State& state)
{
    const int mode = int(state.range(0));
    if (!UseMode(mode)) {
        state.SkipWithError("display set-up failed");
        return;
    }
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 256; ++i)
            CursorImage[s][i] = Pixel(0xFFFF - s);
    CursorVisible = 1;
    int step = 0;
    for (auto _ : state) {
        // The cursor moved by a few pixels and 50 cells of a 40-pixel board.
        PreviousCursorRect = CursorRect;
        // x runs from 200 to 215 and then jumps back, so the 16 x 16 cursor stays within the block
        // of cells below.
        const int x = 200 + (step & 15), y = 200;
        CursorRect = ScreenRect{x - 8, y - 8, x + 7, y + 7};
        for (int c = 0; c < 50; ++c) {
            // Ten cells per row, five rows: c = 49 gives 400, 200, so the block spans 40 to 439
            // across and 40 to 239 down.
            const int cx = 40 + (c % 10) * 40, cy = 40 + (c / 10) * 40;
            AddDirtyRect(cx, cy, cx + 39, cy + 39);
        }
        ScreenUpdate();
        ++step;
    }
    state.SetLabel(std::to_string(Depths[mode]) + " bits");
}

// DenseRange includes both ends, so each benchmark runs once for every entry of Depths.
BENCHMARK(BM_BlitToScreen)->DenseRange(0, 3)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOfTheDestination)->DenseRange(0, 3)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenUpdateCursorAnd50Cells)->DenseRange(0, 3)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
