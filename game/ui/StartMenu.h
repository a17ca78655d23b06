// The start menu: skill buttons, the buttons that go back to the stored
// game or start a new one, the Best Records page, the web page, the readme,
// the switch between full screen and window, and the music controls. It is
// built from a small button widget (a rectangle with a background picture,
// a centred label and an embossed frame that shows hover and press)
// gathered in a panel.
#pragma once

#include <cstdint>

#include "engine/Rules.h"
#include "render/FrameBuffer.h"
#include "ui/Input.h"

struct ButtonSize {
    int32_t width, height;
};

constexpr int32_t MenuLabelSize = 84;  // at most 80 characters are used
constexpr int32_t MenuLabelMax = 80;

// One constant entry per button.
struct MenuButtonTemplate {
    int32_t visible;
    int32_t command;      // 0 a plain label
    int32_t frameClass;   // 0 none, 1..10 tiles of 10 px, above 10 tiles of 20 px
    int32_t frameRelief;  // idle and hover
    int32_t pressedRelief;
    int32_t pressShift;   // px the picture moves right and down while pressed
    int32_t width, height;
    int32_t centreX, centreY;
    int32_t pressedHighlight;  // the pressed label in the second half of its ramp
    int32_t textColour[3];     // idle, hover, pressed
    char label[MenuLabelSize];
};

enum MenuButtonState : int32_t { ButtonIdle = 0, ButtonHover = 1, ButtonPressed = 2 };

struct MenuButton {
    int32_t state;
    int32_t previousState;  // before the latest hit test
    MenuButtonTemplate t;

    void Clear();
    void Init(const MenuButtonTemplate& entry);
    ScreenRect Rect() const;
    ScreenRect ClampedRect() const;
    // Width and height of the clamped rectangle.
    ButtonSize ClampedSize() const;
    // Where the label is drawn: centred in the clamped rectangle.
    PixelPoint LabelPosition() const;
    void SetText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetVisible(int32_t visible);
    void HitTest(int32_t x, int32_t y, int32_t pressed);
    // The command of a visible button; 0 for a hidden one.
    int32_t Command() const;
    void Draw(Pixel* target, const Pixel* background) const;
    void DrawPicture(Pixel* target, const Pixel* background) const;
    void DrawLabel(Pixel* target) const;
    void DrawFrame(Pixel* target) const;
};

constexpr int32_t MenuPanelButtons = 32;
struct MenuPanel {
    char title[81];  // for the start menu the name of its background picture
    MenuButton buttons[MenuPanelButtons];
    int32_t count;

    explicit constexpr MenuPanel(const char* name) : title{}, buttons{}, count(0)
    {
        for (int32_t i = 0; i < 80 && name && name[i]; ++i)
            title[i] = name[i];
    }
    void SetItems(const MenuButtonTemplate* entries, int32_t n);
    void HitTest(int32_t x, int32_t y, int32_t pressed);
    void Draw(Pixel* target, const Pixel* background) const;
};

// The buttons of the start menu, in the order they are drawn and tested;
// slots 19..31 are empty.
extern const MenuButtonTemplate StartMenuTemplate[MenuPanelButtons];
enum StartMenuButton : int32_t {
    ButtonKids, ButtonEasy, ButtonNormal, ButtonHard, ButtonSkillLabel,
    ButtonBackToGame, ButtonNewGame, ButtonRecords, ButtonWebPage, ButtonReadme,
    ButtonFullScreen, ButtonWindowMode, ButtonPreviousMusic, ButtonNextMusic,
    ButtonPlayMusic, ButtonStopMusic, ButtonVolumeDown, ButtonVolumeUp, ButtonVolumeLabel,
    StartMenuButtonCount
};
// The label of the web-page button.
extern const char WebPageLabel[];

extern MenuPanel StartMenu;
// The skill of the game that was on the screen when the game screen was
// last left.
extern int32_t& LastGameSkill;

// The start menu as before start-up: a cleared panel.
void InitStartMenu();
// Start-up: the page geometry, the side-menu layout and the buttons.
void BuildStartMenu();
// Labels, visibility, background and every button drawn afresh.
void RefreshStartMenu(Pixel* presented, Pixel* background);
// Per pass on the start menu: hit test, changed buttons redrawn, sounds,
// actions.
void StartMenuAction(Pixel* presented, Pixel* background);
// Goes back to the stored game at that skill, or starts a new one.
void StartGameAtSkill(int32_t skill);
// "Kids", "Easy", "Normal" or "Hard".
const char* SkillName(int32_t skill);

void ResetStartMenuState();
