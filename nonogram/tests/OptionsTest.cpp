// The options form and its configuration file.
#include "SettingsSupport.h"

#include "TextLines.h"

#include <QRadioButton>

namespace {

class OptionsFixture : public SettingsFixture {
protected:
    // Hands out a reference only. The form belongs to the fixture, so the reference is good only
    // as long as the fixture keeps that form.
    TOptionsForm& Create() { return CreateOptions(); }
    // Fixes the order used in all the expected lists: win variant, kept lines, tips window.
    static std::vector<int> Settings(const TOptionsSettings& s)
    {
        return {s.bAnyWinVariant, s.bLetLinesLiveWhenNewGame, s.bTipsWindow};
    }
    // Same order as Settings, but the first value is reversed: item 0 of RadioGroup1 stands for
    // bAnyWinVariant = 1. The defaults {1, 0, 1} therefore show as {0, 0, 1}.
    static std::vector<int> Controls(const TOptionsForm& f)
    {
        return {f.RadioGroup1->ItemIndex(), f.RadioGroup2->ItemIndex(), f.CheckBox1->Checked()};
    }

};

// Read once, before any test runs. A file that cannot be found would leave this empty, which is
// why the first test checks for that before comparing.
const QByteArray Golden = ReadAll(QStringLiteral(PZM_TEST_DATA "/pzm-default.cfg"));

} // namespace

TEST(OptionsFile, DefaultsAreWrittenByteForByte)
{
    ASSERT_FALSE(Golden.isEmpty());
    EXPECT_EQ(TOptionsForm::ConfigText(TOptionsSettings{}), Golden);
    // Only the three digits change with the settings.
    QByteArray flipped = Golden;
    // QByteArray::replace changes every match, so each pattern includes what follows the digit to
    // hit a single setting. The second pattern does not touch the digit the first one has just
    // written, because it expects a line end before the semicolon.
    flipped.replace("\"1\"   ;", "\"0\"   ;").replace("\"0\"   \r\n;", "\"1\"   \r\n;");
    flipped.replace("bTipsWindow = \"1\"", "bTipsWindow = \"0\"");
    EXPECT_EQ(TOptionsForm::ConfigText(TOptionsSettings{0, 1, 0}), flipped);
}

// The value is what follows the first "=" without its first and last character, and nobody checks
// that these are quotes. So "12 with no closing quote gives 1, and a bare 1 gives nothing. For
// b="c" the b and the last quote go, which leaves ="c.
TEST(OptionsFile, SplitKeyValue)
{
    struct Case {
        QByteArray line;
        bool ok;
        QByteArray key, value;
    } cases[] = {
        {"bAnyWinVariant=\"1\"", true, "bAnyWinVariant", "1"},
        {"bTipsWindow=\" 0 \"", true, "bTipsWindow", " 0 "},
        {"bTipsWindow=1", true, "bTipsWindow", ""},     // unquoted: nothing left
        {"bTipsWindow=\"1", true, "bTipsWindow", ""},   // two characters after "="
        {"bTipsWindow=\"12", true, "bTipsWindow", "1"},
        {"bTipsWindow=", true, "bTipsWindow", ""},
        {"a=b=\"c\"", true, "a", "=\"c"},               // the first "=" splits
        {"=\"1\"", true, "", "1"},
        {"[end]", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        // Both start with a text that no case expects, so an empty key or value must have been set
        // by the call. When the call returns false, their contents are not checked.
        QByteArray key = "untouched", value = "untouched";
        EXPECT_EQ(TOptionsForm::SplitKeyValue(c.line, key, value), c.ok) << c.line.constData();
        if (c.ok) {
            EXPECT_EQ(key, c.key) << c.line.constData();
            EXPECT_EQ(value, c.value) << c.line.constData();
        }
    }
    EXPECT_EQ(TOptionsForm::IndexOfChar("ab=c=", '='), 2);
    EXPECT_EQ(TOptionsForm::IndexOfChar("abc", '='), -1);
}

TEST(OptionsFile, CompileConfig)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("in.cfg"));
    const QString target = dir.filePath(QStringLiteral("in.cfg.tmp"));
    // 264 characters in all. The copy keeps the first 253 of them and then stops, so the b="1"
    // line after it is lost too.
    const QByteArray longLine = "k=\"" + QByteArray(260, 'x') + "\"";
    // Outside quotes, blanks are dropped and a semicolon starts a comment; inside quotes both are
    // kept. Lines left empty disappear, and the rest are joined by CR LF with none after the last
    // one.
    struct Case {
        const char* what;
        QByteArray in, out;
    } cases[] = {
        {"the shipped file", Golden,
         "bAnyWinVariant=\"1\"\r\nbLetLinesLiveWhenNewGame=\"0\"\r\nbTipsWindow=\"1\"\r\n[end]"},
        {"blanks inside quotes stay", "bTipsWindow = \" 0 \"\r\n", "bTipsWindow=\" 0 \""},
        {"comment right after the quote", "bTipsWindow = \"1\";note \"x\"\r\n", "bTipsWindow=\"1\""},
        {"semicolon inside quotes stays", "k = \"a ; b\" ; c\r\n", "k=\"a ; b\""},
        {"a tab is not a blank", "k\t= \"1\"\r\n", "k\t=\"1\""},
        {"comments and empty lines drop out", "; one\r\n\r\n   \r\nk=\"1\"\r\n;two\r\n", "k=\"1\""},
        {"bare LF lines and no end at the last line", "a=\"1\"\nb=\"0\"", "a=\"1\"\r\nb=\"0\""},
        {"a lone CR is a character", "a=\"1\"\rb\r\n", "a=\"1\"\rb"},
        {"a long line is cut and ends the copy", "a=\"1\"\r\n" + longLine + "\r\nb=\"1\"\r\n",
         "a=\"1\"\r\n" + longLine.left(253)},
        {"an empty file", "", ""},
    };
    for (const Case& c : cases) {
        WriteAll(source, c.in);
        ASSERT_TRUE(TOptionsForm::CompileConfig(source, target)) << c.what;
        EXPECT_EQ(ReadAll(target), c.out) << c.what;
    }
    // Failure is reported at both ends: a source that cannot be opened, and a target whose folder
    // does not exist.
    EXPECT_FALSE(TOptionsForm::CompileConfig(dir.filePath(QStringLiteral("missing.cfg")), target));
    EXPECT_FALSE(TOptionsForm::CompileConfig(source, dir.filePath(QStringLiteral("no/such/dir.tmp"))));
}

TEST_F(OptionsFixture, MissingFileShowsTheBoxKeepsTheDefaultsAndWritesNothing)
{
    MessageBoxLog log;
    TOptionsForm& f = Create();
    ASSERT_EQ(log.Boxes.size(), 1u);
    EXPECT_EQ(log.Boxes[0].Text, QStringLiteral("Невозможно найти файл конфигурации!"));
    EXPECT_EQ(log.Boxes[0].Caption, QStringLiteral("Ошибка!"));
    EXPECT_FALSE(log.Boxes[0].ApplicationBox);
    EXPECT_EQ(Settings(f), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(Controls(f), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(main->Options, &f) << "the main window reads this form's settings";
    EXPECT_TRUE(QDir().entryList(QDir::Files).isEmpty()) << "nothing written at start";

    // "Ок" writes the defaults; the next start compiles and reads them.
    f.Button1Click();
    EXPECT_EQ(ReadAll(QStringLiteral("pzm.cfg")), Golden);
    TOptionsForm& again = Create();
    EXPECT_EQ(log.Boxes.size(), 1u);
    EXPECT_EQ(Settings(again), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(ReadAll(QStringLiteral("pzm.cfg.tmp")),
              "bAnyWinVariant=\"1\"\r\nbLetLinesLiveWhenNewGame=\"0\"\r\nbTipsWindow=\"1\"\r\n[end]");

    // The main window points into the form's settings while the form exists. Destroying the form
    // has to switch it back to its own, or the pointer would be left dangling.
    options.reset();
    EXPECT_NE(main->Options, nullptr);
    EXPECT_EQ(main->Options->bAnyWinVariant, 1) << "the main window's own settings are back";
}

// The compiled copy is written but cannot be opened again: its box, and the
// defaults whatever pzm.cfg says.
TEST_F(OptionsFixture, CompiledCopyThatCannotBeOpenedGivesItsBoxAndTheDefaults)
{
    // All three values are the opposite of the defaults, so the defaults expected below cannot
    // have come from this file.
    WriteAll(QStringLiteral("pzm.cfg"),
             "bAnyWinVariant=\"0\"\r\nbLetLinesLiveWhenNewGame=\"1\"\r\nbTipsWindow=\"0\"\r\n[end]\r\n");
    const UnreadableFiles unreadable({QStringLiteral("pzm.cfg.tmp")});
    MessageBoxLog log;
    TOptionsForm& f = Create();
    ASSERT_EQ(log.Boxes.size(), 1u);
    EXPECT_EQ(log.Boxes[0].Text, QStringLiteral("Невозможно открыть откомпилированный файл! "
                                                 "Все установки будут по умолчанию"));
    EXPECT_EQ(log.Boxes[0].Caption, QStringLiteral("Ошибка!"));
    EXPECT_EQ(Settings(f), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(Controls(f), (std::vector<int>{0, 0, 1}));
}

TEST_F(OptionsFixture, ReadsWhatTheFileSays)
{
    // The value is read as a number and anything but 0 becomes 1, so " 7", "-3" and a number too
    // large to hold all give 1. Letters and an empty value give 0. That is why an unquoted 1
    // switches its setting off: stripping the supposed quotes leaves nothing. A key that does not
    // appear keeps its default.
    struct Case {
        const char* what;
        QByteArray file;
        std::vector<int> settings;
        size_t boxes;
    } cases[] = {
        {"all three set the other way",
         "bAnyWinVariant=\"0\"\r\nbLetLinesLiveWhenNewGame=\"1\"\r\nbTipsWindow=\"0\"\r\n[end]\r\n",
         {0, 1, 0}, 0},
        {"blanks around the digit read as 0", "bTipsWindow = \" 0 \"\r\n[end]\r\n", {1, 0, 0}, 0},
        {"leading blank inside quotes, then 7", "bLetLinesLiveWhenNewGame = \" 7\"\r\n[end]\r\n",
         {1, 1, 1}, 0},
        {"an unquoted digit leaves no value", "bTipsWindow=0\r\nbAnyWinVariant=1\r\n[end]\r\n",
         {0, 0, 0}, 0},
        {"capital letters match no key", "BTIPSWINDOW = \"0\"\r\n[end]\r\n", {1, 0, 1}, 0},
        {"no [end]: read to the end of the file", "bTipsWindow = \"0\"\r\nbAnyWinVariant = \"0\"",
         {0, 0, 0}, 0},
        {"[end] stops the reading", "[end]\r\nbTipsWindow = \"0\"\r\n", {1, 0, 1}, 0},
        {"a line without = gives one box and reading goes on",
         "bAnyWinVariant = \"0\"\r\ngarbage\r\nbTipsWindow = \"0\"\r\n[end]\r\n", {0, 0, 0}, 1},
        {"the later of two lines wins", "bTipsWindow=\"0\"\r\nbTipsWindow=\"1\"\r\n[end]", {1, 0, 1}, 0},
        {"a negative or huge number is not 0",
         "bLetLinesLiveWhenNewGame=\"-3\"\r\nbAnyWinVariant=\"99999999999999999999\"\r\n[end]",
         {1, 1, 1}, 0},
        {"letters are 0", "bAnyWinVariant=\"yes\"\r\n[end]", {0, 0, 1}, 0},
        {"bare LF line ends", "bAnyWinVariant=\"0\"\nbTipsWindow=\"0\"\n[end]\n", {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        WriteAll(QStringLiteral("pzm.cfg"), c.file);
        MessageBoxLog log;
        TOptionsForm& f = Create();
        EXPECT_EQ(Settings(f), c.settings) << c.what;
        // The first radio group lists the setting 1 first, so its index is the reverse of the
        // setting. The other two controls show their settings directly.
        EXPECT_EQ(Controls(f), (std::vector<int>{c.settings[0] ? 0 : 1, c.settings[1],
                                                 c.settings[2]}))
            << c.what;
        EXPECT_EQ(log.Boxes.size(), c.boxes) << c.what;
        for (const TMessageBoxRequest& b : log.Boxes) {
            EXPECT_EQ(b.Text, QStringLiteral("Поврежден файл конфигурации, переустановите игру!"));
            EXPECT_EQ(b.Caption, QStringLiteral("Критическая ошибка!"));
        }
        EXPECT_EQ(ReadAll(QStringLiteral("pzm.cfg")), c.file) << "reading never writes the file";
    }
}

TEST_F(OptionsFixture, RoundTripThroughTheForm)
{
    WriteAll(QStringLiteral("pzm.cfg"), Golden);
    TOptionsForm& f = Create();
    f.Show();
    EXPECT_FALSE(main->InputEnabled()) << "the main window waits while the options are up";
    EXPECT_EQ(f.Caption(), QStringLiteral("Опции"));
    EXPECT_EQ(f.ClientWidth(), 386);
    EXPECT_EQ(f.ClientHeight(), 188);
    EXPECT_EQ(f.RadioGroup2->geometry(), QRect(8, 72, 369, 57));

    // The user's clicks: the other item of each group, the tips box off.
    f.RadioGroup1->Button(1)->click();
    f.RadioGroup2->Button(1)->click();
    f.CheckBox1->click();
    EXPECT_EQ(Settings(f), (std::vector<int>{1, 0, 0})) << "only the tips box acts at once";
    f.Button1->click();
    EXPECT_FALSE(f.Visible());
    EXPECT_TRUE(main->InputEnabled());
    EXPECT_EQ(Settings(f), (std::vector<int>{0, 1, 0}));
    QByteArray expected = TOptionsForm::ConfigText(TOptionsSettings{0, 1, 0});
    EXPECT_EQ(ReadAll(QStringLiteral("pzm.cfg")), expected);

    // A new form has only the file to go by, so this closes the circle from controls to file and
    // back.
    TOptionsForm& next = Create();
    EXPECT_EQ(Settings(next), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Controls(next), (std::vector<int>{1, 1, 0}));
}

TEST_F(OptionsFixture, CancelKeepsTheSettingsButNotTheControls)
{
    WriteAll(QStringLiteral("pzm.cfg"), Golden);
    TOptionsForm& f = Create();
    f.Show();
    f.RadioGroup1->Button(1)->click();
    f.CheckBox1->click();
    // Cancelling undoes nothing. The tips setting stays changed in memory while the file still has
    // the old value, so the two differ until the next save.
    f.Button2->click();
    EXPECT_FALSE(f.Visible());
    EXPECT_TRUE(main->InputEnabled());
    EXPECT_EQ(Settings(f), (std::vector<int>{1, 0, 0})) << "the tips box took effect at once";
    EXPECT_EQ(ReadAll(QStringLiteral("pzm.cfg")), Golden) << "nothing written";

    f.Show();
    EXPECT_EQ(Controls(f), (std::vector<int>{1, 0, 0})) << "the controls show the unsaved choices";
    // Since showing the form does not reload its controls, confirming now also takes over the
    // radio choice from the cancelled round, and {0, 0, 0} is written.
    f.Button1->click();
    EXPECT_EQ(ReadAll(QStringLiteral("pzm.cfg")), TOptionsForm::ConfigText(TOptionsSettings{0, 0, 0}));
}

TEST_F(OptionsFixture, FailedSaveShowsTheBoxAndHides)
{
    WriteAll(QStringLiteral("pzm.cfg"), Golden);
    TOptionsForm& f = Create();
    // A file that cannot be written: the name is taken by a folder.
    ASSERT_TRUE(QFile::remove(QStringLiteral("pzm.cfg")));
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("pzm.cfg")));
    f.Show();
    f.RadioGroup2->Button(1)->click();
    MessageBoxLog log;
    f.Button1Click();
    ASSERT_EQ(log.Boxes.size(), 1u);
    EXPECT_EQ(log.Boxes[0].Text, QStringLiteral("Невозможно создать/открыть файл конфигурации для записи!"));
    EXPECT_EQ(log.Boxes[0].Caption, QStringLiteral("Ошибка!"));
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(f.bLetLinesLiveWhenNewGame, 1) << "the settings in memory stay as set";
    EXPECT_TRUE(QFileInfo(QStringLiteral("pzm.cfg")).isDir());
}

TEST(TextLines, ReadLikeATextModeStream)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    // Mixes both line ends, an empty line, a line of exactly five characters and one of six, with
    // one more line behind it that must never be returned.
    WriteAll(path, "one\r\ntwo\n\r\nabcde\r\nabcdef\r\nlost\r\n");
    TextLineReader r(path);
    ASSERT_TRUE(r.IsOpen());
    QByteArray line;
    EXPECT_EQ(r.ReadLine(line, 5), LineRead::Line);
    EXPECT_EQ(line, "one");
    EXPECT_EQ(r.ReadLine(line, 5), LineRead::Line);
    EXPECT_EQ(line, "two");
    EXPECT_EQ(r.ReadLine(line, 5), LineRead::Line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(r.ReadLine(line, 5), LineRead::Line) << "exactly the limit is a whole line";
    EXPECT_EQ(line, "abcde");
    // The line is one character over the limit: the first five are returned and the reader stops
    // for good. CompileConfig shows the same behaviour with its cut line.
    EXPECT_EQ(r.ReadLine(line, 5), LineRead::LongLine);
    EXPECT_EQ(line, "abcde");
    EXPECT_EQ(r.ReadLine(line, 5), LineRead::End) << "nothing after a long line";
    // At the end the line is cleared, so a caller that ignores the result does not see the
    // previous line again.
    EXPECT_EQ(line, "");

    // A last line without a line end is still a whole line; the end is reported only by the read
    // after it.
    WriteAll(path, "last");
    TextLineReader tail(path);
    EXPECT_EQ(tail.ReadLine(line, 9), LineRead::Line);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(tail.ReadLine(line, 9), LineRead::End);

    TextLineReader missing(dir.filePath(QStringLiteral("none")));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.ReadLine(line, 9), LineRead::End);
}

TEST(TextLines, Windows1251)
{
    // Besides plain letters the text has ё, the angle quotes and №, which lie outside the
    // continuous block of Russian letters in Windows-1251 and need their own mapping.
    const QString text = QStringLiteral("Совет дня: «ё» №1");
    const QByteArray bytes = ToWindows1251(text);
    // Windows-1251 uses one byte per character, so equal sizes show that nothing was dropped or
    // encoded as several bytes.
    EXPECT_EQ(bytes.size(), text.size());
    // The cast is needed because char may be signed, and 0xD1 would then compare as a negative
    // number.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xD1);  // С
    EXPECT_EQ(FromWindows1251(bytes), text);
}
