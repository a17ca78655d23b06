// The rules-help screen: pages of coloured text over pictures, parsed from
// the rules-help text of the data container, rendered two at a time into
// buffers 0 and 1 and scrolled by moving the presented slot over the
// 640 x 960 image the two buffers form.
//
// The text: everything before its first "{" is ignored; a page starts with a
// header line, "{", one more character (a "}" there ends the text), the
// border type 0..4 in columns 2..5, a separator, and the picture's file name
// in columns 7..18 (cut at its ";"). Body lines start with " " (a row), "+"
// (drawn over the row before) or CR (an empty row); any other first
// character makes a comment. Columns 1..2 of a row or overlay line are the
// colour (two blanks keep the current one), column 3 the highlight, and the
// text starts in column 4.
#pragma once

#include <cstdint>

#include "render/FrameBuffer.h"

constexpr int32_t HelpStoreSize = 64000;
constexpr int32_t HelpPageMax = 10;
constexpr int32_t HelpPageRows = 24;
constexpr int32_t HelpRecordHead = 4;  // kind, colour, highlight, text length
constexpr int32_t HelpTextMaxLength = 64;
constexpr int32_t HelpPictureNameSize = 16;
constexpr int32_t HelpPageHeight = ScreenHeight;
// The rendered page when none is.
constexpr int32_t HelpNothingRendered = -777;
// The largest help text the screen reads (one frame buffer).
constexpr int32_t HelpTextBufferSize = FrameBytes;

struct HelpPageEntry {
    char picture[HelpPictureNameSize];  // at most 12 characters, terminated
    int32_t border;                     // 0..4, 0 none
    int32_t offset;                     // first record in HelpStore
    int32_t length;                     // bytes of the page's records
};

// The records of all pages, page after page: kind (" " a new row, "+" over
// the row before), colour 0..79, highlight 0..1, text length 0..64, then
// the text.
extern uint8_t (&HelpStore)[HelpStoreSize];
extern HelpPageEntry (&HelpPageTable)[HelpPageMax];
extern int32_t& HelpPageCount;  // 1..10

// Scroll state. HelpScrollPos is in pixel rows (page k starts at 480 k) and
// is kept while other screens are shown; HelpRendered 0 makes the next pass
// render both visible pages again; HelpPageStep is a pending step in pages
// and HelpJumpRequest a pending jump (1 first page, 2 last page).
extern int32_t& HelpScrollPos;
extern int32_t& HelpRendered;
extern int32_t& HelpPageStep;
extern int32_t& HelpJumpRequest;
// The page held in buffer 0 (HelpNothingRendered for none), and the position
// presented in the pass before.
extern int32_t& HelpRenderedPage;
extern int32_t& HelpPresentedPos;

// Fills the pages from a text of `length` bytes; the text's trailing blanks
// are overwritten with NULs on the way. Nothing is read past its end.
void ParseHelpText(char* text, int32_t length);
// Page `page` into a 640 x 480 buffer: its picture, its border, its rows.
void DrawHelpPage(Pixel* target, int32_t page);
// One pass of the help screen: the mouse and the page keys move the
// position, the pages around it are rendered, the presented slot follows.
void HelpScroller();

// No pages, the position at the top, nothing rendered.
void ResetRulesHelpState();
