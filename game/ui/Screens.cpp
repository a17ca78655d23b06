/*
 * Moves the program between its screens and runs the work of the current one. A change takes two
 * steps: RequestScreen checks and stores a target, then ScreenProc carries it out through
 * SwitchScreen and goes straight on to the new screen's work. MenuMouseProc turns cursor and
 * buttons into hover, press and hit values, and the page drawing compares these with the values of
 * the pass before. Menu pages are tables of text items, drawn without highlights into the
 * SlotBoard buffer, from which the presented picture is repaired. The screen state sits in one
 * record behind references, and SetPageGeometry must run before a page can be hit.
 */
#include "ui/Screens.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/Board.h"
#include "engine/PlayerMove.h"
#include "engine/Random.h"
#include "engine/Rules.h"
#include "persist/History.h"
#include "persist/Records.h"
#include "persist/TablesFile.h"
#include "platform/VirtualKeys.h"
#include "render/BoardBackground.h"
#include "render/BoardCells.h"
#include "render/DirtyRects.h"
#include "render/Display.h"
#include "render/DisplaySettings.h"
#include "render/Present.h"
#include "render/Skins.h"
#include "render/Text.h"
#include "render/UnitSprites.h"
#include "shell/Clock.h"
#include "shell/Shell.h"
#include "sound/SoundEffects.h"
#include "ui/Input.h"
#include "ui/RecordsPage.h"
#include "ui/RulesHelp.h"
#include "ui/SideMenus.h"
#include "ui/StartMenu.h"
#include "ui/StatusLines.h"

namespace {

// Text longer than MenuItemTextSize is cut, and text of exactly that size has no terminator, so
// readers must bound the length as ItemLength does.
constexpr MenuPageItem Item(int32_t visible, int32_t selectable, int32_t markable, int32_t hover,
                            int32_t normal, const char* text)
{
    MenuPageItem item{visible, selectable, markable, 0, hover, normal, {}};
    for (int32_t i = 0; i < MenuItemTextSize && text[i]; ++i)
        item.text[i] = text[i];
    return item;
}

// The right and bottom edges start at 0, left of and above the page's origin, so PageItemAt finds
// nothing until SetPageGeometry has derived them.
constexpr MenuPage Page(int32_t x0, int32_t y0, int32_t step, int32_t line, int32_t items)
{
    MenuPage page{1, {}, x0, y0, 0, 0, step, line, 1, items, {}};
    const char picture[] = "_default.bmp";
    // sizeof counts the terminating NUL, so the name is copied complete with its end.
    for (size_t i = 0; i < sizeof picture; ++i)
        page.picture[i] = picture[i];
    return page;
}

constexpr MenuPage RecordsPage()
{
    MenuPage p = Page(30, 25, 580, 25, 17);
    p.items[0] = Item(1, 0, 0, 71, 71, "");
    p.items[2] = Item(1, 0, 0, 71, 71, " No  Score  Turns       Date      Time   Player");
    for (int32_t i = 3; i <= 14; ++i)
        p.items[i] = Item(1, 0, 0, 3, 3, "");
    p.items[15] = Item(1, 0, 0, 70, 70, "PgDn/Up");
    p.items[16] = Item(1, 1, 0, 71, 70, "                ==========Exit==========");
    return p;
}

// Items 0 to 3 must stay in this order, because OptionsPageAction passes the item number to
// SwitchVideoMode as the mode. Items 4 and 6 are left zeroed and so invisible; they only space the
// page. Item 5 gets its text from SetOptimisationText.
constexpr MenuPage OptionsPage()
{
    MenuPage p = Page(70, 80, 520, 40, 8);
    p.items[0] = Item(1, 1, 1, 2, 9, "    Screen  640x480,  8 bits/pixel,   256 colors");
    p.items[1] = Item(1, 1, 1, 2, 9, "    Screen  640x480, 16 bits/pixel, 65536 colors");
    p.items[2] = Item(1, 1, 1, 2, 9, "    Screen  640x480, 24 bits/pixel, 65536 colors");
    p.items[3] = Item(1, 1, 1, 2, 9, "    Screen  640x480, 32 bits/pixel, 65536 colors");
    p.items[5] = Item(1, 1, 0, 2, 9, "");
    p.items[7] = Item(1, 1, 0, 2, 9, "               ========Exit========");
    return p;
}

// The screen manager's values with their start values, in one record so
// that a reset is one assignment.
struct ScreenValues {
    int32_t ScreenId = ScreenNone;
    int32_t ScreenSwitchTarget = ScreenNone;
    int32_t ScreenRequestPending = 0;
    // 0 lets a pending switch happen in the next ScreenProc; any other value is the time it has to
    // wait for.
    int32_t ScreenSwitchDeadline = 0;
    int32_t BackFlag = 0;
    // The path of screens that led here, the current one on top. Entering a game-side screen or
    // the exit starts it again at entry 0.
    int32_t ScreenStack[ScreenStackSize] = {};
    int32_t ScreenStackDepth = 0;
    int32_t LeaveGameRequest = 0;
    int32_t PreviousPageHoverItem = -1;
    int32_t PagePressed = 0, PreviousPagePressed = 0;
    int32_t CreditsBannerOn = 0;
    int32_t BannerPhase = 0, BannerStepTime = 0;
};
constinit ScreenValues Screens;

constexpr MenuPage StartPages[2] = {RecordsPage(), OptionsPage()};

}  // namespace

constinit MenuPage MenuPages[2] = {StartPages[0], StartPages[1]};

// These names are bound to the record's fields at compile time, so they are usable during static
// initialisation, and assigning a fresh record to Screens changes what they read.
constinit int32_t& ScreenId = Screens.ScreenId;
constinit int32_t& ScreenSwitchTarget = Screens.ScreenSwitchTarget;
constinit int32_t& ScreenRequestPending = Screens.ScreenRequestPending;
constinit int32_t& ScreenSwitchDeadline = Screens.ScreenSwitchDeadline;
constinit int32_t (&ScreenStack)[ScreenStackSize] = Screens.ScreenStack;
constinit int32_t& ScreenStackDepth = Screens.ScreenStackDepth;
constinit int32_t& LeaveGameRequest = Screens.LeaveGameRequest;
// Lives in the display settings, not in the record, so ResetScreensState leaves the hovered item
// as it is.
constinit int32_t& PageHoverItem = DisplaySettings[WordPageHoverItem];
constinit int32_t& PreviousPageHoverItem = Screens.PreviousPageHoverItem;
constinit int32_t& PagePressed = Screens.PagePressed;
constinit int32_t& PreviousPagePressed = Screens.PreviousPagePressed;
constinit int32_t& CreditsBannerOn = Screens.CreditsBannerOn;

void InitScreenRequest() { ScreenSwitchTarget = ScreenId; }

void ResetScreensState()
{
    Screens = ScreenValues{};
    // Restoring the start tables also drops marks, item texts and the derived page edges, so
    // SetPageGeometry is needed again before the mouse can hit an item.
    MenuPages[0] = StartPages[0];
    MenuPages[1] = StartPages[1];
    InitScreenRequest();
}

// ---------------------------------------------------------------- requests

namespace {

bool GameSide(int32_t screen) { return screen == ScreenGame || screen == ScreenGameMenus; }

}  // namespace

// Returns 1 when the switch is granted or the screen is already shown, 0 when refused. Nothing is
// drawn here and ScreenId does not change before SwitchScreen runs.
int32_t RequestScreen(int32_t target)
{
    if (target < ScreenNone || target > ScreenExit)
        return 0;  // no such screen
    // A pending target is not replaced: the first request wins until SwitchScreen has finished,
    // which also refuses requests made while a screen is being entered.
    if (ScreenRequestPending)
        return 0;
    // Leaving the game side while ManPhase is not 0 is refused; the wish is only noted in
    // LeaveGameRequest.
    if (GameSide(ScreenId) && !GameSide(target) && ManPhase != 0) {
        LeaveGameRequest = 1;
        return 0;
    }
    // The side menus can be entered only from the plain game screen. Asked for anywhere else they
    // become the game screen, so a request for them while they are showing closes them.
    if (target == ScreenNone || (target == ScreenGameMenus && ScreenId != ScreenGame))
        target = ScreenGame;
    if (target == ScreenId)
        return 1;
    // Going back shortens the stack before it adds an entry, so the depth limit applies to forward
    // steps only.
    if (!Screens.BackFlag) {
        const bool gameSide = target >= ScreenGame;
        if (ScreenStackDepth >= (gameSide ? 7 : 6))
            return 0;
    }
    ScreenRequestPending = 1;
    ScreenSwitchTarget = target;
    return 1;
}

// Removes two entries, because SwitchScreen pushes the screen returned to once more. With game,
// start menu and records stacked, depth 3 drops to 1, and the switch writes the start menu at
// entry 1 and makes the depth 2.
int32_t ScreenBack()
{
    if (ScreenStackDepth < 2)
        return 0;
    Screens.BackFlag = 1;
    const int32_t granted = RequestScreen(ScreenStack[ScreenStackDepth - 2]);
    Screens.BackFlag = 0;
    // A refused request must leave the stack alone, or the way back would be lost.
    if (granted == 1)
        ScreenStackDepth -= 2;
    return granted;
}

// ---------------------------------------------------------------- pages

namespace {

Pixel* Presented() { return BufferTable.slot[SlotPresented]; }
Pixel* PageBackground() { return BufferTable.slot[SlotBoard]; }

const Pixel* Ramp(int32_t colour, int32_t half)
{
    // The double remainder brings negative colours into 0..79 too: -1 gives 79. A ramp holds two
    // sets of shades, the second starting 10 entries in; pressed items use it.
    return ColorRamp[((colour % 80) + 80) % 80] + 10 * (half ? 1 : 0);
}

const MenuPage& PageOf(int32_t page) { return MenuPages[std::clamp(page, 0, 1)]; }

int32_t ItemLength(const MenuPageItem& item) { return TextLength(item.text, MenuItemTextSize); }

void DrawItemText(int32_t page, int32_t item, const MenuPageItem& it, Pixel* target, const Pixel* shades)
{
    const PixelPoint at = PageItemPosition(page, item);
    DrawText(at.x, at.y, it.text, ItemLength(it), target, ScreenWidth, ScreenHeight, shades);
}

// The page drawn into buffer 2 and shown with its marks.
void ShowMenuPage(int32_t page)
{
    // The marks go only onto the presented copy, so the page in the background buffer stays plain
    // for MenuPageHover to restore from.
    DrawMenuPage(page, PageBackground());
    CopyFrameBuffer(Presented(), PageBackground());
    MarkPageItems(page);
}

}  // namespace

// Items fill the page row by row, with the 20 pixel high text centred in its line. On the options
// page item 5 lands at x 70 and y 80 + 5 * 40 + 10 = 290.
PixelPoint PageItemPosition(int32_t page, int32_t item)
{
    const MenuPage& p = PageOf(page);
    const int32_t columns = std::max(p.columns, 1);
    return PixelPoint{p.x0 + (item % columns) * p.columnStep,
                      p.y0 + (item / columns) * p.lineHeight + (p.lineHeight - 20) / 2};
}

ScreenRect PageItemRect(int32_t page, int32_t item)
{
    const PixelPoint at = PageItemPosition(page, item);
    const int32_t length = ItemLength(PageOf(page).items[std::clamp(item, 0, MenuPageItemCount - 1)]);
    // Edges are inclusive at 10 pixels a character, so the seven letters of "PgDn/Up" cover x 30
    // to 99. An empty text gives a right edge left of the left one, which is why MenuPageHover
    // skips such items.
    return ScreenRect{at.x, at.y, at.x + 10 * length - 1, at.y + 19};
}

// Tests whole cells, not the text in them, so blank and invisible items are returned as well and
// the caller must sort them out. On the options page y 290 gives (290 - 80) / 40 = item 5; outside
// the page the result is -1.
int32_t PageItemAt(int32_t page, int32_t x, int32_t y)
{
    const MenuPage& p = PageOf(page);
    if (x < p.x0 || x > p.x1 || y < p.y0 || y > p.y1 || p.lineHeight < 1 || p.columnStep < 1)
        return -1;
    return (y - p.y0) / p.lineHeight * p.columns + (x - p.x0) / p.columnStep;
}

void SetPageGeometry(int32_t page)
{
    MenuPage& p = MenuPages[std::clamp(page, 0, 1)];
    p.columnStep = std::max(p.columnStep, 1);
    p.lineHeight = std::max(p.lineHeight, 1);
    p.columns = std::max(p.columns, 1);
    p.itemCount = std::max(p.itemCount, 1);
    // Both edges are the last pixel inside the page: the options page ends at x 70 + 520 - 1 = 589
    // and y 80 + 8 * 40 - 1 = 399.
    p.x1 = p.x0 + p.columns * p.columnStep - 1;
    p.y1 = p.y0 + p.itemCount * p.lineHeight - 1;
}

// Sets the flag only; the star appears when MarkPageItems next runs. Numbers out of range are
// ignored.
void SetPageItemMarked(int32_t page, int32_t item, int32_t marked)
{
    if (page >= 0 && page <= 1 && item >= 0 && item < MenuPageItemCount)
        MenuPages[page].items[item].marked = marked;
}

void DrawMenuPage(int32_t page, Pixel* target)
{
    const MenuPage& p = PageOf(page);
    if (!p.active)
        return;
    SelectSkinFile(SkinPageTexture, 2, p.picture, 0);
    LoadPictureToBuffer(target, SkinPageTexture);
    for (int32_t i = 0; i < MenuPageItemCount; ++i)
        if (p.items[i].visible)
            DrawItemText(page, i, p.items[i], target, Ramp(p.items[i].normalColour, 0));
}

void MarkPageItems(int32_t page)
{
    const MenuPage& p = PageOf(page);
    if (!p.active)
        return;
    for (int32_t i = 0; i < MenuPageItemCount; ++i) {
        const MenuPageItem& it = p.items[i];
        if (it.visible && it.markable && it.marked) {
            const PixelPoint at = PageItemPosition(page, i);
            // The star stands one character left of the text, outside PageItemRect, so restoring
            // an item after a hover does not wipe it.
            DrawText(at.x - 10, at.y, "*", 1, Presented(), ScreenWidth, ScreenHeight, Ramp(it.hoverColour, 0));
        }
    }
}

void MenuPageHover(int32_t page, const Pixel* background)
{
    const MenuPage& p = PageOf(page);
    // Works on the change between two passes, so MenuMouseProc has to move the current values into
    // the previous ones each time, or the same highlight and sound would repeat.
    if (!p.active || (PageHoverItem == PreviousPageHoverItem && PagePressed == PreviousPagePressed))
        return;
    const bool hoverChanged = PageHoverItem != PreviousPageHoverItem;
    for (int32_t i = 0; i < MenuPageItemCount; ++i) {
        const MenuPageItem& it = p.items[i];
        if (!it.visible || ItemLength(it) == 0)
            continue;
        const ScreenRect r = PageItemRect(page, i);
        // The old item is repaired only when the hover moved. When just the button changed, the
        // text is drawn again over itself in the other shades.
        if (i == PreviousPageHoverItem && hoverChanged) {
            CopyRect(Presented(), r.x0, r.y0, ScreenWidth, background, r.x0, r.y0, r.x1, r.y1, ScreenWidth);
            AddDirtyRect(r.x0, r.y0, r.x1, r.y1);
        }
        if (i == PageHoverItem) {
            DrawItemText(page, i, it, Presented(), Ramp(it.hoverColour, it.selectable && PagePressed == 1));
            AddDirtyRect(r.x0, r.y0, r.x1, r.y1);
            if (it.selectable) {
                // Entering another selectable item with the button held sounds again, while the
                // off sound needs a release since the pass before. Moving with the button up is
                // silent.
                if (PagePressed)
                    PlaySoundEffect(SoundMenuOn);
                else if (PagePressed != PreviousPagePressed)
                    PlaySoundEffect(SoundMenuOff);
            }
        }
    }
}

void SetOptimisationText()
{
    char line[MenuItemTextSize + 16];
    std::snprintf(line, sizeof line, "           ZMMX optimisation level  %3i%%",
                  DisplaySettings[WordOptimise] == 1 ? 100 : 50);
    char* text = MenuPages[ScreenOptions].items[5].text;
    // Clearing first leaves no tail of a longer text; the copy may fill the field completely,
    // without a terminator.
    std::memset(text, 0, MenuItemTextSize);
    std::memcpy(text, line, std::min<size_t>(std::strlen(line), MenuItemTextSize));
}

void OptionsPageAction()
{
    const int32_t item = PageHoverItem;
    if (item >= 0 && item <= 3) {
        if (Windowed)
            return;
        const int32_t previous = VideoMode;
        // The second argument is the mode being left. If the new mode does not report 1, the same
        // call with the arguments swapped goes back to the previous one.
        if (SwitchVideoMode(item, previous) != 1)
            SwitchVideoMode(previous, item);
    } else if (item == 5) {
        DisplaySettings[WordOptimise] ^= 1;
        SetOptimisationText();
        ShowMenuPage(ScreenOptions);
        FullRedrawPending = 1;
    } else if (item == 7) {
        ScreenBack();
    }
}

// ---------------------------------------------------------------- graphics

void ResetGraphics()
{
    // Marks what was prepared for the old graphics state as missing. The menu pages and the start
    // menu are redrawn at once, while the game and help screens rebuild from their cleared flags
    // in their next pass.
    ForgetWorkPicture();
    HelpRendered = 0;
    SideMenusBuilt = 0;
    PiecesLoaded = JokersLoaded = StoneLoaded = 0;
    LoadCursors();
    BuildTextColors();
    switch (ScreenId) {
    case ScreenGame:
    case ScreenGameMenus:
        BackgroundComposed = 0;
        HintBufferReady = 0;
        break;
    case ScreenStartMenu:
        RefreshStartMenu(Presented(), BufferTable.slot[SlotBackground]);
        break;
    case ScreenRecords:
    case ScreenOptions:
        ShowMenuPage(ScreenId);
        break;
    default:
        break;
    }
    FullRedrawPending = 1;
}

// Our own line, shown while Ctrl+Shift+L has it on.
constexpr char CreditsText[] = "Tessaran - line the colours up, keep the stock low, and thank you for playing!";
// DrawCreditsBanner passes a length limit of 80, so a longer text must not compile.
static_assert(sizeof CreditsText - 1 <= 80);

void DrawCreditsBanner()
{
    int32_t x0, y0, x1, y1;
    if (DrawTextCells(Presented(), 2, 22, CreditsText, 80, 24, Screens.BannerPhase, 19, 0, PageBackground(), x0,
                      y0, x1, y1))
        AddDirtyRect(x0, y0, x1, y1);
    // Moves on by at most one phase a call, so a full cycle of 20 phases takes at least 800 ms and
    // slow passes stretch it rather than make it jump.
    if (TimeSince(Screens.BannerStepTime) >= 40) {
        Screens.BannerStepTime = GetTimeMs();
        Screens.BannerPhase = (Screens.BannerPhase + 1) % 20;
    }
}

// ---------------------------------------------------------------- the pass

namespace {

// Runs while ScreenId still names the screen being left; the game case relies on that.
void EnterScreen(int32_t target)
{
    switch (target) {
    case ScreenRecords:
        CursorVisible = 1;
        if (NameEntryActive)
            PlayerNameLength = TextLength(PlayerName, PlayerNameMax);
        ScrollToLastRecord();
        MakeRecordsPage();
        break;
    case ScreenOptions:
        SetOptimisationText();
        CursorVisible = 1;
        ShowMenuPage(ScreenOptions);
        FullRedrawPending = 1;
        break;
    case ScreenStartMenu:
        CursorVisible = 1;
        RefreshStartMenu(Presented(), BufferTable.slot[SlotBackground]);
        FullRedrawPending = 1;
        break;
    case ScreenRulesHelp: {
        // The background buffer serves as scratch space for the raw text, which overwrites the
        // picture in it. The byte count goes on to the parser as the limit of what it may read.
        const int32_t n = ReadHelpText(PageBackground(), FrameBytes);
        ParseHelpText(reinterpret_cast<char*>(PageBackground()), n);
        CursorVisible = 0;
        HelpRendered = 0;
        break;
    }
    case ScreenGame:
        // Time spent on other screens does not count against the move.
        TurnStartTime = GetTimeMs();
        CursorVisible = 1;
        // Coming from the side menus, the board is still in the presented buffer and only the
        // panel areas need putting back. From any other screen the whole picture has to be drawn.
        if (ScreenId == ScreenGameMenus) {
            RestoreSideMenuAreas(Presented(), PageBackground());
            MarkSidePanelsDirty();
        } else {
            RequestFullRedraw();
        }
        break;
    case ScreenGameMenus:
        CursorVisible = 1;
        if (!SideMenusBuilt)
            BuildSideMenus();
        FullRedrawPending = 1;
        break;
    default:
        break;
    }
}

void SwitchScreen()
{
    const int32_t target = ScreenSwitchTarget;
    ScreenSwitchDeadline = 0;
    PagePressed = PreviousPagePressed = 0;
    // The game logic after this in the pass sees no press or release.
    LeftPressed = LeftReleased = RightPressed = RightReleased = 0;

    // The help screen scrolls by moving the presented slot, so it must point at buffer 0 again
    // before EnterScreen draws through it.
    if (ScreenId == ScreenRulesHelp)
        BufferTable.slot[SlotPresented] = FrameBuffers[0].pixels;
    else if (ScreenId == ScreenGame)
        LastGameSkill = SkillLevel;
    EnterScreen(target);

    // Targets from ScreenGame upwards restart the stack; others go on top, and a full stack has
    // its last entry overwritten.
    const int32_t index = target >= ScreenGame ? 0 : std::min(ScreenStackDepth, ScreenStackSize - 1);
    ScreenStack[index] = target;
    ScreenId = target;
    ScreenStackDepth = index + 1;
    ScreenRequestPending = 0;
}

void StartNewGame()
{
    NewGameRequest = 0;
    ForgetLastGame();
    rules2game();
    // Only live play is seeded from the clock; the other demo modes start from the same fixed
    // state and so draw the same random sequence each time.
    SetRandomState(DemoMode != DemoLive ? 777u : uint32_t(GetTimeMs()));
    GameOverState = 0;
    FirstTurn = 1;
    TurnPhase = 1;
    RequestFullRedraw();
    PlaySoundEffect(SoundNewGame);
}

// The order is back to front: a new game is set up before anything is drawn, the background comes
// before the board, and the side menus go over both.
void GameScreenWork()
{
    if (NewGameRequest)
        StartNewGame();
    LoadUnitSprites();
    if (!BackgroundComposed)
        ComposeBoardBackground();
    DrawGameBoard();
    DrawStatusLines();
    if (ScreenId == ScreenGameMenus) {
        DrawSideMenus();
        HighlightSideMenuItem();
    }
}

void ScreenWork()
{
    switch (ScreenId) {
    case ScreenRecords:
        MenuPageHover(ScreenRecords, PageBackground());
        if (NameEntryActive)
            DrawNameEntry();
        break;
    case ScreenOptions:
        MenuPageHover(ScreenOptions, PageBackground());
        break;
    case ScreenStartMenu:
        StartMenuAction(Presented(), BufferTable.slot[SlotBackground]);
        break;
    case ScreenRulesHelp:
        HelpScroller();
        break;
    case ScreenGameMenus:
        LoadUnitSprites();
        if (!BackgroundComposed)
            ComposeBoardBackground();
        // The flag can be cleared while the menus are open, by a settings toggle or a graphics
        // reset. The board background must be composed by now, because the transparent case copies
        // the panel areas from it before the menus are drawn over them.
        if (!SideMenusBuilt) {
            MarkSidePanelsDirty();
            BuildSideMenus();
            if (TransparencySetting)
                RestoreSideMenuAreas(Presented(), PageBackground());
        }
        GameScreenWork();
        break;
    case ScreenGame:
        GameScreenWork();
        break;
    case ScreenExit:
        DataSaveEndProgram();
    default:
        break;
    }
}

}  // namespace

void ScreenProc()
{
    // At program start this request is normally granted and carried out in the same pass, so the
    // game screen is the first one shown.
    if (ScreenId == ScreenNone)
        RequestScreen(ScreenGame);
    if (ScreenRequestPending &&
        (ScreenSwitchDeadline == 0 || TimeDiff(GetTimeMs(), ScreenSwitchDeadline) >= 0))
        SwitchScreen();
    ScreenWork();
    // While the first switch still waits for its deadline there is no picture to update.
    if (ScreenId != ScreenNone)
        ScreenUpdate();
}

// ---------------------------------------------------------------- mouse

namespace {

void SideMenuHitTest(int32_t x, int32_t y, int32_t pressed)
{
    const SidePanelLayout& s = SidePanels;
    // A panel is hit only within its height: below it lies the board.
    int32_t panel = 0;
    if (x < s.left.x1 && y > s.left.y0 && y <= s.left.y1)
        panel = 1;
    else if (x > s.right.x0 && y > s.right.y0 && y <= s.right.y1)
        panel = 2;
    SideMenuHitType hit{panel, 0, 0, pressed};
    if (panel != 0) {
        const ScreenRect& r = panel == 1 ? s.left : s.right;
        hit.zone = x >= (r.x0 + r.x1) / 2 ? 1 : 0;
        // Items are 38 pixels high and start 10 below the panel's top: 100 pixels down gives 90 /
        // 38 = item 2. The clamp gives the margins to the first and last item, and the inner max
        // keeps its range valid with no items.
        hit.item = std::clamp((y - 10 - r.y0) / 38, 0, std::max(s.itemCount - 1, 0));
    }
    SideMenuHit = hit;
}

// Each request flag is cleared as it is taken up, so one key press or click acts once.
void PendingRequests()
{
    if (PendingPathAnimationToggle) {
        PendingPathAnimationToggle = 0;
        PathAnimation = 1 - PathAnimation;
    }
    if (PendingEndMove) {
        PendingEndMove = 0;
        RealtimeTimeout = 1;
    }
    if (PendingUndo) {
        UndoRequest = 1;
        if (GameOverState != 0) {
            // Once the game is over, a request of 1 is dropped; any other value discards the saved
            // game-over state and lets the undo through.
            if (PendingUndo == 1)
                UndoRequest = 0;
            else
                ClearSavedGameOver();
        }
        PendingUndo = 0;
    }
    if (PendingRedo) {
        PendingRedo = 0;
        RedoRequest = 1;
    }
    for (int32_t* toggle : {&PendingMonochromeToggle, &PendingTransparencyToggle}) {
        if (!*toggle)
            continue;
        *toggle = 0;
        int32_t& setting = toggle == &PendingMonochromeToggle ? MonochromeSetting : TransparencySetting;
        setting = setting ? 0 : 1;
        // Both settings change how the prepared pictures look, so the background, hint buffer and
        // side menus must all be made again.
        BackgroundComposed = 0;
        HintBufferReady = 0;
        SideMenusBuilt = 0;
    }
}

}  // namespace

void MenuMouseProc()
{
    if (RightReleased && !GameSide(ScreenId) && InputEnabled)
        PushKeyEvent(vk::Escape, 0);  // the right button acts as Esc
    const int32_t click = LeftReleased;
    // The pass that sees the release still counts as pressed, so even a click shorter than a pass
    // shows as pressed once, and the off sound follows in the next pass.
    const int32_t pressed = click || LeftButtonDown ? 1 : 0;
    const int32_t x = CursorPos.x, y = CursorPos.y;

    if (CursorVisible && ScreenId >= ScreenRecords && ScreenId <= ScreenStartMenu) {
        // The start menu has no table in MenuPages, so it gets no item here.
        const int32_t item = ScreenId == ScreenStartMenu ? -1 : PageItemAt(ScreenId, x, y);
        // The old values must be saved before the new ones are stored, and the click actions come
        // last because OptionsPageAction reads PageHoverItem.
        PreviousPagePressed = PagePressed;
        PreviousPageHoverItem = PageHoverItem;
        PageHoverItem = item;
        PagePressed = pressed;
        if (click && ScreenId == ScreenOptions)
            OptionsPageAction();
        else if (click && ScreenId == ScreenRecords)
            LeaveRecordsPage();
    }
    if (ScreenId == ScreenGameMenus) {
        SideMenuHitTest(x, y, pressed);
        if (click && CursorVisible)
            SideMenuAction();
    }
    PendingRequests();
    if (ScreenId == ScreenGameMenus) {
        // Runs after the click action: if that has already requested a screen, this request is
        // refused and the player's choice stands.
        if (SideMenusShouldHide())
            RequestScreen(ScreenGame);
    } else if (ScreenId == ScreenGame) {
        if (SideMenusShouldShow())
            RequestScreen(ScreenGameMenus);
    }
}
