#pragma once
// The copy of songs or links from the open station into another station of the data folder, as
// the results window runs it: each item updates the destination's row of the same GUID or is
// appended under the destination's next free number; titles, artists and collections are carried
// by name (the rows the destination lacks are made); an item copied into a collection takes a
// member slot there, or goes to its deck with collection 0 when the collection is full.
//
// Writes are grouped as the imports and mass changers group them: each item in a savepoint of its
// own, a commit every 500 items and at the end. An item the engine refuses is rolled back alone
// and listed; any other failure stops the copy, rolls back the open group and says how many items
// were stored. Nothing is shown while a transaction is open: the caller shows the outcome.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class clsSVDatabase;

namespace SearchResultsCopy {

// Items per commit.
inline constexpr int kGroupSize = 500;

// Whether a name the chooser gave is a plain database name: not empty, no folder separators, no
// drive, not "." or "..", only letters, digits, blanks and "-", "_", ".", "(", ")", "&", "'".
bool PlainDatabaseName(const QString& name);

struct Settings {
    bool ResetCategory = false; // a re-copied item takes the source's category and collection
    bool ResetType = false;
    bool ResetStyles = false;
};

struct Outcome {
    // Items stored in the destination (committed).
    int Copied = 0;
    // Items the engine refused (each rolled back alone), by number.
    std::vector<int32_t> Refused;
    // Items no longer in the source (not counted).
    std::vector<int32_t> Missing;
    // Fields that could not be stored (the rest of the item was copied): "field (item n)".
    QStringList FieldFailures;
    // A failure that stopped the copy: the item it stopped at and the error's number (0: none).
    int32_t StoppedAt = 0;
    int32_t StopError = 0;
};

// Copies the items (in the order given; numbers of 0 or less are passed over) from the source
// to the destination. `progress` (may be empty) is told each processed item.
Outcome CopyItems(clsSVDatabase& source, clsSVDatabase& destination, bool links, const std::vector<int32_t>& items,
                  const Settings& settings, const std::function<void(int processed, int32_t item)>& progress = {});

} // namespace SearchResultsCopy
