/*
 * Draws numbers from one 32-bit linear congruential state that the helpers share, so the number
 * and order of draws decide the results that follow. InitGameRandom has to set P1 and P2 first;
 * while both are zero GameRandom returns 0. PickUnused also keeps PickMarks between calls, so two
 * series must not be interleaved.
 */
#include "engine/Random.h"

#include <cstring>

#include "engine/Board.h"
#include "persist/Scrambler.h"
#include "shell/Log.h"

uint32_t RandomState = 0;
uint32_t P1 = 0;
uint32_t P2 = 0;
int32_t PickMarks[256];

void ResetRandomState()
{
    RandomState = P1 = P2 = 0;
    std::memset(PickMarks, 0, sizeof PickMarks);
}

void InitGameRandom()
{
    uint32_t bits = 32;
    MakeLcgParameters(bits, P1, P2);
    LogPrintf("P1 = %u\r\nP2 =  %u\r\n", P1, P2);
}

int32_t GameRandom()
{
    RandomState = RandomState * P1 + P2;
    return int32_t(RandomState >> 16);
}

void SetRandomState(uint32_t value) { RandomState = value; }

uint32_t GetRandomState() { return RandomState; }

int32_t RandomInt(int32_t a, int32_t b)
{
    int64_t m = int64_t(b) - int64_t(a) + 1;
    // An empty range still costs one draw; the remainder by 1 is 0 and gives a.
    if (m <= 0)
        m = 1;
    return int32_t(int64_t(a) + int64_t(GameRandom()) % m);
}

float RandomReal(float a, float b)
{
    if (!(a < b))
        return a;
    int32_t k = RandomInt(0, 65535);
    return a + float(k) * (1.0f / 65535.0f) * (b - a);
}

int32_t RandomRound(float x)
{
    // Beyond the int32 range there is no fraction left to round.
    if (!(x > -2147483648.0f && x < 2147483648.0f))
        return RealToInt(x);
    int32_t n = int32_t(x);
    float f = x - float(n);
    // 2.25 becomes 3 about one time in four; a whole or negative x is cut toward zero without a
    // draw.
    if (f > 0.0f) {
        float r = RandomReal(0.0f, 1.0f);
        if (r <= f && n < INT32_MAX)
            return n + 1;
    }
    return n;
}

int32_t RandomRoundRange(float x, float y)
{
    int32_t a = RandomRound(x);
    int32_t b = RandomRound(y);
    return a >= b ? a : RandomInt(a, b);
}

int32_t PickUnused(int32_t draw, int32_t lo, int32_t hi)
{
    if (hi < lo)
        hi = lo;
    int64_t span = int64_t(hi) - int64_t(lo) + 1;
    int32_t count = span > 256 ? 256 : int32_t(span);
    int32_t last = lo + count - 1;
    if (draw < lo)
        draw = lo;
    if (draw > last)
        draw = last;
    if (draw == lo)
        std::memset(PickMarks, 0, sizeof(int32_t) * size_t(count));
    // k counts only unmarked values: for 5..8 with draw 6 and 7 already taken, k = 3 passes 5 and
    // 6, skips 7 and returns 8.
    int32_t k = RandomInt(1, count - (draw - lo));
    for (int32_t i = 0; i < count; ++i) {
        if (PickMarks[i])
            continue;
        if (--k == 0) {
            PickMarks[i] = 1;
            return lo + i;
        }
    }
    return last;
}

int CompareAscending(const void* a, const void* b)
{
    int32_t x = *static_cast<const int32_t*>(a), y = *static_cast<const int32_t*>(b);
    // Comparing instead of subtracting y from x avoids int32 overflow.
    return (x > y) - (x < y);
}

int CompareDescending(const void* a, const void* b) { return CompareAscending(b, a); }
