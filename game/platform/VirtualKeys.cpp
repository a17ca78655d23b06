/*
 * Turns an SDL key, given as its scancode and keycode, into one virtual-key code. FromSdl tries
 * three sources in order: the keycode for letters, the scancode's place among the letter keys,
 * then a linear search of a constant table for the rest. Nothing is stored between calls, so the
 * result depends on the two arguments alone.
 */
#include "platform/VirtualKeys.h"

#include <SDL.h>

namespace vk {

namespace {

struct ScancodeEntry {
    SDL_Scancode scancode;
    int code;
};

// Several scancodes may give one code (both Shift keys give Shift, Return and the keypad's Enter
// give Return), so the table cannot be turned round to find a key from its code. Each scancode
// stands in it once, so the order of the rows does not matter.
constexpr ScancodeEntry ScancodeTable[] = {
    {SDL_SCANCODE_BACKSPACE, Back},  {SDL_SCANCODE_TAB, Tab},
    {SDL_SCANCODE_CLEAR, Clear},     {SDL_SCANCODE_RETURN, Return},
    {SDL_SCANCODE_RETURN2, Return},  {SDL_SCANCODE_KP_ENTER, Return},
    {SDL_SCANCODE_LSHIFT, Shift},    {SDL_SCANCODE_RSHIFT, Shift},
    {SDL_SCANCODE_LCTRL, Control},   {SDL_SCANCODE_RCTRL, Control},
    {SDL_SCANCODE_LALT, Menu},       {SDL_SCANCODE_RALT, Menu},
    {SDL_SCANCODE_PAUSE, Pause},     {SDL_SCANCODE_CAPSLOCK, Capital},
    {SDL_SCANCODE_ESCAPE, Escape},   {SDL_SCANCODE_SPACE, Space},
    {SDL_SCANCODE_PAGEUP, Prior},    {SDL_SCANCODE_PAGEDOWN, Next},
    {SDL_SCANCODE_END, End},         {SDL_SCANCODE_HOME, Home},
    {SDL_SCANCODE_LEFT, Left},       {SDL_SCANCODE_UP, Up},
    {SDL_SCANCODE_RIGHT, Right},     {SDL_SCANCODE_DOWN, Down},
    {SDL_SCANCODE_PRINTSCREEN, Snapshot},
    {SDL_SCANCODE_INSERT, Insert},   {SDL_SCANCODE_DELETE, Delete},
    {SDL_SCANCODE_0, Digit0},        {SDL_SCANCODE_1, Digit0 + 1},
    {SDL_SCANCODE_2, Digit0 + 2},    {SDL_SCANCODE_3, Digit0 + 3},
    {SDL_SCANCODE_4, Digit0 + 4},    {SDL_SCANCODE_5, Digit0 + 5},
    {SDL_SCANCODE_6, Digit0 + 6},    {SDL_SCANCODE_7, Digit0 + 7},
    {SDL_SCANCODE_8, Digit0 + 8},    {SDL_SCANCODE_9, Digit0 + 9},
    {SDL_SCANCODE_LGUI, LWin},       {SDL_SCANCODE_RGUI, RWin},
    {SDL_SCANCODE_APPLICATION, Apps},
    {SDL_SCANCODE_KP_0, Numpad0},    {SDL_SCANCODE_KP_1, Numpad0 + 1},
    {SDL_SCANCODE_KP_2, Numpad0 + 2}, {SDL_SCANCODE_KP_3, Numpad0 + 3},
    {SDL_SCANCODE_KP_4, Numpad0 + 4}, {SDL_SCANCODE_KP_5, Numpad0 + 5},
    {SDL_SCANCODE_KP_6, Numpad0 + 6}, {SDL_SCANCODE_KP_7, Numpad0 + 7},
    {SDL_SCANCODE_KP_8, Numpad0 + 8}, {SDL_SCANCODE_KP_9, Numpad0 + 9},
    {SDL_SCANCODE_KP_MULTIPLY, Multiply}, {SDL_SCANCODE_KP_PLUS, Add},
    {SDL_SCANCODE_KP_MINUS, Subtract}, {SDL_SCANCODE_KP_PERIOD, Decimal},
    {SDL_SCANCODE_KP_COMMA, Decimal}, {SDL_SCANCODE_KP_DIVIDE, Divide},
    {SDL_SCANCODE_F1, F1},           {SDL_SCANCODE_F2, F1 + 1},
    {SDL_SCANCODE_F3, F1 + 2},       {SDL_SCANCODE_F4, F1 + 3},
    {SDL_SCANCODE_F5, F1 + 4},       {SDL_SCANCODE_F6, F1 + 5},
    {SDL_SCANCODE_F7, F1 + 6},       {SDL_SCANCODE_F8, F1 + 7},
    {SDL_SCANCODE_F9, F1 + 8},       {SDL_SCANCODE_F10, F1 + 9},
    {SDL_SCANCODE_F11, F1 + 10},     {SDL_SCANCODE_F12, F1 + 11},
    {SDL_SCANCODE_F13, F1 + 12},     {SDL_SCANCODE_F14, F1 + 13},
    {SDL_SCANCODE_F15, F1 + 14},     {SDL_SCANCODE_F16, F1 + 15},
    {SDL_SCANCODE_F17, F1 + 16},     {SDL_SCANCODE_F18, F1 + 17},
    {SDL_SCANCODE_F19, F1 + 18},     {SDL_SCANCODE_F20, F1 + 19},
    {SDL_SCANCODE_F21, F1 + 20},     {SDL_SCANCODE_F22, F1 + 21},
    {SDL_SCANCODE_F23, F1 + 22},     {SDL_SCANCODE_F24, F1 + 23},
    {SDL_SCANCODE_NUMLOCKCLEAR, NumLock}, {SDL_SCANCODE_SCROLLLOCK, Scroll},
    {SDL_SCANCODE_SEMICOLON, Oem1},  {SDL_SCANCODE_EQUALS, OemPlus},
    {SDL_SCANCODE_COMMA, OemComma},  {SDL_SCANCODE_MINUS, OemMinus},
    {SDL_SCANCODE_PERIOD, OemPeriod}, {SDL_SCANCODE_SLASH, Oem2},
    {SDL_SCANCODE_GRAVE, Oem3},      {SDL_SCANCODE_LEFTBRACKET, Oem4},
    {SDL_SCANCODE_BACKSLASH, Oem5},  {SDL_SCANCODE_RIGHTBRACKET, Oem6},
    {SDL_SCANCODE_APOSTROPHE, Oem7}, {SDL_SCANCODE_NONUSBACKSLASH, Oem102},
    {SDL_SCANCODE_NONUSHASH, Oem5},
};

}  // namespace

int FromSdl(int scancode, int keycode)
{
    // The letter the key types decides first: on a German layout the key at SDL_SCANCODE_Y types
    // 'z' and gives 0x41 + 25 = 0x5A. SDL's keycodes for letters are the lower-case characters,
    // whether or not Shift is held.
    if (keycode >= 'a' && keycode <= 'z')
        return LetterA + (keycode - 'a');
    // Layouts whose keys type no Latin letter, such as a Cyrillic one, fall back to the key's
    // place; SDL numbers its A to Z scancodes in one run, so the difference is the letter's index.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return LetterA + (scancode - SDL_SCANCODE_A);
    for (const ScancodeEntry& e : ScancodeTable)
        if (e.scancode == scancode)
            return e.code;
    return None;
}

}  // namespace vk
