// The game names its files as relative paths with backslashes
// ("ALPHA\\tables.bin"). HostPath turns such a name into a path of this
// system: backslashes become '/', and each folder or file name that does not
// exist with exactly that spelling is looked up case-insensitively in its
// folder.
#pragma once

#include <string>
#include <string_view>

// The host path for a game path. A component that is not found in any
// spelling is kept as written, so a file about to be created gets the name
// the game gave it.
std::string HostPath(std::string_view gamePath);
