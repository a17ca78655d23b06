// The program's printer: one print job at a time on a Qt printer, pages
// measured in printer pixels (the printable area at the printer's own
// resolution), and a canvas that copies pictures onto the page.
#pragma once

#include "vcl/Graphics.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <memory>

class QPrinter;

class TPrinter;

// Drawing on the page of the running job.
class TPrinterCanvas {
public:
    // Copies a picture stretched into the rectangle (printer pixels), pixel
    // for pixel without smoothing.
    void StretchDraw(const TRect& r, const TBitmap& source);

private:
    friend class TPrinter;
    QPainter* Painter = nullptr;
};

class TPrinter {
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The printer, its paper and orientation, and where the output goes (the
    // set-up dialog changes them; tests print to a PDF file).
    QPrinter& Device() { return *QtPrinter; }

    // The job's name in the print queue.
    QString Title;

    // Starts a job; throws Exception when the printer cannot start one.
    void BeginDoc();
    // Ends the job; throws Exception (the job is then aborted) when the
    // printer reports an error. A job printed to a file is drawn in memory and
    // written out whole here, as a save is: when the file cannot be written
    // (a full disk, a folder that does not exist), the old file stays, no
    // empty or partial one is left, and Exception is thrown.
    void EndDoc();
    // Drops the running job; nothing when none runs.
    void Abort();
    bool Printing() const { return Painter.isActive(); }

    // The printable area of a page in printer pixels.
    int PageWidth() const;
    int PageHeight() const;
    // The canvas of the running job.
    TPrinterCanvas& Canvas() { return PageCanvas; }

private:
    void DropFileJob();

    std::unique_ptr<QPrinter> QtPrinter;
    // The running job when it goes to a file: its PDF in memory.
    QString OutputFile;
    QByteArray OutputBytes;
    QBuffer OutputBuffer;
    std::unique_ptr<QPdfWriter> OutputWriter;
    QPainter Painter;
    TPrinterCanvas PageCanvas;
};

// The program's one printer, made at the first use.
TPrinter* Printer();
