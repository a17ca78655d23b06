/*
 * Pins down a scrambler that XORs a buffer with the bytes of a linear congruential generator. The
 * tests go from the parameters chosen for a width, through the generator's derived fields, to
 * whole buffers. The stream depends on seed and width alone, so one call both scrambles and
 * restores, and the literal byte lists hold that stream fixed.
 */
#include "persist/Scrambler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(Scrambler, LcgParametersByWidth)
{
    struct Case {
        uint32_t n, clamped, multiplier, increment;
    } cases[] = {
        {8, 8, 109, 55},
        {32, 32, 1686629717u, 907633387u},
        {0, 1, 5, 1},  // n = 0 is taken as 1
        {1, 1, 5, 1},
        {40, 32, 1686629717u, 907633387u},
        {16, 16, 25741, 13851},
    };
    for (const Case& c : cases) {
        // n goes in as the wanted width and comes back clamped to 1..32; 40 returns as 32 with the
        // parameters of 32.
        uint32_t n = c.n, m = 0, i = 0;
        MakeLcgParameters(n, m, i);
        EXPECT_EQ(n, c.clamped) << c.n;
        EXPECT_EQ(m, c.multiplier) << c.n;
        EXPECT_EQ(i, c.increment) << c.n;
        // An odd increment and a multiplier of 5 modulo 8 give the generator its full period of
        // 2^n states.
        EXPECT_EQ(m % 8, 5u) << c.n;
        EXPECT_EQ(i % 2, 1u) << c.n;
    }
}

TEST(Scrambler, GeneratorFields)
{
    // At 12 bits the top eight are reached by shifting 12 - 8 = 4; shift16 stays 0 rather than
    // going negative.
    LcgGenerator g(12);
    EXPECT_EQ(g.bits, 12u);
    EXPECT_EQ(g.mask, 0xfffu);
    EXPECT_EQ(g.shift8, 4u);
    EXPECT_EQ(g.shift16, 0u);
    EXPECT_EQ(g.state, 1u);
    EXPECT_LE(g.multiplier, g.mask);
    LcgGenerator wide(99);
    EXPECT_EQ(wide.bits, 32u);
    EXPECT_EQ(wide.mask, 0xffffffffu);
    EXPECT_EQ(wide.shift16, 16u);
    LcgGenerator narrow(0);
    EXPECT_EQ(narrow.bits, 1u);
    EXPECT_EQ(narrow.mask, 1u);
}

TEST(Scrambler, RoundTripAtEveryWidth)
{
    std::vector<uint8_t> plain(300);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = uint8_t(i * 7 + 3);
    for (int32_t bits = 1; bits <= 32; ++bits) {
        std::vector<uint8_t> data = plain;
        ASSERT_TRUE(ScrambleBuffer(data.data(), int32_t(data.size()), 0x5a17 + bits, bits));
        // Below eight bits the XOR can change only that many low bits of a byte.
        if (bits >= 8) {
            EXPECT_NE(data, plain) << bits;
        }
        // Seed and width must match the first call: the same stream XORed twice cancels out.
        ASSERT_TRUE(ScrambleBuffer(data.data(), int32_t(data.size()), 0x5a17 + bits, bits));
        EXPECT_EQ(data, plain) << bits;
    }
}

TEST(Scrambler, FirstBytesOfTheStream)
{
    // The state is stepped before each byte; the byte is XORed with the top
    // eight bits of the state (the whole state at eight bits and fewer).
    struct Case {
        int32_t seed, bits;
        std::vector<uint8_t> plain, scrambled;
    } cases[] = {
        {0, 8, {0, 0, 0, 0}, {55, 162, 49, 20}},
        {1234, 32, {0, 0, 0}, {205, 120, 36}},
        {-1, 32, {0xff, 0xff, 0xff}, {46, 240, 248}},
        {-123456, 12, {'A', 'B', 'C', 'D'}, {35, 156, 175, 110}},  // seed masked to 12 bits
        {0x5a17, 20, {0, 0, 0}, {42, 243, 131}},
        {7, 3, {0, 0, 0, 0, 0}, {6, 1, 0, 3, 2}},
    };
    // Seed 7 at 3 bits: 7 * 5 + 3 = 38, masked to 6; then 6 * 5 + 3 = 33, masked to 1.
    for (const Case& c : cases) {
        std::vector<uint8_t> data = c.plain;
        ASSERT_TRUE(ScrambleBuffer(data.data(), int32_t(data.size()), c.seed, c.bits));
        EXPECT_EQ(data, c.scrambled) << c.seed << " at " << c.bits << " bits";
    }
}

TEST(Scrambler, RefusesBadArguments)
{
    uint8_t data[4] = {1, 2, 3, 4};
    const uint8_t same[4] = {1, 2, 3, 4};
    // An empty buffer is a success, while a negative length or a width outside 1..32 is refused.
    EXPECT_TRUE(ScrambleBuffer(data, 0, 9, 8));
    EXPECT_FALSE(ScrambleBuffer(data, 4, 9, 0));
    EXPECT_FALSE(ScrambleBuffer(data, 4, 9, 33));
    EXPECT_FALSE(ScrambleBuffer(data, -1, 9, 8));
    EXPECT_FALSE(ScrambleBuffer(nullptr, 4, 9, 8));
    // One comparison at the end covers all the calls above: neither the empty one nor a refused
    // one may write.
    EXPECT_EQ(0, memcmp(data, same, 4));
}
