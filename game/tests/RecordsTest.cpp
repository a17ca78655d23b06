// The best records: records.bin as it is made, refused and saved, the
// insertion by score with its sounds and the name entry, and the texts of
// the records page.
#include "persist/Records.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "SaveFailures.h"
#include "TempDir.h"
#include "engine/Board.h"
#include "persist/History.h"
#include "platform/TestHooks.h"
#include "render/DisplaySettings.h"
#include "shell/Clock.h"
#include "shell/Log.h"
#include "sound/SoundEffects.h"
#include "ui/Screens.h"

namespace {

RecordEntry Entry(int32_t score, const char* name = "", int32_t turns = 1, int32_t date = 0)
{
    RecordEntry e{};
    e.score = score;
    e.turns = turns;
    e.date = date;
    std::memcpy(e.name, name, std::min(std::strlen(name), sizeof e.name));
    return e;
}

int32_t Word(const std::string& bytes, size_t offset)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

constexpr size_t EntryAt(int32_t skill, int32_t place) { return 16 + size_t(skill * 120 + place) * 32; }

// Dates print in UTC, as in every fixture.
class RecordsTest : public TempDirTest {
protected:
    // A stored game whose last undo point holds the score and turn.
    static void GameEndsWith(int32_t skill, int32_t score, int32_t turn)
    {
        TurnRecord r{};
        r.turn = turn;
        r.score = score;
        gamestate.BeginHistory(r, skill);
    }
    // A table of the skill with the scores 1200, 1190, ... at places 0..n-1.
    static void FillTable(int32_t skill, int32_t n)
    {
        for (int32_t p = 0; p < n; ++p)
            ASSERT_TRUE(Records.SetRecord(skill, p, Entry(1200 - 10 * p, "old")));
    }
};

}  // namespace

TEST_F(RecordsTest, FreshFileAtTheFirstStart)
{
    OpenRecords();
    const std::string bytes = ReadFile("records.bin");
    ASSERT_EQ(bytes.size(), 15376u);
    EXPECT_EQ(Word(bytes, 0), 2);
    EXPECT_EQ(Word(bytes, 4), 103);
    EXPECT_EQ(Word(bytes, 8), 0);
    EXPECT_EQ(Word(bytes, 12), 0);
    EXPECT_EQ(bytes.find_first_not_of('\0', 16), std::string::npos);
    ASSERT_NE(Records.RecordsData(), nullptr);
    EXPECT_EQ(PlayerNameLength, 0);
}

TEST_F(RecordsTest, BadFilesAreReplacedAndGoodOnesKeptWithTheNewStamp)
{
    std::string good(15376, '\0');
    const int32_t header[4] = {2, 99, 1, 3};
    std::memcpy(good.data(), header, 16);
    const RecordEntry e = Entry(500, "SIXTEEN_LETTERS_", 7, 1000);
    std::memcpy(good.data() + EntryAt(1, 3), &e, 32);

    struct Case {
        const char* what;
        std::string bytes;
        bool kept;
    };
    std::string version3 = good;
    version3[0] = 3;
    const Case cases[] = {
        {"15,375 bytes", good.substr(0, 15375), false},
        {"15,377 bytes", good + 'x', false},
        {"a few bytes", good.substr(0, 3), false},
        {"version 3", version3, false},
        {"valid", good, true},
    };
    for (const Case& c : cases) {
        ResetRecordsState();
        WriteFile("records.bin", c.bytes);
        OpenRecords();
        const std::string now = ReadFile("records.bin");
        ASSERT_EQ(now.size(), 15376u) << c.what;
        EXPECT_EQ(Word(now, 4), 103) << c.what;
        EXPECT_EQ(Word(now, EntryAt(1, 3)), c.kept ? 500 : 0) << c.what;
        EXPECT_EQ(Records.GetRecord(1, 3).score, c.kept ? 500 : 0) << c.what;
        // The name of the last insert is the next proposal, 16 letters and all.
        EXPECT_STREQ(PlayerName, c.kept ? "SIXTEEN_LETTERS_" : "") << c.what;
        EXPECT_EQ(PlayerNameLength, c.kept ? 16 : 0) << c.what;
    }
}

TEST_F(RecordsTest, WithoutAFileToHoldEverythingIsEmpty)
{
    // The folder cannot take records.bin: a short file stays and no image is held.
    std::filesystem::create_directory("records.bin");
    OpenRecords();
    EXPECT_EQ(Records.RecordsData(), nullptr);
    EXPECT_EQ(Records.GetRecord(0, 0).score, 0);
    EXPECT_FALSE(Records.SetRecord(0, 0, Entry(5)));
    EXPECT_EQ(Records.FindRecordPlace(0, Entry(5)), 120);
    EXPECT_FALSE(Records.SaveRecords());
    GameEndsWith(0, 100, 3);
    AddRecord();
    EXPECT_EQ(NameEntryActive, 0);
    EXPECT_EQ(RequestedEffects(), std::vector<int32_t>{SoundLose});
}

TEST_F(RecordsTest, InsertByScore)
{
    OpenRecords();
    FillTable(0, 120);
    // Lower than all 120: place 120, only the header changes.
    const std::string before(reinterpret_cast<char*>(Records.RecordsData()) + 16, 15360);
    EXPECT_EQ(Records.InsertByScore(0, Entry(5)), 120);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Records.RecordsData()) + 16, 15360), before);
    EXPECT_EQ(Records.Header().place, 120);

    // An equal score goes above the older entry; the last place drops out.
    EXPECT_EQ(Records.InsertByScore(0, Entry(1190, "new")), 1);
    EXPECT_STREQ(Records.GetRecord(0, 1).name, "new");
    EXPECT_EQ(Records.GetRecord(0, 2).score, 1190);
    EXPECT_EQ(Records.GetRecord(0, 119).score, 1200 - 10 * 118);
    EXPECT_EQ(Records.Header().skill, 0);
    EXPECT_EQ(Records.Header().place, 1);

    // Out of range: zeros and refusals, nothing written.
    for (const auto& [skill, place] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 120}}) {
        EXPECT_EQ(Records.GetRecord(skill, place).score, 0) << skill << " " << place;
        EXPECT_FALSE(Records.SetRecord(skill, place, Entry(1))) << skill << " " << place;
    }
}

TEST_F(RecordsTest, EndOfGamePlacesTheResultWithItsSound)
{
    struct Case {
        int32_t filled;  // entries 1200, 1190, ... in the table
        int32_t score;
        int32_t place;
        int32_t sound;
        bool page;
    };
    const Case cases[] = {
        {11, 5, 11, SoundTop123, true},  // 12th place
        {12, 5, 12, SoundLose, true},    // 13th place
        {0, 900, 0, SoundTop123, true},
        {120, 5, 120, SoundLose, false},
        {3, 0, 3, SoundLose, true},  // a score of 0 takes the first empty place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        ResetRecordsState();
        ResetRequestedEffects();
        OpenRecords();
        FillTable(2, c.filled);
        GameEndsWith(2, c.score, 41);
        ResetScreensState();
        ScreenId = ScreenGame;  // the game has just ended
        AddRecord();
        EXPECT_EQ(Records.Header().place, c.place);
        EXPECT_EQ(Records.Header().skill, 2);
        EXPECT_EQ(RequestedEffects(), std::vector<int32_t>{c.sound});
        EXPECT_EQ(NameEntryActive, c.page ? 1 : 0);
        EXPECT_EQ(ScreenRequestPending == 1 && ScreenSwitchTarget == ScreenRecords, c.page);
        EXPECT_EQ(ScreenSwitchDeadline, c.page ? TestClockStart + 1000 : 0);
        if (c.place < 120) {
            const RecordEntry e = Records.GetRecord(2, c.place);
            EXPECT_EQ(e.score, c.score);
            EXPECT_EQ(e.turns, 42);
            EXPECT_EQ(e.date, int32_t(TestCalendarBase + TestClockStart / 1000));
        }
    }

    // No game stored: an empty result for skill 0.
    ResetRecordsState();
    OpenRecords();
    ForgetLastGame();
    AddRecord();
    EXPECT_EQ(Records.Header().skill, 0);
    EXPECT_EQ(Records.GetRecord(0, 0).score, 0);
    EXPECT_EQ(Records.GetRecord(0, 0).turns, 0);

    // The last turn number of the range still counts its turns.
    GameEndsWith(1, 10, std::numeric_limits<int32_t>::max());
    AddRecord();
    EXPECT_EQ(Records.GetRecord(1, 0).turns, std::numeric_limits<int32_t>::max());
}

TEST_F(RecordsTest, AcceptedNameIsStoredAndSaved)
{
    OpenRecords();
    GameEndsWith(1, 300, 9);
    AddRecord();
    std::strcpy(PlayerName, "Anna");
    PlayerNameLength = 4;
    AcceptRecordName();
    EXPECT_EQ(NameEntryActive, 0);
    EXPECT_STREQ(Records.GetRecord(1, 0).name, "Anna");
    const std::string bytes = ReadFile("records.bin");
    EXPECT_EQ(Word(bytes, EntryAt(1, 0)), 300);
    EXPECT_EQ(bytes.substr(EntryAt(1, 0) + 12, 16), std::string("Anna") + std::string(12, '\0'));
    FlushLog();
    EXPECT_NE(ReadFile("tessaranlog.txt").find("SaveAllRecords()\r\n"), std::string::npos);
    // The name stays as the proposal for the next record.
    EXPECT_STREQ(PlayerName, "Anna");

    // Leaving the page takes its exit line only; the same score again goes
    // above the older entry.
    ResetScreensState();  // back in the game: no switch waits
    AddRecord();
    std::strcpy(PlayerName, "Bea");
    PlayerNameLength = 3;
    DisplaySettings[WordPageHoverItem] = 15;
    LeaveRecordsPage();
    EXPECT_EQ(NameEntryActive, 1);
    DisplaySettings[WordPageHoverItem] = 16;
    LeaveRecordsPage();
    EXPECT_EQ(NameEntryActive, 0);
    EXPECT_STREQ(Records.GetRecord(1, 0).name, "Bea");
    EXPECT_STREQ(Records.GetRecord(1, 1).name, "Anna");

    ExpectFailedSavesKeepTheFile("records.bin", [] { return Records.SaveRecords(); });
}

TEST_F(RecordsTest, PageTexts)
{
    char date[DateTextSize];
    FormatRecordDate(1704460020, date);  // 2024-01-05 13:07 UTC
    EXPECT_STREQ(date, "Jan 05 2024  13:07");
    FormatRecordDate(0, date);
    EXPECT_STREQ(date, "Jan 01 1970  00:00");
    FormatRecordDate(-2147483647 - 1, date);
    EXPECT_STREQ(date, "Dec 13 1901  20:45");

    char line[RecordsLineSize];
    // The level name in 6 characters, a blank, the product name right-aligned
    // in 19; a skill out of range shows its nearest level.
    FormatRecordsTitle(2, line);
    EXPECT_EQ(std::string(line), " Best Records     Level Normal" + std::string(12, ' ') + "Tessaran");
    FormatRecordsTitle(9, line);
    EXPECT_EQ(std::string(line), " Best Records     Level Hard" + std::string(14, ' ') + "Tessaran");
    FormatRecordsTitle(-3, line);
    EXPECT_EQ(std::string(line), " Best Records     Level Kids" + std::string(14, ' ') + "Tessaran");

    FormatRecordLine(0, Entry(1234, "Bob", 56, 1704460020), line);
    EXPECT_STREQ(line, "  1   1234     56   Jan 05 2024  13:07   Bob");
    FormatRecordLine(119, Entry(0, "ghost", 3), line);
    EXPECT_STREQ(line, "120");
    // A name of 16 letters without a terminator ends the line after them.
    RecordEntry full = Entry(7, "", 1, 1704460020);
    std::memcpy(full.name, "ABCDEFGHIJKLMNOP", 16);
    full.spare = 0x41414141;
    FormatRecordLine(9, full, line);
    EXPECT_STREQ(line, " 10      7      1   Jan 05 2024  13:07   ABCDEFGHIJKLMNOP");
    // Large numbers are cut at 64 characters.
    FormatRecordLine(99, Entry(2147483647, "ABCDEFGHIJKLMNOP", 2147483647, 1704460020), line);
    EXPECT_EQ(std::strlen(line), 64u);
}

TEST_F(RecordsTest, PageStartsNearTheNewEntryAndTheNameLineFollowsIt)
{
    OpenRecords();
    SkillLevel = 3;
    FillTable(3, 120);
    struct Case {
        int32_t place;  // of the last insert
        int32_t skill;
        int32_t first;  // shown first
        const char* firstLine;
        int32_t y;  // of the name line
    };
    const Case cases[] = {
        {2, 3, 0, "  1", 25 + 5 * 25 + 2},
        {50, 3, 45, " 46", 25 + 8 * 25 + 2},
        {119, 3, 108, "109", 25 + 14 * 25 + 2},
        {50, 1, 0, "  1", -1},  // another skill: from the top
        // A header place the file was read with, never checked.
        {std::numeric_limits<int32_t>::min(), 3, 0, "  1", -1},
        {std::numeric_limits<int32_t>::min() + 4, 3, 0, "  1", -1},
        {std::numeric_limits<int32_t>::max(), 3, 108, "109", -1},
    };
    for (const Case& c : cases) {
        Records.InsertRecord(c.skill, c.place, Entry(1));
        ScrollToLastRecord();
        RecordsPageText page;
        FormatRecordsPage(page);
        EXPECT_EQ(FirstShownRecord, c.first) << c.place;
        EXPECT_EQ(std::string(page.lines[0], 3), c.firstLine) << c.place;
        ScreenRect r;
        if (c.y >= 0) {
            ASSERT_TRUE(NameEntryRect(r)) << c.place;
            EXPECT_EQ(r.x0, 440);
            EXPECT_EQ(r.x1, 639);
            EXPECT_EQ(r.y0, c.y) << c.place;
            EXPECT_EQ(r.y1, c.y + 19) << c.place;
        }
    }
    // A line far off the page is cut to nothing.
    Records.InsertRecord(3, 119, Entry(1));
    FirstShownRecord = -1000;
    ScreenRect r;
    EXPECT_FALSE(NameEntryRect(r));

    // The caret blinks: on in odd 700 ms steps.
    UseTestClock(700 * 4);
    EXPECT_FALSE(NameCaretShown());
    AdvanceTestClock(700);
    EXPECT_TRUE(NameCaretShown());
    AdvanceTestClock(699);
    EXPECT_TRUE(NameCaretShown());
    AdvanceTestClock(1);
    EXPECT_FALSE(NameCaretShown());
}
