#include "engine/KillSearch.h"

#include <cstring>

#include "sound/SoundEffects.h"

int32_t WaveGrid[PoleRows][PoleColumns];

namespace {

int8_t (&Units)[PoleRows][PoleColumns] = Pole[UnitPlane];
int8_t (&Match)[PoleRows][PoleColumns] = Pole[MatchPlane];
int8_t (&Work)[PoleRows][PoleColumns] = Pole[WorkPlane];
int8_t (&Keep)[PoleRows][PoleColumns] = Pole[KeepPlane];

bool IsJoker(int8_t v) { return v == Joker || v == CrackerJoker || v == FixedJoker; }
// A unit, as opposed to a map cell: codes 1..15.
bool IsUnit(int8_t v) { return v > 0 && v < Stone; }

void Kill(int32_t r, int32_t c)
{
    Work[r][c] = 0;
    Keep[r][c] = 0;
}

// Pass state of the line search.
int32_t linePass = 0;
int32_t lineMinimum = 0;

// Runs the search once per colour pass: jokers take colour d in pass d,
// stones match nothing. Without jokers one pass is enough. The search gets
// the value its start cells must have in this pass (0: any): a run, group or
// rectangle of colour v found in another pass holds no joker and lies within
// the one of pass v, and cells of codes above 12 look the same in every pass,
// so with jokers pass d only starts from cells of colour d (pass 1 also from
// codes above 12) and the union of what dies is unchanged.
template <class Search>
void ForColourPasses(Search search)
{
    const int32_t rows = UsedRows(), columns = UsedColumns();
    int32_t jokers = 0;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            jokers += IsJoker(Units[r][c]) ? 1 : 0;
    for (int8_t d = 1; d <= ColourCount; ++d) {
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) {
                int8_t v = Units[r][c];
                if (IsJoker(v))
                    Match[r][c] = d;
                else if (v == Stone)
                    Match[r][c] = 0;
            }
        search(jokers == 0 ? int8_t(0) : d);
        if (jokers == 0)
            break;
    }
}

// Whether a start cell of value v is searched in the pass for colour d.
bool StartsInPass(int8_t v, int8_t d)
{
    return v != 0 && (d == 0 || v == d || (d == 1 && v > ColourCount));
}

// Neighbour offsets in the order the flood fill takes them: right, left,
// up, down, then the diagonals for the eight-neighbour modes.
const int32_t NeighbourRow[8] = {0, 0, -1, 1, -1, 1, -1, 1};
const int32_t NeighbourColumn[8] = {1, -1, 0, 0, 1, -1, -1, 1};

int32_t NeighbourCount() { return poliminomode == 2 || poliminomode == 5 ? 8 : 4; }

// The groups of the current colour pass: cells joined through neighbours of
// equal MatchPlane value share a label. Every cell of a group gives that
// group the same verdict, so each group is filled once per pass and judged
// once, however many of its cells ask.
struct Groups {
    int16_t label[PoleRows][PoleColumns];
    int32_t start[PlaneCells];  // the group's cells in queueRow/queueColumn
    int32_t size[PlaneCells];
    int32_t units[PlaneCells];
    bool judged[PlaneCells];
    int32_t count;
    bool valid;
} groups;

int16_t queueRow[PlaneCells];
int16_t queueColumn[PlaneCells];

// Breadth-first fill of the group of (r, c) with value v, marking WaveGrid
// with each cell's wave number (the start cell 1) and queueing the cells
// from position base on; the cell count.
int32_t FillGroup(int32_t r, int32_t c, int8_t v, int32_t base)
{
    int32_t head = base, tail = base;
    WaveGrid[r][c] = 1;
    queueRow[tail] = int16_t(r);
    queueColumn[tail++] = int16_t(c);
    const int32_t neighbours = NeighbourCount();
    while (head < tail) {
        int32_t qr = queueRow[head], qc = queueColumn[head++];
        int32_t wave = WaveGrid[qr][qc] + 1;
        for (int32_t k = 0; k < neighbours; ++k) {
            int32_t nr = qr + NeighbourRow[k], nc = qc + NeighbourColumn[k];
            if (!WrapCell(nr, nc) || Match[nr][nc] != v || WaveGrid[nr][nc] != 0)
                continue;
            WaveGrid[nr][nc] = wave;
            queueRow[tail] = int16_t(nr);
            queueColumn[tail++] = int16_t(nc);
        }
    }
    return tail - base;
}

int32_t UnitsAmong(int32_t start, int32_t n)
{
    int32_t units = 0;
    for (int32_t i = start; i < start + n; ++i)
        units += IsUnit(Units[queueRow[i]][queueColumn[i]]) ? 1 : 0;
    return units;
}

// Clears the n queued cells from start when they are a large enough group
// holding a unit.
void KillQueuedGroup(int32_t start, int32_t n, int32_t units)
{
    if (n < poliminosize || units == 0)
        return;
    for (int32_t i = start; i < start + n; ++i)
        Kill(queueRow[i], queueColumn[i]);
}

// Labels the groups whose cells start the search in the pass for colour d.
void LabelGroups(int8_t d)
{
    const int32_t rows = UsedRows(), columns = UsedColumns();
    std::memset(WaveGrid, 0, sizeof WaveGrid);
    groups.count = 0;
    int32_t next = 0;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            if (WaveGrid[r][c] != 0 || !StartsInPass(Match[r][c], d))
                continue;
            int32_t n = FillGroup(r, c, Match[r][c], next);
            int32_t id = groups.count++;
            for (int32_t i = next; i < next + n; ++i)
                groups.label[queueRow[i]][queueColumn[i]] = int16_t(id);
            groups.start[id] = next;
            groups.size[id] = n;
            groups.units[id] = UnitsAmong(next, n);
            groups.judged[id] = false;
            next += n;
        }
    groups.valid = true;
}

// One cell on along a line (dr 0 or 1, dc -1..1) from a cell of the board;
// a step over an edge comes in at the opposite one. WrapIndex gives the same
// cell, but its division would triple the cost of the run search.
void StepAcross(int32_t& r, int32_t& c, int32_t dr, int32_t dc, int32_t rows, int32_t columns)
{
    r += dr;
    c += dc;
    if (r >= rows)
        r -= rows;
    if (c >= columns)
        c -= columns;
    else if (c < 0)
        c += columns;
}

// Length of the run of value v from (r, c) in direction (dr, dc), each axis
// stopping at its edge, or after one board length when it wraps.
int32_t RunLength(int32_t r, int32_t c, int32_t dr, int32_t dc, int8_t v)
{
    const int32_t rows = UsedRows(), columns = UsedColumns();
    int32_t limit = PlaneCells;
    if (dc > 0)
        limit = (docyclemode & 1) ? columns : columns - c;
    else if (dc < 0)
        limit = (docyclemode & 1) ? columns : c + 1;
    if (dr > 0) {
        int32_t rowLimit = (docyclemode & 2) ? rows : rows - r;
        limit = rowLimit < limit ? rowLimit : limit;
    }
    int32_t n = 0;
    while (n < limit && Match[r][c] == v) {
        ++n;
        StepAcross(r, c, dr, dc, rows, columns);
    }
    return n;
}

int32_t CountAndFinish(int32_t minimum, int32_t total, int32_t s0)
{
    int32_t result = 0;
    if (total > 0) {
        PlaySoundEffect(sounddesign == 0 ? SoundDisappear : SoundExplosion);
        if (total - minimum > 0)
            AddScore(int64_t(killphscore) * (total - minimum));
        CopyPlane(KillPlane, UnitPlane);
        ErasePlaneCells(KillPlane, KeepPlane);
        CopyPlane(UnitPlane, KeepPlane);
        KillFadePending = 1;
        result = CountUnits(KillPlane);
    }
    if (GameScore > s0 && GameScore / 1000 > s0 / 1000)
        PlaySoundEffect(SoundScoreUp);
    return result;
}

// Units of UnitPlane that WorkPlane lost, scored.
int32_t ScoreWorkPass()
{
    int32_t killed = CountUnits(UnitPlane) - CountUnits(WorkPlane);
    AddScore(int64_t(killphscore) * killed);
    return killed;
}

}  // namespace

void ResetKillSearchState()
{
    std::memset(WaveGrid, 0, sizeof WaveGrid);
    linePass = lineMinimum = 0;
    groups.count = 0;
    groups.valid = false;
}

void MarkLineKill(int32_t kind, int32_t r0, int32_t c0, int32_t r1, int32_t c1)
{
    if (lineMinimum <= 0)
        return;
    static const int32_t passOfKind[4] = {0, 2, 1, 2};
    if (kind < 0 || kind > 3 || passOfKind[kind] != linePass)
        return;
    int32_t length = kind <= 1 ? c1 - c0 + 1 : r1 - r0 + 1;
    if (length < lineMinimum)
        return;
    const int32_t rows = UsedRows(), columns = UsedColumns();
    static const int32_t stepRow[4] = {0, 1, 1, 1};
    static const int32_t stepColumn[4] = {1, 1, 0, -1};
    const int32_t dr = stepRow[kind], dc = stepColumn[kind];
    int32_t r = WrapIndex(r0, rows), c = WrapIndex(c0, columns);
    const int32_t startRow = r, startColumn = c;
    bool unit = false;
    for (int32_t k = 0; k < length && !unit; ++k, StepAcross(r, c, dr, dc, rows, columns))
        unit = IsUnit(Units[r][c]);
    if (!unit)
        return;
    r = startRow;
    c = startColumn;
    for (int32_t k = 0; k < length; ++k, StepAcross(r, c, dr, dc, rows, columns))
        Kill(r, c);
}

void FindLineKills(int32_t directionPass, int32_t minimum)
{
    linePass = directionPass;
    lineMinimum = minimum;
    const int32_t rows = UsedRows(), columns = UsedColumns();
    ForColourPasses([&](int8_t d) {
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) {
                int8_t v = Match[r][c];
                if (!StartsInPass(v, d))
                    continue;
                // Only the direction of this pass can mark anything.
                if (directionPass == 0) {
                    int32_t n = RunLength(r, c, 0, 1, v);
                    MarkLineKill(0, r, c, r, c + n - 1);
                } else if (directionPass == 1) {
                    int32_t n = RunLength(r, c, 1, 0, v);
                    MarkLineKill(2, r, c, r + n - 1, c);
                } else {
                    int32_t n = RunLength(r, c, 1, 1, v);
                    MarkLineKill(1, r, c, r + n - 1, c + n - 1);
                    n = RunLength(r, c, 1, -1, v);
                    MarkLineKill(3, r, c, r + n - 1, c - n + 1);
                }
            }
    });
}

void KillGroup(int32_t row, int32_t column)
{
    if (groups.valid) {
        int32_t id = groups.label[row][column];
        if (!groups.judged[id]) {
            groups.judged[id] = true;
            KillQueuedGroup(groups.start[id], groups.size[id], groups.units[id]);
        }
        return;
    }
    std::memset(WaveGrid, 0, sizeof WaveGrid);
    int32_t n = FillGroup(row, column, Match[row][column], 0);
    KillQueuedGroup(0, n, UnitsAmong(0, n));
}

void KillRectangle(int32_t row, int32_t column)
{
    const int32_t h = minnumkillver, w = minnumkillhor;
    if (h <= 0 || w <= 0 || vnumpoles < h || hnumpoles < w)
        return;
    int8_t v = Match[row][column];
    int32_t units = 0;
    for (int32_t i = 0; i < h; ++i)
        for (int32_t j = 0; j < w; ++j) {
            int32_t r = row + i, c = column + j;
            if (!WrapCell(r, c) || Match[r][c] != v)
                return;
            units += IsUnit(Units[r][c]) ? 1 : 0;
        }
    if (units == 0)
        return;
    if (poliminomode == 4 || poliminomode == 5)
        KillGroup(row, column);
    for (int32_t i = 0; i < h; ++i)
        for (int32_t j = 0; j < w; ++j) {
            int32_t r = row + i, c = column + j;
            WrapCell(r, c);
            Kill(r, c);
        }
}

void FindGroupKills()
{
    const int32_t rows = UsedRows(), columns = UsedColumns();
    ForColourPasses([&](int8_t d) {
        LabelGroups(d);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) {
                if (!StartsInPass(Match[r][c], d))
                    continue;
                if (poliminomode >= 3)
                    KillRectangle(r, c);
                else
                    KillGroup(r, c);
            }
        groups.valid = false;
    });
}

void FindGroupAt(int32_t row, int32_t column)
{
    ForColourPasses([&](int8_t) {
        if (Match[row][column] != 0)
            KillGroup(row, column);
    });
}

int32_t GameKillCheck()
{
    const int32_t s0 = GameScore;
    CopyPlane(KeepPlane, UnitPlane);
    CopyPlane(MatchPlane, UnitPlane);
    int32_t total = 0;
    int32_t minimum = 0;
    if (poliminomode > 0) {
        CopyPlane(WorkPlane, UnitPlane);
        FindGroupKills();
        total = ScoreWorkPass();
        minimum = poliminosize;
    } else {
        const int32_t minima[3] = {minnumkillhor, minnumkillver, minnumkilldiag};
        for (int32_t p = 0; p < 3; ++p) {
            if (minima[p] <= 0)
                continue;
            CopyPlane(WorkPlane, UnitPlane);
            FindLineKills(p, minima[p]);
            int32_t killed = ScoreWorkPass();
            total += killed;
            if (killed > 0 && minima[p] > minimum)
                minimum = minima[p];
        }
    }
    return CountAndFinish(minimum, total, s0);
}

int32_t ClickKillAt(int32_t row, int32_t column)
{
    const int32_t s0 = GameScore;
    if (!OnBoard(row, column) || Units[row][column] == 0)
        return 0;
    CopyPlane(KeepPlane, UnitPlane);
    CopyPlane(MatchPlane, UnitPlane);
    if (poliminomode != 1 && poliminomode != 2)
        return 0;
    CopyPlane(WorkPlane, UnitPlane);
    FindGroupAt(row, column);
    int32_t total = ScoreWorkPass();
    return CountAndFinish(poliminosize, total, s0);
}
