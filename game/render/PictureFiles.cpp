#include "render/PictureFiles.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "persist/FileStream.h"
#include "persist/Scrambler.h"

const PictureSlotEntry PictureSlot[PictureSlotCount] = {
    {"ALPHA\\font.bin", PictureRaw},
    {"", PictureNone},
    {"ALPHA\\bor10off.bmp", PictureHeightMap},
    {"ALPHA\\bor10on.bmp", PictureHeightMap},
    {"ALPHA\\bor20off.bmp", PictureHeightMap},
    {"ALPHA\\bor20on.bmp", PictureHeightMap},
    {"ALPHA\\curoff.bmp", PictureCentred},
    {"ALPHA\\curon.bmp", PictureCentred},
    {"ALPHA\\curon1.bmp", PictureCentred},
};

uint32_t DitherState = 0;

namespace {

// The multiplier and increment of GameRandom's 32-bit generator.
struct LcgStep {
    uint32_t multiplier, increment;
};
const LcgStep DitherStep = [] {
    uint32_t bits = 32;
    LcgStep s{};
    MakeLcgParameters(bits, s.multiplier, s.increment);
    return s;
}();

constexpr int32_t FileHeaderBytes = 14;
constexpr int32_t InfoHeaderBytes = 40;

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// What the game takes from a BMP's headers, and the palette of an 8-bit
// file (blue, green, red, reserved; entries the file does not hold are 0).
struct BmpFile {
    int32_t width = 0, height = 0, bits = 0;
    uint32_t dataOffset = 0;
    int64_t rowBytes = 0;
    uint8_t palette[256][4] = {};
};

// Opens and checks the headers; leaves the stream at the palette's end.
// Sizes below 1, above 2048 x 32768, and depths other than 8 and 24 are
// refused. A header cut short reads as zeros and is refused by these tests.
bool OpenBmp(FileStream& f, BmpFile& bmp)
{
    if (!f.OpenRead())
        return false;
    uint8_t head[FileHeaderBytes + InfoHeaderBytes] = {};
    f.Read(head, sizeof head);
    if (head[0] != 'B' || head[1] != 'M')
        return false;
    const uint8_t* info = head + FileHeaderBytes;
    bmp.dataOffset = Le32(head + 10);
    bmp.width = int32_t(Le32(info + 4));
    bmp.height = int32_t(Le32(info + 8));
    bmp.bits = int32_t(Le32(info + 14) & 0xFFFF);
    const int32_t coloursUsed = int32_t(Le32(info + 32));
    if (bmp.width < 1 || bmp.width > BmpMaxWidth || bmp.height < 1 || bmp.height > BmpMaxHeight)
        return false;
    if (bmp.bits != 8 && bmp.bits != 24)
        return false;
    bmp.rowBytes = (int64_t(bmp.width) * (bmp.bits / 8) + 3) & ~int64_t(3);
    if (bmp.bits == 8) {
        const int32_t entries = coloursUsed < 1 || coloursUsed > 256 ? 256 : coloursUsed;
        f.Read(bmp.palette, entries * 4);
    }
    return true;
}

// Positions the stream at stored row `row` (0 = the first row in the file).
// False when that place cannot be reached; the rows then read as zeros.
bool SeekRow(FileStream& f, const BmpFile& bmp, int32_t row)
{
    const int64_t pos = int64_t(bmp.dataOffset) + int64_t(row) * bmp.rowBytes;
    return pos <= INT32_MAX && f.Seek(int32_t(pos)) == int32_t(pos);
}

// Hands the stored rows first .. first + count - 1 to fn (row number from
// first, bytes) in file order, read a chunk at a time into a zeroed
// buffer, so that a short file shows zeros and never old bytes.
template <class RowFn>
void ReadRows(FileStream& f, const BmpFile& bmp, int32_t first, int32_t count, RowFn fn)
{
    const bool readable = SeekRow(f, bmp, first);
    const int32_t chunkRows = std::clamp(count, 1, 64);
    std::vector<uint8_t> chunk(size_t(chunkRows) * size_t(bmp.rowBytes));
    for (int32_t k = 0; k < count; k += chunkRows) {
        const int32_t n = std::min(chunkRows, count - k);
        const size_t bytes = size_t(n) * size_t(bmp.rowBytes);
        std::memset(chunk.data(), 0, bytes);
        if (readable)
            f.Read(chunk.data(), int32_t(bytes));
        for (int32_t j = 0; j < n; ++j)
            fn(k + j, chunk.data() + size_t(j) * size_t(bmp.rowBytes));
    }
}

// Blue, green and red of pixel x of a stored row.
inline void PixelColour(const BmpFile& bmp, const uint8_t* row, int32_t x, int& b, int& g, int& r)
{
    const uint8_t* p = bmp.bits == 24 ? row + 3 * x : bmp.palette[row[x]];
    b = p[0];
    g = p[1];
    r = p[2];
}

// The used part of the picture along one direction and where it goes.
struct Span {
    int32_t src, dst, count;
};
Span FitSpan(int32_t size, int32_t target, int32_t fit)
{
    if (size >= target)
        return {(size - target) / 2, 0, target};
    return {0, fit == 2 ? (target - size) / 2 : 0, size};
}

// Repeats the picture at the top left of dst (width x height) over w x h.
void TileOut(Pixel* dst, int32_t w, int32_t h, int32_t width, int32_t height)
{
    if (width < w)
        for (int32_t y = 0; y < std::min(h, height); ++y) {
            Pixel* row = dst + int64_t(y) * w;
            for (int32_t x = width; x < w; x += width)
                std::memcpy(row + x, row, size_t(std::min(width, w - x)) * sizeof(Pixel));
        }
    if (height < h)
        for (int32_t y = height; y < h; y += height)
            std::memcpy(dst + int64_t(y) * w, dst,
                        size_t(std::min(height, h - y)) * size_t(w) * sizeof(Pixel));
}

inline int Noise()
{
    DitherState = DitherState * DitherStep.multiplier + DitherStep.increment;
    return int((DitherState >> 16) & 255);
}

}  // namespace

int32_t NextDitherNoise() { return Noise(); }

void ResetDitherState() { DitherState = 0; }

int32_t ReadBmp16(const char* path, Pixel* dst, int32_t w, int32_t h, int32_t fit, int32_t tile,
                  int32_t keyThreshold, int32_t keyFlag)
{
    if (!dst || w < 1 || h < 1)
        return 0;
    FileStream f(path);
    BmpFile bmp;
    if (!OpenBmp(f, bmp))
        return 0;
    if (fit == 0 && (bmp.width != w || bmp.height != h))
        return 0;
    const Span cols = FitSpan(bmp.width, w, fit);
    const Span rows = FitSpan(bmp.height, h, fit);
    if (bmp.width < w || bmp.height < h)
        std::memset(dst, 0, size_t(w) * size_t(h) * sizeof(Pixel));

    // The used rows lie together in the file, the lowest picture row first.
    const int32_t firstStored = bmp.height - rows.src - rows.count;
    const int wr = ChannelFormat.r.width, wg = ChannelFormat.g.width, wb = ChannelFormat.b.width;
    ReadRows(f, bmp, firstStored, rows.count, [&](int32_t k, const uint8_t* row) {
        Pixel* out = dst + int64_t(rows.dst + rows.count - 1 - k) * w + cols.dst;
        for (int32_t i = 0; i < cols.count; ++i) {
            int b, g, r;
            PixelColour(bmp, row, cols.src + i, b, g, r);
            bool transparent = false;
            if (b + g + r < keyThreshold) {
                transparent = keyFlag != 0;
            } else {
                const int n = Noise();
                r = std::min(255, r + (n >> wr));
                g = std::min(255, g + (n >> wg));
                b = std::min(255, b + (n >> wb));
            }
            Pixel p = PackRgb(r, g, b);
            if (keyFlag)
                p = transparent ? 0 : p == 0 ? 1 : p;
            out[i] = p;
        }
    });
    f.Close();

    if (tile && (bmp.width < w || bmp.height < h)) {
        if (fit == 1)
            TileOut(dst, w, h, bmp.width, bmp.height);
        else if (fit != 2)
            return 0;
    }
    return 1;
}

namespace {

// Reads a BMP of exactly w x h, handing every stored row to fn(bmp, row
// number, bytes) in file order. 1 on success.
template <class RowFn>
int32_t ReadExactRows(const char* path, int32_t w, int32_t h, RowFn fn)
{
    FileStream f(path);
    BmpFile bmp;
    if (!OpenBmp(f, bmp) || bmp.width != w || bmp.height != h)
        return 0;
    ReadRows(f, bmp, 0, h, [&](int32_t k, const uint8_t* row) { fn(bmp, k, row); });
    f.Close();
    return 1;
}

}  // namespace

int32_t ReadBmp8(const char* path, uint8_t* dst, int32_t w, int32_t h)
{
    if (!dst)
        return 0;
    return ReadExactRows(path, w, h, [&](const BmpFile& bmp, int32_t y, const uint8_t* row) {
        uint8_t* out = dst + int64_t(y) * w;
        for (int32_t x = 0; x < w; ++x)
            out[x] = bmp.bits == 24 ? row[3 * x] : bmp.palette[row[x]][0];
    });
}

int32_t ReadBmp32(const char* path, uint32_t* dst, int32_t w, int32_t h)
{
    if (!dst)
        return 0;
    return ReadExactRows(path, w, h, [&](const BmpFile& bmp, int32_t k, const uint8_t* row) {
        uint32_t* out = dst + int64_t(h - 1 - k) * w;  // the lowest row is stored first
        for (int32_t x = 0; x < w; ++x) {
            int b, g, r;
            PixelColour(bmp, row, x, b, g, r);
            out[x] = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
    });
}

int32_t ReadRawFile(const char* path, void* dst, int32_t n)
{
    FileStream f(path);
    if (!f.OpenRead())
        return 0;
    const int32_t got = f.Read(dst, n);
    f.Close();
    return got > 0 ? got : 0;
}

int32_t LoadFixedPicture(void* dst, int32_t w, int32_t h, int32_t slot)
{
    if (slot < 0 || slot >= PictureSlotCount)
        return 0;
    const char* path = PictureSlot[slot].path;
    switch (PictureSlot[slot].type) {
    case PictureHeightMap:
        return ReadBmp8(path, static_cast<uint8_t*>(dst), w, h);
    case PictureCentred:
        return ReadBmp16(path, static_cast<Pixel*>(dst), w, h, 2, 0, 768, 0);
    case PictureTiled:
        return ReadBmp16(path, static_cast<Pixel*>(dst), w, h, 1, 1, 0, 0);
    case PictureRaw:
        return ReadRawFile(path, dst, w) > 0 ? 1 : 0;
    case PictureNone:
        break;
    }
    return 0;
}
