// Whole-file reads and writes.
#pragma once

#include <QByteArray>
#include <QString>

// Reads the whole file into bytes; false when it cannot be opened or read, or
// holds more than maxBytes (nothing beyond them is read then).
bool ReadWholeFile(const QString& fileName, qint64 maxBytes, QByteArray& bytes);

// Replaces the file's contents with bytes: they are written to a new file
// beside it, which takes the old one's place only when every byte was written
// and the file was closed without an error. False (the old file untouched, no
// new file left behind) otherwise.
bool WriteWholeFile(const QString& fileName, const QByteArray& bytes);
