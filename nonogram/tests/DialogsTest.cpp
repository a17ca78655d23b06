// The file dialog of the form layer as it really runs: Qt's own dialog with
// the component's filter (matching names in either case), its default
// extension and folder, and the name kept from the last use.
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Runs check on the dialog once it is up; check ends it (else the dialog is
// cancelled and the test fails).
void WhenTheDialogIsUp(std::function<void(QFileDialog&)> check)
{
    QTimer::singleShot(0, [check] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        check(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still up";
            dialog->reject();
        }
    });
}

// The names the dialog lists in its folder, once the folder has been read.
QStringList Listed(QFileDialog& dialog, int expected)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return {};
    const QModelIndex folder = model->index(dialog.directory().absolutePath());
    QElapsedTimer clock;
    clock.start();
    while (model->rowCount(folder) < expected && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QStringList names;
    for (int i = 0; i < model->rowCount(folder); ++i)
        names << model->index(i, 0, folder).data().toString();
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace

TEST(FileDialogs, QtDialogWithTheComponentsSettings)
{
    TFileDialogHandler previous = SetFileDialogHandler(nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.pzm", "B.PZM", "c.Pzm", "d.pzk", "e.txt"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(dir.path()).mkdir(QStringLiteral("folder"));

    TSaveDialog save;
    save.setFilter(QStringLiteral("Rastrikon|*.PZM"));
    save.setDefaultExt(QStringLiteral("*.PZM"));
    save.setInitialDir(dir.path());

    QStringList listed;
    WhenTheDialogIsUp([&](QFileDialog& d) {
        EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_TRUE(d.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(d.nameFilters(), QStringList{QStringLiteral("Rastrikon (*.PZM)")});
        EXPECT_EQ(d.defaultSuffix(), QStringLiteral("PZM"));
        EXPECT_EQ(d.directory().absolutePath(), QDir(dir.path()).absolutePath());
        EXPECT_EQ(d.windowModality(), Qt::ApplicationModal);
        listed = Listed(d, 4);
        auto* typed = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(typed, nullptr);
        typed->setText(QStringLiteral("new"));  // as the player types it
        static_cast<QDialog&>(d).accept();  // as the dialog's button does
    });
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(listed, (QStringList{QStringLiteral("a.pzm"), QStringLiteral("B.PZM"),
                                   QStringLiteral("c.Pzm"), QStringLiteral("folder")}));
    EXPECT_EQ(save.FileName, QDir(dir.path()).absoluteFilePath(QStringLiteral("new.PZM")))
        << "the default extension is added";

    // The next use opens on the last name; cancelling keeps it.
    WhenTheDialogIsUp([&](QFileDialog& d) {
        EXPECT_EQ(d.selectedFiles(), QStringList{save.FileName});
        d.reject();
    });
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName, QDir(dir.path()).absoluteFilePath(QStringLiteral("new.PZM")));

    // In an open dialog a typed name finds its file whatever the case.
    TOpenDialog open;
    open.setFilter(QStringLiteral("Quadrell|*.PZK"));
    open.setDefaultExt(QStringLiteral("*.PZK"));
    open.setInitialDir(dir.path());
    WhenTheDialogIsUp([&](QFileDialog& d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(d.directory().absolutePath(), QDir(dir.path()).absolutePath());
        EXPECT_EQ(Listed(d, 2), (QStringList{QStringLiteral("d.pzk"), QStringLiteral("folder")}));
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("D"));
        static_cast<QDialog&>(d).accept();
    });
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, QDir(dir.path()).absoluteFilePath(QStringLiteral("d.pzk")));
    SetFileDialogHandler(previous);
}

TEST(FileDialogs, TheFormsDialogsAreHiddenComponents)
{
    TForm1 form;
    form.FirstShow = 0;
    form.Show();
    for (QWidget* dialog : std::initializer_list<QWidget*>{
             form.OpenDialog1, form.OpenDialog2, form.OpenDialog3, form.SaveDialog1,
             form.SaveDialog2, form.SaveDialog3, form.PrinterSetupDialog1})
        EXPECT_FALSE(dialog->isVisible()) << dialog->objectName().toStdString();
    EXPECT_EQ(form.OpenDialog2->Filter, QStringLiteral("Rastrikon|*.PZM"));
    EXPECT_TRUE(form.SaveDialog3->InitialDir.isEmpty());
    form.Hide();
}
