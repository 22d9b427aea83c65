#pragma once
// The work log the play-log imports build in memory before merging it into the day play logs:
// the marker entries, and a day's plays filed under their own hours in time order.

#include "app/common/GeneralFunctionsTime.h"
#include "app/scheduling/LogEntry.h"

#include <QString>
#include <algorithm>
#include <map>
#include <vector>

class clsSVDatabase;

namespace playlogwork {

// A song or link of the scheduler whose hard-disk reference is the cut gives the entry its kind,
// number and card values; otherwise (no database, no such item, an error reading it) the entry
// stays as it is.
void IdentifyCut(LogEntry& e, clsSVDatabase* database, const QString& cut);

// A Start of Day or Hour Start entry of the work log.
inline LogEntry Marker(int32_t day, float seconds, int32_t kind)
{
    LogEntry e;
    e.Hour = {day, seconds};
    e.StartTime = e.Hour;
    e.Kind = kind;
    e.Text.Set(QString(32, QLatin1Char(' ')));
    return e;
}

// Appends a day's plays (`hours`: hour -> plays with `Seconds` and `Entry`) to `work`: a day with
// plays gets its Start of Day entry, then each hour's Hour Start and its plays in time order
// (`task` hears each hour's caption); a day without plays adds nothing. The hours `firstHour` to
// `lastHour` of the day that got no play are blanked in `mask`.
template <class Play, class Task>
void FileDayPlays(int32_t day, const QString& dayCaption, std::map<int, std::vector<Play>>& hours, int firstHour,
                  int lastHour, QString& mask, std::vector<LogEntry>& work, Task&& task)
{
    if (!hours.empty()) {
        work.push_back(Marker(day, 0.0f, kEntryStartOfDay));
        for (auto& [h, plays] : hours) {
            task(QStringLiteral("Reading Play Logs...") + dayCaption + QLatin1Char(' ') +
                 QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
            std::stable_sort(plays.begin(), plays.end(),
                             [](const Play& a, const Play& b) { return a.Seconds < b.Seconds; });
            work.push_back(Marker(day, float(h) * 3600.0f, kEntryHourStart));
            for (const Play& p : plays)
                work.push_back(p.Entry);
        }
    }
    for (int h = firstHour; h <= lastHour; ++h) {
        const int16_t position = GeneralFunctions::GetHourOfWeek(day, int16_t(h));
        if (position >= 0 && position < mask.size() && hours.find(h) == hours.end())
            mask[position] = QLatin1Char(' ');
    }
}

} // namespace playlogwork
