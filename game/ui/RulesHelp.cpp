#include "ui/RulesHelp.h"

#include <algorithm>
#include <cstring>

#include "render/BoardBackground.h"
#include "render/DirtyRects.h"
#include "render/Skins.h"
#include "render/Text.h"
#include "ui/Input.h"

namespace {

// The help values with their start values, in one record so that a reset
// is one assignment.
struct RulesHelpValues {
    uint8_t HelpStore[HelpStoreSize] = {};
    HelpPageEntry HelpPageTable[HelpPageMax] = {};
    int32_t HelpPageCount = 1;
    int32_t HelpScrollPos = 0;
    int32_t HelpRendered = 0;
    int32_t HelpPageStep = 0;
    int32_t HelpJumpRequest = 0;
    int32_t HelpRenderedPage = HelpNothingRendered;
    int32_t HelpPresentedPos = 0;
};
constinit RulesHelpValues Help;

// A header that starts this close to the text's end ends the text.
constexpr int32_t HeaderTail = 11;
constexpr int32_t BorderColumn = 2, BorderWidth = 4;
constexpr int32_t PictureColumn = 7, PictureWidth = 12;
// A row or overlay line: kind, two colour columns, the highlight, then the
// text up to the CR LF.
constexpr int32_t LineTextColumn = 4;
constexpr int32_t ShortestLine = 6;
constexpr int32_t LongestLine = LineTextColumn + HelpTextMaxLength + 2;
constexpr int32_t ColourCount = 80;

// A decimal of at most `width` characters: leading blanks, a sign, digits;
// reading stops at the first other character. No digits give 0.
int32_t ReadShortDecimal(const char* p, int32_t width)
{
    int32_t i = 0;
    while (i < width && p[i] == ' ')
        ++i;
    bool negative = false;
    if (i < width && (p[i] == '-' || p[i] == '+'))
        negative = p[i++] == '-';
    int32_t value = 0;
    for (; i < width && p[i] >= '0' && p[i] <= '9'; ++i)
        value = value * 10 + (p[i] - '0');
    return negative ? -value : value;
}

// The colour and highlight that lines of one kind keep until a line sets
// them.
struct LineLook {
    int32_t colour = 2;
    int32_t highlight = 0;
};

// The parse of one text: where the store ends and what the open page holds.
struct HelpParse {
    int32_t storeEnd = 0;
    int32_t closedPages = 0;
    bool pageOpen = false;
    int32_t rows = 0;        // rows taken on the open page
    bool rowsFull = false;   // a row was dropped past the last one
    LineLook rowLook, overlayLook;
};

// Appends one record; false when it does not fit into the store.
bool StoreRecord(HelpParse& p, char kind, const LineLook& look, const char* text, int32_t length)
{
    if (p.storeEnd + HelpRecordHead + length > HelpStoreSize)
        return false;
    uint8_t* r = Help.HelpStore + p.storeEnd;
    r[0] = uint8_t(kind);
    r[1] = uint8_t(look.colour);
    r[2] = uint8_t(look.highlight);
    r[3] = uint8_t(length);
    if (length > 0)
        std::memcpy(r + HelpRecordHead, text, size_t(length));
    p.storeEnd += HelpRecordHead + length;
    return true;
}

// An empty row, or nothing once the page's rows are taken. False when the
// store is full.
bool StoreEmptyRow(HelpParse& p)
{
    if (p.rows >= HelpPageRows) {
        p.rowsFull = true;
        return true;
    }
    ++p.rows;
    return StoreRecord(p, ' ', p.rowLook, nullptr, 0);
}

// One body line of n bytes (its line feed included). False when the store
// is full, which ends the text.
bool ParseBodyLine(HelpParse& p, char* line, int32_t n)
{
    const char first = line[0];
    if (first == '\r')
        return StoreEmptyRow(p);
    if (first != ' ' && first != '+')
        return true;  // a comment
    if (n < ShortestLine)
        return StoreEmptyRow(p);
    // An overlay needs a row to lie on: before the page's first row it is
    // a row itself.
    const char kind = first == '+' && p.rows == 0 ? ' ' : first;
    if (kind == ' ' && p.rows >= HelpPageRows) {
        p.rowsFull = true;
        return true;
    }
    if (kind == '+' && p.rowsFull)
        return true;
    LineLook& look = kind == ' ' ? p.rowLook : p.overlayLook;
    if (line[1] != ' ' || line[2] != ' ')
        look.colour = std::clamp(ReadShortDecimal(line + 1, 2), 0, ColourCount - 1);
    const unsigned char h = static_cast<unsigned char>(line[3]);
    if (h != ' ')
        look.highlight = h <= '0' ? 0 : 1;
    // The text ends before the CR LF; a longer line keeps its first 64
    // characters.
    int32_t length = std::min(n, LongestLine) - ShortestLine;
    char* text = line + LineTextColumn;
    if (TrimTrailingBlanks(text, length))
        length = 0;
    if (kind == ' ')
        ++p.rows;
    return StoreRecord(p, kind, look, text, length);
}

// Reads the header at `at`; it closes the page before it. False when the
// header ends the text.
bool ParseHeader(HelpParse& p, const char* text, int32_t length, int32_t at)
{
    RulesHelpValues& h = Help;
    if (p.pageOpen) {
        HelpPageEntry& e = h.HelpPageTable[p.closedPages];
        e.length = p.storeEnd - e.offset;
        ++p.closedPages;
        p.pageOpen = false;
    }
    if (at >= length - HeaderTail || text[at + 1] == '}' || p.closedPages == HelpPageMax)
        return false;
    HelpPageEntry& e = h.HelpPageTable[p.closedPages];
    e = HelpPageEntry{};
    e.border = std::clamp(ReadShortDecimal(text + at + BorderColumn, BorderWidth), 0, 4);
    // The picture's name may run up to the text's end, never past it.
    const int32_t nameEnd = std::min(at + PictureColumn + PictureWidth, length);
    for (int32_t i = at + PictureColumn, k = 0; i < nameEnd && text[i] != ';'; ++i, ++k)
        e.picture[k] = text[i];
    e.offset = p.storeEnd;
    e.length = 0;
    p.pageOpen = true;
    p.rows = 0;
    p.rowsFull = false;
    return true;
}

}  // namespace

constinit uint8_t (&HelpStore)[HelpStoreSize] = Help.HelpStore;
constinit HelpPageEntry (&HelpPageTable)[HelpPageMax] = Help.HelpPageTable;
constinit int32_t& HelpPageCount = Help.HelpPageCount;
constinit int32_t& HelpScrollPos = Help.HelpScrollPos;
constinit int32_t& HelpRendered = Help.HelpRendered;
constinit int32_t& HelpPageStep = Help.HelpPageStep;
constinit int32_t& HelpJumpRequest = Help.HelpJumpRequest;
constinit int32_t& HelpRenderedPage = Help.HelpRenderedPage;
constinit int32_t& HelpPresentedPos = Help.HelpPresentedPos;

void ResetRulesHelpState() { Help = RulesHelpValues{}; }

void ParseHelpText(char* text, int32_t length)
{
    RulesHelpValues& h = Help;
    std::memset(h.HelpPageTable, 0, sizeof h.HelpPageTable);
    HelpParse p;
    const char* first = text && length > 0 ? static_cast<const char*>(std::memchr(text, '{', size_t(length))) : nullptr;
    int32_t at = first ? int32_t(first - text) : length;
    while (at < length && ParseHeader(p, text, length, at)) {
        // The rest of the header line is ignored.
        int32_t n = LineLength(text, at, length);
        at = n < 0 ? length : at + n;
        bool storeFull = false;
        while (at < length && text[at] != '{') {
            n = LineLength(text, at, length);
            if (n < 0) {
                at = length;
                break;
            }
            if (!ParseBodyLine(p, text + at, n)) {
                storeFull = true;
                break;
            }
            at += n;
        }
        if (storeFull)
            break;
    }
    h.HelpPageCount = std::clamp(p.closedPages, 1, HelpPageMax);
}

void DrawHelpPage(Pixel* target, int32_t page)
{
    if (!target || page < 0 || page >= HelpPageMax)
        return;
    const HelpPageEntry& e = Help.HelpPageTable[page];
    SelectSkinFile(SkinPageTexture, 2, e.picture, 0);
    LoadPictureToBuffer(target, SkinPageTexture);
    if (e.border != 0)
        DrawBorder(target, e.border);
    const uint8_t* r = Help.HelpStore + e.offset;
    const uint8_t* end = r + e.length;
    int32_t y = -TextCellHeight;
    while (r + HelpRecordHead <= end) {
        const int32_t length = int8_t(r[3]);
        if (r[0] == ' ')
            y += TextCellHeight;
        if (y >= ScreenHeight)
            break;
        if (length > 0)
            DrawText(0, y, reinterpret_cast<const char*>(r + HelpRecordHead), length, target, ScreenWidth,
                     ScreenHeight, &ColorRamp[int8_t(r[1])][r[2] ? 10 : 0]);
        r += HelpRecordHead + std::max(length, 0);
    }
}

void HelpScroller()
{
    RulesHelpValues& h = Help;
    Pixel* const top = FrameBuffers[0].pixels;
    Pixel* const bottom = FrameBuffers[1].pixels;
    int64_t pos = int64_t(h.HelpScrollPos) + int64_t(MouseMotion.y) * (LeftButtonDown ? 24 : 1);
    if (LeftReleased)
        h.HelpPageStep += 1;
    pos += int64_t(h.HelpPageStep) * HelpPageHeight;
    pos = std::clamp<int64_t>(pos, 0, int64_t(h.HelpPageCount - 1) * HelpPageHeight);
    int32_t page = int32_t(pos / HelpPageHeight);
    if (h.HelpPageStep != 0) {
        h.HelpPageStep = 0;
        pos = int64_t(page) * HelpPageHeight;
    }
    if (h.HelpJumpRequest != 0) {
        if (h.HelpJumpRequest == 1)
            page = 0;
        else if (h.HelpJumpRequest == 2)
            page = h.HelpPageCount - 1;
        pos = int64_t(page) * HelpPageHeight;
        h.HelpJumpRequest = 0;
    }
    const int32_t next = (page + 1) % h.HelpPageCount;
    if (!h.HelpRendered)
        h.HelpRenderedPage = HelpNothingRendered;
    const int32_t rendered = h.HelpRenderedPage;
    if (page != rendered) {
        if (page == rendered + 1) {
            CopyFrameBuffer(top, bottom);
            DrawHelpPage(bottom, next);
        } else if (page == rendered - 1) {
            CopyFrameBuffer(bottom, top);
            DrawHelpPage(top, page);
        } else {
            DrawHelpPage(top, page);
            DrawHelpPage(bottom, next);
        }
    }
    const int32_t shown = int32_t(pos);
    if (!h.HelpRendered || page != rendered || shown != h.HelpPresentedPos) {
        FullRedrawPending = 1;
        BufferTable.slot[SlotPresented] = top + (shown % HelpPageHeight) * ScreenWidth;
    }
    h.HelpRenderedPage = page;
    h.HelpPresentedPos = shown;
    h.HelpScrollPos = shown;
    h.HelpRendered = 1;
}
