// The program started over bad data files: each start runs to the game
// screen and ends by Alt+F4 within its time, and the loader concerned
// refuses the file in its own way (a picture not taken, the saved game not
// loaded and the demo played, the file replaced by defaults, the help read
// within its text, the music module refused with the library's error).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "SessionDriver.h"
#include "persist/Config.h"
#include "persist/FileImage.h"
#include "persist/Records.h"
#include "persist/Scrambler.h"
#include "persist/TablesFile.h"
#include "render/FrameBuffer.h"
#include "render/Skins.h"
#include "ui/RulesHelp.h"

namespace {

class CraftedFiles : public GameRunTest {
public:
    using GameRunTest::Fact;
    using TempDirTest::ReadFile;
    using TempDirTest::WriteFile;
};

void Put32(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(v >> (8 * i));
}

// A 24-bit BMP of w x h, every pixel mid grey.
std::string GreyBmp(int32_t w, int32_t h)
{
    const uint32_t row = (uint32_t(w) * 3 + 3) & ~3u;
    std::string b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, 54 + row * uint32_t(h));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(w));
    Put32(b, 22, uint32_t(h));
    b[26] = 1;
    b[28] = 24;
    b += std::string(size_t(row) * size_t(h), char(0x80));
    return b;
}

// The background picture every skin starts with.
constexpr const char* BackgroundPicture = "PICTURES/_default.bmp";

// lastgame.bin as a first game writes it, with another skill.
std::string SavedGameWithSkill(int32_t skill)
{
    std::string b(GameStateFileSize, '\0');
    Put32(b, 0, GameStateVersion);
    Put32(b, 4, 103);
    Put32(b, 8, 1);   // a game is stored
    Put32(b, 12, uint32_t(skill));
    Put32(b, 20, 1);  // hint level
    for (int32_t slot = 0; slot < HistorySlots; ++slot)
        Put32(b, 32 + size_t(slot) * sizeof(TurnRecord), slot == 0 ? 0u : 0xFFFFFFFFu);
    return b;
}

// ALPHA/tables.bin with the help text replaced by one of the same length
// that ends in the middle of a page header (nothing before it but a
// comment).
void HelpTextEndingInAHeader()
{
    const ContainerEntry& e = TablesDirectory[EntryRulesHelp];
    const std::string header = "{p   1 helpma";
    std::string text(size_t(e.size) - header.size(), 'x');
    text += header;
    ScrambleBuffer(text.data(), int32_t(text.size()), e.seed, e.bits);
    std::string tables = CraftedFiles::ReadFile("ALPHA/tables.bin");
    tables.replace(e.offset, text.size(), text);
    CraftedFiles::WriteFile("ALPHA/tables.bin", tables);
}

// Every music module with its first sample claiming 2^31 - 16 frames.
void ModulesWithAHugeSample()
{
    for (const auto& f : std::filesystem::directory_iterator("MUSIC")) {
        std::string xm = CraftedFiles::ReadFile(f.path().string());
        auto u16 = [&xm](size_t at) { return uint32_t(uint8_t(xm[at])) | uint32_t(uint8_t(xm[at + 1])) << 8; };
        auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
        // Song header, then the patterns (header length + packed data),
        // then the first instrument with its sample headers.
        size_t at = 60 + u32(60);
        for (uint32_t p = 0, patterns = u16(70); p < patterns; ++p)
            at += u32(at) + u16(at + 7);
        ASSERT_GT(u16(at + 27), 0u) << f.path();  // the instrument has samples
        at += u32(at);
        Put32(xm, at, 0x7FFFFFF0u);
        CraftedFiles::WriteFile(f.path().string(), xm);
    }
}

struct Case {
    const char* name;
    std::function<void()> craft;
    // The player's steps once the game screen is up: what to look at.
    std::function<void(SessionDriver&)> look;
    // What the run must show.
    std::function<void(const Facts&, const std::string& log)> check;
};

// The background picture as the skin loader reads it now.
void LookAtBackground(SessionDriver& p)
{
    p.Then("background", Until([&p] {
               static Pixel picture[ScreenWidth * ScreenHeight];
               std::memset(picture, 0xAB, sizeof picture);
               p.Note("picture.loaded", LoadSkinPicture(picture, ScreenWidth, ScreenHeight, SkinPicture));
               p.Note("picture.top", picture[0]);
               p.Note("picture.bottom", picture[(ScreenHeight - 1) * ScreenWidth]);
               return true;
           }));
}

void ExpectPictureRefused(const Facts& f, const std::string&)
{
    EXPECT_EQ(CraftedFiles::Fact(f, "picture.loaded"), 0);
}

TEST_F(CraftedFiles, EachStartsWithoutAHangOrCrashAndIsRefused)
{
    const Case cases[] = {
        {"skin BMP with a width of 0",
         [] {
             std::string b = GreyBmp(640, 480);
             Put32(b, 18, 0);
             WriteFile(BackgroundPicture, b);
         },
         LookAtBackground, ExpectPictureRefused},
        {"skin BMP with a negative height",
         [] {
             std::string b = GreyBmp(640, 480);
             Put32(b, 22, uint32_t(-480));
             WriteFile(BackgroundPicture, b);
         },
         LookAtBackground, ExpectPictureRefused},
        {"skin BMP cut short",
         // The rows stored first (the bottom) come; the rest reads black.
         [] { WriteFile(BackgroundPicture, GreyBmp(640, 480).substr(0, 54 + 640 * 3 * 100)); }, LookAtBackground,
         [](const Facts& f, const std::string&) {
             EXPECT_EQ(Fact(f, "picture.loaded"), 1);
             EXPECT_EQ(Fact(f, "picture.top"), 0);
             EXPECT_NE(Fact(f, "picture.bottom"), 0);
         }},
        {"lastgame.bin with a skill of 7", [] { WriteFile("lastgame.bin", SavedGameWithSkill(7)); },
         [](SessionDriver& p) { p.Then("skill", Until([&p] { p.Note("skill", SkillLevel); return true; })); },
         [](const Facts& f, const std::string& log) {
             EXPECT_NE(log.find("gamestate.LoadFromFile() return false!\r\n"), std::string::npos);
             EXPECT_NE(log.find("First demoplay!\r\n"), std::string::npos);
             EXPECT_EQ(Fact(f, "skill"), 2);  // the demo's level, not the file's
         }},
        {"records.bin one byte short",
         [] { WriteFile("records.bin", std::string(RecordsFileSize - 1, '\x01')); }, [](SessionDriver&) {},
         [](const Facts&, const std::string&) {
             // Replaced at once by an empty table.
             const std::string r = ReadFile("records.bin");
             ASSERT_EQ(r.size(), size_t(RecordsFileSize));
             EXPECT_EQ(r.substr(0, 4), std::string("\x02\0\0\0", 4));
             EXPECT_EQ(r.substr(16), std::string(RecordsFileSize - 16, '\0'));
         }},
        {"config.bin of version 2",
         [] {
             std::string c(ConfigFileSize, '\0');
             Put32(c, 0, 2);
             Put32(c, 8, 1);  // full screen, which must not be taken
             WriteFile("config.bin", c);
         },
         [](SessionDriver& p) { p.Then("window", Until([&p] { p.Note("windowed", Windowed); return true; })); },
         [](const Facts& f, const std::string&) {
             EXPECT_EQ(Fact(f, "windowed"), 1);
             const std::string c = ReadFile("config.bin");
             ASSERT_EQ(c.size(), size_t(ConfigFileSize));
             EXPECT_EQ(c.substr(0, 4), std::string("\x01\0\0\0", 4));  // the defaults written back
             EXPECT_EQ(c.substr(8, 4), std::string(4, '\0'));
         }},
        {"help text ending in a header", HelpTextEndingInAHeader,
         [](SessionDriver& p) {
             Try(p, "help by F1", [] { return ScreenId == ScreenGame; }, [&p] { p.Tap(SDL_SCANCODE_F1); },
                 [&p] {
                     if (!(ScreenId == ScreenRulesHelp && HelpRendered))
                         return false;
                     p.Note("help.pages", HelpPageCount);
                     p.Note("help.page0", HelpPageTable[0].length);
                     return true;
                 });
             Try(p, "help turned", [] { return ScreenId == ScreenRulesHelp; },
                 [&p] { p.Tap(SDL_SCANCODE_PAGEDOWN); }, [] { return true; });
         },
         [](const Facts& f, const std::string&) {
             EXPECT_EQ(Fact(f, "help.pages"), 1);  // the cut header makes no page with rows
             EXPECT_EQ(Fact(f, "help.page0"), 0);
         }},
        {"XM with a huge sample", ModulesWithAHugeSample, [](SessionDriver&) {},
         [](const Facts&, const std::string& log) {
             // Refused before the player loads it: the instruments behind
             // the sample are not where the file says.
             EXPECT_NE(log.find("Music file number 1 is MUSIC\\SMELLS.XM\r\n"
                                "Error: instrument 1: sample data past the end of the file\r\n"),
                       std::string::npos)
                 << log;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLogState();
        for (const char* f : {"tessaranlog.txt", SessionFactsFile, "config.bin", "records.bin", "lastgame.bin", "skin.bin"})
            std::filesystem::remove(f);
        for (const char* folder : {"ALPHA", "MUSIC", "PICTURES"}) {
            std::filesystem::remove_all(folder);
            std::filesystem::copy(std::string(TESSARAN_DATA_DIR) + "/" + folder, folder,
                                  std::filesystem::copy_options::recursive);
        }
        c.craft();
        const int status = Run(
            [&c](SessionDriver& p) {
                Try(p, "game screen", [] { return true; },
                    [&p] {
                        if (DemoMode == DemoPlayback)
                            p.ClickAt({320, 240});
                    },
                    [] { return DemoMode == DemoLive && (ScreenId == ScreenGame || ScreenId == ScreenGameMenus); });
                c.look(p);
                p.Then("leave", Until([&p] {
                           p.Tap(SDL_SCANCODE_F4, false, false, true);
                           return true;
                       }));
            },
            60);
        const std::string log = Log();
        EXPECT_EQ(status, 0) << ReadFile(SessionFactsFile) << log;
        EXPECT_TRUE(log.ends_with("AltEndProgram()\r\n")) << log;
        c.check(ReadFacts(), log);
    }
}

}  // namespace
