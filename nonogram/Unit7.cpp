#include "Unit7.h"

#include "Unit1.h"

#include <QVBoxLayout>

#include <algorithm>

TForm7* Form7 = nullptr;

TForm7::TForm7(QWidget* parent) : TForm(parent)
{
    setupUi(this);
    // The picture fills the client area.
    auto* layout = new QVBoxLayout(centralWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Picture);
    move(247, 113);
}

// The picture the puzzle was built from (the last generated or imported
// one, whatever was loaded from a file since), shown anew at every showing.
void TForm7::FormShow()
{
    TBitmap source;
    if (Form1) {
        const TImage* backup = Form1->BackupPicture;
        source = backup->Picture();
        if (source.Empty()) {
            // No picture yet: the empty image of the main window's description.
            source.SetSize(backup->width(), backup->height());
        }
    }
    const int w = source.Width(), h = source.Height();
    // Never narrower than its title bar needs, so that the caption and the
    // close button stay whole however small the picture; the picture is
    // stretched over the whole client area.
    const int narrowest = TitleBarMinimumWidth();
    setMinimumWidth(narrowest);
    SetClientSize(std::max(4 * w, narrowest), 4 * h);

    delete Picture;
    auto* picture = new TImage(centralWidget());
    picture->setObjectName(QStringLiteral("Picture"));
    picture->resize(w, h);
    picture->Canvas().SetPixel(0, 0, clWhite);
    picture->setStretch(true);
    picture->setCenter(true);
    centralWidget()->layout()->addWidget(picture);
    picture->show();
    Picture = picture;
    if (w > 0 && h > 0)
        Picture->Canvas().Draw(0, 0, source);

    if (Form1)
        Form1->HoldInput(this);
}

void TForm7::FormHide()
{
    if (Form1)
        Form1->ReleaseInput(this);
}
