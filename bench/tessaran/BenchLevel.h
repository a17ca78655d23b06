// rules2game for level 0 from the given key lines on a 32 x 24 board of
// 20-pixel cells; the game's random numbers ready.
#pragma once

#include <cstdlib>
#include <string>

#include "engine/Board.h"
#include "engine/Random.h"
#include "engine/Rules.h"

inline void SetUpLargestBoard(const std::string& lines)
{
    std::string text = "quorvane{\r\nparserver=10;\r\nlevelnum=0;\r\nhnumpoles=32;\r\nvnumpoles=24;\r\n"
                       "horlenpole=20;\r\nverlenpole=20;\r\n";
    for (char ch : lines) {
        if (ch == '\n')
            text += '\r';
        text += ch;
    }
    text += "quorvane}\r\n";
    if (ParseRulesCopy(text.data(), text.size()) != 0)
        std::abort();
    SkillLevel = 0;
    rules2game();
    InitGameRandom();
}
