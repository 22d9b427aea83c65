// Enco's as-played logs: one dBASE III table per day, named from PlayLogSettings (Path, Prefix,
// the day in the Format picture when there is one) with the English weekday abbreviation as its
// extension ("Mon"), found without regard to case. Each day's table is copied into a private
// per-user folder as Playlogs.DBF and read there; its plays of the selected hours become Cart,
// Song or Link entries of the day's play log (PLY), filed under their own hour in time order.
//
// Rows without ACTSTART or Cut, with a start that is no time of day ("hh:mm:ss") or lies outside the range,
// or in an hour the mask passed in does not select, are passed over; the first five rows of a
// table of more than 30 that start after 23:45:00 belong to the day before (when the day is read
// from midnight). ACTDUR gives the play's length (0 when Null); LINEID the entry reference of the
// playlist line (0 when Null, no number or beyond 32 bits).
//
// On return the selected hours of the range without plays are blanked. A day without a log is a
// problem; a log that cannot be copied or read is reported and stops the import (nothing merged).

#include "app/playout/clsEnco32.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/frmPrintPreview.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/PlayLogWork.h"
#include "app/playout/frmPlayoutProgress.h"
#include "app/scheduling/Sonavel_FNMerge.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/paths/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/Strings.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTextEdit>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <optional>

using GeneralFunctions::DateTimePair;

namespace {

const QString kPlayLogTable = QStringLiteral("Playlogs");

QString longDate(int32_t day)
{
    return vbrt::Format(day, QStringLiteral("Long Date"));
}

QString englishWeekday(int32_t day)
{
    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const QDate date = QDate(1899, 12, 30).addDays(day);
    return QString::fromLatin1(names[date.dayOfWeek() - 1]);
}

QString valueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time().toString(QStringLiteral("hh:mm:ss"));
    return value.toString();
}

int32_t entryReference(const QVariant& value)
{
    double number = 0;
    try {
        number = vbrt::RoundHalfEven(vbrt::Val(valueText(value)));
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
    if (!std::isfinite(number) || number < -2147483648.0 || number > 2147483647.0)
        return 0;
    return int32_t(number);
}

void reportErrno(const QString& context, int err)
{
    const int32_t number = paths::ErrorNumberOfErrno(err, err == ENOENT);
    vbrt::Err().Set(number, vbrt::StandardErrorText(number));
    GeneralFunctions::ReportError(context, number, false);
}

void reportBadSetting(const QString& key, const QString& why)
{
    GeneralFunctions::ReportError(
        QStringLiteral("building the AsPlay Log file name of Enco DADpro 32 : the ") + key + why, 0, false);
}

// "hh:mm:ss" (anything after it aside), hours below 24, minutes and seconds below 60.
bool isTimeOfDay(const QString& text)
{
    if (text.size() < 8)
        return false;
    for (int i : {0, 1, 3, 4, 6, 7})
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    if (text[2] != QLatin1Char(':') || text[5] != QLatin1Char(':'))
        return false;
    const QStringView view(text);
    return view.left(2).toInt() < 24 && view.mid(3, 2).toInt() < 60 && view.mid(6, 2).toInt() < 60;
}

// A play of one hour: its start and its row, for the time order.
struct Play {
    float Seconds;
    int32_t Row;
    LogEntry Entry;
};

// The play-log settings that name the files: the folder (named in full) and the prefix and date
// picture (file-name text). False after reporting the first that is not.
bool checkFileSettings(const QString& folder, const QString& prefix, const QString& picture)
{
    if (!IsFullFolderPath(folder)) {
        reportBadSetting(PlayoutSettingsKeys::Path, vbrt::Trim(folder).isEmpty()
                                                        ? QStringLiteral(" setting names no folder")
                                                        : QStringLiteral(" setting must name its folder in full"));
        return false;
    }
    for (const auto& [key, value] :
         {std::pair{PlayoutSettingsKeys::Prefix, prefix}, std::pair{PlayoutSettingsKeys::Format, picture}})
        if (!IsFileNameText(value)) {
            reportBadSetting(key, QStringLiteral(" setting may hold only characters allowed in a file name"));
            return false;
        }
    return true;
}

// The day's play-log file: folder, prefix, the day in the picture, "." and the English weekday.
// Nothing after reporting a picture whose text for the day is no file-name text.
std::optional<QString> dayFileName(const QString& folder, const QString& prefix, const QString& picture, int32_t day)
{
    QString name = folder;
    if (!name.endsWith(QLatin1Char('\\')) && !name.endsWith(QLatin1Char('/')))
        name += QLatin1Char('\\');
    QString dayText;
    if (!picture.isEmpty()) {
        try {
            dayText = vbrt::Format(day, picture, QLocale::c());
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
    }
    if (!IsFileNameText(dayText)) {
        reportBadSetting(PlayoutSettingsKeys::Format,
                         QStringLiteral(" setting may hold only characters allowed in a file name"));
        return std::nullopt;
    }
    return name + prefix + dayText + QLatin1Char('.') + englishWeekday(day);
}

// The private working copy of a day's file: made afresh in its folder. False after reporting.
bool copyPlayLog(const QString& source, const QString& name, const QString& copyFolder, const QString& copyPath)
{
    if (const int made = paths::MakeFolders(copyFolder, 0700); made != 0) {
        reportErrno(QStringLiteral("retrieving the AsPlay Log file : ") + name, made);
        return false;
    }
    QFile::setPermissions(copyFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::remove(copyPath);
    QFile in(source);
    if (!in.copy(copyPath)) {
        reportErrno(QStringLiteral("retrieving the AsPlay Log file : ") + name, in.exists() ? EACCES : ENOENT);
        QFile::remove(copyPath);
        return false;
    }
    return true;
}

// The columns of the play-log table that a play is read from (-1 when missing).
struct PlayColumns {
    int ActStart = -1;
    int Cut = -1;
    int LineId = -1;
    int ActDur = -1;

    explicit PlayColumns(const jet::Recordset& rows)
    {
        const auto column = [&](const char* wanted) {
            const QVector<jet::Field>& fields = rows.Fields();
            for (int i = 0; i < fields.size(); ++i)
                if (fields[i].Name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        };
        ActStart = column("ACTSTART");
        Cut = column("Cut");
        LineId = column("LINEID");
        ActDur = column("ACTDUR");
    }
};

// The part of the range a day's plays are taken from, and the mask as passed in.
struct DayWindow {
    int32_t Day = 0;
    float From = 0;
    float To = 0;
    const QString& PassedMask;
};

// The play of the current row (the n-th of `count`), or nothing for a row without a start or a
// cut, with junk for a start, outside the window, in an hour the mask leaves out, or one of the
// first rows of a day's file that still belong to the day before.
std::optional<Play> playOf(const jet::Recordset& rows, const PlayColumns& columns, const DayWindow& window, int32_t n,
                           qint64 count, clsSVDatabase* database)
{
    using namespace GeneralFunctions;
    const QString startText = columns.ActStart >= 0 ? valueText(rows.Value(columns.ActStart)) : QString();
    if (startText.isEmpty())
        return std::nullopt;
    const QString cut = columns.Cut >= 0 ? vbrt::Trim(valueText(rows.Value(columns.Cut))) : QString();
    if (cut.isEmpty())
        return std::nullopt;
    // A start that is no time of day (hh:mm:ss) is junk.
    if (!isTimeOfDay(startText))
        return std::nullopt;
    const int h = QStringView(startText).left(2).toInt();
    const float t = TimeTextToSeconds(startText, 2);
    if (!std::isfinite(t) || int(t / 3600.0f) != h)
        return std::nullopt;
    if (t < window.From || t > window.To)
        return std::nullopt;
    const int16_t position = GetHourOfWeek(window.Day, int16_t(h));
    if (position < 0 || position >= window.PassedMask.size() || window.PassedMask.at(position) == QLatin1Char(' '))
        return std::nullopt;
    if (window.From == 0.0f && count > 30 && n <= 5 && t > 85500.0f)
        return std::nullopt;

    LogEntry e;
    e.Hour = {window.Day, float(h) * 3600.0f};
    e.StartTime = {window.Day, t};
    e.Kind = 2;
    e.Text.Set(cut.left(32).leftJustified(32, QLatin1Char(' ')));
    e.EntryReference = columns.LineId >= 0 ? entryReference(rows.Value(columns.LineId)) : 0;
    playlogwork::IdentifyCut(e, database, cut);
    e.Length = columns.ActDur >= 0 ? TimeTextToSeconds(valueText(rows.Value(columns.ActDur)), 2) : 0.0f;
    if (!std::isfinite(e.Length))
        e.Length = 0;
    return Play{t, n, e};
}

// Reads the plays of the day's working copy into its hours. False after reporting a copy that
// cannot be opened.
bool readDayPlays(const QString& copyFolder, const QString& copyPath, const DayWindow& window, float share,
                  PlayoutProgressSteps& bar, bool withProgress, clsSVDatabase* database,
                  std::map<int, std::vector<Play>>& hours)
{
    jet::DatabasePtr copy;
    jet::RecordsetPtr rows;
    try {
        jet::OpenOptions options;
        options.ReadOnly = true;
        copy = jet::OpenDatabase(copyFolder, options, QStringLiteral("dBASE III;"));
        rows = copy->OpenTable(kPlayLogTable);
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        GeneralFunctions::ReportError(QStringLiteral("opening the retrieved AsPlay Log file : ") + copyPath, e, false);
        if (copy)
            copy->Close();
        return false;
    }
    const PlayColumns columns(*rows);
    const qint64 count = rows->RecordCount();
    const float base = bar.Value();
    int32_t n = 0;
    if (count > 0)
        rows->MoveFirst();
    for (; count > 0 && !rows->IsEOF(); rows->MoveNext()) {
        ++n;
        if (withProgress && n % 64 == 0)
            bar.Set(std::clamp(std::round(float(n) / float(count) * share + base), 0.0f, 100.0f));
        if (std::optional<Play> play = playOf(*rows, columns, window, n, count, database))
            hours[int(play->Entry.Hour.seconds / 3600.0f)].push_back(*play);
    }
    rows->Close();
    copy->Close();
    return true;
}

void showProblems(frmPlayoutProgress* progress, const QString& problems)
{
    if (progress)
        progress->hide();
    {
        frmPrintPreview preview;
        preview.rtfFile->setPlainText(
            QStringLiteral("The following problems occurred when Retrieving information from the Play Logs:\n\n") +
            problems);
        preview.exec();
    }
    if (progress)
        progress->show();
}

} // namespace

bool clsEnco32::GetPlayLogs(double dStart, double dEnd, QString& ScheduleMask)
{
    using namespace GeneralFunctions;
    if (dEnd < dStart)
        return false;
    const DateTimePair start = DateToDayTime(dStart);
    const DateTimePair end = DateToDayTime(dEnd);
    const QString settings = PlayLogSettings();
    const QString passedMask = ScheduleMask;

    // The file-name parts must stay file names, and the folder must be named in full.
    const QString folder = PlayoutSetting(settings, PlayoutSettingsKeys::Path);
    const QString prefix = PlayoutSetting(settings, PlayoutSettingsKeys::Prefix);
    const QString picture =
        settings.isEmpty() ? QStringLiteral("yymmdd") : PlayoutSetting(settings, PlayoutSettingsKeys::Format);
    if (!checkFileSettings(folder, prefix, picture))
        return false;

    Belvora_Cart_Routines::InitialiseCartPlayers();
    DefaultPointerAtEnd pointer;
    ui::SetMousePointer(ui::vbHourglass);
    frmPlayoutProgress* progress = ProgressWindow();
    PlayoutProgressSteps bar(progress);
    const auto task = [&](const QString& text) { bar.Task(text); };
    task(QStringLiteral("Opening Play Logs..."));
    bar.Set(0);
    const float share = float(100.0 / double(end.day - start.day + 1));

    // The private working copy.
    QString copyFolder;
    try {
        copyFolder = paths::TempFolder() + QStringLiteral("/Playout");
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        GeneralFunctions::ReportError(QStringLiteral("retrieving the AsPlay Log file : "), e, false);
        return false;
    }
    const QString copyPath = copyFolder + QStringLiteral("/Playlogs.DBF");

    QString problems;
    std::vector<LogEntry> work;
    clsSVDatabase* database = ProgramDatabase();

    for (int32_t day = start.day; day <= end.day; ++day) {
        task(QStringLiteral("Reading Play Logs...") + longDate(day));
        bar.Set(share * float(day - start.day));
        const DayWindow window{day, day == start.day ? start.seconds : 0.0f, day == end.day ? end.seconds : 86399.0f,
                               passedMask};
        const int firstHour = int(window.From / 3600.0f);
        const int lastHour = std::min(int(window.To / 3600.0f), 23);
        std::map<int, std::vector<Play>> hours;

        const std::optional<QString> name = dayFileName(folder, prefix, picture, day);
        if (!name)
            return false;
        const std::optional<QString> source = paths::TryResolve(*name);
        if (!source || GetFileSize(*source) <= 0) {
            problems += QStringLiteral("No Play Logs were available for ") + longDate(day) + QLatin1Char('\n');
        } else {
            // The copy: made afresh in the private folder, then read there.
            if (!copyPlayLog(*source, *name, copyFolder, copyPath))
                return false;
            if (!readDayPlays(copyFolder, copyPath, window, share, bar, progress != nullptr, database, hours))
                return false;
        }

        playlogwork::FileDayPlays(day, longDate(day), hours, firstHour, lastHour, ScheduleMask, work, task);
    }

    task(QStringLiteral("Closing Play Logs..."));
    if (!work.empty()) {
        task(QStringLiteral("Merging Information..."));
        if (!Sonavel_FN::MergeIntoDailyLogs(work, QStringLiteral("PLY")))
            problems += QStringLiteral("The new Play Logs could not be merged with the existing Play logs\n");
        task(QStringLiteral("Tidying Up..."));
    }
    bar.Set(100);
    ui::SetMousePointer(ui::vbDefault);
    if (problems.isEmpty())
        return true;
    showProblems(progress, problems);
    return false;
}
