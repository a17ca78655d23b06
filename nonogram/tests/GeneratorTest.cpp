// The generator dialog: its targets and percentages, the input checks, the
// growth rules and finishing passes on small pictures, the reseeding of the
// attempts, and the hand-over of the picture to the main window.
#include "TestSupport.h"

#include "RandomSource.h"
#include "Unit3.h"

#include <QApplication>

namespace {

using Rows = std::vector<std::string>;

// A work picture from rows of '#' (white) and '.' (black).
void SetWork(TPuzzleGenerator& g, const Rows& rows)
{
    // A fresh bitmap stands in for the one an attempt would make, so that a test can run one rule
    // on a known picture without drawing any seeds.
    g.WorkImage = std::make_unique<TBitmap>();
    g.WorkImage->Assign(PictureFrom(rows));
}

// Reads the picture back in the notation SetWork takes. A pixel that is neither pure white nor
// pure black becomes '?', which no expected picture holds, so a stray colour fails the comparison
// instead of passing for black.
Rows Work(const TPuzzleGenerator& g)
{
    Rows rows;
    for (int y = 0; y < g.WorkImage->Height(); ++y) {
        std::string row;
        for (int x = 0; x < g.WorkImage->Width(); ++x) {
            const TColor p = g.WorkImage->Canvas().Pixel(x, y);
            row += p == 0xFFFFFF ? '#' : p == 0 ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// The generator is just a carrier for a copy of the bitmap, so that Work can read it. No rule runs
// on it, so the method and level given here have no effect on the rows.
Rows PictureRows(const TBitmap& picture)
{
    TPuzzleGenerator g(gaStandard, 3);
    g.WorkImage = std::make_unique<TBitmap>(picture);
    return Work(g);
}

// A main window with a puzzle, and the generator dialog over it.
class GeneratorDialog : public BoardFixture {
protected:
    // The base fixture comes first, so that its main window is there before the dialog. The global
    // Form3 is kept aside and pointed at the new dialog, so that code going through the global
    // reaches the same object as the tests.
    void SetUp() override
    {
        BoardFixture::SetUp();
        savedForm3 = Form3;
        dialog = new TForm3;
        Form3 = dialog;
    }
    // Takes things down in the reverse order of SetUp. The dialog goes before the main window
    // under it, and Form3 gets its old value back so that it does not point at a deleted form in
    // the next test.
    void TearDown() override
    {
        delete dialog;
        Form3 = savedForm3;
        BoardFixture::TearDown();
    }
    // The width is set before the height, and each SetText recomputes the percentage, so between
    // the two calls the dialog briefly holds the new width with the old height.
    void Sizes(const char* w, const char* h)
    {
        dialog->Edit1->SetText(QString::fromUtf8(w));
        dialog->Edit2->SetText(QString::fromUtf8(h));
    }
    TForm3* dialog = nullptr;
    TForm3* savedForm3 = nullptr;
};

} // namespace

TEST(GeneratorPlan, LevelsSeedsTargetsAndLines)
{
    struct Case {
        int w, h;
        TGenerationAlgorithm algorithm;
        TDifficulty difficulty;
        int level, seeds, target, lines;
    } cases[] = {
        {25, 25, gaStandard, dfNormal, 3, 172, 347, 0},
        {25, 25, gaRectangles, dfNormal, 3, 172, 267, 0},
        {25, 25, gaSnow, dfNormal, 3, 172, 347, 0},
        {5, 13, gaStandard, dfVeryEasy, 1, 18 + 21, 49, 2},  // 65 / 1.3 is whole: 49, not 50
        {8, 5, gaStandard, dfEasy, 2, 6 + 13, 24, 1},        // 40 / 1.6 is whole: 24, not 25
        {5, 5, gaStandard, dfVeryHard, 5, 5, 6, 0},
        {5, 5, gaAxe, dfHard, 4, 2 + 4, 9, 0},
        {5, 5, gaRectangles, dfVeryHard, 1, 10 + 8, 14, 2},
        {5, 5, gaRectangles, dfVeryEasy, 5, 5, 4, 0},
        {128, 128, gaRectangles, dfEasy, 4, 64 + 2730, 4847, 0},
        {128, 128, gaStandard, dfEasy, 2, 128 + 5461, 10239, 1},
    };
    for (const Case& k : cases) {
        // The level rises with the difficulty, from 1 for very easy to 5 for very hard, but runs
        // the other way for rectangles: very hard gives 1 and very easy gives 5. That method
        // inverts its picture at the end, so much white grown means little white left.
        const int level = GenerationLevel(k.difficulty, k.algorithm);
        EXPECT_EQ(level, k.level) << k.w << "x" << k.h << " method " << k.algorithm;
        // The sums in the table show the two parts of the seed count, each cut down to a whole
        // number. For 8 x 5 at level 2 they are 13 / 2 = 6 and 40 / 3 = 13. The target is the
        // largest whole number strictly below the quotient: 625 / 1.8 = 347.2 gives 347, while 40
        // / 1.6 = 25 gives 24.
        const TGenerationPlan plan = PlanGeneration(k.w, k.h, k.algorithm, level);
        EXPECT_EQ(plan.SeedPixelCount, k.seeds) << k.w << "x" << k.h << " method " << k.algorithm;
        EXPECT_EQ(plan.TargetWhiteCount, k.target) << k.w << "x" << k.h << " method " << k.algorithm;
        // Columns and rows get the same number of lines: two at level 1, one at level 2 and none
        // from level 3 on.
        EXPECT_EQ(plan.ColumnLines, k.lines);
        EXPECT_EQ(plan.RowLines, k.lines);
    }
}

// The expected figures take 25 x 25 at normal difficulty as 100%, scale with the area and then by
// 0.5, 0.8, 1, 2 or 3 for the difficulty. For 7 x 9 at easy that is 63 / 625 = 10.08%, times 0.8 =
// 8.06%, shown as 8%.
TEST(GeneratorPlan, DifficultyPercent)
{
    struct Case {
        const char *w, *h;
        TDifficulty difficulty;
        const char* text;
    } cases[] = {
        {"25", "25", dfNormal, "100%"}, {"25", "25", dfVeryHard, "300%"},
        {"25", "25", dfVeryEasy, "50%"}, {"25", "25", dfEasy, "80%"},
        {"25", "25", dfHard, "200%"},    {"5", "7", dfNormal, "6%"},     // 5.6 rounds up
        {"7", "9", dfEasy, "8%"},        {"128", "128", dfVeryHard, "7864%"},
        {"5", "5", dfVeryEasy, "2%"},    {" 30x", "5", dfNormal, "24%"},
        {"4", "25", dfNormal, "0%"},     {"25", "129", dfNormal, "0%"},
        {"abc", "25", dfNormal, "0%"},   {"", "25", dfNormal, "0%"},
        {"-25", "25", dfNormal, "0%"},
    };
    // Sizes are read leniently: " 30x" counts as 30, so 30 x 5 gives 24%. A side outside 5 to 128,
    // an empty one or one without a leading number gives "0%" rather than an error, as the field
    // is refreshed while the user is still typing.
    for (const Case& k : cases)
        EXPECT_EQ(DifficultyPercentText(QString::fromUtf8(k.w), QString::fromUtf8(k.h),
                                        k.difficulty),
                  QString::fromUtf8(k.text))
            << k.w << " x " << k.h << " difficulty " << k.difficulty;
}

TEST(GeneratorRules, NeighbourCountsStayInsideThePicture)
{
    TPuzzleGenerator g(gaStandard, 3);
    // In an all-white picture each count equals the number of neighbours that lie inside it. The
    // corner (0,0) has 3 of 8 and 2 of 4, and the inner pixel (1,1) has 8, not 9, because a pixel
    // does not count itself.
    SetWork(g, {"####", "####", "####"});
    struct Case {
        int x, y, n8, n4;
    } cases[] = {{0, 0, 3, 2}, {1, 0, 5, 3}, {3, 2, 3, 2}, {1, 1, 8, 4}, {0, 1, 5, 3}};
    for (const Case& k : cases) {
        EXPECT_EQ(g.CountWhiteNeighbours8(k.x, k.y), k.n8) << k.x << "," << k.y;
        EXPECT_EQ(g.CountWhiteNeighbours4(k.x, k.y), k.n4) << k.x << "," << k.y;
    }
    EXPECT_EQ(g.CountWhitePixels(), 12);
}

TEST(GeneratorRules, OneStepPerMethodReadsOnlyTheOldPicture)
{
    const Rows corner = {".....", ".##..", ".#...", "....."};
    const Rows ring = {"###", "#.#", "###"};
    struct Case {
        TGenerationAlgorithm algorithm;
        Rows before, after;
    } cases[] = {
        {gaStandard, corner, {".....", ".##..", ".##..", "....."}},
        {gaRectangles, corner, {".....", ".##..", ".##..", "....."}},
        // Every black pixel beside one or two white ones; (3,0) and (0,0) only
        // touch pixels that turn white in the same step.
        {gaSnow, corner, {".##..", "####.", "###..", ".#..."}},
        {gaAxe, corner, {".....", ".##..", ".##..", "....."}},
        // Eight white neighbours are too many for the standard rule, four
        // orthogonal ones too many for snow, enough for the axe.
        {gaStandard, ring, ring},
        {gaRectangles, ring, ring},
        {gaSnow, ring, ring},
        {gaAxe, ring, {"###", "###", "###"}},
    };
    for (const Case& k : cases) {
        TPuzzleGenerator g(k.algorithm, 3);
        SetWork(g, k.before);
        // In the corner picture (2,2) touches three white pixels, two of them orthogonally, which
        // is enough for the standard rule and for the axe. Its neighbour (1,0) touches two, both
        // above or below it in the scan, and stays black under the standard rule. All counts must
        // come from the picture before the step, or pixels turned early would feed those visited
        // later.
        g.GeneratorStep();
        EXPECT_EQ(Work(g), k.after) << "method " << k.algorithm;
    }
}

TEST(GeneratorRules, GrowthFailsWhenAStepAddsNothing)
{
    struct Case {
        Rows picture;
        int target;
        bool grows;
    } cases[] = {
        {{".....", ".##..", ".#...", "....."}, 4, true},
        // The 2 x 2 block reached after one step cannot grow: fail.
        {{".....", ".##..", ".#...", "....."}, 5, false},
        // Already at the target before the step, and the step adds nothing.
        {{".....", "..#..", "....."}, 1, false},
    };
    // Three white pixels become four in one step, so target 4 is met. Each pixel around the
    // resulting 2 x 2 block touches at most two white ones, below the three the standard rule
    // needs, so target 5 cannot be reached. The last case shows that a step is taken before the
    // count is compared with the target.
    for (const Case& k : cases) {
        TPuzzleGenerator g(gaStandard, 3);
        SetWork(g, k.picture);
        EXPECT_EQ(g.Grow(k.target), k.grows) << "target " << k.target;
    }
}

TEST(GeneratorRules, FinishingPassesPerMethod)
{
    // Column by column, each from the top: (2,1) is seen after (1,1) has
    // turned white and so counts seven white neighbours.
    const Rows hollow = {"###.", "#..#", "####"};
    // The pixel at (0,0) has no white neighbour and is removed under each of the methods. The
    // three at the bottom touch one another and stay.
    const Rows isolated = {"#....", ".....", "..#..", "..##."};
    struct Case {
        TGenerationAlgorithm algorithm;
        Rows before, after;
    } cases[] = {
        {gaStandard, hollow, {"###.", "####", "####"}},
        {gaStandard, isolated, {".....", ".....", "..#..", "..##."}},
        {gaSnow, hollow, hollow},
        {gaSnow, isolated, {".....", ".....", "..#..", "..##."}},
        {gaAxe, hollow, hollow},
        {gaAxe, isolated, {".....", ".....", "..#..", "..##."}},
        // Rectangles: fully surrounded pixels turn black, then all is inverted
        // (level 5 draws no line afterwards).
        {gaRectangles, {"###", "###", "###"}, {"...", ".#.", "..."}},
        {gaRectangles, isolated, {"#####", "#####", "##.##", "##..#"}},
    };
    for (const Case& k : cases) {
        TPuzzleGenerator g(k.algorithm, 5);
        SetWork(g, k.before);
        // Filling holes with seven or more white neighbours belongs to the standard method; snow
        // and axe leave the hollow picture alone. For rectangles the lone pixel is removed before
        // the inversion, which is why (0,0) ends up white there like the background around it.
        g.FinishingPasses();
        EXPECT_EQ(Work(g), k.after) << "method " << k.algorithm;
    }
}

TEST(GeneratorRules, RectanglesGetOneFullColumnAndRowBelowLevelFour)
{
    // At levels 4 and 5 the two pixels at (2,2) and (3,2), surrounded on all eight sides, turn
    // black first. The inversion then leaves a white border, a black ring inside it and those two
    // pixels white in the middle.
    const Rows picture = {"......", ".####.", ".####.", ".####.", "......"};
    auto finish = [&](int level) {
        TPuzzleGenerator g(gaRectangles, level);
        SetWork(g, picture);
        g.FinishingPasses();
        return Work(g);
    };
    const Rows plain = finish(5);
    EXPECT_EQ(finish(4), plain);
    for (int level : {1, 2, 3}) {
        // The column and row may land elsewhere in each run, so the checks below describe what
        // must hold wherever they fall instead of naming one expected picture.
        for (int run = 0; run < 5; ++run) {
            const Rows lined = finish(level);
            // The differences lie on one column and one row, all turned white.
            std::vector<int> columns(6, 0), rows(5, 0);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x)
                    if (lined[y][x] == '#') {
                        ++columns[size_t(x)];
                        ++rows[size_t(y)];
                    }
            const bool fullColumn = std::count(columns.begin(), columns.end(), 5) >= 1;
            const bool fullRow = std::count(rows.begin(), rows.end(), 6) >= 1;
            EXPECT_TRUE(fullColumn && fullRow) << "level " << level;
            int changed = 0;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x)
                    if (lined[y][x] != plain[y][x]) {
                        // Lines are drawn after the inversion and in white, so a pixel that
                        // differs from the plain result can have changed in one direction alone.
                        EXPECT_EQ(lined[y][x], '#');
                        ++changed;
                    }
            // A column of five and a row of six share the pixel where they cross, so at most 5 + 6
            // - 1 = 10 pixels change, and fewer where the line passes over white.
            EXPECT_LE(changed, 6 + 5 - 1);
        }
    }
}

TEST(GeneratorRules, AttemptsInOneSecondGoOnWithTheSequence)
{
    FixedClock clock(1'700'000'000);
    // The known seed differs from the clock's second, so the first attempt has to reseed. A seed
    // left at that same second would make it go on with whatever sequence was running.
    SeedRandom(1);
    // Each attempt uses a new generator, so the sequence that carries over from one to the next
    // lives in the shared random source and not in the generator.
    auto attempt = [] {
        TPuzzleGenerator g(gaSnow, 3);
        EXPECT_TRUE(g.Attempt(20, 20));
        return Work(g);
    };
    const Rows first = attempt();
    EXPECT_EQ(*LastSeed(), 1'700'000'000u);
    const Rows second = attempt();
    EXPECT_NE(second, first) << "same second: no reseed, new draws";
    clock.Now += 1;
    const Rows third = attempt();
    EXPECT_EQ(*LastSeed(), 1'700'000'001u) << "a new second reseeds";
    // The clock goes backwards here, so the attempt must reseed on any second other than the last
    // seed, not just on a later one.
    clock.Now -= 1;
    EXPECT_EQ(attempt(), first) << "the same seed replays the same draws";
    EXPECT_NE(third, first);
}

TEST(GeneratorRules, GeneratedPicturesHaveTheSizeAndTwoColours)
{
    // A growth that falls short makes an attempt fail: the seconds are fixed,
    // so that every combination succeeds in every run.
    FixedClock clock(1700000000);
    for (int m = gaStandard; m <= gaAxe; ++m)
        for (int d = dfVeryEasy; d <= dfVeryHard; ++d)
            for (auto [w, h] : {std::pair{5, 5}, std::pair{128, 7}, std::pair{33, 128}}) {
                const auto algorithm = TGenerationAlgorithm(m);
                TPuzzleGenerator g(algorithm, GenerationLevel(TDifficulty(d), algorithm));
                // With the clock standing still the combinations draw from one running sequence.
                // Adding, removing or reordering a method, difficulty or size changes the draws of
                // those after it, and the chosen second may then no longer suit them all.
                ASSERT_TRUE(g.Generate(w, h)) << w << "x" << h << " method " << m;
                ASSERT_EQ(g.WorkImage->Width(), w);
                ASSERT_EQ(g.WorkImage->Height(), h);
                const Rows rows = Work(g);
                for (const std::string& row : rows)
                    ASSERT_EQ(row.find('?'), std::string::npos);
            }
}

// A percentage shows from its first digit, as "78" alone would show in a
// field of the same kind.
TEST_F(GeneratorDialog, LongPercentageShowsFromItsFirstDigit)
{
    // Showing comes before the sizes and the difficulty, because it puts them back to 25 x 25 and
    // normal.
    dialog->Show();
    Sizes("128", "128");
    dialog->RadioButton4->click();  // "Сверхсложно"
    ASSERT_EQ(dialog->Edit3->Text(), QStringLiteral("7864%"));
    // The comparison field shares the parent, geometry, font and read-only state of Edit3, so that
    // the two images can differ in their text alone.
    TEdit start(dialog->Edit3->parentWidget());
    start.setGeometry(dialog->Edit3->geometry());
    start.setFont(dialog->Edit3->font());
    start.setReadOnly(true);
    start.SetText(QStringLiteral("78"));
    const QImage shown = dialog->Edit3->grab().toImage();
    const QImage expected = start.grab().toImage();
    const int digits = QFontMetrics(start.font()).horizontalAdvance(QStringLiteral("78"));
    ASSERT_LT(digits, shown.width() / 2);
    // Just a strip at the left is compared, since further right one field shows "64%" and the
    // other is empty. Had the field scrolled to the end of its text, the strip would not begin
    // with "78".
    EXPECT_EQ(shown.copy(0, 0, digits + 2, shown.height()),
              expected.copy(0, 0, digits + 2, expected.height()));
    dialog->Hide();
}

// The widest figure the field can get, in the field's own font, shows whole:
// as a field three times as wide shows it, and in the field's place, which
// stays inside the dialog with its right edge where the description puts it.
TEST_F(GeneratorDialog, DifficultyFieldShowsItsWidestFigureWhole)
{
    const QFontMetrics metrics(dialog->Edit3->font());
    struct Widest {
        QString text;
        int w, h, d;
    } widest{QString(), 0, 0, 0};
    // All 124 x 124 sizes at five difficulties are tried, 76880 texts, and measured in pixels:
    // digits may differ in width, so the largest number need not be the widest text. The strict
    // comparison keeps the first of equally wide ones.
    for (int d = dfVeryEasy; d <= dfVeryHard; ++d)
        for (int w = 5; w <= 128; ++w)
            for (int h = 5; h <= 128; ++h) {
                const QString text = DifficultyPercentText(QString::number(w), QString::number(h),
                                                           TDifficulty(d));
                if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest.text))
                    widest = {text, w, h, d};
            }
    EXPECT_GE(metrics.horizontalAdvance(widest.text),
              metrics.horizontalAdvance(QStringLiteral("7864%")));

    dialog->Show();
    Sizes(QString::number(widest.w).toUtf8(), QString::number(widest.h).toUtf8());
    // The array is indexed by the difficulty value, whose order is not that of the button numbers:
    // very easy is RadioButton5, then 1 to 4 follow. Reordering it would select a different
    // percentage.
    TRadioButton* buttons[] = {dialog->RadioButton5, dialog->RadioButton1, dialog->RadioButton2,
                               dialog->RadioButton3, dialog->RadioButton4};
    buttons[widest.d]->click();
    ASSERT_EQ(dialog->Edit3->Text(), widest.text);

    const QRect place = dialog->Edit3->geometry();
    TEdit wide(dialog->Edit3->parentWidget());
    // Same left edge, font and height, so the text starts at the same place, but with enough room
    // that nothing is scrolled or cut.
    wide.setGeometry(place.x(), place.y(), 3 * place.width(), place.height());
    wide.setFont(dialog->Edit3->font());
    wide.setReadOnly(true);
    wide.SetText(widest.text);
    const QImage shown = dialog->Edit3->grab().toImage();
    const QImage whole = wide.grab().toImage();
    // The text ends before the field's right frame (and its rounded corners),
    // and up to there the field shows what the wide one shows.
    const int inside = shown.width() - 3;
    // The background colour is taken near the right end at half height, inside the frame, where
    // the text of a field this wide does not reach.
    const QRgb paper = whole.pixel(whole.width() - 4, whole.height() / 2);
    int inkEnd = 0;
    // Finds the column just after the last one with a pixel unlike the background. The top and
    // bottom two rows and the last three columns are left out as frame. The left frame does get
    // counted, but text further right overrides it.
    for (int x = 0; x < whole.width() - 3; ++x)
        for (int y = 2; y < whole.height() - 2; ++y)
            if (whole.pixel(x, y) != paper)
                inkEnd = x + 1;
    EXPECT_LE(inkEnd, inside) << widest.text.toStdString() << " in a field " << place.width()
                              << " pixels wide";
    EXPECT_EQ(shown.copy(0, 0, inside, shown.height()), whole.copy(0, 0, inside, whole.height()));
    // QRect::right() is left + width - 1, hence the -1 for a field whose right edge is described
    // as 144 + 33.
    EXPECT_EQ(place.right(), 144 + 33 - 1);
    EXPECT_GE(place.left(), 0);
    EXPECT_EQ(place.size().height(), 21);
    dialog->Hide();
}

TEST_F(GeneratorDialog, DescriptionAndTabOrder)
{
    EXPECT_EQ(dialog->Caption(), QStringLiteral("Генератор"));
    EXPECT_EQ(dialog->BorderStyle(), TForm::bsNone);
    EXPECT_EQ(dialog->FormStyle(), TForm::fsStayOnTop);
    EXPECT_EQ(dialog->Position(), TForm::poMainFormCenter);
    EXPECT_EQ(dialog->ClientWidth(), 186);
    EXPECT_EQ(dialog->ClientHeight(), 303);
    EXPECT_EQ(dialog->Edit1->maxLength(), 3);
    EXPECT_EQ(dialog->Edit2->maxLength(), 3);
    EXPECT_TRUE(dialog->Edit3->isReadOnly());
    EXPECT_TRUE(dialog->RadioButton2->Checked());
    EXPECT_TRUE(dialog->Button1->font().bold());
    EXPECT_EQ(dialog->RadioGroup1->Items(),
              (QStringList{QStringLiteral("Стандартный"), QStringLiteral("Мир прямоугольников"),
                           QStringLiteral("Снег"), QStringLiteral("Рубка топором")}));
    EXPECT_EQ(dialog->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(dialog->Button2->geometry(), QRect(96, 272, 81, 25));

    QStringList order;
    QWidget* w = dialog->Edit1;
    // The focus chain is a ring, so the walk ends when it comes back to Edit1. Widgets without tab
    // focus and those without a name are passed over.
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty())
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != dialog->Edit1);
    QStringList expected = {"Edit1", "Edit2", "Button1", "Button2", "RadioButton1",
                            "RadioButton2", "RadioButton3", "RadioButton4", "RadioButton5",
                            "Edit3"};
    // Names after the first ten are not compared. A chain with fewer names still fails, because
    // mid() then returns a shorter list.
    order = order.mid(0, expected.size());
    EXPECT_EQ(order, expected);
}

TEST_F(GeneratorDialog, ShowingResetsSizesAndDifficultyButKeepsTheMethod)
{
    dialog->RadioButton4->SetChecked(true);
    dialog->RadioGroup1->setItemIndex(gaSnow);
    Sizes("40", "30");
    // 40 x 30 is 1200 / 625 = 192%, times 3 for very hard. These values differ from the defaults,
    // so that the reset on showing can be seen.
    EXPECT_EQ(dialog->Edit3->Text(), QStringLiteral("576%"));
    dialog->Show();
    EXPECT_FALSE(form->InputEnabled());
    EXPECT_EQ(dialog->Edit1->Text(), QStringLiteral("25"));
    EXPECT_EQ(dialog->Edit2->Text(), QStringLiteral("25"));
    EXPECT_EQ(dialog->Edit3->Text(), QStringLiteral("100%"));
    EXPECT_TRUE(dialog->RadioButton2->Checked());
    EXPECT_EQ(dialog->Algorithm(), gaSnow);

    // Every edit and every difficulty button recomputes the percentage.
    struct Step {
        std::function<void()> change;
        const char* text;
    } steps[] = {
        {[&] { dialog->RadioButton5->click(); }, "50%"},
        {[&] { dialog->Edit1->SetText(QStringLiteral("50")); }, "100%"},
        {[&] { dialog->RadioButton1->click(); }, "160%"},
        {[&] { dialog->Edit2->SetText(QStringLiteral("4")); }, "0%"},
        {[&] { dialog->Edit2->SetText(QStringLiteral("10")); }, "64%"},
        {[&] { dialog->RadioButton3->SetChecked(true); }, "160%"},
        {[&] { dialog->RadioButton4->click(); }, "240%"},
        {[&] { dialog->RadioButton2->click(); }, "80%"},
        {[&] { dialog->RadioGroup1->Button(gaAxe)->click(); }, "80%"},  // the method plays no part
    };
    // The steps build on one another, so their order matters. With width 50 and easy chosen,
    // height 4 gives 0% as out of range, height 10 gives 500 / 625 = 80% times 0.8 = 64%, and hard
    // then doubles the 80% to 160%.
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(dialog->Edit3->Text(), QString::fromUtf8(s.text));
    }

    dialog->Button2Click();
    EXPECT_FALSE(dialog->Visible());
    EXPECT_TRUE(form->InputEnabled());
    EXPECT_EQ(dialog->Position(), TForm::poMainFormCenter);
    EXPECT_EQ(form->PuzzleOpen(), false) << "Отмена builds nothing";
}

TEST_F(GeneratorDialog, InputBoxesKeepTheDialogOpen)
{
    struct Case {
        const char *w, *h, *text;
    } cases[] = {
        {"", "25", "Не введен размер по горизонтали"},
        {"", "", "Не введен размер по горизонтали"},
        {"25", "", "Не введен размер по вертикали"},
        {"4", "25", "Размер по горизонтали должен быть от 5 до 128"},
        {"129", "", "Не введен размер по вертикали"},  // empty fields first
        {"abc", "25", "Размер по горизонтали должен быть от 5 до 128"},
        {"4", "4", "Размер по горизонтали должен быть от 5 до 128"},
        {"25", "4", "Размер по вертикали должен быть от 5 до 128"},
        {"25", "-7", "Размер по вертикали должен быть от 5 до 128"},
    };
    // An open puzzle three cells wide lets each case check that a refused input has not replaced
    // it.
    Open({"#.#", "##."});
    dialog->Show();
    for (const Case& k : cases) {
        Sizes(k.w, k.h);
        MessageBoxLog log;
        // One box per click: the handler stops at the first failed check. Both fields are tested
        // for being empty before either is tested for its range, and the width goes before the
        // height, so "4" x "4" reports the horizontal size alone.
        dialog->Button1Click();
        ASSERT_EQ(log.Boxes.size(), 1u) << k.w << " x " << k.h;
        EXPECT_EQ(log.Boxes[0].Text, QString::fromUtf8(k.text));
        EXPECT_EQ(log.Boxes[0].Caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(log.Boxes[0].Flags, MB_OK);
        EXPECT_TRUE(dialog->Visible());
        EXPECT_EQ(form->PuzzleWidth(), 3);
    }
}

TEST_F(GeneratorDialog, SuccessHandsThePictureToTheMainWindow)
{
    // A second at which every generation below succeeds: the attempts are
    // seeded from the clock.
    FixedClock clock(1700000000);
    form->SetClientSize(1600, 1200);
    Open({"#.#", "##."});
    SetMarks(*form, {"#x.", "..#"});
    // Both flags start at the opposite of what is expected below, so the first hand-over has to
    // set them itself.
    form->Saved = 0;
    form->WinShown = 1;
    struct Case {
        const char *w, *h;
        int method;
    } cases[] = {{"40", "30", gaStandard}, {"5", "5", gaRectangles}, {"128", "128", gaSnow},
                 {"7", "128", gaAxe}};
    for (const Case& k : cases) {
        // A successful run hides the dialog, so each round shows it again. This must come before
        // Sizes and the difficulty click, which showing would undo.
        dialog->Show();
        dialog->RadioGroup1->setItemIndex(k.method);
        Sizes(k.w, k.h);
        dialog->RadioButton3->click();
        dialog->Button1Click();
        const int w = atoi(k.w), h = atoi(k.h);
        EXPECT_FALSE(dialog->Visible());
        EXPECT_TRUE(form->InputEnabled());
        ASSERT_EQ(form->PuzzleWidth(), w);
        ASSERT_EQ(form->PuzzleHeight(), h);
        EXPECT_EQ(form->Saved, 1);
        EXPECT_EQ(form->WinShown, 0);
        const TBitmap& picture = form->BackupPicture->Picture();
        ASSERT_EQ(picture.Width(), w);
        ASSERT_EQ(picture.Height(), h);
        // White pixels are the filled cells; the board is laid out for them.
        const Rows rows = PictureRows(picture);
        // Grid rows are picture lines and cells are columns. Sizes such as 40 x 30 and 7 x 128
        // would expose the two being swapped.
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                ASSERT_EQ(form->Grid.Rows[r].Cells[c].Solution, rows[size_t(r)][size_t(c)] == '#');
        EXPECT_EQ(form->MainPicture->width(),
                  (w + form->RowClueDepth) * form->CellSize + 1);
    }
}

TEST_F(GeneratorDialog, FiveFailedAttemptsLeaveThePuzzleAsItWas)
{
    // A second at which all five attempts of a 5 x 5 "Сверхсложно" puzzle fail
    // (each attempt goes on with the sequence of the first).
    FixedClock clock(0);
    std::int64_t failing = -1;
    // Each new second reseeds the generator, so every t gives an independent set of five attempts.
    // The search stops at the first second for which all five fail.
    for (std::int64_t t = 1; t < 200000 && failing < 0; ++t) {
        clock.Now = t;
        // Level 5 is what the standard method uses for very hard. Method, level and size must
        // match what the dialog is given below, or the second found here would not make its
        // attempts fail.
        TPuzzleGenerator g(gaStandard, 5);
        if (!g.Generate(5, 5)) {
            EXPECT_EQ(g.AttemptsMade, 5);
            EXPECT_EQ(g.WorkImage, nullptr);
            failing = t;
        }
    }
    // Without a failing second the rest of the test would have nothing to show, so it stops here.
    ASSERT_GT(failing, 0);

    Open({"#.#", "##."});
    SetMarks(*form, {"#x.", "..#"});
    form->BackupPicture->SetPicture(PictureFrom({"#.#", "##."}));
    dialog->Show();
    dialog->RadioButton4->click();
    Sizes("5", "5");
    // The search left the last seed at the failing second with its draws already used. Seeding
    // with a different value makes the dialog's first attempt reseed from the clock and replay the
    // same five failures; otherwise it would go on with later draws and might succeed.
    SeedRandom(std::uint32_t(failing + 1));
    clock.Now = failing;
    MessageBoxLog log;
    dialog->Button1Click();
    ASSERT_EQ(log.Boxes.size(), 1u);
    EXPECT_EQ(log.Boxes[0].Text,
              QStringLiteral("Невозможно создать кроссворд данного размера с пятой попытки. "
                             "Обратитесь к разработчику"));
    EXPECT_EQ(log.Boxes[0].Caption, QStringLiteral("Ошибка"));
    EXPECT_TRUE(dialog->Visible());
    // The marks, the stored answer picture and the disabled main window are all as before the
    // click, so the user can change the sizes and try again.
    EXPECT_EQ(Marks(*form), (Rows{"#x.", "..#"}));
    EXPECT_EQ(form->BackupPicture->Picture().Width(), 3);
    EXPECT_FALSE(form->InputEnabled()) << "the dialog is still up";
}
