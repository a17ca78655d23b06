#include "engine/DragActions.h"

// Explosions are not made yet.
void ExplodeArea() {}
