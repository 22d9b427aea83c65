#pragma once
// The activity history of the directory service: saves, deletions, scheduling, sends to playout,
// play-log retrieval and settings changes each add one entry. The directory service installs its
// history in State().DirectoryHistory; while none is installed nothing is recorded.

#include <QString>

#include <cstdint>
#include <vector>

// One activity entry.
struct ActivityHistoryEntry {
    int32_t ApplicationCode = 0; // 64 this program; 2 the audio wall, for cart operations
    int32_t ActionCode = 0;
    QString ActionText;
    QString Notes;
    int32_t Result = 0; // 1 the action succeeded, 0 it failed
};

// Where activity entries go.
class ActivityHistory {
public:
    virtual ~ActivityHistory();
    // True when the entry was stored.
    virtual bool AddEntry(const ActivityHistoryEntry& entry) = 0;
    // Stores a batch of entries in one go (the directory: in one transaction, all or none);
    // the number stored. This form stores them one after the other.
    virtual int32_t AddEntries(const std::vector<ActivityHistoryEntry>& entries);
};

// A history that keeps every entry in memory, for tests. With Refuse set it stores nothing and
// answers False, as a directory that refuses the entry does.
class RecordingActivityHistory : public ActivityHistory {
public:
    bool AddEntry(const ActivityHistoryEntry& entry) override;
    // Keeps the batch's size in Batches, then its entries.
    int32_t AddEntries(const std::vector<ActivityHistoryEntry>& entries) override;

    std::vector<ActivityHistoryEntry> Entries;
    std::vector<size_t> Batches;
    bool Refuse = false;
};

namespace Sonavel_FN {

// Adds one entry to the installed activity history. False, and nothing recorded, when no history
// is installed or it refused the entry.
bool AddDirectoryHistory(int32_t ApplicationCode, int32_t ActionCode, const QString& ActionText, const QString& Notes,
                         int32_t Result);

// Adds the entries to the installed activity history in one batch; the number stored (0 when no
// history is installed or it refused them).
int32_t AddDirectoryHistoryBatch(const std::vector<ActivityHistoryEntry>& entries);

} // namespace Sonavel_FN
