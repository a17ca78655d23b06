// Stand-ins for the modules the shell and the display call that are not
// written yet: each does the least that lets the program start and run its
// loop. When a module arrives, its entries here (and in Placeholders.cpp)
// are removed and the callers include the module's own header instead.
#pragma once

#include <cstdint>

#include "engine/Geometry.h"
#include "render/FrameBuffer.h"

// ---- settings and appearance ----
bool ReadGameDesignFromfile();
void GameDesignReset();
bool WriteGameDesignTofile();
bool SaveConfig();

// "Default Skin": the default look (relief 256, no grey, no transparency,
// hint level 1, every skin slot at "_default.bmp"), the path animation off
// at speed 100, no frame-rate line, the help view at its start, the pixel
// layout of the mode set again and the pictures made afresh.
void FullReset();

// ---- the values of the stand-ins back to their start values ----
void ResetPlaceholderState();
