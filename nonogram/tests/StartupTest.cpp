// The program's frame: the main window's caption and description, the main
// menu with every command, files beside the program, the help command and F1,
// the single-instance test between two processes, and the end of the message
// loop.
#include "SettingsSupport.h"

#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"
#include "vcl/FileNames.h"
#include "vcl/Help.h"
#include "vcl/Printers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QTextBrowser>
#include <QTimer>

#include <csignal>
#include <memory>
#include <cstddef>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds the program's forms inside the test process and drives them through menu actions, button
// clicks and key events, then compares which windows, dialogs, boxes and help requests result.
// Handlers that record requests stand in for what would otherwise wait for a user, and they are
// put back afterwards because they are shared by the whole process, as are the form globals that
// the fixture saves and restores. The single-instance tests need other processes, so they run the
// real program from a shell script or fork a child. The last tests end their process on purpose
// and report through its exit code.
const QString Caption = QStringLiteral("Растрикон v1.20 ");

// Records the requests of the help window while it lives.
class HelpLog {
public:
    HelpLog()
    {
        // The handler keeps a pointer to this object, so the log must stay where it was built
        // until the destructor removes the handler.
        Previous = SetHelpHandler([this](const THelpRequest& r) { Requests.push_back(r); });
    }
    // Puts back the handler found at construction, so logs may be nested as long as they end in
    // reverse order.
    ~HelpLog() { SetHelpHandler(Previous); }
    std::vector<THelpRequest> Requests;

private:
    THelpHandler Previous;
};

// sendEvent delivers the key before it returns, so a test can look at the recorded help requests
// straight after the call.
void PressF1(QObject* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// The whole program as start-up makes it, in an empty current directory with
// the default pzm.cfg, its forms in their order in the program's globals.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Must come before the forms are made, because the options form reads pzm.cfg when it is
        // constructed. The relative name lands in the temporary folder, which is already the
        // current directory.
        QFile::copy(QStringLiteral(PZM_TEST_DATA "/pzm-default.cfg"), QStringLiteral("pzm.cfg"));
        // Kept in the same order as the std::tie in TearDown; a form added to one list must be
        // added to the other and to the type of saved.
        saved = {Form1, Form2, Form3, Form4, Form5, Form6, OptionsForm, Form7, TipsForm};
        Form1 = new TForm1;
        // The main window starts maximized, so it is made normal first and then given a fixed
        // client size that does not depend on the screen.
        Form1->setWindowState(TForm::wsNormal);
        Form1->SetClientSize(640, 480);
        Form2 = new TForm2;
        Form3 = new TForm3;
        Form4 = new TForm4;
        Form5 = new TForm5;
        Form6 = new TForm6;
        OptionsForm = new TOptionsForm;
        Form7 = new TForm7;
        TipsForm = new TTipsForm;
    }
    void TearDown() override
    {
        // The forms go in the reverse order of their creation, the main window last, while the
        // globals still point to the test's own forms.
        delete TipsForm;
        delete Form7;
        delete OptionsForm;
        delete Form6;
        delete Form5;
        delete Form4;
        delete Form3;
        delete Form2;
        delete Form1;
        std::tie(Form1, Form2, Form3, Form4, Form5, Form6, OptionsForm, Form7, TipsForm) = saved;
    }
    // The secondary forms that are up.
    QStringList ShownForms() const
    {
        QStringList shown;
        // The result follows the order of this table, so expected lists must too: the wizard and
        // the tips together give Form5, then TipsForm. The main window and Form2 are not reported.
        const std::pair<const char*, TForm*> forms[] = {
            {"Form3", Form3}, {"Form4", Form4}, {"Form5", Form5},       {"Form6", Form6},
            {"OptionsForm", OptionsForm}, {"Form7", Form7}, {"TipsForm", TipsForm}};
        for (auto [name, f] : forms)
            if (f->Visible())
                shown << QString::fromLatin1(name);
        return shown;
    }
    void HideSecondaryForms()
    {
        for (TForm* f : std::initializer_list<TForm*>{Form3, Form4, Form5, Form6, OptionsForm,
                                                      Form7, TipsForm})
            f->Hide();
    }

    QTemporaryDir dir;
    // Declared after dir because it needs the folder's path. Members are destroyed in reverse
    // order, so this one ends before the temporary folder is removed.
    CurrentDirectory current{dir.path()};
    std::tuple<TForm1*, TForm2*, TForm3*, TForm4*, TForm5*, TForm6*, TOptionsForm*, TForm7*,
               TTipsForm*>
        saved;
};

} // namespace

TEST(MainWindow, CaptionAndDescription)
{
    TForm1 form;
    EXPECT_EQ(form.Caption(), Caption);
    EXPECT_EQ(form.Caption(), QString::fromUtf8(MainWindowCaption));
    EXPECT_EQ(form.FirstShow, 1);
    EXPECT_EQ(form.Saved, 1);
    EXPECT_EQ(form.MainPicture->size(), QSize(0, 0));
    EXPECT_EQ(form.WindowState(), TForm::wsMaximized);
    EXPECT_EQ(form.HelpContext(), 1);
    EXPECT_EQ(form.HelpFile(), QStringLiteral(".\\pzm.hlp"));
    EXPECT_FALSE(form.windowIcon().isNull());
    EXPECT_EQ(form.menuBar()->objectName(), QStringLiteral("MainMenu1"));
    // Other tests in this process build main windows with the same caption. A caption held by the
    // process itself must not count as a second copy, or building the window would ask the program
    // to end.
    EXPECT_FALSE(Application->Terminated()) << "this process holds its own caption";
}

TEST(MainWindow, SiblingFileNames)
{
    // A dot in the file name means that the last three characters are replaced: PZM.EXE loses EXE
    // and gains hlp. Without one, a dot and the extension are appended. In /a/pzm.x the last three
    // characters are "m.x", which leaves /a/pz and gives /a/pzhlp.
    struct Case {
        const char *program, *ext, *sibling;
    } cases[] = {
        {"/usr/games/pzm", "tip", "/usr/games/pzm.tip"},
        {"/opt/pzm.d/pzm", "min", "/opt/pzm.d/pzm.min"},  // a dot in a folder only
        {"C:/Games/PZM.EXE", "hlp", "C:/Games/PZM.hlp"},
        {"/a/pzm.x", "hlp", "/a/pzhlp"},  // the last three characters, whatever they are
        {"pzm", "hlp", "pzm.hlp"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(SiblingFileName(QString::fromUtf8(k.ext), QString::fromUtf8(k.program)),
                  QString::fromUtf8(k.sibling))
            << k.program;
    // Without a second argument the running program's own path is used. The expected value appends
    // .tip, which fits as long as the test program's file name has no dot.
    EXPECT_EQ(SiblingFileName(QStringLiteral("tip")),
              QCoreApplication::applicationFilePath() + QStringLiteral(".tip"));
}

// Every item of the main menu: its place, caption, help context and command.
TEST_F(ProgramFixture, MainMenuTable)
{
    // The table serves twice: its rows give the expected order of items within each menu, and then
    // the order in which the commands are triggered. A new menu item needs a row at its place in
    // the menu.
    struct Item {
        const char *menu, *item, *caption;
        int helpContext;
        const char* effect;  // what choosing it does here; "" for a separator
    } items[] = {
        {"N1", "N16", "Новая игра...", 0, "Form5"},
        {"N1", "N5", "Сохранить игру", 1, "dialog SaveDialog1"},
        {"N1", "N6", "Загрузить игру", 1, "dialog OpenDialog2"},
        {"N1", "N7", "-", 1, ""},
        {"N1", "N11", "Печать", 1, "printed"},
        {"N1", "N17", "Настройка принтера", 0, "printer set-up"},
        {"N1", "N3", "-", 1, ""},
        {"N1", "N4", "Выход", 1, "closed"},
        {"N20", "N19", "Заново этот кроссворд", 0, "restarted"},
        {"N20", "N8", "Сохранить кроссворд", 1, "dialog SaveDialog2"},
        {"N20", "N9", "Загрузить кроссворд", 1, "dialog OpenDialog3"},
        {"N20", "N2", "Импорт кроссворда из картинки BMP", 1, "dialog OpenDialog1"},
        {"N20", "BMP1", "Экспорт кроссворда в картинку BMP", 0, "dialog SaveDialog3"},
        {"N20", "N22", "-", 0, ""},
        {"N20", "N23", "Показать ответ (мелко) - НЕЧЕСТНО!", 0, "Form7"},
        {"N12", "N13", "Новый кроссворд", 1, "Form3"},
        {"N10", "N21", "Опции", 0, "OptionsForm"},
        {"N14", "N15", "Помощь", 1, "help"},
        {"N14", "N24", "Совет дня", 0, "TipsForm"},
        {"N14", "N18", "О программе", 0, "Form6"},
    };
    const std::pair<const char*, const char*> menus[] = {
        {"N1", "Файл"}, {"N20", "Кроссворд"}, {"N12", "Генератор"},
        {"N10", "Настройки"}, {"N14", "Помощь"}};
    // Runs parallel to menus, which is itself in the order of the menu bar; the loop below uses
    // one index for all three.
    const int menuHelp[] = {1, 0, 1, 0, 0};

    QMenuBar* bar = Form1->menuBar();
    const QList<QAction*> top = bar->actions();
    ASSERT_EQ(top.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QMenu* menu = top[i]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QString::fromLatin1(menus[i].first));
        EXPECT_EQ(menu->title(), QString::fromUtf8(menus[i].second));
        EXPECT_EQ(menu->property("HelpContext").toInt(), menuHelp[i]) << menus[i].first;
    }
    // The items of each menu in their order.
    std::map<std::string, QStringList> order;
    // The map sorts the menus by name, which does no harm because their order on the bar was
    // checked above. Within a menu the rows keep the order of the table.
    for (const Item& k : items)
        order[k.menu] << QString::fromLatin1(k.item);
    for (auto& [menuName, names] : order) {
        QMenu* menu = Form1->findChild<QMenu*>(QString::fromStdString(menuName));
        QStringList got;
        for (QAction* a : menu->actions())
            got << a->objectName();
        EXPECT_EQ(got, names) << menuName;
    }

    // The commands, on a fresh puzzle with nothing to save.
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    // Printing goes to a PDF file, so no printer is needed and the file's existence tells that the
    // print command ran.
    Printer()->Device().setOutputFormat(QPrinter::PdfFormat);
    Printer()->Device().setOutputFileName(pdf);
    Form1->Show();  // the first showing opens its windows
    // The first showing leaves the wizard and the tips up; they would otherwise be counted among
    // the effects of the first command.
    HideSecondaryForms();
    for (const Item& k : items) {
        auto* action = Form1->findChild<QAction*>(QString::fromLatin1(k.item));
        ASSERT_NE(action, nullptr) << k.item;
        EXPECT_TRUE(action->shortcut().isEmpty()) << k.item;
        EXPECT_EQ(action->property("HelpContext").toInt(), k.helpContext) << k.item;
        if (*k.effect == 0) {
            EXPECT_TRUE(action->isSeparator()) << k.item;
            continue;
        }
        EXPECT_EQ(action->text(), QString::fromUtf8(k.caption));

        // The exit command hides the main window, so it is shown again for each row; without this
        // every row after N4 would also report "closed".
        Form1->Show();
        Form1->BackupPicture->SetPicture(PictureFrom({"#.#", "##."}));
        ASSERT_TRUE(Form1->BuildCrosswordFromPicture());
        Form1->LayoutBoard();
        Form1->RepaintBoard();
        // These marks make a restart visible: the command has to turn "#x." and "..#" into two
        // empty rows. They are set anew for each row, as is the puzzle, because an earlier command
        // may have changed them.
        SetMarks(*Form1, {"#x.", "..#"});
        // A PDF left by the print row would make every later row look as if it had printed.
        QFile::remove(pdf);

        MessageBoxLog boxes;
        FileDialogLog dialogs;
        HelpLog help;
        int setups = 0;
        // Stands in for the set-up dialog, which would wait for a user. It only counts the call
        // and returns false without touching the printer.
        TPrinterSetupHandler previousSetup =
            SetPrinterSetupHandler([&](QPrinter&) { ++setups; return false; });
        action->trigger();
        SetPrinterSetupHandler(previousSetup);

        // Everything that can be observed is collected, not only what the row expects, so a
        // command that does its own work and also opens a second window fails the comparison
        // below.
        QStringList effects = ShownForms();
        for (const TFileDialogRequest& r : dialogs.Requests)
            effects << QStringLiteral("dialog ") + r.Name;
        if (QFile::exists(pdf))
            effects << QStringLiteral("printed");
        if (setups)
            effects << QStringLiteral("printer set-up");
        if (!help.Requests.empty())
            effects << QStringLiteral("help");
        if (!Form1->Visible())
            effects << QStringLiteral("closed");
        if (Marks(*Form1) == std::vector<std::string>{"...", "..."})
            effects << QStringLiteral("restarted");
        EXPECT_EQ(effects, QStringList{QString::fromUtf8(k.effect)}) << k.item;
        // With nothing to save, no command may stop to ask a question or report an error.
        EXPECT_TRUE(boxes.Boxes.empty()) << k.item;
        HideSecondaryForms();
    }
    // The printer object is shared by the process, so the path inside this test's temporary folder
    // must not stay set.
    Printer()->Device().setOutputFileName(QString());
}

namespace {

// A key as the keyboard gives it: to the open menu, else to the widget of the
// form that has the keyboard focus, else to the form; the shortcut check
// first (the menu has no shortcuts), then the press and the release.
void Key(TForm& form, Qt::Key key)
{
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = form.focusWidget() ? form.focusWidget() : &form;
    // A modifier key's own event does not yet (on release: still) hold it.
    const Qt::KeyboardModifiers held = key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier;
    QKeyEvent shortcut(QEvent::ShortcutOverride, key, Qt::NoModifier);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, held);
    QApplication::sendEvent(target, &shortcut);
    QApplication::sendEvent(target, &press);
    if (QWidget* now = QApplication::activePopupWidget())
        target = now;
    else if (target != &form && !target->isVisible())
        target = form.focusWidget() ? form.focusWidget() : &form;
    QApplication::sendEvent(target, &release);
}

} // namespace

// F10, or a press of Alt alone, puts the main menu under the keyboard: the
// first menu stands out, the arrows move through the menus, Enter or Down
// opens one and Enter takes its item; Esc closes the menu, and again leaves
// the bar. The captions are as they were.
TEST_F(ProgramFixture, MainMenuFromTheKeyboard)
{
    Form1->Show();
    HideSecondaryForms();
    QMenuBar* bar = Form1->menuBar();
    auto* file = Form1->findChild<QMenu*>(QStringLiteral("N1"));
    auto* help = Form1->findChild<QMenu*>(QStringLiteral("N14"));
    ASSERT_TRUE(file && help);

    const QRect title = bar->actionGeometry(file->menuAction());
    const QImage plain = bar->grab(title).toImage();
    Key(*Form1, Qt::Key_F10);
    EXPECT_EQ(bar->activeAction(), file->menuAction());
    EXPECT_NE(bar->grab(title).toImage(), plain) << "the chosen menu stands out";
    EXPECT_FALSE(file->isVisible()) << "F10 alone opens no menu";
    Key(*Form1, Qt::Key_Return);
    ASSERT_TRUE(file->isVisible()) << "F10 then Enter opens the first menu";
    EXPECT_EQ(file->activeAction(), Form1->findChild<QAction*>(QStringLiteral("N16")));
    Key(*Form1, Qt::Key_Escape);
    EXPECT_FALSE(file->isVisible());
    EXPECT_EQ(bar->activeAction(), file->menuAction()) << "the first Esc closes the menu";
    Key(*Form1, Qt::Key_Escape);
    EXPECT_EQ(bar->activeAction(), nullptr) << "the second leaves the bar";

    // Alt alone, four menus to the right, down into "Помощь", Enter on its
    // first item: the help.
    HelpLog helpShown;
    Key(*Form1, Qt::Key_Alt);
    EXPECT_EQ(bar->activeAction(), file->menuAction());
    for (int i = 0; i < 4; ++i)
        Key(*Form1, Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), help->menuAction());
    Key(*Form1, Qt::Key_Down);
    ASSERT_TRUE(help->isVisible());
    Key(*Form1, Qt::Key_Return);
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(helpShown.Requests.size(), 1u);
    EXPECT_EQ(bar->activeAction(), nullptr);

    // F10 twice leaves the bar again; a disabled main window takes neither.
    Key(*Form1, Qt::Key_F10);
    Key(*Form1, Qt::Key_F10);
    EXPECT_EQ(bar->activeAction(), nullptr);
    Form1->SetInputEnabled(false);
    Key(*Form1, Qt::Key_F10);
    Key(*Form1, Qt::Key_Alt);
    EXPECT_EQ(bar->activeAction(), nullptr);
    Form1->SetInputEnabled(true);

    const QStringList captions = {QStringLiteral("Файл"), QStringLiteral("Кроссворд"),
                                  QStringLiteral("Генератор"), QStringLiteral("Настройки"),
                                  QStringLiteral("Помощь")};
    QStringList shown;
    for (QAction* a : bar->actions())
        shown << a->text();
    EXPECT_EQ(shown, captions);
    Form1->Hide();
}

TEST_F(ProgramFixture, NewGameAndNewPuzzleAskToSaveFirst)
{
    // For each of the two commands, answering no goes on to its window, while cancelling leaves
    // every secondary form closed.
    struct Case {
        const char* item;
        int answer;
        const char* shown;
    } cases[] = {
        {"N16", IDNO, "Form5"}, {"N16", IDCANCEL, ""}, {"N13", IDNO, "Form3"}, {"N13", IDCANCEL, ""},
    };
    for (const Case& k : cases) {
        Form1->BackupPicture->SetPicture(PictureFrom({"#.#", "##."}));
        ASSERT_TRUE(Form1->BuildCrosswordFromPicture());
        // Marks the game as unsaved, which is what makes the command ask. It is set after building
        // the puzzle and again for each case, so no case depends on the one before.
        Form1->Saved = 0;
        // Hands the log the answer for the one box expected; the count below confirms that the
        // question came exactly once.
        MessageBoxLog boxes({k.answer});
        Form1->findChild<QAction*>(QString::fromLatin1(k.item))->trigger();
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text, QStringLiteral("Вы хотите сохранить текущую игру?"));
        const QStringList expected =
            *k.shown ? QStringList{QString::fromLatin1(k.shown)} : QStringList{};
        EXPECT_EQ(ShownForms(), expected) << k.item << " answer " << k.answer;
        HideSecondaryForms();
    }
}

TEST_F(ProgramFixture, FirstShowingOpensTheWizardAndTheTips)
{
    Form1->Show();
    EXPECT_EQ(ShownForms(), (QStringList{"Form5", "TipsForm"}));
    // The windows are shown without waiting for them to close, so Show has already returned here
    // and the block on the main window can be read directly.
    EXPECT_FALSE(Form1->InputEnabled());
    EXPECT_TRUE(Form5->windowFlags() & Qt::WindowStaysOnTopHint);
    HideSecondaryForms();
    EXPECT_TRUE(Form1->InputEnabled());
    // Hiding and showing the same form again separates its first showing from later ones; a new
    // form would open the windows once more.
    Form1->Hide();
    Form1->Show();
    EXPECT_TRUE(ShownForms().isEmpty()) << "only at the first showing";
}

// Every window that blocks the main window keeps it blocked until that window
// itself is hidden, whichever of them goes first: closing the tips window of
// the first start leaves the wizard in charge.
TEST_F(ProgramFixture, MainWindowStaysBlockedWhileAnyBlockingWindowIsUp)
{
    Form1->Show();
    ASSERT_EQ(ShownForms(), (QStringList{"Form5", "TipsForm"}));
    TipsForm->Button2->click();
    EXPECT_FALSE(Form1->InputEnabled()) << "the wizard is still up";
    Form5->Button2->click();
    EXPECT_TRUE(Form1->InputEnabled());

    // The same pair again, closed in the opposite order and with the tips ended by Close instead
    // of the button, so the block cannot depend on which window opened or went last.
    Form5->Show();
    TipsForm->Show();
    Form5->Button2->click();
    EXPECT_FALSE(Form1->InputEnabled()) << "the tips window is still up";
    TipsForm->Close();
    EXPECT_TRUE(Form1->InputEnabled());

    // The tips window goes while the wizard stands aside for its error box.
    Form5->Show();
    TipsForm->Show();
    // This choice with an empty Edit1 makes Button1 end in an error box instead of starting a
    // game.
    Form5->RadioGroup1->setItemIndex(1);
    Form5->Edit1->SetText(QString());
    // Runs inside the click below, at the moment the box would be on screen. Hiding the tips here
    // takes away the last other blocking window, so the main window stays blocked only if the
    // wizard still counts while it stands aside.
    const TMessageBoxHandler previous = SetMessageBoxHandler([](const TMessageBoxRequest&) {
        TipsForm->Hide();
        EXPECT_FALSE(Form1->InputEnabled()) << "the wizard comes back after the box";
        return IDOK;
    });
    Form5->Button1->click();
    SetMessageBoxHandler(previous);
    // After the box the wizard is up again and still blocks; only its own closing, below, frees
    // the main window.
    EXPECT_TRUE(Form5->Visible());
    EXPECT_FALSE(Form1->InputEnabled());
    Form5->Button2->click();
    EXPECT_TRUE(Form1->InputEnabled());
}

TEST(Help, MenuCommandAndF1UseTheirHelpFiles)
{
    TForm1 form;
    form.Show();
    const QString before = Application->HelpFile;
    // Differs from the form's own file name only in the capital P, so the recorded name shows
    // which of the two settings F1 used.
    Application->HelpFile = QStringLiteral(".\\Pzm.hlp");
    HelpLog help;

    // Until the menu command, F1 shows context 1 of the main window's own file.
    PressF1(&form);
    // A key sent to a menu has to lead to the same request as one sent to the window, which gives
    // two equal entries in the log.
    PressF1(form.findChild<QMenu*>(QStringLiteral("N1")));
    ASSERT_EQ(help.Requests.size(), 2u);
    for (const THelpRequest& r : help.Requests) {
        EXPECT_EQ(r.File, QStringLiteral(".\\pzm.hlp"));
        EXPECT_EQ(r.Command, HELP_CONTEXT);
        EXPECT_EQ(r.Data, 1u);
    }

    // The command moves both the application and the form to the file beside the program, so the
    // F1 that follows asks for that file and no longer for the form's first one.
    form.N15Click();
    const QString beside = QCoreApplication::applicationFilePath() + QStringLiteral(".hlp");
    ASSERT_EQ(help.Requests.size(), 3u);
    EXPECT_EQ(help.Requests[2].File, beside);
    EXPECT_EQ(help.Requests[2].Command, HELP_CONTENTS);
    EXPECT_EQ(help.Requests[2].Data, 1u);
    EXPECT_EQ(Application->HelpFile, beside);
    EXPECT_EQ(form.HelpFile(), beside);
    PressF1(&form);
    EXPECT_EQ(help.Requests.back().File, beside);

    // A form without a help context has none; a disabled main window takes no F1.
    TForm3 generator;
    generator.Show();
    PressF1(&generator);
    // The log held four requests before: two F1 presses, the menu command and one more F1. The
    // count must stay at four here and again after the main window is disabled.
    EXPECT_EQ(help.Requests.size(), 4u);
    form.SetInputEnabled(false);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &press);
    EXPECT_EQ(help.Requests.size(), 4u);
    // The application object outlives this test, so its help file is put back for the tests that
    // follow.
    Application->HelpFile = before;
}

TEST(Help, WindowShowsTheManualBesideTheProgram)
{
    const QString manual = QStringLiteral(PZM_PROGRAM_DIR "/pzm.hlp");
    ShowHelp({manual, HELP_CONTENTS, 1});
    QTextBrowser* window = HelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Растрикон — помощь"));
    const QString text = window->toPlainText();
    for (const char* topic : {"Правила", "Мышь", "Мастер запуска", "Генератор", "Файлы", "Меню"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
    ShowHelp({manual, HELP_CONTEXT, 1});
    EXPECT_TRUE(window->isVisible());
    // Hidden before the failing request, so that the last check shows that a missing file does not
    // bring the window up again.
    window->hide();

    MessageBoxLog boxes;
    ShowHelp({QStringLiteral("/nonexistent/pzm.hlp"), HELP_CONTENTS, 1});
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_TRUE(boxes.Boxes[0].Text.contains(QStringLiteral("/nonexistent/pzm.hlp")));
    EXPECT_FALSE(window->isVisible());
}

// The help file beside the program exists but cannot be read: "Помощь" shows
// the box naming it, and no help window opens.
TEST(Help, UnreadableHelpFileGivesItsBoxAndNoWindow)
{
    // The help file beside this test program, as the one beside pzm.
    const QString manual = SiblingFileName(QStringLiteral("hlp"));
    // QFile::copy does not overwrite, so a file left by an interrupted run would make the copy
    // below fail.
    QFile::remove(manual);
    ASSERT_TRUE(QFile::copy(QStringLiteral(PZM_PROGRAM_DIR "/pzm.hlp"), manual));
    // Used only for its deleter, which removes the copied file when the test ends, also when an
    // ASSERT leaves early. It points to manual, which is declared before it and so is destroyed
    // after it.
    const std::unique_ptr<const QString, void (*)(const QString*)> removed(
        &manual, [](const QString* file) { QFile::remove(*file); });
    // The help window lasts from one test to the next and may still be up, which would spoil the
    // last check. The pointer is null while no window has been made.
    if (QTextBrowser* window = HelpWindow())
        window->hide();
    TForm1 form;
    const UnreadableFiles unreadable({QFileInfo(manual).fileName()});
    MessageBoxLog boxes;
    form.N15Click();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, QStringLiteral("Не удается открыть файл справки ") + manual);
    EXPECT_EQ(boxes.Boxes[0].Caption, QStringLiteral("Помощь"));
    EXPECT_EQ(boxes.Boxes[0].Flags, MB_OK | MB_ICONERROR);
    // Both outcomes are right: no window was ever made when this test runs alone, or one from an
    // earlier test is still hidden.
    EXPECT_TRUE(!HelpWindow() || !HelpWindow()->isVisible());
}

TEST(Help, WindowsFileNamesAreFoundWhateverTheirCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    QFile f(dir.filePath(QStringLiteral("Data/pzm.hlp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const CurrentDirectory current(dir.path());
    // Canonical paths are compared on both sides, so a symbolic link in the temporary folder's
    // path makes no difference. The file has to exist by now, because Qt returns an empty
    // canonical path for a missing one.
    const QString file = QFileInfo(dir.filePath(QStringLiteral("Data/pzm.hlp"))).canonicalFilePath();
    for (const QString& path :
         {QStringLiteral(".\\Data\\Pzm.HLP"), QStringLiteral("data\\pzm.hlp"),
          dir.path() + QStringLiteral("\\DATA\\PZM.hlp")})
        EXPECT_EQ(QFileInfo(FromWindowsPath(path)).canonicalFilePath(), file) << path.toStdString();
    // The only pzm.hlp lies in Data, so nothing here matches in any case. The backslash becomes a
    // slash and the capital P stays.
    EXPECT_EQ(FromWindowsPath(QStringLiteral(".\\Pzm.hlp")), QStringLiteral("./Pzm.hlp"))
        << "nowhere: as written";
}

namespace {

// Runs the real program twice in a network namespace of its own (abstract
// socket names live there), so that no other copy, of the user or of a
// parallel test, takes part: a first copy, and while it runs, second copies
// with other environment variables (no XDG_RUNTIME_DIR, another HOME and
// TMPDIR), with and without a pzm.cfg; as root also a copy of another user.
// The script's lines of "name=value" results are returned.
const char* const TwoStartsScript = R"sh(
prog=$1; a=$2; b=$3; c=$4; other=$5
holders() { grep -c "@pzm-window-$1-" /proc/net/unix; }
wait_holders() {
    i=0
    while [ "$(holders "$1")" -lt "$2" ]; do
        i=$((i + 1)); [ $i -gt 300 ] && return 1; sleep 0.05
    done
}
start() {  # folder, then env settings; run in the background it becomes the program itself
    dir=$1; shift
    cd "$dir" && exec env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen "$@" "$prog" >"$dir/log" 2>&1
}
start "$a" HOME="$a" TMPDIR="$a" XDG_RUNTIME_DIR="$a" & first=$!
wait_holders "$(id -u)" 1 && echo first=holds
for dir in "$b" "$c"; do
    timeout 20 sh -c 'cd "$1" && exec env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen HOME="$1" TMPDIR="$1" "$2" >"$1/log" 2>&1' sh "$dir" "$prog"
    echo "second=$?"
done
kill -0 $first && echo first=running
if [ -n "$other" ]; then
    setpriv --reuid="$other" --regid="$other" --clear-groups \
        env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen HOME="$a" sh -c 'cd "$1" && exec "$2"' sh "$c" "$prog" >/dev/null 2>&1 & third=$!
    wait_holders "$other" 1 && echo other=holds
    kill -0 $third && echo other=running
    kill $third
fi
kill $first
wait
)sh";

// The user who is nobody, for a copy of another user (root only).
constexpr int Nobody = 65534;

} // namespace

TEST(SingleInstance, SecondStartOfTheUserEndsWhateverItsEnvironment)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const bool root = ::geteuid() == 0;
    // Others may pass through the folder but not list it, which lets the copy of another user
    // reach c inside it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner | QFileDevice::ExeOther);
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b")),
                  c = dir.filePath(QStringLiteral("c"));
    for (const QString& folder : {a, b, c}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        // The copy of another user writes its settings and report here.
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    }
    // Folder b gets no settings file on purpose: the last check relies on its absence to show that
    // the second copy wrote none.
    for (const QString& folder : {a, c})
        QFile::copy(QStringLiteral(PZM_TEST_DATA "/pzm-default.cfg"), folder + QStringLiteral("/pzm.cfg"));

    QProcess script;
    // Error output is merged in because the skip below looks for the message of unshare itself
    // there.
    script.setProcessChannelMode(QProcess::MergedChannels);
    // An ordinary user needs --map-root-user to be allowed a network namespace; for root --net is
    // merely given twice. The "sh" after the script becomes $0, so the program is $1, the folders
    // are $2 to $4 and the other user is $5. An empty $5 skips the script's part for that user.
    script.start(QStringLiteral("unshare"),
                 {root ? QStringLiteral("--net") : QStringLiteral("--map-root-user"),
                  QStringLiteral("--net"), QStringLiteral("sh"), QStringLiteral("-c"),
                  QString::fromLatin1(TwoStartsScript), QStringLiteral("sh"),
                  QStringLiteral(PZM_PROGRAM), a, b, c,
                  root ? QString::number(Nobody) : QString()});
    ASSERT_TRUE(script.waitForStarted(10000));
    // Longer than the script's own limits together: two waits of 300 steps of 0.05 s make 30 s,
    // and two second copies of at most 20 s each make 40 s, so 70 s in all.
    ASSERT_TRUE(script.waitForFinished(90000));
    const QString out = QString::fromLocal8Bit(script.readAll());
    if (!root && out.contains(QStringLiteral("unshare:")))
        GTEST_SKIP() << "no network namespace for this user: " << out.toStdString();
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // "second=0" means that the copy ended by itself; timeout would report 124 for one that was
    // still running after 20 s. "first=running" shows that the first copy was not disturbed.
    QStringList expected = {"first=holds", "second=0", "second=0", "first=running"};
    if (root)
        expected << "other=holds" << "other=running";
    EXPECT_EQ(lines, expected) << out.toStdString();
    EXPECT_FALSE(QFile::exists(b + QStringLiteral("/pzm.cfg"))) << "closing down wrote no settings";
}

// In this process: a name held by another process of this user blocks (a
// socket of the test stands for that process), another version's does not,
// nor does a holder of another user.
TEST(SingleInstance, OnlyTheSameCaptionOfTheSameUserBlocks)
{
    // Captions of their own for each run: a caption this process claimed
    // stays claimed.
    static int run = 0;
    ++run;
    const QString caption = QStringLiteral("Растрикон v1.20 run %1 ").arg(run);
    const QString otherVersion = QStringLiteral("Растрикон v1.21 run %1 ").arg(run);
    // Listens on a name (made before a child process changes its user).
    auto hold = [](const QByteArray& name) {
        // Zeroed, so that sun_path begins with the zero byte that marks an abstract name; the
        // caption's name is copied in behind it. The length given to bind stops at the end of the
        // name, since in an abstract name trailing zero bytes would count as part of it.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address),
                         socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
                  0);
        EXPECT_EQ(::listen(fd, 4), 0);
        return fd;
    };
    // Held before the first claim, because a claim that succeeds is kept by this process and the
    // caption could no longer be refused.
    const int other = hold(CaptionSocketName(caption));
    EXPECT_FALSE(ClaimWindowCaption(caption));
    EXPECT_FALSE(ClaimWindowCaption(caption)) << "asked again";
    EXPECT_TRUE(ClaimWindowCaption(otherVersion)) << "another version";
    ::close(other);
    // An abstract name disappears when its last socket is closed, so the same claim that was
    // refused twice now succeeds, and asking again finds it held by this process itself.
    EXPECT_TRUE(ClaimWindowCaption(caption)) << "the holder has ended";
    EXPECT_TRUE(ClaimWindowCaption(caption)) << "held by this process";

    if (::geteuid() != 0)
        return;  // only root can be another user
    // Another user's process holds this user's name for a caption.
    const QString squatted = QStringLiteral("Растрикон v1.20 squatted %1 ").arg(run);
    // The name depends on the user, so it is made here as the parent's user; the child then binds
    // exactly this name under another one.
    const QByteArray name = CaptionSocketName(squatted);
    // The child writes one byte once it is listening, so the parent does not claim the caption
    // before the name is really taken.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first: after giving up root's user id the process could no longer
        // change its group.
        if (::setresgid(Nobody, Nobody, Nobody) != 0 || ::setresuid(Nobody, Nobody, Nobody) != 0)
            ::_exit(2);
        hold(name);
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(3);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    // Blocks until the child's byte arrives; from then on the name is held, and the claim below is
    // decided by who holds it.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_TRUE(ClaimWindowCaption(squatted)) << "held by another user";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

// EXPECT_EXIT runs the block in a child process, so ending it leaves the test program alone. Exit
// code 7 means that Run returned although the box's loop had already used up the queued quit; code
// 3 means that the loop was still running after five seconds.
TEST(ApplicationObject, QuitAskedBeforeTheLoopSurvivesABoxAtStartUp)
{
    EXPECT_EXIT(
        {
            TForm* main;
            Application->CreateForm(main);
            Application->Terminate();
            // A box during start-up: its loop takes the queued quit.
            QEventLoop box;
            QTimer::singleShot(200, &box, &QEventLoop::quit);
            box.exec();
            QTimer::singleShot(5000, [] { std::_Exit(3); });
            Application->Run();
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

// The first Hide counts once. The second comes after Terminate and must not count, so hides stays
// 1 and the code is 7; if the handler ran again, hides would be 2 and the code 4.
TEST(ApplicationObject, HideHandlersDoNotRunWhileClosingDown)
{
    EXPECT_EXIT(
        {
            TForm form;
            int hides = 0;
            QObject::connect(&form, &TForm::OnHide, [&] { ++hides; });
            form.Show();
            form.Hide();
            form.Show();
            Application->Terminate();
            form.Hide();
            std::_Exit(hides == 1 ? 7 : 4);
        },
        ::testing::ExitedWithCode(7), "");
}

// The form created first is the main form, and closing it has to end Run while the second form is
// still up. Code 7 means that it did, 4 that the other form was hidden on the way, and 3 that the
// loop had not ended after five seconds.
TEST(ApplicationObject, ClosingTheMainFormEndsTheProgramWithOtherFormsUp)
{
    EXPECT_EXIT(
        {
            TForm* main;
            TForm* other;
            Application->CreateForm(main);
            Application->CreateForm(other);
            QTimer::singleShot(0, [&] {
                // Run by a zero timer, so both steps happen inside the loop that Run starts and
                // the close ends a loop that is really running.
                other->Show();
                main->Close();
            });
            QTimer::singleShot(5000, [] { std::_Exit(3); });
            Application->Run();
            std::_Exit(other->Visible() ? 7 : 4);
        },
        ::testing::ExitedWithCode(7), "");
}
