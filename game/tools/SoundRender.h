// The game's sound system run on the offline device in virtual time: the
// voice driver's timer fires as virtual milliseconds pass and the device
// mixes exactly the frames of each millisecond, so a render depends on
// nothing but its input. For the sound check tool, tests and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <mikmod.h>

// Offline device, virtual timer, then SoundSystemInit; true when the game's
// own driver runs. The current folder must hold SOUNDS/ and MUSIC/.
bool StartOfflineSound();
// Shuts the sound system down and puts device and timer back to normal.
void StopOfflineSound();

class OfflineClock {
public:
    // Moves virtual time on by ms and mixes what plays meanwhile, appended
    // to out as stereo frames.
    void Render(uint32_t ms, std::vector<int16_t>& out);
    uint64_t elapsedMs = 0;
};

// Plays a module from Player_Load for ms of virtual time as the game plays
// a song (its music on voices 0..29), then frees it; what came out.
std::vector<int16_t> PlayModule(MODULE* module, OfflineClock& clock, uint32_t ms);

// Voices cut while they sound: a stop of a playing buffer (the driver stops
// one to restart its voice or at a song change) above -50 dBFS is heard as
// a click.
constexpr float CutLimit = 0.00316f;

struct CutCounter {
    std::vector<double> at;  // seconds into the render
    float loudest = 0;       // share of full scale
};

// OfflineClock::Render, counting the cuts on the way.
void RenderCountingCuts(OfflineClock& clock, uint32_t ms, std::vector<int16_t>& out, CutCounter& cuts);

struct Levels {
    uint32_t frames = 0;
    double peak = 0;       // of full scale
    double rms = 0;        // of full scale
    double dc = 0;         // mean, of full scale
    int64_t clipped = 0;   // samples at the 16-bit limits
    double maxStep = 0;    // largest change between neighbouring samples, of full scale
};

// Both channels of stereo frames from frame first to frame last (exclusive).
Levels Measure(const std::vector<int16_t>& stereo, size_t first = 0, size_t last = SIZE_MAX);
// dB of full scale (-200 for silence).
double Decibels(double share);
