/*
 * Runs the program from start-up to exit. WinMain calls StartProgram, then empties the message
 * queue before each MainLoopProc pass and blocks while the window is inactive. WinProc leaves
 * input for the passes to pick up, as queued keys and button counts, and handles activation,
 * painting and the mode switch itself. The program ends either through WM_DESTROY, whose quit
 * message leaves the loop, or through ExitProgram, which the three ...EndProgram routines call
 * after logging their name.
 */
#include "shell/Shell.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/Random.h"
#include "engine/TurnPhases.h"
#include "persist/Config.h"
#include "persist/GameDesign.h"
#include "persist/GamePath.h"
#include "persist/History.h"
#include "persist/Records.h"
#include "persist/TablesFile.h"
#include "platform/MessageBox.h"
#include "platform/ShellOpen.h"
#include "platform/VirtualKeys.h"
#include "render/Display.h"
#include "render/DirtyRects.h"
#include "render/Present.h"
#include "render/Skins.h"
#include "render/Text.h"
#include "shell/Clock.h"
#include "shell/Log.h"
#include "sound/SoundManager.h"
#include "ui/HintLevel.h"
#include "ui/Input.h"
#include "ui/Screens.h"
#include "ui/StartMenu.h"

namespace {

// The shell's values with their start values, in one record so that a reset
// is one assignment.
struct ShellValues {
    int32_t WindowActive = 0;
    int32_t MouseReadThisPass = 0;
    // Counts windowed paints from 1 and stops at 100. PaintWindowed logs the first nine and, with
    // the game in front, copies the picture only from the fourth on.
    int32_t PaintCount = 1;
    int32_t MainLoopPass = 0;
    // Keys are queued only while this is 1. MainLoopProc sets it outside demo mode, so keys
    // pressed during start-up are dropped.
    int32_t InputEnabled = 0;
    int32_t KeyMessageSeen = 0;
    int32_t LeftDownCount = 0, LeftUpCount = 0, RightDownCount = 0, RightUpCount = 0;
    int32_t KeypadLeftButton = 0, KeypadRightButton = 0;
    int32_t FirstDemoRequest = 0;
    int32_t SoundOn = 1;
    int32_t CursorJumpPending = 0;
    int32_t CursorJumpX = 320, CursorJumpY = 240;
};
constinit ShellValues Shell;

}  // namespace

// The references are bound at compile time, so static initialisers elsewhere can use them, and
// they stay bound when ResetShellState assigns a fresh record.
constinit int32_t& WindowActive = Shell.WindowActive;
constinit int32_t& MouseReadThisPass = Shell.MouseReadThisPass;
constinit int32_t& PaintCount = Shell.PaintCount;
constinit int32_t& MainLoopPass = Shell.MainLoopPass;
constinit int32_t& InputEnabled = Shell.InputEnabled;
constinit int32_t& KeyMessageSeen = Shell.KeyMessageSeen;
constinit int32_t& LeftDownCount = Shell.LeftDownCount;
constinit int32_t& LeftUpCount = Shell.LeftUpCount;
constinit int32_t& RightDownCount = Shell.RightDownCount;
constinit int32_t& RightUpCount = Shell.RightUpCount;
constinit int32_t& KeypadLeftButton = Shell.KeypadLeftButton;
constinit int32_t& KeypadRightButton = Shell.KeypadRightButton;
constinit int32_t& FirstDemoRequest = Shell.FirstDemoRequest;
constinit int32_t& SoundOn = Shell.SoundOn;
constinit int32_t& CursorJumpPending = Shell.CursorJumpPending;
constinit int32_t& CursorJumpX = Shell.CursorJumpX;
constinit int32_t& CursorJumpY = Shell.CursorJumpY;

void ResetShellState() { Shell = ShellValues{}; }

const char* const MessageBoxCaption = "Zendrel";

namespace {

void LogTime()
{
    LogPrintf("Current time is %s\r\n", CurrentTimeText());
}

void PaintLabel(bool logged, const char* text)
{
    if (logged)
        WriteLog(text);
}

void PaintWindowed(win::Handle window)
{
    const bool logged = PaintCount < 10;
    PaintLabel(logged, "  WinProc label 1\r\n");
    const win::Handle foreground = win::GetForegroundWindow();
    PaintLabel(logged, "  WinProc label 2\r\n");
    const bool ours = foreground == window;
    int32_t fx0 = 0, fy0 = 0, fx1 = -1, fy1 = -1;
    if (!ours) {
        win::Rect client, fr;
        win::GetClientRect(window, client);
        win::GetWindowRect(foreground, fr);
        win::Point o{0, 0};
        win::ClientToScreen(window, o);
        // The other window in client coordinates, clipped to the client area, with inclusive right
        // and bottom edges. With the client origin at screen x 100 and a window from 250 to 400,
        // fx0 is 150 and fx1 is 299. A window wholly to the left makes fx1 negative, and the
        // right-hand band below then covers the whole paint rectangle.
        fx0 = std::max(0, fr.left - o.x);
        fy0 = std::max(0, fr.top - o.y);
        fx1 = std::min(client.right - 1, fr.right - o.x - 1);
        fy1 = std::min(client.bottom - 1, fr.bottom - o.y - 1);
    }
    PaintLabel(logged, "  WinProc label 3\r\n");
    win::PaintInfo pi;
    win::BeginPaint(window, pi);
    PaintLabel(logged, "  WinProc label 4\r\n");
    // The paint rectangle excludes its right and bottom edges, while BlitToScreen is given
    // inclusive ones.
    const int32_t x0 = pi.paint.left, y0 = pi.paint.top;
    const int32_t x1 = pi.paint.right - 1, y1 = pi.paint.bottom - 1;
    const Pixel* screen = BufferTable.slot[SlotPresented];
    if (ours) {
        if (logged) {
            WriteLog("  WinProc label 5\r\n");
            LogPrintf("  WinProc  x0=%i  x10=%i  y0=%i  y10=%i  loop=%i\r\n", x0, x1, y0, y1, PaintCount);
        }
        if (PaintCount > 3)
            BlitToScreen(screen, x0, y0, x1, y1);
        PaintLabel(logged, "  WinProc label 6\r\n");
    } else {
        PaintLabel(logged, "  WinProc label 7\r\n");
        // The bands of the paint rectangle outside the other window; they
        // overlap at the corners.
        if (x0 < fx0)
            BlitToScreen(screen, x0, y0, std::min(fx0 - 1, x1), y1);
        if (y0 < fy0)
            BlitToScreen(screen, x0, y0, x1, std::min(fy0 - 1, y1));
        if (fx1 < x1)
            BlitToScreen(screen, std::max(fx1 + 1, x0), y0, x1, y1);
        if (fy1 < y1)
            BlitToScreen(screen, x0, std::max(fy1 + 1, y0), x1, y1);
        PaintLabel(logged, "  WinProc label 8\r\n");
    }
    win::EndPaint(window, pi);
    PaintLabel(logged, "  WinProc label 9 end\r\n");
    PaintCount = std::min(PaintCount + 1, 100);
}

int32_t ShowBox(win::BoxButtons buttons, const char* format, va_list args)
{
    // 1,024 bytes with the line end: longer text is cut so that "\r\n" fits.
    char text[1024];
    int n = std::vsnprintf(text, sizeof text - 2, format, args);
    if (n < 0)
        n = 0;
    // vsnprintf returns the length it wanted, not what it stored. At most 1,021 characters remain,
    // which with the line end and the terminator fill the 1,024 bytes.
    n = std::min<int>(n, int(sizeof text) - 3);
    text[n] = 0;
    std::strcat(text, "\r\n");
    return win::ShowMessageBox(GameWindow, MessageBoxCaption, text, buttons);
}

}  // namespace

int32_t StartProgram(void* instance, int32_t showMode)
{
    // Files are always binary here: there is no text translation to switch off.
    WriteLog("Tessaran log file\r\n");
    LogPrintf("Internal program version is %i\r\n", ProgramVersion);
    LogTime();
    ReadWebAddress();

    WriteLog("WinMain label 1\r\n");
    ResetCursorSteps();
    InitHighResClock();
    WriteLog("WinMain label 2\r\n");

    if (SetVideomode(instance, showMode) != 1) {
        WriteLog("WinMain error label 1\r\n");
        return 1;  // a failed start is a failure
    }
    WriteLog("WinMain label 3\r\n");
    ResetDirtyRects();
    PlaceCursor(1, 320, 240);
    // A failure inside ProgramInit ends the process there, so the return value of 1 stands for a
    // failed display start only.
    ProgramInit();
    WriteLog("WinMain label 4\r\n");
    return 0;
}

int32_t WinMain(void* instance, void*, const char*, int32_t showMode)
{
    if (StartProgram(instance, showMode) != 0)
        return 1;
    win::Msg m;
    for (;;) {
        // Peeking leaves the message in the queue; GetMessage then takes it out and is false for
        // the quit message. The continue below lets all waiting messages go before the next game
        // pass.
        if (win::PeekMessage(m, false)) {
            if (!win::GetMessage(m))
                break;
            win::TranslateMessage(m);
            win::DispatchMessage(m);
            continue;
        }
        if (WindowActive == 1) {
            MainLoopProc();
            // A pass that leaves MouseReadThisPass at 0 gives up at least 10 ms, which keeps an
            // idle loop from using a whole processor core.
            if (MouseReadThisPass == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
            win::WaitMessage();
        }
    }
    LogTime();
    WriteLogFlush("WinMain exit\r\n");
    return int32_t(m.wParam);
}

void MainLoopProc()
{
    const bool logged = MainLoopPass < LoggedPasses;
    if (logged)
        WriteLog("MainLoopProc label 1\r\n");
    ReadMouse();
    MouseTraceProc();
    KeyboardProc();
    if (logged)
        WriteLog("MainLoopProc label 2\r\n");
    UpdateCursorCell();
    MenuMouseProc();
    ScreenProc();
    GameTurnProc();
    if (logged)
        WriteLog("MainLoopProc label 3\r\n");
    UpdateMusic();
    if (DemoMode == 0)
        InputEnabled = 1;
    if (FirstDemoRequest) {
        LogPrintf("First demoplay!\r\n");
        // Cleared before the call, so a pass run from within SeeGameDemo would not start the demo
        // again.
        FirstDemoRequest = 0;
        SeeGameDemo();
    }
    if (logged)
        WriteLog("MainLoopProc label 4 end\r\n");
    MainLoopPass = std::min(MainLoopPass + 1, LoggedPasses);
}

intptr_t WinProc(win::Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case win::WM_CREATE:
        return 0;
    case win::WM_DESTROY:
        ReleaseDevices();
        win::PostQuitMessage(0);
        return 0;
    case win::WM_ACTIVATE: {
        // The low word tells whether the window becomes active, the high word whether it is
        // minimised. An activated but minimised window counts as inactive and asks for no redraw;
        // any other activation needs the whole picture drawn again.
        const bool activated = win::LowWord(wParam) != 0;
        WindowActive = activated ? 1 : 0;
        if (activated && win::HighWord(wParam) != 0)
            WindowActive = 0;
        else if (activated)
            FullRedrawPending = 1;
        return 0;
    }
    case win::WM_PAINT:
        if (!Windowed) {
            win::PaintInfo pi;
            // Full screen draws nothing here. The pair only answers the message, which by the
            // Windows rules would otherwise keep coming.
            win::BeginPaint(window, pi);
            win::EndPaint(window, pi);
            return 0;
        }
        PaintWindowed(window);
        return 0;
    case win::WM_SETCURSOR:
        if (Windowed)
            win::SetCursor(win::CursorKind::Arrow);
        else if (WindowActive == 1 && !win::IsIconic(window))
            win::SetCursor(win::CursorKind::None);
        // A non-zero answer ends the cursor handling, so the default procedure does not put its
        // own cursor back.
        return 1;
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
        // Set even when InputEnabled keeps the key out of the queue.
        KeyMessageSeen = 1;
        if (InputEnabled == 1)
            PushKeyEvent(int32_t(wParam), 1);
        return 0;
    case win::WM_SYSKEYUP:
        // Alt+Enter switches on release, so the repeated key-down messages of a held key do not
        // flip the mode again and again. The subtraction relies on Windowed being 0 or 1.
        if (wParam == uintptr_t(vk::Return)) {
            SetWindowedMode(1 - Windowed);
            return 0;
        }
        [[fallthrough]];
    case win::WM_KEYUP:
        KeyMessageSeen = 1;
        if (InputEnabled == 1)
            PushKeyEvent(int32_t(wParam), 0);
        return 0;
    case win::WM_LBUTTONDOWN:
        // Presses and releases are counted apart, so a click that begins and ends between two
        // passes still leaves a trace.
        ++LeftDownCount;
        return 0;
    case win::WM_LBUTTONUP:
        KeypadLeftButton = 0;
        ++LeftUpCount;
        return 0;
    case win::WM_RBUTTONDOWN:
        ++RightDownCount;
        return 0;
    case win::WM_RBUTTONUP:
        KeypadRightButton = 0;
        ++RightUpCount;
        return 0;
    default:
        return win::DefWindowProc(window, message, wParam, lParam);
    }
}

// Cursors, font and last game are required: if one of them cannot be loaded, the process ends here
// with a failure status and the function does not return.
void ProgramInit()
{
    InitGameRandom();
    if (LoadCursors() != 1)
        ErrorEndProgram();
    if (LoadFont() != 1)
        ErrorEndProgram();
    LoadBorderTiles();
    OpenRecords();
    BuildTextColors();
    BuildStartMenu();
    StartMusicFromConfig();
    if (!LoadLastGame())
        ErrorEndProgram();
}

void AltEndProgram()
{
    LogTime();
    WriteLogFlush("AltEndProgram()\r\n");
    ExitProgram(0);
}

void ErrorEndProgram()
{
    LogTime();
    // Flushed before the exit work begins, so the log names the chosen way out even if that work
    // gets stuck.
    WriteLogFlush("ErrorEndProgram()!\r\n");
    ExitProgram(EXIT_FAILURE);
}

void DataSaveEndProgram()
{
    LogTime();
    WriteLogFlush("DataSaveEndProgram()\r\n");
    SaveAllData();
    ExitProgram(0);
}

void SaveAllData()
{
    // The game is saved only while its record is marked valid, and the hint level is copied in
    // just before the write so that the file holds the current one. Design and configuration are
    // written either way.
    if (gamestate.body.valid == 1) {
        gamestate.body.hintLevel = GetHintLevel();
        gamestate.SaveToFile();
    }
    WriteGameDesignTofile();
    SaveConfig();
}

void ExitProgram(int status)
{
    // The last sound plays out, then the sound's own thread is stopped before
    // the exit routines release what it uses.
    if (SoundOn == 1)
        WaitMs(300);
    SoundStopForExit();
    std::exit(status);
}

void SetClientSize(int32_t w, int32_t h)
{
    win::Rect wr, cr;
    if (!win::GetWindowRect(GameWindow, wr) || !win::GetClientRect(GameWindow, cr))
        return;
    // Outer size minus client size is the frame, which is added to the wanted size. A window 648
    // wide with a client width of 640 becomes 808 wide for w = 800.
    const int32_t width = (wr.right - wr.left) - cr.right + w;
    const int32_t height = (wr.bottom - wr.top) - cr.bottom + h;
    win::SetWindowPos(GameWindow, wr.left, wr.top, width, height);
}

int32_t PlaceCursor(int32_t visible, int32_t x, int32_t y)
{
    CursorVisible = visible;
    CursorJumpPending = 1;
    CursorJumpX = x;
    CursorJumpY = y;
    return visible;
}

int32_t MessageBoxOk(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int32_t answer = ShowBox(win::BoxButtons::Ok, format, args);
    va_end(args);
    return answer;
}

int32_t MessageBoxOkCancel(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int32_t answer = ShowBox(win::BoxButtons::OkCancel, format, args);
    va_end(args);
    return answer;
}

bool ShellOpen(const char* name)
{
    if (!name || !*name)
        return false;
    // The result serves only as a test: for an address the name is passed on as given, not as
    // HostPath would turn it.
    const std::string address = win::AddressToOpen(name);
    if (!address.empty())
        return win::OpenDocument(name);
    // A file of the game's folder in another letter case.
    return win::OpenDocument(HostPath(name).c_str());
}

void OpenWebPage()
{
    ShellOpen(WebAddress);
}
