// The file dialog of the form layer as it really runs: Qt's own dialog with
// the component's filter (matching names in either case), its default
// extension and folder, and the name kept from the last use.
#include "TestSupport.h"

#include <QAbstractItemView>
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

// With OverwritePrompt, taking an existing file asks with the program's box
// while the dialog is up: "no" keeps the dialog for another name, "yes" takes
// the file.
TEST(FileDialogs, SaveDialogAsksBeforeTakingAnExistingFile)
{
    TFileDialogHandler previous = SetFileDialogHandler(nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile existing(dir.filePath(QStringLiteral("B.PZM")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    TSaveDialog save;
    save.setOverwritePrompt(true);
    save.setFilter(QStringLiteral("Rastrikon|*.PZM"));
    save.setDefaultExt(QStringLiteral("*.PZM"));
    save.setInitialDir(dir.path());
    // As the player types a name into the dialog's field and presses its
    // button: a name typed anew also drops the file the last one picked in the
    // list (which a field without the keyboard focus would not do).
    auto choose = [](QFileDialog& d, const char* name) {
        d.findChild<QAbstractItemView*>(QStringLiteral("listView"))->clearSelection();
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromUtf8(name));
        static_cast<QDialog&>(d).accept();
    };

    MessageBoxLog boxes({IDNO, IDYES});
    WhenTheDialogIsUp([&](QFileDialog& d) {
        choose(d, "B");
        EXPECT_TRUE(d.isVisible()) << "answered no: the dialog stays";
        choose(d, "new");
    });
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, QDir(dir.path()).absoluteFilePath(QStringLiteral("new.PZM")));
    ASSERT_EQ(boxes.Boxes.size(), 1u) << "a new name asks nothing";
    EXPECT_EQ(boxes.Boxes[0].Text, QStringLiteral("Файл B.PZM уже существует.\nЗаменить его?"));

    WhenTheDialogIsUp([&](QFileDialog& d) { choose(d, "B"); });
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, QDir(dir.path()).absoluteFilePath(QStringLiteral("B.PZM")));
    EXPECT_EQ(boxes.Boxes.size(), 2u);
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
    EXPECT_TRUE(form.SaveDialog1->OverwritePrompt);
    EXPECT_TRUE(form.SaveDialog2->OverwritePrompt);
    EXPECT_FALSE(form.SaveDialog3->OverwritePrompt) << "the export replaces without a question";
    form.Hide();
}
