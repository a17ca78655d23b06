// Mouse buttons and shift states as the event handlers of the forms take them.
#pragma once

#include <Qt>

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// A set of ssXxx flags.
using TShiftState = unsigned;
enum TShiftStateFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};

// Conversions from Qt's input state.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// false for buttons other than left, right and middle.
bool MouseButtonOf(Qt::MouseButton button, TMouseButton& out);
