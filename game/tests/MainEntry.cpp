// The program's entry point built into the tests under another name, so that
// a test runs exactly the start-up the program runs.
#define main TessaranMain
#include "main.cpp"
#undef main
