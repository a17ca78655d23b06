// Runs the tests headless with the application object in place. A message box
// or a file or printer dialog that no test answers fails the running test; so
// does a form binding whose signal or slot does not exist.
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QtMessageHandler DefaultHandler = nullptr;

void FailOnBrokenBindings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("QObject::connect")))
        ADD_FAILURE() << text.toStdString();
    if (DefaultHandler)
        DefaultHandler(type, context, text);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The main windows of this process see only each other as running copies
    // of the program: not those of parallel test runs, nor a copy the user runs.
    SetCaptionScope(QStringLiteral("tests-%1").arg(QCoreApplication::applicationPid()));
    // Qt's runtime folder of this process's own, gone with it.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");

    TApplication application;
    Application->Initialize(argc, argv);
    Application->Title = QStringLiteral("Растрикон");
    DefaultHandler = qInstallMessageHandler(FailOnBrokenBindings);
    SetMessageBoxHandler([](const TMessageBoxRequest& r) {
        ADD_FAILURE() << "unexpected message box: " << r.Caption.toStdString() << ": "
                      << r.Text.toStdString();
        return (r.Flags & 0x0F) == MB_OK ? IDOK : IDCANCEL;
    });
    SetFileDialogHandler([](TFileDialogRequest& r) {
        ADD_FAILURE() << "unexpected file dialog: " << r.Name.toStdString();
        return false;
    });
    SetPrinterSetupHandler([](QPrinter&) {
        ADD_FAILURE() << "unexpected printer set-up dialog";
        return false;
    });
    return RUN_ALL_TESTS();
}
