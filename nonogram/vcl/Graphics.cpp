/*
 * Drawing on 32-bit images in memory: lines, rectangles and picture copies write the pixels row by
 * row, while QPainter serves text and stretching. A font description is resolved once to a Qt font
 * with its cell metrics, and text on a solid brush is rendered once and then copied like a
 * picture. A bitmap owns its image and a canvas that points at it, so code that replaces the image
 * reports the change through the same canvas. Drawing helpers clip but do not report; the public
 * operation on top of them does so once, at its end. Picture files pass through memory in both
 * directions, and a BMP is checked for completeness before Qt decodes it. The font and text caches
 * are static and have no lock, so drawing belongs on one thread.
 */
#include "vcl/Graphics.h"

#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

#include <QFontMetrics>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QBuffer>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <unordered_map>

// ---- fonts ------------------------------------------------------------------

namespace {

// Holds just what decides the shape of the letters. Colour is left out so that fonts differing
// only in colour share an entry; a new font attribute that alters the shape has to be added here,
// or the cache returns the wrong face.
struct FontKey {
    QString Name;
    int Height;
    int Pitch;
    unsigned Style;
    bool operator==(const FontKey&) const = default;
};

struct FontKeyHash {
    size_t operator()(const FontKey& k) const
    {
        return qHash(k.Name) ^ (size_t(k.Height) * 0x9E3779B97F4A7C15ull) ^ (size_t(k.Pitch) << 8)
             ^ (size_t(k.Style) << 12);
    }
};

struct ResolvedFont {
    // Ascent is the distance from the top of the cell to the baseline, which is where QPainter
    // expects text to be placed.
    QFont Font;
    int Ascent;
    int CellHeight;
};

// Sets everything but the size, which Resolve must add because it depends on the sign of Height.
QFont BaseFont(const FontKey& k)
{
    QFont f;
    if (k.Pitch == fpFixed) {
        // A fixed-pitch request gets a fixed-pitch face whatever the name says.
        f.setFamily(QStringLiteral("monospace"));
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
        // Whole-pixel advances, so that every character takes the same cell.
        f.setHintingPreference(QFont::PreferFullHinting);
    } else {
        f.setFamily(k.Name);
        // The hint steers Qt to a similar face when the named family is not installed.
        f.setStyleHint(QFont::SansSerif);
    }
    f.setBold(k.Style & fsBold);
    f.setItalic(k.Style & fsItalic);
    f.setUnderline(k.Style & fsUnderline);
    f.setStrikeOut(k.Style & fsStrikeOut);
    return f;
}

// The returned reference stays good for the life of the program: entries are not erased, and an
// unordered_map keeps its elements in place when it grows.
const ResolvedFont& Resolve(const TFont& font)
{
    static std::unordered_map<FontKey, ResolvedFont, FontKeyHash> cache;
    FontKey key{font.Name, font.Height, font.Pitch, font.Style};
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;

    QFont f = BaseFont(key);
    if (font.Height < 0) {
        f.setPixelSize(std::max(1, -font.Height));
    } else {
        // The text cell must not be taller than the height asked for.
        int target = std::max(1, font.Height);
        // Starts at the full height and shrinks until the metrics fit. For Height 16, a face that
        // measures 19 at 16 pixels is tried at 15, 14 and so on until it measures 16 or less; the
        // loop stops at 1 whatever the metrics say.
        int size = target;
        f.setPixelSize(size);
        while (size > 1 && QFontMetrics(f).height() > target) {
            --size;
            f.setPixelSize(size);
        }
    }
    QFontMetrics m(f);
    // A positive Height is kept as the cell height even when the fitted face came out lower, so
    // rows of text keep the spacing asked for. Zero and negative heights take the cell from the
    // font's metrics.
    ResolvedFont r{f, m.ascent(), font.Height > 0 ? font.Height : m.height()};
    return cache.emplace(key, r).first->second;
}

// Rendered texts with their opaque background, so that a board full of clue
// numbers costs one copy per number.
struct TextKey {
    FontKey Font;
    // Both colours are baked into the rendered pixels, so they have to be part of the key.
    TColor Color;
    TColor Background;
    QString Text;
    bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
    size_t operator()(const TextKey& k) const
    {
        return FontKeyHash()(k.Font) ^ (qHash(k.Text) * 31) ^ (size_t(k.Color) << 20)
             ^ (size_t(k.Background) << 3);
    }
};

// The reference lasts only until a later call empties the cache, so a caller must be done with it
// before more text is rendered.
const QImage& RenderedText(const TFont& font, TColor background, const QString& text)
{
    static std::unordered_map<TextKey, QImage, TextKeyHash> cache;
    TextKey key{{font.Name, font.Height, font.Pitch, font.Style}, font.Color, background, text};
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    // Bounds the memory by dropping everything at once. This has to come before the insertion, or
    // the new entry would be lost with the rest.
    if (cache.size() > 8192)
        cache.clear();

    const ResolvedFont& rf = Resolve(font);
    int width = QFontMetrics(rf.Font).horizontalAdvance(text);
    // The image is exactly as wide as the text's advance, so ink reaching past it is cut off.
    // RGB32 is required because CopyPixels copies raw 4-byte pixels. A width of zero gives a null
    // image, which is cached as well and later copies nothing.
    QImage image(std::max(width, 0), rf.CellHeight, QImage::Format_RGB32);
    image.fill(ColorToRgb(background));
    if (width > 0 && rf.CellHeight > 0) {
        // The block ends the painter before the image is moved into the cache.
        QPainter p(&image);
        p.setFont(rf.Font);
        p.setPen(QColor::fromRgb(ColorToRgb(font.Color)));
        p.drawText(0, rf.Ascent, text);
    }
    return cache.emplace(std::move(key), std::move(image)).first->second;
}

} // namespace

QFont TFont::ToQFont() const
{
    return Resolve(*this).Font;
}

int TFont::CellHeight() const
{
    return Resolve(*this).CellHeight;
}

// ---- canvas -----------------------------------------------------------------

TCanvas::TCanvas(QImage* target) : Target(target) {}

int TCanvas::Width() const { return Target->width(); }
int TCanvas::Height() const { return Target->height(); }

// Handlers receive only the part inside the image. A change wholly outside it, or on a null image,
// is not reported.
void TCanvas::Changed(const QRect& r)
{
    if (OnChange) {
        QRect c = r.intersected(Target->rect());
        if (!c.isEmpty())
            OnChange(c);
    }
}

TColor TCanvas::Pixel(int x, int y) const
{
    // The result for outside points cannot be confused with a colour, since RgbToColor yields at
    // most 0xFFFFFF.
    if (x < 0 || y < 0 || x >= Target->width() || y >= Target->height())
        return 0xFFFFFFFFu;
    return RgbToColor(reinterpret_cast<const QRgb*>(Target->constScanLine(y))[x]);
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    if (x < 0 || y < 0 || x >= Target->width() || y >= Target->height())
        return;
    // The non-const scanLine first detaches the image from copies that share its pixels, so that
    // drawing here leaves those copies alone.
    reinterpret_cast<QRgb*>(Target->scanLine(y))[x] = ColorToRgb(color);
    Changed(QRect(x, y, 1, 1));
}

// Clips first, so callers may pass coordinates outside the image or an empty span. It does not
// call Changed; the caller reports the area.
void TCanvas::FillSpan(int x1, int y1, int x2, int y2, QRgb color)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, Target->width());
    y2 = std::min(y2, Target->height());
    if (x1 >= x2 || y1 >= y2)
        return;
    for (int y = y1; y < y2; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(Target->scanLine(y));
        std::fill(row + x1, row + x2, color);
    }
}

// The source must hold 4-byte pixels like the target. With x = -2 and a source 5 wide, x1 is 0 and
// x2 is 3, and the copy starts at source column 2. The caller reports the change.
void TCanvas::CopyPixels(int x, int y, const QImage& source)
{
    const int x1 = std::max(x, 0), y1 = std::max(y, 0);
    const int x2 = std::min(x + source.width(), Target->width());
    const int y2 = std::min(y + source.height(), Target->height());
    if (x1 >= x2 || y1 >= y2)
        return;
    for (int ty = y1; ty < y2; ++ty) {
        const QRgb* s = reinterpret_cast<const QRgb*>(source.constScanLine(ty - y)) + (x1 - x);
        QRgb* d = reinterpret_cast<QRgb*>(Target->scanLine(ty)) + x1;
        std::memcpy(d, s, size_t(x2 - x1) * sizeof(QRgb));
    }
}

void TCanvas::MoveTo(int x, int y)
{
    PenPos = QPoint(x, y);
}

void TCanvas::LineTo(int x2, int y2)
{
    int x = PenPos.x(), y = PenPos.y();
    // The pen moves even when nothing gets painted, so a chain of LineTo calls continues from the
    // right point.
    PenPos = QPoint(x2, y2);
    if (x == x2 && y == y2)
        return;
    const QRgb color = ColorToRgb(Pen.Color);
    const int w = Target->width(), h = Target->height();
    QRect changed = QRect(QPoint(std::min(x, x2), std::min(y, y2)),
                          QPoint(std::max(x, x2), std::max(y, y2)));
    if (y == y2) {  // horizontal: [x, x2) or (x2, x]
        // The start point is painted and the end point is not, in either direction: from 2 to 5
        // the span is [2, 5), from 5 to 2 it is [3, 6), which paints 5, 4 and 3.
        int a = x < x2 ? x : x2 + 1, b = x < x2 ? x2 : x + 1;
        if (y >= 0 && y < h)
            FillSpan(a, y, b, y + 1, color);
    } else if (x == x2) {
        int a = y < y2 ? y : y2 + 1, b = y < y2 ? y2 : y + 1;
        if (x >= 0 && x < w)
            FillSpan(x, a, x + 1, b, color);
    } else {
        // Bresenham from the start point, stopping before the end point.
        const int dx = std::abs(x2 - x), dy = -std::abs(y2 - y);
        const int sx = x < x2 ? 1 : -1, sy = y < y2 ? 1 : -1;
        // err weighs the x steps against the y steps. From (0,0) to (3,1), dx = 3, dy = -1 and err
        // starts at 2; the loop paints (0,0), (1,0) and (2,1), then reaches the end point and
        // stops. Points outside the image are still walked, because the steps after them depend on
        // err.
        int err = dx + dy;
        while (x != x2 || y != y2) {
            if (x >= 0 && y >= 0 && x < w && y < h)
                reinterpret_cast<QRgb*>(Target->scanLine(y))[x] = color;
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }
    // The reported box includes the unpainted end point, so it may be slightly larger than what
    // was drawn.
    Changed(changed);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    // The fill stays one pixel inside the outline. For (0,0,4,3) the pen takes columns 0 and 3 and
    // rows 0 and 2, and the brush only (1,1) and (2,1). A rectangle one or two pixels wide or high
    // has no inside, and FillSpan then does nothing. A clear brush keeps the old pixels.
    if (Brush.Style == bsSolid)
        FillSpan(x1 + 1, y1 + 1, x2 - 1, y2 - 1, ColorToRgb(Brush.Color));
    const QRgb pen = ColorToRgb(Pen.Color);
    FillSpan(x1, y1, x2, y1 + 1, pen);
    FillSpan(x1, y2 - 1, x2, y2, pen);
    FillSpan(x1, y1, x1 + 1, y2, pen);
    FillSpan(x2 - 1, y1, x2, y2, pen);
    Changed(QRect(x1, y1, x2 - x1, y2 - y1));
}

void TCanvas::FillRect(const TRect& r)
{
    // Reversed edges count as empty here, whereas Rectangle swaps them. The brush style is not
    // consulted, so a clear brush fills too.
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    FillSpan(r.Left, r.Top, r.Right, r.Bottom, ColorToRgb(Brush.Color));
    Changed(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

int TCanvas::TextWidth(const QString& text) const
{
    return QFontMetrics(Resolve(Font).Font).horizontalAdvance(text);
}

// The height depends on the font alone, so the text is ignored and an empty string measures a full
// cell.
int TCanvas::TextHeight(const QString&) const
{
    return Resolve(Font).CellHeight;
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    if (text.isEmpty())
        return;
    // A clear brush needs the pixels beneath the letters to show through, so this text is drawn
    // straight onto the target and bypasses the cache of opaque cells.
    if (Brush.Style == bsClear) {
        const ResolvedFont& rf = Resolve(Font);
        QPainter p(Target);
        p.setFont(rf.Font);
        p.setPen(QColor::fromRgb(ColorToRgb(Font.Color)));
        p.drawText(x, y + rf.Ascent, text);
        // Releases the image before Changed runs a handler that may want to paint on it.
        p.end();
        Changed(QRect(x, y, TextWidth(text), rf.CellHeight));
        PenPos = QPoint(x + TextWidth(text), y);
        return;
    }
    const QImage& cell = RenderedText(Font, Brush.Color, text);
    CopyPixels(x, y, cell);
    // The cell is read for the last time while the arguments of Changed are built. A handler that
    // draws more text may empty the cache and invalidate the reference, so nothing may use it
    // after that call.
    PenPos = QPoint(x + cell.width(), y);
    Changed(QRect(x, y, cell.width(), cell.height()));
}

void TCanvas::Draw(int x, int y, const TBitmap& source)
{
    const QImage& src = source.ToImage();
    if (src.isNull())
        return;
    CopyPixels(x, y, src);
    // The canvas's change report clips the area.
    Changed(QRect(x, y, src.width(), src.height()));
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap& source)
{
    if (source.Empty() || r.Width() <= 0 || r.Height() <= 0)
        return;
    QPainter p(Target);
    // Without smoothing the enlarged pixels stay hard-edged blocks with no blended colours: 2 by 2
    // stretched to 4 by 4 turns each pixel into a 2 by 2 block.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), source.ToImage());
    p.end();
    Changed(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

// ---- bitmap -----------------------------------------------------------------

TBitmap::TBitmap() : CanvasObject(&Image) {}

TBitmap::TBitmap(int width, int height) : CanvasObject(&Image)
{
    SetSize(width, height);
}

// The canvas must point at this object's image, not the other's, so it is built anew and given the
// drawing tools. The pen position and the change handler are not carried over.
TBitmap::TBitmap(const TBitmap& other) : Image(other.Image), CanvasObject(&Image)
{
    CanvasObject.Pen = other.CanvasObject.Pen;
    CanvasObject.Brush = other.CanvasObject.Brush;
    CanvasObject.Font = other.CanvasObject.Font;
}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this != &other) {
        // Only the picture is taken over. The pen, brush, font and change handler of this bitmap
        // stay, and the handler hears of the new picture.
        Image = other.Image;
        CanvasObject.Changed(Image.rect());
    }
    return *this;
}

void TBitmap::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        Image = QImage();
    } else {
        Image = QImage(width, height, QImage::Format_RGB32);
        // QImage leaves new pixels uninitialised, so the fill is needed as well as wanted.
        Image.fill(ColorToRgb(clWhite));
    }
    CanvasObject.Changed(Image.rect());
}

void TBitmap::Assign(const QImage& image)
{
    // Row access throughout the canvas casts to 4-byte pixels, so any other format has to be
    // converted before it is stored.
    Image = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    CanvasObject.Changed(Image.rect());
}

namespace {

// The largest picture file read: far more than any picture that fits a puzzle.
constexpr qint64 MaxPictureFileBytes = 64 * 1024 * 1024;

// Qt's BMP reader fills a fresh, uncleared picture with what the file holds and
// stops quietly where the file ends, and its run-length decoder leaves the
// pixels alone that a code skips or a short row does not reach. So a BMP file
// is read only when it holds every pixel its header announces: the rows of an
// uncompressed picture in full, and run-length codes that cover each row
// exactly, up to the last one. The header is read as Qt reads it.
class BmpLayout {
public:
    // Keeps a reference, so the bytes must outlive this object.
    explicit BmpLayout(const QByteArray& bytes) : Bytes(bytes) {}

    // False means pixels are missing. True means they are complete or that the header is one the
    // Qt reader is left to refuse, so it does not promise a readable picture.
    bool PixelsComplete() const
    {
        const quint32 headerSize = U32(14);
        qint64 width, height;
        int bits;
        quint32 compression = 0, colorsUsed = 0;
        int paletteEntry = 4;
        if (headerSize == 40 || headerSize == 64 || headerSize == 108 || headerSize == 124) {
            width = qint32(U32(18));
            height = qint32(U32(22));
            bits = int(U16(28));
            compression = U32(30);
            colorsUsed = U32(46);
        } else {
            // The old short header (and any size Qt does not know): 16-bit sizes.
            width = qint16(U16(18));
            height = qint16(U16(20));
            bits = int(U16(24));
            if (headerSize == 12)
                paletteEntry = 3;
        }
        // One test covers the header reads above, because Byte records a read past the end and
        // returns 0 instead of failing.
        if (Short)
            return false;
        if (width <= 0 || height == 0 || bits <= 0 || bits > 32)
            return true;  // a header Qt refuses by itself
        qint64 pixelsAt = 14 + qint64(headerSize);
        if (compression == 3 && headerSize < 108)
            pixelsAt += 12;  // the three colour masks follow the header
        // Zero colours used stands for the full palette of the depth. An 8-bit picture with a
        // 40-byte header then has its pixels at 14 + 40 + 256 * 4 = 1078 at the earliest.
        if (bits <= 8)
            pixelsAt += qint64(colorsUsed ? colorsUsed : 1u << bits) * paletteEntry;
        // The header's own offset counts only when it lies beyond the palette.
        pixelsAt = std::max<qint64>(pixelsAt, U32(10));
        // A negative height marks rows stored from the top down; the amount of data is the same.
        const qint64 rows = std::abs(height);
        if (compression == 1 || compression == 2)
            return RunsComplete(pixelsAt, width, rows, compression == 2);
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 16 bytes. The
        // stride is at least 4, and dividing the remaining bytes by it avoids stride * rows, which
        // can exceed 64 bits for huge sizes in a header.
        const qint64 stride = (width * bits + 31) / 32 * 4;
        return pixelsAt <= Bytes.size() && (Bytes.size() - pixelsAt) / stride >= rows;
    }

private:
    // Run-length codes from `at`: every row filled to its end, no jumps.
    bool RunsComplete(qint64 at, qint64 width, qint64 rows, bool fourBits) const
    {
        qint64 x = 0, y = 0;
        // Each pass moves at least two bytes ahead, so the loop ends at the last row or when Byte
        // runs out of data. Once the last row is closed, a separate end-of-picture code is not
        // required.
        while (y < rows) {
            const unsigned count = Byte(at), code = Byte(at + 1);
            at += 2;
            if (Short)
                return false;
            if (count > 0) {
                x += count;
            } else if (code == 0 || code == 1) {
                // The end of a row, or of the picture: the row must be full.
                if (x != width)
                    return false;
                x = 0;
                ++y;
                // An end of picture is accepted only when it closes the last row.
                if (code == 1)
                    return y == rows;
            } else if (code == 2) {
                return false;  // a jump skips pixels
            } else {
                // A literal run: code pixels follow, padded to an even number of bytes. Five
                // pixels take 5 bytes at 8 bits and skip 6, or 3 bytes at 4 bits and skip 4. They
                // are skipped unread, so the end of the data is tested here and not left to Short.
                x += code;
                const qint64 bytes = fourBits ? (code + 1) / 2 : code;
                at += (bytes + 1) / 2 * 2;
                if (at > Bytes.size())
                    return false;
            }
            // A row may not run over its width: codes of 3 and 2 pixels in a row of 4 are refused.
            if (x > width)
                return false;
        }
        return true;
    }

    unsigned Byte(qint64 at) const
    {
        if (at < 0 || at >= Bytes.size()) {
            Short = true;
            return 0;
        }
        // The cast keeps bytes of 128 and above from turning negative before they are shifted
        // together.
        return static_cast<unsigned char>(Bytes[at]);
    }
    // Low byte first, as BMP stores its numbers: 28 00 in hexadecimal reads as 40.
    quint32 U16(qint64 at) const { return Byte(at) | Byte(at + 1) << 8; }
    quint32 U32(qint64 at) const { return U16(at) | U16(at + 2) << 16; }

    const QByteArray& Bytes;
    // Set by the const readers and not cleared again, so one object serves one check.
    mutable bool Short = false;
};

} // namespace

QSize PictureFileSize(const QString& fileName)
{
    QImageReader reader(ExistingFileName(fileName));
    // The format is told by the content and not the file extension, as in LoadFromFile. The pixels
    // are not checked, so a size can come back for a file that LoadFromFile refuses.
    reader.setDecideFormatFromContent(true);
    return reader.size();
}

void TBitmap::LoadFromFile(const QString& fileName)
{
    QByteArray bytes;
    QImage image;
    // An unreadable file, an incomplete BMP and a failed decode all leave the image null and end
    // in the same exception. Assign runs only after that test, which keeps the old picture on
    // failure.
    if (ReadWholeFile(fileName, MaxPictureFileBytes, bytes)
        && (!bytes.startsWith("BM") || BmpLayout(bytes).PixelsComplete())) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        image = reader.read();
    }
    if (image.isNull())
        throw Exception(QStringLiteral("Не удаётся прочитать картинку из файла ") + fileName);
    Assign(image);
}

void TBitmap::SaveToFile(const QString& fileName) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    // Qt writes pictures of 32-bit pixels as 24-bit BMP files.
    if (Image.isNull() || !writer.write(Image.convertToFormat(QImage::Format_RGB32))
        || !WriteWholeFile(fileName, bytes))
        throw Exception(QStringLiteral("Не удаётся записать картинку в файл ") + fileName);
}
