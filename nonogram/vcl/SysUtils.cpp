/*
 * Reads and writes whole files and reports failure as false. Reads look the name up without regard
 * to case and pass through a hook that can refuse them. Writes use the name exactly as given and
 * replace a regular file in one step.
 */
#include "vcl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString ExistingFileName(const QString& fileName)
{
    if (fileName.isEmpty() || QFileInfo::exists(fileName))
        return fileName;
    // The path is made absolute and cleaned of "." and "..", so the walk can start at the root and
    // match real names only.
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(fileName));
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = QStringLiteral("/");
    for (const QString& part : parts) {
        QDir folder(path);
        QString found;
        // An exact name wins over one that differs in case. For "/srv/data/A.TXT" with
        // "/srv/Data/a.txt" on disk, "srv" matches as it is, then "Data" and "a.txt" are found in
        // the listings; of several candidates the first in name order is taken.
        if (folder.exists(part)) {
            found = part;
        } else {
            const QStringList entries =
                folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                 QDir::Name);
            for (const QString& entry : entries)
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
        }
        if (found.isEmpty())
            return fileName;
        path = folder.filePath(found);
    }
    return path;
}

namespace {

TReadRefusal& ReadRefusal()
{
    static TReadRefusal refusal;
    return refusal;
}

} // namespace

TReadRefusal SetReadRefusal(TReadRefusal refusal)
{
    TReadRefusal previous = std::move(ReadRefusal());
    ReadRefusal() = std::move(refusal);
    return previous;
}

bool OpenForReading(QFile& file)
{
    if (ReadRefusal() && ReadRefusal()(file.fileName()))
        return false;
    return file.open(QIODevice::ReadOnly);
}

bool ReadWholeFile(const QString& fileName, qint64 maxBytes, QByteArray& bytes)
{
    QFile file(ExistingFileName(fileName));
    if (fileName.isEmpty() || !OpenForReading(file))
        return false;
    // One byte beyond the limit is requested to detect a file that is too long: with maxBytes 10,
    // a file of 10 bytes passes and a longer one yields 11 and fails. On failure bytes may still
    // hold what was read.
    bytes = file.read(maxBytes + 1);
    return file.error() == QFileDevice::NoError && bytes.size() <= maxBytes;
}

bool WriteWholeFile(const QString& fileName, const QByteArray& bytes)
{
    if (fileName.isEmpty())
        return false;
    const QFileInfo target(fileName);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        // A device or a pipe is written in place: a new file renamed over it
        // would take its place.
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const bool written = file.write(bytes) == bytes.size();
        file.close();
        return written && file.error() == QFileDevice::NoError;
    }
    QSaveFile file(fileName);
    // Unbuffered: a buffered write that the disk cuts short is not reported,
    // a direct one returns the shorter count.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // Only commit() puts the new file in the target's place; the returns before it leave the
    // target as it was.
    return file.commit();
}
