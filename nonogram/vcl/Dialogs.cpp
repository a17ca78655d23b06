#include "vcl/Dialogs.h"

#include <QPushButton>
#include <QMessageBox>

namespace {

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
    if (Handler())
        return Handler()(request);

    QMessageBox box;
    box.setWindowTitle(request.Caption);
    box.setText(request.Text);
    box.setWindowModality(Qt::ApplicationModal);
    // Stay above the program's stay-on-top windows.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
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
        add(QStringLiteral("Нет"), QMessageBox::NoRole, IDNO);
        break;
    default: {
        QPushButton* b = add(ok, QMessageBox::AcceptRole, IDOK);
        box.setDefaultButton(b);
        box.setEscapeButton(b);
        break;
    }
    }

    box.exec();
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
