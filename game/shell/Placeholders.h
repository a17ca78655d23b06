// Stand-ins for the modules the shell and the display call that are not
// written yet: each does the least that lets the program start and run its
// loop. When a module arrives, its entries here (and in Placeholders.cpp)
// are removed and the callers include the module's own header instead.
#pragma once

#include <cstdint>

#include "render/FrameBuffer.h"

// ---- start menu ----
void BuildStartMenu();

// ---- the records page: its texts are ready (FormatRecordsPage,
// NameEntryRect), the page is not drawn yet ----
void MakeRecordsPage();
void DrawNameEntry();

// ---- settings and appearance ----
bool ReadGameDesignFromfile();
void GameDesignReset();
bool WriteGameDesignTofile();
bool SaveConfig();

// ---- screens ----
// Asks for a switch to the screen; 1 when granted. Here every request is
// granted and only remembered in RequestedScreen.
int32_t RequestScreen(int32_t target);
extern int32_t RequestedScreen;
// Asks for the screen below; 0 here.
int32_t ScreenBack();
// GetTimeMs time before which a requested switch waits; 0 = none.
extern int32_t ScreenSwitchDeadline;
void MenuMouseProc();
void ScreenProc();
void ResetGraphics();
void SetOptionsItemMarked(int32_t item, int32_t marked);
extern int32_t CreditsBannerOn;
void DrawCreditsBanner();

// ---- side menus ----
void SetMenuSize(int32_t size);
void ToggleMenuSize();

// ---- start menu: nothing to go back to ----
void StartGameAtSkill(int32_t skill);
extern int32_t LastGameSkill;

// ---- the values of the stand-ins back to their start values ----
void ResetPlaceholderState();
