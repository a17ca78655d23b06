// The once-per-pass present: the mouse cursor drawn on top, the changed
// rectangles (or the whole screen) copied to the display, the screenshot
// file and the frame-rate meter.
#pragma once

#include <cstdint>

#include "engine/Geometry.h"
#include "render/FrameBuffer.h"

// The game's own mouse cursor, drawn into the presented buffer only between
// the cursor steps of ScreenUpdate.
constexpr int CursorSize = 16;
extern int32_t& CursorVisible;
extern PixelPoint& CursorPos;
extern ScreenRect& CursorRect;          // (x - 8, y - 8, x + 7, y + 7)
extern ScreenRect& PreviousCursorRect;  // the same in the pass before
// Three pictures: 0 normal, 1 left button, 2 right button; 0 is transparent.
extern Pixel (&CursorImage)[3][CursorSize * CursorSize];
extern Pixel (&CursorSaveArea)[CursorSize * CursorSize];

extern int32_t& ScreenshotRequest;
extern int32_t& ScreenshotCounter;

extern int32_t& FpsMeterOn;
struct FpsMeterState {
    double lastTime;      // microseconds, kept from the previous call
    double totalTime;     // T
    int32_t passes;       // R
    double drawTime;      // D
    int32_t drawPasses;   // B
    int32_t passesPerSecond;
    int32_t framesPerSecond;
};
extern FpsMeterState& FpsMeter;
// The values above (fields of one record of the present) back to their
// start values.
void ResetPresentState();

void ScreenUpdate();
int32_t CursorShape();
void SaveUnderCursor();
void DrawCursor(int32_t shape);
void RestoreUnderCursor();

// Writes the buffer to TessClass<n>.bmp with the next counter value; true
// when the file was written.
bool SaveScreenshot(const Pixel* buffer);
// The 921,654 bytes of such a file.
constexpr int ScreenshotBytes = 54 + ScreenWidth * ScreenHeight * 3;
void BuildScreenshot(const Pixel* buffer, uint8_t* out);

void FpsTick(int32_t drawn);
void DrawFps(int32_t drawn, double dt);
