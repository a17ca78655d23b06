// One pass of the game screen with the side menus open (menu mouse work,
// the screen's drawing with the status lines, the counters and the panels
// blended over the board, the present, the turn machine): with the cursor
// resting, with the cursor moving between two items so that the highlight
// changes in every pass, and with a full redraw in every pass. The game's
// data tree is used from a private folder, so that no file of the build is
// written.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Board.h"
#include "engine/Random.h"
#include "engine/Rules.h"
#include "engine/TurnPhases.h"
#include "persist/TablesFile.h"
#include "platform/DirectDraw.h"
#include "platform/MessageBox.h"
#include "platform/TestHooks.h"
#include "platform/Window.h"
#include "render/BoardBackground.h"
#include "render/DirtyRects.h"
#include "render/Display.h"
#include "render/Present.h"
#include "render/Skins.h"
#include "render/Text.h"
#include "shell/Shell.h"
#include "ui/HintLevel.h"
#include "ui/Input.h"
#include "ui/Screens.h"
#include "ui/StartMenu.h"
#include "ui/SideMenus.h"

namespace {

namespace fs = std::filesystem;

void Pass()
{
    MenuMouseProc();
    ScreenProc();
    GameTurnProc();
}

// A Normal game waiting for the player's move, the side menus open with
// transparency on and hint level 2 (both counter rows shown).
bool StartGameWithMenus()
{
    std::string dir = (fs::temp_directory_path() / "tessaran-bench-XXXXXX").string();
    if (!mkdtemp(dir.data()))
        return false;
    static std::string made;
    made = dir;
    std::atexit([] {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(made, ec);
    });
    for (const auto& entry : fs::directory_iterator(TESSARAN_DATA_DIR))
        fs::create_directory_symlink(entry.path(), fs::path(dir) / entry.path().filename());
    fs::current_path(dir);
    ResetTablesState();  // the rules container read from here

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    win::TestDesktop.active = true;
    // A desktop of the display mode's own size: the dummy driver's window is
    // then 640 x 480 and the software renderer copies the picture without
    // scaling it, as a display in that mode would show it.
    win::TestDesktop.screenWidth = 640;
    win::TestDesktop.screenHeight = 480;
    win::TestDesktop.workArea = {0, 0, 640, 480};
    dd::TestDisplay.active = true;
    win::SetMessageBoxHook([](const char*, const char*, win::BoxButtons) { return win::IDOK; });
    SoundOn = 0;
    Windowed = 0;
    WantedDepth = 16;
    if (SetVideomode(nullptr, win::SW_SHOWNORMAL) != 1)
        return false;
    InitGameRandom();
    if (LoadCursors() != 1 || LoadFont() != 1 || GetGameRules() != 0)
        return false;
    LoadBorderTiles();
    BuildTextColors();
    BuildStartMenu();
    SkillLevel = 2;
    NewGameRequest = 1;
    RequestScreen(ScreenGame);
    CursorVisible = 1;
    CursorPos = {320, 300};
    for (int i = 0; i < 300; ++i)
        Pass();
    SetHintLevel(2);
    TransparencySetting = 1;
    CursorPos = {30, 8};
    for (int i = 0; i < 10; ++i)
        Pass();
    return ScreenId == ScreenGameMenus && SideMenusBuilt && nextphfrom != 0;
}

bool SetUpGameWithMenus()
{
    static const bool ready = StartGameWithMenus();
    return ready;
}

void BM_GameMenusPassResting(benchmark::State& state)
{
    if (!SetUpGameWithMenus()) {
        state.SkipWithError("game set-up failed");
        return;
    }
    CursorPos = {100, 100};
    for (auto _ : state)
        Pass();
}
BENCHMARK(BM_GameMenusPassResting)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GameMenusPassHighlightMoving(benchmark::State& state)
{
    if (!SetUpGameWithMenus()) {
        state.SkipWithError("game set-up failed");
        return;
    }
    int k = 0;
    for (auto _ : state) {
        CursorPos = {++k & 1 ? 60 : 160, 100};
        Pass();
    }
}
BENCHMARK(BM_GameMenusPassHighlightMoving)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every pass a full redraw: both panels blended whole and the whole screen
// presented, as in the pass that opens the menus.
void BM_GameMenusPassFullRedraw(benchmark::State& state)
{
    if (!SetUpGameWithMenus()) {
        state.SkipWithError("game set-up failed");
        return;
    }
    CursorPos = {100, 100};
    for (auto _ : state) {
        FullRedrawPending = 1;
        Pass();
    }
}
BENCHMARK(BM_GameMenusPassFullRedraw)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
