#include "vcl/SysUtils.h"

#include <QFile>
#include <QSaveFile>

bool ReadWholeFile(const QString& fileName, qint64 maxBytes, QByteArray& bytes)
{
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.read(maxBytes + 1);
    return file.error() == QFileDevice::NoError && bytes.size() <= maxBytes;
}

bool WriteWholeFile(const QString& fileName, const QByteArray& bytes)
{
    if (fileName.isEmpty())
        return false;
    QSaveFile file(fileName);
    // Unbuffered: a buffered write that the disk cuts short is not reported,
    // a direct one returns the shorter count.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
