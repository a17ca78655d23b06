/*
 * Runs one print job at a time, either straight on the Qt printer or, when that printer's output
 * format is PDF, into memory first. BeginDoc chooses the path, and a non-null OutputWriter then
 * tells the other methods that the job goes to a file. The canvas draws only while its painter
 * pointer is set, from a successful BeginDoc until EndDoc or Abort.
 */
#include "vcl/Printers.h"

#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

#include <QCoreApplication>
#include <QPrinter>

TPrinter::TPrinter() : QtPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TPrinter::~TPrinter()
{
    Abort();
}

namespace {

const QString CannotStartText = QStringLiteral(
    "Не удаётся начать печать: принтер не выбран или недоступен. Выберите его в настройке принтера.");
const QString PrintErrorText = QStringLiteral("Ошибка принтера: печать прервана");

} // namespace

void TPrinter::BeginDoc()
{
    if (Painter.isActive())
        throw Exception(QStringLiteral("Печать уже идёт"));
    QtPrinter->setDocName(Title);
    if (QtPrinter->outputFormat() != QPrinter::PdfFormat) {
        if (!Painter.begin(QtPrinter.get()))
            throw Exception(CannotStartText);
        PageCanvas.Painter = &Painter;
        return;
    }
    // Without a printer Qt prints to a PDF file, which must be named.
    if (QtPrinter->outputFileName().isEmpty())
        throw Exception(CannotStartText);
    // The name is copied here, so changing it through Device() during the job does not redirect
    // the output.
    OutputFile = QtPrinter->outputFileName();
    OutputBytes.clear();
    OutputBuffer.setBuffer(&OutputBytes);
    OutputBuffer.open(QIODevice::WriteOnly);
    OutputWriter = std::make_unique<QPdfWriter>(&OutputBuffer);
    // Without the printer's resolution and layout the writer would use its own defaults, and the
    // page would measure differently from what PageWidth and PageHeight gave before the job.
    OutputWriter->setResolution(QtPrinter->resolution());
    OutputWriter->setPageLayout(QtPrinter->pageLayout());
    OutputWriter->setTitle(Title);
    if (!Painter.begin(OutputWriter.get())) {
        DropFileJob();
        throw Exception(CannotStartText);
    }
    PageCanvas.Painter = &Painter;
}

void TPrinter::EndDoc()
{
    if (!Painter.isActive())
        return;
    PageCanvas.Painter = nullptr;
    if (OutputWriter) {
        // end() writes the closing part of the PDF into the buffer, so the bytes are copied only
        // after it. The job is dropped before the disk is touched: a failed write leaves the
        // printer ready for another BeginDoc.
        const bool ended = Painter.end();
        const QString file = OutputFile;
        const QByteArray bytes = OutputBytes;
        DropFileJob();
        if (!ended || !WriteWholeFile(file, bytes))
            throw Exception(PrintErrorText);
        return;
    }
    // The state is read while the painter is still active, so that Abort can still cancel the job
    // on the printer.
    const bool failed = QtPrinter->printerState() == QPrinter::Error;
    if (failed || !Painter.end()) {
        Abort();
        throw Exception(PrintErrorText);
    }
}

void TPrinter::Abort()
{
    PageCanvas.Painter = nullptr;
    if (OutputWriter) {
        if (Painter.isActive())
            Painter.end();
        DropFileJob();
        return;
    }
    if (Painter.isActive()) {
        // The abort comes first, because ending the painter on a job that is not aborted would
        // finish it normally.
        QtPrinter->abort();
        Painter.end();
    }
}

void TPrinter::DropFileJob()
{
    // The writer goes first because it points at the buffer, and the buffer is closed before
    // setBuffer, which does nothing on an open one. Callers end the painter beforehand, since it
    // draws on the writer.
    OutputWriter.reset();
    OutputBuffer.close();
    OutputBuffer.setBuffer(nullptr);
    OutputBytes.clear();
    OutputFile.clear();
}

int TPrinter::PageWidth() const
{
    return OutputWriter ? OutputWriter->width() : QtPrinter->width();
}

int TPrinter::PageHeight() const
{
    return OutputWriter ? OutputWriter->height() : QtPrinter->height();
}

void TPrinterCanvas::StretchDraw(const TRect& r, const TBitmap& source)
{
    if (!Painter || source.Empty() || r.Width() <= 0 || r.Height() <= 0)
        return;
    Painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    Painter->drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), source.ToImage());
}

TPrinter* Printer()
{
    // Freed with the Qt application: the printer's platform parts need it.
    static TPrinter* printer = nullptr;
    if (!printer) {
        printer = new TPrinter;
        qAddPostRoutine([] {
            delete printer;
            printer = nullptr;
        });
    }
    return printer;
}
