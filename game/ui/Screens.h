// The screen in use.
#pragma once

#include <cstdint>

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

extern int32_t& ScreenId;
// A screen outside the game was asked for while a player move was in
// progress: the move drops its selection.
extern int32_t& LeaveGameRequest;
// No screen in use, no request waiting.
void ResetScreensState();
