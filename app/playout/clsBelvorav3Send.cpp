// Sending scheduled hours into the station database's Log table, and removing them again.
//
// Each day of the range is read once; each selected hour is found by its Hour Start entry and
// written as rows whose keys (QIndex) run from the hour's start in steps of 30 seconds. A day's
// hours, with their retiming, are one transaction, committed (and synced) once at the end of the
// day; each hour is a savepoint of it. An hour that cannot be written whole (a row that cannot be
// saved, a database error on the way, more rows than the hour's keys can hold) is rolled back to
// its savepoint and reported, and the day's other hours stay; the next hour's first key, which
// marks that hour as sent, is never reached. A day whose commit fails loses its hours, which are
// reported and handed back as not written.

#include "app/playout/clsBelvorav3.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/BelvoraStationInformation.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/TextLogAdapter.h"
#include "app/playout/TextLogLookups.h"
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
#include "platform/vbrt/Strings.h"

#include <QDateTime>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

using GeneralFunctions::DateTimePair;

namespace {

// Entry kinds that give a row.
enum : int32_t {
    kAbsoluteTime = 1,
    kCart = 2,
    kLink = 3,
    kAdvertBreak = 4,
    kHardware = 5,
    kShowRulesRow = 6, // the station's kind of a show rules entry
    kSong = 7,
    kLinkWithoutAudio = 8,
    kShowRules = 9,
    kCommand = 11,
    kSplitHardDisk = 12,
    kSplitCartGroup = 13,
    kSplitAdvertBreak = 14,
    kAutoHook = 21,
    kHourStart = 98,
};

// The key step between two rows of an hour: 30 seconds as 30 times the single-precision day
// fraction of one second.
const double kRowStep = 30.0 * double(float(1.0 / 86400.0));

using TextLogLookups::LeadingNumber;

// A finite single, 0 for NaN and infinities.
float finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// The whole cart number of a reference's numeric value, kept within 32 bits.
int32_t cartNumberOf(double value)
{
    const double rounded = vbrt::RoundHalfEven(value);
    if (!(rounded > 0))
        return 0;
    if (rounded > double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(rounded);
}

using TextLogLookups::PlainNotes;

QString (&cut)(const QString&, int) = BelvoraStationInformation::Cut;

// One row of the station log as it is built for an entry.
struct LogRow {
    int32_t EntryType = 0;
    int32_t EntryStatus = 0;
    float ReferenceStartTime = 0;
    float Length = 0;
    QString ItemReference;
    QString SchedulerReference;
    QString HDReference;
    QString Description[4];
    int16_t EndingType = 0;
    float Information[4] = {0, 0, 0, 0};
    QString InformationString[4];
    QString Notes;
    QString WebText;
    int32_t Flags = 0; // the entry's flags after the song adjustments
    int32_t EntryFlags = 0;
    bool HourStartFlags = false; // EntryFlags is the Hour Start's own value
    bool Sweeper = false;
};

// The Log table's field indexes and the widths texts are cut to.
struct LogFields {
    int QIndex, EstimatedStartTime, ReferenceStartTime, EntryType, EntryStatus, ScheduledLength, EstimatedLength;
    int ItemReference, SchedulerReference, HDReference, Description[4], EndingType, ScheduledEndType, ActualEndType;
    int Information[4], InformationString[4], PreCueOverride, ExtroOverride;
    int HardwareEndTestNumber1, HardwareEndTestState1, HardwareEndTestNumber2, HardwareEndTestState2;
    int EntryFlags, OriginalEntryFlags, PlayedDate, PlayedTime, PlayedLength, Notes, DABText, WEBText, RDSText;
    int SegueCodes, AutoFadeStart, AutoFadeLength;
    int DescriptionWidth[4];
    int InformationStringWidth = 250;
    int NotesWidth = 0;

    explicit LogFields(const jet::Recordset& log)
    {
        const auto f = [&](const char* name) { return log.FieldIndex(QString::fromLatin1(name)); };
        QIndex = f("QIndex");
        EstimatedStartTime = f("EstimatedStartTime");
        ReferenceStartTime = f("ReferenceStartTime");
        EntryType = f("EntryType");
        EntryStatus = f("EntryStatus");
        ScheduledLength = f("ScheduledLength");
        EstimatedLength = f("EstimatedLength");
        ItemReference = f("ItemReference");
        SchedulerReference = f("SchedulerReference");
        HDReference = f("HDReference");
        for (int i = 0; i < 4; ++i) {
            Description[i] = log.FieldIndex(QStringLiteral("Description%1").arg(i + 1));
            Information[i] = log.FieldIndex(QStringLiteral("Information%1").arg(i + 1));
            InformationString[i] = log.FieldIndex(QStringLiteral("InformationString%1").arg(i + 1));
            const int size = log.Fields().at(Description[i]).Size;
            DescriptionWidth[i] = size > 0 ? size : 255;
        }
        const int stringSize = log.Fields().at(InformationString[0]).Size;
        InformationStringWidth = stringSize > 0 ? stringSize : 250;
        EndingType = f("EndingType");
        ScheduledEndType = f("ScheduledEndType");
        ActualEndType = f("ActualEndType");
        PreCueOverride = f("PreCueOverride");
        ExtroOverride = f("ExtroOverride");
        HardwareEndTestNumber1 = f("HardwareEndTestNumber1");
        HardwareEndTestState1 = f("HardwareEndTestState1");
        HardwareEndTestNumber2 = f("HardwareEndTestNumber2");
        HardwareEndTestState2 = f("HardwareEndTestState2");
        EntryFlags = f("EntryFlags");
        OriginalEntryFlags = f("OriginalEntryFlags");
        PlayedDate = f("PlayedDate");
        PlayedTime = f("PlayedTime");
        PlayedLength = f("PlayedLength");
        Notes = f("Notes");
        NotesWidth = log.Fields().at(Notes).Size;
        DABText = f("DAB_Text");
        WEBText = f("WEB_Text");
        RDSText = f("RDS_Text");
        SegueCodes = f("SegueCodes");
        AutoFadeStart = f("AutoFadeStart");
        AutoFadeLength = f("AutoFadeLength");
    }
};

// The settings of a send read from LogSettings.
struct SendSettings {
    bool Purge = false;
    double PurgeDays = 0;
    bool Drop = false;
    bool Fade = false;

    explicit SendSettings(const QString& settings)
    {
        const auto value = [&](const QString& key) { return LeadingNumber(PlayoutSetting(settings, key)); };
        Purge = value(PlayoutSettingsKeys::AutoPurgePlayoutLogs) != 0;
        if (Purge)
            PurgeDays = vbrt::RoundHalfEven(value(PlayoutSettingsKeys::PurgePlayoutLogsDays));
        Drop = value(PlayoutSettingsKeys::AllowAnySongToBeDropped) != 0;
        Fade = value(PlayoutSettingsKeys::AllowAnySongToBeFaded) != 0;
    }
};

QString dateText(int32_t day, const QString& picture)
{
    try {
        return vbrt::Format(double(day), picture);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return QString::number(day);
    }
}

// The cart of a reference, read once per row; nothing when the number is not above 0.
struct CartLook {
    bool Read = false;
    bool Exists = false; // read and not empty
    Belvora_Cart_Routines::CartRecord Cart;
};

CartLook readCart(int32_t number)
{
    CartLook look;
    if (number <= 0)
        return look;
    look.Read = true;
    try {
        if (Belvora_Cart_Routines::ReadCartRecord(look.Cart, number) == 0)
            look.Exists = look.Cart.TotalLength != Belvora_Cart_Routines::kBlankCartMarker;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    return look;
}

// The text of a field of a found row; empty when Null.
QString textOr(const TextLogLookups::FoundRow* row, const QString& field)
{
    return TextLogLookups::TextOf(row, field).value_or(QString());
}

// Fills the row for the entry's kind; false for kinds without a row.
bool fillRow(LogRow& row, const LogEntry& entry, int hour, int32_t& playoutMode, const SendSettings& settings,
             clsSVDatabase* database)
{
    using namespace TextLogLookups;
    const QString text = entry.Text.Raw();
    const QString trimmed = vbrt::Trim(text);
    const float hourStart = float(hour) * 3600.0f;
    const double number = std::isfinite(entry.Number) ? entry.Number : 0.0;
    const auto numberRef = [&](const QString& from) { return NumberText(LeadingNumber(from)); };
    const auto linkLength = [&](int16_t category) {
        return database ? database->LinkCategory(category).AverageLength : 0.0f;
    };

    switch (entry.Kind) {
    case kHourStart: {
        row.EntryType = kHourStart;
        row.EntryStatus = 2;
        row.ReferenceStartTime = hourStart;
        playoutMode = entry.Type;
        const bool runToTime = (entry.Options & 1) != 0;
        if (runToTime)
            playoutMode = 2;
        row.Information[0] = playoutMode == 2 ? 2.0f : 1.0f;
        const FoundRow* clock = FindClockHeader(trimmed);
        row.Description[0] = clock ? textOr(clock, QStringLiteral("Notes")) : trimmed;
        row.EntryFlags = runToTime ? int32_t(0xFFFF8001u) : 1;
        row.HourStartFlags = true;
        return true;
    }
    case kAbsoluteTime:
        row.EntryType = kAbsoluteTime;
        row.EntryStatus = 2;
        row.ReferenceStartTime = float(hourStart + number);
        row.Length = 0;
        return true;
    case kCart: {
        row.EntryType = kCart;
        row.EntryStatus = 2;
        const double value = LeadingNumber(text);
        row.HDReference = NumberText(value);
        if (value > 0) {
            const CartLook look = readCart(cartNumberOf(value));
            if (look.Exists)
                for (int i = 0; i < 3; ++i)
                    row.Description[i] = look.Cart.Description[size_t(i)];
        }
        return true;
    }
    case kLink: {
        row.EntryType = kLink;
        row.Information[0] = float(number);
        row.Information[1] = entry.Category;
        row.Information[2] = entry.Type;
        if (database && entry.Category >= 1 && entry.Category <= 32)
            row.InformationString[0] = database->LinkCategory(entry.Category).Description;
        if (entry.Category > 0)
            row.Length = entry.Category <= 32 ? linkLength(entry.Category) : 0.0f;
        if (number > 0) {
            const double value = LeadingNumber(text);
            if (value > 0) {
                row.HDReference = NumberText(value);
            } else {
                row.EntryType = kLinkWithoutAudio;
                row.HDReference.clear();
            }
            if (const FoundRow* link = FindLink(number))
                TakeLinkDetails(link, row, numberRef);
            row.EntryStatus = 2;
        } else {
            row.EntryStatus = 1;
        }
        return true;
    }
    case kAdvertBreak:
    case kSplitAdvertBreak:
        row.EntryType = entry.Kind;
        row.EntryStatus = entry.Kind == kAdvertBreak ? 1 : 2;
        row.ReferenceStartTime = float(hourStart + number);
        row.Length = database ? finite(database->EstimatedAdvertDuration) : 0.0f;
        return true;
    case kHardware:
        row.EntryType = kHardware;
        row.EntryStatus = 2;
        row.Information[0] = float(number);
        row.Information[1] = float(entry.ActionIndex);
        return true;
    case kSong: {
        row.EntryType = kSong;
        row.HDReference = numberRef(text);
        row.Information[0] = float(number);
        row.Information[1] = entry.Category;
        row.Information[2] = entry.Type;
        if (database && entry.Category >= 1 && entry.Category <= 32)
            row.InformationString[0] = database->SongCategory(entry.Category).Description;
        if (database && entry.Type >= 1 && entry.Type <= 32)
            row.InformationString[1] = database->SongType(entry.Type).Description;
        if (entry.Category > 0)
            row.Length = database && entry.Category <= 32 ? database->SongCategory(entry.Category).AverageLength : 0.0f;
        if (const FoundRow* song = FindSong(number)) {
            const QVariant ending = ValueOf(song, QStringLiteral("EndingType"));
            if (ending.isValid())
                row.EndingType = int16_t(ending.toInt());
            if (const auto notes = TextOf(song, QStringLiteral("Notes")))
                row.Notes = PlainNotes(*notes);
            if (const auto web = TextOf(song, QStringLiteral("WebNotes")))
                row.WebText = *web;
            if (const auto reference = TextOf(song, QStringLiteral("HDReference")))
                row.HDReference = numberRef(*reference);
            if (const FoundRow* title = FindSongTitle(ValueOf(song, QStringLiteral("TitleNumber"))))
                row.Description[0] = textOr(title, QStringLiteral("ItemTitle"));
            for (int i = 0; i < 3; ++i) {
                const QVariant artistNumber = ValueOf(song, QStringLiteral("ArtistNumber%1").arg(i + 1));
                if (const FoundRow* artist = FindArtist(artistNumber))
                    row.Description[i + 1] = textOr(artist, QStringLiteral("ArtistName"));
            }
        }
        row.EntryStatus = number > 0 ? 2 : 1;
        if (settings.Fade) {
            row.Flags &= ~2;
            row.EndingType = 2;
        }
        if (settings.Drop)
            row.Flags &= ~1;
        return true;
    }
    case kShowRules:
        row.EntryType = kShowRulesRow;
        row.EntryStatus = 2;
        row.ItemReference = TextLogLookups::FixedField(entry.Text);
        row.Description[0] = trimmed;
        return true;
    case kCommand:
        row.EntryType = kCommand;
        row.EntryStatus = 2;
        row.Information[0] = number != 0 ? 1.0f : 0.0f;
        return true;
    case kSplitHardDisk:
        row.EntryType = kSplitHardDisk;
        row.EntryStatus = 2;
        row.HDReference = numberRef(text);
        row.Length = linkLength(1);
        return true;
    case kSplitCartGroup:
        row.EntryType = kSplitCartGroup;
        row.EntryStatus = 2;
        row.Information[0] = float(LeadingNumber(text));
        row.Length = linkLength(1);
        return true;
    case kAutoHook: {
        row.EntryType = kAutoHook;
        int32_t start = 1;
        int32_t comma = 0;
        const QString comma1 = QStringLiteral(",");
        QString part = GeneralFunctions::GetToken(text, start, comma1, comma, true, true);
        row.Information[0] = float(LeadingNumber(part));
        if (comma > 0) {
            start = comma + 1;
            comma = 0;
            part = GeneralFunctions::GetToken(text, start, comma1, comma, true, true);
            row.Information[1] = float(LeadingNumber(part));
            if (comma > 0) {
                for (int i = 0; i < 5 && comma > 0; ++i) {
                    start = comma + 1;
                    comma = 0;
                    part = GeneralFunctions::GetToken(text, start, comma1, comma, true, true);
                    if (i < 4)
                        row.InformationString[i] = part;
                    else
                        row.Information[2] = float(LeadingNumber(part));
                }
                row.EntryStatus = 2;
            }
        }
        return true;
    }
    default:
        return false;
    }
}

int32_t endType(const LogRow& row, const LogEntry& entry)
{
    if (row.Sweeper)
        return 100;
    if (entry.ColumnE != 0)
        return 0;
    return (entry.Options & 4) != 0 ? 100 : 50;
}

// Adds the row to the Log cursor and saves it; raises what the engine raises.
void addRow(jet::Recordset& log, const LogFields& f, const LogRow& row, const LogEntry& entry, double key,
            float estimatedStart, int32_t playoutMode)
{
    log.AddNew();
    log.SetValue(f.QIndex, key);
    log.SetValue(f.EstimatedStartTime, estimatedStart);
    log.SetValue(f.ReferenceStartTime, finite(row.ReferenceStartTime));
    log.SetValue(f.EntryType, row.EntryType);
    log.SetValue(f.EntryStatus, row.EntryStatus);
    log.SetValue(f.ScheduledLength, row.Length);
    log.SetValue(f.EstimatedLength, row.Length);
    log.SetValue(f.ItemReference, row.ItemReference);
    log.SetValue(f.SchedulerReference, row.SchedulerReference);
    log.SetValue(f.HDReference, row.HDReference);
    for (int i = 0; i < 4; ++i)
        log.SetValue(f.Description[i], cut(row.Description[i], f.DescriptionWidth[i]));
    log.SetValue(f.EndingType, row.EndingType);
    const int32_t scheduledEnd = endType(row, entry);
    log.SetValue(f.ScheduledEndType, scheduledEnd);
    log.SetValue(f.ActualEndType, row.Sweeper ? 100 : (playoutMode == 2 ? 50 : scheduledEnd));
    for (int i = 0; i < 4; ++i)
        log.SetValue(f.Information[i], i < 3 ? finite(row.Information[i]) : 0.0f);
    for (int i = 0; i < 4; ++i) {
        const QString value = cut(row.InformationString[i], f.InformationStringWidth);
        if (i < 2) {
            log.SetValue(f.InformationString[i], value);
            continue;
        }
        try {
            log.SetValue(f.InformationString[i], value);
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
    }
    log.SetValue(f.PreCueOverride, 0.0f);
    log.SetValue(f.ExtroOverride, 0.0f);
    log.SetValue(f.HardwareEndTestNumber1, entry.ClockShort[0]);
    log.SetValue(f.HardwareEndTestState1, entry.ClockLong[0]);
    log.SetValue(f.HardwareEndTestNumber2, entry.ClockShort[1]);
    log.SetValue(f.HardwareEndTestState2, entry.ClockLong[1]);
    log.SetValue(f.EntryFlags, row.HourStartFlags ? row.EntryFlags : (row.Flags & 3));
    log.SetValue(f.OriginalEntryFlags, QVariant());
    log.SetValue(f.PlayedDate, 0);
    log.SetValue(f.PlayedTime, 0.0f);
    log.SetValue(f.PlayedLength, 0.0f);
    log.SetValue(f.Notes, cut(row.Notes, f.NotesWidth));
    log.SetValue(f.DABText, QString());
    log.SetValue(f.WEBText, row.WebText);
    log.SetValue(f.RDSText, QString());
    log.SetValue(f.SegueCodes, QString());
    log.SetValue(f.AutoFadeStart, 0.0f);
    log.SetValue(f.AutoFadeLength, 0.0f);
    log.Update();
}

// The pointer back to the default however the send ends.
struct DefaultPointerAtEnd {
    ~DefaultPointerAtEnd() { ui::SetMousePointer(ui::vbDefault); }
};

void showProblems(frmPlayoutProgress* progress, const QString& problems)
{
    const QString text = QStringLiteral("The following problems occurred when updating the Log:\n\n") + problems;
    if (State().ScheduledStart) {
        // A scheduling run shows no window; the problems go to the trace (and, unattended, to
        // standard error as the boxes do).
        GeneralFunctions::DebugLog(text, 0);
        if (ui::Unattended())
            ui::ReportUnattended(QStringLiteral("problems"), QStringLiteral("Belvora v3.0"), text,
                                 QStringLiteral("OK"));
        return;
    }
    ShowBesideProgress(progress, text);
}

} // namespace

bool clsBelvorav3::LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask)
{
    using namespace GeneralFunctions;
    jet::Database* station = StationDatabase();
    if (!station)
        return false;
    const DateTimePair first = DateToDayTime(dStart);
    const DateTimePair last = DateToDayTime(dEnd);
    if (last.day < first.day)
        return false;

    // The hours are chosen from the mask as it came; only the copy handed back is blanked.
    const QString chosen = ScheduleMask;
    const auto selected = [&](int32_t day, int hour) {
        const int16_t position = GetHourOfWeek(day, int16_t(hour));
        return position >= 0 && position < chosen.size() && chosen.at(position) != QLatin1Char(' ');
    };
    // Hours of the week of which a selected hour of the range was not written.
    std::vector<bool> notWritten(168, false);
    const auto markNotWritten = [&](int32_t day, int hour) {
        if (selected(day, hour))
            notWritten[size_t(GetHourOfWeek(day, int16_t(hour)))] = true;
    };
    const auto handBackMask = [&] {
        for (int position = 0; position < 168 && position < ScheduleMask.size(); ++position)
            if (notWritten[size_t(position)])
                ScheduleMask[position] = QLatin1Char(' ');
    };

    // Every selected hour of the range from this one on, when the send stops early.
    const auto markRestFrom = [&](int32_t fromDay, int fromHour) {
        for (int32_t rest = fromDay; rest <= last.day; ++rest) {
            const int low = rest == fromDay ? fromHour : 0;
            const int high = rest == last.day ? int(last.seconds / 3600.0f) : 23;
            for (int hour = low; hour <= high; ++hour)
                markNotWritten(rest, hour);
        }
    };

    Belvora_Cart_Routines::InitialiseCartPlayers();
    const SendSettings settings(LogSettings());
    if (settings.Purge && settings.PurgeDays > 0 && settings.PurgeDays < 1e6) {
        const int32_t today = int32_t(std::floor(vbrt::Date()));
        db_Routines_v25::RemoveStationLogEntries(StationDatabasePath(), {36526, 0.0f},
                                                 {today - int32_t(settings.PurgeDays) - 1, 86399.0f},
                                                 QString(168, QLatin1Char('Y')));
    }

    DefaultPointerAtEnd pointer;
    ui::SetMousePointer(ui::vbHourglass);
    frmPlayoutProgress* progress = ProgressWindow();
    const auto task = [&](const QString& text) {
        if (progress)
            progress->lblCurrentTask->setText(text);
    };
    const auto setBar = [&](float percent) {
        if (progress)
            progress->progOverallProcess->SetValue(percent);
    };
    const auto barValue = [&] { return progress ? progress->progOverallProcess->Value() : 0.0f; };
    task(QStringLiteral("Opening Log..."));
    setBar(0);

    jet::RecordsetPtr log = station->OpenTable(QStringLiteral("Log"));
    log->SetIndex(QStringLiteral("Main"));
    const LogFields fields(*log);

    // The station's own sweeper mode and split rule, for the re-timing of each hour.
    try {
        db_Routines_v25::LoadMazzleSettings(*station);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }

    clsSVDatabase* database = ProgramDatabase();
    if (database && !database->SVDatabase)
        database = nullptr;
    TextLogLookups::KeptReads keptReads;

    const float share = float(100.0 / double(last.day - first.day + 1));
    task(QStringLiteral("Sending to BV3 Station Database"));
    QString problems;

    for (int32_t day = first.day; day <= last.day; ++day) {
        setBar(float(day - first.day) * share);
        const int firstHour = day == first.day ? int(first.seconds / 3600.0f) : 0;
        const int lastHour = day == last.day ? int(last.seconds / 3600.0f) : 23;
        const auto hoursLeft = [&](int from) {
            for (int hour = from; hour <= lastHour; ++hour)
                markNotWritten(day, hour);
        };

        const QString path = Sonavel_LogFiles::GetLogFilePath(day, QStringLiteral("LOG"));
        if (!(GetFileSize(path) > 0)) {
            hoursLeft(firstHour);
            continue;
        }
        int32_t openError = 0;
        const Sonavel_LogFiles::DayLogContents contents = Sonavel_LogFiles::ReadDayLog(path, &openError);
        if (openError != 0) {
            vbrt::Err().Set(openError, vbrt::StandardErrorText(openError));
            ReportError(QStringLiteral("opening the Log file : ") + path, openError, false);
            vbrt::Err().Clear();
            markRestFrom(day, firstHour);
            handBackMask();
            return false;
        }
        const std::vector<LogEntry>& entries = contents.Entries;
        if (entries.empty()) {
            hoursLeft(firstHour);
            continue;
        }
        const std::vector<Sonavel_LogFiles::HourBlock> blocks = Sonavel_LogFiles::IndexHours(entries);
        const float dayBase = barValue();
        // The day's transaction, begun at its first hour written; the hours it holds.
        bool dayOpen = false;
        std::vector<int> dayHours;
        const auto commitDay = [&] {
            if (!dayOpen)
                return true;
            dayOpen = false;
            try {
                station->CommitTrans();
                return true;
            } catch (const vbrt::VbError& e) {
                const int32_t number = e.number();
                vbrt::Err().Clear();
                try {
                    station->Rollback();
                } catch (const vbrt::VbError&) {
                    vbrt::Err().Clear();
                }
                for (const int written : dayHours)
                    markNotWritten(day, written);
                ReportError(QStringLiteral("writing the hours of the ") + dateText(day, QStringLiteral("dddddd")) +
                                QStringLiteral(" to the Station Database : ") + StationDatabasePath(),
                            number, false);
                vbrt::Err().Clear();
                return false;
            }
        };

        for (int hour = firstHour; hour <= lastHour; ++hour) {
            setBar(dayBase + float(hour) / 23.0f * share);
            if (!selected(day, hour))
                continue;
            const double firstKey = db_Routines_v25::StationDayHourToDate(day, float(hour) * 3600.0f);
            log->Seek(QStringLiteral("="), {firstKey});
            if (!log->NoMatch()) {
                markNotWritten(day, hour);
                problems += QStringLiteral("The following hour was already in the Log so was not re-sent : ") +
                            dateText(day, QStringLiteral("ddd dddddd")) + QLatin1Char(' ') + QString::number(hour) +
                            QStringLiteral(":00\n");
                continue;
            }
            const Sonavel_LogFiles::HourBlock* block = Sonavel_LogFiles::FindHour(blocks, hour);
            int32_t playoutMode = 1;
            if (!block) {
                markNotWritten(day, hour);
                continue;
            }

            const float hourStart = float(hour) * 3600.0f;
            float estimatedStart = hourStart;
            double key = firstKey;
            int rows = 0;
            bool failed = false;
            bool tooMany = false;
            QString hourProblems;
            try {
                if (!dayOpen) {
                    station->BeginTrans();
                    dayOpen = true;
                    dayHours.clear();
                }
                station->BeginTrans(); // the hour's savepoint
            } catch (const vbrt::VbError& e) {
                // The station is held by another writer beyond the engine's wait: no hour can be
                // written now, so the send stops here (the day's hours before it are kept).
                const int32_t number = e.number();
                ReportError(QStringLiteral("beginning to write to the Station Database : ") + StationDatabasePath(),
                            number, false);
                vbrt::Err().Clear();
                commitDay();
                markRestFrom(day, hour);
                log->Close();
                handBackMask();
                return false;
            }
            try {
                for (size_t i = block->First; i < entries.size(); ++i) {
                    const LogEntry& entry = entries[i];
                    if (entry.Kind == kHourStart && entry.Hour.seconds > hourStart)
                        break;
                    LogRow row;
                    row.ItemReference = vbrt::Trim(entry.Text.Raw());
                    row.SchedulerReference = QString::number(entry.EntryReference);
                    row.Flags = entry.Options;
                    row.Length = finite(entry.Length);
                    const float stored = row.Length;
                    if (entry.Kind == kHourStart)
                        estimatedStart = hourStart;
                    if (!fillRow(row, entry, hour, playoutMode, settings, database)) {
                        estimatedStart += stored;
                        continue;
                    }
                    row.Length = finite(row.Length);
                    const double reference = LeadingNumber(row.HDReference);
                    if (reference > 0) {
                        const CartLook look = readCart(cartNumberOf(reference));
                        if (look.Exists && look.Cart.TotalLength >= 0) {
                            row.Length = finite(look.Cart.Extro);
                        } else {
                            hourProblems += dateText(day, QStringLiteral("ddddd")) + QLatin1Char(' ') +
                                            SecondsToTimeText(estimatedStart, 4) + QStringLiteral(" - Cart ") +
                                            vbrt::Trim(row.HDReference) +
                                            QStringLiteral(" has been scheduled to play, but does not exist/has "
                                                           "no audio\n");
                        }
                    }
                    if (rows >= kRowsPerHour) {
                        tooMany = true;
                        break;
                    }
                    addRow(*log, fields, row, entry, key, estimatedStart, playoutMode);
                    ++rows;
                    key += kRowStep;
                    estimatedStart += row.Length;
                }
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
                failed = true;
            }
            if (failed || tooMany) {
                try {
                    log->CancelUpdate();
                } catch (const vbrt::VbError&) {
                    vbrt::Err().Clear();
                }
                station->Rollback();
                markNotWritten(day, hour);
                const QString when = QString::asprintf("%02d", hour) + QStringLiteral(":00 on the ") +
                                     dateText(day, QStringLiteral("dddddd"));
                if (tooMany)
                    problems += QStringLiteral("The following hour holds more than %1 entries so was not sent : ")
                                    .arg(kRowsPerHour) +
                                when + QLatin1Char('\n');
                else
                    ReportError(QStringLiteral("adding an entry to the Mazzle Log for ") + when, 0, false);
                continue;
            }
            station->CommitTrans();
            dayHours.push_back(hour);
            problems += hourProblems;
            try {
                db_Routines_v25::ReadBelvoraLogEntries(*log, firstKey, MakeDayTime(day, hourStart));
            } catch (const vbrt::VbError& e) {
                DebugLog(
                    QStringLiteral("Belvora v3 - the timing of an hour could not be worked out (%1)").arg(e.number()),
                    0);
                vbrt::Err().Clear();
            }
        }
        commitDay();
    }

    task(QStringLiteral("Closing Log..."));
    db_Routines_v25::StampMusicLastSent(station, QString(), QDateTime::currentDateTime());
    log->Close();
    setBar(100);
    ui::SetMousePointer(ui::vbDefault);

    if (!problems.isEmpty())
        showProblems(progress, problems);
    handBackMask();
    return true;
}

bool clsBelvorav3::LogRemoveFromPlayout(double dStart, double dEnd, QString& ScheduleMask)
{
    using namespace GeneralFunctions;
    if (StationDatabasePath().isEmpty())
        return false;
    const DateTimePair first = DateToDayTime(dStart);
    const DateTimePair last = DateToDayTime(dEnd);
    if (last.day < first.day || (last.day == first.day && last.seconds < first.seconds))
        return false;
    return db_Routines_v25::RemoveStationLogEntries(StationDatabasePath(), first, last, ScheduleMask);
}
