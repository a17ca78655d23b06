// Stand-ins for the modules the shell and the display call that are not
// written yet: each does the least that lets the program start and run its
// loop. When a module arrives, its entries here (and in Placeholders.cpp)
// are removed and the callers include the module's own header instead.
#pragma once

#include <cstdint>

#include "engine/Geometry.h"
#include "render/FrameBuffer.h"

// ---- the values of the stand-ins back to their start values ----
void ResetPlaceholderState();
