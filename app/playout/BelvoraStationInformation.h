#pragma once
// What both versions of the maker's adapter do alike when they copy the scheduler's information
// into the station database: the check of the station's stamp "SchedulerInfoLastUpdated" against
// the scheduler's change dates (the stamp rewritten on every run, before any copy), the media
// descriptions, the cut of a text to its station column, and the first week of the default clock
// grid into the station table Schedule (one row for each hour 0 to 167; other rows untouched),
// the scheduler's item numbers of a table, the progress texts, and the groups of rows each saved
// in a transaction of its own.

#include "platform/jet/Database.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <map>
#include <optional>
#include <set>

class clsSVDatabase;
class frmPlayoutProgress;

namespace jet {
class Recordset;
} // namespace jet

namespace BelvoraStationInformation {

// Which parts a run copies: each is due when forced, when the station has no stamp that is a
// date, or when the scheduler's date is missing, no date or later than the stamp.
struct DueParts {
    bool Songs = true;
    bool Links = true;
    bool Grid = true;
};

// Shows the first steps in `progress`, works out the due parts (all of them when forced) and
// writes the station's stamp with the current date and time.
DueParts CheckAndStamp(clsSVDatabase& database, jet::Database& station, frmPlayoutProgress* progress, bool ForceUpdate);

// The scheduler's Media descriptions by key (an empty text for a Null description).
std::map<qint64, QString> ReadMedia(clsSVDatabase& database);

// The text cut to `width` characters when it is longer and the width is above 0.
QString Cut(const QString& text, int width);

// The first week of the default grid ("Schedule.DefaultAssignmentGrid", "main" when absent) into
// Schedule: reference, show title cut to its column, playout mode and run-to-time mark of each
// hour's clock. A row that cannot be saved keeps what it held.
void CopyDefaultGrid(clsSVDatabase& database, jet::Database& station, frmPlayoutProgress* progress);

// The task text and the bar of the progress window, when there is one.
void ShowTask(frmPlayoutProgress* progress, const QString& text);
void ShowProgress(frmPlayoutProgress* progress, double percent);

// The ItemNumber of every row of a scheduler table (Songs or Links) that has one.
std::set<qint64> ItemNumbers(clsSVDatabase& database, const QString& table);

// Rows saved in groups of up to `size`, each group one transaction of the station, so that a copy
// of many items takes a few commits instead of one per row: Row counts a row and, when the group
// is full, commits it and begins the next; Finish commits the last. A group not committed when
// the object goes is rolled back; the groups committed before stay.
class RowGroups {
public:
    RowGroups(jet::Database& station, int size);
    RowGroups(const RowGroups&) = delete;
    RowGroups& operator=(const RowGroups&) = delete;

    void Row();
    void Finish();

private:
    jet::Database& m_station;
    const int m_size;
    int m_pending = 0;
    std::optional<jet::Transaction> m_group;
};

} // namespace BelvoraStationInformation
