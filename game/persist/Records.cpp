#include "persist/Records.h"

// The records table is not kept yet.
void AddRecord() {}
