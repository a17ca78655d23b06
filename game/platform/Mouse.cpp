/*
 * Holds the pointer source in use and the relative motion gathered for the system's source. The
 * first SystemTakeMotion call asks SDL for relative mode; while that is held AddRelativeMotion
 * sums the motion, and each take hands over the sum and clears it.
 */
#include "platform/Mouse.h"

#include "platform/TestHooks.h"

#include <SDL.h>

#include <cstring>

namespace win {

namespace {

struct RelativeMotion {
    bool held = false;
    int dx = 0, dy = 0;
};
RelativeMotion Relative;

bool SystemCanWarp()
{
    if (TestDesktop.active)
        return true;
    // Wayland lets no program place the pointer.
    const char* driver = SDL_GetCurrentVideoDriver();
    return !(driver && std::strcmp(driver, "wayland") == 0);
}

void SystemTakeMotion(int& dx, int& dy)
{
    if (!Relative.held && !TestDesktop.active) {
        Relative.held = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
        Relative.dx = Relative.dy = 0;
    }
    dx = Relative.dx;
    dy = Relative.dy;
    Relative.dx = Relative.dy = 0;
}

constexpr MouseSource SystemMouse{GetCursorPos, SetCursorPos, SystemCanWarp, SystemTakeMotion};
MouseSource Source = SystemMouse;

}  // namespace

const MouseSource& Mouse() { return Source; }

void SetMouseSource(const MouseSource& source) { Source = source; }

void AddRelativeMotion(int dx, int dy)
{
    // Motion that arrives while the pointer is free is dropped, so it cannot appear as a jump at
    // the next take.
    if (!Relative.held)
        return;
    Relative.dx += dx;
    Relative.dy += dy;
}

void ReleasePointer()
{
    if (Relative.held)
        SDL_SetRelativeMouseMode(SDL_FALSE);
    Relative = RelativeMotion{};
}

void ResetMouseState()
{
    ReleasePointer();
    Source = SystemMouse;
}

}  // namespace win
