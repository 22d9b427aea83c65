#include "app/common/Sonavel_FNHistory.h"

#include "app/common/ProgramState.h"

ActivityHistory::~ActivityHistory() = default;

int32_t ActivityHistory::AddEntries(const std::vector<ActivityHistoryEntry>& entries)
{
    int32_t stored = 0;
    for (const ActivityHistoryEntry& entry : entries)
        if (AddEntry(entry))
            ++stored;
    return stored;
}

bool RecordingActivityHistory::AddEntry(const ActivityHistoryEntry& entry)
{
    if (Refuse)
        return false;
    Entries.push_back(entry);
    return true;
}

int32_t RecordingActivityHistory::AddEntries(const std::vector<ActivityHistoryEntry>& entries)
{
    if (Refuse)
        return 0;
    Batches.push_back(entries.size());
    Entries.insert(Entries.end(), entries.begin(), entries.end());
    return static_cast<int32_t>(entries.size());
}

namespace Sonavel_FN {

bool AddDirectoryHistory(int32_t ApplicationCode, int32_t ActionCode, const QString& ActionText, const QString& Notes,
                         int32_t Result)
{
    // Held for the call, so a history that is replaced meanwhile stays alive until it returns.
    const std::shared_ptr<ActivityHistory> history = State().DirectoryHistory;
    if (!history)
        return false;
    return history->AddEntry({ApplicationCode, ActionCode, ActionText, Notes, Result});
}

int32_t AddDirectoryHistoryBatch(const std::vector<ActivityHistoryEntry>& entries)
{
    const std::shared_ptr<ActivityHistory> history = State().DirectoryHistory;
    if (!history || entries.empty())
        return 0;
    return history->AddEntries(entries);
}

} // namespace Sonavel_FN
