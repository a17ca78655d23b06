// n-bit linear congruential generator and the byte scrambler built on it.
#pragma once

#include <cstdint>

// Multiplier and increment for an n-bit generator after Knuth's rule
// (multiplier = 5 mod 8 near 2^n * pi / 64, odd increment near
// 2^n * (1/2 - sqrt(3)/6)). n is clamped to 1..32 and written back; the
// values are not masked to n bits.
void MakeLcgParameters(uint32_t& n, uint32_t& multiplier, uint32_t& increment);

struct LcgGenerator {
    uint32_t bits;
    uint32_t mask;
    uint32_t shift8;   // brings the top 8 bits of the state down to the low byte
    uint32_t shift16;  // the same for the top 16 bits
    uint32_t state;
    uint32_t multiplier;
    uint32_t increment;

    explicit LcgGenerator(uint32_t width) { Init(width, false); }
    void Init(uint32_t width, bool seedFromTime);
    // state = the calendar time in seconds masked to the width; returns the time.
    int32_t SeedFromTime();
};

// XORs length bytes with the generator's stream from seed; applying it twice
// restores the bytes. False, and nothing changed, for a null buffer, a
// negative length or bits outside 1..32.
bool ScrambleBuffer(void* buffer, int32_t length, int32_t seed, int32_t bits);
