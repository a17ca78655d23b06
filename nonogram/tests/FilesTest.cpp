// Game and crossword files: their bytes, the save and load commands, refused
// files, the save prompt and the close query.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <cctype>
#include <functional>

namespace {

// A menu command of the main window, run on it. The tables hold functions, not
// pointers to member functions: GCC 12's vptr check (-fsanitize=undefined)
// miscompiles calls through pointers to member functions.
using Command = void (*)(TForm1&);

} // namespace

namespace {

using Rows = std::vector<std::string>;
using Bytes = std::vector<int>;

const QString LoadError = QStringLiteral("Не могу открыть файл для загрузки");
const QString SaveError = QStringLiteral("Не могу открыть файл для сохранения");
const QString SavePrompt = QStringLiteral("Вы хотите сохранить текущую игру?");

QByteArray Int32(qint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    return QByteArray(b, 4);
}

QByteArray FromBytes(const Bytes& bytes)
{
    QByteArray a;
    for (int b : bytes)
        a.append(char(b));
    return a;
}

class ProbeForm1 : public TForm1 {
public:
    int WinWindows = 0;
    void ShowWinWindow() override { ++WinWindows; }
};

} // namespace

class Files : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        probe = ReplaceMainWindow<ProbeForm1>();
        ASSERT_TRUE(dir.isValid());
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    void Press(QPoint p) { form->MainPictureMouseDown(mbLeft, ssLeft, p.x(), p.y()); }
    void Release(QPoint p) { form->MainPictureMouseUp(mbLeft, 0, p.x(), p.y()); }

    // A game in play: marks and crosses, struck clues (one of them on an empty
    // clue cell), the win flag set and unsaved changes.
    void OpenGameInPlay()
    {
        Open({"##.#.", "#....", "..###", ".....", "#.#.#"});
        SetMarks(*form, {"##x..", "x....", "..#x#", "xxxxx", "....."});
        form->RowClues.Rows[0].Cells[4].Struck = 1;  // cell next to the grid: clue 1
        form->RowClues.Rows[3].Cells[3].Struck = 1;  // an empty clue cell of row 3
        form->ColumnClues.Rows[4].Cells[2].Struck = 1;
        form->WinShown = 1;
        form->Saved = 0;
    }

    ProbeForm1* probe = nullptr;
    QTemporaryDir dir;
};

// ---- the bytes --------------------------------------------------------------

TEST_F(Files, GameAndCrosswordFileLayout)
{
    // Two rows of three: the height comes first.
    Open({"#.#", "##."});
    SetMarks(*form, {"#x.", ".#."});
    form->RowClues.Rows[1].Cells[1].Struck = 1;
    form->ColumnClues.Rows[0].Cells[2].Struck = 1;
    form->WinShown = 1;
    // Row clues: row 0 "1 1" in slots 2 and 1, row 1 "2" in slot 2; column
    // clues: column 0 "2", column 1 "1", column 2 "1", in row 1.
    const QByteArray expected = Int32(2) + Int32(3)
        + FromBytes({1, 1, 0, 0, 0, 0, /**/ 0, 2, 1, 0, 0, 0, /**/ 1, 0, 1, 0, 0, 1,
                     1, 0, 0, 0, 2, 0, /**/ 1, 1, 0, 1, 1, 0, /**/ 0, 0, 2, 0, 1, 0})
        + FromBytes({1}) + Int32(2) + Int32(1);
    EXPECT_EQ(form->GameFileBytes().toHex(' '), expected.toHex(' '));
    EXPECT_EQ(form->CrosswordFileBytes().toHex(' '),
              (Int32(2) + Int32(3) + FromBytes({1, 0, 1, 1, 1, 0})).toHex(' '));

    Open({"#####", ".....", "#.#.#", ".....", "##.##"});
    EXPECT_EQ(form->GameFileBytes().size(), 167);
    EXPECT_EQ(form->CrosswordFileBytes().size(), 33);
}

TEST_F(Files, SaveLoadAndSaveAgainGiveTheSameBytes)
{
    OpenGameInPlay();
    const Rows marks = Marks(*form);
    const QByteArray before = form->GameFileBytes();
    {
        FileDialogLog dialogs({Path("game.pzm")});
        form->N5Click();
        ASSERT_EQ(dialogs.Requests.size(), 1u);
    }
    EXPECT_EQ(form->Saved, 1);
    EXPECT_EQ(ReadAll(Path("game.pzm")), before);

    Open({"#"});
    {
        FileDialogLog dialogs({Path("game.pzm")});
        form->N6Click();  // nothing to save: no prompt
    }
    EXPECT_EQ(form->PuzzleWidth(), 5);
    EXPECT_EQ(Marks(*form), marks);
    EXPECT_EQ(form->RowClues.Rows[3].Cells[3].Struck, 1);
    EXPECT_EQ(form->WinShown, 1);
    EXPECT_EQ(form->RowClueDepth, 3);
    EXPECT_EQ(form->ColumnClueDepth, 2);
    EXPECT_EQ(form->Saved, 1);
    EXPECT_EQ(form->MainPicture->width(), 8 * form->CellSize + 1) << "laid out anew";

    FileDialogLog dialogs({Path("again.pzm")});
    form->N5Click();
    EXPECT_EQ(ReadAll(Path("again.pzm")), before);
}

TEST_F(Files, CrosswordSavedMidGameLoadsFresh)
{
    OpenGameInPlay();
    const QImage answer = form->BackupPicture->Picture().ToImage();
    std::vector<std::vector<int>> rowRuns, columnRuns;
    for (int i = 0; i < 5; ++i) {
        rowRuns.push_back(RowRuns(*form, i));
        columnRuns.push_back(ColumnRuns(*form, i));
    }
    {
        FileDialogLog dialogs({Path("puzzle.pzk")});
        form->N8Click();
    }
    EXPECT_EQ(form->Saved, 0) << "saving the crossword does not save the game";
    EXPECT_EQ(ReadAll(Path("puzzle.pzk")).size(), 33);

    MessageBoxLog boxes({IDNO});
    FileDialogLog dialogs({Path("puzzle.pzk")});
    form->N9Click();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, SavePrompt);
    EXPECT_EQ(Marks(*form), (Rows{".....", ".....", ".....", ".....", "....."}));
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(form->RowClues.Rows[r].Cells[c].Struck, 0);
            EXPECT_EQ(form->ColumnClues.Rows[r].Cells[c].Struck, 0);
        }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(RowRuns(*form, i), rowRuns[i]);
        EXPECT_EQ(ColumnRuns(*form, i), columnRuns[i]);
    }
    EXPECT_EQ(form->WinShown, 0);
    EXPECT_EQ(form->Saved, 1);
    EXPECT_EQ(form->BackupPicture->Picture().ToImage(), answer) << "a load keeps the answer picture";
}

TEST_F(Files, GameSavedAfterItsWinShowsNoSecondWin)
{
    Open({"#."});
    Press(CellCentre(0, 0));
    Release(CellCentre(0, 0));
    ASSERT_EQ(probe->WinWindows, 1);
    {
        FileDialogLog dialogs({Path("won.pzm"), Path("won.pzm")});
        form->N5Click();
        form->N19Click();  // restarted: could be won again...
        form->Saved = 1;
        form->N6Click();  // ...but the loaded game was won already
    }
    EXPECT_EQ(form->WinShown, 1);
    Press(CellCentre(0, 0));
    Release(CellCentre(0, 0));
    EXPECT_EQ(probe->WinWindows, 1);
}

// ---- refused files ----------------------------------------------------------

struct RefusedFile {
    const char* what;
    bool game;  // game file, else crossword file
    std::function<void(QByteArray&)> spoil;
};

class RefusedFiles : public Files, public ::testing::WithParamInterface<RefusedFile> {};

// A valid 2 x 3 file is spoilt one way; loading it shows the loader's box and
// leaves the open puzzle, Saved, the win flag and the window as they were.
TEST_P(RefusedFiles, GiveTheBoxAndChangeNothing)
{
    const RefusedFile& k = GetParam();
    Open({"#.#", "##."});
    QByteArray bytes = k.game ? form->GameFileBytes() : form->CrosswordFileBytes();
    k.spoil(bytes);
    WriteAll(Path("bad"), bytes);

    OpenGameInPlay();
    const QByteArray state = form->GameFileBytes();
    const QImage answer = form->BackupPicture->Picture().ToImage();
    TImage* const picture = form->MainPicture;
    const QSize pictureSize = picture->size();

    MessageBoxLog boxes;
    if (k.game) {
        form->OpenDialog2->FileName = Path("bad");
        EXPECT_FALSE(form->LoadGame());
    } else {
        form->OpenDialog3->FileName = Path("bad");
        EXPECT_FALSE(form->LoadCrossword());
    }
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, LoadError);
    EXPECT_EQ(boxes.Boxes[0].Caption, k.game ? QStringLiteral("Ошибка!") : QStringLiteral("Error!"));
    EXPECT_EQ(boxes.Boxes[0].Flags, MB_OK);
    EXPECT_EQ(form->GameFileBytes(), state);
    EXPECT_EQ(form->Saved, 0);
    EXPECT_EQ(form->WinShown, 1);
    EXPECT_EQ(form->BackupPicture->Picture().ToImage(), answer);
    EXPECT_EQ(form->MainPicture, picture);
    EXPECT_EQ(form->MainPicture->size(), pictureSize);
    EXPECT_TRUE(form->InputEnabled());
    EXPECT_FALSE(progress->Visible());
}

namespace {

auto Header(int at, qint32 value)
{
    return [=](QByteArray& b) { b.replace(at, 4, Int32(value)); };
}
auto Byte(int at, int value)
{
    return [=](QByteArray& b) { b[at] = char(value); };
}
// In the 2 x 3 game file the cells start at 8, six bytes each; WinShown is at
// 44, the row clue depth at 45, the column clue depth at 49.
constexpr int RowDepthAt = 45, ColumnDepthAt = 49;

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedFiles,
    ::testing::Values(
        RefusedFile{"game one byte short", true, [](QByteArray& b) { b.chop(1); }},
        RefusedFile{"game one byte long", true, [](QByteArray& b) { b.append('\0'); }},
        RefusedFile{"game empty", true, [](QByteArray& b) { b.clear(); }},
        RefusedFile{"game header only", true, [](QByteArray& b) { b.truncate(8); }},
        RefusedFile{"game height 0", true, Header(0, 0)},
        RefusedFile{"game height -1", true, Header(0, -1)},
        RefusedFile{"game height 256", true, Header(0, 256)},
        RefusedFile{"game height 0x7FFFFFFF", true, Header(0, 0x7FFFFFFF)},
        RefusedFile{"game width 0", true, Header(4, 0)},
        RefusedFile{"game width -1", true, Header(4, -1)},
        RefusedFile{"game width 256", true, Header(4, 256)},
        RefusedFile{"game width 0x7FFFFFFF", true, Header(4, 0x7FFFFFFF)},
        RefusedFile{"game sizes swapped", true, [](QByteArray& b) {
                        b.replace(0, 8, Int32(1) + Int32(7));  // 7 cells for 6
                    }},
        RefusedFile{"game mark 3", true, Byte(8 + 6 * 4 + 1, 3)},
        RefusedFile{"game solution 2", true, Byte(8 + 6 * 5, 2)},
        RefusedFile{"game row depth W + 1", true, Header(RowDepthAt, 4)},
        RefusedFile{"game row depth -1", true, Header(RowDepthAt, -1)},
        RefusedFile{"game column depth H + 1", true, Header(ColumnDepthAt, 3)},
        RefusedFile{"game column depth -1", true, Header(ColumnDepthAt, -1)},
        // Clue numbers, depths and flags that no save writes: the solution
        // "#.#", "##." gives the row runs 1 1 and 2 (depth 2) and the column
        // runs 2, 1, 1 (depth 1).
        RefusedFile{"game row clue 200", true, Byte(8 + 6 * 2 + 2, 200)},
        RefusedFile{"game row clue in an empty slot", true, Byte(8 + 6 * 3 + 2, 1)},
        RefusedFile{"game column clue 1 for a run of 2", true, Byte(8 + 6 * 3 + 4, 1)},
        RefusedFile{"game solution without its clues", true, Byte(8 + 6 * 1, 1)},
        RefusedFile{"game row depth 0", true, Header(RowDepthAt, 0)},
        RefusedFile{"game row depth W", true, Header(RowDepthAt, 3)},
        RefusedFile{"game column depth 0", true, Header(ColumnDepthAt, 0)},
        RefusedFile{"game column depth H", true, Header(ColumnDepthAt, 2)},
        RefusedFile{"game row struck 7", true, Byte(8 + 3, 7)},
        RefusedFile{"game column struck 2", true, Byte(8 + 6 * 4 + 5, 2)},
        RefusedFile{"game win flag 2", true, Byte(44, 2)},
        RefusedFile{"game win flag 255", true, Byte(44, 255)},
        RefusedFile{"crossword one byte short", false, [](QByteArray& b) { b.chop(1); }},
        RefusedFile{"crossword one byte long", false, [](QByteArray& b) { b.append('\0'); }},
        RefusedFile{"crossword height 0", false, Header(0, 0)},
        RefusedFile{"crossword height -1", false, Header(0, -1)},
        RefusedFile{"crossword width 256", false, Header(4, 256)},
        RefusedFile{"crossword width 0x7FFFFFFF", false, Header(4, 0x7FFFFFFF)},
        RefusedFile{"crossword solution 2", false, Byte(8 + 4, 2)},
        RefusedFile{"a game file as a crossword", false,
                    [](QByteArray& b) { b = b.left(8) + QByteArray(6 * 6 + 9, '\0'); }}),
    [](const ::testing::TestParamInfo<RefusedFile>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Every game the program saves loads again, byte for byte: a fresh build, a
// game in play with struck clues and its win, a restart that keeps full lines,
// a loaded crossword, a puzzle without any filled cell and one of a single cell.
TEST_F(Files, EverySavedGameLoads)
{
    const std::vector<std::function<void()>> states = {
        [&] { Open({"#.#", "##."}); },
        [&] { OpenGameInPlay(); },
        [&] {
            Open({"#####", "#.#.#", "#####"});
            form->Options->bLetLinesLiveWhenNewGame = 1;
            SetMarks(*form, {"#####", ".....", "#####"});
            form->N19Click();
            form->Options->bLetLinesLiveWhenNewGame = 0;
        },
        [&] {
            Open({"##.", ".##", "#.#"});
            WriteAll(Path("p.pzk"), form->CrosswordFileBytes());
            form->OpenDialog3->FileName = Path("p.pzk");
            ASSERT_TRUE(form->LoadCrossword());
            SetMarks(*form, {"x#.", "...", "..#"});
        },
        [&] { Open({"...", "..."}); },
        [&] { Open({"#"}); },
    };
    for (size_t i = 0; i < states.size(); ++i) {
        states[i]();
        const QByteArray saved = form->GameFileBytes();
        WriteAll(Path("g.pzm"), saved);
        Open({"#.", ".#"});
        MessageBoxLog boxes;
        form->OpenDialog2->FileName = Path("g.pzm");
        EXPECT_TRUE(form->LoadGame()) << "state " << i;
        EXPECT_TRUE(boxes.Boxes.empty()) << "state " << i;
        EXPECT_EQ(form->GameFileBytes(), saved) << "state " << i;
    }
}

TEST_F(Files, FilesThatCannotBeOpenedAreRefused)
{
    OpenGameInPlay();
    const QByteArray state = form->GameFileBytes();
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    for (const QString& name : {Path("missing.pzm"), Path("folder"), QString()}) {
        MessageBoxLog boxes;
        form->OpenDialog2->FileName = name;
        form->OpenDialog3->FileName = name;
        EXPECT_FALSE(form->LoadGame());
        EXPECT_FALSE(form->LoadCrossword());
        ASSERT_EQ(boxes.Boxes.size(), 2u) << name.toStdString();
        EXPECT_EQ(boxes.Boxes[0].Caption, QStringLiteral("Ошибка!"));
        EXPECT_EQ(boxes.Boxes[1].Caption, QStringLiteral("Error!"));
        EXPECT_EQ(form->GameFileBytes(), state);
        EXPECT_EQ(form->Saved, 0);
    }
}

// Names typed for the wizard or the dialogs find their files whatever the case
// of the folder's and the file's letters.
TEST_F(Files, LoadersFindTheFileWhateverTheCase)
{
    OpenGameInPlay();
    QDir(dir.path()).mkdir(QStringLiteral("Saves"));
    WriteAll(Path("Saves/Game.pzm"), form->GameFileBytes());
    WriteAll(Path("Saves/puzzle.PZK"), form->CrosswordFileBytes());
    Open({"#"});
    form->OpenDialog2->FileName = Path("saves/GAME.PZM");
    EXPECT_TRUE(form->LoadGame());
    EXPECT_EQ(form->PuzzleWidth(), 5);
    Open({"#"});
    form->OpenDialog3->FileName = Path("SAVES/Puzzle.pzk");
    EXPECT_TRUE(form->LoadCrossword());
    EXPECT_EQ(form->PuzzleWidth(), 5);

    MessageBoxLog boxes;
    form->OpenDialog2->FileName = Path("saves/other.pzm");
    EXPECT_FALSE(form->LoadGame());
    EXPECT_EQ(boxes.Boxes.size(), 1u);
}

TEST_F(Files, LargestPuzzleLoads)
{
    QByteArray bytes = Int32(255) + Int32(255) + QByteArray(255 * 255, '\1');
    WriteAll(Path("big.pzk"), bytes);
    form->OpenDialog3->FileName = Path("big.pzk");
    MessageBoxLog boxes;  // the board does not fit the window at 3 pixels a cell
    ASSERT_TRUE(form->LoadCrossword());
    EXPECT_EQ(form->PuzzleHeight(), 255);
    EXPECT_EQ(RowRuns(*form, 254), std::vector<int>{255});
    EXPECT_EQ(form->RowClueDepth, 1);
    EXPECT_EQ(form->CrosswordFileBytes(), bytes);
}

// ---- saving -----------------------------------------------------------------

TEST_F(Files, SaveOverALongerFileLeavesExactlyTheNewBytes)
{
    WriteAll(Path("game.pzm"), QByteArray(4000, 'x'));
    OpenGameInPlay();
    MessageBoxLog boxes({IDYES});  // replace it
    FileDialogLog dialogs({Path("game.pzm")});
    form->N5Click();
    EXPECT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(ReadAll(Path("game.pzm")), form->GameFileBytes());
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("game.pzm")});
}

// Choosing an existing game or crossword file asks before it is replaced:
// "yes" replaces it, "no" leaves it as it was and the dialog stays for another
// choice (here cancelled). A new name and the picture export ask nothing.
TEST_F(Files, SavingOverAnExistingFileAsksFirst)
{
    struct Case {
        const char* what;
        Command save;
        QString file;
        int answer;     // to the question
        bool replaced;
        unsigned char saved;  // afterwards
    } cases[] = {
        {"game, no", [](TForm1& f) { f.N5Click(); }, QStringLiteral("old.pzm"), IDNO, false, 0},
        {"game, yes", [](TForm1& f) { f.N5Click(); }, QStringLiteral("old.pzm"), IDYES, true, 1},
        {"crossword, no", [](TForm1& f) { f.N8Click(); }, QStringLiteral("old.pzk"), IDNO, false, 0},
        {"crossword, yes", [](TForm1& f) { f.N8Click(); }, QStringLiteral("old.pzk"), IDYES, true, 0},
    };
    const QByteArray old(100, 'o');
    OpenGameInPlay();
    for (const Case& k : cases) {
        WriteAll(Path(k.file), old);
        form->Saved = 0;
        MessageBoxLog boxes({k.answer});
        FileDialogLog dialogs({Path(k.file), QString()});
        k.save(*form);
        ASSERT_EQ(boxes.Boxes.size(), 1u) << k.what;
        EXPECT_EQ(boxes.Boxes[0].Text,
                  QStringLiteral("Файл %1 уже существует.\nЗаменить его?").arg(k.file));
        EXPECT_EQ(boxes.Boxes[0].Caption, QStringLiteral("Внимание!"));
        EXPECT_EQ(boxes.Boxes[0].Flags & 0x0F, MB_YESNO);
        const QByteArray now = ReadAll(Path(k.file));
        if (k.replaced) {
            EXPECT_NE(now, old) << k.what;
            EXPECT_EQ(now, k.file.endsWith(QStringLiteral(".pzm")) ? form->GameFileBytes()
                                                                   : form->CrosswordFileBytes());
            EXPECT_EQ(dialogs.Requests.size(), 1u) << k.what;
        } else {
            EXPECT_EQ(now, old) << k.what;
            ASSERT_EQ(dialogs.Requests.size(), 2u) << k.what << ": the dialog stays";
            EXPECT_EQ(dialogs.Requests[1].FileName, Path(k.file)) << k.what;
        }
        EXPECT_EQ(form->Saved, k.saved) << k.what;
    }

    // A new name asks nothing, and neither does the export over a picture.
    WriteAll(Path("old.bmp"), old);
    MessageBoxLog boxes;  // the export's success box
    FileDialogLog dialogs({Path("new.pzm"), Path("old.bmp")});
    form->N5Click();
    EXPECT_TRUE(boxes.Boxes.empty());
    form->BMP1Click();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_TRUE(boxes.Boxes[0].ApplicationBox) << "only the success box";
    EXPECT_NE(ReadAll(Path("old.bmp")), old);
}

TEST_F(Files, FailedSaveKeepsTheOldFileAndSaved)
{
    struct Case {
        Command save;
        QString file;
        rlim_t room;  // bytes a file may grow to: less than the file needs
    } cases[] = {
        {[](TForm1& f) { f.N5Click(); }, QStringLiteral("game.pzm"), 150},
        {[](TForm1& f) { f.N8Click(); }, QStringLiteral("puzzle.pzk"), 20},
    };
    const QByteArray old(100, 'o');
    OpenGameInPlay();
    for (const Case& k : cases) {
        WriteAll(Path(k.file), old);
        {
            // A folder that does not exist: the file cannot be created.
            MessageBoxLog boxes;
            FileDialogLog dialogs({Path("none/") + k.file});
            k.save(*form);
            ASSERT_EQ(boxes.Boxes.size(), 1u);
            EXPECT_EQ(boxes.Boxes[0].Text, SaveError);
            EXPECT_EQ(boxes.Boxes[0].Caption, QStringLiteral("Ошибка!"));
        }
        {
            // The disk fills up part way: the old file stays whole.
            MessageBoxLog boxes({IDYES});  // replace it
            FileDialogLog dialogs({Path(k.file)});
            FileSizeLimit limit(k.room);
            k.save(*form);
            ASSERT_EQ(boxes.Boxes.size(), 2u);
            EXPECT_EQ(boxes.Boxes[1].Text, SaveError);
        }
        EXPECT_EQ(ReadAll(Path(k.file)), old);
        EXPECT_EQ(form->Saved, 0);
    }
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("game.pzm"), QStringLiteral("puzzle.pzk")}))
        << "no temporary file is left behind";
}

// A device named as the file is written into, never replaced by a file:
// the null device takes a game, the full one refuses a crossword with the box.
TEST_F(Files, SavesToADeviceWriteIntoIt)
{
    OpenGameInPlay();
    const QString null = NullDevice(dir.path()), full = FullDevice(dir.path());
    {
        MessageBoxLog boxes;
        FileDialogLog dialogs({null, full});
        form->N5Click();
        EXPECT_TRUE(boxes.Boxes.empty());
        EXPECT_EQ(form->Saved, 1);
        form->N8Click();
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text, SaveError);
    }
    for (const QString& device : {null, full}) {
        const QFileInfo info(device);
        EXPECT_TRUE(info.exists() && !info.isFile()) << device.toStdString() << " is still a device";
    }
}

TEST_F(Files, CommandsWithoutAPuzzleDoNothing)
{
    MessageBoxLog boxes;
    FileDialogLog dialogs;
    form->N5Click();
    form->N8Click();
    form->BMP1Click();
    form->N11Click();
    EXPECT_TRUE(dialogs.Requests.empty());
    EXPECT_TRUE(boxes.Boxes.empty());
}

// Each command runs its own dialog with its settings; a dialog offers the name
// chosen last time.
TEST_F(Files, DialogsOfTheCommands)
{
    struct Case {
        Command command;
        const char* dialog;
        TFileDialogKind kind;
        const char* filter;
        const char* defaultExt;
        const char* initialDir;
    } cases[] = {
        {[](TForm1& f) { f.N5Click(); }, "SaveDialog1", fdSave, "Rastrikon|*.PZM", "*.PZM", "."},
        {[](TForm1& f) { f.N6Click(); }, "OpenDialog2", fdOpen, "Rastrikon|*.PZM", "*.PZM", "."},
        {[](TForm1& f) { f.N8Click(); }, "SaveDialog2", fdSave, "Quadrell|*.PZK", "*.PZK", "."},
        {[](TForm1& f) { f.N9Click(); }, "OpenDialog3", fdOpen, "Quadrell|*.PZK", "*.PZK", "."},
        {[](TForm1& f) { f.N2Click(); }, "OpenDialog1", fdOpen, "Bitmap|*.BMP", "*.BMP", "."},
        {[](TForm1& f) { f.BMP1Click(); }, "SaveDialog3", fdSave, "Bitmap|*.BMP", "*.BMP", ""},
    };
    Open({"#."});
    for (const Case& k : cases) {
        const QString first = Path(QStringLiteral("first-") + QString::fromUtf8(k.dialog));
        FileDialogLog dialogs({first, QString()});
        MessageBoxLog boxes;  // the export's success box
        for (int use = 0; use < 2; ++use) {
            try {
                k.command(*form);
            } catch (const Exception&) {
                // the picture to import does not exist
            }
        }
        ASSERT_EQ(dialogs.Requests.size(), 2u) << k.dialog;
        for (const TFileDialogRequest& r : dialogs.Requests) {
            EXPECT_EQ(r.Name, QString::fromUtf8(k.dialog));
            EXPECT_EQ(r.Kind, k.kind) << k.dialog;
            EXPECT_EQ(r.Filter, QString::fromUtf8(k.filter)) << k.dialog;
            EXPECT_EQ(r.DefaultExt, QString::fromUtf8(k.defaultExt)) << k.dialog;
            EXPECT_EQ(r.InitialDir, QString::fromUtf8(k.initialDir)) << k.dialog;
        }
        EXPECT_EQ(dialogs.Requests[1].FileName, first) << k.dialog;
        form->Saved = 1;
    }
}

// ---- the save prompt and the close query ------------------------------------

TEST_F(Files, SavePrompt)
{
    struct Case {
        const char* what;
        unsigned char saved;
        int answer;              // to the prompt
        QString fileName;        // in the save dialog; empty cancels it
        bool goOn;
        unsigned char savedAfter;
        size_t boxes;
    } cases[] = {
        {"nothing to save", 1, 0, {}, true, 1, 0},
        {"no", 0, IDNO, {}, true, 0, 1},
        {"cancel", 0, IDCANCEL, {}, false, 0, 1},
        {"yes, saved", 0, IDYES, QStringLiteral("saved.pzm"), true, 1, 1},
        {"yes, dialog cancelled", 0, IDYES, {}, false, 0, 1},
        {"yes, save failed", 0, IDYES, QStringLiteral("none/x.pzm"), false, 0, 2},
    };
    Open({"#."});
    for (const Case& k : cases) {
        form->Saved = k.saved;
        MessageBoxLog boxes({k.answer});
        FileDialogLog dialogs({k.fileName.isEmpty() ? QString() : Path(k.fileName)});
        EXPECT_EQ(form->AskSaveGame(), k.goOn) << k.what;
        EXPECT_EQ(form->Saved, k.savedAfter) << k.what;
        ASSERT_EQ(boxes.Boxes.size(), k.boxes) << k.what;
        if (k.boxes) {
            EXPECT_EQ(boxes.Boxes[0].Text, SavePrompt);
            EXPECT_EQ(boxes.Boxes[0].Caption, QStringLiteral("Внимание!"));
            EXPECT_EQ(boxes.Boxes[0].Flags & 0x0F, MB_YESNOCANCEL);
            EXPECT_FALSE(boxes.Boxes[0].ApplicationBox);
        }
        EXPECT_EQ(dialogs.Requests.size(), k.answer == IDYES ? 1u : 0u) << k.what;
    }
    EXPECT_TRUE(QFile::exists(Path("saved.pzm")));
}

// A cancelled prompt, or a save that did not happen, stops the command before
// its dialog; the puzzle stays.
TEST_F(Files, CommandsThatReplaceThePuzzleStopWhenThePromptStops)
{
    OpenGameInPlay();
    const QByteArray state = form->GameFileBytes();
    for (Command command : {Command([](TForm1& f) { f.N6Click(); }),
                            Command([](TForm1& f) { f.N9Click(); }),
                            Command([](TForm1& f) { f.N2Click(); })}) {
        for (int answer : {IDCANCEL, IDYES}) {
            MessageBoxLog boxes({answer});
            FileDialogLog dialogs({QString()});  // Yes: the save dialog is cancelled
            command(*form);
            EXPECT_EQ(dialogs.Requests.size(), answer == IDYES ? 1u : 0u);
            if (!dialogs.Requests.empty()) {
                EXPECT_EQ(dialogs.Requests[0].Name, QStringLiteral("SaveDialog1"));
            }
            EXPECT_EQ(form->GameFileBytes(), state);
            EXPECT_EQ(form->Saved, 0);
        }
    }
}

// The close query through the form's binding: Yes saves (a cancelled save
// dialog keeps the window open), No discards, Cancel keeps the window open.
TEST_F(Files, ClosingAsksToSave)
{
    OpenGameInPlay();
    form->FirstShow = 0;
    form->Show();
    struct Step {
        int answer;
        QString fileName;
        bool closes;
    } steps[] = {
        {IDCANCEL, {}, false},
        {IDYES, {}, false},
        {IDYES, Path("closing.pzm"), true},
        {IDNO, {}, true},
    };
    for (const Step& s : steps) {
        form->Saved = 0;
        form->Show();
        MessageBoxLog boxes({s.answer});
        FileDialogLog dialogs({s.fileName});
        form->Close();
        EXPECT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(form->Visible(), !s.closes) << s.answer;
    }
    EXPECT_EQ(ReadAll(Path("closing.pzm")), form->GameFileBytes());

    form->Show();
    form->Saved = 1;
    MessageBoxLog boxes;
    form->Close();
    EXPECT_FALSE(form->Visible()) << "nothing to save: no prompt";
}
