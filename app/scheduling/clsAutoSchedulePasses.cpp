// The category passes: one walk of the work log per song or link category, keeping the rules in
// force, the estimated air time and the run counters up to date entry by entry, and handing
// each open slot of the category to the deck walk. The tested-item file of each day is opened
// here (the run's journal cuts it back when the run fails).

#include "app/scheduling/clsAutoSchedule.h"

#include "app/clocks/RuleSetRecords.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QFile>

using GeneralFunctions::DateTimePair;

namespace {

constexpr int kShowRules = 9;

} // namespace

// TestedItemFileDay keeps its value here, so OpenTestedItemFile goes on returning early for that
// day; RunInTransaction sets it to 0 itself after closing.
void clsAutoSchedule::CloseTestedItemFile()
{
    if (TestedItemFile.IsOpen())
        TestedItemFile.Close();
    TestedItemFileNumber = 0;
    TestedItemLastRecord = 0;
}

void clsAutoSchedule::OpenTestedItemFile(int32_t day)
{
    // Each pass walks the range from its first day again. A one-day range therefore keeps one file
    // open across passes, while a range over days 100 and 101 switches files twice in every later
    // pass.
    if (day <= 0 || day == TestedItemFileDay)
        return;
    if (TestedItemFileNumber > 0)
        CloseTestedItemFile();
    if (!cDatabase->SchedulingLogEveryItemTried)
        return;
    const QString path = Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kTestedItemsKind);
    const int32_t error = TestedItemFile.Open(path, TILRecord::kSize, RecordSharing::None);
    // Raising here ends the run through its rollback. Number and day are set only after a
    // successful open, so a failed one never looks like an open file.
    if (error != 0)
        vbrt::Raise(error, QString(), path);
    TestedItemFileNumber = TestedItemFile.FileNumber();
    TestedItemFileDay = day;
    // Starts at the records already in the file, because a later pass reopens a day that an
    // earlier pass may have written to.
    TestedItemLastRecord = int32_t(TestedItemFile.RecordCount());
}

// Walks all of m_work in order, not just the slots of this category: the entries around a slot
// supply its rules, its start time and the runs it is judged against. Items placed by earlier
// passes count like any other filled entry.
void clsAutoSchedule::ScheduleCategoryPass(int16_t category, bool songs, bool links)
{
    ClearRunCounters();
    ClearCharacteristicRuns();
    m_defaultRulesInForce = false;
    // Exactly one of songs and links is set; songs decides.
    static_cast<void>(links);
    const int32_t passKind = songs ? kEntrySong : kEntryLink;
    int32_t total = 0;
    // Categories match by absolute value, so 5 and -5 both belong to pass 5, here and in the walk
    // below.
    for (const LogEntry& e : m_work)
        if (e.Number == 0 && std::abs(int32_t(e.Category)) == category && e.Kind == passKind)
            ++total;

    int32_t done = 0;
    DateTimePair running;
    const LogEntry none;
    for (size_t f = 0; f < m_work.size(); ++f) {
        // entry and next refer into m_work, so nothing called from this loop may add or remove
        // entries.
        LogEntry& entry = m_work[f];
        const LogEntry& next = f + 1 < m_work.size() ? m_work[f + 1] : none;
        switch (entry.Kind) {
        case kEntryStartOfDay:
            // Every hour restarts the clock: if the items before it run to 10:02, the first entry
            // of hour 10 still starts at 10:00.
            running = entry.Hour;
            break;
        case kEntryHourStart:
            if (cProgress)
                cProgress->SetCurrentlySchedulingTime(GeneralFunctions::DayTimeToDate(entry.StartTime));
            InstallHourRules();
            running = entry.Hour;
            OpenTestedItemFile(entry.Hour.day);
            // Must follow whatever changes CurrentShowRules, since the style string is derived
            // from it.
            BuildShowRulesStyles();
            break;
        case kShowRules: {
            entry.StartTime = running;
            jet::Recordset* cursor = cDatabase->tbShowRules.get();
            if (cursor) {
                cursor->Seek(QStringLiteral("="), {entry.Text.Trimmed().trimmed()});
                // When no set has this reference, the rules already in force stay.
                if (!cursor->NoMatch())
                    RuleSetRecords::ReadShowRulesEntry(*cursor, CurrentShowRules);
            }
            m_defaultRulesInForce = false;
            BuildShowRulesStyles();
            break;
        }
        case kEntrySong:
        case kEntryLink: {
            entry.StartTime = running;
            const bool link = entry.Kind == kEntryLink;
            bool kept;
            if (entry.Number != 0) {
                UpdateRunCounters(entry);
                kept = true;
            } else if (entry.Kind == passKind && std::abs(int32_t(entry.Category)) == category) {
                // done stays within total, and a total of 0 never reaches the division. With 8
                // slots the first shows 12 (12.5 rounds to the even number) and the third 38 (from
                // 37.5).
                if (done < total) {
                    ++done;
                    if (cProgress)
                        cProgress->SetCurrentProcessProgressPercent(
                            int16_t(vbrt::RoundHalfEven(double(done) / double(total) * 100)));
                }
                kept = link ? FindLinkForSlot(entry, next) : FindSongForSlot(entry, next);
                if (!kept) {
                    if (link) {
                        ++NoUnscheduledLinks;
                        if (cProgress)
                            cProgress->SetNumberUnscheduledLinks(NoUnscheduledLinks);
                    } else {
                        ++NoUnscheduledSongs;
                        if (cProgress)
                            cProgress->SetNumberUnscheduledSongs(NoUnscheduledSongs);
                    }
                }
            } else {
                // A slot still open for another pass breaks the runs, because what will stand
                // there is unknown. The exception is an open link during a song pass when
                // RememberCharsAfterLinks is set.
                kept = link && songs && cDatabase->RememberCharsAfterLinks != 0;
            }
            if (!kept) {
                ClearRunCounters();
                ClearCharacteristicRuns();
            }
            break;
        }
        default:
            entry.StartTime = running;
            break;
        }
        // Read after the switch, so a length given to the slot while it was filled counts too. An
        // item of 180 seconds at 10:00:00 puts the next entry at 10:03:00; a length of 0 or less
        // moves nothing.
        if (entry.Length > 0)
            running = GeneralFunctions::DayTimeAddSeconds(entry.Length, running);
    }
}
