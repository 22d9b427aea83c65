#pragma once
// The card-data steps the song card and the link card share, over the description of their item
// kind (ItemKind): the lookup lists both cards have, the blank card, the load of an item's row, the
// save in its phases (the run flag, the checks, the questions, one transaction, the work after the
// commit) and the delete. A kind's card class (SongCardData, LinkCardData) derives from it, whose
// public members are the card's operations, is its friend, and gives the steps that are its own:
//
//   kNumber                   where its values and result keep the item's number (NumberFields);
//   kRules                    how its save differs (SaveRules);
//   KindSave                  what the kind keeps between its save's phases;
//   CopyrightColumns()        the copyright text columns with the values' boxes, in column order;
//   readKindColumns, checkKindEntries, askBeforeSave, writeKindColumns, afterRowWritten,
//   BlankCard, ReadCartTimes, SetCartDetails.

#include "app/library/CardValues.h"
#include "app/library/ItemKind.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class clsHardDiskItem;
class clsSVDatabase;

namespace ItemCard {

using CardValues::ListEntry;

// How a save ended.
enum class SaveStop {
    None,               // saved; the card still shows the item
    BlankedForNext,     // a new item was saved and the card blanked for the next (result False)
    RunActive,          // a scheduling run holds the database ("You must wait ...")
    CheckFailed,        // a check refused (Focus and Message say which)
    NumberDeclined,     // the number-change question was answered No
    NumberTaken,        // the typed number names another stored item
    NumberTooLarge,     // the typed number does not fit 32 bits
    OtherCategory,      // the chosen collection is of another category (nothing kept)
    CollectionFull,     // the collection did not take the item (rolled back, its message shown)
    CollectionMissing,  // the chosen collection is not stored (nothing kept)
    ChangedByOther,     // another user changed a column the user changed since the card read it
    DatabaseFailure,    // an error before the commit (reported, rolled back)
    AfterCommitFailure, // an error after the commit (reported; the item stays saved, result True)
};

// How a save ended, as the window takes it; a kind's result adds the number saved under.
template <typename Focus> struct SaveOutcome {
    bool Result = false; // what SaveDetails answers: True saved and shown, False otherwise
    SaveStop Stop = SaveStop::None;
    Focus FocusOn = Focus::None; // the control to focus after a refusal
    QString Message;             // the message shown (checks and refusals)
    bool NewRow = false;         // a new row was added (history "added") rather than edited
};

// Where a kind's values keep the number box and the numbers loaded and last saved, where its save
// result keeps the number saved under, and the number box's focus.
template <typename Values, typename Result> struct NumberFields {
    QString Values::*Box;
    int32_t Values::*Current;
    int32_t Values::*Saved;
    int32_t Result::*ResultNumber;
    decltype(Result::FocusOn) BoxFocus;
};

// How a kind's save differs.
struct SaveRules {
    // The type and media are checked even where the station allows only playout items, and an item
    // without media keeps no media numbers.
    bool ChecksMediaAlways = false;
    // The collection is checked inside the save's transaction (its refusal rolls the save back)
    // rather than before it.
    bool CollectionCheckedInSave = false;
};

template <typename Card, typename Values, typename Lists, typename Result> class ItemCardData {
public:
    // The card's values and lists, as the windows over a kind's card data take them.
    using ValuesType = Values;
    using ListsType = Lists;

    // The entry for no collection ("<Not in a Song Collection>", "<Not in a Link Collection>": 0),
    // then the kind's collections of the category in the table's order (none for NoChoice or a
    // category without collections).
    std::vector<ListEntry> CollectionsOf(int32_t category) const;
    // The blank card both cards start from: throw "100", every hour allowed, the pickers today and
    // a year on (unticked), zero times, the first entry of each list, no collection, numbers 0
    // and -1.
    Values BlankCard(const Lists& lists) const;
    // Loads the item with that number onto a blank card. A number without a row (0 included)
    // gives the blank card (true); a database failure is reported and gives the blank card
    // (false). Stored values no list entry carries leave the blank card's choice; an empty stored
    // music title takes the title. The lengths and markers are the
    // cart's when the system reads audio and the cart exists (boxes disabled), else the stored
    // ones.
    bool Load(int32_t number, const Lists& lists, Values& values) const;
    // The save, in the card's order: the run flag; the checks (each failing one shows its box and
    // names its control); the number question; the kind's question; the collection check; then
    // one transaction for the row and its deck or collection; after the commit the change stamp,
    // the deck windows, the cart and the history entry (added / edited, failures with result 0).
    // values takes the number given to a new item and, when the card is blanked for the next
    // item, the blank card.
    Result Save(Values& values, const Lists& lists, bool closeAfterSaveNew) const;
    // Deletes the item the card shows (its number box): refused while a run is active; otherwise
    // the database's delete of the kind (its audio question, the history, the report). The card's
    // own question ("Are you sure ...") is the window's, asked before. True when deleted; a blank
    // card deletes nothing.
    bool Delete(const Values& values) const;

protected:
    ItemCardData(const ItemKind& kind, clsSVDatabase* database) : m_kind(kind), m_database(database) {}

    const ItemKind& kind() const { return m_kind; }
    clsSVDatabase& db() const;

    // The lists both cards have: media, categories, types and genders of the kind (each named entry
    // 1..32, after "<Not Used>", "<No Specific Type>" and " "), characteristics, ending types.
    void ReadSharedLists(Lists& lists) const;
    // A database error of the save reported with the kind's context; the save stops.
    bool SaveFailed(int32_t errorNumber, Result& result) const;
    // Writes the card into its cart after a save when wanted (a primary playout system, a
    // reference, a stored cart): the kind's own details (fill), then the copyright texts with the
    // kind's copyright code where the station uses the playout system's copyright.
    void WriteCart(const Values& values, bool wanted, const std::function<void(clsHardDiskItem&)>& fill) const;
    // The card's web notes and notes into the cart; empty ones keep the cart's.
    static void WriteCartNotes(const Values& values, clsHardDiskItem& item);
    // The copyright texts of the card that the cart also holds: a name for the log, the card's
    // box and the cart's member.
    struct CartCopyrightText {
        const char* Name;
        QString Values::*Box;
        QString clsHardDiskItem::*Member;
    };
    static std::array<CartCopyrightText, 6> CartCopyright();

private:
    struct SaveState;
    const Card& card() const { return static_cast<const Card&>(*this); }

    void readRow(const jet::Recordset& row, int32_t number, const Lists& lists, Values& v) const;
    // The save's phases, in order; a phase that stops the save gives false with the result set.
    bool checkNumber(Values& values, SaveState& save) const;
    bool checkEntries(Values& values, const Lists& lists, SaveState& save) const;
    bool checkMedia(Values& values, const Lists& lists, SaveState& save) const;
    bool checkCollectionFirst(const Values& values, SaveState& save) const;
    void writeInTransaction(Values& values, const Lists& lists, SaveState& save) const;
    void writeRow(jet::Recordset& row, const Values& values, const Lists& lists, const SaveState& save,
                  int32_t category) const;
    bool writeChangedColumns(jet::Recordset& row, const Values& values, const Lists& lists, SaveState& save) const;
    void placeAsStored(const jet::Recordset& row, SaveState& save) const;
    void takeCollection(Values& values, SaveState& save) const;
    void keepAsRead(Values& values, const SaveState& save) const;
    void placeInDeckOrCollection(SaveState& save) const;
    void endRolledBack(const Values& values, SaveState& save) const;
    void endCommitted(Values& values, const Lists& lists, bool closeAfterSaveNew, SaveState& save) const;
    void writeHistory(bool added, const Values& values, int32_t result) const;

    const ItemKind& m_kind;
    clsSVDatabase* m_database;
};

} // namespace ItemCard
