// The check a module passes before the module player loads it: what it
// refuses (the fields the player reads past its arrays with, and layouts the
// player walks differently from the file's own) and what it lets through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SoundTestSong.h"
#include "sound/XmCheck.h"
#include "tools/SoundFiles.h"

namespace {

// Checks XmModuleFault against modules built in memory and against the game's own songs. The first
// test takes a fresh song for each table row, damages it as a model, writes it with MakeXm, may
// damage the written bytes as well, and compares the fault text with the one expected. An empty
// text means the module passes. Edits to the bytes come after writing because they need offsets in
// the finished file. The second test expects an empty text for the files in the music folder.
std::string Fault(const std::vector<uint8_t>& bytes) { return XmModuleFault(bytes.data(), bytes.size()); }

// The tiny song with a volume and a panning envelope of three points, and a
// second instrument without samples.
XmModule EnvelopeSong()
{
    XmModule m = TinySong(8);
    XmInstrument& in = m.instruments[0];
    // Three points have indexes 0 to 2, so 3 is the first index past them. The sustain points set
    // here are in range, which leaves the unedited song without a fault.
    in.volume.points = {{0, 64}, {4, 32}, {8, 0}};
    in.volume.sustain = 1;
    in.panning.points = {{0, 0}, {4, 64}, {8, 32}};
    // Fault texts count instruments from 1, so this one is instrument 2. Besides the cases that
    // play it, the case with oversized sample data needs it as the instrument that follows.
    XmInstrument empty;
    empty.name = "none";
    // Growing the vector may move its elements, so the reference taken above must not be used
    // after this.
    m.instruments.push_back(empty);
    return m;
}

// Stores v low byte first, as the format does, over two bytes that must already exist: 3 at offset
// 72 becomes 03 00, the instrument count.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// Where the first pattern and the first instrument begin in a file that
// MakeXm wrote.
constexpr size_t PatternAt = 336;
// Skips the 9-byte pattern header and the packed cells, whose size is in header bytes 7 and 8, low
// byte first. Sizes 0x23 and 0x01 make 291, so the instrument is at 336 + 9 + 291 = 636. This
// holds only while the song has a single pattern with a header of 9 bytes.
size_t InstrumentAt(const std::vector<uint8_t>& b)
{
    return PatternAt + 9 + size_t(b[PatternAt + 7] | b[PatternAt + 8] << 8);
}

TEST(XmCheck, RefusesWhatThePlayerReadsPastItsArraysAndLayoutsItReadsOtherwise)
{
    // Either edit may be null. The lambdas capture nothing, so they convert to these plain
    // function pointers.
    struct Case {
        const char* name;
        void (*craft)(XmModule&);
        void (*bytes)(std::vector<uint8_t>&);
        const char* fault;  // "" when it passes
    };
    // Texts are compared whole, so rewording a fault means changing it here too. Instruments count
    // from 1 in them and patterns from 0. The header size 0x8107 is 33031, which as a signed
    // 16-bit number is -32505.
    const Case cases[] = {
        {"the song as written", nullptr, nullptr, ""},
        {"a volume sustain point at the point count", [](XmModule& m) { m.instruments[0].volume.sustain = 3; },
         nullptr, "instrument 1: volume envelope sustain point 3 past its 3 points"},
        {"a panning sustain point far past", [](XmModule& m) { m.instruments[0].panning.sustain = 255; }, nullptr,
         "instrument 1: panning envelope sustain point 255 past its 3 points"},
        {"a volume loop start past the points",
         [](XmModule& m) {
             // The end stays in range, so only the start can cause the fault.
             m.instruments[0].volume.loopStart = 200;
             m.instruments[0].volume.loopEnd = 1;
         },
         nullptr, "instrument 1: volume envelope loop start point 200 past its 3 points"},
        {"a loop end past the points, never reached",
         [](XmModule& m) {
             m.instruments[0].volume.loopStart = 0;
             m.instruments[0].volume.loopEnd = 200;
         },
         nullptr, ""},
        {"a sustain point of an envelope that is off",
         [](XmModule& m) {
             m.instruments[0].volume.points.clear();
             m.instruments[0].volume.sustain = 9;
         },
         nullptr, ""},
        {"a sustain point of a one-point envelope, which the player switches off",
         [](XmModule& m) {
             m.instruments[0].volume.points.resize(1);
             m.instruments[0].volume.sustain = 9;
         },
         nullptr, ""},
        {"13 points declared, of which the player keeps 12",
         [](XmModule& m) {
             XmEnvelope& e = m.instruments[0].volume;
             e.points.clear();
             for (uint16_t t = 0; t < 12; ++t)
                 e.points.push_back({uint16_t(t * 2), 32});
             // The declared count is set apart from the 12 points stored. Sustain point 12 would
             // fit 13 points, but the last one kept has index 11, so the check must use the
             // reduced count.
             e.pointCount = 13;
             e.sustain = 12;
         },
         nullptr, "instrument 1: volume envelope sustain point 12 past its 12 points"},
        {"an envelope position within the points an envelope holds",
         [](XmModule& m) { m.patterns[0].cells[2] = XmCell{0, 0, 0, 0x15, 0x1F}; }, nullptr, ""},
        {"an envelope position past them",
         [](XmModule& m) { m.patterns[0].cells[2] = XmCell{0, 0, 0, 0x15, 0x20}; }, nullptr,
         "pattern 0: envelope position L20 past the 32 points of an envelope"},
        {"an envelope position past them in a song without envelopes",
         [](XmModule& m) {
             // Both envelopes have to go, since the module counts as having envelopes while either
             // is left.
             m.instruments[0].volume = {};
             m.instruments[0].panning = {};
             m.patterns[0].cells[2] = XmCell{0, 0, 0, 0x15, 0xFF};
         },
         nullptr, ""},
        {"a note on the instrument without samples, after one with envelopes on its channel",
         [](XmModule& m) { m.patterns[0].cells[4] = XmCell{XmNote("D-4"), 2, 0x50, 0, 0}; }, nullptr,
         "pattern 0: instrument 2 without a sample for every note, in a module with envelopes"},
        {"a sample map entry past the module's samples", nullptr,
         [](std::vector<uint8_t>& b) { b[InstrumentAt(b) + 33 + 40] = 5; },
         "pattern 0: instrument 1 without a sample for every note, in a module with envelopes"},
        {"a note on the instrument without samples in a song without envelopes",
         [](XmModule& m) {
             m.instruments[0].volume = {};
             m.instruments[0].panning = {};
             m.patterns[0].cells[4] = XmCell{XmNote("D-4"), 2, 0x50, 0, 0};
         },
         nullptr, ""},
        {"sample headers of 41 bytes, read as 40", [](XmModule& m) { m.instruments[0].sampleHeaderSize = 41; },
         nullptr, "instrument 1: sample headers of 41 bytes, not 40"},
        {"an instrument header shorter than its fields", [](XmModule& m) { m.instruments[0].headerSize = 240; },
         nullptr, "instrument 1: header of 240 bytes"},
        {"an instrument header size the player reads as negative",
         [](XmModule& m) { m.instruments[0].headerSize = 0x8107; }, nullptr, "instrument 1: header of 33031 bytes"},
        {"an instrument without samples whose header has a part of the sample header size",
         [](XmModule& m) { m.instruments[1].headerSize = 31; }, nullptr, "instrument 2: header of 31 bytes"},
        {"an instrument header cut short", nullptr,
         [](std::vector<uint8_t>& b) { b.resize(InstrumentAt(b) + 100); }, "instrument 1: cut short"},
        {"sample data past the end of the file with an instrument after it",
         [](XmModule& m) { m.instruments[0].samples[0].headerLengthBytes = 1000000; }, nullptr,
         "instrument 1: sample data past the end of the file"},
        {"more instruments than the file holds, which the player reads as empty", nullptr,
         [](std::vector<uint8_t>& b) { Put16(b, 72, 3); }, ""},
        {"a pattern header too short for its fields", nullptr,
         [](std::vector<uint8_t>& b) { b[PatternAt] = 8; }, "pattern 0: header of 8 bytes"},
        {"no extended module, which the player refuses itself", nullptr,
         [](std::vector<uint8_t>& b) { b[0] = 'e'; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new song for each row keeps one row's damage out of the next.
        XmModule m = EnvelopeSong();
        if (c.craft)
            c.craft(m);
        std::vector<uint8_t> bytes = MakeXm(m);
        if (c.bytes)
            c.bytes(bytes);
        EXPECT_EQ(Fault(bytes), c.fault);
    }
}

TEST(XmCheck, TheShippedSongsPass)
{
    int songs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TESSARAN_DATA_DIR "/MUSIC")) {
        std::ifstream f(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_EQ(Fault(bytes), "") << entry.path();
        ++songs;
    }
    // Without this, an empty folder would let the test pass with nothing checked.
    EXPECT_GT(songs, 0);
}

}  // namespace
