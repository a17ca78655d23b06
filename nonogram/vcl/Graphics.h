// Colours, pens, brushes, fonts, bitmaps and the canvas, with the drawing rules
// the program's drawing code is written against:
//  - colours are 0x00BBGGRR values (0xFF0000 is blue);
//  - MoveTo/LineTo leave out the end point of a line;
//  - Rectangle and FillRect leave out the right and bottom edge;
//  - TextOut puts the top of the text cell at y and paints the cell's
//    background with the brush colour.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;

// Conversion between colour values and the pixels of a QImage.
constexpr QRgb ColorToRgb(TColor c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr TColor RgbToColor(QRgb p)
{
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

struct TPen {
    TColor Color = clBlack;
};

enum TBrushStyle { bsSolid, bsClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Height > 0 is the height of the text cell in pixels, Height < 0 the height of
// the characters (the em size).
struct TFont {
    QString Name = QStringLiteral("MS Sans Serif");
    int Height = -11;
    TFontPitch Pitch = fpDefault;
    int PixelsPerInch = 96;
    TColor Color = clBlack;
    unsigned Style = 0;

    QFont ToQFont() const;
    // Height in pixels of the text cell TextOut paints.
    int CellHeight() const;
};

class TBitmap;

// The size a picture file gives in its header, without reading the pixels;
// invalid when the file cannot tell.
QSize PictureFileSize(const QString& fileName);

class TCanvas {
public:
    explicit TCanvas(QImage* target);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;
    QPoint PenPos;

    int Width() const;
    int Height() const;

    TColor Pixel(int x, int y) const;            // -1 (0xFFFFFFFF) outside
    void SetPixel(int x, int y, TColor color);

    void MoveTo(int x, int y);
    void LineTo(int x, int y);                   // the end point is not painted
    void Rectangle(int x1, int y1, int x2, int y2);  // pen outline, brush inside
    void FillRect(const TRect& r);               // brush only
    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    // Copies a picture with its top-left corner at (x, y), clipped to the canvas.
    void Draw(int x, int y, const TBitmap& source);
    // Copies a picture stretched into the rectangle.
    void StretchDraw(const TRect& r, const TBitmap& source);

    // Called with the changed area after each drawing operation.
    std::function<void(const QRect&)> OnChange;

private:
    friend class TBitmap;
    void Changed(const QRect& r);
    void FillSpan(int x1, int y1, int x2, int y2, QRgb color);  // [x1,x2) x [y1,y2)
    // The pixels of a 32-bit image with its top-left corner at (x, y), clipped.
    void CopyPixels(int x, int y, const QImage& source);
    QImage* Target;
};

// An off-screen picture: a QImage of 32-bit pixels with its canvas.
class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);

    int Width() const { return Image.width(); }
    int Height() const { return Image.height(); }
    bool Empty() const { return Image.isNull(); }
    // New size; the picture is white afterwards.
    void SetSize(int width, int height);
    TCanvas& Canvas() { return CanvasObject; }
    const TCanvas& Canvas() const { return CanvasObject; }

    const QImage& ToImage() const { return Image; }
    // Row y of the picture, Width() pixels; writes through it bypass the
    // canvas and its change notification.
    QRgb* ScanLine(int y) { return reinterpret_cast<QRgb*>(Image.scanLine(y)); }
    const QRgb* ScanLine(int y) const { return reinterpret_cast<const QRgb*>(Image.constScanLine(y)); }
    // Takes a picture (any format) and keeps it as 32-bit pixels.
    void Assign(const QImage& image);

    // Reads a picture file (its name found whatever the case of its letters):
    // BMP of any depth, or another format Qt reads (told by the content).
    // Throws Exception when the file cannot be read, also for a BMP file that
    // holds fewer pixels than its header announces; the picture is unchanged
    // then.
    void LoadFromFile(const QString& fileName);
    // Writes the picture as a 24-bit Windows BMP file. The file is replaced
    // only when the whole picture was written; otherwise the old one stays and
    // Exception is thrown.
    void SaveToFile(const QString& fileName) const;

private:
    QImage Image;
    TCanvas CanvasObject;
};
