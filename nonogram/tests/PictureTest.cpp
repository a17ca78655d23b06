// BMP pictures: the import of every depth, refused pictures, and the export of
// the blank puzzle.
#include "TestSupport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <map>

namespace {

using Rows = std::vector<std::string>;

// A Windows BMP file without compression. Pixels are palette indices for 1, 4
// and 8 bits, 5-5-5 values for 16 bits, 0xRRGGBB colours for 24 and 32 bits;
// rows run bottom-up unless topDown.
QByteArray Bmp(int bits, const std::vector<std::vector<unsigned>>& pixels,
               const std::vector<QRgb>& palette = {}, bool topDown = false)
{
    const int h = int(pixels.size()), w = h ? int(pixels[0].size()) : 0;
    const int stride = (w * bits + 31) / 32 * 4;
    const int paletteBytes = int(palette.size()) * 4;
    QByteArray b(54 + paletteBytes + stride * h, '\0');
    auto put32 = [&](int at, qint32 v) { qToLittleEndian(v, b.data() + at); };
    auto put16 = [&](int at, qint16 v) { qToLittleEndian(v, b.data() + at); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, b.size());
    put32(10, 54 + paletteBytes);
    put32(14, 40);
    put32(18, w);
    put32(22, topDown ? -h : h);
    put16(26, 1);
    put16(28, qint16(bits));
    put32(34, stride * h);
    put32(46, qint32(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i)
        put32(54 + int(i) * 4, qint32(palette[i] & 0xFFFFFF));  // B, G, R, 0
    for (int y = 0; y < h; ++y) {
        char* row = b.data() + 54 + paletteBytes + stride * (topDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const unsigned p = pixels[y][x];
            if (bits == 16) {
                row[x * 2] = char(p & 0xFF);
                row[x * 2 + 1] = char((p >> 8) & 0xFF);
            } else if (bits >= 24) {
                row[x * bits / 8] = char(p & 0xFF);
                row[x * bits / 8 + 1] = char((p >> 8) & 0xFF);
                row[x * bits / 8 + 2] = char((p >> 16) & 0xFF);
            } else {
                const int bit = x * bits, shift = 8 - bits - bit % 8;
                row[bit / 8] = char(row[bit / 8] | (p << shift));
            }
        }
    }
    return b;
}

// A run-length coded BMP file of 8 or 4 bits a pixel: each row as runs of
// one index (at most 255 pixels a run), closed by an end-of-row code, and the
// end-of-picture code after the last row.
QByteArray RleBmp(int bits, const std::vector<std::vector<unsigned>>& pixels,
                  const std::vector<QRgb>& palette)
{
    QByteArray codes;
    for (auto row = pixels.rbegin(); row != pixels.rend(); ++row) {
        for (size_t x = 0; x < row->size();) {
            size_t n = 1;
            while (x + n < row->size() && (*row)[x + n] == (*row)[x] && n < 255)
                ++n;
            codes.append(char(n));
            codes.append(char(bits == 4 ? (*row)[x] << 4 | (*row)[x] : (*row)[x]));
            x += n;
        }
        codes.append(2, '\0');
    }
    codes.chop(2);
    codes.append("\0\1", 2);
    QByteArray b = Bmp(bits, {}, palette);
    const int h = int(pixels.size()), w = h ? int(pixels[0].size()) : 0;
    qToLittleEndian(qint32(w), b.data() + 18);
    qToLittleEndian(qint32(h), b.data() + 22);
    qToLittleEndian(qint32(bits == 8 ? 1 : 2), b.data() + 30);
    qToLittleEndian(qint32(codes.size()), b.data() + 34);
    b += codes;
    qToLittleEndian(qint32(b.size()), b.data() + 2);
    return b;
}

// The pixels of the rows: '#' takes the filled values in turn, '.' the empty one.
std::vector<std::vector<unsigned>> Pixels(const Rows& rows, const std::vector<unsigned>& filled,
                                          unsigned empty)
{
    std::vector<std::vector<unsigned>> pixels;
    size_t next = 0;
    for (const std::string& row : rows) {
        pixels.emplace_back();
        for (char ch : row)
            pixels.back().push_back(ch == '#' ? filled[next++ % filled.size()] : empty);
    }
    return pixels;
}

std::vector<QRgb> Palette(int size, std::map<int, QRgb> colours)
{
    std::vector<QRgb> palette(size, 0x404040);
    for (auto [index, colour] : colours)
        palette[index] = colour;
    return palette;
}

Rows Solution(const TForm1& form)
{
    Rows rows;
    for (int r = 0; r < form.PuzzleHeight(); ++r) {
        rows.emplace_back();
        for (int c = 0; c < form.PuzzleWidth(); ++c)
            rows.back() += form.Grid.Rows[r].Cells[c].Solution ? '#' : '.';
    }
    return rows;
}

const Rows Picture = {"#.##", "....", "##.#"};

} // namespace

class Pictures : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        WriteAll(Path(name), bytes);
        return Path(name);
    }

    QTemporaryDir dir;
};

// ---- import -----------------------------------------------------------------

struct Depth {
    const char* what;
    QByteArray file;
};

class ImportDepths : public Pictures, public ::testing::WithParamInterface<Depth> {};

// Any colour but black is a filled cell, whatever the palette index.
TEST_P(ImportDepths, BuildTheExpectedPuzzle)
{
    const QString file = Write(QStringLiteral("picture.bmp"), GetParam().file);
    Open({"#"});
    form->Saved = 0;
    MessageBoxLog boxes({IDNO});
    FileDialogLog dialogs({file});
    form->N2Click();

    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].Name, QStringLiteral("OpenDialog1"));
    EXPECT_EQ(Solution(*form), Picture);
    EXPECT_EQ(RowRuns(*form, 0), (std::vector<int>{1, 2}));
    EXPECT_EQ(RowRuns(*form, 1), std::vector<int>{});
    EXPECT_EQ(ColumnRuns(*form, 3), (std::vector<int>{1, 1}));
    EXPECT_EQ(Marks(*form), (Rows{"....", "....", "...."}));
    EXPECT_EQ(form->BackupPicture->Picture().Width(), 4);
    EXPECT_EQ(form->BackupPicture->Picture().Height(), 3);
    EXPECT_EQ(form->BackupPicture->size(), QSize(4, 3));
    EXPECT_EQ(form->Saved, 1);
    EXPECT_EQ(form->WinShown, 0);
    EXPECT_EQ(form->MainPicture->width(), (4 + form->RowClueDepth) * form->CellSize + 1)
        << "laid out anew";
}

INSTANTIATE_TEST_SUITE_P(
    Bmp, ImportDepths,
    ::testing::Values(
        // Index 0 white, index 1 black.
        Depth{"bits1", Bmp(1, Pixels(Picture, {0}, 1), {0xFFFFFF, 0x000000})},
        Depth{"bits4", Bmp(4, Pixels(Picture, {2, 5, 15}, 9),
                           Palette(16, {{2, 0xFF0000}, {5, 0x010101}, {15, 0xFFFFFF}, {9, 0}}))},
        Depth{"bits8", Bmp(8, Pixels(Picture, {0, 17, 255}, 200),
                           Palette(256, {{0, 0x00FF00}, {17, 0x000001}, {200, 0}}))},
        Depth{"bits24", Bmp(24, Pixels(Picture, {0xFFFFFF, 0x000001, 0x808080}, 0))},
        Depth{"bits24TopDown", Bmp(24, Pixels(Picture, {0x123456}, 0), {}, true)},
        Depth{"bits16", Bmp(16, Pixels(Picture, {0x7FFF, 0x0001}, 0))},
        Depth{"bits32", Bmp(32, Pixels(Picture, {0xFFFFFF, 0x010000}, 0))},
        Depth{"rle8", RleBmp(8, Pixels(Picture, {3, 4}, 0), Palette(5, {{0, 0}, {3, 0xFF}, {4, 0xFFFFFF}}))},
        Depth{"rle4", RleBmp(4, Pixels(Picture, {15}, 1), Palette(16, {{1, 0}, {15, 0x00FF00}}))}),
    [](const ::testing::TestParamInfo<Depth>& info) { return std::string(info.param.what); });

TEST_F(Pictures, LargestPictureBuilds)
{
    const std::vector<std::vector<unsigned>> pixels(255, std::vector<unsigned>(255, 0xFFFFFF));
    MessageBoxLog boxes;  // 255 x 255 does not fit the window at three pixels a cell
    ASSERT_TRUE(form->ImportPicture(Write(QStringLiteral("big.bmp"), Bmp(24, pixels))));
    EXPECT_EQ(form->PuzzleWidth(), 255);
    EXPECT_EQ(RowRuns(*form, 0), std::vector<int>{255});
}

struct RefusedPicture {
    std::string what;
    QByteArray file;
    bool sizeBox;  // the size box; else the box of a picture that cannot be read
};

void PrintTo(const RefusedPicture& k, std::ostream* os)
{
    *os << k.what;
}

class RefusedPictures : public Pictures, public ::testing::WithParamInterface<RefusedPicture> {};

TEST_P(RefusedPictures, GiveABoxAndChangeNothing)
{
    const RefusedPicture& k = GetParam();
    const QString file = Write(QStringLiteral("picture.bmp"), k.file);
    Open({"##.", ".##"});
    SetMarks(*form, {"#x.", "..."});
    form->Saved = 0;
    const QByteArray state = form->GameFileBytes();
    const QImage answer = form->BackupPicture->Picture().ToImage();
    TImage* const picture = form->MainPicture;

    MessageBoxLog boxes({IDNO});
    FileDialogLog dialogs({file});
    RunHandler([&] { form->N2Click(); });  // as the menu runs it

    ASSERT_EQ(boxes.Boxes.size(), 2u) << "the save prompt, then the refusal";
    const TMessageBoxRequest& box = boxes.Boxes[1];
    if (k.sizeBox) {
        EXPECT_EQ(box.Text, QStringLiteral("Из этой картинки нельзя построить кроссворд: "
                                           "нужно от 1 до 255 точек по каждой стороне"));
        EXPECT_FALSE(box.ApplicationBox);
    } else {
        EXPECT_TRUE(box.Text.startsWith(QStringLiteral("Не удаётся прочитать картинку"))) << box.Text.toStdString();
        EXPECT_TRUE(box.ApplicationBox) << "shown by the application object";
    }
    EXPECT_EQ(form->GameFileBytes(), state);
    EXPECT_EQ(form->BackupPicture->Picture().ToImage(), answer);
    EXPECT_EQ(form->MainPicture, picture);
    EXPECT_EQ(form->Saved, 0);
    EXPECT_TRUE(form->InputEnabled());
    EXPECT_FALSE(progress->Visible());
}

namespace {

std::vector<std::vector<unsigned>> White(int w, int h)
{
    return std::vector<std::vector<unsigned>>(h, std::vector<unsigned>(w, 0xFFFFFF));
}

// A header that claims a picture of w x h but carries no pixels.
QByteArray HeaderOnly(qint32 w, qint32 h)
{
    QByteArray b = Bmp(24, White(1, 1));
    qToLittleEndian(w, b.data() + 18);
    qToLittleEndian(h, b.data() + 22);
    return b;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedPictures,
    ::testing::Values(RefusedPicture{"wide256", Bmp(24, White(256, 2)), true},
                      RefusedPicture{"tall256", Bmp(8, Pixels(Rows(256, "##"), {1}, 0),
                                                    Palette(256, {{1, 0xFFFFFF}})),
                                     true},
                      RefusedPicture{"widthZero", HeaderOnly(0, 3), false},
                      RefusedPicture{"heightZero", HeaderOnly(3, 0), false},
                      RefusedPicture{"hugeHeaderOnly", HeaderOnly(100000, 100000), false},
                      RefusedPicture{"cutShort", Bmp(24, White(4, 4)).left(40), false},
                      RefusedPicture{"notAPicture", QByteArray("Rastrikon"), false},
                      RefusedPicture{"empty", QByteArray(), false}),
    [](const ::testing::TestParamInfo<RefusedPicture>& info) { return info.param.what; });

namespace {

// A 15 x 15 picture in every depth the import reads, each cut short where its
// pixels start, one byte into them, half way and just before their end (run
// codes: before the last end-of-row code, as the end-of-picture code alone
// adds no pixel), and inside the palette where there is one.
std::vector<RefusedPicture> CutPictures()
{
    Rows rows;
    for (int y = 0; y < 15; ++y) {
        std::string row;
        for (int x = 0; x < 15; ++x)
            row += (x * 7 + y * 3) % 5 < 2 ? '#' : '.';
        rows.push_back(row);
    }
    const std::vector<QRgb> two = {0xFFFFFF, 0};
    const std::vector<QRgb> sixteen = Palette(16, {{1, 0}, {9, 0x0000FF}});
    const std::vector<QRgb> many = Palette(256, {{0, 0}, {200, 0xFFFFFF}});
    const struct {
        const char* what;
        QByteArray file;
        bool runs;
    } depths[] = {
        {"bits1", Bmp(1, Pixels(rows, {0}, 1), two), false},
        {"bits4", Bmp(4, Pixels(rows, {9}, 1), sixteen), false},
        {"bits8", Bmp(8, Pixels(rows, {200}, 0), many), false},
        {"bits16", Bmp(16, Pixels(rows, {0x7FFF}, 0)), false},
        {"bits24", Bmp(24, Pixels(rows, {0xFFFFFF}, 0)), false},
        {"bits32", Bmp(32, Pixels(rows, {0xFFFFFF}, 0)), false},
        {"rle8", RleBmp(8, Pixels(rows, {200}, 0), many), true},
        {"rle4", RleBmp(4, Pixels(rows, {9}, 1), sixteen), true},
    };
    std::vector<RefusedPicture> cases;
    for (const auto& d : depths) {
        const int pixelsAt = qFromLittleEndian<qint32>(d.file.constData() + 10);
        const int end = int(d.file.size()) - (d.runs ? 3 : 1);
        std::vector<std::pair<const char*, int>> cuts = {
            {"AtThePixels", pixelsAt}, {"OneBytePixels", pixelsAt + 1},
            {"HalfWay", (pixelsAt + end) / 2}, {"BeforeTheEnd", end}};
        if (pixelsAt > 54)
            cuts.push_back({"InThePalette", 56});
        for (auto [where, at] : cuts)
            cases.push_back({std::string(d.what) + where, d.file.left(at), false});
    }
    // The first 100 bytes of a 24-bit picture: less than one row of pixels.
    cases.push_back({"first100Bytes", Bmp(24, Pixels(rows, {0xFFFFFF}, 0)).left(100), false});
    // Run codes that leave pixels out: a row cut short by its end-of-row code,
    // a jump, and the end of the picture before its last row.
    QByteArray shortRow = RleBmp(8, Pixels({"##", "#."}, {1}, 0), Palette(2, {{0, 0}}));
    shortRow.replace(shortRow.size() - 10, 10, QByteArray("\1\1\0\0\2\1\0\0\0\1", 10));
    cases.push_back({"rleRowCutShort", shortRow, false});
    QByteArray jump = RleBmp(8, Pixels({"##", "##"}, {1}, 0), Palette(2, {{0, 0}}));
    jump.replace(jump.size() - 8, 8, QByteArray("\0\2\0\1\2\1\0\1", 8));
    cases.push_back({"rleJump", jump, false});
    QByteArray early = RleBmp(8, Pixels({"##", "##"}, {1}, 0), Palette(2, {{0, 0}}));
    early.replace(early.size() - 6, 6, QByteArray("\0\1", 2));
    cases.push_back({"rleEndsEarly", early, false});
    return cases;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cut, RefusedPictures, ::testing::ValuesIn(CutPictures()),
    [](const ::testing::TestParamInfo<RefusedPicture>& info) { return info.param.what; });

TEST_F(Pictures, PictureNamesAreFoundWhateverTheCase)
{
    Open({"#."});
    EXPECT_THROW(form->ImportPicture(Path("missing.bmp")), Exception);
    EXPECT_EQ(form->PuzzleWidth(), 2);
    Write(QStringLiteral("Smile.bmp"), Bmp(24, Pixels(Picture, {0xFFFFFF}, 0)));
    EXPECT_TRUE(form->ImportPicture(Path("SMILE.BMP")));
    EXPECT_EQ(Solution(*form), Picture);
}

// ---- export -----------------------------------------------------------------

// The exported picture is the board as the screen draws it without marks and
// strike lines, in a 24-bit BMP file.
TEST_F(Pictures, ExportIsTheBlankBoard)
{
    form->SetClientSize(270, 265);  // 20 pixels a cell for 13 x 13 cells
    Open(TenByTen);
    SetMarks(*form, {"##x.......", "xxxxxxxxxx", "#.........", "..........", "..........",
                     "..........", "..........", "..........", "..........", "##########"});
    form->RowClues.Rows[0].Cells[9].Struck = 1;
    form->ColumnClues.Rows[9].Cells[0].Struck = 1;
    form->RepaintBoard();
    form->Saved = 0;

    MessageBoxLog boxes;
    FileDialogLog dialogs({Path("blank.bmp")});
    form->BMP1Click();
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].Name, QStringLiteral("SaveDialog3"));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, QStringLiteral("Кроссворд сохранен успешно"));
    EXPECT_EQ(boxes.Boxes[0].Caption, QStringLiteral("Ок"));
    EXPECT_EQ(boxes.Boxes[0].Flags, MB_OK);
    EXPECT_TRUE(boxes.Boxes[0].ApplicationBox);
    EXPECT_EQ(form->Saved, 0);
    EXPECT_EQ(form->CellSize, 20);

    QFile file(Path("blank.bmp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 28), 24) << "bits per pixel";
    QImage exported = QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(exported.size(), QSize(261, 261));

    // Thick lines at the clue edge and five cells on, in grid row 1 (no
    // clues there) and grid column 1 below its clue text.
    auto colour = [&](int x, int y) { return RgbToColor(exported.pixel(x, y)); };
    const int y = 4 * 20 + 10, x = 4 * 20 + 10;
    for (int at : {59, 60, 61, 80, 159, 160, 161}) {
        EXPECT_EQ(colour(at, y), clBlue) << "x " << at;
        EXPECT_EQ(colour(x, at), clBlue) << "y " << at;
    }
    for (int at : {58, 62, 79, 81, 158, 162}) {
        EXPECT_EQ(colour(at, y), clWhite) << "x " << at;
        EXPECT_EQ(colour(x, at), clWhite) << "y " << at;
    }
    EXPECT_EQ(colour(3 * 20 + 10, 3 * 20 + 10), clWhite) << "a filled cell is blank";

    // The same picture as the screen once the marks and strikes are gone.
    form->Options->bLetLinesLiveWhenNewGame = 0;
    form->N19Click();
    EXPECT_EQ(exported, form->MainPicture->Picture().ToImage());
}

TEST_F(Pictures, ExportThatCannotBeWrittenIsAnException)
{
    Open({"#."});
    MessageBoxLog boxes;
    FileDialogLog dialogs({Path("none/blank.bmp")});
    EXPECT_THROW(form->BMP1Click(), Exception);
    EXPECT_TRUE(boxes.Boxes.empty()) << "no success box";

    FileDialogLog cancelled({QString()});
    form->BMP1Click();
    EXPECT_EQ(cancelled.Requests.size(), 1u);
    EXPECT_TRUE(boxes.Boxes.empty());
}
