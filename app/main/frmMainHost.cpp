#include "app/main/frmMainHost.h"

#include "app/common/MainServices.h"
#include "app/main/frmMain.h"
#include "app/main/frmMainDatabaseCommands.h"
#include "app/main/frmMainHelp.h"
#include "app/main/frmMainRestore.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

QWidget* frmMainHost::MainWindowWidget()
{
    return &m_main;
}

bool frmMainHost::CloseDBWindows()
{
    return m_main.CloseDBWindows();
}

void frmMainHost::HideDatabaseControls()
{
    m_main.HideDatabaseControls();
}

void frmMainHost::ChooseSVDatabase(QString& OpenDatabaseFileName)
{
    m_main.ChooseSVDatabase(OpenDatabaseFileName);
}

void frmMainHost::ShowProgressStrip(bool visible)
{
    m_main.picProgress->setVisible(visible);
    m_main.LayoutProgressStrip();
}

void frmMainHost::SetProgressValue(int32_t value)
{
    m_main.prgProgress->setValue(value);
}

void frmMainHost::SetProgressText(const QString& text)
{
    m_main.lblProgress->setText(text);
}

void frmMainHost::EnableProgressStop(bool enabled)
{
    m_main.cmdProgressStop->setEnabled(enabled);
}

bool frmMainHost::ProgressStopRequested() const
{
    return m_main.ProgressStopRequested;
}

void frmMainHost::SetProgressStopRequested(bool requested)
{
    m_main.ProgressStopRequested = requested;
}

void frmMainHost::ShowDatabaseSettings(int32_t tab)
{
    m_main.DatabaseSettingsTab = tab;
    m_main.Click(QStringLiteral("mnuDBSettings"));
    m_main.DatabaseSettingsTab = 0;
}

void frmMainHost::SetReopenDatabase(const QString& OpenDatabaseFileName)
{
    m_main.SVSetChOpenDatabase = OpenDatabaseFileName;
}

QStringList InstallMainWindowCommands(frmMain& main, iMainWindowHost& host)
{
    QStringList installed;
    auto& commands = MainWindow::Services().Commands;
    // NOLINTNEXTLINE(performance-unnecessary-value-param): moved into the table when the name is new
    auto add = [&commands, &installed](const char* name, std::function<void()> command) {
        if (commands.try_emplace(QString::fromLatin1(name), std::move(command)).second)
            installed << QString::fromLatin1(name);
    };
    namespace dc = frmMainDatabaseCommands;
    add("mnuCompactDatabase", [&host] { dc::mnuCompactDatabase_Click(host); });
    add("mnuValidate", [&host] { dc::mnuValidate_Click(host); });
    add("mnuUpdateCatLengths", [] { dc::mnuUpdateCatLengths_Click(); });
    add("mnuRebuildSongDeck", [] { dc::mnuRebuildSongDeck_Click(); });
    add("mnuSquashSongDecks", [] { dc::mnuSquashSongDecks_Click(); });
    add("mnuRebuildLinkDecks", [] { dc::mnuRebuildLinkDecks_Click(); });
    add("mnuSquashLinkDecks", [] { dc::mnuSquashLinkDecks_Click(); });
    add("mnuShuffleSongDecks", [] { dc::mnuShuffleSongDecks_Click(); });
    add("mnuShuffleLinkDecks", [] { dc::mnuShuffleLinkDecks_Click(); });
    add("mnuRestoreBackup", [&host] { frmMainRestore::mnuRestoreBackup_Click(host); });
    add("mnuBackupRestore", [&host] { frmMainRestore::mnuBackupRestore_Click(host); });
    add("mnuHelpContents", [] { frmMainHelp::mnuHelpContents_Click(); });
    add("mnuHelpSearch", [] { frmMainHelp::mnuHelpSearch_Click(); });
    add("mnuTutorials", [] { frmMainHelp::mnuTutorials_Click(); });
    add("mnuHelpTip", [] { frmMainHelp::mnuHelpTip_Click(); });
    add("mnuHelpAbout", [&main] { frmMainHelp::mnuHelpAbout_Click(&main); });
    add("mnuUpdateInfo", [&main] { frmMainHelp::mnuUpdateInfo_Click(&main); });
    add("mnuForum", [] { frmMainHelp::mnuForum_Click(); });
    add("mnuVeltraneSupportWebsite", [] { frmMainHelp::mnuVeltraneSupportWebsite_Click(); });
    add("mnuVeltraneWebsite", [] { frmMainHelp::mnuVeltraneWebsite_Click(); });
    add("mnuSVHomepage", [] { frmMainHelp::mnuSVHomepage_Click(); });
    return installed;
}
