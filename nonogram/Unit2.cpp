#include "Unit2.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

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
    // Wait a moment for the window system to put the window on the screen
    // (no input is taken meanwhile), then paint it now.
    QElapsedTimer waited;
    waited.start();
    do {
        QGuiApplication::sync();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    } while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 300);
    repaint();
}

void TForm2::FormShow()
{
    ProgressBar1->SetPosition(0);
}
