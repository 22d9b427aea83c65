// Collections: stepping through their members, adding and removing members, the collection's
// own deck entry; the rebuild of the decks from the items and collections; the moves of items
// and collections to another category. Songs and links share one implementation over the tables
// and texts of their kind.

#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseDecksShared.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProblemList.h"
#include "app/common/ProgramState.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QHash>
#include <QSet>

#include <array>

// The tables, cursors and texts of one kind of item.
struct clsSVDatabase::ItemTables {
    // Selects between the separately named song and link methods, such as AddSongToDeck and
    // AddLinkToDeck, in the steps that are not driven by the table names and cursors below.
    bool song;
    // These three names are joined into SQL text as they stand, so they must be exact table names.
    QString items;       // "Songs"
    QString deck;        // "SongDeck"
    QString collections; // "SongCollections"
    // The cursors are pointers to members, resolved with this->* at the moment of use. That lets
    // one static table serve every database object, and a cursor that is replaced later is picked
    // up without touching this struct.
    jet::RecordsetPtr clsSVDatabase::*itemCursor;
    jet::RecordsetPtr clsSVDatabase::*deckCursor;
    jet::RecordsetPtr clsSVDatabase::*collectionCursor;
    ProblemItemKind itemKind;
    ProblemItemKind collectionKind;
    QString word;                   // "Song" in the collection messages
    QString addingContext;          // "adding the song to the collection"
    QString removingContext;        // "removing the song from it's old collection"
    // The entry contexts end in a space because the number is appended directly, and entrySuffix
    // follows it. For song 12 the pieces join to "updating song 12's entry in the song deck".
    QString itemEntryContext;       // "updating song "
    QString collectionEntryContext; // "updating song collection "
    QString deletedItemContext;     // "removing the deleted song "
    QString entrySuffix;            // "'s entry in the song deck"
    QString rebuilt;                // "The Song Decks have been rebuilt"
};

namespace {

// The number of ItemNumber fields in a collection row. Arrays over the slots have one element
// more, so that index j stands for field ItemNumber j and element 0 stays unused. The SQL slot
// list and the wrap-around in GetNextIndexInCollection depend on it too.
constexpr int kSlots = 50;

// The names of the member slots.
const std::array<QString, kSlots + 1>& slotNames()
{
    // Built once, on the first call, because the names are needed for each slot of each row that
    // is read or written.
    static const std::array<QString, kSlots + 1> names = [] {
        std::array<QString, kSlots + 1> n;
        for (int j = 1; j <= kSlots; ++j)
            n[j] = QStringLiteral("ItemNumber") + QString::number(j);
        return n;
    }();
    return names;
}

// A whole number of a stored value; Null and anything that is not a number read as 0.
int64_t wholeOf(const QVariant& value)
{
    // Null has to become 0 here because the callers treat 0 as "none": a free slot, or an item
    // outside any collection.
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (ok)
        return n;
    // Reached by text such as "12.7", which fails the whole-number conversion and is then cut to
    // 12; "abc" fails both and gives 0. The bounds keep the cast within the range of int64_t,
    // outside which its result is undefined, and NaN fails the comparison and also gives 0.
    const double d = value.toDouble(&ok);
    return ok && d > -9.2e18 && d < 9.2e18 ? static_cast<int64_t>(d) : 0;
}

// The values of the 50 slots of the cursor's current row (index 1 to 50).
std::array<int64_t, kSlots + 1> slotValues(const jet::Recordset& row, std::array<bool, kSlots + 1>* empty = nullptr)
{
    // Works on a copy of the row's slots, so a caller can go on using the values after the cursor
    // has moved or the row has been edited. The optional second array tells a Null slot from a
    // stored 0, which both read as 0 in the result.
    std::array<int64_t, kSlots + 1> values{};
    for (int j = 1; j <= kSlots; ++j) {
        const QVariant v = row.Value(slotNames()[j]);
        values[j] = wholeOf(v);
        if (empty)
            (*empty)[j] = !v.isValid() || v.isNull();
    }
    return values;
}

// The rows of a query over fields of one table, each value as wholeOf reads it from the query's
// snapshot, one row's values after the other. While every value is an integer or Null of a
// whole-number field they are read straight from the engine; anything else is read through the
// snapshot.
std::vector<int32_t> wholeRows(jet::Database& db, const QString& table, const QStringList& fields,
                               const QString& clause)
{
    // The clause is appended without a separator, so it must be empty or begin with a space. The
    // result carries no row marks: the caller steps through it by the number of fields it asked
    // for, in the same order.
    const QString sql =
        QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table + clause;
    const auto columns = static_cast<int>(fields.size());
    std::vector<int32_t> values;
    // The direct path needs an SQLite database and a Byte, Integer or Long type for each field.
    // One field that is missing or of another type, or a failure to read the table definition,
    // sends the whole query through the snapshot.
    bool direct = db.Kind() == jet::DatabaseKind::SQLite;
    try {
        const jet::TableDef definition = db.GetTableDef(table);
        for (const QString& name : fields) {
            const jet::Field* field = definition.findField(name);
            direct = direct && field &&
                     (field->Type == jet::dbByte || field->Type == jet::dbInteger || field->Type == jet::dbLong);
        }
    } catch (const vbrt::VbError&) {
        // A definition that can't be read is no failure of this function. The error is cleared and
        // the slower path is left to answer the query or to raise its own error.
        vbrt::Err().Clear();
        direct = false;
    }
    if (direct) {
        jet::Statement rows = db.Prepare(sql);
        while (direct && rows.Step()) {
            for (int i = 0; i < columns && direct; ++i) {
                qint64 whole = 0;
                // SQLite keeps a type with each value and not just with the column, so a
                // whole-number column can still hold text or a fraction. The check is therefore
                // made value by value, and the first misfit ends the direct read.
                const jet::Statement::Stored type = rows.ColumnWhole(i, whole);
                if (type == jet::Statement::Stored::Null)
                    values.push_back(0);
                else if (type == jet::Statement::Stored::Integer)
                    values.push_back(static_cast<int32_t>(whole));
                else
                    direct = false;
            }
        }
        if (direct)
            return values;
        // Rows gathered before the misfit must go, since the snapshot starts again at the first
        // row and they would otherwise appear twice.
        values.clear();
    }
    jet::RecordsetPtr rows = db.OpenSnapshot(sql);
    while (!rows->IsEOF()) {
        for (int i = 0; i < columns; ++i)
            values.push_back(static_cast<int32_t>(wholeOf(rows->Value(i))));
        rows->MoveNext();
    }
    rows->Close();
    return values;
}

// Where the messages of an operation go: a box now, or the caller's problem list.
struct Messages {
    // Not owned, and null when the caller gave no list. In that case the messages appear as boxes
    // at once, so an operation that runs inside a transaction should be handed a list to keep a
    // box from holding the transaction open.
    ProblemList* problems;

    void show(const QString& text, int icon, ProblemItemKind kind, int32_t number) const
    {
        if (problems)
            problems->Add(text, kind, number, icon);
        else
            ui::MsgBox(text, icon | ui::vbOKOnly);
    }
    // The error report of a failure; with a list its text goes there instead of a box.
    void report(const QString& context, int32_t errorNumber, ProblemItemKind kind, int32_t number) const
    {
        // The last argument tells ReportError whether a list takes the text. The returned text is
        // then stored as a warning under the item or collection it concerns.
        const QString text = GeneralFunctions::ReportError(context, errorNumber, problems != nullptr);
        if (problems)
            problems->Add(text, kind, number, ui::vbExclamation);
    }
};

void cancelEdit(jet::Recordset& cursor)
{
    // Called from catch blocks after a failed Edit or Update, so the shared cursor isn't left in
    // edit mode for its next user. An error raised here is swallowed, because the caller is still
    // dealing with the first one.
    try {
        if (cursor.GetEditMode() != jet::EditMode::None)
            cursor.CancelUpdate();
    } catch (const vbrt::VbError&) {
    }
}

// A clone of a shared cursor on its Main index.
std::unique_ptr<jet::Recordset> mainClone(const jet::RecordsetPtr& cursor)
{
    // Raises when the cursor isn't open, so a caller that wants a return value instead must call
    // this inside its try block. The clone has its own current row: seeking or editing on it does
    // not move the shared cursor.
    if (!cursor)
        vbrt::Raise(vbrt::errObjectNotSet);
    std::unique_ptr<jet::Recordset> copy = cursor->Clone();
    copy->SetIndex(QStringLiteral("Main"));
    return copy;
}

bool seekMain(jet::Recordset& cursor, const QVariant& key)
{
    // The shared cursors may have been left on another index by other code, and a seek compares
    // the key with the fields of the current index. The index is set only when it differs. After a
    // false result there is no current row to read or edit.
    if (cursor.CurrentIndex().compare(QLatin1String("Main"), Qt::CaseInsensitive) != 0)
        cursor.SetIndex(QStringLiteral("Main"));
    cursor.Seek(QStringLiteral("="), {key});
    return !cursor.NoMatch();
}

// One audio item whose playout category is to follow its song.
struct PlayoutCategoryChange {
    int32_t itemNumber;
    QString reference;
};

// Whether a song move changes the category of the song's audio item in the playout system.
bool playoutCategoryFollows(const clsSVDatabase& database)
{
    // All three must hold: a primary playout system exists, the database setting asks for the
    // update on save, and the primary audio system can save audio items. The two move methods ask
    // this only for songs.
    return State().PrimaryPlayoutSystem && database.ItemsUpdatePlayoutCatOnSave != 0 &&
           (State().PrimaryAudioFlags & afSaveableAudio) != 0;
}

// Sets the category of each audio item in the primary playout system, after the database side
// was committed. The playout system decides itself whether the change is allowed (its security
// is never overridden); what it refuses or fails is told once, in one box.
void changePlayoutCategories(const std::vector<PlayoutCategoryChange>& changes, int16_t category)
{
    // Holding a shared_ptr of its own keeps the playout system alive through the loop, even if the
    // program state is given another one meanwhile.
    const std::shared_ptr<iPlayoutSystem> playout = State().PrimaryPlayoutSystem;
    if (!playout || changes.empty())
        return;
    QStringList refused;
    for (const PlayoutCategoryChange& change : changes) {
        // The try block sits inside the loop so that one failing item does not stop the others. A
        // reference the playout system doesn't return an item for is passed over without a
        // message.
        try {
            std::shared_ptr<clsHardDiskItem> item = playout->GetHardDiskItem(change.reference, hitSong, false);
            if (!item)
                continue;
            item->ContentTypeNumber = 1;
            item->CategoryNumber = static_cast<uint8_t>(category);
            bool writeCartChunk = false;
            const int32_t code =
                playout->SaveHardDiskItem(change.reference, item, hitSong, false, false, writeCartChunk);
            // Any code other than 0 counts as a refusal and is listed with the song. Song 12 with
            // reference A7 and code 5 gives the line "Song 12 - A7 (5)".
            if (code != 0)
                refused << QStringLiteral("Song %1 - %2 (%3)").arg(change.itemNumber).arg(change.reference).arg(code);
        } catch (const vbrt::VbError& e) {
            refused << QStringLiteral("Song %1 - %2 (%3)").arg(change.itemNumber).arg(change.reference).arg(e.number());
            vbrt::Err().Clear();
        }
    }
    if (!refused.isEmpty())
        ui::MsgBox(QStringLiteral("The playout system did not change the category of the ") + State().HardDiskItemWord +
                       QStringLiteral(" used by these Songs:\n\n") + refused.join(u'\n'),
                   ui::vbExclamation | ui::vbOKOnly);
}

} // namespace

// Gives what the deck operations report to a problem list, as problems of the kind's items (a
// negative number names a collection).
clsSVDatabase::DeckProblemSink clsSVDatabase::sinkInto(ProblemList& list, const ItemTables& t)
{
    // The two kinds are copied into the function object while the list is captured by reference,
    // so the list must outlive the sink. An itemNumber of -7 is filed as collection 7, and 7 as
    // item 7.
    const ProblemItemKind itemKind = t.itemKind;
    const ProblemItemKind collectionKind = t.collectionKind;
    return [&list, itemKind, collectionKind](const QString& text, int32_t itemNumber) {
        if (itemNumber < 0)
            list.Add(text, collectionKind, -itemNumber);
        else
            list.Add(text, itemKind, itemNumber);
    };
}

const clsSVDatabase::ItemTables& clsSVDatabase::songTables()
{
    // The values are matched to the members by position. Most of them are strings, so two in the
    // wrong order would still compile and end up in the wrong query or message; a new member needs
    // a value at the same place in both tables.
    static const ItemTables t{true,
                              QStringLiteral("Songs"),
                              QStringLiteral("SongDeck"),
                              QStringLiteral("SongCollections"),
                              &clsSVDatabase::tbSongs,
                              &clsSVDatabase::tbSongDeck,
                              &clsSVDatabase::tbSongCollections,
                              ProblemItemKind::Song,
                              ProblemItemKind::SongCollection,
                              QStringLiteral("Song"),
                              QStringLiteral("adding the song to the collection"),
                              QStringLiteral("removing the song from it's old collection"),
                              QStringLiteral("updating song "),
                              QStringLiteral("updating song collection "),
                              QStringLiteral("removing the deleted song "),
                              QStringLiteral("'s entry in the song deck"),
                              QStringLiteral("The Song Decks have been rebuilt")};
    return t;
}

const clsSVDatabase::ItemTables& clsSVDatabase::linkTables()
{
    static const ItemTables t{false,
                              QStringLiteral("Links"),
                              QStringLiteral("LinkDeck"),
                              QStringLiteral("LinkCollections"),
                              &clsSVDatabase::tbLinks,
                              &clsSVDatabase::tbLinkDeck,
                              &clsSVDatabase::tbLinkCollections,
                              ProblemItemKind::Link,
                              ProblemItemKind::LinkCollection,
                              QStringLiteral("Link"),
                              QStringLiteral("adding the Link to the collection"),
                              QStringLiteral("removing the Link from it's old collection"),
                              QStringLiteral("updating Link "),
                              QStringLiteral("updating Link collection "),
                              QStringLiteral("removing the deleted Link "),
                              QStringLiteral("'s entry in the Link deck"),
                              QStringLiteral("The Link Decks have been rebuilt")};
    return t;
}

// ---- Members ------------------------------------------------------------------------------------

int16_t clsSVDatabase::GetNextIndexInCollection(const jet::Recordset& collection, int32_t CurrentIndex)
{
    // Searches the slots after CurrentIndex, wraps from 50 to 1 and looks at the current slot
    // last, so a collection with a single member keeps giving that member.
    const std::array<int64_t, kSlots + 1> values = slotValues(collection);
    // Taken modulo 50 in whole numbers: a stored index outside 0..50 (or a large sum the
    // scheduler passes) still names a slot and never overflows.
    const int64_t start = ((static_cast<int64_t>(CurrentIndex) % kSlots) + kSlots) % kSlots;
    // With CurrentIndex 3 the slots are tried as 4, 5 up to 50, then 1, 2 and 3. With 50 the start
    // becomes 0 and slot 1 comes first, the same as with 0; with -1 it becomes 49 and slot 50
    // comes first.
    for (int i = 1; i <= kSlots; ++i) {
        const int j = static_cast<int>((start + i - 1) % kSlots) + 1;
        if (values[j] > 0)
            return static_cast<int16_t>(j);
    }
    // No slot holds a positive number. Slots are numbered from 1, so 0 can't be mistaken for one.
    return 0;
}

int16_t clsSVDatabase::GetNumberItemsInCollection(const jet::Recordset& collection)
{
    // Counts filled slots, not different items: a number stored in two slots counts twice. Gaps
    // between members are allowed, so the count can't be used as the index of the last member.
    const std::array<int64_t, kSlots + 1> values = slotValues(collection);
    int16_t count = 0;
    for (int j = 1; j <= kSlots; ++j)
        if (values[j] > 0)
            ++count;
    return count;
}

// From here on the public methods come in pairs that differ only in the table set they pass on. A
// rule changed in the shared implementation changes for songs and links alike.
std::vector<int32_t> clsSVDatabase::SongCollectionsOf(int32_t ItemNumber)
{
    return collectionsOf(songTables(), ItemNumber);
}

std::vector<int32_t> clsSVDatabase::LinkCollectionsOf(int32_t ItemNumber)
{
    return collectionsOf(linkTables(), ItemNumber);
}

bool clsSVDatabase::AddSongToCollection(int32_t ItemNumber, int32_t CollectionNumber, bool UpdateCard,
                                        ProblemList* problems)
{
    return addToCollection(songTables(), ItemNumber, CollectionNumber, UpdateCard, problems);
}

bool clsSVDatabase::AddLinkToCollection(int32_t ItemNumber, int32_t CollectionNumber, bool UpdateCard,
                                        ProblemList* problems)
{
    return addToCollection(linkTables(), ItemNumber, CollectionNumber, UpdateCard, problems);
}

int16_t clsSVDatabase::RemoveSongFromCollections(int32_t ItemNumber, ProblemList* problems)
{
    return removeFromCollections(songTables(), ItemNumber, problems);
}

int16_t clsSVDatabase::RemoveLinkFromCollections(int32_t ItemNumber, ProblemList* problems)
{
    return removeFromCollections(linkTables(), ItemNumber, problems);
}

bool clsSVDatabase::AddCollectionToSongDeck(int32_t CollectionNumber, int32_t Category, bool AddToEnd,
                                            ProblemList* problems)
{
    return addCollectionToDeck(songTables(), CollectionNumber, Category, AddToEnd, problems);
}

bool clsSVDatabase::AddCollectionToLinkDeck(int32_t CollectionNumber, int32_t Category, bool AddToEnd,
                                            ProblemList* problems)
{
    return addCollectionToDeck(linkTables(), CollectionNumber, Category, AddToEnd, problems);
}

int16_t clsSVDatabase::RemoveCollectionFromSongDeck(int32_t CollectionNumber, ProblemList* problems)
{
    return removeCollectionFromDeck(songTables(), CollectionNumber, problems);
}

int16_t clsSVDatabase::RemoveCollectionFromLinkDeck(int32_t CollectionNumber, ProblemList* problems)
{
    return removeCollectionFromDeck(linkTables(), CollectionNumber, problems);
}

void clsSVDatabase::RebuildSongDecks(bool SilentMode, ProblemList* problems)
{
    rebuildDecks(songTables(), SilentMode, problems);
}

void clsSVDatabase::RebuildLinkDecks(bool SilentMode, ProblemList* problems)
{
    rebuildDecks(linkTables(), SilentMode, problems);
}

int16_t clsSVDatabase::MoveSongToCategory(int32_t ItemNumber, int16_t Category)
{
    return moveItemToCategory(songTables(), ItemNumber, Category);
}

int16_t clsSVDatabase::MoveLinkToCategory(int32_t ItemNumber, int16_t Category)
{
    return moveItemToCategory(linkTables(), ItemNumber, Category);
}

bool clsSVDatabase::MoveSongCollectionToCategory(int32_t CollectionNumber, int16_t Category)
{
    return moveCollectionToCategory(songTables(), CollectionNumber, Category);
}

bool clsSVDatabase::MoveLinkCollectionToCategory(int32_t CollectionNumber, int16_t Category)
{
    return moveCollectionToCategory(linkTables(), CollectionNumber, Category);
}

// ---- Members and slots ----------------------------------------------------------------------------

std::vector<int32_t> clsSVDatabase::collectionsOf(const ItemTables& t, int32_t itemNumber)
{
    // Checked here because the query goes straight to the database object, which may not be open
    // yet. The methods that call this one get the raised error, not an empty list.
    if (!SVDatabase || !SVDatabase->IsOpen())
        vbrt::Raise(vbrt::errObjectNotSet);
    // One statement: SQLite compares the slots of each row itself.
    static const QString slotList = [] {
        QStringList names;
        for (int j = 1; j <= kSlots; ++j)
            names << slotNames()[j];
        return names.join(QStringLiteral(", "));
    }();
    // The slot fields form the IN list and the item number is the single bound value, so a
    // collection is returned once even if it holds the item in several slots. Free slots hold 0 or
    // Null, which makes 0 unusable as an item number here.
    jet::RecordsetPtr rows = SVDatabase->OpenSnapshot(QStringLiteral("SELECT CollectionNumber FROM ") + t.collections +
                                                          QStringLiteral(" WHERE ? IN (") + slotList +
                                                          QStringLiteral(") ORDER BY CollectionNumber"),
                                                      {itemNumber});
    std::vector<int32_t> found;
    while (!rows->IsEOF()) {
        found.push_back(static_cast<int32_t>(wholeOf(rows->Value(0))));
        rows->MoveNext();
    }
    rows->Close();
    return found;
}

int16_t clsSVDatabase::removeFromCollections(const ItemTables& t, int32_t itemNumber, ProblemList* problems)
{
    // Free slots are stored as 0, so a search for item 0 would find every collection that has such
    // a slot. The number is refused with -1 before that can happen.
    if (itemNumber == 0)
        return -1;
    const Messages messages{problems};
    jet::Recordset& collections = *(this->*t.collectionCursor);
    // The list of collections is complete and its snapshot closed before the first edit, so the
    // changes made in the loop can't disturb the search. Finding no collection is a success and
    // returns 0.
    for (const int32_t number : collectionsOf(t, itemNumber)) {
        try {
            if (!seekMain(collections, number))
                continue;
            const std::array<int64_t, kSlots + 1> values = slotValues(collections);
            // All slots that hold the item are cleared within one edit. The other members keep
            // their slot numbers, so the row isn't closed up and a later addition can fill the
            // gap.
            collections.Edit();
            for (int j = 1; j <= kSlots; ++j)
                if (values[j] == itemNumber)
                    collections.SetValue(slotNames()[j], 0);
            collections.Update();
        } catch (const vbrt::VbError& e) {
            cancelEdit(collections);
            messages.report(t.removingContext, e.number(), t.itemKind, itemNumber);
            vbrt::Err().Clear();
            // The first failure ends the loop. Collections handled before it stay changed unless
            // the caller has a transaction around the call, as moveItemToCategory does.
            return static_cast<int16_t>(e.number());
        }
    }
    return 0;
}

bool clsSVDatabase::addToCollection(const ItemTables& t, int32_t itemNumber, int32_t collectionNumber, bool updateCard,
                                    ProblemList* problems)
{
    if (itemNumber <= 0)
        return false;
    const Messages messages{problems};
    // Takes the item out of its present collections first, so that it is a member of one at most.
    // The slot values below must be read after this step: when the item goes back into the same
    // collection, its old slot has to show up as free.
    removeFromCollections(t, itemNumber, problems);

    jet::Recordset& collections = *(this->*t.collectionCursor);
    std::unique_ptr<jet::Recordset> item;
    std::array<int64_t, kSlots + 1> values{};
    std::array<bool, kSlots + 1> empty{};
    try {
        if (!seekMain(collections, collectionNumber))
            return false;
        // The item is read and edited through a clone, which leaves the shared item cursor on
        // whatever row its user has chosen.
        item = mainClone(this->*t.itemCursor);
        if (!seekMain(*item, itemNumber))
            return false;
        // A collection stands in the deck of one category and its members must share it. An item
        // of category 3 is therefore turned away from a collection of category 5 with a message.
        if (wholeOf(item->Value(QStringLiteral("Category"))) !=
            wholeOf(collections.Value(QStringLiteral("Category")))) {
            messages.show(t.word + u' ' + QString::number(itemNumber) +
                              QStringLiteral(" is not in the right Category, so it cannot be included in Collection ") +
                              QString::number(collectionNumber),
                          ui::vbExclamation, t.itemKind, itemNumber);
            return false;
        }
        values = slotValues(collections, &empty);
        // Reached with the item still present when the removal above failed, since its result
        // isn't examined. The item then counts as a member already, and neither its card nor its
        // deck entry is touched.
        for (int j = 1; j <= kSlots; ++j)
            if (values[j] == itemNumber)
                return true;
        // Writes the collection number on the item's own card. The rebuild passes false, as it
        // took the number from that card in the first place.
        if (updateCard) {
            item->Edit();
            item->SetValue(QStringLiteral("CollectionNumber"), collectionNumber);
            item->Update();
        }
    } catch (const vbrt::VbError&) {
        if (item)
            cancelEdit(*item);
        vbrt::Err().Clear();
        return false;
    }

    // Picks the lowest free slot: with slots 12, 0, 7 the item goes into slot 2. Slot 0 doesn't
    // exist, so 0 serves as "none found" and also ends the loop once a slot is set.
    int slot = 0;
    for (int j = 1; j <= kSlots && slot == 0; ++j)
        if (values[j] == itemNumber || values[j] == 0 || empty[j])
            slot = j;
    if (slot == 0) {
        messages.show(QStringLiteral("There is no room left in this collection for another ") + t.word,
                      ui::vbInformation, t.itemKind, itemNumber);
        return false;
    }

    // A member is reached through its collection, which has a deck entry of its own. Leaving the
    // item's separate entry in place would give it two ways to be drawn. The removal waits until a
    // slot is certain, so a full collection doesn't cost the item its entry.
    if (t.song)
        RemoveSongFromDeck(itemNumber);
    else
        RemoveLinkFromDeck(itemNumber);
    try {
        // The deck removal may have moved the collection cursor's row.
        if (!seekMain(collections, collectionNumber))
            return false;
        // The slot chosen earlier is still valid after the new seek, because the steps in between
        // work on the deck and not on the collection's members.
        collections.Edit();
        collections.SetValue(slotNames()[slot], itemNumber);
        collections.Update();
    } catch (const vbrt::VbError& e) {
        cancelEdit(collections);
        messages.report(t.addingContext, e.number(), t.itemKind, itemNumber);
        vbrt::Err().Clear();
        return false;
    }
    return true;
}

// ---- The collection's deck entry --------------------------------------------------------------

bool clsSVDatabase::addCollectionToDeck(const ItemTables& t, int32_t collectionNumber, int32_t category, bool addToEnd,
                                        ProblemList* problems)
{
    const Messages messages{problems};
    try {
        // Category 0 means "take it from the collection's own row", which is also the one case in
        // which the collection must be found. With any other category the caller vouches for both.
        if (category == 0) {
            std::unique_ptr<jet::Recordset> collection = mainClone(this->*t.collectionCursor);
            if (!seekMain(*collection, collectionNumber)) {
                messages.show(QStringLiteral("The collection could not be found, so it could not be added to the deck"),
                              ui::vbInformation, t.collectionKind, collectionNumber);
                return false;
            }
            category = static_cast<int32_t>(wholeOf(collection->Value(QStringLiteral("Category"))));
        }
        std::unique_ptr<jet::Recordset> deck = mainClone(this->*t.deckCursor);
        // Items and collections share the deck's ItemNumber field, and a collection is stored
        // under its negative number: collection 7 has the entry -7. An entry that exists already,
        // in whatever category, gives false and is left where it is.
        if (seekMain(*deck, QVariant(-static_cast<qlonglong>(collectionNumber))))
            return false;
        deck->Close();
        AddDeckEntry(*(this->*t.deckCursor), category, -collectionNumber, addToEnd);
        return true;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return false;
    }
}

int16_t clsSVDatabase::removeCollectionFromDeck(const ItemTables& t, int32_t collectionNumber, ProblemList* problems)
{
    const Messages messages{problems};
    jet::Recordset& deck = *(this->*t.deckCursor);
    try {
        // A missing entry is no error: the deck is already as wanted and the result is 0.
        // moveCollectionToCategory relies on this for a collection that had no entry yet.
        if (seekMain(deck, QVariant(-static_cast<qlonglong>(collectionNumber)))) {
            // Deck positions held in memory must be dropped before the row goes, as they would
            // still include the deleted entry.
            forgetDeckPositions();
            deck.Delete();
        }
    } catch (const vbrt::VbError& e) {
        messages.report(QStringLiteral("removing Collection Number ") + QString::number(collectionNumber) +
                            QStringLiteral(" from it's deck"),
                        e.number(), t.collectionKind, collectionNumber);
        vbrt::Err().Clear();
        return static_cast<int16_t>(e.number());
    }
    return 0;
}

// ---- Rebuild --------------------------------------------------------------------------------------

namespace {

// What the passes of a rebuild decide on, read before anything is changed.
struct RebuildRows {
    // The collection field is 0 for an item outside any collection, Null on the card included, and
    // that value decides which branch of pass 1 handles the item.
    struct Item {
        int32_t number;
        int32_t category;
        int32_t collection;
    };
    struct Collection {
        int32_t number;
        int32_t category;
    };
    std::vector<Item> items;
    QSet<int32_t> itemNumbers;
    std::vector<Collection> collections;
    // Holds the plain positive numbers, while entryCategory below has the same collections under
    // negative keys. The sign must be turned when going from one to the other.
    QSet<int32_t> collectionNumbers;
    // The category of every entry, by its ItemNumber. Pass 1 changes only the entries of items
    // and pass 2 only those of collections, each its own, so the map stays true for what each
    // pass asks of it.
    QHash<int32_t, int32_t> entryCategory;
};

RebuildRows readRebuildRows(jet::Database& db, const QString& itemTable, const QString& collectionTable,
                            const QString& deckTable)
{
    RebuildRows read;
    {
        // Three values per row in field order: 12, 3, 0, 15, 3, 7 stands for item 12 in category 3
        // without a collection and item 15 in category 3 in collection 7. Adding a field means
        // changing the step, the reserve sizes and the loop bound together.
        const std::vector<int32_t> rows =
            wholeRows(db, itemTable, {"ItemNumber", "Category", "CollectionNumber"},
                      QStringLiteral(" WHERE ItemNumber IS NOT NULL ORDER BY ItemNumber"));
        read.items.reserve(rows.size() / 3);
        read.itemNumbers.reserve(static_cast<qsizetype>(rows.size() / 3));
        for (size_t i = 0; i + 2 < rows.size(); i += 3) {
            read.items.push_back(RebuildRows::Item{rows[i], rows[i + 1], rows[i + 2]});
            read.itemNumbers.insert(rows[i]);
        }
    }
    {
        const std::vector<int32_t> rows =
            wholeRows(db, collectionTable, {"CollectionNumber", "Category"},
                      QStringLiteral(" WHERE CollectionNumber IS NOT NULL ORDER BY CollectionNumber"));
        for (size_t i = 0; i + 1 < rows.size(); i += 2) {
            read.collections.push_back(RebuildRows::Collection{rows[i], rows[i + 1]});
            read.collectionNumbers.insert(rows[i]);
        }
    }
    // The order of these rows is left open because they go into a hash. If an ItemNumber occurs
    // twice, the row read last gives the category.
    const std::vector<int32_t> rows =
        wholeRows(db, deckTable, {"ItemNumber", "Category"}, QStringLiteral(" WHERE ItemNumber IS NOT NULL"));
    read.entryCategory.reserve(static_cast<qsizetype>(rows.size() / 2));
    for (size_t i = 0; i + 1 < rows.size(); i += 2)
        read.entryCategory.insert(rows[i], rows[i + 1]);
    return read;
}

} // namespace

void clsSVDatabase::rebuildDecks(const ItemTables& t, bool silentMode, ProblemList* problems)
{
    if (!SVDatabase || !SVDatabase->IsOpen())
        vbrt::Raise(vbrt::errObjectNotSet);
    // Without the caller's list, what the rebuild finds is shown once its transaction is over.
    ProblemList own;
    // The passes report into a list in either case, never into a box, so no message waits for an
    // answer while the transaction is open.
    ProblemList* found = problems ? problems : &own;
    const Messages messages{found};
    // Earlier operations may have left reports in the queue. Its length now marks where this
    // rebuild's own reports begin.
    const size_t firstReport = m_pendingDeckReports.size();
    {
        ui::BusyPointer busy;

        // Everything the passes decide on is read before anything is changed.
        const RebuildRows rows = readRebuildRows(*SVDatabase, t.items, t.collections, t.deck);
        const std::vector<RebuildRows::Item>& items = rows.items;
        const std::vector<RebuildRows::Collection>& collections = rows.collections;
        const QSet<int32_t>& itemNumbers = rows.itemNumbers;
        const QSet<int32_t>& collectionNumbers = rows.collectionNumbers;
        const QHash<int32_t, int32_t>& entryCategory = rows.entryCategory;

        // Leaving the block without reaching Commit undoes all passes together. The holder of the
        // deck positions is declared later and so is destroyed earlier, which releases the
        // positions before the transaction ends.
        jet::Transaction transaction(*SVDatabase);
        std::unique_ptr<jet::Recordset> deck = mainClone(this->*t.deckCursor);

        // The new entries of passes 1 and 2 are placed through the kind's deck cursor among the
        // deck's positions held in memory, until pass 3 deletes rows.
        struct Holding {
            // The destructor covers the way out by an exception. On the normal path the positions
            // are already released before pass 3.
            clsSVDatabase& database;
            ~Holding() { database.releaseDeckPositions(); }
        } holding{*this};
        if (this->*t.deckCursor)
            holdDeckPositions(*(this->*t.deckCursor), t.deck);

        // Sets the category of an entry; a failure is reported and the pass goes on.
        auto moveEntry = [&](int32_t key, int32_t category, const QString& context, ProblemItemKind kind,
                             int32_t number) {
            try {
                if (!seekMain(*deck, key))
                    return;
                // A new category takes the entry out of one deck and puts it into another, so
                // positions held from before the edit no longer describe either of them.
                forgetDeckPositions();
                deck->Edit();
                deck->SetValue(QStringLiteral("Category"), category);
                deck->Update();
            } catch (const vbrt::VbError&) {
                cancelEdit(*deck);
                vbrt::Err().Clear();
                messages.report(context, 0, kind, number);
            }
        };

        // Pass 1: every item outside a collection has its entry in its category's deck; every
        // item with a collection is put into it.
        for (const RebuildRows::Item& item : items) {
            // Three outcomes for an item on its own: no entry, so one is added; an entry in
            // another category, so it is moved; the same category, so nothing is written. Item 12
            // in category 3 with an entry in category 5 is moved to 3.
            if (item.collection == 0) {
                const auto entry = entryCategory.constFind(item.number);
                if (entry == entryCategory.constEnd()) {
                    if (t.song)
                        AddSongToDeck(item.number, item.category, false);
                    else
                        AddLinkToDeck(item.number, item.category, false);
                } else if (*entry != item.category) {
                    moveEntry(item.number, item.category,
                              t.itemEntryContext + QString::number(item.number) + t.entrySuffix, t.itemKind,
                              item.number);
                }
            } else {
                // Also rebuilds the membership itself: the item is taken out of all collections
                // and put into the one its card names, and its separate deck entry is removed. The
                // items come in order of their numbers, so with too few slots the lower numbers
                // get them.
                addToCollection(t, item.number, item.collection, false, found);
            }
        }

        // Pass 2: every collection has its entry in its category's deck.
        for (const RebuildRows::Collection& collection : collections) {
            // Looked up under the negative number, the key that collection entries have in the
            // deck.
            const auto entry = entryCategory.constFind(-collection.number);
            if (entry == entryCategory.constEnd())
                addCollectionToDeck(t, collection.number, collection.category, false, found);
            else if (*entry != collection.category)
                moveEntry(-collection.number, collection.category,
                          t.collectionEntryContext + QString::number(collection.number) + t.entrySuffix,
                          t.collectionKind, collection.number);
        }

        // Pass 3: entries of deleted items and collections, and junk rows, go.
        releaseDeckPositions();
        // Read again from the table because passes 1 and 2 have added and removed entries since
        // the first reading. The sets of existing items and collections can still be used, as no
        // pass creates or deletes either.
        const std::vector<int32_t> entries = wholeRows(
            *SVDatabase, t.deck, {"ItemNumber"}, QStringLiteral(" WHERE ItemNumber IS NOT NULL ORDER BY ItemNumber"));
        for (const int32_t number : entries) {
            // Stays empty for an entry with number 0, which belongs to nothing. Such a row is
            // deleted like the others, but a failure to delete it isn't reported.
            QString context;
            ProblemItemKind kind = t.itemKind;
            if (number == 0) {
            } else if (number > 0) {
                // Positive entries are checked against the items and negative ones, with the sign
                // turned, against the collections. The entry -7 stays as long as collection 7
                // exists.
                if (itemNumbers.contains(number))
                    continue;
                context = t.deletedItemContext + QString::number(number) + t.entrySuffix;
            } else {
                if (collectionNumbers.contains(-number))
                    continue;
                context = QStringLiteral("removing the deleted collection ") + QString::number(-number) + t.entrySuffix;
                kind = t.collectionKind;
            }
            try {
                if (seekMain(*deck, number))
                    deck->Delete();
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
                if (!context.isEmpty())
                    messages.report(context, 0, kind, number < 0 ? -number : number);
            }
        }
        // The clone has done its last work here; the squash that follows goes through the object's
        // own methods. It must come after the deletions, which leave gaps in the positions, and
        // before Commit, so that both are kept or undone together.
        deck->Close();

        if (t.song)
            SquashSongDecksPositions(true, sinkInto(*found, t));
        else
            SquashLinkDecksPositions(true, sinkInto(*found, t));
        transaction.Commit();
    }
    // What the deck operations kept back while the transaction was open.
    showPendingDeckReports(firstReport, sinkInto(*found, t));
    // With a caller's list the problems stay in it for the caller to show. SilentMode doesn't
    // suppress these boxes, just the closing message below.
    if (!problems)
        own.ShowAsBoxes();
    if (!silentMode)
        ui::MsgBox(t.rebuilt, ui::vbInformation | ui::vbOKOnly);
}

// ---- Decks in line before a run --------------------------------------------------------------

namespace {

// What the rebuilds read: the watch the station keeps of their writes.
const QString kDecksWatch = QStringLiteral("decks");

std::vector<jet::WatchedTable> deckSources()
{
    // These are the item fields that readRebuildRows reads. A rebuild that comes to depend on a
    // further field needs it here as well, or a change to that field would not lead to a rebuild.
    // Position is watched in the decks because the squash puts the positions in order.
    const QStringList items{QStringLiteral("ItemNumber"), QStringLiteral("Category"),
                            QStringLiteral("CollectionNumber")};
    const QStringList entries{QStringLiteral("ItemNumber"), QStringLiteral("Category"), QStringLiteral("Position")};
    return {{QStringLiteral("Songs"), items},        {QStringLiteral("SongCollections"), {}},
            {QStringLiteral("SongDeck"), entries},   {QStringLiteral("Links"), items},
            {QStringLiteral("LinkCollections"), {}}, {QStringLiteral("LinkDeck"), entries}};
}

} // namespace

bool clsSVDatabase::BringDecksIntoLine(ProblemList& problems)
{
    if (!SVDatabase || !SVDatabase->IsOpen())
        vbrt::Raise(vbrt::errObjectNotSet);
    // The list may already hold problems from earlier steps, so the result compares counts instead
    // of testing for an empty list: 3 before and 3 after gives true.
    const int32_t before = problems.Count();
    // Nothing written since the last mark means the decks are still as the last rebuild left them.
    // The full passes are then skipped and just the last position of each category's deck is
    // refreshed.
    if (SVDatabase->UnwrittenSinceMark(kDecksWatch, deckSources())) {
        const size_t firstReport = m_pendingDeckReports.size();
        {
            // Each deck's last position from its bottom row, as a squash of decks that need none
            // sets it (none for an empty deck).
            jet::Transaction transaction(*SVDatabase);
            for (int16_t c = SVDecks::kFirstCategory; c <= SVDecks::kLastCategory; ++c)
                UpdateLastLinkPosition(c, -1);
            for (int16_t c = SVDecks::kFirstCategory; c <= SVDecks::kLastCategory; ++c)
                UpdateLastSongPosition(c, -1);
            transaction.Commit();
        }
        showPendingDeckReports(firstReport, sinkInto(problems, songTables()));
    } else {
        // One watch covers the tables of both kinds, so a write to either leads to both rebuilds.
        // They run silently and leave their problems in the caller's list.
        RebuildLinkDecks(true, &problems);
        RebuildSongDecks(true, &problems);
    }
    return problems.Count() == before;
}

void clsSVDatabase::MarkDecksInLine()
{
    if (!SVDatabase || !SVDatabase->IsOpen())
        vbrt::Raise(vbrt::errObjectNotSet);
    // Sets the mark that BringDecksIntoLine tests. It belongs after a successful run: that method
    // doesn't set it itself, and until it is set the next call rebuilds again.
    SVDatabase->MarkWrites(kDecksWatch);
}

void clsSVDatabase::CountDeckSourcesWritten()
{
    if (!SVDatabase || !SVDatabase->IsOpen())
        vbrt::Raise(vbrt::errObjectNotSet);
    // Must name the same watch as the test and the mark, or the counted write would have no effect
    // on BringDecksIntoLine.
    SVDatabase->CountWrite(kDecksWatch);
}

// ---- Moves to another category --------------------------------------------------------------

int16_t clsSVDatabase::moveItemToCategory(const ItemTables& t, int32_t itemNumber, int16_t category)
{
    // Stands outside the try block, so a cursor that isn't open raises to the caller. An unknown
    // item number returns 0 with nothing changed.
    std::unique_ptr<jet::Recordset> item = mainClone(this->*t.itemCursor);
    if (!seekMain(*item, itemNumber))
        return 0;
    // Decided before the transaction, so the audio reference is read just when it will be used.
    // Links leave it false.
    const bool playout = t.song && playoutCategoryFollows(*this);
    QString reference;
    if (playout)
        reference = item->Value(QStringLiteral("HDReference")).toString();

    // Reports of the called operations wait until the transaction is over.
    ProblemList reports;
    const size_t firstReport = m_pendingDeckReports.size();
    int16_t result = 0;
    {
        jet::Transaction transaction(*SVDatabase);
        try {
            // The item must leave its collections before its category changes, since members share
            // the category of their collection. A result other than 0 skips the remaining steps
            // and the Commit, which undoes the removal too.
            result = removeFromCollections(t, itemNumber, &reports);
            if (result == 0) {
                seekMain(*item, itemNumber);
                item->Edit();
                item->SetValue(QStringLiteral("Category"), category);
                item->Update();
                result =
                    t.song ? AddSongToDeck(itemNumber, category, false) : AddLinkToDeck(itemNumber, category, false);
            }
            if (result == 0)
                transaction.Commit();
        } catch (const vbrt::VbError& e) {
            cancelEdit(*item);
            vbrt::Err().Clear();
            // An error without a number becomes -1, because 0 would tell the caller that the move
            // succeeded.
            result = static_cast<int16_t>(e.number() != 0 ? e.number() : -1);
        }
    }
    // By now the transaction has been committed or undone, so boxes can wait for the user without
    // keeping the database locked. They are shown for a failed move as well.
    showPendingDeckReports(firstReport, sinkInto(reports, t));
    reports.ShowAsBoxes();
    if (result != 0)
        return result;
    if (t.song)
        UpdateSongsLastUpdated();
    else
        UpdateLinksLastUpdated();
    // The playout system is outside the database transaction and a change there can't be undone
    // with it. It is therefore told last, once the move is certain.
    if (playout && !reference.isEmpty())
        changePlayoutCategories({PlayoutCategoryChange{itemNumber, reference}}, category);
    return 0;
}

bool clsSVDatabase::moveCollectionToCategory(const ItemTables& t, int32_t collectionNumber, int16_t category)
{
    jet::Recordset& collections = *(this->*t.collectionCursor);
    if (!seekMain(collections, collectionNumber))
        return false;
    // The members are copied before the edits begin, and this copy drives the loop below. The
    // membership itself isn't changed by the move, just the categories.
    const std::array<int64_t, kSlots + 1> values = slotValues(collections);
    const bool playout = t.song && playoutCategoryFollows(*this);

    ProblemList reports;
    const size_t firstReport = m_pendingDeckReports.size();
    std::vector<PlayoutCategoryChange> changes;
    bool moved = false;
    {
        jet::Transaction transaction(*SVDatabase);
        jet::Recordset& items = *(this->*t.itemCursor);
        try {
            // Collection and members change category within the same transaction, because
            // addToCollection and the rebuild expect them to agree.
            collections.Edit();
            collections.SetValue(QStringLiteral("Category"), category);
            collections.Update();
            for (int j = 1; j <= kSlots; ++j) {
                // Free slots and numbers without an item are passed over, so a leftover number in
                // a slot doesn't stop the move.
                if (values[j] <= 0 || !seekMain(items, static_cast<int32_t>(values[j])))
                    continue;
                items.Edit();
                items.SetValue(QStringLiteral("Category"), category);
                items.Update();
                if (playout) {
                    const QString reference = items.Value(QStringLiteral("HDReference")).toString();
                    // An item without a reference has no audio item to change. The others are
                    // collected here and sent on after the commit.
                    if (!reference.isEmpty())
                        changes.push_back(PlayoutCategoryChange{static_cast<int32_t>(values[j]), reference});
                }
            }
            // The entry leaves its deck and is drawn a new place in the new category's deck;
            // if either fails the whole move is undone.
            if (removeCollectionFromDeck(t, collectionNumber, &reports) == 0 &&
                addCollectionToDeck(t, collectionNumber, category, false, &reports)) {
                transaction.Commit();
                moved = true;
            }
        } catch (const vbrt::VbError&) {
            // The exception doesn't say which of the two cursors was in an edit, so both are
            // asked; cancelEdit does nothing to a cursor that isn't editing.
            cancelEdit(collections);
            cancelEdit(items);
            vbrt::Err().Clear();
        }
    }
    showPendingDeckReports(firstReport, sinkInto(reports, t));
    reports.ShowAsBoxes();
    // A move that was undone leaves the playout system as it was, so the collected changes are
    // simply dropped.
    if (moved && playout)
        changePlayoutCategories(changes, category);
    return moved;
}
