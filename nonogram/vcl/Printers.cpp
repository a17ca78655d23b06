#include "vcl/Printers.h"

#include "vcl/Forms.h"

#include <QCoreApplication>
#include <QPrinter>

TPrinter::TPrinter() : QtPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TPrinter::~TPrinter()
{
    Abort();
}

void TPrinter::BeginDoc()
{
    if (Painter.isActive())
        throw Exception(QStringLiteral("Печать уже идёт"));
    // Without a printer Qt prints to a PDF file; with no file named, a failed
    // start would leave the printer marked busy for good.
    const bool noOutput = QtPrinter->outputFormat() == QPrinter::PdfFormat
                       && QtPrinter->outputFileName().isEmpty();
    QtPrinter->setDocName(Title);
    if (noOutput || !Painter.begin(QtPrinter.get()))
        throw Exception(QStringLiteral("Не удаётся начать печать: принтер не выбран или "
                                       "недоступен. Выберите его в настройке принтера."));
    PageCanvas.Painter = &Painter;
}

void TPrinter::EndDoc()
{
    if (!Painter.isActive())
        return;
    PageCanvas.Painter = nullptr;
    const bool failed = QtPrinter->printerState() == QPrinter::Error;
    if (failed || !Painter.end()) {
        Abort();
        throw Exception(QStringLiteral("Ошибка принтера: печать прервана"));
    }
}

void TPrinter::Abort()
{
    PageCanvas.Painter = nullptr;
    if (Painter.isActive()) {
        QtPrinter->abort();
        Painter.end();
    }
}

int TPrinter::PageWidth() const
{
    return QtPrinter->width();
}

int TPrinter::PageHeight() const
{
    return QtPrinter->height();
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
