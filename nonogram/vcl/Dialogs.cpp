#include "vcl/Dialogs.h"

#include "vcl/Printers.h"
#include "vcl/SysUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTranslator>

namespace {

// The static is created at the first call, so a handler can be set at any time, even during the
// start-up of other static objects.
TMessageBoxHandler& Handler()
{
    static TMessageBoxHandler handler;
    return handler;
}

} // namespace

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler)
{
    TMessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

int ShowMessageBox(const TMessageBoxRequest& request)
{
    // The handler's answer is passed on as it is, without a check that the requested buttons
    // include it.
    if (Handler())
        return Handler()(request);

    QMessageBox box;
    box.setWindowTitle(request.Caption);
    box.setText(request.Text);
    box.setWindowModality(Qt::ApplicationModal);
    // Stay above the program's stay-on-top windows.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Flags holds two separate fields: 0xF0 selects the icon and 0x0F the buttons. Flags of 0x24,
    // for example, give 0x20 here and 0x04 in the switch below.
    switch (request.Flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }

    struct Choice {
        QPushButton* Button;
        int Result;
    };
    // Three slots fit the largest set, Yes, No and Cancel. A larger set needs a longer array, as
    // add does not check the bound.
    Choice choices[3] = {};
    int count = 0;
    auto add = [&](const QString& label, QMessageBox::ButtonRole role, int result) {
        choices[count++] = {box.addButton(label, role), result};
        return choices[count - 1].Button;
    };
    const QString ok = QStringLiteral("ОК"), cancel = QStringLiteral("Отмена");
    switch (request.Flags & 0x0F) {
    case MB_OKCANCEL:
        box.setDefaultButton(add(ok, QMessageBox::AcceptRole, IDOK));
        box.setEscapeButton(add(cancel, QMessageBox::RejectRole, IDCANCEL));
        break;
    case MB_YESNOCANCEL:
        box.setDefaultButton(
            add(QStringLiteral("Да"), QMessageBox::YesRole, IDYES));
        add(QStringLiteral("Нет"), QMessageBox::NoRole, IDNO);
        box.setEscapeButton(add(cancel, QMessageBox::RejectRole, IDCANCEL));
        break;
    case MB_YESNO:
        box.setDefaultButton(
            add(QStringLiteral("Да"), QMessageBox::YesRole, IDYES));
        // No escape button is named here: Qt takes a lone button with NoRole as the escape button,
        // so Escape answers IDNO.
        add(QStringLiteral("Нет"), QMessageBox::NoRole, IDNO);
        break;
    default: {
        // The only button is both default and escape button, so Enter, Escape and closing the box
        // all give IDOK.
        QPushButton* b = add(ok, QMessageBox::AcceptRole, IDOK);
        box.setDefaultButton(b);
        box.setEscapeButton(b);
        break;
    }
    }

    box.exec();
    // For buttons added by label, the value returned by exec() is no usable code, so the clicked
    // button is looked up among the recorded ones.
    for (int i = 0; i < count; ++i)
        if (box.clickedButton() == choices[i].Button)
            return choices[i].Result;
    return (request.Flags & 0x0F) == MB_OK ? IDOK
         : (request.Flags & 0x0F) == MB_YESNO ? IDNO : IDCANCEL;
}

int MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    return ShowMessageBox({text, caption, flags, false});
}

// ---- file and printer dialogs ------------------------------------------------

namespace {

TFileDialogHandler& FileHandler()
{
    static TFileDialogHandler handler;
    return handler;
}

TPrinterSetupHandler& PrinterHandler()
{
    static TPrinterSetupHandler handler;
    return handler;
}

// "Rastrikon|*.PZM" -> "Rastrikon (*.PZM)"; masks within one entry are
// separated by ';'.
QStringList NameFilters(const QString& filter)
{
    // Entries come in pairs of label and masks: "A|*.x;*.y|B|*.z" gives "A (*.x *.y)" and "B
    // (*.z)". A last part without a partner is dropped, and an empty filter gives an empty list.
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        result << parts[i].trimmed() + QStringLiteral(" (") + masks.join(QLatin1Char(' '))
                      + QLatin1Char(')');
    }
    return result;
}

QString Suffix(const QString& defaultExt)
{
    // Qt wants the bare extension: "*.pzm" loses its star, then its dot, and becomes "pzm". An
    // empty text stays empty.
    QString ext = defaultExt.trimmed();
    while (ext.startsWith(QLatin1Char('*')) || ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return ext;
}

// The window a dialog opens over: the program's window the user works in
// (the one whose button or menu opened it), else the form the dialog belongs
// to. While a window of the program that stays on top is up (the wizard runs
// the main window's dialogs), the dialog stays on top too, so that no such
// window hides it.
QWidget* DialogOwner(QWidget* component)
{
    // There is no active window while another program has the focus; the component's own top-level
    // form then serves as owner.
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active : component->window();
}

void StandAboveOwner(QDialog& dialog)
{
    // One visible stay-on-top window is enough to decide. Call this before the dialog is shown,
    // because changing a window flag hides a visible widget.
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != &dialog && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) {
            dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
            return;
        }
}

// Whether a name chosen to save under may be taken: a name that holds no
// file may (a device is written into, a folder is opened); an existing file
// only when the user says so.
bool MayReplace(const QString& fileName)
{
    const QFileInfo file(fileName);
    if (!file.isFile())
        return true;
    const QString text =
        QStringLiteral("Файл %1 уже существует.\nЗаменить его?").arg(file.fileName());
    return ShowMessageBox({text, QStringLiteral("Внимание!"), MB_YESNO | MB_ICONWARNING, false})
        == IDYES;
}

// Qt's file dialog, asking before it takes an existing file when it should;
// answered "no", it stays up for another choice.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* owner, const QString& caption, bool asksBeforeReplacing)
        : QFileDialog(owner, caption), AsksBeforeReplacing(asksBeforeReplacing)
    {
    }

    void accept() override
    {
        if (AsksBeforeReplacing) {
            const QStringList chosen = selectedFiles();
            if (!chosen.isEmpty() && !MayReplace(chosen.front()))
                return;
        }
        QFileDialog::accept();
    }

private:
    bool AsksBeforeReplacing;
};

} // namespace

TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler)
{
    TFileDialogHandler previous = std::move(FileHandler());
    FileHandler() = std::move(handler);
    return previous;
}

TPrinterSetupHandler SetPrinterSetupHandler(TPrinterSetupHandler handler)
{
    TPrinterSetupHandler previous = std::move(PrinterHandler());
    PrinterHandler() = std::move(handler);
    return previous;
}

void UseRussianDialogTexts()
{
    static bool done = false;
    // Without an application object nothing is marked as done, so a later call can still install
    // the texts. Once tried, a failed load is not repeated.
    if (done || !qApp)
        return;
    done = true;
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

TOpenDialog::TOpenDialog(QWidget* parent) : QWidget(parent)
{
    // A component without a face of its own.
    setVisible(false);
}

bool TOpenDialog::Execute()
{
    const TFileDialogKind kind = Kind();
    const bool asks = kind == fdSave && AsksBeforeReplacing();
    if (FileHandler()) {
        TFileDialogRequest request{kind, objectName(), Filter, DefaultExt, InitialDir, FileName};
        for (;;) {
            if (!FileHandler()(request) || request.FileName.isEmpty())
                return false;
            if (!asks || MayReplace(request.FileName))
                break;
        }
        FileName = request.FileName;
        return true;
    }

    UseRussianDialogTexts();
    QString caption = Title;
    if (caption.isEmpty())
        caption = kind == fdSave ? QStringLiteral("Сохранить как") : QStringLiteral("Открыть");
    QWidget* owner = DialogOwner(this);
    FileDialog dialog(owner, caption, asks);
    StandAboveOwner(dialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (kind == fdSave) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The question, when there is one, is the program's own box.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        // Any name is taken: a typed name finds its file whatever the case of
        // its letters, and a missing file is reported by the command that
        // opens it, with that command's own box.
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    // Qt's dialog matches the masks in either case.
    const QStringList filters = NameFilters(Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(Suffix(DefaultExt));

    // The folder of the last choice, else the initial folder, else the current one.
    const QFileInfo last(FileName);
    QString folder;
    if (!FileName.isEmpty() && last.absoluteDir().exists())
        folder = last.absolutePath();
    else if (!InitialDir.isEmpty())
        folder = QDir::current().absoluteFilePath(InitialDir);
    else
        folder = QDir::currentPath();
    dialog.setDirectory(QDir::cleanPath(folder));
    if (!FileName.isEmpty())
        dialog.selectFile(last.fileName());

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return false;
    FileName = kind == fdOpen ? ExistingFileName(chosen.front()) : chosen.front();
    return true;
}

TPrinterSetupDialog::TPrinterSetupDialog(QWidget* parent) : QWidget(parent)
{
    setVisible(false);
}

bool TPrinterSetupDialog::Execute()
{
    // Dialog and handler both work on the one shared printer object, so accepted settings are
    // still there when something is printed later.
    QPrinter& printer = Printer()->Device();
    if (PrinterHandler())
        return PrinterHandler()(printer);

    UseRussianDialogTexts();
    QWidget* owner = DialogOwner(this);
    QPrintDialog dialog(&printer, owner);
    StandAboveOwner(dialog);
    dialog.setWindowTitle(QStringLiteral("Настройка принтера"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The set-up only chooses; the printing is done by the print command.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("ОК"));
    return dialog.exec() == QDialog::Accepted;
}
