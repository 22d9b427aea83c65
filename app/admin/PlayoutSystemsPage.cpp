/*
 * Shows the playout systems of the program's database in a list and lets the user add, edit and
 * remove them and tick one as primary. Changes are stored at once: each handler checks that a
 * database is open and that the user may change it, then writes. Adding, editing and removing end
 * by rebuilding the list with LoadPlayoutSystems, while a tick is corrected in place. The flag
 * m_filling is shared by all code that sets ticks, so that its own changes are not taken for the
 * user's.
 */
#include "app/admin/PlayoutSystemsPage.h"

#include "app/admin/AdminRights.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/frmPlayoutSystem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/vbrt/Err.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using DAO_DatabaseFunctions::GetDatabaseSetting;
using DAO_DatabaseFunctions::SaveDatabaseSetting;

namespace {

// Passed to the rights check by the add, settings and remove handlers; choosing the primary system
// passes a text of its own.
const QString kWhat = QStringLiteral("change the Playout Systems");
// The first column's width: 1650 twips.
constexpr int kSystemColumnWidth = 110;

// Auto-default is switched off because otherwise Enter pressed in a surrounding dialog could click
// one of these buttons.
QPushButton* pictureButton(QWidget* parent, const char* name, const char* picture, const char* tip)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(ui::PictureIcon(QString::fromLatin1(picture), QSize(24, 24)));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(QString::fromLatin1(tip));
    button->setAutoDefault(false);
    button->setFixedSize(36, 34);
    return button;
}

// The stored primary reference (32-bit; 0 for none or a text that is no number).
int32_t storedPrimary(clsSVDatabase& database)
{
    // Read through text, so it does not matter whether the row holds a number or digits in a
    // string.
    bool ok = false;
    const qlonglong value = GetDatabaseSetting(database.tbSVSettings, PlayoutSystemsPage::PrimarySetting(), 0)
                                .toString()
                                .trimmed()
                                .toLongLong(&ok);
    // Without the upper limit the cast could turn a large number into another system's reference:
    // 4294967297 would become 1.
    if (!ok || value < 1 || value > std::numeric_limits<int32_t>::max())
        return 0;
    return int32_t(value);
}

void setPlayoutChanged()
{
    PlayoutDialogLinks().bPlayoutChanged = true;
}

// Writes the edited system over its row; a failure is reported. False when it failed.
bool writeSystemRow(clsSVDatabase& database, const iPlayoutSystem& system, int32_t reference)
{
    // The row is found by the reference passed in, not by one taken from the edited object, so the
    // row that was opened for editing is the one overwritten.
    try {
        jet::RecordsetPtr rows = database.SVDatabase->OpenTable(QStringLiteral("PlayoutSystems"));
        rows->SetIndex(QStringLiteral("Main"));
        // Seek searches the index chosen just before it, so SetIndex has to come first.
        rows->Seek(QStringLiteral("="), {reference});
        // A row that no longer exists is not treated as a failure: nothing is written or reported
        // and the result is true.
        if (rows->NoMatch())
            return true;
        // The fields are set between Edit and Update, and Update is what stores them; all seven go
        // into the row together.
        rows->Edit();
        rows->SetValue(QStringLiteral("PlayoutSystem"), system.ShortName());
        rows->SetValue(QStringLiteral("LogSettings"), system.LogSettings());
        rows->SetValue(QStringLiteral("LogAdvancedSettings"), system.LogAdvancedSettings());
        rows->SetValue(QStringLiteral("PlayLogSettings"), system.PlayLogSettings());
        rows->SetValue(QStringLiteral("PlayLogAdvancedSettings"), system.PlayLogAdvancedSettings());
        rows->SetValue(QStringLiteral("AudioSettings"), system.AudioSettings());
        rows->SetValue(QStringLiteral("AudioAdvancedSettings"), system.AudioAdvancedSettings());
        rows->Update();
        return true;
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("saving the Playout System's settings to the Database"),
                                      e.number(), false);
        // The error has been reported by now, so it is cleared to keep later code from finding it
        // still set.
        vbrt::Err().Clear();
        return false;
    }
}

// Deletes the system's row; a failure is reported.
void deleteSystemRow(clsSVDatabase& database, int32_t reference)
{
    // A row that is already gone is passed over quietly. The caller gets no result and carries on
    // in the same way after a reported failure.
    try {
        jet::RecordsetPtr rows = database.SVDatabase->OpenTable(QStringLiteral("PlayoutSystems"));
        rows->SetIndex(QStringLiteral("Main"));
        rows->Seek(QStringLiteral("="), {reference});
        if (!rows->NoMatch())
            rows->Delete();
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("removing the Playout System from the Database"), e.number(),
                                      false);
        vbrt::Err().Clear();
    }
}

} // namespace

// Only builds the widgets and connects them; the list stays empty until LoadPlayoutSystems is
// called.
PlayoutSystemsPage::PlayoutSystemsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayoutSystemsPage"));
    // Adding and editing both open the dialog through this member, so assigning another function
    // replaces it for both. An empty result means that nothing is to be stored.
    EditSystem = [](const std::shared_ptr<iPlayoutSystem>& system, bool newSystem, QWidget* owner) {
        return frmPlayoutSystem::Edit(system, newSystem, owner);
    };
    auto* frame = new QGroupBox(QStringLiteral("Playout Systems:"), this);
    frame->setObjectName(QStringLiteral("fraPlayoutSystems"));
    lblPlayoutSystems = new QLabel(
        QStringLiteral("When creating logs for Playout Systems, logs will be created for the following systems:"),
        frame);
    lblPlayoutSystems->setWordWrap(true);
    lvwPlayoutSystems = new QTreeWidget(frame);
    lvwPlayoutSystems->setObjectName(QStringLiteral("lvwPlayoutSystems"));
    lvwPlayoutSystems->setRootIsDecorated(false);
    lvwPlayoutSystems->setColumnCount(2);
    lvwPlayoutSystems->setHeaderLabels({QStringLiteral("Playout System"), QStringLiteral("Description")});
    lvwPlayoutSystems->setColumnWidth(0, kSystemColumnWidth);
    lvwPlayoutSystems->header()->setStretchLastSection(true);
    cmdPlayoutSettings =
        pictureButton(frame, "cmdPlayoutSettings", "rename", "Adjust the Settings for the selected Playout System");
    cmdAddPlayout = pictureButton(frame, "cmdAddPlayout", "add", "Add another Playout System");
    cmdRemovePlayout = pictureButton(frame, "cmdRemovePlayout", "delete", "Remove the selected Playout System");
    // Nothing is selected yet; updateButtons enables these two once there is a current item.
    cmdPlayoutSettings->setEnabled(false);
    cmdRemovePlayout->setEnabled(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdPlayoutSettings);
    buttons->addWidget(cmdAddPlayout);
    buttons->addWidget(cmdRemovePlayout);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(lvwPlayoutSystems, 1);
    row->addLayout(buttons);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(lblPlayoutSystems);
    inner->addLayout(row, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);

    connect(cmdAddPlayout, &QPushButton::clicked, this, [this] { cmdAddPlayout_Click(); });
    connect(cmdPlayoutSettings, &QPushButton::clicked, this, [this] { cmdPlayoutSettings_Click(); });
    connect(cmdRemovePlayout, &QPushButton::clicked, this, [this] { cmdRemovePlayout_Click(); });
    connect(lvwPlayoutSystems, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(lvwPlayoutSystems, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            cmdPlayoutSettings_Click();
    });
    // Qt sends itemChanged for any change to an item, including texts and ticks set by code. Only
    // a change in the first column while m_filling is off is taken as the user's tick.
    connect(lvwPlayoutSystems, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!m_filling && column == 0)
            lvwPlayoutSystems_ItemCheck(item, item->checkState(0) == Qt::Checked);
    });
}

// Undoes the key made in LoadPlayoutSystems by dropping its first character: "p12" gives 12. No
// item, or a key without a number, gives 0.
int32_t PlayoutSystemsPage::ItemReference(const QTreeWidgetItem* item)
{
    if (!item)
        return 0;
    return QStringView(item->data(0, Qt::UserRole).toString()).mid(1).toInt();
}

// Searches the items themselves, so there is no separate index to keep in step when the list is
// rebuilt. The pointer is good only until the next rebuild.
QTreeWidgetItem* PlayoutSystemsPage::ItemOf(int32_t reference) const
{
    for (int i = 0; i < lvwPlayoutSystems->topLevelItemCount(); ++i)
        if (ItemReference(lvwPlayoutSystems->topLevelItem(i)) == reference)
            return lvwPlayoutSystems->topLevelItem(i);
    return nullptr;
}

void PlayoutSystemsPage::updateButtons()
{
    const bool item = lvwPlayoutSystems->currentItem() != nullptr;
    cmdPlayoutSettings->setEnabled(item);
    cmdRemovePlayout->setEnabled(item);
}

// Rebuilds the list from the database object. Clearing deletes the old items, so no
// QTreeWidgetItem pointer taken before this call may be used after it.
void PlayoutSystemsPage::LoadPlayoutSystems()
{
    // Must be on before the first item is made: each setCheckState below sends itemChanged, which
    // would otherwise start the questions about the primary system.
    m_filling = true;
    lvwPlayoutSystems->clear();
    clsSVDatabase* database = ProgramDatabase();
    const bool canAdd = State().PlayoutSystemTypes.Exists(NewSystemType());
    if (database && database->SVDatabase) {
        const int32_t primary = storedPrimary(*database);
        for (const std::shared_ptr<iPlayoutSystem>& system : database->PlayoutSystems()) {
            auto* item = new QTreeWidgetItem(lvwPlayoutSystems);
            item->setData(0, Qt::UserRole, QStringLiteral("p") + QString::number(system->Reference()));
            item->setText(0, system->HumanName());
            item->setText(1, system->Description());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, system->Reference() == primary ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Leaves no row selected, so the settings and remove buttons end up disabled until the user
    // picks one.
    lvwPlayoutSystems->setCurrentItem(nullptr);
    // The first column is 1650 twips wide, or wider where a name needs it.
    lvwPlayoutSystems->resizeColumnToContents(0);
    // Adds 12 pixels to the width the contents need and never goes below the standard width: 130
    // becomes 142, while 80 stays at 110.
    lvwPlayoutSystems->setColumnWidth(0, std::max(kSystemColumnWidth, lvwPlayoutSystems->columnWidth(0) + 12));
    m_filling = false;
    // A new system starts as the maker's own adapter; without it nothing can be added.
    cmdAddPlayout->setEnabled(canAdd);
    updateButtons();
}

void PlayoutSystemsPage::cmdAddPlayout_Click()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase || !AdminRights::MayChange(kWhat))
        return;
    // The type list holds a prototype. The dialog gets an empty copy of it, so the prototype
    // itself is not filled with the new system's settings.
    const std::shared_ptr<iPlayoutSystem> prototype = State().PlayoutSystemTypes.Item(NewSystemType());
    if (!prototype)
        return;
    const std::shared_ptr<iPlayoutSystem> added = EditSystem(prototype->EmptyCopy(), true, this);
    if (added) {
        database->AddPlayoutSystem(added);
        setPlayoutChanged();
    }
    // Runs after a cancelled dialog too, where nothing was stored.
    LoadPlayoutSystems();
}

void PlayoutSystemsPage::cmdPlayoutSettings_Click()
{
    QTreeWidgetItem* item = lvwPlayoutSystems->currentItem();
    clsSVDatabase* database = ProgramDatabase();
    if (!item || !database || !database->SVDatabase || !AdminRights::MayChange(kWhat))
        return;
    // Taken before the dialog opens, so the item pointer is not needed once it has closed.
    const int32_t reference = ItemReference(item);
    const std::shared_ptr<iPlayoutSystem> system = database->PlayoutSystem(reference);
    if (!system)
        return;
    const std::shared_ptr<iPlayoutSystem> edited = EditSystem(system, false, this);
    if (!edited)
        return;
    writeSystemRow(*database, *edited, reference);
    LoadPlayoutSystems();
}

void PlayoutSystemsPage::cmdRemovePlayout_Click()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase || !AdminRights::MayChange(kWhat))
        return;
    // "No" is the default button, so pressing Enter by habit does not remove anything.
    if (ui::MsgBox(QStringLiteral("Are you sure you want to remove this Playout System?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    // Fetched only after the question is answered, as the list could change while the message box
    // is open. For the same reason it is tested for null here.
    QTreeWidgetItem* item = lvwPlayoutSystems->currentItem();
    if (!item)
        return;
    deleteSystemRow(*database, ItemReference(item));
    // The main window sets the primary system up again: a removed system does not stay primary.
    setPlayoutChanged();
    LoadPlayoutSystems();
    lvwPlayoutSystems->setCurrentItem(nullptr);
    updateButtons();
}

// Runs after the tick has already changed on screen, so every refusal has to put the old state
// back. The previous primary keeps its tick until the new choice is stored, which means that
// undoing this one item is enough.
void PlayoutSystemsPage::lvwPlayoutSystems_ItemCheck(QTreeWidgetItem* item, bool checked)
{
    if (!item)
        return;
    // Switches m_filling on around the change; without it, putting a tick back would call this
    // handler again.
    auto setChecked = [this, item](bool value) {
        m_filling = true;
        item->setCheckState(0, value ? Qt::Checked : Qt::Unchecked);
        m_filling = false;
    };
    // The primary system cannot simply be unticked: the tick returns, and the only way to change
    // it is to tick another system.
    if (!checked) {
        ui::MsgBox(QStringLiteral("You must choose a new Primary Playout System, instead of this one."),
                   ui::vbExclamation);
        setChecked(true);
        return;
    }
    lvwPlayoutSystems->setCurrentItem(item);
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase ||
        !AdminRights::MayChange(QStringLiteral("change the Primary Playout System"))) {
        setChecked(false);
        return;
    }
    const int answer = ui::MsgBox(
        QStringLiteral("Are you sure you want to set this as the Primary Playout System?\n\nThe default Playout System "
                       "is used to retrieve details of what Logs have been 'Sent'\nand (where possible) to provide "
                       "easy access to audio carts/clips from inside Sonavel."),
        ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    if (answer != ui::vbYes) {
        setChecked(false);
        return;
    }
    // Stored before the other ticks are touched. The default of 0 is the same one storedPrimary
    // reads as no primary system.
    SaveDatabaseSetting(database->tbSVSettings, PrimarySetting(), ItemReference(item), 0, false);
    setPlayoutChanged();
    // The ticks follow the stored choice, as a fresh list would show them. The list is not built
    // again here: this runs inside the item's own change, which goes on after it returns.
    m_filling = true;
    // Takes the tick from the former primary: if system 3 is ticked while 1 was primary, only 3 is
    // left ticked.
    for (int i = 0; i < lvwPlayoutSystems->topLevelItemCount(); ++i) {
        QTreeWidgetItem* other = lvwPlayoutSystems->topLevelItem(i);
        other->setCheckState(0, other == item ? Qt::Checked : Qt::Unchecked);
    }
    lvwPlayoutSystems->setCurrentItem(nullptr);
    m_filling = false;
    updateButtons();
}
