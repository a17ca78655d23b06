/*
 * Holds the cell planes, the rules values and the game variables, and does the cell arithmetic on
 * them. The rules values vnumpoles and hnumpoles set how much of a plane is in play: counts,
 * overlays and erasing stay inside that part, while clearing and copying take the plane at its
 * full size. ResetBoardState puts the shared state back to its start values. ComputeUpperStock
 * then depends on the unit and stock planes being filled, since it derives its result from their
 * counts.
 */
#include "engine/Board.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

int8_t Pole[PlaneCount][PoleRows][PoleColumns];

#define TESSARAN_DEFINE_KEY_VAR(name, id, slot, type) type name;
// The same key list drives the reset below, so a key added to it is both defined and reset.
TESSARAN_RULES_KEYS(TESSARAN_DEFINE_KEY_VAR)
#undef TESSARAN_DEFINE_KEY_VAR

int32_t ColumnStockCount[PoleColumns];
// Written by ComputeUpperStock only when nextphfrom is not 0, and only for the used columns; other
// entries keep their earlier values.
int32_t ColumnRoom[PoleColumns];

namespace {

// The game variables beside the rules keys with their start values, in one
// record so that a reset is one assignment.
struct GameValues {
    int32_t TurnPhase = PhaseNone;
    int32_t GameScore = 0;
    int32_t GameTurn = 0;
    int32_t SkillLevel = 2;
    int32_t LevelDefined = -1;
    int32_t LevelHasMap = 0;
    int32_t UpperStock = 0;
    int32_t GameOverState = 0;
    int32_t GiveUpRequest = 0;
    int32_t KillFadePending = 0;
    int32_t ManKilled = 0;
    int32_t FirstTurn = 0;
    int32_t NewGameRequest = 0;
    int32_t TurnStartTime = 0;
    int32_t UndoRequest = 0;
    int32_t RedoRequest = 0;
    int32_t RealtimeTimeout = 0;
    int32_t CompKillPending = 0;
    int32_t ManKillPending = 0;
    int32_t ExplosionDone = 0;
};
// Initialised at compile time, so the references below are bound before any start-up code of
// another module can use them.
constinit GameValues Game;

}  // namespace

// These names are aliases of the fields of Game, so the single assignment in ResetBoardState
// changes them all. A new variable needs both a field and an alias.
constinit int32_t& TurnPhase = Game.TurnPhase;
constinit int32_t& GameScore = Game.GameScore;
constinit int32_t& GameTurn = Game.GameTurn;
constinit int32_t& SkillLevel = Game.SkillLevel;
constinit int32_t& LevelDefined = Game.LevelDefined;
constinit int32_t& LevelHasMap = Game.LevelHasMap;
constinit int32_t& UpperStock = Game.UpperStock;
constinit int32_t& GameOverState = Game.GameOverState;
constinit int32_t& GiveUpRequest = Game.GiveUpRequest;
constinit int32_t& KillFadePending = Game.KillFadePending;
constinit int32_t& ManKilled = Game.ManKilled;
constinit int32_t& FirstTurn = Game.FirstTurn;
constinit int32_t& NewGameRequest = Game.NewGameRequest;
constinit int32_t& TurnStartTime = Game.TurnStartTime;
constinit int32_t& UndoRequest = Game.UndoRequest;
constinit int32_t& RedoRequest = Game.RedoRequest;
constinit int32_t& RealtimeTimeout = Game.RealtimeTimeout;
constinit int32_t& CompKillPending = Game.CompKillPending;
constinit int32_t& ManKillPending = Game.ManKillPending;
constinit int32_t& ExplosionDone = Game.ExplosionDone;

void ResetBoardState()
{
    std::memset(Pole, 0, sizeof Pole);
// type{} gives zero for integer and real keys alike.
#define TESSARAN_RESET_KEY_VAR(name, id, slot, type) name = type{};
    TESSARAN_RULES_KEYS(TESSARAN_RESET_KEY_VAR)
#undef TESSARAN_RESET_KEY_VAR
    Game = GameValues{};
    std::memset(ColumnStockCount, 0, sizeof ColumnStockCount);
    std::memset(ColumnRoom, 0, sizeof ColumnRoom);
}

namespace {

// Calls f(row, column) for every cell of the used board.
template <class F>
void ForUsedBoard(F f)
{
    const int32_t rows = UsedRows(), columns = UsedColumns();
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            f(r, c);
}

// An invalid plane gives 0, the same answer as a plane without a match.
template <class F>
int32_t CountUsedBoard(int32_t plane, F test)
{
    if (!ValidPlane(plane))
        return 0;
    int32_t n = 0;
    ForUsedBoard([&](int32_t r, int32_t c) { n += test(Pole[plane][r][c]) ? 1 : 0; });
    return n;
}

}  // namespace

// The clamp keeps loops inside the arrays when a rules value is negative or larger than a plane.
int32_t UsedRows() { return std::clamp(vnumpoles, 0, PoleRows); }
int32_t UsedColumns() { return std::clamp(hnumpoles, 0, PoleColumns); }

// The remainder takes the sign of the value, so negatives are moved up by one size: -1 with size
// 15 gives -1, then 14. The size must be above 0.
int32_t WrapIndex(int64_t value, int32_t size)
{
    int64_t m = value % size;
    return int32_t(m < 0 ? m + size : m);
}

void ClearPlane(int32_t plane)
{
    if (!ValidPlane(plane))
        return;
    std::memset(Pole[plane], 0, sizeof Pole[plane]);
}

void CopyPlane(int32_t destination, int32_t source)
{
    // memcpy must not be given overlapping blocks, so a copy onto itself stops here.
    if (!ValidPlane(destination) || !ValidPlane(source) || destination == source)
        return;
    std::memcpy(Pole[destination], Pole[source], sizeof Pole[destination]);
}

int32_t CountUnits(int32_t plane)
{
    return CountUsedBoard(plane, [](int8_t cell) { return cell != 0; });
}

int32_t CountEmpty(int32_t plane)
{
    return CountUsedBoard(plane, [](int8_t cell) { return cell == 0; });
}

int32_t CountCode(int32_t plane, int32_t code)
{
    return CountUsedBoard(plane, [code](int8_t cell) { return cell == code; });
}

// Limits to the full plane, not the used board. Corners given in order stay in order.
void CutToPlane(int32_t& r0, int32_t& c0, int32_t& r1, int32_t& c1)
{
    r0 = std::clamp(r0, 0, PoleRows - 1);
    r1 = std::clamp(r1, 0, PoleRows - 1);
    c0 = std::clamp(c0, 0, PoleColumns - 1);
    c1 = std::clamp(c1, 0, PoleColumns - 1);
}

int32_t CountEmptyInRect(int32_t plane, int32_t r0, int32_t c0, int32_t r1, int32_t c1)
{
    // The order is tested before the cut: rows -1 to -5 would both become 0 and count as one row.
    if (!ValidPlane(plane) || r1 < r0 || c1 < c0)
        return 0;
    CutToPlane(r0, c0, r1, c1);
    int32_t n = 0;
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c)
            n += Pole[plane][r][c] == 0 ? 1 : 0;
    return n;
}

// Cut to the used board, unlike CountEmptyInRect. A rectangle wholly outside ends up reversed and
// counts nothing: with 5 used rows, rows 7 to 9 become 7 to 4.
int32_t CountCodeInRect(int32_t plane, int32_t r0, int32_t c0, int32_t r1, int32_t c1, int32_t code)
{
    if (!ValidPlane(plane) || r1 < r0 || c1 < c0)
        return 0;
    r0 = r0 < 0 ? 0 : r0;
    c0 = c0 < 0 ? 0 : c0;
    r1 = r1 > UsedRows() - 1 ? UsedRows() - 1 : r1;
    c1 = c1 > UsedColumns() - 1 ? UsedColumns() - 1 : c1;
    int32_t n = 0;
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c)
            n += Pole[plane][r][c] == code ? 1 : 0;
    return n;
}

void ClearPlaneRect(int32_t plane, int32_t r0, int32_t c0, int32_t r1, int32_t c1)
{
    if (!ValidPlane(plane) || r1 < r0 || c1 < c0)
        return;
    CutToPlane(r0, c0, r1, c1);
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c)
            Pole[plane][r][c] = 0;
}

void OverlayPlane(int32_t destination, int32_t source)
{
    if (!ValidPlane(destination) || !ValidPlane(source))
        return;
    ForUsedBoard([=](int32_t r, int32_t c) {
        if (Pole[source][r][c] != 0)
            Pole[destination][r][c] = Pole[source][r][c];
    });
}

void ErasePlaneCells(int32_t destination, int32_t mask)
{
    if (!ValidPlane(destination) || !ValidPlane(mask))
        return;
    ForUsedBoard([=](int32_t r, int32_t c) {
        if (Pole[mask][r][c] != 0)
            Pole[destination][r][c] = 0;
    });
}

void ImposeMap() { OverlayPlane(UnitPlane, MapPlane); }

// Bit 1 of docyclemode joins the left and right edges, bit 2 the top and bottom. On 0 the
// coordinates are left unchanged; on 1 they are on the board, so with 10 columns and bit 1 set,
// column -1 becomes 9.
int32_t WrapCell(int32_t& row, int32_t& column)
{
    if (!(docyclemode & 1) && (column < 0 || column >= hnumpoles))
        return 0;
    if (!(docyclemode & 2) && (row < 0 || row >= vnumpoles))
        return 0;
    // With a wrap bit set the range tests above are skipped, and a zero size would reach the
    // division in WrapIndex.
    if (vnumpoles <= 0 || hnumpoles <= 0)
        return 0;
    // A true modulo: any coordinate, however far off, comes onto the board.
    row = WrapIndex(row, vnumpoles);
    column = WrapIndex(column, hnumpoles);
    return 1;
}

// An empty column gives the number of used rows, one past the last. Plane and column are not
// checked, so the caller must pass valid ones.
int32_t TopRow(int32_t plane, int32_t column)
{
    const int32_t rows = UsedRows();
    for (int32_t r = 0; r < rows; ++r)
        if (Pole[plane][r][column] != 0)
            return r;
    return rows;
}

void ComputeUpperStock()
{
    if (nextphfrom == 0) {
        // Whole-board case: 30 empty cells, a threshold of 2 and 5 stock units give 23. The 64-bit
        // start keeps the subtraction from overflowing.
        UpperStock =
            SaturateInt32(int64_t(CountEmpty(UnitPlane)) - endgamethreshold - CountUnits(StockPlane));
        return;
    }
    const int32_t rows = UsedRows(), columns = UsedColumns();
    // No column can have more room than this, so it is a sound start for the minimum.
    int32_t smallest = vnumpoles;
    int32_t overflow = 0;
    for (int32_t c = 0; c < columns; ++c) {
        int32_t stock = 0, units = 0;
        for (int32_t r = 0; r < rows; ++r) {
            stock += Pole[StockPlane][r][c] != 0 ? 1 : 0;
            units += Pole[UnitPlane][r][c] != 0 ? 1 : 0;
        }
        ColumnStockCount[c] = stock;
        // Negative when the column's stock does not fit above its units.
        ColumnRoom[c] = vnumpoles - stock - units;
        if (ColumnRoom[c] < smallest)
            smallest = ColumnRoom[c];
        if (ColumnRoom[c] < 0)
            overflow += ColumnRoom[c];
    }
    // The tightest column decides while all fit; otherwise the shortfalls are summed. With
    // threshold 0, rooms 3, 1, 2 give 1, and rooms 3, -1, -2 give -3.
    UpperStock = SaturateInt32(int64_t(smallest >= 0 ? smallest : overflow) - endgamethreshold);
}

// Truncates toward zero, so -2.7 gives -2. NaN and out-of-range values are caught first because
// converting them is undefined.
int32_t RealToInt(float x)
{
    if (std::isnan(x))
        return 0;
    // Compared with 2^31 because a float cannot hold INT32_MAX exactly.
    if (x >= 2147483648.0f)
        return INT32_MAX;
    if (x <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(x);
}

int32_t SaturateInt32(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

// The sum is made in 64 bits and then limited: 2147483000 plus 1000 stops at 2147483647 instead of
// wrapping.
void AddScore(int64_t delta) { GameScore = SaturateInt32(int64_t(GameScore) + delta); }
