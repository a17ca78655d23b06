// The frame of the game program: the entry routine with its start-up order
// and message loop, the window procedure, one pass of the game loop, the game
// initialisation, the ways the program ends, the message boxes and opening
// documents.
#pragma once

#include <cstdint>

#include "platform/Window.h"

constexpr int32_t ProgramVersion = 103;
// The game's name where the screens show it (at most 17 characters).
constexpr const char* ProductName = "Tessaran";
constexpr int32_t LoggedPasses = 3;

// The shell's values (they name fields of one record of the shell).
extern int32_t& WindowActive;
extern int32_t& MouseReadThisPass;
extern int32_t& PaintCount;
extern int32_t& MainLoopPass;
extern int32_t& InputEnabled;
extern int32_t& KeyMessageSeen;
extern int32_t &LeftDownCount, &LeftUpCount, &RightDownCount, &RightUpCount;
extern int32_t &KeypadLeftButton, &KeypadRightButton;
extern int32_t& FirstDemoRequest;
extern int32_t& SoundOn;
// Every value of the shell back to its start value.
void ResetShellState();

int32_t WinMain(void* instance, void* previousInstance, const char* commandLine, int32_t showMode);
// WinMain's start before its message loop: the log's head, the display and
// the game's initialisation; 0 when the loop may start, 1 for a failed start.
int32_t StartProgram(void* instance, int32_t showMode);
intptr_t WinProc(win::Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void MainLoopProc();
void ProgramInit();

[[noreturn]] void AltEndProgram();
[[noreturn]] void ErrorEndProgram();
[[noreturn]] void DataSaveEndProgram();
void SaveAllData();
// Stops the sound, waits 300 ms when sound is on and ends the process with
// the given status (0 for a regular end).
[[noreturn]] void ExitProgram(int status = 0);

// Keeps the window's top-left corner and sizes the window so that its client
// area is w x h.
void SetClientSize(int32_t w, int32_t h);
// Shows or hides the game's cursor and asks it to jump to (x, y) at the next
// cursor update; returns visible.
int32_t PlaceCursor(int32_t visible, int32_t x, int32_t y);
extern int32_t& CursorJumpPending;
extern int32_t &CursorJumpX, &CursorJumpY;

// printf-style boxes owned by the game window, caption "Zendrel".
int32_t MessageBoxOk(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t MessageBoxOkCancel(const char* format, ...) __attribute__((format(printf, 1, 2)));
extern const char* const MessageBoxCaption;

// Opens a file of the game's folder or an http/https address with the
// desktop's handler; true when it was accepted.
bool ShellOpen(const char* nameOrAddress);
void OpenWebPage();
