/*
 * Lays out, renders and runs the two side panels, numbered 1 for the left and 2 for the right, in
 * a brief and an extended size. The path starts with LayoutSideMenus, which copies texts and zones
 * for the current size out of SideMenuLayout, then BuildSideMenus renders both panels into images,
 * and DrawSideMenus puts those images on the presented buffer. A new layout clears SideMenusBuilt,
 * because the images then show the wrong items. SideMenuHit names the panel, item and zone in use;
 * the highlight and the click action both work from it. Many item actions only raise a flag or a
 * screen request, and the work follows later.
 */
#include "ui/SideMenus.h"

#include <algorithm>
#include <cstring>

#include "engine/Board.h"
#include "persist/GameDesign.h"
#include "render/BoardBackground.h"
#include "render/BoardCells.h"
#include "render/DirtyRects.h"
#include "render/Present.h"
#include "render/Skins.h"
#include "render/Text.h"
#include "render/UnitSprites.h"
#include "ui/HintLevel.h"
#include "ui/Input.h"
#include "ui/Screens.h"
#include "ui/StatusLines.h"

namespace {

// ---- the actions of the items ----

void UndoOrRedo(int32_t step) { (step < 0 ? PendingUndo : PendingRedo) = 1; }
void StepHintLevel(int32_t step) { SetHintLevel(HintLevel + step); }
void OpenStartMenu(int32_t) { RequestScreen(ScreenStartMenu); }
void ExtendMenus(int32_t) { SetMenuSize(1); }
void ShortenMenus(int32_t) { SetMenuSize(0); }
void ToggleTransparency(int32_t) { PendingTransparencyToggle = 1; }
void ToggleMonochrome(int32_t) { PendingMonochromeToggle = 1; }
void OpenRulesHelp(int32_t) { RequestScreen(ScreenRulesHelp); }
void PlayDemo(int32_t) { SeeGameDemo(); }
void AskNewGame(int32_t) { NewGameRequest = 1; }
void SaveAndExit(int32_t) { RequestScreen(ScreenExit); }
void DefaultSkin(int32_t) { FullReset(); }

// The panel images are cut out of the board texture, so they are marked for rebuilding too.
// StepBackground changes another picture and leaves them alone.
void StepBoardTexture(int32_t step)
{
    SelectSkinFile(SkinBoardTexture, 1, nullptr, step);
    BackgroundComposed = HintBufferReady = SideMenusBuilt = 0;
}
void StepPieces(int32_t step)
{
    SelectSkinFile(SkinPieces, 1, nullptr, step);
    PiecesLoaded = 0;
}
void StepBackground(int32_t step)
{
    SelectSkinFile(SkinPicture, 1, nullptr, step);
    BackgroundComposed = HintBufferReady = 0;
}
// The cells are lit again from the new height maps or relief.
void CellLookChanged() { BackgroundComposed = HintBufferReady = CellTexturesLoaded = 0; }
void StepDarkCell(int32_t step)
{
    SelectSkinFile(SkinDarkCell, 1, nullptr, step);
    CellLookChanged();
}
void StepLightCell(int32_t step)
{
    SelectSkinFile(SkinLightCell, 1, nullptr, step);
    CellLookChanged();
}
void StepRelief(int32_t step)
{
    // One click moves the relief by 64. At either limit a further click changes nothing in the
    // value but still has the cells prepared again.
    ReliefStrength = std::clamp(ReliefStrength + 64 * step, -ReliefStrengthLimit, ReliefStrengthLimit);
    CellLookChanged();
}

// Items 0..2 of each panel and the right panel's item 3 are the same in
// both sizes.
#define SIDE_COMMON_LEFT                                  \
    {{9, 9, "Undo Turn Redo"}, UndoOrRedo},               \
        {{11, 8, "Reduce Hint Add"}, StepHintLevel},      \
        {{0, 0, "Options...  Esc"}, OpenStartMenu}
#define SIDE_COMMON_RIGHT                                 \
    {{0, 0, "Rules Help   F1"}, OpenRulesHelp},           \
        {{0, 0, "See Game Demo"}, PlayDemo},              \
        {{0, 0, "Play New Game"}, AskNewGame},            \
        {{0, 0, "Save & EXIT"}, SaveAndExit}

}  // namespace

// Indexed by size (0 brief, 1 extended), panel - 1 and item. The two numbers before a text are the
// characters its left and right zones take, counted from either end, and they may overlap: "Undo
// Turn Redo" has 14 characters and zones of 9, so "Turn" belongs to both. Zeros make the whole
// text one zone. Rows not listed are empty and have no action.
const SideMenuRow SideMenuLayout[2][2][SideItemsPerPanel] = {
    {
        {SIDE_COMMON_LEFT, {{0, 0, "Extended MENU"}, ExtendMenus}},
        {SIDE_COMMON_RIGHT},
    },
    {
        {SIDE_COMMON_LEFT,
         {{0, 0, "Brief MENU"}, ShortenMenus},
         {{7, 7, "< Board >"}, StepBoardTexture},
         {{8, 8, "< Pieces >"}, StepPieces},
         {{12, 12, "< Background >"}, StepBackground},
         {{0, 0, "Transparency"}, ToggleTransparency},
         {{0, 0, "Monochromate"}, ToggleMonochrome}},
        {SIDE_COMMON_RIGHT,
         {{0, 0, ""}, nullptr},
         {{0, 0, "Default Skin"}, DefaultSkin},
         {{11, 11, "< Dark Cell >"}, StepDarkCell},
         {{12, 12, "< Light Cell >"}, StepLightCell},
         {{12, 12, "< A-Contrast >"}, StepRelief}},
    },
};

#undef SIDE_COMMON_LEFT
#undef SIDE_COMMON_RIGHT

namespace {

// The public names further down are references into this record, so assigning a fresh one resets
// them all at once.
struct SideMenuValues {
    int32_t MenuSize = 0;
    SidePanelLayout SidePanels = {};
    SideMenuItem SideMenuItems[2][SideItemsPerPanel] = {};
    Pixel SidePanelImage[2][SidePanelWidth * SidePanelMaxHeight] = {};
    int32_t SideMenusBuilt = 0;
    SideMenuHitType SideMenuHit = {0, 0, 0, 0};
    // What HighlightSideMenuItem drew last, and the flag that forces the
    // next highlight.
    SideMenuHitType highlighted = {0, 0, 0, 0};
    int32_t forceHighlight = 0;
};
constinit SideMenuValues Side;

Pixel* Presented() { return BufferTable.slot[SlotPresented]; }

// The height of both panels, as LayoutSideMenus gives them the same top and bottom. The edges are
// inclusive, hence the 1 added.
int32_t PanelHeight() { return SidePanels.left.y1 - SidePanels.left.y0 + 1; }

// The working copy of an item, or nullptr outside the panel's items.
SideMenuItem* ItemOf(int32_t panel, int32_t item)
{
    // The limit is the item count of the current size, not the array's length, so an item
    // remembered from the extended menu is refused once the brief one is laid out.
    if (panel < 1 || panel > 2 || item < 0 || item >= SidePanels.itemCount)
        return nullptr;
    return &SideMenuItems[panel - 1][item];
}

// The part of panel image panel (1 or 2) that covers the screen rectangle
// (x0, y0)-(x1, y1), which lies inside the panel, copied or blended onto
// the same place of destination.
void PutPanelPart(Pixel* destination, int32_t panel, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool blend)
{
    // Subtracting the panel's corner turns screen coordinates into image coordinates: the panel's
    // own top left pixel becomes (0, 0).
    const ScreenRect& r = SidePanelRect(panel);
    const Pixel* image = SidePanelImage[panel - 1];
    (blend ? BlendRect : CopyRect)(destination, x0, y0, ScreenWidth, image, x0 - r.x0, y0 - r.y0, x1 - r.x0,
                                   y1 - r.y0, SidePanelWidth, SidePanelMaxHeight, ScreenHeight);
}

}  // namespace

constinit int32_t& MenuSize = Side.MenuSize;
constinit SidePanelLayout& SidePanels = Side.SidePanels;
constinit SideMenuItem (&SideMenuItems)[2][SideItemsPerPanel] = Side.SideMenuItems;
constinit Pixel (&SidePanelImage)[2][SidePanelWidth * SidePanelMaxHeight] = Side.SidePanelImage;
constinit int32_t& SideMenusBuilt = Side.SideMenusBuilt;
constinit SideMenuHitType& SideMenuHit = Side.SideMenuHit;

// The fresh record has empty panel rectangles and no items, so the layout has to run again;
// MenuSize 0 makes it the brief one.
void ResetSideMenusState()
{
    Side = SideMenuValues{};
    LayoutSideMenus();
}

// Any number other than 2 gives the left panel, so a caller that may have no panel must check that
// first, as ZoneOnScreen does through ItemOf.
const ScreenRect& SidePanelRect(int32_t panel) { return panel == 2 ? SidePanels.right : SidePanels.left; }

// Centres a text of this many characters; the result counts from the panel's left edge, not the
// screen's.
int32_t SideItemTextX(int32_t length) { return (SidePanelWidth - TextCellWidth * length) / 2; }

int32_t SideItemTextY(int32_t item) { return SideItemHeight * item + 19; }

// ---------------------------------------------------------------- layout

void LayoutSideMenus()
{
    const int32_t size = MenuSize != 0 ? 1 : 0;
    const int32_t n = size ? SideExtendedItems : SideBriefItems;
    const int32_t bottom = SidePanelTop + SidePanelHeight(n) - 1;
    SidePanels = SidePanelLayout{{SideLeftPanelX, SidePanelTop, SideLeftPanelX + SidePanelWidth - 1, bottom},
                                 {SideRightPanelX, SidePanelTop, SideRightPanelX + SidePanelWidth - 1, bottom},
                                 n};
    // All rows are copied, including those past the item count, so no text of the other size stays
    // behind. The copies are needed because DrawSideMenuPanelTexts writes the zones into them.
    for (int32_t panel = 0; panel < 2; ++panel)
        for (int32_t i = 0; i < SideItemsPerPanel; ++i)
            SideMenuItems[panel][i] = SideMenuLayout[size][panel][i].item;
    SideMenusBuilt = 0;
}

// The panels cover a different area afterwards, so the composed background and the hint buffer are
// given up along with the panel images.
void SetMenuSize(int32_t size)
{
    MenuSize = size != 0 ? 1 : 0;
    LayoutSideMenus();
    BackgroundComposed = 0;
    HintBufferReady = 0;
}

void ToggleMenuSize() { SetMenuSize(1 - MenuSize); }

// ---------------------------------------------------------------- images

void BuildSideMenus()
{
    // The work buffer's contents are overwritten here. The monochrome pass comes last and works in
    // place, so that the frame and the texts lose their colour with the texture.
    Pixel* work = BufferTable.slot[SlotWork];
    LoadPictureToBuffer(work, SkinBoardTexture);
    DrawSideMenuPanelTexts(work);
    if (MonochromeSetting) {
        const int32_t h = PanelHeight();
        for (Pixel* image : SidePanelImage)
            MonochromeRect(image, 0, 0, SidePanelWidth, image, 0, 0, SidePanelWidth - 1, h - 1, SidePanelWidth);
    }
    SideMenusBuilt = 1;
}

void DrawSideMenuPanelTexts(const Pixel* source)
{
    const int32_t h = PanelHeight();
    for (int32_t panel = 1; panel <= 2; ++panel) {
        const ScreenRect& r = SidePanelRect(panel);
        Pixel* image = SidePanelImage[panel - 1];
        // Each panel takes the piece of the source at its own screen position, so the source must
        // be a full screen picture.
        CopyRect(image, 0, 0, SidePanelWidth, source, r.x0, r.y0, r.x1, r.y1, ScreenWidth, ScreenHeight,
                 SidePanelMaxHeight);
        DrawFrame(image, 0, 0, SidePanelWidth - 1, h - 1, SidePanelWidth, h, BorderTiles10On, 10, 256);
    }
    for (int32_t i = 0; i < SidePanels.itemCount; ++i)
        for (int32_t panel = 1; panel <= 2; ++panel) {
            SideMenuItem& item = SideMenuItems[panel - 1][i];
            const int32_t length = TextLength(item.text, SideItemTextSize);
            // An item without zones gets both set to its full length, so that either zone covers
            // the whole text. An empty text keeps zeros, and ZoneOnScreen refuses it by its
            // length.
            if (item.leftZone < 1 || item.rightZone < 1)
                item.leftZone = item.rightZone = length;
            DrawText(SideItemTextX(length), SideItemTextY(i), item.text, length, SidePanelImage[panel - 1],
                     SidePanelWidth, h, &ColorRamp[71][0]);
        }
}

void DrawSidePanelImage(Pixel* destination, int32_t panel)
{
    const ScreenRect& r = SidePanelRect(panel);
    PutPanelPart(destination, panel, r.x0, r.y0, r.x1, r.y1, false);
}

void BlendSidePanelImage(Pixel* destination, int32_t panel)
{
    const ScreenRect& r = SidePanelRect(panel);
    PutPanelPart(destination, panel, r.x0, r.y0, r.x1, r.y1, true);
}

// Puts the finished images on the screen without looking at SideMenusBuilt, so they must have been
// built before. With transparency on, the image mixes with what the presented buffer holds, so the
// picture underneath has to be in place first.
void DrawSideMenus()
{
    Pixel* screen = Presented();
    const bool blend = TransparencySetting != 0;
    for (int32_t panel = 1; panel <= 2; ++panel) {
        const ScreenRect& r = SidePanelRect(panel);
        if (!RectMeetsDirtyBounds(r.x0, r.y0, r.x1, r.y1))
            continue;
        if (FullRedrawPending) {
            (blend ? BlendSidePanelImage : DrawSidePanelImage)(screen, panel);
        } else {
            const DirtyRectListType& d = DirtyRectList;
            for (int32_t i = 0; i < d.count; ++i) {
                // Copies, because clipping to the panel changes them and the dirty list must stay
                // as it is for the other panel.
                int32_t x0 = d.x0[i], y0 = d.y0[i], x1 = d.x1[i], y1 = d.y1[i];
                if (ClipRect(x0, y0, x1, y1, r.x0, r.y0, r.x1, r.y1))
                    PutPanelPart(screen, panel, x0, y0, x1, y1, blend);
            }
        }
        // What was put may have covered the highlight.
        if (SideMenuHit.panel == panel)
            Side.forceHighlight = 1;
    }
}

// ---------------------------------------------------------------- highlight

namespace {

// Where the characters of one zone of an item lie on the screen: the first
// character, their count and their rectangle; false for no item or no text.
bool ZoneOnScreen(int32_t panel, int32_t item, int32_t zone, int32_t& pos, int32_t& count, ScreenRect& rect)
{
    const SideMenuItem* it = ItemOf(panel, item);
    if (!it)
        return false;
    const int32_t length = TextLength(it->text, SideItemTextSize);
    if (length == 0)
        return false;
    const bool whole = it->leftZone < 1 || it->rightZone < 1;
    // The count is cut to the text's length and the right zone is measured back from the end. For
    // "Undo Turn Redo", zone 1 gives count 9 and pos 14 - 9 = 5, which is "Turn Redo"; zone 0
    // starts at 0 and gives "Undo Turn".
    count = std::min(whole ? length : zone == 0 ? it->leftZone : it->rightZone, length);
    pos = zone == 0 ? 0 : length - count;
    const ScreenRect& r = SidePanelRect(panel);
    const int32_t x = r.x0 + SideItemTextX(length), y = r.y0 + SideItemTextY(item);
    rect = ScreenRect{x + TextCellWidth * pos, y, x + TextCellWidth * (pos + count) - 1, y + TextCellHeight - 1};
    return true;
}

// Puts the panel image back over one zone, as DrawSideMenus puts a changed
// part: a blended panel is blended again over what lies under it (the board
// and the column counters), so the zone looks like the rest of the panel in
// either look.
void RestoreSideMenuZone(int32_t panel, int32_t item, int32_t zone)
{
    int32_t pos, count;
    ScreenRect z;
    if (!ZoneOnScreen(panel, item, zone, pos, count, z))
        return;
    const bool blend = TransparencySetting != 0;
    // An opaque copy hides the highlighted letters by itself. A blend would let them show through,
    // so the ground below is first put together in the work buffer and copied to the screen.
    if (blend) {
        // With unit hints on at this level, the board with the hints is what lies under the panel.
        const bool hinted = HintLevelTable[std::clamp(GetHintLevel(), 0, 3)][HintStockUnits] != 0;
        Pixel* under = BufferTable.slot[SlotWork];
        CopyRect(under, z.x0, z.y0, ScreenWidth, BufferTable.slot[hinted ? SlotBoardHint : SlotBoard], z.x0, z.y0,
                 z.x1, z.y1, ScreenWidth);
        DrawColumnCountersInto(under, z);
        CopyToScreen(under, z.x0, z.y0, z.x1, z.y1);
    }
    PutPanelPart(Presented(), panel, z.x0, z.y0, z.x1, z.y1, blend);
    AddDirtyRect(z.x0, z.y0, z.x1, z.y1);
}

}  // namespace

void DrawSideMenuItem(int32_t panel, int32_t item, int32_t zone, int32_t pressed, int32_t colour)
{
    int32_t pos, count;
    ScreenRect z;
    if (!ZoneOnScreen(panel, item, zone, pos, count, z))
        return;
    const SideMenuItem& it = *ItemOf(panel, item);
    const int32_t length = TextLength(it.text, SideItemTextSize);
    // A pressed item uses the same colour's ramp from shade 10 on instead of shade 0.
    const Pixel* shades = &ColorRamp[std::clamp(colour, 0, 79)][pressed ? 10 : 0];
    // DrawTextPart is given the place of the whole text, so the offset of the zone's first
    // character is taken off again: with pos 5, five cells to the left of the zone.
    DrawTextPart(pos, count, z.x0 - TextCellWidth * pos, z.y0, it.text, length, Presented(), ScreenWidth,
                 ScreenHeight, shades);
    AddDirtyRect(z.x0, z.y0, z.x1, z.y1);
}

// Draws only when the hit or its pressed state changed, or when DrawSideMenus has put a panel over
// the highlight.
void HighlightSideMenuItem()
{
    const SideMenuHitType now = SideMenuHit;
    SideMenuHitType& last = Side.highlighted;
    const bool moved = now.panel != last.panel || now.item != last.item || now.zone != last.zone;
    if (!moved && now.pressed == last.pressed && !Side.forceHighlight)
        return;
    // This must come before the new zone is drawn, since zones of one item can overlap: going from
    // "Undo Turn" to "Turn Redo" restores "Turn" and then highlights it again. A mere change of
    // pressed redraws the same letters, so nothing is restored.
    if (moved)
        RestoreSideMenuZone(last.panel, last.item, last.zone);
    // With no item under the hit this draws nothing, and the restore above has already removed the
    // old highlight.
    DrawSideMenuItem(now.panel, now.item, now.zone, now.pressed, 3);
    last = now;
    Side.forceHighlight = 0;
}

// ---------------------------------------------------------------- clicks

void SideMenuAction()
{
    const SideMenuHitType& hit = SideMenuHit;
    if (hit.panel < 1 || hit.panel > 2 || hit.item < 0 || hit.item >= SidePanels.itemCount)
        return;
    // The action comes from the constant table, as the working items hold only text and zones.
    // Zone 1 passes a step of 1 and any other zone -1, so "Undo Turn" undoes and "Turn Redo"
    // redoes.
    const SideMenuActionFn action = SideMenuLayout[MenuSize != 0 ? 1 : 0][hit.panel - 1][hit.item].action;
    if (action)
        action(hit.zone == 1 ? 1 : -1);
}

bool SideMenusShouldShow()
{
    if (GameOverState > 0)
        return true;
    const int32_t x = CursorPos.x, y = CursorPos.y;
    // The cursor has to be more than 10 pixels above the panels and near a side edge: x 69 or 571
    // counts, 70 to 570 does not.
    return y + 10 < SidePanelTop && (x < 70 || x > 570);
}

bool SideMenusShouldHide()
{
    if (GameOverState > 0)
        return false;
    const int32_t x = CursorPos.x, y = CursorPos.y;
    const ScreenRect &l = SidePanels.left, &r = SidePanels.right;
    // Only the inner and lower edges are tested, with a margin of 16 pixels, so the corner above a
    // panel also keeps the menus open.
    if (x < l.x1 + 16 && y < l.y1 + 16)
        return false;
    if (x > r.x0 - 16 && y < r.y1 + 16)
        return false;
    return true;
}

// ---------------------------------------------------------------- areas

void RestoreSideMenuAreas(Pixel* destination, const Pixel* source)
{
    // Uses the rectangles of the current layout; after a change of size they are the new ones, not
    // the area the old panels covered.
    for (const ScreenRect& r : {SidePanels.left, SidePanels.right})
        CopyRect(destination, r.x0, r.y0, ScreenWidth, source, r.x0, r.y0, r.x1, r.y1, ScreenWidth);
}

// Marks both panels whole, so that DrawSideMenus puts them again even without a full redraw.
void MarkSidePanelsDirty()
{
    for (const ScreenRect& r : {SidePanels.left, SidePanels.right})
        AddDirtyRect(r.x0, r.y0, r.x1, r.y1);
}
