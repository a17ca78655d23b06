// The game's music: three songs written as chords, melodies and drum
// patterns, played by instruments synthesised here. Looped instruments loop
// over whole periods of every partial, so a loop joins without a seam; the
// others are struck sounds that die away inside their samples. Each song
// ends with its parts let go and a few quiet bars, and has no jump back.
#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "tools/EffectSynth.h"
#include "tools/SoundSynth.h"

namespace {

using namespace synth;

constexpr double MiddleC = 261.6255653005986;  // C-4

// The balance of the parts is set by the peaks of their samples: the
// player's volumes are heard on a compressed scale (half the volume is only
// 3.3 dB softer), so they only shape accents and fades.
constexpr double LeadPeak = 0.42, MalletPeak = 0.3, PadPeak = 0.2, BassPeak = 0.5;
constexpr double KickPeak = 0.55, SnarePeak = 0.36, HatPeak = 0.2;

// Tunes the sample so that each note plays at its pitch: its fundamental
// f0 recorded at rate Hz.
void Tune(XmSample& s, double rate, double f0)
{
    XmTuning(rate * MiddleC / f0, s.relativeNote, s.finetune);
}

XmSample Pcm(const std::string& name, Signal signal, double peak)
{
    Normalise(signal, peak);
    XmSample s;
    s.name = name;
    s.data = ToPcm(signal);
    return s;
}

// A plucked lead: a bright, loud start that settles over a quarter of a
// second into a loop of eight whole periods, with a gentle vibrato. The
// player holds it at full volume until it is let go, then it dies in 10
// ticks (the player starts an instrument's fade only where its volume
// envelope ends, so the release is in the envelope and the decay in the
// sample).
XmInstrument Lead(const std::string& name, double brightness, double evenShare)
{
    constexpr uint32_t Rate = 32000;
    constexpr int Period = 40;  // samples: 800 Hz
    constexpr double F0 = double(Rate) / Period;
    constexpr int HeadPeriods = 200, LoopPeriods = 8;
    const double headSeconds = HeadPeriods / F0;
    Signal s = Generate(Rate, (HeadPeriods + LoopPeriods) / F0, [&](double t) {
        // Louder and brighter at first, the loop's level and colour by the
        // end of the head.
        const double fresh = t < headSeconds ? std::pow(1.0 - t / headSeconds, 3) : 0.0;
        const double wave = Harmonics(F0, t, Rate * 0.44, [&](int k) {
            const double base = (k % 2 ? 1.0 : evenShare) / k * std::exp(-k / brightness);
            return base * (1.0 + 1.5 * fresh * std::min(1.0, k / 4.0));
        });
        return wave * (1.0 + fresh);
    });
    FadeEdges(s, Rate, 3, 0);
    XmSample smp = Pcm(name, s, LeadPeak);
    smp.loop = true;
    smp.loopStart = uint32_t(HeadPeriods * Period);
    smp.loopLength = uint32_t(LoopPeriods * Period);
    Tune(smp, Rate, F0);
    XmInstrument in;
    in.name = name;
    in.samples.push_back(smp);
    in.volume.points = {{0, 64}, {2, 64}, {12, 0}};
    in.volume.sustain = 1;
    in.vibratoType = 0;
    in.vibratoSweep = 60;
    in.vibratoDepth = 3;
    in.vibratoRate = 10;
    return in;
}

// A mallet: a struck bar with its fast-fading overtones at 4 and 10 times
// the fundamental.
XmInstrument Mallet(const std::string& name, double length)
{
    constexpr uint32_t Rate = 22050;
    const double f0 = NoteHz(73);  // C-6
    Signal s = Generate(Rate, length, [&](double t) {
        return std::sin(2 * Pi * f0 * t) * std::exp(-t / (length * 0.4)) +
               0.4 * std::sin(2 * Pi * f0 * 4 * t) * std::exp(-t / 0.03) +
               0.12 * std::sin(2 * Pi * f0 * 10 * t) * std::exp(-t / 0.008);
    });
    FadeEdges(s, Rate, 0.5, 30);
    XmSample smp = Pcm(name, s, MalletPeak);
    Tune(smp, Rate, f0);
    XmInstrument in;
    in.name = name;
    in.samples.push_back(smp);
    // Rings as struck until let go, then dies in 9 ticks.
    in.volume.points = {{0, 64}, {1, 64}, {10, 0}};
    in.volume.sustain = 1;
    return in;
}

// A pad: three detuned soft saws over a loop of 128, 127 and 129 periods, so
// every partial of each fits the loop whole; the attack is in the sample.
XmInstrument Pad(const std::string& name, double softness)
{
    constexpr uint32_t Rate = 22050;
    constexpr int Period = 84;  // samples: 262.5 Hz
    constexpr int LoopLength = Period * 128;
    constexpr int Head = 4410;
    const double loopSeconds = double(LoopLength) / Rate;
    const double f[3] = {128 / loopSeconds, 127 / loopSeconds, 129 / loopSeconds};
    const double phase[3] = {0.0, 1.3, 2.1};
    Signal s(Head + LoopLength);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / Rate;
        double v = 0;
        for (int j = 0; j < 3; ++j)
            v += Harmonics(f[j], t, 5000, [&](int k) { return std::exp(-k / softness) / k; }, phase[j]);
        const double rise = i < size_t(Head) ? 0.5 - 0.5 * std::cos(Pi * double(i) / Head) : 1.0;
        s[i] = v * rise;
    }
    XmSample smp = Pcm(name, s, PadPeak);
    smp.loop = true;
    smp.loopStart = Head;
    smp.loopLength = LoopLength;
    Tune(smp, Rate, f[0]);
    XmInstrument in;
    in.name = name;
    in.samples.push_back(smp);
    // Let go, it dies in 20 ticks.
    in.volume.points = {{0, 64}, {10, 64}, {30, 0}};
    in.volume.sustain = 1;
    return in;
}

// A plucked bass: a saw whose brightness falls quickly, over a sine an
// octave below.
XmInstrument Bass(const std::string& name)
{
    constexpr uint32_t Rate = 11025;
    const double f0 = NoteHz(25);  // C-2
    Signal s = Generate(Rate, 0.7, [&](double t) {
        const double bright = 2.0 + 14.0 * std::exp(-t / 0.07);
        const double saw = Harmonics(f0, t, Rate * 0.45, [&](int k) { return std::exp(-k / bright) / k; });
        return (saw + 0.6 * std::sin(2 * Pi * f0 * t)) * std::exp(-t / 0.35);
    });
    FadeEdges(s, Rate, 3, 60);
    XmSample smp = Pcm(name, s, BassPeak);
    Tune(smp, Rate, f0);
    XmInstrument in;
    in.name = name;
    in.samples.push_back(smp);
    // Let go, it dies in 6 ticks.
    in.volume.points = {{0, 64}, {1, 64}, {7, 0}};
    in.volume.sustain = 1;
    return in;
}

XmInstrument Drum(const std::string& name, uint32_t rate, Signal s, double peak, double fadeInMs, double fadeOutMs)
{
    FadeEdges(s, rate, fadeInMs, fadeOutMs);
    XmSample smp = Pcm(name, s, peak);
    XmTuning(rate, smp.relativeNote, smp.finetune);  // C-4 plays it at its rate
    XmInstrument in;
    in.name = name;
    in.samples.push_back(smp);
    return in;
}

XmInstrument Kick()
{
    constexpr uint32_t Rate = 22050;
    double phase = 0;
    Noise noise(0x4B1Cu);
    LowPass lp;
    return Drum("kick", Rate, Generate(Rate, 0.32, [&](double t) {
                    const double f = 48 + 110 * std::exp(-t / 0.035);
                    phase += 2 * Pi * f / Rate;
                    const double click = lp.Step(noise.Next(), 3000, Rate) * std::exp(-t / 0.003);
                    return std::sin(phase) * std::exp(-t / 0.16) + 0.3 * click;
                }),
                KickPeak, 0.5, 30);
}

XmInstrument Snare()
{
    constexpr uint32_t Rate = 22050;
    Noise noise(0x5A4Eu);
    LowPass lp;
    HighPass hp;
    return Drum("snare", Rate, Generate(Rate, 0.22, [&](double t) {
                    const double tone = 0.6 * std::sin(2 * Pi * 190 * t) * std::exp(-t / 0.05);
                    const double rattle = lp.Step(hp.Step(noise.Next(), 1200, Rate), 7000, Rate) * std::exp(-t / 0.07);
                    return tone + 1.6 * rattle;
                }),
                SnarePeak, 0.5, 30);
}

XmInstrument Hat()
{
    constexpr uint32_t Rate = 22050;
    Noise noise(0x4A7u);
    HighPass hp, hp2;
    return Drum("hat", Rate, Generate(Rate, 0.07, [&](double t) {
                    return hp2.Step(hp.Step(noise.Next(), 7000, Rate), 5000, Rate) * std::exp(-t / 0.018);
                }),
                HatPeak, 0.3, 10);
}

// ---- writing songs ----

// Channels of every song.
constexpr int LeadA = 0, LeadB = 1;
constexpr int Mallet0 = 2, MalletCount = 3;
constexpr int Pad0 = 5;  // two sets of three, taking turns bar by bar
constexpr int BassA = 11, BassB = 12;
// Drums cannot be let go (without an envelope a release cuts them): kick
// and snare take turns on two channels each, so a hit rings out in full.
constexpr int KickChannel = 13, SnareChannel = 15, HatChannel = 17;
constexpr int Channels = 18;

// Instruments of every song, 1-based as the patterns name them.
enum Instrument : uint8_t { LeadInstrument = 1, MalletInstrument, PadInstrument, BassInstrument, KickInstrument, SnareInstrument, HatInstrument };

constexpr int RowsPerBar = 16, BarsPerPattern = 4;

// Pitch classes of a chord name such as "F", "Dm", "Bb", "C#m" or "G7".
std::vector<int> ChordTones(const std::string& chord, int& root)
{
    root = XmNote(chord.substr(0, chord.size() > 1 && (chord[1] == '#' || chord[1] == 'b') ? 2 : 1) + "4") - 1;
    const std::string quality = chord.substr(chord.size() > 1 && (chord[1] == '#' || chord[1] == 'b') ? 2 : 1);
    std::vector<int> intervals = {0, 4, 7};
    if (quality == "m")
        intervals = {0, 3, 7};
    else if (quality == "7")
        intervals = {0, 4, 7, 10};
    std::vector<int> tones;
    for (int i : intervals)
        tones.push_back((root + i) % 12);
    return tones;
}

struct Section {
    std::array<std::string, 4> chords;  // an empty one: nothing new in that bar
    std::array<std::string, 4> melody;  // 16 steps a bar: note, "." or "^" (release)
    std::string bass;                   // 16 steps: R root, 5 fifth, O octave, "."
    std::string arp;                    // 16 steps: index into the chord's notes, "."
    std::string kick, snare, hat;       // 16 steps: X accent, x, o soft, "."
    bool pad = true;
};

std::vector<std::string> Steps(const std::string& bar)
{
    std::vector<std::string> steps;
    std::istringstream in(bar);
    for (std::string token; in >> token;)
        if (token != "|")
            steps.push_back(token);
    steps.resize(RowsPerBar, ".");
    return steps;
}

struct Voices {
    int melodyChannel = LeadB;
    int bassChannel = BassB;
    int malletTurn = 0;
    int padSet = 1;
    int kickTurn = 0, snareTurn = 0;
    std::array<int, 3> padNotes = {52, 55, 60};  // from C-0: E-4 G-4 C-5
};

class SongWriter {
public:
    SongWriter(const std::string& name, uint16_t bpm, int melodyVolume)
        : melodyVolume(melodyVolume)
    {
        m.name = name;
        m.channels = Channels;
        m.speed = 6;
        m.bpm = bpm;
        m.instruments = {Lead("lead", 6.0, 0.45), Mallet("mallet", 0.6), Pad("pad", 5.0), Bass("bass"), Kick(),
                         Snare(), Hat()};
    }

    void SetLead(XmInstrument lead) { m.instruments[LeadInstrument - 1] = std::move(lead); }

    // Appends a section as the next pattern, played in the order written:
    // a section heard twice is written twice, so which channel holds which
    // note always follows from the pattern before.
    void Add(const Section& s, int bars = BarsPerPattern)
    {
        XmPattern p;
        p.rows = RowsPerBar * bars;
        p.cells.assign(size_t(p.rows * Channels), XmCell{});
        pattern = &p;
        for (int bar = 0; bar < bars; ++bar)
            AddBar(s, bar);
        m.patterns.push_back(std::move(p));
    }

    // Lets every sounding note go at the given row of the last pattern.
    void ReleaseAll(int row)
    {
        XmPattern& p = m.patterns.back();
        for (int ch : {LeadA, LeadB, Pad0, Pad0 + 1, Pad0 + 2, Pad0 + 3, Pad0 + 4, Pad0 + 5})
            p.cells[size_t(row * Channels + ch)].note = XmKeyOff;
    }

    XmModule Finish()
    {
        m.orders.clear();
        for (size_t i = 0; i < m.patterns.size(); ++i)
            m.orders.push_back(uint8_t(i));
        return m;
    }

private:
    XmCell& At(int row, int channel) { return pattern->cells[size_t(row * Channels + channel)]; }

    void Put(int row, int channel, int note, uint8_t instrument, int volume, int pan = -1)
    {
        XmCell& c = At(row, channel);
        c.note = uint8_t(note);
        c.instrument = instrument;
        c.volume = uint8_t(0x10 + std::clamp(volume, 0, 64));
        if (pan >= 0) {
            c.effect = 0x08;
            c.param = uint8_t(pan);
        }
    }

    void AddBar(const Section& s, int bar)
    {
        const int row0 = bar * RowsPerBar;
        const std::vector<std::string> melody = Steps(s.melody[size_t(bar)]);
        for (int i = 0; i < RowsPerBar; ++i) {
            const std::string& step = melody[size_t(i)];
            if (step == ".")
                continue;
            if (step == "^") {
                At(row0 + i, v.melodyChannel).note = XmKeyOff;
                continue;
            }
            // The note before fades out while this one starts on the other
            // channel.
            At(row0 + i, v.melodyChannel).note = XmKeyOff;
            v.melodyChannel = v.melodyChannel == LeadA ? LeadB : LeadA;
            Put(row0 + i, v.melodyChannel, XmNote(step), LeadInstrument, melodyVolume);
        }

        // Bars without a chord carry the melody alone.
        if (s.chords[size_t(bar)].empty())
            return;
        int root = 0;
        const std::vector<int> tones = ChordTones(s.chords[size_t(bar)], root);
        if (s.pad)
            AddPad(row0, tones);

        const std::vector<std::string> bass = Steps(s.bass);
        // Notes counted from C-0 here; the patterns count from 1.
        int bassRoot = 24 + root % 12;  // E-2 .. D#3
        if (bassRoot < 28)
            bassRoot += 12;
        for (int i = 0; i < RowsPerBar; ++i) {
            const std::string& step = bass[size_t(i)];
            const int offset = step == "R" ? 0 : step == "5" ? 7 : step == "O" ? 12 : -1;
            if (offset < 0)
                continue;
            // The note before dies away on its channel while this one starts.
            At(row0 + i, v.bassChannel).note = XmKeyOff;
            v.bassChannel = v.bassChannel == BassA ? BassB : BassA;
            Put(row0 + i, v.bassChannel, bassRoot + offset + 1, BassInstrument, i == 0 ? 64 : 52);
        }

        // The mallet's notes: the chord from the fifth octave up.
        std::vector<int> arpNotes;
        for (int octave = 0; octave < 2; ++octave)
            for (int t : tones)
                arpNotes.push_back(60 + octave * 12 + t + 1);  // from C-5
        std::sort(arpNotes.begin(), arpNotes.end());
        const std::vector<std::string> arp = Steps(s.arp);
        for (int i = 0; i < RowsPerBar; ++i) {
            const std::string& step = arp[size_t(i)];
            if (step == ".")
                continue;
            const int k = std::clamp(std::stoi(step), 0, int(arpNotes.size()) - 1);
            const int channel = Mallet0 + v.malletTurn;
            v.malletTurn = (v.malletTurn + 1) % MalletCount;
            // The oldest note is let go on the channel that plays next.
            At(row0 + i, Mallet0 + v.malletTurn).note = XmKeyOff;
            const int pans[MalletCount] = {0x60, 0x80, 0xA0};
            Put(row0 + i, channel, arpNotes[size_t(k)], MalletInstrument, 56, pans[channel - Mallet0]);
        }

        Drums(row0, s.kick, KickChannel, &v.kickTurn, KickInstrument, -1);
        Drums(row0, s.snare, SnareChannel, &v.snareTurn, SnareInstrument, 0x74);
        Drums(row0, s.hat, HatChannel, nullptr, HatInstrument, 0xA8);
    }

    void AddPad(int row0, const std::vector<int>& tones)
    {
        // Three chord notes near the ones before, on the set that rested.
        std::array<int, 3> pcs = {tones[tones.size() > 3 ? 1 : 0], tones[tones.size() > 3 ? 2 : 1],
                                  tones[tones.size() > 3 ? 3 : 2]};
        std::sort(pcs.begin(), pcs.end());
        std::array<int, 3> best{};
        int bestCost = 1 << 30;
        do {
            std::array<int, 3> notes{};
            int cost = 0;
            for (int j = 0; j < 3; ++j) {
                int n = v.padNotes[size_t(j)] - 6;
                while (n % 12 != pcs[size_t(j)])
                    ++n;
                // C-4 .. A-5: the pad's loop plays at most 1.7 times its rate.
                while (n > 69)
                    n -= 12;
                while (n < 48)
                    n += 12;
                notes[size_t(j)] = n;
                cost += std::abs(n - v.padNotes[size_t(j)]);
            }
            if (cost < bestCost) {
                bestCost = cost;
                best = notes;
            }
        } while (std::next_permutation(pcs.begin(), pcs.end()));
        const int resting = v.padSet;
        v.padSet = 1 - v.padSet;
        const int pans[3] = {0x58, 0x80, 0xA8};
        for (int j = 0; j < 3; ++j) {
            At(row0, Pad0 + resting * 3 + j).note = XmKeyOff;
            Put(row0, Pad0 + v.padSet * 3 + j, best[size_t(j)] + 1, PadInstrument, 64, pans[j]);
        }
        v.padNotes = best;
    }

    // Hits on channel, or on channel and the next in turn.
    void Drums(int row0, const std::string& pattern, int channel, int* turn, uint8_t instrument, int pan)
    {
        const std::vector<std::string> steps = Steps(pattern);
        for (int i = 0; i < RowsPerBar; ++i) {
            const std::string& step = steps[size_t(i)];
            const int level = step == "X" ? 64 : step == "x" ? 48 : step == "o" ? 32 : -1;
            if (level < 0)
                continue;
            int ch = channel;
            if (turn) {
                ch += *turn;
                *turn = 1 - *turn;
            }
            Put(row0 + i, ch, 49, instrument, level, pan);
        }
    }

    XmModule m;
    XmPattern* pattern = nullptr;
    Voices v;
    int melodyVolume;
};

const std::array<std::string, 4> NoMelody = {"", "", "", ""};

XmModule Smells()
{
    SongWriter w("Smells", 120, 64);
    const std::string bass = "R . . . . . R . O . . . R . 5 .";
    const std::string arp = "0 . 1 . 2 . 3 . 4 . 3 . 2 . 1 .";
    const std::string kick = "X . . . . . . . X . x . . . . .";
    const std::string snare = ". . . . X . . . . . . . X . . o";
    const std::string hat = "x . o . x . o . x . o . x . o .";
    const std::array<std::string, 4> verse = {"F", "Dm", "Bb", "C"};
    Section intro{verse, NoMelody, bass, arp, "", "", hat};
    Section a{verse,
              {"A4 . C5 . | F5 . . . | E5 . F5 . | G5 . . .", "A5 . . . | G5 . F5 . | D5 . . . | . . . .",
               "D5 . F5 . | Bb5 . . . | A5 . G5 . | F5 . . .", "E5 . . . | G5 . . . | C5 . . . | . . . ."},
              bass, "", kick, snare, hat};
    Section a2{verse,
               {"A4 . C5 . | F5 . . . | E5 . F5 . | A5 . . .", "C6 . . . | A5 . G5 . | F5 . D5 . | F5 . . .",
                "D5 . . . | F5 . . . | Bb5 . A5 . | G5 . . .", "E5 . . . | . . G5 . | C6 . . . | . . . ."},
               bass, arp, kick, snare, hat};
    Section b{{"Bb", "C", "Am", "Dm"},
              {"D6 . . . | C6 . Bb5 . | A5 . . . | F5 . . .", "G5 . . . | E5 . G5 . | C6 . . . | . . . .",
               "C6 . . . | A5 . E5 . | A5 . . . | C6 . . .", "D6 . . . | A5 . F5 . | D5 . . . | . . . ."},
              bass, arp, kick, snare, hat};
    Section b2{{"Gm", "C", "F", "F"},
               {"Bb5 . . . | A5 . G5 . | D5 . G5 . | Bb5 . . .", "C6 . . . | Bb5 . A5 . | G5 . . . | E5 . . .",
                "F5 . . . | A5 . C6 . | A5 . . . | F5 . . .", "F5 . . . | . . . . | . . . . | ^ . . ."},
               bass, arp, kick, snare, hat};
    Section a3{verse,
               {"A4 . C5 . | F5 . . . | E5 . F5 . | A5 . . .", "C6 . . . | A5 . G5 . | F5 . D5 . | F5 . . .",
                "D5 . . . | F5 . . . | Bb5 . A5 . | G5 . . .", "E5 . . . | G5 . . . | F5 . . . | . . . ."},
               bass, arp, kick, snare, hat};
    Section outro{{"F", "", "", ""},
                  {"F5 . . . | . . . . | ^ . . . | . . . .", "", "", ""},
                  "", "", "X . . . . . . . . . . . . . . .", "", "x . o . x . o . . . . . . . . ."};
    for (const Section* section : {&intro, &a, &a2, &b, &b2, &a, &a3})
        w.Add(*section);
    // The outro holds one F for a bar and a half, then lets everything go
    // and dies away in the half bar left.
    w.Add(outro, 2);
    w.ReleaseAll(24);
    return w.Finish();
}

XmModule Meadow()
{
    SongWriter w("Meadow", 96, 60);
    w.SetLead(Lead("flute", 3.0, 0.2));
    const std::string bass = "R . . . . . . . 5 . . . . . . .";
    const std::string arp = "0 . 1 . 2 . 3 . 2 . 1 . 2 . 3 .";
    const std::string kick = "x . . . . . . . . . o . . . . .";
    const std::string snare = ". . . . . . . . o . . . . . . .";
    const std::string hat = "o . . . o . . . o . . . o . . .";
    Section intro{{"Am", "F", "C", "G"}, NoMelody, bass, arp, "", "", ""};
    Section a{{"Am", "F", "C", "G"},
              {"E5 . . . | . . . . | A5 . . . | C6 . B5 .", "A5 . . . | . . . . | F5 . . . | . . . .",
               "G5 . . . | E5 . . . | C5 . . . | E5 . . .", "D5 . . . | . . . . | . . . . | . . . ."},
              bass, arp, kick, snare, hat};
    Section a2{{"Am", "F", "G", "E"},
               {"E5 . . . | . . . . | A5 . . . | C6 . B5 .", "A5 . . . | C6 . . . | F6 . . . | E6 . D6 .",
                "D6 . . . | B5 . . . | G5 . . . | B5 . . .", "G#5 . . . | . . . . | E5 . . . | . . . ."},
               bass, arp, kick, snare, hat};
    Section b{{"Dm", "Am", "F", "E"},
              {"F5 . . . | A5 . . . | D6 . . . | C6 . . .", "C6 . . . | B5 . A5 . | E5 . . . | . . . .",
               "A5 . . . | G5 . F5 . | C5 . . . | F5 . . .", "E5 . . . | G#5 . . . | B5 . . . | . . . ."},
              bass, arp, kick, snare, hat};
    Section b2{{"Dm", "Am", "F", "E"},
               {"D6 . . . | C6 . A5 . | F5 . . . | A5 . . .", "E6 . . . | C6 . . . | A5 . . . | . . . .",
                "C6 . . . | A5 . F5 . | E5 . . . | D5 . . .", "E5 . . . | . . . . | G#5 . . . | B5 . . ."},
               bass, arp, kick, snare, hat};
    Section outro{{"Am", "", "", ""},
                  {"A5 . . . | . . . . | . . . . | ^ . . .", "", "", ""},
                  "R . . . . . . . . . . . . . . .", "0 . 1 . 2 . 3 . 4 . 5 . . . . .", "", "", ""};
    for (const Section* section : {&intro, &a, &a2, &b, &b2, &a, &a2})
        w.Add(*section);
    w.Add(outro, 2);
    w.ReleaseAll(16);
    return w.Finish();
}

XmModule Zigzag()
{
    SongWriter w("Zigzag", 140, 64);
    w.SetLead(Lead("zig", 9.0, 0.7));
    const std::string bass = "R . R . O . R . R . R . O . 5 .";
    const std::string kick = "X . . . x . . . X . . . x . . .";
    const std::string snare = ". . . . X . . . . . . . X . o .";
    const std::string hat = "x o o o x o o o x o o o x o o x";
    const std::string arp = "0 . . 2 . . 4 . . 2 . . 0 . 2 .";
    Section intro{{"Dm", "Bb", "F", "C"}, NoMelody, bass, "", kick, "", hat};
    intro.pad = false;
    Section a{{"Dm", "Bb", "F", "C"},
              {"D5 . D5 . | F5 . A5 . | . . G5 . | F5 . E5 .", "D5 . . . | . . Bb4 . | D5 . F5 . | . . . .",
               "C5 . C5 . | F5 . A5 . | . . C6 . | A5 . G5 .", "E5 . . . | G5 . . . | C5 . . . | . . . ."},
              bass, "", kick, snare, hat};
    Section a2{{"Dm", "Bb", "C", "A"},
               {"D5 . D5 . | F5 . A5 . | . . D6 . | C6 . A5 .", "Bb5 . . . | A5 . G5 . | F5 . D5 . | F5 . . .",
                "G5 . . . | E5 . G5 . | C6 . . . | Bb5 . . .", "A5 . . . | E5 . . . | C#5 . . . | E5 . . ."},
               bass, arp, kick, snare, hat};
    Section b{{"Gm", "Dm", "Bb", "A"},
              {"G5 . . Bb5 | . . D6 . | . . C6 . | Bb5 . A5 .", "A5 . . . | F5 . . . | D5 . . . | F5 . . .",
               "F5 . . Bb5 | . . D6 . | . . F6 . | D6 . C6 .", "C#6 . . . | A5 . . . | E5 . . . | C#5 . . ."},
              bass, arp, kick, snare, hat};
    Section b2{{"Gm", "Dm", "Bb", "A"},
               {"G5 . . Bb5 | . . D6 . | . . G6 . | F6 . D6 .", "F6 . . . | D6 . A5 . | F5 . . . | A5 . . .",
                "Bb5 . . . | D6 . . . | C6 . Bb5 . | A5 . G5 .", "A5 . . . | . . . . | E5 . . . | C#5 . . ."},
               bass, arp, kick, snare, hat};
    Section outro{{"Dm", "", "", ""},
                  {"D5 . . . | . . . . | ^ . . . | . . . .", "", "", ""},
                  "R . . . . . . . . . . . . . . .", "", "X . . . . . . . . . . . . . . .", "", "x o o o x . . ."};
    for (const Section* section : {&intro, &a, &a2, &b, &b2, &a, &a2})
        w.Add(*section);
    w.Add(outro, 2);
    w.ReleaseAll(16);
    return w.Finish();
}

}  // namespace

std::vector<SongFile> MakeSongs()
{
    return {{"MEADOW.XM", Meadow()}, {"SMELLS.XM", Smells()}, {"ZIGZAG.XM", Zigzag()}};
}
