#include "PzmFuzz.h"

#include "RandomSource.h"
#include "Unit2.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <unistd.h>

#include <cstring>

namespace {

TForm1* Main = nullptr;
QString Folder;

} // namespace

// Qt and the font libraries keep caches for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6\nleak:libfontconfig\nleak:libfreetype\n";
}

void PzmSetUp()
{
    // Qt's caches change the allocation count of many inputs, and each
    // such input would cost a full leak scan.
    FuzzDefaultFlags.push_back("-detect_leaks=0");
    // The offscreen platform's notes on every shown window would drown the
    // fuzzer's own output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The input files and Qt's runtime folder: a folder of this process in
    // the current directory.
    Folder = QDir::current().absoluteFilePath(QStringLiteral("pzm-%1").arg(getpid()));
    QDir().mkpath(Folder);
    QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", Folder.toLocal8Bit());
    // Qt keeps argc by reference for the life of the application.
    static int argc = 1;
    static char name[] = "pzm";
    static char* argv[] = {name, nullptr};
    // The application and the windows live until the process ends.
    new TApplication;
    Application->Initialize(argc, argv);
    SetMessageBoxHandler([](const TMessageBoxRequest& r) {
        return (r.Flags & 0x0F) == MB_OK ? IDOK : IDNO;
    });
    SetFileDialogHandler([](TFileDialogRequest&) { return false; });
    SetPrinterSetupHandler([](QPrinter&) { return false; });
    SetRandomClock([] { return std::int64_t(0); });
    // The main window meets no running copy of the program.
    SetCaptionScope(QStringLiteral("fuzz-%1").arg(getpid()));
    Form2 = new TForm2;
    Main = new TForm1;
    Form1 = Main;
    Main->setWindowState(TForm::wsNormal);
    Main->SetClientSize(200, 150);
}

TForm1& MainWindow() { return *Main; }

QString PzmFile(const QString& name) { return Folder + QLatin1Char('/') + name; }

QString WriteInput(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = PzmFile(name);
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    f.close();
    return path;
}

void ClickAround(uint32_t seed)
{
    TForm1& form = MainWindow();
    form.RepaintBoard();
    const int cell = form.CellSize;
    const int columns = form.BoardColumns, rows = form.BoardRows;
    if (cell < 1 || columns < 1 || rows < 1)
        return;
    auto point = [&](uint32_t s) {
        return QPoint(int(s % uint32_t(columns)) * cell + cell / 2,
                      int((s >> 8) % uint32_t(rows)) * cell + cell / 2);
    };
    for (int i = 0; i < 4; ++i) {
        seed = seed * 1103515245u + 12345u;
        const QPoint p = point(seed >> 4);
        const TMouseButton button = (seed >> 30) == 0 ? mbRight : mbLeft;
        const TShiftState held = button == mbLeft ? ssLeft : ssRight;
        form.MainPictureMouseDown(button, held, p.x(), p.y());
        if (i == 3) {
            const QPoint q = point(seed >> 12);
            form.MainPictureMouseMove(held, q.x(), q.y());
        }
        form.MainPictureMouseUp(button, 0, p.x(), p.y());
    }
}

void GameFileRoundTrip()
{
    TForm1& form = MainWindow();
    const QByteArray saved = form.GameFileBytes();
    const QString path = PzmFile(QStringLiteral("roundtrip.pzm"));
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(saved) == saved.size());
    f.close();
    form.OpenDialog2->FileName = path;
    FUZZ_CHECK(form.LoadGame());
    FUZZ_CHECK(form.GameFileBytes() == saved);
}

void OpenPuzzle(const char* const* rows, int height)
{
    TForm1& form = MainWindow();
    const int width = int(std::strlen(rows[0]));
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, rows[y][x] == '#' ? 0xFFFFFFFFu : 0xFF000000u);
    form.BackupPicture->SetPicture(image);
    FUZZ_CHECK(form.BuildCrosswordFromPicture());
    form.LayoutBoard();
    form.RepaintBoard();
}
