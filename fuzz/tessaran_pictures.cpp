// The BMP readers as the game loads its pictures: the first byte picks the
// load (height maps of the three sizes, cursors, the three sprite sheets,
// a tiled background, the centred and the refused tiling, the full-colour
// program icon) and, in bit 4,
// the 3-3-2 pixel layout of the 8-bit mode; the rest is the file. What a
// load accepts goes on as the game uses it (border tiles, the 24-pixel
// sprite copies and their run masks).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TessaranFuzz.h"
#include "render/Display.h"
#include "render/PictureFiles.h"
#include "render/Skins.h"
#include "render/UnitSprites.h"

namespace {

std::string InputFile;

enum Reader { HeightMap, Internal, FullColour };
struct Load {
    const char* seed;  // a file of the data tree that this load reads
    Reader reader;
    int w, h, fit, tile, threshold, key;
};
const Load Loads[] = {
    {"ALPHA/FIELDS0/_default.bmp", HeightMap, 40, 40, 0, 0, 0, 0},
    {"ALPHA/bor10on.bmp", HeightMap, 50, 50, 0, 0, 0, 0},
    {"ALPHA/bor20off.bmp", HeightMap, 100, 100, 0, 0, 0, 0},
    {"ALPHA/curon.bmp", Internal, 16, 16, 2, 0, 768, 0},
    {"UNITS/PIECES/_default.bmp", Internal, 32, 384, 2, 0, 1, 1},
    {"UNITS/JOKERS/_default.bmp", Internal, 32, 96, 2, 0, 1, 1},
    {"UNITS/STOUNS/_default.bmp", Internal, 32, 32, 2, 0, 1, 1},
    {"TEXTURES/_default.bmp", Internal, 640, 480, 1, 1, 0, 0},
    {"ALPHA/curoff.bmp", Internal, 640, 480, 2, 1, 0, 0},
    {"ALPHA/curon1.bmp", Internal, 640, 480, 3, 1, 0, 0},
    {"ALPHA/icon.bmp", FullColour, 48, 48, 0, 0, 0, 0},
};
constexpr size_t LoadCount = sizeof Loads / sizeof Loads[0];

std::string ReadWhole(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

// Reads into a buffer filled with a marker; true when the reader accepts
// the file, and a refused file must leave every marker in place.
template <typename T, typename Read>
bool ReadIntoFilled(std::vector<T>& buffer, size_t count, T marker, Read read)
{
    buffer.assign(count, marker);
    if (read(buffer.data()) == 1)
        return true;
    for (T v : buffer)
        FUZZ_CHECK(v == marker);  // a refused file changes nothing
    return false;
}

}  // namespace

void FuzzSetUp()
{
    FreshState();
    InputFile = "picture-" + std::to_string(getpid()) + ".bmp";  // in the current directory
    FuzzDefaultFlags.push_back("-max_len=1000000");
}

// Each load with the picture of the data tree it reads, in both layouts.
void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    for (size_t i = 0; i < LoadCount; ++i) {
        const std::string file = ReadWhole(std::string(TESSARAN_DATA_DIR) + "/" + Loads[i].seed);
        FUZZ_CHECK(!file.empty());
        for (int layout : {0, 0x10})
            seeds.Add("load" + std::to_string(i) + (layout ? "-332" : ""), char(i | layout) + file);
    }
    for (const char* word : {"BM", "\x28\x00\x00\x00", "\x18\x00", "\x08\x00", "\x36\x04\x00\x00", "\xff\xff\xff\xff"})
        seeds.AddWord(word);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FreshState();
    const Load& load = Loads[(data[0] & 15) % LoadCount];
    if (data[0] & 0x10)
        SetPixelLayout(13, 3, 8, 3, 3, 2);
    else
        SetPixelLayout(11, 5, 5, 6, 0, 5);
    FILE* f = std::fopen(InputFile.c_str(), "wb");
    FUZZ_CHECK(f && std::fwrite(data + 1, 1, size - 1, f) == size - 1 && std::fclose(f) == 0);

    const size_t pixels = size_t(load.w) * size_t(load.h);
    if (load.reader == FullColour) {
        static std::vector<uint32_t> colours;
        if (ReadIntoFilled(colours, pixels, 0xA5A5A5A5u, [&](uint32_t* dst) {
                return ReadBmp32(InputFile.c_str(), dst, load.w, load.h);
            }))
            for (uint32_t v : colours)
                FUZZ_CHECK(v >> 24 == 0xFF);  // opaque
        return 0;
    }
    if (load.reader == HeightMap) {
        static std::vector<uint8_t> map;
        if (ReadIntoFilled(map, pixels, uint8_t(0xA5), [&](uint8_t* dst) {
                return ReadBmp8(InputFile.c_str(), dst, load.w, load.h);
            }) && load.w != 40) {
            static uint8_t tiles[25 * 20 * 20];
            CutTiles(tiles, map.data(), load.w / 5);
        }
        return 0;
    }
    static std::vector<Pixel> px;
    px.assign(pixels, 0xA5A5);
    if (ReadBmp16(InputFile.c_str(), px.data(), load.w, load.h, load.fit, load.tile, load.threshold, load.key) != 1)
        return 0;
    if (load.key) {
        static std::vector<Pixel> small;
        small.assign(pixels * 9 / 16, 0);
        ShrinkSprites(small.data(), px.data(), load.w, load.h);
        SpriteMask mask;
        for (int k = 0; k < load.h / LargeSprite; ++k) {
            MakeSpriteMask(mask, px.data() + size_t(k) * LargeSprite * LargeSprite, LargeSprite, LargeSprite);
            for (const SpriteMaskRow& row : mask.row)
                FUZZ_CHECK(row.runs >= 0 && row.runs <= 5);
            MakeSpriteMask(mask, small.data() + size_t(k) * SmallSprite * SmallSprite, SmallSprite, SmallSprite);
        }
    }
    return 0;
}
