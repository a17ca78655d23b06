// Stand-ins for the modules the shell and the display call that are not
// written yet: each does the least that lets the program start and run its
// loop. When a module arrives, its entries here (and in Placeholders.cpp)
// are removed and the callers include the module's own header instead.
#pragma once

#include <cstdint>

#include "render/FrameBuffer.h"

// ---- records, start menu ----
void OpenRecords();
void BuildStartMenu();

// ---- saved game, settings and appearance ----
// Reads the rules (the start fails without them); no saved game yet.
bool LoadLastGame();
struct SavedGameState {
    int32_t valid;
    int32_t hintLevel;
    bool SaveToFile();
};
extern SavedGameState gamestate;
bool WriteGameDesignTofile();
bool SaveConfig();

// ---- hint level (side menus) ----
// The hint level 0..3 and, per level, the hints it switches on.
enum HintFlag : int32_t {
    HintUpperStock = 0,     // the upper stock in status line 0
    HintFreeCounters = 1,   // free-cell counters above the board
    HintStockCounters = 2,  // stock counters below the board
    HintStockUnits = 3,     // the stock units drawn over the board
};
extern int32_t HintLevel;
extern const int32_t HintLevelTable[4][4];  // [level][flag]
int32_t GetHintLevel();
// Level clamped to 0..3; a new level has the background composed again.
void SetHintLevel(int32_t level);

// ---- screens ----
void MenuMouseProc();
void ScreenProc();
void ResetGraphics();
void SetOptionsItemMarked(int32_t item, int32_t marked);
extern int32_t CreditsBannerOn;
void DrawCreditsBanner();

// ---- input: the cursor motion of this pass (none) ----
struct PixelPoint;
extern PixelPoint& MouseMotion;

// ---- the values of the stand-ins back to their start values ----
void ResetPlaceholderState();
