/*
 * Shows HTML help pages in one browser window, made at the first request whose file can be read
 * and reused after that. An installed handler takes the request instead; otherwise the file is
 * read before the window is touched, so a failed read leaves an open window with its old page. The
 * handler and the window pointer are function-local statics shared by the functions here.
 */
#include "vcl/Help.h"

#include "vcl/Dialogs.h"
#include "vcl/FileNames.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScrollBar>
#include <QScreen>
#include <QStringDecoder>
#include <QTextBrowser>

namespace {

THelpHandler& Handler()
{
    static THelpHandler handler;
    return handler;
}

// The QPointer turns null when the browser is destroyed, so a stale pointer is not returned or
// deleted twice.
QPointer<QTextBrowser>& Window()
{
    static QPointer<QTextBrowser> window;
    return window;
}

// The largest help file read.
constexpr qint64 MaxHelpBytes = 4 * 1024 * 1024;

} // namespace

THelpHandler SetHelpHandler(THelpHandler handler)
{
    THelpHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

QTextBrowser* HelpWindow()
{
    return Window();
}

void ShowHelp(const THelpRequest& request)
{
    if (Handler()) {
        Handler()(request);
        return;
    }
    QByteArray bytes;
    if (!ReadWholeFile(FromWindowsPath(request.File), MaxHelpBytes, bytes)) {
        MessageBox(QStringLiteral("Не удается открыть файл справки ") + request.File,
                   QStringLiteral("Помощь"), MB_OK | MB_ICONERROR);
        return;
    }
    // The encoding comes from the HTML itself; when it declares one that Qt cannot decode, the
    // bytes are taken as UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    const QString html = decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes);

    if (!Window()) {
        auto* browser = new QTextBrowser;
        // Closing only hides the window, so the next request finds it again with its page, size
        // and place.
        browser->setAttribute(Qt::WA_DeleteOnClose, false);
        browser->setReadOnly(true);
        browser->setOpenLinks(true);
        browser->setOpenExternalLinks(false);
        browser->resize(640, 560);
        // The window carries the program's icon: it is the program's help.
        if (Application && Application->MainForm())
            browser->setWindowIcon(Application->MainForm()->windowIcon());
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            browser->move(area.x() + (area.width() - 640) / 2, area.y() + (area.height() - 560) / 2);
        }
        Window() = browser;
        // The window has no owner: it goes with the Qt application, so that
        // the program leaves nothing of it behind at exit.
        qAddPostRoutine([] { delete Window().data(); });
    }
    QTextBrowser* browser = Window();
    browser->setHtml(html);
    const QString title = browser->documentTitle();
    browser->setWindowTitle(title.isEmpty() ? QStringLiteral("Помощь") : title);
    browser->show();
    browser->raise();
    browser->activateWindow();
    // This has to follow setHtml, which replaces the document: context 12 looks for the anchor
    // "context-12" in the new page.
    if (request.Command == HELP_CONTEXT)
        browser->scrollToAnchor(QStringLiteral("context-%1").arg(request.Data));
    else
        browser->verticalScrollBar()->setValue(0);
}
