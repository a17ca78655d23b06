/*
 * Draws a random two-colour picture and turns it into the main window's puzzle. Random white lines
 * and pixels are sown on black, a neighbour-counting rule grows them until enough pixels are
 * white, and finishing passes clean up the result. The dialog supplies the size, the algorithm and
 * the level; its OK path copies the picture to Form1's BackupPicture, from which Form1 builds the
 * clues. The generator's steps share WorkImage, which must exist before any of them runs and is
 * dropped when an attempt fails. Random draws come from the program-wide generator, so their order
 * decides the picture.
 */
#include "Unit3.h"

#include "LeadingNumber.h"
#include "RandomSource.h"
#include "Unit1.h"
#include "vcl/Dialogs.h"

#include <QSet>

#include <algorithm>

TForm3* Form3 = nullptr;

namespace {

// The work image holds just these two values, so pixels are tested by equality. White is the
// colour that becomes a filled cell, since Form1 takes every non-black pixel as filled.
constexpr QRgb White = ColorToRgb(0xFFFFFF);
constexpr QRgb Black = ColorToRgb(0x000000);

const QString ErrorCaption = QStringLiteral("Ошибка");

// White 8-neighbours of pixel x in the row mid, with the rows above and below
// (null outside the picture).
inline int Count8(const QRgb* up, const QRgb* mid, const QRgb* down, int x, int width)
{
    int n = 0;
    // The side tests come before the indexing in each term, so nothing outside the row is read.
    // Places beyond the border count as black: a corner pixel can reach at most 3 and another
    // border pixel at most 5.
    const bool left = x > 0, right = x + 1 < width;
    if (up) {
        n += (left && up[x - 1] == White) + (up[x] == White) + (right && up[x + 1] == White);
    }
    n += (left && mid[x - 1] == White) + (right && mid[x + 1] == White);
    if (down) {
        n += (left && down[x - 1] == White) + (down[x] == White)
           + (right && down[x + 1] == White);
    }
    return n;
}

inline int Count4(const QRgb* up, const QRgb* mid, const QRgb* down, int x, int width)
{
    return (up && up[x] == White) + (x > 0 && mid[x - 1] == White)
         + (x + 1 < width && mid[x + 1] == White) + (down && down[x] == White);
}

bool SizeInRange(int n)
{
    return n >= MinGeneratedSide && n <= MaxGeneratedSide;
}

// The factor of the difficulty in tenths: 0.5, 0.8, 1, 2, 3.
int PercentFactorTenths(TDifficulty difficulty)
{
    // Indexed by the enum value, so the order here must follow the order of TDifficulty.
    static const int tenths[] = {5, 8, 10, 20, 30};
    return tenths[difficulty];
}

// The percentage of a size of n cells: n x 0.0016 x 100 x factor, rounded
// with halves up; in whole numbers (the product never ends in exactly one half).
QString PercentText(int n, TDifficulty difficulty)
{
    // For 25 x 25 at factor 1 this is (625 * 16 * 10 + 500) / 1000 = 100; for 5 x 5 at factor 0.5
    // it is (2000 + 500) / 1000 = 2.
    const int percent = (n * 16 * PercentFactorTenths(difficulty) + 500) / 1000;
    return QString::number(percent) + QLatin1Char('%');
}

} // namespace

// The level runs from 1 to 5. It is reversed for the rectangles because their picture is inverted
// at the end: a low growth target there leaves many filled cells, as a high one does for the other
// algorithms.
int GenerationLevel(TDifficulty difficulty, TGenerationAlgorithm algorithm)
{
    const int level = int(difficulty) + 1;
    return algorithm == gaRectangles ? 6 - level : level;
}

// The level must be at least 1, as it is also a divisor. For 25 x 25 at level 3 without
// rectangles, seedBase is 625 / 4 = 156, the target is 3124 / 9 = 347 and the seed count is 50 / 3
// + 156 = 172.
TGenerationPlan PlanGeneration(int width, int height, TGenerationAlgorithm algorithm, int level)
{
    const int n = width * height;
    const bool rectangles = algorithm == gaRectangles;
    TGenerationPlan plan{0, 0, 0, 0};
    int seedBase = 0;
    // Each target is the largest whole number strictly below N / 1.3, N / 1.6,
    // N / 1.8, N / 2.6 (and that again / 1.3 for the rectangles), or N div 4.
    switch (level) {
    case 1:
        seedBase = n / 3;
        // Subtracting 1 before the division keeps the target strictly below the quotient when that
        // is whole: n = 130 gives 1299 / 13 = 99, not 100.
        plan.TargetWhiteCount = rectangles ? (100 * n - 1) / 169 : (10 * n - 1) / 13;
        plan.ColumnLines = plan.RowLines = 2;
        break;
    case 2:
        seedBase = n / 3;
        plan.TargetWhiteCount = rectangles ? (25 * n - 1) / 52 : (5 * n - 1) / 8;
        plan.ColumnLines = plan.RowLines = 1;
        break;
    case 3:
        seedBase = n / 4;
        plan.TargetWhiteCount = rectangles ? (50 * n - 1) / 117 : (5 * n - 1) / 9;
        break;
    case 4:
        seedBase = n / 6;
        plan.TargetWhiteCount = rectangles ? (50 * n - 1) / 169 : (5 * n - 1) / 13;
        break;
    default:
        seedBase = n / 7;
        plan.TargetWhiteCount = rectangles ? (10 * (n / 4) - 1) / 13 : n / 4;
        break;
    }
    plan.SeedPixelCount = (width + height) / level + seedBase;
    return plan;
}

QString DifficultyPercentText(const QString& widthText, const QString& heightText,
                              TDifficulty difficulty)
{
    // Empty or non-numeric text reads as 0, which is out of range, so a half-typed size shows 0%
    // and no error.
    const int w = LeadingNumber(widthText), h = LeadingNumber(heightText);
    if (!SizeInRange(w) || !SizeInRange(h))
        return QStringLiteral("0%");
    return PercentText(w * h, difficulty);
}

const QStringList& DifficultyPercentTexts()
{
    static const QStringList texts = [] {
        // "0%" goes in by hand because it is shown for sizes out of range. The height loop starts
        // at w, as swapping the sides gives the same product.
        QSet<QString> seen{QStringLiteral("0%")};
        for (int d = dfVeryEasy; d <= dfVeryHard; ++d)
            for (int w = MinGeneratedSide; w <= MaxGeneratedSide; ++w)
                for (int h = w; h <= MaxGeneratedSide; ++h)
                    seen.insert(PercentText(w * h, TDifficulty(d)));
        QStringList list(seen.begin(), seen.end());
        // The order is that of strings, not of numbers; it only replaces the arbitrary order of
        // the set.
        list.sort();
        return list;
    }();
    return texts;
}

// ---- the generator ----------------------------------------------------------

void TPuzzleGenerator::NewWorkImage(int width, int height)
{
    WorkImage = std::make_unique<TBitmap>(width, height);
    for (int y = 0; y < height; ++y)
        std::fill_n(WorkImage->ScanLine(y), width, Black);
}

bool TPuzzleGenerator::IsWhite(int x, int y) const
{
    // The bounds are tested before ScanLine is called, so any coordinates may be passed; those
    // outside the picture are not white.
    return x >= 0 && y >= 0 && x < WorkImage->Width() && y < WorkImage->Height()
        && WorkImage->ScanLine(y)[x] == White;
}

int TPuzzleGenerator::CountWhiteNeighbours8(int x, int y) const
{
    const int w = WorkImage->Width(), h = WorkImage->Height();
    // The pixel itself must lie inside the picture. Only the rows above and below may be absent,
    // and they are passed as null.
    return Count8(y > 0 ? WorkImage->ScanLine(y - 1) : nullptr, WorkImage->ScanLine(y),
                  y + 1 < h ? WorkImage->ScanLine(y + 1) : nullptr, x, w);
}

int TPuzzleGenerator::CountWhiteNeighbours4(int x, int y) const
{
    const int w = WorkImage->Width(), h = WorkImage->Height();
    return Count4(y > 0 ? WorkImage->ScanLine(y - 1) : nullptr, WorkImage->ScanLine(y),
                  y + 1 < h ? WorkImage->ScanLine(y + 1) : nullptr, x, w);
}

int TPuzzleGenerator::CountWhitePixels() const
{
    int n = 0;
    for (int y = 0; y < WorkImage->Height(); ++y) {
        const QRgb* row = WorkImage->ScanLine(y);
        for (int x = 0; x < WorkImage->Width(); ++x)
            n += row[x] == White;
    }
    return n;
}

// Every pixel is judged by the picture as it stood before the step, because results go to a
// separate copy. Writing in place would let a pixel whitened early in the scan count for its later
// neighbours and make growth depend on scan direction.
void TPuzzleGenerator::GeneratorStep()
{
    const TBitmap& current = *WorkImage;
    const int w = current.Width(), h = current.Height();
    // No rule turns a white pixel black: the new picture starts as a copy and
    // only black pixels are looked at.
    auto next = std::make_unique<TBitmap>(current);
    for (int y = 0; y < h; ++y) {
        const QRgb* up = y > 0 ? current.ScanLine(y - 1) : nullptr;
        const QRgb* mid = current.ScanLine(y);
        const QRgb* down = y + 1 < h ? current.ScanLine(y + 1) : nullptr;
        QRgb* out = next->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (mid[x] == White)
                continue;
            bool white = false;
            switch (Algorithm) {
            case gaStandard:
            case gaRectangles: {
                const int n = Count8(up, mid, down, x, w);
                white = n >= 3 && n <= 5;
                break;
            }
            case gaSnow: {
                const int n = Count4(up, mid, down, x, w);
                white = n == 1 || n == 2;
                break;
            }
            case gaAxe:
                white = Count4(up, mid, down, x, w) >= 2;
                break;
            }
            if (white)
                out[x] = White;
        }
    }
    WorkImage = std::move(next);
}

// The white count never falls and cannot exceed the number of pixels, so the loop ends: either a
// step adds nothing, which is a failure, or the target is reached. The target is a minimum; the
// last step may overshoot it.
bool TPuzzleGenerator::Grow(int targetWhiteCount)
{
    int before = CountWhitePixels();
    for (;;) {
        GeneratorStep();
        const int after = CountWhitePixels();
        if (after == before)
            return false;
        if (after >= targetWhiteCount)
            return true;
        before = after;
    }
}

void TPuzzleGenerator::FinishingPasses()
{
    TBitmap& image = *WorkImage;
    const int w = image.Width(), h = image.Height();
    // The passes work in place, column by column, and each change is seen by the neighbour counts
    // that follow it.
    auto pass = [&](auto change) {
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                change(x, y, image.ScanLine(y)[x]);
    };
    // Removes white pixels that touch no other white one by a side. Scan order does not matter
    // here, since such a pixel has no white side neighbour whose count its removal could lower.
    pass([&](int x, int y, QRgb& p) {
        if (CountWhiteNeighbours4(x, y) == 0)
            p = Black;
    });
    if (Algorithm == gaStandard) {
        // Fills holes with 7 or 8 white neighbours. Border pixels have at most 5 and are left as
        // they are.
        pass([&](int x, int y, QRgb& p) {
            if (CountWhiteNeighbours8(x, y) > 6)
                p = White;
        });
    } else if (Algorithm == gaRectangles) {
        // Hollows out solid areas. A pixel turned black lowers the count of those around it, so
        // they stay white: a white 5 x 5 block loses just (1,1), (1,3), (3,1) and (3,3), counted
        // from 0.
        pass([&](int x, int y, QRgb& p) {
            if (CountWhiteNeighbours8(x, y) > 7)
                p = Black;
        });
        pass([](int, int, QRgb& p) { p = p == White ? Black : White; });
        // These lines come after the inversion, which would otherwise turn them black.
        if (Level < 4) {
            WhiteColumn(RandomBelow(w));
            WhiteRow(RandomBelow(h));
        }
    }
}

void TPuzzleGenerator::WhiteColumn(int x)
{
    for (int y = 0; y < WorkImage->Height(); ++y)
        WorkImage->ScanLine(y)[x] = White;
}

void TPuzzleGenerator::WhiteRow(int y)
{
    std::fill_n(WorkImage->ScanLine(y), WorkImage->Width(), White);
}

// Attempts made within one second of the clock go on with the running
// sequence instead of replaying the same draws from the same seed.
void TPuzzleGenerator::ReseedFromClock()
{
    const std::uint32_t seed = ClockSeed();
    // Before the first seeding LastSeed is empty, which compares unequal to any number, so the
    // first attempt always seeds.
    if (LastSeed() != seed)
        SeedRandom(seed);
}

bool TPuzzleGenerator::Attempt(int width, int height)
{
    NewWorkImage(width, height);
    ReseedFromClock();
    const TGenerationPlan plan = PlanGeneration(width, height, Algorithm, Level);
    // -1 matches no draw, so the first line is taken as it comes. Remembering one earlier line is
    // enough to keep them distinct, since a plan has at most two each way. The test for a side
    // above 1 prevents an endless redraw.
    int firstColumn = -1, firstRow = -1;
    for (int i = 0; i < plan.ColumnLines; ++i) {
        int c = RandomBelow(width);
        while (c == firstColumn && width > 1)
            c = RandomBelow(width);
        WhiteColumn(c);
        firstColumn = c;
    }
    for (int i = 0; i < plan.RowLines; ++i) {
        int r = RandomBelow(height);
        while (r == firstRow && height > 1)
            r = RandomBelow(height);
        WhiteRow(r);
        firstRow = r;
    }
    // Draws may repeat or hit a white line, so the count is an upper limit on the new white
    // pixels. Drawing x and y in separate statements fixes their order, which keeps the picture
    // the same for the same seed.
    for (int i = 0; i < plan.SeedPixelCount; ++i) {
        const int x = RandomBelow(width);
        const int y = RandomBelow(height);
        WorkImage->ScanLine(y)[x] = White;
    }
    if (!Grow(plan.TargetWhiteCount)) {
        WorkImage.reset();
        return false;
    }
    FinishingPasses();
    return true;
}

bool TPuzzleGenerator::Generate(int width, int height)
{
    for (AttemptsMade = 1; AttemptsMade <= GenerationAttempts; ++AttemptsMade)
        if (Attempt(width, height))
            return true;
    // After the last failure the loop has counted one too far; this brings AttemptsMade back to
    // the attempts really made.
    AttemptsMade = GenerationAttempts;
    return false;
}

// ---- the dialog -------------------------------------------------------------

TForm3::TForm3(QWidget* parent) : TForm(parent)
{
    setupUi(this);
    // The difficulty field is wide enough for the widest figure it can show,
    // growing to the left of its right edge.
    const QRect place = Edit3->geometry();
    int width = place.width();
    for (const QString& text : DifficultyPercentTexts())
        width = std::max(width, Edit3->WidthToShow(text));
    // QRect's right() is left + width - 1, hence the + 1. A field at 100 of width 40 that needs 50
    // moves to 90 and still ends at 139.
    Edit3->setGeometry(place.right() + 1 - width, place.y(), width, place.height());
}

TForm3::~TForm3() = default;

TDifficulty TForm3::Difficulty() const
{
    if (RadioButton5->Checked())
        return dfVeryEasy;
    if (RadioButton1->Checked())
        return dfEasy;
    if (RadioButton3->Checked())
        return dfHard;
    if (RadioButton4->Checked())
        return dfVeryHard;
    // RadioButton2 stands for this case, which also covers no button being checked.
    return dfNormal;
}

TGenerationAlgorithm TForm3::Algorithm() const
{
    const int index = RadioGroup1->ItemIndex();
    // The order of the group's items must match the enum, as the index is cast directly. An index
    // outside it, such as none selected, falls back to gaStandard.
    return index >= gaStandard && index <= gaAxe ? TGenerationAlgorithm(index) : gaStandard;
}

void TForm3::UpdateDifficultyPercent()
{
    Edit3->SetText(DifficultyPercentText(Edit1->Text(), Edit2->Text(), Difficulty()));
}

void TForm3::FormShow()
{
    // Paired with ReleaseInput in FormHide, so each way of closing the dialog must pass through
    // there.
    if (Form1)
        Form1->HoldInput(this);
    Edit1->SetText(QStringLiteral("25"));
    Edit2->SetText(QStringLiteral("25"));
    // The figure PercentText gives for 25 x 25 at normal difficulty; change it together with the
    // sizes above. The algorithm group is not reset and keeps its last choice.
    Edit3->SetText(QStringLiteral("100%"));
    RadioButton2->SetChecked(true);
}

void TForm3::FormHide()
{
    if (Form1)
        Form1->ReleaseInput(this);
    setPosition(poMainFormCenter);
}

void TForm3::Button2Click()
{
    Hide();
}

void TForm3::Button1Click()
{
    // Empty fields are caught first because LeadingNumber would read them as 0 and the range
    // message would appear instead. Text after the digits is ignored: "12abc" passes as 12.
    if (Edit1->Text().isEmpty()) {
        MessageBox(QStringLiteral("Не введен размер по горизонтали"), ErrorCaption);
        return;
    }
    if (Edit2->Text().isEmpty()) {
        MessageBox(QStringLiteral("Не введен размер по вертикали"), ErrorCaption);
        return;
    }
    const int w = LeadingNumber(Edit1->Text()), h = LeadingNumber(Edit2->Text());
    if (!SizeInRange(w)) {
        MessageBox(QStringLiteral("Размер по горизонтали должен быть от 5 до 128"), ErrorCaption);
        return;
    }
    if (!SizeInRange(h)) {
        MessageBox(QStringLiteral("Размер по вертикали должен быть от 5 до 128"), ErrorCaption);
        return;
    }
    TPuzzleGenerator generator(Algorithm(), GenerationLevel(Difficulty(), Algorithm()));
    // On failure the dialog stays open, so another size or algorithm can be tried.
    if (!generator.Generate(w, h)) {
        MessageBox(QStringLiteral("Невозможно создать кроссворд данного размера с пятой попытки. "
                                  "Обратитесь к разработчику"),
                   ErrorCaption);
        return;
    }
    // The picture must be in BackupPicture before the build, which reads it from there.
    Form1->BackupPicture->SetPicture(generator.WorkImage->ToImage());
    generator.WorkImage.reset();
    // The build reports its own failure in a box, so nothing is added here and the dialog stays
    // open.
    if (!Form1->BuildCrosswordFromPicture())
        return;
    // The layout makes the new MainPicture for this puzzle's size, so it has to precede the
    // redraw.
    Form1->LayoutBoard();
    Form1->RepaintBoard();
    Hide();
}

void TForm3::Edit1Change() { UpdateDifficultyPercent(); }
void TForm3::Edit2Change() { UpdateDifficultyPercent(); }
void TForm3::RadioButton1Click() { UpdateDifficultyPercent(); }
void TForm3::RadioButton2Click() { UpdateDifficultyPercent(); }
void TForm3::RadioButton3Click() { UpdateDifficultyPercent(); }
void TForm3::RadioButton4Click() { UpdateDifficultyPercent(); }
void TForm3::RadioButton5Click() { UpdateDifficultyPercent(); }
