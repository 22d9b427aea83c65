/*
 * Loads a stored song or link into card values and saves the card back in one transaction, with
 * the code common to both kinds written once as a template. The kind supplies its number member,
 * rules and own columns through Card and card(). Load leaves two snapshots in the values, Stored
 * (the row) and AsRead (the card), and a later Save compares against them to write just what the
 * user changed. Save runs checks, then the transaction, then one of two endings; a SaveState
 * carries the decisions from phase to phase.
 */
#include "app/library/ItemCardData.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProblemList.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/ItemCardEncodings.h"
#include "app/library/LinkCardData.h"
#include "app/library/SongCardData.h"
#include "platform/jet/ChangedSinceRead.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

namespace ItemCard {

using namespace ItemCardEncodings;
using namespace CardValues;

namespace {

// Used by the check before the transaction and by the ending after a rollback, so both refuse in
// the same words.
const QString kOtherCategoryText =
    QStringLiteral("The collection that you have specified is for a different category.");

// Refuses a save (the box shown) and stops it.
template <typename Result, typename Stop, typename Focus>
bool refuse(Result& result, Stop stop, Focus focus, const QString& message, int icon)
{
    // The false lets a check refuse and leave in a single return statement.
    CardValues::Refuse(result, stop, focus, message, icon);
    return false;
}

} // namespace

// The state of one save between its phases.
template <typename Card, typename Values, typename Lists, typename Result>
struct ItemCardData<Card, Values, Lists, Result>::SaveState {
    // The playout-only setting is read once here, so the checks and the writing of one save go by
    // the same answer.
    explicit SaveState(clsSVDatabase& database) : d(database), onlyPlayoutItems(database.DBOnlyAllowHardDiskItems != 0)
    {
    }
    clsSVDatabase& d;
    const bool onlyPlayoutItems;
    Result result;
    int32_t number = 0;     // the number saved under (0 until one is typed or given)
    bool exists = false;    // a row of that number is stored
    bool adding = false;    // the save adds a row
    int32_t category = 0;   // the category saved
    int32_t collection = 0; // the collection the item joins (0 its category's deck)
    // Handed to askBeforeSave before the transaction and to afterRowWritten once the row is
    // stored.
    typename Card::KindSave kindSave{};
    // Gathered by the deck and collection calls inside the transaction and told by the endings,
    // when no transaction is open any more.
    ProblemList problems;
    // None means the save may commit; any other value keeps writeInTransaction from committing and
    // sends Save to endRolledBack.
    decltype(Result::Stop) stop = decltype(Result::Stop)::None;
    int32_t errorNumber = 0;
    // Null until the checks have passed. Both endings dereference it, so Save sets it before the
    // transaction starts.
    ui::BusyPointer* busy = nullptr;
    // An edit of the row the card read: only the columns the user changed are written.
    bool changedOnly = false;
    // Neither category nor collection changed: the item keeps its stored deck or collection.
    bool keepsPlace = false;
    // The columns a changed-only save wrote.
    QStringList written;
    // The stamps as written, as the card shows them once the save is committed.
    QString addedLabel;
    QString editedLabel;
};

template <typename Card, typename Values, typename Lists, typename Result>
clsSVDatabase& ItemCardData<Card, Values, Lists, Result>::db() const
{
    return OpenDatabaseOf(m_database);
}

template <typename Card, typename Values, typename Lists, typename Result>
void ItemCardData<Card, Values, Lists, Result>::ReadSharedLists(Lists& lists) const
{
    clsSVDatabase& d = db();
    // These first entries carry 0 and must stay in front: BlankCard takes the front entry as the
    // default, and checkMedia takes the front medium as "not used". The categories get no such
    // entry, so a station without described categories has an empty list. The lists are appended
    // to and are expected to come in empty.
    lists.Media.push_back({QStringLiteral("<Not Used>"), 0});
    lists.Types.push_back({QStringLiteral("<No Specific Type>"), 0});
    lists.Genders.push_back({QStringLiteral(" "), 0});
    for (int16_t n = 1; n <= 32; ++n) {
        // The entry keeps its number n, not its place in the list: with media 1 and 3 described,
        // the list holds the numbers 0, 1 and 3. Descriptions of blanks alone are left out.
        auto add = [n](std::vector<ListEntry>& list, const QString& name) {
            if (!name.trimmed().isEmpty())
                list.push_back({name, n});
        };
        add(lists.Media, d.MediaInfo(n).Description);
        add(lists.Categories, m_kind.IsLinks ? d.LinkCategory(n).Description : d.SongCategory(n).Description);
        add(lists.Types, m_kind.IsLinks ? d.LinkType(n).Description : d.SongType(n).Description);
        add(lists.Genders, d.GenderInfo(n).Description);
    }
    lists.Characteristics = ReadCharacteristicLists();
    lists.EndTypes = EndTypeList();
}

template <typename Card, typename Values, typename Lists, typename Result>
std::vector<ListEntry> ItemCardData<Card, Values, Lists, Result>::CollectionsOf(int32_t category) const
{
    return CardValues::CollectionsOf(db(), m_kind.CollectionsTable, m_kind.NotInCollection, category);
}

template <typename Card, typename Values, typename Lists, typename Result>
Values ItemCardData<Card, Values, Lists, Result>::BlankCard(const Lists& lists) const
{
    Values values;
    const QDate today = vbrt::CurrentDateTime().date();
    values.Hours.fill(AllHours());
    values.StartDate = today;
    // A card made on 29 February ends on 28 February of the next year, as addYears moves to a day
    // that exists.
    values.EndDate = today.addYears(1);
    // An empty list gives NoChoice, which checkEntries refuses for the category. With the shared
    // lists, media, gender and type start at 0 and the category at the lowest described number.
    auto first = [](const std::vector<ListEntry>& list) { return list.empty() ? NoChoice : list.front().ItemData; };
    values.Category = first(lists.Categories);
    values.Media = first(lists.Media);
    values.Gender = first(lists.Genders);
    values.Type = first(lists.Types);
    return values;
}

// ---- Load ------------------------------------------------------------------------------------------

template <typename Card, typename Values, typename Lists, typename Result>
bool ItemCardData<Card, Values, Lists, Result>::Load(int32_t number, const Lists& lists, Values& values) const
{
    // A number that is not stored is no failure: the card stays blank and the result is true.
    // False is kept for a database error.
    values = card().BlankCard(lists);
    try {
        jet::RecordsetPtr rows = OpenTable(db(), m_kind.Table, m_kind.MainIndex);
        rows->Seek(QStringLiteral("="), {number});
        if (rows->NoMatch())
            return true;
        // The row is read into a copy, so an error halfway cannot leave the caller with a card
        // that is part blank and part stored.
        Values v = values;
        readRow(*rows, number, lists, v);
        v.Stored = ReadStoredRow(*rows, number);
        values = v;
        // The snapshot holds the card exactly as the user first sees it. writeChangedColumns puts
        // it through the same column writing as the edited card to find what the user changed.
        values.AsRead = std::make_shared<const Values>(v);
        return true;
    } catch (const vbrt::VbError& error) {
        GeneralFunctions::ReportError(m_kind.LoadContext, error.number(), false);
        vbrt::Err().Clear();
        // Blanking reads lists and may raise an error of its own; that one is ignored, so that the
        // caller still gets false for the first.
        vbrt::IgnoringErrors([&] { values = card().BlankCard(lists); });
        return false;
    }
}

template <typename Card, typename Values, typename Lists, typename Result>
void ItemCardData<Card, Values, Lists, Result>::readRow(const jet::Recordset& row, int32_t number, const Lists& lists,
                                                        Values& v) const
{
    auto field = [&](const char* name) { return row.Value(QString::fromLatin1(name)); };
    // The stored key fills both the box and the current number, so a freshly loaded card does not
    // look like a number change to checkNumber.
    const int32_t stored = WholeOr(row.Value(m_kind.KeyColumn), number);
    v.*Card::kNumber.Box = QString::number(stored);
    v.*Card::kNumber.Current = stored;
    // Here and below, v comes in as a blank card and its own values are handed along as the
    // fallback for a stored value that cannot be taken over.
    v.Media = ChooseByItemData(lists.Media, field("Media"), v.Media);
    v.ItemNumber = NumberText(field("MediaItemNumber"), false);
    v.TrackNumber = NumberText(field("MediaTrackNumber"), false);
    v.HDReference = TextOf(field("HDReference"), v.HDReference);
    // The kind's own columns, with the card's rules for an empty music title (and performer).
    card().readKindColumns(row, lists, v);
    // The reference has been read by now, and TimesEditable is tested at the end of this method,
    // so the cart's times have to be read between the two.
    card().ReadCartTimes(v);
    v.BPM = NumberText(field("BPM"), true);

    ReadShared(row, lists.Characteristics, db().UseSingleCharacteristics != 0, v);
    const QVariant category = field("Category");
    v.Category = ChooseByItemData(lists.Categories, category, v.Category);
    // Keeps the category the row really holds, even where the box falls back to another choice;
    // after a commit it is passed on beside the new category. A Null leaves the blank card's
    // value.
    if (!IsNull(category))
        v.OriginalCategory = WholeOr(category, -1);
    v.Gender = ChooseByItemData(lists.Genders, field("Gender"), v.Gender);
    v.Type = ChooseByItemData(lists.Types, field("Type"), v.Type);
    v.OtherLocations = TextOf(field("OtherLocations"), v.OtherLocations);
    v.NotesRtf = TextOf(row.Value(m_kind.NotesColumn), v.NotesRtf);
    v.WebNotes = TextOf(field("WebNotes"), v.WebNotes);

    // Read after the category, since the choice is made among the collections of the category now
    // in the box. A stored collection outside that list shows as 0, and AsRead then holds 0 too,
    // so an untouched box does not count as a change when saving.
    v.Collection = 0;
    const QVariant collection = field("CollectionNumber");
    if (!IsNull(collection))
        v.Collection = ChooseByItemData(CollectionsOf(v.Category), collection, 0);
    // An empty text would wipe the blank card's value, so it is passed over.
    if (const QString throwText = NumberText(field("Throw"), false); !throwText.isEmpty())
        v.Throw = throwText;
    std::vector<TextColumn> texts;
    // Pairs each column name with a pointer to its box. writeRow goes through the same table, so a
    // column added there is both read and written.
    for (const auto& [name, box] : Card::CopyrightColumns())
        texts.push_back({name, &(v.*box)});
    ReadTexts(row, texts);

    // The stored times, unless the boxes show an existing cart of a system that reads audio.
    if (!ItemCardCart::PrimaryReadsAudio() || v.TimesEditable)
        ReadTimes(row, {&v.Length, &v.IntroStart, &v.IntroEnd, &v.Extro});
}

// ---- Save ------------------------------------------------------------------------------------------

template <typename Card, typename Values, typename Lists, typename Result>
Result ItemCardData<Card, Values, Lists, Result>::Save(Values& values, const Lists& lists, bool closeAfterSaveNew) const
{
    Result runRefused;
    // Asked before anything else, so a refused save has not touched the card or the database.
    if (runRefused.Message = RunRefusal(); !runRefused.Message.isEmpty()) {
        runRefused.Stop = decltype(Result::Stop)::RunActive;
        return runRefused;
    }
    SaveState save(db());
    // The order matters: checkEntries settles the number, the category and whether a row is added,
    // which the later steps use, and questions come only once the entries are right. The first
    // step that says no ends the save, with its reason already in the result.
    if (!checkEntries(values, lists, save) ||
        !card().askBeforeSave(values, save.onlyPlayoutItems, save.kindSave, save.result) ||
        !checkCollectionFirst(values, save))
        return save.result;

    // Created after the checks, whose boxes need the user, and kept to the end of Save so that the
    // pointer in the state stays valid in both endings.
    ui::BusyPointer busy;
    save.busy = &busy;
    writeInTransaction(values, lists, save);
    // The transaction ended when writeInTransaction returned. Messages are shown from here on, so
    // no transaction stays open while a box waits for the user.
    if (save.stop != decltype(Result::Stop)::None)
        endRolledBack(values, save);
    else
        endCommitted(values, lists, closeAfterSaveNew, save);
    return save.result;
}

template <typename Card, typename Values, typename Lists, typename Result>
bool ItemCardData<Card, Values, Lists, Result>::checkEntries(Values& values, const Lists& lists, SaveState& save) const
{
    using Stop = decltype(Result::Stop);
    using Focus = decltype(Result::FocusOn);
    // The number must also be in the list: a category whose description was removed is no longer a
    // valid choice.
    if (values.Category == NoChoice || !Holds(lists.Categories, values.Category))
        return refuse(save.result, Stop::CheckFailed, Focus::Category, m_kind.ChooseText(QStringLiteral("Category")),
                      ui::vbInformation);
    if (!checkNumber(values, save) || !checkMedia(values, lists, save))
        return false;
    if (values.Title.trimmed().isEmpty())
        return refuse(save.result, Stop::CheckFailed, Focus::Title, m_kind.EnterText(QStringLiteral("Title")),
                      ui::vbInformation);
    if (!card().checkKindEntries(values, lists, save.result))
        return false;
    // A number below 1 gets a suggested one later; a typed number that is not stored is added
    // under that number. With 57 in the box, the save adds row 57 when there is none and edits it
    // when it is there.
    save.adding = save.number < 1 || !save.exists;
    save.category = values.Category;
    return true;
}

// The number: one that does not fit 32 bits, or one that names another stored item, is refused (a
// save under it would overwrite that item); then the number-change question.
template <typename Card, typename Values, typename Lists, typename Result>
bool ItemCardData<Card, Values, Lists, Result>::checkNumber(Values& values, SaveState& save) const
{
    using Stop = decltype(Result::Stop);
    const QString& box = values.*Card::kNumber.Box;
    // Tested on the text, before WholeValue turns it into 32 bits, because the result could no
    // longer tell that the typed number was too large.
    if (BeyondWholeRange(box))
        return refuse(save.result, Stop::NumberTooLarge, Card::kNumber.BoxFocus, m_kind.NumberTooLargeText,
                      ui::vbExclamation);
    save.number = WholeValue(box);
    try {
        // Numbers below 1 are not looked up; they mean a new item.
        save.exists = save.number >= 1 && ItemExists(save.d, m_kind.Table, save.number);
    } catch (const vbrt::VbError& error) {
        return SaveFailed(error.number(), save.result);
    }
    // A stored number is accepted when the card was loaded with it or has already been saved under
    // it. A card loaded as 12 may save as 12; typing 15 is refused while another item holds 15,
    // but passes once this card itself was saved as 15.
    const int32_t current = values.*Card::kNumber.Current;
    if (save.exists && save.number != current && save.number != values.*Card::kNumber.Saved)
        return refuse(save.result, Stop::NumberTaken, Card::kNumber.BoxFocus, NumberTakenText(m_kind.Word, save.number),
                      ui::vbExclamation);
    if (!MayChangeNumber(save.d, current, save.number, m_kind.Word)) {
        // The user's own no is not an error, so just the reason is noted and no further message is
        // given.
        save.result.Stop = Stop::NumberDeclined;
        return false;
    }
    return true;
}

// The type and the media with its item and track numbers. Where the station allows only playout
// items the media is "<Not Used>" and the numbers empty.
template <typename Card, typename Values, typename Lists, typename Result>
bool ItemCardData<Card, Values, Lists, Result>::checkMedia(Values& values, const Lists& lists, SaveState& save) const
{
    using Stop = decltype(Result::Stop);
    using Focus = decltype(Result::FocusOn);
    // Works on the caller's values, so the cleared boxes stay cleared even when a later check
    // refuses the save.
    auto noMedia = [&] {
        values.Media = lists.Media.empty() ? 0 : lists.Media.front().ItemData;
        values.ItemNumber.clear();
        values.TrackNumber.clear();
    };
    // In a playout-only station a kind without ChecksMediaAlways skips the type check as well, not
    // just the media.
    if (save.onlyPlayoutItems && !Card::kRules.ChecksMediaAlways) {
        noMedia();
        return true;
    }
    if (values.Type == NoChoice || !Holds(lists.Types, values.Type))
        return refuse(save.result, Stop::CheckFailed, Focus::Type, m_kind.ChooseText(QStringLiteral("Type")),
                      ui::vbInformation);
    if (values.Media == NoChoice || !Holds(lists.Media, values.Media))
        return refuse(save.result, Stop::CheckFailed, Focus::Media, m_kind.ChooseText(QStringLiteral("Media")),
                      ui::vbInformation);
    // The media list is known to have a front entry here, because the chosen medium was just found
    // in it. Item and track numbers are demanded for a real medium only, and not in a playout-only
    // station, where they are cleared below or were cleared above.
    if (values.Media != lists.Media.front().ItemData && !save.onlyPlayoutItems) {
        if (NumericValue(values.ItemNumber) <= 0)
            return refuse(save.result, Stop::CheckFailed, Focus::ItemNumber,
                          m_kind.SelectText(QStringLiteral("Item number")), ui::vbInformation);
        if (NumericValue(values.TrackNumber) <= 0)
            return refuse(save.result, Stop::CheckFailed, Focus::TrackNumber,
                          m_kind.SelectText(QStringLiteral("Track number")), ui::vbInformation);
    } else if (Card::kRules.ChecksMediaAlways) {
        // Reached with the unused medium or in a playout-only station. Kinds without the rule keep
        // the numbers as typed beside an unused medium.
        noMedia();
    }
    return true;
}

// Where the kind checks the collection before the transaction, so that its box waits on nothing.
template <typename Card, typename Values, typename Lists, typename Result>
bool ItemCardData<Card, Values, Lists, Result>::checkCollectionFirst(const Values& values, SaveState& save) const
{
    using Stop = decltype(Result::Stop);
    using Focus = decltype(Result::FocusOn);
    // Kinds with CollectionCheckedInSave leave this to takeCollection, and collection 0 means the
    // category's deck, which needs no check.
    if (Card::kRules.CollectionCheckedInSave || values.Collection == 0)
        return true;
    CollectionCheck check = CollectionCheck::Fits;
    try {
        check = CheckCollection(save.d, m_kind.CollectionsTable, values.Collection, save.category);
    } catch (const vbrt::VbError& error) {
        writeHistory(save.adding, values, 0);
        return SaveFailed(error.number(), save.result);
    }
    if (check == CollectionCheck::Fits)
        return true;
    // A save refused for its collection is entered in the history with result 0, as endRolledBack
    // does; a committed one gets 1.
    writeHistory(save.adding, values, 0);
    save.result.NewRow = save.adding;
    if (check == CollectionCheck::OtherCategory)
        return refuse(save.result, Stop::OtherCategory, Focus::Collection, kOtherCategoryText, ui::vbExclamation);
    return refuse(save.result, Stop::CollectionMissing, Focus::Collection, QString::fromLatin1(kCollectionGoneText),
                  ui::vbExclamation);
}

// One transaction for the row, the kind's other rows, and the deck or collection; nothing of it
// stays when a step stops the save.
template <typename Card, typename Values, typename Lists, typename Result>
void ItemCardData<Card, Values, Lists, Result>::writeInTransaction(Values& values, const Lists& lists,
                                                                   SaveState& save) const
{
    using Stop = decltype(Result::Stop);
    clsSVDatabase& d = save.d;
    try {
        // Leaving this block without Commit undoes the writes. The row is declared after the
        // transaction and so its pointer is released first.
        jet::Transaction transaction(*d.SVDatabase);
        if (save.number < 1) {
            save.number = m_kind.IsLinks ? d.SuggestNewLinkNumber() : d.SuggestNewSongNumber();
            // The box gets the suggested number at once, because both endings build the history
            // entry from the box.
            values.*Card::kNumber.Box = QString::number(save.number);
        }
        jet::RecordsetPtr row = OpenRowForSave(d, m_kind.Table, save.adding, save.number);
        // Writing just the changes needs both snapshots and the same row they were read from. A
        // card read as 12 and saved as 12 qualifies; saved under another number it has nothing to
        // compare with, so the full set of columns is written.
        save.changedOnly = !save.adding && values.Stored && values.AsRead && values.Stored->Number == save.number;
        if (!save.changedOnly) {
            writeRow(*row, values, lists, save, save.category);
        } else if (!writeChangedColumns(*row, values, lists, save)) {
            // The refusal has already set the stop and the message. What is left is to drop the
            // open edit and to leave without a commit.
            row->CancelUpdate();
            return;
        }
        // Read back after the stamps are set and while the row is still open. The labels wait in
        // the state, since the card may show them only if the commit succeeds.
        save.addedLabel = StampLabel(row->Value(QStringLiteral("OriginallyAdded")),
                                     row->Value(QStringLiteral("OriginallyAddedDate")), StampKind::OriginallyAdded);
        save.editedLabel = StampLabel(row->Value(QStringLiteral("LastEdited")),
                                      row->Value(QStringLiteral("LastEditedDate")), StampKind::LastEdited);
        // keepsPlace is set by writeChangedColumns alone; a full write takes the collection from
        // the card.
        if (save.keepsPlace)
            placeAsStored(*row, save);
        else
            takeCollection(values, save);
        if (save.stop == Stop::None) {
            // The collection number goes in last, once takeCollection has accepted it, and before
            // Update, which stores the row.
            if (!save.keepsPlace)
                row->SetValue(QStringLiteral("CollectionNumber"), save.collection);
            // The row is stored before the item joins a deck or collection, so a new item exists
            // by the time it is placed.
            row->Update();
            card().afterRowWritten(save.kindSave);
            placeInDeckOrCollection(save);
        }
        // Asked again, because placeInDeckOrCollection can still stop the save. In that case
        // Update has closed the edit and there is nothing to cancel; a stop from takeCollection
        // leaves the edit open.
        if (save.stop == Stop::None)
            transaction.Commit();
        else if (row->GetEditMode() != jet::EditMode::None)
            row->CancelUpdate();
    } catch (const vbrt::VbError& error) {
        // Just noted here; endRolledBack reports it when the transaction is gone.
        save.stop = Stop::DatabaseFailure;
        save.errorNumber = error.number();
    }
}

template <typename Card, typename Values, typename Lists, typename Result>
void ItemCardData<Card, Values, Lists, Result>::writeRow(jet::Recordset& row, const Values& values, const Lists& lists,
                                                         const SaveState& save, int32_t category) const
{
    // Works on a real row or on a RecordingRow, and runs twice for a changes-only save, so it may
    // do nothing beyond setting columns. The category is a parameter because the second run needs
    // the one the card was read with. CollectionNumber is not set here; writeInTransaction does
    // that after its check.
    auto set = [&](const char* name, const QVariant& value) { row.SetValue(QString::fromLatin1(name), value); };
    // A playout-only station stores 0 for the media and both its numbers, whatever the card holds.
    const bool only = save.onlyPlayoutItems;
    WriteStamps(row, save.adding);
    row.SetValue(m_kind.KeyColumn, save.number);
    set("Media", only ? 0 : values.Media);
    set("MediaItemNumber", only ? 0 : WholeValue(values.ItemNumber));
    set("MediaTrackNumber", only ? 0 : int32_t(ShortValue(values.TrackNumber)));
    card().writeKindColumns(row, values, lists);
    set("BPM", int32_t(ShortValue(values.BPM)));
    set("Category", category);
    set("Gender", values.Gender == NoChoice ? 0 : values.Gender);
    set("Type", values.Type == NoChoice ? 0 : values.Type);
    set("OtherLocations", values.OtherLocations);
    row.SetValue(m_kind.NotesColumn, values.NotesRtf);
    set("WebNotes", values.WebNotes);
    WriteShared(row, values, save.d.UseSingleCharacteristics != 0);
    set("Throw", WholeValue(values.Throw));
    std::vector<ConstTextColumn> texts;
    for (const auto& [name, box] : Card::CopyrightColumns())
        texts.push_back({name, &(values.*box)});
    WriteTexts(row, texts);
    WriteTimes(row, {&values.Length, &values.IntroStart, &values.IntroEnd, &values.Extro});
}

// The save of the row the card read: the columns the card's values give that differ from what the
// card as read gives, and the stamps. Where one of them no longer holds what the card read (another
// user stored a change since) the save is refused and nothing is written.
template <typename Card, typename Values, typename Lists, typename Result>
bool ItemCardData<Card, Values, Lists, Result>::writeChangedColumns(jet::Recordset& row, const Values& values,
                                                                    const Lists& lists, SaveState& save) const
{
    const Values& asRead = *values.AsRead;
    // Neither pass touches the real row. Comparing two computed results, not the card with the
    // stored row, keeps a mere difference of form from counting as a change: a gender stored as
    // 40, which the card shows as 0, gives 0 in both passes, and the 40 stays in the row.
    RecordingRow typed(row);
    RecordingRow before(row);
    writeRow(typed, values, lists, save, save.category);
    writeRow(before, asRead, lists, save, asRead.Category);
    const QHash<QString, QVariant>& read = values.Stored->Columns;
    std::vector<jet::EditedField> changed;
    for (const auto& [column, value] : typed.Written()) {
        // A column that only the edited card writes has no earlier value and counts as changed.
        // Stamp columns are left out here, since they are set below whatever the user changed.
        const QVariant* was = before.WrittenValue(column);
        if (!IsStampColumn(column) && (was == nullptr || !jet::SameStoredValue(*was, value)))
            changed.push_back({column, read.value(column), value});
    }
    const bool categoryChanged = save.category != asRead.Category;
    const bool collectionChanged = values.Collection != asRead.Collection;
    // A changed category alone is enough to place the item anew, even when the collection box was
    // left as it was.
    save.keepsPlace = !categoryChanged && !collectionChanged;
    const QString collectionColumn = QStringLiteral("CollectionNumber");
    // Listed with the other edits so that it is checked against the other users' changes too.
    if (collectionChanged)
        changed.push_back({collectionColumn, read.value(collectionColumn), values.Collection});
    // Only columns this user changed are compared. If one user edits the title and another the
    // BPM, both edits survive; if both edit the title, the later save is refused.
    const auto other = jet::FirstChangedSinceRead(changed, [&row](const QString& column) { return row.Value(column); });
    if (other) {
        save.stop = decltype(Result::Stop)::ChangedByOther;
        save.result.Message = jet::ChangedSinceReadText(m_kind.Word.toLower(), *other);
        return false;
    }
    for (const jet::EditedField& field : changed) {
        // The new collection is not set yet, because takeCollection may still refuse it. It is
        // noted as written all the same, so that keepAsRead takes over its new value.
        if (field.Name != collectionColumn)
            row.SetValue(field.Name, field.Typed);
        save.written << field.Name;
    }
    // Stamped as an edit, also when no column changed.
    WriteStamps(row, false);
    return true;
}

// Neither the category nor the collection was changed: the item is placed where the stored row
// says (another user may have moved it since the card read it).
template <typename Card, typename Values, typename Lists, typename Result>
void ItemCardData<Card, Values, Lists, Result>::placeAsStored(const jet::Recordset& row, SaveState& save) const
{
    // The category in the state is replaced too, so the deck and the steps after the commit go by
    // the stored one.
    save.category = WholeOr(row.Value(QStringLiteral("Category")), save.category);
    save.collection = WholeOr(row.Value(QStringLiteral("CollectionNumber")), 0);
}

// The collection the card chose; where the kind checks it in the save, it must be stored and of
// the item's category.
template <typename Card, typename Values, typename Lists, typename Result>
void ItemCardData<Card, Values, Lists, Result>::takeCollection(Values& values, SaveState& save) const
{
    using Stop = decltype(Result::Stop);
    // The collection in the state stays 0, which sends the item to its category's deck.
    if (values.Collection == 0)
        return;
    // checkCollectionFirst has already accepted it before the transaction.
    if (!Card::kRules.CollectionCheckedInSave) {
        save.collection = values.Collection;
        return;
    }
    // A refusal just sets the stop: a box shown here would hold the transaction open until the
    // user answers.
    switch (CheckCollection(save.d, m_kind.CollectionsTable, values.Collection, save.category)) {
    case CollectionCheck::Missing:
        save.stop = Stop::CollectionMissing;
        break;
    case CollectionCheck::OtherCategory:
        save.stop = Stop::OtherCategory;
        break;
    case CollectionCheck::Fits:
        save.collection = values.Collection;
        break;
    }
}

// After a commit the card holds itself as saved, and the row as it read it but for the columns
// the save wrote, which it holds as now stored; its next save is checked against that.
template <typename Card, typename Values, typename Lists, typename Result>
void ItemCardData<Card, Values, Lists, Result>::keepAsRead(Values& values, const SaveState& save) const
{
    // Held here because the next line clears the card's own pointer. After a full write it is
    // null, and the row as now stored is taken whole.
    const std::shared_ptr<const StoredRow> before = save.changedOnly ? values.Stored : nullptr;
    // Cleared first, so that if the row cannot be read again the card has no snapshots and its
    // next save writes the full set of columns. Errors are ignored because the item is already
    // committed.
    values.Stored.reset();
    values.AsRead.reset();
    vbrt::IgnoringErrors([&] {
        jet::RecordsetPtr rows = OpenTable(db(), m_kind.Table, m_kind.MainIndex);
        rows->Seek(QStringLiteral("="), {save.number});
        if (rows->NoMatch())
            return;
        std::shared_ptr<const StoredRow> now = ReadStoredRow(*rows, save.number);
        // Columns this save did not write keep the value first read, so that another user's change
        // to them is still noticed. Say the card read BPM 120, someone stored 124, and this save
        // wrote just the title: the snapshot keeps 120, and a later edit of the BPM here is
        // refused because the row holds 124. Taking 124 over would let that edit overwrite it
        // unseen.
        if (before) {
            auto kept = std::make_shared<StoredRow>(*before);
            for (auto column = now->Columns.cbegin(); column != now->Columns.cend(); ++column)
                if (IsStampColumn(column.key()) || save.written.contains(column.key(), Qt::CaseInsensitive))
                    kept->Columns.insert(column.key(), column.value());
            now = kept;
        }
        values.Stored = now;
        // The card's own AsRead is still null while it is copied, so snapshots do not pile up
        // inside one another over repeated saves.
        values.AsRead = std::make_shared<const Values>(values);
    });
}

// The deck or the collection, inside the transaction: a collection that does not take the item
// undoes the whole save.
template <typename Card, typename Values, typename Lists, typename Result>
void ItemCardData<Card, Values, Lists, Result>::placeInDeckOrCollection(SaveState& save) const
{
    clsSVDatabase& d = save.d;
    const int32_t number = save.number;
    const bool links = m_kind.IsLinks;
    // An item is in a deck or in a collection, not both, so it leaves the one before it joins the
    // other. This also runs for an item that was not moved, with the place its row names.
    if (save.collection != 0) {
        if (links)
            d.RemoveLinkFromDeck(number);
        else
            d.RemoveSongFromDeck(number);
        const bool joined = links ? d.AddLinkToCollection(number, save.collection, false, &save.problems)
                                  : d.AddSongToCollection(number, save.collection, false, &save.problems);
        // Stops the commit, which also brings back the deck place just given up.
        if (!joined)
            save.stop = decltype(Result::Stop)::CollectionFull;
    } else if (links) {
        // No collection: the item leaves the collections and joins the deck of the category saved.
        d.RemoveLinkFromCollections(number, &save.problems);
        d.AddLinkToDeck(number, save.category, false);
    } else {
        d.RemoveSongFromCollections(number, &save.problems);
        d.AddSongToDeck(number, save.category, false);
    }
}

// Rolled back (the transaction is gone): the history entry, then the message or report.
template <typename Card, typename Values, typename Lists, typename Result>
void ItemCardData<Card, Values, Lists, Result>::endRolledBack(const Values& values, SaveState& save) const
{
    using Stop = decltype(Result::Stop);
    using Focus = decltype(Result::FocusOn);
    Result& result = save.result;
    // Both outcomes go into the history; 0 marks the save that was undone.
    writeHistory(save.adding, values, 0);
    // Gets the error number and the gathered problems, and returns the text that the
    // collection-full case below keeps as its message without showing a box of its own.
    const QString refusal = ReportRolledBack(save.d, *save.busy, save.stop == Stop::DatabaseFailure, save.errorNumber,
                                             save.problems, m_kind.SaveContext);
    if (save.stop == Stop::OtherCategory) {
        result.FocusOn = Focus::Collection;
        result.Message = kOtherCategoryText;
        ui::MsgBox(result.Message, ui::vbOKOnly | ui::vbExclamation);
    } else if (save.stop == Stop::CollectionMissing) {
        // Deleted since the card listed it: said, where a silent refusal left the user guessing.
        result.FocusOn = Focus::Collection;
        result.Message = QString::fromLatin1(kCollectionGoneText);
        ui::MsgBox(result.Message, ui::vbOKOnly | ui::vbExclamation);
    } else if (save.stop == Stop::CollectionFull) {
        result.FocusOn = Focus::Collection;
        result.Message = refusal;
    } else if (save.stop == Stop::ChangedByOther) {
        // writeChangedColumns composed this text inside the transaction; it is shown only now.
        ui::MsgBox(result.Message, ui::vbOKOnly | ui::vbExclamation);
    }
    result.Stop = save.stop;
    result.NewRow = save.adding;
}

// The item is saved: from here the result is True. A new item blanks the card for the next one
// where the station says so.
template <typename Card, typename Values, typename Lists, typename Result>
void ItemCardData<Card, Values, Lists, Result>::endCommitted(Values& values, const Lists& lists, bool closeAfterSaveNew,
                                                             SaveState& save) const
{
    Result& result = save.result;
    clsSVDatabase& d = save.d;
    result.Result = true;
    result.NewRow = save.adding;
    result.*Card::kNumber.ResultNumber = save.number;
    // Lets checkNumber accept this number next time. A new card saved as 20 can be saved again as
    // 20, although a row 20 is now stored and the card was never loaded with it.
    values.*Card::kNumber.Saved = save.number;
    values.OriginallyAddedLabel = save.addedLabel;
    values.LastEditedLabel = save.editedLabel;
    // Done while the values are still those just saved, before the steps below can change or blank
    // the card.
    keepAsRead(values, save);
    // Takes three steps: finish the save, write the history, and blank the card if wanted. The
    // history entry has to come before the blanking, because it takes its number and title from
    // the card.
    EndCommittedSave(
        result,
        [&] {
            return FinishCommitted(
                d, *save.busy, save.problems, m_kind.IsLinks, save.category, values.OriginalCategory,
                [&] { card().SetCartDetails(values); }, m_kind.AfterCommitContext);
        },
        [&] { writeHistory(save.adding, values, 1); },
        [&] {
            // The card is blanked only for a new item, with the station's setting on, and when it
            // is not about to close.
            if (d.ItemsClearAfterNew == 0 || !save.adding || closeAfterSaveNew)
                return false;
            // The new values replace the snapshots as well, so the next save does not compare with
            // the item just stored.
            values = card().BlankCard(lists);
            return true;
        });
}

template <typename Card, typename Values, typename Lists, typename Result>
void ItemCardData<Card, Values, Lists, Result>::writeHistory(bool added, const Values& values, int32_t result) const
{
    // The entry's text joins the number box and the title: number 12 with title Example reads "12
    // - Example".
    Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kDirectoryApplication, added ? m_kind.AddedCode : m_kind.EditedCode,
                                    added ? m_kind.AddedText : m_kind.EditedText,
                                    values.*Card::kNumber.Box + QStringLiteral(" - ") + values.Title, result);
}

template <typename Card, typename Values, typename Lists, typename Result>
bool ItemCardData<Card, Values, Lists, Result>::SaveFailed(int32_t errorNumber, Result& result) const
{
    // For database errors met before the transaction; those inside it are reported by
    // endRolledBack. The false is for the caller to return directly.
    GeneralFunctions::ReportError(m_kind.SaveContext, errorNumber, false);
    vbrt::Err().Clear();
    result.Stop = decltype(Result::Stop)::DatabaseFailure;
    return false;
}

template <typename Card, typename Values, typename Lists, typename Result>
bool ItemCardData<Card, Values, Lists, Result>::Delete(const Values& values) const
{
    return CardValues::DeleteItem(m_database, m_kind.IsLinks, values.*Card::kNumber.Box);
}

template <typename Card, typename Values, typename Lists, typename Result>
void ItemCardData<Card, Values, Lists, Result>::WriteCart(const Values& values, bool wanted,
                                                          const std::function<void(clsHardDiskItem&)>& fill) const
{
    // A blank reference names no cart, so there is nothing to write.
    if (!ItemCardCart::HasPrimarySystem() || !wanted || values.HDReference.trimmed().isEmpty())
        return;
    // The cart is fetched anew with full information and written back whole, so details the card
    // does not set go back as the system gave them. A missing cart is not created.
    ItemCardCart::CartLookup cart = ItemCardCart::LookUpCart(values.HDReference, m_kind.CartType, true);
    if (!cart.Exists())
        return;
    clsHardDiskItem& item = *cart.Item;
    fill(item);
    // Under this setting an empty box empties the cart's text too, unlike the notes, which
    // WriteCartNotes writes only when they hold something.
    if (db().ItemsUsePlayoutSystemCopyright != 0) {
        for (const CartCopyrightText& text : CartCopyright())
            item.*text.Member = (values.*text.Box).trimmed();
        item.CopyrightCode = m_kind.CartCopyrightCode;
    }
    // The answer can be dropped, because SaveCart has already told the user of a refusal or an
    // error.
    ItemCardCart::SaveCart(values.HDReference, cart.Item, m_kind.CartType);
}

template <typename Card, typename Values, typename Lists, typename Result>
void ItemCardData<Card, Values, Lists, Result>::WriteCartNotes(const Values& values, clsHardDiskItem& item)
{
    // Empty notes on the card leave the cart's own notes as they are.
    if (!values.WebNotes.trimmed().isEmpty())
        item.WebNotes = values.WebNotes.trimmed();
    // Tested on the plain text, because RTF without a single word still contains markup. The RTF
    // itself is stored untrimmed.
    if (!CardValues::NotesPlainText(values.NotesRtf).trimmed().isEmpty())
        item.NotesRTF = values.NotesRtf;
}

template <typename Card, typename Values, typename Lists, typename Result>
auto ItemCardData<Card, Values, Lists, Result>::CartCopyright() -> std::array<CartCopyrightText, 6>
{
    // Ties a name to the card's box and to the cart's member. Both kinds of Values need boxes with
    // these member names, or the template does not compile.
    return {{{"Music Title", &Values::MusicTitle, &clsHardDiskItem::CopyrightMusicTitle},
             {"Record Label", &Values::RecordLabel, &clsHardDiskItem::CopyrightRecordLabel},
             {"Record Number", &Values::RecordingNumber, &clsHardDiskItem::CopyrightRecordNumber},
             {"Composer", &Values::Composer, &clsHardDiskItem::CopyrightComposer},
             {"Performer", &Values::Performer, &clsHardDiskItem::CopyrightPerformer},
             {"Publisher", &Values::Publisher, &clsHardDiskItem::CopyrightPublisher}}};
}

// The member definitions are in this source file, so other sources can link only to the kinds
// instantiated here. A further kind needs its own line, with its header included above.
template class ItemCardData<SongCard::SongCardData, SongCard::SongCardValues, SongCard::SongCardLists,
                            SongCard::SaveResult>;
template class ItemCardData<LinkCard::LinkCardData, LinkCard::LinkCardValues, LinkCard::LinkCardLists,
                            LinkCard::SaveResult>;

} // namespace ItemCard
