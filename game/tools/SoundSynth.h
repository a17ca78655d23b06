// Small building blocks for synthesising the game's sounds: oscillators
// built from harmonics (so loops of whole periods join without a seam),
// noise from a fixed seed, filters, envelopes and conversion to 16 bits.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace synth {

constexpr double Pi = 3.14159265358979323846;

using Signal = std::vector<double>;

// Frequency of a note number (1 = C-0, 58 = A-4 at 440 Hz).
double NoteHz(int note);

// n samples of f(t) for t = i / rate.
Signal Generate(uint32_t rate, double seconds, const std::function<double(double)>& f);

// A sum of harmonics of f0 at time t: amplitude(k) for k = 1, 2, ... as
// long as k * f0 stays below the limit.
double Harmonics(double f0, double t, double limitHz, const std::function<double(int)>& amplitude, double phase = 0);

// Deterministic noise in -1..1.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed) {}
    double Next();

private:
    uint32_t state;
};

// One-pole filters; cutoff in Hz, may change per sample.
class LowPass {
public:
    double Step(double x, double cutoffHz, double rate);

private:
    double y = 0;
};
class HighPass {
public:
    double Step(double x, double cutoffHz, double rate);

private:
    LowPass low;
};

// Raised-cosine ramps over the first and last ms of the signal, so it
// starts and ends at rest.
void FadeEdges(Signal& s, uint32_t rate, double inMs, double outMs);
// Scales the signal so its peak is the given fraction of full scale.
void Normalise(Signal& s, double peak);
std::vector<int16_t> ToPcm(const Signal& s);
// Mixes b into a at offset (a grows as needed).
void MixInto(Signal& a, const Signal& b, size_t offset, double gain = 1.0);

}  // namespace synth
