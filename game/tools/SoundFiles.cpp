/*
 * Lays out WAVE and XM files byte by byte in memory and puts finished bytes on disk. Everything is
 * appended to one growing buffer, so the order of the calls is the file layout, and a size must be
 * known before the data it describes. MakeXm writes the module header, then lets helpers append
 * the patterns and instruments to the same buffer. Override fields of zero or more replace
 * computed counts and sizes without changing the sample data written.
 */
#include "tools/SoundFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Multi-byte values go out low byte first, whatever the byte order of the machine.
struct Bytes {
    std::vector<uint8_t> b;
    void u8(unsigned v) { b.push_back(uint8_t(v)); }
    void u16(unsigned v)
    {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Exactly width bytes: longer text is cut, shorter text padded, and no terminator is added.
    void text(const std::string& s, size_t width, char pad = 0)
    {
        for (size_t i = 0; i < width; ++i)
            u8(i < s.size() ? uint8_t(s[i]) : uint8_t(pad));
    }
    void zeros(size_t n) { b.insert(b.end(), n, 0); }
};

void Envelope(Bytes& out, const XmEnvelope& e)
{
    // All 12 slots are written even when unused, because the fields behind them sit at fixed
    // offsets.
    for (size_t i = 0; i < 12; ++i) {
        out.u16(i < e.points.size() ? e.points[i].first : 0);
        out.u16(i < e.points.size() ? e.points[i].second : 0);
    }
}

uint8_t EnvelopeType(const XmEnvelope& e)
{
    return uint8_t((e.on() ? 1 : 0) | (e.sustain >= 0 ? 2 : 0) | (e.loopStart >= 0 ? 4 : 0));
}

uint8_t PointCount(const XmEnvelope& e)
{
    return uint8_t(e.pointCount >= 0 ? e.pointCount : int(std::min<size_t>(e.points.size(), 12)));
}

void Pattern(Bytes& out, const XmPattern& p, int channels)
{
    // Packed apart first, since the header in front of the cells holds their packed size.
    Bytes data;
    for (int i = 0; i < p.rows * channels; ++i) {
        // Cells missing from a short list count as empty, and each still takes one byte, 0x80.
        const XmCell c = size_t(i) < p.cells.size() ? p.cells[size_t(i)] : XmCell{};
        const uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
        uint8_t mask = 0;
        for (int f = 0; f < 5; ++f)
            if (fields[f] != 0)
                mask |= uint8_t(1 << f);
        // A full cell goes without a mask byte. The reader tells the two forms apart by the top
        // bit of the first byte, so a note here must stay below 0x80.
        if (mask == 0x1F) {
            for (uint8_t f : fields)
                data.u8(f);
            continue;
        }
        // Note 49 with instrument 1 and nothing else gives mask 3 and the bytes 0x83, 49, 1.
        data.u8(0x80u | mask);
        for (int f = 0; f < 5; ++f)
            if (mask & (1 << f))
                data.u8(fields[f]);
    }
    out.u32(9);
    out.u8(0);
    out.u16(unsigned(p.rows));
    out.u16(unsigned(data.b.size()));
    out.b.insert(out.b.end(), data.b.begin(), data.b.end());
}

void Instrument(Bytes& out, const XmInstrument& in)
{
    const size_t start = out.b.size();
    const bool hasSamples = !in.samples.empty();
    const uint32_t size = in.headerSize >= 0 ? uint32_t(in.headerSize) : hasSamples ? 263 : 29;
    out.u32(size);
    out.text(in.name, 22);
    out.u8(0);
    out.u16(unsigned(in.samples.size()));
    if (!hasSamples) {
        // The 29 bytes are already out; the maximum keeps the unsigned subtraction from wrapping
        // for a smaller size.
        out.zeros(std::max<size_t>(size, 29) - 29);
        return;
    }
    out.u32(in.sampleHeaderSize >= 0 ? uint32_t(in.sampleHeaderSize) : 40);
    out.zeros(96);  // every note plays sample 0
    Envelope(out, in.volume);
    Envelope(out, in.panning);
    out.u8(PointCount(in.volume));
    out.u8(PointCount(in.panning));
    for (const XmEnvelope* e : {&in.volume, &in.panning}) {
        // An absent point (-1) is written as 0; the type bits below tell whether it counts.
        out.u8(unsigned(std::max(e->sustain, 0)));
        out.u8(unsigned(std::max(e->loopStart, 0)));
        out.u8(unsigned(std::max(e->loopEnd, 0)));
    }
    out.u8(EnvelopeType(in.volume));
    out.u8(EnvelopeType(in.panning));
    out.u8(in.vibratoType);
    out.u8(in.vibratoSweep);
    out.u8(in.vibratoDepth);
    out.u8(in.vibratoRate);
    out.u16(in.fadeout);
    // The header's rest (or none when a crafted size is shorter than its fields).
    const size_t written = out.b.size() - start;
    // With the usual 263, 241 bytes are written by here and 22 zeros follow.
    out.zeros(size > written ? size - written : 0);
    for (const XmSample& s : in.samples) {
        const uint32_t bytes = uint32_t(s.data.size() * 2);
        out.u32(s.headerLengthBytes >= 0 ? uint32_t(s.headerLengthBytes) : bytes);
        out.u32(s.loop ? s.loopStart * 2 : 0);
        out.u32(s.loop ? s.loopLength * 2 : 0);
        out.u8(s.volume);
        out.u8(uint8_t(s.finetune));
        out.u8((s.loop ? 1u : 0u) | 0x10u);
        out.u8(s.panning);
        out.u8(uint8_t(s.relativeNote));
        out.u8(0);
        out.text(s.name, 22);
    }
    // Sample data as differences of neighbouring 16-bit values.
    for (const XmSample& s : in.samples) {
        // Starts at 0 for each sample. Differences wrap at 16 bits: 30000 to -30000 is stored as
        // 5536, and adding that back wraps to -30000.
        int16_t previous = 0;
        for (int16_t v : s.data) {
            out.u16(uint16_t(int16_t(v - previous)));
            previous = v;
        }
    }
}

}  // namespace

std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, uint32_t rate, int bits, int channels)
{
    const uint32_t bytesPerSample = bits == 8 ? 1 : 2;
    const uint32_t frameBytes = bytesPerSample * uint32_t(channels);
    const uint32_t dataBytes = uint32_t(samples.size()) * bytesPerSample;
    Bytes out;
    out.text("RIFF", 4);
    // 36 covers "WAVE" (4), the format chunk (24) and the data chunk's header (8). The pad byte
    // counts here but not in the data size: three 8-bit samples give 40 and 3.
    out.u32(36 + dataBytes + (dataBytes & 1));
    out.text("WAVE", 4);
    out.text("fmt ", 4);
    out.u32(16);
    out.u16(1);  // PCM
    out.u16(unsigned(channels));
    out.u32(rate);
    out.u32(rate * frameBytes);
    out.u16(frameBytes);
    out.u16(bytesPerSample * 8);
    out.text("data", 4);
    out.u32(dataBytes);
    for (int16_t v : samples) {
        // Keeps the high byte and moves the middle to 128: -32768 becomes 0, 32767 becomes 255.
        if (bits == 8)
            out.u8(uint8_t((v >> 8) + 128));
        else
            out.u16(uint16_t(v));
    }
    if (dataBytes & 1)
        out.u8(0);
    return out.b;
}

std::vector<uint8_t> MakeXm(const XmModule& m)
{
    Bytes out;
    out.text("Extended Module: ", 17);
    out.text(m.name, 20);
    out.u8(0x1A);
    out.text("tessaran mksounds", 20, ' ');
    out.u16(0x0104);
    // Counted from this field on: 4 bytes for itself, 16 for the eight values below and 256 for
    // the order table.
    out.u32(276);
    out.u16(unsigned(m.orders.size()));
    out.u16(m.restart);
    out.u16(unsigned(m.channels));
    out.u16(unsigned(m.patterns.size()));
    out.u16(unsigned(m.instruments.size()));
    out.u16(1);  // linear frequencies
    out.u16(m.speed);
    out.u16(m.bpm);
    for (size_t i = 0; i < 256; ++i)
        out.u8(i < m.orders.size() ? m.orders[i] : 0);
    for (const XmPattern& p : m.patterns)
        Pattern(out, p, m.channels);
    for (const XmInstrument& in : m.instruments)
        Instrument(out, in);
    return out.b;
}

void XmTuning(double rate, int8_t& relativeNote, int8_t& finetune)
{
    const double semitones = 12.0 * std::log2(rate / 8363.0);
    // 44100 Hz lies 28.78 semitones above 8363 Hz, which gives relative note 29 and finetune -28.
    const int whole = int(std::lround(semitones));
    relativeNote = int8_t(whole);
    finetune = int8_t(std::clamp(long(std::lround((semitones - whole) * 128.0)), -128L, 127L));
}

uint8_t XmNote(const std::string& name)
{
    // Semitones above C, since octaves begin at C while the letters index from A.
    static const int Offsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        return 0;
    int semitone = Offsets[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b')
        --semitone, ++i;
    else if (name[i] == '-')
        ++i;
    // Exactly one octave digit must be left, so "C4" passes like "C-4", while "C#" fails on length
    // before name[i] is compared.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '7')
        return 0;
    // "Bb3" gives 36 + 10 + 1 = 47. The range check drops "Cb0" (0) and "B#7" (97, which would
    // read as XmKeyOff).
    const int note = (name[i] - '0') * 12 + semitone + 1;
    return note >= 1 && note <= 96 ? uint8_t(note) : 0;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Written beside the target and renamed over it.
    const std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closed even after a short write; buffered data may fail to reach the disk only here, so the
    // result counts too.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
