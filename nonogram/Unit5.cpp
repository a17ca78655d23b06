/*
 * Runs the start wizard, from choosing a source to handing it to the main window or the generator
 * dialog. Two radio buttons switch between the new-game and saved-game controls, the file buttons
 * fill the path fields, and Button1Click acts on the choice. Opening the wizard holds the main
 * window's input and hiding it releases it, except while ShowingError marks the brief hide around
 * an error box.
 */
#include "Unit5.h"

#include "Unit1.h"
#include "Unit3.h"
#include "vcl/Dialogs.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : TForm(parent)
{
    setupUi(this);
}

void TForm5::ChooseNewGame(bool newGame)
{
    RadioGroup1->setEnabled(newGame);
    Edit1->setEnabled(newGame);
    Edit2->setEnabled(newGame);
    Button4->setEnabled(newGame);
    Button5->setEnabled(newGame);
    RadioGroup2->setEnabled(!newGame);
    Edit3->setEnabled(!newGame);
    Button6->setEnabled(!newGame);
}

void TForm5::FormShow()
{
    // Coming back from an error box must not reset the choice: after a complaint about an empty
    // Edit3, the wizard would otherwise return with the new-game half selected.
    if (ShowingError)
        return;
    if (Form1)
        Form1->HoldInput(this);
    RadioButton1->SetChecked(true);
    ChooseNewGame(true);
    ShowingError = 0;
}

void TForm5::FormHide()
{
    if (!ShowingError && Form1)
        Form1->ReleaseInput(this);
    setPosition(poMainFormCenter);
}

void TForm5::RadioButton1Click()
{
    ChooseNewGame(true);
}

void TForm5::RadioButton2Click()
{
    ChooseNewGame(false);
}

void TForm5::Button2Click()
{
    Hide();
}

void TForm5::Button4Click()
{
    if (Form1->OpenDialog3->Execute()) {
        Edit1->SetText(Form1->OpenDialog3->FileName);
        // Picking a file also selects its entry, index 1, which Button1Click reads to load a
        // crossword.
        RadioGroup1->setItemIndex(1);
    }
}

void TForm5::Button5Click()
{
    if (Form1->OpenDialog1->Execute()) {
        Edit2->SetText(Form1->OpenDialog1->FileName);
        RadioGroup1->setItemIndex(2);
    }
}

void TForm5::Button6Click()
{
    if (Form1->OpenDialog2->Execute()) {
        Edit3->SetText(Form1->OpenDialog2->FileName);
        RadioGroup2->setItemIndex(0);
    }
}

// The wizard steps aside for the box and comes back with its settings; the
// main window stays disabled throughout.
void TForm5::ShowError(const QString& text)
{
    // Set before Hide and cleared only after Show, since both handlers read it.
    ShowingError = 1;
    Hide();
    MessageBox(text, QStringLiteral("Ошибка!"));
    Show();
    ShowingError = 0;
}

void TForm5::Button1Click()
{
    if (RadioButton1->Checked()) {
        switch (RadioGroup1->ItemIndex()) {
        case 0:
            Hide();
            if (Form3)
                Form3->Show();
            break;
        case 1:
            if (Edit1->Text().isEmpty()) {
                ShowError(QStringLiteral("Ошибка! Не введено имя файла для загрузки кроссворда!"));
                break;
            }
            // LoadCrossword takes no path, so a name typed by hand is passed through the dialog's
            // FileName.
            Form1->OpenDialog3->FileName = Edit1->Text();
            Hide();
            Form1->Show();
            Form1->LoadCrossword();
            break;
        case 2:
            if (Edit2->Text().isEmpty()) {
                ShowError(QStringLiteral("Ошибка! Не введено имя файла-картинки для импорта!"));
                break;
            }
            Hide();
            Form1->Show();
            Form1->ImportPicture(Edit2->Text());
            break;
        default:
            break;
        }
        return;
    }
    if (Edit3->Text().isEmpty()) {
        ShowError(QStringLiteral("Не введено имя файла для загрузки!"));
        return;
    }
    Form1->OpenDialog2->FileName = Edit3->Text();
    Hide();
    Form1->Show();
    Form1->LoadGame();
}
