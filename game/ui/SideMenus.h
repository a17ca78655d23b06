// The two side menus of the game screen: a left and a right panel opened
// from the top corners over the board, in a brief (4 items) or an extended
// (9 items) size. Their item tables, geometry and panel images, the
// highlight of the item zone under the cursor, the actions of a click and
// the rules for showing and hiding them.
#pragma once

#include <cstdint>

#include "engine/Geometry.h"
#include "render/FrameBuffer.h"

constexpr int32_t SideItemTextSize = 24;  // not always terminated
constexpr int32_t SideItemsPerPanel = 10;

// One item: the left zone is the first leftZone characters of the text, the
// right zone the last rightZone; they highlight apart. A zone below 1 makes
// both zones the whole text.
struct SideMenuItem {
    int32_t leftZone, rightZone;
    char text[SideItemTextSize];
};
// What a click on an item does; step is -1 for the left half of the panel,
// +1 for the right half.
using SideMenuActionFn = void (*)(int32_t step);
struct SideMenuRow {
    SideMenuItem item;
    SideMenuActionFn action;  // nullptr: nothing
};
// The layouts by size (0 brief, 1 extended) and panel (0 left, 1 right),
// with the action of every item.
extern const SideMenuRow SideMenuLayout[2][2][SideItemsPerPanel];

// ---- geometry ----
constexpr int32_t SidePanelWidth = 190;
constexpr int32_t SidePanelTop = 24;
constexpr int32_t SideLeftPanelX = 16;
constexpr int32_t SideRightPanelX = 434;
constexpr int32_t SideItemHeight = 38;
constexpr int32_t SideTextOffset = 10;  // hit rows start 10 px below the top
constexpr int32_t SideBriefItems = 4;
constexpr int32_t SideExtendedItems = 9;
constexpr int32_t SidePanelHeight(int32_t items) { return SideItemHeight * items + 30; }
constexpr int32_t SidePanelMaxHeight = SidePanelHeight(SideExtendedItems);

// 0 brief, 1 extended; 0 at start.
extern int32_t& MenuSize;
// The two panel rectangles (inclusive) and the item count of the size in use.
struct SidePanelLayout {
    ScreenRect left, right;
    int32_t itemCount;
};
extern SidePanelLayout& SidePanels;
// The working copies of the items of the size in use (left, right).
extern SideMenuItem (&SideMenuItems)[2][SideItemsPerPanel];
// One image per panel (190 px wide, as high as the panel) and whether both
// are current.
extern Pixel (&SidePanelImage)[2][SidePanelWidth * SidePanelMaxHeight];
extern int32_t& SideMenusBuilt;

// The side-menu item under the cursor in this pass, written by the menu
// mouse work: panel 0 none, 1 left, 2 right; zone 0 left half, 1 right
// half of the panel; pressed while the left button is held or released.
struct SideMenuHitType {
    int32_t panel;
    int32_t item;
    int32_t zone;
    int32_t pressed;
};
extern SideMenuHitType& SideMenuHit;

// The panel rectangle of panel 1 (left) or 2 (right).
const ScreenRect& SidePanelRect(int32_t panel);
// Item i's text position in the panel: ((190 - 10 length) / 2, 38 i + 19).
int32_t SideItemTextX(int32_t length);
int32_t SideItemTextY(int32_t item);

// Geometry and working tables for MenuSize; the images are to be built.
void LayoutSideMenus();
void SetMenuSize(int32_t size);
void ToggleMenuSize();

// Both panel images from the board texture; grey with the monochrome look.
void BuildSideMenus();
// Panel backgrounds (from source), frames and item texts into the images.
void DrawSideMenuPanelTexts(const Pixel* source);
// The panel images onto the presented buffer: whole on a full redraw, else
// only where the pass changed something; blended 50 % with transparency.
void DrawSideMenus();
// The zone under the cursor highlighted, the one before put back.
void HighlightSideMenuItem();
// One zone of one item (panel 1 or 2) drawn onto the presented buffer in a
// text colour, the second half of its ramp when pressed; marked dirty.
void DrawSideMenuItem(int32_t panel, int32_t item, int32_t zone, int32_t pressed, int32_t colour);
// The action of a click on SideMenuHit.
void SideMenuAction();
bool SideMenusShouldShow();
bool SideMenusShouldHide();

// Both panel rectangles copied from source to destination.
void RestoreSideMenuAreas(Pixel* destination, const Pixel* source);
// One panel image (panel 1 or 2) copied, or blended 50 %, onto its
// rectangle of destination.
void DrawSidePanelImage(Pixel* destination, int32_t panel);
void BlendSidePanelImage(Pixel* destination, int32_t panel);
// The left, then the right panel rectangle marked dirty.
void MarkSidePanelsDirty();

// Brief size laid out, nothing built or highlighted.
void ResetSideMenusState();
