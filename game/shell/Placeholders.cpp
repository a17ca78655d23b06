// Stand-ins for modules not written yet (see Placeholders.h). Each entry is
// removed when its module arrives.
#include "shell/Placeholders.h"

#include <cstdio>
#include <cstring>

#include "engine/Board.h"
#include "render/DirtyRects.h"
#include "render/Present.h"
#include "render/Text.h"
#include "ui/HintLevel.h"
#include "ui/Input.h"
#include "ui/Screens.h"
#include "ui/StartMenu.h"

// ---- settings and appearance: the default look, nothing stored ----
bool ReadGameDesignFromfile() { return false; }
void GameDesignReset() { SetHintLevel(1); }
bool WriteGameDesignTofile() { return false; }
bool SaveConfig() { return false; }

// ---- side menus: the brief menus as plain texts over the board ----
namespace {

constexpr const char* SideItems[2][4] = {
    {"Undo Turn Redo", "Reduce Hint Add", "Options...  Esc", "Extended MENU"},
    {"Rules Help   F1", "See Game Demo", "Play New Game", "Save & EXIT"},
};

}  // namespace

SidePanelLayout SidePanels = {};
int32_t SideMenusBuilt = 0;

void SetMenuSize(int32_t) {}
void ToggleMenuSize() {}

void LayoutSideMenus()
{
    const int32_t n = 4, bottom = 24 + 38 * n + 30 - 1;
    SidePanels = SidePanelLayout{{16, 24, 205, bottom}, {434, 24, 623, bottom}, n};
    SideMenusBuilt = 0;
}

void BuildSideMenus() { SideMenusBuilt = 1; }

void DrawSideMenus()
{
    Pixel* screen = BufferTable.slot[SlotPresented];
    for (int32_t panel = 0; panel < 2; ++panel) {
        const ScreenRect& r = panel == 0 ? SidePanels.left : SidePanels.right;
        for (int32_t i = 0; i < SidePanels.itemCount && i < 4; ++i) {
            const int32_t length = TextLength(SideItems[panel][i], 24);
            const int32_t x = r.x0 + (190 - 10 * length) / 2, y = r.y0 + 38 * i + 19;
            DrawText(x, y, SideItems[panel][i], length, screen, ScreenWidth, ScreenHeight, ColorRamp[71]);
            AddDirtyRect(x, y, x + 10 * length - 1, y + 19);
        }
    }
}

void HighlightSideMenuItem() {}

void RestoreSideMenuAreas(Pixel* destination, const Pixel* source)
{
    for (const ScreenRect& r : {SidePanels.left, SidePanels.right})
        CopyRect(destination, r.x0, r.y0, ScreenWidth, source, r.x0, r.y0, r.x1, r.y1, ScreenWidth);
}

void MarkSidePanelsDirty()
{
    for (const ScreenRect& r : {SidePanels.left, SidePanels.right})
        AddDirtyRect(r.x0, r.y0, r.x1, r.y1);
}

void SideMenuAction()
{
    const SideMenuHitType& hit = SideMenuHit;
    if (hit.panel == 1) {
        if (hit.item == 0)
            (hit.zone == 0 ? PendingUndo : PendingRedo) = 1;
        else if (hit.item == 2)
            RequestScreen(ScreenStartMenu);
    } else if (hit.panel == 2) {
        if (hit.item == 0)
            RequestScreen(ScreenRulesHelp);
        else if (hit.item == 1)
            SeeGameDemo();
        else if (hit.item == 2)
            NewGameRequest = 1;
        else if (hit.item == 3)
            RequestScreen(ScreenExit);
    }
}

bool SideMenusShouldShow()
{
    if (GameOverState > 0)
        return true;
    return CursorPos.y + 10 < 24 && (CursorPos.x < 70 || CursorPos.x > 570);
}

bool SideMenusShouldHide()
{
    if (GameOverState > 0)
        return false;
    const int32_t x = CursorPos.x, y = CursorPos.y;
    const SidePanelLayout& s = SidePanels;
    return !((x < s.left.x1 + 16 && y < s.left.y1 + 16) || (x > s.right.x0 - 16 && y < s.right.y1 + 16));
}

// ---- status lines: the turn and the score ----
namespace {
char StatusShown[2][100];
}  // namespace

void DrawStatusLines()
{
    char text[2][40], lines[2][100];
    std::snprintf(text[0], sizeof text[0], "  MENU     Game %s", GameOverState == 1 ? "End!" : DemoMode ? "Demo!" : "Go!");
    std::snprintf(lines[0], sizeof lines[0], "%-37sTurns %-4i     MENU", text[0], int(GameTurn));
    std::snprintf(text[1], sizeof text[1], "  Level %-6s             Score  %i", SkillName(SkillLevel), int(GameScore));
    std::snprintf(lines[1], sizeof lines[1], "%-62s", text[1]);
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t row = k == 0 ? 0 : 23;
        if (std::strcmp(lines[k], StatusShown[k]) == 0 && !FullRedrawPending &&
            !RectIsDirty(0, row * 20, 639, row * 20 + 19))
            continue;
        int32_t x0, y0, x1, y1;
        if (DrawTextLine(0, row, lines[k], 100, ColorRamp[3], BufferTable.slot[SlotBoard], x0, y0, x1, y1))
            AddDirtyRect(x0, y0, x1, y1);
        std::memcpy(StatusShown[k], lines[k], sizeof StatusShown[k]);
    }
}

// ---- the values above back to their start values ----
void ResetPlaceholderState()
{
    std::memset(ColorRamp, 0, sizeof ColorRamp);
    SidePanels = SidePanelLayout{};
    SideMenusBuilt = 0;
    std::memset(StatusShown, 0, sizeof StatusShown);
}
