// The side menus: panel geometry by size, the hit of the cursor, the item
// actions, the show and hide rules, the panel images, their drawing over
// the board and the highlight of the zone under the cursor.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ReadBackFont.h"
#include "TempDir.h"
#include "engine/Board.h"
#include "engine/Rules.h"
#include "render/BoardBackground.h"
#include "render/BoardCells.h"
#include "render/DirtyRects.h"
#include "render/DisplaySettings.h"
#include "render/Present.h"
#include "render/Skins.h"
#include "render/UnitSprites.h"
#include "ui/HintLevel.h"
#include "ui/Input.h"
#include "ui/Screens.h"
#include "ui/SideMenus.h"
#include "ui/StatusLines.h"

namespace {

// Drives the side menus through their global state and reads back what changed. The input tests
// place the cursor, raise a button flag, call MenuMouseProc, and then look at SideMenuHit, the
// request flags or the settings. The drawing tests follow the other path: panel images are made
// from a texture buffer, DrawSideMenus puts them on the presented buffer, HighlightSideMenuItem
// recolours the zone that was hit, and the dirty list tells how much was drawn. Because all of
// this state is global, the setup calls depend on their order.
class SideMenusTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        OnTheMenus();
    }
    // The game screen with the side menus open, the cursor shown.
    static void OnTheMenus()
    {
        ScreenId = ScreenGameMenus;
        ScreenStackDepth = 1;
        ScreenStack[0] = ScreenGameMenus;
        CursorVisible = 1;
    }
    // The hit and action of a left-button release at (x, y).
    static void ClickAt(int32_t x, int32_t y)
    {
        CursorPos = {x, y};
        // The release flag is up for one MenuMouseProc call, so a later pass with the cursor still
        // on the item does not run its action again.
        LeftReleased = 1;
        MenuMouseProc();
        LeftReleased = 0;
    }
    static Pixel* Screen() { return BufferTable.slot[SlotPresented]; }
    static Pixel ScreenAt(int x, int y) { return Screen()[y * ScreenWidth + x]; }
};

// Both corners of a panel rectangle belong to it. A panel is 190 pixels wide and 30 + 38 * items
// high: four items give 182 rows, 24 to 205, and nine items give 372 rows, 24 to 395.
TEST_F(SideMenusTest, PanelsAndItemsFollowTheMenuSize)
{
    struct Case {
        int32_t size, items, bottom;
    };
    for (const Case c : {Case{0, 4, 205}, Case{1, 9, 395}}) {
        // All three flags are raised first, so a sum of 0 after SetMenuSize proves that each one
        // was cleared by that call.
        BackgroundComposed = HintBufferReady = SideMenusBuilt = 1;
        SetMenuSize(c.size);
        EXPECT_EQ(SidePanels.itemCount, c.items);
        const ScreenRect l = SidePanels.left, r = SidePanels.right;
        EXPECT_EQ(std::vector<int32_t>({l.x0, l.y0, l.x1, l.y1}), std::vector<int32_t>({16, 24, 205, c.bottom}));
        EXPECT_EQ(std::vector<int32_t>({r.x0, r.y0, r.x1, r.y1}), std::vector<int32_t>({434, 24, 623, c.bottom}));
        // The board background and the panel images are made again.
        EXPECT_EQ(BackgroundComposed + HintBufferReady + SideMenusBuilt, 0);
    }
    // The loop ended at size 1, so the first toggle gives 0 and the second returns to 1.
    ToggleMenuSize();
    EXPECT_EQ(MenuSize, 0);
    ToggleMenuSize();
    EXPECT_EQ(MenuSize, 1);
}

// The texts depend on the size as well as the panel: item 3 on the left offers the size that is
// not shown, "Extended MENU" in the small menu and "Brief MENU" in the large one. The empty text
// on the right still takes a row, which keeps "Default Skin" at item 5.
TEST_F(SideMenusTest, EveryItemText)
{
    const std::vector<std::string> expected[2][2] = {
        {{"Undo Turn Redo", "Reduce Hint Add", "Options...  Esc", "Extended MENU"},
         {"Rules Help   F1", "See Game Demo", "Play New Game", "Save & EXIT"}},
        {{"Undo Turn Redo", "Reduce Hint Add", "Options...  Esc", "Brief MENU", "< Board >", "< Pieces >",
          "< Background >", "Transparency", "Monochromate"},
         {"Rules Help   F1", "See Game Demo", "Play New Game", "Save & EXIT", "", "Default Skin", "< Dark Cell >",
          "< Light Cell >", "< A-Contrast >"}},
    };
    for (int32_t size = 0; size < 2; ++size) {
        SetMenuSize(size);
        for (int32_t panel = 0; panel < 2; ++panel) {
            std::vector<std::string> texts;
            for (int32_t i = 0; i < SidePanels.itemCount; ++i)
                texts.push_back(SideMenuItems[panel][i].text);
            EXPECT_EQ(texts, expected[size][panel]) << "size " << size << " panel " << panel;
        }
    }
}

// Rows start 10 pixels below the panel top and are 38 high, so y 72 gives (72 - 34) / 38 = item 1.
// The margins belong to the nearest row: y 25 is still item 0, and y 205, where the division gives
// 4, is item 3. The halves meet at x 110 on the left panel, and x 529 is already in the second
// half on the right.
TEST_F(SideMenusTest, HitByPanelHalfAndRowWithinThePanelOnly)
{
    struct Case {
        int32_t size, x, y, panel, item, zone;
    };
    // The edges are not alike. The top line y 24, x 205 on the left panel and x 434 on the right
    // one miss, while the bottom lines y 205 and y 395 hit.
    const Case cases[] = {
        {0, 17, 25, 1, 0, 0},    {0, 109, 47, 1, 0, 0},   {0, 110, 72, 1, 1, 1}, {0, 204, 205, 1, 3, 1},
        {0, 205, 100, 0, 0, 0},  {0, 100, 24, 0, 0, 0},   {0, 435, 100, 2, 1, 0}, {0, 529, 180, 2, 3, 1},
        {0, 434, 100, 0, 0, 0},
        // Below the panel lies the board: no item, whatever the size.
        {0, 100, 206, 0, 0, 0}, {0, 600, 400, 0, 0, 0},  {1, 100, 395, 1, 8, 0}, {1, 100, 396, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SetMenuSize(c.size);
        CursorPos = {c.x, c.y};
        LeftButtonDown = 1;
        MenuMouseProc();
        const SideMenuHitType h = SideMenuHit;
        // Off the panels the item and zone must be 0 too, yet pressed stays 1, as it follows the
        // button and not the hit.
        EXPECT_EQ(std::vector<int32_t>({h.panel, h.item, h.zone, h.pressed}),
                  std::vector<int32_t>({c.panel, c.panel ? c.item : 0, c.zone, 1}))
            << "at " << c.x << "," << c.y;
    }
}

// At x 600 the cursor is in the columns of the right panel, but y 300 would be row (300 - 34) / 38
// = 7 and the small menu has four. The click must not reach an action by its row number alone.
TEST_F(SideMenusTest, ClickBelowTheRightPanelAfterTheGameEndsDoesNothing)
{
    GameOverState = 1;
    ClickAt(600, 300);
    EXPECT_EQ(ScreenRequestPending, 0);
    EXPECT_EQ(ScreenId, ScreenGameMenus);
}

// With three files in a folder, a step back from the first gives index 2 and a step on gives index
// 1. With two files both would give 1, and the direction could not be told.
TEST_F(SideMenusTest, EachItemDoesItsJob)
{
    // Three files in every skin folder the items step through.
    for (const char* folder : {"TEXTURES", "UNITS/PIECES", "PICTURES", "ALPHA/FIELDS0", "ALPHA/FIELDS1"})
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
            WriteFile(std::string(folder) + "/" + name, "");
    struct Case {
        const char* what;
        int32_t size, panel, item, zone;
        std::function<bool()> done;
    };
    auto requested = [](int32_t screen) { return ScreenRequestPending == 1 && ScreenSwitchTarget == screen; };
    // Packs three flags into one number: 7 means that nothing was invalidated, 0 that the
    // background, the hint buffer and the cell textures must all be made again.
    auto flags = [] { return BackgroundComposed * 4 + HintBufferReady * 2 + CellTexturesLoaded; };
    const Case cases[] = {
        // The requests are taken up by the same pass.
        {"undo", 0, 1, 0, 0, [] { return UndoRequest == 1 && RedoRequest == 0; }},
        {"redo", 0, 1, 0, 1, [] { return UndoRequest == 0 && RedoRequest == 1; }},
        {"fewer hints", 0, 1, 1, 0, [] { return HintLevel == 1; }},
        {"more hints", 1, 1, 1, 1, [] { return HintLevel == 3; }},
        {"options", 0, 1, 2, 1, [&] { return requested(ScreenStartMenu); }},
        {"extended", 0, 1, 3, 0, [] { return MenuSize == 1 && SidePanels.itemCount == 9; }},
        {"brief", 1, 1, 3, 1, [] { return MenuSize == 0 && SidePanels.itemCount == 4; }},
        {"board back", 1, 1, 4, 0,
         [] { return SkinSlot[SkinBoardTexture].index == 2 && !BackgroundComposed && !SideMenusBuilt; }},
        {"pieces on", 1, 1, 5, 1, [] { return SkinSlot[SkinPieces].index == 1 && !PiecesLoaded; }},
        {"background on", 1, 1, 6, 1,
         [] { return SkinSlot[SkinPicture].index == 1 && !BackgroundComposed && !HintBufferReady; }},
        {"transparency", 1, 1, 7, 0, [] { return TransparencySetting == 1 && !SideMenusBuilt; }},
        {"monochrome", 1, 1, 8, 1, [] { return MonochromeSetting == 1 && !SideMenusBuilt; }},
        {"rules help", 0, 2, 0, 0, [&] { return requested(ScreenRulesHelp); }},
        {"demo", 0, 2, 1, 1, [] { return DemoMode == 1; }},
        {"new game", 1, 2, 2, 0, [] { return NewGameRequest == 1; }},
        {"exit", 0, 2, 3, 1, [&] { return requested(ScreenExit); }},
        {"empty item", 1, 2, 4, 0,
         [&] { return ScreenRequestPending == 0 && flags() == 7 && ReliefStrength == 320 && DemoMode == 0; }},
        {"default skin", 1, 2, 5, 0, [] { return ReliefStrength == 256; }},
        {"dark cell back", 1, 2, 6, 0, [&] { return SkinSlot[SkinDarkCell].index == 2 && flags() == 0; }},
        {"light cell on", 1, 2, 7, 1, [&] { return SkinSlot[SkinLightCell].index == 1 && flags() == 0; }},
        {"less contrast", 1, 2, 8, 0, [&] { return ReliefStrength == 256 && flags() == 0; }},
        {"more contrast", 1, 2, 8, 1, [&] { return ReliefStrength == 384 && flags() == 0; }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh state, since an earlier one may have left a request, a
        // skin index or another menu size behind.
        ResetProgramState();
        UseTestClock(TestClockStart);
        OnTheMenus();
        SetMenuSize(c.size);
        SetHintLevel(2);
        ReliefStrength = 320;
        // These are raised after SetMenuSize, which itself clears BackgroundComposed,
        // HintBufferReady and SideMenusBuilt. Raised earlier, they would read 0 whatever the item
        // did.
        BackgroundComposed = HintBufferReady = CellTexturesLoaded = SideMenusBuilt = PiecesLoaded = 1;
        // For item 3 of the left panel the click goes to y 24 + 10 + 114 + 19 = 167, with x 56 for
        // the first zone and x 165 for the second.
        const ScreenRect& r = c.panel == 1 ? SidePanels.left : SidePanels.right;
        // The middle of the item's row, a quarter into the half.
        ClickAt(c.zone == 0 ? r.x0 + 40 : r.x1 - 40, r.y0 + 10 + 38 * c.item + 19);
        EXPECT_TRUE(c.done()) << c.what;
    }
}

// The row is item 1, "Reduce Hint Add": x 30 asks for less at level 0 and x 190 for more at level
// 3. The level stays, and so must the composed buffers, as nothing visible changed.
TEST_F(SideMenusTest, HintItemStopsAtBothEndsWithoutARedraw)
{
    struct Case {
        int32_t level, x;
    };
    for (const Case c : {Case{0, 30}, Case{3, 190}}) {
        SetHintLevel(c.level);
        // Set after SetHintLevel, so that only the click can clear them.
        BackgroundComposed = HintBufferReady = 1;
        ClickAt(c.x, 24 + 10 + 38 + 19);
        EXPECT_EQ(HintLevel, c.level);
        EXPECT_EQ(BackgroundComposed + HintBufferReady, 2);
    }
}

// Levels 0 and 1 go up to 3, levels 2 and 3 go down to 1, so repeated presses alternate between 3
// and 1.
TEST_F(SideMenusTest, HintKeyToggleGoesToThreeOrOne)
{
    const int32_t expected[4] = {3, 3, 1, 1};
    for (int32_t level = 0; level < 4; ++level) {
        SetHintLevel(level);
        HintKeyToggle();
        EXPECT_EQ(HintLevel, expected[level]) << "from " << level;
    }
}

// One click moves the relief by 64, as the cases 320 to 256 and 320 to 384 show, and the result is
// clamped at both limits.
TEST_F(SideMenusTest, ReliefStaysWithinWhatTheLightingShows)
{
    SetMenuSize(1);
    const int32_t y = 24 + 10 + 38 * 8 + 19;
    ReliefStrength = ReliefStrengthLimit - 10;
    ClickAt(600, y);
    EXPECT_EQ(ReliefStrength, ReliefStrengthLimit);
    // One less than a full step above the lower limit: the step would land 1 below it, so the
    // clamp must act.
    ReliefStrength = -ReliefStrengthLimit + 63;
    ClickAt(440, y);
    EXPECT_EQ(ReliefStrength, -ReliefStrengthLimit);
    // Past the limit every height already lights to black or full.
    for (int32_t h : {0, 127, 129, 255})
        EXPECT_EQ(LightFactor(h, ReliefStrengthLimit), h < 128 ? 0 : LightFactorCap) << h;
}

// The menus open in the top corners, x up to 69 or from 571 with y up to 13. They close once the
// cursor is more than 15 pixels off both panels: 205 + 15 = 220 is kept and 221 hides, 434 - 15 =
// 419 is kept and 418 hides. In between neither rule holds, so the menus stay as they are and do
// not flicker at an edge.
TEST_F(SideMenusTest, ShowAndHideRules)
{
    struct Case {
        int32_t x, y, gameOver;
        bool show, hide;
    };
    const Case cases[] = {
        {69, 13, 0, true, false},    {69, 14, 0, false, false},  {571, 8, 0, true, false},
        {570, 8, 0, false, false},   {70, 8, 0, false, false},   {320, 8, 0, false, true},
        {220, 220, 0, false, false}, {221, 100, 0, false, true}, {100, 221, 0, false, true},
        {419, 220, 0, false, false}, {418, 100, 0, false, true}, {320, 300, 0, false, true},
        // After the end of the game the menus open and stay open.
        {320, 472, 1, true, false},  {8, 8, 1, true, false},
    };
    for (const Case& c : cases) {
        CursorPos = {c.x, c.y};
        GameOverState = c.gameOver;
        EXPECT_EQ(SideMenusShouldShow(), c.show) << c.x << "," << c.y;
        EXPECT_EQ(SideMenusShouldHide(), c.hide) << c.x << "," << c.y;
    }
}

class SidePanelDrawingTest : public SideMenusTest {
protected:
    // Two greys with even channel values in 5-6-5, so halving them for the blend loses no bits.
    static constexpr Pixel Texture = 0x4208, Board = 0x8410;
    void SetUp() override
    {
        SideMenusTest::SetUp();
        // The font must be in place before the panel texts are drawn, because ReadText finds these
        // glyphs again in the images.
        UseReadBackFont();
        std::fill_n(BufferTable.slot[SlotWork], FramePixels, Texture);
        std::fill_n(Screen(), FramePixels, Board);
        DrawSideMenuPanelTexts(BufferTable.slot[SlotWork]);
    }
    // The panel is 1 or 2 here, as in SideMenuHit, while SidePanelImage and SideMenuItems count
    // from 0.
    static Pixel ImageAt(int32_t panel, int x, int y) { return SidePanelImage[panel - 1][y * SidePanelWidth + x]; }
};

// A character is 10 pixels wide, so 14 of them start at (190 - 140) / 2 = 25 and 11 at (190 - 110)
// / 2 = 40. The text of item i starts at image row 38 * i + 19.
TEST_F(SidePanelDrawingTest, ImagesHoldTheTextureFramedAndTheTextsCentred)
{
    // "Undo Turn Redo": 14 characters from x 25; "Save & EXIT": 11 from x 40.
    EXPECT_EQ(ReadText(SidePanelImage[0], SidePanelWidth, 25, 19, 14, 71), "Undo Turn Redo");
    EXPECT_EQ(ReadText(SidePanelImage[1], SidePanelWidth, 40, 38 * 3 + 19, 11, 71), "Save & EXIT");
    // Row 50 lies between the text of item 0, rows 19 to 38, and that of item 1, which starts at
    // row 57, so plain texture shows.
    EXPECT_EQ(ImageAt(1, 95, 50), Texture);
    // The frame's tiles (all height 0 here) light the edge black.
    EXPECT_EQ(ImageAt(2, 0, 0), 0);
    EXPECT_EQ(ImageAt(2, 189, 181), 0);
    // Whole-text items get the text length as both zones.
    EXPECT_EQ(SideMenuItems[1][3].leftZone, 11);
    EXPECT_EQ(SideMenuItems[1][3].rightZone, 11);
    EXPECT_EQ(SideMenuItems[0][1].leftZone, 11);
    EXPECT_EQ(SideMenuItems[0][1].rightZone, 8);
}

// The grey is the mean of the three channels: (0 + 128 + 128) / 3 = 85.
TEST_F(SidePanelDrawingTest, MonochromeLookTurnsTheImagesGrey)
{
    // Without a board texture file the placeholder (0, 128, 128) is used.
    MonochromeSetting = 1;
    BuildSideMenus();
    EXPECT_EQ(SideMenusBuilt, 1);
    EXPECT_EQ(ImageAt(1, 95, 50), PackRgb(85, 85, 85));
    EXPECT_EQ(ImageAt(2, 95, 50), PackRgb(85, 85, 85));
}

TEST_F(SidePanelDrawingTest, FullRedrawPutsWholePanelsCopiedOrBlended)
{
    for (int32_t transparency : {0, 1}) {
        std::fill_n(Screen(), FramePixels, Board);
        TransparencySetting = transparency;
        FullRedrawPending = 1;
        DrawSideMenus();
        // The mask drops the bit that each channel shifts into its neighbour. 0x4208 halves to
        // 0x2104 and 0x8410 to 0x4208, which add up to 0x630C.
        const Pixel expected = transparency ? Pixel((Texture >> 1 & 0x7BEF) + (Board >> 1 & 0x7BEF)) : Texture;
        EXPECT_EQ(ScreenAt(16 + 95, 24 + 50), expected);
        EXPECT_EQ(ScreenAt(434 + 95, 24 + 50), expected);
        EXPECT_EQ(ScreenAt(15, 50), Board);
        EXPECT_EQ(ScreenAt(100, 206), Board);
    }
}

// A put is the overlap of a dirty rectangle with a panel. Both corners of the rectangle are drawn,
// so (120, 110) changes while x 121 and y 111 do not, and x 15 stays board because the panel
// starts at 16.
TEST_F(SidePanelDrawingTest, OnlyTheChangedPartsOfAPanelArePut)
{
    DrawSideMenus();
    EXPECT_EQ(ScreenAt(100, 100), Board) << "nothing changed";
    AddDirtyRect(0, 90, 120, 110);  // over the left panel's left part
    AddDirtyRect(300, 300, 310, 310);
    DrawSideMenus();
    // Screen to image is minus the panel's corner: 16 - 16 = 0 and 90 - 24 = 66.
    EXPECT_EQ(ScreenAt(16, 90), ImageAt(1, 0, 66));
    EXPECT_EQ(ScreenAt(120, 110), Texture);
    EXPECT_EQ(ScreenAt(15, 100), Board);
    EXPECT_EQ(ScreenAt(121, 100), Board);
    EXPECT_EQ(ScreenAt(100, 111), Board);
    EXPECT_EQ(ScreenAt(500, 100), Board) << "the right panel missed the dirty area";
}

// The left zone is the first 11 characters, "Reduce Hint", and the right zone the last 8, "Hint
// Add". They share "Hint", which therefore stays lit when the cursor changes zones.
TEST_F(SidePanelDrawingTest, HighlightFollowsTheZoneAndRedrawsOnlyOnChange)
{
    // "Reduce Hint Add" (item 1 of the left panel) starts at x 36, y 81.
    auto highlight = [](int32_t zone, int32_t pressed) {
        SideMenuHit = {1, 1, zone, pressed};
        // The list is emptied before each call, so its count tells what this one call drew.
        ResetDirtyRects();
        HighlightSideMenuItem();
    };
    highlight(0, 0);
    EXPECT_EQ(ReadText(Screen(), ScreenWidth, 36, 81, 15, 3), "Reduce Hint    ");
    // Eleven characters of 10 pixels from x 36 end at x 145, and the text is 20 rows high.
    ASSERT_EQ(DirtyRectList.count, 1);
    EXPECT_EQ(std::vector<int32_t>({DirtyRectList.x0[0], DirtyRectList.y0[0], DirtyRectList.x1[0],
                                    DirtyRectList.y1[0]}),
              std::vector<int32_t>({36, 81, 145, 100}));

    highlight(0, 0);
    EXPECT_EQ(DirtyRectList.count, 0) << "nothing changed, nothing drawn";

    highlight(1, 0);
    EXPECT_EQ(ReadText(Screen(), ScreenWidth, 36, 81, 15, 3), "       Hint Add");
    EXPECT_EQ(ReadText(Screen(), ScreenWidth, 36, 81, 7, 71), "Reduce ");
    // Two areas are drawn: the zone that was left and the new one, which starts at 36 + 7 * 10 =
    // 106.
    EXPECT_EQ(DirtyRectList.count, 2);
    EXPECT_EQ(DirtyRectList.x0[1], 106);

    // Pressed: the second half of the ramp (the outline lit from below).
    highlight(1, 1);
    // The glyph pixel of 'H' lies at (109, 91); below right of it the
    // outline pixel of code 1.
    EXPECT_EQ(ScreenAt(110, 92), ColorRamp[3][10 + 1]);

    // A panel put again forces the highlight once.
    highlight(1, 1);
    EXPECT_EQ(DirtyRectList.count, 0);
    AddDirtyRect(36, 81, 40, 85);
    DrawSideMenus();
    HighlightSideMenuItem();
    // One of the two is the rectangle added above, the other is the highlight drawn again over the
    // restored panel.
    EXPECT_EQ(DirtyRectList.count, 2);
}

// Takes a picture of the screen before any highlight, walks a path of hits and demands the same
// pixels at the end. The blended look is the hard one: blending the texture a second time over a
// blended pixel gives another colour, so what lies under the panel has to be brought back first.
TEST_F(SidePanelDrawingTest, ZonesLeftByTheCursorLookAsBeforeInBothLooks)
{
    // Hits the cursor passes through, the last one off the panels.
    const std::vector<std::vector<SideMenuHitType>> paths = {
        {{1, 2, 0, 0}, {0, 0, 0, 0}},                              // "Options...  Esc"
        {{1, 0, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}, {0, 0, 0, 0}},  // "Undo Turn", "Turn Redo", pressed
        {{2, 0, 1, 0}, {2, 1, 1, 0}, {1, 3, 0, 0}, {0, 0, 0, 0}},  // from panel to panel
    };
    for (int32_t transparency : {0, 1})
        for (const bool counters : {false, true})
            for (const auto& path : paths) {
                ResetProgramState();
                OnTheMenus();
                UseReadBackFont();
                std::fill_n(BufferTable.slot[SlotWork], FramePixels, Texture);
                std::fill_n(BufferTable.slot[SlotBoard], FramePixels, Board);
                std::fill_n(Screen(), FramePixels, Board);
                DrawSideMenuPanelTexts(BufferTable.slot[SlotWork]);
                if (counters) {
                    // A board whose free-cell counters lie in the text row of
                    // item 0 of both panels, each counter showing a column without room.
                    BoardRect = ScreenRect{20, 65, 631, 460};
                    // Seventeen columns of 36 pixels are 612, exactly the width of BoardRect from
                    // 20 to 631.
                    DisplaySettings[WordCellWidth] = 36;
                    hnumpoles = 17;
                    nextphfrom = 1;
                    SetHintLevel(1);
                    for (int32_t j = 0; j < hnumpoles; ++j)
                        ColumnRoom[j] = -1 - j % 9;
                    DrawColumnCounters();
                }
                TransparencySetting = transparency;
                FullRedrawPending = 1;
                DrawSideMenus();
                FullRedrawPending = 0;
                const std::vector<Pixel> before(Screen(), Screen() + FramePixels);
                for (const SideMenuHitType& hit : path) {
                    SideMenuHit = hit;
                    HighlightSideMenuItem();
                    // Each hit on a panel must change some pixel. Otherwise a highlight that draws
                    // nothing would pass the comparison at the end.
                    if (hit.panel != 0) {
                        EXPECT_NE(std::vector<Pixel>(Screen(), Screen() + FramePixels), before) << "no highlight";
                    }
                }
                int32_t changed = 0;
                for (int i = 0; i < FramePixels; ++i)
                    changed += Screen()[i] != before[i];
                EXPECT_EQ(changed, 0) << "transparency " << transparency << ", counters " << counters
                                      << ", path from panel " << path[0].panel << " item " << path[0].item;
            }
}

// The setup fills the work buffer and the screen but not the board buffer, so a 0 on the screen
// marks a pixel copied from the board. Row 205 is the last one restored and row 206 keeps its
// colour.
TEST_F(SidePanelDrawingTest, AreasRestoredAndMarkedPanelByPanel)
{
    FullRedrawPending = 1;
    DrawSideMenus();
    FullRedrawPending = 0;
    ResetDirtyRects();
    RestoreSideMenuAreas(Screen(), BufferTable.slot[SlotBoard]);
    EXPECT_EQ(ScreenAt(100, 100), 0);
    EXPECT_EQ(ScreenAt(500, 205), 0);
    EXPECT_EQ(ScreenAt(100, 206), Board);
    MarkSidePanelsDirty();
    ASSERT_EQ(DirtyRectList.count, 2);
    EXPECT_EQ(DirtyRectList.x0[0], 16);
    EXPECT_EQ(DirtyRectList.x0[1], 434);
    EXPECT_EQ(DirtyRectList.y1[1], 205);
}

}  // namespace
