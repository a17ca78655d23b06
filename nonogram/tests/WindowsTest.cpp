// The message windows: win, about, answer and tips windows and the progress
// window.
#include "SettingsSupport.h"

#include "RandomSource.h"
#include "TextLines.h"
#include "Unit4.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOption>
#include <QPointer>

namespace {

// Both texts are compared in full with what the pick functions return when a file gives them
// nothing to choose from, so a changed wording in the program must be changed here too.
const QString DefaultCongratulation =
    QStringLiteral("ПОЗДРАВЛЯЕМ С ВЫИГРЫШЕМ! ПОПРОБУЙТЕ СЛОЖНЕЕ...");
const QString TipFailure = QStringLiteral(
    "Невозможно загрузить файл с советами дня. Возможно, требуется переустановить игру.");

// The file the program's windows find beside the program.
QString SiblingOfTheProgram(const char* ext)
{
    return SiblingFileName(QString::fromLatin1(ext));
}

// A main window and the options form in an empty current directory.
class WindowsFixture : public SettingsFixture {
protected:
    // The settings file is written before the options form is created, so the form starts from
    // known values. The third value, 1, is the tips setting that the tips window tests expect to
    // find switched on. The file name is relative, so the base SetUp has to come first.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        WriteAll(QStringLiteral("pzm.cfg"), TOptionsForm::ConfigText(TOptionsSettings{0, 1, 1}));
        CreateOptions();
    }
};

} // namespace

TEST(MessageWindows, FormDescriptions)
{
    // None of the four windows is shown here, so everything checked below is already in place once
    // they are constructed.
    TForm4 win;
    TForm6 about;
    TForm7 answer;
    TTipsForm tips;
    struct Case {
        TForm* form;
        QString caption;
        TForm::TBorderStyle border;
        TForm::TPosition position;
        QSize client;
    } cases[] = {
        {&win, QStringLiteral("ПОЗДРАВЛЯЕМ!"), TForm::bsNone, TForm::poMainFormCenter, {463, 301}},
        {&about, QStringLiteral("О программе"), TForm::bsNone, TForm::poMainFormCenter, {478, 216}},
        {&answer, QStringLiteral("Миниокно"), TForm::bsSizeable, TForm::poDesigned, {160, 159}},
        {&tips, QStringLiteral("Совет дня"), TForm::bsDialog, TForm::poScreenCenter, {463, 160}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.form->Caption(), c.caption);
        EXPECT_EQ(c.form->BorderStyle(), c.border) << c.caption.toStdString();
        EXPECT_EQ(c.form->Position(), c.position) << c.caption.toStdString();
        EXPECT_EQ(c.form->FormStyle(), TForm::fsStayOnTop) << c.caption.toStdString();
        // The client area is compared, without the frame, so the numbers don't depend on how a
        // style draws borders.
        EXPECT_EQ(QSize(c.form->ClientWidth(), c.form->ClientHeight()), c.client)
            << c.caption.toStdString();
        EXPECT_FALSE(c.form->windowIcon().isNull()) << c.caption.toStdString();
    }
    EXPECT_EQ(answer.pos(), QPoint(247, 113));
    EXPECT_EQ(win.Memo1->geometry(), QRect(80, 72, 321, 161));
    EXPECT_TRUE(win.Memo1->isReadOnly());
    EXPECT_EQ(about.Label4->geometry(), QRect(104, 144, 263, 24));
    EXPECT_TRUE(about.Label4->font().underline());
    EXPECT_EQ(tips.Image1->Picture().Width(), 100);
    EXPECT_EQ(tips.Image1->Picture().Height(), 100);
    EXPECT_TRUE(tips.CheckBox1->Checked());
    EXPECT_EQ(tips.Memo1->geometry(), QRect(112, 8, 345, 113));
}

namespace {

// The clock seconds of the picks. The numbers drawn at them, worked out from
// the generator for each count: the congratulation's RandomBelow(n) + 1 gives
// 3 2 1 3 for n = 3, 1 1 2 2 for n = 2, 2 1 4 1 for n = 5; the tip's
// ShortRandom() % n + 1 gives 1 1 1 4 for n = 4, 1 3 1 1 for n = -3,
// 37 13 9 4 for n = 40.
const std::int64_t PickSeconds[] = {1000000000, 1000000003, 1000000004, 1000000006};

// One file content and the four texts it must yield, in the order of PickSeconds. The expected
// texts follow from the numbers listed above: for n = 3 the draws 3 2 1 3 mean third, second,
// first, third text.
struct PickCase {
    const char* what;
    QByteArray file;                // UTF-8, written as Windows-1251
    std::vector<QString> expected;  // the text shown at each of the PickSeconds
};

// Each file at the four clock seconds, then a missing file and two picks in
// one second.
template <class Pick>
void CheckPicks(const std::vector<PickCase>& cases, Pick pick, const QString& fallback)
{
    // The pick is passed in as a callable taking a path, so both kinds of text run through the
    // same steps. One file name serves all cases, and each case overwrites the content of the one
    // before.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts"));
    for (const PickCase& c : cases) {
        WriteAll(path, ToWindows1251(QString::fromUtf8(c.file)));
        std::vector<QString> got;
        for (std::int64_t second : PickSeconds) {
            // The clock object lives for one turn of the loop, so each fixed second ends before
            // the next one is set.
            FixedClock clock(second);
            got.push_back(pick(path));
        }
        // The four picks are compared as one list, so a failure shows the whole sequence and not
        // just the first wrong text.
        EXPECT_EQ(got, c.expected) << c.what;
    }
    // No clock is fixed for this call: with no file to read, the result must be the fallback
    // whatever the time.
    EXPECT_EQ(pick(dir.filePath(QStringLiteral("missing"))), fallback);
    // Within one second the same text comes again.
    WriteAll(path, "3\r\nx\r\ny\r\nz\r\n");
    FixedClock clock(1600000000);
    // Both picks run under the one fixed second, so they must draw the same number from the three
    // texts.
    EXPECT_EQ(pick(path), pick(path));
}

} // namespace

TEST(MessageWindows, CongratulationPicks)
{
    // The name none stands for a null QString, which compares equal to an empty one. It is
    // expected where the drawn number lies past the last text, which differs from d, given when
    // the count itself is unusable.
    const QString one = QStringLiteral("один"), two = QStringLiteral("два"),
                  three = QStringLiteral("три"), none, d = DefaultCongratulation;
    const QByteArray longLine(300, 'a');
    const QString cut(254, QLatin1Char('a'));
    // With 5 counted and two present, the draws 2 1 4 1 give the second text, the first, an empty
    // one and the first again. In the case of the long line, draw 2 gives its first 254 characters
    // and draw 3 gives nothing, although a third text follows in the file.
    CheckPicks(
        {
            {"three texts", "3\r\nодин\r\nдва\r\nтри\r\n", {three, two, one, three}},
            {"bare LF and a blank before the count", " 2\nx y\nz",
             {QStringLiteral("x y"), QStringLiteral("x y"), QStringLiteral("z"), QStringLiteral("z")}},
            {"more counted than there are", "5\r\nодин\r\nдва\r\n", {two, one, none, one}},
            {"a long line is cut and ends the file", "3\r\nодин\r\n" + longLine + "\r\nтри\r\n",
             {none, cut, one, none}},
            {"count 0", "0\r\nодин\r\n", {d, d, d, d}},
            {"negative count", "-2\r\nодин\r\nдва\r\n", {d, d, d, d}},
            {"no number", "много\r\nодин\r\n", {d, d, d, d}},
            {"empty file", "", {d, d, d, d}},
        },
        TForm4::Congratulation, DefaultCongratulation);
}

TEST(MessageWindows, TipPicks)
{
    const QString a = QStringLiteral("а"), v = QStringLiteral("в"), g = QStringLiteral("г"), none,
                  f = TipFailure;
    const QString cut(2046, QLatin1Char('c'));
    // In the first case the draws 1 1 1 4 reach the fourth tip across a line of 2000 characters,
    // which is under the limit and so counts as one line. For -3, a non-negative number leaves a
    // remainder of 0 to 2, so the draws stay within 1 to 3 and the fourth tip cannot come up.
    // Count 0 must be caught before the remainder is taken, as dividing by zero is undefined.
    CheckPicks(
        {
            {"four tips", "4\r\nа\r\nб\r\n" + QByteArray(2000, 'b') + "\r\nг\r\n", {a, a, a, g}},
            {"a tip is cut after 2046 characters", "1\r\n" + QByteArray(3000, 'c') + "\r\n",
             {cut, cut, cut, cut}},
            {"negative count: among the first three", "-3\r\nа\r\nб\r\nв\r\nг\r\n", {a, v, a, a}},
            {"more counted than there are", "40\r\nа\r\n", {none, none, none, none}},
            {"count 0", "0\r\nа\r\n", {f, f, f, f}},
            {"not a number", "советы\r\nа\r\n", {f, f, f, f}},
        },
        TTipsForm::Tip, TipFailure);
}

TEST(MessageWindows, HugeCountsStopAtTheEndOfTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts"));
    WriteAll(path, "2147483647\r\nодин\r\nдва\r\n");
    QElapsedTimer timer;
    timer.start();
    // Twenty different seconds give twenty different starting points for the draw, and both kinds
    // of text are picked at each.
    for (std::int64_t second = 1000000000; second < 1000000020; ++second) {
        FixedClock clock(second);
        const QString congratulation = TForm4::Congratulation(path);
        const QString tip = TTipsForm::Tip(path);
        EXPECT_TRUE(congratulation.isEmpty() || congratulation == QStringLiteral("один")
                    || congratulation == QStringLiteral("два"));
        EXPECT_TRUE(tip.isEmpty() || tip.size() == 3);
    }
    // The limit of five seconds covers all forty picks together. A reader that went on counting
    // lines up to a drawn number near two thousand million would overrun it.
    EXPECT_LT(timer.elapsed(), 5000) << "no reading on past the end";
}

TEST(MessageWindows, VersionLabel)
{
    EXPECT_EQ(TForm6::VersionText(QStringLiteral("Aug 13 2002")),
              QStringLiteral("Версия: v1.20, собрана Aug 13 2002 "));
    // Without a date the part about the build is dropped, but the closing space stays.
    EXPECT_EQ(TForm6::VersionText(QString()), QStringLiteral("Версия: v1.20 "));

    TForm6 about;
    about.Show();
    const QString text = about.Label3->Caption();
    EXPECT_EQ(text, QStringLiteral("Версия: v1.20, собрана ") + QStringLiteral(__DATE__) + QStringLiteral(" "));
    // The label is centred by its width after the text is set, with the same integer division as
    // here, so an odd difference rounds the same way.
    EXPECT_EQ(about.Label3->x(), (about.ClientWidth() - about.Label3->width()) / 2);
    EXPECT_EQ(about.Label3->y(), 128);
    // The label must be wider than the version alone, which shows that it has grown to take in the
    // date.
    EXPECT_GT(about.Label3->width(), QFontMetrics(about.Label3->font()).horizontalAdvance(QStringLiteral("Версия: v1.20")));
    about.Hide();
}

TEST(MessageWindows, LinkOpensOnlyWebAddresses)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pzm.url"));
    struct Case {
        QByteArray file;
        QString address;  // empty: refused
    } cases[] = {
        {"[InternetShortcut]\r\nURL=https://example.org/pzm\r\n", QStringLiteral("https://example.org/pzm")},
        {"[InternetShortcut]\nurl = http://example.org/\n", QString()},
        {"[internetshortcut]\r\nURL=HTTP://example.org/x\r\n", QStringLiteral("http://example.org/x")},
        {"[Other]\r\nURL=http://wrong.example/\r\n[InternetShortcut]\r\nURL=http://right.example/\r\n",
         QStringLiteral("http://right.example/")},
        {"URL=http://example.org/\r\n", QString()},  // outside its section
        {"[InternetShortcut]\r\nURL=\r\n", QString()},
        {"[InternetShortcut]\r\nURL=file:///etc/passwd\r\n", QString()},
        {"[InternetShortcut]\r\nURL=calc.exe\r\n", QString()},
        {"[InternetShortcut]\r\nURL=javascript:alert(1)\r\n", QString()},
        {"[InternetShortcut]\r\nURL=http://\r\n", QString()},
        {"[InternetShortcut]\r\nURL=http://a b.example/\r\n", QString()},
        {"", QString()},
    };
    // A refused file gives an empty QUrl, whose text is empty too, so one comparison covers both
    // outcomes. The scheme written in capitals is expected in small letters because QUrl
    // normalises it.
    for (const Case& c : cases) {
        WriteAll(path, c.file);
        const QUrl got = TForm6::ShortcutAddress(path);
        EXPECT_EQ(got.toString(), c.address) << c.file.constData();
    }
    EXPECT_TRUE(TForm6::ShortcutAddress(dir.filePath(QStringLiteral("none.url"))).isEmpty());

    // The click reads pzm.url in the current directory.
    static std::vector<QUrl> opened;
    opened.clear();  // a repeated run starts afresh
    // OpenAddress is shared by all TForm6 objects, so the former function is kept and put back at
    // the end. Otherwise clicks in later tests would still land in this list.
    auto* previous = TForm6::OpenAddress;
    // The lambda captures nothing, which lets it become a plain function pointer. It can still
    // reach the list because that is static.
    TForm6::OpenAddress = [](const QUrl& address) { opened.push_back(address); };
    const CurrentDirectory current(dir.path());
    TForm6 about;
    WriteAll(QStringLiteral("pzm.url"), "[InternetShortcut]\r\nURL=ftp://example.org/\r\n");
    about.Label4Click();
    EXPECT_TRUE(opened.empty());
    WriteAll(QStringLiteral("pzm.url"), "[InternetShortcut]\r\nURL=https://example.org/\r\n");
    about.Label4Click();
    // This has to stop the test on a wrong count, since the next line reads the first element.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.org/")));
    QFile::remove(QStringLiteral("pzm.url"));
    about.Label4Click();
    // The count stays at 1: with the file gone, the click opens nothing and does not repeat the
    // earlier address.
    EXPECT_EQ(opened.size(), 1u);
    TForm6::OpenAddress = previous;
}

TEST_F(WindowsFixture, WinWindowShowsACongratulationAndBlocksTheMainWindow)
{
    TForm4 win;
    // ShowWinWindow takes no window as an argument, so the global pointer is set to the local form
    // first. It is cleared at the end because the form is destroyed with this test.
    Form4 = &win;
    const QString min = SiblingOfTheProgram("min");
    // The test stops if such a file is already there, because it would be overwritten and then
    // deleted below.
    ASSERT_FALSE(QFile::exists(min));
    // With a count of 1 the only possible draw is 1, so the text is certain without fixing the
    // clock.
    WriteAll(min, ToWindows1251(QStringLiteral("1\r\nОтлично решено!\r\n")));
    main->ShowWinWindow();
    // The text is read while the window is being shown, so the file can go at once, before a
    // failing check could leave it behind for other tests.
    QFile::remove(min);
    EXPECT_TRUE(win.Visible());
    EXPECT_FALSE(main->InputEnabled());
    EXPECT_EQ(win.Memo1->Lines(), QStringList{QStringLiteral("Отлично решено!")});
    win.Button1->click();
    EXPECT_FALSE(win.Visible());
    EXPECT_TRUE(main->InputEnabled());
    EXPECT_EQ(win.Position(), TForm::poMainFormCenter);

    // The second showing looks for the file again, so the earlier text gives way to the default
    // one.
    win.Show();  // no file beside the program now
    EXPECT_EQ(win.Memo1->Lines(), QStringList{DefaultCongratulation});
    win.Hide();
    Form4 = nullptr;
}

TEST_F(WindowsFixture, AboutBoxBlocksTheMainWindow)
{
    TForm6 about;
    about.Show();
    EXPECT_FALSE(main->InputEnabled());
    about.Button1->click();
    EXPECT_FALSE(about.Visible());
    EXPECT_TRUE(main->InputEnabled());
}

TEST_F(WindowsFixture, AnswerWindowShowsTheBuildPictureFourTimesAsLarge)
{
    TForm7 answer;
    answer.Show();
    EXPECT_EQ(answer.ClientHeight(), 132) << "the main window's empty 33 x 33 picture";
    // Four times 33 is 132, but the title bar may need more, so the expected width is the larger
    // of the two.
    EXPECT_EQ(answer.ClientWidth(), std::max(132, answer.TitleBarMinimumWidth()));
    EXPECT_FALSE(main->InputEnabled());
    answer.Close();  // the close box hides it
    EXPECT_FALSE(answer.Visible());
    EXPECT_TRUE(main->InputEnabled());

    main->BackupPicture->SetPicture(PictureFrom({"#...#", ".#.#.", "..#.."}));
    // QPointer turns null when the image it points to is destroyed, so the replacement can be
    // checked without touching a dangling pointer.
    QPointer<TImage> before = answer.Picture;
    answer.Show();
    EXPECT_TRUE(before.isNull()) << "a new picture at every showing";
    ASSERT_NE(answer.Picture, nullptr);
    EXPECT_EQ(answer.Picture->objectName(), QStringLiteral("Picture"));
    // The new picture has 3 rows, and 3 * 4 = 12. The width is left out here, since 5 * 4 = 20 may
    // be less than the title bar needs.
    EXPECT_EQ(answer.ClientHeight(), 12);
    EXPECT_TRUE(answer.Picture->Stretch());
    // The image keeps its original pixels, and the enlargement comes from stretching alone.
    EXPECT_EQ(answer.Picture->Picture().ToImage(), main->BackupPicture->Picture().ToImage());
    answer.Hide();
}

// However small the picture, the window is wide enough for its title bar's
// caption and buttons as the style lays them out, and the picture, four times
// its size in height, is stretched over the whole client area; the user
// cannot make it narrower.
TEST_F(WindowsFixture, AnswerWindowKeepsItsTitleBarWhole)
{
    TForm7 answer;
    // The sides ask for 20, 40 and 512 pixels, which covers pictures far smaller than a title bar
    // as well as a large one.
    for (int side : {5, 10, 128}) {
        main->BackupPicture->SetPicture(
            PictureFrom(std::vector<std::string>(side, std::string(side, '#'))));
        answer.Show();
        // Pending layout and resize events are handled first, so that the geometry measured below
        // is the final one.
        QCoreApplication::processEvents();
        const int frame = answer.frameGeometry().width();
        EXPECT_EQ(answer.ClientHeight(), 4 * side) << side;
        EXPECT_GE(answer.ClientWidth(), 4 * side) << side;
        EXPECT_EQ(answer.Picture->geometry(), answer.centralWidget()->rect()) << side;

        // The title bar is described to the style as a window of this width would be, with all its
        // parts, so that the style itself says where the caption and the close button go.
        QStyleOptionTitleBar bar;
        bar.initFrom(&answer);
        bar.text = answer.Caption();
        bar.titleBarFlags = answer.windowFlags();
        bar.subControls = QStyle::SC_All;
        bar.rect = QRect(0, 0, frame,
                         answer.style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &answer));
        auto place = [&](QStyle::SubControl part) {
            return answer.style()->subControlRect(QStyle::CC_TitleBar, &bar, part, &answer);
        };
        const QRect label = place(QStyle::SC_TitleBarLabel), close = place(QStyle::SC_TitleBarCloseButton);
        // The caption is measured in the bold form of the title bar font, which usually needs more
        // room than the regular one.
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        EXPECT_GE(label.width(), QFontMetrics(font).horizontalAdvance(answer.Caption())) << side;
        EXPECT_FALSE(close.isEmpty()) << side;
        EXPECT_GE(close.left(), label.right()) << side;
        EXPECT_LT(close.right(), frame) << side;

        // The resize asks for less than the minimum and must be held at it. For side 128 this also
        // shows that the limit comes from the title bar and not from the 512 pixels of the
        // picture.
        answer.resize(20, answer.height());
        EXPECT_EQ(answer.width(), answer.TitleBarMinimumWidth()) << side;
        answer.Hide();
    }
}

TEST_F(WindowsFixture, TipsWindowWritesTheChoiceWhenHidden)
{
    TTipsForm tips;
    TipsForm = &tips;
    main->ShowTipsWindow();
    EXPECT_TRUE(tips.Visible());
    EXPECT_FALSE(main->InputEnabled());
    EXPECT_TRUE(tips.CheckBox1->Checked()) << "the options form's setting";
    // Exactly one line is expected with or without a tips file, because the failure message is a
    // single line as well.
    ASSERT_EQ(tips.Memo1->Lines().size(), 1);

    tips.CheckBox1->click();
    EXPECT_EQ(options->bTipsWindow, 1) << "nothing happens before the window is hidden";
    tips.Button2->click();
    EXPECT_FALSE(tips.Visible());
    EXPECT_TRUE(main->InputEnabled());
    // Hiding passes the choice on to three places: the setting, the box on the options form and
    // the file. In the file only the third value changes, from 0, 1, 1 to 0, 1, 0.
    EXPECT_EQ(options->bTipsWindow, 0);
    EXPECT_FALSE(options->CheckBox1->Checked());
    EXPECT_EQ(ReadAll(QStringLiteral("pzm.cfg")), TOptionsForm::ConfigText(TOptionsSettings{0, 1, 0}))
        << "all three settings written";

    // The close box hides it like "Ок"; the file is written at every hiding.
    QFile::remove(QStringLiteral("pzm.cfg"));
    tips.Show();
    EXPECT_FALSE(tips.CheckBox1->Checked());
    tips.Close();
    EXPECT_FALSE(tips.Visible());
    EXPECT_EQ(ReadAll(QStringLiteral("pzm.cfg")), TOptionsForm::ConfigText(TOptionsSettings{0, 1, 0}));
    TipsForm = nullptr;
}

TEST_F(WindowsFixture, TipsWindowBoxFollowsTheSettingEvenWithoutTips)
{
    const QString tip = SiblingOfTheProgram("tip");
    ASSERT_FALSE(QFile::exists(tip));
    WriteAll(tip, "не число\r\nсовет\r\n");
    // The box on a new tips window starts checked, so only a setting that is off can show that it
    // is taken over at showing.
    options->CheckBox1->SetChecked(false);
    TTipsForm tips;
    tips.Show();
    QFile::remove(tip);
    EXPECT_EQ(tips.Memo1->Lines(), QStringList{TipFailure});
    EXPECT_FALSE(tips.CheckBox1->Checked());
    tips.Hide();
}

TEST(MessageWindows, ProgressWindowStartsAtZero)
{
    TForm2 progress;
    // The bar is moved away from zero first, so that the zero below must come from showing the
    // window and not from its initial state.
    progress.ProgressBar1->SetPosition(40);
    progress.Show();
    EXPECT_EQ(progress.ProgressBar1->Position(), 0);
    progress.ProgressBar1->StepIt();
    EXPECT_EQ(progress.ProgressBar1->Position(), 1);
    progress.Hide();
}
