#include "persist/History.h"

// The history is not kept yet.
void game2gamestate() {}
