#pragma once
// The main window as the host of the database commands (maintenance and restore from backup).

#include "app/common/iMainWindowHost.h"

#include <QStringList>

class frmMain;

class frmMainHost : public iMainWindowHost {
public:
    explicit frmMainHost(frmMain& main) : m_main(main) {}
    QWidget* MainWindowWidget() override;
    bool CloseDBWindows() override;
    void HideDatabaseControls() override;
    void ChooseSVDatabase(QString& OpenDatabaseFileName) override;
    void ShowProgressStrip(bool visible) override;
    void SetProgressValue(int32_t value) override;
    void SetProgressText(const QString& text) override;
    void EnableProgressStop(bool enabled) override;
    bool ProgressStopRequested() const override;
    void SetProgressStopRequested(bool requested) override;
    void ShowDatabaseSettings(int32_t tab) override;
    void SetReopenDatabase(const QString& OpenDatabaseFileName) override;

private:
    frmMain& m_main;
};

// Puts the commands of the maintenance, restore and help areas into the main window's menus
// (each only where no other is installed).
// Returns the names it installed (the main window takes them out again when it goes).
QStringList InstallMainWindowCommands(frmMain& main, iMainWindowHost& host);
