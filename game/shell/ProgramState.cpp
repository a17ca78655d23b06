#include "shell/ProgramState.h"

#include "engine/Board.h"
#include "engine/Figures.h"
#include "engine/KillSearch.h"
#include "engine/PlayerMove.h"
#include "engine/Random.h"
#include "engine/Rules.h"
#include "engine/RulesText.h"
#include "persist/Config.h"
#include "persist/GameDesign.h"
#include "persist/History.h"
#include "persist/Records.h"
#include "persist/TablesFile.h"
#include "platform/MultimediaTimer.h"
#include "platform/SoundDevice.h"
#include "platform/DirectDraw.h"
#include "platform/MessageBox.h"
#include "platform/Mouse.h"
#include "platform/ShellOpen.h"
#include "platform/Window.h"
#include "render/BoardCells.h"
#include "render/DirtyRects.h"
#include "render/Display.h"
#include "render/DisplaySettings.h"
#include "render/FrameBuffer.h"
#include "render/Present.h"
#include "render/Skins.h"
#include "render/Text.h"
#include "shell/Clock.h"
#include "shell/Log.h"
#include "shell/Shell.h"
#include "sound/DsDriver.h"
#include "sound/SoundManager.h"
#include "ui/HintLevel.h"
#include "ui/Input.h"
#include "ui/RulesHelp.h"
#include "ui/Screens.h"
#include "ui/SideMenus.h"
#include "ui/StartMenu.h"
#include "ui/StatusLines.h"

void ResetProgramState()
{
    // The display goes first: releasing its devices reads the display values,
    // and the platform's objects and windows go after the game's handles.
    ResetDisplayState();
    dd::ResetDirectDrawState();
    // The sound: the player shut down before its driver, the driver before
    // the device and the timer it runs on.
    ResetSoundState();
    ResetDsDriverState();
    ds::ResetSoundDeviceState();
    mm::ResetTimerState();
    win::ResetWindowState();
    win::ResetMessageBoxState();
    win::ResetShellOpenState();
    win::ResetMouseState();

    // render
    ResetFrameBufferState();
    ResetDirtyRectState();
    ResetPresentState();
    ResetDisplaySettingsState();
    ResetBoardCellsState();
    ResetTextState();
    ResetPictureState();

    // shell and ui
    ResetShellState();
    ResetClockState();
    ResetLogState();
    ResetInputState();
    ResetScreensState();
    ResetRulesHelpState();
    ResetHintLevelState();
    ResetStartMenuState();
    ResetSideMenusState();
    ResetStatusLinesState();

    // engine
    ResetBoardState();
    ResetRulesState();
    ResetRulesTextState();
    ResetPlayerMoveState();
    ResetFiguresState();
    ResetKillSearchState();
    ResetRandomState();

    // persist
    ResetHistoryState();
    ResetConfigState();
    ResetGameDesignState();
    ResetRecordsState();
    ResetTablesState();
}
