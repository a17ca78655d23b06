// The base of every test fixture: the program's state as before its start,
// the test clock standing at TestClockStart, local time read as UTC, and no
// game stored, with the saved game's file in a private folder of the test
// (removed after it).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ctime>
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
        const char* zone = std::getenv("TZ");
        hadZone = zone != nullptr;
        savedZone = zone ? zone : "";
        setenv("TZ", "UTC", 1);
        tzset();
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaran-game-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        savedGameDir = pattern;
        gamestate.name = (savedGameDir / "lastgame.bin").string();
    }
    void TearDown() override
    {
        ResetProgramState();
        if (hadZone)
            setenv("TZ", savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        std::error_code ec;
        std::filesystem::remove_all(savedGameDir, ec);
    }

    std::filesystem::path savedGameDir;
    bool hadZone = false;
    std::string savedZone;
};
