// Whole-file reads and writes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

// The name of the existing file that fileName names when letters may differ
// in case (names in the program's texts and typed by players do not always
// match the case on disk): each folder and the file are looked up without
// regard to case where the exact name does not exist.
// fileName itself when it exists or nothing matches.
QString ExistingFileName(const QString& fileName);

// Test hook: asked before the layer opens a file for reading; true makes the
// open fail as it does for a file the user may not read (which a test cannot
// make on disk for root). An empty hook restores the plain opens; the
// previous hook is returned.
using TReadRefusal = std::function<bool(const QString& fileName)>;
TReadRefusal SetReadRefusal(TReadRefusal refusal);

// Opens the file for reading, unless the test hook refuses it.
bool OpenForReading(QFile& file);

// Reads the whole file (found as ExistingFileName finds it) into bytes; false when it cannot be opened or read, or
// holds more than maxBytes (nothing beyond them is read then).
bool ReadWholeFile(const QString& fileName, qint64 maxBytes, QByteArray& bytes);

// Replaces the file's contents with bytes: they are written to a new file
// beside it, which takes the old one's place only when every byte was written
// and the file was closed without an error. False (the old file untouched, no
// new file left behind) otherwise. A device or a pipe is written in place.
bool WriteWholeFile(const QString& fileName, const QByteArray& bytes);
