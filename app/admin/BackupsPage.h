#pragma once
// The backups page of the database settings window: the open database's backup sets as a list
// (date, description, size), with buttons to create a set, restore one into the open database,
// copy one out, import one and delete one, and the progress panel with Stop while a set is made
// or restored. Every change needs the right to administer and no scheduling run in progress.
//
// A restore asks twice, tests the archive, refuses an archive without a database file of the
// open database's name at its top and a data folder holding what an earlier restore set aside,
// closes the database's windows and the database, and then runs the one restore
// (BackupRestore.h); the settings window then closes and the main window opens the database
// again (also when the current one could not be set aside and so was left untouched).

#include "app/admin/BackupSets.h"
#include "app/admin/frmDatabaseSettings.h"

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QFrame;

class BackupsPage : public QWidget, public iDatabaseSettingsPage {
    Q_OBJECT

public:
    // `window` is the settings window whose OK and Cancel the page disables while it works, and
    // which a restore closes; null for a page on its own.
    explicit BackupsPage(frmDatabaseSettings* window, QWidget* parent = nullptr);

    // The page became the current one: fills the list when it is empty.
    void PageShown() override;

    // The open database's file and its backup folder (empty without an open database).
    QString DatabaseFile() const;
    QString Folder() const;

    // Refills the list from the backup folder.
    void LoadBackups();

    void cmdCreateBackup_Click();
    void cmdRestoreBackup_Click();
    void cmdCopyBackup_Click();
    void cmdImportBackup_Click();
    void cmdDeleteBackup_Click();
    void cmdBackupsCancel_Click();

    // The key of the selected set; empty when none is selected.
    QString SelectedKey() const;

    // The clock of new sets (tests fix it).
    std::function<QDateTime()> Now = QDateTime::currentDateTime;

    QTreeWidget* lvwBackups = nullptr;
    QPushButton* cmdCreateBackup = nullptr;
    QPushButton* cmdRestoreBackup = nullptr;
    QPushButton* cmdCopyBackup = nullptr;
    QPushButton* cmdDeleteBackup = nullptr;
    QPushButton* cmdImportBackup = nullptr;
    QFrame* pnlBackup = nullptr;
    QLabel* lblBackupProgress = nullptr;
    QProgressBar* prgBackup = nullptr;
    QPushButton* cmdBackupsCancel = nullptr;

    bool bCancelBackup = false;

private:
    void updateButtons();
    void setBusy(bool busy, const QString& text);
    QString selectedDescription() const;
    bool m_okWasEnabled = true;
};

// The maker the settings window uses for its backups page.
QWidget* MakeBackupsPage(frmDatabaseSettings& window, QWidget* parent);
