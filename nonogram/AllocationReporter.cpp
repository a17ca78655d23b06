// The static report object of the allocation tracker. It is constructed before
// every other static object of the program, so it is destroyed after them all:
// memory.log is written when the process ends, after the message loop and the
// other exit routines.
#include "AllocationTracker.h"

__attribute__((init_priority(101))) static Reporter TheReporter;
