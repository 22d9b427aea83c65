#pragma once
// The item cards' data pieces that the song card and the link card share: the entries of their
// lookup lists, how a stored field becomes a card value and back (numbers, texts, choices by
// ItemData), the columns both tables hold alike (characteristics, hour restrictions, dates,
// copyright texts, lengths and markers, ending type, change stamps), the check of a chosen
// collection, and the name a save stamps. None of it touches a widget.

#include "app/library/ItemCardCart.h"
#include "app/library/ItemCardEncodings.h"
#include "platform/jet/Recordset.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ProblemList;
class clsSVDatabase;
namespace ui {
class BusyPointer;
}

namespace CardValues {

using ItemCardEncodings::CharacteristicChoice;
using ItemCardEncodings::DayHours;

// The ItemData of a list with no entry chosen.
inline constexpr int32_t NoChoice = -1;

// One entry of a lookup list: its text and its ItemData.
struct ListEntry {
    QString Text;
    int32_t ItemData = 0;
    bool operator==(const ListEntry&) const = default;
};

// One characteristic's two lists (start and end): hidden and empty when its name is empty.
struct CharacteristicList {
    QString Name;        // the characteristic's description; empty: not used
    QStringList Entries; // " ", then the six value names (list index = value); empty when unused
};
using CharacteristicLists = std::array<CharacteristicList, 5>;

// The program's characteristic names as the cards' lists.
CharacteristicLists ReadCharacteristicLists();
// The ending type list: " ", "Ends", "Fades", "Sustain", "SlowFade" with their codes.
std::vector<ListEntry> EndTypeList();

// ---- Stored values --------------------------------------------------------------------------------
bool IsNull(const QVariant& value);
// A stored whole number, or the fallback for Null, a non-number or one beyond 32 bits.
int32_t WholeOr(const QVariant& value, int32_t fallback);
QString TextOf(const QVariant& value, const QString& fallback);
bool Holds(const std::vector<ListEntry>& list, int32_t itemData);
// The choice of a stored value by ItemData: the value when an entry carries it, else the blank
// card's choice.
int32_t ChooseByItemData(const std::vector<ListEntry>& list, const QVariant& stored, int32_t blankChoice);
// The value of a number box (Val), 0 for a text too large for a double.
double NumericValue(const QString& text);
// A whole-number field's value of a box: rounded, halves to the even one, held to 32 bits.
int32_t WholeValue(const QString& text);
// A 16-bit field's value of a box.
int16_t ShortValue(const QString& text);
// Whether a box's number rounds to a value beyond 32 bits.
bool BeyondWholeRange(const QString& text);
// A date picker's stored value: Null while unticked.
QVariant DateValue(const QDate& date, bool ticked);

// A table cursor of the open database on an index.
jet::RecordsetPtr OpenTable(clsSVDatabase& database, const QString& table, const QString& index);
// Whether the table holds a row with that ItemNumber.
bool ItemExists(clsSVDatabase& database, const QString& table, int32_t number);

// ---- The row as a card read it -------------------------------------------------------------------
// Every column of a stored item's row by name, as the card read it, and the item's number.
struct StoredRow {
    int32_t Number = 0;
    QHash<QString, QVariant> Columns;
};
// The row's columns as they stand.
std::shared_ptr<const StoredRow> ReadStoredRow(const jet::Recordset& row, int32_t number);

// A cursor over a row being saved that keeps what is written to it (each column once, its last
// value, in the order first written) and reads it back, leaving the row itself as it was; a write
// of the card's values through it tells which columns those values give.
class RecordingRow : public jet::Recordset {
public:
    explicit RecordingRow(jet::Recordset& row) : m_row(row) {}
    const std::vector<std::pair<QString, QVariant>>& Written() const { return m_written; }
    const QVariant* WrittenValue(const QString& column) const;

    jet::RecordsetType Type() const override { return m_row.Type(); }
    QString Name() const override { return m_row.Name(); }
    bool Updatable() const override { return m_row.Updatable(); }
    void Close() override {}
    const QVector<jet::Field>& Fields() const override { return m_row.Fields(); }
    QVariant Value(int field) const override;
    void SetValue(int field, const QVariant& value) override;
    void MoveFirst() override { m_row.MoveFirst(); }
    void MoveLast() override { m_row.MoveLast(); }
    void MoveNext() override { m_row.MoveNext(); }
    void MovePrevious() override { m_row.MovePrevious(); }
    bool IsEOF() const override { return m_row.IsEOF(); }
    bool IsBOF() const override { return m_row.IsBOF(); }
    bool HasCurrent() const override { return m_row.HasCurrent(); }
    qint64 RecordCount() const override { return m_row.RecordCount(); }
    QByteArray Bookmark() const override { return m_row.Bookmark(); }
    void SetBookmark(const QByteArray& bookmark) override { m_row.SetBookmark(bookmark); }
    std::unique_ptr<jet::Recordset> Clone() const override { return m_row.Clone(); }
    jet::EditMode GetEditMode() const override { return m_row.GetEditMode(); }

private:
    jet::Recordset& m_row;
    std::vector<std::pair<QString, QVariant>> m_written;
};

// ---- The columns the cards store alike ------------------------------------------------------------
// The dates, hours, characteristics, copyright texts, times and ending type, as both cards show
// them.
struct SharedColumns {
    std::array<CharacteristicChoice, 5> Characteristics;
    std::array<DayHours, 7> Hours{};
    QDate StartDate;
    bool StartDateTicked = false;
    QDate EndDate;
    bool EndDateTicked = false;
    int32_t EndingType = 0;
    QString OriginallyAddedLabel;
    QString LastEditedLabel;
    // The row the card read (or last saved); none on a blank card. A save of that row writes only
    // the columns the user changed, and is refused when one of them was changed by another user
    // since.
    std::shared_ptr<const StoredRow> Stored;
};

// Reads the shared columns of a row into a card's values; a Null column leaves the blank card's.
// Characteristics without a name stay as they are.
void ReadShared(const jet::Recordset& row, const CharacteristicLists& lists, bool single, SharedColumns& values);
// Writes them (every characteristic, hour restriction, both dates and the ending type).
void WriteShared(jet::Recordset& row, const SharedColumns& values, bool single);

// A copyright text column and the card's box text for it.
using TextColumn = std::pair<const char*, QString*>;
using ConstTextColumn = std::pair<const char*, const QString*>;
// Reads text columns that are not Null; writes them cut to 250 characters.
void ReadTexts(const jet::Recordset& row, const std::vector<TextColumn>& columns);
void WriteTexts(jet::Recordset& row, const std::vector<ConstTextColumn>& columns);
// The four times (Length, IntroStart, IntroEnd, Extro) as time texts, and back in seconds.
void ReadTimes(const jet::Recordset& row, const std::array<QString*, 4>& times);
void WriteTimes(jet::Recordset& row, const std::array<const QString*, 4>& times);
// The item's row of the table (index "Main") opened for a save: a new row with a new GUID when
// adding, else the stored row of that number in edit.
jet::RecordsetPtr OpenRowForSave(clsSVDatabase& database, const QString& table, bool adding, int32_t number);
// The stamps of a save: a new row gets the added stamp and an empty LastEdited, a saved one the
// edited stamp.
void WriteStamps(jet::Recordset& row, bool adding);
// Whether a column is one of the stamps (written by every save, never compared).
bool IsStampColumn(const QString& column);

// ---- Collections ----------------------------------------------------------------------------------
enum class CollectionCheck { Fits, Missing, OtherCategory };
// The refusal of a save whose collection was deleted since the card listed it.
inline constexpr const char* kCollectionGoneText =
    "The collection that you have specified no longer exists. Choose another collection, or none.";
// Whether the collection (a CollectionNumber of the table) is stored and of the category.
CollectionCheck CheckCollection(clsSVDatabase& database, const QString& table, int32_t collection, int32_t category);
// The entry for no collection, then the collections of the category in the table's order (none
// for NoChoice).
std::vector<ListEntry> CollectionsOf(clsSVDatabase& database, const QString& table, const QString& noneText,
                                     int32_t category);

// ---- Names and notes ------------------------------------------------------------------------------
// The name a save stamps: the logged-in user's full name, else the login name.
QString StampName();
// The plain text of a notes value (rich text read, plain text as it stands).
QString NotesPlainText(const QString& notes);

// ---- The save's ends --------------------------------------------------------------------------------
// The run flag's refusal of a save: its message shown and given back; empty while no run is active.
QString RunRefusal();
// After a rolled-back save: the deck reports shown and a database error reported with the
// context (the pointer restored first); the first problem's text (a collection that refused the
// item) given back with its boxes shown.
QString ReportRolledBack(clsSVDatabase& database, ui::BusyPointer& busy, bool databaseFailure, int32_t errorNumber,
                         ProblemList& problems, const QString& context);
// After the commit: the problems and deck reports shown, the change stamp of songs or links, the
// deck windows of both categories refreshed and the cart written. An error is reported with the
// context and gives false; the item stays saved.
bool FinishCommitted(clsSVDatabase& database, ui::BusyPointer& busy, ProblemList& problems, bool links,
                     int32_t category, int32_t originalCategory, const std::function<void()>& writeCart,
                     const QString& context);

// "<Item> number <n> is already used by another <item>. ...": the refusal of a number that names
// another stored item.
QString NumberTakenText(const QString& itemWord, int32_t number);
// The number-change question, asked when the station warns of it and a loaded item (current above
// 0) is saved under another number; false when it was answered No.
bool MayChangeNumber(clsSVDatabase& database, int32_t current, int32_t number, const QString& itemWord);

// The end of a save whose transaction was committed (the result True): the work after the commit
// (false: AfterCommitFailure, the item staying saved), the history entry, then the card blanked
// for the next item when blankForNext does so (the result False; BlankedForNext unless a failure
// was said).
template <typename Result>
void EndCommittedSave(Result& result, const std::function<bool()>& finish, const std::function<void()>& writeHistory,
                      const std::function<bool()>& blankForNext)
{
    using Stop = decltype(result.Stop);
    if (!finish())
        result.Stop = Stop::AfterCommitFailure;
    writeHistory();
    if (blankForNext()) {
        result.Result = false;
        if (result.Stop == Stop::None)
            result.Stop = Stop::BlankedForNext;
    }
}

// Deletes the card's item of that number through the database's delete of songs or links (its
// audio question) on the given open database, or the program's: refused while a run is active,
// nothing for a number below 1. True when deleted.
bool DeleteItem(clsSVDatabase* database, bool links, const QString& number);

// The cart's lengths and markers into a card's time boxes (disabled) when the primary playout
// system has the cart of its reference; otherwise the boxes stay as they are and editable.
template <typename Values> void ReadCartTimes(Values& values, enHDItemType type)
{
    values.TimesEditable = true;
    if (!ItemCardCart::HasPrimarySystem())
        return;
    const ItemCardCart::CartLookup cart = ItemCardCart::LookUpCart(values.HDReference, type, false);
    if (!cart.Exists())
        return;
    const ItemCardCart::CartTimes times = ItemCardCart::TimesOf(*cart.Item);
    values.Length = times.Length;
    values.IntroStart = times.IntroStart;
    values.IntroEnd = times.IntroEnd;
    values.Extro = times.Extro;
    values.TimesEditable = false;
}

// A save's refusal box (OK only, with the icon).
void ShowRefusal(const QString& message, int icon);
// Refuses a card's save: the message shown with OK and the icon, the result naming the stop, the
// control to focus and the message.
template <typename Result, typename Stop, typename Focus>
Result Refuse(Result& result, Stop stop, Focus focus, const QString& message, int icon)
{
    result.Stop = stop;
    result.FocusOn = focus;
    result.Message = message;
    ShowRefusal(message, icon);
    return result;
}

} // namespace CardValues
