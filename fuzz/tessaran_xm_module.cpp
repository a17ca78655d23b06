// Raw module bytes as a player would put them into MUSIC\: through the
// check the game runs before the module player loads a song, and when the
// check and the player accept them, 200 ms of play on the offline sound
// device. What the check vouches for is checked on the loaded module: every
// envelope the player keeps switched on sustains and loops on points it has.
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

// The player's envelope flags on a loaded instrument.
constexpr UBYTE EnvelopeOn = 1, EnvelopeSustain = 2, EnvelopeLoop = 4;
constexpr UBYTE EnvelopePointsKept = 12;

void CheckEnvelope(UBYTE flags, UBYTE points, UBYTE sustain, UBYTE loopStart)
{
    if (!(flags & EnvelopeOn))
        return;
    FUZZ_CHECK(points >= 2 && points <= EnvelopePointsKept);
    FUZZ_CHECK(!(flags & EnvelopeSustain) || sustain < points);
    FUZZ_CHECK(!(flags & EnvelopeLoop) || loopStart < points);
}

// A small song with both envelopes, a loop, a sustain and an envelope
// position effect, and an instrument without samples.
std::vector<uint8_t> EnvelopeSong()
{
    XmModule m;
    m.name = "envelopes";
    m.channels = 2;
    m.speed = 2;
    XmSample s;
    s.name = "tone";
    for (int i = 0; i < 128; ++i)
        s.data.push_back(int16_t(i % 32 < 16 ? 5000 : -5000));
    s.loop = true;
    s.loopLength = 128;
    XmInstrument in;
    in.name = "tone";
    in.samples.push_back(s);
    in.volume.points = {{0, 64}, {4, 48}, {10, 16}, {20, 0}};
    in.volume.sustain = 1;
    in.panning.points = {{0, 0}, {6, 64}, {12, 32}};
    in.panning.loopStart = 0;
    in.panning.loopEnd = 2;
    XmInstrument empty;
    empty.name = "none";
    m.instruments = {in, empty};
    XmPattern p;
    p.rows = 16;
    p.cells.assign(32, XmCell{});
    p.cells[0] = XmCell{XmNote("C-4"), 1, 0x50, 0, 0};
    p.cells[3] = XmCell{XmNote("G-4"), 1, 0x40, 0x15, 0x08};
    p.cells[20] = XmCell{XmKeyOff, 0, 0, 0, 0};
    m.patterns.push_back(p);
    m.orders = {0};
    return MakeXm(m);
}

}  // namespace

void FuzzSetUp()
{
    // The effects the sound system loads at its start.
    std::error_code ec;
    std::filesystem::create_directory_symlink(std::filesystem::path(TESSARAN_DATA_DIR) / "SOUNDS", "SOUNDS", ec);
}

void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    for (const char* song : {"MEADOW.XM", "SMELLS.XM", "ZIGZAG.XM"})
        seeds.AddFile(song, std::string(TESSARAN_DATA_DIR) + "/MUSIC/" + song);
    const std::vector<uint8_t> small = EnvelopeSong();
    seeds.Add("envelopes.xm", std::string(small.begin(), small.end()));
    seeds.AddWord("Extended Module: ");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FreshState();
    FUZZ_CHECK(StartOfflineSound());
    std::string error;
    MODULE* module = LoadCheckedModule(data, size, error);
    if (module) {
        for (int i = 0; i < module->numins; ++i) {
            const INSTRUMENT& in = module->instruments[i];
            CheckEnvelope(in.volflg, in.volpts, in.volsusbeg, in.volbeg);
            CheckEnvelope(in.panflg, in.panpts, in.pansusbeg, in.panbeg);
        }
        OfflineClock clock;
        FUZZ_CHECK(PlayModule(module, clock, 200).size() == size_t(200 * 441 / 10) * 2);
    } else {
        FUZZ_CHECK(!error.empty());
    }
    StopOfflineSound();
    return 0;
}
