// History expiry (the item histories, the schedule history and the day files of old days) and the
// scheduled-hour status of one hour.

#include "app/database/clsSVDatabase.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/progress.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "platform/jet/Database.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>

using GeneralFunctions::ReportError;

namespace {

// One table's part of the expiry: the caption goes to the progress window, the context to
// ReportError when the statement fails.
struct HistoryStep {
    const char* caption;
    const char* sql; // the table names are fixed; the day is bound
    const char* context;
};

const HistoryStep kHistorySteps[] = {
    {"Removing old information...(Artist History)", "DELETE FROM ArtistHistory WHERE Scheduled < ?",
     "Removing old Artist histories"},
    {"Removing old information...(Artist Group History)", "DELETE FROM ArtistGroupHistory WHERE Scheduled < ?",
     "Removing old Artist Group histories"},
    {"Removing old information...(Song History)", "DELETE FROM SongHistory WHERE Scheduled < ?",
     "Removing old Song histories"},
    {"Removing old information...(Song Title History)", "DELETE FROM SongTitleHistory WHERE Scheduled < ?",
     "Removing old Song Title histories"},
    {"Removing old information...(Link History)", "DELETE FROM LinkHistory WHERE Scheduled < ?",
     "Removing old Link histories"},
    {"Removing old information...(Schedule History)", "DELETE FROM ScheduleHistory WHERE Week < ?",
     "Removing old Schedule histories"},
};
// The place in kHistorySteps of the one statement bound to a week number instead of a day. It has
// to follow that row if steps are added or reordered.
constexpr int kScheduleHistoryStep = 5;

int32_t today()
{
    return vbrt::DateToOleDay(QDate::currentDate());
}

// The number of a caught error, never 0, because the callers read 0 as success.
int32_t pending(const vbrt::VbError& e)
{
    return e.number() != 0 ? e.number() : vbrt::errInvalidProcedureCall;
}

// The files of the folder whose names are the day's name (yymmdd) with the extension of a kind
// of day file, in any case.
QStringList dayFilesOf(const QDir& folder, const QString& dayName)
{
    QStringList files;
    const QStringList entries =
        folder.entryList({dayName + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        // The size test asks for at least one character after the dot, so a bare "240315." is
        // passed over.
        if (entry.size() > dayName.size() + 1 && entry.startsWith(dayName + QLatin1Char('.')) &&
            Sonavel_LogFiles::IsDayLogFileKind(entry.mid(dayName.size() + 1)))
            files << entry;
    }
    return files;
}

} // namespace

// Runs the table steps, then the day files, then notes the day of the run in the settings. The
// first failure, or a cancel, ends it with false before that note is written, so only a run that
// got through every removal is recorded.
bool clsSVDatabase::RemoveOldSchedulingInfo(int32_t RemoveUptoDate)
{
    const int32_t D = RemoveUptoDate;
    if (D == 0 || !SVDatabase || Filename.isEmpty())
        return false;
    jet::Database& db = *SVDatabase;
    const QString databaseFile = Filename;

    progress window;
    window.Min->setText(QStringLiteral("0"));
    window.Max->setText(QStringLiteral("8"));
    window.Display->setText(QStringLiteral("0"));
    window.lblCaption->setText(QStringLiteral("Removing old information..."));
    // True means carry on: the loop below takes false as a cancel. It is looked at only after each
    // table step, so the removal of the files is not interrupted by it.
    window.CancelOption = true;
    window.Show();
    ui::SetMousePointer(ui::vbHourglass);
    // The returns below go through here, so that the window and the hourglass do not outlast the
    // run.
    const auto finish = [&](bool result) {
        window.hide();
        ui::SetMousePointer(ui::vbDefault);
        return result;
    };

    // Each step is a statement of its own: what an earlier one removed stays removed.
    for (int step = 0; step < int(std::size(kHistorySteps)); ++step) {
        const HistoryStep& s = kHistorySteps[step];
        window.lblCaption->setText(QString::fromLatin1(s.caption));
        // Scheduled can carry a time of day as a fraction, so the bound is the start of the next
        // day: for D = 45000 a row at 45000.75 goes and one at 45001.0 stays. Weeks are compared
        // whole, and the week that holds D is kept even when D is its last day.
        const QVariant bound = step == kScheduleHistoryStep ? QVariant(GeneralFunctions::GetWeekNumber(D))
                                                            : QVariant(double(D) + 1.0); // before day D + 1
        int32_t error = 0;
        try {
            db.Execute(QString::fromLatin1(s.sql), {bound});
        } catch (const vbrt::VbError& e) {
            error = pending(e);
        }
        // Tested after the statement has run, so a cancel also leaves this step's rows deleted.
        if (error != 0 || !window.CancelOption) {
            window.hide();
            if (error != 0)
                ReportError(QString::fromLatin1(s.context), error, false);
            vbrt::Err().Clear();
            return finish(false);
        }
        window.Display->setText(QString::number(step + 1));
    }

    // The day files of every day on or before D. A name whose day cannot be read is left alone.
    window.Display->setText(QStringLiteral("7"));
    window.lblCaption->setText(QStringLiteral("Removing old information...(Log Files)"));
    // A folder that cannot be resolved or does not exist is no failure; there are just no files to
    // remove.
    const std::optional<QString> localFolder = paths::TryResolve(Sonavel_LogFiles::LogFolderOf(databaseFile));
    if (localFolder && QFileInfo(*localFolder).isDir()) {
        const QDir folder(*localFolder);
        // The kLogKind files tell which days there are; dayFilesOf then finds the other kinds of
        // the same day.
        const QStringList logs = folder.entryList({QStringLiteral("*.") + Sonavel_LogFiles::kLogKind},
                                                  QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        const double n = logs.isEmpty() ? 1.0 : double(logs.size());
        // Read once, so that all names are judged against the same day even if the run passes
        // midnight.
        const int32_t now = today();
        const bool noCancel = false;
        for (qsizetype j = 0; j < logs.size(); ++j) {
            // Shows 7 for the first half of the files and 8 from there on: with four files, j = 1
            // gives 7.25 and so 7, j = 2 gives 7.5 and so 8.
            window.Display->setText(QString::number(std::min<long>(8, std::lround(double(j) / n + 7.0))));
            const QString& name = logs[j];
            const std::optional<int32_t> day = Sonavel_LogFiles::DayOfLogFileName(name, now);
            if (!day || *day > D)
                continue;
            for (const QString& file : dayFilesOf(folder, name.left(6))) {
                // A file that could not be removed but is no longer there counts as removed; only
                // one that still exists stops the run.
                if (!QFile::remove(folder.filePath(file)) && QFileInfo::exists(folder.filePath(file))) {
                    window.hide();
                    ReportError(QStringLiteral("deleting the log file ") + file, vbrt::errPermissionDenied, false);
                    return finish(false);
                }
            }
            GeneralFunctions::WaitSeconds(0.01, noCancel);
        }
    }

    window.Display->setText(QStringLiteral("8"));
    int32_t saved = 0;
    try {
        // Owns the cursor opened when there is no shared one, and must live as long as settings
        // points to it.
        jet::RecordsetPtr own;
        jet::Recordset* settings = tbSVSettings.get();
        if (!settings) {
            own = db.OpenTable(QStringLiteral("Settings"));
            own->SetIndex(QStringLiteral("Main"));
            settings = own.get();
        }
        // A nonzero number returned here makes the result false without a message, while a raised
        // error is reported below.
        saved = DAO_DatabaseFunctions::SaveDatabaseSetting(settings, QStringLiteral("AutoRemoveLogsLastRun"), today(),
                                                           0, false);
    } catch (const vbrt::VbError& e) {
        saved = pending(e);
        window.hide();
        ReportError(QStringLiteral("saving the AutoRemoveLogsLastRun setting"), saved, false);
        vbrt::Err().Clear();
    }
    GeneralFunctions::WaitSeconds(0.25, false);
    return finish(saved == 0);
}

// The status is one digit out of a string with a character for each of the week's 168 hours. A bad
// date or hour, a week without a row and a character that is not a digit all give 0. The arguments
// are tested first, so bad ones give 0 even with no database open.
int32_t clsSVDatabase::GetScheduledHourStatus(int32_t LogDate, int16_t LogHour)
{
    if (LogDate == 0 || LogHour < 0 || LogHour > 23)
        return 0;
    if (!SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::RecordsetPtr cursor = SVDatabase->OpenTable(QStringLiteral("ScheduleHistory"));
    cursor->SetIndex(QStringLiteral("Main"));
    cursor->Seek(QStringLiteral("="), {GeneralFunctions::GetWeekNumber(LogDate)});
    if (cursor->NoMatch()) {
        cursor->Close();
        return 0;
    }
    // Padding lets a short or empty string be read at any hour of the week; the blanks come out as
    // 0 below.
    const QString hours =
        GeneralFunctions::PadRight(cursor->Value(QStringLiteral("Scheduled")).toString(), 168, QStringLiteral(" "));
    cursor->Close();
    const int position = GeneralFunctions::GetHourOfWeek(LogDate, LogHour);
    if (position < 0 || position >= hours.size())
        return 0;
    const QChar c = hours.at(position);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}
