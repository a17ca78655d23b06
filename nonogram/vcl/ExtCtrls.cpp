/*
 * Draws a bitmap inside a widget and turns mouse events into signals. Drawing on the bitmap's
 * canvas calls back into the control, which schedules a repaint; painting then works out where the
 * picture lies and copies or scales it there. The mouse signals go out through one wrapper that
 * counts the handlers running, so that a handler may free the very control that called it.
 */
#include "vcl/ExtCtrls.h"

#include "vcl/Forms.h"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    // The right button is a mouse button like the others here, not a menu key.
    setContextMenuPolicy(Qt::PreventContextMenu);
    Bitmap.Canvas().OnChange = [this](const QRect& r) { PictureChanged(r); };
}

TImage::~TImage()
{
    // Bitmap is destroyed only after this body, and its callback holds this object, so the link is
    // cut first.
    Bitmap.Canvas().OnChange = nullptr;
}

void TImage::SetPicture(const QImage& image)
{
    Bitmap.Assign(image);
    if (AutoSizeOn && !Bitmap.Empty())
        resize(Bitmap.Width(), Bitmap.Height());
    update();
}

QPixmap TImage::PicturePixmap() const
{
    return QPixmap::fromImage(Bitmap.ToImage());
}

TCanvas& TImage::Canvas()
{
    if (Bitmap.Empty())
        Bitmap.SetSize(width(), height());
    return Bitmap.Canvas();
}

void TImage::setStretch(bool on)
{
    StretchOn = on;
    update();
}

void TImage::setCenter(bool on)
{
    CenterOn = on;
    update();
}

void TImage::setAutoSize(bool on)
{
    AutoSizeOn = on;
    if (on && !Bitmap.Empty())
        resize(Bitmap.Width(), Bitmap.Height());
}

void TImage::Release()
{
    // Deleting now would pull the object from under a handler still running; Deliver frees it once
    // the depth is back to 0.
    if (HandlerDepth > 0) {
        hide();
        ReleasePending = true;
    } else {
        delete this;
    }
}

// Stretching wins over centring. Centred, a picture 40 wide in a control 100 wide starts at x =
// 30; one 140 wide starts at -20 and loses both edges.
QRect TImage::PictureRect() const
{
    if (Bitmap.Empty())
        return QRect();
    if (StretchOn)
        return rect();
    if (CenterOn)
        return QRect((width() - Bitmap.Width()) / 2, (height() - Bitmap.Height()) / 2,
                     Bitmap.Width(), Bitmap.Height());
    return QRect(0, 0, Bitmap.Width(), Bitmap.Height());
}

// The changed area is in picture pixels, which match the control's only at 1:1 from the top left
// corner.
void TImage::PictureChanged(const QRect& r)
{
    if (StretchOn || CenterOn)
        update();
    else
        update(r);
}

void TImage::paintEvent(QPaintEvent* e)
{
    if (Bitmap.Empty())
        return;
    QPainter p(this);
    QRect target = PictureRect();
    if (target.size() == Bitmap.ToImage().size()) {
        // With the picture at (30, 20), a dirty corner at (35, 25) reads from picture pixel (5,
        // 5).
        QRect dirty = e->rect().intersected(target);
        p.drawImage(dirty.topLeft(), Bitmap.ToImage(), dirty.translated(-target.topLeft()));
    } else {
        // Enlarged pictures keep their square pixels; reduced ones are
        // smoothed so that thin lines do not drop out.
        if (target.width() < Bitmap.Width() || target.height() < Bitmap.Height())
            p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, Bitmap.ToImage());
    }
}

template <class Emit> void TImage::Deliver(Emit emitSignal)
{
    ++HandlerDepth;
    RunHandler(emitSignal);
    --HandlerDepth;
    // A handler that runs an event loop can let further mouse events in, so only the outermost
    // call may free the control.
    if (HandlerDepth == 0 && ReleasePending)
        deleteLater();
}

void TImage::mousePressEvent(QMouseEvent* e)
{
    TMouseButton b;
    if (!MouseButtonOf(e->button(), b))
        return;
    const TShiftState s = ShiftStateOf(e->modifiers(), e->buttons());
    const QPoint p = e->position().toPoint();
    Deliver([&] { emit OnMouseDown(b, s, p.x(), p.y()); });
}

// The second press of a double click is a press like any other: painting
// and clue clicks do not tell them apart.
void TImage::mouseDoubleClickEvent(QMouseEvent* e)
{
    TMouseButton b;
    if (!MouseButtonOf(e->button(), b))
        return;
    const TShiftState s = ShiftStateOf(e->modifiers(), e->buttons()) | ssDouble;
    const QPoint p = e->position().toPoint();
    Deliver([&] { emit OnMouseDown(b, s, p.x(), p.y()); });
}

void TImage::mouseMoveEvent(QMouseEvent* e)
{
    const TShiftState s = ShiftStateOf(e->modifiers(), e->buttons());
    const QPoint p = e->position().toPoint();
    Deliver([&] { emit OnMouseMove(s, p.x(), p.y()); });
}

void TImage::mouseReleaseEvent(QMouseEvent* e)
{
    TMouseButton b;
    if (!MouseButtonOf(e->button(), b))
        return;
    const TShiftState s = ShiftStateOf(e->modifiers(), e->buttons());
    const QPoint p = e->position().toPoint();
    // Taken before the signal, because an OnMouseUp handler may resize the control.
    const bool inside = rect().contains(p);
    Deliver([&] {
        emit OnMouseUp(b, s, p.x(), p.y());
        if (inside)
            emit OnClick();
    });
}
