// The virtual-key codes of the game's key tables, and the one table that
// turns SDL keys into them.
#pragma once

namespace vk {

enum Code : int {
    None = 0,
    Back = 0x08,
    Tab = 0x09,
    Clear = 0x0C,
    Return = 0x0D,
    Shift = 0x10,
    Control = 0x11,
    Menu = 0x12,  // Alt
    Pause = 0x13,
    Capital = 0x14,
    Escape = 0x1B,
    Space = 0x20,
    Prior = 0x21,  // Page Up
    Next = 0x22,   // Page Down
    End = 0x23,
    Home = 0x24,
    Left = 0x25,
    Up = 0x26,
    Right = 0x27,
    Down = 0x28,
    Snapshot = 0x2C,
    Insert = 0x2D,
    Delete = 0x2E,
    Digit0 = 0x30,  // '0'..'9' are 0x30..0x39
    LetterA = 0x41, // 'A'..'Z' are 0x41..0x5A
    LWin = 0x5B,
    RWin = 0x5C,
    Apps = 0x5D,
    Numpad0 = 0x60,  // keypad digits 0x60..0x69
    Multiply = 0x6A,
    Add = 0x6B,
    Subtract = 0x6D,
    Decimal = 0x6E,
    Divide = 0x6F,
    F1 = 0x70,  // F1..F24 are 0x70..0x87
    F4 = 0x73,
    F10 = 0x79,
    F12 = 0x7B,
    NumLock = 0x90,
    Scroll = 0x91,
    Oem1 = 0xBA,       // ; :
    OemPlus = 0xBB,    // = +
    OemComma = 0xBC,   // , <
    OemMinus = 0xBD,   // - _
    OemPeriod = 0xBE,  // . >
    Oem2 = 0xBF,       // / ?
    Oem3 = 0xC0,       // ` ~
    Oem4 = 0xDB,       // [ {
    Oem5 = 0xDC,       // \ |
    Oem6 = 0xDD,       // ] }
    Oem7 = 0xDE,       // ' "
    Oem102 = 0xE2,     // the extra key beside left Shift
};

// The virtual key of an SDL key: letters follow the keyboard layout (the key
// that types "z" is Z), everything else the key's place on a United States
// keyboard. Keypad keys always give the keypad codes, whatever Num Lock says.
// 0 for a key the game has no code for.
int FromSdl(int scancode, int keycode);

}  // namespace vk
