// Whole-file reads and writes.
#pragma once

#include <QByteArray>
#include <QString>

// The name of the existing file that fileName names when letters may differ
// in case (names in the program's texts and typed by players do not always
// match the case on disk): each folder and the file are looked up without
// regard to case where the exact name does not exist.
// fileName itself when it exists or nothing matches.
QString ExistingFileName(const QString& fileName);

// Reads the whole file (found as ExistingFileName finds it) into bytes; false when it cannot be opened or read, or
// holds more than maxBytes (nothing beyond them is read then).
bool ReadWholeFile(const QString& fileName, qint64 maxBytes, QByteArray& bytes);

// Replaces the file's contents with bytes: they are written to a new file
// beside it, which takes the old one's place only when every byte was written
// and the file was closed without an error. False (the old file untouched, no
// new file left behind) otherwise. A device or a pipe is written in place.
bool WriteWholeFile(const QString& fileName, const QByteArray& bytes);
