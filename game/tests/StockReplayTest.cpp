// The new-unit and stock rules written step by step as stated, with their
// own ranges, reals and roundings over the game's generator (GameRandom,
// whose draws RandomTest pins). The game must make the same stock from the
// same random state and leave the generator in the same state, on every
// board: replays of undo, redo and the demo depend on that order.
#include <cstdlib>
#include <random>

#include "GameTestBoard.h"
#include "engine/Stock.h"

namespace literal {

int32_t Marks[256];

int32_t Int(int32_t a, int32_t b)
{
    int32_t m = b - a + 1;
    if (m <= 0)
        m = 1;
    return a + GameRandom() % m;
}

float Real(float a, float b)
{
    if (a < b) {
        int32_t k = Int(0, 65535);
        return a + float(k) * (1.0f / 65535.0f) * (b - a);
    }
    return a;
}

int32_t Round(float x)
{
    int32_t n = int32_t(x);
    float f = x - float(n);
    if (f > 0.0f) {
        float r = Real(0.0f, 1.0f);
        return r <= f ? n + 1 : n;
    }
    return n;
}

int32_t RoundRange(float x, float y)
{
    int32_t a = Round(x);
    int32_t b = Round(y);
    return a >= b ? a : Int(a, b);
}

int32_t Pick(int32_t draw, int32_t lo, int32_t hi)
{
    if (hi < lo)
        hi = lo;
    int32_t count = hi - lo + 1 > 256 ? 256 : hi - lo + 1;
    int32_t last = lo + count - 1;
    draw = draw < lo ? lo : draw > last ? last : draw;
    if (draw == lo)
        for (int32_t i = 0; i < count; ++i)
            Marks[i] = 0;
    int32_t k = Int(1, count - (draw - lo));
    for (int32_t i = 0; i < count; ++i)
        if (!Marks[i] && --k == 0) {
            Marks[i] = 1;
            return lo + i;
        }
    return last;
}

int8_t (&P(int32_t plane))[PoleRows][PoleColumns] { return Pole[plane]; }

int32_t Place(int32_t count, int32_t lo, int32_t hi, int32_t plane, int32_t r0, int32_t c0, int32_t r1,
              int32_t c1)
{
    int32_t placed = 0;
    for (int32_t u = 0; u < count; ++u) {
        int32_t e = 0;
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                e += P(plane)[r][c] == 0;
        if (e == 0)
            break;
        int32_t k = Int(1, e);
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                if (P(plane)[r][c] == 0 && --k == 0)
                    P(plane)[r][c] = int8_t(hi <= lo ? lo : Int(lo, hi));
        ++placed;
    }
    return placed;
}

int32_t Anywhere(int32_t count, int32_t lo, int32_t hi, int32_t plane)
{
    return Place(count, lo, hi, plane, 0, 0, vnumpoles - 1, hnumpoles - 1);
}

int32_t Layout(int32_t n, int32_t lo, int32_t hi)
{
    if (n < 1)
        return 0;
    if (n > vnumpoles * hnumpoles)
        n = vnumpoles * hnumpoles;
    const int32_t rows = vnumpoles, columns = hnumpoles;
    if (nextphfrom == 0) {
        CopyPlane(WorkPlane, StockPlane);
        OverlayPlane(StockPlane, UnitPlane);
        int32_t placed = Anywhere(n, lo, hi, StockPlane);
        ErasePlaneCells(StockPlane, UnitPlane);
        OverlayPlane(StockPlane, WorkPlane);
        if (placed < n)
            placed += Anywhere(n - placed, lo, hi, StockPlane);
        return placed;
    }
    int32_t d = Round(nextphdifference);
    d = d < 1 ? 1 : d > rows ? rows : d;
    int32_t count[32] = {};
    int32_t sum = 0;
    for (int32_t i = 0; i < columns; ++i)
        if (n - sum > 0) {
            int32_t k = Int(0, d);
            count[i] = k < n - sum ? k : n - sum;
            sum += count[i];
        }
    int32_t rest = n - sum;
    if (rest > 0) {
        for (int32_t i = 0; i < columns; ++i)
            count[i] += rest / columns;
        for (int32_t t = 0; t < rest % columns; ++t) {
            int32_t m = rows;
            for (int32_t i = 0; i < columns; ++i)
                m = count[i] < m ? count[i] : m;
            for (int32_t i = 0; i < columns; ++i)
                if (count[i] < m + d) {
                    ++count[i];
                    break;
                }
        }
    }
    int32_t placed = 0;
    if (float(columns - 1) <= nextphwidth) {
        for (int32_t i = 0; i < columns; ++i) {
            int32_t j = Pick(i, 0, columns - 1);
            placed += Place(count[j], lo, hi, StockPlane, 0, i, rows - 1, i);
        }
        return placed;
    }
    float w = nextphwidth < 0.0f ? 0.0f : nextphwidth;
    int32_t own[32], sorted[32];
    for (int32_t c = 0; c < columns; ++c) {
        own[c] = 0;
        for (int32_t r = 0; r < rows; ++r)
            own[c] += (P(UnitPlane)[r][c] != 0) + (P(StockPlane)[r][c] != 0);
        sorted[c] = own[c];
    }
    std::qsort(sorted, size_t(columns), sizeof(int32_t), CompareAscending);
    std::qsort(count, size_t(columns), sizeof(int32_t), CompareDescending);
    int32_t ofRank[32] = {};
    bool taken[32] = {};
    for (int32_t k = 0; k < columns; ++k) {
        float lower = float(k) - w;
        if (lower <= 0.0f)
            lower = 0.0f;
        float upper = float(k) + w < lower + float(columns - 1) ? float(k) + w : lower + float(columns - 1);
        int32_t rank = -1;
        for (int32_t t = 0; t < 999; ++t) {
            int32_t r = RoundRange(lower, upper);
            if (r > columns - 1 && columns > 1)
                r %= columns - 1;
            if (!taken[r]) {
                rank = r;
                break;
            }
        }
        for (int32_t r = 0; rank < 0 && r < columns; ++r)
            if (!taken[r])
                rank = r;
        taken[rank] = true;
        ofRank[rank] = count[k];
    }
    bool marked[32] = {};
    for (int32_t b = 0; b < columns; ++b) {
        int32_t a = Pick(b, 0, columns - 1);
        int32_t rank = columns - 1;
        for (int32_t r = 0; r < columns; ++r)
            if (!marked[r] && sorted[r] == own[a]) {
                rank = r;
                break;
            }
        marked[rank] = true;
        placed += Place(ofRank[rank], lo, hi, StockPlane, 0, a, rows - 1, a);
    }
    return placed;
}

void Colours(int32_t& lo, int32_t& hi)
{
    int32_t n = Round(phnumcolors);
    if (n < 1)
        n = 1;
    int32_t t = nphnumcolors1 + nphnumcolors2 + nphnumcolorsmax;
    if (t < 1)
        t = 1;
    int32_t e = Int(0, t - 1);
    if (e < nphnumcolors1) {
        lo = hi = Int(1, n);
    } else if (e < nphnumcolors1 + nphnumcolors2) {
        lo = Int(1, n - 1);
        hi = lo + 1;
    } else {
        lo = 1;
        hi = n;
    }
}

void Spawn(int32_t n)
{
    if (n <= 0)
        return;
    // No more units than the board has cells.
    if (n > vnumpoles * hnumpoles)
        n = vnumpoles * hnumpoles;
    const int32_t quota[3] = {crackojoknums, jokernumbers, crackernumbers};
    const int8_t code[3] = {15, 14, 13};
    for (int32_t i = 0; i < 3; ++i) {
        int32_t q = quota[i] - (CountCode(StockPlane, code[i]) + CountCode(UnitPlane, code[i]));
        if (q > n)
            q = n;
        n -= Layout(q, code[i], code[i]);
        if (n <= 0)
            return;
    }
    if (nphjokerprobab > 0.0f) {
        int32_t j = 0;
        for (int32_t i = 0; i < n; ++i)
            j += Real(0.0f, 0.99999f) < nphjokerprobab;
        n -= Layout(j, 14, 14);
    }
    if (n > 0) {
        int32_t lo, hi;
        Colours(lo, hi);
        Layout(n, lo, hi);
    }
}

void Refill()
{
    int32_t s = CountUnits(StockPlane);
    float d = phnumforstepcomp - float(s);
    if (d <= 0.0f)
        return;
    int32_t b = Round(d);
    if (b <= 0)
        return;
    if (s > 0) {
        ClearPlane(StockPlane);
        b += s;
    }
    Spawn(b);
}

}  // namespace literal

using StockReplay = GameTest;

TEST_F(StockReplay, SameStockAndDrawsAsStated)
{
    InitGameRandom();
    std::mt19937 rng(4242);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int round = 0; round < 400; ++round) {
        int32_t columns = pick(1, 32), rows = pick(1, 24);
        std::string lines = BoardSize(columns, rows) + "nextphfrom=" + std::to_string(pick(0, 2)) +
                            ";\nnextphwidth=" + std::to_string(real(-1.0f, 12.0f)) +
                            ";\nnextphdifference=" + std::to_string(real(0.0f, 8.0f)) +
                            ";\nphnumforstepcomp=" + std::to_string(real(0.0f, 40.0f)) +
                            ";\nphnumcolors=" + std::to_string(real(1.0f, 12.0f)) +
                            ";\nnphnumcolors1=" + std::to_string(pick(0, 3)) +
                            ";\nnphnumcolors2=" + std::to_string(pick(0, 3)) +
                            ";\nnphnumcolorsmax=" + std::to_string(pick(0, 3)) +
                            ";\nnphjokerprobab=" + std::to_string(real(-0.2f, 0.5f)) +
                            ";\njokernumbers=" + std::to_string(pick(0, 2)) +
                            ";\ncrackernumbers=" + std::to_string(pick(0, 2)) +
                            ";\ncrackojoknums=" + std::to_string(pick(0, 1)) + ";\n";
        uint32_t seed = uint32_t(rng());
        StartGame(lines, seed);
        // A board with some units and a few stock units left over.
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) {
                if (pick(0, 99) < 40)
                    Pole[UnitPlane][r][c] = int8_t(pick(1, 15));
                if (pick(0, 99) < 5)
                    Pole[StockPlane][r][c] = int8_t(pick(1, 14));
            }
        int8_t start[PlaneCount][PoleRows][PoleColumns];
        std::memcpy(start, Pole, sizeof Pole);

        RefillStock();
        int8_t game[PoleRows][PoleColumns];
        std::memcpy(game, Pole[StockPlane], sizeof game);
        uint32_t gameState = GetRandomState();

        std::memcpy(Pole, start, sizeof Pole);
        SetRandomState(seed);
        literal::Refill();
        ASSERT_EQ(std::memcmp(game, Pole[StockPlane], sizeof game), 0) << round << "\n" << lines;
        ASSERT_EQ(gameState, GetRandomState()) << round << "\n" << lines;
    }
}
