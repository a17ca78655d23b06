// Input values of the pass that the game logic reads.
#pragma once

#include <cstdint>

struct CellStep {
    int32_t column;
    int32_t row;
};

// Cell steps of the cursor while the right button is held.
extern CellStep ScrollStep;
// Undo and redo asked for by keys, turned into requests once per pass.
extern int32_t PendingUndo;
extern int32_t PendingRedo;
