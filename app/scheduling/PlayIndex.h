#pragma once
// The plays of one history table held in memory for a scheduling run: for each item the run asks
// about, every play of it at or after a first date, in the order of (Scheduled, rowid), read with
// one index seek the first time the item is asked about or written, and its latest play before
// that date, read once when first needed. A run reads only the items it tests, not the whole
// table. It answers the two look-ups of the history rules exactly as their statements on the
// table do:
//
//   at or before:  ItemNumber = item AND Scheduled <= when AND Scheduled >= -657435,
//                  the highest (Scheduled, rowid)
//   at or after:   ItemNumber = item AND Scheduled >= when AND Scheduled <= 2958466,
//                  the lowest (Scheduled, rowid)
//
// for every time from the first date on. The run tells it of every play it adds (an item not yet
// read reads the table, the new play with it); nothing else writes plays while a run holds the
// database.

#include "platform/jet/Statement.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace jet {
class Database;
} // namespace jet

class PlayIndex {
public:
    struct Play {
        double Scheduled = 0.0;
        int32_t Reference = 0; // 0 when Null
    };

    // The plays of the table from the first date on; the database must stay open while the
    // index is used (each item's plays are read from it on demand).
    PlayIndex(jet::Database& db, const QString& table, double firstDate);

    // True when the index answers look-ups at the time; the caller asks the table otherwise.
    bool Covers(double when) const { return when >= m_first && when <= kLastDate; }
    std::optional<Play> AtOrBefore(int32_t item, double when);
    std::optional<Play> AtOrAfter(int32_t item, double when);
    // True when the item has a play at that very time (a covered time).
    bool Has(int32_t item, double scheduled);
    // A play the run has just written: added unless the item has a play at that very time (the
    // table's writer adds none then either).
    void Added(int32_t item, double scheduled, int32_t reference);

    // A Reference column as the look-ups read it: Null as 0, clamped to 32 bits.
    static int32_t ReferenceOf(const jet::Statement& row, int column);

    static constexpr double kFirstDate = -657435.0; // 1 January 100
    static constexpr double kLastDate = 2958466.0;  // 31 December 9999

private:
    struct Entry {
        double Scheduled;
        int64_t Rowid;
        int32_t Reference;
    };
    struct ItemPlays {
        std::vector<Entry> Entries; // from the first date on, by (Scheduled, Rowid)
        bool EarlierRead = false;
        std::optional<Play> Earlier; // the latest play before the first date
    };

    // The item's plays, read from the table the first time it is asked for.
    ItemPlays& playsOf(int32_t item);

    double m_first;
    jet::Statement m_window;  // an item's plays from the first date on
    jet::Statement m_earlier; // the latest play of an item before the first date
    std::unordered_map<int32_t, ItemPlays> m_items;
};
