#include "shell/Log.h"

#include "TempDir.h"

#include <sys/stat.h>

#include <filesystem>

class LogTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ResetLogState();
    }
    void TearDown() override
    {
        ResetLogState();
        TempDirTest::TearDown();
    }
};

TEST_F(LogTest, FirstOpenTruncatesLaterOpensAppend)
{
    WriteFile("tessaranlog.txt", "line of an earlier run\r\n");
    EXPECT_EQ(WriteLog("Tessaran log file\r\n"), 19);
    EXPECT_EQ(LogPrintf("Internal program version is %i\r\n", 103), 33);
    // The exit routine closes the log; a line written after it still lands.
    LogFile.Close();
    EXPECT_EQ(WriteLogFlush("late line\r\n"), 11);
    EXPECT_EQ(WriteLog("abcdef", 3), 3);
    EXPECT_TRUE(FlushLog());
    EXPECT_EQ(ReadFile("tessaranlog.txt"),
              "Tessaran log file\r\nInternal program version is 103\r\nlate line\r\nabc");
}

// A new log gets the user's usual permissions, like every other file the
// game writes.
TEST_F(LogTest, NewLogGetsTheUsersUsualPermissions)
{
    namespace fs = std::filesystem;
    const mode_t mask = ::umask(022);
    EXPECT_EQ(WriteLogFlush("line\r\n"), 6);
    ::umask(mask);
    EXPECT_EQ(fs::status("tessaranlog.txt").permissions(), fs::perms(0644));
}

TEST_F(LogTest, FailedFirstOpenLosesTheLineAndRetries)
{
    // A folder in the log file's place: nothing can be opened.
    std::filesystem::create_directory("tessaranlog.txt");
    EXPECT_EQ(WriteLog("lost\r\n"), -1);
    EXPECT_FALSE(FlushLog());
    std::filesystem::remove("tessaranlog.txt");
    WriteFile("tessaranlog.txt", "stale\r\n");
    // The first successful open is still the first of the run: it truncates.
    EXPECT_EQ(WriteLog("kept\r\n"), 6);
    EXPECT_EQ(ReadFile("tessaranlog.txt"), "kept\r\n");
}

TEST_F(LogTest, PrintfCutsAt4095Bytes)
{
    std::string big(5000, 'x');
    EXPECT_EQ(LogPrintf("%s", big.c_str()), 4095);
    EXPECT_EQ(ReadFile("tessaranlog.txt").size(), 4095u);
}

TEST_F(LogTest, CurrentTimeTextReadsTheCalendar)
{
    EXPECT_STREQ(CurrentTimeText(), "Fri Jan 05 13:07:00 2024\n");
    AdvanceTestClock(39781 * 1000);  // 11:03:01 later, past midnight
    EXPECT_STREQ(CurrentTimeText(), "Sat Jan 06 00:10:01 2024\n");
}
