#include "vcl/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString FromWindowsPath(const QString& path)
{
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (slashed.isEmpty() || QFileInfo::exists(slashed))
        return slashed;
    const bool absolute = slashed.startsWith(QLatin1Char('/'));
    const QStringList parts = slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString found = absolute ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        const QString folder = found.isEmpty() ? QStringLiteral(".") : found;
        QString name = part;
        if (part != QLatin1String(".") && part != QLatin1String("..")
            && !QFileInfo::exists(QDir(folder).filePath(part))) {
            const QStringList entries =
                QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries)
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    name = entry;
                    break;
                }
        }
        if (found.isEmpty())
            found = name;
        else if (found.endsWith(QLatin1Char('/')))
            found += name;
        else
            found += QLatin1Char('/') + name;
    }
    return found;
}
