/*
 * Disturbs fields of the shared state behind State(), calls ResetProgramState() and checks that
 * each field is back at its starting value.
 */
#include "app/common/ProgramState.h"

#include <gtest/gtest.h>

TEST(ProgramState, ResetPutsEveryMemberBack)
{
    State().DebugLevel = -1;
    State().CommandLine = "/DEBUG";
    State().SchedulingRunActive = true;
    State().bForceUnload = true;
    ResetProgramState();
    EXPECT_EQ(State().DebugLevel, 0);
    EXPECT_TRUE(State().CommandLine.isEmpty());
    EXPECT_FALSE(State().SchedulingRunActive);
    EXPECT_FALSE(State().bForceUnload);
}

TEST(ProgramState, NoPrimarySystemAtStart)
{
    State().PrimaryAudioFlags = 8;
    State().HardDiskItemWord = "Audio";
    State().EntryTypeNames[7].LongCaption = "Song";
    ResetProgramState();
    EXPECT_EQ(State().PrimaryPlayoutSystem, nullptr);
    EXPECT_EQ(State().PrimaryAudioFlags, 0);
    // The starting value here is a text, so a reset that merely emptied every string would fail
    // this check.
    EXPECT_EQ(State().HardDiskItemWord, "H/Disk");
    EXPECT_TRUE(State().EntryTypeNames[7].LongCaption.isEmpty());
    EXPECT_EQ(State().PlayoutSystemTypes.Count(), 0);
}
