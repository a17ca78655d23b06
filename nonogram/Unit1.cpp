/*
 * Keeps a nonogram in three matrices of equal height and width (cells, row clues, column clues),
 * draws it into an image and turns mouse clicks into marks. A puzzle comes from a picture, a game
 * file or a crossword file; each path checks its input, calls ResizeMatrices, fills the cells and
 * the clue depths, and then has LayoutBoard make the image and RepaintBoard draw into it. Clues
 * are packed at the high end of their line, and the drawing, the clicks, the win check and the
 * files all count on that. Saved, WinShown and the two drag flags carry the state from one event
 * to the next.
 */
#include "Unit1.h"

#include "AllocationTracker.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"
#include "OptionsUnit.h"
#include "vcl/Help.h"
#include "vcl/Dialogs.h"
#include "vcl/Printers.h"
#include "vcl/SysUtils.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

TForm1* Form1 = nullptr;

const char MainWindowCaption[] = "Растрикон v" PZM_VERSION " ";

namespace {

const QString AttentionCaption = QStringLiteral("Внимание!");
const QString ErrorCaption = QStringLiteral("Ошибка!");
const QString BoardTooLargeText =
    QStringLiteral("Кроссворд так велик, что не умещается в окне! Увеличьте окно");

// Board colours.
constexpr TColor LineColor = 0xFF0000;    // frame, grid lines, strike lines
// TColor keeps blue in its high byte (0xBBGGRR), so the lines are blue and filled cells light
// blue.
constexpr TColor FilledColor = 0xFFBBBB;  // cells marked csFilled
constexpr TColor CrossColor = 0x808080;   // crosses
constexpr TColor PaperColor = 0xFFFFFF;

template <class Cell>
void FreeMatrix(CellMatrix<Cell>& m, int rowCount)
{
    // A matrix without rows is left alone, and Rows is cleared below, so freeing the same matrix
    // twice does no harm. The caller passes the row count, which must be the number of rows
    // allocated.
    if (!m.Rows)
        return;
    for (int r = 0; r < rowCount; ++r)
        delete[] m.Rows[r].Cells;
    delete[] m.Rows;
    m.Rows = nullptr;
    m.RowCount = 0;
}

// Allocates height rows of width cells (not initialised); on failure frees
// what it got and rethrows.
template <class Cell>
CellMatrix<Cell> AllocateMatrix(int height, int width)
{
    CellMatrix<Cell> m{TRACKED_NEW CellRow<Cell>[height], height};
    // Every row pointer is null before the first row is allocated. If the third of ten rows fails,
    // FreeMatrix can still run over all ten, because delete[] on null does nothing.
    for (int r = 0; r < height; ++r)
        m.Rows[r] = {nullptr, width};
    try {
        for (int r = 0; r < height; ++r)
            m.Rows[r].Cells = TRACKED_NEW Cell[width];
    } catch (...) {
        FreeMatrix(m, height);
        throw;
    }
    return m;
}

// A one-digit clue gets a blank in front so that the numbers line up on the
// right in the fixed-pitch font.
QString ClueText(int runLength)
{
    return runLength < 10 ? QStringLiteral(" ") + QString::number(runLength)
                          : QString::number(runLength);
}

void SolidRectangle(TCanvas& canvas, TColor color, int x1, int y1, int x2, int y2)
{
    // Pen and brush get the same colour so that the rectangle has no visible outline. Both stay
    // changed afterwards, so a caller that goes on drawing must set its own colours again.
    canvas.Pen.Color = color;
    canvas.Brush.Color = color;
    canvas.Rectangle(x1, y1, x2, y2);
}

// The cross of a cell whose top-left corner is (x0, y0).
void Cross(TCanvas& canvas, int x0, int y0, int c)
{
    canvas.Pen.Color = CrossColor;
    canvas.Brush.Color = CrossColor;
    // LineTo leaves out its end point. With c = 10 the strokes run from (3, 3) towards (8, 8) and
    // from (3, 7) towards (8, 2), so both cover the columns 3 to 7 of the cell.
    canvas.MoveTo(x0 + 3, y0 + 3);
    canvas.LineTo(x0 + c - 2, y0 + c - 2);
    canvas.MoveTo(x0 + 3, y0 + c - 3);
    canvas.LineTo(x0 + c - 2, y0 + 2);
}

[[noreturn]] void InternalError()
{
    // Reached from DrawBoard when a cell holds a mark outside csEmpty, csFilled and csCrossed. The
    // process ends after the box, without returning to the drawing code.
    MessageBox(QStringLiteral("Internal error 1. The program will finish here, we are sorry. "
                              "Please, contact developer for more information."),
               QStringLiteral("Critical error"));
    std::exit(1);
}

} // namespace

// Thins out the steps of the progress bar: it moves on every (Step + 1)-th visit. A 20 x 20
// picture gives Step = 400 * 3 / 100 = 12, and its 1200 visits (each cell once for its pixel and
// twice for the clues) move the bar 92 times. Below 34 cells Step is 0 and each visit moves it.
struct TForm1::ProgressCount {
    int Step;
    int Visits = 0;
    TForm1* Form;
    void Visit()
    {
        if (++Visits > Step) {
            Form->StepProgressWindow();
            Visits = 0;
        }
    }
};

TForm1::TForm1(QWidget* parent) : TForm(parent)
{
    setupUi(this);
    FirstShow = 1;
    MainPicture->resize(0, 0);
    const QString caption = QString::fromUtf8(MainWindowCaption);
    // A running copy of this version: start-up goes on, and the program ends
    // as soon as its message loop runs.
    if (!ClaimWindowCaption(caption) && Application)
        Application->Terminate();
    SetCaption(caption);
    LayoutBoard();
    // No game exists yet, so AskSaveGame has nothing to ask about.
    Saved = 1;
}

TForm1::~TForm1() = default;

// ---- windows of other units -------------------------------------------------

void TForm1::ShowWinWindow()
{
    // ProjectMain creates Form1 before the other forms, so their pointers are tested before use
    // here and in the methods below.
    if (Form4)
        Form4->Show();
}

void TForm1::ShowStartWizard()
{
    if (Form5)
        Form5->Show();
}

void TForm1::ShowTipsWindow()
{
    if (TipsForm)
        TipsForm->Show();
}

void TForm1::ShowProgressWindow()
{
    if (Form2)
        Form2->Show();
}

void TForm1::StepProgressWindow()
{
    if (Form2)
        Form2->ProgressBar1->StepIt();
}

void TForm1::HideProgressWindow()
{
    if (Form2)
        Form2->Hide();
}

// ---- the model --------------------------------------------------------------

bool TForm1::ResizeMatrices(int height, int width)
{
    // The new matrices are completed before the old ones are freed, so running out of memory
    // leaves the current puzzle as it was. On success the cells hold no defined values: the caller
    // must fill marks, solutions, clues and both depths before anything is drawn.
    CellMatrix<GridCell> grid{nullptr, 0};
    CellMatrix<ClueCell> rowClues{nullptr, 0}, columnClues{nullptr, 0};
    try {
        grid = AllocateMatrix<GridCell>(height, width);
        rowClues = AllocateMatrix<ClueCell>(height, width);
        columnClues = AllocateMatrix<ClueCell>(height, width);
    } catch (const std::bad_alloc&) {
        // columnClues needs no freeing: it is allocated last, and AllocateMatrix has already
        // released its own rows when it throws.
        FreeMatrix(grid, grid.RowCount);
        FreeMatrix(rowClues, rowClues.RowCount);
        // The callers open the progress window and lock the input before they come here, so the
        // failure path undoes both and they can simply return false.
        HideProgressWindow();
        SetInputEnabled(true);
        MessageBox(QStringLiteral("Недостаточно памяти: кроссворд не может быть построен"),
                   ErrorCaption);
        return false;
    }
    // FreeMatrix sets the RowCount of Grid to 0, so the height shared by all three matrices is
    // read first.
    const int oldRows = Grid.RowCount;
    FreeMatrix(Grid, oldRows);
    FreeMatrix(RowClues, oldRows);
    FreeMatrix(ColumnClues, oldRows);
    Grid = grid;
    RowClues = rowClues;
    ColumnClues = columnClues;
    return true;
}

bool TForm1::PictureFitsPuzzle(int width, int height)
{
    // A run can be as long as its line, and its length is stored in an unsigned char, which holds
    // at most 255, the limit the box names.
    if (width >= 1 && height >= 1 && width <= MaxPuzzleSide && height <= MaxPuzzleSide)
        return true;
    MessageBox(QStringLiteral("Из этой картинки нельзя построить кроссворд: "
                              "нужно от 1 до 255 точек по каждой стороне"),
               ErrorCaption);
    return false;
}

bool TForm1::BuildCrosswordFromPicture()
{
    // The source is the picture already placed in BackupPicture. After true the caller still has
    // to lay out and repaint the board, as ImportPicture does.
    const TBitmap& picture = BackupPicture->Picture();
    const int w = picture.Width(), h = picture.Height();
    if (!PictureFitsPuzzle(w, h))
        return false;

    ShowProgressWindow();
    SetInputEnabled(false);
    ProgressCount progress{(w * h * 3) / 100, 0, this};
    if (!ResizeMatrices(h, w))
        return false;
    WinShown = 0;
    Saved = 1;

    // DeriveClues writes only the slots that receive a run, so all the others must be zero
    // beforehand. The fill counts bytes: a clue cell is RunLength and Struck, hence 2 * w for each
    // row.
    for (int r = 0; r < h; ++r) {
        std::fill_n(reinterpret_cast<unsigned char*>(RowClues.Rows[r].Cells), 2 * w, 0);
        std::fill_n(reinterpret_cast<unsigned char*>(ColumnClues.Rows[r].Cells), 2 * w, 0);
    }
    const TCanvas& canvas = picture.Canvas();
    for (int r = 0; r < h; ++r) {
        GridCell* row = Grid.Rows[r].Cells;
        for (int c = 0; c < w; ++c) {
            // A pixel value of 0 becomes an empty cell and any other value a filled one; shades
            // are not told apart.
            row[c].Solution = canvas.Pixel(c, r) != 0 ? 1 : 0;
            row[c].Mark = csEmpty;
            progress.Visit();
        }
    }
    DeriveClues(&progress);

    HideProgressWindow();
    SetInputEnabled(true);
    return true;
}

void TForm1::DeriveClues()
{
    // The variant without a progress bar, used by LoadCrossword. Here too the clue cells must have
    // been zeroed.
    DeriveClues(nullptr);
}

namespace {

// One line of the clue derivation: painted(i) tells whether the i-th cell of
// the line is filled in the solution, slot(s) is the clue cell of slot s
// (0 .. n - 1), where the k-th run goes to slot n - 1 - k; visit() follows
// every cell. Returns the number of runs.
template <class Painted, class Slot, class Visit>
int WriteLineClues(int n, Painted painted, Slot slot, Visit visit)
{
    // Cells 1 1 0 1 0 (n = 5) put run 2 into slot 4 and run 1 into slot 3 and return 2; slots 0 to
    // 2 are not touched. The first run thus sits in the highest slot. A line of n cells has at
    // most (n + 1) / 2 runs, so the slot number does not fall below 0.
    int run = 0, k = 0;
    for (int i = 0; i < n; ++i) {
        if (painted(i)) {
            ++run;
        } else if (run > 0) {
            slot(n - 1 - k).RunLength = static_cast<unsigned char>(run);
            run = 0;
            ++k;
        }
        visit();
    }
    // A run that reaches the end of the line has no empty cell behind it to close it, so it is
    // written here.
    if (run > 0) {
        slot(n - 1 - k).RunLength = static_cast<unsigned char>(run);
        ++k;
    }
    return k;
}

// One line of the clue check: cell(i) tells whether the i-th cell of the line
// is painted, clue(s) gives the RunLength of slot s (0 .. n - 1).
template <class Painted, class Clue>
bool LineMeetsClues(int n, Painted painted, Clue clue)
{
    // The same scan and slot order as WriteLineClues, but comparing instead of writing. With n = 5
    // and the clues 2 and 1 in slots 4 and 3, the cells 0 1 1 0 1 pass. A run too many meets a
    // clue of 0 and fails.
    int run = 0, k = 0;
    for (int i = 0; i < n; ++i) {
        if (painted(i)) {
            ++run;
        } else if (run > 0) {
            if (n - 1 - k < 0 || clue(n - 1 - k) != run)
                return false;
            run = 0;
            ++k;
        }
    }
    if (run > 0) {
        if (n - 1 - k < 0 || clue(n - 1 - k) != run)
            return false;
        ++k;
    }
    // A clue left over fails the line.
    return !(n - 1 - k >= 0 && clue(n - 1 - k) != 0);
}

} // namespace

void TForm1::DeriveClues(ProgressCount* progress)
{
    // Both depths are the largest number of runs found in one line. They set the size of the clue
    // areas, and with it the geometry of the whole board, so a layout must follow whenever they
    // change.
    const int w = PuzzleWidth(), h = PuzzleHeight();
    auto visit = [progress] {
        if (progress)
            progress->Visit();
    };
    RowClueDepth = 0;
    for (int r = 0; r < h; ++r) {
        const GridCell* cells = Grid.Rows[r].Cells;
        ClueCell* clues = RowClues.Rows[r].Cells;
        const int runs = WriteLineClues(
            w, [&](int i) { return cells[i].Solution != 0; },
            [&](int s) -> ClueCell& { return clues[s]; }, visit);
        RowClueDepth = std::max(RowClueDepth, runs);
    }
    ColumnClueDepth = 0;
    for (int c = 0; c < w; ++c) {
        // For a column the slot number is the row of ColumnClues, so the first run from the top
        // lands in the bottom row of that matrix.
        const int runs = WriteLineClues(
            h, [&](int i) { return Grid.Rows[i].Cells[c].Solution != 0; },
            [&](int s) -> ClueCell& { return ColumnClues.Rows[s].Cells[c]; }, visit);
        ColumnClueDepth = std::max(ColumnClueDepth, runs);
    }
}

bool TForm1::IsSolved() const
{
    const int w = PuzzleWidth(), h = PuzzleHeight();
    if (!Options->bAnyWinVariant) {
        // Only the stored solution wins (any non-zero solution byte is a
        // filled cell, as for the clues).
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const GridCell& cell = Grid.Rows[r].Cells[c];
                if ((cell.Solution != 0) != (cell.Mark == csFilled))
                    return false;
            }
        return true;
    }
    // With the option on, a drawing that produces the same clues wins even when it differs from
    // the stored solution. Crosses count as unpainted, and the first line that fails ends the
    // check.
    for (int r = 0; r < h; ++r) {
        const GridCell* cells = Grid.Rows[r].Cells;
        const ClueCell* clues = RowClues.Rows[r].Cells;
        if (!LineMeetsClues(w, [&](int i) { return cells[i].Mark == csFilled; },
                            [&](int s) { return int(clues[s].RunLength); }))
            return false;
    }
    for (int c = 0; c < w; ++c) {
        if (!LineMeetsClues(h, [&](int i) { return Grid.Rows[i].Cells[c].Mark == csFilled; },
                            [&](int s) { return int(ColumnClues.Rows[s].Cells[c].RunLength); }))
            return false;
    }
    return true;
}

void TForm1::N19Click()
{
    if (Grid.RowCount == 0)
        return;
    const int w = PuzzleWidth(), h = PuzzleHeight();
    unsigned char* keepRow = TRACKED_NEW unsigned char[h];
    unsigned char* keepColumn = TRACKED_NEW unsigned char[w];
    // Which lines to keep is worked out before the clearing below, because it depends on the marks
    // and strikes that the clearing removes.
    for (int r = 0; r < h; ++r) {
        // Slot w - 1 holds the first run. When it equals w, the solution fills the whole row: for
        // w = 10 a clue of 10. Such a row is kept if its clue is struck or if the player has
        // filled every cell of it.
        const ClueCell& first = RowClues.Rows[r].Cells[w - 1];
        bool keep = first.RunLength == w;
        if (keep && !first.Struck)
            keep = std::all_of(Grid.Rows[r].Cells, Grid.Rows[r].Cells + w,
                               [](const GridCell& g) { return g.Mark == csFilled; });
        keepRow[r] = keep;
    }
    for (int c = 0; c < w; ++c) {
        const ClueCell& first = ColumnClues.Rows[h - 1].Cells[c];
        bool keep = first.RunLength == h;
        if (keep && !first.Struck) {
            keep = true;
            for (int r = 0; r < h && keep; ++r)
                keep = Grid.Rows[r].Cells[c].Mark == csFilled;
        }
        keepColumn[c] = keep;
    }
    // The solution bytes and the clue numbers stay; just the marks and strikes of the player are
    // removed.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            Grid.Rows[r].Cells[c].Mark = csEmpty;
            RowClues.Rows[r].Cells[c].Struck = 0;
            ColumnClues.Rows[r].Cells[c].Struck = 0;
        }
    WinShown = 0;
    // A kept line comes back complete, with all cells filled and its clue struck. A row and a
    // column may cross here without conflict, since both write csFilled.
    if (Options->bLetLinesLiveWhenNewGame) {
        for (int r = 0; r < h; ++r)
            if (keepRow[r]) {
                for (int c = 0; c < w; ++c)
                    Grid.Rows[r].Cells[c].Mark = csFilled;
                RowClues.Rows[r].Cells[w - 1].Struck = 1;
            }
        for (int c = 0; c < w; ++c)
            if (keepColumn[c]) {
                for (int r = 0; r < h; ++r)
                    Grid.Rows[r].Cells[c].Mark = csFilled;
                ColumnClues.Rows[h - 1].Cells[c].Struck = 1;
            }
    }
    delete[] keepRow;
    delete[] keepColumn;
    // Neither the puzzle size nor the depths have changed, so the present image still fits and no
    // new layout is needed.
    RepaintBoard();
}

// ---- the board --------------------------------------------------------------

int TForm1::ComputeCellSize(int boardColumns, int boardRows, bool showBox)
{
    // The largest square cell that fits in both directions: a client area of 800 x 600 with 25
    // columns and 20 rows gives min(32, 30) = 30. Both counts must be above zero.
    int c = std::min(ClientWidth() / boardColumns, ClientHeight() / boardRows);
    if (c >= 3) {
        // Once the board fits, the remembered size is forgotten, so shrinking the window to the
        // same small size later brings the box up again.
        TooLargeWarnedFor = {};
        return c;
    }
    if (showBox)
        WarnBoardTooLarge(boardColumns, boardRows);
    // Cells do not get smaller than 3 pixels; the board then extends beyond the window.
    return 3;
}

// Resizing goes on while the box is up (its loop delivers the window's resize
// steps), and a layout and a redraw follow each step: one box at a time, and
// one for each too-small size.
void TForm1::WarnBoardTooLarge(int boardColumns, int boardRows)
{
    const std::array<int, 4> size{ClientWidth(), ClientHeight(), boardColumns, boardRows};
    if (TooLargeBoxUp || size == TooLargeWarnedFor)
        return;
    // Both fields are set before the box opens, because calls arriving through its message loop
    // test them above.
    TooLargeWarnedFor = size;
    TooLargeBoxUp = true;
    MessageBox(BoardTooLargeText, AttentionCaption);
    TooLargeBoxUp = false;
}

void TForm1::LayoutBoard()
{
    if (!Grid.Rows)
        return;
    // Makes a new, still undrawn image of the right size and connects its mouse events;
    // RepaintBoard has to follow. The puzzle size and both depths must be final by now.
    const int columns = PuzzleWidth() + RowClueDepth;
    const int rows = PuzzleHeight() + ColumnClueDepth;
    const int c = ComputeCellSize(columns, rows, true);

    if (MainPicture)
        MainPicture->Release();
    TImage* picture = new TImage(centralWidget());
    picture->setObjectName(QStringLiteral("MainPicture"));
    // One pixel more than the cells need, for the grid line that closes the last column and row.
    picture->resize(columns * c + 1, rows * c + 1);
    picture->Canvas().SetPixel(0, 0, clWhite);
    picture->setStretch(false);
    connect(picture, &TImage::OnMouseDown, this, &TForm1::MainPictureMouseDown);
    connect(picture, &TImage::OnMouseMove, this, &TForm1::MainPictureMouseMove);
    connect(picture, &TImage::OnMouseUp, this, &TForm1::MainPictureMouseUp);
    MainPicture = picture;
    // Centres the board: 25 columns of 30 pixels in a width of 800 start at 25. A board larger
    // than the window gets a negative position and loses about as much on either side.
    picture->move((ClientWidth() - columns * c) / 2, (ClientHeight() - rows * c) / 2);
    picture->show();
}

void TForm1::RepaintBoard()
{
    if (!Grid.Rows)
        return;
    // The geometry must be stored first, as DrawBoard reads it. The board is drawn into a separate
    // bitmap and copied in one go, so no half-drawn state reaches the window.
    StoreBoardGeometry();
    const TBitmap image = DrawBoard(LineColor, true);
    MainPicture->Canvas().Draw(0, 0, image);
}

void TForm1::StoreBoardGeometry()
{
    // BoardColumns, BoardRows and CellSize are what DrawBoard works with, and DrawCell takes its
    // CellSize from here too. The formula is that of LayoutBoard, which keeps drawing and image
    // the same size.
    BoardColumns = PuzzleWidth() + RowClueDepth;
    BoardRows = PuzzleHeight() + ColumnClueDepth;
    CellSize = ComputeCellSize(BoardColumns, BoardRows, true);
}

// The drawing steps of the board, shared by the screen, the BMP export and the
// printer so that the three always agree.
TBitmap TForm1::DrawBoard(TColor lineColor, bool withMarks)
{
    // The order of the steps matters: marks, then clues, then grid lines over both, and last the
    // blank corner, which wipes the lines that run through it. Without withMarks the marks and the
    // strikes are left out, which gives an unsolved puzzle for export and print.
    const int w = PuzzleWidth(), h = PuzzleHeight();
    const int C = CellSize;

    TBitmap image(BoardColumns * C + 1, BoardRows * C + 1);
    TCanvas& canvas = image.Canvas();
    canvas.Pen.Color = lineColor;
    canvas.Brush.Color = PaperColor;
    canvas.Rectangle(0, 0, image.Width(), image.Height());

    for (int r = 0; r < h && withMarks; ++r) {
        const GridCell* cells = Grid.Rows[r].Cells;
        // The puzzle starts below the column clues and to the right of the row clues, so cell
        // positions are shifted by the two depths.
        const int y0 = (ColumnClueDepth + r) * C;
        for (int c = 0; c < w; ++c) {
            const int x0 = (RowClueDepth + c) * C;
            switch (cells[c].Mark) {
            case csEmpty:
                break;
            case csFilled:
                SolidRectangle(canvas, FilledColor, x0 + 1, y0 + 1, x0 + C, y0 + C);
                break;
            case csCrossed:
                Cross(canvas, x0, y0, C);
                break;
            default:
                InternalError();
            }
        }
    }

    // SolidRectangle and Cross have left their own colours in the pen and the brush, so both are
    // set again for the clues and the lines.
    canvas.Pen.Color = lineColor;
    canvas.Brush.Color = PaperColor;
    canvas.Font.Pitch = fpFixed;
    canvas.Font.PixelsPerInch = 72;
    // The text takes about three quarters of a cell: C = 30 gives a height of 23 and a top margin
    // of 3.
    canvas.Font.Height = C - C / 4;
    const int textTop = (C - canvas.Font.Height) / 2;

    for (int r = 0; r < h; ++r) {
        const ClueCell* clues = RowClues.Rows[r].Cells;
        const int y = (r + ColumnClueDepth) * C;
        int q = 0;
        // Slots are read upwards, so the last run comes first and is placed next to the puzzle.
        // With depth 3 and the runs 2 and 1 the slots hold 0, 1, 2: the 1 goes to board column 2
        // and the 2 to column 1, which reads "2 1" from left to right.
        for (int j = 0; j < RowClueDepth; ++j) {
            const int run = clues[w - RowClueDepth + j].RunLength;
            if (run == 0)
                continue;
            const int x = (RowClueDepth - q - 1) * C;
            canvas.TextOut(x + 2, y + textTop, ClueText(run));
            // A strike belongs to the board position, not to the slot of the run drawn there.
            // MainPictureMouseDown sets slot w - RowClueDepth + b, and for b = RowClueDepth - q -
            // 1 that is w - 1 - q.
            if (withMarks && clues[w - 1 - q].Struck) {
                canvas.MoveTo(x, y);
                canvas.LineTo(x + C, y + C);
            }
            ++q;
        }
    }
    for (int c = 0; c < w; ++c) {
        const int x = (c + RowClueDepth) * C;
        int q = 0;
        // The same placement turned by a quarter: the last run stands directly above the puzzle
        // and earlier ones stack upwards.
        for (int j = 0; j < ColumnClueDepth; ++j) {
            const int run = ColumnClues.Rows[h - ColumnClueDepth + j].Cells[c].RunLength;
            if (run == 0)
                continue;
            const int y = (ColumnClueDepth - q - 1) * C;
            canvas.TextOut(x + 2, y + textTop, ClueText(run));
            if (withMarks && ColumnClues.Rows[h - 1 - q].Cells[c].Struck) {
                canvas.MoveTo(x, y);
                canvas.LineTo(x + C, y + C);
            }
            ++q;
        }
    }

    // Grid lines: three pixels wide at the edge of a clue area and at every
    // fifth grid line after it.
    const int imageWidth = image.Width(), imageHeight = image.Height();
    auto thick = [](int i, int depth) { return i == depth || (i > depth && (i - depth) % 5 == 0); };
    for (int i = 0; i <= BoardColumns; ++i) {
        const int x = i * C;
        canvas.MoveTo(x, 0);
        canvas.LineTo(x, imageHeight);
        if (thick(i, RowClueDepth)) {
            canvas.MoveTo(x - 1, 0);
            canvas.LineTo(x - 1, imageHeight);
            canvas.MoveTo(x + 1, 0);
            canvas.LineTo(x + 1, imageHeight);
        }
    }
    for (int i = 0; i <= BoardRows; ++i) {
        const int y = i * C;
        canvas.MoveTo(0, y);
        canvas.LineTo(imageWidth, y);
        if (thick(i, ColumnClueDepth)) {
            canvas.MoveTo(0, y - 1);
            canvas.LineTo(imageWidth, y - 1);
            canvas.MoveTo(0, y + 1);
            canvas.LineTo(imageWidth, y + 1);
        }
    }

    // The blank block where the two clue areas meet (there is none without clues).
    if (RowClueDepth > 0 && ColumnClueDepth > 0)
        SolidRectangle(canvas, PaperColor, 1, 1, RowClueDepth * C - 1, ColumnClueDepth * C - 1);
    return image;
}

void TForm1::DrawCell(int column, int row)
{
    // Takes puzzle coordinates, not board ones. A click in a clue area arrives as a negative
    // column or row and ends here, so the mouse handlers need no test of their own.
    if (!Grid.Rows || column < 0 || row < 0 || column >= PuzzleWidth() || row >= PuzzleHeight())
        return;
    const int C = CellSize;
    if (C <= 0)
        return;
    const int cx = (column + RowClueDepth) * C, cy = (row + ColumnClueDepth) * C;
    int x0 = cx, y0 = cy, w = C, h = C;
    // Grid lines are not redrawn here, so the painted area must spare the thick ones. Columns 0,
    // 5, 10 have such a line on their left and start one pixel later; columns 4, 9, 14 have it on
    // their right and end one pixel earlier. Rows work the same way.
    if (column % 5 == 0) {
        x0 += 1;
        w -= 1;
    } else if ((column + 1) % 5 == 0) {
        w -= 1;
    }
    if (row % 5 == 0) {
        y0 += 1;
        h -= 1;
    } else if ((row + 1) % 5 == 0) {
        h -= 1;
    }
    // Any other mark draws nothing here.
    const unsigned char mark = Grid.Rows[row].Cells[column].Mark;
    if (mark > csCrossed)
        return;
    TCanvas& canvas = MainPicture->Canvas();
    // An empty or crossed cell is painted with the paper colour first, which removes whatever mark
    // was there.
    SolidRectangle(canvas, mark == csFilled ? FilledColor : PaperColor, x0 + 1, y0 + 1, x0 + w,
                   y0 + h);
    // The cross uses the unshifted corner, so it lands on the same pixels as in DrawBoard.
    if (mark == csCrossed)
        Cross(canvas, cx, cy, C);
}

// The board cell under an image pixel: the pixel on a cell's right or bottom
// line belongs to that cell. False outside the image.
bool TForm1::BoardCellAt(int X, int Y, int& column, int& row) const
{
    if (!Grid.Rows || !MainPicture)
        return false;
    if (X < 0 || Y < 0 || X >= MainPicture->width() || Y >= MainPicture->height())
        return false;
    const int columns = PuzzleWidth() + RowClueDepth, rows = PuzzleHeight() + ColumnClueDepth;
    // Called for each mouse move of a drag, so the size is computed without the warning box. The
    // cast is needed because ComputeCellSize may reset the remembered warning size.
    const int c = const_cast<TForm1*>(this)->ComputeCellSize(columns, rows, false);
    // With c = 30 the pixels 1 to 30 give column 0 and pixel 31 gives column 1. Pixel 0 also gives
    // column 0, because -1 / 30 is cut to 0.
    column = (X - 1) / c;
    row = (Y - 1) / c;
    return true;
}

void TForm1::MainPictureMouseDown(TMouseButton Button, TShiftState, int X, int Y)
{
    int b, a;
    if (!BoardCellAt(X, Y, b, a))
        return;
    // A click anywhere on the image counts as a change, so AskSaveGame will ask before the game is
    // given up.
    Saved = 0;
    const int w = PuzzleWidth(), h = PuzzleHeight();
    // A filled cell in the solution makes both depths at least 1. Without one there are no clue
    // areas, and clicks leave the marks alone.
    if (RowClueDepth >= 1 && ColumnClueDepth >= 1) {
        if (b >= RowClueDepth && a >= ColumnClueDepth) {
            const int c = b - RowClueDepth, r = a - ColumnClueDepth;
            if (c < w && r < h) {
                unsigned char& mark = Grid.Rows[r].Cells[c].Mark;
                // The left button sets the cell to filled whatever it was. Any other button
                // toggles: a crossed cell becomes empty, an empty or filled one becomes crossed.
                if (Button == mbLeft)
                    mark = csFilled;
                else
                    mark = mark == csCrossed ? csEmpty : csCrossed;
                // A drag starts only from a puzzle cell; a press on a clue leaves both flags as
                // they are.
                LeftDragging = Button == mbLeft;
                RightDragging = Button != mbLeft;
            }
        } else if (b < RowClueDepth && a >= ColumnClueDepth) {
            const int r = a - ColumnClueDepth;
            if (r < h) {
                // The clicked board column is turned into its slot: with w = 10, depth 3 and b = 2
                // that is slot 9. The change becomes visible with the full repaint when the button
                // is released, since DrawCell skips the clue areas.
                unsigned char& struck = RowClues.Rows[r].Cells[w - RowClueDepth + b].Struck;
                struck = struck == 0 ? 1 : 0;
            }
        } else if (b >= RowClueDepth && a < ColumnClueDepth) {
            const int c = b - RowClueDepth;
            if (c < w) {
                unsigned char& struck = ColumnClues.Rows[h - ColumnClueDepth + a].Cells[c].Struck;
                struck = struck == 0 ? 1 : 0;
            }
        }
    }
    DrawCell(b - RowClueDepth, a - ColumnClueDepth);
}

void TForm1::MainPictureMouseMove(TShiftState Shift, int X, int Y)
{
    if (!LeftDragging && !RightDragging)
        return;
    // The button may have been released where no handler of this form saw it. A move without a
    // pressed button therefore ends the drag and repaints the board.
    if (!(Shift & (ssLeft | ssRight | ssMiddle))) {
        LeftDragging = 0;
        RightDragging = 0;
        RepaintBoard();
        return;
    }
    int b, a;
    // Leaving the image ends the drag; coming back with the button still down does not resume it.
    if (!BoardCellAt(X, Y, b, a)) {
        LeftDragging = 0;
        RightDragging = 0;
        return;
    }
    const int c = b - RowClueDepth, r = a - ColumnClueDepth;
    if (c >= 0 && r >= 0 && c < PuzzleWidth() && r < PuzzleHeight()) {
        unsigned char& mark = Grid.Rows[r].Cells[c].Mark;
        // Dragging sets marks and does not toggle them, so passing over a cell twice changes
        // nothing more. If both flags are set, filling wins.
        if (LeftDragging) {
            if (mark == csEmpty || mark == csCrossed)
                mark = csFilled;
        } else if (mark == csEmpty || mark == csFilled) {
            mark = csCrossed;
        }
    }
    DrawCell(c, r);
}

void TForm1::MainPictureMouseUp(TMouseButton Button, TShiftState, int, int)
{
    if (Button != mbLeft)
        RightDragging = 0;
    else
        LeftDragging = 0;
    if (!Grid.Rows)
        return;
    // The full repaint also brings out a clue strike toggled by the press.
    RepaintBoard();
    // WinShown limits the win window to once for each game. N19Click and a new puzzle reset it,
    // while a loaded game brings its own value along.
    if (IsSolved() && !WinShown) {
        ShowWinWindow();
        WinShown = 1;
    }
}

void TForm1::FormMouseUp(TMouseButton, TShiftState, int, int)
{
    // Ends a drag whose release reaches the form instead of the image. The repaint is spared when
    // no drag was going on.
    const bool dragging = LeftDragging || RightDragging;
    LeftDragging = 0;
    RightDragging = 0;
    if (dragging)
        RepaintBoard();
}

void TForm1::FormResize()
{
    // The order is needed: LayoutBoard replaces the image that RepaintBoard then draws into.
    // Without a puzzle both return at once.
    LayoutBoard();
    RepaintBoard();
}

void TForm1::FormShow()
{
    LeftDragging = 0;
    RightDragging = 0;
    // The start wizard and, if the option asks for them, the tips open at the first show only;
    // later shows just clear the drag flags.
    if (FirstShow) {
        ShowStartWizard();
        if (Options->bTipsWindow)
            ShowTipsWindow();
        FirstShow = 0;
    }
}

// ---- game and crossword files, pictures and printing ------------------------

namespace {

const QString SaveErrorText = QStringLiteral("Не могу открыть файл для сохранения");
const QString LoadErrorText = QStringLiteral("Не могу открыть файл для загрузки");

// Both files begin with the height and the width (signed 32-bit). The game file
// then holds six bytes per cell, row by row: Solution and Mark of Grid,
// RunLength and Struck of RowClues, RunLength and Struck of ColumnClues; then
// WinShown (one byte), RowClueDepth and ColumnClueDepth (signed 32-bit). The
// crossword file holds one Solution byte per cell. All little-endian.
constexpr qint64 HeaderBytes = 8;
constexpr qint64 GameCellBytes = 6;
constexpr qint64 GameTrailerBytes = 9;
constexpr qint64 CrosswordCellBytes = 1;

constexpr qint64 FileBytes(qint64 cellBytes, qint64 trailerBytes, qint64 height, qint64 width)
{
    // A game of 10 rows and 20 columns takes 8 + 6 * 200 + 9 = 1217 bytes, a crossword of that
    // size 208.
    return HeaderBytes + cellBytes * height * width + trailerBytes;
}

void PutInt32(QByteArray& bytes, std::int32_t value)
{
    char b[4];
    qToLittleEndian(value, b);
    bytes.append(b, 4);
}

std::int32_t Int32At(const QByteArray& bytes, qint64 at)
{
    // Reads four bytes without a length check, so the caller must know that they exist; SizesFit
    // establishes that for the header and the trailer.
    return qFromLittleEndian<std::int32_t>(bytes.constData() + at);
}

// The sizes in the header, when they are those of a puzzle and the file is
// exactly as long as they say.
bool SizesFit(const QByteArray& bytes, qint64 cellBytes, qint64 trailerBytes, int& height,
              int& width)
{
    // The length is tested before the header is read, and the sides are bounded before they are
    // multiplied. The two results are written only when everything fits.
    if (bytes.size() < HeaderBytes)
        return false;
    const std::int32_t h = Int32At(bytes, 0), w = Int32At(bytes, 4);
    if (h < 1 || w < 1 || h > MaxPuzzleSide || w > MaxPuzzleSide)
        return false;
    if (bytes.size() != FileBytes(cellBytes, trailerBytes, h, w))
        return false;
    height = h;
    width = w;
    return true;
}

// A game file as the program writes it: sizes of a puzzle, solutions 0 or 1,
// marks 0..2, struck flags and the win flag 0 or 1, and clue numbers and
// depths exactly those its solution gives (as a build or a crossword load
// derives them), so that the loaded puzzle can be drawn, clicked and won.
bool GameFileValid(const QByteArray& bytes, int& height, int& width)
{
    if (!SizesFit(bytes, GameCellBytes, GameTrailerBytes, height, width))
        return false;
    const int h = height, w = width;
    const auto* cells = reinterpret_cast<const unsigned char*>(bytes.constData()) + HeaderBytes;
    // Finds the six-byte record of a cell: with w = 20, row 2 and column 3 it is record 43, which
    // starts 258 bytes after the header.
    auto cell = [&](int r, int c) { return cells + GameCellBytes * (qint64(r) * w + c); };
    for (qint64 i = 0; i < qint64(h) * w; ++i) {
        const unsigned char* p = cells + GameCellBytes * i;
        // Bytes 0, 1, 3 and 5 are the solution, the mark and the two strikes. A mark above
        // csCrossed would end the program in DrawBoard. The clue bytes 2 and 4 are checked further
        // down.
        if (p[0] > 1 || p[1] > csCrossed || p[3] > 1 || p[5] > 1)
            return false;
    }
    const qint64 trailer = HeaderBytes + GameCellBytes * h * w;
    if (static_cast<unsigned char>(bytes[trailer]) > 1)
        return false;

    // The clues of each line derived afresh and compared slot by slot; byte
    // 2 of a cell record is its row clue, byte 4 its column clue.
    std::vector<ClueCell> derived(std::max(h, w));
    auto lineMatches = [&](int n, auto painted, auto stored, int& depth) {
        // The buffer is shared by all lines, so its first n slots are cleared each time;
        // WriteLineClues leaves unused slots as they are, and the file must hold 0 there.
        std::fill_n(derived.begin(), n, ClueCell{0, 0});
        const int runs = WriteLineClues(
            n, painted, [&](int s) -> ClueCell& { return derived[size_t(s)]; }, [] {});
        depth = std::max(depth, runs);
        for (int s = 0; s < n; ++s)
            if (derived[size_t(s)].RunLength != stored(s))
                return false;
        return true;
    };
    int rowDepth = 0, columnDepth = 0;
    for (int r = 0; r < h; ++r)
        if (!lineMatches(
                w, [&](int i) { return cell(r, i)[0] != 0; }, [&](int s) { return cell(r, s)[2]; },
                rowDepth))
            return false;
    for (int c = 0; c < w; ++c)
        if (!lineMatches(
                h, [&](int i) { return cell(i, c)[0] != 0; }, [&](int s) { return cell(s, c)[4]; },
                columnDepth))
            return false;
    // The depths follow the one-byte win flag, hence the offsets 1 and 5. DrawBoard subtracts them
    // from the line length to find its first slot, so a depth larger than the line would lead
    // outside the matrix.
    return Int32At(bytes, trailer + 1) == rowDepth && Int32At(bytes, trailer + 5) == columnDepth;
}

bool CrosswordFileValid(const QByteArray& bytes, int& height, int& width)
{
    if (!SizesFit(bytes, CrosswordCellBytes, 0, height, width))
        return false;
    const auto* cell = reinterpret_cast<const unsigned char*>(bytes.constData()) + HeaderBytes;
    // Values of 0 and 1 are all there is to check, because LoadCrossword derives the clues itself.
    return std::all_of(cell, cell + qint64(height) * width, [](unsigned char b) { return b <= 1; });
}

// Writes the file (the old one is replaced only by a complete new one); the
// box when that fails.
bool SaveFile(const QString& fileName, const QByteArray& bytes)
{
    if (WriteWholeFile(fileName, bytes))
        return true;
    MessageBox(SaveErrorText, ErrorCaption);
    return false;
}

} // namespace

bool TForm1::AskSaveGame()
{
    // True means that the caller may replace or drop the current game: it is saved, or the player
    // has declined to save it.
    if (Saved)
        return true;
    switch (MessageBox(QStringLiteral("Вы хотите сохранить текущую игру?"), AttentionCaption,
                       MB_YESNOCANCEL)) {
    case IDYES:
        N5Click();
        // The player may cancel the file dialog or the write may fail. Saved then stays 0 and the
        // command that asked is called off as well.
        return Saved == 1;
    case IDNO:
        return true;
    default:
        return false;
    }
}

QByteArray TForm1::GameFileBytes() const
{
    const int h = PuzzleHeight(), w = PuzzleWidth();
    QByteArray bytes;
    // The final size is known beforehand, so appending need not enlarge the array again and again.
    bytes.reserve(FileBytes(GameCellBytes, GameTrailerBytes, h, w));
    PutInt32(bytes, h);
    PutInt32(bytes, w);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const GridCell& g = Grid.Rows[r].Cells[c];
            const ClueCell& rc = RowClues.Rows[r].Cells[c];
            const ClueCell& cc = ColumnClues.Rows[r].Cells[c];
            // The order of these six bytes is the file format: GameFileValid and LoadGame read
            // them by position and must change together with it.
            const char record[GameCellBytes] = {char(g.Solution), char(g.Mark),
                                                char(rc.RunLength), char(rc.Struck),
                                                char(cc.RunLength), char(cc.Struck)};
            bytes.append(record, GameCellBytes);
        }
    bytes.append(char(WinShown));
    PutInt32(bytes, RowClueDepth);
    PutInt32(bytes, ColumnClueDepth);
    return bytes;
}

QByteArray TForm1::CrosswordFileBytes() const
{
    const int h = PuzzleHeight(), w = PuzzleWidth();
    QByteArray bytes;
    bytes.reserve(FileBytes(CrosswordCellBytes, 0, h, w));
    PutInt32(bytes, h);
    PutInt32(bytes, w);
    // Marks, strikes and clues are left out: the file describes the puzzle, not the progress of
    // the player.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            bytes.append(char(Grid.Rows[r].Cells[c].Solution));
    return bytes;
}

void TForm1::N5Click()
{
    if (Grid.RowCount == 0 || !SaveDialog1->Execute())
        return;
    // Saved is set only after a successful write, which is what AskSaveGame looks at afterwards.
    if (SaveFile(SaveDialog1->FileName, GameFileBytes()))
        Saved = 1;
}

void TForm1::N8Click()
{
    if (Grid.RowCount == 0 || !SaveDialog2->Execute())
        return;
    // Saved stays unchanged here, since the crossword file does not contain the marks of the
    // current game.
    SaveFile(SaveDialog2->FileName, CrosswordFileBytes());
}

void TForm1::N6Click()
{
    // The file dialog opens only after the question about the current game has been settled.
    if (AskSaveGame() && OpenDialog2->Execute())
        LoadGame();
}

void TForm1::N9Click()
{
    if (AskSaveGame() && OpenDialog3->Execute())
        LoadCrossword();
}

bool TForm1::LoadGame()
{
    QByteArray bytes;
    int h = 0, w = 0;
    // The size given is that of the largest puzzle allowed. Reading and checking are finished
    // before ResizeMatrices runs, so a file that is refused leaves the current puzzle untouched.
    if (!ReadWholeFile(OpenDialog2->FileName,
                       FileBytes(GameCellBytes, GameTrailerBytes, MaxPuzzleSide, MaxPuzzleSide),
                       bytes)
        || !GameFileValid(bytes, h, w)) {
        MessageBox(LoadErrorText, ErrorCaption);
        return false;
    }
    ShowProgressWindow();
    SetInputEnabled(false);
    if (!ResizeMatrices(h, w))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + HeaderBytes;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c, p += GameCellBytes) {
            Grid.Rows[r].Cells[c] = {p[0], p[1]};
            RowClues.Rows[r].Cells[c] = {p[2], p[3]};
            ColumnClues.Rows[r].Cells[c] = {p[4], p[5]};
        }
    // The loops have moved p just past the last cell, so it points at the trailer: p[0] is the win
    // flag, and the depths follow it.
    const qint64 trailer = p - reinterpret_cast<const unsigned char*>(bytes.constData());
    WinShown = p[0];
    RowClueDepth = Int32At(bytes, trailer + 1);
    ColumnClueDepth = Int32At(bytes, trailer + 5);
    FinishLoad();
    return true;
}

bool TForm1::LoadCrossword()
{
    QByteArray bytes;
    int h = 0, w = 0;
    if (!ReadWholeFile(OpenDialog3->FileName,
                       FileBytes(CrosswordCellBytes, 0, MaxPuzzleSide, MaxPuzzleSide), bytes)
        || !CrosswordFileValid(bytes, h, w)) {
        MessageBox(LoadErrorText, QStringLiteral("Error!"));
        return false;
    }
    ShowProgressWindow();
    SetInputEnabled(false);
    if (!ResizeMatrices(h, w))
        return false;
    WinShown = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + HeaderBytes;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c, ++p) {
            // Marks start empty and the clue cells at zero, which DeriveClues needs because it
            // does not clear the slots it has no run for.
            Grid.Rows[r].Cells[c] = {*p, csEmpty};
            RowClues.Rows[r].Cells[c] = {0, 0};
            ColumnClues.Rows[r].Cells[c] = {0, 0};
        }
    DeriveClues();
    FinishLoad();
    return true;
}

void TForm1::FinishLoad()
{
    // Shared end of both loads. The layout comes after the depths are set, because the size of the
    // image depends on them.
    HideProgressWindow();
    SetInputEnabled(true);
    Saved = 1;
    LayoutBoard();
    RepaintBoard();
}

void TForm1::FormCloseQuery(bool& CanClose)
{
    // Cancelling the question, or a save that does not succeed, keeps the window open.
    CanClose = AskSaveGame();
}

bool TForm1::ImportPicture(const QString& fileName)
{
    // A picture file that tells its size is refused before its pixels are read.
    const QSize told = PictureFileSize(fileName);
    // When the file does not tell its size, this test is passed over and the one after loading
    // decides.
    if (told.isValid() && !PictureFitsPuzzle(told.width(), told.height()))
        return false;
    TBitmap picture;
    picture.LoadFromFile(fileName);
    if (!PictureFitsPuzzle(picture.Width(), picture.Height()))
        return false;
    // BuildCrosswordFromPicture takes its pixels from BackupPicture, so the picture has to be put
    // there first.
    BackupPicture->SetPicture(picture.ToImage());
    if (!BuildCrosswordFromPicture())
        return false;
    LayoutBoard();
    RepaintBoard();
    return true;
}

void TForm1::N2Click()
{
    if (AskSaveGame() && OpenDialog1->Execute())
        ImportPicture(OpenDialog1->FileName);
}

TBitmap TForm1::RenderBlankPuzzle(TColor penColor)
{
    if (!Grid.Rows)
        return TBitmap();
    // The cell size is taken afresh from the window, so exported and printed puzzles are drawn at
    // the scale of the screen. Without a puzzle the result is an empty bitmap.
    StoreBoardGeometry();
    return DrawBoard(penColor, false);
}

void TForm1::BMP1Click()
{
    if (!Grid.Rows || !SaveDialog3->Execute())
        return;
    RenderBlankPuzzle(LineColor).SaveToFile(SaveDialog3->FileName);
    if (Application)
        Application->MessageBox(QStringLiteral("Кроссворд сохранен успешно"), QStringLiteral("Ок"));
}

TRect FitToPage(int w, int h, int pageWidth, int pageHeight)
{
    if (w <= 0 || h <= 0)
        return {};
    // The 40 pixels leave a margin of at least 20 on each side, and the smaller scale keeps the
    // proportions. A 400 x 200 picture on a 1040 x 1440 page gives 2.5, so it prints 1000 x 500 at
    // left 20 and top 470, and the result is (20, 470, 1020, 970).
    const double scale = std::min(double(pageWidth - 40) / w, double(pageHeight - 40) / h);
    const int printedWidth = int(w * scale), printedHeight = int(h * scale);
    const int left = (pageWidth - printedWidth) / 2, top = (pageHeight - printedHeight) / 2;
    return {left, top, pageWidth - left, pageHeight - top};
}

void TForm1::N11Click()
{
    if (Grid.RowCount == 0)
        return;
    TPrinter* printer = Printer();
    if (Application)
        printer->Title = Application->Title;
    printer->BeginDoc();
    try {
        // The image on screen supplies the proportions of the board; the drawing itself is made
        // anew, in black and without marks, and stretched into this rectangle.
        const TRect place = FitToPage(MainPicture->width(), MainPicture->height(),
                                      printer->PageWidth(), printer->PageHeight());
        printer->Canvas().StretchDraw(place, RenderBlankPuzzle(clBlack));
        printer->EndDoc();
    } catch (...) {
        // A failed print leaves no job behind.
        printer->Abort();
        throw;
    }
}

void TForm1::N17Click()
{
    PrinterSetupDialog1->Execute();
}

// ---- the window: menu commands that open other windows, help ----------------

QString SiblingFileName(const QString& ext, const QString& programPath)
{
    const int slash = int(programPath.lastIndexOf(QLatin1Char('/')));
    // Only the part after the last slash is searched, so a dot in a folder name does not count:
    // "/a.b/pzm" becomes "/a.b/pzm.hlp".
    if (!programPath.mid(slash + 1).contains(QLatin1Char('.')))
        return programPath + QLatin1Char('.') + ext;
    // Replaces the last three characters, which expects a three-letter extension: "pzm.exe"
    // becomes "pzm.hlp".
    return programPath.left(programPath.size() - 3) + ext;
}

QString SiblingFileName(const QString& ext)
{
    return SiblingFileName(ext, Application->ExeName());
}

void TForm1::N4Click()
{
    Close();
}

void TForm1::N13Click()
{
    if (AskSaveGame() && Form3)
        Form3->Show();
}

void TForm1::N15Click()
{
    // The help file is looked for beside the program. This replaces the relative name set in
    // ProjectMain, which depends on the current folder.
    const QString file = SiblingFileName(QStringLiteral("hlp"));
    Application->HelpFile = file;
    setHelpFile(file);
    Application->HelpCommand(HELP_CONTENTS, 1);
}

void TForm1::N16Click()
{
    if (AskSaveGame())
        ShowStartWizard();
}

void TForm1::N18Click()
{
    if (Form6)
        Form6->Show();
}

void TForm1::N21Click()
{
    if (OptionsForm)
        OptionsForm->Show();
}

void TForm1::N23Click()
{
    if (Form7)
        Form7->Show();
}

void TForm1::N24Click()
{
    if (TipsForm)
        TipsForm->Show();
}
