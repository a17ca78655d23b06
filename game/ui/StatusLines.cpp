#include "ui/StatusLines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/Board.h"
#include "engine/Rules.h"
#include "render/DirtyRects.h"
#include "render/DisplaySettings.h"
#include "render/FrameBuffer.h"
#include "render/Text.h"
#include "shell/Shell.h"
#include "ui/HintLevel.h"
#include "ui/Input.h"
#include "ui/Screens.h"
#include "ui/StartMenu.h"

namespace {

// What one column counter showed when last drawn, and where.
struct CounterDrawn {
    char text[3] = {};
    int32_t colour = -1;               // -1 before the first draw
    PixelPoint at = {0, 0};            // where it was asked for
    ScreenRect rect = {0, 0, -1, -1};  // what it covered
};

struct StatusValues {
    StatusLinesState StatusLines = {{{{}, {0, 0, -1, -1}}, {{}, {0, 0, -1, -1}}}, -1};
    CounterDrawn Counters[2][PoleColumns] = {};  // the row below, the row above
};
constinit StatusValues Status;

const Pixel* Background() { return BufferTable.slot[SlotBoard]; }

// A hint of the current level.
bool Hint(HintFlag flag) { return HintLevelTable[std::clamp(HintLevel, 0, HintLevels - 1)][flag] != 0; }

// Line k (0 or 1) at text row 0 or 23, drawn only when its text or colour
// changed or something was drawn over it in this pass.
void DrawStatusLine(int32_t k, const char* text, int32_t colour)
{
    StatusLineDrawn& drawn = StatusLines.line[k];
    ScreenRect& r = drawn.rect;
    const bool same = colour == StatusLines.colour && std::strncmp(text, drawn.text, StatusTextSize) == 0;
    if (same && !(r.x1 >= r.x0 && RectIsDirty(r.x0, r.y0, r.x1, r.y1)))
        return;
    const int32_t row = k == 0 ? 0 : TextRows - 1;
    // A shorter text leaves no characters of the longer one behind.
    const int32_t end = std::min(TextCellWidth * TextLength(text, StatusLineMax), ScreenWidth) - 1;
    if (r.x1 > end && r.x1 >= r.x0) {
        CopyToScreen(Background(), std::max(end + 1, r.x0), r.y0, r.x1, r.y1);
        AddDirtyRect(std::max(end + 1, r.x0), r.y0, r.x1, r.y1);
    }
    ScreenRect now{0, 0, -1, -1};
    if (DrawTextLine(0, row, text, StatusLineMax, &ColorRamp[colour][0], Background(), now.x0, now.y0, now.x1,
                     now.y1))
        AddDirtyRect(now.x0, now.y0, now.x1, now.y1);
    r = now;
    std::snprintf(drawn.text, sizeof drawn.text, "%s", text);
}

// The state shown at the start of line 0.
const char* StateText()
{
    if (LevelDefined <= 0)
        return "  MENU     Error!     ";
    if (DemoMode != 0)
        return "  MENU     Game Demo! ";
    if (GameOverState == 1)
        return "  MENU     Game End!  ";
    return ScreenId == ScreenGameMenus ? "  MENU     Game Paused" : "  MENU     Game Go!   ";
}

}  // namespace

constinit StatusLinesState& StatusLines = Status.StatusLines;

void ResetStatusLinesState() { Status = StatusValues{}; }

void FormatStatusLine0(char (&out)[StatusTextSize])
{
    // At most StatusLineMax characters are kept.
    if (Hint(HintUpperStock))
        std::snprintf(out, StatusLineMax + 1, "%s   Upper stock %-2i    Turns %-4i     MENU", StateText(), UpperStock,
                      GameTurn);
    else
        std::snprintf(out, StatusLineMax + 1, "%s                     Turns %-4i     MENU", StateText(), GameTurn);
}

void FormatStatusLine23(char (&out)[StatusTextSize])
{
    std::snprintf(out, StatusLineMax + 1,
                  "  Level %-6s     "
                  "        Score  %-6i    "
                  " %17s",
                  SkillName(SkillLevel), GameScore, ProductName);
}

void DrawStatusLines()
{
    DrawColumnCounters();
    const int32_t colour = UpperStock < 0 ? 4 : 3;
    char text[StatusTextSize];
    FormatStatusLine0(text);
    DrawStatusLine(0, text, colour);
    FormatStatusLine23(text);
    DrawStatusLine(1, text, colour);
    StatusLines.colour = colour;
}

namespace {

// One counter the hint level shows: its row, column, place, text and colour.
struct CounterShown {
    bool stockRow;  // the row below the board
    int32_t column;
    PixelPoint at;
    char text[12];
    int32_t colour;
};

// Every counter the hint level shows, in drawing order: the row below the
// board, then the row above.
template <typename F>
void ForEachCounter(F&& f)
{
    const bool below = Hint(HintStockCounters), above = Hint(HintFreeCounters);
    // Without stock columns (nextphfrom 0) the per-column counts are not
    // kept up to date.
    if ((!below && !above) || nextphfrom == 0)
        return;
    const int32_t columns = UsedColumns(), cellWidth = DisplaySettings[WordCellWidth];
    for (const bool stockRow : {true, false}) {
        if (!(stockRow ? below : above))
            continue;
        const int32_t y = stockRow ? BoardRect.y1 + 4 : BoardRect.y0 - 22;
        for (int32_t j = 0; j < columns; ++j) {
            CounterShown c{stockRow, j, {BoardRect.x0 + j * cellWidth, y}, {}, ColumnRoom[j] < 0 ? 4 : 3};
            std::snprintf(c.text, sizeof c.text, "  ");
            if (stockRow && ColumnStockCount[j] > 0)
                std::snprintf(c.text, sizeof c.text, "%+2i", ColumnStockCount[j]);
            else if (!stockRow && ColumnRoom[j] <= 0)
                std::snprintf(c.text, sizeof c.text, "%2i", ColumnRoom[j]);
            f(c);
        }
    }
}

}  // namespace

void DrawColumnCounters()
{
    int32_t x0, y0, x1, y1;
    ForEachCounter([&](const CounterShown& c) {
        // Two characters: a room of -10 or less shows as "-1". A counter
        // whose text, colour and place are unchanged and that nothing drew
        // over is left as it is, so an idle board sends nothing to the
        // display.
        CounterDrawn& drawn = Status.Counters[c.stockRow ? 0 : 1][c.column];
        ScreenRect& r = drawn.rect;
        if (c.colour == drawn.colour && drawn.at.x == c.at.x && drawn.at.y == c.at.y &&
            std::strncmp(c.text, drawn.text, 2) == 0 && !(r.x1 >= r.x0 && RectIsDirty(r.x0, r.y0, r.x1, r.y1)))
            return;
        if (DrawTextAt(c.at.x, c.at.y, c.text, 2, &ColorRamp[c.colour][0], Background(), x0, y0, x1, y1)) {
            AddDirtyRect(x0, y0, x1, y1);
            r = {x0, y0, x1, y1};
        } else {
            r = {0, 0, -1, -1};
        }
        drawn.colour = c.colour;
        drawn.at = c.at;
        std::memcpy(drawn.text, c.text, 2);
    });
}

void DrawColumnCountersInto(Pixel* image, const ScreenRect& area)
{
    ForEachCounter([&](const CounterShown& c) {
        const CounterDrawn& drawn = Status.Counters[c.stockRow ? 0 : 1][c.column];
        const ScreenRect& r = drawn.rect;
        int32_t x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
        if (r.x1 < r.x0 || !ClipRect(x0, y0, x1, y1, area.x0, area.y0, area.x1, area.y1))
            return;
        CopyRect(image, r.x0, r.y0, ScreenWidth, Background(), r.x0, r.y0, r.x1, r.y1, ScreenWidth);
        DrawText(drawn.at.x, drawn.at.y, drawn.text, 2, image, ScreenWidth, ScreenHeight,
                 &ColorRamp[drawn.colour][0]);
    });
}
