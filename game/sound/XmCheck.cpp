#include "sound/XmCheck.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The module header: the header size counts from its own place.
constexpr uint64_t HeaderSizeAt = 60;
constexpr uint64_t HeaderFields = 20;  // header size .. tempo
constexpr uint32_t VersionOld = 0x0102, VersionPatternsFirst = 0x0104;

// An instrument header: size, name, type and sample count; with samples
// the sample header size, the sample map, the envelopes and the rest up to
// the fadeout follow.
constexpr uint32_t InstrumentBase = 29;
constexpr uint32_t InstrumentBaseWithSampleHeaderSize = 33;
constexpr uint32_t InstrumentFields = 241;
constexpr uint32_t SampleHeaderSizeAt = 29;
// The sample map: the instrument's sample for each of its notes.
constexpr uint32_t MapAt = 33, MapNotes = 96;
// The player reads every sample header as this many bytes.
constexpr uint32_t SampleHeaderBytes = 40;

struct EnvelopeFields {
    const char* name;
    uint32_t countAt, sustainAt, loopStartAt, typeAt;
};
constexpr EnvelopeFields Envelopes[] = {{"volume", 225, 227, 228, 233}, {"panning", 226, 230, 231, 234}};
constexpr uint8_t EnvelopeOn = 1, EnvelopeSustain = 2, EnvelopeLoop = 4;
// The points the player keeps of an envelope; one of fewer than two points
// it switches off.
constexpr uint32_t EnvelopePointsKept = 12, EnvelopePointsNeeded = 2;
// The points the player's envelope arrays hold, and the effect (Lxx) whose
// parameter it takes as a point number.
constexpr uint32_t EnvelopeArrayPoints = 32;
constexpr uint8_t EffectEnvelopePosition = 0x15;

// The note's fields present in a packed note (its first byte has bit 7 set).
constexpr uint8_t PackedNote = 0x80, HasInstrument = 0x02, HasEffect = 0x08, HasParameter = 0x10;
constexpr uint32_t InstrumentNumbers = 256;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Has(uint64_t at, uint64_t n) const { return at <= size_ && n <= size_ - at; }
    uint32_t U8(uint64_t at) const { return data_[at]; }
    uint32_t U16(uint64_t at) const { return data_[at] | uint32_t(data_[at + 1]) << 8; }
    uint32_t U32(uint64_t at) const { return U16(at) | U16(at + 2) << 16; }

private:
    const uint8_t* data_;
    size_t size_;
};

template <class... Args>
std::string Format(const char* format, Args... args)
{
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

class Walk {
public:
    // Over the bytes of a module whose header is there.
    explicit Walk(const Reader& in) : in_(in) {}

    std::string Run()
    {
        version_ = in_.U16(58);
        channels_ = in_.U16(68);
        const uint32_t patterns = in_.U16(70), instruments = in_.U16(72);
        at_ = HeaderSizeAt + in_.U32(HeaderSizeAt);
        std::string fault = version_ >= VersionPatternsFirst ? Patterns(patterns) : Instruments(instruments);
        if (fault.empty())
            fault = version_ >= VersionPatternsFirst ? Instruments(instruments) : Patterns(patterns);
        if (!fault.empty() || !envelopes_)
            return fault;
        if (positionEffect_)
            return Format("pattern %u: envelope position L%02X past the %u points of an envelope", positionPattern_,
                          positionParameter_, EnvelopeArrayPoints);
        // A note on an instrument that gives it no sample leaves the voice
        // with the envelopes of the instrument before, which the player
        // then starts over the points of the new one.
        for (uint32_t k = 1; k < InstrumentNumbers && k <= instruments; ++k) {
            if (firstPattern_[k] < 0)
                continue;
            const Instrument in = k <= instruments_.size() ? instruments_[k - 1] : Instrument{};
            if (in.samples == 0 || in.firstSample + in.highestMapEntry >= samples_)
                return Format("pattern %d: instrument %u without a sample for every note, in a module with envelopes",
                              firstPattern_[k], k);
        }
        return {};
    }

private:
    std::string Patterns(uint32_t count)
    {
        const bool old = version_ == VersionOld;
        const uint32_t fields = old ? 8 : 9;
        for (uint32_t p = 0; p < count; ++p) {
            if (!in_.Has(at_, fields))
                return Format("pattern %u: cut short", p);
            const uint32_t headerSize = in_.U32(at_);
            if (headerSize < fields || !in_.Has(at_, headerSize))
                return Format("pattern %u: header of %u bytes", p, headerSize);
            const uint32_t rows = old ? in_.U8(at_ + 5) + 1 : in_.U16(at_ + 5);
            const uint32_t packed = in_.U16(at_ + (old ? 6 : 7));
            at_ += headerSize;
            if (!in_.Has(at_, packed))
                return Format("pattern %u: cut short", p);
            std::string fault = Notes(p, uint64_t(rows) * channels_, packed);
            if (!fault.empty())
                return fault;
            at_ += packed;
        }
        return {};
    }

    // The notes of a pattern as the player reads them: one after the other
    // while its packed data last, at most a note per row and channel.
    std::string Notes(uint32_t pattern, uint64_t notes, uint32_t packed)
    {
        uint64_t at = at_;
        const uint64_t end = at_ + packed;
        for (uint64_t n = 0; n < notes && at < end; ++n) {
            const uint32_t first = in_.U8(at);
            // The fields of the note, in order: note, instrument, volume,
            // effect, parameter; all five when it is not packed.
            const uint32_t present = first & PackedNote ? first : 0x1F;
            uint64_t field = first & PackedNote ? at + 1 : at;
            uint32_t instrument = 0, effect = 0, parameter = 0;
            for (uint32_t bit = 1; bit <= HasParameter; bit <<= 1) {
                if (!(present & bit))
                    continue;
                if (!in_.Has(field, 1))
                    return Format("pattern %u: cut short", pattern);
                if (bit == HasInstrument)
                    instrument = in_.U8(field);
                else if (bit == HasEffect)
                    effect = in_.U8(field);
                else if (bit == HasParameter)
                    parameter = in_.U8(field);
                ++field;
            }
            at = field;
            if (firstPattern_[instrument] < 0)
                firstPattern_[instrument] = int32_t(pattern);
            if (effect == EffectEnvelopePosition && parameter >= EnvelopeArrayPoints && !positionEffect_) {
                positionEffect_ = true;
                positionPattern_ = pattern;
                positionParameter_ = parameter;
            }
        }
        return {};
    }

    std::string Instruments(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            // Instruments the file ends before are read by the player as
            // empty ones.
            if (!in_.Has(at_, 1))
                return {};
            Instrument& record = instruments_.emplace_back();
            record.firstSample = uint32_t(samples_);
            if (!in_.Has(at_, InstrumentBase))
                return Format("instrument %u: cut short", i + 1);
            const uint32_t size = in_.U32(at_);
            const uint32_t samples = in_.U16(at_ + 27);
            // The player takes the header size as a signed 16-bit number
            // and reads the sample header size when it is above 29.
            const bool sized = int16_t(uint16_t(size)) > int16_t(InstrumentBase);
            if (samples == 0) {
                if (size != InstrumentBase && (size < InstrumentBaseWithSampleHeaderSize || !sized))
                    return Format("instrument %u: header of %u bytes", i + 1, size);
                if (!in_.Has(at_, size))
                    return Format("instrument %u: cut short", i + 1);
                at_ += size;
                continue;
            }
            if (samples > MapNotes)
                return Format("instrument %u: %u samples, more than its %u notes can play", i + 1, samples, MapNotes);
            if (size < InstrumentFields || !sized)
                return Format("instrument %u: header of %u bytes", i + 1, size);
            if (!in_.Has(at_, size))
                return Format("instrument %u: cut short", i + 1);
            const uint32_t sampleHeader = in_.U32(at_ + SampleHeaderSizeAt);
            if (sampleHeader != SampleHeaderBytes)
                return Format("instrument %u: sample headers of %u bytes, not %u", i + 1, sampleHeader,
                              SampleHeaderBytes);
            std::string fault = EnvelopeFault(i + 1);
            if (!fault.empty())
                return fault;
            record.samples = samples;
            samples_ += samples;
            for (uint32_t note = 0; note < MapNotes; ++note)
                record.highestMapEntry = std::max(record.highestMapEntry, in_.U8(at_ + MapAt + note));
            at_ += size;
            const uint64_t headers = uint64_t(samples) * SampleHeaderBytes;
            if (!in_.Has(at_, headers))
                return Format("instrument %u: cut short", i + 1);
            uint64_t data = 0;
            for (uint32_t s = 0; s < samples; ++s)
                data += in_.U32(at_ + uint64_t(s) * SampleHeaderBytes);
            at_ += headers;
            // Older versions keep the sample data after the patterns. The
            // player's reader stops at the end of the file, so instruments
            // after data that runs past it are not where the file says.
            if (version_ >= VersionPatternsFirst) {
                if (!in_.Has(at_, data) && i + 1 < count)
                    return Format("instrument %u: sample data past the end of the file", i + 1);
                at_ += data;
            }
        }
        return {};
    }

    // The envelopes of the instrument header at at_, as the player keeps
    // them: a sustain point or loop start must be one of their points.
    std::string EnvelopeFault(uint32_t instrument)
    {
        for (const EnvelopeFields& e : Envelopes) {
            const uint32_t type = in_.U8(at_ + e.typeAt);
            const uint32_t points = std::min(in_.U8(at_ + e.countAt), EnvelopePointsKept);
            if (!(type & EnvelopeOn) || points < EnvelopePointsNeeded)
                continue;
            envelopes_ = true;
            const struct {
                uint8_t flag;
                const char* name;
                uint32_t at;
            } uses[] = {{EnvelopeSustain, "sustain", e.sustainAt}, {EnvelopeLoop, "loop start", e.loopStartAt}};
            for (const auto& use : uses) {
                const uint32_t point = in_.U8(at_ + use.at);
                if ((type & use.flag) && point >= points)
                    return Format("instrument %u: %s envelope %s point %u past its %u points", instrument, e.name,
                                  use.name, point, points);
            }
        }
        return {};
    }

    // What the instruments give the notes: their samples are numbered on
    // from the instruments before, and the map names them from the first.
    struct Instrument {
        uint32_t firstSample = 0, samples = 0, highestMapEntry = 0;
    };

    Reader in_;
    uint64_t at_ = 0;
    uint32_t version_ = 0, channels_ = 0;
    std::vector<Instrument> instruments_;
    uint64_t samples_ = 0;
    // The first pattern that names each instrument number, or -1.
    std::array<int32_t, InstrumentNumbers> firstPattern_ = Unnamed();
    static std::array<int32_t, InstrumentNumbers> Unnamed()
    {
        std::array<int32_t, InstrumentNumbers> a;
        a.fill(-1);
        return a;
    }
    bool envelopes_ = false;
    bool positionEffect_ = false;
    uint32_t positionPattern_ = 0, positionParameter_ = 0;
};

}  // namespace

std::string XmModuleFault(const uint8_t* data, size_t size)
{
    static const char Id[] = "Extended Module: ";
    constexpr size_t IdLength = sizeof Id - 1;
    constexpr size_t IdEndAt = 37;
    const Reader in(data, size);
    if (!in.Has(0, HeaderSizeAt + HeaderFields) || std::memcmp(data, Id, IdLength) != 0 || in.U8(IdEndAt) != 0x1A)
        return {};
    const uint32_t version = in.U16(58);
    if (version < VersionOld || version > VersionPatternsFirst)
        return {};
    return Walk(in).Run();
}
