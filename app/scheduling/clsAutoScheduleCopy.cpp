// The schedule template copy: the clock of every allowed hour of the range into the run's work
// log, framed by Start of Day, Hour Start and Hour End entries, with the fixed items completed
// from their cards and written to the histories, and the copied hours marked scheduled.

#include "app/scheduling/clsAutoSchedule.h"
#include "app/scheduling/clsAutoScheduleSteps.h"

#include "app/clocks/ClockAssignmentGrid.h"
#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/ClockModel.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramState.h"
#include "app/common/modGoodInputBox.h"
#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/EntryHistoryRows.h"
#include "app/scheduling/Sonavel_FNReferences.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "app/scheduling/Sonavel_LogFilesHistory.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Format.h"

#include <cmath>

using GeneralFunctions::DateTimePair;
using namespace AutoScheduleSteps;

namespace {

// The mask holds one character per hour of the week, and a non-blank one selects the hour. Hours
// past the end of a short mask are not selected.
bool maskSelects(const QString& mask, int hourOfWeek)
{
    return hourOfWeek < mask.size() && !mask.at(hourOfWeek).isSpace();
}

// The week's status text, 168 characters (blanks when the week has no row).
QString readWeekStatus(jet::Recordset& scheduleHistory, int32_t week)
{
    scheduleHistory.Seek(QStringLiteral("="), {week});
    if (scheduleHistory.NoMatch())
        return QString(kWeekHours, QLatin1Char(' '));
    // Callers index this text by hour of the week, so a shorter stored text has to be filled up to
    // the full week first.
    return GeneralFunctions::PadRight(scheduleHistory.Value(QStringLiteral("Scheduled")).toString(), kWeekHours,
                                      QStringLiteral(" "));
}

// Updates the week's row or adds it when the seek finds none. A recordset takes new values after
// AddNew or Edit, and Update is what stores them.
void writeWeekStatus(jet::Recordset& scheduleHistory, int32_t week, const QString& status)
{
    scheduleHistory.Seek(QStringLiteral("="), {week});
    if (scheduleHistory.NoMatch()) {
        scheduleHistory.AddNew();
        scheduleHistory.SetValue(QStringLiteral("Week"), week);
    } else {
        scheduleHistory.Edit();
    }
    scheduleHistory.SetValue(QStringLiteral("Scheduled"), status);
    scheduleHistory.Update();
}

// 24 * 3600. The limit for entry lengths and fixed times read from a clock: a length of exactly
// 86400 still passes, a time of 86400 does not.
constexpr float kDaySeconds = 86400;

// completeCopiedItem replaces the closing words "it was taken as 0." with its own, so a change of
// that wording has to be made there too.
QString damagedEntry(const QString& clock, int position, const QString& what)
{
    return QStringLiteral("The clock '") + clock + QStringLiteral("' has a damaged ") + what +
           QStringLiteral(" at entry ") + QString::number(position) + QStringLiteral("; it was taken as 0.");
}

} // namespace

int16_t clsAutoSchedule::AskYear(int32_t day, int hour)
{
    const QString prompt = QStringLiteral("One or more songs in the ") +
                           GeneralFunctions::SecondsToTimeText(hour * 3600.0, 4) + QStringLiteral(" hour on the ") +
                           vbrt::FormatDate(double(day), QStringLiteral("dddddd")) +
                           QStringLiteral(" are set to 'Ask Year' - what Year do you want to use?") + QChar(10) +
                           QChar(10) + QStringLiteral("(Cancel leaves these songs unscheduled)");
    QString answer;
    // A true result is taken as the cancel named in the prompt. The yearAsk returned then stays in
    // the entries as their year, which marks the question as unanswered.
    if (modGoodInputBox::GoodInputBox(prompt, QStringLiteral("Select Year"), QString(), 4, answer))
        return ClockEntries::yearAsk;
    const double value = vbrt::Val(answer);
    // These are the limits within which CInt, rounding halves to even, still fits 16 bits:
    // -32768.5 becomes -32768, while 32767.5 would become 32768. The negated test turns away a NaN
    // as well, and anything outside gives year 0.
    if (!(value >= -32768.5 && value < 32767.5))
        return 0;
    return vbrt::CInt(value);
}

// Looks up the grid day by day, because the active grid can differ within the range. The first
// damaged one is reported and ends the check with false; the method itself changes nothing in the
// log or the tables.
bool clsAutoSchedule::GridWeeksAreWhole(const DateTimePair& RangeStart, const DateTimePair& RangeEnd)
{
    for (int32_t day = RangeStart.day; day <= RangeEnd.day; ++day) {
        QString ref, desc;
        int16_t weekNo = 0;
        const QString grid = cDatabase->GetActiveClockAssignmentGrid(day, ref, desc, weekNo);
        // A week not in use has no clocks to misplace, so its length does not matter. A week in
        // use has to hold all kSlots * kSlotWidth characters, since the clock of an hour is found
        // by its slot.
        if (!ClockAssignmentGrid::WeekInUse(grid) || grid.size() >= ClockAssignmentGrid::kWeekLength)
            continue;
        ui::MsgBox(QStringLiteral(
                       "The clock assignment grid '%1' (%2) is damaged: its week %3 holds %4 of the "
                       "week's %5 characters (%6 hours of %7 characters each), so the hours its clocks are assigned to "
                       "cannot be told. Nothing was scheduled.\n\nOpen the grid and assign its clocks "
                       "again, or put the station database back from a backup.")
                       .arg(ref, desc)
                       .arg(weekNo)
                       .arg(grid.size())
                       .arg(ClockAssignmentGrid::kWeekLength)
                       .arg(ClockAssignmentGrid::kSlots)
                       .arg(ClockAssignmentGrid::kSlotWidth),
                   ui::vbExclamation | ui::vbOKOnly);
        return false;
    }
    return true;
}

// Lists the hours a copy would take, without writing anything, so that AskYearQuestions can put
// its questions beforehand. The choice of hours follows the one in CopyScheduleTemplate by mask,
// status and grid; a change to one usually concerns the other.
std::vector<clsAutoSchedule::CopiedHour>
clsAutoSchedule::HoursToCopy(const DateTimePair& RangeStart, const DateTimePair& RangeEnd, const QString& ScheduleMask)
{
    std::vector<CopiedHour> hours;
    // The database and the schedule history are dereferenced below, so without them the list is
    // empty and no question is asked.
    if (!cDatabase || !cDatabase->SVDatabase || !tbScheduleHistory)
        return hours;
    std::map<QString, std::pair<bool, int32_t>> headers; // upper-cased reference -> (has header, Type)
    for (int32_t day = RangeStart.day; day <= RangeEnd.day; ++day) {
        QString ref, desc;
        int16_t weekNo = 0;
        const QString grid = cDatabase->GetActiveClockAssignmentGrid(day, ref, desc, weekNo);
        // Both ends are inclusive. If FirstHour gives 18 for the start and 5 for the end of a
        // three-day range, the days run 18 to 23, 0 to 23 and 0 to 5.
        const int h0 = day == RangeStart.day ? FirstHour(RangeStart) : 0;
        const int h1 = day == RangeEnd.day ? FirstHour(RangeEnd) : 23;
        const QString status = readWeekStatus(*tbScheduleHistory, GeneralFunctions::GetWeekNumber(day));
        for (int h = h0; h <= h1; ++h) {
            const int k = GeneralFunctions::GetHourOfWeek(day, int16_t(h));
            // An hour with a non-zero status digit is still listed when HourLost reports it.
            // CopyScheduleTemplate looks at the digit alone and copies the hour if it reads 0
            // there.
            if (!maskSelects(ScheduleMask, k) || (StatusDigit(status.at(k)) != 0 && !HourLost(day, h)))
                continue;
            const QString clock = ClockAssignmentGrid::ClockOfSlot(grid, k);
            if (clock.isEmpty())
                continue;
            // Upper case lets references that differ in case share one header lookup.
            const QString key = clock.toUpper();
            auto found = headers.find(key);
            if (found == headers.end()) {
                jet::Recordset& clocks = *cDatabase->tbClocks;
                // The second key value 0 selects the clock's header row. A clock without one is
                // remembered as well, so it is not sought again for each hour.
                clocks.Seek(QStringLiteral("="), {clock, 0});
                std::pair<bool, int32_t> header{!clocks.NoMatch(), 0};
                if (header.first)
                    header.second = clocks.Value(QStringLiteral("Type")).toInt();
                found = headers.emplace(key, header).first;
            }
            // The type counts just when a header was found, so a clock without a header never
            // leads to a year question.
            hours.push_back({day, h, clock, found->second.first,
                             found->second.first && ClockHeader::AsksYear(found->second.second)});
        }
    }
    return hours;
}

void clsAutoSchedule::AskYearQuestions(const DateTimePair& RangeStart, const DateTimePair& RangeEnd,
                                       const QString& ScheduleMask)
{
    // Answers from an earlier run must not be reused, as copyClockHour takes any answer stored
    // under the same day and hour without asking.
    m_yearAnswers.clear();
    for (const CopiedHour& hour : HoursToCopy(RangeStart, RangeEnd, ScheduleMask))
        if (hour.AsksYear)
            m_yearAnswers[{hour.Day, hour.Hour}] = AskYear(hour.Day, hour.Hour);
}

// What the steps of one copy share: the database, the entry reference counter, and the hour
// being copied.
struct clsAutoSchedule::ClockCopy {
    explicit ClockCopy(clsSVDatabase& database) : db(database) {}
    clsSVDatabase& db;
    // The entry references handed out, none that a history row or a day log holds.
    Sonavel_FN::EntryReferenceSequence references;
    // Points into the map of clocks read by CopyScheduleTemplate. Adding further clocks to a
    // std::map does not move this one, so the pointer holds for as long as that map lives.
    const ClockModel::StoredClock* clock = nullptr;
    QString clockRef;
    int32_t day = 0;
    int hour = 0;
    // The day and the seconds into it: hour 14 gives 50400. copyClockHour sets this, running and
    // answer anew for each hour.
    DateTimePair hourStart;
    // The start time of the next entry.
    DateTimePair running;
    // The hour's Ask Year answer.
    int16_t answer = 0;
};

// Appends to m_work in time order: a Start of Day for each day not held, then the selected hours
// through copyClockHour. Faults go to m_problems and do not stop the copy, so the result is true
// in every case. cDatabase and tbScheduleHistory have to be set beforehand.
bool clsAutoSchedule::CopyScheduleTemplate(const DateTimePair& RangeStart, const DateTimePair& RangeEnd,
                                           const QString& ScheduleMask)
{
    clsSVDatabase& db = *cDatabase;
    iScheduleCallback* progress = cProgress;
    ClockCopy copy(db);
    // The copy's references begin after the next one, which is left unused.
    const int32_t firstReference = copy.references.Next();
    if (progress) {
        progress->SetOverallProcessName(QStringLiteral("Copying.."));
        progress->SetCurrentProcessName(QStringLiteral("Copying Schedule Template.."));
    }
    db.Random().Reseed();

    // The clocks read in this copy, by upper-cased reference.
    std::map<QString, ClockModel::StoredClock> clocks;
    // Inclusive, so a range within one day gives 1 and the progress divisions below never meet a
    // zero for a range in order.
    const double dayCount = double(RangeEnd.day) - double(RangeStart.day) + 1;

    for (int32_t day = RangeStart.day; day <= RangeEnd.day; ++day) {
        // A day whose log is held elsewhere is not this run's: nothing of it is copied or marked.
        if (DayHeld(day))
            continue;
        const double d = double(day) - double(RangeStart.day);
        QString ref, desc;
        int16_t weekNo = 0;
        const QString grid = db.GetActiveClockAssignmentGrid(day, ref, desc, weekNo);
        if (progress) {
            progress->SetCurrentProcessProgressPercent(Percent(d / dayCount * 100));
            progress->SetCurrentTaskName(QStringLiteral("Starting/opening a Day.."));
        }
        LogEntry startOfDay;
        startOfDay.Kind = kEntryStartOfDay;
        startOfDay.Hour = {day, 0};
        startOfDay.StartTime = startOfDay.Hour;
        startOfDay.Text.Set(QString(32, QLatin1Char(' ')));
        startOfDay.EntryReference = copy.references.Next();
        // Added before the hours are looked at, so a day in which no hour is copied still has its
        // Start of Day in the work log.
        m_work.push_back(startOfDay);

        const int h0 = day == RangeStart.day ? FirstHour(RangeStart) : 0;
        const int h1 = day == RangeEnd.day ? FirstHour(RangeEnd) : 23;
        if (progress)
            progress->SetCurrentTaskName(QStringLiteral("Copying Entries.."));
        const int32_t week = GeneralFunctions::GetWeekNumber(day);
        // Days of one week share this row. It is read anew for each day and written back after the
        // day's hours, so a later day of the week starts from the marks of the earlier ones.
        QString status = readWeekStatus(*tbScheduleHistory, week);

        for (int h = h0; h <= h1; ++h) {
            if (progress) {
                // On the second of four days, 6 of 24 hours done: 1/4 + (6/24)/4 = 0.3125, about
                // 31 percent. The copy makes up the first 20 percent of the overall bar, here
                // about 6.
                progress->SetCurrentProcessProgressPercent(
                    Percent((d / dayCount + (double(h - h0) / double(h1 - h0 + 1)) / dayCount) * 100));
                progress->SetOverallProcessProgressPercent(
                    Percent(progress->CurrentProcessProgressPercent() * 20 / 100.0));
            }
            const int k = GeneralFunctions::GetHourOfWeek(day, int16_t(h));
            QString clockRef;
            // An hour outside the mask, one already scheduled and one without a clock all end with
            // an empty reference, and the one test below skips them.
            if (maskSelects(ScheduleMask, k) && StatusDigit(status.at(k)) == 0)
                clockRef = ClockAssignmentGrid::ClockOfSlot(grid, k);
            if (clockRef.isEmpty())
                continue;
            const QString key = clockRef.toUpper();
            auto cached = clocks.find(key);
            // Each clock is read from the database once per copy, however many hours use it. One
            // without a header is kept too, but its problem is listed for every hour it is
            // assigned to.
            if (cached == clocks.end())
                cached = clocks.emplace(key, ClockModel::ReadClock(db, clockRef)).first;
            const ClockModel::StoredClock& clock = cached->second;
            if (!clock.HasHeader) {
                // Left unmarked: an hour marked scheduled must have its log.
                m_problems.Add(QStringLiteral("The clock '") + clockRef + QStringLiteral("' assigned to ") +
                               GeneralFunctions::DayTimeToLongText({day, float(h * 3600)}, 4) +
                               QStringLiteral(" cannot be found; the hour was not scheduled."));
                continue;
            }
            // Marked in memory for now; the table gets it when the whole day has been copied.
            status[k] = QLatin1Char('1');
            copy.clock = &clock;
            copy.clockRef = clockRef;
            copy.day = day;
            copy.hour = h;
            copyClockHour(copy);
        }
        writeWeekStatus(*tbScheduleHistory, week, status);
    }
    // Equal when no entry was made, as when every day is held; the stored counter is then left
    // alone. Otherwise the last reference is saved so that later numbering can go on from it.
    if (copy.references.Last() != firstReference) {
        Sonavel_FN::SaveLastEntryReference(copy.references.Last());
        if (!copy.references.Note().isEmpty())
            m_problems.Add(copy.references.Note());
    }
    if (progress)
        progress->SetCurrentProcessProgressPercent(100);
    return true;
}

// The hour's clock between its Hour Start and Hour End entries.
void clsAutoSchedule::copyClockHour(ClockCopy& copy)
{
    const ClockModel::StoredClock& clock = *copy.clock;
    const int32_t day = copy.day;
    const int h = copy.hour;
    copy.hourStart = DateTimePair{day, float(h * 3600)};
    copy.running = copy.hourStart;
    copy.answer = 0;
    if (ClockHeader::AsksYear(clock.Type)) {
        const auto asked = m_yearAnswers.find({day, h});
        // Answers given ahead through AskYearQuestions are used first; an hour without one is
        // asked about here, in the middle of the copy.
        copy.answer = asked != m_yearAnswers.end() ? asked->second : AskYear(day, h);
    }
    LogEntry hourEntry;
    hourEntry.Kind = kEntryHourStart;
    hourEntry.Hour = copy.hourStart;
    hourEntry.StartTime = copy.hourStart;
    hourEntry.Options = ClockHeader::RunToTime(clock.Type) ? 1 : 0;
    hourEntry.Text.Set(copy.clockRef);
    hourEntry.Category = 0;
    hourEntry.Type = int16_t(clock.Type & ClockHeader::typeModeMask);
    hourEntry.Year = copy.answer;
    hourEntry.EntryReference = copy.references.Next();
    m_work.push_back(hourEntry);

    // Positions count from 1, and a type of 0 marks an unused one, which gets no log entry. Its
    // number is not reused, so ClockEntryNumber still names the place in the clock.
    for (int position = 1; position <= ClockModel::kPositions; ++position) {
        const int32_t type = ClockEntries::EntryType(clock.Entries[size_t(position)]);
        if (type == 0)
            continue;
        LogEntry e = copiedClockEntry(copy, position, type);
        // Has to run before the entry is stored and before running moves on, since it can change
        // the length and even running itself.
        completeCopiedEntry(copy, e, position, type);
        m_work.push_back(e);
        // From 14:00 (50400), lengths of 210, 0 and 30 seconds give starts at 50400, 50610 and
        // 50610, and the next entry begins at 50640.
        if (e.Length > 0)
            copy.running = GeneralFunctions::DayTimeAddSeconds(e.Length, copy.running);
    }

    LogEntry hourEnd;
    hourEnd.Kind = kEntryHourEnd;
    hourEnd.Hour = copy.hourStart;
    // The frame entry carries the start of its hour, not the time the entries have run to.
    hourEnd.StartTime = copy.hourStart;
    hourEnd.Length = 0;
    hourEnd.EntryReference = copy.references.Next();
    m_work.push_back(hourEnd);
}

// The log entry of the clock's entry at the position, as the clock holds it.
LogEntry clsAutoSchedule::copiedClockEntry(ClockCopy& copy, int position, int32_t type)
{
    const ClockEntry& ce = copy.clock->Entries[size_t(position)];
    clsSVDatabase& db = copy.db;
    LogEntry e;
    e.Hour = copy.hourStart;
    e.StartTime = copy.running;
    e.Kind = type;
    e.ClockEntryNumber = int16_t(position);
    e.Options = ClockEntries::Flags(ce);
    // Null characters go first, because trimmed() would stop at them and leave blanks in front of
    // them.
    e.Text.Set(ClockEntries::Text(ce).remove(QChar(0)).trimmed());
    e.Number = ClockEntries::Number(ce);
    // A NaN or infinite number becomes 0 without a message and then reads as no item, or as the
    // full hour for a fixed time.
    if (!std::isfinite(e.Number))
        e.Number = 0;
    e.ColumnE = ClockEntries::EFlag(ce);
    e.Category = ClockEntries::Category(ce);
    e.Type = ClockEntries::ItemType(ce);
    e.Length = ClockEntries::Duration(ce);
    if (!std::isfinite(e.Length) || e.Length > kDaySeconds) {
        // A damaged image: a length that no day can hold would carry the times past any date.
        m_problems.Add(damagedEntry(copy.clockRef, position, QStringLiteral("length")));
        e.Length = 0;
    } else if (e.Length < 0) {
        // A negative length is set to 0 without being listed as a problem, unlike one that is too
        // long or not a number.
        e.Length = 0;
    }
    e.ActionIndex = ClockEntries::OptionNumber(ce);
    for (int i = 1; i <= 2; ++i) {
        e.ClockShort[size_t(i - 1)] = ClockEntries::HardwareEndTestNumber(ce, i);
        e.ClockLong[size_t(i - 1)] = ClockEntries::HardwareEndTestState(ce, i);
    }
    const int16_t year = ClockEntries::Year(ce);
    // The clock's yearAsk gives way to the hour's answer. After a cancelled question that answer
    // is yearAsk again, so the entry keeps it.
    e.Year = year == ClockEntries::yearAsk ? copy.answer : year;
    e.Gender = 0;
    for (int c = 1; c <= 5; ++c)
        e.CharacteristicMask[size_t(c - 1)] = ClockEntries::CharacteristicMask(ce, c);
    for (int w = 1; w <= 4; ++w)
        e.StyleMask[size_t(w - 1)] = ClockEntries::StyleMask(ce, w);
    e.GenderMask = ClockEntries::GenderMask(ce);
    // The estimates replace whatever length the clock held for these kinds, so this has to follow
    // the length check above.
    if (type == ClockEntries::etAdvertBreak || type == ClockEntries::etSplitAdvertBreak)
        e.Length = db.EstimatedAdvertDuration;
    else if (type == ClockEntries::etLink || type == ClockEntries::etSplitHardDisk)
        e.Length = db.EstimatedLinkDuration;
    e.EntryReference = copy.references.Next();
    return e;
}

// What the entry's kind adds to it: an item's card and histories, a cart's audio length, the
// times of the fixed-time and frame entries.
void clsAutoSchedule::completeCopiedEntry(ClockCopy& copy, LogEntry& e, int position, int32_t type)
{
    if (type == kEntrySong || type == kEntryLink) {
        completeCopiedItem(copy, e, position, type == kEntrySong);
    } else if (type == ClockEntries::etCart || type == ClockEntries::etSplitHardDisk) {
        const QString reference = e.Text.Trimmed().trimmed();
        const auto& playout = State().PrimaryPlayoutSystem;
        if (!reference.isEmpty() && playout && (State().PrimaryAudioFlags & 1) != 0) {
            const std::shared_ptr<clsHardDiskItem> audio = playout->GetHardDiskItem(reference, hitNonSpecific, false);
            // The Extro, not the total length, becomes the entry's length and so decides when the
            // next entry starts. Without usable audio the length set in copiedClockEntry stays.
            if (audio && audio->TotalLength >= 0)
                e.Length = audio->Extro;
        }
    } else if (type == ClockEntries::etAbsoluteTime) {
        double seconds = e.Number;
        // Written as a negation so that a NaN would fail it too. Values from just above -86400 to
        // just below 86400 pass.
        if (!(std::fabs(seconds) < kDaySeconds)) {
            m_problems.Add(damagedEntry(copy.clockRef, position, QStringLiteral("time")));
            seconds = 0;
        }
        // The number counts seconds from the start of the hour: 1800 in hour 14 gives 50400 + 1800
        // = 52200, or 14:30. Setting running makes the entries that follow start from there, even
        // if it lies before the time reached so far.
        copy.running = GeneralFunctions::DayTimeAddSeconds(float(copy.hour * 3600 + seconds), {copy.day, 0});
        e.StartTime = copy.running;
        e.Length = 0;
    } else if (type == kEntryHourEnd) {
        e.Length = 0;
    } else if (type == kEntryHourStart || type == kEntryStartOfDay) {
        // A frame entry inside the clock sets the time back to the start of the hour, and the
        // entries after it count from there.
        copy.running = copy.hourStart;
        e.Hour = copy.hourStart;
        e.StartTime = copy.hourStart;
        e.Length = 0;
    }
}

// A song or link entry: the clock's faults listed, its length estimated, and a fixed item
// completed from its card and written to the histories.
void clsAutoSchedule::completeCopiedItem(ClockCopy& copy, LogEntry& e, int position, bool isSong)
{
    clsSVDatabase& db = copy.db;
    const QString& clockRef = copy.clockRef;
    const bool isLink = !isSong;
    const int category = std::abs(int(e.Category));
    if (category > 32)
        m_problems.Add(QStringLiteral("The clock '") + clockRef + QStringLiteral("' asks at entry ") +
                       QString::number(position) + QStringLiteral(" for ") +
                       (isSong ? QStringLiteral("song") : QStringLiteral("link")) + QStringLiteral(" category ") +
                       QString::number(e.Category) + QStringLiteral(", which does not exist; the slot stays empty."));
    const int typeNumber = std::abs(int(e.Type));
    // The test for more than 32 comes first, so the type lookup is made for 1 to 32 only. An entry
    // with an item number is left out, since its type is not used to find an item.
    if (typeNumber != 0 && e.Number == 0 &&
        (typeNumber > 32 || (isSong ? db.SongType(int16_t(typeNumber)) : db.LinkType(int16_t(typeNumber)))
                                .Description.trimmed()
                                .isEmpty()))
        m_problems.Add(QStringLiteral("The clock '") + clockRef + QStringLiteral("' asks at entry ") +
                       QString::number(position) + QStringLiteral(" for ") +
                       (isSong ? QStringLiteral("song") : QStringLiteral("link")) + QStringLiteral(" type ") +
                       QString::number(e.Type) + QStringLiteral(", which does not exist; the slot may stay empty."));
    // Without a positive category the general estimate serves, until PickCategoryForSlot puts in
    // the average of the category it draws.
    if (e.Category > 0)
        e.Length = isSong ? db.SongCategory(e.Category).AverageLength : db.LinkCategory(e.Category).AverageLength;
    else
        e.Length = isSong ? db.EstimatedSongDuration : db.EstimatedLinkDuration;
    // The bounds keep the rounded value within 32 bits. 1234 stays 1234, while a negative or too
    // large number gives 0, and so does 0.3 by rounding; these are listed as damaged below.
    const int32_t item = e.Number > 0 && e.Number < 2147483647.0 ? int32_t(std::lround(e.Number)) : 0;
    if (e.Number != 0 && item <= 0)
        m_problems.Add(damagedEntry(clockRef, position, QStringLiteral("item number"))
                           .replace(QStringLiteral("it was taken as 0."), QStringLiteral("no item was scheduled.")),
                       isSong ? ProblemItemKind::Song : ProblemItemKind::Link);
    // An open slot ends here with its estimated length; it has no card to read and no history to
    // write.
    if (item <= 0)
        return;
    jet::Recordset& cards = isSong ? *db.tbSongs : *db.tbLinks;
    cards.Seek(QStringLiteral("="), {item});
    if (cards.NoMatch()) {
        m_problems.Add(QStringLiteral("The clock '") + clockRef + QStringLiteral("' names ") +
                           (isSong ? QStringLiteral("song ") : QStringLiteral("link ")) + QString::number(item) +
                           QStringLiteral(", which does not exist."),
                       isSong ? ProblemItemKind::Song : ProblemItemKind::Link, item);
        // The entry keeps its number and estimated length but gets no history row. Because the
        // number is above 0, PickSlotCategories does not draw a category for it.
        return;
    }
    // Comes before the history rows, which take e.Category as it stands after this call.
    // SongHistoryItemsOf below reads from the same cursor, so it has to stay on this item's row.
    Sonavel_LogFiles::FillLogEntryFromCard(e, &cards);
    // Indexed below by row.Table, so the order here has to match the values of that type.
    const Sonavel_LogFiles::HistoryTableCursors cursors = {tbSongHistory.get(), tbSongTitleHistory.get(),
                                                           tbArtistHistory.get(), tbArtistGroupHistory.get(),
                                                           tbLinkHistory.get()};
    const Sonavel_LogFiles::SongHistoryItems song =
        isLink ? Sonavel_LogFiles::SongHistoryItems{} : Sonavel_LogFiles::SongHistoryItemsOf(cards);
    // One item can give several rows, each naming its own table. All are stored under the entry's
    // start time and reference, so both must be final by now.
    for (const Sonavel_LogFiles::EntryHistoryRow& row : Sonavel_LogFiles::EntryHistoryRows(
             isLink, item, song, [this](int32_t artist) { return ReadArtistCard(artist).ArtistGroupNumber; }))
        Sonavel_LogFiles::UpdateHistoryEntry(cursors[size_t(row.Table)], e.StartTime, row.Item, e.EntryReference,
                                             e.Category, row.ExtraInfo, -1);
}
