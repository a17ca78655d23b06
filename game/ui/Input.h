// Input values of the pass that the game logic reads. The input side fills
// them once per main-loop pass, before the menus, the screens and the
// player's move run. The values name fields of one record of the input.
#pragma once

#include <cstdint>

#include "engine/Geometry.h"

// The board cell under the cursor, and whether the cursor is on the used
// board of the game screen.
extern BoardCell& CursorCell;
extern int32_t& CursorOnBoard;
// Cell steps of the cursor while the right button is held.
extern BoardCell& ScrollStep;
// Running sums of all cursor motion in pixels (they start at 2^30 so that
// they stay positive), and the cell steps they made in this pass.
extern PixelPoint& DragPixels;
extern BoardCell& DragStep;
// One-pass button edges; set by the mouse reading (MouseTraceProc).
extern int32_t &LeftPressed, &LeftReleased, &RightPressed, &RightReleased;
// Undo and redo asked for by keys, turned into requests once per pass.
extern int32_t& PendingUndo;
extern int32_t& PendingRedo;

// ---- reading the input once per pass ----
extern int32_t& DemoMode;
// The buttons as held in the pass before.
extern int32_t &LeftButtonDown, &RightButtonDown;
void ResetCursorSteps();
// Queues a key going down (down = 1) or up, read by the next KeyboardProc.
void PushKeyEvent(int32_t vk, int32_t down);
void ReadMouse();
void MouseTraceProc();
void KeyboardProc();
void UpdateCursorCell();
void SeeGameDemo();
// Every input value back to its start value, no key waiting.
void ResetInputState();
