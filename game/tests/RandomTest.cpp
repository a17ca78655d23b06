/*
 * Checks the game's random numbers against exact draws and states, and the two qsort comparators
 * against a short array. The fixture initialises the generator, then each of its tests sets a
 * state of its own, so results do not depend on what ran before. Comparing the state before and
 * after a call shows whether that call consumed a draw, which matters because an extra or missing
 * draw shifts every later number.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "GameTest.h"
#include "persist/Scrambler.h"

namespace {

class RandomTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        InitGameRandom();
    }
};

}  // namespace

TEST_F(RandomTest, FirstDrawsFromSeedsZeroAnd777)
{
    EXPECT_EQ(P1, 1686629717u);
    EXPECT_EQ(P2, 907633387u);
    struct Case {
        uint32_t seed;
        std::vector<int32_t> draws;
        uint32_t state;
    } cases[] = {
        {0, {13849, 41735, 37954, 27072, 9054}, 0x235ef94fu},
        {777, {22184, 55698, 6649, 48560, 9621}, 0x2595a63cu},
    };
    for (const Case& c : cases) {
        SetRandomState(c.seed);
        std::vector<int32_t> draws;
        for (size_t i = 0; i < c.draws.size(); ++i)
            draws.push_back(GameRandom());
        // The seed is streamed into the message because both cases run through the same assertion.
        EXPECT_EQ(draws, c.draws) << c.seed;
        EXPECT_EQ(GetRandomState(), c.state) << c.seed;
    }
    // From 0 the first draw is the upper half of P2.
    SetRandomState(0);
    EXPECT_EQ(GameRandom(), int32_t(907633387u >> 16));
    EXPECT_EQ(GetRandomState(), 907633387u);
}

TEST_F(RandomTest, DrawsAndTheirCost)
{
    SetRandomState(12345);
    uint32_t before = GetRandomState();
    EXPECT_EQ(RandomInt(5, 5), 5);
    EXPECT_NE(GetRandomState(), before);  // one draw
    before = GetRandomState();
    // A reversed range gives its first bound but still costs a draw, as the one-value range above
    // does.
    EXPECT_EQ(RandomInt(5, 3), 5);
    EXPECT_NE(GetRandomState(), before);
    before = GetRandomState();
    // Unlike RandomInt, an empty or reversed real range returns its first bound without drawing.
    EXPECT_EQ(RandomReal(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(RandomReal(3.0f, 2.0f), 3.0f);
    // Whole numbers have no fraction to decide, and -0.5 and 3e9 end at fixed results, so the
    // state must stay put.
    EXPECT_EQ(RandomRound(3.0f), 3);
    EXPECT_EQ(RandomRound(-0.5f), 0);
    EXPECT_EQ(RandomRound(3e9f), INT32_MAX);
    EXPECT_EQ(GetRandomState(), before);  // none of these drew
    int32_t r = RandomRound(2.25f);
    EXPECT_TRUE(r == 2 || r == 3);
    EXPECT_NE(GetRandomState(), before);

    for (int i = 0; i < 2000; ++i) {
        int32_t v = RandomInt(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 4);
        float f = RandomReal(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
        int32_t g = RandomRoundRange(1.0f, 3.0f);
        ASSERT_GE(g, 1);
        ASSERT_LE(g, 3);
    }
    EXPECT_EQ(RandomRoundRange(5.0f, 2.0f), 5);
}

// RandomReal reaches both ends of its range: seeds whose next draw is 0,
// 65535 and 32768 (the state after the draw shows that it drew once).
TEST_F(RandomTest, RealReachesBothEnds)
{
    // The draw is the upper half of the state after it, scaled by 65535: in the last case the
    // range is 65535 wide, so 32768 gives -2 + 32768 = 32766.
    struct Case {
        uint32_t seed;
        float a, b, result;
        uint32_t after;
    } cases[] = {
        {294378021u, 1.0f, 3.0f, 1.0f, 0x00001234u},
        {758968513u, 1.0f, 3.0f, 3.0f, 0xffff0000u},
        {1429860545u, -2.0f, 65533.0f, 32766.0f, 0x80000000u},
    };
    for (const Case& c : cases) {
        SetRandomState(c.seed);
        EXPECT_FLOAT_EQ(RandomReal(c.a, c.b), c.result) << c.seed;
        EXPECT_EQ(GetRandomState(), c.after) << c.seed;
    }
}

TEST_F(RandomTest, RoundingFollowsTheFraction)
{
    SetRandomState(99);
    int ups = 0;
    for (int i = 0; i < 4000; ++i)
        ups += RandomRound(1.25f) == 2;
    // The standard deviation of the share over 4000 draws is about 0.007, so 0.03 leaves more than
    // four of them.
    EXPECT_NEAR(ups / 4000.0, 0.25, 0.03);
}

TEST_F(RandomTest, PickUnused)
{
    SetRandomState(5);
    std::set<int32_t> seen;
    // Five calls filling a set of five values prove that none repeats.
    for (int32_t d = 0; d <= 4; ++d)
        seen.insert(PickUnused(d, 0, 4));
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2, 3, 4}));
    // A new series starts at draw lo.
    seen.clear();
    for (int32_t d = 10; d <= 14; ++d)
        seen.insert(PickUnused(d, 10, 14));
    EXPECT_EQ(seen, (std::set<int32_t>{10, 11, 12, 13, 14}));
    // 300 values are cut to 256.
    seen.clear();
    // The 44 calls after the 256th must still return values from 0 to 255.
    for (int32_t d = 0; d < 300; ++d)
        seen.insert(PickUnused(d, 0, 299));
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(*seen.rbegin(), 255);
    EXPECT_EQ(PickUnused(0, 7, 3), 7);  // hi below lo is taken as lo
}

TEST_F(RandomTest, ReplayFromASavedState)
{
    SetRandomState(2024);
    // Moves off the seed, so the state is saved in mid-sequence.
    for (int i = 0; i < 17; ++i)
        GameRandom();
    uint32_t saved = GetRandomState();
    std::vector<int32_t> a, b;
    for (int i = 0; i < 50; ++i)
        a.push_back(RandomInt(0, 99));
    SetRandomState(saved);
    for (int i = 0; i < 50; ++i)
        b.push_back(RandomInt(0, 99));
    EXPECT_EQ(a, b);
}

TEST(RandomSort, Orders)
{
    // The repeated 3 makes the comparators meet equal values.
    int32_t v[] = {3, -1, 7, 3, 0};
    std::qsort(v, 5, sizeof v[0], CompareAscending);
    EXPECT_EQ(std::vector<int32_t>(v, v + 5), (std::vector<int32_t>{-1, 0, 3, 3, 7}));
    std::qsort(v, 5, sizeof v[0], CompareDescending);
    EXPECT_EQ(std::vector<int32_t>(v, v + 5), (std::vector<int32_t>{7, 3, 3, 0, -1}));
}
