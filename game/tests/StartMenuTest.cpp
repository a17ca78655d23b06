// The start menu and its buttons: rectangles and labels, hover, press and
// release with their sounds, the skill, music, volume and display buttons,
// and going back to the stored game or starting a new one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/Board.h"
#include "platform/TestHooks.h"
#include "render/Display.h"
#include "render/Present.h"
#include "render/Text.h"
#include "sound/SoundEffects.h"
#include "sound/SoundManager.h"
#include "ui/Input.h"
#include "ui/Screens.h"
#include "ui/StartMenu.h"

namespace {

class StartMenuTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        LinkDataFolders();
        ASSERT_EQ(LoadFont(), 1);
        BuildTextColors();
        BuildStartMenu();
        ScreenId = ScreenStartMenu;
        ScreenStack[0] = ScreenGame;
        ScreenStack[1] = ScreenStartMenu;
        ScreenStackDepth = 2;
        LastGameSkill = SkillLevel = 2;
        Refresh();
    }
    static void Refresh() { RefreshStartMenu(BufferTable.slot[SlotPresented], BufferTable.slot[SlotBackground]); }
    static MenuButton& Button(int32_t i) { return StartMenu.buttons[i]; }
    // One pass of the menu with the cursor at (x, y) and the left button.
    static void Pass(int32_t x, int32_t y, int32_t pressed)
    {
        CursorPos = PixelPoint{x, y};
        PagePressed = pressed;
        StartMenuAction(BufferTable.slot[SlotPresented], BufferTable.slot[SlotBackground]);
    }
    // A press and a release on the button's centre, as the passes see them
    // (the release pass still counts as pressed).
    static void Click(int32_t i)
    {
        const int32_t x = Button(i).t.centreX, y = Button(i).t.centreY;
        Pass(x, y, 0);
        Pass(x, y, 1);
        Pass(x, y, 0);
    }
    static std::string Label(int32_t i) { return Button(i).t.label; }
};

TEST_F(StartMenuTest, RectanglesAndLabels)
{
    struct Case {
        int32_t button;
        ScreenRect rect;
        PixelPoint label;
        const char* text;
    };
    const Case cases[] = {
        {ButtonKids, {40, 80, 119, 119}, {60, 90}, "Kids"},
        {ButtonVolumeDown, {440, 230, 463, 269}, {447, 240}, "<"},
        {ButtonVolumeUp, {576, 230, 599, 269}, {583, 240}, ">"},
        {ButtonBackToGame, {40, 145, 419, 194}, {145, 160}, "Back to Last Game"},
        {ButtonSkillLabel, {440, 80, 599, 119}, {460, 90}, "Skill Normal"},
        {ButtonWebPage, {40, 305, 229, 354}, {70, 320}, WebPageLabel},
    };
    for (const Case& c : cases) {
        const ScreenRect r = Button(c.button).Rect();
        EXPECT_EQ(r.x0, c.rect.x0) << c.text;
        EXPECT_EQ(r.y0, c.rect.y0) << c.text;
        EXPECT_EQ(r.x1, c.rect.x1) << c.text;
        EXPECT_EQ(r.y1, c.rect.y1) << c.text;
        EXPECT_EQ(Button(c.button).LabelPosition().x, c.label.x) << c.text;
        EXPECT_EQ(Button(c.button).LabelPosition().y, c.label.y) << c.text;
        EXPECT_EQ(Label(c.button), c.text);
    }
    EXPECT_LE(std::strlen(WebPageLabel), 19u);
    EXPECT_EQ(StartMenu.count, 32);
    EXPECT_EQ(Button(StartMenuButtonCount).Command(), 0);  // the empty slots

    // Off the screen the rectangle is held to it: hits and drawing use that.
    MenuButton b{};
    b.Init(MenuButtonTemplate{1, 5, 0, 0, 0, 0, 40, 40, 5, 470, 0, {71, 71, 71}, "x"});
    EXPECT_EQ(b.Rect().x0, -15);
    EXPECT_EQ(b.Rect().y1, 489);
    const ScreenRect cut = b.ClampedRect();
    EXPECT_EQ(cut.x0, 0);
    EXPECT_EQ(cut.y1, 479);
    EXPECT_EQ(b.ClampedSize().width, 25);
    EXPECT_EQ(b.ClampedSize().height, 30);
    b.HitTest(0, 479, 1);
    EXPECT_EQ(b.state, ButtonPressed);
    b.HitTest(25, 460, 0);
    EXPECT_EQ(b.state, ButtonIdle);
    EXPECT_EQ(b.previousState, ButtonPressed);
    b.SetVisible(0);
    EXPECT_EQ(b.Command(), 0);
    // A label is cut at 80 characters.
    b.SetText("%s", std::string(100, 'y').c_str());
    EXPECT_EQ(std::strlen(b.t.label), 80u);
}

TEST_F(StartMenuTest, AButtonActsOnlyOnAReleaseOverIt)
{
    // Pressed and moved off before the release: nothing.
    const int32_t x = Button(ButtonHard).t.centreX, y = Button(ButtonHard).t.centreY;
    Pass(x, y, 1);
    EXPECT_EQ(Button(ButtonHard).state, ButtonPressed);
    Pass(x + 60, y, 1);
    Pass(x + 60, y, 0);
    EXPECT_EQ(SkillLevel, 2);
    EXPECT_EQ(RequestedEffects(), (std::vector<int32_t>{SoundMenuOn}));
    // Released on it: the action once, with the release sound.
    ResetRequestedEffects();
    Click(ButtonHard);
    EXPECT_EQ(SkillLevel, 3);
    EXPECT_EQ(RequestedEffects(), (std::vector<int32_t>{SoundMenuOn, SoundMenuOff}));
    Pass(x, y, 0);
    Pass(x, y, 0);
    EXPECT_EQ(RequestedEffects().size(), 2u);
    // The plain labels neither sound nor act.
    ResetRequestedEffects();
    Click(ButtonSkillLabel);
    Click(ButtonVolumeLabel);
    EXPECT_TRUE(RequestedEffects().empty());
}

TEST_F(StartMenuTest, AnotherSkillThanTheLastGamesOffersANewGame)
{
    EXPECT_EQ(Button(ButtonBackToGame).t.visible, 1);
    EXPECT_EQ(Button(ButtonNewGame).t.visible, 0);
    Click(ButtonHard);
    EXPECT_EQ(Button(ButtonBackToGame).t.visible, 0);
    EXPECT_EQ(Button(ButtonNewGame).t.visible, 1);
    EXPECT_EQ(Label(ButtonSkillLabel), "Skill Hard");
    Click(ButtonNewGame);
    EXPECT_EQ(NewGameRequest, 1);
    EXPECT_EQ(ScreenSwitchTarget, ScreenGame);
    EXPECT_EQ(ScreenRequestPending, 1);

    ScreenRequestPending = 0;
    NewGameRequest = 0;
    Click(ButtonNormal);
    EXPECT_EQ(Button(ButtonBackToGame).t.visible, 1);
    EXPECT_EQ(Button(ButtonNewGame).t.visible, 0);
    // Back to a game when none is stored changes nothing but the skill.
    Click(ButtonBackToGame);
    EXPECT_EQ(ScreenRequestPending, 0);
    EXPECT_EQ(NewGameRequest, 0);
    EXPECT_EQ(SkillLevel, 2);
}

TEST_F(StartMenuTest, VolumeStopsAtItsEnds)
{
    struct Case {
        int32_t from;
        int32_t button;
        int32_t want;
    };
    const Case cases[] = {
        {95, ButtonVolumeUp, 100},  {100, ButtonVolumeUp, 100}, {5, ButtonVolumeDown, 0},
        {0, ButtonVolumeDown, 0},   {50, ButtonVolumeDown, 40}, {130, ButtonVolumeDown, 100},
    };
    for (const Case& c : cases) {
        SoundState.MusicVolume = c.from;
        Click(c.button);
        EXPECT_EQ(SoundState.MusicVolume, c.want) << c.from;
        EXPECT_EQ(Label(ButtonVolumeLabel), "Volume " + std::to_string(c.want));
    }
}

TEST_F(StartMenuTest, MusicAndDisplayButtonsShowWhatTheyCanDo)
{
    SoundState.MusicOn = 0;
    SoundState.MusicIndex = 1;
    SoundState.MusicFileCount = 3;
    Windowed = 0;
    Refresh();
    EXPECT_EQ(Label(ButtonPlayMusic), "Play Music 2 of 3");
    EXPECT_EQ(Label(ButtonStopMusic), "Stop Music 2 of 3");
    EXPECT_EQ(Button(ButtonPlayMusic).t.visible, 1);
    EXPECT_EQ(Button(ButtonStopMusic).t.visible, 0);
    EXPECT_EQ(Button(ButtonFullScreen).Command(), 0);
    EXPECT_EQ(Button(ButtonWindowMode).Command(), 31);
    SoundState.MusicOn = 1;
    Windowed = 1;
    Refresh();
    EXPECT_EQ(Button(ButtonPlayMusic).t.visible, 0);
    EXPECT_EQ(Button(ButtonStopMusic).t.visible, 1);
    EXPECT_EQ(Button(ButtonFullScreen).Command(), 30);
    EXPECT_EQ(Button(ButtonWindowMode).Command(), 0);
    // Stopped, the music can be played again.
    Click(ButtonStopMusic);
    EXPECT_EQ(SoundState.MusicOn, 0);
    EXPECT_EQ(Button(ButtonPlayMusic).t.visible, 1);
}

TEST_F(StartMenuTest, APressedButtonShowsItsPictureMovedByOnePixel)
{
    Pixel* screen = BufferTable.slot[SlotPresented];
    const Pixel* background = BufferTable.slot[SlotBackground];
    // A background with a different colour on every column and row.
    for (int32_t i = 0; i < FramePixels; ++i)
        BufferTable.slot[SlotBackground][i] = Pixel(i * 7 + i / 640 * 13);
    MenuButton& b = Button(ButtonReadme);
    const ScreenRect r = b.Rect();
    b.state = ButtonPressed;
    b.DrawPicture(screen, background);
    EXPECT_EQ(screen[(r.y0 + 5) * 640 + r.x0 + 5], background[(r.y0 + 4) * 640 + r.x0 + 4]);
    // Released, the picture comes back in place; the strip the pressed
    // picture covered past the right and bottom edges stays.
    b.state = ButtonIdle;
    b.DrawPicture(screen, background);
    EXPECT_EQ(screen[(r.y0 + 5) * 640 + r.x0 + 5], background[(r.y0 + 5) * 640 + r.x0 + 5]);
    EXPECT_EQ(screen[(r.y0 + 5) * 640 + r.x1 + 1], background[(r.y0 + 4) * 640 + r.x1]);
    EXPECT_EQ(screen[(r.y1 + 1) * 640 + r.x0 + 5], background[r.y1 * 640 + r.x0 + 4]);
}

}  // namespace
