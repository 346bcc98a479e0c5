#pragma once

// The program started in a fresh temporary working folder, with boxes
// recorded, program ends observed, and everything released afterwards.

#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "framework/Vora.h"
#include "platform/Windows.h"
#include "tests/TempWorkingFolder.h"
#include "tests/TestSupport.h"
#include "tests/doubles/MessageRecorder.h"

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { stopProgram(); }

    TempWorkingFolder dir;
    platform::MessageRecorder boxes;
    platform::ProgramEndRecorder ends;
};
