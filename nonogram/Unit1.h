// The main window: the open puzzle (solution, the player's marks, the row and
// column clues), its board with mouse painting, the win check and the restart.
#pragma once

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

#include "ui_Unit1.h"

#include <QByteArray>

#include <array>
#include <cstdint>

enum TCellState : unsigned char { csEmpty = 0, csFilled = 1, csCrossed = 2 };

struct GridCell {
    unsigned char Solution;  // 1 filled in the solution, 0 empty
    unsigned char Mark;      // TCellState
};

struct ClueCell {
    unsigned char RunLength;  // length of one run; 0 = no clue in this slot
    unsigned char Struck;     // the clue-area cell of this slot is struck out
};

static_assert(sizeof(GridCell) == 2 && sizeof(ClueCell) == 2);

template <class Cell>
struct CellRow {
    Cell* Cells;
    std::int32_t Count;
};

// Height rows of width cells. The three matrices of a puzzle always have the
// same shape. Clue layout: the k-th run of a row (from the left) sits in slot
// width - 1 - k of its RowClues row, the k-th run of a column (from the top)
// in row height - 1 - k of its ColumnClues column. The struck flag of the
// clue-area cell q cells away from the grid is in slot width - 1 - q (row
// height - 1 - q), whatever number that cell shows.
template <class Cell>
struct CellMatrix {
    CellRow<Cell>* Rows;
    std::int32_t RowCount;
};

// The settings of the options form that the model and the board read.
struct TOptionsSettings {
    unsigned char bAnyWinVariant = 1;            // any filling that meets every clue wins
    unsigned char bLetLinesLiveWhenNewGame = 0;  // restart keeps done full-length lines
    unsigned char bTipsWindow = 1;               // tips window at start-up
};

// The longest line a puzzle may have: a clue byte holds run lengths up to 255.
constexpr int MaxPuzzleSide = 255;

class TForm1 : public TForm, public Ui::Form1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    // The matrices are not freed: the last puzzle stays allocated until the
    // process ends and is listed in the allocation report.
    ~TForm1() override;

    // ---- puzzle state ----
    unsigned char FirstShow = 1;
    std::int32_t BoardColumns = 0;     // width + RowClueDepth, stored by RepaintBoard
    std::int32_t BoardRows = 0;        // height + ColumnClueDepth
    std::int32_t CellSize = 0;         // side of one board cell in pixels, stored by RepaintBoard
    std::int32_t RowClueDepth = 0;     // most runs in a row: clue cells left of the grid
    std::int32_t ColumnClueDepth = 0;  // most runs in a column: clue cells above the grid
    CellMatrix<GridCell> Grid{nullptr, 0};
    CellMatrix<ClueCell> RowClues{nullptr, 0};
    CellMatrix<ClueCell> ColumnClues{nullptr, 0};
    unsigned char LeftDragging = 0;
    unsigned char RightDragging = 0;
    unsigned char WinShown = 0;
    unsigned char Saved = 1;  // 1 = nothing to save

    // Where the settings are read from; the options form puts its own here.
    TOptionsSettings* Options = &DefaultOptions;

    bool PuzzleOpen() const { return Grid.Rows != nullptr; }
    int PuzzleWidth() const { return Grid.RowCount > 0 ? Grid.Rows[0].Count : 0; }
    int PuzzleHeight() const { return Grid.RowCount; }

    // Replaces the three matrices by uninitialised ones of the new size. The
    // new set is allocated first: when that fails the old puzzle stays, the
    // progress window is hidden, the window takes input again, a box says so
    // and the result is false.
    bool ResizeMatrices(int height, int width);
    // Builds a fresh puzzle from BackupPicture (non-black pixel = filled cell);
    // false (with a box) when the picture does not fit a puzzle or memory runs out.
    bool BuildCrosswordFromPicture();
    // Fills the clues and depths from the solution; the clue slots are 0 on entry.
    void DeriveClues();
    // The win check in the variant the settings select.
    bool IsSolved() const;

    // The cell side for a board of the given size in the client area, at
    // least 3; below that, with showBox, the "too large" box.
    int ComputeCellSize(int boardColumns, int boardRows, bool showBox);
    // A new MainPicture for the puzzle size and window size, centred.
    void LayoutBoard();
    // Full redraw of MainPicture.
    void RepaintBoard();
    // Quick redraw of one grid cell; nothing outside the grid.
    void DrawCell(int column, int row);

    // Windows of other units that the board opens.
    virtual void ShowWinWindow();
    virtual void ShowStartWizard();
    virtual void ShowTipsWindow();

    // The progress window during a build or a file read.
    void ShowProgressWindow();
    void StepProgressWindow();
    void HideProgressWindow();

    // ---- game and crossword files, pictures and printing ----
    // The save prompt run before the puzzle is replaced and before closing:
    // true to go on (nothing to save, saved, or not wanted).
    bool AskSaveGame();
    // Read the game file named by OpenDialog2 and the crossword file named by
    // OpenDialog3. A file that is not exactly a valid puzzle is refused with a
    // box and changes nothing; true when the puzzle was replaced.
    bool LoadGame();
    bool LoadCrossword();
    // The files' bytes for the open puzzle.
    QByteArray GameFileBytes() const;
    QByteArray CrosswordFileBytes() const;
    // Builds the puzzle from a picture file (a bad or oversized picture is
    // refused before anything changes); true when the puzzle was replaced.
    bool ImportPicture(const QString& fileName);
    // The blank puzzle (clues and grid, no marks or strike lines) drawn like
    // the board at the current window size, with the lines in penColor.
    TBitmap RenderBlankPuzzle(TColor penColor);

public slots:
    void N5Click();   // save the game
    void N6Click();   // load a game
    void N8Click();   // save the crossword
    void N9Click();   // load a crossword
    void N2Click();   // import a BMP picture
    void BMP1Click(); // export the blank puzzle as a BMP picture
    void N11Click();  // print the blank puzzle
    void N17Click();  // printer set-up
    void FormCloseQuery(bool& CanClose);

    // ---- the window: menu commands that open other windows, help ----
public slots:
    void N4Click();   // exit
    void N13Click();  // a new random puzzle: the generator
    void N15Click();  // help contents
    void N16Click();  // a new game: the start wizard
    void N18Click();  // the about box
    void N21Click();  // options
    void N23Click();  // the answer window
    void N24Click();  // the tip of the day

public slots:
    void N19Click();
    void FormShow();
    void FormResize();
    void FormMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MainPictureMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MainPictureMouseMove(TShiftState Shift, int X, int Y);
    void MainPictureMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

private:
    // The "too large" box for a board that does not fit the client area.
    void WarnBoardTooLarge(int boardColumns, int boardRows);
    bool TooLargeBoxUp = false;
    // Client width and height, board columns and rows of the last box; zeros
    // once the board fits again.
    std::array<int, 4> TooLargeWarnedFor{};

    // The box when a picture of this size cannot make a puzzle; false then.
    bool PictureFitsPuzzle(int width, int height);
    // Stores BoardColumns, BoardRows and CellSize for the window's current size.
    void StoreBoardGeometry();
    // The board at the stored geometry; the player's marks and strike lines
    // only with withMarks.
    TBitmap DrawBoard(TColor lineColor, bool withMarks);
    // The end of both loaders: the window back, the new board laid out and drawn.
    void FinishLoad();

    struct ProgressCount;
    void DeriveClues(ProgressCount* progress);
    bool BoardCellAt(int X, int Y, int& column, int& row) const;
    TOptionsSettings DefaultOptions;
};

extern TForm1* Form1;

// The program's version, shown in the main window's caption and the about box.
#define PZM_VERSION "1.20"
// The caption of the main window, which also tells a running copy of the program.
extern const char MainWindowCaption[];

// A file beside the program: the program's path with its last three
// characters replaced by ext ("hlp", "tip", "min"). A program file name
// without a dot (as on this system) gets "." and ext appended instead.
QString SiblingFileName(const QString& ext);
QString SiblingFileName(const QString& ext, const QString& programPath);

// The place of a picture of w x h pixels printed on a page of pageWidth x
// pageHeight printer pixels: as large as fits within a margin of 20 pixels,
// in its own proportions, centred.
TRect FitToPage(int w, int h, int pageWidth, int pageHeight);
