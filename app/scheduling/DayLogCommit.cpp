/*
 * Carries a database transaction and a set of rewritten day files through one commit, so that both
 * take effect or neither does. The caller owns the journal and the staged days and passes the same
 * two objects from step to step; nothing is kept here between calls. Up to the preparing step a
 * failure leaves as a raised error, which the caller answers with AbandonDayLogCommit.
 * FinishDayLogCommit returns texts instead, because the database can no longer be rolled back by
 * then. The journal id stored in the settings row ties the files to the transaction.
 */
#include "app/scheduling/DayLogCommit.h"

#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/scheduling/DayLogErrors.h"
#include "app/scheduling/DayLogFaults.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/RecordFile.h"
#include "app/scheduling/TILRecord.h"
#include "platform/paths/SafeFiles.h"
#include "platform/vbrt/Err.h"

#include <QFileInfo>

namespace Sonavel_LogFiles {

QString DayFileNameIn(const QString& folder, int32_t day, const QString& kind)
{
    const QString local = LocalRecordPath(GetLogFilePathOf(OpenDatabaseFile(), day, kind));
    // The path found for the open database counts only when it lies directly in this folder, by an
    // exact text comparison; otherwise the name is built from the day and kind alone.
    if (!local.isEmpty() && QFileInfo(local).absolutePath() == folder)
        return QFileInfo(local).fileName();
    return DayLogFileName(day, kind);
}

QString OpenLogFolder()
{
    const QString file = OpenDatabaseFile();
    // The empty result for no open database is what BeginDayLogJournal turns into its
    // path-not-found error.
    return file.isEmpty() ? QString() : LocalRecordPath(LogFolderOf(file));
}

namespace {

void raiseJournalWrite(const DayLogJournal& journal, const QString& folder, int error)
{
    const JournalContents& contents = journal.Contents();
    // The error is an errno value and is mapped to an error number here. Without a journal id the
    // folder is named in place of the journal's path.
    RaiseAt(paths::ErrorNumberOfErrno(error, true),
            DayLogsPlace(QStringLiteral("writing the journal of the day logs of"), contents.RangeStart.day,
                         contents.RangeEnd.day, journal.Id().isEmpty() ? folder : journal.Path()));
}

} // namespace

void BeginDayLogJournal(DayLogJournal& journal, const QString& folder, JournalKind journalKind, const QString& kind,
                        const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end)
{
    if (folder.isEmpty())
        vbrt::Raise(vbrt::errPathNotFound, QStringLiteral("The station's log folder cannot be found"));
    int error = journal.Begin(folder, journalKind, start, end);
    if (error == 0) {
        // Both end days are included, so days 100 to 102 test three files. The test has to come
        // before staging, since a missing file may be created there just to be locked.
        for (int32_t day = start.day; day <= end.day; ++day) {
            const QString name = DayFileNameIn(folder, day, kind);
            const QFileInfo info(folder + QLatin1Char('/') + name);
            if (!info.exists() || info.size() == 0)
                journal.Contents().Created << name;
        }
        error = journal.Write();
    }
    if (error != 0)
        raiseJournalWrite(journal, folder, error);
}

void NameStagedDays(DayLogJournal& journal, const DayLogRewrite& days, bool testedItems)
{
    const QString& folder = journal.Folder();
    QStringList staged;
    for (const int32_t day : days.Days())
        staged << DayFileNameIn(folder, day, days.Kind());
    // A day another writer holds is not this writer's to clean up, whatever it was when the
    // journal began.
    QStringList& created = journal.Contents().Created;
    // If Created names the files of days 5 and 6 and only day 6 was staged, the name of day 5 goes
    // and a rollback leaves that file alone.
    created.removeIf([&staged](const QString& name) { return !staged.contains(name); });
    // Taken under the day's lock: nobody else writes the tested items of a day staged here.
    if (testedItems)
        for (const int32_t day : days.Days())
            journal.AddTestedItemFile(DayFileNameIn(folder, day, kTestedItemsKind), TILRecord::kSize);
    if (const int error = journal.Write(); error != 0)
        raiseJournalWrite(journal, folder, error);
}

void PrepareDayLogCommit(DayLogJournal& journal, DayLogRewrite& days, jet::Recordset* settings)
{
    // Prepare returns 0 or an error number that can be raised as it is; the day, file and byte
    // count come from LastPrepareFailure.
    const int32_t written = days.Prepare(journal);
    if (written != 0) {
        const DayLogRewrite::PrepareFailure& failure = days.LastPrepareFailure();
        const JournalContents& contents = journal.Contents();
        // Day 0 means that no single day failed but the journal, so the text names the whole
        // range.
        if (failure.Day == 0)
            RaiseAt(written, DayLogsPlace(QStringLiteral("writing the journal of the day logs of"),
                                          contents.RangeStart.day, contents.RangeEnd.day, failure.File));
        // The bytes the new day needs, for a disk that is full.
        const QString what = failure.Bytes > 0
                                 ? QStringLiteral("writing the %1 bytes of the new day log of").arg(failure.Bytes)
                                 : QStringLiteral("opening the new day log of");
        RaiseAt(written, DayLogPlace(what, failure.Day, failure.File));
    }
    DayLogFaults::Reached(DayLogFaults::Point::Written);
    // Stored through the caller's transaction and after the new days are written, so the id
    // reaches the database only together with the changes it stands for.
    const int32_t saved =
        DAO_DatabaseFunctions::SaveDatabaseSetting(settings, kLastCommittedRunSetting, journal.Id(), QString(), true);
    if (saved != 0)
        vbrt::Raise(saved, QStringLiteral("The journal of the day logs could not be recorded in the database"));
}

QStringList FinishDayLogCommit(DayLogJournal& journal, DayLogRewrite& days)
{
    QStringList problems;
    if (days.Commit()) {
        journal.Remove();
        return problems;
    }
    for (const auto& [change, error] : days.Unplaced())
        problems << UnplacedChangeText(journal.Folder(), change, error) +
                        QStringLiteral(" It is put in place the next time the station is opened.");
    // Committed: a later commit of another writer must not turn it back.
    journal.Contents().Committed = true;
    (void)journal.Write();
    // Released and not removed: the file has to stay behind for the settling that finishes the
    // work.
    journal.Release();
    return problems;
}

void AbandonDayLogCommit(DayLogJournal& journal, DayLogRewrite& days)
{
    // The staged days are dropped before the journal is rolled back. A journal that never opened
    // has nothing to settle, so this can also be called after a failure in BeginDayLogJournal.
    days.Discard();
    if (!journal.IsOpen())
        return;
    journal.RollBack();
    journal.Remove();
}

} // namespace Sonavel_LogFiles
