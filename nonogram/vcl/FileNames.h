// File names written the Windows way (".\Pzm.hlp") on this system: the
// backslashes become slashes, and the file is found whatever the case of its
// letters (ExistingFileName).
#pragma once

#include <QString>

QString FromWindowsPath(const QString& path);
