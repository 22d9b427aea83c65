#pragma once
// The "Add/Edit Playout System" dialog: which adapter a configured playout system is, and the
// values of its log, play-log and audio settings strings. It serves every adapter and shapes its
// three pages ("Scheduled Logs", "Play Logs", "Audio Setup") by the adapter's three flag words
// alone.
//
// The opener loads the dialog, sets NewSystem and hands over the object to edit (a new object of
// the starting type when adding), shows it modally and reads PlayoutSystem once it hides: an
// object means OK (its settings strings hold what was entered; the opener adds the system or
// writes its ShortName and settings back), no object means Cancel or the close box. Edit runs
// that whole sequence.
//
// Choosing another type in the type list replaces the edited object with an EmptyCopy of that
// type's prototype (State().PlayoutSystemTypes), so the pages show the new type's defaults.
//
// OK refuses, with a warning naming what is missing or wrong: a missing output path (systems
// that write files), a missing station database (systems that write into one), an output or
// play-log path that does not name its folder in full (IsFullFolderPath: a drive, a network path
// or a local path beginning with "/"; an empty play-log path is allowed), and a file-name part
// (Filename Prefix, Date Format, Suffix) holding a character that cannot stand in a file name,
// so that no setting can name a file outside the configured folder.

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class iPlayoutSystem;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

// What the dialog reaches beyond the playout library, set by the program's start-up (and by
// tests). A service left empty answers "not available" (no database chosen, no title, no check)
// and writes a trace line.
struct PlayoutSystemDialogLinks {
    // The database library's chooser of the playout system's station databases (database type 14)
    // in folder; allowEdits offers creating one. The chosen name (no folder, no extension), or
    // empty when none was chosen.
    std::function<QString(const QString& folder, bool allowEdits, QWidget* parent)> ChooseStationDatabase;
    // The database library's description (title) of the named database in folder, asked without
    // messages; empty when no information comes back.
    std::function<QString(const QString& folder, const QString& name)> StationDatabaseTitle;
    // Opens the station database file and creates or repairs its tables; 0 or an error number.
    std::function<int16_t(const QString& file)> ValidateStationDatabase;
    // The main window's flag that playout systems were changed: OK sets it; the main window
    // clears it before it opens the database settings window and reads it after that closes.
    bool bPlayoutChanged = false;
};
PlayoutSystemDialogLinks& PlayoutDialogLinks();

class frmPlayoutSystem : public QDialog {
    Q_OBJECT

public:
    explicit frmPlayoutSystem(QWidget* owner = nullptr);
    ~frmPlayoutSystem() override;

    // Loads the dialog with the object (newSystem: it is being added), shows it modally and gives
    // the object with the entered settings, or no object when cancelled. The object given back
    // may be another one than the object handed over (the user chose another type).
    static std::shared_ptr<iPlayoutSystem> Edit(const std::shared_ptr<iPlayoutSystem>& system, bool newSystem,
                                                QWidget* owner = nullptr);

    // The object being edited, or none. Setting an object fills every page from it; setting none
    // resets the pages.
    std::shared_ptr<iPlayoutSystem> PlayoutSystem() const { return m_PlayoutSystem; }
    void SetPlayoutSystem(const std::shared_ptr<iPlayoutSystem>& system);

    // Set by the opener; kept for it and not acted on.
    bool NewSystem() const { return m_NewSystem; }
    void SetNewSystem(bool value) { m_NewSystem = value; }

    // Not shown in unattended mode: answers as Cancel and prints a line.
    int exec() override;

    // The value that OK stores under Database (a bare file name in the playout data folder's
    // SCHEDULE folder, else the full path); empty when no station database is chosen.
    QString DatabaseTag() const { return m_DatabaseTag; }
    // The type list's tag: non-zero while the dialog itself sets the list.
    QString TypesTag() const { return m_TypesTag; }

    // The station database choice, as the Select button's mouse-down runs it (rightButton: the
    // right mouse button, which always asks for the folder).
    void cmdSelectMazzle26_MouseDown(bool rightButton);

    QLabel* lblPlayoutSystem = nullptr;
    QComboBox* comboPlayoutSystemTypes = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTabWidget* tabPages = nullptr;

    // Scheduled Logs (index 0 of the arrays) and Play Logs (index 1) file names.
    QGroupBox* fraOutputFilenames = nullptr;
    QGroupBox* fraPlayLogFilenames = nullptr;
    std::array<QLineEdit*, 2> txtFilenamePath{};
    std::array<QPushButton*, 2> cmdBrowseFilenamePath{};
    std::array<QLineEdit*, 2> txtFilenamePrefix{};
    std::array<QComboBox*, 2> comboFilenameFormat{};
    std::array<QLineEdit*, 2> txtFilenameSuffix{};
    std::array<QLabel*, 2> lblSampleFilename{};

    // Scheduled Logs: the station database, the drop and fade options and automatic removal.
    QGroupBox* fraOutputNoFilenames = nullptr;
    QLabel* lblMazzle26Database = nullptr;
    // Shown with the maker's own playout systems: the station database is in this program's format.
    QLabel* lblStationDatabaseFormat = nullptr;
    QPushButton* cmdSelectMazzle26 = nullptr;
    QPushButton* cmdClearMazzle26 = nullptr;
    QCheckBox* chkAllowAnySongToBeDropped = nullptr;
    QCheckBox* chkAllowAnySongToBeFaded = nullptr;
    QCheckBox* chkAutoPurgePlayoutLogs = nullptr;
    QGroupBox* fraPurgePlayoutLogs = nullptr;
    QLabel* lblPurgePlayoutLogsDays = nullptr;
    QLineEdit* txtPurgePlayoutLogsDays = nullptr;
    QPushButton* cmdLogAdvancedSettings = nullptr;

    // Play Logs.
    QLabel* picNoPlayLogs = nullptr;
    QGroupBox* fraPlayLogNoFilenames = nullptr;
    QGroupBox* fraPlayLogOptions = nullptr;
    QComboBox* comboPlayLogsOptions = nullptr;

    // Audio Setup.
    QLabel* picNoAudio = nullptr;
    QGroupBox* fraAudioConfiguration = nullptr;
    QLineEdit* txtAudioPath = nullptr;
    QPushButton* cmdBrowseAudioPath = nullptr;
    QLabel* lblAudioPathExplanation = nullptr;
    QGroupBox* fraAudioNoConfiguration = nullptr;
    QPushButton* cmdAudioAdvancedSettings = nullptr;

public Q_SLOTS:
    void accept() override; // OK
    void reject() override; // Cancel and Escape

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The steps of building the window, in order.
    void BuildTopRow(QVBoxLayout* main);
    QGroupBox* BuildFilenameFrame(int i, QWidget* page, const QString& name, const QString& pathCaption);
    void BuildLogsPage(QWidget* pageLogs);
    void BuildPlayLogsPage(QWidget* pagePlayLogs);
    void BuildAudioPage(QWidget* pageAudio);
    // Every text box and date-format list selects its whole text when it gets the focus.
    void SelectWholeTextOnFocus();
    void Form_Load();
    void FillPages();
    void ResetPages();
    void comboPlayoutSystemTypes_Click();
    void UpdateSampleFilename(int index);
    void chkAutoPurgePlayoutLogs_Click();
    void SetDatabaseChoice(const QString& text, const QString& tag);
    void BrowseInto(QLineEdit* box, const QString& title);
    // The first file-name part whose text cannot be used, as its warning: a folder path not named
    // in full, or a prefix, date format or suffix that cannot stand in a file name; empty when
    // every part may be used. Only pages whose file names are in use are checked, page by page.
    QString FileNamePartProblem(QWidget*& box) const;
    // The Path, Prefix, Format and Suffix pairs of one page.
    QString FileNameSettings(int index) const;

    std::shared_ptr<iPlayoutSystem> m_PlayoutSystem;
    bool m_NewSystem = false;
    QString m_TypesTag;
    QString m_DatabaseTag;
};
