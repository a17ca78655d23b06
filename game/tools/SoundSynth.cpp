/*
 * Generates and shapes sounds as vectors of doubles, where 1.0 is full scale. Generate samples a
 * function of time, which may call Harmonics or the stateful Noise and filters; FadeEdges,
 * Normalise and MixInto then change a signal in place. Values may exceed full scale until ToPcm
 * limits them.
 */
#include "tools/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace synth {

double NoteHz(int note) { return 440.0 * std::pow(2.0, (note - 58) / 12.0); }

Signal Generate(uint32_t rate, double seconds, const std::function<double(double)>& f)
{
    Signal s(size_t(std::lround(seconds * rate)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = f(double(i) / rate);
    return s;
}

double Harmonics(double f0, double t, double limitHz, const std::function<double(int)>& amplitude, double phase)
{
    double sum = 0;
    // f0 must be above zero, or k * f0 never reaches a positive limit. With 440 Hz and a limit of
    // 1000, harmonics 1 and 2 are summed.
    for (int k = 1; k * f0 < limitHz; ++k)
        sum += amplitude(k) * std::sin(2 * Pi * k * f0 * t + k * phase);
    return sum;
}

double Noise::Next()
{
    // The 32-bit wrap is part of the generator; read as signed and divided by 2^31, the state
    // falls in -1 up to just below 1.
    state = state * 1664525u + 1013904223u;
    return double(int32_t(state)) / 2147483648.0;
}

double LowPass::Step(double x, double cutoffHz, double rate)
{
    const double a = 1.0 - std::exp(-2 * Pi * cutoffHz / rate);
    y += a * (x - y);
    return y;
}

double HighPass::Step(double x, double cutoffHz, double rate) { return x - low.Step(x, cutoffHz, rate); }

void FadeEdges(Signal& s, uint32_t rate, double inMs, double outMs)
{
    // Capped at the signal's length; on a short signal both ramps overlap and multiply.
    const size_t in = std::min(s.size(), size_t(inMs * rate / 1000));
    const size_t out = std::min(s.size(), size_t(outMs * rate / 1000));
    for (size_t i = 0; i < in; ++i)
        s[i] *= 0.5 - 0.5 * std::cos(Pi * double(i) / double(in));
    for (size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= 0.5 - 0.5 * std::cos(Pi * double(i) / double(out));
}

void Normalise(Signal& s, double peak)
{
    double high = 0;
    for (double v : s)
        high = std::max(high, std::abs(v));
    // Silence stays as it is, avoiding a division by zero.
    if (high > 0)
        for (double& v : s)
            v *= peak / high;
}

std::vector<int16_t> ToPcm(const Signal& s)
{
    std::vector<int16_t> out(s.size());
    // The limits are symmetric, so -1.0 becomes -32767 and -32768 does not occur.
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = int16_t(std::clamp(std::lround(s[i] * 32767.0), -32767L, 32767L));
    return out;
}

void MixInto(Signal& a, const Signal& b, size_t offset, double gain)
{
    if (a.size() < offset + b.size())
        a.resize(offset + b.size(), 0.0);
    for (size_t i = 0; i < b.size(); ++i)
        a[offset + i] += gain * b[i];
}

}  // namespace synth
