// The two collection tabs of the Collections window: t = 0 works on the song tables, t = 1 on the
// link tables.

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/modGoodInputBox.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "app/library/CollectionLists.h"
#include "app/library/frmCollections.h"
#include "app/library/frmNewCollection.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>
#include <limits>

using CollectionLists::SlotNumber;

namespace {

// Slots count from 1, giving ItemNumber1 to ItemNumber50 on the collection's row.
QString slotName(int slot)
{
    return QStringLiteral("ItemNumber") + QString::number(slot);
}

// Fills the item's kind into questions shared by both tabs, as in "remove this Song from the
// Collection?".
QString word(int t)
{
    return t == 0 ? QStringLiteral("Song") : QStringLiteral("Link");
}

// Besides the window's own cursors this is used on the shared song and link cursors, which must
// not be left in the middle of an edit for their next user. It does nothing when no edit is
// pending, and a failure to cancel is swallowed so that the caller's own handling goes on.
void cancelEdit(jet::Recordset& cursor)
{
    try {
        if (cursor.GetEditMode() != jet::EditMode::None)
            cursor.CancelUpdate();
    } catch (const vbrt::VbError&) {
    }
}

// The item number an item key gives after its kind letter (leading zeros allowed); 0 when the
// rest is no whole number of 32 bits.
int32_t keyNumber(const QString& key)
{
    // The number is first read as a double, so that fractions and oversized values can be
    // recognised before it is narrowed. For the key "s0042" the rest is "0042", which gives 42.
    double value = 0;
    try {
        value = vbrt::Val(key.mid(1));
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
    // The tests come before the cast because converting a double outside the target's range is
    // undefined in C++. A rest of 12.5 fails the floor test and 3000000000 exceeds the 32-bit
    // limit, so both give 0, which addDroppedItem ignores.
    if (!std::isfinite(value) || value != std::floor(value) || value < 1 ||
        value > double(std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(value);
}

} // namespace

// The tab is used as an array index without a check, so callers must pass 0 or 1. The pointer
// returned is the tab's own cursor, not a copy of the row: a later seek on the same tab moves it.
// Number 0, meaning no choice, gives null.
jet::Recordset* frmCollections::seekCollection(int t, int32_t number)
{
    if (number <= 0 || !m_collections[size_t(t)])
        return nullptr;
    jet::Recordset& cursor = *m_collections[size_t(t)];
    cursor.SetIndex(QStringLiteral("Main"));
    cursor.Seek(QStringLiteral("="), {number});
    return cursor.NoMatch() ? nullptr : &cursor;
}

void frmCollections::chooseCollection(int t, int32_t number)
{
    const int index = CollectionLists::FindNumber(*comboCollection[size_t(t)], number);
    if (index < 0)
        return;
    // Setting the index that is already current raises no signal, so the collection is then
    // displayed directly; otherwise the change of index brings the display about.
    if (comboCollection[size_t(t)]->currentIndex() == index)
        DisplayCollection(t);
    else
        comboCollection[size_t(t)]->setCurrentIndex(index);
}

// ---- Listing -------------------------------------------------------------------------------------

void frmCollections::LoadCollections(int32_t tab)
{
    // The tab number comes in through an interface and indexes the control arrays below, so other
    // values are turned away first.
    if (tab != 0 && tab != 1)
        return;
    const size_t i = size_t(tab);
    QComboBox& combo = *comboCollection[i];
    // Taken before the list is cleared, since clearing loses the choice.
    const int32_t remembered = ChosenCollection(tab);
    {
        // Without the blocker, clearing and refilling the list would signal changes and display
        // collections while the list is incomplete.
        const QSignalBlocker blocker(combo);
        combo.clear();
        // The members and the category are cleared here as well, because DisplayCollection returns
        // early when no collection remains and would leave the old ones showing.
        listItems[i]->clear();
        lblCategory[i]->clear();
        jet::RecordsetPtr rows = database().SVDatabase->OpenSnapshot(
            tab == 0 ? QStringLiteral("SELECT CollectionNumber, CollectionName FROM SongCollections ORDER BY "
                                      "CollectionNumber")
                     : QStringLiteral("SELECT CollectionNumber, CollectionName FROM LinkCollections ORDER BY "
                                      "CollectionNumber"));
        for (; !rows->IsEOF(); rows->MoveNext())
            CollectionLists::InsertSorted(combo, rows->Value(1).toString(), SlotNumber(rows->Value(0)));
        rows->Close();
        if (combo.count() > 0) {
            // The collection is looked up by number because its position may differ after the
            // refill. If it is gone, the first entry is chosen instead.
            const int found = CollectionLists::FindNumber(combo, remembered);
            combo.setCurrentIndex(found >= 0 ? found : 0);
        }
    }
    // Needed because the choice was made with signals blocked.
    DisplayCollection(tab);
    UpdateCollectionButtons(tab);
}

void frmCollections::DisplayCollection(int32_t tab)
{
    if (tab != 0 && tab != 1)
        return;
    const size_t i = size_t(tab);
    if (comboCollection[i]->count() == 0) {
        UpdateCollectionButtons(tab);
        return;
    }
    listItems[i]->clear();
    lblCategory[i]->clear();
    cmdDeleteCollection[i]->setEnabled(false);
    jet::Recordset* row = seekCollection(tab, ChosenCollection(tab));
    // A collection can be listed and yet have no row, for instance after being deleted from
    // another window. CollectionCategory then keeps its earlier value.
    if (!row) {
        UpdateCollectionButtons(tab);
        // Has to follow UpdateCollectionButtons, which would enable the button because the member
        // list is empty.
        cmdDeleteCollection[i]->setEnabled(false);
        return;
    }
    const int32_t category = SlotNumber(row->Value(QStringLiteral("Category")));
    // The field is read as 32 bits and held as 16, so a value of 40000 is kept as 32767 instead of
    // wrapping to a negative number. The category stored here is what a drop is compared with and
    // what the deck refresh is given.
    CollectionCategory[i] = static_cast<int16_t>(std::clamp<int32_t>(category, INT16_MIN, INT16_MAX));
    // Only categories 1 to 32 are looked up; for any other value the label stays blank.
    if (category >= 1 && category <= 32) {
        clsSVDatabase& db = database();
        const auto number = static_cast<int16_t>(category);
        lblCategory[i]->setText(tab == 1 ? db.LinkCategory(number).Description : db.SongCategory(number).Description);
    }
    {
        // Showing a collection must not write to it. The blocker stops the box's signals, and
        // m_settingFlag makes the click handler return at once should it be reached all the same.
        const QSignalBlocker blocker(chkSearchEntireCollection[i]);
        m_settingFlag = true;
        // The setting is the lowest bit of Flags, and other bits may be set beside it: 5 shows a
        // tick, 4 shows none.
        chkSearchEntireCollection[i]->setChecked((SlotNumber(row->Value(QStringLiteral("Flags"))) & 1) != 0);
        m_settingFlag = false;
    }
    // Removed members leave slots of 0 between the others; these are skipped, and the rest are
    // listed in slot order.
    std::vector<int32_t> members;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const int32_t value = SlotNumber(row->Value(slotName(slot)));
        if (value > 0)
            members.push_back(value);
    }
    jet::Database& db = *database().SVDatabase;
    // A song's title is kept in SongTitles, hence the join. A song whose title row is missing
    // gives no result either and is listed as not found, while a link carries its title itself.
    const QString sql = tab == 0
                            ? QStringLiteral("SELECT t.ItemTitle FROM Songs s JOIN SongTitles t ON t.TitleNumber = "
                                             "s.TitleNumber WHERE s.ItemNumber = ?")
                            : QStringLiteral("SELECT ItemTitle FROM Links WHERE ItemNumber = ?");
    const QString missing = tab == 0 ? QStringLiteral("<Song Not Found>") : QStringLiteral("<Link Not Found>");
    for (int32_t member : members) {
        jet::RecordsetPtr found = db.OpenSnapshot(sql, {member});
        // The entry keeps the member's number even when no title is found, so it can still be
        // chosen and removed.
        const QString text = found->IsEOF() ? missing : found->Value(0).toString();
        found->Close();
        CollectionLists::AddEntry(*listItems[i], text, member);
    }
    UpdateCollectionButtons(tab);
}

void frmCollections::UpdateCollectionButtons(int t)
{
    const size_t i = size_t(t);
    const bool any = comboCollection[i]->count() > 0;
    const bool chosen = comboCollection[i]->currentIndex() >= 0;
    cmdRenameCollection[i]->setEnabled(any);
    // Deleting is offered only for an empty collection, the same condition that
    // cmdDeleteCollection_Click tests.
    cmdDeleteCollection[i]->setEnabled(any && listItems[i]->count() == 0);
    setListEnabled(listItems[i], chosen);
    chkSearchEntireCollection[i]->setEnabled(chosen);
    // Depends on the member chosen as well as the collection, so this must run again whenever
    // entries are taken out of the list.
    cmdRemoveItem[i]->setEnabled(ChosenMember(t) != 0 && chosen);
}

// ---- The flag ----------------------------------------------------------------------------------------

void frmCollections::chkSearchEntireCollection_Click(int t)
{
    const size_t i = size_t(t);
    // The first test ignores changes made by DisplayCollection, and the second ignores a click
    // with no collection to save to.
    if (m_settingFlag || ChosenCollection(t) == 0)
        return;
    QCheckBox& box = *chkSearchEntireCollection[i];
    // The box has already changed when this runs, so its state is the new setting, and putting it
    // back means setting the opposite.
    const bool ticked = box.checkState() != Qt::Unchecked;
    auto putBack = [&] {
        // Restoring the box must not look like another click, which would try to save again.
        const QSignalBlocker blocker(box);
        box.setChecked(!ticked);
    };
    if (RefusedWhileSchedulingRuns()) {
        putBack();
        return;
    }
    // Kept outside the try block so the handler can tell whether the seek succeeded; while it is
    // null there is no edit to cancel.
    jet::Recordset* row = nullptr;
    try {
        row = seekCollection(t, ChosenCollection(t));
        if (!row)
            return;
        const int32_t flags = SlotNumber(row->Value(QStringLiteral("Flags")));
        row->Edit();
        // Only the lowest bit changes, since -2 has every bit set but that one. Ticking turns 6
        // into 7, unticking turns 7 back into 6, and the other flags survive.
        row->SetValue(QStringLiteral("Flags"), ticked ? (flags | 1) : (flags & -2));
        row->Update();
    } catch (const vbrt::VbError& e) {
        if (row)
            cancelEdit(*row);
        putBack();
        GeneralFunctions::ReportError(QStringLiteral("saving the Collection's search setting"), e.number(), false);
        vbrt::Err().Clear();
    }
}

// ---- Add, rename, delete -------------------------------------------------------------------------------

void frmCollections::cmdAddCollection_Click(int t)
{
    // The inner block ends the dialog's life before the lists are reloaded. A result of 0 or less
    // means there is no new collection to show.
    int32_t made = 0;
    {
        frmNewCollection dialog(this, m_database);
        dialog.SetIsLink(t == 1);
        made = dialog.RunModal();
    }
    if (made <= 0)
        return;
    // The reload keeps the collection chosen before, so the new one has to be chosen afterwards.
    LoadCollections(t);
    chooseCollection(t, made);
    Sonavel_FN::RefreshDeckWindows(t == 1, 0, 0, 0);
}

void frmCollections::cmdRenameCollection_Click(int t)
{
    const size_t i = size_t(t);
    if (ChosenCollection(t) == 0 || RefusedWhileSchedulingRuns())
        return;
    QString name;
    const bool cancelled = modGoodInputBox::GoodInputBox(
        QStringLiteral("Enter the name that you want to rename this ") + word(t) + QStringLiteral(" deck to"),
        QStringLiteral("Rename Deck"), comboCollection[i]->currentText().trimmed(), kMaxNameLength, name, nullptr,
        QString(), false, modGoodInputBox::kButtonFace);
    if (cancelled)
        return;
    // The box let other events run: the collection chosen now is the one renamed.
    const int32_t number = ChosenCollection(t);
    if (number == 0 || RefusedWhileSchedulingRuns())
        return;
    jet::Recordset* row = nullptr;
    try {
        row = seekCollection(t, number);
        // The collection may have been deleted while the box was open; then nothing is written and
        // the decks are not refreshed.
        if (!row)
            return;
        row->Edit();
        row->SetValue(QStringLiteral("CollectionName"), name);
        row->Update();
    } catch (const vbrt::VbError& e) {
        if (row)
            cancelEdit(*row);
        GeneralFunctions::ReportError(QStringLiteral("renaming the Collection"), e.number(), false);
        vbrt::Err().Clear();
        return;
    }
    // The entry is found by number and its text replaced in place, which keeps the choice and the
    // listed members.
    const int index = CollectionLists::FindNumber(*comboCollection[i], number);
    if (index >= 0)
        comboCollection[i]->setItemText(index, name);
    Sonavel_FN::RefreshDeckWindows(t == 1, 0, 0, 0);
}

void frmCollections::cmdDeleteCollection_Click(int t)
{
    // Only a collection that lists no members is deleted.
    const int32_t number = ChosenCollection(t);
    // The number is fixed here, before the question, so the collection deleted is the one the user
    // was asked about.
    if (number == 0 || listItems[size_t(t)]->count() > 0 || RefusedWhileSchedulingRuns())
        return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to completely delete this Collection?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    clsSVDatabase& db = database();

    // Items that still name the collection go back into their own decks.
    std::vector<int32_t> named;
    {
        // An empty member list does not prove that no item points here, because each song or link
        // also carries a CollectionNumber of its own. The numbers are gathered and the snapshot
        // closed before the loop below edits those same rows.
        jet::RecordsetPtr rows = db.SVDatabase->OpenSnapshot(
            t == 0 ? QStringLiteral("SELECT ItemNumber FROM Songs WHERE CollectionNumber = ? ORDER BY ItemNumber")
                   : QStringLiteral("SELECT ItemNumber FROM Links WHERE CollectionNumber = ? ORDER BY ItemNumber"),
            {number});
        for (; !rows->IsEOF(); rows->MoveNext())
            named.push_back(SlotNumber(rows->Value(0)));
        rows->Close();
    }
    // This is the program's shared cursor rather than a clone, so every pass sets the index and
    // seeks afresh instead of relying on its position.
    jet::Recordset& items = *(t == 0 ? db.tbSongs : db.tbLinks);
    for (int32_t item : named) {
        if (item <= 0)
            continue;
        // Each item has its own try block, so one that fails does not keep the remaining items
        // from being released.
        try {
            items.SetIndex(QStringLiteral("Main"));
            items.Seek(QStringLiteral("="), {item});
            if (!items.NoMatch()) {
                items.Edit();
                // 0 means that the item belongs to no collection. It is written before the item is
                // put into its deck, the same order as in cmdRemoveItem_Click.
                items.SetValue(QStringLiteral("CollectionNumber"), 0);
                items.Update();
            }
        } catch (const vbrt::VbError&) {
            // A failed release is passed over; the item still goes back into its deck.
            cancelEdit(items);
            vbrt::Err().Clear();
        }
        if (t == 0)
            db.AddSongToDeck(item, 0, false);
        else
            db.AddLinkToDeck(item, 0, false);
    }

    jet::Recordset* row = nullptr;
    try {
        row = seekCollection(t, number);
        // A row that is already gone counts as deleted, and the deck is still cleared of the
        // collection below.
        if (row)
            row->Delete();
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("deleting the Collection"), e.number(), false);
        vbrt::Err().Clear();
        // When the row could not be deleted, its deck entry is left too, and the reload shows the
        // collection as still present.
        LoadCollections(t);
        return;
    }
    // Done only once the row is gone, so that a failed deletion does not leave a collection that
    // is missing from its deck.
    if (t == 0)
        db.RemoveCollectionFromSongDeck(number);
    else
        db.RemoveCollectionFromLinkDeck(number);
    LoadCollections(t);
    Sonavel_FN::RefreshDeckWindows(t == 1, 0, 0, 0);
}

// ---- Members ----------------------------------------------------------------------------------------------

void frmCollections::cmdRemoveItem_Click(int t)
{
    const size_t i = size_t(t);
    // Taken before the question, so the item removed is the one that was chosen when the user
    // asked.
    const int32_t number = ChosenMember(t);
    if (number == 0 || RefusedWhileSchedulingRuns())
        return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to remove this ") + word(t) +
                       QStringLiteral(" from the Collection?"),
                   ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
        return;
    clsSVDatabase& db = database();
    jet::Recordset& items = *(t == 0 ? db.tbSongs : db.tbLinks);
    // Remembers whether the item has a row, which decides below whether it returns to its deck. If
    // the seek itself fails it stays false.
    bool exists = false;
    try {
        items.SetIndex(QStringLiteral("Main"));
        items.Seek(QStringLiteral("="), {number});
        exists = !items.NoMatch();
        // An item that no longer exists has no row to edit.
        if (exists) {
            items.Edit();
            items.SetValue(QStringLiteral("CollectionNumber"), 0);
            items.Update();
        }
    } catch (const vbrt::VbError&) {
        // A failure to reset the item's own field does not stop the removal; the collection's
        // slots are still cleared below.
        cancelEdit(items);
        vbrt::Err().Clear();
    }
    // Runs even for an item without a row, which is how a "<Song Not Found>" or "<Link Not Found>"
    // entry gets cleared.
    if (t == 0)
        db.RemoveSongFromCollections(number);
    else
        db.RemoveLinkFromCollections(number);
    // An item that no longer exists must not be put into a deck.
    if (exists) {
        if (t == 0)
            db.AddSongToDeck(number, 0, false);
        else
            db.AddLinkToDeck(number, 0, false);
    }
    // Every slot that held the item was cleared, so each of its entries goes.
    for (int row = listItems[i]->count() - 1; row >= 0; --row)
        if (listItems[i]->item(row)->data(Qt::UserRole).toInt() == number)
            delete listItems[i]->takeItem(row);
    Sonavel_FN::RefreshDeckWindows(t == 1, CollectionCategory[i], 0, 0);
    // If that was the last member, the collection can now be deleted, and with no member chosen
    // the remove button goes off.
    UpdateCollectionButtons(t);
}

void frmCollections::listItems_DblClick(int t)
{
    int32_t number = ChosenMember(t);
    // A double-click where no member is chosen opens no card.
    if (number == 0)
        return;
    if (t == 0)
        Sonavel_FN::OpenSongCard(number);
    else
        Sonavel_FN::OpenLinkCard(number);
}

void frmCollections::listItems_DragDrop(int t, const ItemDrag::Item& item)
{
    const size_t i = size_t(t);
    auto warn = [](const char* text) { ui::MsgBox(QString::fromLatin1(text), ui::vbExclamation | ui::vbOKOnly); };
    // The list shows one entry for each filled slot, so its length tells whether one is still
    // free: the 50th item is accepted and the 51st refused.
    if (listItems[i]->count() >= kSlots) {
        warn("You cannot add any more items to this Collection");
        return;
    }
    // A drop while no collection is chosen does nothing.
    if (ChosenCollection(t) == 0)
        return;
    // These names are compared with a source turned to lower case, so a name added here must be in
    // lower case or it will never match.
    static const QStringList audioSources = {
        QStringLiteral("lblcartnumber"), QStringLiteral("lblcartname"),   QStringLiteral("lvwcarts"),
        QStringLiteral("pnlcart"),       QStringLiteral("pnlcartnumber"), QStringLiteral("lblpadentry"),
        QStringLiteral("lviewitems"),    QStringLiteral("hditem"),        QStringLiteral("lvwhditems")};
    const QString source = item.Source.toLower();
    bool song = false;
    int32_t number = 0;
    if (audioSources.contains(source)) {
        // A single call gives both answers: the item's number as the result, and through song
        // whether it is a song or a link.
        number = FindHDItemInDatabase(database(), item.Tag, song);
        if (number < 1)
            return;
    } else if (source == QStringLiteral("lvwitems") || source == QStringLiteral("treeitems")) {
        // Must come before the first character of the key is read.
        if (item.Key.isEmpty())
            return;
        const QChar kind = item.Key.at(0).toLower();
        // The key's first letter tells the kind: m and t stand for collections, s for a song, l
        // for a link, and anything else is ignored without a message.
        if (kind == u'm' || kind == u't') {
            warn("You cannot add Collections to other Collections");
            return;
        }
        if (kind != u's' && kind != u'l')
            return;
        song = kind == u's';
        number = keyNumber(item.Key);
    } else {
        return;
    }
    // Both ways of finding the item meet here, so the kind is checked against the tab just once.
    // The key "s0042" dropped on tab 1 gets this warning.
    if (song && t == 1) {
        warn("You cannot add Songs to Link Collections");
        return;
    }
    if (!song && t == 0) {
        warn("You cannot add Links to Song Collections");
        return;
    }
    // Tested last, so that a drop of the wrong kind gets its own message even during a scheduling
    // run.
    if (RefusedWhileSchedulingRuns())
        return;
    addDroppedItem(t, number);
}

void frmCollections::addDroppedItem(int t, int32_t itemNumber)
{
    const size_t i = size_t(t);
    clsSVDatabase& db = database();
    // An item that no longer exists is not added, and no row is edited.
    if (itemNumber <= 0)
        return;
    int32_t category = 0;
    {
        jet::RecordsetPtr found =
            db.SVDatabase->OpenSnapshot(t == 0 ? QStringLiteral("SELECT Category FROM Songs WHERE ItemNumber = ?")
                                               : QStringLiteral("SELECT Category FROM Links WHERE ItemNumber = ?"),
                                        {itemNumber});
        // Kept in a variable because the snapshot is closed before the answer is used.
        const bool exists = !found->IsEOF();
        if (exists)
            category = SlotNumber(found->Value(0));
        found->Close();
        if (!exists)
            return;
    }
    // Stays 0 unless the item changes category, and is passed on so that the refresh also learns
    // of the category the item left.
    int16_t old = 0;
    // The collection's category is the one stored by DisplayCollection. A song of category 3
    // dropped on a collection of category 5 brings up the question; Yes moves it to 5, and the
    // refresh is then given 5 and 3. No leaves both song and collection unchanged.
    if (category != CollectionCategory[i]) {
        const QString kind = word(t);
        const int answer =
            ui::MsgBox(QStringLiteral("That ") + kind + QStringLiteral(" is not currently in the ") +
                           lblCategory[i]->text() + QStringLiteral(" category so cannot be added to this Collection.") +
                           QStringLiteral("\n\nDo you want the ") + kind +
                           QStringLiteral("'s Category to be automatically changed?"),
                       ui::vbYesNo | ui::vbQuestion);
        if (answer != ui::vbYes)
            return;
        old = static_cast<int16_t>(std::clamp<int32_t>(category, INT16_MIN, INT16_MAX));
        // The move comes before the add, so the item is in the collection's category by the time
        // it becomes a member.
        if (t == 0)
            db.MoveSongToCategory(itemNumber, CollectionCategory[i]);
        else
            db.MoveLinkToCategory(itemNumber, CollectionCategory[i]);
    }
    const int32_t collection = ChosenCollection(t);
    if (t == 0)
        db.AddSongToCollection(itemNumber, collection, true);
    else
        db.AddLinkToCollection(itemNumber, collection, true);
    Sonavel_FN::RefreshDeckWindows(t == 1, CollectionCategory[i], old, 0);
    // The members are read again from the collection's row rather than appended to the list, so
    // the list shows what was really stored.
    DisplayCollection(t);
}
