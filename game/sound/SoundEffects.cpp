/*
 * Maps effect numbers to samples and plays them. LoadSoundEffects fills SoundState.EffectSample in
 * the order of the table, so one number selects both a sample and its rate. PlaySoundEffect notes
 * the request first and hands it to PlayEffectOnVoice only if it can sound, so an empty slot
 * leaves it noted but silent.
 */
#include "sound/SoundEffects.h"

#include <algorithm>
#include <vector>

#include "platform/MessageBox.h"
#include "shell/Shell.h"
#include "sound/SoundManager.h"
#include "platform/TestHooks.h"

const SoundEffectEntry SoundEffectTable[SoundEffectSlots] = {
    {"menuon.wav", 22050},   {"menuoff.wav", 22050},  {"newgame.wav", 22050}, {"error.wav", 11025},
    {"unitborn.wav", 22050}, {"unitbor1.wav", 22050}, {"unitjump.wav", 22050}, {"unitfly.wav", 22050},
    {"unitdrop.wav", 22050}, {"explosio.wav", 22050}, {"disappea.wav", 22050}, {"lose.wav", 8000},
    {"top123.wav", 11025},   {"scoreup.wav", 22050},  {"", 0},                {"", 0},
};

namespace {

constexpr int32_t RecordedEffectsMax = 256;
int32_t RecordedEffect[RecordedEffectsMax];
int32_t RecordedEffectCount = 0;

constexpr const char* StandByEffect = "nosound.wav";

}  // namespace

std::vector<int32_t> RequestedEffects()
{
    return std::vector<int32_t>(RecordedEffect, RecordedEffect + std::min(RecordedEffectCount, RecordedEffectsMax));
}

void ResetRequestedEffects() { RecordedEffectCount = 0; }

void PlaySoundEffect(int32_t k)
{
    // Requests are noted even with sound off or k out of range; past 256 only the count grows,
    // which RequestedEffects caps.
    if (RecordedEffectCount < RecordedEffectsMax)
        RecordedEffect[RecordedEffectCount] = k;
    ++RecordedEffectCount;
    if (SoundOn == 1 && k >= 0 && k < SoundEffectSlots && SoundState.EffectSample[k])
        PlayEffectOnVoice(k);
}

void PlayEffectOnVoice(int32_t k)
{
    // A toggle of 1 becomes 2 and gives voice 30; the next call turns it back to 1 and gives voice
    // 31.
    const int32_t t = SoundState.EffectVoiceToggle == 1 ? 2 : 1;
    SoundState.EffectVoiceToggle = t;
    const SBYTE voice = SBYTE(32 - t);
    Voice_SetVolume(voice, 256);
    Voice_SetPanning(voice, PAN_CENTER);
    Voice_SetFrequency(voice, SoundEffectTable[k].rate);
    Voice_Play(voice, SoundState.EffectSample[k], 0);
}

void LoadSoundEffects()
{
    int32_t i = 0;
    // The first empty name ends the loop, so named entries must stand without gaps; with this
    // table i ends at 14.
    for (; i < SoundEffectSlots && SoundEffectTable[i].name[0] != 0; ++i) {
        const char* name = SoundEffectTable[i].name;
        SAMPLE* s = SoundPath(name);
        if (!s)
            s = SoundPath(StandByEffect);
        if (!s) {
            // Trying the effect's own file again makes MikMod_errno tell of that file, not of
            // nosound.wav, in the box below.
            s = SoundPath(name);
            SoundState.EffectSample[i] = s;
            if (MessageBoxOkCancel("Wavload error in file %s\n%s\n", name, MikMod_strerror(MikMod_errno)) != win::IDOK)
                EndProgramFromSoundBox();
            continue;
        }
        SoundState.EffectSample[i] = s;
    }
    SoundState.EffectCount = i;
}
