// File names written with backslashes (".\Pzm.hlp"), as the program's texts
// name them: the backslashes become slashes, and the file is found whatever
// the case of its letters (ExistingFileName).
#pragma once

#include <QString>

QString FromWindowsPath(const QString& path);
