// Whole runs of the program as a player meets it, driven through SDL events
// from a fresh copy of the game's data: the first start with its demo, games
// of every level played with the mouse (Easy in full screen at 8 bits), the
// menus and pages, a game ended
// into the records, the exit that saves, and a second start that goes on
// with the saved game. Each run is a child process (the program ends itself
// with exit()); the test reads what the player noted and the files written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "DisplayTestSetup.h"
#include "SessionDriver.h"
#include "engine/Figures.h"
#include "persist/GameDesign.h"
#include "persist/History.h"
#include "persist/Records.h"
#include "persist/TablesFile.h"
#include "render/BoardBackground.h"
#include "render/Skins.h"
#include "ui/RulesHelp.h"
#include "ui/SideMenus.h"

namespace {

class GameSession : public GameRunTest {};

// Plays `turns` moves of the current level with the mouse, choosing by the
// board: a selectable unit, then free cells as targets until one is taken
// (after many refusals the unit is put down and another chosen); with
// figures, a click over a column that drops the figure there.
void PlayTurns(SessionDriver& p, const std::string& name, int turns)
{
    struct State {
        int played = 0;
        int moveTurn = -1;  // the turn in which this move was begun
        bool targeting = false;
        int attempt = 0;
        BoardCell selected{};
    };
    auto s = std::make_shared<State>();
    p.Then(name, [&p, s, turns, name] {
        if (!p.Idle())
            return false;
        if (s->moveTurn >= 0 && GameTurn != s->moveTurn && !GameOverState) {
            if (!AtMove())
                return false;
            ++s->played;
            s->moveTurn = -1;
            s->targeting = false;
        }
        if (s->played >= turns || GameOverState) {
            p.Note(name + ".turn", GameTurn);
            p.Note(name + ".score", GameScore);
            return true;
        }
        if (ScreenId != ScreenGame || TurnPhase != 7)
            return false;
        if (nphsfigure) {
            if (ManPhase != ManSelect || s->moveTurn >= 0)
                return false;
            const int32_t column = (GameTurn * 3) % hnumpoles;
            p.ClickAt(SessionDriver::CellCentre(column, 1));
            s->moveTurn = GameTurn;
            return false;
        }
        if (!s->targeting) {
            if (!AtMove())
                return false;
            std::vector<BoardCell> units;
            for (int32_t r = 0; r < vnumpoles; ++r)
                for (int32_t c = 0; c < hnumpoles; ++c) {
                    int32_t row = r;
                    if (Pole[UnitPlane][r][c] != 0 && CanSelect(row, c) && row == r)
                        units.push_back({c, r});
                }
            if (units.empty())
                return false;
            s->selected = units[size_t(GameTurn * 5 + s->attempt) % units.size()];
            p.ClickAt(SessionDriver::CellCentre(s->selected.column, s->selected.row));
            s->targeting = true;
            s->moveTurn = GameTurn;
            return false;
        }
        if (ManPhase == ManSelect) {
            s->targeting = false;  // the selection was refused or dropped
            ++s->attempt;
            return false;
        }
        if (ManPhase != ManTarget)
            return false;  // the move is under way
        // Targets: the free cells, in an order that changes with the attempt.
        std::vector<BoardCell> free;
        for (int32_t r = 0; r < vnumpoles; ++r)
            for (int32_t c = 0; c < hnumpoles; ++c)
                if (Pole[UnitPlane][r][c] == 0 && Pole[MapPlane][r][c] == 0 && c != s->selected.column)
                    free.push_back({c, r});
        if (free.empty() || s->attempt % 20 == 19) {
            // Put the unit down and choose another.
            p.ClickAt(SessionDriver::CellCentre(s->selected.column, s->selected.row), SDL_BUTTON_RIGHT);
            ++s->attempt;
            return false;
        }
        const BoardCell t = free[size_t(s->attempt * 7 + GameTurn) % free.size()];
        ++s->attempt;
        p.ClickAt(SessionDriver::CellCentre(t.column, t.row));
        return false;
    });
}

// From the start menu: the level's button, then "Play New Game".
void StartLevel(SessionDriver& p, int32_t button)
{
    const int32_t skill = button - ButtonKids;
    Try(p, "choose the level", [] { return ScreenId == ScreenStartMenu; },
        [&p, button] { p.ClickAt(SessionDriver::ButtonCentre(button)); }, [skill] { return SkillLevel == skill; });
    Try(p, "play a new game", [] { return ScreenId == ScreenStartMenu && StartMenu.buttons[ButtonNewGame].t.visible; },
        [&p] { p.ClickAt(SessionDriver::ButtonCentre(ButtonNewGame)); },
        [skill] { return AtMove() && SkillLevel == skill; });
}

PixelPoint PageItemCentre(int32_t page, int32_t item)
{
    const ScreenRect r = PageItemRect(page, item);
    return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
}

// ---- the side menus ----

PixelPoint SideItemPoint(int32_t panel, int32_t item, int32_t zone)
{
    const ScreenRect& r = SidePanelRect(panel);
    const int32_t x = zone == 0 ? r.x0 + 20 : r.x1 - 20;
    return {x, r.y0 + SideTextOffset + SideItemHeight * item + SideItemHeight / 2};
}

void OpenSideMenus(SessionDriver& p)
{
    Try(p, "open the side menus", [] { return ScreenId == ScreenGame || ScreenId == ScreenGameMenus; },
        [&p] { p.MoveTo(30, 4); }, [] { return ScreenId == ScreenGameMenus; });
}

// A click on a side-menu item, done again until the result shows.
void SideItem(SessionDriver& p, const char* name, int32_t panel, int32_t item, int32_t zone,
              std::function<bool()> done)
{
    // The menus close now and then (a new turn, an undo): the pointer opens
    // them again at the top corner.
    Try(p, name, [] { return AtMoveOrMenus() || (ScreenId == ScreenGameMenus && GameOverState); },
        [&p, panel, item, zone] {
            // Between the panels the menus close: the other panel is opened
            // at its own corner.
            const bool onPanelSide = (p.Pointer().x < 320) == (panel == 1);
            if (ScreenId == ScreenGameMenus && onPanelSide)
                p.ClickAt(SideItemPoint(panel, item, zone));
            else
                p.MoveTo(panel == 1 ? 30 : 610, 4);
        },
        done, 30);
}

// A fingerprint of the unit and stock planes.
uint32_t BoardHash()
{
    uint32_t h = 2166136261u;
    for (int32_t plane : {UnitPlane, StockPlane})
        for (int32_t r = 0; r < PoleRows; ++r)
            for (int32_t c = 0; c < PoleColumns; ++c)
                h = (h ^ uint8_t(Pole[plane][r][c])) * 16777619u;
    return h;
}

void NoteGame(SessionDriver& p, const std::string& name)
{
    p.Note(name + ".skill", SkillLevel);
    p.Note(name + ".turn", GameTurn);
    p.Note(name + ".score", GameScore);
    p.Note(name + ".board", BoardHash());
}

void ToStartMenuByEsc(SessionDriver& p)
{
    Try(p, "start menu by Esc", [] { return ScreenId == ScreenGame || ScreenId == ScreenGameMenus; },
        [&p] { p.Tap(SDL_SCANCODE_ESCAPE); }, [] { return ScreenId == ScreenStartMenu; });
}

TEST_F(GameSession, FirstStartDemoLevelsMenusRecordsAndSavedGame)
{
    const bool demoShipped = std::filesystem::exists(DemoTraceFile);
    const int status = Run([](SessionDriver& p) {
        // The demo plays at the first start; a click ends it.
        p.Then("demo plays", Until([] {
                   if (FirstDemoRequest || ScreenId < ScreenGame)
                       return false;
                   // Without a shipped trace the demo ends at once.
                   return DemoMode == DemoLive || GameTurn >= 2;
               }),
               20000);
        p.Then("demo seen", Until([&p] {
                   p.Note("demo.playing", DemoMode == DemoPlayback);
                   p.Note("demo.turn", GameTurn);
                   p.ClickAt({320, 240});
                   return true;
               }));
        p.Then("demo ended by the click", Until([&p] {
                   if (DemoMode != DemoLive)
                       return false;
                   p.Note("live.skill", SkillLevel);
                   return true;
               }));

        // A game of Kids with undo and redo from the side menu.
        ToStartMenuByEsc(p);
        StartLevel(p, ButtonKids);
        PlayTurns(p, "kids", 3);
        OpenSideMenus(p);
        auto turn = std::make_shared<int32_t>(0);
        p.Then("before undo", Until([turn] {
                   *turn = GameTurn;
                   return true;
               }));
        SideItem(p, "undo", 1, 0, 0, [&p, turn] {
            if (GameTurn != *turn - 1)
                return false;
            p.Note("undo.turn", GameTurn);
            return true;
        });
        SideItem(p, "redo", 1, 0, 1, [&p, turn] {
            if (GameTurn != *turn)
                return false;
            p.Note("redo.turn", GameTurn);
            return true;
        });

        // The same by the keys: Backspace and Ctrl+Backspace.
        Try(p, "undo by key", AtMoveOrMenus, [&p] { p.Tap(SDL_SCANCODE_BACKSPACE); },
            [turn] { return GameTurn == *turn - 1; });
        Try(p, "redo by key", AtMoveOrMenus, [&p] { p.Tap(SDL_SCANCODE_BACKSPACE, true); },
            [turn] { return GameTurn == *turn; });

        // The extended menus and every appearance item.
        SideItem(p, "extended menus", 1, 3, 0, [] { return MenuSize == 1; });
        struct Look {
            const char* name;
            int32_t panel, item, zone;
            std::function<int32_t()> value;
        };
        const Look looks[] = {
            {"board", 1, 4, 1, [] { return SkinSlot[SkinBoardTexture].index; }},
            {"pieces", 1, 5, 1, [] { return SkinSlot[SkinPieces].index; }},
            {"background", 1, 6, 1, [] { return SkinSlot[SkinPicture].index; }},
            {"transparency", 1, 7, 0, [] { return TransparencySetting; }},
            {"monochrome", 1, 8, 0, [] { return MonochromeSetting; }},
            {"darkcell", 2, 6, 1, [] { return SkinSlot[SkinDarkCell].index; }},
            {"lightcell", 2, 7, 1, [] { return SkinSlot[SkinLightCell].index; }},
            {"relief", 2, 8, 1, [] { return ReliefStrength; }},
        };
        for (const Look& l : looks) {
            auto before = std::make_shared<int32_t>(0);
            p.Then("look before", Until([before, l] {
                       *before = l.value();
                       return true;
                   }));
            SideItem(p, l.name, l.panel, l.item, l.zone, [&p, before, l] {
                if (l.value() == *before)
                    return false;
                p.Note(std::string("look.") + l.name, l.value());
                return true;
            });
        }
        SideItem(p, "monochrome off", 1, 8, 0, [] { return MonochromeSetting == 0; });
        Try(p, "close the side menus", [] { return ScreenId == ScreenGameMenus; },
            [&p] { p.MoveTo(320, 460); }, [] { return ScreenId == ScreenGame; });

        // The help pages: F1, a page turn, Esc.
        Try(p, "help by F1", [] { return ScreenId == ScreenGame; }, [&p] { p.Tap(SDL_SCANCODE_F1); },
            [] { return ScreenId == ScreenRulesHelp && HelpRendered; });
        Try(p, "help page turn", [] { return ScreenId == ScreenRulesHelp; },
            [&p] { p.Tap(SDL_SCANCODE_PAGEDOWN); }, [&p] {
                if (HelpScrollPos <= 0)
                    return false;
                p.Note("help.pages", HelpPageCount);
                p.Note("help.scroll", HelpScrollPos);
                return true;
            });
        Try(p, "help left by Esc", [] { return ScreenId == ScreenRulesHelp; },
            [&p] { p.Tap(SDL_SCANCODE_ESCAPE); }, [] { return ScreenId == ScreenGame; });

        // The options page: the optimisation item and the exit item.
        auto optimise = std::make_shared<int32_t>(0);
        Try(p, "options page", [] { return ScreenId == ScreenGame; },
            [&p, optimise] {
                *optimise = DisplaySettings[WordOptimise];
                p.Tap(SDL_SCANCODE_F6, true, true);
            },
            [] { return ScreenId == ScreenOptions; });
        Try(p, "optimisation item", [] { return ScreenId == ScreenOptions; },
            [&p] { p.ClickAt(PageItemCentre(ScreenOptions, 5)); },
            [&p, optimise] {
                if (DisplaySettings[WordOptimise] == *optimise)
                    return false;
                p.Note("options.optimise", DisplaySettings[WordOptimise]);
                return true;
            });
        Try(p, "options exit item", [] { return ScreenId == ScreenOptions; },
            [&p] { p.ClickAt(PageItemCentre(ScreenOptions, 7)); },
            [] { return ScreenId == ScreenGame; });

        // Full screen from the start menu and the depth items of the
        // options page there.
        ToStartMenuByEsc(p);
        auto StartMenuButton = [&p](const char* name, int32_t button, std::function<bool()> done) {
            Try(p, name, [button] { return ScreenId == ScreenStartMenu && StartMenu.buttons[button].t.visible; },
                [&p, button] { p.ClickAt(SessionDriver::ButtonCentre(button)); }, done);
        };
        StartMenuButton("full screen", ButtonFullScreen, [] { return Windowed == 0; });
        // The depth items act in full screen only; a window is refused from
        // 8 bits, so the run goes back to 16 bits before it leaves.
        auto Depths = [&p](std::vector<int32_t> items) {
            Try(p, "options page in full screen", [] { return ScreenId == ScreenStartMenu; },
                [&p] { p.Tap(SDL_SCANCODE_F6, true, true); }, [] { return ScreenId == ScreenOptions; });
            for (int32_t item : items)
                Try(p, "depth item", [] { return ScreenId == ScreenOptions; },
                    [&p, item] { p.ClickAt(PageItemCentre(ScreenOptions, item)); },
                    [&p, item] {
                        if (VideoMode != item)
                            return false;
                        p.Note("options.depth" + std::to_string(item), DisplayDepth);
                        return true;
                    });
            Try(p, "options left", [] { return ScreenId == ScreenOptions; },
                [&p] { p.ClickAt(PageItemCentre(ScreenOptions, 7)); }, [] { return ScreenId == ScreenStartMenu; });
        };
        Depths({1, 0});
        // Easy in full screen at 8 bits, then back to a window for Normal.
        StartLevel(p, ButtonEasy);
        PlayTurns(p, "easy", 3);
        ToStartMenuByEsc(p);
        Depths({1});
        StartMenuButton("window mode", ButtonWindowMode, [] { return Windowed == 1; });
        StartLevel(p, ButtonNormal);
        PlayTurns(p, "normal", 3);

        // Hard: a figure turned with the right button, then the game played
        // to its end, into the records with a name typed.
        ToStartMenuByEsc(p);
        StartLevel(p, ButtonHard);
        auto figure = std::make_shared<Figure>();
        Try(p, "turn the figure", [] { return AtMove(); },
            [&p, figure] {
                *figure = FigureMatrix;
                p.ClickAt(SessionDriver::CellCentre(hnumpoles / 2, 2), SDL_BUTTON_RIGHT);
            },
            [&p, figure] {
                if (std::memcmp(figure->cells, FigureMatrix.cells, sizeof figure->cells) == 0)
                    return false;
                p.Note("hard.turned", 1);
                return true;
            });
        PlayTurns(p, "hard", 1000);
        p.Then("records page", Until([&p] {
                   if (!(ScreenId == ScreenRecords && NameEntryActive))
                       return false;
                   p.Note("records.skill", Records.Header().skill);
                   p.Note("records.place", Records.Header().place);
                   p.Type("Tess");
                   p.Tap(SDL_SCANCODE_RETURN);
                   return true;
               }),
               8000);
        p.Then("name accepted", Until([&p] {
                   if (NameEntryActive)
                       return false;
                   const RecordsHeader h = Records.Header();
                   p.Note("records.name", Records.GetRecord(h.skill, h.place).name);
                   return true;
               }));
        Try(p, "records left by the exit item", [] { return ScreenId == ScreenRecords; },
            [&p] { p.ClickAt(PageItemCentre(ScreenRecords, 16)); },  // "Exit"
            [] { return ScreenId == ScreenGame || ScreenId == ScreenGameMenus; });

        // A game of Normal left running: Save & EXIT.
        ToStartMenuByEsc(p);
        StartLevel(p, ButtonNormal);
        PlayTurns(p, "saved", 2);
        OpenSideMenus(p);
        p.Then("note the saved game", Until([&p] {
                   if (!AtMoveOrMenus())
                       return false;
                   NoteGame(p, "saved");
                   for (int32_t i = 0; i < GameDesignNames; ++i)
                       p.Note("saved.name" + std::to_string(i), SkinSlot[GameDesignSlot[i]].name);
                   p.Note("saved.relief", ReliefStrength);
                   p.Note("saved.optimise", DisplaySettings[WordOptimise]);
                   return true;
               }));
        SideItem(p, "save and exit", 2, 3, 0, [] { return false; });
    }, 240);
    const Facts f = ReadFacts();
    ASSERT_EQ(status, 0) << ReadFile(SessionFactsFile) << Log();
    const std::string firstLog = Log();

    // What the player saw on the way.
    if (demoShipped) {
        EXPECT_EQ(Fact(f, "demo.playing"), 1);
        EXPECT_GE(Fact(f, "demo.turn"), 2);
    }
    EXPECT_EQ(Fact(f, "live.skill"), 2);  // the game goes on from the demo's level
    for (const char* level : {"kids", "easy", "normal"})
        EXPECT_EQ(Fact(f, std::string(level) + ".turn"), 3) << level;
    EXPECT_EQ(Fact(f, "undo.turn"), 2);
    EXPECT_EQ(Fact(f, "redo.turn"), 3);
    EXPECT_EQ(Fact(f, "look.transparency"), 1);
    EXPECT_EQ(Fact(f, "look.relief"), 256 + 64);
    EXPECT_GT(Fact(f, "help.scroll"), 0);
    EXPECT_EQ(Fact(f, "options.depth0"), 8);
    EXPECT_EQ(Fact(f, "options.depth1"), 16);
    EXPECT_EQ(Fact(f, "hard.turned"), 1);
    EXPECT_GT(Fact(f, "hard.turn"), 3);  // played to its end
    EXPECT_EQ(Fact(f, "records.skill"), 3);
    EXPECT_EQ(Fact(f, "records.place"), 0);  // the first result of an empty table
    EXPECT_EQ(f.at("records.name"), "Tess");

    // The files the run wrote.
    const std::string game = ReadFile("lastgame.bin");
    ASSERT_EQ(game.size(), 187232u);
    EXPECT_EQ(Word(game, 0), 1);    // version
    EXPECT_EQ(Word(game, 4), 103);  // stamp
    EXPECT_EQ(Word(game, 8), 1);    // a game is stored
    EXPECT_EQ(Word(game, 12), 2);   // Normal
    EXPECT_EQ(Word(game, 16), 0);   // not over
    const int32_t turn = Word(game, 28);
    EXPECT_EQ(turn, Fact(f, "saved.turn"));
    const size_t record = 32 + size_t(turn % 80) * 2340;
    EXPECT_EQ(Word(game, record), turn);
    EXPECT_EQ(Word(game, record + 4), Fact(f, "saved.score"));

    const std::string records = ReadFile("records.bin");
    ASSERT_EQ(records.size(), 15376u);
    EXPECT_EQ(Word(records, 0), 2);
    EXPECT_EQ(Word(records, 8), 3);   // skill of the last insert
    EXPECT_EQ(Word(records, 12), 0);  // its place
    const size_t entry = 16 + size_t(3 * 120 + 0) * 32;
    EXPECT_EQ(Word(records, entry), Fact(f, "hard.score"));
    EXPECT_EQ(Word(records, entry + 4), Fact(f, "hard.turn"));  // turns 0 .. turn - 1
    EXPECT_EQ(records.substr(entry + 12, 16), std::string("Tess") + std::string(12, '\0'));

    const std::string config = ReadFile("config.bin");
    ASSERT_EQ(config.size(), 40u);
    EXPECT_EQ(Word(config, 0), 1);
    EXPECT_EQ(Word(config, 8), 0);  // a window
    EXPECT_EQ(Word(config, 16), Fact(f, "saved.optimise"));
    EXPECT_EQ(Word(config, 16), Fact(f, "options.optimise"));

    const std::string skin = ReadFile("skin.bin");
    ASSERT_EQ(skin.size(), 2068u);
    EXPECT_EQ(Word(skin, 0), 1);
    EXPECT_EQ(Word(skin, 8), 256 + 64);  // relief one step up
    EXPECT_EQ(Word(skin, 12), 0);        // monochrome on and off again
    EXPECT_EQ(Word(skin, 16), 1);        // transparency on
    for (int32_t i = 0; i < GameDesignNames; ++i) {
        const std::string name = skin.substr(20 + size_t(i) * 256, 256).c_str();
        EXPECT_EQ(name, f.at("saved.name" + std::to_string(i))) << i;
    }
    EXPECT_NE(skin.substr(20 + 256, 256).c_str(), std::string("_default.bmp"));  // the board stepped on

    // Only the lines of a first start without skin.bin and lastgame.bin
    // mention an error.
    EXPECT_EQ(ErrorLines(firstLog), "ReadGameDesignFromfile() return error!\n") << firstLog;
    EXPECT_TRUE(firstLog.ends_with("DataSaveEndProgram()\r\n")) << firstLog;

    // The second start goes on with the saved game, then Alt+F4.
    std::filesystem::remove(SessionFactsFile);
    const int second = Run([](SessionDriver& p) {
        p.Then("saved game shown", Until([&p] {
                   if (!AtMoveOrMenus())
                       return false;
                   p.Note("resumed.demo", FirstDemoRequest || DemoMode != DemoLive);
                   NoteGame(p, "resumed");
                   p.Tap(SDL_SCANCODE_F4, false, false, true);
                   return true;
               }));
    });
    EXPECT_EQ(second, 0);
    const Facts g = ReadFacts();
    EXPECT_EQ(Fact(g, "resumed.demo"), 0);
    for (const char* key : {"skill", "turn", "score", "board"})
        EXPECT_EQ(g.at(std::string("resumed.") + key), f.at(std::string("saved.") + key)) << key;
    const std::string secondLog = Log();
    EXPECT_EQ(ErrorLines(secondLog), "") << secondLog;
    EXPECT_TRUE(secondLog.ends_with("AltEndProgram()\r\n")) << secondLog;
    EXPECT_EQ(ReadFile("lastgame.bin"), game);  // Alt+F4 saves nothing
}

}  // namespace

namespace {

// A demo recorded in a window with the recording keys and played back
// through "See Game Demo" ends in the same turn, score and board.
TEST_F(GameSession, RecordedTracePlaysBackToTheSameTurnAndScore)
{
    const int status = Run([](SessionDriver& p) {
        Try(p, "the first demo ended", [] { return ScreenId == ScreenGame || ScreenId == ScreenGameMenus; },
            [&p] {
                if (DemoMode == DemoPlayback)
                    p.ClickAt({320, 240});
            },
            [] { return DemoMode == DemoLive && !FirstDemoRequest && AtMoveOrMenus(); });
        // The recording starts wherever the player left the pointer, in the
        // middle of the window; a played-back demo starts with the cursor at
        // the top left corner, and the pointer goes there with it.
        Try(p, "pointer in the middle", [] { return true; }, [&p] { p.MoveTo(300, 260); },
            [&p] { return p.Pointer().x == 300 && p.Pointer().y == 260 && CursorPos.x == 300; });
        Try(p, "recording", [] { return AtMoveOrMenus(); },
            [&p] {
                p.Tap(SDL_SCANCODE_D, true, true);
                p.Tap(SDL_SCANCODE_D);
            },
            [] { return DemoMode == DemoRecording; });
        p.Then("recording starts in the corner", Until([&p] {
                   if (!p.Idle())
                       return false;
                   p.Note("start.pointer", std::to_string(p.Pointer().x) + "," + std::to_string(p.Pointer().y));
                   p.Note("start.cursor", std::to_string(CursorPos.x) + "," + std::to_string(CursorPos.y));
                   return true;
               }));
        Try(p, "close the side menus", [] { return ScreenId == ScreenGame || ScreenId == ScreenGameMenus; },
            [&p] { p.MoveTo(320, 300); }, [] { return ScreenId == ScreenGame && CursorPos.y == 300; });
        PlayTurns(p, "recorded", 3);
        p.Then("end of the recording", Until([&p] {
                   if (!AtMove())
                       return false;
                   NoteGame(p, "recorded");
                   p.Wait(30);
                   p.Tap(SDL_SCANCODE_LSHIFT);  // any key ends a recording
                   return true;
               }));
        p.Then("trace written", Until([&p] {
                   if (DemoMode != DemoLive)
                       return false;
                   p.Note("trace.records", DemoRecordCount);
                   return true;
               }));
        SideItem(p, "see game demo", 2, 1, 0, [] { return DemoMode == DemoPlayback; });
        p.Then("demo played to its end", Until([&p] {
                   if (DemoMode != DemoLive || !AtMoveOrMenus())
                       return false;
                   NoteGame(p, "played");
                   p.Tap(SDL_SCANCODE_F4, false, false, true);
                   return true;
               }),
               20000);
    });
    const Facts f = ReadFacts();
    ASSERT_EQ(status, 0) << ReadFile(SessionFactsFile) << Log();
    EXPECT_EQ(f.at("start.pointer"), "8,8");
    EXPECT_EQ(f.at("start.cursor"), "8,8");
    EXPECT_EQ(Fact(f, "recorded.skill"), 2);
    EXPECT_GE(Fact(f, "recorded.turn"), 3);
    EXPECT_GT(Fact(f, "trace.records"), 0);
    EXPECT_EQ(ReadFile(DemoTraceFile).size(), 8u + 6u * unsigned(Fact(f, "trace.records")));
    for (const char* key : {"skill", "turn", "score", "board"})
        EXPECT_EQ(f.at(std::string("played.") + key), f.at(std::string("recorded.") + key)) << key;
}

}  // namespace
