// Building small rules texts for tests: lines joined with CR LF.
#pragma once

#include <cstring>
#include <string>

#include "engine/RulesText.h"

inline std::string Crlf(const std::string& lf)
{
    std::string out;
    for (char ch : lf) {
        if (ch == '\n')
            out += '\r';
        out += ch;
    }
    return out;
}

// The header, then the given lines (written with "\n").
inline std::string RulesWith(const std::string& body) { return Crlf("quorvane{\nparserver=10;\n" + body); }

// Parses text as GetGameRules would from its zero-filled buffer.
inline int32_t Parse(const std::string& text) { return ParseRulesCopy(text.data(), text.size()); }

inline float SlotReal(int32_t level, int32_t slot)
{
    float f;
    std::memcpy(&f, &LevelBlock[level][slot], sizeof f);
    return f;
}
