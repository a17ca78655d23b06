/*
 * Composes the Best Records page in the board buffer and copies it whole to the presented one.
 * During name entry the board buffer serves as the clean background: a pass restores the entry's
 * rectangle from it, then draws name and caret on the presented buffer alone.
 */
#include "ui/RecordsPage.h"

#include <algorithm>
#include <cstring>

#include "persist/Records.h"
#include "render/DirtyRects.h"
#include "render/FrameBuffer.h"
#include "render/Text.h"
#include "ui/Screens.h"

namespace {

// Item 0 is the title, items 3..14 the entry lines.
constexpr int32_t TitleItem = 0;
constexpr int32_t FirstLineItem = 3;
constexpr int32_t NameColour = 4;
// 41 characters of 10 px come before it.
constexpr int32_t NameColumn = 410;  // px into the line: its 42nd character
constexpr char Caret = char(179);

void SetItemText(int32_t item, const char* text)
{
    char* field = MenuPages[ScreenRecords].items[item].text;
    // The copy brings no terminator, so these zeros end a text shorter than the field and clear
    // the rest of a longer old one.
    std::memset(field, 0, MenuItemTextSize);
    std::memcpy(field, text, size_t(TextLength(text, MenuItemTextSize)));
}

}  // namespace

void MakeRecordsPage()
{
    RecordsPageText page;
    FormatRecordsPage(page);
    SetItemText(TitleItem, page.title);
    for (int32_t k = 0; k < RecordsPageLines; ++k)
        SetItemText(FirstLineItem + k, page.lines[k]);
    DrawMenuPage(ScreenRecords, BufferTable.slot[SlotBoard]);
    CopyFrameBuffer(BufferTable.slot[SlotPresented], BufferTable.slot[SlotBoard]);
    FullRedrawPending = 1;
}

void DrawNameEntry()
{
    ScreenRect r;
    if (!NameEntryRect(r))
        return;
    Pixel* screen = BufferTable.slot[SlotPresented];
    // Wipes the name and caret drawn before; without it a shortened name or a hidden caret would
    // stay visible.
    CopyRect(screen, r.x0, r.y0, ScreenWidth, BufferTable.slot[SlotBoard], r.x0, r.y0, r.x1, r.y1, ScreenWidth);
    // The new entry's line, at its name column.
    const PixelPoint line = PageItemPosition(ScreenRecords, Records.Header().place - FirstShownRecord + FirstLineItem);
    const int32_t x = line.x + NameColumn, y = line.y;
    const Pixel* shades = ColorRamp[NameColour];
    const int32_t length = TextLength(PlayerName, PlayerNameMax);
    DrawText(x, y, PlayerName, length, screen, ScreenWidth, ScreenHeight, shades);
    // The caret follows the last character: after 3 characters it stands at x + 30.
    if (NameCaretShown())
        DrawText(x + 10 * length, y, &Caret, 1, screen, ScreenWidth, ScreenHeight, shades);
    AddDirtyRect(r.x0, r.y0, r.x1, r.y1);
}
