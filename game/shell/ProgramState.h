// The one reset of the game's program-wide state. Each module that keeps
// program-wide values has its own Reset...State(); ResetProgramState calls
// every one of them, so that the whole program is as it was before its
// first start-up step (the tests begin every test with it). A module that
// adds program-wide values adds its reset here.
#pragma once

void ResetProgramState();
