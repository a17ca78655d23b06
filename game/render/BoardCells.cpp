#include "render/BoardCells.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/Board.h"
#include "engine/PlayerMove.h"
#include "engine/Rules.h"
#include "render/BoardBackground.h"
#include "render/DirtyRects.h"
#include "render/DisplaySettings.h"
#include "shell/Clock.h"
#include "ui/HintLevel.h"
#include "sound/SoundEffects.h"

namespace {
constexpr int32_t StartPulseSize = 24;
constexpr UnitLook NoLook = {-1, 0, 0, 0};
constexpr ScreenRect NoRect = {0, 0, 0, 0};
constexpr int32_t LongestFadeMs = 3000;
}  // namespace

UnitLook UnitLayerLook[2] = {};
UnitLook UnitLayerDrawnLook[2] = {NoLook, NoLook};
int32_t UnitPulseSize = StartPulseSize;
int32_t HintBufferReady = 0;
int32_t HintLayerShown = 0;
int32_t MoveAnimShown = 0;
ScreenRect MoveAnimRect = NoRect;
ScreenRect MoveAnimShownRect = NoRect;
int32_t UnitSoundState = 0;
int32_t KillFadeStart = 0;
ScreenRect SpriteRect = NoRect;
ScreenRect ShadowRect = NoRect;
ScreenRect UnitRect = NoRect;

namespace {

// The unclamped places behind the last UnitGeometry: the sprite's and the
// shadow's top left, and the sprite size.
struct SpritePlace {
    int32_t spriteX, spriteY, shadowX, shadowY, size;
};
SpritePlace LastPlace = {0, 0, 0, 0, 0};

}  // namespace

void ResetBoardCellsState()
{
    UnitLayerLook[0] = UnitLayerLook[1] = UnitLook{};
    UnitLayerDrawnLook[0] = UnitLayerDrawnLook[1] = NoLook;
    UnitPulseSize = StartPulseSize;
    HintBufferReady = 0;
    HintLayerShown = 0;
    MoveAnimShown = 0;
    MoveAnimRect = MoveAnimShownRect = NoRect;
    UnitSoundState = 0;
    KillFadeStart = 0;
    SpriteRect = ShadowRect = UnitRect = NoRect;
    LastPlace = {0, 0, 0, 0, 0};
}

void SetUnitsDesign(int32_t layer, int32_t mode, int32_t offsetX, int32_t offsetY, int32_t height)
{
    layer = layer < 0 ? 0 : layer > 1 ? 1 : layer;
    mode = mode < 0 ? 0 : mode > 2 ? 2 : mode;
    UnitLayerLook[layer] = {mode, offsetX, offsetY, height};
}

void ForgetDrawnUnitLooks()
{
    UnitLayerDrawnLook[0] = UnitLayerDrawnLook[1] = NoLook;
}

ScreenRect CellRect(int row, int column)
{
    const int w = DisplaySettings[WordCellWidth], h = DisplaySettings[WordCellHeight];
    const int x0 = BoardRect.x0 + column * w, y0 = BoardRect.y0 + row * h;
    return ScreenRect{x0, y0, x0 + w - 1, y0 + h - 1};
}

// ---- geometry ----

namespace {

int32_t SpriteSize(int32_t mode) { return mode == 1 ? SmallSprite : LargeSprite; }

// Places far off the board are held here: nothing of them is drawn anyway.
int32_t HoldPlace(int64_t v) { return int32_t(std::clamp<int64_t>(v, -(1 << 20), 1 << 20)); }

}  // namespace

UnitLift UnitLiftAt(int64_t h)
{
    h = std::clamp<int64_t>(h, INT32_MIN, INT32_MAX);
    return {HoldPlace((50 - 20 * h) / 100), HoldPlace((50 - 14 * h) / 100), HoldPlace((100 * h + 50) / 100),
            HoldPlace((70 * h + 50) / 100)};
}

void UnitGeometry(int32_t row, int32_t column, int32_t mode, int32_t dx, int32_t dy, int32_t sx, int32_t sy)
{
    if (mode < 1 || mode > 2)
        return;
    const int32_t s = SpriteSize(mode);
    const int64_t w = DisplaySettings[WordCellWidth], h = DisplaySettings[WordCellHeight];
    const int32_t x0 = HoldPlace(BoardRect.x0 + column * w + (w - s) / 2 + dx);
    const int32_t y0 = HoldPlace(BoardRect.y0 + row * h + (h - s) / 2 + dy);
    LastPlace = {x0, y0, HoldPlace(int64_t(x0) + sx), HoldPlace(int64_t(y0) + sy), s};
    const ScreenRect& r = BoardRedrawRect;
    auto clamped = [&](int32_t x, int32_t y) {
        return ScreenRect{std::clamp(x, r.x0, r.x1), std::clamp(y, r.y0, r.y1), std::clamp(x + s - 1, r.x0, r.x1),
                          std::clamp(y + s - 1, r.y0, r.y1)};
    };
    SpriteRect = clamped(LastPlace.spriteX, LastPlace.spriteY);
    ShadowRect = clamped(LastPlace.shadowX, LastPlace.shadowY);
    UnitRect = {std::min(SpriteRect.x0, ShadowRect.x0), std::min(SpriteRect.y0, ShadowRect.y0),
                std::max(SpriteRect.x1, ShadowRect.x1), std::max(SpriteRect.y1, ShadowRect.y1)};
}

// ---- unit drawing ----

namespace {

inline Pixel Half(Pixel p) { return Pixel((p >> 1) & (ChannelFormat.blendMask & 0xFFFF)); }
inline Pixel Mix50(Pixel a, Pixel b) { return Pixel(Half(a) + Half(b)); }

// The part of a size x size square at (x, y) that lies inside clip, as
// columns and rows of the square; false when none does.
bool CutSquare(int32_t x, int32_t y, int32_t size, const ScreenRect& clip, int32_t& c0, int32_t& r0, int32_t& c1,
               int32_t& r1)
{
    c0 = std::max(0, clip.x0 - x);
    r0 = std::max(0, clip.y0 - y);
    c1 = std::min(size - 1, clip.x1 - x);
    r1 = std::min(size - 1, clip.y1 - y);
    return c0 <= c1 && r0 <= r1;
}

}  // namespace

void DrawSpriteMasked(Pixel* dst, int32_t x, int32_t y, int32_t dstStride, const SpriteMask& mask,
                      const Pixel* sprite, int32_t width, int32_t height, const ScreenRect& clip)
{
    int32_t c0, r0, c1, r1;
    if (!CutSquare(x, y, std::max(width, height), clip, c0, r0, c1, r1))
        return;
    c1 = std::min(c1, width - 1);
    r1 = std::min(r1, std::min(height, LargeSprite) - 1);
    for (int32_t r = r0; r <= r1; ++r) {
        const SpriteMaskRow& m = mask.row[r];
        const Pixel* s = sprite + ptrdiff_t(r) * width;
        Pixel* d = dst + ptrdiff_t(y + r) * dstStride + x;
        if (m.runs == 5) {
            for (int32_t c = c0; c <= c1; ++c)
                if (s[c] != 0)
                    d[c] = s[c];
            continue;
        }
        for (int32_t k = 0; k < m.runs && k < 4; ++k) {
            const int32_t start = m.start[k], end = m.end[k];
            for (int32_t c = std::max(start, c0); c <= std::min(end, c1); ++c)
                d[c] = m.edge || c == start || c == end ? Mix50(s[c], d[c]) : s[c];
        }
    }
}

void DrawSpriteRuns(Pixel* dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t dstStride,
                    const SpriteMask& mask, const Pixel* sprite, int32_t spriteWidth, int32_t originX,
                    int32_t originY)
{
    int32_t c0, r0, c1, r1;
    if (!CutSquare(originX, originY, std::min(spriteWidth, LargeSprite), {x0, y0, x1, y1}, c0, r0, c1, r1))
        return;
    for (int32_t r = r0; r <= r1; ++r) {
        const SpriteMaskRow& m = mask.row[r];
        const Pixel* s = sprite + ptrdiff_t(r) * spriteWidth;
        Pixel* d = dst + ptrdiff_t(originY + r) * dstStride + originX;
        if (m.runs == 5) {
            for (int32_t c = c0; c <= c1; ++c)
                if (s[c] != 0)
                    d[c] = Half(d[c]);
            continue;
        }
        for (int32_t k = 0; k < m.runs && k < 4; ++k)
            for (int32_t c = std::max(m.start[k], c0); c <= std::min(m.end[k], c1); ++c)
                if (s[c] != 0)
                    d[c] = Half(d[c]);
    }
}

void DrawUnit(Pixel* dst, int32_t mode, int32_t code)
{
    if (mode < 1 || mode > 2 || code < 1 || code > FixedJoker)
        return;
    const int32_t number = DisplaySettings[WordSpriteOfCode + code];
    if (number < 1 || number > UnitSpriteCount)
        return;
    const int32_t s = SpriteSize(mode);
    if (LastPlace.size != s)
        return;  // no geometry for this size yet
    const Pixel* sprite = UnitSprite(number - 1, s);
    const SpriteMask& mask = UnitSpriteMask(number - 1, s);
    if (code < Stone) {
        const ScreenRect& h = ShadowRect;
        DrawSpriteRuns(dst, h.x0, h.y0, h.x1, h.y1, ScreenWidth, mask, sprite, s, LastPlace.shadowX,
                       LastPlace.shadowY);
        DrawSpriteMasked(dst, LastPlace.spriteX, LastPlace.spriteY, ScreenWidth, mask, sprite, s, s, SpriteRect);
        return;
    }
    // Stones, block stones and fixed jokers: the whole square, transparent
    // pixels too, so the square's background is darkened by half.
    int32_t c0, r0, c1, r1;
    if (CutSquare(LastPlace.spriteX, LastPlace.spriteY, s, SpriteRect, c0, r0, c1, r1))
        BlendRect(dst, LastPlace.spriteX + c0, LastPlace.spriteY + r0, ScreenWidth, sprite, c0, r0, c1, r1, s, s);
}

// ---- cells ----

bool VisibleCellRect(int32_t row, int32_t column, ScreenRect& rect)
{
    const ScreenRect c = CellRect(row, column);
    rect = c;
    return ClipRect(rect.x0, rect.y0, rect.x1, rect.y1, 0, 0, ScreenWidth - 1, ScreenHeight - 1) == 1;
}

void RestoreCell(int32_t row, int32_t column, Pixel* dst, const Pixel* src)
{
    ScreenRect r;
    if (dst == src || !VisibleCellRect(row, column, r))
        return;
    CopyRect(dst, r.x0, r.y0, ScreenWidth, src, r.x0, r.y0, r.x1, r.y1, ScreenWidth);
}

void MarkCellDirty(int32_t row, int32_t column)
{
    ScreenRect r;
    if (!VisibleCellRect(row, column, r))
        return;
    DisplaySettings[WordLookBack] = 0;
    DirtyRectList.merge = 1;
    AddDirtyRect(r.x0, r.y0, r.x1, r.y1);
    DisplaySettings[WordLookBack] = 2;
    DirtyRectList.merge = 0;
}

namespace {

// A cell code as the drawing sees it: holes belong to the background.
inline int32_t DrawnCode(int8_t code) { return code == Hole ? 0 : code; }

}  // namespace

void DrawBoard(Pixel* dst, const Pixel* src, int32_t layer)
{
    layer = layer == 1 ? 1 : 0;
    const int8_t(&view)[PoleRows][PoleColumns] = Pole[layer == 0 ? ViewPlane : HintViewPlane];
    const int8_t(&shown)[PoleRows][PoleColumns] = Pole[layer == 0 ? ShownPlane : HintShownPlane];
    const UnitLook look = UnitLayerLook[layer];
    const bool lookChanged = !(look == UnitLayerDrawnLook[layer]);
    const UnitLift lift = UnitLiftAt(look.height);
    const int32_t dx = HoldPlace(int64_t(look.offsetX) + lift.dx), dy = HoldPlace(int64_t(look.offsetY) + lift.dy);
    const int32_t rows = UsedRows(), columns = UsedColumns();
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            const int32_t v = DrawnCode(view[row][column]), s = DrawnCode(shown[row][column]);
            ScreenRect cell;
            // Without a change only a dirty cell needs work.
            if (v == s && !(v != 0 && lookChanged) && FullRedrawPending == 0 && DirtyRectList.count == 0)
                continue;
            if (!VisibleCellRect(row, column, cell))
                continue;
            bool restored = false;
            if (RectIsDirty(cell.x0, cell.y0, cell.x1, cell.y1)) {
                RestoreCell(row, column, dst, src);
                restored = true;
            }
            if (v == 0 && s == 0)
                continue;
            if (v == 0) {
                // A unit left the cell.
                if (!restored)
                    RestoreCell(row, column, dst, src);
                CopyToScreen(dst, cell.x0, cell.y0, cell.x1, cell.y1);
                MarkCellDirty(row, column);
                continue;
            }
            if (s == v && !lookChanged) {
                if (!restored)
                    continue;
            } else if (s != 0 && !restored) {
                RestoreCell(row, column, dst, src);
            }
            UnitGeometry(row, column, look.mode, dx, dy, lift.sx, lift.sy);
            DrawUnit(dst, look.mode, v);
            CopyToScreen(dst, cell.x0, cell.y0, cell.x1, cell.y1);
            MarkCellDirty(row, column);
        }
    UnitLayerDrawnLook[layer] = look;
}

// ---- the moving unit ----

namespace {

int32_t AnimationSpeed() { return DisplaySettings[WordAnimationSpeed]; }

ScreenRect Union(const ScreenRect& a, const ScreenRect& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

void CopyRectToScreen(const Pixel* src, const ScreenRect& r)
{
    CopyToScreen(src, r.x0, r.y0, r.x1, r.y1);
    AddDirtyRect(r.x0, r.y0, r.x1, r.y1);
}

// The height of the unit at time t of a rise and fall over span ms: h0 at
// both ends, the pulse size at the middle.
int64_t HeightAt(int64_t t, int64_t span)
{
    const int64_t half = std::max<int64_t>(span / 2, 1);
    const int64_t tri = t <= half ? t : span - t;
    const int64_t h0 = UnitLayerLook[0].height;
    return h0 + (UnitPulseSize - h0) * tri / half;
}

// The sounds of a rise and fall at percent of its span: the jump at its
// start, for a flight the flight sound from 10 %, the drop from 90 %.
void MoveSounds(int64_t percent, bool flight)
{
    if (percent < 90 && UnitSoundState == 0) {
        PlaySoundEffect(SoundUnitJump);
        UnitSoundState = 1;
    }
    if (flight && percent >= 10 && UnitSoundState == 1) {
        PlaySoundEffect(SoundUnitFly);
        UnitSoundState = 2;
    }
    if (percent >= 90 && UnitSoundState > 0) {
        PlaySoundEffect(SoundUnitDrop);
        UnitSoundState = 0;
    }
}

// The selected unit rises and falls in place, one jump and one drop sound
// in every period of 4 animation steps.
void PulseGeometry()
{
    const UnitLook& look = UnitLayerLook[0];
    const int64_t period = std::max<int64_t>(4 * int64_t(AnimationSpeed()), 1);
    const int64_t t = TimeSince(SelectTime) % period;
    MoveSounds(t * 100 / period, false);
    const UnitLift lift = UnitLiftAt(HeightAt(t, period));
    UnitGeometry(SelectedCell.row, SelectedCell.column, look.mode, HoldPlace(int64_t(look.offsetX) + lift.dx),
                 HoldPlace(int64_t(look.offsetY) + lift.dy), lift.sx, lift.sy);
}

// A walk step or a flight from StepFromCell to SelectedCell: the sprite
// slides in a straight line, its shadow moves away and back.
void SlideGeometry(bool flight)
{
    const UnitLook& look = UnitLayerLook[0];
    int64_t dcol = int64_t(SelectedCell.column) - StepFromCell.column;
    int64_t drow = int64_t(SelectedCell.row) - StepFromCell.row;
    if (!flight && (std::abs(dcol) > 1 || std::abs(drow) > 1))
        dcol = drow = 0;  // a step across the board's edge lifts in place
    // A flight of no distance has no duration; 1 ms keeps the rule whole.
    const int64_t span = std::max<int64_t>(flight ? FlightTime : AnimationSpeed(), 1);
    const int64_t w = std::min<int64_t>(span, TimeSince(StepStartTime));
    MoveSounds(w * 100 / span, flight);
    const UnitLift lift = UnitLiftAt(HeightAt(w, span));
    const int64_t cw = DisplaySettings[WordCellWidth], ch = DisplaySettings[WordCellHeight];
    UnitGeometry(StepFromCell.row, StepFromCell.column, look.mode, HoldPlace(look.offsetX + cw * w * dcol / span),
                 HoldPlace(look.offsetY + ch * w * drow / span), lift.sx, lift.sy);
}

}  // namespace

void AnimateMovingUnit(Pixel* board)
{
    switch (MoveAnim) {
    case 0:
        if (UnitSoundState > 0)
            PlaySoundEffect(SoundUnitDrop);
        UnitSoundState = 0;
        if (MoveAnimShown == 0)
            return;
        break;  // the unit has landed: its last picture is erased
    case 1:
        PulseGeometry();
        MoveAnimRect = UnitRect;
        break;
    case 3:
    case 4:
        SlideGeometry(MoveAnim == 4);
        MoveAnimRect = UnitRect;
        break;
    default:
        return;  // 2, the move decided: the last picture stays
    }
    if (MoveAnimRect == MoveAnimShownRect && MoveAnim == MoveAnimShown &&
        !RectIsDirty(MoveAnimShownRect.x0, MoveAnimShownRect.y0, MoveAnimShownRect.x1, MoveAnimShownRect.y1))
        return;
    if (MoveAnim == 0) {
        CopyRectToScreen(board, MoveAnimShownRect);
    } else {
        // With nothing drawn in the last pass there is no old picture to erase.
        const ScreenRect u = MoveAnimShown != 0 ? Union(MoveAnimRect, MoveAnimShownRect) : MoveAnimRect;
        CopyToScreen(board, u.x0, u.y0, u.x1, u.y1);
        DrawUnit(BufferTable.slot[SlotPresented], UnitLayerLook[0].mode, MovedCode);
        AddDirtyRect(u.x0, u.y0, u.x1, u.y1);
    }
    MoveAnimShownRect = MoveAnimRect;
    MoveAnimShown = MoveAnim;
}

// ---- the kill fade ----

void KillFadeStep()
{
    if (KillFadePending == 0)
        return;
    if (KillFadePending == 1) {
        KillFadeStart = GetTimeMs();
        KillFadePending = 2;
    }
    const int64_t elapsed = TimeSince(KillFadeStart);
    const int64_t duration = std::clamp<int64_t>(realtimeflag ? RealToInt(phskilltime) : 3 * int64_t(AnimationSpeed()),
                                                 1, LongestFadeMs);
    if (elapsed >= duration) {
        // 3: the next pass shows the board without the killed units; then 0.
        if (++KillFadePending > 3)
            KillFadePending = 0;
        return;
    }
    const int32_t factor = int32_t(elapsed * 128 / duration);
    Pixel* presented = BufferTable.slot[SlotPresented];
    const Pixel* background = BufferTable.slot[SlotBackground];
    const Pixel* units = BufferTable.slot[SlotBoard];
    const int32_t rows = UsedRows(), columns = UsedColumns();
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            ScreenRect c;
            if (Pole[KillPlane][row][column] == 0 || !VisibleCellRect(row, column, c))
                continue;
            BlendImages(presented, c.x0, c.y0, ScreenWidth, factor, background, c.x0, c.y0, c.x1, c.y1, ScreenWidth,
                        units, c.x0, c.y0, ScreenWidth);
            AddDirtyRect(c.x0, c.y0, c.x1, c.y1);
        }
}

// ---- the pass ----

namespace {

bool OnPlane(const BoardCell& c) { return c.row >= 0 && c.row < PoleRows && c.column >= 0 && c.column < PoleColumns; }

}  // namespace

void DrawGameBoard()
{
    // During a fade the view keeps the killed units.
    if (KillFadePending != 1 && KillFadePending != 2)
        CopyPlane(ViewPlane, UnitPlane);
    // The moving unit is drawn by the animation; its target shows what was
    // there until it lands.
    if (MoveAnim != 0 && OnPlane(MoveOrigin))
        Pole[ViewPlane][MoveOrigin.row][MoveOrigin.column] = 0;
    if (MoveAnim >= 2 && OnPlane(TargetCell))
        Pole[ViewPlane][TargetCell.row][TargetCell.column] = int8_t(TargetCode);
    Pixel* background = BufferTable.slot[SlotBackground];
    Pixel* board = BufferTable.slot[SlotBoard];
    Pixel* hinted = BufferTable.slot[SlotBoardHint];
    DrawBoard(board, background, 0);
    CopyPlane(ShownPlane, ViewPlane);

    const int32_t level = std::clamp(GetHintLevel(), 0, 3);
    const bool hintOn = HintLevelTable[level][HintStockUnits] != 0;
    if (hintOn)
        CopyPlane(HintViewPlane, StockPlane);
    else
        ClearPlane(HintViewPlane);
    if (hintOn || HintLayerShown) {
        if (!HintBufferReady) {
            CopyFrameBuffer(hinted, board);
            ClearPlane(HintShownPlane);
            FullRedrawPending = 1;
            HintBufferReady = 1;
        }
        // In the first pass after the layer is switched off this erases
        // every hint unit.
        DrawBoard(hinted, board, 1);
    }
    CopyPlane(HintShownPlane, HintViewPlane);
    HintLayerShown = hintOn ? 1 : 0;

    AnimateMovingUnit(hintOn ? hinted : board);
    KillFadeStep();
}
