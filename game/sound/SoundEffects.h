// The game's sound effects by index.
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

// Plays effect k when sound is on.
void PlaySoundEffect(int32_t k);
