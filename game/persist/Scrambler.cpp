/*
 * Builds the generator's constants from its bit width alone and steps it once per buffer byte, so
 * seed and width together fix the stream that is XORed in.
 */
#include "persist/Scrambler.h"

#include <cmath>
#include <ctime>

void MakeLcgParameters(uint32_t& n, uint32_t& multiplier, uint32_t& increment)
{
    if (n == 0)
        n = 1;
    if (n > 32)
        n = 32;
    long double a = std::ldexp(1.0L, int(n) - 1);
    uint32_t t = uint32_t(int64_t(a * std::atan(1.0L) * 0.125L + 0.5L));
    uint32_t u = uint32_t(int64_t(a * (0.5L - std::sqrt(3.0L) * (1.0L / 6.0L)) + 0.5L));
    multiplier = 8u * t + 5u;
    increment = 2u * u + 1u;
}

void LcgGenerator::Init(uint32_t width, bool seedFromTime)
{
    MakeLcgParameters(width, multiplier, increment);
    bits = width;
    // Shifting a 32-bit one by 32 is undefined, so the full width takes its own mask.
    mask = bits == 32 ? 0xffffffffu : (1u << bits) - 1u;
    multiplier &= mask;
    increment &= mask;
    shift8 = bits > 8 ? bits - 8 : 0;
    shift16 = bits > 16 ? bits - 16 : 0;
    state = 1;
    if (seedFromTime)
        SeedFromTime();
}

int32_t LcgGenerator::SeedFromTime()
{
    std::time_t now = std::time(nullptr);
    state = uint32_t(now) & mask;
    return int32_t(now);
}

bool ScrambleBuffer(void* buffer, int32_t length, int32_t seed, int32_t bits)
{
    if (!buffer || length < 0 || bits < 1 || bits > 32)
        return false;
    LcgGenerator g{uint32_t(bits)};
    uint32_t s = uint32_t(seed) & g.mask;
    uint8_t* p = static_cast<uint8_t*>(buffer);
    for (int32_t i = 0; i < length; ++i) {
        // The state steps before its first use, so byte 0 comes from the seed's successor; up to 8
        // bits the shift is 0 and the whole state is used.
        s = (s * g.multiplier + g.increment) & g.mask;
        p[i] ^= uint8_t((s >> g.shift8) & 255u);
    }
    return true;
}
