// A font whose every printable character is one glyph pixel at a place of
// its own (row c mod 16, column c / 16 - 2 of the 8 x 16 glyph), so that a
// test can read drawn text back from the screen and tell its colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/FrameBuffer.h"
#include "render/Text.h"

inline void UseReadBackFont()
{
    std::vector<uint8_t> bytes(FontFileBytes, 0);
    for (int c = 33; c < 128; ++c)
        bytes[size_t(16 * c + (c & 15))] = uint8_t(0x80 >> ((c >> 4) - 2));
    BuildFont(bytes.data());
    BuildTextColors();
}

// The n characters drawn with their top left at (x, y) of an image of the
// given width, read by the glyph pixel of shade half (0 or 1) of colour;
// a cell without such a pixel reads as a blank.
inline std::string ReadText(const Pixel* image, int width, int x, int y, int n, int colour, int half = 0)
{
    const Pixel glyph = ColorRamp[colour][10 * half + 5];
    std::string text;
    for (int i = 0; i < n; ++i) {
        char c = ' ';
        for (int k = 0; k < 16; ++k)
            for (int j = 0; j < 6; ++j)
                if (image[(y + k + 2) * width + x + TextCellWidth * i + j + 1] == glyph)
                    c = char(((j + 2) << 4) | k);
        text += c;
    }
    return text;
}
