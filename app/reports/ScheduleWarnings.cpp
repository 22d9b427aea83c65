/*
 * Goes through the hours of a date range and lists those with something to warn about, each with
 * its reasons in words. CollectScheduleWarnings looks up the week's string of hour marks; an
 * unmarked hour gets one fixed reason, and for a marked one the day's log is read and passed to
 * HourExaminer. The examiner adds up the entries' lengths and looks up song and link cards, first
 * through prepared statements (KeptCard) and, where these cannot answer, through the cursors in
 * Cards. AudioLookup then has the last word on an item's length when playout timing is in use. The
 * lookups live for one run, so their answers are shared by its days and hours.
 */
#include "app/reports/ScheduleWarnings.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramState.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Statement.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

using GeneralFunctions::DateTimePair;
using Sonavel_LogFiles::HourBlock;

namespace reports {

namespace {

// The entry kinds the report handles by number.
constexpr int32_t kCart = 2;
constexpr int32_t kAdvertBreak = 4;
constexpr int32_t kSplitHardDisk = 12;
constexpr int32_t kSplitAdvertBreak = 14;

// 7 days of 24 hours; a week's status holds one character for each.
constexpr int kHoursOfWeek = 168;

// A reference is present when its first character is above the blank.
bool present(const QString& reference)
{
    // Only the first character counts: text that begins with a blank is taken as absent even when
    // more follows.
    return !reference.isEmpty() && reference.at(0).unicode() > 32;
}

// The hour block a seek from the day's first record finds: the first Hour Start at or after the
// hour's start, when it is the hour's own.
const HourBlock* findHour(const std::vector<HourBlock>& blocks, int hour)
{
    // Whole seconds of a day are exact in a float (hour 23 gives 82800), so the comparison with ==
    // below can be relied on for whole hours.
    const float wanted = float(hour) * 3600.0f;
    for (const HourBlock& block : blocks) {
        if (block.Hour.seconds == wanted)
            return &block;
        // The blocks are expected in rising order. For hour 5 (18000) with blocks at 14400 and
        // 21600, the second one ends the search with nothing found.
        if (block.Hour.seconds > wanted)
            return nullptr;
    }
    return nullptr;
}

// What the playout system says about an audio reference: its description and length, or
// nothing when it holds no such item. Asked once per reference and run.
struct AudioItem {
    QString title;
    // In seconds and never below 0; an item held with no positive Extro has 0, which the examiner
    // reports like an absent one.
    double length = 0;
};

class AudioLookup {
public:
    // The pointer is borrowed from State(), so the primary playout system must stay in place while
    // the lookup is used. The lookup is active only when playout timing is on, a system exists and
    // it can read audio.
    AudioLookup()
    {
        const auto& primary = State().PrimaryPlayoutSystem;
        m_system = primary.get();
        m_active = State().UsePlayoutTiming && m_system && (m_system->AudioFlags() & afReadableAudio) != 0;
    }
    bool Active() const { return m_active; }

    // Uses m_system unchecked, so Active() must be true before a call. A "not held" answer is
    // stored as an empty optional and is not asked again either. The returned reference stays
    // valid through later calls, because a std::map does not move its elements when it grows.
    const std::optional<AudioItem>& Find(const QString& reference)
    {
        auto found = m_items.find(reference);
        if (found != m_items.end())
            return found->second;
        std::optional<AudioItem> answer;
        if (std::shared_ptr<clsHardDiskItem> item = m_system->GetHardDiskItem(reference, hitNonSpecific, false))
            answer = AudioItem{item->Description(1), GeneralFunctions::MaxDouble(0, item->Extro)};
        return m_items.emplace(reference, answer).first->second;
    }

private:
    iPlayoutSystem* m_system = nullptr;
    bool m_active = false;
    std::map<QString, std::optional<AudioItem>> m_items;
};

// The database's cursors the report seeks (private copies, each on its Main index).
struct Cards {
    jet::RecordsetPtr songs;
    jet::RecordsetPtr titles;
    jet::RecordsetPtr links;
};

jet::RecordsetPtr onMain(const jet::RecordsetPtr& cursor)
{
    if (!cursor)
        vbrt::Raise(vbrt::errObjectNotSet);
    // A seek moves the cursor it is made on; the clone keeps the program's own cursor where it
    // was.
    jet::RecordsetPtr copy = cursor->Clone();
    copy->SetIndex(QStringLiteral("Main"));
    return copy;
}

// The card's audio reference and length replace the entry's where they are set.
void takeCardValues(const QVariant& hdReference, const QVariant& extro, const QVariant& cardLength, QString& reference,
                    double& length)
{
    // An invalid value leaves the entry's own in place, while a valid but empty reference replaces
    // it. For the length, Extro wins when above 0, then Length whatever its value: Extro 0 with
    // Length 215.5 gives 215.5, and with neither valid the log's length stays.
    if (hdReference.isValid())
        reference = hdReference.toString();
    if (extro.isValid() && extro.toDouble() > 0)
        length = extro.toDouble();
    else if (cardLength.isValid())
        length = cardLength.toDouble();
}

// The cursor form of takeCardValues; the card must stand on the record a successful Seek found.
void takeCard(const jet::Recordset& card, QString& reference, double& length)
{
    takeCardValues(card.Value(QStringLiteral("HDReference")), card.Value(QStringLiteral("Extro")),
                   card.Value(QStringLiteral("Length")), reference, length);
}

// A card found by its number through a statement kept for the report, reading only the fields
// the report takes, as the card cursor's seek on its Main index gives them (the row of least
// rowid with the number). It stands in for the seek only where it reads what the seek would: an
// SQLite station whose table has a whole-number key as its Main index and fields of plain types;
// a value stored as another kind than its field's, or a failing read, leaves the look-up to the
// cursor.
class KeptCard {
public:
    // Missing is a definite answer, that no row has the number. ByCursor is no answer at all, and
    // the caller must then seek.
    enum class Read { Found, Missing, ByCursor };

    // Decides once whether the statement can stand in for the cursor. m_usable is set as the last
    // step, so an early return, an unfit table or a raised error leaves the object answering
    // ByCursor to each read.
    KeptCard(const jet::Database* engine, const QString& table, const QString& key, const QStringList& fields)
    {
        if (!engine || engine->Kind() != jet::DatabaseKind::SQLite)
            return;
        // An error caught here is not the caller's concern, so the program-wide error record is
        // put back as it was before the attempt.
        const vbrt::ErrObject pending = vbrt::Err();
        try {
            const jet::TableDef def = engine->GetTableDef(table);
            const jet::Index* main = def.findIndex(QStringLiteral("Main"));
            const jet::Field* keyField = def.findField(key);
            // The Main index must consist of the key alone, ascending, and the key must be a
            // dbLong; otherwise the first row by key and rowid need not be the one a seek finds.
            bool fits = main && main->Fields.size() == 1 && !main->Fields[0].Descending &&
                        jet::SameName(main->Fields[0].Name, key) && keyField && keyField->Type == jet::dbLong;
            for (const QString& name : fields) {
                const jet::Field* field = def.findField(name);
                fits = fits && field && plainType(field->Type);
                if (!fits)
                    break;
                // The types are gathered in the order of the field list, which is also the order
                // of the selected columns and of value().
                m_types.push_back(field->Type);
            }
            if (fits) {
                // For the titles this becomes SELECT ItemTitle FROM "SongTitles" WHERE TitleNumber
                // = ?1 ORDER BY TitleNumber, rowid LIMIT 1. With duplicate numbers the lowest
                // rowid is taken.
                m_row = const_cast<jet::Database*>(engine)->Prepare(
                    QStringLiteral("SELECT %1 FROM \"%2\" WHERE %3 = ?1 ORDER BY %3, rowid LIMIT 1")
                        .arg(fields.join(QStringLiteral(", ")), table, key));
                m_values.resize(m_types.size());
                m_usable = true;
            }
        } catch (const vbrt::VbError&) {
            m_usable = false;
        }
        vbrt::Err() = pending;
    }

    // Looks up one number and fills m_values, overwriting those of the read before.
    Read read(qint64 key)
    {
        if (!m_usable)
            return Read::ByCursor;
        // Stays Missing when Step gives no row.
        Read result = Read::Missing;
        const bool read = jet::UsedQuietly(m_row, [&] {
            m_row.Bind(1, key);
            if (m_row.Step()) {
                result = Read::Found;
                for (size_t i = 0; i < m_types.size(); ++i) {
                    // One value that cannot be given as the cursor would give it rejects the whole
                    // row; m_values is then only partly filled and must not be used.
                    if (!Sonavel_LogFiles::CardValueAsRead(m_types[i], m_row.Column(int(i)), m_values[i])) {
                        result = Read::ByCursor;
                        break;
                    }
                }
            }
        });
        // A failed read is not taken for a missing card, which would count an item as unscheduled;
        // it goes to the cursor.
        return read ? result : Read::ByCursor;
    }

    // The index is the field's place in the list given to the constructor. The value is meaningful
    // only after read returned Found, and the reference shows new content after the next read.
    const QVariant& value(int field) const { return m_values[size_t(field)]; }

private:
    // A field type whose stored value CardValueAsRead gives as the cursor would.
    static bool plainType(int type)
    {
        // One field of another type is enough to send the look-ups in that table to the cursor.
        return type == jet::dbText || type == jet::dbMemo || type == jet::dbSingle || type == jet::dbDouble ||
               Sonavel_LogFiles::IsWholeNumberType(type);
    }

    bool m_usable = false;
    std::vector<int> m_types;
    jet::Statement m_row;
    std::vector<QVariant> m_values;
};

// The kept reads of the report's cards: a song's reference, lengths and title number, a link's
// reference, lengths and title, a title's text.
struct KeptCards {
    // The order of the fields is relied on by number in keptLink and keptSong: 0 is HDReference, 1
    // Extro, 2 Length and 3 the title number or title. A change here has to be made there too.
    explicit KeptCards(const jet::Database* engine)
        : songs(engine, QStringLiteral("Songs"), QStringLiteral("ItemNumber"),
                {QStringLiteral("HDReference"), QStringLiteral("Extro"), QStringLiteral("Length"),
                 QStringLiteral("TitleNumber")}),
          links(engine, QStringLiteral("Links"), QStringLiteral("ItemNumber"),
                {QStringLiteral("HDReference"), QStringLiteral("Extro"), QStringLiteral("Length"),
                 QStringLiteral("ItemTitle")}),
          titles(engine, QStringLiteral("SongTitles"), QStringLiteral("TitleNumber"), {QStringLiteral("ItemTitle")})
    {
    }
    KeptCard songs;
    KeptCard links;
    KeptCard titles;
};

// Turns the entries of one hour into warning lines. It keeps references to the request, cards and
// lookups, so these must outlive it; nothing is carried from one hour to the next except what the
// lookups remember.
class HourExaminer {
public:
    HourExaminer(const ScheduleWarningsRequest& request, Cards& cards, KeptCards& kept, AudioLookup& audio,
                 QString cartWord)
        : m_request(request), m_cards(cards), m_kept(kept), m_audio(audio), m_cartWord(std::move(cartWord))
    {
    }

    // The reasons of a scheduled hour of a day whose entries are given.
    QStringList Examine(const std::vector<LogEntry>& entries, const std::vector<HourBlock>& blocks, int hour)
    {
        // Lines about single entries come first, in log order, then the counts of missing songs
        // and links, and last the hour's length.
        QStringList reasons;
        double total = 0;
        int32_t songsMissing = 0;
        int32_t linksMissing = 0;
        // An hour without a block in the log keeps a total of 0, so it is reported as too short
        // whenever the minimum is above 0.
        if (const HourBlock* block = findHour(blocks, hour)) {
            const float hourStart = float(hour) * 3600.0f;
            for (size_t i = block->First; i < entries.size(); ++i) {
                const LogEntry& entry = entries[i];
                // Only a later Hour Start ends the hour; a repeated one for the same hour is
                // passed through and the entries after it still count.
                if (entry.Kind == kEntryHourStart && entry.Hour.seconds > hourStart)
                    break;
                total += entryLength(entry, reasons, songsMissing, linksMissing);
            }
        }
        // One missing song gives "There is 1 unscheduled Song", two give "There are 2 unscheduled
        // Songs".
        if (songsMissing > 0)
            reasons.append(QStringLiteral("There ") +
                           (songsMissing == 1 ? QStringLiteral("is ") : QStringLiteral("are ")) +
                           QString::number(songsMissing) + QStringLiteral(" unscheduled Song") +
                           (songsMissing > 1 ? QStringLiteral("s") : QString()));
        if (linksMissing > 0)
            reasons.append(QStringLiteral("There ") +
                           (linksMissing == 1 ? QStringLiteral("is ") : QStringLiteral("are ")) +
                           QString::number(linksMissing) + QStringLiteral(" unscheduled Link") +
                           (linksMissing > 1 ? QStringLiteral("s") : QString()));
        // A total equal to the minimum passes: with a minimum of 3600, 3599 seconds is reported
        // and 3600 is not.
        if (total < m_request.minimumHourLength)
            reasons.append(QStringLiteral("Hour only has ") + GeneralFunctions::SecondsToTimeText(total, 12) +
                           QStringLiteral(" hours:mins:secs"));
        return reasons;
    }

private:
    // A link's card through the kept read; false when the cursor is to find it.
    bool keptLink(int32_t number, QString& reference, double& length, QString& title, int32_t& linksMissing)
    {
        // Returns true also for a missing card, as that settles the question. On false nothing has
        // been changed or counted, so the cursor path starts from the entry's own values and does
        // not count twice.
        const KeptCard::Read card = m_kept.links.read(number);
        if (card == KeptCard::Read::ByCursor)
            return false;
        if (card == KeptCard::Read::Missing) {
            ++linksMissing;
            return true;
        }
        takeCardValues(m_kept.links.value(0), m_kept.links.value(1), m_kept.links.value(2), reference, length);
        const QVariant& name = m_kept.links.value(3);
        title = name.isValid() ? name.toString() : QStringLiteral("Link ") + QString::number(number);
        return true;
    }

    // A song's card and title through the kept reads; false when the cursors are to find them.
    bool keptSong(int32_t number, QString& reference, double& length, QString& title, int32_t& songsMissing)
    {
        const KeptCard::Read card = m_kept.songs.read(number);
        if (card == KeptCard::Read::ByCursor)
            return false;
        if (card == KeptCard::Read::Missing) {
            ++songsMissing;
            return true;
        }
        const QVariant& titleNumber = m_kept.songs.value(3);
        // A song without a title number is looked up under 0, as in the cursor path. A key that is
        // not a plain int is left to the cursor.
        const QVariant titleKey = titleNumber.isValid() ? titleNumber : QVariant(0);
        if (titleKey.typeId() != QMetaType::Int)
            return false;
        // The title is read before any output is set, so a ByCursor answer here can still hand the
        // whole song over untouched. The song's values survive this read because titles keep their
        // own.
        const KeptCard::Read name = m_kept.titles.read(titleKey.toInt());
        if (name == KeptCard::Read::ByCursor)
            return false;
        takeCardValues(m_kept.songs.value(0), m_kept.songs.value(1), m_kept.songs.value(2), reference, length);
        // With no title row the title stays empty, and the playout system's description may fill
        // it later; a row without text gives "Song " and the number.
        if (name == KeptCard::Read::Found) {
            const QVariant& text = m_kept.titles.value(0);
            title = text.isValid() ? text.toString() : QStringLiteral("Song ") + QString::number(number);
        }
        return true;
    }

    // Handles one entry: its lines go into reasons; returns what it adds to the hour's length.
    double entryLength(const LogEntry& entry, QStringList& reasons, int32_t& songsMissing, int32_t& linksMissing)
    {
        // Starts from what the log holds. When no card is found these values stay, so a missing
        // song or link still adds the log's length unless the audio look-up replaces it.
        QString reference = entry.Text.Raw();
        double length = entry.Length;
        QString check;
        QString title;
        bool emptyBreak = false;
        // Rounded to the nearest whole number, not cut off: 41.9999 looks up card 42.
        const auto itemNumber = static_cast<int32_t>(std::lround(entry.Number));
        switch (entry.Kind) {
        case kCart:
        case kSplitHardDisk:
            if (present(reference))
                check = reference;
            break;
        case kEntryLink:
            // The cursor is moved only when the kept read gave no answer; both ways fill the same
            // variables.
            if (!keptLink(itemNumber, reference, length, title, linksMissing)) {
                m_cards.links->Seek(QStringLiteral("="), {itemNumber});
                if (m_cards.links->NoMatch()) {
                    ++linksMissing;
                } else {
                    takeCard(*m_cards.links, reference, length);
                    const QVariant name = m_cards.links->Value(QStringLiteral("ItemTitle"));
                    title = name.isValid() ? name.toString() : QStringLiteral("Link ") + QString::number(itemNumber);
                }
            }
            if (present(reference))
                check = reference;
            break;
        case kEntrySong:
            // The same two steps as for a link, with a second look-up for the title, which a
            // song's card holds only by number.
            if (!keptSong(itemNumber, reference, length, title, songsMissing)) {
                m_cards.songs->Seek(QStringLiteral("="), {itemNumber});
                if (m_cards.songs->NoMatch()) {
                    ++songsMissing;
                } else {
                    takeCard(*m_cards.songs, reference, length);
                    const QVariant titleNumber = m_cards.songs->Value(QStringLiteral("TitleNumber"));
                    m_cards.titles->Seek(QStringLiteral("="), {titleNumber.isValid() ? titleNumber : QVariant(0)});
                    if (!m_cards.titles->NoMatch()) {
                        const QVariant name = m_cards.titles->Value(QStringLiteral("ItemTitle"));
                        title =
                            name.isValid() ? name.toString() : QStringLiteral("Song ") + QString::number(itemNumber);
                    }
                }
            }
            if (present(reference))
                check = reference;
            break;
        case kAdvertBreak:
            // A text of nothing but blanks (or never set) holds no item.
            if (entry.Text.Trimmed().isEmpty())
                emptyBreak = true;
            else
                check = reference;
            break;
        // Judged by the first character alone, unlike the plain break above, where text after
        // leading blanks still counts as an item.
        case kSplitAdvertBreak:
            if (present(reference))
                check = reference;
            else
                emptyBreak = true;
            break;
        case kEntryHourStart:
            // A year of 0, or a negative one other than -1, adds no line.
            if (entry.Year > 0)
                reasons.append(QStringLiteral("'Ask Year' Songs were taken from ") + QString::number(entry.Year));
            else if (entry.Year == -1)
                reasons.append(QStringLiteral("No year was given for 'Ask Year' songs"));
            break;
        default:
            break;
        }
        // The trimmed text is both the look-up key and what the warning shows.
        check = GeneralFunctions::TrimWhitespace(check, true, true);
        // When the look-up is active, the playout system's length replaces that of the log or
        // card, even when it is shorter.
        if (m_audio.Active() && !check.isEmpty()) {
            const std::optional<AudioItem>& item = m_audio.Find(check);
            if (!item) {
                length = 0;
            } else {
                // A title from the card is preferred; the playout system's serves for entries that
                // have none, such as carts.
                if (title.isEmpty())
                    title = item->title;
                length = item->length;
            }
            // Covers an item not held and one held with no length. With the word "Cart", reference
            // 1234 and title Jingle the line reads "Cart 1234 (Jingle) is scheduled to play but is
            // missing"; without a title the brackets are left out.
            if (length <= 0)
                reasons.append(m_cartWord + QLatin1Char(' ') + check +
                               (title.isEmpty() ? QString() : QStringLiteral(" (") + title + QLatin1Char(')')) +
                               QStringLiteral(" is scheduled to play but is missing"));
        }
        // An empty break has nothing to look up, so length is still the log's. A break of 180
        // seconds adds 180 when breaks are assumed full and 0 when not.
        if (emptyBreak && !m_request.assumeAdBreaksFull)
            return 0;
        return length;
    }

    const ScheduleWarningsRequest& m_request;
    Cards& m_cards;
    KeptCards& m_kept;
    AudioLookup& m_audio;
    QString m_cartWord;
};

} // namespace

// Shows both moments as they were given, although the report examines whole hours around them.
QString ScheduleWarningsDescription(const DateTimePair& start, const DateTimePair& end, bool assumeAdBreaksFull)
{
    return QStringLiteral("For ") + vbrt::FormatDate(start.day, QStringLiteral("dddddd")) + QLatin1Char(' ') +
           GeneralFunctions::SecondsToTimeText(start.seconds, 4) + QStringLiteral(" to ") +
           vbrt::FormatDate(end.day, QStringLiteral("dddddd")) + QLatin1Char(' ') +
           GeneralFunctions::SecondsToTimeText(end.seconds, 14) +
           (assumeAdBreaksFull ? QStringLiteral(" - assuming ad breaks full")
                               : QStringLiteral(" - assuming ad breaks empty"));
}

// Walks the days from start to end, both included, and returns the hours in time order. A start
// day after the end day gives an empty result. A missing database or card cursor is raised before
// any hour is examined.
ScheduleWarnings CollectScheduleWarnings(const ScheduleWarningsRequest& request)
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    // Every read of the report in one read of the database.
    const jet::HeldReads heldReads(database->SVDatabase.get());
    jet::RecordsetPtr weeks = database->SVDatabase->OpenTable(QStringLiteral("ScheduleHistory"));
    weeks->SetIndex(QStringLiteral("Main"));
    Cards cards{onMain(database->tbSongs), onMain(database->tbSongTitles), onMain(database->tbLinks)};
    // Prepared once here and reused for each entry of the run.
    KeptCards kept(database->SVDatabase.get());
    AudioLookup audio;
    const QString cartWord = State().EntryTypeNames[kCart].LongCaption;
    HourExaminer examiner(request, cards, kept, audio, cartWord);

    ScheduleWarnings result;
    for (int32_t day = request.start.day; day <= request.end.day; ++day) {
        // The hours holding the two moments are examined whole: a start at 5400 seconds begins
        // with hour 1, and an end at exactly 36000 still includes hour 10.
        const int first = day == request.start.day ? int(request.start.seconds / 3600) : 0;
        const int last = day == request.end.day ? int(request.end.seconds / 3600) : 23;
        weeks->Seek(QStringLiteral("="), {GeneralFunctions::GetWeekNumber(day)});
        QString status;
        // A week without a record leaves the status empty, which makes its hours "Not Scheduled".
        if (!weeks->NoMatch())
            status = weeks->Value(QStringLiteral("SCheduled")).toString();
        // Padding lets a short or empty status be read at any hour of the week; the added blanks
        // count as not scheduled.
        status = GeneralFunctions::PadRight(status, kHoursOfWeek, QStringLiteral(" "));

        // The log is read at most once a day, and not at all when none of the day's hours in the
        // range is marked as scheduled.
        bool read = false;
        std::vector<LogEntry> entries;
        std::vector<HourBlock> blocks;
        // Keeps the hours within 0 to 23: an end of 86400 seconds would give hour 24 and stops at
        // 23.
        for (int hour = std::max(0, first); hour <= std::min(23, last); ++hour) {
            WarningHour warning{day, static_cast<int16_t>(hour), {}};
            const int position = GeneralFunctions::GetHourOfWeek(day, static_cast<int16_t>(hour));
            const QString mark = position >= 0 && position < status.size() ? QString(status.at(position)) : QString();
            // Val gives 0 for a blank, for an empty text and for a character that is no digit, so
            // only a digit from 1 to 9 marks the hour as scheduled.
            if (vbrt::Val(mark) == 0) {
                warning.reasons.append(QStringLiteral("Not Scheduled"));
            } else {
                if (!read) {
                    // Set before the read, so a log that fails is not tried again for the day's
                    // other hours.
                    read = true;
                    int32_t error = 0;
                    const QString path = Sonavel_LogFiles::GetLogFilePath(day, QStringLiteral("LOG"));
                    Sonavel_LogFiles::DayLogContents contents = Sonavel_LogFiles::ReadDayLog(path, &error);
                    // Errors 53 and 76 do not put the day on the unreadable list. After any error
                    // the hours are still examined, with whatever entries came back.
                    if (error != 0 && error != 53 && error != 76)
                        result.unreadableDays.push_back(day);
                    entries = std::move(contents.Entries);
                    // The blocks hold positions in entries, so they are built after the move and
                    // the two must be replaced together.
                    blocks = Sonavel_LogFiles::IndexHours(entries);
                }
                warning.reasons = examiner.Examine(entries, blocks, hour);
            }
            // An hour with nothing to report is left out of the result.
            if (!warning.reasons.isEmpty())
                result.hours.push_back(std::move(warning));
        }
    }
    return result;
}

} // namespace reports
