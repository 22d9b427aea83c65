#include "app/playout/TextLogSending.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsExport.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/frmPrintPreview.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/TextLogAdapter.h"
#include "app/playout/TextLogLookups.h"
#include "app/playout/frmPlayoutProgress.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "classes/iPlayoutSystem.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"
#include "platform/vbrt/Strings.h"

#include <QFileInfo>
#include <QStringList>
#include <QTextEdit>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <vector>

using GeneralFunctions::DateTimePair;

QString TextLogEntry::HDReferenceField() const
{
    return TextLogLookups::FixedField(Entry.Text);
}

void TextLogSend::WriteLine(const QString& line)
{
    m_lines += line;
    m_lines += QStringLiteral("\r\n");
}

TextLogWriter::~TextLogWriter() = default;

void TextLogWriter::ResetHourValues()
{
}

void TextLogWriter::BeginDay(TextLogSend&)
{
}

namespace {

// The day's lines in Windows-1252 (vbrt::ToAnsi). Where every character is one the code page
// keeps at its own number (below 0x80, or 0xA0 to 0xFF) its bytes are its Latin-1 bytes, made
// at once.
QByteArray ansiBytes(const QString& lines)
{
    const bool ownNumbers = std::all_of(lines.cbegin(), lines.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x80 || (u >= 0xA0 && u <= 0xFF);
    });
    return ownNumbers ? lines.toLatin1() : vbrt::ToAnsi(lines);
}

} // namespace

QByteArray TextLogWriter::DayBody(const TextLogSend& send)
{
    return ansiBytes(send.Lines());
}

void TextLogStep(const std::function<void()>& step)
{
    try {
        step();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
}

QString TextLogFileName(const QString& logSettings, int32_t day, QString* badSetting)
{
    const QString folder = PlayoutSetting(logSettings, PlayoutSettingsKeys::Path);
    const QString prefix = PlayoutSetting(logSettings, PlayoutSettingsKeys::Prefix);
    const QString picture = PlayoutSetting(logSettings, PlayoutSettingsKeys::Format);
    const QString suffix = PlayoutSetting(logSettings, PlayoutSettingsKeys::Suffix);
    // Without a folder the name would stand at the root of the file system, and a folder not named
    // in full would be taken against the working directory.
    QString bad = IsFullFolderPath(folder) ? FirstBadFileNameSetting(logSettings) : PlayoutSettingsKeys::Path;
    QString dayText;
    if (bad.isEmpty()) {
        // A number formatted with an empty picture is its own digits; a picture of date letters
        // formats the day as a date. File names never follow the regional settings.
        try {
            dayText = picture.isEmpty() ? QString::number(day) : vbrt::Format(day, picture, QLocale::c());
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
            bad = PlayoutSettingsKeys::Format;
        }
        if (!IsFileNameText(dayText))
            bad = PlayoutSettingsKeys::Format;
    }
    if (badSetting)
        *badSetting = bad;
    if (!bad.isEmpty())
        return QString();
    QString name = folder;
    if (!name.endsWith(QLatin1Char('\\')))
        name += QLatin1Char('\\');
    return name + prefix + dayText + suffix;
}

namespace {

void reportErrorNumber(const QString& context, int32_t number)
{
    vbrt::Err().Set(number, vbrt::StandardErrorText(number));
    GeneralFunctions::ReportError(context, number, false);
}

void reportErrno(const QString& context, int err)
{
    if (err == EFBIG)
        err = ENOSPC;
    reportErrorNumber(context, paths::ErrorNumberOfErrno(err, err == ENOENT));
}

void reportBadSetting(const QString& name, const QString& key, const QString& settings)
{
    QString why = QStringLiteral(" setting may hold only characters allowed in a file name");
    if (key == PlayoutSettingsKeys::Path)
        why = vbrt::Trim(PlayoutSetting(settings, key)).isEmpty()
                  ? QStringLiteral(" setting names no folder")
                  : QStringLiteral(" setting must name its folder in full: a drive path (X:\\...), a network "
                                   "path (\\\\server\\share\\...) or a local path beginning with /");
    GeneralFunctions::ReportError(QStringLiteral("building the output Log file name of ") + name +
                                      QStringLiteral(" : the ") + key + why,
                                  0, false);
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ');
}

// The schedule history says the hour went to the playout systems before.
bool sentBefore(int32_t day, int16_t hour)
{
    int32_t mark = 0;
    try {
        mark = Sonavel_FN::GetScheduleHistoryMark(day, hour);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        mark = 0;
    }
    return mark == 5 || mark == 7 || mark == 8;
}

// The index of the hour's Hour Start entry, searched from the first entry as far as the first
// Hour Start of a later hour; -1 when it is not there. `atEnd` is set when the search ran to the
// end of the log.
std::ptrdiff_t seekHour(const std::vector<LogEntry>& entries, int16_t hour, bool& atEnd)
{
    const float wanted = float(hour) * 3600.0f;
    for (size_t i = 0; i < entries.size(); ++i) {
        const LogEntry& e = entries[i];
        if (e.Kind != kEntryHourStart)
            continue;
        if (e.Hour.seconds == wanted)
            return std::ptrdiff_t(i);
        if (e.Hour.seconds > wanted)
            return -1;
    }
    atEnd = true;
    return -1;
}

// Expiry of older playout logs (the adapter's own removal), when the settings ask for it.
void purgeOldLogs(iPlayoutSystem& adapter, const QString& settings)
{
    using namespace GeneralFunctions;
    if (vbrt::Val(PlayoutSetting(settings, PlayoutSettingsKeys::AutoPurgePlayoutLogs)) == 0)
        return;
    const double days =
        vbrt::RoundHalfEven(vbrt::Val(PlayoutSetting(settings, PlayoutSettingsKeys::PurgePlayoutLogsDays)));
    if (days > 0 && days < 1e6) {
        QString everyHour(168, QLatin1Char('Y'));
        const int32_t today = int32_t(std::floor(vbrt::Date()));
        adapter.LogRemoveFromPlayout(DayTimeToDate({36526, 0.0f}), DayTimeToDate({today - int32_t(days) - 1, 86399.0f}),
                                     everyHour);
    }
}

// Blanks in the mask every hour of the range not written on any of its days.
void handBackMask(const DateTimePair& start, const DateTimePair& end, const std::vector<bool>& written, QString& mask)
{
    for (int32_t day = start.day; day <= end.day && day >= start.day; ++day) {
        const int first = day == start.day ? int(start.seconds / 3600.0f) : 0;
        const int last = day == end.day ? int(end.seconds / 3600.0f) : 23;
        for (int hour = std::max(first, 0); hour <= std::min(last, 23); ++hour) {
            const int16_t position = GeneralFunctions::GetHourOfWeek(day, int16_t(hour));
            if (position >= 0 && position < mask.size() && !written[size_t(position)])
                mask[position] = QLatin1Char(' ');
        }
    }
}

// The local path of a day's output file; nothing after reporting a path that names no local file.
std::optional<QString> localOutputFor(const QString& outputPath, const QString& openingContext)
{
    QString mapError;
    std::optional<QString> localOutput = paths::TryResolve(outputPath, &mapError);
    if (!localOutput) {
        int32_t number = vbrt::errDeviceUnavailable;
        try {
            (void)paths::ToLocal(outputPath);
        } catch (const vbrt::VbError& e) {
            number = e.number();
        }
        reportErrorNumber(openingContext, number);
    }
    return localOutput;
}

// The lines of one hour's entries, from its Hour Start (at `found`) to the next hour's. True when
// the hour ran to the end of the log.
bool writeHour(iPlayoutSystem& adapter, TextLogWriter& writer, TextLogSend& send, const std::vector<LogEntry>& entries,
               size_t found, int hour)
{
    send.Hour = int16_t(hour);
    writer.ResetHourValues();
    const float hourStart = float(hour) * 3600.0f;
    size_t i = found;
    for (; i < entries.size(); ++i) {
        if (entries[i].Hour.seconds > hourStart && entries[i].Kind == kEntryHourStart)
            break;
        TextLogEntry entry;
        entry.Entry = entries[i];
        entry.HDReference = vbrt::Trim(entry.HDReferenceField());
        TextLogStep([&] { writer.WriteLogEntry(entry, send); });
        if (entry.YieldsLine) {
            TextLogStep([&] {
                const std::shared_ptr<clsHardDiskItem> item =
                    adapter.GetHardDiskItem(entry.AudioReference, hitNonSpecific, false);
                if (item && item->TotalLength >= 0)
                    entry.Entry.Length = item->Extro;
            });
            send.WriteLine(entry.Line);
        }
        send.RunningTime += entry.Entry.Length;
    }
    return i >= entries.size();
}

// The hours of a day's file, in order: those of the range the mask selects and every other hour
// the schedule history marks as sent before. Gives the hours of the week of the range written.
std::vector<int16_t> writeDayHours(iPlayoutSystem& adapter, TextLogWriter& writer, TextLogSend& send,
                                   PlayoutProgressSteps& bar, const std::vector<LogEntry>& entries, const QString& mask,
                                   int firstHour, int lastHour, float share)
{
    const int32_t day = send.Day;
    const float base = bar.Value();
    std::vector<int16_t> dayHours;
    bool atEnd = false;
    for (int hour = 0; hour <= 23; ++hour) {
        bar.Set(base + float(hour) / 23.0f * share);
        if (atEnd)
            break;
        const int16_t position = GeneralFunctions::GetHourOfWeek(day, int16_t(hour));
        const bool inRange = hour >= firstHour && hour <= lastHour;
        const bool selected = inRange && position >= 0 && position < mask.size() && !isBlank(mask.at(position));
        if (!selected && !sentBefore(day, int16_t(hour)))
            continue;
        const std::ptrdiff_t found = seekHour(entries, int16_t(hour), atEnd);
        if (found < 0)
            continue;
        if (writeHour(adapter, writer, send, entries, size_t(found), hour))
            atEnd = true;
        if (inRange && position >= 0 && position < 168)
            dayHours.push_back(position);
    }
    return dayHours;
}

} // namespace

bool SendTextLogs(iPlayoutSystem& adapter, TextLogWriter& writer, frmPlayoutProgress* progress, double dStart,
                  double dEnd, QString& ScheduleMask, std::vector<int32_t>* lostDays)
{
    using namespace GeneralFunctions;
    const DateTimePair start = DateToDayTime(dStart);
    const DateTimePair end = DateToDayTime(dEnd);
    const QString settings = adapter.LogSettings();
    const QString name = writer.LogName();
    purgeOldLogs(adapter, settings);

    // The hours of the week written on at least one day; the others selected are blanked at the end.
    std::vector<bool> written(168, false);
    // The days lost: one whose day log or output file failed, or every day from the one where the
    // send stopped.
    std::vector<int32_t> lost;
    const auto stopAt = [&](int32_t from) {
        for (int32_t day = from; day <= end.day && day >= from; ++day)
            lost.push_back(day);
        if (lostDays)
            *lostDays = lost;
        handBackMask(start, end, written, ScheduleMask);
        return false;
    };

    // A file-name setting that could reach outside the folder writes nothing at all.
    QString badSetting;
    TextLogFileName(settings, start.day, &badSetting);
    if (!badSetting.isEmpty()) {
        reportBadSetting(name, badSetting, settings);
        return stopAt(start.day);
    }

    DefaultPointerAtEnd pointer;
    ui::SetMousePointer(ui::vbHourglass);
    PlayoutProgressSteps bar(progress);
    bar.Task(QStringLiteral("Opening ") + name + QStringLiteral(" Log..."));
    bar.Set(0);

    const float share = end.day >= start.day ? float(1.0 / double(end.day - start.day + 1) * 100.0) : 0.0f;
    bar.Task(QStringLiteral("Sending to ") + name);

    // The writers' look-ups of cards, titles and artists read through statements kept for the
    // send, all in one read of the station's database.
    clsSVDatabase* database = ProgramDatabase();
    const jet::HeldReads heldReads(database ? database->SVDatabase.get() : nullptr);
    TextLogLookups::KeptReads keptReads;
    TextLogSend send;
    QStringList cleanedFolders;
    for (int32_t day = start.day; day <= end.day && day >= start.day; ++day) {
        bar.Set(share * float(day - start.day));
        const int firstHour = day == start.day ? int(start.seconds / 3600.0f) : 0;
        const int lastHour = day == end.day ? int(end.seconds / 3600.0f) : 23;

        const QString logPath = Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind);
        if (GetFileSize(logPath) <= 0)
            continue;
        int32_t openError = 0;
        const Sonavel_LogFiles::DayLogContents log = Sonavel_LogFiles::ReadDayLog(logPath, &openError);
        if (openError != 0) {
            reportErrorNumber(QStringLiteral("opening the Log file : ") + logPath, openError);
            lost.push_back(day);
            continue;
        }
        const std::vector<LogEntry>& entries = log.Entries;
        if (entries.empty())
            continue;

        const QString outputPath = TextLogFileName(settings, day, &badSetting);
        const QString openingContext = QStringLiteral("opening the new output Log file : ") + outputPath;
        if (outputPath.isEmpty()) {
            reportBadSetting(name, badSetting, settings);
            return stopAt(day);
        }
        const std::optional<QString> localOutput = localOutputFor(outputPath, openingContext);
        if (!localOutput)
            return stopAt(day);
        // What a killed send left in the folder goes before the send's first file there.
        if (const QString folder = QFileInfo(*localOutput).absolutePath(); !cleanedFolders.contains(folder)) {
            cleanedFolders << folder;
            GeneralFunctions::RemoveDeadTemporaries(folder);
        }

        send.Day = day;
        send.ClearLines();
        TextLogStep([&] { writer.BeginDay(send); });
        const std::vector<int16_t> dayHours =
            writeDayHours(adapter, writer, send, bar, entries, ScheduleMask, firstHour, lastHour, share);

        QByteArray body;
        TextLogStep([&] { body = writer.DayBody(send); });
        bool failedOpening = false;
        const int err = GeneralFunctions::WriteWholeFile(*localOutput, body, &failedOpening);
        if (err != 0) {
            // The day's file stays as it was; the next day may still be written (a disk freed).
            reportErrno(failedOpening ? openingContext
                                      : QStringLiteral("writing the new output Log file : ") + outputPath,
                        err);
            lost.push_back(day);
            continue;
        }
        for (const int16_t position : dayHours)
            written[size_t(position)] = true;
    }

    bar.Task(QStringLiteral("Closing ") + name + QStringLiteral(" Log..."));
    bar.Set(100);
    ui::SetMousePointer(ui::vbDefault);

    if (!send.Problems.isEmpty()) {
        frmPrintPreview preview;
        preview.rtfFile->setPlainText(QStringLiteral("The following problems occurred when updating ") + name +
                                      QStringLiteral(":\n\n") + send.Problems);
        preview.exec();
    }
    handBackMask(start, end, written, ScheduleMask);
    if (lostDays)
        *lostDays = lost;
    return lost.empty();
}
