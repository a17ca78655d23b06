/*
 * Puts the finished picture on the display once per pass, with the mouse cursor laid over it for a
 * moment. ScreenUpdate is the driver: it saves the pixels under the cursor, draws the cursor,
 * copies the dirty rectangles or the whole screen, writes a requested screenshot, and puts the
 * saved pixels back. The presented buffer is therefore without a cursor between passes. The last
 * drawn cursor shape is kept in DisplaySettings, while the rest of the state lives in one record
 * reached through references.
 */
#include "render/Present.h"

#include <cstdio>
#include <cstring>

#include "persist/FileStream.h"
#include "render/Display.h"
#include "render/DirtyRects.h"
#include "render/DisplaySettings.h"
#include "render/Text.h"
#include "shell/Clock.h"
#include "ui/Input.h"
#include "ui/Screens.h"

namespace {

// The present's values with their start values, in one record so that a
// reset is one assignment.
struct PresentValues {
    int32_t CursorVisible = 0;
    PixelPoint CursorPos = {320, 240};
    ScreenRect CursorRect = {312, 232, 327, 247};
    ScreenRect PreviousCursorRect = {312, 232, 327, 247};
    Pixel CursorImage[3][CursorSize * CursorSize] = {};
    Pixel CursorSaveArea[CursorSize * CursorSize] = {};
    int32_t ScreenshotRequest = 0;
    int32_t ScreenshotCounter = 1;
    int32_t FpsMeterOn = 0;
    FpsMeterState FpsMeter = {0.0, 0.0, 0, 0.0, 0, 0, 0};
};
constinit PresentValues Presenting;

}  // namespace

// The references bind to the record's fields during constant initialisation, so code in other
// files can use them even before dynamic initialisers have run.
constinit int32_t& CursorVisible = Presenting.CursorVisible;
constinit PixelPoint& CursorPos = Presenting.CursorPos;
constinit ScreenRect& CursorRect = Presenting.CursorRect;
constinit ScreenRect& PreviousCursorRect = Presenting.PreviousCursorRect;
constinit Pixel (&CursorImage)[3][CursorSize * CursorSize] = Presenting.CursorImage;
constinit Pixel (&CursorSaveArea)[CursorSize * CursorSize] = Presenting.CursorSaveArea;
constinit int32_t& ScreenshotRequest = Presenting.ScreenshotRequest;
constinit int32_t& ScreenshotCounter = Presenting.ScreenshotCounter;
constinit int32_t& FpsMeterOn = Presenting.FpsMeterOn;
constinit FpsMeterState& FpsMeter = Presenting.FpsMeter;

// Assigns into the record, so the references stay valid. The screenshot counter goes back to 1 as
// well, so later screenshots reuse earlier file names.
void ResetPresentState() { Presenting = PresentValues{}; }

namespace {

bool SameRect(const ScreenRect& a, const ScreenRect& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

void CopyWholeScreen(const Pixel* screen)
{
    BlitToScreen(screen, 0, 0, ScreenWidth - 1, ScreenHeight - 1);
}

}  // namespace

// The released flags count like held buttons, and left wins when both sides are set.
int32_t CursorShape()
{
    if (LeftButtonDown || LeftReleased)
        return 1;
    if (RightButtonDown || RightReleased)
        return 2;
    return 0;
}

void SaveUnderCursor()
{
    CopyRect(CursorSaveArea, 0, 0, CursorSize, BufferTable.slot[SlotPresented], CursorRect.x0,
             CursorRect.y0, CursorRect.x1, CursorRect.y1, ScreenWidth, ScreenHeight, CursorSize);
}

void DrawCursor(int32_t shape)
{
    if (shape < 0 || shape > 2)
        shape = 0;
    Pixel* screen = BufferTable.slot[SlotPresented];
    int32_t x0 = CursorRect.x0, y0 = CursorRect.y0, x1 = CursorRect.x1, y1 = CursorRect.y1;
    if (!ClipRect(x0, y0, x1, y1, 0, 0, ScreenWidth - 1, ScreenHeight - 1))
        return;
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            // The image index starts from the unclipped corner. With CursorRect.x0 at -8, the
            // first visible x is 0 and takes image column 8, so the cursor is cut off at the edge
            // and not shifted.
            const Pixel p = CursorImage[shape][(x - CursorRect.x0) + CursorSize * (y - CursorRect.y0)];
            if (p)
                screen[y * ScreenWidth + x] = p;
        }
}

// CursorRect must still be what it was in SaveUnderCursor, because the save area does not record
// where its pixels came from.
void RestoreUnderCursor()
{
    CopyRect(BufferTable.slot[SlotPresented], CursorRect.x0, CursorRect.y0, ScreenWidth,
             CursorSaveArea, 0, 0, CursorSize - 1, CursorSize - 1, CursorSize, CursorSize,
             ScreenHeight);
}

void ScreenUpdate()
{
    if (DisplaySettings[WordOptimise] == 0)
        FullRedrawPending = 1;
    const Pixel* screen = BufferTable.slot[SlotPresented];

    bool cursorDrawn = false;
    if (CursorVisible) {
        const int32_t shape = CursorShape();
        // An unmoved cursor of the same shape over clean pixels is still correct on the display,
        // so the pass can skip it.
        const bool unchanged = shape == DisplaySettings[WordLastCursorShape] &&
                               SameRect(CursorRect, PreviousCursorRect) &&
                               !RectIsDirty(CursorRect.x0, CursorRect.y0, CursorRect.x1, CursorRect.y1);
        if (!unchanged) {
            SaveUnderCursor();
            DrawCursor(shape);
            AddDirtyRect(CursorRect.x0, CursorRect.y0, CursorRect.x1, CursorRect.y1);
            // The previous place is copied too, which wipes the old cursor image off the display.
            AddDirtyRect(PreviousCursorRect.x0, PreviousCursorRect.y0, PreviousCursorRect.x1,
                         PreviousCursorRect.y1);
            DisplaySettings[WordLastCursorShape] = shape;
            cursorDrawn = true;
        }
    } else {
        // No real shape is -1, so the cursor counts as changed when it becomes visible again.
        DisplaySettings[WordLastCursorShape] = -1;
    }

    if (CreditsBannerOn)
        DrawCreditsBanner();

    int32_t drawn = 0;
    if (FullRedrawPending) {
        // Cleared before the copy, so that a request raised during the copy survives for the
        // second test below.
        FullRedrawPending = 0;
        CopyWholeScreen(screen);
        drawn = 1;
    } else if (DirtyRectList.count > 0) {
        int32_t x0, y0, x1, y1;
        while (PopDirtyRect(x0, y0, x1, y1))
            if (BlitToScreen(screen, x0, y0, x1, y1) != 1)
                break;
        drawn = 1;
    }
    ResetDirtyRects();
    if (FullRedrawPending) {  // a failed copy asked for the whole screen again
        FullRedrawPending = 0;
        CopyWholeScreen(screen);
        drawn = 1;
    }

    if (ScreenshotRequest) {
        // A skipped cursor is missing from the buffer, so it is drawn here for the file alone; no
        // rectangle needs marking.
        if (CursorVisible && !cursorDrawn) {
            SaveUnderCursor();
            DrawCursor(CursorShape());
            cursorDrawn = true;
        }
        SaveScreenshot(screen);
        ScreenshotRequest = 0;
    }
    if (cursorDrawn)
        RestoreUnderCursor();
    if (FpsMeterOn)
        FpsTick(drawn);
    // The picture goes to the display now, and the pass keeps to its refresh.
    if (DisplayDevice)
        DisplayDevice->WaitForVerticalBlank();
}

void BuildScreenshot(const Pixel* buffer, uint8_t* out)
{
    std::memset(out, 0, 54);
    // Stores the lowest byte first: 480 becomes E0 01 00 00.
    auto put32 = [out](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = uint8_t(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(10, 54);
    put32(14, 40);
    put32(18, ScreenWidth);
    put32(22, ScreenHeight);
    out[26] = 1;
    out[28] = 24;
    uint8_t* p = out + 54;
    // BMP rows run from the bottom up. A row of 640 x 3 = 1920 bytes is already a multiple of 4
    // and needs no padding.
    for (int y = ScreenHeight - 1; y >= 0; --y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const Pixel px = buffer[y * ScreenWidth + x];
            *p++ = uint8_t(BlueOf(px));
            *p++ = uint8_t(GreenOf(px));
            *p++ = uint8_t(RedOf(px));
        }
}

bool SaveScreenshot(const Pixel* buffer)
{
    char name[32];
    std::snprintf(name, sizeof name, "TessClass%i.bmp", int(ScreenshotCounter));
    // Advances even when the write fails, so a number is not tried twice.
    ++ScreenshotCounter;
    // Written beside the old file and renamed over it, with the permissions
    // of the file it replaces or the user's usual ones.
    static uint8_t bytes[ScreenshotBytes];
    BuildScreenshot(buffer, bytes);
    return ReplaceFile(name, bytes, ScreenshotBytes);
}

void FpsTick(int32_t drawn)
{
    const double dt = GetTimeUs() - FpsMeter.lastTime;
    DrawFps(drawn, dt);
    // The clock is read again after DrawFps, which keeps the meter's own work out of the next
    // interval.
    FpsMeter.lastTime = GetTimeUs();
}

void DrawFps(int32_t drawn, double dt)
{
    FpsMeterState& m = FpsMeter;
    if (dt < 0)
        dt = 0;
    m.totalTime += dt;
    m.passes += 1;
    if (drawn > 0) {
        m.drawTime += dt;
        m.drawPasses += 1;
    }
    // Rates are refreshed after more than 0.4 s: 30 passes in 500,000 microseconds give 60 per
    // second.
    if (m.totalTime <= 400000.0)
        return;
    m.passesPerSecond = int32_t(m.passes * 1000000.0 / m.totalTime);
    m.passes = 0;
    m.totalTime = 0;
    // Without enough drawing time the old frame rate stays and the counts carry on into the next
    // period, which also avoids dividing by zero.
    if (m.drawTime > 20) {
        m.framesPerSecond = int32_t(m.drawPasses * 1000000.0 / m.drawTime);
        m.drawPasses = 0;
        m.drawTime = 0;
    }
    if (!FpsMeterOn)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "%5i fps %7i rps ", int(m.framesPerSecond), int(m.passesPerSecond));
    // Starts as an empty rectangle, which DrawTextLine leaves untouched when it draws nothing, so
    // the copy is then skipped.
    int32_t x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    DrawTextLine(21, 1, text, 100, &ColorRamp[0][0], BufferTable.slot[SlotBoard], x0, y0, x1, y1);
    if (x0 <= x1 && y0 <= y1)
        BlitToScreen(BufferTable.slot[SlotPresented], x0, y0, x1, y1);
}
