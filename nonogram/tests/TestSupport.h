// Helpers for the tests: answering message boxes and a main window with a
// puzzle built from a small picture.
#pragma once

#include "RandomSource.h"
#include "Unit1.h"
#include "Unit2.h"
#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <csignal>
#include <deque>
#include <ostream>
#include <initializer_list>
#include <string>
#include <vector>

#include <sys/resource.h>

// Texts in test failures as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (const QString& s : list) {
        PrintTo(s, os);
        *os << ' ';
    }
    *os << '}';
}

// Whole files: the bytes of a file (none when it cannot be read), and a file
// made of exactly the given bytes.
inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Makes a folder the current directory while it lives.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const QString& path) : Previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~CurrentDirectory() { QDir::setCurrent(Previous); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    QString Previous;
};

// Lets no file in this process grow beyond the given size while it lives: a
// disk that fills up part way, also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &Old);
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &Old);
        std::signal(SIGXFSZ, OldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit Old{};
    void (*OldHandler)(int);
};

// The full and the null device for writing: nodes of their own in the folder
// when this process may make them (root), else the system's (which a user
// cannot replace).
QString FullDevice(const QString& folder);
QString NullDevice(const QString& folder);

// Makes the files of the given names (compared by their last part) fail to
// open for reading while it lives.
class UnreadableFiles {
public:
    explicit UnreadableFiles(QStringList names) : Names(std::move(names))
    {
        Previous = SetReadRefusal([this](const QString& file) {
            return Names.contains(QFileInfo(file).fileName());
        });
    }
    ~UnreadableFiles() { SetReadRefusal(Previous); }
    UnreadableFiles(const UnreadableFiles&) = delete;
    UnreadableFiles& operator=(const UnreadableFiles&) = delete;

private:
    QStringList Names;
    TReadRefusal Previous;
};

// Records every message box shown while it lives and answers them in turn from
// the given answers (then IDOK for an OK box, IDCANCEL for the others).
class MessageBoxLog {
public:
    explicit MessageBoxLog(std::initializer_list<int> answers = {});
    ~MessageBoxLog();
    std::vector<TMessageBoxRequest> Boxes;
    std::deque<int> Answers;

private:
    TMessageBoxHandler Previous;
};

// Answers every file dialog in turn with the given names ("" cancels, and so
// does a dialog beyond the list) and records the requests.
class FileDialogLog {
public:
    explicit FileDialogLog(std::initializer_list<QString> answers = {});
    ~FileDialogLog();
    std::vector<TFileDialogRequest> Requests;
    std::deque<QString> Answers;

private:
    TFileDialogHandler Previous;
};

// Replaces the clock behind the random source while it lives; Now may be
// moved on meanwhile.
class FixedClock {
public:
    explicit FixedClock(std::int64_t seconds) : Now(seconds)
    {
        Previous = SetRandomClock([this] { return Now; });
    }
    ~FixedClock() { SetRandomClock(Previous); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    std::int64_t Now;

private:
    RandomClock Previous;
};

// A picture from rows of '#' (filled, white pixel) and '.' (empty, black pixel).
QImage PictureFrom(const std::vector<std::string>& rows);

// A 10 x 10 puzzle whose row 0 and column 0 have three runs each: both clue
// areas are three cells deep, so the board is 13 x 13 cells. Row 9 is full.
inline const std::vector<std::string> TenByTen = {
    "#.#.#.....", "..........", "#.........", "..........", "..........",
    "..........", "..........", "..........", "..........", "##########",
};

// A main window with a given client size, not shown, and the progress window.
class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the main window by one of a test's own class (one that records
    // the windows it opens), set up like the first.
    template <class Main>
    Main* ReplaceMainWindow()
    {
        delete form;
        Main* main = new Main;
        UseMainWindow(main);
        return main;
    }

    // Builds the puzzle from the picture, lays the board out and draws it.
    void Open(const std::vector<std::string>& rows);
    // The board pixel at the centre of grid cell (column, row).
    QPoint CellCentre(int column, int row) const;
    QPoint ClueCentre(int boardColumn, int boardRow) const;

    TForm1* form = nullptr;
    TForm2* progress = nullptr;
    TForm1* savedForm1 = nullptr;
    TForm2* savedForm2 = nullptr;

private:
    void UseMainWindow(TForm1* main);
};

// Marks from rows of '#' (csFilled), 'x' (csCrossed) and '.' (csEmpty).
void SetMarks(TForm1& form, const std::vector<std::string>& rows);
std::vector<std::string> Marks(const TForm1& form);
// The runs of row r (column c) in their natural order, read from the clue slots.
std::vector<int> RowRuns(const TForm1& form, int r);
std::vector<int> ColumnRuns(const TForm1& form, int c);
// Blocks of the live list whose file text is the given one.
int LiveBlocksFrom(const char* file);
