// The canvas keeps the drawing rules the program's drawing code is written
// against: colour values 0x00BBGGRR, lines without their end point,
// rectangles without their right and bottom edge, opaque text cells.
#include "vcl/Graphics.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <array>
#include <set>
#include <utility>

namespace {

using Points = std::set<std::pair<int, int>>;

// Compares for exact equality, so a blended shade of the colour is left out. The result is a set:
// a test may list its expected pixels in whatever order suits it, and one stray or missing pixel
// is enough to make the comparison fail.
Points PixelsOf(const TBitmap& b, TColor color)
{
    Points p;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Canvas().Pixel(x, y) == color)
                p.insert({x, y});
    return p;
}

} // namespace

TEST(Canvas, ColourValuesAreBlueGreenRed)
{
    TBitmap b(3, 1);
    b.Canvas().SetPixel(0, 0, 0xFF0000);
    b.Canvas().SetPixel(1, 0, 0x0000FF);
    // The two lower bytes are BB (187) and the top one FF, which comes out of ToImage as red 187,
    // green 187, blue 255.
    b.Canvas().SetPixel(2, 0, 0xFFBBBB);
    EXPECT_EQ(b.ToImage().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(b.ToImage().pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(b.ToImage().pixel(2, 0), qRgb(187, 187, 255));
    EXPECT_EQ(b.Canvas().Pixel(2, 0), 0xFFBBBBu);
    // Column 3 is one past the last of a bitmap 3 wide. The answer has its top byte set, so it
    // cannot be mistaken for a 0x00BBGGRR colour.
    EXPECT_EQ(b.Canvas().Pixel(3, 0), 0xFFFFFFFFu) << "outside";
    EXPECT_EQ(PixelsOf(TBitmap(2, 2), clWhite).size(), 4u) << "a new bitmap is white";
}

// The name becomes part of the test's name, so it has to be unique in the table and hold only
// letters, digits or underscores.
struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    Points painted;
};

class Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Lines, LeaveOutTheEndPoint)
{
    const LineCase& k = GetParam();
    TBitmap b(8, 8);
    b.Canvas().Pen.Color = clBlue;
    b.Canvas().MoveTo(k.x1, k.y1);
    b.Canvas().LineTo(k.x2, k.y2);
    EXPECT_EQ(PixelsOf(b, clBlue), k.painted);
    // The pen stops at the point asked for, even outside the picture: PastTheEdge paints columns 6
    // and 7 but leaves the pen at (10, 5).
    EXPECT_EQ(b.Canvas().PenPos, QPoint(k.x2, k.y2));
}

INSTANTIATE_TEST_SUITE_P(
    Directions, Lines,
    ::testing::Values(
        LineCase{"Right", 1, 2, 4, 2, {{1, 2}, {2, 2}, {3, 2}}},
        LineCase{"Left", 4, 2, 1, 2, {{4, 2}, {3, 2}, {2, 2}}},
        LineCase{"Down", 3, 0, 3, 3, {{3, 0}, {3, 1}, {3, 2}}},
        LineCase{"Diagonal", 1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}},
        LineCase{"AntiDiagonal", 1, 4, 4, 1, {{1, 4}, {2, 3}, {3, 2}}},
        LineCase{"Point", 2, 2, 2, 2, {}},
        LineCase{"ClippedAtTheEdge", -2, 7, 3, 7, {{0, 7}, {1, 7}, {2, 7}}},
        LineCase{"PastTheEdge", 6, 5, 10, 5, {{6, 5}, {7, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Canvas, RectangleHasPenOutlineAndBrushInsideShortOfRightAndBottom)
{
    // The same two corners in both orders; the picture must not depend on which comes first.
    for (auto corners : {std::array{1, 1, 5, 4}, std::array{5, 4, 1, 1}}) {
        TBitmap b(7, 6);
        TCanvas& c = b.Canvas();
        c.Pen.Color = clBlue;
        c.Brush.Color = clRed;
        c.Rectangle(corners[0], corners[1], corners[2], corners[3]);
        Points outline, inside;
        // Right 5 and bottom 4 are left out, so the figure covers columns 1 to 4 and rows 1 to 3.
        // The loop gives rows 1 and 3, the next insert the two sides of row 2, which leaves (2, 2)
        // and (3, 2) to the brush.
        for (int x = 1; x <= 4; ++x)
            outline.insert({{x, 1}, {x, 3}});
        outline.insert({{1, 2}, {4, 2}});
        inside = {{2, 2}, {3, 2}};
        EXPECT_EQ(PixelsOf(b, clBlue), outline);
        EXPECT_EQ(PixelsOf(b, clRed), inside);
    }
}

TEST(Canvas, FillRectPaintsWithTheBrushOnly)
{
    TBitmap b(5, 5);
    b.Canvas().Brush.Color = clGreen;
    // The pen gets a colour of its own so that an outline, if one were drawn, would show up in the
    // last check.
    b.Canvas().Pen.Color = clBlue;
    b.Canvas().FillRect({1, 2, 3, 4});
    EXPECT_EQ(PixelsOf(b, clGreen), (Points{{1, 2}, {2, 2}, {1, 3}, {2, 3}}));
    // Left and right are both 3, so the width is zero and the count stays at the four pixels of
    // the first fill.
    b.Canvas().FillRect({3, 3, 3, 5});
    EXPECT_EQ(PixelsOf(b, clGreen).size(), 4u) << "an empty rectangle paints nothing";
    EXPECT_TRUE(PixelsOf(b, clBlue).empty());
}

TEST(Canvas, TextCellIsOpaqueAndStartsAtY)
{
    TBitmap b(60, 40);
    TCanvas& c = b.Canvas();
    c.Brush.Color = clRed;
    // A red ground tells the cell from its surroundings: outside it red must survive, inside it
    // none may show through between the strokes.
    c.FillRect({0, 0, 60, 40});
    c.Brush.Color = clWhite;
    c.Font.Pitch = fpFixed;
    c.Font.Height = 15;
    const QString text = QStringLiteral(" 8");
    const int w = c.TextWidth(text);
    EXPECT_EQ(c.TextHeight(text), 15) << "a positive height is the text cell's";
    c.TextOut(5, 7, text);
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inCell = x >= 5 && x < 5 + w && y >= 7 && y < 7 + 15;
            const TColor p = c.Pixel(x, y);
            if (!inCell)
                ASSERT_EQ(p, clRed) << x << "," << y;
            else if (p != clWhite)
                ++ink;
            ASSERT_TRUE(!inCell || p != clRed) << x << "," << y;
        }
    EXPECT_GT(ink, 0);
    // The blank in front of a digit stays blank.
    for (int y = 7; y < 22; ++y)
        for (int x = 5; x < 5 + w / 2 - 1; ++x)
            ASSERT_EQ(c.Pixel(x, y), clWhite);
}

TEST(Canvas, FixedPitchFontHasEqualAdvances)
{
    TBitmap b(10, 10);
    TCanvas& c = b.Canvas();
    c.Font.Pitch = fpFixed;
    for (int height : {4, 9, 30}) {
        c.Font.Height = height;
        const int one = c.TextWidth(QStringLiteral("1"));
        EXPECT_GT(one, 0) << height;
        // Twice the width of one digit fits only if the blank advances as far as a digit does.
        EXPECT_EQ(c.TextWidth(QStringLiteral(" 1")), 2 * one);
        EXPECT_EQ(c.TextWidth(QStringLiteral("88")), 2 * one);
        EXPECT_LE(QFontMetrics(c.Font.ToQFont()).height(), height) << "the text fits its cell";
    }
}

TEST(Canvas, DrawCopiesClippedAndStretchDrawScales)
{
    TBitmap source(4, 4);
    source.Canvas().Brush.Color = clBlue;
    source.Canvas().FillRect({0, 0, 4, 4});
    TBitmap target(5, 5);
    // Source pixel (x, y) lands on (x - 2, y - 1), so just columns 2 to 3 and rows 1 to 3 of the
    // source fall inside: six pixels.
    target.Canvas().Draw(-2, -1, source);
    EXPECT_EQ(PixelsOf(target, clBlue),
              (Points{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}));

    TBitmap one(1, 1);
    one.Canvas().SetPixel(0, 0, clRed);
    TBitmap big(6, 6);
    big.Canvas().StretchDraw({1, 1, 5, 5}, one);
    // From 1 up to but not including 5 is 4 by 4, so the single red pixel grows to 16.
    EXPECT_EQ(PixelsOf(big, clRed).size(), 16u);
    EXPECT_EQ(big.Canvas().Pixel(0, 0), clWhite);
    EXPECT_EQ(big.Canvas().Pixel(5, 5), clWhite);
}

TEST(Canvas, ChangesAreReported)
{
    TBitmap b(10, 10);
    std::vector<QRect> changed;
    b.Canvas().OnChange = [&](const QRect& r) { changed.push_back(r); };
    b.Canvas().Rectangle(2, 3, 6, 5);
    b.Canvas().MoveTo(8, 8);
    b.Canvas().LineTo(20, 8);
    // Three calls but two reports: MoveTo paints nothing and stays silent.
    ASSERT_EQ(changed.size(), 2u);
    // QRect takes a width and height, not a second corner: 2 to 6 is 4 wide, 3 to 5 is 2 high.
    EXPECT_EQ(changed[0], QRect(2, 3, 4, 2));
    EXPECT_EQ(changed[1], QRect(8, 8, 2, 1)) << "cut to the picture";
}
