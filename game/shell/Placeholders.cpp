// Stand-ins for modules not written yet (see Placeholders.h). Each entry is
// removed when its module arrives.
#include "shell/Placeholders.h"

#include <cstring>

#include "engine/PlayerMove.h"
#include "render/BoardBackground.h"
#include "render/Display.h"
#include "render/DisplaySettings.h"
#include "render/Present.h"
#include "render/Skins.h"
#include "render/Text.h"
#include "shell/Log.h"
#include "ui/HintLevel.h"
#include "ui/RulesHelp.h"
#include "ui/Screens.h"
#include "ui/SideMenus.h"

// ---- settings and appearance: the default look, nothing stored ----
bool ReadGameDesignFromfile() { return false; }
void GameDesignReset() { SetHintLevel(1); }
bool WriteGameDesignTofile() { return false; }
bool SaveConfig() { return false; }

void FullReset()
{
    LogPrintf("FullReset()\r\n");
    GameDesignReset();
    ReliefStrength = 256;
    MonochromeSetting = TransparencySetting = 0;
    for (int32_t slot : {SkinPicture, SkinBoardTexture, SkinPieces, SkinJokers, SkinStone, SkinDarkCell,
                         SkinLightCell, SkinHole})
        SelectSkinFile(slot, 2, "_default.bmp", 0);
    SideMenusBuilt = 0;
    CellTexturesLoaded = HoleTextureLoaded = 0;
    PathAnimation = 0;
    DisplaySettings[WordAnimationSpeed] = 100;
    FpsMeterOn = 0;
    HelpScrollPos = HelpJumpRequest = HelpRendered = 0;
    ResetPixelLayout(VideoMode);
    ApplyPixelLayout(VideoMode);
    ResetGraphics();
}

// ---- the values above back to their start values ----
void ResetPlaceholderState()
{
    std::memset(ColorRamp, 0, sizeof ColorRamp);
}
