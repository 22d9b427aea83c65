// Sending scheduled hours into the station database's Log table, and removing them again.
//
// Each day of the range is read once; each selected hour is found by its Hour Start entry and
// written as rows whose keys (QIndex) run from the hour's start in steps of 30 seconds. A day's
// hours, with their retiming, are one transaction, committed (and synced) once at the end of the
// day; each hour is a savepoint of it. An hour that cannot be written whole (a row that cannot be
// saved, a database error on the way, a cart whose record could not be read, more rows than the
// hour's keys can hold) is rolled back to its savepoint and reported (an unread cart with its file
// and the reason), and the day's other hours stay; the next hour's first key, which marks that
// hour as sent, is never reached. A day whose commit fails, whose transaction the engine rolled
// back in the middle of a row (a full disk inside a statement), or whose day log cannot be read
// loses its hours, which are reported and handed back as not written; the send goes on with the
// next day and tells the days lost (LogDaysLost). Only a station held by another writer beyond the
// engine's wait, and a cart whose store folder is not there (missing, or holding no list: a disk
// or share not mounted, whose carts would all read as empty), stop the send: that day and every
// later one are lost.

#include "app/playout/clsBelvorav3.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/BelvoraLogSending.h"
#include "app/playout/BelvoraStationInformation.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/TextLogAdapter.h"
#include "app/playout/TextLogLookups.h"
#include "app/playout/db_Routines_v25.h"
#include "app/playout/frmPlayoutProgress.h"
#include "app/scheduling/DayLogFaults.h"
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

using namespace BelvoraLogSending;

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

// The day with its name once (short name and long date).
QString dayText(int32_t day)
{
    try {
        return vbrt::DayAndLongDate(double(day));
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return QString::number(day);
    }
}

// The cart of a reference, read once per row; nothing when the number is not above 0. A record
// that could not be read raises CartNotRead (the hour is not sent).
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
    if (const std::optional<Belvora_Cart_Routines::CartRecord> cart = ReadSendCart(number)) {
        look.Cart = *cart;
        look.Exists = cart->TotalLength != Belvora_Cart_Routines::kBlankCartMarker;
    }
    return look;
}

// The text of a field of a found row; empty when Null.
QString textOr(const TextLogLookups::FoundRow* row, const QString& field)
{
    return TextLogLookups::TextOf(row, field).value_or(QString());
}

// What the fillers of a row read besides the row: the entry, its text, its number (0 when not
// finite), the hour's start and the send's settings and database.
struct RowSource {
    const LogEntry& Entry;
    QString Text;
    QString Trimmed;
    float HourStart;
    double Number;
    const SendSettings& Settings;
    clsSVDatabase* Database;

    RowSource(const LogEntry& entry, int hour, const SendSettings& settings, clsSVDatabase* database)
        : Entry(entry), Text(entry.Text.Raw()), Trimmed(vbrt::Trim(Text)), HourStart(float(hour) * 3600.0f),
          Number(std::isfinite(entry.Number) ? entry.Number : 0.0), Settings(settings), Database(database)
    {
    }

    float LinkLength(int16_t category) const
    {
        return Database ? Database->LinkCategory(category).AverageLength : 0.0f;
    }
};

// A reference's leading number as its shortest text.
QString numberRef(const QString& from)
{
    return TextLogLookups::NumberText(LeadingNumber(from));
}

void fillHourStart(LogRow& row, const RowSource& source, int32_t& playoutMode)
{
    row.EntryType = kHourStart;
    row.EntryStatus = 2;
    row.ReferenceStartTime = source.HourStart;
    playoutMode = source.Entry.Type;
    const bool runToTime = (source.Entry.Options & 1) != 0;
    if (runToTime)
        playoutMode = 2;
    row.Information[0] = playoutMode == 2 ? 2.0f : 1.0f;
    const TextLogLookups::FoundRow* clock = TextLogLookups::FindClockHeader(source.Trimmed);
    row.Description[0] = clock ? textOr(clock, QStringLiteral("Notes")) : source.Trimmed;
    row.EntryFlags = runToTime ? int32_t(0xFFFF8001u) : 1;
    row.HourStartFlags = true;
}

void fillCart(LogRow& row, const RowSource& source)
{
    row.EntryType = kCart;
    row.EntryStatus = 2;
    const double value = LeadingNumber(source.Text);
    row.HDReference = TextLogLookups::NumberText(value);
    if (value > 0) {
        const CartLook look = readCart(cartNumberOf(value));
        if (look.Exists)
            for (int i = 0; i < 3; ++i)
                row.Description[i] = look.Cart.Description[size_t(i)];
    }
}

void fillLink(LogRow& row, const RowSource& source)
{
    const LogEntry& entry = source.Entry;
    row.EntryType = kLink;
    row.Information[0] = float(source.Number);
    row.Information[1] = entry.Category;
    row.Information[2] = entry.Type;
    if (source.Database && entry.Category >= 1 && entry.Category <= 32)
        row.InformationString[0] = source.Database->LinkCategory(entry.Category).Description;
    if (entry.Category > 0)
        row.Length = entry.Category <= 32 ? source.LinkLength(entry.Category) : 0.0f;
    if (source.Number > 0) {
        const double value = LeadingNumber(source.Text);
        if (value > 0) {
            row.HDReference = TextLogLookups::NumberText(value);
        } else {
            row.EntryType = kLinkWithoutAudio;
            row.HDReference.clear();
        }
        if (const TextLogLookups::FoundRow* link = TextLogLookups::FindLink(source.Number))
            TextLogLookups::TakeLinkDetails(link, row, numberRef);
        row.EntryStatus = 2;
    } else {
        row.EntryStatus = 1;
    }
}

// The song's own values: ending type, notes, web text, reference, title and artists.
void takeSongDetails(LogRow& row, const TextLogLookups::FoundRow* song)
{
    using namespace TextLogLookups;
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

void fillSong(LogRow& row, const RowSource& source)
{
    const LogEntry& entry = source.Entry;
    clsSVDatabase* database = source.Database;
    row.EntryType = kSong;
    row.HDReference = numberRef(source.Text);
    row.Information[0] = float(source.Number);
    row.Information[1] = entry.Category;
    row.Information[2] = entry.Type;
    if (database && entry.Category >= 1 && entry.Category <= 32)
        row.InformationString[0] = database->SongCategory(entry.Category).Description;
    if (database && entry.Type >= 1 && entry.Type <= 32)
        row.InformationString[1] = database->SongType(entry.Type).Description;
    if (entry.Category > 0)
        row.Length = database && entry.Category <= 32 ? database->SongCategory(entry.Category).AverageLength : 0.0f;
    if (const TextLogLookups::FoundRow* song = TextLogLookups::FindSong(source.Number))
        takeSongDetails(row, song);
    row.EntryStatus = source.Number > 0 ? 2 : 1;
    if (source.Settings.Fade) {
        row.Flags &= ~2;
        row.EndingType = 2;
    }
    if (source.Settings.Drop)
        row.Flags &= ~1;
}

// An auto hook's text: two numbers, then up to four texts and a third number, by commas.
void fillAutoHook(LogRow& row, const RowSource& source)
{
    const QString& text = source.Text;
    row.EntryType = kAutoHook;
    int32_t start = 1;
    int32_t comma = 0;
    const QString comma1 = QStringLiteral(",");
    QString part = GeneralFunctions::GetToken(text, start, comma1, comma, true, true);
    row.Information[0] = float(LeadingNumber(part));
    if (comma <= 0)
        return;
    start = comma + 1;
    comma = 0;
    part = GeneralFunctions::GetToken(text, start, comma1, comma, true, true);
    row.Information[1] = float(LeadingNumber(part));
    if (comma <= 0)
        return;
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

// Fills the row for the entry's kind; false for kinds without a row.
bool fillRow(LogRow& row, const LogEntry& entry, int hour, int32_t& playoutMode, const SendSettings& settings,
             clsSVDatabase* database)
{
    const RowSource source(entry, hour, settings, database);
    switch (entry.Kind) {
    case kHourStart:
        fillHourStart(row, source, playoutMode);
        return true;
    case kAbsoluteTime:
        row.EntryType = kAbsoluteTime;
        row.EntryStatus = 2;
        row.ReferenceStartTime = float(source.HourStart + source.Number);
        row.Length = 0;
        return true;
    case kCart:
        fillCart(row, source);
        return true;
    case kLink:
        fillLink(row, source);
        return true;
    case kAdvertBreak:
    case kSplitAdvertBreak:
        row.EntryType = entry.Kind;
        row.EntryStatus = entry.Kind == kAdvertBreak ? 1 : 2;
        row.ReferenceStartTime = float(source.HourStart + source.Number);
        row.Length = database ? finite(database->EstimatedAdvertDuration) : 0.0f;
        return true;
    case kHardware:
        row.EntryType = kHardware;
        row.EntryStatus = 2;
        row.Information[0] = float(source.Number);
        row.Information[1] = float(entry.ActionIndex);
        return true;
    case kSong:
        fillSong(row, source);
        return true;
    case kShowRules:
        row.EntryType = kShowRulesRow;
        row.EntryStatus = 2;
        row.ItemReference = TextLogLookups::FixedField(entry.Text);
        row.Description[0] = source.Trimmed;
        return true;
    case kCommand:
        row.EntryType = kCommand;
        row.EntryStatus = 2;
        row.Information[0] = source.Number != 0 ? 1.0f : 0.0f;
        return true;
    case kSplitHardDisk:
        row.EntryType = kSplitHardDisk;
        row.EntryStatus = 2;
        row.HDReference = numberRef(source.Text);
        row.Length = source.LinkLength(1);
        return true;
    case kSplitCartGroup:
        row.EntryType = kSplitCartGroup;
        row.EntryStatus = 2;
        row.Information[0] = float(LeadingNumber(source.Text));
        row.Length = source.LinkLength(1);
        return true;
    case kAutoHook:
        fillAutoHook(row, source);
        return true;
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

// A day's writing: its transaction, begun at its first hour written, and the hours it holds.
struct DayWrite {
    std::optional<jet::Transaction> Transaction;
    std::vector<int> Hours;
};

// How the rows of one hour went.
struct HourRows {
    bool Failed = false;                            // a database error on the way, or a cart that could not be read
    bool TooMany = false;                           // more rows than the hour's keys hold
    QString Problems;                               // the carts scheduled that do not exist or hold no audio
    std::optional<CartNotRead> NotRead;             // the cart record that could not be read
    std::optional<CartStoreNotThere> StoreNotThere; // a cart whose store folder is not there
};

// One send: the open Log cursor, the hours chosen and those not written, the problems found.
class Send {
public:
    Send(jet::Database& station, const QString& stationPath, frmPlayoutProgress* progress, const QString& chosen,
         const DateTimePair& first, const DateTimePair& last, const SendSettings& settings, clsSVDatabase* database)
        : m_station(station), m_stationPath(stationPath), m_bar(progress), m_chosen(chosen), m_first(first),
          m_last(last), m_settings(settings), m_database(database), m_notWritten(168, false)
    {
    }

    QString Problems;
    HoursAlreadyHeld Held;
    std::vector<int32_t> Lost; // the days lost, in order

    PlayoutProgressSteps& Bar() { return m_bar; }

    // Blanks in the mask the hours of the week of which a selected hour of the range was not written.
    void HandBackMask(QString& mask) const
    {
        for (int position = 0; position < 168 && position < mask.size(); ++position)
            if (m_notWritten[size_t(position)])
                mask[position] = QLatin1Char(' ');
    }

    void OpenLog()
    {
        m_log = m_station.OpenTable(QStringLiteral("Log"));
        m_log->SetIndex(QStringLiteral("Main"));
        m_fields.emplace(*m_log);
    }
    void CloseLog() { m_log->Close(); }

    // Sends the selected hours of one day. A day that is lost (reported) is marked so, with its
    // hours not written. False when the send stops because the station could not be written to
    // (reported; the hours left marked not written, the days left marked lost).
    bool SendDay(int32_t day, float share)
    {
        using namespace GeneralFunctions;
        m_bar.Set(float(day - m_first.day) * share);
        const int firstHour = day == m_first.day ? int(m_first.seconds / 3600.0f) : 0;
        const int lastHour = day == m_last.day ? int(m_last.seconds / 3600.0f) : 23;
        bool failed = false;
        const std::optional<Sonavel_LogFiles::DayLogContents> contents =
            ReadSendDayLog(Sonavel_LogFiles::GetLogFilePath(day, QStringLiteral("LOG")), failed);
        if (failed) {
            LoseDay(day, firstHour, lastHour);
            return true;
        }
        if (!contents) {
            MarkHours(day, firstHour, lastHour);
            return true;
        }
        const std::vector<LogEntry>& entries = contents->Entries;
        if (entries.empty()) {
            MarkHours(day, firstHour, lastHour);
            return true;
        }
        const std::vector<Sonavel_LogFiles::HourBlock> blocks = Sonavel_LogFiles::IndexHours(entries);
        const float dayBase = m_bar.Value();
        DayWrite write;
        for (int hour = firstHour; hour <= lastHour; ++hour) {
            m_bar.Set(dayBase + float(hour) / 23.0f * share);
            if (!Selected(day, hour))
                continue;
            const HourSent sent = SendHour(day, hour, entries, blocks, write);
            if (sent == HourSent::Stop)
                return false;
            if (sent == HourSent::DayLost) {
                LoseDay(day, firstHour, lastHour);
                return ReopenLog(day);
            }
        }
        if (!CommitDay(day, write))
            LoseDay(day, firstHour, lastHour);
        return true;
    }

private:
    bool Selected(int32_t day, int hour) const
    {
        const int16_t position = GeneralFunctions::GetHourOfWeek(day, int16_t(hour));
        return position >= 0 && position < m_chosen.size() && m_chosen.at(position) != QLatin1Char(' ');
    }
    void MarkNotWritten(int32_t day, int hour)
    {
        if (Selected(day, hour))
            m_notWritten[size_t(GeneralFunctions::GetHourOfWeek(day, int16_t(hour)))] = true;
    }
    void MarkHours(int32_t day, int from, int to)
    {
        for (int hour = from; hour <= to; ++hour)
            MarkNotWritten(day, hour);
    }
    // A day lost: its selected hours are not written, and it is told among the days lost.
    void LoseDay(int32_t day, int from, int to)
    {
        MarkHours(day, from, to);
        if (Lost.empty() || Lost.back() != day)
            Lost.push_back(day);
    }
    // Every selected hour of the range from this one on, when the send stops early: the days
    // from this one are lost.
    void LoseRestFrom(int32_t fromDay, int fromHour)
    {
        for (int32_t rest = fromDay; rest <= m_last.day; ++rest) {
            const int low = rest == fromDay ? fromHour : 0;
            const int high = rest == m_last.day ? int(m_last.seconds / 3600.0f) : 23;
            LoseDay(rest, low, high);
        }
    }
    // The Log cursor again after a day whose transaction the engine rolled back, for the next
    // day. False (the rest of the range lost, reported) when the station cannot be read now.
    bool ReopenLog(int32_t day)
    {
        try {
            m_log->Close();
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
        try {
            OpenLog();
            return true;
        } catch (const vbrt::VbError& e) {
            GeneralFunctions::ReportError(QStringLiteral("opening the Log of the Station Database : ") + m_stationPath,
                                          e, false);
            vbrt::Err().Clear();
            if (day < m_last.day)
                LoseRestFrom(day + 1, 0);
            return false;
        }
    }

    // Commits the day's hours; a failed commit loses them (reported, marked not written).
    bool CommitDay(int32_t day, DayWrite& write)
    {
        if (!write.Transaction)
            return true;
        try {
            write.Transaction->Commit();
            write.Transaction.reset();
            DayLogFaults::Reached(DayLogFaults::Point::PlayoutDay);
            return true;
        } catch (const vbrt::VbError& e) {
            vbrt::Err().Clear();
            write.Transaction.reset();
            for (const int written : write.Hours)
                MarkNotWritten(day, written);
            GeneralFunctions::ReportError(QStringLiteral("writing the hours of the ") +
                                              dateText(day, QStringLiteral("dddddd")) +
                                              QStringLiteral(" to the Station Database : ") + m_stationPath,
                                          e, false);
            return false;
        }
    }

    // How one hour's sending ended: written, passed over or rolled back to its savepoint (the
    // day goes on); the day's transaction gone (the engine rolled it back whole, so no hour of
    // the day can be written; its commit reported why); the send stopped.
    enum class HourSent { DayGoesOn, DayLost, Stop };

    // One selected hour: passed over when it is in the station log already (a problem line) or
    // not in the day log; otherwise its rows in a savepoint of the day's transaction, rolled back
    // and reported when they cannot be written whole. Stop when the station is held by another
    // writer or a cart's store folder is not there (the days before are kept).
    HourSent SendHour(int32_t day, int hour, const std::vector<LogEntry>& entries,
                      const std::vector<Sonavel_LogFiles::HourBlock>& blocks, DayWrite& write)
    {
        const float hourStart = float(hour) * 3600.0f;
        const double firstKey = db_Routines_v25::StationDayHourToDate(day, hourStart);
        m_log->Seek(QStringLiteral("="), {firstKey});
        if (!m_log->NoMatch()) {
            MarkNotWritten(day, hour);
            Held.Note(GeneralFunctions::GetHourOfWeek(day, int16_t(hour)));
            Problems += QStringLiteral("The following hour was already in the Log so was not re-sent : ") +
                        dayText(day) + QLatin1Char(' ') + QString::number(hour) + QStringLiteral(":00\n");
            return HourSent::DayGoesOn;
        }
        const Sonavel_LogFiles::HourBlock* block = Sonavel_LogFiles::FindHour(blocks, hour);
        if (!block) {
            MarkNotWritten(day, hour);
            return HourSent::DayGoesOn;
        }

        std::optional<jet::Transaction> savepoint;
        try {
            if (!write.Transaction) {
                write.Transaction.emplace(m_station);
                write.Hours.clear();
            }
            savepoint.emplace(m_station); // the hour's savepoint
        } catch (const vbrt::VbError& e) {
            if (m_station.TransactionLevel() > 0) {
                // The savepoint could not begin inside the day's transaction: the engine rolled
                // the transaction back (a row of an earlier hour met a full disk). The day is
                // lost; its commit says why.
                vbrt::Err().Clear();
                CommitDay(day, write);
                return HourSent::DayLost;
            }
            // The station is held by another writer beyond the engine's wait: no hour can be
            // written now, so the send stops here (the days before are kept).
            const int32_t number = e.number();
            GeneralFunctions::ReportError(
                QStringLiteral("beginning to write to the Station Database : ") + m_stationPath, number, false);
            vbrt::Err().Clear();
            LoseRestFrom(day, 0);
            m_log->Close();
            return HourSent::Stop;
        }
        const HourRows rows = WriteRows(day, hour, entries, block->First, firstKey);
        if (rows.Failed || rows.TooMany) {
            try {
                m_log->CancelUpdate();
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
            }
            savepoint->Rollback();
            MarkNotWritten(day, hour);
            const QString when = QString::asprintf("%02d", hour) + QStringLiteral(":00 on the ") +
                                 dateText(day, QStringLiteral("dddddd"));
            if (rows.StoreNotThere) {
                // Every later cart of that store would read as empty: nothing more is sent, and
                // the day's hours go with its transaction.
                GeneralFunctions::ReportError(rows.StoreNotThere->Context(when), 0, false);
                LoseRestFrom(day, 0);
                m_log->Close();
                return HourSent::Stop;
            }
            if (rows.TooMany)
                Problems += QStringLiteral("The following hour holds more than %1 entries so was not sent : ")
                                .arg(clsBelvorav3::kRowsPerHour) +
                            when + QLatin1Char('\n');
            else if (rows.NotRead)
                GeneralFunctions::ReportError(rows.NotRead->Context(when), *rows.NotRead, false);
            else
                GeneralFunctions::ReportError(QStringLiteral("adding an entry to the Mazzle Log for ") + when, 0,
                                              false);
            return HourSent::DayGoesOn;
        }
        savepoint->Commit();
        write.Hours.push_back(hour);
        Problems += rows.Problems;
        try {
            db_Routines_v25::ReadBelvoraLogEntries(*m_log, firstKey, GeneralFunctions::MakeDayTime(day, hourStart));
        } catch (const vbrt::VbError& e) {
            GeneralFunctions::DebugLog(
                QStringLiteral("Belvora v3 - the timing of an hour could not be worked out (%1)").arg(e.number()), 0);
            vbrt::Err().Clear();
        }
        return HourSent::DayGoesOn;
    }

    // The rows of the hour's entries up to the next hour's Hour Start, keyed from `key` in steps
    // of 30 seconds; stops at a database error or at the first row past the hour's keys.
    HourRows WriteRows(int32_t day, int hour, const std::vector<LogEntry>& entries, size_t first, double key)
    {
        HourRows result;
        const float hourStart = float(hour) * 3600.0f;
        float estimatedStart = hourStart;
        int32_t playoutMode = 1;
        int rows = 0;
        try {
            for (size_t i = first; i < entries.size(); ++i) {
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
                if (!fillRow(row, entry, hour, playoutMode, m_settings, m_database)) {
                    estimatedStart += stored;
                    continue;
                }
                row.Length = finite(row.Length);
                TakeCartLength(row, day, estimatedStart, result.Problems);
                if (rows >= clsBelvorav3::kRowsPerHour) {
                    result.TooMany = true;
                    break;
                }
                addRow(*m_log, *m_fields, row, entry, key, estimatedStart, playoutMode);
                ++rows;
                key += kRowStep;
                estimatedStart += row.Length;
            }
        } catch (const CartNotRead& notRead) {
            vbrt::Err().Clear();
            result.Failed = true;
            result.NotRead = notRead;
        } catch (const CartStoreNotThere& notThere) {
            vbrt::Err().Clear();
            result.Failed = true;
            result.StoreNotThere = notThere;
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
            result.Failed = true;
        }
        return result;
    }

    // A row with a cart reference takes the cart's length; a cart that does not exist or holds no
    // audio keeps the row's length and adds a problem line.
    static void TakeCartLength(LogRow& row, int32_t day, float estimatedStart, QString& problems)
    {
        const double reference = LeadingNumber(row.HDReference);
        if (!(reference > 0))
            return;
        const CartLook look = readCart(cartNumberOf(reference));
        if (look.Exists && look.Cart.TotalLength >= 0) {
            row.Length = finite(look.Cart.Extro);
            return;
        }
        problems += dateText(day, QStringLiteral("ddddd")) + QLatin1Char(' ') +
                    GeneralFunctions::SecondsToTimeText(estimatedStart, 4) + QStringLiteral(" - Cart ") +
                    vbrt::Trim(row.HDReference) +
                    QStringLiteral(" has been scheduled to play, but does not exist/has no audio\n");
    }

    jet::Database& m_station;
    const QString m_stationPath;
    PlayoutProgressSteps m_bar;
    const QString m_chosen;
    const DateTimePair m_first;
    const DateTimePair m_last;
    const SendSettings& m_settings;
    clsSVDatabase* m_database;
    std::vector<bool> m_notWritten;
    jet::RecordsetPtr m_log;
    std::optional<LogFields> m_fields;
};

// The purge, before the first hour, of the station hours older than the days kept.
void purgeOldHours(const SendSettings& settings, const QString& stationPath)
{
    if (settings.Purge && settings.PurgeDays > 0 && settings.PurgeDays < 1e6) {
        const int32_t today = int32_t(std::floor(vbrt::Date()));
        db_Routines_v25::RemoveStationLogEntries(stationPath, {36526, 0.0f},
                                                 {today - int32_t(settings.PurgeDays) - 1, 86399.0f},
                                                 QString(168, QLatin1Char('Y')));
    }
}

} // namespace

bool clsBelvorav3::LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask)
{
    using namespace GeneralFunctions;
    SetHoursAlreadyHeld(QString());
    SetDaysLost(std::nullopt);
    jet::Database* station = StationDatabase();
    if (!station)
        return false;
    const DateTimePair first = DateToDayTime(dStart);
    const DateTimePair last = DateToDayTime(dEnd);
    if (last.day < first.day)
        return false;

    Belvora_Cart_Routines::InitialiseCartPlayers();
    const SendSettings settings(LogSettings());
    purgeOldHours(settings, StationDatabasePath());

    DefaultPointerAtEnd pointer;
    ui::SetMousePointer(ui::vbHourglass);
    clsSVDatabase* database = ProgramDatabase();
    if (database && !database->SVDatabase)
        database = nullptr;
    // The hours are chosen from the mask as it came; only the copy handed back is blanked.
    Send send(*station, StationDatabasePath(), ProgressWindow(), ScheduleMask, first, last, settings, database);
    send.Bar().Task(QStringLiteral("Opening Log..."));
    send.Bar().Set(0);
    send.OpenLog();

    // The station's own sweeper mode and split rule, for the re-timing of each hour.
    try {
        db_Routines_v25::LoadMazzleSettings(*station);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    TextLogLookups::KeptReads keptReads;

    send.Bar().Task(QStringLiteral("Sending to BV3 Station Database"));
    const bool sent = SendDays(send, first.day, last.day, ScheduleMask);
    SetHoursAlreadyHeld(send.Held.Mask());
    SetDaysLost(send.Lost);
    if (!sent)
        return false;

    send.Bar().Task(QStringLiteral("Closing Log..."));
    db_Routines_v25::StampMusicLastSent(station, QString(), QDateTime::currentDateTime());
    send.CloseLog();
    send.Bar().Set(100);
    ui::SetMousePointer(ui::vbDefault);

    if (!send.Problems.isEmpty())
        showProblems(ProgressWindow(), send.Problems);
    send.HandBackMask(ScheduleMask);
    return send.Lost.empty();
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
