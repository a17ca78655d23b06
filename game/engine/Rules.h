// Reading the rules at start-up and setting up a new game from the block of
// the current skill level.
#pragma once

#include <cstdint>

#include "engine/Geometry.h"
#include "engine/RulesText.h"

// The board on the screen, and the same widened by 40 pixels and cut to the
// screen.
extern ScreenRect BoardRect;
extern ScreenRect BoardRedrawRect;
// The board rectangles over the whole screen.
void ResetRulesState();

// Reads the rules text (entry 0 of ALPHA\tables.bin) and parses it; 0 on
// success, else the error code 1..16.
int32_t GetGameRules();
// New-game set-up from the block of SkillLevel: game variables with their
// clamps, unit look, board geometry, cleared board and counters, level map.
void rules2game();
// The level map of SkillLevel into MapPlane.
void LoadLevelMap();
