// Stand-ins for modules not written yet (see Placeholders.h). Each entry is
// removed when its module arrives.
#include "shell/Placeholders.h"

#include <cstring>

#include "render/Text.h"

// ---- the values above back to their start values ----
void ResetPlaceholderState()
{
    std::memset(ColorRamp, 0, sizeof ColorRamp);
}
