// BMP files as the game's readers take them: a 14-byte file header, a
// 40-byte information header, the palette right after it, positive height
// (rows stored bottom-up), no compression, rows padded to 4 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A 24-bit picture from rows of r, g, b bytes, the top row first.
bool WriteBmp24(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
// An 8-bit grey picture (palette entry i = grey i) from bytes given in the
// order they are stored in the file.
bool WriteBmp8Stored(const std::string& path, int width, int height, const std::vector<uint8_t>& stored);
// Writes beside the target and renames over it; false when any step fails.
bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes);
