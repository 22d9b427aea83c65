/*
 * Builds a small modal dialog that creates one song or link collection and hands its number back
 * to the caller. SetIsLink picks the kind, which decides the category list, the table that is
 * searched for the name and the table and deck that are written. On OK, cmdOK_Click checks the
 * input, nameTaken looks for a duplicate, storeCollection writes row and deck entry together, and
 * only then is CollectionNumber set and are the open windows refreshed. Each way out through
 * reject() puts CollectionNumber back to 0, so the number RunModal returns tells success from
 * cancel.
 */
#include "app/library/frmNewCollection.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/OpenWindows.h"
#include "app/common/ProblemList.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void refuse(const QString& text)
{
    ui::MsgBox(text, ui::vbExclamation | ui::vbOKOnly);
}

// Runs while another failure is being handled, so errors raised here are swallowed; one that
// escaped would keep the first failure from being reported.
void cancelEdit(jet::Recordset& cursor)
{
    try {
        // CancelUpdate is called only when the cursor really has an edit pending, since the
        // failure may have come before AddNew or after Update.
        if (cursor.GetEditMode() != jet::EditMode::None)
            cursor.CancelUpdate();
    } catch (const vbrt::VbError&) {
    }
}

} // namespace

frmNewCollection::frmNewCollection(QWidget* parent, clsSVDatabase* database)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_database(database)
{
    setObjectName(QStringLiteral("frmNewCollection"));
    setWindowTitle(QStringLiteral("New Collection"));

    lblCollectionName = new QLabel(QStringLiteral("Collection Name:"), this);
    lblCollectionName->setObjectName(QStringLiteral("lblCollectionName"));
    txtCollectionName = new QLineEdit(this);
    txtCollectionName->setObjectName(QStringLiteral("txtCollectionName"));
    txtCollectionName->setMaxLength(kMaxNameLength);
    // Sends the box's events through eventFilter, which selects the name when the box gets the
    // focus.
    txtCollectionName->installEventFilter(this);
    lblCollectionName->setBuddy(txtCollectionName);

    lblCategoryDesc = new QLabel(QStringLiteral("Song Category:"), this);
    lblCategoryDesc->setObjectName(QStringLiteral("lblCategoryDesc"));
    comboCategory = new QComboBox(this);
    comboCategory->setObjectName(QStringLiteral("comboCategory"));
    comboCategory->setEditable(false);
    comboCategory->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblCategoryDesc->setBuddy(comboCategory);

    chkSearchEntireCollection = new QCheckBox(QStringLiteral("Search entire Collection when scheduling"), this);
    chkSearchEntireCollection->setObjectName(QStringLiteral("chkSearchEntireCollection"));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without auto-default, Cancel does not become the default button when it has the focus, so
    // Enter still means OK.
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // Name row, category row, the tick, then OK and Cancel at the bottom right.
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(8);
    rows->addWidget(lblCollectionName, 0, 0);
    rows->addWidget(txtCollectionName, 0, 1);
    rows->addWidget(lblCategoryDesc, 1, 0);
    rows->addWidget(comboCategory, 1, 1);
    rows->addWidget(chkSearchEntireCollection, 2, 1);
    rows->setColumnMinimumWidth(1, 260);
    rows->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {cmdOK, cmdCancel}) {
        button->setMinimumWidth(80);
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The dialog keeps to its size hint, so it resizes by itself when SetIsLink changes the
    // caption or the width of the category list.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Name box, category list, OK, Cancel, then the tick.
    setTabOrder(txtCollectionName, comboCategory);
    setTabOrder(comboCategory, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, chkSearchEntireCollection);

    // Fills the list for songs, so the dialog is usable even if the caller never sets the kind.
    SetIsLink(false);
    txtCollectionName->setFocus();
}

// Refills the category list for the kind, which drops any earlier choice; ChooseCategory therefore
// has to be called after this.
void frmNewCollection::SetIsLink(bool link)
{
    m_isLink = link;
    lblCategoryDesc->setText(link ? QStringLiteral("Link Category:") : QStringLiteral("Song Category:"));
    comboCategory->clear();
    clsSVDatabase* database = m_database ? m_database : ProgramDatabase();
    if (database) {
        // Category numbers run from 1 to 32 and one with an empty description is left out, so a
        // row's position is not its number. With only 1 and 3 named, row 1 holds category 3; the
        // number travels as item data.
        for (int16_t category = 1; category <= 32; ++category) {
            const LookupInfo info = link ? database->LinkCategory(category) : database->SongCategory(category);
            if (!info.Description.isEmpty())
                comboCategory->addItem(info.Description, int32_t(category));
        }
    }
    if (comboCategory->count() > 0)
        comboCategory->setCurrentIndex(0);
}

void frmNewCollection::ChooseCategory(int32_t category)
{
    // Looks the number up in the item data. A category that is not listed gives a negative index
    // and leaves the current choice alone.
    const int index = GeneralFunctions::FindComboItemData(*comboCategory, category);
    if (index >= 0)
        comboCategory->setCurrentIndex(index);
}

int32_t frmNewCollection::RunModal()
{
    // Centred over the window that was active, as its owner.
    if (!parentWidget()) {
        // The flags are passed again because setParent without them would turn the dialog into a
        // plain child widget inside the owner.
        if (QWidget* owner = QApplication::activeWindow(); owner && owner != this)
            setParent(owner, windowFlags());
    }
    exec();
    return CollectionNumber;
}

int frmNewCollection::exec()
{
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("NewCollection"), windowTitle(), lblCategoryDesc->text(),
                             QStringLiteral("Cancel"));
        CollectionNumber = 0;
        return Rejected;
    }
    // Runs once the event loop of QDialog::exec has started, so the name box gets the focus
    // whatever had it before.
    QTimer::singleShot(0, txtCollectionName, [box = txtCollectionName] { box->setFocus(); });
    return QDialog::exec();
}

bool frmNewCollection::eventFilter(QObject* watched, QEvent* event)
{
    // The selection is delayed to the next turn of the event loop, because the mouse press that
    // gives the focus would otherwise place the caret and clear it.
    if (watched == txtCollectionName && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtCollectionName, [box = txtCollectionName] { GeneralFunctions::SelectAllText(box); });
    return QDialog::eventFilter(watched, event);
}

void frmNewCollection::reject()
{
    // Cancel, Esc and the close box all arrive here; clearing the number keeps a dialog that is
    // run twice from returning the number of the first run.
    CollectionNumber = 0;
    QDialog::reject();
}

void frmNewCollection::cmdCancel_Click()
{
    reject();
}

bool frmNewCollection::nameTaken(clsSVDatabase& database, const QString& name) const
{
    // The name column compares without regard to letter case.
    const QString sql = m_isLink
                            ? QStringLiteral("SELECT CollectionNumber FROM LinkCollections WHERE CollectionName = ?")
                            : QStringLiteral("SELECT CollectionNumber FROM SongCollections WHERE CollectionName = ?");
    // The name is bound as a parameter, so a quote in it, as in Rock 'n' Roll, stays part of the
    // value. An error here is left to cmdOK_Click to report.
    jet::RecordsetPtr found = database.SVDatabase->OpenSnapshot(sql, {name});
    const bool taken = !found->IsEOF();
    found->Close();
    return taken;
}

int32_t frmNewCollection::storeCollection(clsSVDatabase& database, const QString& name, int32_t category,
                                          bool searchEntire)
{
    // This cursor belongs to the database object and outlives the call, so an AddNew that fails
    // half way must be cancelled on it before returning.
    jet::Recordset& collections = *(m_isLink ? database.tbLinkCollections : database.tbSongCollections);
    ProblemList problems;
    int32_t number = 0;
    try {
        jet::Transaction transaction(*database.SVDatabase);
        collections.SetIndex(QStringLiteral("Main"));
        collections.AddNew();
        // The number is read from the pending row, before Update, because the deck entry below and
        // the caller both need it.
        number = collections.Value(QStringLiteral("CollectionNumber")).toInt();
        collections.SetValue(QStringLiteral("CollectionName"), name);
        collections.SetValue(QStringLiteral("Category"), category);
        collections.SetValue(QStringLiteral("Flags"), searchEntire ? 1 : 0);
        // The row is written before the deck entry that refers to its number; both are inside the
        // transaction, so a refused deck entry takes the row with it.
        collections.Update();
        const bool placed = m_isLink ? database.AddCollectionToLinkDeck(number, category, false, &problems)
                                     : database.AddCollectionToSongDeck(number, category, false, &problems);
        if (!placed) {
            transaction.Rollback();
            QString text = QStringLiteral("There was a problem adding the new Collection to its deck");
            if (!problems.IsEmpty())
                text += QStringLiteral(":\n\n") + problems.Text().trimmed();
            ui::MsgBox(text, ui::vbExclamation | ui::vbOKOnly);
            return 0;
        }
        transaction.Commit();
    } catch (const vbrt::VbError& e) {
        // The transaction object is already destroyed when this handler runs, as it was local to
        // the try block; what is left to undo is a pending edit on the shared cursor.
        cancelEdit(collections);
        GeneralFunctions::ReportError(QStringLiteral("storing the new Collection"), e.number(), false);
        vbrt::Err().Clear();
        return 0;
    }
    return number;
}

void frmNewCollection::cmdOK_Click()
{
    if (RefusedWhileSchedulingRuns())
        return;
    // The trimmed name is put back in the box, so the user sees exactly what is checked and
    // stored: "  Gold " becomes "Gold", and a name of spaces only is refused as empty.
    txtCollectionName->setText(txtCollectionName->text().trimmed());
    const QString name = txtCollectionName->text();
    if (name.isEmpty()) {
        refuse(QStringLiteral("You must enter a Collection Name"));
        return;
    }
    // The index is -1 when the list is empty, which happens when no category of the kind has a
    // description or no database was found.
    if (comboCategory->currentIndex() < 0) {
        refuse(QStringLiteral("You must select a Category"));
        return;
    }
    const int32_t category = comboCategory->currentData().toInt();

    // Declared outside the try block because the store below uses it too; every path that leaves
    // it null returns first.
    clsSVDatabase* database = nullptr;
    try {
        database = &OpenDatabaseOf(m_database);
        if (nameTaken(*database, name)) {
            refuse(m_isLink ? QStringLiteral("You already have a Link Collection with that title")
                            : QStringLiteral("You already have a Song Collection with that title"));
            return;
        }
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("looking for Collections of that name"), e.number(), false);
        vbrt::Err().Clear();
        return;
    }

    const int32_t number =
        storeCollection(*database, name, category, chkSearchEntireCollection->checkState() != Qt::Unchecked);
    // The failure has already been reported, so the dialog stays open with its input for another
    // try.
    if (number <= 0)
        return;
    CollectionNumber = number;

    // Every open Collections window reloads that kind's tab; the deck windows of the kind redraw.
    const int32_t tab = m_isLink ? 1 : 0;
    OpenWindowRegistry& windows = State().Windows;
    // Contains is asked just before each call, so a window that left the registry while an earlier
    // one was reloading is not called.
    for (iCollectionsWindow* window : windows.OfType<iCollectionsWindow>()) {
        if (windows.Contains(window))
            window->LoadCollections(tab);
    }
    Sonavel_FN::RefreshDeckWindows(m_isLink, 0, 0, 0);
    // Comes last, so the number is set and the windows are up to date before RunModal returns to
    // the caller.
    accept();
}
