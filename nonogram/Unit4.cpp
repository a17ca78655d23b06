/*
 * Opening the window holds the main window's input and puts one congratulation in the memo, picked
 * at random from a file or the built-in one. Hiding it releases the input.
 */
#include "Unit4.h"

#include "RandomSource.h"
#include "TextLines.h"
#include "Unit1.h"

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* parent) : TForm(parent)
{
    setupUi(this);
}

QString TForm4::Congratulation(const QString& path)
{
    const std::optional<QString> text =
        PickNumberedText(path, CongratulationLineLimit, [](int count) {
            // With no texts the pick is 0; the 1 added below keeps a real pick apart from that.
            if (count <= 0)
                return 0;
            SeedRandomFromClock();
            return RandomBelow(count) + 1;
        });
    return text ? *text : QStringLiteral("ПОЗДРАВЛЯЕМ С ВЫИГРЫШЕМ! ПОПРОБУЙТЕ СЛОЖНЕЕ...");
}

void TForm4::FormShow()
{
    if (Form1)
        Form1->HoldInput(this);
    Memo1->Clear();
    Memo1->AddLine(Congratulation(SiblingFileName(QStringLiteral("min"))));
}

// Every showing is centred on the main window anew.
void TForm4::FormHide()
{
    if (Form1)
        Form1->ReleaseInput(this);
    setPosition(poMainFormCenter);
}

void TForm4::Button1Click()
{
    Hide();
}
