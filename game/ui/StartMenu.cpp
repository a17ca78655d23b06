/*
 * Runs the start menu from a constant table of buttons. BuildStartMenu copies the table into
 * StartMenu, RefreshStartMenu sets labels and visibility from the sound, skill and window state
 * and draws the whole page, and StartMenuAction tests the cursor, repaints the buttons whose state
 * changed and runs a command when a press ends on its button. Build has to come first, as the
 * other two work on the copied buttons. Some buttons share one place, such as play and stop, and
 * visibility decides which of them is drawn and acts.
 */
#include "ui/StartMenu.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/Board.h"
#include "persist/History.h"
#include "render/BoardBackground.h"
#include "render/DirtyRects.h"
#include "render/Display.h"
#include "render/Present.h"
#include "render/Skins.h"
#include "render/Text.h"
#include "shell/Clock.h"
#include "shell/Shell.h"
#include "sound/SoundEffects.h"
#include "sound/SoundManager.h"
#include "ui/Input.h"
#include "ui/Screens.h"
#include "ui/SideMenus.h"

namespace {

// The value 0 is left free for buttons that do nothing, as StartMenuAction skips commands of 0 and
// below.
enum Command : int32_t {
    // The four skills must stay consecutive and in the order of SkillName, since RunCommand gets
    // the skill by subtracting CommandKids: Hard is 4 - 1 = 3.
    CommandKids = 1, CommandEasy = 2, CommandNormal = 3, CommandHard = 4,
    CommandBackToGame = 10, CommandNewGame = 11, CommandRecords = 12,
    CommandWebPage = 20, CommandReadme = 21,
    CommandFullScreen = 30, CommandWindowMode = 31,
    CommandPreviousMusic = 50, CommandNextMusic = 51, CommandPlayMusic = 52, CommandStopMusic = 53,
    CommandVolumeDown = 54, CommandVolumeUp = 55,
};

constexpr MenuButtonTemplate Entry(int32_t visible, int32_t command, int32_t frame, int32_t width, int32_t height,
                                   int32_t x, int32_t y, const char* label)
{
    // Buttons share their frame and colours; the two plain labels have none.
    const bool button = frame > 0;
    // The closing empty braces fill the label with zeros, so a label shorter than MenuLabelMax
    // ends in a zero without further work.
    MenuButtonTemplate t{visible, command, frame, button ? 150 : 0, button ? 100 : 0, button ? 1 : 0,
                         width, height, x, y, button ? 1 : 0, {button ? 70 : 71, 71, 71}, {}};
    for (int32_t i = 0; i < MenuLabelMax && label[i]; ++i)
        t.label[i] = label[i];
    return t;
}

}  // namespace

constexpr char WebPageLabel[] = "Game Web Page";
// At 10 px a character, 19 characters fill the button's width of 190 px.
static_assert(sizeof WebPageLabel - 1 <= 19);

// RefreshStartMenu picks buttons by fixed indices, so a row moved here needs its index moved too.
// Positions are centres, not corners. Rows with the same position are alternatives, and just one
// of them starts visible.
constexpr MenuButtonTemplate StartMenuTemplate[MenuPanelButtons] = {
    Entry(1, CommandKids, 10, 80, 40, 80, 100, "Kids"),
    Entry(1, CommandEasy, 10, 80, 40, 180, 100, "Easy"),
    Entry(1, CommandNormal, 10, 80, 40, 280, 100, "Normal"),
    Entry(1, CommandHard, 10, 80, 40, 380, 100, "Hard"),
    Entry(1, 0, 0, 160, 40, 520, 100, "Skill"),
    Entry(1, CommandBackToGame, 20, 380, 50, 230, 170, "Back to Last Game"),
    Entry(0, CommandNewGame, 20, 380, 50, 230, 170, "Play New Game"),
    Entry(1, CommandRecords, 20, 160, 50, 520, 170, "Best Records"),
    Entry(1, CommandWebPage, 20, 190, 50, 135, 330, WebPageLabel),
    Entry(1, CommandReadme, 20, 190, 50, 325, 330, "Readme File"),
    Entry(1, CommandFullScreen, 20, 160, 50, 520, 330, "Full Screen"),
    Entry(0, CommandWindowMode, 20, 160, 50, 520, 330, "Window Mode"),
    Entry(1, CommandPreviousMusic, 10, 60, 40, 70, 250, "<<"),
    Entry(1, CommandNextMusic, 10, 60, 40, 390, 250, ">>"),
    Entry(1, CommandPlayMusic, 10, 260, 40, 230, 250, "Play Music..."),
    Entry(0, CommandStopMusic, 10, 260, 40, 230, 250, "Stop Music..."),
    Entry(1, CommandVolumeDown, 10, 24, 40, 452, 250, "<"),
    Entry(1, CommandVolumeUp, 10, 24, 40, 588, 250, ">"),
    Entry(1, 0, 0, 100, 40, 520, 250, "Volume"),
};

namespace {

// LastGameSkill is the skill that the chosen one is compared with, to offer either the last game
// or a new one.
struct StartMenuValues {
    int32_t LastGameSkill = 0;
};
constinit StartMenuValues Values;

}  // namespace

constinit MenuPanel StartMenu("_default.bmp");
constinit int32_t& LastGameSkill = Values.LastGameSkill;

void InitStartMenu() { StartMenu = MenuPanel("_default.bmp"); }

void ResetStartMenuState()
{
    Values = StartMenuValues{};
    InitStartMenu();
}

const char* SkillName(int32_t skill)
{
    static const char* const names[4] = {"Kids", "Easy", "Normal", "Hard"};
    return names[std::clamp(skill, 0, 3)];
}

// ---------------------------------------------------------------- buttons

void MenuButton::Clear() { *this = MenuButton{}; }

void MenuButton::Init(const MenuButtonTemplate& entry)
{
    // Equal states mean no change, so a fresh button is not repainted until the cursor reaches it.
    state = previousState = ButtonIdle;
    t = entry;
    // A table label may fill all MenuLabelMax characters, so the terminator goes into the extra
    // element behind them.
    t.label[MenuLabelMax] = 0;
}

ScreenRect MenuButton::Rect() const
{
    // The corners are inclusive: the 80 by 40 button centred at (80, 100) covers (40, 80)-(119,
    // 119).
    const int32_t left = t.centreX - t.width / 2, top = t.centreY - t.height / 2;
    return ScreenRect{left, top, left + t.width - 1, top + t.height - 1};
}

ScreenRect MenuButton::ClampedRect() const
{
    const ScreenRect r = Rect();
    const int32_t left = std::clamp(r.x0, 0, ScreenWidth - 1), top = std::clamp(r.y0, 0, ScreenHeight - 1);
    // The far corner is clamped from the near one upwards, so even a button wholly off the screen
    // keeps one pixel and ClampedSize is at least 1 by 1.
    return ScreenRect{left, top, std::clamp(r.x1, left, ScreenWidth - 1), std::clamp(r.y1, top, ScreenHeight - 1)};
}

ButtonSize MenuButton::ClampedSize() const
{
    const ScreenRect r = ClampedRect();
    return ButtonSize{r.x1 - r.x0 + 1, r.y1 - r.y0 + 1};
}

void MenuButton::SetText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // A longer text is cut to MenuLabelMax characters and still terminated.
    std::vsnprintf(t.label, MenuLabelMax + 1, format, args);
    va_end(args);
}

void MenuButton::SetVisible(int32_t visible) { t.visible = visible; }

void MenuButton::HitTest(int32_t x, int32_t y, int32_t pressed)
{
    // The old state is saved on every call, so a second call in the same pass would hide the
    // change that StartMenuAction looks for. Hidden buttons are tested as well and keep their
    // states up to date.
    previousState = state;
    const ScreenRect r = ClampedRect();
    if (x < r.x0 || x > r.x1 || y < r.y0 || y > r.y1)
        state = ButtonIdle;
    else
        state = pressed == 1 ? ButtonPressed : ButtonHover;
}

// A hidden button reports 0, so of two buttons in one place only the visible one can act.
int32_t MenuButton::Command() const { return t.visible ? t.command : 0; }

void MenuButton::DrawPicture(Pixel* target, const Pixel* background) const
{
    const int32_t s = state == ButtonPressed ? t.pressShift : 0;
    const ScreenRect r = ClampedRect();
    // The moved copy leaves a strip at the top and left uncovered, so the plain picture is put
    // there first to wipe the old label and frame. Without a shift the second copy alone does
    // this.
    if (s != 0)
        CopyRect(target, r.x0, r.y0, ScreenWidth, background, r.x0, r.y0, r.x1, r.y1, ScreenWidth);
    // The picture moved by s while it stays on the screen; what it leaves
    // uncovered beyond the button's edge stays until the next full drawing.
    if (r.x0 + s >= 0 && r.y0 + s >= 0 && r.x1 + s < ScreenWidth && r.y1 + s < ScreenHeight)
        CopyRect(target, r.x0 + s, r.y0 + s, ScreenWidth, background, r.x0, r.y0, r.x1, r.y1, ScreenWidth);
}

PixelPoint MenuButton::LabelPosition() const
{
    const int32_t length = TextLength(t.label, MenuLabelMax);
    const ScreenRect r = ClampedRect();
    const ButtonSize size = ClampedSize();
    PixelPoint at{r.x0, r.y0};
    // A label wider than the button starts at its left edge. "Kids" on the 80 by 40 button is
    // moved by (80 - 40) / 2 = 20 across and 10 down.
    if (size.width > 10 * length)
        at.x += (size.width - 10 * length) / 2;
    if (size.height > 20)
        at.y += (size.height - 20) / 2;
    return at;
}

void MenuButton::DrawLabel(Pixel* target) const
{
    const int32_t length = TextLength(t.label, MenuLabelMax);
    if (length == 0)
        return;
    const PixelPoint at = LabelPosition();
    // The double remainder brings negative numbers into 0..79 too: -1 becomes 79.
    const int32_t colour = ((t.textColour[std::clamp(state, 0, 2)] % 80) + 80) % 80;
    // A ramp has two halves of 10 shades, and the pressed label takes the second.
    const int32_t half = state == ButtonPressed && t.pressedHighlight == 1 ? 1 : 0;
    DrawText(at.x, at.y, t.label, length, target, ScreenWidth, ScreenHeight, ColorRamp[colour] + 10 * half);
}

void MenuButton::DrawFrame(Pixel* target) const
{
    if (t.frameClass <= 0)
        return;
    const ScreenRect r = ClampedRect();
    const int32_t relief = state == ButtonPressed ? t.pressedRelief : t.frameRelief;
    if (t.frameClass <= 10)
        ::DrawFrame(target, r.x0, r.y0, r.x1, r.y1, ScreenWidth, ScreenHeight, BorderTiles10On, 10, relief);
    else
        ::DrawFrame(target, r.x0, r.y0, r.x1, r.y1, ScreenWidth, ScreenHeight, BorderTiles20On, 20, relief);
}

void MenuButton::Draw(Pixel* target, const Pixel* background) const
{
    if (!t.visible)
        return;
    // The picture goes first because it wipes the old label; the frame goes last so that it lies
    // over both.
    DrawPicture(target, background);
    DrawLabel(target);
    DrawFrame(target);
}

void MenuPanel::SetItems(const MenuButtonTemplate* entries, int32_t n)
{
    count = std::clamp(n, 0, MenuPanelButtons);
    // Buttons from count onwards keep their old contents, but the loops of HitTest and Draw stop
    // before them.
    for (int32_t i = 0; i < count; ++i)
        buttons[i].Init(entries[i]);
}

void MenuPanel::HitTest(int32_t x, int32_t y, int32_t pressed)
{
    for (int32_t i = 0; i < count; ++i)
        buttons[i].HitTest(x, y, pressed);
}

void MenuPanel::Draw(Pixel* target, const Pixel* background) const
{
    for (int32_t i = 0; i < count; ++i)
        buttons[i].Draw(target, background);
}

// ---------------------------------------------------------------- the menu

void BuildStartMenu()
{
    SetPageGeometry(ScreenRecords);
    SetPageGeometry(ScreenOptions);
    LayoutSideMenus();
    StartMenu.SetItems(StartMenuTemplate, MenuPanelButtons);
}

void RefreshStartMenu(Pixel* presented, Pixel* background)
{
    MenuButton* b = StartMenu.buttons;
    // The value returned is stored before the label is made, so the label shows the volume that
    // was set and not the one asked for.
    SoundState.MusicVolume = SetMusicVolume(SoundState.MusicVolume);
    b[ButtonVolumeLabel].SetText("Volume %i", int(SoundState.MusicVolume));
    // MusicIndex counts from 0, the label from 1.
    b[ButtonPlayMusic].SetText("Play Music %i of %i", int(SoundState.MusicIndex + 1), int(SoundState.MusicFileCount));
    b[ButtonStopMusic].SetText("Stop Music %i of %i", int(SoundState.MusicIndex + 1), int(SoundState.MusicFileCount));
    b[ButtonPlayMusic].SetVisible(SoundState.MusicOn ? 0 : 1);
    b[ButtonStopMusic].SetVisible(SoundState.MusicOn ? 1 : 0);
    // The last game can be continued only at its own skill; with another skill chosen, the same
    // place offers a new game.
    const bool sameSkill = SkillLevel == LastGameSkill;
    b[ButtonBackToGame].SetVisible(sameSkill ? 1 : 0);
    b[ButtonNewGame].SetVisible(sameSkill ? 0 : 1);
    b[ButtonSkillLabel].SetText("Skill %s", SkillName(SkillLevel));
    b[ButtonFullScreen].SetVisible(Windowed ? 1 : 0);
    b[ButtonWindowMode].SetVisible(Windowed ? 0 : 1);

    SelectSkinFile(SkinPageTexture, 2, StartMenu.title, 0);
    LoadPictureToBuffer(background, SkinPageTexture);
    CopyFrameBuffer(presented, background);
    // No button contains (-1, -1), so all become idle and are drawn that way; the one under the
    // cursor lights up again in the next pass. It also protects a button that has just become
    // visible in the place of the clicked one: its change from pressed to hover is replaced, so
    // the loop in StartMenuAction does not run it in the same pass and undo the click.
    StartMenu.HitTest(-1, -1, 0);
    StartMenu.Draw(presented, background);
}

namespace {

void Refresh(Pixel* presented, Pixel* background)
{
    RefreshStartMenu(presented, background);
    // The page was drawn whole, so dirty rectangles of single buttons would not cover the change.
    FullRedrawPending = 1;
}

void ChooseSkill(int32_t skill, Pixel* presented, Pixel* background)
{
    // LastGameSkill stays as it is, so the refresh can tell whether the choice differs from the
    // last game.
    SkillLevel = skill;
    Refresh(presented, background);
}

void ChangeMusic(int32_t (*step)(), Pixel* presented, Pixel* background)
{
    step();
    // With the music off, stepping only changes the number in the label and starts nothing.
    if (SoundState.MusicOn)
        StartMusicFile();
    Refresh(presented, background);
}

void RunCommand(int32_t command, Pixel* presented, Pixel* background)
{
    switch (command) {
    case CommandKids:
    case CommandEasy:
    case CommandNormal:
    case CommandHard:
        ChooseSkill(command - CommandKids, presented, background);
        break;
    case CommandBackToGame:
    case CommandNewGame:
        // Both buttons take the same path, as StartGameAtSkill compares the skills itself.
        StartGameAtSkill(SkillLevel);
        break;
    case CommandRecords:
        RequestScreen(ScreenRecords);
        break;
    case CommandWebPage:
        OpenWebPage();
        break;
    case CommandReadme:
        ShellOpen("readme.htm");
        break;
    case CommandFullScreen:
        if (Windowed) {
            SetWindowedMode(0);
            Refresh(presented, background);
        }
        break;
    case CommandWindowMode:
        if (!Windowed) {
            SetWindowedMode(1);
            Refresh(presented, background);
        }
        break;
    case CommandPreviousMusic:
        ChangeMusic(PreviousMusicFile, presented, background);
        break;
    case CommandNextMusic:
        ChangeMusic(NextMusicFile, presented, background);
        break;
    case CommandPlayMusic:
        StartMusicFile();
        Refresh(presented, background);
        break;
    case CommandStopMusic:
        StopMusic();
        Refresh(presented, background);
        break;
    case CommandVolumeDown:
    case CommandVolumeUp:
        SoundState.MusicVolume = SetMusicVolume(SoundState.MusicVolume + (command == CommandVolumeUp ? 10 : -10));
        Refresh(presented, background);
        break;
    default:
        break;
    }
}

}  // namespace

void StartMenuAction(Pixel* presented, Pixel* background)
{
    StartMenu.HitTest(CursorPos.x, CursorPos.y, PagePressed);
    for (int32_t i = 0; i < StartMenu.count; ++i) {
        MenuButton& b = StartMenu.buttons[i];
        // Only a change of state costs any drawing, and the commands below depend on this change
        // as well.
        if (b.state == b.previousState)
            continue;
        b.Draw(presented, background);
        const ScreenRect r = b.Rect();
        AddDirtyRect(r.x0, r.y0, r.x1, r.y1);
        const int32_t command = b.Command();
        if (command <= 0)
            continue;
        if (b.state == ButtonPressed) {
            PlaySoundEffect(SoundMenuOn);
        } else if (b.previousState == ButtonPressed && b.state == ButtonHover) {
            PlaySoundEffect(SoundMenuOff);
            RunCommand(command, presented, background);
        }
    }
}

void StartGameAtSkill(int32_t skill)
{
    SkillLevel = std::clamp(skill, 0, 3);
    // Another skill needs a new game, so the saved state is left unread. LastGameSkill is not
    // updated here.
    if (SkillLevel != LastGameSkill) {
        NewGameRequest = 1;
        RequestScreen(ScreenGame);
        return;
    }
    // Without a valid saved game nothing is requested and the start menu stays open.
    if (gamestate.body.valid != 1)
        return;
    gamestate2game();
    ComputeUpperStock();
    // The turn's clock starts afresh on returning to the game.
    TurnStartTime = GetTimeMs();
    TurnPhase = 7;
    RequestScreen(ScreenGame);
}
