// Small BMP files for the picture tests, in the one layout the game's
// pictures use (40-byte header, palette after it, rows bottom-up, padded to
// 4 bytes), with helpers to spoil a header field.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

using Rgb8 = std::array<uint8_t, 3>;

inline void PutLe32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char(uint8_t(v >> (8 * i)));
}

inline std::string BmpHeaders(int width, int height, int bits, int paletteEntries, int coloursUsed)
{
    std::string b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    const uint32_t offset = 54 + 4 * uint32_t(paletteEntries);
    PutLe32(b, 10, offset);
    PutLe32(b, 14, 40);
    PutLe32(b, 18, uint32_t(width));
    PutLe32(b, 22, uint32_t(height));
    b[26] = 1;
    b[28] = char(bits);
    PutLe32(b, 46, uint32_t(coloursUsed));
    return b;
}

// A 24-bit picture; colour(x, y) with y counted from the top.
inline std::string Bmp24(int width, int height, const std::function<Rgb8(int, int)>& colour)
{
    std::string b = BmpHeaders(width, height, 24, 0, 0);
    const int pad = (4 - width * 3 % 4) % 4;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb8 c = colour(x, y);
            b += char(c[2]);
            b += char(c[1]);
            b += char(c[0]);
        }
        b.append(size_t(pad), '\0');
    }
    return b;
}

// An 8-bit picture with a palette of `entries` entries (entry i: grey
// grey(i)) and colours-used field `coloursUsed`; rows in stored order.
inline std::string Bmp8Stored(int width, int height, int entries, int coloursUsed,
                              const std::function<uint8_t(int)>& grey,
                              const std::function<uint8_t(int, int)>& index)
{
    std::string b = BmpHeaders(width, height, 8, entries, coloursUsed);
    for (int i = 0; i < entries; ++i) {
        const char g = char(grey(i));
        b += g;
        b += char(g + 1);  // green and red differ, so the blue channel is the one read
        b += char(g + 2);
        b += '\0';
    }
    const int pad = (4 - width % 4) % 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            b += char(index(x, y));
        b.append(size_t(pad), '\0');
    }
    return b;
}
