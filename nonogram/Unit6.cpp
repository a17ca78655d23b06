/*
 * Shows the about box, with the version line filled in at each opening and a link to the home
 * page. A click on the link reads a shortcut file, and an address goes on to OpenAddress only if
 * ShortcutAddress has accepted it. The main window's input is held from showing to hiding.
 */
#include "Unit6.h"

#include "TextLines.h"
#include "Unit1.h"

#include <QDesktopServices>

TForm6* Form6 = nullptr;

namespace {

void OpenWithDesktop(const QUrl& address)
{
    QDesktopServices::openUrl(address);
}

constexpr int ShortcutLineLimit = 2046;

} // namespace

void (*TForm6::OpenAddress)(const QUrl& address) = OpenWithDesktop;

TForm6::TForm6(QWidget* parent) : TForm(parent)
{
    setupUi(this);
}

QString TForm6::VersionText(const QString& buildDate)
{
    QString text = QStringLiteral("Версия: v" PZM_VERSION);
    if (!buildDate.isEmpty())
        text += QStringLiteral(", собрана ") + buildDate;
    return text + QStringLiteral(" ");
}

void TForm6::FormShow()
{
    if (Form1)
        Form1->HoldInput(this);
    Label3->SetCaption(VersionText(QStringLiteral(__DATE__)));
    // Half of the spare width goes on the left: a client width of 300 and a label of 100 give 100.
    Label3->SetLeft((ClientWidth() - Label3->width()) / 2);
}

void TForm6::FormHide()
{
    if (Form1)
        Form1->ReleaseInput(this);
}

void TForm6::Button1Click()
{
    Hide();
}

QUrl TForm6::ShortcutAddress(const QString& path)
{
    TextLineReader file(path);
    QByteArray line;
    bool inShortcut = false;
    LineRead read;
    while ((read = file.ReadLine(line, ShortcutLineLimit)) != LineRead::End) {
        const QString text = FromWindows1251(line).trimmed();
        if (text.startsWith(QLatin1Char('['))) {
            // Another section header turns the flag off again, so a URL= line elsewhere is
            // skipped.
            inShortcut = text.compare(QLatin1String("[InternetShortcut]"), Qt::CaseInsensitive) == 0;
        } else if (inShortcut && text.startsWith(QLatin1String("URL="), Qt::CaseInsensitive)) {
            const QUrl address(text.mid(4).trimmed(), QUrl::StrictMode);
            const QString scheme = address.scheme().toLower();
            // The host test turns away addresses such as https:page, which have a scheme but no
            // host.
            if (address.isValid() && !address.host().isEmpty()
                && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
                return address;
            // The first URL= line in the section decides; later ones are not tried.
            return QUrl();
        }
        if (read == LineRead::LongLine)
            break;
    }
    return QUrl();
}

// The home-page shortcut in the current directory; an address that is not
// a web address, or none, does nothing.
void TForm6::Label4Click()
{
    const QUrl address = ShortcutAddress(QStringLiteral("pzm.url"));
    if (!address.isEmpty())
        OpenAddress(address);
}
