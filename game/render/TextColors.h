// The 80 text colours (red %, green %, blue %, shading profile) and the
// shading profiles: per profile a normal and a highlighted half of nine
// intensities (percent) for the shade codes 1..9 of the built font.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t TextColorCount = 80;
constexpr int32_t TextColorWords = 4 * TextColorCount;  // words 0..319 of DisplaySettings
constexpr int32_t ShadeProfileCount = 13;               // profiles 0..12; unused ones stay 0

constexpr int32_t ShadeProfiles[ShadeProfileCount][2][9] = {
    {{0, 0, 0, 0, 100, 0, 0, 0, 0}, {100, 100, 100, 100, 0, 100, 100, 100, 100}},
    {{20, 20, 20, 20, 80, 20, 20, 20, 20}, {80, 80, 80, 80, 20, 80, 80, 80, 80}},
    // Profiles 2 and 3 light the glyph from the upper left; half 1 presses it.
    {{20, 30, 40, 50, 70, 75, 85, 95, 100}, {100, 95, 85, 75, 70, 50, 40, 30, 20}},
    {{0, 10, 20, 30, 50, 60, 70, 80, 90}, {90, 80, 70, 60, 50, 30, 20, 10, 0}},
    {},
    {},
    {{100, 100, 100, 100, 50, 100, 100, 100, 100}, {100, 100, 100, 100, 50, 100, 100, 100, 100}},
    {},
    {},
    {{100, 100, 100, 100, 100, 50, 100, 50, 50}, {100, 100, 100, 100, 100, 50, 100, 50, 50}},
    {},
    {},
    {{50, 50, 100, 50, 100, 50, 100, 50, 50}, {50, 50, 100, 50, 100, 50, 100, 50, 50}},
};

constexpr std::array<int32_t, TextColorWords> MakeTextColorTable()
{
    constexpr int32_t Hues[7][3] = {{100, 70, 0},  {100, 30, 10}, {20, 100, 20}, {20, 50, 100},
                                    {100, 100, 0}, {100, 40, 100}, {0, 100, 100}};
    constexpr int32_t Primaries[3][3] = {{100, 0, 0}, {0, 100, 0}, {0, 0, 100}};
    std::array<int32_t, TextColorWords> t{};
    auto set = [&t](int32_t colour, int32_t r, int32_t g, int32_t b, int32_t profile) {
        t[4 * colour] = r;
        t[4 * colour + 1] = g;
        t[4 * colour + 2] = b;
        t[4 * colour + 3] = profile;
    };
    for (int32_t i = 0; i < 3; ++i)
        set(i, 100, 100, 100, i);
    for (int32_t i = 0; i < 7; ++i) {
        set(3 + i, Hues[i][0], Hues[i][1], Hues[i][2], 2);
        set(11 + i, Hues[i][0], Hues[i][1], Hues[i][2], 3);
    }
    set(10, 80, 80, 80, 3);
    for (int32_t i = 0; i < 3; ++i) {
        set(18 + i, Primaries[i][0], Primaries[i][1], Primaries[i][2], 2);
        set(21 + i, Primaries[i][0], Primaries[i][1], Primaries[i][2], 3);
    }
    for (int32_t k = 0; k <= 10; ++k)
        set(24 + k, 10 * k, 50 + 5 * k, 100, 2);
    for (int32_t k = 9; k >= 1; --k)
        set(35 + 9 - k, 10 * k, 50 + 5 * k, 100, 2);
    for (int32_t i = 0; i < 3; ++i)
        set(44 + i, 100, 100, 100, 6 + 3 * i);
    for (int32_t i = 0; i < 21; ++i)
        set(47 + i, Hues[i / 3][0], Hues[i / 3][1], Hues[i / 3][2], 6 + 3 * (i % 3));
    set(68, 64, 64, 64, 3);
    set(69, 80, 80, 80, 3);
    set(70, 100, 100, 100, 3);
    set(71, 100, 100, 100, 2);
    set(72, 100, 100, 85, 3);
    return t;
}
