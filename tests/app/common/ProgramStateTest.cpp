#include "app/common/ProgramState.h"

#include <gtest/gtest.h>

TEST(ProgramState, ResetPutsEveryMemberBack)
{
    State().DebugLevel = -1;
    State().CommandLine = "/DEBUG";
    ResetProgramState();
    EXPECT_EQ(State().DebugLevel, 0);
    EXPECT_TRUE(State().CommandLine.isEmpty());
}
