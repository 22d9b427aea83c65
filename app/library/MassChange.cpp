// The mass change of songs and links: the checks before the run, the run over the items in
// savepoints and groups, and what follows each group's commit.

#include "app/library/MassChange.h"

#include "app/common/ProgramState.h"
#include "app/common/ResultsItemKey.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/common/progress.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseImport.h"
#include "app/library/CardValues.h"
#include "app/library/ItemCardEncodings.h"
#include "app/library/ItemKind.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A stored pattern is seven days of 24 characters laid end to end, 168 in all.
constexpr int kPatternLength = 7 * 24;
// One day without restrictions. The letter at index h stands for hour h, so hour 0 is A and hour 5
// is F.
const QString kAllHours = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");

const ItemKind& namesOf(MassChangeKind kind)
{
    return kind == MassChangeKind::Links ? ItemKind::Links() : ItemKind::Songs();
}

double numeric(const QString& text)
{
    return CardValues::NumericValue(text);
}

// A box's number as the whole number its field stores (rounded, halves to the even one).
double whole(const QString& text)
{
    // 2.5 gives 2 and 3.5 gives 4. refusedNumber rounds the same way, so the value it checks is
    // the value that is stored.
    return vbrt::RoundHalfEven(numeric(text));
}

QString failureText(int32_t number, const QString& description)
{
    return QStringLiteral("error %1: %2").arg(number).arg(description);
}

// The range a whole-number field holds.
std::pair<double, double> rangeOf(const jet::Field& field)
{
    // Types outside the list get the full range of a double, so refusedNumber lets their values
    // pass. The single type uses the negated maximum because min() of a floating type is its
    // smallest positive normal number, not its lowest.
    switch (field.Type) {
    case jet::dbByte:
        return {0, 255};
    case jet::dbInteger:
        return {std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
    case jet::dbLong:
        return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    case jet::dbSingle:
        return {-double(std::numeric_limits<float>::max()), double(std::numeric_limits<float>::max())};
    default:
        return {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    }
}

// The characters a text field holds; 0 for no limit (a memo).
int sizeOf(const jet::Field& field)
{
    if (field.Type == jet::dbMemo)
        return 0;
    // A text field that reports no size is taken to hold 255 characters. Types that are neither
    // text nor memo fall through to 0, which refusedText treats as no limit.
    if (field.Type == jet::dbText)
        return field.Size > 0 ? field.Size : 255;
    return 0;
}

QString hoursOfDay(const QString& pattern, int day)
{
    // The day counts from 0 here: day 0 takes characters 0 to 23, day 6 takes 144 to 167. mid()
    // returns a shorter or empty text beyond the end without failing, so the full length has to be
    // checked beforehand, as refusedHourPattern does.
    return pattern.mid(day * 24, 24);
}

} // namespace

// ---- Selected items and the question --------------------------------------------------------------

MassChange::MassChange(clsSVDatabase& database, MassChangeKind kind) : m_db(database), m_kind(kind)
{
}

std::vector<int32_t> MassChange::SelectedItems(MassChangeKind kind, const std::vector<std::pair<QString, bool>>& rows)
{
    // The first letter of a row's key tells songs from links, in either case, so a list that mixes
    // both yields numbers of the wanted kind only. The rows' order is kept and duplicates are not
    // removed.
    const QChar letter = kind == MassChangeKind::Links ? u'l' : u's';
    std::vector<int32_t> numbers;
    for (const auto& [key, selected] : rows) {
        if (!selected || key.isEmpty() || key.at(0).toLower() != letter)
            continue;
        const int32_t number = ResultsItemNumber(key);
        if (number > 0)
            numbers.push_back(number);
    }
    return numbers;
}

QString MassChange::ConfirmationText(const MassChangeFields& fields, const QString& cartWord) const
{
    const bool links = m_kind == MassChangeKind::Links;
    // Only a ticked reference with text in it gets this question. A ticked but blank one, which
    // clears the field on the items, falls through to the general question.
    if (fields.HDReference && !fields.HDReference->trimmed().isEmpty())
        return QStringLiteral("Are you sure you want to set the same ") + cartWord +
               (links ? QStringLiteral(" on all the selected Links?") : QStringLiteral(" on all the selected songs?"));
    return links ? QStringLiteral("Are you sure you want to Mass Change all the selected Links?")
                 : QStringLiteral("Are you sure you want to Mass Change all the selected Songs?");
}

// ---- The checks -------------------------------------------------------------------------------------

namespace {

// The box is the name of the control the refusal concerns; an empty name means that no single
// control is at fault.
std::optional<MassChangeRefusal> refuse(const QString& text, const char* box)
{
    return MassChangeRefusal{text, QString::fromLatin1(box)};
}

// The refusals of the ticked values themselves, in the order of the windows' messages.
std::optional<MassChangeRefusal> refusedChoice(const MassChangeFields& f, const ItemKind& n, bool links)
{
    // Throughout these checks an optional without a value is a box that was not ticked. Together
    // the three would put every selected item at the same place on the same media, so the
    // combination is refused whatever the values; any two of them pass.
    if (f.Media && f.ItemNumber && f.TrackNumber)
        return refuse(QStringLiteral("You cannot set the Media, Item Number and Track Number on all tracks to the same "
                                     "thing"),
                      "chkMedia");
    // A negative number stands for a list without a chosen entry, while 0 is accepted as a choice.
    // refusedCollection also relies on the category being 0 or more by the time it runs.
    if (f.Category && *f.Category < 0)
        return refuse(QStringLiteral("You must choose a Category for this ") + n.ForThis, "comboCategory");
    if (f.Type && *f.Type < 0)
        return refuse(QStringLiteral("You must choose a Type for this ") + n.ForThis, "ComboType");
    if (f.Media && *f.Media < 0)
        return refuse(QStringLiteral("You must choose a Media for this ") + n.ForThis, "comboMedia");
    // Text without a leading number counts as 0, so a blank box is refused here too. Writing the
    // test as "not greater than 0" covers zero, negative and blank input in one condition.
    if (f.ItemNumber && !(numeric(*f.ItemNumber) > 0))
        return refuse(QStringLiteral("You must enter an Item number"), "txtItemNumber");
    if (f.TrackNumber && !(numeric(*f.TrackNumber) > 0))
        return refuse(QStringLiteral("You must enter a Track number"), "txtTrackNumber");
    if (f.Title && f.Title->trimmed().isEmpty())
        return refuse(links ? QStringLiteral("You cannot remove the Title from Links")
                            : QStringLiteral("You cannot remove the Title from songs"),
                      links ? "txtLinkTitle" : "comboSongTitle");
    // Only the first artist is compulsory. A ticked but blank second or third artist is allowed
    // and clears that artist, because lookUpNames leaves its number at 0 and setNamesAndMedia
    // stores that 0.
    if (!links && f.Artists[0] && f.Artists[0]->trimmed().isEmpty())
        return refuse(QStringLiteral("You cannot remove the Primary Artist from songs"), "comboArtist1");
    if (f.Throw && (!(numeric(*f.Throw) > 0) || numeric(*f.Throw) > 100))
        return refuse(QStringLiteral("You must have a 'Throw' from 1 to 100"), "txtThrow");
    return std::nullopt;
}

// A text longer than the field that stores it (looked-up names count trimmed, as they are stored).
std::optional<MassChangeRefusal> refusedText(jet::Database& db, const jet::TableDef& items, const MassChangeFields& f,
                                             const ItemKind& n, bool links, const std::optional<QString>& collection)
{
    // One text to measure against the field that stores it. The value is a pointer to the optional
    // in the caller's fields, so nothing is copied and an unticked box is recognised when the loop
    // reaches it.
    struct TextBox {
        const std::optional<QString>* value;
        QString table;
        const char* column;
        const char* box;
        const char* caption;
    };
    const QString titles = QStringLiteral("SongTitles");
    const QString artists = QStringLiteral("Artists");
    std::vector<TextBox> texts = {
        {&f.OtherLocations, n.Table, "OtherLocations", "txtOtherLocations", "Alt Loc."},
        {&f.HDReference, n.Table, "HDReference", "txtHDRef", "HD Reference:"},
        {&f.WebNotes, n.Table, "WebNotes", "txtWebNotes", "Web Notes:"},
        {&f.MusicTitle, n.Table, "MusicTitle", "txtMusicTitle", "Music (Item) Title:"},
        {&f.Performer, n.Table, "Performer", "txtPerformer", "Performer"},
        {&f.RecordingNumber, n.Table, "RecordingNumber", "txtRecordNumber", "Record(ing) No:"},
        {&f.RecordLabel, n.Table, "RecordLabel", "txtRecordLabel", "Record Label:"},
        {&f.Composer, n.Table, "Composer", "txtComposer", "Composer/Arranger:"},
        {&f.Publisher, n.Table, "Publisher", "txtPublisher", "Publisher"},
        {&f.Promoter, n.Table, "Promoter", "txtPromoter", "Promoter:"},
    };
    // A link keeps its title in its own row, whereas a song's row holds only numbers for title and
    // artists. The song texts are therefore measured against the name columns of SongTitles and
    // Artists, where lookUp would add them.
    if (links) {
        texts.push_back({&f.Title, n.Table, "ItemTitle", "txtLinkTitle", "Title"});
        texts.push_back({&f.OtherInformation, n.Table, "OtherInformation", "txtOtherInformation", "Other"});
    } else {
        texts.push_back({&f.Title, titles, "ItemTitle", "comboSongTitle", "Title"});
        texts.push_back({&f.Artists[0], artists, "ArtistName", "comboArtist1", "Artist 1"});
        texts.push_back({&f.Artists[1], artists, "ArtistName", "comboArtist2", "Artist 2"});
        texts.push_back({&f.Artists[2], artists, "ArtistName", "comboArtist3", "Artist 3"});
        texts.push_back({&f.OtherArtists, n.Table, "OtherArtists", "txtOtherArtists", "Others"});
    }
    texts.push_back({&collection, n.CollectionsTable, "CollectionName", "comboCollection", "Collection"});
    for (const TextBox& box : texts) {
        if (!*box.value)
            continue;
        // The item table's definition was read once by Check and is reused; only the look-up
        // tables are fetched, at the box that needs them.
        const jet::TableDef def = box.table == n.Table ? items : db.GetTableDef(box.table);
        const jet::Field* field = def.findField(QString::fromLatin1(box.column));
        // A column the station's table does not have gives no limit to measure against, so its box
        // is passed over.
        if (!field)
            continue;
        // Looked-up names are stored trimmed; other texts as typed.
        const bool trimmed = box.table != n.Table;
        // Trailing spaces count against an item's own field but not against a looked-up name:
        // "Blue" followed by two spaces measures 6 for a link's title and 4 for a song's.
        const qsizetype length = trimmed ? (*box.value)->trimmed().size() : (*box.value)->size();
        const int size = sizeOf(*field);
        if (size > 0 && length > size)
            return refuse(QStringLiteral("The text in the \"%1\" box is %2 characters long; the field holds at "
                                         "most %3.")
                              .arg(QString::fromLatin1(box.caption))
                              .arg(length)
                              .arg(size),
                          box.box);
    }
    return std::nullopt;
}

// A number outside the range of the whole-number field that stores it.
std::optional<MassChangeRefusal> refusedNumber(const jet::TableDef& items, const MassChangeFields& f, bool links)
{
    struct NumberBox {
        const std::optional<QString>* value;
        const char* column;
        const char* box;
        const char* caption;
        // Converts the box's unit into the stored one: 60 turns hours into minutes, 1 leaves the
        // number as typed.
        double factor;
    };
    std::vector<NumberBox> numbers = {
        {&f.ItemNumber, "MediaItemNumber", "txtItemNumber", "Item Number", 1},
        {&f.TrackNumber, "MediaTrackNumber", "txtTrackNumber", "Track Number", 1},
        {&f.Throw, "Throw", "txtThrow", "Sch. Throw", 1},
    };
    if (!links) {
        numbers.push_back({&f.Year, "Year", "txtYear", "Year", 1});
        numbers.push_back({&f.BPM, "BPM", "txtBPM", "BPM", 1});
    }
    // Has to live as long as the list below, which keeps its address. It stays empty for links and
    // for a separation that is being switched off, and the loop then skips its entry.
    std::optional<QString> separation;
    if (!links && f.SeparationOverride && f.SeparationOverride->Override)
        separation = f.SeparationOverride->HoursText;
    numbers.push_back({&separation, "SeparationOverride", "txtSeparationOverride", "hours", 60});
    for (const NumberBox& box : numbers) {
        if (!*box.value)
            continue;
        const jet::Field* field = items.findField(QString::fromLatin1(box.column));
        if (!field)
            continue;
        const auto [low, high] = rangeOf(*field);
        // Scaled and rounded before comparing, as the run does before storing. If the separation
        // field is a 16-bit integer, 546.1 hours give 32766 minutes and pass, while 546.2 give
        // 32772 and exceed 32767.
        const double value = vbrt::RoundHalfEven(numeric(**box.value) * box.factor);
        if (value < low || value > high)
            return refuse(QStringLiteral("The number in the \"%1\" box is too large for the field that holds it.")
                              .arg(QString::fromLatin1(box.caption)),
                          box.box);
    }
    return std::nullopt;
}

// A named hour pattern must be stored in full: an empty text would bar every hour.
std::optional<MassChangeRefusal> refusedHourPattern(clsSVDatabase& database, const MassChangeFields& f)
{
    // An empty pattern name means "clear the restrictions". prepare fills in all hours for it
    // without reading a setting, so there is nothing to verify.
    if (!f.HourPattern || f.HourPattern->isEmpty())
        return std::nullopt;
    const QString pattern = DAO_DatabaseFunctions::GetDatabaseSetting(database.tbSVSettings,
                                                                      QStringLiteral("HR.") + *f.HourPattern, QString())
                                .toString();
    // A setting that no longer exists comes back as the empty default, so a deleted pattern is
    // refused here as well as a shortened one.
    if (pattern.size() < kPatternLength)
        return refuse(QStringLiteral("The hour restriction pattern \"%1\" is no longer stored in full. Load "
                                     "another pattern, or clear the hour restrictions.")
                          .arg(*f.HourPattern),
                      "lblHourRestrictionsTitle");
    return std::nullopt;
}

// An existing collection of that name must be of the chosen category (every item gets it); the
// refusal names the first of the items that exists.
std::optional<MassChangeRefusal> refusedCollection(clsSVDatabase& database, const ItemKind& n,
                                                   const QString& collection, int32_t category,
                                                   const std::vector<int32_t>& itemNumbers)
{
    jet::RecordsetPtr rows = CardValues::OpenTable(database, n.CollectionsTable, QStringLiteral("CollectionName"));
    rows->Seek(QStringLiteral("="), {collection});
    // A collection that does not exist yet passes, because the run creates it in the chosen
    // category. A Null category reads as -1, which cannot match here since refusedChoice has
    // already turned negative categories away.
    if (rows->NoMatch() || CardValues::WholeOr(rows->Value(QStringLiteral("Category")), -1) == category)
        return std::nullopt;
    int32_t first = 0;
    // The selection can name items deleted since it was made. If none of them exists any more, the
    // run has nothing to put into the collection and there is no item to name, so nothing is
    // refused.
    for (int32_t number : itemNumbers) {
        if (CardValues::ItemExists(database, n.Table, number)) {
            first = number;
            break;
        }
    }
    if (first > 0)
        return refuse(n.Word + QStringLiteral(" ") + QString::number(first) +
                          QStringLiteral(" is not in the same Category as the chosen Collection."),
                      "comboCollection");
    return std::nullopt;
}

} // namespace

// Answers the first objection found, or nothing when the run may start. The order goes from the
// ticked values alone to the checks that need the database, so a missing choice is reported even
// when the database is closed.
std::optional<MassChangeRefusal> MassChange::Check(const MassChangeFields& f, const std::vector<int32_t>& itemNumbers)
{
    const ItemKind& n = namesOf(m_kind);
    const bool links = m_kind == MassChangeKind::Links;
    if (std::optional<MassChangeRefusal> refused = refusedChoice(f, n, links))
        return refused;

    // What the fields can hold, from the tables' own definitions.
    jet::Database* db = m_db.SVDatabase.get();
    if (!db || !db->IsOpen())
        return refuse(QStringLiteral("The station's database is not open."), "");
    try {
        const jet::TableDef items = db->GetTableDef(n.Table);
        std::optional<QString> collection;
        // A collection name counts only together with a ticked category, because the run handles
        // collections solely in collectionStep, which it enters for a ticked category. It is
        // trimmed here so that the length check and the search see the name as it will be stored.
        if (f.Category && f.Collection && !f.Collection->trimmed().isEmpty())
            collection = f.Collection->trimmed();
        if (std::optional<MassChangeRefusal> refused = refusedText(*db, items, f, n, links, collection))
            return refused;
        if (std::optional<MassChangeRefusal> refused = refusedNumber(items, f, links))
            return refused;
        if (std::optional<MassChangeRefusal> refused = refusedHourPattern(m_db, f))
            return refused;
        if (collection && f.Category)
            return refusedCollection(m_db, n, *collection, *f.Category, itemNumbers);
    } catch (const vbrt::VbError& e) {
        // The failure becomes a refusal for the caller to show, so the global error state is
        // cleared and does not linger for whoever looks at it next.
        vbrt::Err().Clear();
        return refuse(QStringLiteral("The mass change could not read the station's database (") +
                          failureText(e.number(), e.description()) + QStringLiteral(")."),
                      "");
    }
    return std::nullopt;
}

// ---- The run ----------------------------------------------------------------------------------------

// One run: its prepared values, its look-ups kept for the whole run, the open group.
struct MassChange::Run_ {
    clsSVDatabase& db;
    MassChangeKind kind;
    const ItemKind& names;
    // A reference, not a copy: the fields passed to Run must stay alive and unchanged for the
    // whole run, also because the look-ups are kept on the assumption that the names do not
    // change.
    const MassChangeFields& f;
    bool links;
    MassChangeResult result;

    // Values worked out once.
    QString stampName;
    // Taken once, so all items of a run carry the same moment however long the run takes.
    QVariant stampMoment;
    std::array<QString, 7> hours;
    bool playoutFollows = false;

    // The look-ups, kept for the run; a number found or added, with the item that added it.
    jet::RecordsetPtr items;
    jet::RecordsetPtr titles;
    jet::RecordsetPtr artists;
    jet::RecordsetPtr collections;
    // A number from a look-up table. addedByCurrent is true while the row behind it was added
    // inside the current item's savepoint; undoing that savepoint removes the row, and the kept
    // number must go with it.
    struct Looked {
        int32_t number = 0;
        bool addedByCurrent = false;
    };
    std::optional<Looked> title;
    std::array<std::optional<Looked>, 3> artist;
    std::optional<Looked> collection;

    // The open group: one transaction over the group's items, rolled back unless committed.
    std::optional<jet::Transaction> group;
    // An item that still has to be put into its category's deck. These are collected and placed
    // together just before the group commits, inside the same transaction.
    struct Placement {
        int32_t item;
        int32_t category;
    };
    // A cart whose category is to follow the song's. It waits until the group is committed,
    // because a rollback of the database cannot undo what the playout system has already saved.
    struct CartChange {
        int32_t item;
        QString reference;
        int32_t category;
    };
    std::vector<int32_t> groupItems;
    std::vector<Placement> groupPlacements;
    std::vector<CartChange> groupCarts;
    ProblemList groupProblems; // what the group's items met, listed once the group is stored
    // The last item written successfully; commitGroup names it when the commit fails, since that
    // failure belongs to no single item.
    int32_t lastItem = 0;

    // Null when no progress is shown; events() then returns at once.
    std::unique_ptr<progress> window;
    QElapsedTimer sinceEvents;

    Run_(clsSVDatabase& database, MassChangeKind k, const MassChangeFields& fields)
        : db(database), kind(k), names(namesOf(k)), f(fields), links(k == MassChangeKind::Links)
    {
    }

    jet::Database& engine() { return *db.SVDatabase; }

    // Works out whatever is the same for all items before the first group opens. It may raise, and
    // Run turns that into a stopped run with nothing changed.
    void prepare()
    {
        stampName = CardValues::StampName();
        stampMoment = vbrt::CurrentDateTime();
        if (f.HourPattern) {
            QString pattern;
            if (f.HourPattern->isEmpty()) {
                for (QString& day : hours)
                    day = kAllHours;
            } else {
                pattern = DAO_DatabaseFunctions::GetDatabaseSetting(db.tbSVSettings,
                                                                    QStringLiteral("HR.") + *f.HourPattern, QString())
                              .toString();
                // Check has already refused patterns shorter than 168 characters, so each day
                // receives its full 24.
                for (int d = 0; d < 7; ++d)
                    hours[size_t(d)] = hoursOfDay(pattern, d);
            }
        }
        // Decided once for the run. Carts follow only for songs with a ticked category, when the
        // station's setting asks for it and a primary playout system is present whose flags say
        // that it can save audio items.
        playoutFollows = !links && f.Category && db.ItemsUpdatePlayoutCatOnSave != 0 && State().PrimaryPlayoutSystem &&
                         (State().PrimaryAudioFlags & afSaveableAudio) != 0;
        items = CardValues::OpenTable(db, names.Table, QStringLiteral("Main"));
    }

    // The number of a name in a look-up table, added when it is missing.
    int32_t lookUp(jet::RecordsetPtr& cursor, std::optional<Looked>& kept, const QString& table, const QString& index,
                   const QString& nameColumn, const QString& numberColumn, const QString& name)
    {
        // One slot per name is enough: the ticked name is the same for every item, so the first
        // item pays for the search and the later ones reuse the number. That makes it wrong to
        // call this with another name for the same slot.
        if (kept)
            return kept->number;
        if (!cursor)
            cursor = CardValues::OpenTable(db, table, index);
        cursor->Seek(QStringLiteral("="), {name});
        Looked found;
        if (cursor->NoMatch()) {
            cursor->AddNew();
            cursor->SetValue(nameColumn, name);
            cursor->Update();
            // The new row is searched for again because its number comes from the database and
            // Update does not make an added row the current one. Not finding it raises, which
            // keeps a meaningless number out of the item.
            cursor->Seek(QStringLiteral("="), {name});
            if (cursor->NoMatch())
                vbrt::Raise(jet::errNoCurrentRecord);
            found.number = cursor->Value(numberColumn).toInt();
            found.addedByCurrent = true;
        } else {
            found.number = cursor->Value(numberColumn).toInt();
        }
        // Set last, so a failure in any step above leaves the slot as it was and the next item
        // searches afresh.
        kept = found;
        return found.number;
    }

    // After an item's savepoint: what it added stays (committed) or goes (rolled back).
    void keepLookUps(bool kept)
    {
        // Numbers found in the table, or added by an earlier item whose savepoint was kept, are
        // left alone in both cases. Only one added by the current item changes: it becomes
        // permanent for the run, or is forgotten so that the next item adds the name again.
        auto settle = [kept](std::optional<Looked>& look) {
            if (look && look->addedByCurrent) {
                if (kept)
                    look->addedByCurrent = false;
                else
                    look.reset();
            }
        };
        settle(title);
        for (auto& a : artist)
            settle(a);
        settle(collection);
    }

    bool groupOpen() const { return group.has_value(); }

    void beginGroup()
    {
        // Opens the transaction that encloses the items' savepoints. It can raise; item() catches
        // that and stops the run before anything is written.
        group.emplace(engine());
        // The run's own writes are not counted one by one (each would cost the engine a
        // trigger): the group counts once, so that the next schedule run rebuilds the decks.
        db.CountDeckSourcesWritten();
        groupItems.clear();
        groupPlacements.clear();
        groupCarts.clear();
    }

    void rollbackGroup()
    {
        if (!db.SVDatabase)
            return;
        // Destroying the uncommitted transaction is what rolls it back. The lists are emptied
        // afterwards, so that no placement, cart change or history entry survives for items that
        // were undone.
        group.reset();
        vbrt::Err().Clear();
        groupItems.clear();
        groupPlacements.clear();
        groupCarts.clear();
        groupProblems.Clear();
        // The kept numbers may belong to rows this group added, and addedByCurrent no longer tells
        // which, as each successful item clears it. All of them are therefore dropped.
        title.reset();
        for (auto& a : artist)
            a.reset();
        collection.reset();
        collectDeckReports();
    }

    void collectDeckReports()
    {
        db.ShowPendingDeckReports([this](const QString& text, int32_t itemNumber) {
            // The sign carries the kind of thing reported: 12 is item 12, while -12 is collection
            // 12, which is listed as a collection with its number made positive again.
            if (itemNumber < 0)
                result.Problems.Add(text, links ? ProblemItemKind::LinkCollection : ProblemItemKind::SongCollection,
                                    -itemNumber);
            else
                result.Problems.Add(text, names.ProblemKind, itemNumber);
        });
    }

    // Ends the run and words the reason. The open group is rolled back before the text is built,
    // so the count covers committed groups only: with groups of 50, a failure at the 120th item
    // would report 100 changed.
    void stop(int32_t item, int32_t number, const QString& description)
    {
        // The first reason wins; a later failure while the run is winding down does not replace
        // it.
        if (result.Stopped)
            return;
        result.Stopped = true;
        if (groupOpen())
            rollbackGroup();
        QString text = QStringLiteral("The mass change stopped at %1 %2 (%3).")
                           .arg(names.Word.toLower())
                           .arg(item)
                           .arg(failureText(number, description));
        if (result.Changed == 0)
            text += QStringLiteral(" No %1 were changed.").arg(names.Plural);
        else
            text += QStringLiteral(" %1 %2 are changed; the others are not.").arg(result.Changed).arg(names.Plural);
        result.StoppedText = text;
    }

    // The item's writes inside its savepoint. False when the item does not exist.
    bool writeItem(int32_t number, ProblemList& problems, std::optional<Placement>& placement,
                   std::optional<CartChange>& cart)
    {
        jet::Recordset& row = *items;
        row.Seek(QStringLiteral("="), {number});
        // An item deleted since it was selected is no error. False makes item() pass over it
        // without counting it, listing a problem or writing history.
        if (row.NoMatch())
            return false;
        // These three are read before the edit because the edit overwrites them: setScheduling
        // stores the new category and styles, and setCopyrightAndTimes sets the collection number
        // to 0.
        const int32_t oldCategory = CardValues::WholeOr(row.Value(QStringLiteral("Category")), 0);
        const bool hadCollection = CardValues::WholeOr(row.Value(QStringLiteral("CollectionNumber")), 0) != 0;
        const QVariant storedStyles = links ? QVariant() : row.Value(QStringLiteral("Styles"));

        // Look-ups first, so that the row's edit is not interrupted by other writes.
        const LookedUpNames looked = lookUpNames();
        // Another cursor's write may have moved this one's batch: seek the row again only then.
        if (looked.lookedUpNow)
            row.Seek(QStringLiteral("="), {number});
        row.Edit();
        setNamesAndMedia(row, looked);
        setScheduling(row, storedStyles);
        setCopyrightAndTimes(row);
        const QString reference = CardValues::TextOf(row.Value(QStringLiteral("HDReference")), QString());
        row.Update();
        // Runs after the row's own Update, because the collection and deck routines, and the
        // UPDATE statement for a full collection, write to the database themselves and must not
        // meet a half-finished edit.
        if (f.Category)
            collectionStep(number, oldCategory, hadCollection, reference, problems, placement, cart);
        return true;
    }

    // The numbers of the ticked title and artists (songs), and whether one was looked up now.
    struct LookedUpNames {
        bool lookedUpNow = false;
        int32_t title = 0;
        std::array<int32_t, 3> artists{};
    };
    LookedUpNames lookUpNames()
    {
        LookedUpNames found;
        // A link stores its title as text in its own row and has no artists, so there is nothing
        // to look up.
        if (links)
            return found;
        // Worked out before the calls below fill the slots, otherwise it would be false every
        // time. It is normally true for the first item and false afterwards, which spares the
        // later items a second seek. The index i comes from the element's address, so the lambda
        // has to take it by reference.
        found.lookedUpNow = (f.Title && !title) || std::any_of(f.Artists.begin(), f.Artists.end(),
                                                               [this, &f = f](const std::optional<QString>& a) {
                                                                   const size_t i = size_t(&a - f.Artists.data());
                                                                   return a && !a->trimmed().isEmpty() && !artist[i];
                                                               });
        if (f.Title)
            found.title = lookUp(titles, title, QStringLiteral("SongTitles"), QStringLiteral("ItemTitle"),
                                 QStringLiteral("ItemTitle"), QStringLiteral("TitleNumber"), f.Title->trimmed());
        for (size_t a = 0; a < 3; ++a) {
            // The number stays 0 for a ticked blank artist, and setNamesAndMedia writes that 0,
            // which clears the artist. An unticked one also stays 0 but is not written.
            if (!f.Artists[a] || f.Artists[a]->trimmed().isEmpty())
                continue;
            found.artists[a] =
                lookUp(artists, artist[a], QStringLiteral("Artists"), QStringLiteral("ArtistName"),
                       QStringLiteral("ArtistName"), QStringLiteral("ArtistNumber"), f.Artists[a]->trimmed());
        }
        return found;
    }

    static void set(jet::Recordset& row, const char* column, const QVariant& value)
    {
        row.SetValue(QString::fromLatin1(column), value);
    }

    // The change stamp, the media row, the title, the artists, the year, the kind's own texts, the
    // reference and the BPM.
    void setNamesAndMedia(jet::Recordset& row, const LookedUpNames& looked)
    {
        set(row, "LastEdited", stampName);
        set(row, "LastEditedDate", stampMoment);
        if (f.Media)
            set(row, "Media", *f.Media);
        if (f.ItemNumber)
            set(row, "MediaItemNumber", whole(*f.ItemNumber));
        if (f.TrackNumber)
            set(row, "MediaTrackNumber", whole(*f.TrackNumber));
        // For a song only the title's number goes into the row; the text itself is in SongTitles.
        if (f.Title)
            links ? set(row, "ItemTitle", *f.Title) : set(row, "TitleNumber", looked.title);
        if (!links) {
            static const char* const artistColumns[3] = {"ArtistNumber1", "ArtistNumber2", "ArtistNumber3"};
            for (size_t a = 0; a < 3; ++a)
                if (f.Artists[a])
                    set(row, artistColumns[a], looked.artists[a]);
            if (f.OtherArtists)
                set(row, "OtherArtists", *f.OtherArtists);
            if (f.Year)
                set(row, "Year", whole(*f.Year));
        }
        if (links && f.OtherInformation)
            set(row, "OtherInformation", *f.OtherInformation);
        if (links && f.IsSweeper)
            set(row, "IsSweeper", *f.IsSweeper);
        if (f.HDReference)
            set(row, "HDReference", *f.HDReference);
        if (!links && f.BPM)
            set(row, "BPM", whole(*f.BPM));
    }

    // The characteristics, category, gender and type, the locations and notes, the hours and
    // dates, the separation, the styles or the songs followed, and the throw.
    void setScheduling(jet::Recordset& row, const QVariant& storedStyles)
    {
        // With single characteristics the end value is ignored and the start is stored twice:
        // start 3 and end 5 give 33 instead of 35.
        const bool single = db.UseSingleCharacteristics != 0;
        for (size_t c = 0; c < 5; ++c) {
            if (!f.Characteristics[c])
                continue;
            const MassChangeCharacteristic& ch = *f.Characteristics[c];
            set(row, QStringLiteral("Characteristic%1").arg(c + 1).toLatin1().constData(),
                ItemCardEncodings::CharacteristicToStored(ch.Start, ch.End, single));
        }
        if (f.Category)
            set(row, "Category", *f.Category);
        if (f.Gender)
            set(row, "Gender", *f.Gender);
        if (f.Type)
            set(row, "Type", *f.Type);
        if (f.OtherLocations)
            set(row, "OtherLocations", *f.OtherLocations);
        if (f.NotesRtf)
            row.SetValue(names.NotesColumn, *f.NotesRtf);
        if (f.WebNotes)
            set(row, "WebNotes", *f.WebNotes);
        // All seven days are written together, so loading a pattern replaces the item's earlier
        // restrictions completely; there is no way to change one day alone.
        if (f.HourPattern) {
            for (int d = 0; d < 7; ++d)
                set(row, QStringLiteral("HourRestrictions%1").arg(d + 1).toLatin1().constData(), hours[size_t(d)]);
        }
        if (f.StartDate)
            set(row, "StartDate", *f.StartDate);
        if (f.EndDate)
            set(row, "EndDate", *f.EndDate);
        // The box is in hours and the field in minutes: "1.5" stores 90. Switching the override
        // off stores 0 whatever the box still says.
        if (!links && f.SeparationOverride)
            set(row, "SeparationOverride",
                f.SeparationOverride->Override ? vbrt::RoundHalfEven(numeric(f.SeparationOverride->HoursText) * 60)
                                               : 0.0);
        // Written for every song, ticked styles or not. Without ticks the stored marks stay as
        // they are, and a Null or short text is brought to its full 64 places.
        if (!links)
            set(row, "Styles", changedStyles(storedStyles));
        // The list replaces the old rule and is not merged with it. Entries 2 and 4 give a blank,
        // Y, a blank, Y and 28 blanks; numbers outside 1 to 32 are ignored, and an empty list
        // stores 32 blanks.
        if (links && f.FollowSongTypes) {
            QString follow(32, u' ');
            for (int32_t t : *f.FollowSongTypes)
                if (t >= 1 && t <= 32)
                    follow[t - 1] = u'Y';
            set(row, "FollowSongTypes", follow);
        }
        if (f.Throw)
            set(row, "Throw", whole(*f.Throw));
    }

    // The stored styles (64 places, blank when Null) with the ticked ones added and removed.
    QString changedStyles(const QVariant& storedStyles) const
    {
        QString styles = CardValues::IsNull(storedStyles) ? QString(64, u' ') : storedStyles.toString();
        // The last argument also cuts a longer text down to 64. The exact length is what makes the
        // indexing below valid for style numbers 1 to 64.
        styles = styles.leftJustified(64, u' ', true);
        if (f.AddStyles)
            for (int32_t s : *f.AddStyles)
                if (s >= 1 && s <= 64)
                    styles[s - 1] = u'Y';
        // Removing comes after adding, so a style ticked in both lists ends up blank.
        if (f.RemoveStyles)
            for (int32_t s : *f.RemoveStyles)
                if (s >= 1 && s <= 64)
                    styles[s - 1] = u' ';
        return styles;
    }

    // The copyright texts, the times, the end type, and (with a ticked Category) no collection.
    void setCopyrightAndTimes(jet::Recordset& row)
    {
        const std::array<std::pair<const char*, const std::optional<QString>*>, 7> texts{{
            {"MusicTitle", &f.MusicTitle},
            {"Performer", &f.Performer},
            {"RecordingNumber", &f.RecordingNumber},
            {"RecordLabel", &f.RecordLabel},
            {"Composer", &f.Composer},
            {"Publisher", &f.Publisher},
            {"Promoter", &f.Promoter},
        }};
        for (const auto& [column, value] : texts)
            if (*value)
                set(row, column, **value);
        const std::array<std::pair<const char*, const std::optional<QString>*>, 4> times{{
            {"Length", &f.Length},
            {"IntroStart", &f.IntroStart},
            {"IntroEnd", &f.IntroEnd},
            {"Extro", &f.Extro},
        }};
        // The times are stored as seconds: a box showing "00:01:30.50" becomes 90.5.
        for (const auto& [column, value] : times)
            if (*value)
                set(row, column, ItemCardEncodings::TimeSeconds(**value));
        if (f.EndingType)
            set(row, "EndingType", *f.EndingType);
        // The row must not keep naming a collection from the old category. If a collection is
        // ticked, collectionStep lets the item join it after this row is stored.
        if (f.Category)
            set(row, "CollectionNumber", 0);
    }

    // The collection step of a ticked Category: the item taken out of every collection first, then
    // into the named one or its category's deck; the playout cart follows the category.
    void collectionStep(int32_t number, int32_t oldCategory, bool hadCollection, const QString& reference,
                        ProblemList& problems, std::optional<Placement>& placement, std::optional<CartChange>& cart)
    {
        const int32_t category = *f.Category;
        // The deck and collection routines report a failed write and answer its number: the item
        // is then undone (or the run stopped) like any other failed write.
        const auto must = [](int16_t code) {
            // Only a positive answer is an error number; raising it hands the failure to the
            // handler in item(), which undoes the whole savepoint and not just the last write.
            if (code > 0)
                vbrt::Raise(code);
        };
        // Uses the state read before the edit, since the row's own collection number is already 0
        // by now. Items that were in no collection skip the work.
        if (hadCollection)
            must(links ? db.RemoveLinkFromCollections(number, &problems)
                       : db.RemoveSongFromCollections(number, &problems));
        bool joined = false;
        if (f.Collection && !f.Collection->trimmed().isEmpty()) {
            const int32_t collectionNumber = namedCollection(category, problems);
            joined = links ? db.AddLinkToCollection(number, collectionNumber, true, &problems)
                           : db.AddSongToCollection(number, collectionNumber, true, &problems);
            if (!joined) {
                // A full collection: the item belongs to none and keeps a row in its deck.
                engine().Execute(
                    QStringLiteral("UPDATE %1 SET CollectionNumber = 0 WHERE ItemNumber = ?").arg(names.Table),
                    {number});
            }
        }
        // Reached without a ticked collection or when the collection was full. The item leaves its
        // old deck only if the category really changes; the place in the new one is merely noted
        // here, for commitGroup to fill along with the rest of the group.
        if (!joined) {
            if (category != oldCategory)
                must(links ? db.RemoveLinkFromDeck(number) : db.RemoveSongFromDeck(number));
            placement = Placement{number, category};
        }
        // Blank references have no cart to change. The change is only noted here and carried out
        // by writeCarts after the commit.
        if (playoutFollows && !reference.trimmed().isEmpty())
            cart = CartChange{number, reference, category};
    }

    // The collection of the typed name, created in the category (and put into its deck) when missing.
    int32_t namedCollection(int32_t category, ProblemList& problems)
    {
        // The first item finds or creates the collection, and the later ones reuse its number
        // without touching the table.
        if (collection)
            return collection->number;
        const QString name = f.Collection->trimmed();
        if (!collections)
            collections = CardValues::OpenTable(db, names.CollectionsTable, QStringLiteral("CollectionName"));
        collections->Seek(QStringLiteral("="), {name});
        Looked found;
        if (collections->NoMatch()) {
            collections->AddNew();
            collections->SetValue(QStringLiteral("Category"), category);
            collections->SetValue(QStringLiteral("CollectionName"), name);
            collections->Update();
            collections->Seek(QStringLiteral("="), {name});
            if (collections->NoMatch())
                vbrt::Raise(jet::errNoCurrentRecord);
            found.number = collections->Value(QStringLiteral("CollectionNumber")).toInt();
            found.addedByCurrent = true;
            if (links)
                db.AddCollectionToLinkDeck(found.number, category, false, &problems);
            else
                db.AddCollectionToSongDeck(found.number, category, false, &problems);
        } else {
            found.number = collections->Value(QStringLiteral("CollectionNumber")).toInt();
        }
        // Kept only after the deck step has succeeded. If that step raises, the savepoint takes
        // the new row away again and no number pointing to it remains.
        collection = found;
        return found.number;
    }

    // One item in its savepoint. False when the run has stopped.
    bool item(int32_t number)
    {
        // Groups open on demand: the first item opens one, and so does the item after each commit.
        // No empty transaction is left behind when the list ends exactly at a group boundary.
        if (!groupOpen()) {
            try {
                beginGroup();
            } catch (const vbrt::VbError& e) {
                vbrt::Err().Clear();
                stop(number, e.number(), e.description());
                return false;
            }
        }
        jet::Database& d = engine();
        // Remembered from before the savepoint, so that the handler can tell whether the savepoint
        // was opened at all and is still open.
        const int level = d.TransactionLevel();
        // These belong to this item alone and join the group's lists only after its savepoint has
        // been kept, so an undone item leaves no placement, cart change or message behind.
        ProblemList problems;
        std::optional<Placement> placement;
        std::optional<CartChange> cart;
        bool found = false;
        // Declared outside the try block so that it is still there in the handler, which has to
        // roll it back explicitly and learn whether that worked.
        std::optional<jet::Transaction> savepoint;
        try {
            savepoint.emplace(d);
            found = writeItem(number, problems, placement, cart);
            savepoint->Commit();
        } catch (const vbrt::VbError& e) {
            vbrt::Err().Clear();
            // A failure between Edit and Update leaves the shared cursor in edit mode, and the
            // next item uses the same cursor. A second failure while cancelling must not hide the
            // first, so it is ignored.
            vbrt::IgnoringErrors([&] {
                if (items && items->GetEditMode() != jet::EditMode::None)
                    items->CancelUpdate();
            });
            // Failures are split in two. One that concerns only this row costs the item alone and
            // the run goes on; any other ends the run. The savepoint is released first, because it
            // lies inside the group that stop() rolls back.
            if (!ImportRun::IsRowFailure(e.number())) {
                savepoint.reset();
                stop(number, e.number(), e.description());
                return false;
            }
            bool undone = true;
            try {
                // If opening the savepoint itself failed, the level has not risen and there is
                // nothing to roll back. Without this test the call would go to an empty optional.
                if (d.TransactionLevel() > level)
                    savepoint->Rollback();
            } catch (const vbrt::VbError& undo) {
                vbrt::Err().Clear();
                undone = false;
                stop(number, undo.number(), undo.description());
            }
            // With the savepoint not undone the group can no longer be relied on; stop() has
            // already rolled it back as a whole, so the run must not continue.
            if (!undone)
                return false;
            keepLookUps(false);
            // Goes straight into the result and not into groupProblems: the item stays unchanged
            // whether or not its group is stored later, so the message has to outlive a rollback.
            result.Problems.Add(names.Word + QStringLiteral(" ") + QString::number(number) +
                                    QStringLiteral(": not changed; the database refused it (") +
                                    failureText(e.number(), e.description()) + QStringLiteral(")"),
                                names.ProblemKind, number);
            return true;
        }
        keepLookUps(true);
        if (!found)
            return true;
        // From here on the item counts as part of the group, but result.Changed does not include
        // it until the group is committed.
        lastItem = number;
        groupProblems.Append(problems);
        groupItems.push_back(number);
        if (placement)
            groupPlacements.push_back(*placement);
        if (cart)
            groupCarts.push_back(*cart);
        if (int32_t(groupItems.size()) >= kGroupSize)
            return commitGroup();
        return true;
    }

    bool commitGroup()
    {
        // Nothing is open when the previous item just completed a group or when there were no
        // items at all; that is a success unless the run has stopped.
        if (!groupOpen())
            return !result.Stopped;
        try {
            // The placements share the group's transaction, so a changed category and its deck
            // entry are stored or undone together. The inner block ends the bulk object's life
            // before the commit.
            if (!groupPlacements.empty()) {
                clsSVDatabase::BulkDeckPlacement bulk(db, links);
                for (const Placement& p : groupPlacements)
                    bulk.Place(p.item, p.category, false);
            }
            group->Commit();
        } catch (const vbrt::VbError& e) {
            vbrt::Err().Clear();
            // The group is still open at this point, so stop() rolls it back and discards its
            // items; groups committed earlier remain.
            stop(lastItem, e.number(), e.description());
            return false;
        }
        group.reset();
        // From here the group is final. Only now are its items counted and its messages handed on,
        // so the result never reports something that was rolled back.
        result.Changed += int32_t(groupItems.size());
        result.Problems.Append(groupProblems);
        groupProblems.Clear();
        collectDeckReports();

        std::vector<ActivityHistoryEntry> entries;
        entries.reserve(groupItems.size());
        // One history entry per changed item, with the item number in the notes, written as a
        // batch after the commit so that undone items never appear in the history.
        for (int32_t number : groupItems) {
            ActivityHistoryEntry entry;
            entry.ApplicationCode = Sonavel_FN::kDirectoryApplication;
            entry.ActionCode = names.EditedCode;
            entry.ActionText = names.EditedText;
            entry.Notes = QString::number(number);
            entry.Result = 1;
            entries.push_back(std::move(entry));
        }
        if (!entries.empty())
            Sonavel_FN::AddDirectoryHistoryBatch(entries);
        // Has to come before the lists are cleared, since it reads groupCarts. What the playout
        // system refuses is listed but does not undo the stored songs.
        writeCarts();
        groupItems.clear();
        groupPlacements.clear();
        groupCarts.clear();
        return true;
    }

    // The playout system's category of each changed song's audio item, after the commit; its
    // security is never overridden, and what it refuses is listed.
    void writeCarts()
    {
        const std::shared_ptr<iPlayoutSystem> playout = State().PrimaryPlayoutSystem;
        if (!playout)
            return;
        for (const CartChange& change : groupCarts) {
            int32_t code = 0;
            try {
                std::shared_ptr<clsHardDiskItem> cartItem = playout->GetHardDiskItem(change.reference, hitSong, false);
                // Leaves code at 0 by skipping to the next change, so an unused reference is not
                // listed as a problem.
                if (!cartItem || cartItem->TotalLength < 0) // an unused reference names no item
                    continue;
                cartItem->ContentTypeNumber = 1;
                cartItem->CategoryNumber = static_cast<uint8_t>(change.category);
                bool writeCartChunk = false;
                code = playout->SaveHardDiskItem(change.reference, cartItem, hitSong, false, false, writeCartChunk);
            } catch (const vbrt::VbError& e) {
                // A failure that carries the number 0 is turned into -1, because 0 means success
                // in the test below and the failure would go unreported.
                code = e.number() != 0 ? e.number() : -1;
                vbrt::Err().Clear();
            }
            if (code != 0)
                result.Problems.Add(QStringLiteral("Song %1: the playout system did not change the category of the %2 "
                                                   "%3 (it answered %4).")
                                        .arg(change.item)
                                        .arg(State().HardDiskItemWord, change.reference)
                                        .arg(code),
                                    ProblemItemKind::Song, change.item);
        }
    }

    void events(int32_t done)
    {
        if (!window)
            return;
        // Handles window events at most once per interval, so a fast run is not slowed by
        // repainting; the number shown can therefore lag behind the items done.
        if (sinceEvents.isValid() && sinceEvents.elapsed() < kEventsEveryMs)
            return;
        window->Display->setText(QString::number(done));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        sinceEvents.restart();
    }
};

// Checks, prepares, works through the items group by group and then refreshes what depends on
// them. The caller gets a result on every path shown here: refused before any write, stopped with
// the earlier groups stored, or finished with the single items that failed listed as problems.
MassChangeResult MassChange::Run(const MassChangeFields& fields, const std::vector<int32_t>& itemNumbers,
                                 bool showProgress)
{
    Run_ run(m_db, m_kind, fields);
    // Asked before runFlag below announces this run as one itself. No text is set for this
    // refusal, unlike the one from Check.
    if (RefusedWhileSchedulingRuns()) {
        run.result.Refused = true;
        // The result is a member of run, and members are not moved implicitly on return, so
        // without the move it would be copied.
        return std::move(run.result);
    }
    if (std::optional<MassChangeRefusal> refusal = Check(fields, itemNumbers)) {
        run.result.Refused = true;
        run.result.StoppedText = refusal->Text;
        return std::move(run.result);
    }
    SchedulingRunScope runFlag;
    try {
        run.prepare();
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        run.stop(0, e.number(), e.description());
        return std::move(run.result);
    }
    if (showProgress) {
        run.window = std::make_unique<progress>();
        run.window->lblCaption->setText(m_kind == MassChangeKind::Links ? QStringLiteral("Changing the links...")
                                                                        : QStringLiteral("Changing the songs..."));
        run.window->Min->setText(QStringLiteral("0"));
        run.window->Max->setText(QString::number(itemNumbers.size()));
        run.window->Display->setText(QStringLiteral("0"));
        run.window->CancelOption = false;
        run.window->Show();
        run.sinceEvents.start();
    }
    int32_t done = 0;
    {
        // Every write of the run is within a group, and each group counts itself (beginGroup).
        std::optional<jet::UncountedWrites> uncounted;
        // Lives in this inner block so that normal write counting resumes before the change stamps
        // are updated further down.
        if (m_db.SVDatabase)
            uncounted.emplace(*m_db.SVDatabase);
        for (int32_t number : itemNumbers) {
            // False means the run has stopped and its group is already rolled back. An item that
            // was refused or no longer exists returns true, so it still counts as done in the
            // progress window.
            if (!run.item(number))
                break;
            run.events(++done);
        }
        // Stores the last, partly filled group. With groups of 50 and 120 items, the final 20 are
        // committed here; a stopped run has already dropped its open group.
        if (!run.result.Stopped)
            run.commitGroup();
        if (run.groupOpen())
            run.rollbackGroup();
    }
    // The cursors are closed once no transaction of the run is open any more and before the
    // refresh below starts its own database work.
    run.items.reset();
    run.titles.reset();
    run.artists.reset();
    run.collections.reset();
    if (run.window) {
        run.window->hide();
        run.window.reset();
    }
    // The change stamp and the deck windows, for whatever is stored.
    if (!run.result.Stopped || run.result.Changed > 0) {
        vbrt::IgnoringErrors([&] {
            if (m_kind == MassChangeKind::Links)
                m_db.UpdateLinksLastUpdated();
            else
                m_db.UpdateSongsLastUpdated();
            if (m_db.DeckWindowsRefresher)
                m_db.DeckWindowsRefresher(m_kind == MassChangeKind::Links, 0, 0, 0);
        });
    }
    return std::move(run.result);
}

void MassChange::ShowOutcome(const MassChangeResult& result, MassChangeKind kind)
{
    // A stopped run is explained first in a box of its own; the list that follows covers single
    // items and what their decks, collections or carts reported.
    if (result.Stopped && !result.StoppedText.isEmpty())
        ui::MsgBox(result.StoppedText, ui::vbExclamation | ui::vbOKOnly);
    result.Problems.Show(kind == MassChangeKind::Links ? QStringLiteral("Some links were not changed as asked:")
                                                       : QStringLiteral("Some songs were not changed as asked:"));
}
