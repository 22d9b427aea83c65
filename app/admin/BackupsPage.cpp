/*
 * Shows the backup sets of the open database and turns button clicks into calls on BackupSets and
 * BackupRestore. The backup folder is worked out anew from the open database and the data folder,
 * and a list item carries its set's key, which the copy, delete and restore handlers take back
 * through SelectedKey. Create and restore run between setBusy(true) and setBusy(false); the events
 * pumped by their callbacks let a click on Stop set bCancelBackup, which the callbacks pass on to
 * the running work. Create, import and delete reload the list afterwards, while a restore ends by
 * closing the settings window and choosing the database again.
 */
#include "app/admin/BackupsPage.h"

#include "app/admin/AdminRights.h"
#include "app/admin/BackupRestore.h"
#include "app/admin/Sonavel_FNDataFolder.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/ZIPFunctions.h"
#include "app/common/iMainWindowHost.h"
#include "app/common/modGoodInputBox.h"
#include "app/database/clsSVDatabase.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/vbrt/Events.h"
#include "platform/zip/UnzipControl.h"
#include "platform/zip/ZipControl.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The second button, No, is the default, so pressing Enter by habit neither deletes nor restores
// anything.
constexpr int kQuestion = ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2;
const QString kFilter = QStringLiteral("Zip Files (*.ZIP)|*.ZIP|All Files (*.*)|*.*");
// Column widths: "Date" 1800 twips, "Size" 1000 twips.
constexpr int kDateWidth = 120;
// At 15 twips to a pixel, 1800 gives 120 and 1000 gives 66.7, rounded to 67. LoadBackups uses both
// widths as lower limits.
constexpr int kSizeWidth = 67;

QPushButton* pictureButton(QWidget* parent, const char* name, const char* picture, const char* tip)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(ui::PictureIcon(QString::fromLatin1(picture), QSize(24, 24)));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(QString::fromLatin1(tip));
    // A push button inside a dialog is auto-default in Qt, so without this the Enter key could
    // start a backup action.
    button->setAutoDefault(false);
    button->setFixedSize(36, 34);
    return button;
}

// The local form of the data folder; empty when it cannot be found.
QString dataFolderLocal()
{
    // The path must both resolve and name an existing folder. Callers take an empty result as "no
    // data folder" and do not touch the disk with it.
    const QString folder = State().DataFolder;
    if (folder.isEmpty())
        return QString();
    const std::optional<QString> local = paths::TryResolve(folder);
    return local && QFileInfo(*local).isDir() ? *local : QString();
}

} // namespace

BackupsPage::BackupsPage(frmDatabaseSettings* window, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BackupsPage"));
    // The settings window is kept as a dynamic property holding a QObject pointer. setBusy and the
    // restore read it back with qobject_cast, so the stored type has to stay QObject*; a null
    // window comes back as null and is skipped there.
    setProperty("window", QVariant::fromValue(static_cast<QObject*>(window)));
    lvwBackups = new QTreeWidget(this);
    lvwBackups->setObjectName(QStringLiteral("lvwBackups"));
    lvwBackups->setRootIsDecorated(false);
    lvwBackups->setColumnCount(3);
    lvwBackups->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Size")});
    // The date and size keep their widths; the description takes what the list leaves.
    lvwBackups->header()->setStretchLastSection(false);
    lvwBackups->setColumnWidth(0, kDateWidth);
    lvwBackups->setColumnWidth(2, kSizeWidth);
    // The stretch mode belongs to the description alone; the other two columns must stay resizable
    // from code because LoadBackups sets their widths.
    lvwBackups->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lvwBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwBackups->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);

    cmdCreateBackup = pictureButton(this, "cmdCreateBackup", "add", "Create a New backup");
    cmdRestoreBackup =
        pictureButton(this, "cmdRestoreBackup", "refresh", "Restore the Backup into the Current Database");
    cmdCopyBackup = pictureButton(this, "cmdCopyBackup", "copyitem", "Copy the backup to another location");
    cmdDeleteBackup = pictureButton(this, "cmdDeleteBackup", "delete", "Delete the selected Backup");
    cmdImportBackup = pictureButton(this, "cmdImportBackup", "disk", "Import a backup from another location");

    pnlBackup = new QFrame(this);
    pnlBackup->setObjectName(QStringLiteral("pnlBackup"));
    pnlBackup->setFrameShape(QFrame::StyledPanel);
    lblBackupProgress = new QLabel(pnlBackup);
    lblBackupProgress->setObjectName(QStringLiteral("lblBackupProgress"));
    prgBackup = new QProgressBar(pnlBackup);
    prgBackup->setObjectName(QStringLiteral("prgBackup"));
    prgBackup->setRange(0, 100);
    prgBackup->setValue(0);
    cmdBackupsCancel = new QPushButton(QStringLiteral("Stop"), pnlBackup);
    cmdBackupsCancel->setObjectName(QStringLiteral("cmdBackupsCancel"));
    cmdBackupsCancel->setAutoDefault(false);
    auto* panel = new QHBoxLayout(pnlBackup);
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblBackupProgress);
    texts->addWidget(prgBackup);
    panel->addLayout(texts, 1);
    panel->addWidget(cmdBackupsCancel, 0, Qt::AlignVCenter);
    // The panel is visible only between setBusy(true) and setBusy(false).
    pnlBackup->hide();

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {cmdCreateBackup, cmdRestoreBackup, cmdCopyBackup, cmdDeleteBackup, cmdImportBackup})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(lvwBackups, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(pnlBackup);

    connect(cmdCreateBackup, &QPushButton::clicked, this, &BackupsPage::cmdCreateBackup_Click);
    connect(cmdRestoreBackup, &QPushButton::clicked, this, &BackupsPage::cmdRestoreBackup_Click);
    connect(cmdCopyBackup, &QPushButton::clicked, this, &BackupsPage::cmdCopyBackup_Click);
    connect(cmdDeleteBackup, &QPushButton::clicked, this, &BackupsPage::cmdDeleteBackup_Click);
    connect(cmdImportBackup, &QPushButton::clicked, this, &BackupsPage::cmdImportBackup_Click);
    connect(cmdBackupsCancel, &QPushButton::clicked, this, &BackupsPage::cmdBackupsCancel_Click);
    connect(lvwBackups, &QTreeWidget::itemSelectionChanged, this, &BackupsPage::updateButtons);
    // Nothing is selected yet, so this first call disables restore, copy and delete; later calls
    // come from the selection signal.
    updateButtons();
}

// An empty list is read again at each showing, so a database without backups costs one folder scan
// each time. A filled list is kept, and the handlers that change the folder call LoadBackups
// themselves.
void BackupsPage::PageShown()
{
    if (lvwBackups->topLevelItemCount() == 0)
        LoadBackups();
}

QString BackupsPage::DatabaseFile() const
{
    const clsSVDatabase* db = ProgramDatabase();
    return db ? db->Filename : QString();
}

// Needs both the open database and the data folder. Only the file name of the database goes into
// the result, so sets are looked up by that name under the data folder, wherever the database file
// itself lies.
QString BackupsPage::Folder() const
{
    const QString file = DatabaseFile();
    const QString data = dataFolderLocal();
    if (file.isEmpty() || data.isEmpty())
        return QString();
    return BackupSets::BackupFolder(data, QFileInfo(file).fileName());
}

// Create and import need no selection and are therefore left alone here.
void BackupsPage::updateButtons()
{
    const bool selected = !lvwBackups->selectedItems().isEmpty();
    cmdRestoreBackup->setEnabled(selected);
    cmdDeleteBackup->setEnabled(selected);
    cmdCopyBackup->setEnabled(selected);
}

// The key sits in the user data of column 0, out of sight of the user. It is the archive's path
// without its extension: the restore appends ".zip" to it.
QString BackupsPage::SelectedKey() const
{
    const QList<QTreeWidgetItem*> items = lvwBackups->selectedItems();
    return items.isEmpty() ? QString() : items.first()->data(0, Qt::UserRole).toString();
}

QString BackupsPage::selectedDescription() const
{
    const QList<QTreeWidgetItem*> items = lvwBackups->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text(1);
}

void BackupsPage::LoadBackups()
{
    // The three buttons act on the selected set, so they go off before the list is emptied and
    // updateButtons decides again at the end.
    cmdRestoreBackup->setEnabled(false);
    cmdDeleteBackup->setEnabled(false);
    cmdCopyBackup->setEnabled(false);
    ui::BusyPointer hourglass(true);
    lvwBackups->clear();
    // The data folder's "Backups" is made when missing; the database's own folder is made by the
    // first backup.
    if (const QString data = dataFolderLocal();
        !data.isEmpty() && !QFileInfo(data + QStringLiteral("/Backups")).isDir())
        GeneralFunctions::CreateFolderPath(data + QStringLiteral("/Backups"), false);
    // Asked for after the "Backups" folder has been made. Without an open database it is empty and
    // the list simply stays empty.
    const QString folder = Folder();
    if (!folder.isEmpty()) {
        for (const BackupSets::BackupSet& set : BackupSets::ListSets(folder)) {
            auto* item = new QTreeWidgetItem(lvwBackups);
            item->setData(0, Qt::UserRole, set.Key);
            item->setText(0, set.Created);
            item->setText(1, set.Description);
            item->setText(2, BackupSets::SizeText(set.ArchiveBytes));
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            item->setToolTip(1, set.Description);
        }
    }
    // The date and size columns widen to their widest value, never narrower than their widths.
    for (const auto& [column, least] : {std::pair{0, kDateWidth}, std::pair{2, kSizeWidth}}) {
        lvwBackups->resizeColumnToContents(column);
        // For example, dates needing 150 pixels widen column 0 to 150, while dates needing 90
        // leave it at 120.
        lvwBackups->setColumnWidth(column, std::max(least, lvwBackups->columnWidth(column)));
    }
    updateButtons();
}

// Calls must come in pairs. A second setBusy(true) before setBusy(false) would store the already
// disabled state of OK as the one to return to, and OK would stay disabled.
void BackupsPage::setBusy(bool busy, const QString& text)
{
    auto* window = qobject_cast<frmDatabaseSettings*>(property("window").value<QObject*>());
    if (busy) {
        // OK may have been disabled for reasons of the settings window, so its state is remembered
        // and put back instead of being switched on blindly.
        m_okWasEnabled = window && window->cmdOK ? window->cmdOK->isEnabled() : true;
        for (QPushButton* button : {cmdCreateBackup, cmdRestoreBackup, cmdDeleteBackup, cmdCopyBackup})
            button->setEnabled(false);
        if (window) {
            window->cmdOK->setEnabled(false);
            window->cmdCancel->setEnabled(false);
        }
        lblBackupProgress->setText(text);
        prgBackup->setValue(0);
        // cmdBackupsCancel_Click disables Stop after one click, so each new run has to enable it
        // again.
        cmdBackupsCancel->setEnabled(true);
        pnlBackup->show();
        pnlBackup->setFocus();
        // Cleared before events are pumped: a Stop clicked during the DoEvents below must survive,
        // and a stop left from an earlier run must not end this one.
        bCancelBackup = false;
        // Lets the panel appear before the long work takes over the thread.
        vbrt::DoEvents();
        return;
    }
    pnlBackup->hide();
    bCancelBackup = false;
    if (window) {
        window->cmdOK->setEnabled(m_okWasEnabled);
        window->cmdCancel->setEnabled(true);
    }
    cmdCreateBackup->setEnabled(true);
    lblBackupProgress->clear();
    // Restore, copy and delete return to what the selection allows, not to a remembered state.
    updateButtons();
}

// The right to change, the open database and the description are all settled before setBusy, so
// the early returns leave no disabled window behind.
void BackupsPage::cmdCreateBackup_Click()
{
    if (!AdminRights::MayChange(QStringLiteral("create a Backup")))
        return;
    const QString file = DatabaseFile();
    const QString folder = Folder();
    if (file.isEmpty() || folder.isEmpty()) {
        ui::MsgBox(QStringLiteral("A Backup can only be made of a database that is open in the data folder."),
                   ui::vbExclamation, ui::AppTitle());
        return;
    }
    QString description;
    const bool cancelled = modGoodInputBox::GoodInputBox(
        QStringLiteral("What is the description for this Backup?\n\nThis can be used to describe the reason for "
                       "taking this backup"),
        QStringLiteral("Create Backup"), QStringLiteral("Normal Routine Backup"), 200, description, window(), QString(),
        true);
    // An empty description counts as a cancel, as the description is what names the set in the
    // list and in the suggested file name of a copy.
    if (cancelled || description.isEmpty())
        return;

    ui::BusyPointer hourglass(true);
    setBusy(true, QStringLiteral("Creating Backup..."));
    // The callbacks capture the page and are used only while CreateSet runs, within this method.
    BackupSets::Progress progress;
    progress.Text = [this](const QString& text) { lblBackupProgress->setText(text); };
    progress.Bar = [this](int32_t value) { prgBackup->setValue(value); };
    // Pumping events here is what lets the click on Stop reach cmdBackupsCancel_Click; reading the
    // flag alone would keep seeing false while CreateSet holds the thread.
    progress.StopRequested = [this] {
        vbrt::DoEvents();
        return bCancelBackup;
    };
    // CreateSet receives the clock itself, whereas ImportSet is given a time already read from it.
    const BackupSets::Result result = BackupSets::CreateSet(file, folder, description, progress, Now);
    hourglass.Restore();
    // This resets bCancelBackup, so whether the user stopped the work is read from the result's
    // status below and not from the flag.
    setBusy(false, QString());
    // A stop is the user's own choice and gets a plain message; other failures go through
    // ReportError.
    if (result.Status == BackupSets::Result::Stopped)
        ui::MsgBox(QStringLiteral("The Backup was stopped, so no Backup was made."), ui::vbInformation, ui::AppTitle());
    else if (!result.ok())
        GeneralFunctions::ReportError(result.Error + QStringLiteral(", so no Backup was made"), 0, false);
    // Runs after a stop or failure as well, so the list shows what the folder really holds.
    LoadBackups();
}

void BackupsPage::cmdCopyBackup_Click()
{
    const QString key = SelectedKey();
    // The selection is tested first, so the rights check is not reached when there is nothing to
    // copy.
    if (key.isEmpty() || !AdminRights::MayChange(QStringLiteral("copy a Backup")))
        return;
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Where do you want to copy the Backup to?");
    request.filter = kFilter;
    request.filterIndex = 1;
    request.flags = ui::cdlOFNOverwritePrompt | ui::cdlOFNCreatePrompt | ui::cdlOFNHideReadOnly;
    // The field works both ways: it goes in as a suggestion such as "Normal Routine Backup.ZIP"
    // and comes back as the path the user chose.
    request.fileName = selectedDescription() + QStringLiteral(".ZIP");
    if (!ui::ShowSave(request, window()) || request.fileName.isEmpty())
        return;
    ui::BusyPointer hourglass(true);
    const BackupSets::Result result = BackupSets::CopySetOut(key, request.fileName);
    hourglass.Restore();
    if (result.ok())
        ui::MsgBox(QStringLiteral("Your Backup has been successfully copied to '") + request.fileName +
                       QLatin1Char('\''),
                   ui::vbInformation, ui::AppTitle());
    else
        GeneralFunctions::ReportError(result.Error, 0, false);
}

void BackupsPage::cmdImportBackup_Click()
{
    if (!AdminRights::MayChange(QStringLiteral("import a Backup")))
        return;
    // Without an open database or a data folder there is nowhere to import to, and the handler
    // ends before asking for a file.
    const QString folder = Folder();
    if (folder.isEmpty())
        return;
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Which Backup do you want to import?");
    request.filter = kFilter;
    request.filterIndex = 1;
    request.flags = ui::cdlOFNFileMustExist | ui::cdlOFNHideReadOnly;
    request.fileName = QStringLiteral("*.ZIP");
    if (!ui::ShowOpen(request, window()) || request.fileName.isEmpty())
        return;
    // The folder of the chosen file is compared, not the file. A file already lying in the backup
    // folder would otherwise be imported into the folder it came from.
    if (BackupSets::IsSameFolder(QFileInfo(request.fileName).absolutePath(), folder)) {
        ui::MsgBox(QStringLiteral("You cannot import Backups that are already shown in this list"), ui::vbExclamation,
                   ui::AppTitle());
        return;
    }
    ui::BusyPointer hourglass(true);
    const BackupSets::Result result = BackupSets::ImportSet(request.fileName, folder, Now());
    hourglass.Restore();
    if (result.ok())
        ui::MsgBox(QStringLiteral("Your Backup has been successfully imported from '") + request.fileName +
                       QLatin1Char('\''),
                   ui::vbInformation, ui::AppTitle());
    else
        GeneralFunctions::ReportError(result.Error, 0, false);
    // The list is read again whether or not the import succeeded.
    LoadBackups();
}

void BackupsPage::cmdDeleteBackup_Click()
{
    const QString key = SelectedKey();
    if (key.isEmpty() || !AdminRights::MayChange(QStringLiteral("delete a Backup")))
        return;
    // The question comes after the check of the right, so nobody confirms a deletion that is then
    // refused.
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this Backup?"), kQuestion, ui::AppTitle()) !=
        ui::vbYes)
        return;
    ui::BusyPointer hourglass(true);
    if (!BackupSets::DeleteSet(key))
        GeneralFunctions::ReportError(QStringLiteral("deleting the Backup '") + key + QLatin1Char('\''), 0, false);
    // Also reached when deletion failed; a set that is still in the folder then reappears in the
    // list.
    LoadBackups();
}

// Only asks for the stop. The work ends when a callback of CreateSet or RunRestore next hands the
// flag on, so the panel stays up until then. Disabling the button shows that the click was taken.
void BackupsPage::cmdBackupsCancel_Click()
{
    bCancelBackup = true;
    cmdBackupsCancel->setEnabled(false);
}

// The checks run from harmless to final: questions, archive test, name test, leftovers, then
// closing the windows. Up to the closing of the windows a return leaves the open database as it
// was; after setBusy(true) the method runs through to the end.
void BackupsPage::cmdRestoreBackup_Click()
{
    const QString key = SelectedKey();
    if (key.isEmpty() || !AdminRights::MayChange(QStringLiteral("restore a Backup")))
        return;
    const QString description = selectedDescription();
    if (ui::MsgBox(QStringLiteral("Are you sure you want to Restore from this Backup (") + description +
                       QStringLiteral(")?\n\nThis will overwrite all the changes made since this Backup was "
                                      "created!\n\nThis may take some time and sometimes several minutes may pass "
                                      "before anything happens on screen"),
                   kQuestion, ui::AppTitle()) != ui::vbYes)
        return;
    if (ui::MsgBox(QStringLiteral("Are you ABSOLUTELY sure you want to Restore from this Backup (") + description +
                       QStringLiteral(")?"),
                   kQuestion, ui::AppTitle()) != ui::vbYes)
        return;

    const QString archive = key + QStringLiteral(".zip");
    // Name and data folder are taken while the database is still open, because DatabaseFile asks
    // the program's database for its name. Both serve again after it has been closed.
    const QString databaseName = QFileInfo(DatabaseFile()).fileName();
    const QString data = dataFolderLocal();
    BackupRestore::RestorePlan plan;
    {
        ui::BusyPointer hourglass(true);
        // Two testers have a say and one that accepts the archive is enough. The second runs only
        // when the first rejects, so a sound archive is normally read once.
        bool sound = false;
        {
            zipctl::UnzipControl uZip;
            sound = ZIPFunctions::TestZipWithUnzip(archive, uZip);
        }
        if (!sound) {
            zipctl::ZipControl sZip;
            sound = ZIPFunctions::TestZipWithZip(archive, sZip);
        }
        if (!sound) {
            hourglass.Restore();
            ui::MsgBox(QStringLiteral("The Backup file is corrupted and cannot be restored.\n\nHowever a professional "
                                      "Zip product such as WinZip may be able to fix it!"),
                       ui::vbExclamation, ui::AppTitle());
            return;
        }
        // Collects the other database files of the archive; they go into the plan and are named to
        // the user after a successful restore.
        QStringList others;
        const QString entry = BackupRestore::BackupDatabaseEntry(archive, &others);
        // Letter case is ignored, so "SONGS.MDB" matches "songs.mdb". The test for an empty name
        // is needed because an empty entry would compare equal to an empty database name and pass.
        if (data.isEmpty() || databaseName.isEmpty() || entry.compare(databaseName, Qt::CaseInsensitive) != 0) {
            hourglass.Restore();
            ui::MsgBox(QStringLiteral("The Backup does not hold the database '") + databaseName +
                           QStringLiteral("' at its top, so it cannot be restored into the open database."),
                       ui::vbExclamation, ui::AppTitle());
            return;
        }
        plan = BackupRestore::MakePlan(data, archive, entry, others);
    }
    // Checked while the database is still open, so a refusal costs the user nothing but the
    // message.
    const QStringList leftovers = BackupRestore::Leftovers(plan);
    if (!leftovers.isEmpty()) {
        ui::MsgBox(QStringLiteral("The Backup cannot be restored because files left by an earlier restore are in the "
                                  "way in the data folder: '") +
                       leftovers.join(QStringLiteral("', '")) +
                       QStringLiteral("'.\n\nThey may hold the only copy of a database: move or rename them, then "
                                      "restore the Backup again."),
                   ui::vbExclamation, ui::AppTitle());
        return;
    }

    // A false answer from CloseDBWindows ends the restore before the database is closed. Without a
    // host there are no windows to ask about and the restore goes on.
    iMainWindowHost* host = MainWindow::Services().MainWindowHost;
    if (host && !host->CloseDBWindows())
        return;
    ui::BusyPointer hourglass(true);
    setBusy(true, QStringLiteral("Checking Backup..."));
    // The database has to be closed before RunRestore replaces its file.
    if (clsSVDatabase* db = ProgramDatabase())
        db->CloseSVDatabase();
    if (host)
        host->HideDatabaseControls();
    vbrt::DoEvents();

    // Both callbacks share this counter: the major steps move it on, and the bar value of a minor
    // step is worked out from it.
    BackupSets::StatusCounter counter;
    BackupRestore::RestoreProgress events;
    // Major pumps events and so is where a click on Stop gets through; Minor only passes on a flag
    // that is already set. The text changes only when the counter accepts it.
    events.Major = [&](const QString& text, bool& cancel) {
        if (counter.Major(text))
            lblBackupProgress->setText(text);
        vbrt::DoEvents();
        cancel = bCancelBackup;
    };
    events.Minor = [&](const QString&, int percent, bool& cancel) {
        prgBackup->setValue(counter.Bar(percent));
        cancel = bCancelBackup;
    };
    const BackupRestore::RestoreOutcome outcome = BackupRestore::RunRestore(
        plan, events,
        QStringLiteral("The Database 'Restore' was not completed, and the current database has been successfully "
                       "recovered."));
    hourglass.Restore();
    setBusy(false, QString());
    // Other databases are mentioned only after a success; when the restore did not complete, the
    // list would mislead.
    if (outcome.Restored && !plan.LeftOut.isEmpty())
        ui::MsgBox(QStringLiteral("Only the database '") + plan.EntryName +
                       QStringLiteral("' was restored. These other database files of the Backup stay in the "
                                      "database's folder:\n\n") +
                       plan.LeftOut.join(QLatin1Char('\n')),
                   ui::vbInformation, ui::AppTitle());

    // The window closes and the database opens again: the restored one, the recovered one, or
    // the untouched one when it could not be set aside.
    if (auto* window = qobject_cast<frmDatabaseSettings*>(property("window").value<QObject*>()))
        window->done(QDialog::Rejected);
    // Built from the name kept at the start, as the database was closed above. From the closing of
    // the window on, only locals and program state are used, no members of the page.
    QString path = Sonavel_FN::JoinPath(State().DataFolder, databaseName);
    if (host)
        host->ChooseSVDatabase(path);
}

QWidget* MakeBackupsPage(frmDatabaseSettings& window, QWidget* parent)
{
    // The parent widget owns the page and deletes it; the caller must not.
    return new BackupsPage(&window, parent);
}
