// The game's window and display: the video mode and its internal pixel
// layout, the conversion tables and palette of the display copy, the copy of
// the presented buffer to the screen, and the switches between window and
// full screen and between video modes.
#pragma once

#include <cstdint>

#include "platform/DirectDraw.h"
#include "platform/Window.h"
#include "render/FrameBuffer.h"

constexpr int32_t VideoModeDepths[4] = {8, 16, 24, 32};

// The display values (they name fields of one record of the display).
extern int32_t& VideoMode;    // 0..3: 8, 16, 24, 32 bits per pixel
extern int32_t& Windowed;     // 1 in a 640 x 480 window, 0 full screen
extern int32_t& WantedDepth;  // bits per pixel asked for, 0 = the desktop's
extern win::Handle& GameWindow;
extern dd::DirectDraw*& FirstDirectDraw;
extern dd::DirectDraw2*& DisplayDevice;
extern dd::Surface*& PrimarySurface;
extern dd::Palette*& ScreenPalette;
extern int32_t& DisplayDepth;
extern int32_t& BlitKind;  // display bytes per pixel, 1..4
extern int32_t& PaletteInUse;
extern int32_t (&DisplayChannelShifts)[3];  // red, green, blue in 24/32 bits
// Bit i of the internal pixel: "r"/"g"/"b" the lowest bit of a channel,
// "R"/"G"/"B" a further bit, "*" none. Sixteen characters, no terminator.
extern char (&PixelLayout)[4][16];
extern char (&SavedPixelLayout)[4][16];

extern const char* const GameWindowClassName;  // "QuorvaneClass"
extern const char* const GameWindowTitle;      // "Tessaran"

int32_t SetVideomode(void* instance, int32_t showMode);
uint32_t InitDirectDraw();
uint32_t CreateScreenSurface();
uint32_t RecreateDirectDraw();
void SetWindowedMode(int32_t windowed);
int32_t SwitchVideoMode(int32_t newMode, int32_t oldMode);
int32_t BlitToScreen(const Pixel* buffer, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void ReleaseDevices();
void ReleaseDirectDraw();

int32_t PixelMasksValid(int32_t depth, int32_t rPos, int32_t rWidth, int32_t gPos, int32_t gWidth,
                        int32_t bPos, int32_t bWidth);
int32_t LowestSetBit(uint32_t mask);
int32_t HighestSetBit(uint32_t mask);
void MakeLayoutString(int32_t rPos, int32_t rWidth, int32_t gPos, int32_t gWidth, int32_t bPos,
                      int32_t bWidth, char* destination);
struct LayoutChannels {
    int32_t rPos, rWidth, gPos, gWidth, bPos, bWidth;
};
LayoutChannels ParseLayoutString(const char* layout);
void SetPixelLayout(int32_t rPos, int32_t rWidth, int32_t gPos, int32_t gWidth, int32_t bPos,
                    int32_t bWidth);
void ApplyPixelLayout(int32_t mode);
void ResetPixelLayout(int32_t mode);
void BuildConversionTables(int32_t mode);
void BuildScreenPalette(dd::PaletteEntry* entries);

// The window's place for the screen size: (x, y, width, height).
struct WindowPlace {
    int32_t x, y, width, height;
};
WindowPlace GameWindowPlace(int32_t screenWidth, int32_t screenHeight, int32_t windowed);

// Sound output started by SetVideomode and not yet shut down.
extern int32_t& SoundOutputStarted;

// Releases the display and the sound output and puts every display value
// back to its start value (the window itself is the platform's to close).
void ResetDisplayState();
