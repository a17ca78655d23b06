// The game's sound effects, each at the rate its table entry plays it at.
// Short and distinct: blips for the menu, a bubble and a sparkle for new
// units, a hop, a whoosh and a thud for moves, a burst and a shimmer for
// kills, a coin for the score, a rising fanfare and a falling sigh for the
// end of a game, a low double bonk for a refused move.
#include "tools/EffectSynth.h"

#include <cmath>

#include "tools/SoundSynth.h"

namespace {

using namespace synth;

// Effects peak at this share of full scale.
constexpr double EffectPeak = 0.89;

double Decay(double t, double seconds) { return std::exp(-t / seconds); }

// A soft square: odd harmonics falling faster than a true square's.
double SoftSquare(double f, double t, uint32_t rate)
{
    return Harmonics(f, t, rate * 0.45, [](int k) { return k % 2 ? 1.0 / (k * k * 0.6 + 0.4 * k) : 0.0; });
}

// A struck bell: a partial at f and a fainter inharmonic one that fades
// sooner.
double Bell(double f, double t, double length)
{
    return std::sin(2 * Pi * f * t) * Decay(t, length) + 0.35 * std::sin(2 * Pi * f * 2.76 * t) * Decay(t, length * 0.35) +
           0.15 * std::sin(2 * Pi * f * 5.4 * t) * Decay(t, length * 0.15);
}

// A tone whose frequency glides from f0 to f1 over the signal.
Signal Glide(uint32_t rate, double seconds, double f0, double f1, const std::function<double(double phase)>& wave,
             double decaySeconds)
{
    Signal s(size_t(seconds * rate));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        const double f = f0 * std::pow(f1 / f0, t / seconds);
        s[i] = wave(phase) * Decay(t, decaySeconds);
        phase += 2 * Pi * f / rate;
    }
    return s;
}

Signal Finish(Signal s, uint32_t rate, double inMs = 2, double outMs = 8)
{
    FadeEdges(s, rate, inMs, outMs);
    Normalise(s, EffectPeak);
    return s;
}

Signal MenuOn(uint32_t rate)
{
    Signal s;
    MixInto(s, Generate(rate, 0.045, [&](double t) { return SoftSquare(660, t, rate) * Decay(t, 0.03); }), 0);
    MixInto(s, Generate(rate, 0.06, [&](double t) { return SoftSquare(990, t, rate) * Decay(t, 0.035); }),
            size_t(0.035 * rate));
    return Finish(s, rate);
}

Signal MenuOff(uint32_t rate)
{
    Signal s = Glide(rate, 0.07, 880, 590, [](double p) { return std::sin(p) + 0.2 * std::sin(3 * p); }, 0.04);
    Signal out = Finish(s, rate);
    for (double& v : out)
        v *= 0.75;
    return out;
}

Signal NewGame(uint32_t rate)
{
    Signal s;
    const int notes[] = {61, 65, 68, 73};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i)
        MixInto(s, Generate(rate, 0.5, [&](double t) { return Bell(NoteHz(notes[i]), t, 0.18); }),
                size_t(i * 0.085 * rate), i == 3 ? 1.0 : 0.8);
    return Finish(s, rate, 2, 60);
}

Signal Error(uint32_t rate)
{
    Signal s;
    LowPass lp;
    for (const auto& note : {std::pair{220.0, 0.0}, std::pair{185.0, 0.11}}) {
        const double f = note.first, at = note.second;
        Signal bonk = Generate(rate, 0.1, [&](double t) { return SoftSquare(f, t, rate) * Decay(t, 0.05); });
        FadeEdges(bonk, rate, 2, 10);
        MixInto(s, bonk, size_t(at * rate));
    }
    for (double& v : s)
        v = lp.Step(v, 1800, rate);
    return Finish(s, rate);
}

Signal UnitBorn(uint32_t rate)
{
    return Finish(Glide(rate, 0.13, 300, 900, [](double p) { return std::sin(p); }, 0.06), rate, 3, 20);
}

Signal UnitBorn1(uint32_t rate)
{
    Signal s;
    MixInto(s, Generate(rate, 0.12, [](double t) { return Bell(1568, t, 0.05); }), 0);
    MixInto(s, Generate(rate, 0.16, [](double t) { return Bell(2093, t, 0.06); }), size_t(0.05 * rate), 0.8);
    return Finish(s, rate, 1, 20);
}

Signal UnitJump(uint32_t rate)
{
    return Finish(Glide(rate, 0.07, 500, 760, [](double p) { return std::sin(p) + 0.15 * std::sin(2 * p); }, 0.03),
                  rate, 2, 15);
}

Signal UnitFly(uint32_t rate)
{
    Noise noise(0x0F1Eu);
    LowPass low;
    HighPass high;
    const double seconds = 0.34;
    Signal s = Generate(rate, seconds, [&](double t) {
        const double centre = 400 * std::pow(2500.0 / 400.0, t / seconds);
        const double swell = std::sin(Pi * t / seconds);
        return high.Step(low.Step(noise.Next(), centre * 1.5, rate), centre * 0.6, rate) * swell * swell;
    });
    return Finish(s, rate, 5, 30);
}

Signal UnitDrop(uint32_t rate)
{
    Signal s = Glide(rate, 0.18, 160, 60, [](double p) { return std::sin(p); }, 0.06);
    Noise noise(0xD409u);
    LowPass lp;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        s[i] += 0.25 * lp.Step(noise.Next(), 900, rate) * Decay(t, 0.012);
    }
    return Finish(s, rate, 1, 20);
}

Signal Explosion(uint32_t rate)
{
    Noise noise(0xB00Fu);
    LowPass lp, lp2;
    const double seconds = 0.7;
    Signal s = Generate(rate, seconds, [&](double t) {
        const double cutoff = 4000 * std::pow(200.0 / 4000.0, t / seconds);
        const double burst = lp2.Step(lp.Step(noise.Next(), cutoff, rate), cutoff, rate) * 2.5;
        const double rumble = 0.5 * std::sin(2 * Pi * 50 * t) * Decay(t, 0.25);
        return (burst + rumble) * Decay(t, 0.2);
    });
    return Finish(s, rate, 2, 60);
}

Signal Disappear(uint32_t rate)
{
    Signal s = Glide(rate, 0.42, 1200, 600, [](double p) { return std::sin(p) + 0.3 * std::sin(2.76 * p); }, 0.14);
    Noise noise(0xD15Au);
    HighPass hp;
    LowPass lp;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        s[i] += 0.3 * lp.Step(hp.Step(noise.Next(), 2500, rate), 6000, rate) * Decay(t, 0.09);
    }
    return Finish(s, rate, 2, 80);
}

// Soft notes with a little vibrato, one after the other.
Signal Phrase(uint32_t rate, const std::vector<std::pair<int, double>>& notes, double gap, double brightness)
{
    Signal s;
    double at = 0;
    for (auto [note, length] : notes) {
        const double f = NoteHz(note);
        Signal n(size_t(length * rate));
        double phase = 0;
        for (size_t i = 0; i < n.size(); ++i) {
            const double t = double(i) / rate;
            const double vib = 1 + 0.006 * std::sin(2 * Pi * 5.5 * t) * std::min(1.0, t / 0.15);
            n[i] = Harmonics(1, phase / (2 * Pi), double(rate) * 0.45 / f,
                             [&](int k) { return k % 2 ? std::pow(brightness, k - 1) / k : 0.4 * std::pow(brightness, k) / k; });
            phase += 2 * Pi * f * vib / rate;
        }
        FadeEdges(n, rate, 10, std::min(120.0, length * 400));
        MixInto(s, n, size_t(at * rate));
        at += length + gap;
    }
    return s;
}

Signal Lose(uint32_t rate)
{
    // G4, F#4, F4, then a long E4: a falling sigh.
    return Finish(Phrase(rate, {{56, 0.22}, {55, 0.22}, {54, 0.22}, {53, 0.55}}, 0.02, 0.35), rate, 2, 100);
}

Signal Top123(uint32_t rate)
{
    // C5 E5 G5, then C6 held: a fanfare.
    return Finish(Phrase(rate, {{61, 0.12}, {65, 0.12}, {68, 0.12}, {73, 0.6}}, 0.015, 0.55), rate, 2, 120);
}

Signal ScoreUp(uint32_t rate)
{
    Signal s;
    MixInto(s, Generate(rate, 0.07, [&](double t) { return SoftSquare(NoteHz(71), t, rate) * Decay(t, 0.1); }), 0);
    Signal second = Generate(rate, 0.24, [&](double t) { return SoftSquare(NoteHz(76), t, rate) * Decay(t, 0.08); });
    FadeEdges(second, rate, 1, 20);
    MixInto(s, second, size_t(0.065 * rate));
    return Finish(s, rate, 1, 30);
}

}  // namespace

std::vector<EffectFile> MakeEffects()
{
    struct Maker {
        const char* name;
        uint32_t rate;
        Signal (*make)(uint32_t);
    };
    const Maker makers[] = {
        {"menuon.wav", 22050, MenuOn},       {"menuoff.wav", 22050, MenuOff},   {"newgame.wav", 22050, NewGame},
        {"error.wav", 11025, Error},         {"unitborn.wav", 22050, UnitBorn}, {"unitbor1.wav", 22050, UnitBorn1},
        {"unitjump.wav", 22050, UnitJump},   {"unitfly.wav", 22050, UnitFly},   {"unitdrop.wav", 22050, UnitDrop},
        {"explosio.wav", 22050, Explosion},  {"disappea.wav", 22050, Disappear}, {"lose.wav", 8000, Lose},
        {"top123.wav", 11025, Top123},       {"scoreup.wav", 22050, ScoreUp},
    };
    std::vector<EffectFile> files;
    for (const Maker& m : makers)
        files.push_back({m.name, m.rate, ToPcm(m.make(m.rate))});
    // The stand-by effect: 20 ms of silence.
    files.push_back({"nosound.wav", 22050, std::vector<int16_t>(441, 0)});
    return files;
}
