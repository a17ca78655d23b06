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

// ---- side menus and status lines ----
// The two panels of the side menus and their item count.
struct SidePanelLayout {
    ScreenRect left, right;
    int32_t itemCount;
};
extern SidePanelLayout SidePanels;
extern int32_t SideMenusBuilt;
void LayoutSideMenus();
void SetMenuSize(int32_t size);
void ToggleMenuSize();
void BuildSideMenus();
void DrawSideMenus();
void HighlightSideMenuItem();
void RestoreSideMenuAreas(Pixel* destination, const Pixel* source);
void MarkSidePanelsDirty();
void SideMenuAction();
bool SideMenusShouldShow();
bool SideMenusShouldHide();
void DrawStatusLines();

// ---- the values of the stand-ins back to their start values ----
void ResetPlaceholderState();
