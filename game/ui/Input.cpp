/*
 * Turns queued key events, mouse readings and button counts into the cursor, button edges and
 * requests that the game acts on, and records or plays back demos. In a pass ReadMouse leaves the
 * raw motion, MouseTraceProc makes the pass's motion and buttons from it or from the demo trace,
 * and UpdateCursorCell moves the cursor by them. KeyboardProc has to run between the last two:
 * arrow keys add to MouseMotion, which MouseTraceProc overwrites and UpdateCursorCell uses. The
 * input values sit in one record, and the public names are references into it.
 */
#include "ui/Input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/Board.h"
#include "engine/PlayerMove.h"
#include "engine/Rules.h"
#include "persist/FileStream.h"
#include "persist/GameDesign.h"
#include "persist/Records.h"
#include "platform/Mouse.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "render/BoardBackground.h"
#include "render/BoardCells.h"
#include "render/DirtyRects.h"
#include "render/Display.h"
#include "render/DisplaySettings.h"
#include "render/Present.h"
#include "shell/Clock.h"
#include "shell/Shell.h"
#include "sound/SoundManager.h"
#include "ui/HintLevel.h"
#include "ui/RecordsPage.h"
#include "ui/RulesHelp.h"
#include "ui/Screens.h"
#include "ui/SideMenus.h"
#include "ui/StartMenu.h"

namespace {

// The record being played: its length, motion and buttons, its start and
// end times and the part of its motion given out so far.
struct PlaybackRecord {
    int32_t duration;
    PixelPoint motion;
    int32_t left, right;
    int32_t start, end;
    PixelPoint given;
};

// Button messages held over to the next pass (see CountedState).
struct ButtonCarry {
    int32_t downs = 0, ups = 0;
};

// The input values with their start values, in one record so that a reset
// is one assignment.
struct InputValues {
    KeyEventRingType KeyEventRing = {};
    int32_t ShiftHeld = 0, CtrlHeld = 0, AltHeld = 0;
    // Requests set by key actions and left standing until the code that acts on them clears them.
    // PendingUndo is 1 for a plain undo and 2 for the Ctrl+Shift+Z form.
    int32_t PendingUndo = 0, PendingRedo = 0, PendingEndMove = 0;
    int32_t PendingPathAnimationToggle = 0, PendingMonochromeToggle = 0, PendingTransparencyToggle = 0;

    PixelPoint RawMouseMotion = {0, 0};
    // The pointer position the next motion is measured from: client coordinates in a window,
    // screen coordinates in full screen, where 320, 240 is also the point the pointer is put back
    // to.
    PixelPoint LastMousePos = {320, 240};
    int32_t LeftButtonDown = 0, RightButtonDown = 0;
    // The button states the game was given in the pass before, with keypad keys and demo playback
    // already counted in, not the bare state of the mouse.
    int32_t PreviousLeft = 0, PreviousRight = 0;
    int32_t KeypadLeftPrevious = 0, KeypadRightPrevious = 0;
    ButtonCarry LeftCarry = {}, RightCarry = {};
    int32_t LeftPressed = 0, LeftReleased = 0, RightPressed = 0, RightReleased = 0;
    PixelPoint MouseMotion = {0, 0};

    BoardCell CursorCell = {0, 0};
    int32_t CursorOnBoard = 0;
    BoardCell ScrollStep = {0, 0};
    BoardCell PreviousCell = {0, 0};
    // Starts far above zero so that CellsOf, which divides with truncation, works on positive
    // numbers. Around zero truncation would make one cell twice as wide as the others.
    PixelPoint DragPixels = {1 << 30, 1 << 30};
    BoardCell DragCells = {0, 0};
    BoardCell PreviousDragCells = {0, 0};
    BoardCell DragStep = {0, 0};
    // Set when the cursor moved by other means than the mouse: in a window
    // the pointer is put where the cursor lands (UpdateCursorCell).
    int32_t PointerToCursor = 0;

    int32_t DemoMode = DemoLive;
    DemoTraceRecord DemoTrace[DemoTraceCapacity] = {};
    // While recording, DemoRecordIndex is the slot written next and equals DemoRecordCount. In
    // playback it is one past the record being played, and DemoRecordCount + 1 during the closing
    // record.
    int32_t DemoRecordCount = 0, DemoRecordIndex = 0, DemoArmCount = 0;
    // Recording: the motion not written yet, the time and the buttons of
    // the last record.
    PixelPoint UnwrittenMotion = {0, 0};
    int32_t LastRecordTime = 0;
    int32_t LastRecordLeft = 0, LastRecordRight = 0;
    PlaybackRecord Playing = {};
};
constinit InputValues Input;

}  // namespace

// The public names are bound to the fields once, so the assignment in ResetInputState changes what
// they show without rebinding them. A new field that other files use needs its reference here.
constinit KeyEventRingType& KeyEventRing = Input.KeyEventRing;
constinit int32_t& ShiftHeld = Input.ShiftHeld;
constinit int32_t& CtrlHeld = Input.CtrlHeld;
constinit int32_t& AltHeld = Input.AltHeld;
constinit int32_t& PendingUndo = Input.PendingUndo;
constinit int32_t& PendingRedo = Input.PendingRedo;
constinit int32_t& PendingEndMove = Input.PendingEndMove;
constinit int32_t& PendingPathAnimationToggle = Input.PendingPathAnimationToggle;
constinit int32_t& PendingMonochromeToggle = Input.PendingMonochromeToggle;
constinit int32_t& PendingTransparencyToggle = Input.PendingTransparencyToggle;
constinit PixelPoint& RawMouseMotion = Input.RawMouseMotion;
constinit PixelPoint& LastMousePos = Input.LastMousePos;
constinit int32_t& LeftButtonDown = Input.LeftButtonDown;
constinit int32_t& RightButtonDown = Input.RightButtonDown;
constinit int32_t& LeftPressed = Input.LeftPressed;
constinit int32_t& LeftReleased = Input.LeftReleased;
constinit int32_t& RightPressed = Input.RightPressed;
constinit int32_t& RightReleased = Input.RightReleased;
constinit PixelPoint& MouseMotion = Input.MouseMotion;
constinit BoardCell& CursorCell = Input.CursorCell;
constinit int32_t& CursorOnBoard = Input.CursorOnBoard;
constinit BoardCell& ScrollStep = Input.ScrollStep;
constinit PixelPoint& DragPixels = Input.DragPixels;
constinit BoardCell& DragCells = Input.DragCells;
constinit BoardCell& DragStep = Input.DragStep;
constinit int32_t& DemoMode = Input.DemoMode;
constinit DemoTraceRecord (&DemoTrace)[DemoTraceCapacity] = Input.DemoTrace;
constinit int32_t& DemoRecordCount = Input.DemoRecordCount;
constinit int32_t& DemoRecordIndex = Input.DemoRecordIndex;
constinit int32_t& DemoArmCount = Input.DemoArmCount;

// Puts every field back to its start value, the demo trace and queued keys included. DragCells
// becomes 0 while DragPixels is 1 << 30, so ResetCursorSteps has to run before the next DragStep
// is used.
void ResetInputState() { Input = InputValues{}; }

// ---------------------------------------------------------------- keys

void PushKeyEvent(int32_t vk, int32_t down)
{
    KeyEventRingType& ring = KeyEventRing;
    // The event is stored before the ring is checked for room. When write would catch up with
    // read, which would look like an empty ring, write steps back and this newest event is
    // dropped. The ring therefore holds at most KeyRingSize - 1 events, and the oldest ones
    // survive.
    ring.events[ring.write] = KeyEvent{down, vk};
    ring.write = (ring.write + 1) % KeyRingSize;
    if (ring.write == ring.read)
        ring.write = (ring.write + KeyRingSize - 1) % KeyRingSize;
}

char KeyToChar(int32_t vk)
{
    // Uses the Shift state reached so far in the key queue. The result 0 means the key gives no
    // character, which KeyRowMatches and NameCharacter rely on.
    const bool shift = ShiftHeld != 0;
    if (vk == vk::Space)
        return ' ';
    // The string is ordered by digit, starting with 0: Shift+3 takes index 3, which is '#'.
    if (vk >= vk::Digit0 && vk <= vk::Digit0 + 9)
        return shift ? ")!@#$%^&*("[vk - vk::Digit0] : char('0' + (vk - vk::Digit0));
    if (vk >= vk::LetterA && vk <= vk::LetterA + 25)
        return char((shift ? 'A' : 'a') + (vk - vk::LetterA));
    struct Pair {
        int32_t vk;
        char plain, shifted;
    };
    // The characters these keys give on a US keyboard, whatever layout the system has set.
    static constexpr Pair Punctuation[] = {
        {vk::Oem1, ';', ':'},      {vk::OemPlus, '=', '+'}, {vk::OemComma, ',', '<'},
        {vk::OemMinus, '-', '_'},  {vk::OemPeriod, '.', '>'}, {vk::Oem2, '/', '?'},
        {vk::Oem3, '`', '~'},      {vk::Oem4, '[', '{'},   {vk::Oem5, '\\', '|'},
        {vk::Oem6, ']', '}'},      {vk::Oem7, '\'', '"'},
    };
    for (const Pair& p : Punctuation)
        if (p.vk == vk)
            return shift ? p.shifted : p.plain;
    return 0;
}

namespace {

// ---- the actions of the key table ----
void SetModifier(const KeyEvent& e)
{
    // Modifiers change as their own events are taken from the queue, so a later key is judged by
    // the modifiers held when it was struck, not by those held when the queue is worked off.
    const int32_t held = e.down == 1 ? 1 : 0;
    if (e.vk == vk::Shift)
        ShiftHeld = held;
    else if (e.vk == vk::Control)
        CtrlHeld = held;
    else
        AltHeld = held;
}

void Minimise(const KeyEvent&)
{
    win::ShowWindow(GameWindow, win::SW_MINIMIZE);
    FullRedrawPending = 1;
}

void ArrowMotion(const KeyEvent& e)
{
    // Adds to the motion MouseTraceProc has already set for this pass, so an arrow key and the
    // mouse can move the cursor together. Each press event, repeats included, is worth 10 pixels.
    switch (e.vk) {
    case vk::Left: MouseMotion.x -= 10; break;
    case vk::Right: MouseMotion.x += 10; break;
    case vk::Up: MouseMotion.y -= 10; break;
    default: MouseMotion.y += 10; break;
    }
    // In a window the cursor stands on the pointer: the pointer moves too.
    Input.PointerToCursor = 1;
}

void KeypadLeft(const KeyEvent& e) { KeypadLeftButton = e.down == 1 ? 1 : 0; }
void KeypadRight(const KeyEvent& e) { KeypadRightButton = e.down == 1 ? 1 : 0; }

void EscOnRecords(const KeyEvent&)
{
    // A name still being typed is accepted, not thrown away, before the page is left.
    if (NameEntryActive)
        AcceptRecordName();
    ScreenBack();
}
void GoBack(const KeyEvent&) { ScreenBack(); }
void BackToGame(const KeyEvent&) { StartGameAtSkill(LastGameSkill); }
void ToStartMenu(const KeyEvent&) { RequestScreen(ScreenStartMenu); }
void ToRulesHelp(const KeyEvent&) { RequestScreen(ScreenRulesHelp); }
void ToOptions(const KeyEvent&) { RequestScreen(ScreenOptions); }
void EndProgram(const KeyEvent&) { AltEndProgram(); }
void Screenshot(const KeyEvent&) { ScreenshotRequest = 1; }
void ToggleFpsMeter(const KeyEvent&) { FpsMeterOn = 1 - FpsMeterOn; }
void ToggleCreditsBanner(const KeyEvent&) { CreditsBannerOn = 1 - CreditsBannerOn; }

void ScrollRecords(const KeyEvent& e)
{
    FirstShownRecord += e.vk == vk::Prior ? -12 : 12;
    MakeRecordsPage();
}

void NameBackspace(const KeyEvent&)
{
    // Writing 0 over the last character keeps the name terminated at its new length.
    if (PlayerNameLength > 0)
        PlayerName[--PlayerNameLength] = 0;
}
void NameAccept(const KeyEvent&) { AcceptRecordName(); }
void NameCharacter(const KeyEvent& e)
{
    const char c = KeyToChar(e.vk);
    if (c == 0 || PlayerNameLength >= PlayerNameMax)
        return;
    // The length is below PlayerNameMax here, so the terminator lands at index PlayerNameMax at
    // the furthest: PlayerName needs one byte more than PlayerNameMax.
    PlayerName[PlayerNameLength++] = c;
    PlayerName[PlayerNameLength] = 0;
}

// A smaller value is faster. The two factors are inverses (0.78125 * 1.28 = 1), but the result is
// cut to a whole number, so a step there and back can lose one: 100 becomes 78, and 78 becomes 99.
// The value stays within 20..500.
void ScaleAnimationSpeed(double factor)
{
    int32_t& speed = DisplaySettings[WordAnimationSpeed];
    speed = std::clamp(int32_t(speed * factor), 20, 500);
}
void FasterAnimation(const KeyEvent&) { ScaleAnimationSpeed(0.78125); }
void SlowerAnimation(const KeyEvent&) { ScaleAnimationSpeed(1.28); }
void DefaultAnimation(const KeyEvent&) { DisplaySettings[WordAnimationSpeed] = 100; }

void Undo(const KeyEvent&) { PendingUndo = 1; }
void UndoAfterEnd(const KeyEvent&) { PendingUndo = 2; }
void Redo(const KeyEvent&) { PendingRedo = 1; }
void EndMove(const KeyEvent&) { PendingEndMove = 1; }
void TogglePathAnimation(const KeyEvent&) { PendingPathAnimationToggle = 1; }
void ToggleHints(const KeyEvent&) { HintKeyToggle(); }
void ToggleSideMenuSize(const KeyEvent&) { ToggleMenuSize(); }

// Flips the sign of the relief. Zero or any positive strength becomes -256, a negative one 256.
// The three flags are cleared so that the background, the hint buffer and the cell textures no
// longer count as ready.
void ToggleRelief(const KeyEvent&)
{
    ReliefStrength = ReliefStrength < 0 ? 256 : -256;
    BackgroundComposed = 0;
    HintBufferReady = 0;
    CellTexturesLoaded = 0;
}

// First half of a two-step start: Ctrl+Shift+D arms, then D without that pair starts the
// recording. A D with nothing armed does nothing.
void ArmRecording(const KeyEvent&) { ++DemoArmCount; }
void StartRecording(const KeyEvent&)
{
    if (DemoArmCount == 0)
        return;
    DemoArmCount = 0;
    StartDemo(DemoRecording);
    // The keys still queued belong to the time before the recording.
    KeyEventRing.read = KeyEventRing.write;
}

void PlayMusic(const KeyEvent&) { StartMusicFile(); }
void PlayNextMusic(const KeyEvent&)
{
    NextMusicFile();
    StartMusicFile();
}
void StopTheMusic(const KeyEvent&) { StopMusic(); }

void HelpPage(const KeyEvent& e)
{
    // Ctrl turns 10 pages at a time instead of one; Page Up gives the negative step.
    const int32_t step = CtrlHeld ? 10 : 1;
    HelpPageStep = e.vk == vk::Prior ? -step : step;
}
void HelpJump(const KeyEvent& e) { HelpJumpRequest = e.vk == vk::Home ? 1 : 2; }

constexpr uint8_t OnGameScreens = OnGame | OnGameMenus;

}  // namespace

// Rows of every screen come first; within a screen the first matching row
// acts, so a row with more modifiers stands before the one with fewer.
constexpr KeyRow KeyTable[] = {
    // every screen
    {vk::Shift, KeyEdge::Both, KeyMods::Any, OnAnyScreen, KeyWhen::Always, SetModifier},
    {vk::Control, KeyEdge::Both, KeyMods::Any, OnAnyScreen, KeyWhen::Always, SetModifier},
    {vk::Menu, KeyEdge::Both, KeyMods::Any, OnAnyScreen, KeyWhen::Always, SetModifier},
    {vk::LWin, KeyEdge::Press, KeyMods::Any, OnAnyScreen, KeyWhen::FullScreen, Minimise},
    {vk::RWin, KeyEdge::Press, KeyMods::Any, OnAnyScreen, KeyWhen::FullScreen, Minimise},
    {vk::Apps, KeyEdge::Press, KeyMods::Any, OnAnyScreen, KeyWhen::FullScreen, Minimise},
    {vk::Left, KeyEdge::Press, KeyMods::Any, OnAnyScreen, KeyWhen::Always, ArrowMotion},
    {vk::Right, KeyEdge::Press, KeyMods::Any, OnAnyScreen, KeyWhen::Always, ArrowMotion},
    {vk::Up, KeyEdge::Press, KeyMods::Any, OnAnyScreen, KeyWhen::Always, ArrowMotion},
    {vk::Down, KeyEdge::Press, KeyMods::Any, OnAnyScreen, KeyWhen::Always, ArrowMotion},
    {vk::Numpad0, KeyEdge::Both, KeyMods::Any, OnAnyScreen, KeyWhen::Always, KeypadLeft},
    {vk::Decimal, KeyEdge::Both, KeyMods::Any, OnAnyScreen, KeyWhen::Always, KeypadRight},
    {vk::F10, KeyEdge::Release, KeyMods::Any, OnAnyScreen, KeyWhen::Always, ToStartMenu},
    {vk::F1, KeyEdge::Release, KeyMods::Any, OnAnyScreen, KeyWhen::Always, ToRulesHelp},
    {vk::F4, KeyEdge::Release, KeyMods::Alt, OnAnyScreen, KeyWhen::Always, EndProgram},
    {vk::F1 + 4, KeyEdge::Release, KeyMods::CtrlShift, OnAnyScreen, KeyWhen::Always, Screenshot},
    {vk::F1 + 5, KeyEdge::Release, KeyMods::CtrlShift, OnAnyScreen, KeyWhen::Always, ToOptions},
    {vk::F12, KeyEdge::Release, KeyMods::CtrlShift, OnAnyScreen, KeyWhen::Always, ToggleFpsMeter},
    {vk::LetterA + 'L' - 'A', KeyEdge::Release, KeyMods::CtrlShift, OnAnyScreen, KeyWhen::Always,
     ToggleCreditsBanner},
    // the records page
    {vk::Escape, KeyEdge::Release, KeyMods::Any, OnRecords, KeyWhen::Always, EscOnRecords},
    {vk::Prior, KeyEdge::Press, KeyMods::Any, OnRecords, KeyWhen::NoNameEntry, ScrollRecords},
    {vk::Next, KeyEdge::Press, KeyMods::Any, OnRecords, KeyWhen::NoNameEntry, ScrollRecords},
    {vk::Back, KeyEdge::Release, KeyMods::Any, OnRecords, KeyWhen::NameEntry, NameBackspace},
    {vk::Return, KeyEdge::Release, KeyMods::Any, OnRecords, KeyWhen::NameEntry, NameAccept},
    {KeyWithCharacter, KeyEdge::Release, KeyMods::Any, OnRecords, KeyWhen::NameEntry, NameCharacter},
    // the options page and the rules help
    {vk::Escape, KeyEdge::Release, KeyMods::Any, OnOptions | OnRulesHelp, KeyWhen::Always, GoBack},
    // the start menu
    {vk::Escape, KeyEdge::Release, KeyMods::Any, OnStartMenu, KeyWhen::Always, BackToGame},
    // the game screens
    {vk::Escape, KeyEdge::Release, KeyMods::Any, OnGameScreens, KeyWhen::Always, ToStartMenu},
    {vk::Add, KeyEdge::Press, KeyMods::Ctrl, OnGameScreens, KeyWhen::Always, FasterAnimation},
    {vk::Subtract, KeyEdge::Press, KeyMods::Ctrl, OnGameScreens, KeyWhen::Always, SlowerAnimation},
    {vk::Multiply, KeyEdge::Release, KeyMods::Ctrl, OnGameScreens, KeyWhen::Always, DefaultAnimation},
    {vk::Back, KeyEdge::Release, KeyMods::NoCtrl, OnGameScreens, KeyWhen::Always, Undo},
    {vk::Back, KeyEdge::Release, KeyMods::Ctrl, OnGameScreens, KeyWhen::Always, Redo},
    {vk::LetterA + 'Z' - 'A', KeyEdge::Release, KeyMods::CtrlShift, OnGameScreens, KeyWhen::Always,
     UndoAfterEnd},
    {vk::LetterA + 'Z' - 'A', KeyEdge::Release, KeyMods::Ctrl, OnGameScreens, KeyWhen::Always, Undo},
    {vk::LetterA + 'Y' - 'A', KeyEdge::Release, KeyMods::Ctrl, OnGameScreens, KeyWhen::Always, Redo},
    {vk::Space, KeyEdge::Release, KeyMods::Any, OnGameScreens, KeyWhen::Always, EndMove},
    {vk::LetterA + 'P' - 'A', KeyEdge::Release, KeyMods::Any, OnGameScreens, KeyWhen::Always,
     TogglePathAnimation},
    {vk::LetterA + 'H' - 'A', KeyEdge::Release, KeyMods::Any, OnGameScreens, KeyWhen::Always, ToggleHints},
    {vk::LetterA + 'M' - 'A', KeyEdge::Release, KeyMods::Ctrl, OnGameScreens, KeyWhen::Always,
     ToggleSideMenuSize},
    {vk::LetterA, KeyEdge::Release, KeyMods::Ctrl, OnGameScreens, KeyWhen::Always, ToggleRelief},
    {vk::LetterA + 'D' - 'A', KeyEdge::Release, KeyMods::CtrlShift, OnGameScreens, KeyWhen::NoDemo,
     ArmRecording},
    {vk::LetterA + 'D' - 'A', KeyEdge::Release, KeyMods::NotCtrlShift, OnGameScreens, KeyWhen::NoDemo,
     StartRecording},
    {vk::F1 + 6, KeyEdge::Release, KeyMods::NoCtrl, OnGameScreens, KeyWhen::Always, PlayMusic},
    {vk::F1 + 6, KeyEdge::Release, KeyMods::Ctrl, OnGameScreens, KeyWhen::Always, PlayNextMusic},
    {vk::F1 + 7, KeyEdge::Release, KeyMods::Ctrl, OnGameScreens, KeyWhen::Always, StopTheMusic},
    // the rules help
    {vk::Prior, KeyEdge::Press, KeyMods::Any, OnRulesHelp, KeyWhen::Always, HelpPage},
    {vk::Next, KeyEdge::Press, KeyMods::Any, OnRulesHelp, KeyWhen::Always, HelpPage},
    {vk::Home, KeyEdge::Press, KeyMods::Any, OnRulesHelp, KeyWhen::Always, HelpJump},
    {vk::End, KeyEdge::Press, KeyMods::Any, OnRulesHelp, KeyWhen::Always, HelpJump},
};
constexpr int32_t KeyTableRows = int32_t(std::size(KeyTable));

// A row takes the event when edge, key, modifiers, screen and condition all agree. It reads the
// current modifiers and screen, so the answer for the same event can change once an action has
// run.
bool KeyRowMatches(const KeyRow& row, const KeyEvent& e)
{
    // Any down value other than 1 counts as a release.
    const bool press = e.down == 1;
    if ((row.edge == KeyEdge::Press && !press) || (row.edge == KeyEdge::Release && press))
        return false;
    // A KeyWithCharacter row stands for every key that KeyToChar gives a character for; other rows
    // compare the key code.
    if (row.key == KeyWithCharacter ? KeyToChar(e.vk) == 0 : row.key != e.vk)
        return false;
    // Ctrl does not look at Shift, so Ctrl+Shift+Z also fits the plain Ctrl+Z row. It means
    // UndoAfterEnd only because the CtrlShift row stands earlier in the table.
    switch (row.mods) {
    case KeyMods::Any: break;
    case KeyMods::NoCtrl: if (CtrlHeld) return false; break;
    case KeyMods::Ctrl: if (!CtrlHeld) return false; break;
    case KeyMods::CtrlShift: if (!CtrlHeld || !ShiftHeld) return false; break;
    case KeyMods::Alt: if (!AltHeld) return false; break;
    case KeyMods::NotCtrlShift: if (CtrlHeld && ShiftHeld) return false; break;
    }
    // The mask has one bit per screen number 0..5. The range is tested before the shift, and with
    // a screen number outside it only rows of every screen can match.
    if (row.screens != OnAnyScreen && (ScreenId < 0 || ScreenId > 5 || !(row.screens & (1 << ScreenId))))
        return false;
    switch (row.when) {
    case KeyWhen::Always: return true;
    case KeyWhen::FullScreen: return !Windowed;
    case KeyWhen::NameEntry: return NameEntryActive != 0;
    case KeyWhen::NoNameEntry: return NameEntryActive == 0;
    case KeyWhen::NoDemo: return DemoMode == DemoLive;
    }
    return false;
}

namespace {

// The first row of the group (every screen, or the current screen's) that
// takes the event, or null.
const KeyRow* FindRow(const KeyEvent& e, bool everyScreen)
{
    // The two groups are kept apart by comparing the mask with OnAnyScreen, so a row for every
    // screen can't hide a row of the current screen or the other way round.
    for (const KeyRow& row : KeyTable)
        if ((row.screens == OnAnyScreen) == everyScreen && KeyRowMatches(row, e))
            return &row;
    return nullptr;
}

}  // namespace

void KeyboardProc()
{
    KeyEventRingType& ring = KeyEventRing;
    // The end is fixed before the loop, so an event pushed by an action waits for the next pass.
    const int32_t end = ring.write;
    while (ring.read != end) {
        // The event is copied and read moved on before the action runs, because StartRecording
        // sets read itself to empty the queue. Moving read on afterwards would step past write and
        // take old entries for new ones.
        const KeyEvent e = ring.events[ring.read];
        ring.read = (ring.read + 1) % KeyRingSize;
        if (const KeyRow* row = FindRow(e, true))
            row->action(e);
        // One event can act twice, first for every screen and then for the current one. This
        // search runs after the first action and sees any screen, modifier or mode it changed.
        if (const KeyRow* row = FindRow(e, false))
            row->action(e);
    }
}

// ---------------------------------------------------------------- mouse

void ReadMouse()
{
    const win::MouseSource& mouse = win::Mouse();
    win::Point p;
    // Stays 1 when no position can be had; only a pointer outside the client area sets it back to
    // 0.
    MouseReadThisPass = 1;
    if (!mouse.position(p)) {
        RawMouseMotion = PixelPoint{0, 0};
        return;
    }
    if (Windowed) {
        win::ScreenToClient(GameWindow, p);
        win::Rect client;
        win::GetClientRect(GameWindow, client);
        // LastMousePos is left alone while the pointer is outside. A pointer last read at x 600
        // that comes back at x 10 gives a motion of -590, which brings the cursor straight to it.
        if (p.x < 0 || p.y < 0 || p.x >= client.right || p.y >= client.bottom) {
            RawMouseMotion = PixelPoint{0, 0};
            MouseReadThisPass = 0;
            return;
        }
        if (CursorVisible)
            win::SetCursor(win::CursorKind::None);
        // The drawn cursor starts from the last reading: this pass's motion,
        // added once by UpdateCursorCell, then puts it on the pointer. A
        // demo moves the cursor by the motion alone, so that a recording
        // holds every step the cursor made and plays back to the same place.
        if (DemoMode == DemoLive)
            PlaceCursor(CursorVisible, LastMousePos.x, LastMousePos.y);
        // The motion is set, not added up, so a second reading before MouseTraceProc has used the
        // first one replaces it.
        RawMouseMotion = PixelPoint{p.x - LastMousePos.x, p.y - LastMousePos.y};
        LastMousePos = PixelPoint{p.x, p.y};
        return;
    }
    if (!mouse.canWarp()) {
        // The pointer cannot be put back: its motion is taken as it comes.
        int dx = 0, dy = 0;
        mouse.takeMotion(dx, dy);
        RawMouseMotion = PixelPoint{dx, dy};
        return;
    }
    // In full screen the pointer is kept near the centre, so that its motion doesn't end at the
    // screen edge.
    RawMouseMotion = PixelPoint{p.x - LastMousePos.x, p.y - LastMousePos.y};
    // Measuring starts again from the centre after the pointer is put back, so the jump isn't
    // taken for motion. From 398 to 405 the motion is 7; 405 is 85 from the centre, so the pointer
    // returns to 320 and the next motion is counted from there.
    if (std::abs(p.x - 320) >= 80 || std::abs(p.y - 240) >= 60) {
        mouse.warp(320, 240);
        LastMousePos = PixelPoint{320, 240};
    } else {
        LastMousePos = PixelPoint{p.x, p.y};
    }
}

namespace {

// A button's state from the messages of this pass and those held over from
// the pass before. As many presses as releases (a tap, which a touchpad
// sends as both at once, or a very quick click) change the state in this
// pass, and the message that changes it back is held over to the next, so
// that the game sees both edges.
int32_t CountedState(int32_t downs, int32_t ups, int32_t previous, ButtonCarry& carry)
{
    downs += carry.downs;
    ups += carry.ups;
    carry = ButtonCarry{};
    // With unequal counts the surplus tells the state the button ended in: two presses and one
    // release leave it down.
    if (downs != ups)
        return downs > ups ? 1 : 0;
    // No messages at all: the button stays as it was.
    if (downs == 0)
        return previous;
    (previous ? carry.downs : carry.ups) = 1;
    // A tap on a button that was up returns 1 now and holds one release over; the next pass then
    // counts 0 presses against 1 release and returns 0.
    return previous ? 0 : 1;
}

// The edges of a button against its state in the pass before.
void SetEdges(int32_t now, int32_t before, int32_t& pressed, int32_t& released)
{
    pressed = now && !before ? 1 : 0;
    released = !now && before ? 1 : 0;
}

// A keypad key held as a mouse button.
void KeypadButton(int32_t keypad, int32_t& previous, int32_t& down, int32_t& pressed, int32_t& released)
{
    // An unchanged key gives no new edge. While held it keeps the button down even if the mouse
    // button is up; when not held it leaves the mouse's result alone. A change of the key replaces
    // both the state and the edges.
    if (keypad == previous) {
        if (keypad)
            down = 1;
        return;
    }
    down = keypad;
    pressed = keypad ? 1 : 0;
    released = keypad ? 0 : 1;
    previous = keypad;
}

void WriteRecord(int32_t left, int32_t right)
{
    const int32_t now = GetTimeMs();
    // The time shares a 16-bit word with the two buttons and has 14 bits, hence the limit of 16383
    // ms. A longer gap is recorded as that.
    const int32_t ms = std::clamp(TimeDiff(now, Input.LastRecordTime), 0, 16383);
    // What doesn't fit in 16 bits stays in UnwrittenMotion for the next record: of 40000 pixels
    // 32767 are written and 7233 remain.
    PixelPoint& rest = Input.UnwrittenMotion;
    const int32_t dx = std::clamp(rest.x, -32767, 32767), dy = std::clamp(rest.y, -32767, 32767);
    rest.x -= dx;
    rest.y -= dy;
    DemoTrace[DemoRecordIndex] = DemoTraceRecord{DemoWord(ms, left, right), int16_t(dx), int16_t(dy)};
    DemoRecordCount = ++DemoRecordIndex;
    Input.LastRecordTime = now;
    Input.LastRecordLeft = left;
    Input.LastRecordRight = right;
}

// Records this pass's input; false when the trace is full and the
// recording stopped.
bool RecordPass(int32_t left, int32_t right)
{
    PixelPoint& rest = Input.UnwrittenMotion;
    rest.x += MouseMotion.x;
    rest.y += MouseMotion.y;
    // A record is written after 20 ms, on a button change or after 32 pixels in one direction.
    // Passes in between only add up motion: with 5 pixels every 4 ms one record of 25 pixels is
    // written at 20 ms. Button changes can't wait, or a short click would vanish from the trace.
    const bool due = TimeDiff(GetTimeMs(), Input.LastRecordTime) >= 20 || left != Input.LastRecordLeft ||
                     right != Input.LastRecordRight || std::abs(rest.x) >= 32 || std::abs(rest.y) >= 32;
    if (!due)
        return true;
    // StopDemo also saves the trace, so a full trace is kept as recorded up to here.
    if (DemoRecordIndex >= DemoTraceCapacity) {
        StopDemo();
        return false;
    }
    WriteRecord(left, right);
    return true;
}

// Takes the next record and times it from now. A record holds the time and motion leading up to a
// moment and the buttons at that moment, so PlayPass spreads the motion over the duration and sets
// the buttons at its end.
void LoadPlaybackRecord(int32_t now)
{
    PlaybackRecord& r = Input.Playing;
    r = PlaybackRecord{};
    if (DemoRecordIndex < DemoRecordCount) {
        const DemoTraceRecord& t = DemoTrace[DemoRecordIndex];
        // The word holds the time above two button bits: 101 is 25 ms with the left button down
        // and the right one up. The duration is at least 1 because PlayPass divides by it.
        r.duration = std::max(t.word >> 2, 1);
        r.motion = PixelPoint{t.dx, t.dy};
        r.left = t.word & 1;
        r.right = (t.word >> 1) & 1;
    } else {
        r.duration = 1;  // all records used: both buttons go up
    }
    r.start = now;
    r.end = TimeAfter(now, r.duration);
    // Also counts the closing record. With 2 records the index becomes 1, 2 and then 3, and an
    // index above the count tells PlayPass that the closing record has been played.
    ++DemoRecordIndex;
}

// Plays this pass from the trace; false when the demo stopped.
bool PlayPass()
{
    // Waits for a release, not a press, so that no half of the user's click is left over for the
    // live game.
    if (LeftUpCount != 0 || RightUpCount != 0) {
        StopDemo();
        // The click that ended the demo does nothing else.
        LeftDownCount = LeftUpCount = RightDownCount = RightUpCount = 0;
        return false;
    }
    PlaybackRecord& r = Input.Playing;
    const int32_t now = GetTimeMs();
    // Within a record the motion is shared out by time, as the part due so far less the part
    // given. For 30 pixels in 20 ms, passes at 7 and 14 ms give 10 and 11, and the end gives the
    // last 9, so rounding loses nothing.
    if (TimeDiff(r.end, now) > 0) {
        LeftPressed = LeftReleased = RightPressed = RightReleased = 0;
        // The buttons keep the state of the last finished record and replace what MouseTraceProc
        // read from the real mouse.
        LeftButtonDown = Input.PreviousLeft;
        RightButtonDown = Input.PreviousRight;
        const int64_t elapsed = TimeDiff(now, r.start);
        const PixelPoint due{int32_t(r.motion.x * elapsed / r.duration), int32_t(r.motion.y * elapsed / r.duration)};
        MouseMotion = PixelPoint{due.x - r.given.x, due.y - r.given.y};
        r.given = due;
        return true;
    }
    MouseMotion = PixelPoint{r.motion.x - r.given.x, r.motion.y - r.given.y};
    r.given = r.motion;
    LeftButtonDown = r.left;
    RightButtonDown = r.right;
    SetEdges(LeftButtonDown, Input.PreviousLeft, LeftPressed, LeftReleased);
    SetEdges(RightButtonDown, Input.PreviousRight, RightPressed, RightReleased);
    if (DemoRecordIndex > DemoRecordCount) {
        StopDemo();
        return false;
    }
    // One record at most is finished in a pass, and the next is timed from now. A slow pass makes
    // the playback longer but skips no recorded click.
    LoadPlaybackRecord(now);
    return true;
}

}  // namespace

// Runs once a pass after ReadMouse. The mouse's state is worked out first; keypad keys may then
// change it in live play, while a demo records it or replaces it from the trace.
void MouseTraceProc()
{
    const int32_t left = CountedState(LeftDownCount, LeftUpCount, Input.PreviousLeft, Input.LeftCarry);
    const int32_t right = CountedState(RightDownCount, RightUpCount, Input.PreviousRight, Input.RightCarry);
    MouseMotion = RawMouseMotion;
    LeftButtonDown = left;
    RightButtonDown = right;
    SetEdges(left, Input.PreviousLeft, LeftPressed, LeftReleased);
    SetEdges(right, Input.PreviousRight, RightPressed, RightReleased);

    if (DemoMode == DemoLive) {
        KeypadButton(KeypadLeftButton, Input.KeypadLeftPrevious, LeftButtonDown, LeftPressed, LeftReleased);
        KeypadButton(KeypadRightButton, Input.KeypadRightPrevious, RightButtonDown, RightPressed,
                     RightReleased);
    } else if (KeyMessageSeen) {
        // Any key message ends a demo. This return and the one below skip the clearing at the end,
        // so button counts still standing are taken by the next pass, without the carries StopDemo
        // has emptied.
        StopDemo();
        return;
    } else if (DemoMode == DemoRecording ? !RecordPass(left, right) : !PlayPass()) {
        return;
    }
    // Stored after keypad or playback had their say, so that a button they hold down doesn't give
    // a new press edge in every pass.
    Input.PreviousLeft = LeftButtonDown;
    Input.PreviousRight = RightButtonDown;
    RawMouseMotion = PixelPoint{0, 0};
    LeftDownCount = LeftUpCount = RightDownCount = RightUpCount = 0;
}

// ---------------------------------------------------------------- cursor

namespace {

// Rounds down for negative numbers too. With cells 32 wide, 5 pixels left of the board gives -1;
// plain division gives 0 and would put the cursor in the first column.
int32_t FloorDiv(int32_t a, int32_t b)
{
    const int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

BoardCell CellsOf(const PixelPoint& p)
{
    return BoardCell{p.x / DisplaySettings[WordCellWidth], p.y / DisplaySettings[WordCellHeight]};
}

}  // namespace

void UpdateCursorCell()
{
    // Saved before the cursor moves, as the area it covered until now.
    PreviousCursorRect = ScreenRect{CursorPos.x - 8, CursorPos.y - 8, CursorPos.x + 7, CursorPos.y + 7};
    // A requested position is set before the motion is added, so this pass's motion counts from
    // the new place.
    if (CursorJumpPending) {
        CursorPos = PixelPoint{CursorJumpX, CursorJumpY};
        CursorJumpPending = 0;
    }
    // The cursor covers 8 pixels before its position and 7 after it, so these limits keep its
    // rectangle within 0..639 and 0..479.
    CursorPos.x = std::clamp(CursorPos.x + MouseMotion.x, 8, 632);
    CursorPos.y = std::clamp(CursorPos.y + MouseMotion.y, 8, 472);
    CursorRect = ScreenRect{CursorPos.x - 8, CursorPos.y - 8, CursorPos.x + 7, CursorPos.y + 7};

    const int32_t cw = DisplaySettings[WordCellWidth], ch = DisplaySettings[WordCellHeight];
    CursorCell = BoardCell{FloorDiv(CursorPos.x - BoardRect.x0, cw), FloorDiv(CursorPos.y - BoardRect.y0, ch)};
    CursorOnBoard = CursorVisible && ScreenId == ScreenGame && CursorCell.column >= 0 &&
                    CursorCell.column < hnumpoles && CursorCell.row >= 0 && CursorCell.row < vnumpoles;
    // Keeps its last value while the right button is up, so it means something only together with
    // RightButtonDown. PreviousCell follows in every pass, so the first step of a scroll covers
    // one pass and not the way since the last scroll.
    if (RightButtonDown)
        ScrollStep = BoardCell{CursorCell.column - Input.PreviousCell.column, CursorCell.row - Input.PreviousCell.row};
    Input.PreviousCell = CursorCell;

    // Adds the motion before the clamping to the screen, so a drag goes on when the cursor is
    // stopped at the edge.
    DragPixels.x += MouseMotion.x;
    DragPixels.y += MouseMotion.y;
    DragCells = CellsOf(DragPixels);
    // Steps come from the running sum, so parts of a cell add up: with cells 32 wide, two passes
    // of 20 pixels give 0 and then 1.
    DragStep = BoardCell{DragCells.column - Input.PreviousDragCells.column, DragCells.row - Input.PreviousDragCells.row};
    Input.PreviousDragCells = DragCells;

    if (Input.PointerToCursor) {
        Input.PointerToCursor = 0;
        if (Windowed)
            MovePointerToCursor();
    }
}

void MovePointerToCursor()
{
    const win::MouseSource& mouse = win::Mouse();
    if (!mouse.canWarp())
        return;
    win::Point p{CursorPos.x, CursorPos.y};
    win::ClientToScreen(GameWindow, p);
    mouse.warp(p.x, p.y);
    // The next reading measures from here: no motion, no jump.
    LastMousePos = CursorPos;
}

// Starts the drag sum afresh with no step pending. It is also needed after a change of cell size:
// 1 << 30 is column 33554432 with cells 32 wide but 67108864 with cells 16 wide, and the
// difference would come out as one huge DragStep.
void ResetCursorSteps()
{
    DragPixels = PixelPoint{1 << 30, 1 << 30};
    DragStep = BoardCell{0, 0};
    DragCells = Input.PreviousDragCells = CellsOf(DragPixels);
}

// ---------------------------------------------------------------- demo

void StartDemo(int32_t mode)
{
    if (mode != DemoPlayback && mode != DemoRecording)
        return;
    // Recording and playback both begin with a new game at the same skill, menu size, hint level
    // and view, because the trace holds only pointer motion and buttons.
    NewGameRequest = 1;
    SkillLevel = 2;
    SetMenuSize(0);
    SetHintLevel(1);
    ResetViewSettings();

    InputEnabled = 0;
    // Cleared so that a key message from before the demo, such as the one that started it, doesn't
    // end it in the next pass.
    KeyMessageSeen = 0;
    // No key reaches the game while a demo runs, the releases of the
    // modifiers held now neither.
    ShiftHeld = CtrlHeld = AltHeld = 0;
    KeypadLeftButton = KeypadRightButton = 0;
    Input.KeypadLeftPrevious = Input.KeypadRightPrevious = 0;
    MouseMotion = PixelPoint{0, 0};
    LeftButtonDown = RightButtonDown = Input.PreviousLeft = Input.PreviousRight = 0;
    LeftPressed = LeftReleased = RightPressed = RightReleased = 0;
    Input.LeftCarry = Input.RightCarry = ButtonCarry{};
    Input.UnwrittenMotion = PixelPoint{0, 0};

    const int32_t now = GetTimeMs();
    if (mode == DemoPlayback) {
        ReadDemoTrace();
        DemoRecordIndex = 0;
        Input.Playing = PlaybackRecord{};
        // An empty record that is already over: the first pass goes straight on to record 0. If no
        // trace could be read the count is 0, and the closing record ends the demo shortly after.
        Input.Playing.start = Input.Playing.end = now;
    } else {
        DemoRecordCount = DemoRecordIndex = 0;
        Input.LastRecordTime = now;
        Input.LastRecordLeft = Input.LastRecordRight = 0;
        // The recording starts where its playback will: in a window the
        // pointer goes to the corner with the cursor.
        Input.PointerToCursor = 1;
    }
    // UpdateCursorCell limits the corner to 8, 8, the same starting point for recording and
    // playback.
    PlaceCursor(1, 0, 0);
    DemoMode = mode;
}

void StopDemo()
{
    // Only a recording has something to save, and it is written before the mode changes. The rest
    // ends either kind of demo.
    if (DemoMode == DemoRecording) {
        WriteDemoTrace();
        WriteGameDesignTofile();
    }
    DemoMode = DemoLive;
    MouseMotion = PixelPoint{0, 0};
    // Buttons go up without a release edge, so a button the demo held down doesn't trigger
    // anything in the live game.
    LeftButtonDown = RightButtonDown = Input.PreviousLeft = Input.PreviousRight = 0;
    LeftPressed = LeftReleased = RightPressed = RightReleased = 0;
    Input.LeftCarry = Input.RightCarry = ButtonCarry{};
    // The key events of the demo were not queued: no modifier counts as held.
    ShiftHeld = CtrlHeld = AltHeld = 0;
    InputEnabled = 1;
}

void SeeGameDemo()
{
    // A recording still running is saved first: StartDemo reads the trace back from the file over
    // the one in memory, so what plays is the recording just made.
    if (DemoMode == DemoRecording) {
        WriteDemoTrace();
        WriteGameDesignTofile();
    }
    StartDemo(DemoPlayback);
}

namespace {

constexpr int32_t DemoHeaderBytes = 8;
// The largest file: the header of two 32-bit values and a full trace. It is the size of the one
// buffer that reading and writing share.
constexpr int32_t DemoFileMax = DemoHeaderBytes + DemoTraceCapacity * int32_t(sizeof(DemoTraceRecord));

// Writes the low byte first and drops bits above 16, which Put32 relies on: 0x12345678 is stored
// as 78 56 34 12.
void Put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, v);
    Put16(p + 2, v >> 16);
}
uint32_t Get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

uint8_t DemoFileBytes[DemoFileMax];

}  // namespace

// Returns the number of bytes written, 26 for 3 records; out must have room for DemoFileMax.
// Fields are written one by one, so the file doesn't depend on the machine's byte order.
int32_t EncodeDemoTrace(uint8_t* out)
{
    const int32_t n = std::clamp(DemoRecordCount, 0, DemoTraceCapacity);
    Put32(out, DemoTraceVersion);
    Put32(out + 4, uint32_t(ProgramVersion));
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* p = out + DemoHeaderBytes + 6 * i;
        Put16(p, DemoTrace[i].word);
        Put16(p + 2, uint16_t(DemoTrace[i].dx));
        Put16(p + 4, uint16_t(DemoTrace[i].dy));
    }
    return DemoHeaderBytes + 6 * n;
}

// Fills DemoTrace and returns the number of records, or -1 for a short header or another trace
// version. DemoRecordCount is left to the caller. The program version in the second header value
// isn't compared.
int32_t DecodeDemoTrace(const uint8_t* bytes, int32_t n)
{
    // The length is tested first, so the version is read only when a whole header is there.
    if (n < DemoHeaderBytes || (Get16(bytes) | Get16(bytes + 2) << 16) != uint32_t(DemoTraceVersion))
        return -1;
    // The division drops an incomplete last record: 27 bytes give 3 records and leave one byte
    // unused.
    const int32_t records = std::min(n - DemoHeaderBytes, DemoFileMax - DemoHeaderBytes) / 6;
    for (int32_t i = 0; i < records; ++i) {
        const uint8_t* p = bytes + DemoHeaderBytes + 6 * i;
        DemoTrace[i] = DemoTraceRecord{uint16_t(Get16(p)), int16_t(Get16(p + 2)), int16_t(Get16(p + 4))};
    }
    return records;
}

bool ReadDemoTrace()
{
    // Set to 0 first, so that a failure leaves an empty trace and not the count of an earlier one.
    DemoRecordCount = 0;
    FileStream file(DemoTraceFile);
    if (!file.OpenRead())
        return false;
    const int32_t n = file.Read(DemoFileBytes, DemoFileMax);
    file.Close();
    // The header and at least one byte of records.
    if (n <= DemoHeaderBytes)
        return false;
    // Can be 0 for a file with less than one whole record, 9 to 13 bytes; that still counts as
    // read.
    const int32_t records = DecodeDemoTrace(DemoFileBytes, n);
    if (records < 0)
        return false;
    DemoRecordCount = records;
    return true;
}

bool WriteDemoTrace()
{
    // With nothing recorded the file on disk is left as it is.
    if (DemoRecordCount <= 0)
        return false;
    const int32_t n = EncodeDemoTrace(DemoFileBytes);
    return ReplaceFile(DemoTraceFile, DemoFileBytes, n);
}
