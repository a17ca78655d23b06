/*
 * Cuts Windows-1251 text files into lines of bounded length, reading one character at a time with
 * one character of look-ahead. Peek parks a character in Pending, ReadLine decides by it and only
 * then takes it with Next, so a line end or an overlong line is noticed before anything is
 * appended. PickNumberedText drives the reader: the first line gives the count, the caller picks a
 * number, and the line reached is decoded.
 */
#include "TextLines.h"

#include "LeadingNumber.h"

#include <QStringDecoder>
#include <QStringEncoder>


TextLineReader::TextLineReader(const QString& path) : File(path)
{
    Open = OpenForReading(File);
}

int TextLineReader::Next()
{
    if (Pending != -2) {
        const int c = Pending;
        Pending = -2;
        return c;
    }
    char ch;
    if (!Open || !File.getChar(&ch))
        return -1;
    // The character after a CR is read to see whether it is an LF; any other one goes back to the
    // file, so the CR stands alone.
    if (ch == '\r') {
        char after;
        if (File.getChar(&after)) {
            if (after == '\n')
                return '\n';
            File.ungetChar(after);
        }
    }
    // Without the unsigned cast, bytes from 0x80 up could turn negative and be taken for the end
    // (-1) or for "none" (-2).
    return static_cast<unsigned char>(ch);
}

int TextLineReader::Peek()
{
    if (Pending == -2)
        Pending = Next();
    return Pending;
}

LineRead TextLineReader::ReadLine(QByteArray& line, int limit)
{
    line.clear();
    if (Failed)
        return LineRead::End;
    for (;;) {
        const int c = Peek();
        // Text without a final line end still counts as a line; the read after it gives End.
        if (c < 0) {
            if (line.isEmpty()) {
                Failed = true;
                return LineRead::End;
            }
            return LineRead::Line;
        }
        if (c == '\n') {
            Next();
            return LineRead::Line;
        }
        // Tested after the end and the LF, so with a limit of 3 "abc" plus LF is a Line and "abcd"
        // a LongLine.
        if (line.size() >= limit) {
            Failed = true;
            return LineRead::LongLine;
        }
        line.append(char(Next()));
    }
}

QString FromWindows1251(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

QByteArray ToWindows1251(const QString& text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

std::optional<QString> PickNumberedText(const QString& path, int limit,
                                        const std::function<int(int count)>& choose)
{
    TextLineReader file(path);
    if (!file.IsOpen())
        return std::nullopt;
    QByteArray line;
    file.ReadLine(line, limit);
    const int k = choose(LeadingNumber(line));
    if (k <= 0)
        return std::nullopt;
    line.clear();
    // Reads past the end give empty texts; the last of them is the result.
    for (int i = 0; i < k; ++i)
        if (file.ReadLine(line, limit) == LineRead::End)
            break;
    return FromWindows1251(line);
}
