// Where the game reads the mouse pointer from: its place on the desktop, the
// means to put it back, and, where the display does not let a program put
// the pointer anywhere, the pointer's relative motion. The system's source
// reads SDL; tests put a source of their own in its place.
#pragma once

#include "platform/Window.h"

namespace win {

struct MouseSource {
    // The pointer's place in desktop coordinates (in full screen those of the
    // 640 x 480 picture); false when it cannot be read.
    bool (*position)(Point& p);
    // Puts the pointer at (x, y) in the same coordinates.
    void (*warp)(int x, int y);
    // True when warp really moves the pointer.
    bool (*canWarp)();
    // The motion since the last call, with the pointer held where it is.
    void (*takeMotion)(int& dx, int& dy);
};

// The source in use; the system's unless a test set another.
const MouseSource& Mouse();

// The event translator's share: relative motion of the pointer while it is
// held by takeMotion.
void AddRelativeMotion(int dx, int dy);
// The pointer is free again (leaving full screen).
void ReleasePointer();

// The system's source again, no motion gathered, the pointer free.
void ResetMouseState();

}  // namespace win
