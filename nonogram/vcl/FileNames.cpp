/*
 * Swaps the separators, then leaves the search for the file to ExistingFileName.
 */
#include "vcl/FileNames.h"

#include "vcl/SysUtils.h"

QString FromWindowsPath(const QString& path)
{
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ExistingFileName(slashed);
}
