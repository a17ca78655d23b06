// The screen manager: one screen at a time, switched through requests that
// the next ScreenProc pass carries out (after an optional deadline), with a
// stack of screens for going back. MenuMouseProc and ScreenProc run once per
// pass after the input was read. The two full-screen menu pages (the Best
// Records page and the options page), the graphics reset and the credits
// banner live here too.
#pragma once

#include <cstdint>

#include "engine/Rules.h"
#include "render/FrameBuffer.h"
#include "ui/Input.h"

enum ScreenIndex : int32_t {
    ScreenNone = -1,
    ScreenRecords = 0,
    ScreenOptions = 1,
    ScreenStartMenu = 2,
    ScreenRulesHelp = 3,
    ScreenGame = 4,
    ScreenGameMenus = 5,
    ScreenExit = 6,
};

// The screen manager's values (fields of one record of the screens).
extern int32_t& ScreenId;
extern int32_t& ScreenSwitchTarget;
extern int32_t& ScreenRequestPending;
// GetTimeMs time before which a pending switch waits; 0 none.
extern int32_t& ScreenSwitchDeadline;
constexpr int32_t ScreenStackSize = 7;
extern int32_t (&ScreenStack)[ScreenStackSize];
extern int32_t& ScreenStackDepth;  // the entry at depth - 1 is the current screen
// A screen outside the game was asked for while a player move was in
// progress: the move drops its selection.
extern int32_t& LeaveGameRequest;

// Asks for a switch carried out by the next ScreenProc; 1 granted (or
// there already), 0 refused.
int32_t RequestScreen(int32_t target);
// Asks for the screen below the top of the stack; 1 granted.
int32_t ScreenBack();
// Carries out a due switch with its enter actions, does the current
// screen's work and presents.
void ScreenProc();
// The per-pass mouse work of the menus, the pending requests, and showing
// and hiding the side menus.
void MenuMouseProc();
// Drops the picture caches, reloads the cursors and text colours and draws
// the current screen afresh.
void ResetGraphics();

// ---- the menu pages ----
constexpr int32_t MenuPageItemCount = 24;
constexpr int32_t MenuItemTextSize = 64;  // not always terminated
struct MenuPageItem {
    int32_t visible, selectable, markable, marked;
    int32_t hoverColour, normalColour;  // text colours 0..79
    char text[MenuItemTextSize];
};
struct MenuPage {
    int32_t active;
    char picture[256];           // a file of the page textures
    int32_t x0, y0, x1, y1;      // the item area, inclusive
    int32_t columnStep, lineHeight, columns, itemCount;
    MenuPageItem items[MenuPageItemCount];
};
// Page 0 the Best Records page, page 1 the options page.
extern MenuPage MenuPages[2];
// The page item under the cursor (-1 none) and whether the left button is
// held or was released in this pass, with their values of the pass before.
extern int32_t& PageHoverItem;
extern int32_t& PreviousPageHoverItem;
extern int32_t& PagePressed;
extern int32_t& PreviousPagePressed;

// The place of an item's text and its rectangle (10 px a character).
PixelPoint PageItemPosition(int32_t page, int32_t item);
ScreenRect PageItemRect(int32_t page, int32_t item);
// The item under (x, y); -1 outside the item area.
int32_t PageItemAt(int32_t page, int32_t x, int32_t y);
// The page picture and every visible item in its normal colour.
void DrawMenuPage(int32_t page, Pixel* target);
// A "*" before every marked item, on the presented buffer.
void MarkPageItems(int32_t page);
// The hover highlight of the page and the menu sounds.
void MenuPageHover(int32_t page, const Pixel* background);
// x1 and y1 from the other fields (page clamped to 0..1).
void SetPageGeometry(int32_t page);
void SetPageItemMarked(int32_t page, int32_t item, int32_t marked);
void SetOptimisationText();
void OptionsPageAction();

// ---- the credits banner ----
extern int32_t& CreditsBannerOn;
extern const char CreditsText[];
void DrawCreditsBanner();

// The switch target set to the current screen, as before the start.
void InitScreenRequest();
// No screen in use, no request waiting, the pages as at start.
void ResetScreensState();
