// demotrace.bin as the demo reads it: a file of version 1 with records is
// taken whole up to 20,480 records, anything else gives no records; the
// accepted trace is played to its end, which comes by itself, with the
// cursor on the screen throughout.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "TessaranFuzz.h"
#include "render/Present.h"
#include "shell/Clock.h"
#include "shell/Shell.h"

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t Little32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// One pass of the demo's input, as the main loop runs it.
void Pass(int32_t ms)
{
    AdvanceTestClock(ms);
    MouseTraceProc();
    UpdateCursorCell();
}

}  // namespace

void FuzzSetUp()
{
    // The trace has one name: it is read in the current directory, the
    // target's own work folder.
    FreshState();
    FuzzDefaultFlags.push_back("-max_len=122900");
}

// The shipped demo, and a short trace of the game's recorder.
void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    seeds.AddFile("shipped", TESSARAN_DATA_DIR "/demotrace.bin");
    FreshState();
    StartDemo(DemoRecording);
    for (int32_t i = 0; i < 40; ++i) {
        RawMouseMotion = PixelPoint{i % 7 - 2, 40 - i};
        LeftDownCount = i % 9 == 3;
        LeftUpCount = i % 9 == 5;
        Pass(7 + i % 20);
    }
    StopDemo();
    seeds.Add("recorded", FileText(DemoTraceFile));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(DemoTraceFile, "wb");
    FUZZ_CHECK(f && (size == 0 || std::fwrite(data, 1, size, f) == size) && std::fclose(f) == 0);
    FreshState();
    const bool read = ReadDemoTrace();
    const bool whole = size > 8 && Little32(data) == 1;
    FUZZ_CHECK(read == whole);
    const int32_t expected = whole ? int32_t(std::min<size_t>((size - 8) / 6, DemoTraceCapacity)) : 0;
    FUZZ_CHECK(DemoRecordCount == expected);
    if (!read)
        return 0;

    // Played in long passes, so that a record of any length takes a few.
    ScreenId = ScreenGame;
    StartDemo(DemoPlayback);
    const int64_t passLimit = int64_t(DemoTraceCapacity) * 5 + 10;
    int64_t passes = 0;
    for (; passes < passLimit && DemoMode == DemoPlayback; ++passes) {
        Pass(4096);
        FUZZ_CHECK(CursorPos.x >= 8 && CursorPos.x <= 632 && CursorPos.y >= 8 && CursorPos.y <= 472);
        FUZZ_CHECK(LeftButtonDown == 0 || LeftButtonDown == 1);
    }
    FUZZ_CHECK(DemoMode == DemoLive);
    FUZZ_CHECK(DemoRecordIndex == DemoRecordCount + 1);
    FUZZ_CHECK(InputEnabled == 1);
    return 0;
}
