#include "app/common/Sonavel_FNHistory.h"

#include "app/common/ProgramState.h"

ActivityHistory::~ActivityHistory() = default;

bool RecordingActivityHistory::AddEntry(const ActivityHistoryEntry& entry)
{
    if (Refuse)
        return false;
    Entries.push_back(entry);
    return true;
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

} // namespace Sonavel_FN
