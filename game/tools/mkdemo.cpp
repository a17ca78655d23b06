// Records the demo the game plays at its first start:
//   mkdemo [--rules RULES] DATADIR OUT
// The game runs headless over the data tree DATADIR (with the rules text of
// its tables, or the text RULES with CR LF line ends), records a Normal game
// with its own demo recorder, played by a planned mouse that glides between
// cells and clicks the moves the kill search likes best, plays the trace back
// to check that it gives the same game, and writes the trace to OUT.
// Everything runs on the test clock, so the same data gives the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "engine/Board.h"
#include "engine/KillSearch.h"
#include "engine/PlayerMove.h"
#include "engine/Rules.h"
#include "platform/TestHooks.h"
#include "render/Display.h"
#include "render/Present.h"
#include "render/DisplaySettings.h"
#include "shell/Clock.h"
#include "shell/ProgramState.h"
#include "shell/Shell.h"
#include "tools/DemoRun.h"
#include "ui/Input.h"
#include "ui/Screens.h"

namespace fs = std::filesystem;

namespace {

// Passes of 15 ms make records of 30 ms, which a display of 60 Hz plays back in
// two of its frames with time to spare.
constexpr int32_t PassMs = 15;
// The demo plays at least this long before it winds down.
constexpr int32_t PlayMs = 95000;
// The stillness after the game has settled, before the pointer moves on.
constexpr int32_t SettleMs = 700;

std::string RulesText;  // empty: the tables' own
bool OwnRules = false;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "mkdemo: %s\n", message.c_str());
    return 1;
}

void FreshGame()
{
    ResetProgramState();
    if (OwnRules)
        UseRulesText(RulesText.data(), int32_t(RulesText.size()));
}

// ---------------------------------------------------------------- the hand

// Where the drawn cursor must be: the sum of all motion given.
PixelPoint Pointer{8, 8};
int32_t DemoStart = 0;
bool MenusSeen = false, MenusLeft = false;

int32_t DemoMs() { return TimeDiff(GetTimeMs(), DemoStart); }

void Pass()
{
    HeadlessPass(PassMs);
    if (ScreenId == ScreenGameMenus)
        MenusSeen = true;
    else if (MenusSeen && ScreenId == ScreenGame)
        MenusLeft = true;
}

void Rest(int32_t ms)
{
    for (int32_t t = 0; t < ms; t += PassMs)
        Pass();
}

// The pointer glides to (x, y) in about ms, slow at both ends and along a
// slight bow, as a hand moves it.
void Glide(int32_t x, int32_t y, int32_t ms)
{
    const PixelPoint from = Pointer;
    const double dx = x - from.x, dy = y - from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    const int32_t steps = std::max(1, ms / PassMs);
    for (int32_t i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double s = t * t * (3 - 2 * t);
        const double bow = i == steps ? 0 : 0.06 * length * std::sin(3.14159265358979 * t);
        const int32_t px = int32_t(std::lround(from.x + dx * s - dy / std::max(length, 1.0) * bow));
        const int32_t py = int32_t(std::lround(from.y + dy * s + dx / std::max(length, 1.0) * bow));
        const int32_t cx = std::clamp(px, 9, 631), cy = std::clamp(py, 9, 471);
        MoveHeadlessMouse(cx - Pointer.x, cy - Pointer.y);
        Pointer = PixelPoint{cx, cy};
        Pass();
    }
}

// A glide whose time follows its length.
void GlideTo(const PixelPoint& p)
{
    const double d = std::hypot(double(p.x - Pointer.x), double(p.y - Pointer.y));
    Glide(p.x, p.y, 260 + int32_t(d * 1.6));
}

void Click()
{
    PostLeftButton(true);
    Pass();
    Rest(100);
    PostLeftButton(false);
    Pass();
}

PixelPoint CellCentre(int32_t row, int32_t column)
{
    const int32_t cw = DisplaySettings[WordCellWidth], ch = DisplaySettings[WordCellHeight];
    return PixelPoint{BoardRect.x0 + column * cw + cw / 2, BoardRect.y0 + row * ch + ch / 2};
}

// The game waits for the player, with nothing moving on the board.
bool Settled()
{
    return TurnPhase == 7 && ManPhase == ManSelect && MoveAnim == 0 && KillFadePending == 0 &&
           ScreenId == ScreenGame && !ScreenRequestPending;
}

bool WaitFor(bool (*ready)(), int32_t limitMs)
{
    for (int32_t t = 0; t < limitMs; t += PassMs) {
        if (ready())
            return true;
        Pass();
    }
    return ready();
}

// ---------------------------------------------------------------- the choice

struct Move {
    int32_t from = -1, to = -1;
    int32_t fromRow = 0, toRow = 0;
    int64_t value = INT64_MIN;
};

bool IsCracker(int8_t v) { return v == Cracker || v == CrackerJoker; }

// The move of column from's top unit onto column to, when it is one.
bool MoveOf(int32_t from, int32_t to, Move& m)
{
    const int32_t rows = UsedRows();
    if (from == to)
        return false;
    const int32_t top = TopRow(UnitPlane, from);
    if (top >= rows)
        return false;
    const int8_t unit = Pole[UnitPlane][top][from];
    if (unit >= Stone || IsCracker(unit))
        return false;
    const int32_t target = TopRow(UnitPlane, to) - 1;
    if (target < 0)
        return false;
    m.from = from;
    m.to = to;
    m.fromRow = top;
    m.toRow = target;
    return true;
}

void Apply(const Move& m)
{
    auto& units = Pole[UnitPlane];
    units[m.toRow][m.to] = units[m.fromRow][m.from];
    units[m.fromRow][m.from] = Empty;
}

// The state the kill search changes, kept so that a trial leaves no trace.
struct Trial {
    int8_t pole[PlaneCount][PoleRows][PoleColumns];
    int32_t wave[PoleRows][PoleColumns];
    int32_t score, fade, size;
    Trial()
    {
        std::memcpy(pole, Pole, sizeof pole);
        std::memcpy(wave, WaveGrid, sizeof wave);
        score = GameScore;
        fade = KillFadePending;
        size = poliminosize;
    }
    void Undo() const
    {
        std::memcpy(Pole, pole, sizeof pole);
        std::memcpy(WaveGrid, wave, sizeof wave);
        GameScore = score;
        KillFadePending = fade;
        poliminosize = size;
    }
};

// Units the kill search removes from the board as it stands, with groups
// counted from the given size; the board is left as it was.
int32_t KillsAtSize(int32_t size)
{
    const Trial before;
    poliminosize = size;
    const int32_t killed = GameKillCheck();
    before.Undo();
    return killed;
}

int32_t BestFollowUpKills()
{
    int32_t best = 0;
    const int32_t columns = UsedColumns();
    for (int32_t a = 0; a < columns; ++a)
        for (int32_t b = 0; b < columns; ++b) {
            Move m;
            if (!MoveOf(a, b, m))
                continue;
            const Trial before;
            Apply(m);
            best = std::max(best, KillsAtSize(before.size));
            before.Undo();
        }
    return best;
}

// Kills now count most, then a kill the next move could make, then groups
// of three and two; a column about to fill up is avoided.
int64_t Value(const Move& m)
{
    const Trial before;
    Apply(m);
    const int32_t size = before.size;
    const int32_t now = KillsAtSize(size);
    int64_t value = int64_t(now) * 100000;
    if (now == 0)
        value += int64_t(BestFollowUpKills()) * 1000;
    if (size > 2)
        value += int64_t(KillsAtSize(size - 1)) * 40;
    if (size > 3)
        value += int64_t(KillsAtSize(size - 2)) * 4;
    if (m.toRow < 3)
        value -= 3000;
    before.Undo();
    return value;
}

Move ChooseMove()
{
    Move best;
    const int32_t columns = UsedColumns();
    for (int32_t a = 0; a < columns; ++a)
        for (int32_t b = 0; b < columns; ++b) {
            Move m;
            if (!MoveOf(a, b, m))
                continue;
            m.value = Value(m);
            if (m.value > best.value)
                best = m;
        }
    return best;
}

// ---------------------------------------------------------------- the game

struct Recording {
    DemoOutcome outcome;
    int32_t moves = 0;
};

bool Record(Recording& r)
{
    if (!StartHeadlessGame(true))
        return false;
    // The demo starts where the first start would play it.
    FirstDemoRequest = 0;
    Pass();
    StartDemo(DemoRecording);
    DemoStart = GetTimeMs();
    Pass();
    Pointer = CursorPos;  // the top-left corner: the side menus open

    Rest(2200);
    Glide(120, 64, 900);  // over the menu's items
    Rest(900);
    Glide(310, 250, 1500);  // down onto the board: the menus close
    if (!WaitFor(Settled, 20000))
        return false;
    while (DemoMs() < PlayMs && GameOverState == 0 && DemoRecordIndex < DemoTraceCapacity - 2000) {
        Rest(SettleMs);
        const Move m = ChooseMove();
        if (m.from < 0)
            break;
        GlideTo(CellCentre(m.fromRow, m.from));
        Rest(220);
        Click();
        if (ManPhase != ManTarget)
            return false;
        Rest(300);
        GlideTo(CellCentre(m.toRow, m.to));
        Rest(220);
        Click();
        ++r.moves;
        if (!WaitFor(Settled, 30000))
            break;
    }
    Rest(SettleMs);
    Glide(Pointer.x + 40, Pointer.y + 60, 700);  // the hand draws back
    Rest(2500);
    r.outcome.ms = DemoMs();
    StopDemo();
    r.outcome.records = DemoRecordCount;
    r.outcome.turn = GameTurn;
    r.outcome.score = GameScore;
    r.outcome.kills = HeadlessKills();
    r.outcome.endedByItself = true;
    return std::filesystem::exists(DemoTraceFile);
}

bool ReadWhole(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

// OUT is written beside itself and renamed over.
bool WriteOut(const fs::path& out, const std::string& bytes)
{
    const fs::path tmp = out.string() + ".tmp";
    std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    std::error_code ec;
    if (file)
        fs::rename(tmp, out, ec);
    if (!file || ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

int Run(const fs::path& out)
{
    Recording rec;
    FreshGame();
    if (!Record(rec))
        return Fail("the recording did not finish");
    const DemoOutcome& made = rec.outcome;
    std::string trace;
    if (!ReadWhole(DemoTraceFile, trace))
        return Fail("no trace was written");
    std::printf("mkdemo: %d records, %.1f s, %d moves, %d kills, turn %d, score %d; side menus %s\n",
                int(made.records), made.ms / 1000.0, int(rec.moves), int(made.kills), int(made.turn),
                int(made.score), MenusSeen && MenusLeft ? "opened and closed" : "NOT opened and closed");

    FreshGame();
    const DemoOutcome played = ReplayDemo(16);
    if (!played.endedByItself || played.turn != made.turn || played.score != made.score ||
        played.kills != made.kills)
        return Fail("the trace played back gives another game: turn " + std::to_string(played.turn) + ", score " +
                    std::to_string(played.score) + ", kills " + std::to_string(played.kills));
    if (made.kills < 3 || made.ms < 60000 || !MenusSeen || !MenusLeft)
        return Fail("the demo shows too little of the game");
    ResetProgramState();
    if (!WriteOut(out, trace))
        return Fail("cannot write " + out.string());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int arg = 1;
    if (argc > 2 && std::strcmp(argv[1], "--rules") == 0) {
        if (!ReadWhole(argv[2], RulesText))
            return Fail(std::string("cannot read ") + argv[2]);
        OwnRules = true;
        arg = 3;
    }
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: mkdemo [--rules RULES] DATADIR OUT\n");
        return 2;
    }
    std::error_code ec;
    const fs::path data = fs::absolute(argv[arg], ec);
    const fs::path out = fs::absolute(argv[arg + 1], ec);
    if (ec || !fs::is_directory(data))
        return Fail(std::string("no data folder ") + argv[arg]);

    // The game runs in a folder of its own, with the data folders linked in,
    // so that what it writes (log, records, settings) stays out of the data.
    std::string pattern = (fs::temp_directory_path() / "mkdemo-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return Fail("cannot make a work folder");
    const fs::path work = pattern;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.is_directory())
            fs::create_directory_symlink(entry.path(), work / entry.path().filename(), ec);
    const fs::path previous = fs::current_path();
    fs::current_path(work);
    const int status = Run(out);
    fs::current_path(previous);
    fs::remove_all(work, ec);
    return status;
}
