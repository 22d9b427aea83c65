/*
 * Turns the binary play logs of a range of days into scheduler log entries and merges them in one
 * go. For each day the records are decoded, put to the adapter's `chosen` test, checked against
 * range and mask, and gathered by hour; FileDayPlays then adds the day to a shared work list. The
 * merge comes after the last day, so a log that cannot be opened ends the import with nothing
 * merged. Problems and damaged plays collect as text along the way and are shown together at the
 * end.
 */
#include "app/playout/BelvoraPlayLogImport.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/PlayLogRecord.h"
#include "app/playout/PlayLogWork.h"
#include "app/playout/frmPlayoutProgress.h"
#include "app/scheduling/Sonavel_FNMerge.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/jet/Recordset.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Events.h"
#include "platform/vbrt/Format.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

using GeneralFunctions::DateTimePair;

namespace BelvoraPlayLogImport {

// Val reads the leading number and stops at the first character that does not fit: "125A" gives
// 125 and "ABC" gives 0. Halves go to the even neighbour, so "12.5" gives 12 and "13.5" gives 14.
int32_t PlayReferenceValue(const QString& text)
{
    // A reference is never read as a hexadecimal or octal number.
    if (text.trimmed().startsWith(QLatin1Char('&')))
        return 0;
    double value = 0;
    try {
        value = vbrt::Val(text);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
    // std::clamp lets a NaN through, and converting that to an integer is undefined, so it has to
    // be caught first.
    if (std::isnan(value))
        return 0;
    constexpr double kLimit = 1073741824.0;
    return static_cast<int32_t>(vbrt::RoundHalfEven(std::clamp(value, -kLimit, kLimit)));
}

// A text that Val refuses leaves `value` at its starting 0. Values beyond 16 bits are held at the
// ends: 40000 becomes 32767.
int16_t PlayLogOption(const QString& settings)
{
    const QString text = GeneralFunctions::GetNamedValue(settings, QStringLiteral("OptionIndex"), QStringLiteral("="),
                                                         false, QStringLiteral(" "));
    double value = 0;
    try {
        value = vbrt::RoundHalfEven(vbrt::Val(text));
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    if (std::isnan(value))
        return 0;
    return static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
}

PlayFields ReadPlayFields(const QByteArray& record)
{
    const Belvora_PlayLog::PlayLogRecord decoded = Belvora_PlayLog::PlayLogRecord::Decode(record);
    PlayFields fields;
    fields.Cart = decoded.CartNumber();
    fields.Flags = decoded.PlayFlags;
    fields.Computer = decoded.ComputerNumber;
    fields.Seconds = decoded.SecondsPlayed;
    fields.CartText = vbrt::FromAnsi(record.left(32));
    fields.Reference = PlayReferenceValue(decoded.PlayReference);
    // The decoded form reads a start that is no number as 0; the import passes such a play over.
    float start = 0;
    // The four bytes at offset 366 end at 370, hence the size test; memcpy is used because that
    // offset is not aligned for a float. A shorter record keeps start 0.
    if (record.size() >= 370)
        std::memcpy(&start, record.constData() + 366, sizeof start);
    fields.Start = std::isfinite(start) ? start : std::numeric_limits<float>::quiet_NaN();
    fields.Damaged = !decoded.TimeAndLengthFinite;
    return fields;
}

namespace {

constexpr int32_t kEntryCart = 2;

QString longDate(int32_t day)
{
    return vbrt::Format(day, QStringLiteral("Long Date"));
}

QString local(const QString& path)
{
    return paths::TryResolve(path).value_or(QString());
}

// -1 stands for no local path, no file or a folder, and 0 for an empty file.
qint64 fileSize(const QString& path)
{
    const QString file = local(path);
    const QFileInfo info(file);
    return !file.isEmpty() && info.isFile() ? info.size() : -1;
}

struct Play {
    // The start in seconds after midnight, not the length, which is in Entry.Length.
    float Seconds;
    LogEntry Entry;
};

void showProblems(frmPlayoutProgress* progress, const QString& problems)
{
    const QString text =
        QStringLiteral("The following problems occurred when Retrieving information from the Play Logs:\n\n") +
        problems;
    if (State().ScheduledStart) {
        GeneralFunctions::DebugLog(text, -1);
        // A scheduled run stops at the trace unless it is unattended, which goes on to the output
        // below.
        if (!ui::Unattended())
            return;
    }
    ShowBesideProgress(progress, text);
}

} // namespace

bool ImportDayPlayLogs(frmPlayoutProgress* progress, const QString& dataFolder, double dStart, double dEnd,
                       QString& ScheduleMask, const std::function<bool(const PlayFields&)>& chosen)
{
    using namespace GeneralFunctions;
    // 1
    const DateTimePair start = DateToDayTime(dStart);
    const DateTimePair end = DateToDayTime(dEnd);
    // The times of day count only when both ends fall on the same day; 22:00 on one day to 02:00
    // on the next is a valid range.
    if (end.day < start.day || (end.day == start.day && end.seconds < start.seconds))
        return false;
    // Selection is tested against this copy because FileDayPlays blanks hours in ScheduleMask as
    // it goes, and the same hour of the week comes round again in a range longer than seven days.
    const QString passedMask = ScheduleMask;
    Belvora_Cart_Routines::InitialiseCartPlayers();
    DefaultPointerAtEnd pointer;
    ui::SetMousePointer(ui::vbHourglass);
    const auto task = [&](const QString& text) {
        if (progress)
            progress->lblCurrentTask->setText(text);
    };
    const auto setProgress = [&](double value) {
        if (progress)
            progress->progOverallProcess->SetValue(float(std::clamp(value, 0.0, 100.0)));
    };
    task(QStringLiteral("Opening Play Logs..."));
    setProgress(0);
    QString problems;
    // Damaged plays are named with the problems; they alone do not fail the import (the day's
    // other plays were taken).
    QString damaged;
    std::vector<LogEntry> work;
    // Each day takes an equal part of the bar: with 4 days the share is 25, so half way through
    // the second day it stands at 25 + 12.5 = 37.5.
    const double share = 100.0 / double(end.day - start.day + 1);
    clsSVDatabase* database = ProgramDatabase();

    // 2
    for (int32_t day = start.day; day <= end.day; ++day) {
        task(QStringLiteral("Reading Play Logs...") + longDate(day));
        setProgress(share * double(day - start.day));
        const float from = day == start.day ? start.seconds : 0.0f;
        const float to = day == end.day ? end.seconds : 86399.0f;
        const int firstHour = std::clamp(int(from / 3600.0f), 0, 23);
        const int lastHour = std::clamp(int(to / 3600.0f), 0, 23);
        std::map<int, std::vector<Play>> hours;

        // Day numbers count from 30 December 1899, so 36526 is 1 January 2000.
        const QDate date = QDate(1899, 12, 30).addDays(day);
        const QString path = Belvora_PlayLog::PlayLogFileName(dataFolder, date);
        if (fileSize(path) <= 0) {
            problems += QStringLiteral("No Play Logs were available for ") + longDate(day) + QLatin1Char('\n');
        } else {
            QFile file(local(path));
            if (!file.open(QIODevice::ReadOnly)) {
                ReportError(QStringLiteral("opening the Cart Play Log file : ") + path, 75, false);
                return false;
            }
            // Whole records only: 1300 bytes hold 2 records of 512, and the last 276 bytes are not
            // read.
            const qint64 records = file.size() / Belvora_PlayLog::kPlayLogRecordLength;
            const double base = share * double(day - start.day);
            for (qint64 r = 0; r < records; ++r) {
                setProgress(base + share * double(r) / double(records));
                vbrt::DoEvents();
                const QByteArray bytes = file.read(Belvora_PlayLog::kPlayLogRecordLength);
                if (bytes.size() < Belvora_PlayLog::kPlayLogRecordLength)
                    break;
                const PlayFields play = ReadPlayFields(bytes);
                // Asked before the damage test, so a damaged play the adapter does not want is not
                // listed; `chosen` must therefore cope with a Start that is NaN.
                if (!chosen(play))
                    continue;
                if (play.Damaged) {
                    // A play whose time or length is not known is filed nowhere.
                    damaged += QStringLiteral("A play has a time of play or a length that is not a number, so it "
                                              "was left out: ") +
                               Belvora_PlayLog::PlayRecordName(path, r + 1) + QLatin1Char('\n');
                    continue;
                }
                // NaN needs its own test, since both comparisons with it are false.
                if (play.Cart <= 0 || std::isnan(play.Start) || play.Start < 0 || play.Start >= 86400.0f)
                    continue;
                if (play.Start < from || play.Start > to)
                    continue;
                // A start of 45000 gives 12.5 and so hour 12; the entry's Hour below becomes 12 *
                // 3600 = 43200.
                const int h = std::clamp(int(play.Start / 3600.0f), 0, 23);
                const int16_t position = GetHourOfWeek(day, int16_t(h));
                // A position beyond the end of the mask counts as not selected.
                if (position < 0 || position >= passedMask.size() || passedMask.at(position) == QLatin1Char(' '))
                    continue;
                // With 500 records, a play at 86000 (23:53:20) is dropped at r = 2 but kept at r =
                // 5.
                if (from == 0.0f && records > 30 && r < 5 && play.Start > 85500.0f)
                    continue;

                LogEntry e;
                e.Hour = {day, float(h) * 3600.0f};
                e.StartTime = {day, play.Start};
                e.Kind = kEntryCart;
                e.Text.Set(play.CartText);
                e.EntryReference = play.Reference;
                playlogwork::IdentifyCut(e, database, play.CartText);
                e.Length = std::isfinite(play.Seconds) ? play.Seconds : 0.0f;
                hours[h].push_back(Play{play.Start, e});
            }
            file.close();
        }

        // A day with plays: its Start of Day entry, then each hour's Hour Start and plays. A day
        // whose log held none leaves its play log as it was. The selected hours of the range
        // without plays are blanked.
        playlogwork::FileDayPlays(day, longDate(day), hours, firstHour, lastHour, ScheduleMask, work, task);
    }

    // 3, 4
    task(QStringLiteral("Closing Play Logs..."));
    if (!work.empty()) {
        task(QStringLiteral("Merging Information..."));
        if (!Sonavel_FN::MergeIntoDailyLogs(work, QStringLiteral("PLY")))
            problems += QStringLiteral("The new Play Logs could not be merged with the existing Play logs\n");
        task(QStringLiteral("Tidying Up..."));
    }
    // 5
    setProgress(100);
    ui::SetMousePointer(ui::vbDefault);
    // 6
    if (problems.isEmpty() && damaged.isEmpty())
        return true;
    showProblems(progress, problems + damaged);
    return problems.isEmpty();
}

} // namespace BelvoraPlayLogImport
