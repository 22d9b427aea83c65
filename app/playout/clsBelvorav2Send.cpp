// Sending hours to the station database's Log table and removing them.
//
// LogSendToPlayout walks the days of the range; each day log is read once. For every hour of the
// range that the mask (as passed in) selects:
// - an hour whose first row's key (QIndex) is already in the Log table was sent before: nothing is
//   written, the problems list says so;
// - an hour the day log does not hold is passed over;
// - otherwise the hour's entries, from its Hour Start to the next hour's, become rows (see
//   clsBelvorav2Rows.h) in one transaction. The rows' keys step by 30 seconds from the hour's
//   start, so an hour holds at most 120 rows: an hour with more, a row that cannot be saved, or a
//   cart whose record could not be read (reported with its file and the reason), is rolled back
//   whole and reported, and the next hour's first key stays free. A committed hour
//   gets its estimated times worked out by the station's timing routine.
// Before the first hour the auto purge (AutoPurgePlayoutLogs, PurgePlayoutLogsDays) removes the
// station hours older than the days kept, and the other playout product's settings are loaded
// from this station database, so its timing uses this station's sweeper mode and split rule.
// At the end the station is stamped with the time of sending and the problems are shown (in a
// start with the scheduling switch they go to the debug trace instead).
//
// The mask comes back with every selected hour of the range that was written on none of its days
// blanked: hours sent before, hours missing from the day logs, hours rolled back. A day log that
// cannot be read loses its day (reported): the send goes on with the next day, answers False and
// tells the days lost (LogDaysLost). A cart whose store folder is not there (missing, or holding
// no list: a disk or share not mounted, whose carts would all read as empty) stops the send at its
// hour, rolled back and reported naming the folder: that day and the later ones are told lost.

#include "app/playout/clsBelvorav2.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/common/frmPrintPreview.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/playout/BelvoraLogSending.h"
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

// How the writing of one hour's rows ended.
struct HourRows {
    bool Failed = false;                                   // a row could not be mapped or saved, or there were too many
    bool TooMany = false;                                  // more rows than the hour's keys hold
    bool AtEnd = false;                                    // the hour ran to the end of the day log
    std::optional<BelvoraLogSending::CartNotRead> NotRead; // a cart record that could not be read
    std::optional<BelvoraLogSending::CartStoreNotThere> StoreNotThere; // a cart whose store folder is not there
};

// One send: the open Log cursor, the hours chosen and written, the rows' working state.
class Send {
public:
    Send(jet::Database& station, frmPlayoutProgress* progress, const QString& chosen, const DateTimePair& start,
         const DateTimePair& end)
        : m_station(station), m_bar(progress), m_chosen(chosen), m_start(start), m_end(end), m_written(168, false)
    {
    }

    BelvoraLogSending::HoursAlreadyHeld Held;
    std::vector<int32_t> Lost; // the days lost, in order

    Belvorav2Rows::RowContext& Context() { return m_context; }
    PlayoutProgressSteps& Bar() { return m_bar; }

    // Blanks in the mask every selected hour of the range that was written on none of its days.
    void HandBackMask(QString& mask) const
    {
        using GeneralFunctions::GetHourOfWeek;
        for (int32_t day = m_start.day; day <= m_end.day; ++day) {
            for (int hour = firstHourOf(day, m_start); hour <= lastHourOf(day, m_end); ++hour) {
                const int16_t position = GetHourOfWeek(day, int16_t(hour));
                if (selected(m_chosen, position) && !m_written[size_t(position)])
                    mask[position] = QLatin1Char(' ');
            }
        }
    }

    // Opens the Log table on its main index and reads the sizes of its text columns.
    void OpenLog()
    {
        m_log = m_station.OpenTable(QStringLiteral("Log"));
        m_log->SetIndex(QStringLiteral("Main"));
        m_sizes = Belvorav2Rows::ColumnSizes::Of(m_station);
    }

    void CloseLog()
    {
        if (!m_log)
            return;
        try {
            m_log->Close();
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
        m_log.reset();
    }

    // Sends the selected hours of one day; a day log that failed to open (reported) loses the
    // day, and the send goes on with the next day. False when it stops at a cart whose store
    // folder is not there (reported): that day and the later ones are lost.
    bool SendDay(int32_t day, float share)
    {
        using namespace GeneralFunctions;
        m_bar.Set(share * float(day - m_start.day));
        bool failed = false;
        const std::optional<Sonavel_LogFiles::DayLogContents> contents = BelvoraLogSending::ReadSendDayLog(
            Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind), failed);
        if (failed)
            Lost.push_back(day);
        if (!contents)
            return true;
        const std::vector<LogEntry>& entries = contents->Entries;
        if (entries.empty())
            return true;
        const std::vector<Sonavel_LogFiles::HourBlock> blocks = Sonavel_LogFiles::IndexHours(entries);
        const float base = m_bar.Value();
        bool atEnd = false;
        for (int hour = firstHourOf(day, m_start); hour <= lastHourOf(day, m_end); ++hour) {
            m_bar.Set(base + float(hour) / 23.0f * share);
            if (atEnd)
                break;
            if (!SendHour(day, hour, entries, blocks, atEnd)) {
                for (int32_t lost = day; lost <= m_end.day; ++lost)
                    if (Lost.empty() || Lost.back() != lost)
                        Lost.push_back(lost);
                return false;
            }
        }
        return true;
    }

private:
    // One selected hour: passed over when it is in the station already (a problem line) or not
    // in the day log; otherwise its rows in one transaction, rolled back whole and reported on a
    // failure. `atEnd` is set when the hour ran to the end of the day log. False (the hour rolled
    // back and reported) when a cart's store folder is not there: nothing more is sent.
    bool SendHour(int32_t day, int hour, const std::vector<LogEntry>& entries,
                  const std::vector<Sonavel_LogFiles::HourBlock>& blocks, bool& atEnd)
    {
        const int16_t position = GeneralFunctions::GetHourOfWeek(day, int16_t(hour));
        if (!selected(m_chosen, position))
            return true;
        const float hourStart = float(hour) * 3600.0f;
        const double q = db_Routines_v25::StationDayHourToDate(day, hourStart);
        m_log->Seek(QStringLiteral("="), {q});
        if (!m_log->NoMatch()) {
            Held.Note(position);
            m_context.Problems += QStringLiteral("The following hour was already in Mazzle so was not re-sent : ") +
                                  vbrt::DayAndLongDate(double(day)) + QLatin1Char(' ') + QString::number(hour) +
                                  QStringLiteral(":00\n");
            return true;
        }
        const Sonavel_LogFiles::HourBlock* block = Sonavel_LogFiles::FindHour(blocks, hour);
        if (!block)
            return true;

        m_context.Day = day;
        m_context.Hour = int16_t(hour);
        m_context.PlayoutMode = 1;
        m_context.EstimatedStart = hourStart;
        jet::Transaction transaction(m_station);
        const HourRows result = WriteRows(entries, block->First, hourStart, q);
        atEnd = result.AtEnd;
        if (!result.Failed) {
            transaction.Commit();
            db_Routines_v25::ReadBelvoraLogEntries(*m_log, q, GeneralFunctions::MakeDayTime(day, hourStart));
            m_written[size_t(position)] = true;
            return true;
        }
        transaction.Rollback();
        const QString when = QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')) + QStringLiteral(":00 on the ") +
                             vbrt::Format(double(day), QStringLiteral("Long Date"));
        if (result.StoreNotThere) {
            GeneralFunctions::ReportError(result.StoreNotThere->Context(when), 0, false);
            return false;
        }
        if (result.NotRead) {
            GeneralFunctions::ReportError(result.NotRead->Context(when), *result.NotRead, false);
            return true;
        }
        QString failure = QStringLiteral("adding an entry to the Mazzle Log for ") + when;
        if (result.TooMany)
            failure += QStringLiteral(" : the hour holds more than %1 entries").arg(kRowsPerHour);
        GeneralFunctions::ReportError(failure, 0, false);
        return true;
    }

    // The rows of the hour's entries, from its Hour Start to the next hour's, keyed from `key`
    // in steps of 30 seconds; stops at the first failure.
    HourRows WriteRows(const std::vector<LogEntry>& entries, size_t first, float hourStart, double key)
    {
        HourRows result;
        int rows = 0;
        size_t i = first;
        for (; i < entries.size(); ++i) {
            const LogEntry& entry = entries[i];
            if (i > first && entry.Kind == kEntryHourStart && entry.Hour.seconds > hourStart)
                break;
            Belvorav2Rows::StationLogRow row;
            float length = 0;
            bool isRow = false;
            try {
                isRow = Belvorav2Rows::MapEntry(entry, m_context, row, length);
            } catch (const BelvoraLogSending::CartNotRead& notRead) {
                vbrt::Err().Clear();
                result.Failed = true;
                result.NotRead = notRead;
                break;
            } catch (const BelvoraLogSending::CartStoreNotThere& notThere) {
                vbrt::Err().Clear();
                result.Failed = true;
                result.StoreNotThere = notThere;
                break;
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
                result.Failed = true;
                break;
            }
            if (isRow) {
                if (rows == kRowsPerHour) {
                    result.Failed = result.TooMany = true;
                    break;
                }
                if (!AddRow(row, key)) {
                    result.Failed = true;
                    break;
                }
                ++rows;
                key += kRowStep;
            }
            m_context.EstimatedStart += length;
        }
        result.AtEnd = i >= entries.size();
        return result;
    }

    // Adds one row at `key`; false when it could not be saved (the addition cancelled).
    bool AddRow(const Belvorav2Rows::StationLogRow& row, double key)
    {
        try {
            m_log->AddNew();
            m_log->SetValue(QStringLiteral("QIndex"), key);
            Belvorav2Rows::FillRow(*m_log, row, m_sizes);
            m_log->Update();
            return true;
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
            try {
                m_log->CancelUpdate();
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
            }
            return false;
        }
    }

    jet::Database& m_station;
    PlayoutProgressSteps m_bar;
    const QString m_chosen;
    const DateTimePair m_start;
    const DateTimePair m_end;
    std::vector<bool> m_written;
    Belvorav2Rows::RowContext m_context;
    jet::RecordsetPtr m_log;
    Belvorav2Rows::ColumnSizes m_sizes;
};

// The steps before the first hour: the auto purge of the station hours older than the days kept,
// the drop and fade options, and the other playout product's settings of this station database.
void prepareSend(const QString& settings, const QString& stationPath, jet::Database& station,
                 Belvorav2Rows::RowContext& context)
{
    const auto number = [&settings](const QString& key) {
        const double value = vbrt::Val(PlayoutSetting(settings, key));
        return std::isfinite(value) ? value : 0.0;
    };
    if (number(PlayoutSettingsKeys::AutoPurgePlayoutLogs) != 0) {
        const double days = vbrt::RoundHalfEven(number(PlayoutSettingsKeys::PurgePlayoutLogsDays));
        if (days > 0 && days < 1e6) {
            const int32_t today = int32_t(std::floor(vbrt::Date()));
            db_Routines_v25::RemoveStationLogEntries(stationPath, {36526, 0.0f}, {today - int32_t(days) - 1, 86399.0f},
                                                     QString(168, QLatin1Char('Y')));
        }
    }
    context.DropOption = number(PlayoutSettingsKeys::AllowAnySongToBeDropped) != 0;
    context.FadeOption = number(PlayoutSettingsKeys::AllowAnySongToBeFaded) != 0;

    // The timing of the hours uses this station's settings, not those a load elsewhere left.
    try {
        db_Routines_v25::LoadMazzleSettings(station);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
}

// Closes the send's Log cursor however the send ends.
struct CloseLogAtEnd {
    Send& send;
    ~CloseLogAtEnd() { send.CloseLog(); }
};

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
    return db_Routines_v25::RemoveStationLogEntries(StationDatabasePath(), start, end, ScheduleMask);
}

bool clsBelvorav2::LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask)
{
    using namespace GeneralFunctions;
    SetHoursAlreadyHeld(QString());
    SetDaysLost(std::nullopt);
    jet::Database* station = StationDatabase();
    if (!station || !(dEnd >= dStart))
        return false;
    const DateTimePair start = DateToDayTime(dStart);
    const DateTimePair end = DateToDayTime(dEnd);
    // The hours are chosen from the mask as it was passed in; only the copy handed back changes.
    Send send(*station, ProgressWindow(), ScheduleMask, start, end);

    Belvora_Cart_Routines::InitialiseCartPlayers();
    prepareSend(LogSettings(), StationDatabasePath(), *station, send.Context());

    DefaultPointerAtEnd pointer;
    ui::SetMousePointer(ui::vbHourglass);
    send.Bar().Task(QStringLiteral("Opening Mazzle Log..."));
    send.Bar().Set(0);
    CloseLogAtEnd closeLog{send};
    send.OpenLog();

    send.Bar().Task(QStringLiteral("Sending to Mazzle v2.6"));
    TextLogLookups::KeptReads keptReads;
    const bool sent = BelvoraLogSending::SendDays(send, start.day, end.day, ScheduleMask);
    SetHoursAlreadyHeld(send.Held.Mask());
    SetDaysLost(send.Lost);
    if (!sent)
        return false;

    send.Bar().Task(QStringLiteral("Closing Mazzle Log..."));
    db_Routines_v25::StampMusicLastSent(station, QString(), QDateTime::currentDateTime());
    send.Bar().Set(100);
    ui::SetMousePointer(ui::vbDefault);

    ShowBelvoraProblems(QStringLiteral("The following problems occurred when updating Mazzle:"),
                        send.Context().Problems, ProgressWindow());
    send.HandBackMask(ScheduleMask);
    return send.Lost.empty();
}
