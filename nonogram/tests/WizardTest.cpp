// The start wizard: its description, the controls of its two choices, its
// three error boxes and its four ways to begin.
#include "TestSupport.h"

#include "Unit3.h"
#include "Unit5.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using Rows = std::vector<std::string>;

// A main window with a puzzle, the progress window, the generator and the
// wizard, in an empty current directory.
class Wizard : public BoardFixture {
protected:
    // The base fixture goes first because Open and the changes below need its main window. The
    // global Form3 and Form5 are pointed at this test's own windows, and the old values are kept
    // for TearDown.
    void SetUp() override
    {
        BoardFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        saved3 = Form3;
        saved5 = Form5;
        Form3 = generator = new TForm3;
        Form5 = wizard = new TForm5;
        // The main window has had its first showing (which opens the wizard).
        form->FirstShow = 0;
        Open({"#.#", "##."});
    }
    void TearDown() override
    {
        // Both windows are deleted while the main window still exists, then the globals get their
        // old values back before the base fixture ends. A pointer that was never set is null, and
        // deleting it does nothing.
        delete wizard;
        delete generator;
        Form3 = saved3;
        Form5 = saved5;
        BoardFixture::TearDown();
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Which of the controls are enabled, in a fixed order.
    std::vector<bool> Enabled() const
    {
        // The first five belong to the new game choice and the last three to the saved game
        // choice. The two expected lists below the class use this same order, so a control added
        // here needs a value in both.
        return {wizard->RadioGroup1->isEnabled(), wizard->Edit1->isEnabled(),
                wizard->Edit2->isEnabled(),       wizard->Button4->isEnabled(),
                wizard->Button5->isEnabled(),     wizard->RadioGroup2->isEnabled(),
                wizard->Edit3->isEnabled(),       wizard->Button6->isEnabled()};
    }

    // Must stay declared before current, whose initializer reads dir.path(). Members are destroyed
    // in reverse, so current is gone before the directory is deleted.
    QTemporaryDir dir;
    CurrentDirectory current{dir.path()};
    TForm3* generator = nullptr;
    TForm5* wizard = nullptr;
    TForm3* saved3 = nullptr;
    TForm5* saved5 = nullptr;
};

const std::vector<bool> NewGameControls = {true, true, true, true, true, false, false, false};
const std::vector<bool> SavedGameControls = {false, false, false, false, false, true, true, true};

} // namespace

TEST_F(Wizard, Description)
{
    EXPECT_EQ(wizard->Caption(), QStringLiteral("Мастер запуска игры"));
    EXPECT_EQ(wizard->BorderStyle(), TForm::bsNone);
    EXPECT_EQ(wizard->FormStyle(), TForm::fsStayOnTop);
    // This holds only before the first closing: the next test finds poMainFormCenter once
    // Button2Click has run.
    EXPECT_EQ(wizard->Position(), TForm::poScreenCenter);
    EXPECT_EQ(wizard->ClientWidth(), 514);
    EXPECT_EQ(wizard->ClientHeight(), 295);
    EXPECT_TRUE(wizard->RadioButton1->Checked());
    EXPECT_TRUE(wizard->RadioButton1->font().bold());
    EXPECT_TRUE(wizard->RadioButton2->font().bold());
    EXPECT_EQ(wizard->RadioButton2->text(), QStringLiteral("Продолжить игру"));
    EXPECT_EQ(wizard->RadioGroup1->Items(),
              (QStringList{QStringLiteral("Генерация нового кроссворда"),
                           QStringLiteral("Загрузка кроссворда из файла-кроссворда"),
                           QStringLiteral("Импорт кроссворда из файла-картинки BMP")}));
    EXPECT_EQ(wizard->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(wizard->RadioGroup2->Items(), QStringList{QStringLiteral("Загрузить игру из файла:")});
    EXPECT_EQ(wizard->RadioGroup2->ItemIndex(), 0);
    EXPECT_EQ(wizard->Button1->text(), QStringLiteral("Вперед!"));
    EXPECT_TRUE(wizard->Button1->font().bold());
    EXPECT_EQ(wizard->Edit3->geometry(), QRect(176, 216, 289, 21));
    EXPECT_EQ(wizard->Button6->geometry(), QRect(472, 216, 25, 17));
    for (TImage* image : {wizard->Image1, wizard->Image2}) {
        EXPECT_EQ(image->Picture().Width(), 33);
        EXPECT_EQ(image->Picture().Height(), 33);
    }
    // The edits and buttons lie over the radio groups and stay clickable.
    wizard->Show();
    // childAt passes over hidden widgets, so the wizard has to be shown first. It returns the
    // topmost child at the point, which would be the radio group if that lay over the edit.
    EXPECT_EQ(wizard->centralWidget()->childAt(wizard->Edit1->geometry().center()), wizard->Edit1);
}

TEST_F(Wizard, ShowingChoosesANewGameAndKeepsTheNames)
{
    wizard->Show();
    // While the wizard is up the main window takes no input; closing it gives the input back, as
    // checked further down.
    EXPECT_FALSE(form->InputEnabled());
    EXPECT_EQ(Enabled(), NewGameControls);
    wizard->RadioButton2->click();
    EXPECT_EQ(Enabled(), SavedGameControls);
    wizard->RadioButton1->click();
    EXPECT_EQ(Enabled(), NewGameControls);

    // Leaves the wizard in a state that differs from its defaults in every respect checked after
    // the second Show: two names, item 2 and the saved game choice. Only the choice may fall back;
    // the names and the item must survive.
    wizard->Edit1->SetText(QStringLiteral("a.pzk"));
    wizard->Edit3->SetText(QStringLiteral("b.pzm"));
    wizard->RadioGroup1->setItemIndex(2);
    wizard->RadioButton2->click();
    wizard->Button2Click();
    EXPECT_FALSE(wizard->Visible());
    EXPECT_TRUE(form->InputEnabled());
    EXPECT_EQ(wizard->Position(), TForm::poMainFormCenter);

    wizard->Show();
    EXPECT_TRUE(wizard->RadioButton1->Checked());
    EXPECT_EQ(Enabled(), NewGameControls);
    EXPECT_EQ(wizard->Edit1->Text(), QStringLiteral("a.pzk"));
    EXPECT_EQ(wizard->Edit3->Text(), QStringLiteral("b.pzm"));
    EXPECT_EQ(wizard->RadioGroup1->ItemIndex(), 2);
}

TEST_F(Wizard, EmptyNamesShowTheirBoxesAroundAHiddenWizard)
{
    // For a saved game the item is not used, since only the radio button is clicked. No case
    // enters a name, so each edit is still empty when Button1Click runs.
    struct Case {
        bool savedGame;
        int item;
        const char* text;
    } cases[] = {
        {false, 1, "Ошибка! Не введено имя файла для загрузки кроссворда!"},
        {false, 2, "Ошибка! Не введено имя файла-картинки для импорта!"},
        {true, 0, "Не введено имя файла для загрузки!"},
    };
    for (const Case& k : cases) {
        wizard->Show();
        if (k.savedGame)
            wizard->RadioButton2->click();
        else
            wizard->RadioGroup1->setItemIndex(k.item);
        // Taken before the box to compare with the state after it. An ordinary Show goes back to
        // the new game choice, but the return from an error box must keep what the user chose.
        const std::vector<bool> controls = Enabled();
        bool hiddenDuringBox = false, mainDisabledDuringBox = false;
        // The handler runs inside Button1Click, in place of a real box, so it is the one spot
        // where the state during the box can be seen. It holds references to locals of this loop
        // pass and is therefore replaced right after the call.
        TMessageBoxHandler previous = SetMessageBoxHandler([&](const TMessageBoxRequest& r) {
            EXPECT_EQ(r.Text, QString::fromUtf8(k.text));
            EXPECT_EQ(r.Caption, QStringLiteral("Ошибка!"));
            // The flags are compared as a whole, so an icon flag added to the box would fail here
            // too.
            EXPECT_EQ(r.Flags, MB_OK);
            hiddenDuringBox = !wizard->Visible();
            mainDisabledDuringBox = !form->InputEnabled();
            return IDOK;
        });
        wizard->Button1Click();
        SetMessageBoxHandler(previous);
        EXPECT_TRUE(hiddenDuringBox && mainDisabledDuringBox) << k.text;
        EXPECT_TRUE(wizard->Visible());
        EXPECT_FALSE(form->InputEnabled());
        EXPECT_EQ(wizard->ShowingError, 0);
        EXPECT_EQ(wizard->RadioButton2->Checked(), k.savedGame) << "the choice stays";
        EXPECT_EQ(Enabled(), controls);
        // Three is the width of the fixture's own puzzle, "#.#" over "##.".
        EXPECT_EQ(form->PuzzleWidth(), 3) << "nothing loaded";
        wizard->Button2Click();
        EXPECT_TRUE(form->InputEnabled()) << "Отмена after the box";
    }
}

// Each way in has a puzzle of its own size: 5 by 2 for the crossword, 4 by 3 for the game, 2 by 4
// for the picture and 3 by 2 for the one already open. Width and height alone thus tell which file
// was loaded.
TEST_F(Wizard, FourWaysToBegin)
{
    // Files of three other puzzles.
    Open({"##..#", "#...#"});
    WriteAll(Path("p.pzk"), form->CrosswordFileBytes());
    Open({"####", "#..#", "#..#"});
    // The marks differ from the puzzle's own cells, so finding them again at the end shows that
    // the saved marks were read and not the solution.
    SetMarks(*form, {"#x..", "....", "...#"});
    WriteAll(Path("g.pzm"), form->GameFileBytes());
    ASSERT_TRUE(PictureFrom({"#.", "##", ".#", "##"}).save(Path("i.bmp"), "BMP"));
    Open({"#.#", "##."});

    struct Case {
        const char* name;
        // Runs after Show, because showing the wizard selects the new game choice and would undo a
        // saved game choice made earlier.
        std::function<void()> choose;
        int width, height;  // 0: the generator opens instead
    } cases[] = {
        {"generator", [&] { wizard->RadioGroup1->setItemIndex(0); }, 0, 0},
        {"crossword", [&] { wizard->RadioGroup1->setItemIndex(1);
                            wizard->Edit1->SetText(Path("p.pzk")); }, 5, 2},
        {"picture", [&] { wizard->RadioGroup1->setItemIndex(2);
                          wizard->Edit2->SetText(Path("i.bmp")); }, 2, 4},
        {"game", [&] { wizard->RadioButton2->click();
                       wizard->Edit3->SetText(Path("g.pzm")); }, 4, 3},
    };
    for (const Case& k : cases) {
        // Starts every case from the 3 by 2 puzzle, so that a size left by the case before cannot
        // pass for a successful load.
        Open({"#.#", "##."});
        wizard->Show();
        k.choose();
        wizard->Button1Click();
        EXPECT_FALSE(wizard->Visible()) << k.name;
        // The generator case loads nothing yet: the input passes from the wizard to the generator,
        // and leaving that with Button2Click keeps the puzzle 3 wide. The size checks below do not
        // apply to it.
        if (k.width == 0) {
            EXPECT_TRUE(generator->Visible());
            EXPECT_FALSE(form->InputEnabled()) << "the generator has the input";
            generator->Button2Click();
            EXPECT_EQ(form->PuzzleWidth(), 3);
            continue;
        }
        EXPECT_TRUE(form->Visible()) << k.name;
        EXPECT_TRUE(form->InputEnabled()) << k.name;
        EXPECT_EQ(form->PuzzleWidth(), k.width) << k.name;
        EXPECT_EQ(form->PuzzleHeight(), k.height) << k.name;
    }
    // Reads what the last case left in the main window, so the "game" row has to stay at the end
    // of the table.
    EXPECT_EQ(Marks(*form), (Rows{"#x..", "....", "...#"})) << "exactly the game that was saved";
    // Typed names also reach the main window's dialogs, which start from their FileName the next
    // time they open. The crossword's name is still there although two more cases ran after it.
    EXPECT_EQ(form->OpenDialog2->FileName, Path("g.pzm"));
    EXPECT_EQ(form->OpenDialog3->FileName, Path("p.pzk"));
}

TEST_F(Wizard, BrowseButtonsFillTheNameAndSelectTheirWay)
{
    // The game is saved while it has no marks, and marks are set only afterwards. Loading the file
    // at the end must therefore clear them, which gives "..." twice and proves that the load took
    // place.
    WriteAll(Path("g.pzm"), form->GameFileBytes());
    SetMarks(*form, {"#x.", "..#"});
    wizard->Show();
    struct Case {
        QPushButton* button;
        const char* dialog;
        TEdit* edit;
        TRadioGroup* group;
        int item;
    } cases[] = {
        {wizard->Button4, "OpenDialog3", wizard->Edit1, wizard->RadioGroup1, 1},
        {wizard->Button5, "OpenDialog1", wizard->Edit2, wizard->RadioGroup1, 2},
        {wizard->Button6, "OpenDialog2", wizard->Edit3, wizard->RadioGroup2, 0},
    };
    for (const Case& k : cases) {
        // Button6 is disabled under the new game choice, and click() does nothing on a disabled
        // button. Its row comes last, so the saved game choice is still on for Button1Click after
        // the loop.
        if (k.group == wizard->RadioGroup2)
            wizard->RadioButton2->click();
        // With no item selected, a selection seen later can only come from the browse button.
        k.group->setItemIndex(-1);
        {
            // An empty name counts as a cancelled dialog: neither the edit nor the selected item
            // may change. The inner block ends this log before the next one is set up.
            FileDialogLog cancelled({QString()});
            k.button->click();
            ASSERT_EQ(cancelled.Requests.size(), 1u);
            EXPECT_EQ(cancelled.Requests[0].Name, QString::fromLatin1(k.dialog));
        }
        EXPECT_TRUE(k.edit->Text().isEmpty());
        EXPECT_EQ(k.group->ItemIndex(), -1);
        // One file serves all three buttons, whatever its type, because a browse button only fills
        // in the name and selects the item; nothing is read until Button1Click.
        FileDialogLog chosen({Path("g.pzm")});
        k.button->click();
        EXPECT_EQ(k.edit->Text(), Path("g.pzm")) << k.dialog;
        EXPECT_EQ(k.group->ItemIndex(), k.item) << k.dialog;
    }
    // The game chosen with its button loads like a typed one.
    wizard->Button1Click();
    EXPECT_EQ(Marks(*form), (Rows{"...", "..."}));
    EXPECT_FALSE(wizard->Visible());
}

// The wizard stays on top of the main window, whose dialogs its "..." buttons
// run: each dialog opens over the wizard and stays on top as well, so that
// the wizard does not hide it.
TEST_F(Wizard, BrowseDialogsOpenAboveTheWizard)
{
    form->Show();
    wizard->Show();
    // With an empty handler TOpenDialog::Execute no longer takes a scripted answer and goes on to
    // build its QFileDialog.
    const TFileDialogHandler previous = SetFileDialogHandler({});  // the real dialogs
    for (QPushButton* button : {wizard->Button4, wizard->Button5, wizard->Button6}) {
        // What the dialog shows itself as, seen while it is up.
        int dialogs = 0;
        QWidget* owner = nullptr;
        bool onTop = false;
        QTimer poll;
        // button->click() does not return until the dialog has closed, so the checks are made from
        // a timer that fires in the dialog's own event loop. Rejecting the dialog ends that loop.
        // A rejected dialog is hidden and is not counted again by later ticks, hence exactly one
        // is expected.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                    ++dialogs;
                    owner = dialog->parentWidget();
                    onTop = dialog->windowFlags() & Qt::WindowStaysOnTopHint;
                    dialog->reject();
                }
        });
        poll.start(10);
        if (button == wizard->Button6)
            wizard->RadioButton2->click();
        // The user clicks in the wizard.
        wizard->activateWindow();
        // DialogOwner asks for the active window, so the activation has to be processed before the
        // click. Otherwise the main window, to which the dialogs belong, could become the owner.
        QCoreApplication::processEvents();
        button->click();
        poll.stop();
        ASSERT_EQ(dialogs, 1) << button->objectName().toStdString();
        EXPECT_EQ(owner, wizard) << "the dialog belongs to the wizard";
        EXPECT_TRUE(onTop);
    }
    SetFileDialogHandler(previous);
    wizard->Hide();
}

// Unlike an empty name, a name that cannot be opened does not bring the wizard back: the wizard
// closes, one box with the caption "Error!" appears, and the main window has the input again with
// its old puzzle.
TEST_F(Wizard, AFileThatCannotBeReadIsReportedByItsLoader)
{
    wizard->Show();
    wizard->RadioGroup1->setItemIndex(1);
    wizard->Edit1->SetText(Path("missing.pzk"));
    MessageBoxLog boxes;
    wizard->Button1Click();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Caption, QStringLiteral("Error!"));
    EXPECT_FALSE(wizard->Visible());
    EXPECT_TRUE(form->InputEnabled());
    EXPECT_EQ(form->PuzzleWidth(), 3);
}
