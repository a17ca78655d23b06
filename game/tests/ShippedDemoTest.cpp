// The demo of the first start: the shipped trace plays the same game at any
// pace and ends by itself; a click ends it early and the game goes on with
// live input; a changed rules text gives a new trace that plays its game.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TempDir.h"
#include "engine/Board.h"
#include "engine/RulesText.h"
#include "persist/TablesFile.h"
#include "platform/TestHooks.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "render/Display.h"
#include "shell/ProgramState.h"
#include "shell/Shell.h"
#include "tools/DemoRun.h"
#include "ui/Input.h"
#include "ui/Screens.h"

namespace {

namespace fs = std::filesystem;

class ShippedDemo : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        LinkDataFolders();
        fs::copy_file(TESSARAN_DATA_DIR "/demotrace.bin", "demotrace.bin");
        ResetProgramState();  // the game's tables from the folders linked
    }
};

void ExpectAGoodDemo(const DemoOutcome& d)
{
    EXPECT_TRUE(d.endedByItself);
    EXPECT_GE(d.ms, 60000);
    EXPECT_LE(d.records, DemoTraceCapacity);
    EXPECT_GE(d.kills, 3);
    EXPECT_GT(d.score, 0);
    EXPECT_GE(d.turn, 10);
}

TEST_F(ShippedDemo, PlaysTheSameGameAtAnyPace)
{
    DemoOutcome first;
    for (int32_t passMs : {16, 7, 33, 16}) {
        SCOPED_TRACE(passMs);
        ResetProgramState();
        const DemoOutcome d = ReplayDemo(passMs);
        ExpectAGoodDemo(d);
        if (first.records == 0) {
            first = d;
            continue;
        }
        EXPECT_EQ(d.records, first.records);
        EXPECT_EQ(d.turn, first.turn);
        EXPECT_EQ(d.score, first.score);
        EXPECT_EQ(d.kills, first.kills);
    }
}

TEST_F(ShippedDemo, AClickEndsItAndTheGameGoesOnLive)
{
    ASSERT_TRUE(StartHeadlessGame(false));
    HeadlessPass(16);
    ASSERT_EQ(DemoMode, DemoPlayback);
    while (HeadlessElapsedMs() < 40000)
        HeadlessPass(16);
    ASSERT_EQ(DemoMode, DemoPlayback);
    // A click lets the game settle first, as a player would wait for it.
    for (int i = 0; i < 1000 && TurnPhase != 7; ++i)
        HeadlessPass(16);
    ASSERT_EQ(TurnPhase, 7);
    const int32_t turn = GameTurn, score = GameScore;
    ASSERT_GT(turn, 0);

    PostLeftButton(true);
    HeadlessPass(16);
    EXPECT_EQ(DemoMode, DemoPlayback);  // the press alone does not end it
    PostLeftButton(false);
    HeadlessPass(16);
    EXPECT_EQ(DemoMode, DemoLive);
    HeadlessPass(16);
    EXPECT_EQ(InputEnabled, 1);
    EXPECT_EQ(ScreenId, ScreenGame);
    EXPECT_EQ(GameTurn, turn);
    EXPECT_EQ(GameScore, score);

    // Space passes the move: the game takes live keys from its position.
    win::PostMessage(GameWindow, win::WM_KEYDOWN, vk::Space, 0);
    win::PostMessage(GameWindow, win::WM_KEYUP, vk::Space, 0);
    for (int i = 0; i < 200 && GameTurn == turn; ++i)
        HeadlessPass(16);
    EXPECT_EQ(GameTurn, turn + 1);
    EXPECT_EQ(DemoMode, DemoLive);
}

// The recording tool's summary line: records, turn and score.
bool ParseSummary(const std::string& line, DemoOutcome& d)
{
    const size_t at = line.find("mkdemo: ");
    if (at == std::string::npos)
        return false;
    int records = 0, moves = 0, kills = 0, turn = 0, score = 0;
    double seconds = 0;
    if (std::sscanf(line.c_str() + at, "mkdemo: %d records, %lf s, %d moves, %d kills, turn %d, score %d", &records,
                    &seconds, &moves, &kills, &turn, &score) != 6)
        return false;
    d.records = records;
    d.kills = kills;
    d.turn = turn;
    d.score = score;
    return true;
}

TEST_F(ShippedDemo, AChangedRulesTextGivesANewTraceThatPlaysItsGame)
{
    // The shipped rules with smaller cells on the Normal board.
    std::string rules(RulesTextMax, '\0');
    rules.resize(size_t(ReadRulesText(rules.data(), RulesTextMax)));
    const size_t level = rules.find("levelnum=2;");
    ASSERT_NE(level, std::string::npos);
    for (const char* key : {"horlenpole=36;", "verlenpole=36;"}) {
        const size_t at = rules.find(key, level);
        ASSERT_NE(at, std::string::npos) << key;
        rules.replace(at + 11, 2, "30");
    }
    WriteFile("changed.txt", rules);

    const std::string command = std::string(MKDEMO_PATH) + " --rules changed.txt " + TESSARAN_DATA_DIR +
                                " changed.bin 2>&1";
    FILE* tool = popen(command.c_str(), "r");
    ASSERT_NE(tool, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, tool))
        output += buffer;
    ASSERT_EQ(pclose(tool), 0) << output;
    DemoOutcome made;
    ASSERT_TRUE(ParseSummary(output, made)) << output;

    const std::string changed = ReadFile("changed.bin");
    ASSERT_GT(changed.size(), 8u);
    EXPECT_NE(changed, ReadFile("demotrace.bin"));
    fs::rename("changed.bin", "demotrace.bin");

    ResetProgramState();
    UseRulesText(rules.data(), int32_t(rules.size()));
    const DemoOutcome played = ReplayDemo(16);
    ExpectAGoodDemo(played);
    EXPECT_EQ(played.records, made.records);
    EXPECT_EQ(played.turn, made.turn);
    EXPECT_EQ(played.score, made.score);
    EXPECT_EQ(played.kills, made.kills);
}

}  // namespace
