// The image control: shows its picture at 1:1 (or stretched) and reports mouse
// presses, moves (also with no button held) and releases in image pixels.
#pragma once

#include "vcl/Controls.h"
#include "vcl/Graphics.h"

#include <QPixmap>
#include <QWidget>

class TImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)
    Q_PROPERTY(bool Center READ Center WRITE setCenter)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    // The picture stored in the form description.
    Q_PROPERTY(QPixmap Picture READ PicturePixmap WRITE setPicture)

public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    // The picture; empty until something is drawn or assigned.
    TBitmap& Picture() { return Bitmap; }
    const TBitmap& Picture() const { return Bitmap; }
    // Replaces the picture (an AutoSize image takes its size).
    void SetPicture(const QImage& image);
    QPixmap PicturePixmap() const;
    void setPicture(const QPixmap& pixmap) { SetPicture(pixmap.toImage()); }
    // The canvas of the picture; a control without a picture first gets a white
    // one of the control's size.
    TCanvas& Canvas();

    bool Stretch() const { return StretchOn; }
    void setStretch(bool on);
    bool Center() const { return CenterOn; }
    void setCenter(bool on);
    bool AutoSize() const { return AutoSizeOn; }
    void setAutoSize(bool on);

    // Frees the control. While one of its own mouse handlers is running it is
    // hidden at once and freed when the handler has returned.
    void Release();

signals:
    void OnMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void OnMouseMove(TShiftState Shift, int X, int Y);
    void OnMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void OnClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void PictureChanged(const QRect& r);
    template <class Emit> void Deliver(Emit emitSignal);
    QRect PictureRect() const;

    TBitmap Bitmap;
    bool StretchOn = false;
    bool CenterOn = false;
    bool AutoSizeOn = false;
    int HandlerDepth = 0;
    bool ReleasePending = false;
};
