#include "ui/Input.h"

CellStep ScrollStep = {0, 0};
int32_t PendingUndo = 0;
int32_t PendingRedo = 0;
