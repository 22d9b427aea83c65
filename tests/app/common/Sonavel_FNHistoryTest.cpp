#include "app/common/Sonavel_FNHistory.h"
#include "app/common/ProgramState.h"

#include <gtest/gtest.h>

namespace {

class DirectoryHistory : public ::testing::Test {};

} // namespace

TEST_F(DirectoryHistory, WithoutAHistoryNothingIsRecorded)
{
    EXPECT_FALSE(Sonavel_FN::AddDirectoryHistory(64, 201, "Send to Playout", "notes", 1));
}

TEST_F(DirectoryHistory, TheRecordingHistoryKeepsEveryEntryInOrder)
{
    auto history = std::make_shared<RecordingActivityHistory>();
    State().DirectoryHistory = history;
    EXPECT_TRUE(Sonavel_FN::AddDirectoryHistory(64, 201, "Send to Playout", "Monday to Tuesday - /logs", 1));
    EXPECT_TRUE(Sonavel_FN::AddDirectoryHistory(2, 211, "Retrieve Play Logs", "", 0));
    ASSERT_EQ(history->Entries.size(), 2u);
    const ActivityHistoryEntry& first = history->Entries[0];
    EXPECT_EQ(first.ApplicationCode, 64);
    EXPECT_EQ(first.ActionCode, 201);
    EXPECT_EQ(first.ActionText, "Send to Playout");
    EXPECT_EQ(first.Notes, "Monday to Tuesday - /logs");
    EXPECT_EQ(first.Result, 1);
    EXPECT_EQ(history->Entries[1].ApplicationCode, 2);
    EXPECT_EQ(history->Entries[1].Result, 0);
}

TEST_F(DirectoryHistory, ARefusedEntryIsReportedAndNotKept)
{
    auto history = std::make_shared<RecordingActivityHistory>();
    history->Refuse = true;
    State().DirectoryHistory = history;
    EXPECT_FALSE(Sonavel_FN::AddDirectoryHistory(64, 11, "Sonavel Settings Changed", "Audio Settings", 1));
    EXPECT_TRUE(history->Entries.empty());
}

TEST_F(DirectoryHistory, ResetRemovesTheHistory)
{
    State().DirectoryHistory = std::make_shared<RecordingActivityHistory>();
    ResetProgramState();
    EXPECT_EQ(State().DirectoryHistory, nullptr);
    EXPECT_FALSE(Sonavel_FN::AddDirectoryHistory(64, 101, "Schedule Logs", "", 1));
}
