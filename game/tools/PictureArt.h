// The painters of the game's pictures: each draws one kind of picture
// (border height map, cursor, cell, hole, sprite sheet, texture,
// background) in a named style, deterministically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture as a painter makes it: 24-bit colour (r, g, b per pixel) or an
// 8-bit grey height map, rows from the top.
struct Picture {
    int width = 0, height = 0;
    bool grey = false;
    std::vector<uint8_t> data;

    void Make(int w, int h, bool isGrey)
    {
        width = w;
        height = h;
        grey = isGrey;
        data.assign(size_t(w) * size_t(h) * (isGrey ? 1 : 3), 0);
    }
};

// Paints picture `kind` with its arguments (style words, numbers); false
// with a reason for an unknown kind or bad arguments.
bool PaintPicture(const std::string& kind, const std::vector<std::string>& args, Picture& out,
                  std::string& why);
