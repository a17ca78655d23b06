// The program's random numbers: one small generator for the whole program
// (a 64-bit linear congruential state whose top 31 bits are its output), and
// the clock that seeds it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// Restarts the sequence; the same seed always gives the same draws.
void SeedRandom(std::uint32_t seed);
// A uniformly distributed number 0 .. n - 1; 0 when n is 0 or negative.
std::int32_t RandomBelow(std::int32_t n);
// A uniformly distributed number 0 .. 32767.
int ShortRandom();

// The clock seed: calendar time in whole seconds since 1 January 1970 (UTC).
std::uint32_t ClockSeed();
// SeedRandom(ClockSeed()).
void SeedRandomFromClock();
// The seed of the last SeedRandom, none before the first.
std::optional<std::uint32_t> LastSeed();

// Replaces the clock behind ClockSeed (seconds since 1970); an empty one
// restores the system clock. Returns the previous one.
using RandomClock = std::function<std::int64_t()>;
RandomClock SetRandomClock(RandomClock clock);
