// The parts of libmikmod 3.3.11 an output driver needs that its installed
// header leaves out: the sample loader the library hands a driver, the tempo
// it sets and the player hook it calls. The static archive exports them;
// the game links that archive, whose version the header must match.
#pragma once

#include <mikmod.h>

static_assert(LIBMIKMOD_VERSION == 0x03030B, "the driver is written against libmikmod 3.3.11");

extern "C" {

// One sample on its way from a module or WAV file to the driver.
struct SAMPLOAD {
    SAMPLOAD* next;
    ULONG length, loopstart, loopend;
    UWORD infmt, outfmt;
    int scalefactor;
    SAMPLE* sample;
    MREADER* reader;
};

// Ask the loader for signed and for 16-bit data.
void SL_SampleSigned(SAMPLOAD* s);
void SL_Sample8to16(SAMPLOAD* s);
// Reads length samples into buffer; 0 on success.
BOOL SL_Load(void* buffer, SAMPLOAD* s, ULONG length);

// The tempo the player asks for, in beats per minute.
extern UWORD md_bpm;
// The hook the driver calls at every player tick.
extern MikMod_player_t md_player;
}

// The largest sample the library itself accepts, in samples.
constexpr ULONG MikmodMaxSampleSize = 0x10000000;
// The library's full volume for a voice.
constexpr UWORD MikmodFullVoiceVolume = 256;
// The library's tempo range.
constexpr int32_t MikmodTempoMin = 32, MikmodTempoMax = 255;
