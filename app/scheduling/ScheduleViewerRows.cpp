/*
 * Turns the entries of a day log into the texts, colours and marks of the viewer's rows.
 * FillLogRow drives it: it works out the time text, lets a function chosen by the entry's kind
 * fill a RowTexts, then copies the result into the row. LogRowLookups supplies names and titles
 * from the database, the station's settings and the primary playout system; one object is meant to
 * serve many rows, as it keeps its prepared queries and the time descriptions. ReadEmptySlot reads
 * back the skip reasons that an unfilled song or link slot stored in its info text, so the two
 * sides share a text format.
 */
#include "app/scheduling/ScheduleViewerRows.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/Sonavel_LogFilesSkipReasons.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/ui/Colours.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <cmath>
#include <optional>

namespace ScheduleViewer {

namespace {

constexpr ColourNumber kBlack = 0;
constexpr ColourNumber kRed = 255;

// Seconds as a time text; a value that is no number shows as the out-of-range form.
QString timeText(double seconds, GeneralFunctions::TimeTextFormat format)
{
    return GeneralFunctions::SecondsToTimeText(std::isfinite(seconds) ? seconds : -1.0, format);
}

QString kindShortName(int32_t kind)
{
    // A kind outside the table of names shows as its bare number instead of reading past the
    // array.
    if (kind < 0 || kind > kLastEntryType)
        return QString::number(kind);
    return State().EntryTypeNames[size_t(kind)].ShortCaption;
}

QString kindLongName(int32_t kind)
{
    if (kind < 0 || kind > kLastEntryType)
        return QString::number(kind);
    return State().EntryTypeNames[size_t(kind)].LongCaption;
}

QString plainLength(float seconds)
{
    return timeText(seconds, 202).trimmed();
}

// A whole number of a stored double, 0 for one that is no number or out of range.
int32_t wholeNumber(double value)
{
    // The range test comes before the cast, since converting a value outside it is undefined.
    // Fractions are cut off, so 12.9 gives 12.
    if (!std::isfinite(value) || value < -2147483648.0 || value > 2147483647.0)
        return 0;
    return static_cast<int32_t>(value);
}

} // namespace

// The position in this array is the column number used for a row's texts and by the model, so the
// entries have to stay in the order of the col constants. The caption of the last column is read
// from the program state at the time of the call, and a model that already holds its columns does
// not see a later change.
std::array<ColumnSpec, kColumnCount> Columns()
{
    const QString none;
    return {{{"INDEX", QStringLiteral("Index"), 0, ColumnAlign::Left},
             {"TIME", QStringLiteral("Time"), 950, ColumnAlign::Right},
             {"ITEMTYPENO", QStringLiteral("Type"), 0, ColumnAlign::Left},
             {"ITEMTYPE", QStringLiteral("Type"), 700, ColumnAlign::Left},
             {"INFO", QStringLiteral("Info"), 0, ColumnAlign::Left},
             {"CATEGORYNO", none, 0, ColumnAlign::Left},
             {"CATEGORY", QStringLiteral("Cat"), 550, ColumnAlign::Left},
             {"TYPENO", none, 0, ColumnAlign::Left},
             {"TYPE", QStringLiteral("Typ"), 550, ColumnAlign::Left},
             {"TITLE", QStringLiteral("Title"), 1250, ColumnAlign::Left},
             {"ARTISTS", QStringLiteral("Artists"), 950, ColumnAlign::Left},
             {"ARTISTNO1", none, 0, ColumnAlign::Left},
             {"ARTISTNO2", none, 0, ColumnAlign::Left},
             {"ARTISTNO3", none, 0, ColumnAlign::Left},
             {"LENGTH", QStringLiteral("Length"), 700, ColumnAlign::Right},
             {"HDREF", kindShortName(2), 0, ColumnAlign::Centre}}};
}

// Upper and lower case are treated alike; a key that is not in the list gives -1.
int ColumnOfKey(const QString& key)
{
    const auto columns = Columns();
    for (int c = 0; c < kColumnCount; ++c)
        if (key.compare(QLatin1String(columns[size_t(c)].Key), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

ColourNumber WindowTextColour()
{
    // A flag plus the index of a system colour, not a mix of red, green and blue. It has to pass
    // through ui::ColourFromNumber, as the model does, before it can be drawn.
    return ui::kSystemColourFlag | ui::scWindowText;
}

ColourNumber GreyTextColour()
{
    return ui::kSystemColourFlag | ui::scGrayText;
}

int32_t LogRow::Kind() const
{
    // The kind is kept just as text in its column, so it is parsed back from there; a row not yet
    // filled gives 0.
    return static_cast<int32_t>(vbrt::Val(Texts[colItemTypeNo]));
}

struct LogRowLookups::Queries {
    // The statements start out empty and are prepared at their first use, then bound again for
    // each further row. A log with hundreds of songs thus prepares the song query once.
    jet::Database* db = nullptr;
    clsSVDatabase* station = nullptr;
    jet::Statement song, title, artist, link, hardware, showRules;
    std::optional<QStringList> timeDescriptions;

    // Prepares a query once; false when there is no database or the query cannot be made.
    bool ready(jet::Statement& s, const char* sql)
    {
        if (!db)
            return false;
        if (!s.IsValid()) {
            try {
                s = db->Prepare(QString::fromLatin1(sql));
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
                return false;
            }
        }
        // A lookup that found no row returns without a reset, so the statement is reset here
        // before a new value is bound.
        s.Reset();
        return true;
    }
    // Runs a prepared query for one value; false when no row comes back or the query fails.
    static bool step(jet::Statement& s, const QVariant& value)
    {
        try {
            s.Bind(1, value);
            return s.Step();
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
            return false;
        }
    }
};

// Without a station or an open database the pointer stays null, and the Find methods then report
// "not found" through ready().
LogRowLookups::LogRowLookups() : m_queries(std::make_unique<Queries>())
{
    m_queries->station = ProgramDatabase();
    if (m_queries->station && m_queries->station->SVDatabase)
        m_queries->db = m_queries->station->SVDatabase.get();
}

// Defined here because the unique_ptr needs the complete Queries type to destroy it, and that type
// is known just in this file.
LogRowLookups::~LogRowLookups() = default;

bool LogRowLookups::FindSong(int32_t number, Song& song)
{
    Queries& q = *m_queries;
    if (!q.ready(q.song, "SELECT TitleNumber, ArtistNumber1, ArtistNumber2, ArtistNumber3, EndingType FROM Songs "
                         "WHERE ItemNumber = ?") ||
        !Queries::step(q.song, number))
        return false;
    // The title number is copied out before the statement is reset, because the columns belong to
    // the current row.
    const qint64 titleNumber = q.song.ColumnInt64(0);
    for (int i = 0; i < 3; ++i)
        song.Artists[size_t(i)] = static_cast<int32_t>(q.song.ColumnInt64(1 + i));
    song.EndingType = static_cast<int16_t>(q.song.ColumnInt64(4));
    q.song.Reset();
    // A song whose title is missing still counts as found, with an empty title; clearing it first
    // keeps a title from an earlier call out of the result.
    song.Title.clear();
    if (q.ready(q.title, "SELECT ItemTitle FROM SongTitles WHERE TitleNumber = ?") &&
        Queries::step(q.title, titleNumber))
        song.Title = q.title.ColumnText(0);
    q.title.Reset();
    return true;
}

bool LogRowLookups::FindLink(int32_t number, Link& link)
{
    Queries& q = *m_queries;
    if (!q.ready(q.link, "SELECT ItemTitle, OtherInformation, EndingType FROM Links WHERE ItemNumber = ?") ||
        !Queries::step(q.link, number))
        return false;
    link.Title = q.link.ColumnText(0);
    // NULL in this optional text becomes an empty string.
    link.OtherInformation = q.link.ColumnIsNull(1) ? QString() : q.link.ColumnText(1);
    link.EndingType = static_cast<int16_t>(q.link.ColumnInt64(2));
    q.link.Reset();
    return true;
}

bool LogRowLookups::FindArtist(int32_t number, QString& name)
{
    Queries& q = *m_queries;
    if (!q.ready(q.artist, "SELECT ArtistName FROM Artists WHERE ArtistNumber = ?") || !Queries::step(q.artist, number))
        return false;
    name = q.artist.ColumnIsNull(0) ? QString() : q.artist.ColumnText(0);
    q.artist.Reset();
    return true;
}

bool LogRowLookups::FindHardware(int32_t line, QString& description)
{
    Queries& q = *m_queries;
    if (!q.ready(q.hardware, "SELECT Description FROM Hardware WHERE ItemNumber = ?") ||
        !Queries::step(q.hardware, line))
        return false;
    description = q.hardware.ColumnText(0);
    q.hardware.Reset();
    return true;
}

// The key is text here, not a number; step() takes a QVariant so that both kinds of key can share
// it.
bool LogRowLookups::FindShowRules(const QString& reference, QString& description)
{
    Queries& q = *m_queries;
    if (!q.ready(q.showRules, "SELECT Description FROM ShowRules WHERE Reference = ?") ||
        !Queries::step(q.showRules, reference))
        return false;
    description = q.showRules.ColumnText(0);
    q.showRules.Reset();
    return true;
}

// This and the next three read the station's settings, not a query; without a station the name is
// empty.
QString LogRowLookups::SongCategory(int16_t n)
{
    return m_queries->station ? m_queries->station->SongCategory(n).Description : QString();
}
QString LogRowLookups::SongType(int16_t n)
{
    return m_queries->station ? m_queries->station->SongType(n).Description : QString();
}
QString LogRowLookups::LinkCategory(int16_t n)
{
    return m_queries->station ? m_queries->station->LinkCategory(n).Description : QString();
}
QString LogRowLookups::LinkType(int16_t n)
{
    return m_queries->station ? m_queries->station->LinkType(n).Description : QString();
}

// A missing system, an unknown reference and an error in the system all give false and leave the
// title alone, so that the caller can fall back on the reference itself.
bool LogRowLookups::AudioItemTitle(const QString& reference, QString& title)
{
    const std::shared_ptr<iPlayoutSystem> system = State().PrimaryPlayoutSystem;
    if (!system)
        return false;
    try {
        const std::shared_ptr<clsHardDiskItem> item = system->GetHardDiskItem(reference, hitNonSpecific, false);
        if (!item)
            return false;
        title = item->ItemTitle;
        return true;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return false;
    }
}

const QStringList& LogRowLookups::TimeDescriptions()
{
    Queries& q = *m_queries;
    if (!q.timeDescriptions) {
        // The empty list is stored before the system is asked. If the call fails, that empty list
        // stays as the answer and the system is not asked again for each further fixed-time row.
        q.timeDescriptions.emplace();
        if (const std::shared_ptr<iPlayoutSystem> system = State().PrimaryPlayoutSystem) {
            try {
                q.timeDescriptions = system->GetTimeDescriptions();
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
            }
        }
    }
    return *q.timeDescriptions;
}

// An entry inside its hour shows its time past the hour, one that starts at or after the hour's
// end shows its full time and sets overrun. For the hour at 36000 seconds, a start of 36215 leaves
// 215 seconds past the hour, while 39600 is already an overrun.
QString LogRowTimeText(const LogEntry& entry, bool& overrun)
{
    overrun = false;
    if (entry.Kind == kEntryHourStart)
        return timeText(entry.Hour.seconds, 2);
    // Non-finite times are caught before the day and time arithmetic, which would carry them into
    // the comparison; they show in the out-of-range form and do not count as an overrun.
    if (!std::isfinite(entry.StartTime.seconds) || !std::isfinite(entry.Hour.seconds))
        return timeText(-1, 2);
    const GeneralFunctions::DateTimePair hourEnd = GeneralFunctions::DayTimeAddSeconds(3600, entry.Hour);
    // Day and time are compared as pairs, not by seconds alone, because the end of a day's last
    // hour belongs to the next day.
    if (GeneralFunctions::DayTimeGreaterOrEqual(entry.StartTime, hourEnd)) {
        overrun = true;
        return timeText(entry.StartTime.seconds, 2);
    }
    // Rounded to whole seconds before the remainder is taken: 36214.6 becomes 36215 and shows as
    // 215 seconds.
    const double whole = std::round(double(entry.StartTime.seconds));
    return timeText(std::fmod(whole, 3600.0), 203);
}

QString EndingMark(int32_t endingType)
{
    // The values are compared whole, not as bits, so 3 gives two blanks rather than a mix of
    // marks.
    switch (endingType) {
    case 8:
        return QStringLiteral("SF");
    case 4:
        return QStringLiteral("S");
    case 1:
        return QStringLiteral("E");
    case 2:
        return QStringLiteral("F");
    default:
        return QStringLiteral("  ");
    }
}

namespace {

// Fills the parts of a song or link row through references into the caller's RowTexts. Parts not
// touched here keep what the caller put in, which is how a scheduled item keeps the colour of its
// kind.
void fillSongOrLink(LogRow& row, const LogEntry& entry, LogRowLookups& lookups, QString& info, QString& title,
                    QString& artists, QString& length, QString& category, QString& type,
                    std::array<int32_t, 3>& artistNumbers, bool& bold, ColourNumber& titleColour,
                    ColourNumber& artistsColour)
{
    (void)row;
    const bool song = entry.Kind == kEntrySong;
    if (entry.Category > 0)
        category = song ? lookups.SongCategory(entry.Category) : lookups.LinkCategory(entry.Category);
    if (entry.Type > 0)
        type = song ? lookups.SongType(entry.Type) : lookups.LinkType(entry.Type);
    // A song's length is set before the card is looked up, so it shows even without a card and the
    // ending mark can be appended to it. A link gets its length after the lookup, since a deleted
    // one shows "n/a".
    if (song)
        length = plainLength(entry.Length);
    const int32_t number = wholeNumber(entry.Number);
    // Both tests are needed: 0.5 is above 0 but has no whole number, and a number too large for
    // int32_t comes back as 0. Either is treated as an unfilled slot.
    if (entry.Number > 0 && number > 0) {
        info = QString::number(number);
        if (song) {
            LogRowLookups::Song found;
            bool anyArtist = false;
            if (lookups.FindSong(number, found)) {
                title = found.Title;
                QStringList names;
                for (size_t i = 0; i < 3; ++i) {
                    if (found.Artists[i] <= 0)
                        continue;
                    // The number is kept even when no artist row bears it; just the name is then
                    // left out of the list.
                    artistNumbers[i] = found.Artists[i];
                    QString name;
                    if (lookups.FindArtist(found.Artists[i], name)) {
                        names << name;
                        anyArtist = true;
                    }
                }
                artists = names.join(QStringLiteral(", "));
                length += EndingMark(found.EndingType);
            }
            if (!anyArtist)
                title = QStringLiteral("This song number cannot be found");
        } else {
            LogRowLookups::Link found;
            if (lookups.FindLink(number, found)) {
                title = found.Title;
                artists = found.OtherInformation;
                length = plainLength(entry.Length) + EndingMark(found.EndingType);
            } else {
                title = QStringLiteral("(Deleted Link)");
                length = QStringLiteral("n/a");
            }
        }
        return;
    }
    // From here on the slot holds no item. Its bold text and black colour replace the colour of
    // the kind.
    title = song ? QStringLiteral("Non-Scheduled Song") : QStringLiteral("Non-Scheduled Link");
    bold = true;
    titleColour = kBlack;
    artistsColour = kBlack;
    // ReadEmptySlot parses this text: the leading word, then the reasons, then the detail. The
    // count of blanks does not matter to it, but the word and the order of the two numbers do.
    if (entry.SkipReasons != 0)
        info = QStringLiteral("Click") + QString(100, QLatin1Char(' ')) + QString::number(entry.SkipReasons) +
               QLatin1Char(' ') + QString::number(entry.SkipDetail);
}

// The texts and looks of a row as its entry's kind gives them.
struct RowTexts {
    QString info, title, artists, length, category, type, reference;
    // Places without an artist stay 0 and are written as "0" in the artist number columns.
    std::array<int32_t, 3> artistNumbers{};
    bool bold = false;
    bool redTime = false;
    // FillLogRow sets both colours to that of the kind before the fill functions run, so a kind
    // that does not touch them keeps it.
    ColourNumber titleColour = 0;
    ColourNumber artistsColour = 0;
};

// A fixed-time entry: its time past the hour, named by the playout system's time descriptions
// where the log asks for them.
void fillFixedTime(RowTexts& t, const LogEntry& entry, LogRowLookups& lookups, double seconds)
{
    t.info = timeText(seconds, 0);
    t.redTime = true;
    t.titleColour = kBlack;
    t.artistsColour = kBlack;
    const QStringList descriptions = (State().PrimaryLogFlags & 1024) != 0 ? lookups.TimeDescriptions() : QStringList();
    if (!descriptions.isEmpty()) {
        // The list is 0-based; the option index names from 1 up.
        const int index = std::min(std::max(entry.ActionIndex, 1), int32_t(descriptions.size() - 1));
        // The index is held between 1 and the last entry: with five descriptions, 0 becomes 1 and
        // 9 becomes 4. A list of one entry has 0 as its last index, and that entry is used.
        t.title = descriptions.at(std::max(index, 0)) + QLatin1Char(' ') + kindLongName(1);
        t.artists = t.info;
    } else {
        t.title =
            QStringLiteral("Wait until, or fade to time to ") + t.info + QStringLiteral(" minutes past the hour.");
    }
}

// The entries that play an audio item or a split of them (kinds 2, 12 and 13).
void fillAudioEntry(RowTexts& t, const LogEntry& entry, LogRowLookups& lookups, const QString& ref, const QString& word)
{
    t.reference = ref;
    if (entry.Kind == 2) {
        // The trailing blank stands where a song's length has its ending mark.
        t.length = plainLength(entry.Length) + QLatin1Char(' ');
        if (!ref.isEmpty()) {
            t.info = ref;
            QString itemTitle;
            // When the playout system does not know the item, the row still names the reference,
            // so the entry can be told from its neighbours.
            t.title = lookups.AudioItemTitle(ref, itemTitle)
                          ? itemTitle
                          : QStringLiteral("Play ") + word + QStringLiteral(": ") + ref;
        } else {
            t.title = QStringLiteral("You must specify a ") + word + QStringLiteral("  to play");
        }
    } else if (entry.Kind == 12) {
        if (!ref.isEmpty()) {
            t.info = ref;
            QString itemTitle;
            t.title = QStringLiteral("Split: ") + (lookups.AudioItemTitle(ref, itemTitle) ? itemTitle : ref);
        } else {
            t.title = QStringLiteral("You must specify a Split ") + kindLongName(12);
        }
    } else {
        // The reference is shown as the name of a group and is not looked up as an audio item.
        t.info = ref;
        t.title = ref.isEmpty() ? QStringLiteral("You must specify a Split ") + word
                                : QStringLiteral("Play Split ") + word + QStringLiteral(" Group: ") + ref;
    }
}

// The entries that name a setting of the playout system: a hardware line (5) or show rules (9).
void fillSettingEntry(RowTexts& t, const LogEntry& entry, LogRowLookups& lookups, const QString& ref)
{
    QString description;
    if (entry.Kind == 5) {
        const int32_t line = wholeNumber(entry.Number);
        // A line of 0 or below means none was chosen, which gets a different message from a line
        // that is not in the hardware table.
        if (entry.Number > 0) {
            t.info = QString::number(line);
            t.title = lookups.FindHardware(line, description)
                          ? QStringLiteral("Change Hardware : ") + description
                          : QStringLiteral("You must specify a valid Hardware Line");
        } else {
            t.title = QStringLiteral("You must specify a Hardware Line to change");
        }
        return;
    }
    t.info = ref;
    // Three outcomes: nothing chosen, a set found by its reference, and a reference that no longer
    // leads to a set.
    if (ref.isEmpty())
        t.title = QStringLiteral("You must select a Format to use");
    else if (lookups.FindShowRules(ref, description))
        t.title = description;
    else
        t.title = QStringLiteral("You must select a valid Show Rules Set to use");
}

// Chooses the texts by the entry's kind. Colours, the bold mark and the red time arrive with their
// defaults and are changed just by the kinds that need it.
void fillEntryTexts(RowTexts& t, LogRow& row, const LogEntry& entry, LogRowLookups& lookups)
{
    const QString ref = entry.Text.Trimmed().trimmed();
    const QString word = State().HardDiskItemWord;
    // A number that is not finite becomes -1, so the tests for a value above 0 below fail and the
    // time texts take their out-of-range form.
    const double seconds = std::isfinite(entry.Number) ? entry.Number : -1.0;

    switch (entry.Kind) {
    case 1:
        fillFixedTime(t, entry, lookups, seconds);
        break;
    case 2:
    case 12:
    case 13:
        fillAudioEntry(t, entry, lookups, ref, word);
        break;
    case 3:
    case 7:
        t.reference = ref;
        fillSongOrLink(row, entry, lookups, t.info, t.title, t.artists, t.length, t.category, t.type, t.artistNumbers,
                       t.bold, t.titleColour, t.artistsColour);
        break;
    case 4:
    case 14:
        // The whole minutes past the hour are shown: 1830 seconds gives "XX:30". With 0 or less
        // the caption stands alone.
        if (seconds > 0) {
            const QString minutes = vbrt::Format(std::floor(seconds / 60.0), QStringLiteral("00"));
            t.info = minutes;
            t.title = kindLongName(entry.Kind) + QStringLiteral(": XX:") + minutes;
        } else {
            t.title = kindLongName(entry.Kind);
        }
        break;
    case 5:
    case 9:
        fillSettingEntry(t, entry, lookups, ref);
        break;
    case 11:
        t.info = ref;
        t.title = QStringLiteral("Command : ") + ref;
        break;
    case 21:
        t.info = ref;
        t.title = QStringLiteral("AutoHook : ") + ref;
        break;
    case 51:
    case 91:
        t.title = kindLongName(entry.Kind);
        t.artists = ref;
        break;
    case 71:
        t.title = kindLongName(entry.Kind);
        t.artists = timeText(seconds, 2);
        break;
    case 79:
        t.title = kindLongName(entry.Kind);
        break;
    case kEntryHourStart:
        t.info = timeText(entry.Hour.seconds, 2);
        t.title = QStringLiteral("Hour Start");
        t.artists = ref;
        // This mark makes the time bold as well as the title, because FillLogRow uses it for both.
        t.bold = true;
        break;
    // Any other kind keeps empty texts; its row still shows the time and the name or number of its
    // kind.
    default:
        break;
    }
}

} // namespace

// Fills the row from the entry but leaves its record number, its ghosted mark and its index text
// to the caller. ReadEmptySlot needs that index text, so a row without it is not recognised as an
// empty slot.
void FillLogRow(LogRow& row, const LogEntry& entry, LogRowLookups& lookups)
{
    bool overrun = false;
    const QString time = LogRowTimeText(entry, overrun);
    RowTexts t;
    // Set before the kind's texts are filled: a fixed-time entry can then turn the time red as
    // well, but nothing takes the red of an overrun away.
    t.redTime = overrun;
    const ColourNumber kindColour =
        static_cast<ColourNumber>(Sonavel_FN::GetEntryTypeColour(entry.Kind, static_cast<int32_t>(WindowTextColour())));
    t.titleColour = kindColour;
    t.artistsColour = kindColour;
    fillEntryTexts(t, row, entry, lookups);

    // Done after the texts are filled so that grey also replaces the black that unfilled slots and
    // fixed times set. The time keeps its own colour.
    if ((entry.ReconcileFlags & 1) != 0) {
        t.titleColour = GreyTextColour();
        t.artistsColour = GreyTextColour();
    }
    row.Texts[colTime] = time;
    // The tag is passed on as a plain number, so an hour that is not finite is stored as 0.
    row.TimeTag = std::isfinite(entry.Hour.seconds) ? entry.Hour.seconds : 0.0f;
    row.TimeBold = t.redTime || t.bold;
    row.TimeColour = t.redTime ? kRed : WindowTextColour();
    row.Texts[colItemTypeNo] = QString::number(entry.Kind);
    row.Texts[colItemType] = kindShortName(entry.Kind);
    row.Texts[colInfo] = t.info;
    row.Texts[colCategoryNo] = QString::number(entry.Category);
    row.Texts[colTypeNo] = QString::number(entry.Type);
    row.Texts[colCategory] = t.category;
    row.Texts[colType] = t.type;
    row.Texts[colTitle] = t.title;
    row.Texts[colArtists] = t.artists;
    // This flag makes title and artists bold but, unlike the row's own bold mark, leaves the time
    // as it is.
    row.TextBold = t.bold || (entry.ReconcileFlags & 256) != 0;
    row.TitleColour = t.titleColour;
    row.ArtistsColour = t.artistsColour;
    // Relies on the three artist number columns standing next to each other.
    for (size_t i = 0; i < 3; ++i)
        row.Texts[colArtistNo1 + i] = QString::number(t.artistNumbers[i]);
    row.Texts[colLength] = t.length;
    row.Texts[colHdRef] = t.reference;
}

// Recognises an unfilled slot by its info text and returns the numbers stored there. On false both
// outputs keep their old values.
bool ReadEmptySlot(const LogRow& row, int32_t& reasons, int32_t& detail)
{
    const QString& info = row.Texts[colInfo];
    // A scheduled item has its number in the info text, which is above 0 and ends the test early.
    // The index text must hold a record number above 0.
    if (vbrt::Val(info) > 0 || vbrt::Val(row.Texts[colIndex]) <= 0 ||
        !info.startsWith(QLatin1String("click"), Qt::CaseInsensitive))
        return false;
    // Skips the five letters of the word and folds the run of blanks: "Click", the blanks and "4
    // 17" give reasons 4 and detail 17. The word alone gives 0 for both.
    const QStringList tokens = info.mid(5).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto whole = [](const QString& text) {
        const double value = std::round(vbrt::Val(text));
        // Numbers beyond the range of int32_t become 0 rather than being cast.
        return value >= -2147483648.0 && value <= 2147483647.0 ? static_cast<int32_t>(value) : 0;
    };
    reasons = tokens.isEmpty() ? 0 : whole(tokens.at(0));
    detail = tokens.size() > 1 ? whole(tokens.at(1)) : 0;
    return true;
}

// Expects the two numbers as ReadEmptySlot returns them. The closing sentences tell the user that
// the reasons are collected over several tried items, so they need not all apply to each one.
QString EmptySlotExplanation(int32_t reasons, int32_t detail)
{
    return QStringLiteral("No item was able to be scheduled into this slot because:\n\n") +
           Sonavel_LogFiles::DescribeSkipReasons(reasons, detail) +
           QStringLiteral("\n\nSeveral items will have been tried, and one or more of them had the problems reported "
                          "above\nIt does not mean that all items had the same reasons for not scheduling in this "
                          "slot.");
}

} // namespace ScheduleViewer
