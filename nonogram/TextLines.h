// The program's text files as its stream library read and wrote them: 8-bit
// Windows-1251 text with CR LF line ends, read line by line into a buffer of
// fixed size.
#pragma once

#include "vcl/SysUtils.h"  // WriteWholeFile

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <optional>

enum class LineRead {
    Line,      // a whole line, its line end removed
    LongLine,  // the first `limit` characters of a longer line; every later read is End
    End,       // nothing read: the end of the file, or a stream that failed before
};

class TextLineReader {
public:
    explicit TextLineReader(const QString& path);
    bool IsOpen() const { return Open; }
    // Reads the next line of at most `limit` characters. A CR right before the
    // LF belongs to the line end (as in a text-mode stream); a lone CR stays.
    // A line of exactly `limit` characters is a whole line. On End, line is empty.
    LineRead ReadLine(QByteArray& line, int limit);

private:
    int Next();  // the next character after the CR LF rule, or -1 at the end
    int Peek();
    QFile File;
    bool Open = false;
    bool Failed = false;
    int Pending = -2;  // a character read ahead, -1 for the end, -2 for none
};

QString FromWindows1251(const QByteArray& bytes);
QByteArray ToWindows1251(const QString& text);

// The longest text of each numbered file: a tip (pzm.tip) and a
// congratulation (pzm.min). The reader cuts a longer line; the tool that
// writes the files at build time refuses one.
constexpr int TipLineLimit = 2046;
constexpr int CongratulationLineLimit = 254;

// A file of numbered texts: the count on its first line (a leading number),
// then one text per line. choose(count) gives the number k of the text to
// show, or 0 for none; then k lines are read and the last one is the text.
// It is empty when the file ends before line k + 1, and after a line longer
// than `limit` (that line itself gives its first `limit` characters).
// Nothing when the file cannot be opened or choose gives 0.
std::optional<QString> PickNumberedText(const QString& path, int limit,
                                        const std::function<int(int count)>& choose);
