// Turns a UTF-8 source of one of the program's text files into the file the
// program reads: Windows-1251 text with CR LF line ends.
//
//   pzm_textfile SOURCE TARGET [tips | congratulations]
//
// With a kind the file is a numbered one: its first line must be the number
// of the lines after it, and no line may be longer than the program reads
// for that kind (TextLines.h). Lines
// starting with "#" in the source are notes and are left out. A character
// that Windows-1251 lacks, or a broken rule, fails with a message.
#include "TextLines.h"
#include "vcl/SysUtils.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <cstdio>

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "pzm_textfile: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return Fail(QStringLiteral("usage: pzm_textfile SOURCE TARGET [tips | congratulations]"));
    const QString sourceName = QString::fromLocal8Bit(argv[1]);
    const QString targetName = QString::fromLocal8Bit(argv[2]);
    int limit = 0;
    if (argc == 4) {
        const QByteArray kind(argv[3]);
        if (kind == "tips")
            limit = TipLineLimit;
        else if (kind == "congratulations")
            limit = CongratulationLineLimit;
        else
            return Fail(QStringLiteral("unknown kind of file: ") + QString::fromLocal8Bit(kind));
    }

    QFile source(sourceName);
    if (!source.open(QIODevice::ReadOnly))
        return Fail(sourceName + QStringLiteral(": cannot be read"));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(source.readAll());
    if (decoder.hasError())
        return Fail(sourceName + QStringLiteral(": not UTF-8"));

    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.startsWith(QLatin1Char('#')))
            lines << line;
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    if (limit > 0) {
        bool ok = false;
        const int count = lines.isEmpty() ? -1 : lines.first().toInt(&ok);
        if (!ok || count != lines.size() - 1)
            return Fail(sourceName + QStringLiteral(": the first line must be the number of texts (%1)")
                                         .arg(lines.size() - 1));
        for (int i = 1; i < lines.size(); ++i) {
            if (lines[i].isEmpty() || lines[i].size() > limit)
                return Fail(sourceName + QStringLiteral(": text %1 is empty or longer than %2")
                                             .arg(i)
                                             .arg(limit));
        }
    }

    QStringEncoder encoder("windows-1251");
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encoder.encode(line);
        bytes += "\r\n";
    }
    if (encoder.hasError())
        return Fail(sourceName + QStringLiteral(": a character Windows-1251 does not have"));

    if (!WriteWholeFile(targetName, bytes))
        return Fail(targetName + QStringLiteral(": cannot be written"));
    return 0;
}
