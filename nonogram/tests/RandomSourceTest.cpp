// The program's random source: repeatable sequences, the ranges of its draws,
// their spread, and the clock that seeds it.
#include "RandomSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// Draws from the program's shared random generator after fixed seeds and checks that equal seeds
// repeat a sequence, that draws keep to their range and reach its ends, and that they spread
// evenly. The generator is global state, so a test that draws seeds it first, through Draws or
// directly. The last test replaces the clock behind the seed with a fixed one and then puts the
// old clock back.
std::vector<std::int32_t> Draws(std::uint32_t seed, std::int32_t n, int count)
{
    SeedRandom(seed);
    std::vector<std::int32_t> v;
    for (int i = 0; i < count; ++i)
        v.push_back(RandomBelow(n));
    return v;
}

} // namespace

TEST(RandomSource, SameSeedSameDrawsAndNeighbouringSeedsDiffer)
{
    EXPECT_EQ(Draws(1000, 128, 50), Draws(1000, 128, 50));
    EXPECT_NE(Draws(1000, 128, 50), Draws(1001, 128, 50));

    SeedRandom(7);
    const int a = ShortRandom(), b = ShortRandom();
    SeedRandom(7);
    EXPECT_EQ(ShortRandom(), a);
    EXPECT_EQ(ShortRandom(), b);
    ASSERT_TRUE(LastSeed().has_value());
    EXPECT_EQ(*LastSeed(), 7u);
}

TEST(RandomSource, DrawsStayInTheirRanges)
{
    struct Case {
        std::int32_t n, low, high;
    } cases[] = {
        {0, 0, 0}, {-5, 0, 0}, {1, 0, 0}, {2, 0, 1}, {5, 0, 4}, {129, 0, 128},
        {0x7FFFFFFF, 0, 0x7FFFFFFE},
    };
    SeedRandom(12345);
    for (const Case& k : cases) {
        // Each starts at the opposite end: for n = 5 seenLow begins at 4 and seenHigh at 0, so
        // only a drawn 0 and a drawn 4 bring them to the expected ends.
        std::int32_t seenLow = k.high, seenHigh = k.low;
        for (int i = 0; i < 2000; ++i) {
            const std::int32_t r = RandomBelow(k.n);
            ASSERT_GE(r, k.low) << "n = " << k.n;
            ASSERT_LE(r, k.high) << "n = " << k.n;
            seenLow = std::min(seenLow, r);
            seenHigh = std::max(seenHigh, r);
        }
        if (k.n <= 129) {
            EXPECT_EQ(seenLow, k.low) << "n = " << k.n;
            EXPECT_EQ(seenHigh, k.high) << "n = " << k.n;
        } else {
            // The draws use all 31 bits of the output.
            EXPECT_GT(seenHigh, 0x7F000000) << "n = " << k.n;
        }
    }
    int high = 0;
    for (int i = 0; i < 5000; ++i) {
        const int r = ShortRandom();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        high = std::max(high, r);
    }
    EXPECT_GT(high, 32000);
}

TEST(RandomSource, DrawsAreEvenlySpread)
{
    // Chi-square over 10 buckets (9 degrees of freedom): 27.9 is the 0.1 %
    // point; the seed is fixed, so the figure is the same on every run.
    for (std::int32_t n : {10, 3}) {
        SeedRandom(20240101);
        std::vector<int> counts(size_t(n), 0);
        const int total = 100000;
        for (int i = 0; i < total; ++i)
            ++counts[size_t(RandomBelow(n))];
        double chi = 0;
        const double expected = double(total) / n;
        for (int c : counts)
            chi += (c - expected) * (c - expected) / expected;
        EXPECT_LT(chi, 27.9) << "n = " << n;
    }
}

TEST(RandomSource, ClockSeedIsTheSystemClockUnlessReplaced)
{
    const std::int64_t now = std::time(nullptr);
    // The second may tick over between reading now and this call, so a difference of 1 passes as
    // well as 0.
    EXPECT_LE(std::int64_t(ClockSeed()) - now, 1);
    EXPECT_GE(std::int64_t(ClockSeed()) - now, 0);

    RandomClock previous = SetRandomClock([] { return std::int64_t(1700000000); });
    EXPECT_EQ(ClockSeed(), 1700000000u);
    SeedRandomFromClock();
    EXPECT_EQ(*LastSeed(), 1700000000u);
    SetRandomClock(previous);
    EXPECT_LE(std::int64_t(ClockSeed()) - now, 1);
}
