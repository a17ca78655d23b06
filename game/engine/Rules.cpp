/*
 * Turns the rules text into the starting state of a game. GetGameRules has the text parsed into
 * the level blocks; rules2game then copies the block of the current skill into the game variables,
 * forces many of them into range and resets the board and turn state. The order matters: cell
 * sizes and board counts are clamped before the geometry is worked out from them, and Pole is
 * cleared before LoadLevelMap writes into its map plane.
 */
#include "engine/Rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Board.h"
#include "engine/Figures.h"
#include "engine/PlayerMove.h"
#include "persist/TablesFile.h"
#include "render/BoardCells.h"
#include "render/DisplaySettings.h"
#include "ui/Input.h"

namespace {
constexpr ScreenRect WholeScreen = {0, 0, 639, 479};
}  // namespace

ScreenRect BoardRect = WholeScreen;
ScreenRect BoardRedrawRect = WholeScreen;

void ResetRulesState()
{
    BoardRect = BoardRedrawRect = WholeScreen;
}

namespace {

constexpr int32_t ScreenW = 640;
constexpr int32_t ScreenH = 480;

// NaN goes to the lower limit.
float ClampReal(float v, float lo, float hi)
{
    // The negated comparison is what catches NaN, for which v >= lo is false.
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}

int32_t CurrentLevel() { return std::clamp(SkillLevel, 0, LevelCount - 1); }

void CopyBlock(const int32_t* block)
{
// Copies raw bytes because the slot of a real key holds the bits of a float; an assignment would
// convert them as an integer.
#define TESSARAN_COPY_KEY_VAR(name, id, slot, type) std::memcpy(&name, &block[slot], sizeof name);
    TESSARAN_RULES_KEYS(TESSARAN_COPY_KEY_VAR)
#undef TESSARAN_COPY_KEY_VAR
}

struct UnitDesign {
    int32_t layer0[4];
    int32_t layer1[4];
    int32_t layer1Bottom[4];  // layer 1 when the stock enters from below
    int32_t pulse;
};

const UnitDesign UnitDesigns[5] = {
    {{2, 0, 0, 4}, {1, 0, 0, 0}, {1, 0, 8, 0}, 24},  // any other value
    {{2, 0, 0, 1}, {1, 0, 0, 0}, {1, 0, 5, 0}, 24},
    {{2, 0, -1, 1}, {1, 0, 0, 0}, {1, 0, 4, 0}, 24},
    {{2, 0, -1, 1}, {1, 0, 0, 0}, {1, 0, 4, 0}, 22},
    {{2, 0, -1, 1}, {1, 0, 0, 0}, {1, 0, 2, 0}, 20},
};

void SetUnitLook()
{
    const UnitDesign& d = UnitDesigns[unitsdesign >= 1 && unitsdesign <= 4 ? unitsdesign : 0];
    SetUnitsDesign(0, d.layer0[0], d.layer0[1], d.layer0[2], d.layer0[3]);
    SetUnitsDesign(1, d.layer1[0], d.layer1[1], d.layer1[2], d.layer1[3]);
    // Replaces the layer 1 values set just above, so it has to come after them.
    if (nextphfrom == 2)
        SetUnitsDesign(1, d.layer1Bottom[0], d.layer1Bottom[1], d.layer1Bottom[2], d.layer1Bottom[3]);
    UnitPulseSize = d.pulse;
}

void SetBoardGeometry()
{
    // With 10 columns of 40 pixels w is 400 and x0 is 120, so the board spans 120..519 and the
    // redraw area 80..559. A board larger than the screen is held to the screen size.
    int32_t w = std::clamp(DisplaySettings[WordCellWidth] * hnumpoles, 1, ScreenW);
    int32_t h = std::clamp(DisplaySettings[WordCellHeight] * vnumpoles, 1, ScreenH);
    int32_t x0 = (ScreenW - w) / 2;
    int32_t y0 = (ScreenH - h) / 2;
    BoardRect = {x0, y0, x0 + w - 1, y0 + h - 1};
    BoardRedrawRect = {std::max(BoardRect.x0 - 40, 0), std::max(BoardRect.y0 - 40, 0),
                       std::min(BoardRect.x1 + 40, ScreenW - 1), std::min(BoardRect.y1 + 40, ScreenH - 1)};
}

}  // namespace

int32_t GetGameRules()
{
    static char buffer[RulesBufferSize];
    std::memset(buffer, 0, sizeof buffer);
    int32_t n = ReadRulesText(buffer, RulesTextMax);
    return ParseRulesText(buffer, n);
}

void rules2game()
{
    const int32_t* block = LevelBlock[CurrentLevel()];
    LevelDefined = block[SlotDefined];
    CopyBlock(block);
    LevelHasMap = block[SlotHasMap];

    // 0 stands for the full 40 pixels, while a negative size becomes 1.
    horlenpole = horlenpole == 0 ? 40 : std::clamp(horlenpole, 1, 40);
    verlenpole = verlenpole == 0 ? 40 : std::clamp(verlenpole, 1, 40);
    DisplaySettings[WordCellWidth] = horlenpole;
    DisplaySettings[WordCellHeight] = verlenpole;
    hnumpoles = std::clamp(hnumpoles, 1, 32);
    vnumpoles = std::clamp(vnumpoles, 1, 24);
    phnumcolors = ClampReal(phnumcolors, 1.0f, 12.0f);
    if (nphnumcolors1 < 0)
        nphnumcolors1 = 0;
    if (nphnumcolors2 < 0)
        nphnumcolors2 = 0;
    if (nphnumcolorsmax < 0)
        nphnumcolorsmax = 0;
    // With both values at zero the maximum read from the rules text is replaced.
    if (nphnumcolors1 == 0 && nphnumcolors2 == 0)
        nphnumcolorsmax = 100;
    nphjokerprobab = ClampReal(nphjokerprobab, 0.0f, 1.0f);
    // The upper limit is the number of cells, so both board counts must be clamped by now.
    minallphnums = std::clamp(minallphnums, 0, hnumpoles * vnumpoles);
    if (srcgroupverlen < 1)
        srcgroupverlen = 1;
    if (poliminosize < 1)
        poliminosize = 1;
    // Zero or less means no limit: the square around the cursor is then far larger than the board
    // and is cut to it.
    if (srcphradius <= 0)
        srcphradius = 32767;

    SetUnitLook();
    SetBoardGeometry();

    std::memset(Pole, 0, sizeof Pole);
    RedoRequest = 0;
    UndoRequest = 0;
    PendingUndo = 0;
    PendingRedo = 0;
    RealtimeTimeout = 0;
    GiveUpRequest = 0;
    ManPhase = 0;
    MoveAnim = AnimNone;
    GameTurn = 0;
    ScrollStep = {0, 0};

    // Needs LevelHasMap from the block and may set it back to 0 when the map holds no units.
    LoadLevelMap();

    GameScore = startgamescore;
    ManKilled = 0;

    nphsfigureshape = std::clamp(nphsfigureshape, 0, FigureShapeSetCount - 1);
    if (!FigureSetUsable(nphsfigureshape))
        nphsfigureshape = 0;
    figurehorlen = std::clamp(figurehorlen, 1, 7);
    figureverlen = std::clamp(figureverlen, 1, 7);
    // The product needs both sides already limited: a 3 by 2 figure holds at most 6 units.
    figurenumnphs = std::clamp(figurenumnphs, 1, figurehorlen * figureverlen);
}

void LoadLevelMap()
{
    if (!LevelHasMap)
        return;
    const char* text = LevelMap[CurrentLevel()];
    const char* const stop = text + LevelMapSize;
    int32_t row = 0;
    int32_t column = 0;
    for (const char* p = text; p < stop && *p != 0; ++p) {
        if (*p == '\r') {
            // The character after the carriage return is the line feed of
            // "\r\n", whatever it is; a map that ends here ends.
            if (p + 1 >= stop || p[1] == 0)
                break;
            ++p;
            ++row;
            column = 0;
            if (row >= PoleRows)
                break;
            continue;
        }
        // Characters past the last column are dropped until the next carriage return.
        if (column < PoleColumns) {
            int32_t code = MapCharCode(*p);
            // Codes from 20 up become empty cells: 'J' gives 19 and is kept, 'K' gives 20 and is
            // stored as 0.
            Pole[MapPlane][row][column] = int8_t(code >= 20 ? 0 : code);
            ++column;
        }
    }
    // Cells beyond the used board do not make a map.
    if (CountUnits(MapPlane) == 0)
        LevelHasMap = 0;
}
