// The best-records table.
#pragma once

// Enters the game that just ended into the records table.
void AddRecord();
