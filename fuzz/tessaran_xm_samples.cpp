// Module samples through the game's voice driver: the input describes up to
// four samples (the length their header claims, the loop, the data) and a
// few notes; they are written as a module, loaded by the module player into
// the driver's buffers on the offline sound device and played for 300 ms of
// virtual time, loops, wraps and all.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TessaranFuzz.h"
#include "platform/TestHooks.h"
#include "sound/DsDriver.h"
#include "sound/SoundManager.h"
#include "tools/SoundFiles.h"
#include "tools/SoundRender.h"

namespace {

std::string InputFile;

struct Reader {
    const uint8_t* data;
    size_t size, at = 0;
    uint32_t Byte() { return at < size ? data[at++] : 0; }
    uint32_t Word() { return Byte() | Byte() << 8 | Byte() << 16 | Byte() << 24; }
};

// Per sample: the header's length in bytes, loop start and loop length in
// samples, flags (1 loop, 2 the header's length is the data's), relative
// note, then up to 2,048 values; the rest of the input is notes.
XmModule Module(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    XmModule m;
    m.name = "fuzz";
    m.channels = 4;
    m.speed = 1 + in.Byte() % 6;
    m.bpm = uint16_t(32 + in.Byte() % 224);
    const uint32_t samples = 1 + in.Byte() % 4;
    for (uint32_t i = 0; i < samples; ++i) {
        XmSample s;
        const uint32_t claimed = in.Word();
        s.loopStart = in.Word();
        s.loopLength = in.Word();
        const uint32_t flags = in.Byte();
        s.relativeNote = int8_t(in.Byte());
        s.loop = flags & 1;
        const uint32_t values = std::min<uint32_t>(in.Byte() * 8, 2048);
        for (uint32_t v = 0; v < values; ++v)
            s.data.push_back(int16_t(in.Byte() | in.Byte() << 8));
        if (!(flags & 2))
            s.headerLengthBytes = claimed;
        XmInstrument instrument;
        instrument.name = "fuzz";
        instrument.samples.push_back(s);
        m.instruments.push_back(instrument);
    }
    XmPattern p;
    p.rows = 32;
    p.cells.assign(size_t(p.rows * m.channels), XmCell{});
    for (size_t cell = 0; cell < p.cells.size() && in.at < in.size; ++cell)
        p.cells[cell] = XmCell{uint8_t(in.Byte() % 98), uint8_t(1 + in.Byte() % samples), 0, 0, 0};
    m.patterns.push_back(p);
    m.orders = {0};
    return m;
}

std::string Seed(uint32_t claimed, uint32_t loopStart, uint32_t loopLength, uint8_t flags, uint8_t values)
{
    std::string s = {3, 93, 0};  // speed 4, 125 bpm, one sample
    for (uint32_t w : {claimed, loopStart, loopLength})
        for (int b = 0; b < 4; ++b)
            s += char(w >> (8 * b));
    s += char(flags);
    s += char(0);
    s += char(values);
    for (int v = 0; v < values * 8; ++v) {
        const int16_t x = int16_t(v % 32 < 16 ? 6000 : -6000);
        s += char(x & 0xFF);
        s += char((x >> 8) & 0xFF);
    }
    for (uint8_t note : {49, 61, 73, 97, 25, 85})
        s += {char(note), char(0)};
    return s;
}

}  // namespace

void FuzzSetUp()
{
    InputFile = "samples-" + std::to_string(getpid()) + ".xm";  // in the current directory
    // The effects the sound system loads at its start.
    std::error_code ec;
    std::filesystem::create_directory_symlink(std::filesystem::path(TESSARAN_DATA_DIR) / "SOUNDS", "SOUNDS", ec);
}

void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    seeds.Add("loop", Seed(0, 16, 32, 3, 8));
    seeds.Add("loop-past-end", Seed(0, 40, 5000, 3, 8));
    seeds.Add("empty-loop", Seed(0, 20, 0, 3, 8));
    seeds.Add("no-data", Seed(0, 0, 0, 2, 0));
    seeds.Add("claimed-huge", Seed(0x7FFFFFFE, 0, 64, 1, 8));
    seeds.Add("claimed-wrap", Seed(0xFFFFFFFE, 0, 64, 0, 8));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FreshState();
    FUZZ_CHECK(WriteFileBytes(InputFile, MakeXm(Module(data, size))));
    FUZZ_CHECK(StartOfflineSound());
    MODULE* module = Player_Load(InputFile.c_str(), 30, 0);
    if (module) {
        // Every sample with data got a buffer of the device.
        for (int i = 0; i < module->numsmp; ++i) {
            const SAMPLE& s = module->samples[i];
            FUZZ_CHECK(s.length == 0 || (s.handle >= 0 && s.handle < DsSampleHandles));
            FUZZ_CHECK(s.length == 0 || SoftwareSampleBuffer[s.handle] != 0);
        }
        OfflineClock clock;
        FUZZ_CHECK(PlayModule(module, clock, 300).size() == size_t(300 * 441 / 10) * 2);
    }
    StopOfflineSound();
    return 0;
}
