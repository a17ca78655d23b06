/*
 * Shows a tip of the day when the window opens and stores the start-up choice when it closes.
 * Showing it holds the main window's input and sets the checkbox from the options form; hiding it
 * writes the choice back there before the input is released.
 */
#include "Unit8.h"

#include "OptionsUnit.h"
#include "RandomSource.h"
#include "TextLines.h"
#include "Unit1.h"

TTipsForm* TipsForm = nullptr;

TTipsForm::TTipsForm(QWidget* parent) : TForm(parent)
{
    setupUi(this);
    Image1->SetPicture(QImage(QStringLiteral(":/pictures/tips.xpm")));
}

QString TTipsForm::Tip(const QString& path)
{
    const std::optional<QString> text = PickNumberedText(path, TipLineLimit, [](int count) {
        // A count of 0 would make the remainder below a division by zero.
        if (count == 0)
            return 0;
        // For a count of -5 the remainder runs from 0 to 4, giving tips 1 to 5.
        SeedRandomFromClock();
        // The remainder takes the sign of the dividend, which is never negative.
        return ShortRandom() % count + 1;
    });
    return text ? *text
                : QStringLiteral("Невозможно загрузить файл с советами дня. "
                                 "Возможно, требуется переустановить игру.");
}

void TTipsForm::FormShow()
{
    if (Form1)
        Form1->HoldInput(this);
    Memo1->Clear();
    Memo1->AddLine(Tip(SiblingFileName(QStringLiteral("tip"))));
    if (OptionsForm)
        CheckBox1->SetChecked(OptionsForm->bTipsWindow != 0);
}

// The box takes effect here, and pzm.cfg is written with all three settings.
void TTipsForm::FormHide()
{
    if (OptionsForm) {
        OptionsForm->CheckBox1->SetChecked(CheckBox1->Checked());
        OptionsForm->bTipsWindow = CheckBox1->Checked() ? 1 : 0;
        OptionsForm->SaveOptions(QStringLiteral("pzm.cfg"));
    }
    if (Form1)
        Form1->ReleaseInput(this);
}

void TTipsForm::Button2Click()
{
    Hide();
}
