#include "ui/Screens.h"

int32_t ScreenId = ScreenNone;
int32_t LeaveGameRequest = 0;
