// The game's sound effects: the table of effect files with their rates,
// their loading and playing them on the two effect voices.
#pragma once

#include <cstdint>

enum SoundEffect : int32_t {
    SoundMenuOn = 0,
    SoundMenuOff = 1,
    SoundNewGame = 2,
    SoundError = 3,
    SoundUnitBorn = 4,
    SoundUnitBorn1 = 5,
    SoundUnitJump = 6,
    SoundUnitFly = 7,
    SoundUnitDrop = 8,
    SoundExplosion = 9,
    SoundDisappear = 10,
    SoundLose = 11,
    SoundTop123 = 12,
    SoundScoreUp = 13,
};

constexpr int32_t SoundEffectSlots = 16;
constexpr int32_t SoundEffectCount = 14;

struct SoundEffectEntry {
    char name[16];  // file in SOUNDS\, zero-filled; empty for an unused slot
    uint16_t rate;  // Hz
};
extern const SoundEffectEntry SoundEffectTable[SoundEffectSlots];

// Plays effect k when sound is on and the effect is loaded.
void PlaySoundEffect(int32_t k);
// Plays effect k on the effect voices 30 and 31 in turn, 30 first: two can
// sound at once, a third cuts the older one.
void PlayEffectOnVoice(int32_t k);
// Loads every named slot of the table; a missing effect takes nosound.wav,
// and when that fails too a box asks whether to go on.
void LoadSoundEffects();
// Forgets the effects asked for so far (part of ResetSoundState).
void ResetRequestedEffects();
