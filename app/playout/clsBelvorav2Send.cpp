// Sending hours to the station database's Log table and removing them.
//
// LogSendToPlayout walks the days of the range; each day log is read once. For every hour of the
// range that the mask (as passed in) selects:
// - an hour whose first row's key (QIndex) is already in the Log table was sent before: nothing is
//   written, the problems list says so;
// - an hour the day log does not hold is passed over;
// - otherwise the hour's entries, from its Hour Start to the next hour's, become rows (see
//   clsBelvorav2Rows.h) in one transaction. The rows' keys step by 30 seconds from the hour's
//   start, so an hour holds at most 120 rows: an hour with more, or a row that cannot be saved,
//   is rolled back whole and reported, and the next hour's first key stays free. A committed hour
//   gets its estimated times worked out by the station's timing routine.
// Before the first hour the auto purge (AutoPurgePlayoutLogs, PurgePlayoutLogsDays) removes the
// station hours older than the days kept, and the other playout product's settings are loaded
// from this station database, so its timing uses this station's sweeper mode and split rule.
// At the end the station is stamped with the time of sending and the problems are shown (in a
// start with the scheduling switch they go to the debug trace instead).
//
// The mask comes back with every selected hour of the range that was written on none of its days
// blanked: hours sent before, hours missing from the day logs, hours rolled back.

#include "app/playout/clsBelvorav2.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/common/frmPrintPreview.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/TextLogAdapter.h"
#include "app/playout/TextLogLookups.h"
#include "app/playout/clsBelvorav2Rows.h"
#include "app/playout/db_Routines_v25.h"
#include "app/playout/frmPlayoutProgress.h"
#include "app/scheduling/DayLogFile.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QDateTime>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <vector>

using GeneralFunctions::DateTimePair;

namespace {

// One second as a fraction of a day, in single precision, and the step between two rows' keys.
const double kRowStep = 30.0 * double(float(1.0 / 86400.0));
// The rows an hour's keys hold before they reach the next hour's first key.
constexpr int kRowsPerHour = 120;

struct DefaultPointerAtEnd {
    ~DefaultPointerAtEnd() { ui::SetMousePointer(ui::vbDefault); }
};

bool selected(const QString& mask, int16_t position)
{
    return position >= 0 && position < mask.size() && mask.at(position) != QLatin1Char(' ');
}

int firstHourOf(int32_t day, const DateTimePair& start)
{
    return day == start.day ? std::clamp(int(start.seconds / 3600.0f), 0, 24) : 0;
}

int lastHourOf(int32_t day, const DateTimePair& end)
{
    return day == end.day ? std::clamp(int(end.seconds / 3600.0f), -1, 23) : 23;
}

} // namespace

// The problems of a long operation: shown in the text preview window with the heading (the
// progress window out of the way meanwhile); in a start with the scheduling switch written to
// the debug trace, and printed as boxes are in an unattended run.
void ShowBelvoraProblems(const QString& heading, const QString& problems, frmPlayoutProgress* progress)
{
    if (problems.isEmpty())
        return;
    const QString text = heading + QStringLiteral("\n\n") + problems;
    if (State().ScheduledStart) {
        for (const QString& line : problems.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            GeneralFunctions::DebugLog(line, -1);
        if (ui::Unattended())
            ui::ReportUnattended(QStringLiteral("problems"), ui::AppTitle(), text, QStringLiteral("OK"));
        return;
    }
    if (progress)
        progress->hide();
    {
        frmPrintPreview preview;
        preview.rtfFile->setPlainText(text);
        preview.exec();
    }
    if (progress)
        progress->show();
}

bool clsBelvorav2::LogRemoveFromPlayout(double dStart, double dEnd, QString& ScheduleMask)
{
    if (dEnd < dStart)
        return false;
    const DateTimePair start = GeneralFunctions::DateToDayTime(dStart);
    const DateTimePair end = GeneralFunctions::DateToDayTime(dEnd);
    return db_Routines_v25::RemoveStationLogEntries(m_StationDatabasePath, start, end, ScheduleMask);
}

bool clsBelvorav2::LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask)
{
    using namespace GeneralFunctions;
    if (!m_Station || !(dEnd >= dStart))
        return false;
    const DateTimePair start = DateToDayTime(dStart);
    const DateTimePair end = DateToDayTime(dEnd);
    // The hours are chosen from the mask as it was passed in; only the copy handed back changes.
    const QString chosen = ScheduleMask;
    std::vector<bool> written(168, false);
    const auto handBackMask = [&] {
        for (int32_t day = start.day; day <= end.day; ++day) {
            for (int hour = firstHourOf(day, start); hour <= lastHourOf(day, end); ++hour) {
                const int16_t position = GetHourOfWeek(day, int16_t(hour));
                if (selected(chosen, position) && !written[size_t(position)])
                    ScheduleMask[position] = QLatin1Char(' ');
            }
        }
    };

    Belvora_Cart_Routines::InitialiseCartPlayers();

    const QString settings = m_LogSettings;
    const auto number = [&settings](const QString& key) {
        const double value = vbrt::Val(PlayoutSetting(settings, key));
        return std::isfinite(value) ? value : 0.0;
    };
    if (number(PlayoutSettingsKeys::AutoPurgePlayoutLogs) != 0) {
        const double days = vbrt::RoundHalfEven(number(PlayoutSettingsKeys::PurgePlayoutLogsDays));
        if (days > 0 && days < 1e6) {
            const int32_t today = int32_t(std::floor(vbrt::Date()));
            db_Routines_v25::RemoveStationLogEntries(m_StationDatabasePath, {36526, 0.0f},
                                                     {today - int32_t(days) - 1, 86399.0f},
                                                     QString(168, QLatin1Char('Y')));
        }
    }
    Belvorav2Rows::RowContext context;
    context.DropOption = number(PlayoutSettingsKeys::AllowAnySongToBeDropped) != 0;
    context.FadeOption = number(PlayoutSettingsKeys::AllowAnySongToBeFaded) != 0;

    // The timing of the hours uses this station's settings, not those a load elsewhere left.
    try {
        db_Routines_v25::LoadMazzleSettings(*m_Station);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }

    DefaultPointerAtEnd pointer;
    ui::SetMousePointer(ui::vbHourglass);
    PlayoutProgressSteps bar(m_Progress.get());
    bar.Task(QStringLiteral("Opening Mazzle Log..."));
    bar.Set(0);

    jet::RecordsetPtr log = m_Station->OpenTable(QStringLiteral("Log"));
    log->SetIndex(QStringLiteral("Main"));
    const Belvorav2Rows::ColumnSizes sizes = Belvorav2Rows::ColumnSizes::Of(*m_Station);
    struct CloseAtEnd {
        jet::Recordset& cursor;
        ~CloseAtEnd()
        {
            try {
                cursor.Close();
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
            }
        }
    } closeLog{*log};

    const float share = float(100.0 / double(end.day - start.day + 1));
    bar.Task(QStringLiteral("Sending to Mazzle v2.6"));

    TextLogLookups::KeptReads keptReads;
    for (int32_t day = start.day; day <= end.day; ++day) {
        bar.Set(share * float(day - start.day));
        const int firstHour = firstHourOf(day, start);
        const int lastHour = lastHourOf(day, end);

        const QString logPath = Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind);
        if (GetFileSize(logPath) <= 0)
            continue;
        int32_t openError = 0;
        const Sonavel_LogFiles::DayLogContents contents = Sonavel_LogFiles::ReadDayLog(logPath, &openError);
        if (openError != 0) {
            vbrt::Err().Set(openError, vbrt::StandardErrorText(openError));
            ReportError(QStringLiteral("opening the Log file : ") + logPath, openError, false);
            vbrt::Err().Clear();
            handBackMask();
            return false;
        }
        const std::vector<LogEntry>& entries = contents.Entries;
        if (entries.empty())
            continue;
        const std::vector<Sonavel_LogFiles::HourBlock> blocks = Sonavel_LogFiles::IndexHours(entries);
        const float base = bar.Value();

        bool atEnd = false;
        for (int hour = firstHour; hour <= lastHour; ++hour) {
            bar.Set(base + float(hour) / 23.0f * share);
            if (atEnd)
                break;
            const int16_t position = GetHourOfWeek(day, int16_t(hour));
            if (!selected(chosen, position))
                continue;
            const float hourStart = float(hour) * 3600.0f;
            const double q = db_Routines_v25::StationDayHourToDate(day, hourStart);
            log->Seek(QStringLiteral("="), {q});
            if (!log->NoMatch()) {
                context.Problems += QStringLiteral("The following hour was already in Mazzle so was not re-sent : ") +
                                    vbrt::Format(double(day), QStringLiteral("ddd dddddd")) + QLatin1Char(' ') +
                                    QString::number(hour) + QStringLiteral(":00\n");
                continue;
            }
            const Sonavel_LogFiles::HourBlock* block = Sonavel_LogFiles::FindHour(blocks, hour);
            if (!block)
                continue;

            context.Day = day;
            context.Hour = int16_t(hour);
            context.PlayoutMode = 1;
            context.EstimatedStart = hourStart;
            double nextKey = q;
            int rows = 0;
            bool failed = false;
            bool tooMany = false;
            m_Station->BeginTrans();
            size_t i = block->First;
            for (; i < entries.size(); ++i) {
                const LogEntry& entry = entries[i];
                if (i > block->First && entry.Kind == kEntryHourStart && entry.Hour.seconds > hourStart)
                    break;
                Belvorav2Rows::StationLogRow row;
                float length = 0;
                bool isRow = false;
                try {
                    isRow = Belvorav2Rows::MapEntry(entry, context, row, length);
                } catch (const vbrt::VbError&) {
                    vbrt::Err().Clear();
                    failed = true;
                    break;
                }
                if (isRow) {
                    if (rows == kRowsPerHour) {
                        failed = tooMany = true;
                        break;
                    }
                    try {
                        log->AddNew();
                        log->SetValue(QStringLiteral("QIndex"), nextKey);
                        Belvorav2Rows::FillRow(*log, row, sizes);
                        log->Update();
                    } catch (const vbrt::VbError&) {
                        vbrt::Err().Clear();
                        try {
                            log->CancelUpdate();
                        } catch (const vbrt::VbError&) {
                            vbrt::Err().Clear();
                        }
                        failed = true;
                        break;
                    }
                    ++rows;
                    nextKey += kRowStep;
                }
                context.EstimatedStart += length;
            }
            if (i >= entries.size())
                atEnd = true;

            if (!failed) {
                m_Station->CommitTrans();
                db_Routines_v25::ReadBelvoraLogEntries(*log, q, MakeDayTime(day, hourStart));
                written[size_t(position)] = true;
                continue;
            }
            m_Station->Rollback();
            QString failure = QStringLiteral("adding an entry to the Mazzle Log for ") +
                              QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')) + QStringLiteral(":00 on the ") +
                              vbrt::Format(double(day), QStringLiteral("Long Date"));
            if (tooMany)
                failure += QStringLiteral(" : the hour holds more than %1 entries").arg(kRowsPerHour);
            ReportError(failure, 0, false);
        }
    }

    bar.Task(QStringLiteral("Closing Mazzle Log..."));
    db_Routines_v25::StampMusicLastSent(m_Station.get(), QString(), QDateTime::currentDateTime());
    bar.Set(100);
    ui::SetMousePointer(ui::vbDefault);

    ShowBelvoraProblems(QStringLiteral("The following problems occurred when updating Mazzle:"), context.Problems,
                        m_Progress.get());
    handBackMask();
    return true;
}
