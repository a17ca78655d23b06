// File names written the Windows way (".\Pzm.hlp") on this system: the
// backslashes become slashes, and a name that does not exist as written is
// looked up without regard to case, folder by folder, as Windows would find it.
#pragma once

#include <QString>

QString FromWindowsPath(const QString& path);
