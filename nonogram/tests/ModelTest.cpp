// The puzzle model: clues from a picture, the win check in both variants,
// rebuilding the matrices and the restart.
#include "TestSupport.h"

#include "AllocationTracker.h"

#include <algorithm>
#include <numeric>

namespace {

using Rows = std::vector<std::string>;
using Runs = std::vector<std::vector<int>>;

std::string Repeat(char c, int n)
{
    return std::string(size_t(n), c);
}

} // namespace

// The runs are listed per row from the left and per column from the top, with an empty list for a
// line without white pixels. The name becomes part of the test's name, so it must be unique and
// use only letters, digits and underscores.
struct ClueCase {
    const char* name;
    Rows picture;
    int rowDepth, columnDepth;
    Runs rowRuns, columnRuns;
};

class Clues : public BoardFixture, public ::testing::WithParamInterface<ClueCase> {};

TEST_P(Clues, AreDerivedIntoEdgeAlignedSlots)
{
    const ClueCase& k = GetParam();
    Open(k.picture);
    // The depth is the largest number of runs in any line. TwoRunsPerRow has rows {3, 2} and {1,
    // 1}, hence 2, while none of its columns has more than one run, hence 1. A picture without
    // white pixels has depth 0.
    EXPECT_EQ(form->RowClueDepth, k.rowDepth);
    EXPECT_EQ(form->ColumnClueDepth, k.columnDepth);
    const int w = form->PuzzleWidth(), h = form->PuzzleHeight();
    for (int r = 0; r < h; ++r) {
        // A row has as many clue slots as the puzzle has columns, and its runs sit in the last
        // ones. In TwoRunsPerRow the row {3, 2} uses slots 4 and 5 of 6, so slots 0 to 3 must hold
        // 0. Columns do the same towards the bottom.
        EXPECT_EQ(RowRuns(*form, r), k.rowRuns[r]) << "row " << r;
        // Every slot beyond the row's runs holds 0.
        for (int s = 0; s < w - int(k.rowRuns[r].size()); ++s)
            EXPECT_EQ(form->RowClues.Rows[r].Cells[s].RunLength, 0) << "row " << r << " slot " << s;
    }
    for (int c = 0; c < w; ++c) {
        EXPECT_EQ(ColumnRuns(*form, c), k.columnRuns[c]) << "column " << c;
        for (int s = 0; s < h - int(k.columnRuns[c].size()); ++s)
            EXPECT_EQ(form->ColumnClues.Rows[s].Cells[c].RunLength, 0);
    }
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            EXPECT_EQ(form->Grid.Rows[r].Cells[c].Mark, csEmpty);
            EXPECT_EQ(form->RowClues.Rows[r].Cells[c].Struck, 0);
            EXPECT_EQ(form->ColumnClues.Rows[r].Cells[c].Struck, 0);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, Clues,
    ::testing::Values(
        ClueCase{"TwoRunsPerRow", {"###.##", "#.#..."}, 2, 1,
                 {{3, 2}, {1, 1}}, {{2}, {1}, {2}, {}, {1}, {1}}},
        ClueCase{"AllBlack", {"...", "..."}, 0, 0, {{}, {}}, {{}, {}, {}}},
        ClueCase{"Checkerboard", {"#.#", ".#.", "#.#"}, 2, 2,
                 {{1, 1}, {1}, {1, 1}}, {{1, 1}, {1}, {1, 1}}},
        ClueCase{"FullLineOf128", {Repeat('#', 128)}, 1, 1, {{128}},
                 Runs(128, std::vector<int>{1})}),
    [](const auto& info) { return std::string(info.param.name); });

// One set of marks judged under both settings of bAnyWinVariant. In the marks '#' is painted, 'x'
// is crossed and '.' is untouched; for the win check a cross counts the same as an untouched cell.
struct WinCase {
    const char* name;
    Rows picture;
    Rows marks;
    bool solutionOnly;  // variant 0
    bool anyFilling;    // variant 1
};

class WinCheck : public BoardFixture, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinCheck, BothVariants)
{
    const WinCase& k = GetParam();
    Open(k.picture);
    SetMarks(*form, k.marks);
    // AntiDiagonal tells the variants apart: both diagonals of a 2 x 2 grid give the clue 1 in
    // every row and column, so the mirrored filling meets the clues without being the stored
    // solution. In RowClueLeftOver the row asks for 3 and 2, and the marks supply only the 3, so
    // both variants refuse it.
    form->Options->bAnyWinVariant = 0;
    EXPECT_EQ(form->IsSolved(), k.solutionOnly) << "only the stored solution wins";
    form->Options->bAnyWinVariant = 1;
    EXPECT_EQ(form->IsSolved(), k.anyFilling) << "any filling that meets the clues wins";
}

INSTANTIATE_TEST_SUITE_P(
    Grids, WinCheck,
    ::testing::Values(
        WinCase{"OneCellEmpty", {"#"}, {"."}, false, false},
        WinCase{"OneCellCrossed", {"#"}, {"x"}, false, false},
        WinCase{"OneCellFilled", {"#"}, {"#"}, true, true},
        WinCase{"AllBlackUntouched", {"..", ".."}, {"..", ".."}, true, true},
        WinCase{"AllBlackCrossed", {"..", ".."}, {"xx", ".x"}, true, true},
        WinCase{"AllBlackPainted", {"..", ".."}, {"#.", ".."}, false, false},
        WinCase{"AntiDiagonal", {"#.", ".#"}, {".#", "#."}, false, true},
        WinCase{"CrossesAroundSolution", {"#.", ".#"}, {"#x", "x#"}, true, true},
        WinCase{"RowClueLeftOver", {"###.##"}, {"...###"}, false, false},
        WinCase{"ColumnClueLeftOver", {"#", "#", "#", ".", "#", "#"},
                {".", ".", ".", "#", "#", "#"}, false, false},
        WinCase{"RunTooLong", {"##.#"}, {"###."}, false, false},
        WinCase{"FullLineOf128", {Repeat('#', 128)}, {Repeat('#', 128)}, true, true},
        WinCase{"FullLineOf128OneShort", {Repeat('#', 128)}, {Repeat('#', 127) + "x"}, false,
                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardFixture, VariantZeroTakesAnyNonZeroSolutionByteAsFilled)
{
    Open({"#."});
    // The check must ask whether the byte is zero and not compare it with 1; otherwise this
    // correctly painted cell would count as wrong.
    form->Grid.Rows[0].Cells[0].Solution = 7;  // as a crossword file may store it
    SetMarks(*form, {"#."});
    form->Options->bAnyWinVariant = 0;
    EXPECT_TRUE(form->IsSolved());
}

TEST_F(BoardFixture, BuildReplacesThePuzzleAndItsBlocks)
{
    const char* unit = "nonogram/Unit1.cpp";
    // Counting from a baseline keeps blocks that were already allocated out of the sums.
    const int before = LiveBlocksFrom(unit);
    Open(Rows(25, Repeat('#', 25)));
    // There are three matrices, the grid and the two clue tables, each with one block for its list
    // of rows and one block per row. So 25 rows take 3 * 26 = 78 blocks, and 30 rows take 93
    // whatever the width.
    EXPECT_EQ(LiveBlocksFrom(unit), before + 3 * (25 + 1));
    form->Saved = 0;
    form->WinShown = 1;
    SetMarks(*form, Rows(25, Repeat('#', 25)));

    // A 40 x 30 picture right after: a fresh 40 x 30 puzzle, the old blocks freed.
    Rows picture(30, Repeat('.', 40));
    picture[3][7] = '#';
    Open(picture);
    EXPECT_EQ(form->PuzzleWidth(), 40);
    EXPECT_EQ(form->PuzzleHeight(), 30);
    // The clue tables have the same dimensions as the grid, 30 rows of 40 cells, and not just the
    // depth the clues need.
    EXPECT_EQ(form->RowClues.Rows[0].Count, 40);
    EXPECT_EQ(form->ColumnClues.RowCount, 30);
    EXPECT_EQ(form->Saved, 1);
    EXPECT_EQ(form->WinShown, 0);
    EXPECT_EQ(Marks(*form), Rows(30, Repeat('.', 40)));
    EXPECT_EQ(LiveBlocksFrom(unit), before + 3 * (30 + 1));
    // The matrices' blocks carry their size: rows of 40 two-byte cells.
    const BlockHeader* cells = HeaderOf(form->Grid.Rows[0].Cells);
    EXPECT_EQ(cells->Size, 80);
    EXPECT_STREQ(cells->File, unit);
    EXPECT_GT(cells->Line, 0);
}

TEST_F(BoardFixture, BuildStepsTheProgressWindowAndGivesTheWindowBack)
{
    struct Case {
        int side;
        // The interval is a whole-number division. Side 2 has 12 visits and steps at each one.
        // Side 6 has 108 visits and an interval of 2, which gives 54. Side 10 has 300 visits and
        // an interval of 4, which gives 75.
        int steps;  // 3 * side^2 visits, a step after every (3 * side^2 div 100) + 1
    } cases[] = {{2, 12}, {6, 54}, {10, 75}};
    for (const Case& k : cases) {
        Open(Rows(size_t(k.side), Repeat('#', k.side)));
        // The position can still be read after the build because hiding the window leaves the bar
        // alone; it is showing the window that resets it.
        EXPECT_EQ(progress->ProgressBar1->Position(), k.steps) << k.side;
        EXPECT_FALSE(progress->Visible());
        EXPECT_TRUE(form->InputEnabled());
    }
    // Showing the window again starts the bar at 0.
    progress->Show();
    EXPECT_EQ(progress->ProgressBar1->Position(), 0);
    progress->Hide();
}

TEST_F(BoardFixture, FailedAllocationKeepsTheOldPuzzle)
{
    Open({"##.", ".##"});
    SetMarks(*form, {"#x.", ".#."});
    form->Saved = 0;
    // Comparing the address later shows that the old matrix itself is still in place, not a
    // rebuilt copy with the same contents.
    GridCell* const oldRow = form->Grid.Rows[0].Cells;
    const int blocks = LiveBlocksFrom("nonogram/Unit1.cpp");

    // The window and the disabled input are set up by hand because ResizeMatrices is called
    // directly here. The checks below then show that its failure path hides the window and enables
    // the input again.
    form->ShowProgressWindow();
    form->SetInputEnabled(false);
    MessageBoxLog boxes;
    // 2^30 cells of two bytes: more than one block may hold.
    EXPECT_FALSE(form->ResizeMatrices(2, 1 << 30));

    EXPECT_EQ(form->Grid.Rows[0].Cells, oldRow);
    EXPECT_EQ(form->PuzzleWidth(), 3);
    EXPECT_EQ(Marks(*form), (Rows{"#x.", ".#."}));
    EXPECT_EQ(form->Saved, 0);
    EXPECT_EQ(LiveBlocksFrom("nonogram/Unit1.cpp"), blocks)
        << "the part already allocated is released";
    EXPECT_FALSE(progress->Visible());
    EXPECT_TRUE(form->InputEnabled());
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Caption, QStringLiteral("Ошибка!"));
}

TEST_F(BoardFixture, PicturesThatDoNotFitAPuzzleAreRefused)
{
    Open({"#."});
    SetMarks(*form, {"#."});
    form->Saved = 0;
    // One side over the limit is enough for a refusal, in either direction, and so is an empty
    // picture. Each size gets its own log, so exactly one box per refusal is counted.
    for (QSize size : {QSize(256, 2), QSize(2, 256), QSize(0, 0)}) {
        MessageBoxLog boxes;
        QImage picture(size, QImage::Format_RGB32);
        // A QImage built from a size has undefined pixels until it is filled.
        picture.fill(Qt::white);
        form->BackupPicture->SetPicture(picture);
        EXPECT_FALSE(form->BuildCrosswordFromPicture());
        EXPECT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(form->PuzzleWidth(), 2);
        EXPECT_EQ(Marks(*form), (Rows{"#."}));
        EXPECT_EQ(form->Saved, 0);
        EXPECT_TRUE(form->InputEnabled());
    }
    // The largest side still builds; its full lines have the clue 255.
    form->BackupPicture->SetPicture(PictureFrom({Repeat('#', 255)}));
    EXPECT_TRUE(form->BuildCrosswordFromPicture());
    EXPECT_EQ(RowRuns(*form, 0), std::vector<int>{255});
}

// Restart: the picture has full rows 0 and 2, a row 3 whose only clue is
// shorter than the row, and a full column 0.
class Restart : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        Open({"####", "##.#", "####", "###."});
        SetMarks(*form, {"####", "#x..", "#...", "###x"});
        // Runs are aligned to the end of the slots, so a row with a single clue keeps it in slot 3
        // of this 4 x 4 puzzle. Returning a reference lets the lines below set the struck flag
        // directly.
        auto rowSlot = [&](int r, int s) -> unsigned char& {
            return form->RowClues.Rows[r].Cells[s].Struck;
        };
        rowSlot(2, 3) = 1;  // row 2's clue struck, the row not painted
        rowSlot(3, 3) = 1;  // row 3's clue struck, but it is shorter than the row
        rowSlot(1, 2) = 1;  // the second clue cell of row 1
        form->ColumnClues.Rows[3].Cells[2].Struck = 1;
        form->WinShown = 1;
        form->Saved = 0;
    }

    // Goes through every slot, including those without a clue, so a flag left anywhere shows up.
    // The pairs come out ordered by row and then slot, the order the expected lists use.
    std::vector<std::pair<int, int>> StruckRowSlots() const
    {
        std::vector<std::pair<int, int>> struck;
        for (int r = 0; r < 4; ++r)
            for (int s = 0; s < 4; ++s)
                if (form->RowClues.Rows[r].Cells[s].Struck)
                    struck.push_back({r, s});
        return struck;
    }
    // The pairs here are slot first and column second: {3, 0} is the bottom clue of column 0.
    std::vector<std::pair<int, int>> StruckColumnSlots() const
    {
        std::vector<std::pair<int, int>> struck;
        for (int s = 0; s < 4; ++s)
            for (int c = 0; c < 4; ++c)
                if (form->ColumnClues.Rows[s].Cells[c].Struck)
                    struck.push_back({s, c});
        return struck;
    }
};

TEST_F(Restart, ClearsEverythingWithTheSettingOff)
{
    form->Options->bLetLinesLiveWhenNewGame = 0;
    form->N19Click();
    EXPECT_EQ(Marks(*form), (Rows{"....", "....", "....", "...."}));
    EXPECT_TRUE(StruckRowSlots().empty());
    EXPECT_TRUE(StruckColumnSlots().empty());
    EXPECT_EQ(form->WinShown, 0);
    EXPECT_EQ(form->Saved, 0) << "a restart leaves Saved alone";
}

TEST_F(Restart, KeepsDoneFullLinesWithTheSettingOn)
{
    form->Options->bLetLinesLiveWhenNewGame = 1;
    form->N19Click();
    // Row 0 (painted), row 2 (struck) and column 0 (painted) stay; row 3 never.
    EXPECT_EQ(Marks(*form), (Rows{"####", "#...", "####", "#..."}));
    EXPECT_EQ(StruckRowSlots(), (std::vector<std::pair<int, int>>{{0, 3}, {2, 3}}));
    EXPECT_EQ(StruckColumnSlots(), (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(form->WinShown, 0);
}

TEST_F(BoardFixture, RestartOfALineOf128KeepsIt)
{
    // The columns are two cells high with the clue 1, so none of them is a full line and only row
    // 0 can be what keeps the marks.
    Open({Repeat('#', 128), Repeat('.', 128)});
    SetMarks(*form, {Repeat('#', 128), Repeat('.', 128)});
    form->Options->bLetLinesLiveWhenNewGame = 1;
    form->N19Click();
    EXPECT_EQ(Marks(*form), (Rows{Repeat('#', 128), Repeat('.', 128)}));
}

TEST_F(BoardFixture, RestartWithoutAPuzzleDoesNothing)
{
    form->N19Click();
    EXPECT_FALSE(form->PuzzleOpen());
    EXPECT_EQ(form->Saved, 1);
}
