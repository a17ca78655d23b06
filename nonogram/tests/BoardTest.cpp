// The board: geometry, the full redraw pixel by pixel, the quick cell redraw
// and the mouse rules.
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>

#include <set>

namespace {

using Rows = std::vector<std::string>;

constexpr TColor Blue = 0xFF0000;
constexpr TColor LightBlue = 0xFFBBBB;
constexpr TColor Grey = 0x808080;
constexpr TColor White = 0xFFFFFF;

class ProbeForm1 : public TForm1 {
public:
    std::vector<std::string> Opened;
    void ShowWinWindow() override { Opened.push_back("win"); }
    void ShowStartWizard() override { Opened.push_back("wizard"); }
    void ShowTipsWindow() override { Opened.push_back("tips"); }
};

} // namespace

class Board : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        probe = ReplaceMainWindow<ProbeForm1>();
    }

    TColor At(int x, int y) { return form->MainPicture->Picture().Canvas().Pixel(x, y); }
    TColor AtCell(int column, int row)
    {
        QPoint p = CellCentre(column, row);
        return At(p.x(), p.y());
    }
    void Press(TMouseButton b, QPoint p) { form->MainPictureMouseDown(b, Held(b), p.x(), p.y()); }
    void Move(TMouseButton b, QPoint p) { form->MainPictureMouseMove(Held(b), p.x(), p.y()); }
    void Release(TMouseButton b, QPoint p) { form->MainPictureMouseUp(b, 0, p.x(), p.y()); }
    void Click(TMouseButton b, QPoint p)
    {
        Press(b, p);
        Release(b, p);
    }
    static TShiftState Held(TMouseButton b)
    {
        return b == mbLeft ? ssLeft : b == mbRight ? ssRight : ssMiddle;
    }

    ProbeForm1* probe = nullptr;
};

// ---- geometry ---------------------------------------------------------------

struct LayoutCase {
    int clientWidth, clientHeight;
    int cell;
    int left, top;
    int boxes;  // "too large" boxes of one layout and redraw at one size
};

class Layout : public Board, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, SizesAndCentresThePicture)
{
    const LayoutCase& k = GetParam();
    form->SetClientSize(k.clientWidth, k.clientHeight);
    MessageBoxLog boxes;
    Open(TenByTen);
    EXPECT_EQ(form->BoardColumns, 13);
    EXPECT_EQ(form->BoardRows, 13);
    EXPECT_EQ(form->CellSize, k.cell);
    EXPECT_EQ(form->MainPicture->width(), 13 * k.cell + 1);
    EXPECT_EQ(form->MainPicture->height(), 13 * k.cell + 1);
    EXPECT_EQ(form->MainPicture->Picture().Width(), 13 * k.cell + 1);
    EXPECT_EQ(form->MainPicture->x(), k.left);
    EXPECT_EQ(form->MainPicture->y(), k.top);
    EXPECT_EQ(form->MainPicture->objectName(), QStringLiteral("MainPicture"));
    ASSERT_EQ(int(boxes.Boxes.size()), k.boxes);
    for (const TMessageBoxRequest& box : boxes.Boxes) {
        EXPECT_EQ(box.Text,
                  QStringLiteral("Кроссворд так велик, что не умещается в окне! Увеличьте окно"));
        EXPECT_EQ(box.Caption, QStringLiteral("Внимание!"));
        EXPECT_EQ(box.Flags, MB_OK);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Layout,
    ::testing::Values(LayoutCase{400, 300, 23, 50, 0, 0},  // height decides: 300 div 13
                      LayoutCase{130, 500, 10, 0, 185, 0},  // width decides
                      LayoutCase{39, 39, 3, 0, 0, 0},       // exactly 3 pixels fit
                      LayoutCase{30, 30, 3, -4, -4, 1}));    // too small: 3 anyway, cut off

// A window shrunk below the board: never two "too large" boxes at a time, and
// one for each too-small size, however often the board is laid out and drawn
// at it.
TEST_F(Board, TooLargeBoxOnceForEachSizeAndOneAtATime)
{
    Open(TenByTen);
    std::vector<int> shownAt;  // the client width at each box
    auto resize = [&](int side) {
        form->SetClientSize(side, side);
        form->FormResize();
    };
    const TMessageBoxHandler previous = SetMessageBoxHandler([&](const TMessageBoxRequest& r) {
        EXPECT_EQ(r.Caption, QStringLiteral("Внимание!"));
        shownAt.push_back(form->ClientWidth());
        // The window is still being dragged smaller while the first box is up.
        if (shownAt.size() == 1)
            for (int side : {30, 28, 26})
                resize(side);
        return IDOK;
    });
    resize(32);
    EXPECT_EQ(shownAt, (std::vector<int>{32, 26})) << "the size reached while the box was up";
    resize(26);
    form->MainPictureMouseUp(mbLeft, 0, 1, 1);  // the redraw after a click
    EXPECT_EQ(shownAt.size(), 2u) << "the same size again";
    resize(24);
    EXPECT_EQ(shownAt, (std::vector<int>{32, 26, 24}));
    resize(400);
    resize(24);
    EXPECT_EQ(shownAt, (std::vector<int>{32, 26, 24, 24})) << "too small again after it fitted";
    SetMessageBoxHandler(previous);
}

TEST_F(Board, CellSizeIsTheSmallerQuotientAndAtLeastThree)
{
    form->SetClientSize(1920, 1080);
    struct Case {
        int columns, rows, expected;
    } cases[] = {{192, 192, 5}, {100, 10, 19}, {1000, 10, 3}, {10, 2000, 3}};
    for (const Case& k : cases)
        EXPECT_EQ(form->ComputeCellSize(k.columns, k.rows, false), k.expected);
}

// ---- the full redraw --------------------------------------------------------

class Repaint : public Board {
protected:
    void SetUp() override
    {
        Board::SetUp();
        form->SetClientSize(130, 130);  // 10 pixels per cell, picture 131 x 131
        Open(TenByTen);
        ASSERT_EQ(form->CellSize, 10);
    }
    // Where the grid lines lie, across and down: every 10 pixels, three wide at
    // the clue edge (board line 3) and at every fifth line after it (8, 13).
    const std::set<int> LinePixels = {0,  10, 20, 29, 30,  31,  40,  50,  60,  70,
                                      79, 80, 81, 90, 100, 110, 120, 129, 130};
    // Pixels of a column x (row y) that are blue, between from and to.
    std::set<int> BlueColumns(int y, int from, int to)
    {
        std::set<int> xs;
        for (int x = from; x <= to; ++x)
            if (At(x, y) == Blue)
                xs.insert(x);
        return xs;
    }
};

TEST_F(Repaint, FrameAndGridLines)
{
    for (int i = 0; i <= 130; ++i) {
        EXPECT_EQ(At(0, i), Blue);
        EXPECT_EQ(At(130, i), Blue);
        EXPECT_EQ(At(i, 0), Blue);
        EXPECT_EQ(At(i, 130), Blue);
    }
    // Along grid row 1 (y = 45): lines at every 10th pixel, three wide at the
    // clue edge (board column 3) and five cells further (board column 8).
    // The last line, ten cells after the edge, is a fifth line too.
    EXPECT_EQ(BlueColumns(45, 0, 130), LinePixels);
    // The same down the board.
    std::set<int> ys;
    for (int y = 0; y <= 130; ++y)
        if (At(45, y) == Blue)
            ys.insert(y);
    EXPECT_EQ(ys, LinePixels);
}

TEST_F(Repaint, BlankTopLeftBlockKeepsFrameAndEdgeLines)
{
    for (int y = 1; y <= 28; ++y)
        for (int x = 1; x <= 28; ++x)
            ASSERT_EQ(At(x, y), White) << x << "," << y;
    for (int i = 0; i <= 31; ++i) {
        EXPECT_EQ(At(29, i), Blue);
        EXPECT_EQ(At(i, 29), Blue);
    }
}

TEST_F(Repaint, FilledCellAndCross)
{
    SetMarks(*form, {"..........", ".#x.......", "..........", "..........", "..........",
                     "..........", "..........", "..........", "..........", ".........."});
    form->RepaintBoard();
    // Grid cell (1, 1) is board cell (4, 4): pixels 40..50 with the lines at 40 and 50.
    for (int y = 41; y <= 49; ++y)
        for (int x = 41; x <= 49; ++x)
            ASSERT_EQ(At(x, y), LightBlue) << x << "," << y;
    EXPECT_EQ(At(40, 45), Blue);
    EXPECT_EQ(At(50, 45), Blue);
    // Grid cell (2, 1): a grey cross from (53, 43) and from (53, 47), end points left out.
    std::set<std::pair<int, int>> cross = {{53, 43}, {54, 44}, {55, 45}, {56, 46}, {57, 47},
                                           {53, 47}, {54, 46}, {56, 44}, {57, 43}};
    for (int y = 41; y <= 49; ++y)
        for (int x = 51; x <= 59; ++x)
            EXPECT_EQ(At(x, y), cross.count({x, y}) ? Grey : White) << x << "," << y;
}

TEST_F(Repaint, ClueNumbersStandRightAlignedTwoPixelsIn)
{
    // Reference: the clue font drawn on its own.
    TBitmap reference(40, 20);
    TCanvas& ref = reference.Canvas();
    ref.Font.Pitch = fpFixed;
    ref.Font.PixelsPerInch = 72;
    ref.Font.Height = 10 - 10 / 4;
    ref.TextOut(0, 0, QStringLiteral(" 1"));
    ref.TextOut(20, 0, QStringLiteral("10"));
    const int textWidth = ref.TextWidth(QStringLiteral(" 1"));
    ASSERT_GT(textWidth, 0);
    ASSERT_LE(textWidth, 8);
    auto sameAsReference = [&](int x0, int y0, int refX) {
        bool ink = false;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < textWidth; ++x) {
                const TColor want = reference.Canvas().Pixel(refX + x, y);
                // Grid lines are drawn after the numbers.
                if (LinePixels.count(x0 + x) || LinePixels.count(y0 + y)) {
                    EXPECT_EQ(At(x0 + x, y0 + y), Blue);
                    continue;
                }
                EXPECT_EQ(At(x0 + x, y0 + y), want) << "at " << x0 + x << "," << y0 + y;
                ink = ink || want != White;
            }
        EXPECT_TRUE(ink);
    };
    // Row 0 has the clues 1 1 1 in the three cells left of the grid; text at
    // x = cell + 2, y = row top + (10 - 8) / 2.
    for (int q = 0; q < 3; ++q)
        sameAsReference(q * 10 + 2, 30 + 1, 0);
    // Row 9 has the one clue 10, in the cell next to the grid; the two cells
    // left of it stay empty.
    sameAsReference(20 + 2, 120 + 1, 20);
    for (int y = 121; y < 129; ++y)
        for (int x = 1; x < 19; ++x)
            if (x != 10) {
                ASSERT_EQ(At(x, y), White) << x << "," << y;
            }
    // Column 0's clues 1 1 1 stand in the three cells above the grid.
    for (int q = 0; q < 3; ++q)
        sameAsReference(30 + 2, q * 10 + 1, 0);
}

TEST_F(Repaint, StrikeLinesFollowTheCellNotTheRun)
{
    // Row 9 shows its one clue (10) next to the grid: its flag is in slot 9.
    form->RowClues.Rows[9].Cells[9].Struck = 1;
    // Column 0: the cell nearest the grid (slot row 9) and the topmost one (row 7).
    form->ColumnClues.Rows[9].Cells[0].Struck = 1;
    form->ColumnClues.Rows[7].Cells[0].Struck = 1;
    // An empty clue cell's flag draws nothing: row 9's leftmost clue cell (slot 7).
    form->RowClues.Rows[9].Cells[7].Struck = 1;
    form->RepaintBoard();
    auto diagonal = [&](int x0, int y0) {
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(At(x0 + i, y0 + i), Blue) << x0 + i << "," << y0 + i;
    };
    diagonal(20, 120);
    diagonal(30, 20);
    diagonal(30, 0);
    EXPECT_NE(At(35, 15), Blue) << "the middle clue cell of column 0 is not struck";
    EXPECT_EQ(At(5, 125), White) << "no strike line in an empty clue cell";
}

TEST_F(Repaint, UnknownMarkEndsTheProgram)
{
    form->Grid.Rows[0].Cells[0].Mark = 7;
    EXPECT_EXIT(
        {
            SetMessageBoxHandler([](const TMessageBoxRequest& r) {
                std::fprintf(stderr, "box: %s\n", r.Caption.toUtf8().constData());
                return IDOK;
            });
            form->RepaintBoard();
        },
        ::testing::ExitedWithCode(1), "box: Critical error");
}

TEST_F(Repaint, SampleBoardPicture)
{
    // A picture of a board in play, for looking at: board-sample.png.
    form->SetClientSize(520, 520);
    SetMarks(*form, {"#.#.#xxxxx", "xxxxxxxxxx", "#xxxxxxxxx", "x.........", "#.........",
                     "..........", "....x.....", "...x#x....", "..........", "######...."});
    form->RowClues.Rows[0].Cells[9].Struck = 1;
    form->ColumnClues.Rows[9].Cells[2].Struck = 1;
    form->LayoutBoard();
    form->RepaintBoard();
    EXPECT_TRUE(form->MainPicture->Picture().ToImage().save(
        QDir::current().filePath(QStringLiteral("board-sample.png"))));
}

// ---- the quick redraw ---------------------------------------------------------

TEST_F(Repaint, DrawCellKeepsOffTheThickLines)
{
    // Grid columns 0 and 5 touch a thick line on their left, 4 and 9 on their
    // right; the same for rows.
    SetMarks(*form, Rows(10, std::string(10, '#')));
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            form->DrawCell(c, r);
    const QImage drawn = form->MainPicture->Picture().ToImage();
    form->RepaintBoard();
    EXPECT_EQ(drawn, form->MainPicture->Picture().ToImage())
        << "cell by cell gives the same picture as the full redraw";
    // Clearing a cell next to a thick line leaves the line whole.
    form->Grid.Rows[5].Cells[4].Mark = csEmpty;
    form->DrawCell(4, 5);
    for (int y = 80; y <= 90; ++y) {
        EXPECT_EQ(At(79, y), Blue);
        EXPECT_EQ(At(81, y), Blue);
    }
    EXPECT_EQ(At(75, 80), Blue);
    EXPECT_EQ(At(75, 81), Blue) << "row 5 starts after a thick line";
    EXPECT_EQ(At(75, 85), White);
}

TEST_F(Repaint, DrawCellOutsideTheGridDrawsNothing)
{
    SetMarks(*form, Rows(10, std::string(10, 'x')));
    const QImage before = form->MainPicture->Picture().ToImage();
    for (auto [c, r] : {std::pair{-1, 0}, {0, -1}, {10, 0}, {0, 10}, {12, 12}})
        form->DrawCell(c, r);
    EXPECT_EQ(form->MainPicture->Picture().ToImage(), before);
}

// ---- the mouse --------------------------------------------------------------

TEST_F(Board, PixelsOnACellsRightAndBottomLineBelongToThatCell)
{
    form->SetClientSize(130, 130);
    Open(TenByTen);
    struct Case {
        int x, y;
        int column, row;  // grid cell expected to be filled
    } cases[] = {{31, 31, 0, 0}, {40, 40, 0, 0}, {41, 41, 1, 1}, {130, 130, 9, 9}};
    for (const Case& k : cases) {
        SetMarks(*form, Rows(10, std::string(10, '.')));
        form->MainPictureMouseDown(mbLeft, ssLeft, k.x, k.y);
        form->MainPictureMouseUp(mbLeft, 0, k.x, k.y);
        Rows expected(10, std::string(10, '.'));
        expected[size_t(k.row)][size_t(k.column)] = '#';
        EXPECT_EQ(Marks(*form), expected) << k.x << "," << k.y;
    }
    // x = 0 and x = C both belong to board column 0: the row-clue area.
    for (int x : {0, 10}) {
        form->RowClues.Rows[0].Cells[7].Struck = 0;
        form->MainPictureMouseDown(mbLeft, ssLeft, x, 35);
        EXPECT_EQ(form->RowClues.Rows[0].Cells[7].Struck, 1) << x;
    }
    form->MainPictureMouseDown(mbLeft, ssLeft, 11, 35);
    EXPECT_EQ(form->RowClues.Rows[0].Cells[8].Struck, 1);
}

struct MarkCase {
    const char* name;
    char before;
    TMouseButton button;
    bool drag;  // reached by a drag from another cell, not pressed on
    char after;
};

class MarkRules : public Board, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MarkRules, PressAndDrag)
{
    const MarkCase& k = GetParam();
    form->SetClientSize(130, 130);
    Open(TenByTen);
    Rows marks(10, std::string(10, '.'));
    marks[1][1] = k.before;
    SetMarks(*form, marks);
    if (k.drag) {
        Press(k.button, CellCentre(0, 1));
        Move(k.button, CellCentre(1, 1));
    } else {
        Press(k.button, CellCentre(1, 1));
    }
    EXPECT_EQ(Marks(*form)[1][1], k.after);
    // The cell is redrawn at once.
    const TColor expected = k.after == '#' ? LightBlue : k.after == 'x' ? Grey : White;
    EXPECT_EQ(AtCell(1, 1), expected);
    EXPECT_EQ(form->LeftDragging, k.button == mbLeft);
    EXPECT_EQ(form->RightDragging, k.button != mbLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, MarkRules,
    ::testing::Values(MarkCase{"LeftOnEmpty", '.', mbLeft, false, '#'},
                      MarkCase{"LeftOnCross", 'x', mbLeft, false, '#'},
                      MarkCase{"LeftOnFilled", '#', mbLeft, false, '#'},
                      MarkCase{"RightOnEmpty", '.', mbRight, false, 'x'},
                      MarkCase{"RightOnFilled", '#', mbRight, false, 'x'},
                      MarkCase{"RightOnCross", 'x', mbRight, false, '.'},
                      MarkCase{"MiddleOnCross", 'x', mbMiddle, false, '.'},
                      MarkCase{"MiddleOnEmpty", '.', mbMiddle, false, 'x'},
                      MarkCase{"LeftDragOverEmpty", '.', mbLeft, true, '#'},
                      MarkCase{"LeftDragOverCross", 'x', mbLeft, true, '#'},
                      MarkCase{"LeftDragOverFilled", '#', mbLeft, true, '#'},
                      MarkCase{"RightDragOverEmpty", '.', mbRight, true, 'x'},
                      MarkCase{"RightDragOverFilled", '#', mbRight, true, 'x'},
                      MarkCase{"RightDragKeepsCross", 'x', mbRight, true, 'x'},
                      MarkCase{"MiddleDragKeepsCross", 'x', mbMiddle, true, 'x'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Board, DragsPaintOnlyTheCellsUnderThePointer)
{
    form->SetClientSize(130, 130);
    Open(TenByTen);
    form->Saved = 1;
    Press(mbLeft, CellCentre(0, 0));
    EXPECT_EQ(form->Saved, 0);
    Move(mbLeft, CellCentre(3, 0));  // a fast move skips cells 1 and 2
    Move(mbLeft, CellCentre(3, 1));
    EXPECT_EQ(Marks(*form)[0], "#..#......");
    EXPECT_EQ(Marks(*form)[1], "...#......");
    // Clue areas are not touched while dragging.
    Move(mbLeft, ClueCentre(1, 4));
    EXPECT_EQ(form->RowClues.Rows[1].Cells[8].Struck, 0);
    // Leaving the picture ends the drag without a redraw.
    Move(mbLeft, QPoint(131, 40));
    EXPECT_FALSE(form->LeftDragging);
    Move(mbLeft, CellCentre(5, 5));
    EXPECT_EQ(Marks(*form)[5], "..........");
}

TEST_F(Board, MoveWithoutButtonEndsTheDragWithARedraw)
{
    form->SetClientSize(130, 130);
    Open(TenByTen);
    Press(mbLeft, ClueCentre(1, 3));  // strikes a clue: shown at the next full redraw
    Press(mbRight, CellCentre(2, 2));
    EXPECT_NE(At(15, 35), Blue);
    form->MainPictureMouseMove(0, 10, 10);
    EXPECT_FALSE(form->RightDragging);
    EXPECT_EQ(At(15, 35), Blue);
    // Without a drag a move changes nothing.
    form->MainPictureMouseMove(ssLeft, CellCentre(4, 4).x(), CellCentre(4, 4).y());
    EXPECT_EQ(Marks(*form)[4], "..........");
}

TEST_F(Board, ClueClicksStrikeAtTheReleaseAndToggle)
{
    form->SetClientSize(130, 130);
    Open(TenByTen);
    const QPoint rowClue = ClueCentre(2, 3);     // row 0, the cell next to the grid
    const QPoint columnClue = ClueCentre(3, 0);  // column 0, the topmost cell
    Press(mbRight, rowClue);
    EXPECT_EQ(form->RowClues.Rows[0].Cells[9].Struck, 1);
    EXPECT_NE(At(25, 35), Blue) << "not drawn at the press";
    Release(mbRight, rowClue);
    EXPECT_EQ(At(25, 35), Blue);
    Click(mbLeft, columnClue);
    EXPECT_EQ(form->ColumnClues.Rows[7].Cells[0].Struck, 1);
    EXPECT_EQ(At(35, 5), Blue);
    Click(mbRight, rowClue);
    EXPECT_EQ(form->RowClues.Rows[0].Cells[9].Struck, 0);
    EXPECT_NE(At(25, 35), Blue);
    // An empty clue cell keeps its flag, which draws nothing.
    Click(mbLeft, ClueCentre(0, 12));
    EXPECT_EQ(form->RowClues.Rows[9].Cells[7].Struck, 1);
    EXPECT_FALSE(form->LeftDragging || form->RightDragging) << "clue clicks start no drag";
}

TEST_F(Board, PressOnTheBlankBlockOnlyClearsSaved)
{
    form->SetClientSize(130, 130);
    Open(TenByTen);
    SetMarks(*form, Rows(10, std::string(10, 'x')));
    form->RepaintBoard();
    const QImage before = form->MainPicture->Picture().ToImage();
    Press(mbLeft, ClueCentre(1, 1));
    EXPECT_EQ(form->Saved, 0);
    EXPECT_EQ(Marks(*form), Rows(10, std::string(10, 'x')));
    EXPECT_EQ(form->MainPicture->Picture().ToImage(), before);
    Release(mbLeft, ClueCentre(1, 1));
    EXPECT_TRUE(probe->Opened.empty());
}

TEST_F(Board, PressesOutsideThePictureOrGridAreIgnored)
{
    form->SetClientSize(130, 130);
    Open(TenByTen);
    form->Saved = 1;
    for (QPoint p : {QPoint(-1, 40), QPoint(40, -1), QPoint(131, 40), QPoint(40, 131)})
        Press(mbLeft, p);
    EXPECT_EQ(form->Saved, 1);
    // The window shrinks without a new layout: the cell size the handlers compute
    // is smaller than the picture's, so the far corner maps beyond the grid.
    form->SetClientSize(65, 65);
    MessageBoxLog boxes;
    Press(mbLeft, QPoint(130, 130));
    Press(mbLeft, QPoint(5, 130));   // row-clue area below the last row
    Press(mbLeft, QPoint(130, 5));   // column-clue area right of the last column
    Move(mbLeft, QPoint(130, 100));
    EXPECT_EQ(form->Saved, 0);
    EXPECT_EQ(Marks(*form), Rows(10, std::string(10, '.')));
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(Board, ReleaseThatCompletesThePuzzleOpensTheWinWindowOnce)
{
    form->SetClientSize(130, 130);
    Open({"#.", ".#"});
    form->Options->bAnyWinVariant = 1;
    Click(mbLeft, CellCentre(0, 0));
    EXPECT_TRUE(probe->Opened.empty());
    EXPECT_EQ(form->WinShown, 0);
    Click(mbLeft, CellCentre(1, 1));
    EXPECT_EQ(probe->Opened, std::vector<std::string>{"win"});
    EXPECT_EQ(form->WinShown, 1);
    Click(mbRight, ClueCentre(0, 1));
    Click(mbRight, ClueCentre(0, 1));
    EXPECT_EQ(probe->Opened.size(), 1u) << "once per puzzle";
    // A restart makes it possible again.
    form->N19Click();
    Click(mbLeft, CellCentre(1, 0));
    Click(mbLeft, CellCentre(0, 1));
    EXPECT_EQ(probe->Opened.size(), 2u) << "the other filling meets the clues too";
}

TEST_F(Board, EmptyPuzzleIsWonAtTheFirstRelease)
{
    form->SetClientSize(130, 130);
    Open({"...", "..."});
    ASSERT_EQ(form->RowClueDepth, 0);
    Press(mbLeft, QPoint(5, 5));
    Move(mbLeft, QPoint(25, 5));
    EXPECT_EQ(Marks(*form), (Rows{"...", "..."}));
    Release(mbLeft, QPoint(25, 5));
    EXPECT_EQ(probe->Opened, std::vector<std::string>{"win"});
}

TEST_F(Board, ReleaseOverTheWindowEndsADrag)
{
    form->SetClientSize(130, 130);
    Open(TenByTen);
    Press(mbLeft, ClueCentre(2, 3));  // strike a clue, shown by the next full redraw
    form->FormMouseUp(mbLeft, 0, 0, 0);
    EXPECT_NE(At(25, 35), Blue) << "no drag: no redraw";
    Press(mbLeft, CellCentre(0, 0));
    form->FormMouseUp(mbLeft, 0, 0, 0);
    EXPECT_FALSE(form->LeftDragging);
    EXPECT_EQ(At(25, 35), Blue);
}

TEST_F(Board, MouseEventsReachTheHandlersThroughThePicture)
{
    form->SetClientSize(130, 130);
    Open(TenByTen);
    TImage* picture = form->MainPicture;
    auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(p), QPointF(picture->mapToGlobal(p)), b, held, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &e);
    };
    send(QEvent::MouseButtonPress, CellCentre(0, 0), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, CellCentre(1, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, CellCentre(1, 0), Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, CellCentre(4, 0), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, CellCentre(4, 0), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(Marks(*form)[0], "##..x.....");
    EXPECT_FALSE(form->LeftDragging || form->RightDragging);
}

TEST_F(Board, ResizeLaysTheBoardOutAgain)
{
    form->SetClientSize(130, 130);
    Open(TenByTen);
    form->show();
    form->SetClientSize(260, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->CellSize, 20);
    EXPECT_EQ(form->MainPicture->width(), 261);
    EXPECT_EQ(form->MainPicture->y(), 20);
    form->hide();
}

TEST_F(Board, FirstShowOpensTheWizardThenTheTips)
{
    form->Options->bTipsWindow = 1;
    form->LeftDragging = 1;
    form->Show();
    EXPECT_EQ(probe->Opened, (std::vector<std::string>{"wizard", "tips"}));
    EXPECT_FALSE(form->LeftDragging);
    form->Hide();
    form->Show();
    EXPECT_EQ(probe->Opened.size(), 2u) << "only the first showing";
    form->Hide();

    ProbeForm1 other;
    other.Options->bTipsWindow = 0;
    other.setWindowState(TForm::wsNormal);
    other.Show();
    EXPECT_EQ(other.Opened, std::vector<std::string>{"wizard"});
    other.Hide();
}

TEST_F(Board, NewWindowHasTheVersionCaptionAndNoPuzzle)
{
    EXPECT_EQ(form->Caption(), QStringLiteral("Растрикон v1.20 "));
    EXPECT_FALSE(form->PuzzleOpen());
    EXPECT_EQ(form->Grid.RowCount, 0);
    EXPECT_EQ(form->Saved, 1);
    EXPECT_EQ(form->FirstShow, 1);
    EXPECT_EQ(form->MainPicture->width(), 0);
    EXPECT_EQ(form->MainPicture->height(), 0);
    form->LayoutBoard();
    form->RepaintBoard();
    EXPECT_EQ(form->MainPicture->width(), 0);
}
