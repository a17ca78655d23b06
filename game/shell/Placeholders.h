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
int32_t GetHintLevel();
bool WriteGameDesignTofile();
bool SaveConfig();

// ---- screens ----
void MenuMouseProc();
void ScreenProc();
void ResetGraphics();
void SetOptionsItemMarked(int32_t item, int32_t marked);
extern int32_t CreditsBannerOn;
void DrawCreditsBanner();

// ---- the values of the stand-ins back to their start values ----
void ResetPlaceholderState();
