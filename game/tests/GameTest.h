// The base of every test fixture: the program's state as before its start,
// and the test clock standing at TestClockStart.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/TestHooks.h"
#include "shell/ProgramState.h"

constexpr int32_t TestClockStart = 1000000;

class GameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramState();
        UseTestClock(TestClockStart);
    }
    void TearDown() override { ResetProgramState(); }
};
