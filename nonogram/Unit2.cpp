#include "Unit2.h"

#include <QGuiApplication>

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : TForm(parent)
{
    setupUi(this);
    connect(ProgressBar1, &QProgressBar::valueChanged, ProgressBar1,
            [this] { ProgressBar1->repaint(); });
}

void TForm2::Show()
{
    const bool wasVisible = Visible();
    TForm::Show();
    if (wasVisible)
        return;
    // Let the window system map the window, then paint it now.
    QGuiApplication::sync();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void TForm2::FormShow()
{
    ProgressBar1->SetPosition(0);
}
