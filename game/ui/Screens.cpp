#include "ui/Screens.h"

int32_t ScreenId = ScreenNone;
