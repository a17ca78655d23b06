// Opening a document or a web address with the desktop's handler, without a
// shell: a file inside the game's folder or an http/https address.
#pragma once

#include <string>

namespace win {

// Turns a name into the address to open: an http or https address as it
// stands, or a relative file name that exists inside the current folder (the
// game's folder) as a file address. Empty when the name is refused.
std::string AddressToOpen(const char* name);

// Opens the name; true when the desktop accepted it.
bool OpenDocument(const char* name);

// Real opening again (no hook).
void ResetShellOpenState();

}  // namespace win
