#include "ui/Input.h"

BoardCell CursorCell = {0, 0};
int32_t CursorOnBoard = 0;
BoardCell ScrollStep = {0, 0};
PixelPoint DragPixels = {1 << 30, 1 << 30};
BoardCell DragStep = {0, 0};
int32_t LeftPressed = 0, LeftReleased = 0, RightPressed = 0, RightReleased = 0;
int32_t PendingUndo = 0;
int32_t PendingRedo = 0;
