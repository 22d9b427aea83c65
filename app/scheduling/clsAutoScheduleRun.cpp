// One scheduling run (ScheduleLogs). A run leaves nothing half done, even when the program is
// killed at any point (DayLogCommit.h):
//
// 1. it settles what a run that stopped earlier left, checks the default grid and rule sets and
//    asks the Ask Year question of every hour it will copy; then it writes its journal (naming
//    the day files it will create) and takes the lock of every day log of the range (staged
//    days). A day whose log another window or run holds is passed over after its box (HeldDays):
//    nothing of it is copied, marked or written. The journal then names only the staged days, and
//    their tested-item files' lengths, taken under their locks; with no day staged, or a failure
//    other than a held day, the run ends with nothing written;
// 2. in one database transaction it rebuilds and recounts the decks, copies the clocks into the
//    work log, picks the slot categories, runs the category passes, merges the work log into
//    the staged days, retimes them there and squashes the decks; last it writes the new days
//    beside their files and names them in the journal, whose id goes into the settings;
// 3. it commits, and only then renames the staged days into place, refreshes the deck windows and
//    shows the run's problems in one list. A day that could not be put in place makes the run
//    fail (nothing is sent); the journal keeps it for the next open of the station.
//
// When anything fails before the commit the transaction rolls back, the staged days are dropped
// and the journal is settled backwards (the tested-item files cut back to their bytes before the
// run); the failure then reaches the caller.

#include "app/scheduling/clsAutoSchedule.h"
#include "app/scheduling/clsAutoScheduleSteps.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogCommit.h"
#include "app/scheduling/DayLogErrors.h"
#include "app/scheduling/DayLogFaults.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/Sonavel_FNMerge.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "app/scheduling/Sonavel_LogFilesRetime.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

using GeneralFunctions::DateTimePair;
using namespace AutoScheduleSteps;

namespace {

// The Value of a Settings row; nothing when there is no row.
std::optional<QString> settingRow(clsSVDatabase& db, const QString& item)
{
    jet::Recordset& settings = *db.tbSVSettings;
    settings.Seek(QStringLiteral("="), {item});
    if (settings.NoMatch())
        return std::nullopt;
    return settings.Value(QStringLiteral("Value")).toString();
}

// The digit value of a pass-order character: 0..31 for "0".."9" and "A".."V" in either case;
// -1 for any other character.
int passDigit(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    const char16_t u = c.toUpper().unicode();
    if (u >= u'A' && u <= u'V')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::vector<int16_t> clsAutoSchedule::SongPassOrder(const QString& text)
{
    std::vector<int16_t> order;
    std::array<bool, 33> named{};
    for (const QChar c : text) {
        const int digit = passDigit(c);
        if (digit < 0)
            continue;
        order.push_back(int16_t(digit + 1));
        named[size_t(digit + 1)] = true;
    }
    for (int16_t c = 1; c <= 32; ++c)
        if (!named[size_t(c)])
            order.push_back(c);
    return order;
}

bool clsAutoSchedule::DayHeld(int32_t day) const
{
    return std::find(m_heldDays.begin(), m_heldDays.end(), day) != m_heldDays.end();
}

std::vector<std::pair<DateTimePair, DateTimePair>>
clsAutoSchedule::RangeWithoutDays(const DateTimePair& start, const DateTimePair& end, const std::vector<int32_t>& days)
{
    std::vector<std::pair<DateTimePair, DateTimePair>> parts;
    std::optional<int32_t> first;
    for (int32_t day = start.day; day <= end.day; ++day) {
        const bool taken = std::find(days.begin(), days.end(), day) != days.end();
        if (!taken && !first)
            first = day;
        if (!first || (!taken && day != end.day))
            continue;
        const int32_t last = taken ? day - 1 : day;
        parts.emplace_back(*first == start.day ? start : DateTimePair{*first, 0.0f},
                           last == end.day ? end : DateTimePair{last, 23 * 3600.0f});
        first.reset();
    }
    return parts;
}

size_t clsAutoSchedule::ListSlotsWithoutItems()
{
    // Open slots by kind (0 songs, 1 links) and category; [0] counts those without a category.
    std::array<std::array<int32_t, 33>, 2> open{};
    for (const LogEntry& e : m_work)
        if ((e.Kind == kEntrySong || e.Kind == kEntryLink) && e.Number == 0) {
            const int32_t category = std::abs(int32_t(e.Category));
            if (category <= 32)
                ++open[e.Kind == kEntryLink ? 1 : 0][size_t(category)];
        }
    size_t allOpen = 0;
    for (int kind = 0; kind < 2; ++kind) {
        const bool links = kind == 1;
        const auto& inDeck = links ? NoLinksInDeck : NoSongsInDeck;
        const QString items = links ? QStringLiteral("links") : QStringLiteral("songs");
        int32_t openSlots = 0;
        for (const int32_t n : open[size_t(kind)])
            openSlots += n;
        allOpen += size_t(openSlots);
        if (openSlots > 0 && (links ? NoLinkDecks : NoSongDecks) == 0) {
            m_problems.Add(QStringLiteral("The station has no ") + items + QStringLiteral(" to schedule; ") +
                           QString::number(openSlots) + QStringLiteral(" slots stay empty."));
            continue;
        }
        for (int16_t c = 1; c <= 32; ++c)
            if (open[size_t(kind)][size_t(c)] > 0 && inDeck[size_t(c)] == 0)
                m_problems.Add((links ? QStringLiteral("Link category ") : QStringLiteral("Song category ")) +
                               QString::number(c) + QStringLiteral(" has no ") + items + QStringLiteral("; its ") +
                               QString::number(open[size_t(kind)][size_t(c)]) + QStringLiteral(" slots stay empty."));
    }
    return allOpen;
}

bool clsAutoSchedule::LoadRunDefaults()
{
    clsSVDatabase& db = *cDatabase;
    {
        const QString grid =
            settingRow(db, QStringLiteral("Schedule.DefaultAssignmentGrid")).value_or(QStringLiteral("main"));
        if (grid.isEmpty()) {
            ui::MsgBox(QStringLiteral("You must select a Default Clock Assignment Grid!"), ui::vbExclamation);
            return false;
        }
        jet::RecordsetPtr grids = db.SVDatabase->OpenTable(QStringLiteral("ClockAssignments"));
        grids->SetIndex(QStringLiteral("Main"));
        grids->Seek(QStringLiteral("="), {grid});
        const bool found = !grids->NoMatch();
        grids->Close();
        if (!found) {
            ui::MsgBox(QStringLiteral("The Default Clock Assignment Grid cannot be found!"), ui::vbExclamation);
            return false;
        }
    }
    {
        const std::optional<QString> reference = settingRow(db, QStringLiteral("Schedule.DefaultShowRules"));
        if (!reference) {
            ui::MsgBox(QStringLiteral("Before scheduling, you must assign a Default Show Rules Set"),
                       ui::vbInformation);
            return false;
        }
        DefaultShowRulesReference = *reference;
        jet::Recordset& sets = *db.tbShowRules;
        sets.Seek(QStringLiteral("="), {*reference});
        if (sets.NoMatch()) {
            ui::MsgBox(
                QStringLiteral("The Default Show Rules Set cannot be found, you must set a new one before scheduling"),
                ui::vbInformation);
            return false;
        }
        if (sets.IsNull(QStringLiteral("EntryInformation"))) {
            ui::MsgBox(
                QStringLiteral("There is a problem with the Default Show Rules Set, you must contact Veltrane Ltd. "
                               "and quote 'Null Value in Show Rules Set'"),
                ui::vbInformation);
            return false;
        }
        ReadDefaultShowRules(sets);
    }
    {
        const std::optional<QString> reference = settingRow(db, QStringLiteral("Schedule.DefaultStationRules"));
        if (!reference) {
            ui::MsgBox(QStringLiteral("Before scheduling, you must choose a set of Default Station Rules"),
                       ui::vbInformation);
            return false;
        }
        DefaultStationRulesReference = *reference;
        jet::Recordset& sets = *db.tbStationRules;
        sets.Seek(QStringLiteral("="), {*reference});
        if (sets.NoMatch()) {
            ui::MsgBox(QStringLiteral(
                           "The Default Station Rules Set cannot be found, you must set a new one before scheduling"),
                       ui::vbInformation);
            return false;
        }
        if (sets.IsNull(QStringLiteral("EntryInformation"))) {
            ui::MsgBox(
                QStringLiteral("There is a problem with the Default Station Rules, you must contact Veltrane Ltd. "
                               "and quote 'Null Value in Rules'"),
                ui::vbInformation);
            return false;
        }
        ReadDefaultStationRules(sets);
        ReadDefaultCategoryRules(sets);
    }
    return true;
}

void clsAutoSchedule::RunInTransaction(const DateTimePair& RangeStart, const DateTimePair& RangeEnd,
                                       const QString& ScheduleMask, Sonavel_LogFiles::DayLogRewrite& days)
{
    clsSVDatabase& db = *cDatabase;
    iScheduleCallback* progress = cProgress;
    const clsSVDatabase::DeckProblemSink sink = [this](const QString& text, int32_t itemNumber) {
        m_problems.Add(text, ProblemItemKind::None, itemNumber);
    };

    // The run's own writes are not counted as changes to what the decks are made from: each of
    // them keeps the decks as a rebuild would leave them once the squash at the end has renumbered
    // them (positions, counts of tests, the rows of collections that are gone, which a rebuild
    // deletes too), so a run whose rebuild and squash find nothing marks them in line for the next.
    const jet::UncountedWrites ownWrites(*db.SVDatabase);
    // The hours that cut day logs lost are not scheduled any more, before anything reads the marks.
    ReleaseLostHours();

    // The decks, brought into line with the items, and counted again so that a deck the
    // rebuild filled takes part in this run.
    if (progress) {
        progress->SetCurrentProcessProgressPercent(35);
        progress->SetCurrentProcessName(QStringLiteral("Checking Decks.."));
        progress->SetCurrentTaskName(QStringLiteral("Checking Links.."));
    }
    bool decksInLine = db.BringDecksIntoLine(m_problems);
    if (progress)
        progress->SetCurrentProcessProgressPercent(0);
    CountDecks();
    BeginRunScope();

    CopyScheduleTemplate(RangeStart, RangeEnd, ScheduleMask);

    if (progress) {
        progress->SetOverallProcessName(QStringLiteral("Scheduling.."));
        progress->SetCurrentProcessProgressPercent(0);
        progress->SetOverallProcessProgressPercent(35);
        progress->SetCurrentProcessName(QStringLiteral("Picking Categories.."));
        progress->SetCurrentTaskName(QStringLiteral("Choosing Song Categories.."));
    }
    PickSlotCategories(true, false);
    if (progress)
        progress->SetCurrentTaskName(QStringLiteral("Choosing Link Categories.."));
    PickSlotCategories(false, true);
    if (progress) {
        progress->SetCurrentProcessProgressPercent(0);
        progress->SetOverallProcessProgressPercent(40);
    }

    // The run writes the plays of its open slots, each at most once.
    m_run->Written.Reserve(ListSlotsWithoutItems());
    LoadPlayIndexes(RangeStart);

    const QString passText =
        DAO_DatabaseFunctions::GetDatabaseSetting(db.tbSVSettings, QStringLiteral("Schedule.SongPassOrder"), QString())
            .toString();
    int32_t passes = 0;
    for (const int16_t category : SongPassOrder(passText)) {
        if (NoSongsInDeck[size_t(category)] == 0)
            continue;
        if (progress) {
            const QString description = db.SongCategory(category).Description;
            progress->SetCurrentProcessName(!description.isEmpty()
                                                ? QStringLiteral("Choosing ") + description + QStringLiteral(" Songs..")
                                                : QStringLiteral("Choosing Songs for Category ") +
                                                      QString::number(category) + QStringLiteral(".."));
            progress->SetCurrentProcessProgressPercent(0);
        }
        ++passes;
        if (progress)
            progress->SetOverallProcessProgressPercent(Percent(double(passes) / double(NoSongDecks) * 25 + 40));
        ScheduleCategoryPass(category, true, false);
    }

    if (progress) {
        progress->SetCurrentProcessName(QStringLiteral("Picking Link Categories.."));
        progress->SetCurrentTaskName(QString());
        progress->SetCurrentProcessProgressPercent(0);
        progress->SetOverallProcessProgressPercent(70);
    }
    passes = 0;
    for (int16_t c = 1; c <= 32; ++c) {
        if (progress) {
            const QString description = db.LinkCategory(c).Description;
            progress->SetCurrentProcessName(!description.isEmpty()
                                                ? QStringLiteral("Choosing ") + description + QStringLiteral(" Links..")
                                                : QStringLiteral("Choosing Links for Category ") + QString::number(c) +
                                                      QStringLiteral(".."));
            progress->SetCurrentProcessProgressPercent(0);
        }
        if (NoLinksInDeck[size_t(c)] > 0) {
            ++passes;
            if (progress)
                progress->SetOverallProcessProgressPercent(Percent(double(passes) / double(NoLinkDecks) * 25 + 70));
            ScheduleCategoryPass(c, false, true);
        }
    }

    if (progress) {
        progress->SetCurrentProcessProgressPercent(0);
        progress->SetOverallProcessProgressPercent(95);
        progress->SetOverallProcessName(QStringLiteral("Finishing Scheduling.."));
        progress->SetCurrentProcessName(QStringLiteral("Tidying Up.."));
        progress->SetCurrentTaskName(QStringLiteral("Copying Log Files.."));
    }
    DropPlayIndexes();
    ReleasePassesMemory();
    if (TestedItemFileNumber > 0) {
        TestedItemFile.Flush();
        CloseTestedItemFile();
    }
    TestedItemFileDay = 0;
    if (!Sonavel_FN::MergeIntoStagedDays(m_work, days))
        vbrt::Raise(vbrt::errInvalidProcedureCall,
                    QStringLiteral("The work log could not be merged into the day logs"));
    if (progress) {
        progress->SetCurrentProcessProgressPercent(15);
        progress->SetCurrentTaskName(QStringLiteral("Deleting Temporary Files.."));
    }
    // The work log's memory goes back before the retime and the squash, not with the scheduler.
    std::vector<LogEntry>().swap(m_work);
    if (progress) {
        progress->SetCurrentProcessProgressPercent(25);
        progress->SetCurrentTaskName(QStringLiteral("Setting Item Start Times and updating Histories.."));
    }
    // The days held elsewhere were not staged: each part of the range around them is retimed.
    for (const auto& [partStart, partEnd] : RangeWithoutDays(RangeStart, RangeEnd, m_heldDays))
        Sonavel_LogFiles::RetimeDailyLogs(partStart, partEnd, true, true, false, &days, &m_run->Written);

    if (progress) {
        progress->SetCurrentProcessName(QStringLiteral("Squashing Decks.."));
        progress->SetCurrentTaskName(QStringLiteral("Squashing Links.."));
    }
    const int32_t reportedBefore = m_problems.Count();
    db.SquashLinkDecksPositions(true, sink);
    if (progress) {
        progress->SetCurrentProcessProgressPercent(35);
        progress->SetCurrentTaskName(QStringLiteral("Squashing Songs.."));
    }
    db.SquashSongDecksPositions(true, sink);
    decksInLine = decksInLine && m_problems.Count() == reportedBefore;
    if (decksInLine)
        db.MarkDecksInLine();
    if (progress)
        progress->SetCurrentProcessProgressPercent(45);
    EndRunScope();
}

bool clsAutoSchedule::StageRange(const DateTimePair& RangeStart, const DateTimePair& RangeEnd,
                                 Sonavel_LogFiles::DayLogJournal& journal, Sonavel_LogFiles::DayLogRewrite& days)
{
    std::vector<LogEntry> dayStarts;
    for (int32_t day = RangeStart.day; day <= RangeEnd.day; ++day) {
        LogEntry start;
        start.Kind = kEntryStartOfDay;
        start.Hour = {day, 0};
        dayStarts.push_back(start);
    }
    // A day whose log another window or run holds is passed over (after its box): the run
    // schedules the others, and its journal names nothing of that day.
    const bool staged = Sonavel_FN::MergeIntoStagedDays(dayStarts, days, nullptr, &m_heldDays);
    Sonavel_LogFiles::NameStagedDays(journal, days, true);
    return staged && !days.Days().empty();
}

namespace {

// Throws the error being handled again; an error of the engine or the runtime that does not say
// where it arose says it is the run's: its days and the station database.
[[noreturn]] void rethrowAtRun(const DateTimePair& start, const DateTimePair& end, const QString& database)
{
    try {
        throw;
    } catch (const vbrt::VbError& failure) {
        if (!Sonavel_LogFiles::PlaceOf(failure).isEmpty())
            throw;
        Sonavel_LogFiles::RaiseAt(
            failure.number(),
            Sonavel_LogFiles::DayLogsPlace(QStringLiteral("in the run of"), start.day, end.day, database),
            failure.description());
    }
}

} // namespace

bool clsAutoSchedule::ScheduleLogs(const DateTimePair& RangeStart, const DateTimePair& RangeEnd,
                                   const QString& ScheduleMask, const QString& Styles)
{
    NoUnscheduledSongs = 0;
    CandidatesReached = 0;
    CandidatesPassedOver = 0;
    NoUnscheduledLinks = 0;
    if (cProgress) {
        cProgress->SetNumberUnscheduledLinks(0);
        cProgress->SetNumberUnscheduledSongs(0);
    }
    if (!cDatabase || !cDatabase->SVDatabase)
        return false;
    clsSVDatabase& db = *cDatabase;
    iScheduleCallback* progress = cProgress;
    m_problems.Clear();
    m_work.clear();
    m_yearAnswers.clear();
    m_heldDays.clear();
    m_defaultRulesInForce = false;

    StyleOverrides = Styles;
    if (progress) {
        progress->SetOverallProcessName(QStringLiteral("Preparing.."));
        progress->SetCurrentProcessName(QStringLiteral("Preparing Database.."));
    }

    bool result = false;
    bool committedUnplaced = false;
    const auto finish = [&] {
        ui::SetMousePointer(ui::vbDefault);
        ClearProgress(cProgress);
        if (cProgress) {
            cProgress->SetNumberUnscheduledLinks(0);
            cProgress->SetNumberUnscheduledSongs(0);
        }
        m_defaultRulesInForce = false;
        // A run whose days are not all in place gets its entry when they are (the journal's settling).
        if (!committedUnplaced)
            Sonavel_FN::AddDirectoryHistory(64, 101, QStringLiteral("Schedule Logs"),
                                            GeneralFunctions::DayTimeToLongText(RangeStart, 14) +
                                                QStringLiteral(" to ") +
                                                GeneralFunctions::DayTimeToLongText(RangeEnd, 14),
                                            result ? 1 : 0);
    };

    const bool backwards =
        RangeEnd.day < RangeStart.day ||
        (RangeEnd.day == RangeStart.day && int(RangeEnd.seconds / 3600) < int(RangeStart.seconds / 3600));
    if (backwards) {
        ui::MsgBox(QStringLiteral("The range to schedule ends before it begins; nothing was scheduled."),
                   ui::vbExclamation);
        finish();
        return false;
    }
    if (!LoadRunDefaults() || !GridWeeksAreWhole(RangeStart, RangeEnd)) {
        finish();
        return false;
    }
    ClearProgress(progress);
    QCoreApplication::processEvents();
    ui::SetMousePointer(ui::vbHourglass);
    if (!tbScheduleHistory)
        LoadSettings();

    // A writer that stopped half way is settled before anything of this run is read.
    const QString folder = Sonavel_LogFiles::OpenLogFolder();
    for (const QString& problem : Sonavel_LogFiles::SettleJournals(folder, Sonavel_LogFiles::CommittedRun()).Problems)
        m_problems.Add(problem);

    // From the journal to the last rename the program takes no input (and shows no box).
    std::optional<SchedulingRunScope> runScope;
    Sonavel_LogFiles::DayLogJournal journal;
    Sonavel_LogFiles::DayLogRewrite days(Sonavel_LogFiles::kLogKind);
    try {
        // The questions first (of the hours that cut day logs lost too), then the journal, then
        // every day log of the range locked: nothing is written yet.
        FindLostHours(RangeStart, RangeEnd);
        AskYearQuestions(RangeStart, RangeEnd, ScheduleMask);
        runScope.emplace();
        Sonavel_LogFiles::BeginDayLogJournal(journal, folder, Sonavel_LogFiles::JournalKind::Run,
                                             Sonavel_LogFiles::kLogKind, RangeStart, RangeEnd);
        DayLogFaults::Reached(DayLogFaults::Point::Journal);
        if (!StageRange(RangeStart, RangeEnd, journal, days)) {
            m_cutDayLogs.clear();
            Sonavel_LogFiles::AbandonDayLogCommit(journal, days);
            runScope.reset();
            finish();
            return false;
        }
        DayLogFaults::Reached(DayLogFaults::Point::Staged);
        ConfirmLostHours(days);

        {
            jet::Transaction transaction(*db.SVDatabase);
            RunInTransaction(RangeStart, RangeEnd, ScheduleMask, days);
            Sonavel_LogFiles::PrepareDayLogCommit(journal, days, db.tbSVSettings.get());
            transaction.Commit();
        }
        DayLogFaults::Reached(DayLogFaults::Point::Committed);
    } catch (...) {
        runScope.reset();
        EndRunScope();
        m_cutDayLogs.clear();
        m_work.clear();
        CloseTestedItemFile();
        TestedItemFileDay = 0;
        Sonavel_LogFiles::AbandonDayLogCommit(journal, days);
        vbrt::IgnoringErrors([&] { db.ShowPendingDeckReports(); });
        const vbrt::ErrObject pending = vbrt::Err();
        finish();
        vbrt::Err() = pending;
        rethrowAtRun(RangeStart, RangeEnd, db.SVDatabase->Name());
    }

    // Committed: the days go in place, then the windows and the list of what the run found.
    const QStringList unplaced = Sonavel_LogFiles::FinishDayLogCommit(journal, days);
    runScope.reset();
    const bool placed = unplaced.isEmpty();
    committedUnplaced = !placed;
    for (const QString& problem : unplaced)
        m_problems.Add(problem);
    ListCutDayLogs(days);
    db.ShowPendingDeckReports(
        [this](const QString& text, int32_t itemNumber) { m_problems.Add(text, ProblemItemKind::None, itemNumber); });
    if (db.DeckWindowsRefresher) {
        db.DeckWindowsRefresher(false, 0, 0, 0);
        db.DeckWindowsRefresher(true, 0, 0, 0);
    }
    if (progress) {
        for (const int16_t p : std::initializer_list<int16_t>{60, 75, 90, 100, 100})
            progress->SetCurrentProcessProgressPercent(p);
        progress->SetOverallProcessProgressPercent(100);
    }
    result = placed;
    finish();
    // One box with every problem of the run (printed by an unattended run).
    if (!m_problems.IsEmpty())
        ui::MsgBox(QStringLiteral("Scheduling finished with these problems:") + QChar(10) + QChar(10) +
                       m_problems.Text(),
                   ui::vbExclamation);
    return placed;
}
