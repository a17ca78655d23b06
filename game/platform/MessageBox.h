// Our stand-in for the system message box: SDL's message box with OK or
// OK and Cancel. When no box can be shown the text goes to standard error and
// OK is taken. Tests answer boxes through a hook.
#pragma once

#include "platform/Window.h"

namespace win {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

enum class BoxButtons { Ok, OkCancel };

// Shows the box owned by the window (may be null) and waits for the answer.
int ShowMessageBox(Handle owner, const char* caption, const char* text, BoxButtons buttons);

// Real boxes again (no hook).
void ResetMessageBoxState();

}  // namespace win
