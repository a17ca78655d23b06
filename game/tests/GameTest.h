// The base of every test fixture: the program's state as before its start,
// the test clock standing at TestClockStart, and no game stored, with the
// saved game's file in a private folder of the test (removed after it).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "persist/History.h"
#include "platform/TestHooks.h"
#include "shell/ProgramState.h"

constexpr int32_t TestClockStart = 1000000;

class GameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramState();
        UseTestClock(TestClockStart);
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaran-game-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        savedGameDir = pattern;
        gamestate.name = (savedGameDir / "lastgame.bin").string();
    }
    void TearDown() override
    {
        ResetProgramState();
        std::error_code ec;
        std::filesystem::remove_all(savedGameDir, ec);
    }

    std::filesystem::path savedGameDir;
};
