// The stock made from a known generator state on small boards, worked out
// by hand from the draws of GameRandom (RandomTest pins them): from seed 777
// the draws are 22184, 55698, 6649, 48560, 9621, 21843, 52603, ..., from
// seed 5 they are 11457, 34150, 22064, 64997, 25252, 12298, 61183, 1097,
// 57504, 4752, 62772, 56656, 13832, 10428, ... Replays of undo, redo and the
// demo need the same stock and the same number of draws, so each case checks
// the stock plane and the generator state after it.
#include "GameTestBoard.h"
#include "engine/Stock.h"

namespace {

enum class Call { Refill, Spawn, Layout };

struct Case {
    const char* what;
    std::string lines;
    uint32_t seed;
    std::vector<std::string> units, stock;
    Call call;
    int32_t n, lo, hi;  // SpawnStockUnits(n), LayoutStock(n, lo, hi)
    std::vector<std::string> expected;
    uint32_t stateAfter;
};

const Case Cases[] = {
    // s = 1, d = 3.5 - 1 = 2.5; RandomRound(2.5) draws 22184 (r = 0.34 <= 0.5): 3.
    // The stock is made anew with 3 + 1 units. NewUnitColours: e = 55698 mod 1
    // = 0 < nphnumcolors1, one colour 1 + 6649 mod 2 = 2. Board units count as
    // taken: 5 free cells, k = 1 + 48560 mod 5 = 1 -> (0,0); 4 free,
    // 1 + 9621 mod 4 = 2 -> (1,0); 3 free, 1 + 21843 mod 3 = 1 -> (0,2);
    // 2 free, 1 + 52603 mod 2 = 2 -> (1,2). Seven draws.
    {"anywhere, made anew",
     "hnumpoles=3;\nvnumpoles=2;\nphnumforstepcomp=3.5;\nphnumcolors=2.0;\nnphnumcolors1=1;\n", 777,
     {"020", "000"}, {"000", "050"}, Call::Refill, 0, 0, 0, {"202", "202"}, 0xcd7b554eu},
    // Quota: 2 jokers less the one on the board; 2 free cells, 1 + 22184 mod 2
    // = 1 -> (0,1). Two units left, each a joker when RandomReal(0, 0.99999)
    // < 0.5: 55698 -> 0.85 no, 6649 -> 0.10 yes; the only free cell (0,2)
    // after the draw 48560. The last unit: e = 9621 mod 1 = 0 weighs nothing,
    // so colours 1..1; no free cell is left, so it goes above a board unit:
    // the first stock-free cell (0,0) after the draw 21843. Six draws.
    {"quotas, jokers, then over the board",
     "hnumpoles=3;\nvnumpoles=1;\njokernumbers=2;\nnphjokerprobab=0.5;\nphnumcolors=1.0;\n", 777, {"E00"},
     {}, Call::Spawn, 3, 0, 0, {"1EE"}, 0x555320d7u},
    // d = 3. Counts 22184 mod 4 = 0, then 55698 mod 4 = 2; the one left goes
    // to the first count below 0 + 3: counts 1, 2. Occupancy 5 and 1: the
    // larger count takes rank 0 (occupancy 1) without a draw, the other
    // rank 1. Columns: PickUnused(0) = 1 + 6649 mod 2 = 2nd -> column 1 (rank
    // 0, count 2): rows 1 + 48560 mod 6 = 3rd -> row 2, 1 + 9621 mod 5 = 2nd
    // -> row 1; PickUnused(1) draws 21843 -> column 0 (rank 1, count 1): row
    // 1 + 52603 mod 6 = 2nd -> row 1. Seven draws.
    {"by columns, the larger count to the emptier column",
     "hnumpoles=2;\nvnumpoles=6;\nnextphfrom=1;\nnextphwidth=0.0;\nnextphdifference=3.0;\n", 777,
     {"00", "10", "10", "10", "10", "11"}, {}, Call::Layout, 3, 2, 2,
     {"00", "22", "02", "00", "00", "00"}, 0xcd7b554eu},
    // Wide spread (hnumpoles - 1 is not above nextphwidth), d = 1: counts 11457 mod 2 =
    // 1, 34150 mod 2 = 0, 22064 mod 2 = 0; the 3 left add one each: 2, 1, 1.
    // Column 0 takes count[2] (PickUnused: 1 + 64997 mod 3 = 3rd): row
    // 1 + 25252 mod 2 = 1st, colour 1 + 12298 mod 3 = 2. Column 1 takes
    // count[1] (1 + 61183 mod 2 = 2nd of 1, 2): row 2nd (1097), colour 1
    // (57504). Column 2 takes count[0] (the draw 4752): row 1st (62772)
    // colour 2 (56656), then the last free row (13832) colour 1 (10428).
    {"by columns, wide spread",
     "hnumpoles=3;\nvnumpoles=2;\nnextphfrom=1;\nnextphwidth=2.0;\nnextphdifference=1.0;\n", 5, {}, {},
     Call::Layout, 4, 1, 3, {"202", "011"}, 0x28bc2cbbu},
    // Narrow spread with nextphwidth 1, d = 2: counts 11457 mod 3 = 0,
    // 34150 mod 3 = 1, 22064 mod 3 = 2, the one left to slot 0: 1, 1, 2.
    // Occupancy 2, 0, 1 sorted: 0, 1, 2. Count 2 takes rank 0..1: 64997 mod 2
    // = 1. Count 1 takes rank 0..2: 1, 1, 1 (taken), then 1097 mod 3 = 2.
    // Count 1 takes rank 1..3 (3 counts as 3 mod 2 = 1): ranks 1 and 2 only,
    // both taken, for 999 draws; the 1000th try takes rank 0. Columns:
    // PickUnused(0) = 1 + 17817 mod 3 = 1st -> column 0 (occupancy 2, rank
    // 2, count 1): row 1st (2709). PickUnused(1) = 1 + 22414 mod 2 = 1st of
    // 1, 2 -> column 1 (rank 0, count 1): row 1 + 53047 mod 3 = 2nd.
    // PickUnused(2) draws 30969 -> column 2 (rank 1, count 2): row 1st
    // (56670), then 1 + 10494 mod 2 = 1st free row. 1014 draws.
    {"by columns, narrow spread past 999 tries",
     "hnumpoles=3;\nvnumpoles=3;\nnextphfrom=1;\nnextphwidth=1.0;\nnextphdifference=2.0;\n", 5,
     {"000", "100", "101"}, {}, Call::Layout, 4, 3, 3, {"303", "033", "000"}, 0x28fe4423u},
};

}  // namespace

using StockReplay = GameTest;

TEST_F(StockReplay, SameStockAndDrawsAsWorkedOut)
{
    InitGameRandom();
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        StartGame(c.lines, c.seed);
        SetPlane(UnitPlane, c.units);
        SetPlane(StockPlane, c.stock);
        switch (c.call) {
        case Call::Refill:
            RefillStock();
            break;
        case Call::Spawn:
            SpawnStockUnits(c.n);
            break;
        case Call::Layout:
            EXPECT_EQ(LayoutStock(c.n, c.lo, c.hi), c.n);
            break;
        }
        EXPECT_EQ(PlaneText(StockPlane), c.expected);
        EXPECT_EQ(GetRandomState(), c.stateAfter);
    }
}
