// A small module for the sound tests.
#pragma once

#include <vector>

#include "tools/SoundFiles.h"

// A small module for the sound tests: two channels, one instrument with a
// short looped tone, one pattern of rows with a note at its start, speed 1.
inline XmModule TinySong(int rows, uint16_t bpm = 125)
{
    XmModule m;
    m.name = "tiny";
    m.channels = 2;
    m.speed = 1;
    m.bpm = bpm;
    XmSample s;
    s.name = "tone";
    for (int i = 0; i < 64; ++i)
        s.data.push_back(int16_t(i < 32 ? 4000 : -4000));
    s.loop = true;
    s.loopStart = 0;
    s.loopLength = 64;
    XmInstrument in;
    in.name = "tone";
    in.samples.push_back(s);
    m.instruments.push_back(in);
    XmPattern p;
    p.rows = rows;
    p.cells.assign(size_t(rows * m.channels), XmCell{});
    p.cells[0] = XmCell{XmNote("C-4"), 1, 0x50, 0, 0};
    m.patterns.push_back(p);
    m.orders = {0};
    return m;
}
