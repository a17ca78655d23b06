// The text files shipped beside the program: pzm.tip, pzm.min and pzm.url.
#include "SettingsSupport.h"

#include "LeadingNumber.h"
#include "TextLines.h"
#include "Unit6.h"

#include <QRegularExpression>

namespace {

QString Shipped(const char* name)
{
    return QStringLiteral(PZM_PROGRAM_DIR "/") + QLatin1String(name);
}

// The lines of a file that must end every line with CR LF and hold
// Windows-1251 text.
QList<QByteArray> CrLfLines(const QByteArray& bytes, const char* name)
{
    EXPECT_TRUE(bytes.endsWith("\r\n")) << name;
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    for (QByteArray& line : lines) {
        EXPECT_TRUE(line.endsWith('\r')) << name << ": " << line.constData();
        line.chop(1);
        EXPECT_FALSE(line.contains('\r')) << name;
        EXPECT_EQ(ToWindows1251(FromWindows1251(line)), line) << name;
    }
    return lines;
}

} // namespace

TEST(ShippedTexts, NumberedFilesHoldTheirCountOfTexts)
{
    struct Case {
        const char* name;
        int limit;
        int atLeast;
    } cases[] = {{"pzm.tip", 2046, 30}, {"pzm.min", 254, 10}};
    for (const Case& c : cases) {
        const QByteArray bytes = ReadAll(Shipped(c.name));
        ASSERT_FALSE(bytes.isEmpty()) << c.name;
        const QList<QByteArray> lines = CrLfLines(bytes, c.name);
        const int count = LeadingNumber(lines.value(0));
        EXPECT_EQ(count, lines.size() - 1) << c.name;
        EXPECT_GE(count, c.atLeast) << c.name;
        for (int i = 1; i < lines.size(); ++i) {
            EXPECT_FALSE(lines[i].isEmpty()) << c.name << " text " << i;
            EXPECT_LE(lines[i].size(), c.limit) << c.name << " text " << i;
            // Decoded text is Russian: Cyrillic letters came through the code page.
            EXPECT_TRUE(FromWindows1251(lines[i]).contains(QRegularExpression(QStringLiteral("[А-яЁё]"))))
                << c.name << " text " << i;
        }
        // Every text can be reached by the window's draw.
        TextLineReader reader(Shipped(c.name));
        QByteArray line;
        int read = 0;
        while (reader.ReadLine(line, c.limit) == LineRead::Line)
            ++read;
        EXPECT_EQ(read, count + 1) << c.name;
    }
}

TEST(ShippedTexts, ShortcutIsAnInternetShortcutWithAWebAddressOrNone)
{
    const QByteArray bytes = ReadAll(Shipped("pzm.url"));
    const QList<QByteArray> lines = CrLfLines(bytes, "pzm.url");
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "[InternetShortcut]");
    const QByteArray address = lines[1].mid(4);
    EXPECT_TRUE(lines[1].startsWith("URL="));
    if (!address.isEmpty()) {
        EXPECT_EQ(TForm6::ShortcutAddress(Shipped("pzm.url")).toString().toUtf8(), address);
    }
}
