#include "sound/SoundEffects.h"

// Sound output does not exist yet: effects are silent.
void PlaySoundEffect(int32_t) {}
