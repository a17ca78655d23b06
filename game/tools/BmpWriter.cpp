/*
 * Builds a complete BMP image in memory, then puts it on disk in one go. Both picture writers
 * refuse a buffer whose size doesn't match the dimensions, start from the bytes of Headers, append
 * padded pixel rows and pass the result to WriteFileReplacing. That function touches the target
 * path only once the temporary file is fully written and closed.
 */
#include "tools/BmpWriter.h"

#include <cstdio>
#include <filesystem>

namespace {

// Low byte first, whatever the host's byte order: 0x0102 goes out as 02 01.
void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

std::vector<uint8_t> Headers(int width, int height, int bits, int paletteEntries)
{
    // Rounds up to a multiple of 4. Width 5 at 24 bits: 15 + 3 = 18, masked to 16. The pad
    // computed by the callers must agree with this.
    const uint32_t row = (uint32_t(width) * uint32_t(bits / 8) + 3) & ~3u;
    const uint32_t offset = 54 + 4 * uint32_t(paletteEntries);
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, offset + row * uint32_t(height));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put16(b, 1);
    Put16(b, uint32_t(bits));
    Put32(b, 0);  // no compression
    Put32(b, row * uint32_t(height));
    Put32(b, 2835);  // 72 dots per inch
    Put32(b, 2835);
    Put32(b, uint32_t(paletteEntries));
    Put32(b, 0);
    return b;
}

}  // namespace

bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temp = path + ".new";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show up only here.
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool WriteBmp24(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb)
{
    if (width < 1 || height < 1 || rgb.size() != size_t(width) * size_t(height) * 3)
        return false;
    std::vector<uint8_t> b = Headers(width, height, 24, 0);
    // The outer % 4 turns a pad of 4 into 0 when the row already fits, as with width 4 (12 bytes).
    const size_t pad = (4 - size_t(width) * 3 % 4) % 4;
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* p = rgb.data() + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; ++x, p += 3) {
            b.push_back(p[2]);
            b.push_back(p[1]);
            b.push_back(p[0]);
        }
        b.insert(b.end(), pad, 0);
    }
    return WriteFileReplacing(path, b);
}

bool WriteBmp8Stored(const std::string& path, int width, int height, const std::vector<uint8_t>& stored)
{
    if (width < 1 || height < 1 || stored.size() != size_t(width) * size_t(height))
        return false;
    std::vector<uint8_t> b = Headers(width, height, 8, 256);
    for (int i = 0; i < 256; ++i) {
        b.push_back(uint8_t(i));
        b.push_back(uint8_t(i));
        b.push_back(uint8_t(i));
        b.push_back(0);
    }
    const size_t pad = (4 - size_t(width) % 4) % 4;
    // No flip here: the first row given becomes the bottom of the picture.
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = stored.data() + size_t(y) * size_t(width);
        b.insert(b.end(), p, p + width);
        b.insert(b.end(), pad, 0);
    }
    return WriteFileReplacing(path, b);
}
