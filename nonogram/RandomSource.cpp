#include "RandomSource.h"

#include <ctime>

namespace {

struct Generator {
    std::uint64_t State = 0;
    std::optional<std::uint32_t> Seed;
    RandomClock Clock;
};

Generator& TheGenerator()
{
    static Generator generator;
    return generator;
}

// Spreads the seed over the whole state, so that neighbouring seeds (the
// seconds of the clock) start far apart.
std::uint64_t MixSeed(std::uint32_t seed)
{
    std::uint64_t z = std::uint64_t(seed) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint32_t Next31()
{
    std::uint64_t& s = TheGenerator().State;
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return std::uint32_t(s >> 33);
}

} // namespace

void SeedRandom(std::uint32_t seed)
{
    TheGenerator().State = MixSeed(seed);
    TheGenerator().Seed = seed;
}

std::int32_t RandomBelow(std::int32_t n)
{
    if (n <= 0)
        return 0;
    // Draws from the top of the range that would favour the low numbers are
    // thrown away.
    const std::uint32_t range = 1u << 31;
    const std::uint32_t limit = range - range % std::uint32_t(n);
    std::uint32_t r;
    do
        r = Next31();
    while (r >= limit);
    return std::int32_t(r % std::uint32_t(n));
}

int ShortRandom()
{
    return int(Next31() >> 16);
}

std::uint32_t ClockSeed()
{
    const RandomClock& clock = TheGenerator().Clock;
    const std::int64_t seconds = clock ? clock() : std::int64_t(std::time(nullptr));
    return std::uint32_t(seconds);
}

void SeedRandomFromClock()
{
    SeedRandom(ClockSeed());
}

std::optional<std::uint32_t> LastSeed()
{
    return TheGenerator().Seed;
}

RandomClock SetRandomClock(RandomClock clock)
{
    RandomClock previous = std::move(TheGenerator().Clock);
    TheGenerator().Clock = std::move(clock);
    return previous;
}
