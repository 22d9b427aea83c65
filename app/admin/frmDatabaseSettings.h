#pragma once
// The database settings window: the station-wide settings of the open database on five pages
// ("General", "Characteristics", "More Settings", "Playout", "Backups"). OK checks the entries
// and writes the settings of the first three pages (DatabaseSettingsValues.h); the playout
// systems and the backups are stored by their own pages the moment they change, and Cancel does
// not undo them. The backups page is made by the maker the backups install (BackupsPageMaker);
// without one the page says backups are not available.

#include "app/admin/DatabaseSettingsValues.h"
#include "app/common/WindowInterfaces.h"

#include <QDialog>

#include <array>
#include <functional>

class PlayoutSystemsPage;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class frmDatabaseSettings;

// A page of the window that wants to know when it becomes the current one.
class iDatabaseSettingsPage {
public:
    virtual ~iDatabaseSettingsPage() = default;
    virtual void PageShown() = 0;
};

// Makes the backups page inside `parent` (the window's fifth page); the page may implement
// iDatabaseSettingsPage and may disable the window's cmdOK while it works.
using DatabaseSettingsPageMaker = std::function<QWidget*(frmDatabaseSettings& window, QWidget* parent)>;
DatabaseSettingsPageMaker& BackupsPageMaker();

class frmDatabaseSettings : public QDialog, public iDatabaseSettingsTabs {
    Q_OBJECT

public:
    static constexpr int kBackupsPage = 4;

    explicit frmDatabaseSettings(QWidget* owner = nullptr);
    ~frmDatabaseSettings() override;

    void SelectTab(int32_t tab) override;

    // What the fields hold now.
    DatabaseSettings::Values Entered() const;

    // The tree: toggles a setting node (nothing for a group node or none).
    void ToggleNode(QTreeWidgetItem* node);
    // The setting node of a node key, or null.
    QTreeWidgetItem* SettingNode(const QString& nodeKey) const;
    // Whether a setting node shows the tick.
    static bool NodeTicked(const QTreeWidgetItem* node);

    void cmdOK_Click();

    QTabWidget* tbsOptions = nullptr;
    // General
    QCheckBox* chkAutoRemoveLogs = nullptr;
    QFrame* fraAutoRemoveLogs = nullptr;
    QLabel* lblAutoRemoveLogs = nullptr;
    QLineEdit* txtAutoRemoveLogsDays = nullptr;
    QCheckBox* chkAutoRemoveLogsPrompt = nullptr;
    QGroupBox* frameAutoScheduleSettings = nullptr;
    QCheckBox* chkDisplaySchedule = nullptr;
    QLabel* lblAfterASSchedPush = nullptr;
    QComboBox* comboPlayoutSend = nullptr;
    QCheckBox* chkScheduleSendSongLinkInfo = nullptr;
    QCheckBox* chkAfterScheduleRunWarnings = nullptr;
    QGroupBox* fraAlternateItemsOptions = nullptr;
    QLineEdit* txtArtistMinSep = nullptr;
    QLineEdit* txtSongTitleMinSep = nullptr;
    // Characteristics
    QGroupBox* fraUnderrunReportOptions = nullptr;
    QCheckBox* chkUnderrunAdBreaks = nullptr;
    QLineEdit* mskUnderrunMinTime = nullptr;
    QGroupBox* fraEstimatedLengths = nullptr;
    QLineEdit* mskAdvertBreaksEstLength = nullptr;
    QGroupBox* frameCharacteristic = nullptr;
    QCheckBox* chkUseSingleCharacteristics = nullptr;
    QTabWidget* tbsSonavelSettings = nullptr;
    // [c][0] txtCharName(c), [c][1..6] the level fields of characteristic c (1 to 5).
    std::array<std::array<QLineEdit*, 7>, 6> txtChar{};
    // More Settings
    QTreeWidget* treeSettings = nullptr;
    // Playout
    PlayoutSystemsPage* playoutPage = nullptr;
    // Backups
    QWidget* backupsPage = nullptr;

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGeneral(QWidget* page);
    void buildCharacteristics(QWidget* page);
    void buildTree(QWidget* page);
    void Form_Load();
    void chkAutoRemoveLogs_Click();
    void tbsOptions_Click();
    void setNodeTicked(QTreeWidgetItem* node, bool ticked);

    DatabaseSettings::Values m_loaded;
};
