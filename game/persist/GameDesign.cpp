#include "persist/GameDesign.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/PlayerMove.h"
#include "persist/FileStream.h"
#include "render/BoardBackground.h"
#include "render/BoardCells.h"
#include "render/Display.h"
#include "render/DisplaySettings.h"
#include "render/Present.h"
#include "render/Skins.h"
#include "render/UnitSprites.h"
#include "shell/Log.h"
#include "shell/Shell.h"
#include "ui/HintLevel.h"
#include "ui/RulesHelp.h"
#include "ui/Screens.h"
#include "ui/SideMenus.h"

static_assert(std::endian::native == std::endian::little);

GameDesignRecord GameDesign;

namespace {

constexpr const char* GameDesignFileName = "skin.bin";
constexpr const char* DefaultSkinFile = "_default.bmp";

// Record names k0 .. k1 - 1 chosen in their slots by name.
void SelectNames(int32_t k0, int32_t k1)
{
    for (int32_t k = k0; k < k1; ++k) {
        // The field may lack a terminator.
        char name[GameDesignNameSize + 1] = {};
        std::memcpy(name, GameDesign.names[k], GameDesignNameSize);
        SelectSkinFile(GameDesignSlot[k], 2, name, 0);
    }
}

}  // namespace

void ResetGameDesignState() { std::memset(&GameDesign, 0, sizeof GameDesign); }

bool ReadGameDesignFromfile()
{
    FileStream f(GameDesignFileName);
    if (!f.OpenRead())
        return false;
    // Read straight into the working copy: a short file leaves what came
    // until the default look is stored over it.
    if (f.Read(&GameDesign, GameDesignFileSize) != GameDesignFileSize || GameDesign.version != GameDesignVersion)
        return false;
    ApplyGameDesign();
    return true;
}

bool WriteGameDesignTofile()
{
    StoreGameDesign();
    GameDesign.version = GameDesignVersion;
    GameDesign.stamp = ProgramVersion;
    return ReplaceFile(GameDesignFileName, &GameDesign, GameDesignFileSize);
}

void StoreGameDesign()
{
    GameDesign.reliefStrength = ReliefStrength;
    GameDesign.monochrome = MonochromeSetting;
    GameDesign.transparency = TransparencySetting;
    for (int32_t k = 0; k < GameDesignNames; ++k)
        std::strncpy(GameDesign.names[k], SkinSlot[GameDesignSlot[k]].name, GameDesignNameSize);
}

void ApplyGameDesign()
{
    // Beyond the limit the lighting is saturated: every picture looks as at
    // the bound.
    ReliefStrength = std::clamp(GameDesign.reliefStrength, -ReliefStrengthLimit, ReliefStrengthLimit);
    MonochromeSetting = GameDesign.monochrome != 0 ? 1 : 0;
    TransparencySetting = GameDesign.transparency != 0 ? 1 : 0;
    // Background picture and board texture: the side panels are drawn on it.
    SelectNames(0, 2);
    SideMenusBuilt = 0;
    // The unit sprite sheets.
    SelectNames(2, 5);
    PiecesLoaded = JokersLoaded = StoneLoaded = 0;
    // The cell and hole height maps: the board background is lit with them.
    SelectNames(5, 8);
    CellTexturesLoaded = 0;
    HoleTextureLoaded = 0;
    BackgroundComposed = 0;
    HintBufferReady = 0;
}

void GameDesignReset()
{
    LogPrintf("GameDesignReset()\r\n");
    SetHintLevel(1);
    ReliefStrength = 256;
    MonochromeSetting = 0;
    TransparencySetting = 0;
    for (int32_t slot : GameDesignSlot)
        SelectSkinFile(slot, 2, DefaultSkinFile, 0);
    StoreGameDesign();
    ApplyGameDesign();
}

void ResetViewSettings()
{
    PathAnimation = 0;
    DisplaySettings[WordAnimationSpeed] = 100;
    CellTexturesLoaded = 0;
    HoleTextureLoaded = 0;
    HelpScrollPos = 0;
    HelpJumpRequest = 0;
    HelpRendered = 0;
    ResetPixelLayout(VideoMode);
    ApplyPixelLayout(VideoMode);
    ResetGraphics();
}

void FullReset()
{
    LogPrintf("FullReset()\r\n");
    GameDesignReset();
    FpsMeterOn = 0;
    ResetViewSettings();
}
