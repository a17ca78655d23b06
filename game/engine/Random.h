// The game's own random numbers. Every random choice of the game logic is a
// draw from GameRandom in a fixed order, and RandomState travels in every
// turn record, so undo, redo, a reloaded game and the demo replay the same
// units.
#pragma once

#include <cstdint>

extern uint32_t RandomState;
// Multiplier and increment of the 32-bit generator.
extern uint32_t P1;
extern uint32_t P2;
extern int32_t PickMarks[256];
// All zero, as before InitGameRandom.
void ResetRandomState();

void InitGameRandom();
// Steps RandomState and returns its upper 16 bits, 0..65535.
int32_t GameRandom();
void SetRandomState(uint32_t value);
uint32_t GetRandomState();
// a..b; a when b < a (one draw either way).
int32_t RandomInt(int32_t a, int32_t b);
// a..b, both ends included; a without a draw when a is not below b.
float RandomReal(float a, float b);
// The integer part of x, plus 1 with the probability of its fraction.
int32_t RandomRound(float x);
int32_t RandomRoundRange(float x, float y);
// A value of lo..hi not drawn before in the series that began with draw = lo.
int32_t PickUnused(int32_t draw, int32_t lo, int32_t hi);
int CompareAscending(const void* a, const void* b);
int CompareDescending(const void* a, const void* b);
