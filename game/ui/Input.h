// The input of one main-loop pass. ReadMouse measures the mouse,
// MouseTraceProc turns the counted button messages into button states and
// one-pass edges (or takes them from a demo trace, or records them into
// one), KeyboardProc works through the queued key events and
// UpdateCursorCell moves the drawn cursor and finds the board cell under
// it. Everything later in the pass reads one consistent set of these values.
// The window procedure only queues key events and counts button messages.
#pragma once

#include <cstdint>

#include "engine/Geometry.h"

// ---- keys ----
struct KeyEvent {
    int32_t down;  // 1 a press; any other value a release
    int32_t vk;    // virtual-key code
};
constexpr int32_t KeyRingSize = 256;
struct KeyEventRingType {
    KeyEvent events[KeyRingSize];
    int32_t read, write;  // empty when equal
};
extern KeyEventRingType& KeyEventRing;
extern int32_t &ShiftHeld, &CtrlHeld, &AltHeld;

// Appends a key event; a full ring overwrites its newest event.
void PushKeyEvent(int32_t vk, int32_t down);
// Handles the events queued when it is called, by the key table.
void KeyboardProc();
// The character a key types for the name entry (a United States keyboard,
// ShiftHeld for the second character); 0 for a key without one.
char KeyToChar(int32_t vk);

// The screens a key row acts on: one bit per screen, or every screen.
enum KeyScreens : uint8_t {
    OnRecords = 1 << 0,
    OnOptions = 1 << 1,
    OnStartMenu = 1 << 2,
    OnRulesHelp = 1 << 3,
    OnGame = 1 << 4,
    OnGameMenus = 1 << 5,
    OnAnyScreen = 0xFF,
};
enum class KeyEdge : uint8_t { Press, Release, Both };
// The modifier column of the key table. NoCtrl is the table's "none".
enum class KeyMods : uint8_t { Any, NoCtrl, Ctrl, CtrlShift, Alt, NotCtrlShift };
enum class KeyWhen : uint8_t { Always, FullScreen, NameEntry, NoNameEntry, NoDemo };
// A key that types a character (KeyToChar not 0), in place of a key code.
constexpr int32_t KeyWithCharacter = -1;
struct KeyRow {
    int32_t key;  // virtual-key code or KeyWithCharacter
    KeyEdge edge;
    KeyMods mods;
    uint8_t screens;
    KeyWhen when;
    void (*action)(const KeyEvent& e);
};
// The key table: for each event the first matching row of every-screen rows
// acts, then the first matching row of the current screen's rows.
extern const KeyRow KeyTable[];
extern const int32_t KeyTableRows;
// Whether a row takes the event in the current state.
bool KeyRowMatches(const KeyRow& row, const KeyEvent& e);

// Undo and redo and the other requests of keys and side-menu items; the
// menus turn them into state once per pass.
extern int32_t& PendingUndo;  // 1 undo; 2 also after the end of the game
extern int32_t& PendingRedo;
extern int32_t& PendingEndMove;
extern int32_t& PendingPathAnimationToggle;
extern int32_t& PendingMonochromeToggle;
extern int32_t& PendingTransparencyToggle;

// ---- mouse ----
// Pixels the mouse moved in this pass, and where the pointer was read last.
extern PixelPoint& RawMouseMotion;
extern PixelPoint& LastMousePos;
// Button states after this pass and one-pass edges.
extern int32_t &LeftButtonDown, &RightButtonDown;
extern int32_t &LeftPressed, &LeftReleased, &RightPressed, &RightReleased;
// The cursor motion of this pass.
extern PixelPoint& MouseMotion;

void ReadMouse();
void MouseTraceProc();

// ---- cursor and board cell ----
// The board cell under the cursor, and whether the cursor is on the used
// board of the game screen.
extern BoardCell& CursorCell;
extern int32_t& CursorOnBoard;
// Cell steps of the cursor while the right button is held.
extern BoardCell& ScrollStep;
// Running sums of all cursor motion in pixels (they start at 2^30 so that
// they stay positive), the same in cells, and the cell steps of this pass.
extern PixelPoint& DragPixels;
extern BoardCell& DragCells;
extern BoardCell& DragStep;

void UpdateCursorCell();
// Puts the system pointer on the drawn cursor (in a window, where the
// display lets a program place the pointer), so that the next reading
// finds no motion. UpdateCursorCell calls it after an arrow key moved the
// cursor and at the start of a recording.
void MovePointerToCursor();
// The drag measure from the start: 2^30 pixels, no step.
void ResetCursorSteps();

// ---- demo trace ----
enum DemoModeValue : int32_t { DemoLive = 0, DemoPlayback = 1, DemoRecording = 2 };
extern int32_t& DemoMode;

// One record: bit 0 left button, bit 1 right button, bits 2..15 the
// milliseconds since the record before (0..16383); then the motion.
struct DemoTraceRecord {
    uint16_t word;
    int16_t dx;
    int16_t dy;
};
static_assert(sizeof(DemoTraceRecord) == 6);
constexpr int32_t DemoTraceCapacity = 20480;
constexpr int32_t DemoTraceVersion = 1;
constexpr const char* DemoTraceFile = "demotrace.bin";
extern DemoTraceRecord (&DemoTrace)[DemoTraceCapacity];
extern int32_t &DemoRecordCount, &DemoRecordIndex, &DemoArmCount;

constexpr uint16_t DemoWord(int32_t ms, int32_t left, int32_t right)
{
    return uint16_t((ms << 2) | (right ? 2 : 0) | (left ? 1 : 0));
}

// Mode 1 plays demotrace.bin, mode 2 records; other modes do nothing.
void StartDemo(int32_t mode);
// Saves a recording still running, then plays the demo.
void SeeGameDemo();
// Ends a demo: a recording is saved; live input again.
void StopDemo();
// True when demotrace.bin was read; DemoRecordCount is the records read (0
// when the file is missing or refused, the trace then unchanged).
bool ReadDemoTrace();
// Writes the recorded trace (nothing without records); true when written.
bool WriteDemoTrace();
// The file's bytes for the recorded trace; at most 8 + 6 x 20480.
int32_t EncodeDemoTrace(uint8_t* out);
// Takes a file's bytes into the trace; the records found, -1 for a file of
// another version (the trace then unchanged).
int32_t DecodeDemoTrace(const uint8_t* bytes, int32_t n);

// Every input value back to its start value, no key waiting, no demo.
void ResetInputState();
