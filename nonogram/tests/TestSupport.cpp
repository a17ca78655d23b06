/*
 * Takes the place of the user and the disk for the tests, and turns puzzle boards into text and
 * back. The two logs swap the program's dialog handler for one of their own in the constructor and
 * put the former one back in the destructor, so nested logs have to end in reverse order.
 * BoardFixture puts its windows into the globals Form1 and Form2, and its Open takes a picture
 * through clue building, layout and drawing, in that order. The functions at the end read or set
 * the cells of a board built that way.
 */
#include "TestSupport.h"

#include "AllocationTracker.h"

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

MessageBoxLog::MessageBoxLog(std::initializer_list<int> answers) : Answers(answers)
{
    // The handler keeps this object's address, so the log has to stay in place until its
    // destructor runs.
    Previous = SetMessageBoxHandler([this](const TMessageBoxRequest& r) {
        Boxes.push_back(r);
        if (!Answers.empty()) {
            int a = Answers.front();
            Answers.pop_front();
            return a;
        }
        // The low four bits of Flags hold the button set; icon bits above them must not hide an OK
        // box.
        return (r.Flags & 0x0F) == MB_OK ? IDOK : IDCANCEL;
    });
}

MessageBoxLog::~MessageBoxLog()
{
    SetMessageBoxHandler(Previous);
}

FileDialogLog::FileDialogLog(std::initializer_list<QString> answers) : Answers(answers)
{
    Previous = SetFileDialogHandler([this](TFileDialogRequest& r) {
        // Stored before the answer goes into FileName, so Requests shows what the program asked
        // for.
        Requests.push_back(r);
        if (Answers.empty())
            return false;
        r.FileName = Answers.front();
        Answers.pop_front();
        return !r.FileName.isEmpty();
    });
}

FileDialogLog::~FileDialogLog()
{
    SetFileDialogHandler(Previous);
}

namespace {

QString DeviceNode(const QString& folder, const char* name, unsigned minor)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    const QByteArray native = QFile::encodeName(path);
    // Major number 1 is Linux's memory devices, where minor 3 is null and 7 is full.
    if (::geteuid() == 0 && ::mknod(native.constData(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
        // A folder on a file system without devices cannot serve.
        const int fd = ::open(native.constData(), O_WRONLY);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        ::unlink(native.constData());
    }
    return QStringLiteral("/dev/") + QLatin1String(name);
}

} // namespace

QString FullDevice(const QString& folder)
{
    return DeviceNode(folder, "full", 7);
}

QString NullDevice(const QString& folder)
{
    return DeviceNode(folder, "null", 3);
}

QImage PictureFrom(const std::vector<std::string>& rows)
{
    // The first row sets the width, so no later row may be shorter; no rows give an empty image.
    const int h = int(rows.size()), w = rows.empty() ? 0 : int(rows[0].size());
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, rows[y][x] == '#' ? 0xFFFFFFFFu : 0xFF000000u);
    return image;
}

void BoardFixture::SetUp()
{
    savedForm1 = Form1;
    savedForm2 = Form2;
    progress = new TForm2;
    Form2 = progress;
    UseMainWindow(new TForm1);
}

void BoardFixture::UseMainWindow(TForm1* main)
{
    form = main;
    Form1 = form;
    form->setWindowState(TForm::wsNormal);
    form->SetClientSize(400, 300);
}

void BoardFixture::TearDown()
{
    // The windows are destroyed while the globals still point at them; the saved values return
    // afterwards.
    delete form;
    delete progress;
    Form1 = savedForm1;
    Form2 = savedForm2;
}

void BoardFixture::Open(const std::vector<std::string>& rows)
{
    form->BackupPicture->SetPicture(PictureFrom(rows));
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(form->BuildCrosswordFromPicture());
    form->LayoutBoard();
    form->RepaintBoard();
}

QPoint BoardFixture::CellCentre(int column, int row) const
{
    // The clue areas lie left of and above the grid. With both depths 3 and cells of 20 pixels,
    // grid cell (0, 0) is board cell (3, 3), centred at 3 * 20 + 10 = 70.
    return ClueCentre(column + form->RowClueDepth, row + form->ColumnClueDepth);
}

QPoint BoardFixture::ClueCentre(int boardColumn, int boardRow) const
{
    const int c = form->CellSize;
    return QPoint(boardColumn * c + c / 2, boardRow * c + c / 2);
}

void SetMarks(TForm1& form, const std::vector<std::string>& rows)
{
    for (int r = 0; r < form.PuzzleHeight(); ++r)
        for (int c = 0; c < form.PuzzleWidth(); ++c) {
            const char ch = rows[r][c];
            form.Grid.Rows[r].Cells[c].Mark = ch == '#' ? csFilled : ch == 'x' ? csCrossed : csEmpty;
        }
}

std::vector<std::string> Marks(const TForm1& form)
{
    std::vector<std::string> rows;
    for (int r = 0; r < form.PuzzleHeight(); ++r) {
        std::string row;
        for (int c = 0; c < form.PuzzleWidth(); ++c) {
            const int m = form.Grid.Rows[r].Cells[c].Mark;
            // A mark outside the three states shows as '?', so a comparison with expected rows
            // fails.
            row += m == csFilled ? '#' : m == csCrossed ? 'x' : m == csEmpty ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<int> RowRuns(const TForm1& form, int r)
{
    std::vector<int> runs;
    const int w = form.PuzzleWidth();
    // The first run sits in the last slot and a zero ends the list: slots 0 0 3 2 1 give the runs
    // 1 2 3.
    for (int s = w - 1; s >= 0 && form.RowClues.Rows[r].Cells[s].RunLength; --s)
        runs.push_back(form.RowClues.Rows[r].Cells[s].RunLength);
    return runs;
}

std::vector<int> ColumnRuns(const TForm1& form, int c)
{
    std::vector<int> runs;
    const int h = form.PuzzleHeight();
    for (int s = h - 1; s >= 0 && form.ColumnClues.Rows[s].Cells[c].RunLength; --s)
        runs.push_back(form.ColumnClues.Rows[s].Cells[c].RunLength);
    return runs;
}

int LiveBlocksFrom(const char* file)
{
    int n = 0;
    for (const BlockHeader* h = LiveBlocksHead(); h; h = h->Next)
        if (h->File && std::strcmp(h->File, file) == 0)
            ++n;
    return n;
}
