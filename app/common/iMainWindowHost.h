#pragma once
// What the main window's database commands (maintenance and restore from backup) and the
// administration windows ask of the main window itself. The main window implements it and puts it
// in the services holder (MainWindow::Services().MainWindowHost); tests use stand-ins. The members
// carry the names the main window gives them.

#include <QString>

#include <cstdint>

class QWidget;

class iMainWindowHost {
public:
    virtual ~iMainWindowHost() = default;

    // The main window, as the owner of boxes and dialogs (may be null).
    virtual QWidget* MainWindowWidget() = 0;

    // Closes the child windows that work on the database; true when none is left open.
    virtual bool CloseDBWindows() = 0;
    // Shows the main window without a database: its caption and database-dependent controls.
    virtual void HideDatabaseControls() = 0;
    // The ordinary opening of a working database: the file named (full path), or the user's
    // choice when empty. Afterwards a database is open, or none is.
    virtual void ChooseSVDatabase(QString& OpenDatabaseFileName) = 0;

    // The progress strip across the top of the main window, with its Stop button.
    virtual void ShowProgressStrip(bool visible) = 0;
    virtual void SetProgressValue(int32_t value) = 0;
    virtual void SetProgressText(const QString& text) = 0;
    virtual void EnableProgressStop(bool enabled) = 0;
    // Set by the Stop button; the running operation clears it before it starts.
    virtual bool ProgressStopRequested() const = 0;
    virtual void SetProgressStopRequested(bool requested) = 0;

    // The Database Settings command, with the settings window opened on the given tab (0-based;
    // 4 is "Backups"): shows the window modally, then sets up the primary playout system.
    virtual void ShowDatabaseSettings(int32_t tab) = 0;

    // The database the main window opens after the program settings window closed with no database
    // open (full path; empty: the user's choice).
    virtual void SetReopenDatabase(const QString& OpenDatabaseFileName) = 0;
};
