// The artist groups tab of the Collections window. Membership is held on both sides: the group's
// slots ArtistNumber1..50 and the artist's slots ArtistGroupNumber1..5; the tab lists a group's
// members from the group's slots and a removal clears both sides together.

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/MainServices.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/WindowInterfaces.h"
#include "app/common/modGoodInputBox.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CollectionLists.h"
#include "app/library/frmCollections.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

using CollectionLists::SlotNumber;

namespace {

// Bounds the loop that empties an artist's own slots when the artist leaves a group; kSlots bounds
// the group's side.
constexpr int kArtistGroupSlots = 5;

// Slots count from 1, so the names run from ArtistNumber1 to ArtistNumber50, and loops over them
// start at 1 and include kSlots.
QString artistSlot(int slot)
{
    return QStringLiteral("ArtistNumber") + QString::number(slot);
}

// The same naming on the artist's row: slot 5 gives ArtistGroupNumber5, the last one.
QString groupSlot(int slot)
{
    return QStringLiteral("ArtistGroupNumber") + QString::number(slot);
}

// Used in catch blocks, where the failure may have come before the edit began or after it ended,
// so the edit mode is tested first. A second failure here is swallowed so that the caller can
// still report the first one.
void cancelEdit(jet::Recordset& cursor)
{
    try {
        if (cursor.GetEditMode() != jet::EditMode::None)
            cursor.CancelUpdate();
    } catch (const vbrt::VbError&) {
    }
}

// No is the default button, so pressing Enter at once leaves the data as it is.
bool ask(const QString& question)
{
    return ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbYes;
}

} // namespace

// Callers may pass ChosenGroup() straight in, since its 0 for no choice yields null here. The
// pointer returned is the window's single cursor, still owned by m_groups: the next seekGroup
// moves it, so a caller must finish with one row before seeking another.
jet::Recordset* frmCollections::seekGroup(int32_t number)
{
    if (number <= 0 || !m_groups)
        return nullptr;
    // Seek searches the current index, so the index is set before each search.
    m_groups->SetIndex(QStringLiteral("Main"));
    m_groups->Seek(QStringLiteral("="), {number});
    return m_groups->NoMatch() ? nullptr : m_groups.get();
}

void frmCollections::chooseGroup(int32_t number)
{
    const int index = CollectionLists::FindNumber(*comboArtistGroups, number);
    if (index < 0)
        return;
    // A combo box signals only when its index really changes. Choosing the entry that is already
    // current would therefore show nothing new, so that case displays the group directly.
    if (comboArtistGroups->currentIndex() == index)
        DisplayArtistGroup();
    else
        comboArtistGroups->setCurrentIndex(index);
}

void frmCollections::LoadArtistGroups()
{
    // Read before the list is cleared, because clearing it also drops the choice.
    const int32_t remembered = ChosenGroup();
    {
        // Clearing, the first insertion and setCurrentIndex would each signal a change and display
        // a group from a half-filled list. The blocker holds until the choice is settled.
        const QSignalBlocker blocker(comboArtistGroups);
        comboArtistGroups->clear();
        // Emptied here because DisplayArtistGroup returns before its own clearing when no group is
        // left.
        listArtistGroupArtists->clear();
        jet::RecordsetPtr rows = database().SVDatabase->OpenSnapshot(
            QStringLiteral("SELECT GroupNumber, GroupName FROM ArtistGroups ORDER BY GroupNumber"));
        for (; !rows->IsEOF(); rows->MoveNext())
            CollectionLists::InsertSorted(*comboArtistGroups, rows->Value(1).toString(), SlotNumber(rows->Value(0)));
        rows->Close();
        if (comboArtistGroups->count() > 0) {
            // The group is found again by number, since its position may have moved. With groups
            // 3, 7 and 9 and 7 remembered, 7 stays chosen; if 7 has been deleted, the first entry
            // in the list is taken.
            const int found = CollectionLists::FindNumber(*comboArtistGroups, remembered);
            comboArtistGroups->setCurrentIndex(found >= 0 ? found : 0);
        }
    }
    // The signals were blocked above, so the chosen group has to be displayed explicitly.
    DisplayArtistGroup();
    UpdateArtistGroupButtons();
}

void frmCollections::DisplayArtistGroup()
{
    if (comboArtistGroups->count() == 0) {
        UpdateArtistGroupButtons();
        return;
    }
    listArtistGroupArtists->clear();
    cmdDeleteArtistGroup->setEnabled(false);
    jet::Recordset* row = seekGroup(ChosenGroup());
    if (!row) {
        UpdateArtistGroupButtons();
        // The artist list is empty at this point, which UpdateArtistGroupButtons takes as leave to
        // delete. The button is switched off again afterwards because the group has no row.
        cmdDeleteArtistGroup->setEnabled(false);
        return;
    }
    // Slots may have gaps, as a removal writes 0 and moves nothing up. Slots holding 12, 0, 30
    // list artists 12 and 30, in slot order.
    std::vector<int32_t> members;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const int32_t value = SlotNumber(row->Value(artistSlot(slot)));
        if (value > 0)
            members.push_back(value);
    }
    jet::Database& db = *database().SVDatabase;
    for (int32_t member : members) {
        jet::RecordsetPtr found =
            db.OpenSnapshot(QStringLiteral("SELECT ArtistName FROM Artists WHERE ArtistNumber = ?"), {member});
        // A member whose artist row is gone still gets an entry carrying its number, so it can be
        // chosen and removed, and it keeps the group from being deleted until then.
        const QString text = found->IsEOF() ? QStringLiteral("<Artist Not Found>") : found->Value(0).toString();
        found->Close();
        CollectionLists::AddEntry(*listArtistGroupArtists, text, member);
    }
    UpdateArtistGroupButtons();
}

void frmCollections::UpdateArtistGroupButtons()
{
    const bool any = comboArtistGroups->count() > 0;
    const bool chosen = comboArtistGroups->currentIndex() >= 0;
    cmdRenameArtistGroup->setEnabled(any);
    // cmdDeleteArtistGroup_Click tests the same condition again, so the two must change together.
    cmdDeleteArtistGroup->setEnabled(any && listArtistGroupArtists->count() == 0);
    setListEnabled(listArtistGroupArtists, chosen);
    cmdRemoveArtistFromArtistGroup->setEnabled(chosen && ChosenArtist() != 0);
}

void frmCollections::cmdAddArtistGroup_Click()
{
    if (!m_groups || RefusedWhileSchedulingRuns())
        return;
    // GoodInputBox returns true when the user cancels; the name is filled in only for the other
    // outcome.
    QString name;
    if (modGoodInputBox::GoodInputBox(QStringLiteral("What do you want to call the new Artist Group?"),
                                      QStringLiteral("Add Artist Group"), QString(), kMaxNameLength, name, nullptr,
                                      QString(), false, modGoodInputBox::kButtonFace))
        return;
    // The box let other events run.
    if (RefusedWhileSchedulingRuns())
        return;
    int32_t number = 0;
    try {
        m_groups->SetIndex(QStringLiteral("Main"));
        m_groups->AddNew();
        // The number is taken from the row being added, before Update, so that the new group can
        // be found once the list is reloaded.
        number = SlotNumber(m_groups->Value(QStringLiteral("GroupNumber")));
        m_groups->SetValue(QStringLiteral("GroupName"), name);
        m_groups->Update();
    } catch (const vbrt::VbError& e) {
        // Without this the cursor would stay in the middle of the unfinished row, and later seeks
        // by this window share that cursor.
        cancelEdit(*m_groups);
        GeneralFunctions::ReportError(QStringLiteral("Creating the new Artist Group"), e.number(), false);
        vbrt::Err().Clear();
        return;
    }
    // Reloading keeps the former group chosen, so the new one is chosen in a second step.
    LoadArtistGroups();
    chooseGroup(number);
}

void frmCollections::cmdRenameArtistGroup_Click()
{
    if (ChosenGroup() == 0 || RefusedWhileSchedulingRuns())
        return;
    QString name;
    if (modGoodInputBox::GoodInputBox(QStringLiteral("Enter the name that you want to rename this Artist Group to"),
                                      QStringLiteral("Rename Artist Group"), comboArtistGroups->currentText().trimmed(),
                                      kMaxNameLength, name, nullptr, QString(), false, modGoodInputBox::kButtonFace))
        return;
    // The choice can change while the box is open, so the number is read again and the group
    // chosen now is the one renamed.
    const int32_t number = ChosenGroup();
    if (number == 0 || RefusedWhileSchedulingRuns())
        return;
    try {
        jet::Recordset* row = seekGroup(number);
        // The group may have been deleted meanwhile, for example from another Collections window;
        // then nothing is written.
        if (!row)
            return;
        row->Edit();
        row->SetValue(QStringLiteral("GroupName"), name);
        row->Update();
    } catch (const vbrt::VbError& e) {
        cancelEdit(*m_groups);
        GeneralFunctions::ReportError(QStringLiteral("renaming the Artist Group"), e.number(), false);
        vbrt::Err().Clear();
        return;
    }
    // Only the entry's text changes, so the choice and the listed artists stay without a reload.
    const int index = CollectionLists::FindNumber(*comboArtistGroups, number);
    if (index >= 0)
        comboArtistGroups->setItemText(index, name);
}

void frmCollections::cmdDeleteArtistGroup_Click()
{
    // Only a group that lists no artists is deleted.
    const int32_t number = ChosenGroup();
    if (number == 0 || listArtistGroupArtists->count() > 0 || RefusedWhileSchedulingRuns())
        return;
    if (!ask(QStringLiteral("Are you sure you want to completely delete this Artist Group?")))
        return;
    jet::Database& db = *database().SVDatabase;
    try {
        // The group's row and its history go together.
        jet::Transaction transaction(db);
        // A row that is already gone is no error; its history is still deleted under the number
        // taken before the question.
        if (jet::Recordset* row = seekGroup(number))
            row->Delete();
        db.Execute(QStringLiteral("DELETE FROM ArtistGroupHistory WHERE ItemNumber = ?"), {number});
        transaction.Commit();
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("deleting the Artist Group"), e.number(), false);
        vbrt::Err().Clear();
    }
    // Runs after success and failure alike, so the list shows what the table now holds.
    LoadArtistGroups();
}

void frmCollections::cmdRemoveArtistFromArtistGroup_Click()
{
    const int32_t group = ChosenGroup();
    const int32_t artist = ChosenArtist();
    if (group == 0 || artist == 0 || RefusedWhileSchedulingRuns())
        return;
    if (!ask(QStringLiteral("Are you sure you want to remove this Artist from this Group?")))
        return;
    clsSVDatabase& database = this->database();
    // Declared outside the try block so that the handler can cancel an edit still pending on it.
    std::unique_ptr<jet::Recordset> artists;
    try {
        // Both sides of the membership change together, or neither does.
        jet::Transaction transaction(*database.SVDatabase);
        // A clone has its own position, so the search does not move the shared artist cursor under
        // other users of it.
        artists = database.tbArtists->Clone();
        artists->SetIndex(QStringLiteral("Main"));
        artists->Seek(QStringLiteral("="), {artist});
        // An artist without a row is skipped here, and the group's slots are still cleared below,
        // which is how an "<Artist Not Found>" entry is removed.
        if (!artists->NoMatch()) {
            artists->Edit();
            // All slots are compared, as a group may stand in more than one. Removing group 4 from
            // slots 4, 7, 0, 0, 4 leaves 0, 7, 0, 0, 0.
            for (int slot = 1; slot <= kArtistGroupSlots; ++slot)
                if (SlotNumber(artists->Value(groupSlot(slot))) == group)
                    artists->SetValue(groupSlot(slot), 0);
            artists->Update();
        }
        if (jet::Recordset* row = seekGroup(group)) {
            row->Edit();
            for (int slot = 1; slot <= kSlots; ++slot)
                if (SlotNumber(row->Value(artistSlot(slot))) == artist)
                    row->SetValue(artistSlot(slot), 0);
            row->Update();
        }
        transaction.Commit();
    } catch (const vbrt::VbError& e) {
        // The failure may have struck on either side, so both cursors are released from editing.
        // The list is left alone because nothing was committed.
        if (artists)
            cancelEdit(*artists);
        cancelEdit(*m_groups);
        GeneralFunctions::ReportError(QStringLiteral("removing the Artist from the Artist Group"), e.number(), false);
        vbrt::Err().Clear();
        return;
    }
    // Every slot of the artist was cleared, so each of its entries goes.
    for (int row = listArtistGroupArtists->count() - 1; row >= 0; --row)
        if (listArtistGroupArtists->item(row)->data(Qt::UserRole).toInt() == artist)
            delete listArtistGroupArtists->takeItem(row);
    // Taking out the last artist makes the group deletable, so the buttons are set again.
    UpdateArtistGroupButtons();
}

void frmCollections::listArtistGroupArtists_DblClick()
{
    openInformationBrowser(ChosenArtist());
}

void frmCollections::openInformationBrowser(int32_t artistNumber)
{
    ui::BusyPointer busy;
    const QString name = QStringLiteral("frmSVInformationBrowser");
    if (!MainWindow::SingleWindow(name))
        return;
    iInformationBrowser* browser = nullptr;
    // The window is looked up by object name and then by interface, so this code needs no
    // knowledge of its class. A widget that has the name but not the interface is passed over.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() != name)
            continue;
        if (auto* found = dynamic_cast<iInformationBrowser*>(widget)) {
            browser = found;
            break;
        }
    }
    if (!browser)
        return;
    // No entry chosen: a key that names no node, so the browser keeps its selection.
    browser->ShowBranchNode(QStringLiteral("ArtistNames"),
                            artistNumber > 0 ? QStringLiteral("a") + QString::number(artistNumber) : QString());
}
