// Writers of the two sound formats the game reads: RIFF WAVE (PCM, mono)
// for the effects and the extended module format (XM) for the music, both
// from plain descriptions in memory. Used by the tool that makes the game's
// sounds and by the tests that need crafted files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PCM WAVE file of 16-bit signed (bits 16) or 8-bit unsigned (bits 8)
// samples, channels interleaved; 16-bit values are cut to 8 bits for the
// latter.
std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, uint32_t rate, int bits = 16, int channels = 1);

struct XmSample {
    std::string name;
    std::vector<int16_t> data;
    bool loop = false;  // forward loop over loopStart .. loopStart + loopLength
    uint32_t loopStart = 0, loopLength = 0;  // samples
    uint8_t volume = 64;
    int8_t finetune = 0;  // 1/128 semitone
    uint8_t panning = 128;
    int8_t relativeNote = 0;
    // Crafted files: the length written in the header, in bytes, when not
    // that of the data (the data written stays the data).
    int64_t headerLengthBytes = -1;
};

struct XmEnvelope {
    std::vector<std::pair<uint16_t, uint16_t>> points;  // (tick, value 0..64), at most 12
    int sustain = -1;  // point number, -1 none
    int loopStart = -1, loopEnd = -1;  // point numbers, -1 no loop
    // Crafted files: the point count written when not that of the points.
    int pointCount = -1;
    bool on() const { return !points.empty(); }
};

struct XmInstrument {
    std::string name;
    std::vector<XmSample> samples;  // the first plays every note
    XmEnvelope volume, panning;
    uint16_t fadeout = 0;
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
    // Crafted files: the header size and the sample header size written
    // when not the usual 263 (29 without samples) and 40.
    int64_t headerSize = -1, sampleHeaderSize = -1;
};

constexpr uint8_t XmKeyOff = 97;

struct XmCell {
    uint8_t note = 0;        // 1 = C-0 .. 96, XmKeyOff; 0 none
    uint8_t instrument = 0;  // 1-based; 0 none
    uint8_t volume = 0;      // volume column: 0x10 + 0..64 sets the volume; 0 none
    uint8_t effect = 0, param = 0;
};

struct XmPattern {
    int rows = 64;
    std::vector<XmCell> cells;  // rows x channels, row by row
};

struct XmModule {
    std::string name;
    int channels = 8;
    uint16_t restart = 0;
    uint16_t speed = 6, bpm = 125;
    std::vector<uint8_t> orders;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

std::vector<uint8_t> MakeXm(const XmModule& module);

// The relative note and finetune under which note C-4 plays a sample at
// rate Hz (C-4 plays at 8,363 Hz with both 0).
void XmTuning(double rate, int8_t& relativeNote, int8_t& finetune);
// The note number (1 = C-0) of a name such as "C-4", "F#5" or "Bb3"; 0 for
// an unknown name.
uint8_t XmNote(const std::string& name);

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
