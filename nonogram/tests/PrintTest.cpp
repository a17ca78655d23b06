// Printing: where the blank puzzle goes on the page, the printed page itself
// (a PDF file rendered to pixels with pdftoppm), the printer set-up and a
// print that cannot start.
#include "TestSupport.h"

#include "vcl/Printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using Rows = std::vector<std::string>;

struct FitCase {
    int w, h, pageWidth, pageHeight;
    TRect expected;
};

class Fit : public ::testing::TestWithParam<FitCase> {};

} // namespace

TEST_P(Fit, LargestWithinTheMarginsAndCentred)
{
    const FitCase& k = GetParam();
    const TRect r = FitToPage(k.w, k.h, k.pageWidth, k.pageHeight);
    EXPECT_EQ(std::tie(r.Left, r.Top, r.Right, r.Bottom),
              std::tie(k.expected.Left, k.expected.Top, k.expected.Right, k.expected.Bottom));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Fit,
    ::testing::Values(
        // Twice as wide as high on a portrait page: the width less the
        // margins, centred vertically.
        FitCase{200, 100, 1000, 1400, {20, 460, 980, 940}},
        // Taller than wide: the height less the margins, centred horizontally.
        FitCase{100, 200, 1000, 1400, {160, 20, 840, 1380}},
        // A landscape page uses its own width and height.
        FitCase{200, 100, 1400, 1000, {20, 160, 1380, 840}},
        // Sizes are truncated; the rectangle ends as far from the page's
        // right and bottom edges as it starts from the left and top.
        FitCase{2, 1, 101, 101, {20, 35, 81, 66}}));

class Printing : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        QPrinter& printer = Printer()->Device();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Path("page.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
    }
    void TearDown() override
    {
        Printer()->Device().setOutputFileName(QString());
        BoardFixture::TearDown();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // The first page of the printed PDF file at the given resolution.
    QImage RenderedPage(int dpi)
    {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        EXPECT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed";
        const int rc = QProcess::execute(pdftoppm, {QStringLiteral("-r"), QString::number(dpi),
                                                    QStringLiteral("-png"),
                                                    QStringLiteral("-singlefile"),
                                                    Path("page.pdf"), Path("page")});
        EXPECT_EQ(rc, 0);
        return QImage(Path("page.png")).convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir dir;
};

namespace {

bool Dark(QRgb p)
{
    return qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128;
}

// The smallest rectangle holding every dark pixel.
QRect DarkArea(const QImage& page)
{
    QRect area;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (Dark(page.pixel(x, y)))
                area |= QRect(x, y, 1, 1);
    return area;
}

} // namespace

// The blank puzzle in black, stretched into the place FitToPage gives it on
// the printable area, without the player's marks.
TEST_F(Printing, PageShowsTheBlankPuzzleWhereFitToPagePutsIt)
{
    Open(TenByTen);
    SetMarks(*form, {"##########", "##########", "xxxxxxxxxx", "..........", "..........",
                     "..........", "..........", "..........", "..........", "##########"});
    form->Saved = 0;
    form->N11Click();
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(form->Saved, 0);

    QPrinter& printer = Printer()->Device();
    const int resolution = printer.resolution();
    const QRect printable = printer.pageLayout().paintRectPixels(resolution);
    const TRect place = FitToPage(form->MainPicture->width(), form->MainPicture->height(),
                                  printable.width(), printable.height());

    const int dpi = 60;
    const QImage page = RenderedPage(dpi);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 8.27 * dpi, 1.5) << "A4 portrait";
    const double k = double(dpi) / resolution;
    const QRect dark = DarkArea(page);
    EXPECT_NEAR(dark.left(), (printable.left() + place.Left) * k, 1.5);
    EXPECT_NEAR(dark.top(), (printable.top() + place.Top) * k, 1.5);
    EXPECT_NEAR(dark.right() + 1, (printable.left() + place.Right) * k, 1.5);
    EXPECT_NEAR(dark.bottom() + 1, (printable.top() + place.Bottom) * k, 1.5);

    // Board cells of the rendered picture: their centres on the page.
    const double cell = dark.width() / double(form->BoardColumns);
    auto centre = [&](int column, int row) {
        return page.pixel(int(dark.left() + (column + 0.5) * cell),
                          int(dark.top() + (row + 0.5) * cell));
    };
    const int depth = form->RowClueDepth;
    for (int r : {0, 1, 2, 9})
        for (int c : {0, 4, 9})
            EXPECT_EQ(centre(depth + c, depth + r), qRgb(255, 255, 255))
                << "grid cell " << c << ", " << r << " is blank";
    // The thick line at the clue edge is black, not blue.
    const QRgb edge = page.pixel(int(dark.left() + depth * cell), int(dark.top() + (depth + 3.5) * cell));
    EXPECT_TRUE(Dark(edge));
    EXPECT_LT(std::abs(qBlue(edge) - qRed(edge)), 40);
}

// A print whose file cannot be written (the disk fills up, or the device is
// full) shows the print error box; the old file stays and no empty or partial
// file is left behind.
TEST_F(Printing, FileThatCannotBeWrittenShowsTheErrorAndLeavesNoFile)
{
    Open(TenByTen);
    auto print = [&] {
        MessageBoxLog boxes;
        RunHandler([&] { form->N11Click(); });  // as the menu runs it
        EXPECT_FALSE(Printer()->Printing());
        if (boxes.Boxes.size() != 1u)
            return QString();
        EXPECT_TRUE(boxes.Boxes[0].ApplicationBox);
        return boxes.Boxes[0].Text;
    };
    const QString error = QStringLiteral("Ошибка принтера: печать прервана");
    {
        FileSizeLimit full(200);
        EXPECT_EQ(print(), error) << "a new file";
        EXPECT_FALSE(QFile::exists(Path("page.pdf")));
        WriteAll(Path("page.pdf"), "old page");
        EXPECT_EQ(print(), error) << "over an old file";
        EXPECT_EQ(ReadAll(Path("page.pdf")), QByteArray("old page"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"page.pdf"});

    const QString device = FullDevice(dir.path());
    Printer()->Device().setOutputFileName(device);
    EXPECT_EQ(print(), error) << device.toStdString();
    EXPECT_FALSE(QFileInfo(device).isFile()) << "the device stays a device";

    Printer()->Device().setOutputFileName(Path("page.pdf"));
    EXPECT_EQ(print(), QString());
    EXPECT_TRUE(ReadAll(Path("page.pdf")).startsWith("%PDF"));
}

TEST_F(Printing, SetUpIsUsedByTheNextPrint)
{
    Open({"##", "#."});
    TPrinterSetupHandler previous = SetPrinterSetupHandler([](QPrinter& printer) {
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    form->N17Click();
    SetPrinterSetupHandler(previous);
    form->N11Click();
    const QImage page = RenderedPage(30);
    EXPECT_GT(page.width(), page.height());
}

TEST_F(Printing, PrintThatCannotStartIsAnExceptionAndLeavesNoJob)
{
    Open({"##", "#."});
    for (const QString& output : {Path("none/page.pdf"), QString()}) {
        // A folder that does not exist, and no printer chosen at all.
        Printer()->Device().setOutputFileName(output);
        EXPECT_THROW(form->N11Click(), Exception);
        EXPECT_FALSE(Printer()->Printing());
        EXPECT_NE(Printer()->Device().printerState(), QPrinter::Active);
    }

    MessageBoxLog boxes;
    RunHandler([&] { form->N11Click(); });  // as the menu runs it
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_TRUE(boxes.Boxes[0].ApplicationBox);

    Printer()->Device().setOutputFileName(Path("page.pdf"));
    form->N11Click();
    EXPECT_TRUE(QFile::exists(Path("page.pdf")));
}
