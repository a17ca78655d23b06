// The picture files the game reads: BMP pictures converted into internal
// pixels or into 8-bit height maps, raw files, and the table of fixed
// pictures loaded at start.
#pragma once

#include <cstdint>

#include "render/FrameBuffer.h"

constexpr int32_t BmpMaxWidth = 2048;
constexpr int32_t BmpMaxHeight = 32768;

// Noise of the colour dither: stepped like GameRandom once per converted
// pixel, never reset while the program runs; the noise byte is bits 16..23
// of the new state.
extern uint32_t DitherState;
int32_t NextDitherNoise();

// Reads a BMP (8 or 24 bits, at most 2048 wide) into w x h pixels (stride
// w). fit 0 asks for exactly w x h; a larger picture is cut to its centre; a
// smaller one clears dst and is placed at the top left (fit 1) or centred
// (fit 2), and with tile and fit 1 repeated over all of dst. Pixels whose
// channel sum is at least keyThreshold get the dither noise; below it they
// are packed as they are and, with keyFlag, are transparent (0), other
// pixels that pack to 0 being stored as 1. 1 on success; a refused file
// leaves dst as it was.
int32_t ReadBmp16(const char* path, Pixel* dst, int32_t w, int32_t h, int32_t fit, int32_t tile,
                  int32_t keyThreshold, int32_t keyFlag);
// Reads a BMP of exactly w x h into one byte per pixel (its blue channel),
// rows in the order they are stored. 1 on success.
int32_t ReadBmp8(const char* path, uint8_t* dst, int32_t w, int32_t h);
// Reads a BMP (8 or 24 bits) of exactly w x h into opaque 0xFFRRGGBB words,
// rows from the top, its colours as they are. 1 on success; a refused file
// leaves dst as it was.
int32_t ReadBmp32(const char* path, uint32_t* dst, int32_t w, int32_t h);
// Up to n bytes of the file; the number read, 0 when it cannot be opened.
int32_t ReadRawFile(const char* path, void* dst, int32_t n);

enum PictureType : int32_t {
    PictureHeightMap = 0,
    PictureCentred = 1,
    PictureTiled = 2,
    PictureNone = 3,
    PictureRaw = 4,
};
struct PictureSlotEntry {
    const char* path;
    PictureType type;
};
constexpr int32_t PictureSlotCount = 9;
extern const PictureSlotEntry PictureSlot[PictureSlotCount];
enum PictureSlotNumber : int32_t {
    PictureFont = 0,
    PictureBorder10Off = 2,
    PictureBorder10On = 3,
    PictureBorder20Off = 4,
    PictureBorder20On = 5,
    PictureCursorOff = 6,
    PictureCursorOn = 7,
    PictureCursorOn1 = 8,
};

// Loads a fixed picture by its type into dst: height maps and raw files as
// bytes (a raw file reads w bytes), pictures as w x h pixels. 1 on success.
int32_t LoadFixedPicture(void* dst, int32_t w, int32_t h, int32_t slot);

void ResetDitherState();
