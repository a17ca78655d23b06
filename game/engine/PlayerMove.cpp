/*
 * Carries the player's move from the first click to landing, one small step per call of
 * ManTurnProc, with ManPhase remembering where the move stands between calls. ChooseUnit picks the
 * source, and ChooseTarget checks the second click, asks FindPath for a way and writes the result
 * to UnitPlane at once. WalkStep or FlyStep then only pass the time of the animation until Land
 * and the done phase hand the turn on to gravity. Drag modes, manual kills and stock drops branch
 * off from the same two choosing steps. The phases share the Move record, the path arrays and
 * WaveGrid, which each search must clear before use.
 */
#include "engine/PlayerMove.h"

#include <cstdlib>
#include <cstring>

#include "engine/Board.h"
#include "engine/DragActions.h"
#include "engine/Figures.h"
#include "engine/KillSearch.h"
#include "engine/Random.h"
#include "engine/Stock.h"
#include "persist/History.h"
#include "render/DisplaySettings.h"
#include "shell/Clock.h"
#include "shell/Log.h"
#include "sound/SoundEffects.h"
#include "ui/Input.h"
#include "ui/Screens.h"

// Filled by FindPath from the source at entry 0 to the target at entry PathLength, so a path of 3
// steps uses entries 0 to 3. The cells are stored after wrapping, so two neighbouring entries can
// lie at opposite edges of the board.
int32_t PathRows[PathCapacity];
int32_t PathCols[PathCapacity];

namespace {

// The move values with their start values, in one record so that a reset is
// one assignment.
struct MoveValues {
    int32_t ManPhase = 0;
    int32_t MoveAnim = AnimNone;
    BoardCell SelectedCell = {0, 0};
    BoardCell TargetCell = {0, 0};
    BoardCell MoveOrigin = {0, 0};
    BoardCell ShiftPivot = {0, 0};
    int32_t MovedCode = 0;
    int32_t TargetCode = 0;
    BoardCell StepFromCell = {0, 0};
    int32_t SelectTime = 0;
    int32_t StepStartTime = 0;
    int32_t FlightTime = 0;
    int32_t PathLength = 0;
    int32_t PathStep = 0;
    int32_t DragAxis = DragAxisNone;
    int32_t DragStarted = 0;
    int32_t DropRefused = 0;
    BoardCell RefusedDropCell = {0, 0};
    // Only the value 1 lets a found path be walked; otherwise ChooseTarget flies the unit to the
    // target, though the path must still exist.
    int32_t PathAnimation = 1;
};
constinit MoveValues Move;

}  // namespace

// These public names are references bound to the members of Move, so assigning a fresh record in
// ResetPlayerMoveState changes what every user of the names sees. A new move value needs its
// member, its start value there and its reference here. With constinit the binding is done before
// any dynamic initialisation runs.
constinit int32_t& ManPhase = Move.ManPhase;
constinit int32_t& MoveAnim = Move.MoveAnim;
constinit BoardCell& SelectedCell = Move.SelectedCell;
constinit BoardCell& TargetCell = Move.TargetCell;
constinit BoardCell& MoveOrigin = Move.MoveOrigin;
constinit BoardCell& ShiftPivot = Move.ShiftPivot;
constinit int32_t& MovedCode = Move.MovedCode;
constinit int32_t& TargetCode = Move.TargetCode;
constinit BoardCell& StepFromCell = Move.StepFromCell;
constinit int32_t& SelectTime = Move.SelectTime;
constinit int32_t& StepStartTime = Move.StepStartTime;
constinit int32_t& FlightTime = Move.FlightTime;
constinit int32_t& PathLength = Move.PathLength;
constinit int32_t& PathStep = Move.PathStep;
constinit int32_t& DragAxis = Move.DragAxis;
constinit int32_t& DragStarted = Move.DragStarted;
constinit int32_t& DropRefused = Move.DropRefused;
constinit BoardCell& RefusedDropCell = Move.RefusedDropCell;
constinit int32_t& PathAnimation = Move.PathAnimation;

void ResetPlayerMoveState()
{
    // The path arrays live outside the record and are therefore cleared separately.
    Move = MoveValues{};
    std::memset(PathRows, 0, sizeof PathRows);
    std::memset(PathCols, 0, sizeof PathCols);
}

namespace {

struct Direction {
    int32_t bit, dr, dc;
};

// The direction mask of phshiftdiffer in the order the wave tries it:
// right, left, up, down, up-right, down-left, up-left, down-right.
constexpr Direction WaveOrder[8] = {{1, 0, 1},   {16, 0, -1}, {4, -1, 0},  {64, 1, 0},
                                    {2, -1, 1},  {32, 1, -1}, {8, -1, -1}, {128, 1, 1}};
// The order in which the back-walk looks for the previous path cell: left,
// right, down, up, down-left, up-right, down-right, up-left.
constexpr Direction BackOrder[8] = {{0, 0, -1}, {0, 0, 1},  {0, 1, 0}, {0, -1, 0},
                                    {0, 1, -1}, {0, -1, 1}, {0, 1, 1}, {0, -1, -1}};

// Gives a writable reference into UnitPlane without a range check, so the cell must already be
// known to lie on the board.
int8_t& Unit(const BoardCell& cell) { return Pole[UnitPlane][cell.row][cell.column]; }

// A left press on a cell of the used board.
bool BoardClick() { return LeftPressed && CursorOnBoard && OnBoard(CursorCell.row, CursorCell.column); }

bool IsCrackerCode(int32_t code) { return code == Cracker || code == CrackerJoker; }

// Milliseconds from a GetTimeMs stamp to now, right across the counter's wrap.
int32_t Elapsed(int32_t stamp) { return TimeDiff(GetTimeMs(), stamp); }

int32_t AnimationSpeed() { return DisplaySettings[WordAnimationSpeed]; }

// The centre of the current cell step of a running pixel sum.
int32_t CellStepCentre(int32_t pixels, int32_t cellSize)
{
    // A cell size below 1 would divide by zero or give no usable step, so the sum is passed
    // through.
    if (cellSize < 1)
        return pixels;
    // The division drops the part of a cell already covered and half a cell is added: with
    // 32-pixel cells a sum of 70 becomes 64 + 16 = 80.
    return int32_t(int64_t(pixels) / cellSize * cellSize + cellSize / 2);
}

void RefuseClick() { PlaySoundEffect(SoundError); }

// The stock drop of a click with nextphputmode; false when the click stops
// here (the drop was refused).
bool DropStock()
{
    const int32_t n = StockDropCount();
    if (n > 0) {
        if (StockToBoard(n) <= 0) {
            RefuseClick();
            // The first refusal at a cell only records it. A second refusal at the same cell gives
            // up the game, while one at another cell moves the record there and the count starts
            // again. A drop that succeeds clears the record.
            if (DropRefused && SameCell(SelectedCell, RefusedDropCell)) {
                GiveUpRequest = 1;
            } else {
                DropRefused = 1;
                RefusedDropCell = SelectedCell;
            }
            return false;
        }
        DropRefused = 0;
        PlaySoundEffect(SoundUnitDrop);
    }
    // Also reached when there was nothing to drop, in which case the click goes on as an ordinary
    // one.
    ManKilled = 0;
    return true;
}

void StartSelection()
{
    MoveOrigin = ShiftPivot = SelectedCell;
    // Read from the board only now, after any stock drop, because ChooseTarget later writes this
    // code to the target cell.
    MovedCode = Unit(SelectedCell);
    SelectTime = GetTimeMs();
    MoveAnim = AnimSelected;
    // A request to leave the game made during the last move is spent.
    LeaveGameRequest = 0;
    if (columnrowmode || paintermode) {
        DragAxis = DragAxisNone;
        DragStarted = 0;
        DragPixels.x = CellStepCentre(DragPixels.x, DisplaySettings[WordCellWidth]);
        DragPixels.y = CellStepCentre(DragPixels.y, DisplaySettings[WordCellHeight]);
        if (paintermode)
            PaintArea();
    }
    if (twistmode)
        TwistAtCursor();
    ManPhase = ManTarget;
}

void KillWait()
{
    // A kill by ClickKillAt leaves the fade pending, and the phase repeats until that flag is
    // cleared. Only then is the map imposed and the turn passed on. When nothing was killed, the
    // flag was not set by this click.
    if (KillFadePending)
        return;
    if (LevelHasMap)
        ImposeMap();
    ManPhase = ManDone;
}

void Land()
{
    // ChooseTarget has already written the moved code over the target, so clearing that one cell
    // removes both units. TargetCode still holds what stood there before. A CrackerJoker may hit a
    // unit too, but it stays on the cell.
    MoveAnim = AnimNone;
    // A cracker and the unit it hit both vanish.
    if (MovedCode == Cracker && TargetCode != 0)
        Unit(TargetCell) = 0;
    ManPhase = ManDone;
}

void DragMoveStep()
{
    if (RightReleased) {
        UndoRequest = 2;  // abandon: the turn's planes come back next pass
        return;
    }
    // The last branch takes twistmode for granted: the caller comes here only when one of the
    // three drag modes is on.
    if (columnrowmode)
        ShiftStep();
    else if (paintermode)
        PainterStep();
    else
        TwistStep();
}

}  // namespace

void ManTurnProc()
{
    if (GiveUpRequest) {
        TurnPhase = PhaseManGravity;
        return;
    }
    // The order of these checks matters. Undo is looked at before GameOverState, so an ended game
    // can still be taken back, and it drops a redo requested at the same time. Redo comes after
    // that check and does not run in an ended game. The request is copied and cleared first so
    // that it is served once, even if it fails.
    if (UndoRequest) {
        const int32_t request = UndoRequest;
        RedoRequest = 0;
        UndoRequest = 0;
        if (request == 1) {
            if (GamePullUndo() == 1) {
                ManPhase = ManSelect;
                TurnPhase = PhaseSaveUndoPoint;
                return;
            }
            LogPrintf("GamePullUndo() return error!\r\n");
        } else {
            // Unlike a successful undo, this does not leave the function: control goes on to the
            // switch below, and ChooseUnit can run in the same call.
            ReloadTurnPlanes();
            ManPhase = ManSelect;
        }
    } else if (GameOverState) {
        return;  // an ended game waits here
    }
    if (RedoRequest) {
        RedoRequest = 0;
        if (GamePullRedo() == 1) {
            ManPhase = ManSelect;
            TurnPhase = PhaseSaveUndoPoint;
            return;
        }
        LogPrintf("GamePullRedo() return error!\r\n");
    }
    // The limit is tested only while the player is choosing. A walk or flight already begun runs
    // to its end, since the board holds its result. The flag set here is used up by ChooseUnit or
    // ChooseTarget, which pass the move.
    if ((ManPhase == ManSelect || ManPhase == ManTarget) && realtimeflag && ScreenId == ScreenGame &&
        float(Elapsed(TurnStartTime)) > stepmanmaxtime)
        RealtimeTimeout = 1;
    switch (ManPhase) {
    case ManTarget:
        ChooseTarget();
        break;
    case ManWalk:
        WalkStep();
        break;
    case ManFly:
        FlyStep();
        break;
    case ManLand:
        Land();
        break;
    case ManDone:
        MoveAnim = AnimNone;
        // Set back before the turn moves on, so the next player turn starts by choosing a unit.
        ManPhase = ManSelect;
        TurnPhase = PhaseManGravity;
        break;
    case ManKillWait:
        KillWait();
        break;
    default:
        ChooseUnit();
        break;
    }
}

void ChooseUnit()
{
    MoveAnim = AnimNone;
    ExplosionDone = 0;
    if (RealtimeTimeout) {
        RealtimeTimeout = 0;
        ManPhase = ManDone;  // the move passes without any change
        return;
    }
    ScrollWrappedBoard();
    if (nphsfigure)
        UpdateFigureStock();
    if (!BoardClick())
        return;
    SelectedCell = CursorCell;
    // CanSelect may move the row up to the top unit of the column, so everything after this must
    // use SelectedCell and not CursorCell.
    if (!CanSelect(SelectedCell.row, SelectedCell.column)) {
        RefuseClick();
        return;
    }
    if (manualkillmode == 1 || manualkillmode == 2) {
        const int32_t killed = ClickKillAt(SelectedCell.row, SelectedCell.column);
        if (killed <= 0)
            RefuseClick();
        // In mode 2 a click spends the turn even if nothing died; in mode 1 a failed click leaves
        // the player choosing.
        if (killed > 0 || manualkillmode == 2)
            ManPhase = ManKillWait;
        return;
    }
    if (nextphputmode && !DropStock())
        return;
    if (nodstpolechoice) {
        ManPhase = ManDone;  // the click only let the stock in
        return;
    }
    StartSelection();
}

int32_t CanSelect(int32_t& row, int32_t column)
{
    // This setting comes before the board check, so empty and map cells are accepted as well.
    if (nosrcpolestatetest)
        return 1;
    if (!OnBoard(row, column))
        return 0;
    auto isUnit = [](int8_t v) { return v >= 1 && v < Stone; };
    if (srcphfrom <= 0)
        return isUnit(Pole[UnitPlane][row][column]) ? 1 : 0;
    // TopRow gives the first occupied row counted from above; a result of UsedRows or more means
    // that the column is empty.
    const int32_t top = TopRow(UnitPlane, column);
    if (srcphfrom == 1) {
        if (top >= UsedRows())
            return 0;
        row = top;
        return Pole[UnitPlane][top][column] < Stone ? 1 : 0;
    }
    // The unit must be among the upper srcphfrom cells of its column. With the top at row 4 and
    // srcphfrom 3, rows 4 to 6 pass, while row 7 gives 7 - 4 + 1 = 4 and is refused.
    return isUnit(Pole[UnitPlane][row][column]) && row - top + 1 <= srcphfrom ? 1 : 0;
}

int32_t RetargetAboveTop(int32_t& row, int32_t column)
{
    if (srcphfrom != 1 || column < 0 || column >= UsedColumns())
        return 0;
    // An empty column yields its bottom row, and a column filled to row 0 yields -1 and is
    // refused. The row is changed only on success.
    const int32_t above = TopRow(UnitPlane, column) - 1;
    if (above < 0)
        return 0;
    row = above;
    return 1;
}

void GravityTarget(int32_t& row, int32_t column)
{
    if (!OnBoard(row, column) || Pole[UnitPlane][row][column] != 0)
        return;
    // Slides down through empty cells: a click at row 2 above a unit at row 7 ends at row 6. An
    // occupied cell is kept as the target.
    while (row + 1 < UsedRows() && Pole[UnitPlane][row + 1][column] == 0)
        ++row;
}

void ChooseTarget()
{
    if (LeaveGameRequest) {
        LeaveGameRequest = 0;
        ManPhase = ManSelect;  // the selection is dropped
        return;
    }
    if (RealtimeTimeout) {
        RealtimeTimeout = 0;
        ManPhase = ManDone;
        return;
    }
    ScrollWrappedBoard();
    TargetCell = CursorCell;
    // The axis is chosen once, from the first step that crosses a cell, and a horizontal step wins
    // if both occur together. It must be settled before DragMoveStep runs below.
    if ((columnrowmode || paintermode) && DragAxis == DragAxisNone) {
        if (DragStep.column != 0)
            DragAxis = DragAxisHorizontal;
        else if (DragStep.row != 0)
            DragAxis = DragAxisVertical;
        if (DragAxis != DragAxisNone)
            DragStarted = 1;
    }
    if (columnrowmode || paintermode || twistmode) {
        DragMoveStep();
        return;
    }
    if (RightReleased) {
        ManPhase = ManSelect;  // the unit is put down again
        return;
    }
    if (!BoardClick())
        return;
    if (gravitymode)
        GravityTarget(TargetCell.row, TargetCell.column);
    // When only column tops can be taken, any cell of the source column counts as the unit's own
    // place, and the click puts the unit down.
    if (SameCell(TargetCell, SelectedCell) || (srcphfrom == 1 && TargetCell.column == SelectedCell.column)) {
        ManPhase = ManSelect;
        return;
    }
    TargetCode = Unit(TargetCell);
    if (TargetCode >= Stone) {
        RefuseClick();
        return;
    }
    // A dstpolestate of 2 demands an occupied target, and 0 demands an empty one, except that
    // crackers may hit a unit. Other values accept both.
    if (TargetCode == 0 && dstpolestate == 2) {
        RefuseClick();
        return;
    }
    if (TargetCode != 0 && dstpolestate == 0 && !IsCrackerCode(MovedCode)) {
        if (!RetargetAboveTop(TargetCell.row, TargetCell.column)) {
            RefuseClick();
            return;
        }
        // Read again because the target has moved. The old code would otherwise be put into the
        // source cell when dstphswap is 1.
        TargetCode = Unit(TargetCell);
    }
    if (!FindPath(SelectedCell.row, SelectedCell.column, TargetCell.row, TargetCell.column)) {
        RefuseClick();
        return;
    }
    // A group is moved on the board in one go and lands without walking or flying. If it does not
    // fit, the selection stays and another target can be clicked.
    if (srcgroupverlen >= 2) {
        if (MoveGroup(SelectedCell.row, SelectedCell.column, TargetCell.row, TargetCell.column))
            ManPhase = ManLand;
        else
            RefuseClick();
        return;
    }
    // The board holds the result from here on; walking and flying only show it.
    Unit(TargetCell) = int8_t(MovedCode);
    // TargetCode was saved before the target was overwritten, which is what makes the swap
    // possible. A cracker never swaps and leaves its source cell empty.
    Unit(SelectedCell) = int8_t(dstphswap == 1 && !IsCrackerCode(MovedCode) ? TargetCode : 0);
    StepStartTime = GetTimeMs();
    MoveAnim = AnimDecided;
    if (phshiftdiffer > 0 && PathAnimation == 1) {
        PathStep = 0;
        ManPhase = ManWalk;
    } else {
        ManPhase = ManFly;
    }
}

int32_t WaveSpread(int32_t value, int32_t& row, int32_t& column)
{
    // WrapCell brings the coordinates back onto the board through the references, so on success
    // the caller can queue them as they are. Only cells holding 0 are taken: -1 is an occupied
    // cell, and a positive value was reached earlier by a way at least as short.
    if (!WrapCell(row, column) || WaveGrid[row][column] != 0)
        return 0;
    WaveGrid[row][column] = value;
    return 1;
}

int32_t WaveBack(int32_t value, int32_t row, int32_t column, int32_t& rowOut, int32_t& columnOut)
{
    if (!WrapCell(row, column) || WaveGrid[row][column] != value)
        return 0;
    // The outputs are written only on a match. FindPath relies on this, as it passes its current
    // position both as the base of the offsets and as the output, and a failed try must not shift
    // it.
    rowOut = row;
    columnOut = column;
    return 1;
}

int32_t StraightPath(int32_t sourceRow, int32_t sourceColumn, int32_t targetRow, int32_t targetColumn,
                     int32_t direction)
{
    const Direction* d = nullptr;
    for (const Direction& w : WaveOrder)
        if (w.bit == direction)
            d = &w;
    const int32_t rows = UsedRows(), columns = UsedColumns();
    if (d == nullptr || rows <= 0 || columns <= 0)
        return 0;
    // A line holds each cell once before it comes back to the source.
    int32_t r = sourceRow, c = sourceColumn, steps = 0;
    for (;;) {
        r += d->dr;
        c += d->dc;
        if (!WrapCell(r, c) || ++steps > rows * columns)
            return 0;
        if (r == targetRow && c == targetColumn)
            break;
        if (WaveGrid[r][c] != 0)
            return 0;
    }
    // The line is numbered only after all of it proved free, so a failed direction leaves no marks
    // for the next one. The source holds 1 and step k gets k + 1, up to the limit. On a 10 by 8
    // board the limit is 17, so 16 steps can be numbered; a longer line leaves the target at 0,
    // which FindPath reports as no path.
    const int32_t limit = (rows > columns ? rows : columns) + 7;
    for (int32_t k = 1; k <= steps && k + 1 <= limit; ++k)
        WaveGrid[WrapIndex(sourceRow + int64_t(k) * d->dr, rows)][WrapIndex(sourceColumn + int64_t(k) * d->dc, columns)] =
            k + 1;
    return 1;
}

int32_t FindPath(int32_t sourceRow, int32_t sourceColumn, int32_t targetRow, int32_t targetColumn)
{
    if (phshiftdiffer == 0)
        return 1;  // the unit flies
    if (phshiftdiffer < 0)
        return 0;
    if (!OnBoard(sourceRow, sourceColumn) || !OnBoard(targetRow, targetColumn))
        return 0;
    const int32_t rows = UsedRows(), columns = UsedColumns();
    // WaveGrid is shared with the kill search and may hold its wave numbers, so it is cleared
    // before the occupied cells are marked.
    std::memset(WaveGrid, 0, sizeof WaveGrid);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            if (Pole[UnitPlane][r][c] != 0)
                WaveGrid[r][c] = -1;
    WaveGrid[targetRow][targetColumn] = 0;  // an occupied target can be reached
    WaveGrid[sourceRow][sourceColumn] = 1;

    if (phshiftstraight) {
        for (const Direction& d : WaveOrder)
            if ((phshiftdiffer & d.bit) && StraightPath(sourceRow, sourceColumn, targetRow, targetColumn, d.bit))
                break;
    } else {
        // The wave in first-in first-out order: every cell gets the same
        // value as in sweeps of the whole board, one sweep per wave step.
        BoardCell queue[PlaneCells];
        int32_t head = 0, tail = 0;
        // BoardCell takes the column first, then the row. The queue cannot overflow: WaveSpread
        // marks a cell as it accepts it, so each cell enters at most once.
        queue[tail++] = {sourceColumn, sourceRow};
        while (head < tail) {
            const BoardCell cell = queue[head++];
            const int32_t w = WaveGrid[cell.row][cell.column];
            for (const Direction& d : WaveOrder) {
                if (!(phshiftdiffer & d.bit))
                    continue;
                int32_t r = cell.row + d.dr, c = cell.column + d.dc;
                if (WaveSpread(w + 1, r, c))
                    queue[tail++] = {c, r};
            }
        }
    }

    const int32_t n = WaveGrid[targetRow][targetColumn];
    if (n <= 0)
        return 0;
    // Back from the target to the source, entry k - 2 for the cell of value
    // k - 1. The mask is not consulted: every path cell is a free cell the
    // wave reached.
    int32_t r = targetRow, c = targetColumn;
    // A target value of 4 means 3 steps: the target goes to entry 3, the cells of value 3, 2 and 1
    // follow at entries 2, 1 and 0, and PathLength becomes 3. Where several ways are equally
    // short, BackOrder decides which is shown.
    PathRows[n - 1] = r;
    PathCols[n - 1] = c;
    for (int32_t k = n; k > 1; --k) {
        bool found = false;
        for (const Direction& d : BackOrder)
            if (WaveBack(k - 1, r + d.dr, c + d.dc, r, c)) {
                found = true;
                break;
            }
        if (!found)
            return 0;
        PathRows[k - 2] = r;
        PathCols[k - 2] = c;
    }
    PathLength = n - 1;
    return 1;
}

int32_t MoveGroup(int32_t sourceRow, int32_t sourceColumn, int32_t targetRow, int32_t targetColumn)
{
    if (!OnBoard(sourceRow, sourceColumn) || !OnBoard(targetRow, targetColumn))
        return 0;
    int8_t(&units)[PoleRows][PoleColumns] = Pole[UnitPlane];
    int8_t(&stock)[PoleRows][PoleColumns] = Pole[StockPlane];
    int32_t top = TopRow(UnitPlane, sourceColumn);
    if (nextphfrom == 1) {
        // The stock resting on the column belongs to the group.
        const int32_t stockTop = TopRow(StockPlane, sourceColumn);
        if (stockTop < top)
            top = stockTop;
    }
    // The group reaches from the clicked row up to the top of the column. Source row 7 with the
    // top at row 5 gives 3 cells, and a srcgroupverlen of 2 cuts that to rows 7 and 6.
    int32_t n = sourceRow - top + 1;
    if (n > srcgroupverlen)
        n = srcgroupverlen;
    if (n <= 0)
        return 0;
    // The group is stacked upwards from the target row, which offers targetRow + 1 cells. Stock
    // already in the target column is lifted by n rows, so its top row is the room it has: stock
    // starting at row 2 cannot make way for 3 units.
    int32_t room = targetRow + 1;
    if (nextphfrom == 1) {
        const int32_t t = TopRow(StockPlane, targetColumn);
        if (t <= targetRow)
            room = t;
    }
    // Both planes are still untouched here, so a refused move needs nothing restored.
    if (room < n)
        return 0;
    for (int32_t k = 0; k < n; ++k) {
        units[targetRow - k][targetColumn] = units[sourceRow - k][sourceColumn];
        units[sourceRow - k][sourceColumn] = 0;
    }
    if (nextphfrom == 1) {
        const int32_t rows = UsedRows();
        // Rows are taken from the top down, so the row n higher has already been read and emptied
        // when a value is put there. The other direction would overwrite stock not yet moved. The
        // group's own stock follows only after this lift.
        for (int32_t r = 0; r < rows; ++r) {
            const int8_t v = stock[r][targetColumn];
            stock[r][targetColumn] = 0;
            if (r - n >= 0)
                stock[r - n][targetColumn] = v;
        }
        for (int32_t k = 0; k < n; ++k) {
            stock[targetRow - k][targetColumn] = stock[sourceRow - k][sourceColumn];
            stock[sourceRow - k][sourceColumn] = 0;
        }
    }
    return 1;
}

void WalkStep()
{
    MoveAnim = AnimWalk;
    if (PathStep < 0 || PathStep + 1 >= PathCapacity) {
        ManPhase = ManLand;
        return;
    }
    // Each pair of neighbouring path entries is one step on the screen. With a PathLength of 3 the
    // pairs start at entries 0, 1 and 2, and the unit lands once PathStep reaches 3.
    StepFromCell = {PathCols[PathStep], PathRows[PathStep]};
    SelectedCell = {PathCols[PathStep + 1], PathRows[PathStep + 1]};
    if (Elapsed(StepStartTime) >= AnimationSpeed()) {
        ++PathStep;
        StepStartTime = GetTimeMs();
        // Both ends of the step now name the cell just reached, so it is not shown at the start of
        // the old step again before the next call loads the next pair.
        StepFromCell = SelectedCell;
        if (PathStep >= PathLength)
            ManPhase = ManLand;
    }
}

void FlyStep()
{
    StepFromCell = MoveOrigin;
    SelectedCell = TargetCell;
    MoveAnim = AnimFly;
    const int32_t dc = std::abs(TargetCell.column - MoveOrigin.column);
    const int32_t dr = std::abs(TargetCell.row - MoveOrigin.row);
    // The longer of the two distances counts, at a third of the walking time per cell: 6 columns
    // and 2 rows at a speed value of 100 take 6 * 100 / 3 = 200 ms. The product is formed in 64
    // bits and clamped, so a large setting cannot overflow.
    const int64_t t = int64_t(dc > dr ? dc : dr) * AnimationSpeed() / 3;
    FlightTime = t > INT32_MAX ? INT32_MAX : t < INT32_MIN ? INT32_MIN : int32_t(t);
    if (Elapsed(StepStartTime) >= FlightTime)
        ManPhase = ManLand;
}

void CursorArea(int32_t& firstRow, int32_t& firstColumn, int32_t& lastRow, int32_t& lastColumn)
{
    // The area is cut off at the edges and does not wrap: radius 1 around column 0 gives columns 0
    // to 1. The sums are 64-bit so that a huge radius cannot overflow, and a board without cells
    // yields 0.
    auto clamp = [](int64_t v, int32_t size) {
        return int32_t(v < 0 ? 0 : v > size - 1 ? (size > 0 ? size - 1 : 0) : v);
    };
    const int32_t rows = UsedRows(), columns = UsedColumns();
    firstColumn = clamp(int64_t(SelectedCell.column) - srcphradius, columns);
    firstRow = clamp(int64_t(SelectedCell.row) - srcphradius, rows);
    lastColumn = clamp(int64_t(SelectedCell.column) + srcphradius, columns);
    lastRow = clamp(int64_t(SelectedCell.row) + srcphradius, rows);
}
