#include "ui/Screens.h"

namespace {

// The screen values with their start values, in one record so that a reset
// is one assignment.
struct ScreenValues {
    int32_t ScreenId = ScreenNone;
    int32_t LeaveGameRequest = 0;
};
constinit ScreenValues Screens;

}  // namespace

constinit int32_t& ScreenId = Screens.ScreenId;
constinit int32_t& LeaveGameRequest = Screens.LeaveGameRequest;

void ResetScreensState() { Screens = ScreenValues{}; }
