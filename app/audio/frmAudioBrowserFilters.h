#pragma once
// The Audio Browser's two filter dialogs, shown modally.
//
// frmAudioBrowserAdvancedSearch edits the filters on the items' own properties (audio format,
// not played recently, modified before or after a day, long extros, a length range, timing
// discrepancies, and the properties an item must have or must not have). Prefill() puts the
// browser's settings into its controls; OK checks the entries and writes them into the browser.
//
// frmAudioBrowserFilterOptions chooses how items are tested against the scheduler database. It
// always opens on "show all"; its answers are read after it closes.

#include <QColor>
#include <QDialog>
#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class frmAudioBrowser;

// The light blue of both dialogs' backgrounds.
QColor AudioBrowserDialogColour();

// The numeric value of a text: the number it begins with (leading digits with at most one
// decimal point), 0 when it begins with none.
double LeadingValue(const QString& text);

// The 34 entries of the property lists, in order (entry k names property k).
const QStringList& AudioPropertyNames();

class frmAudioBrowserAdvancedSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmAudioBrowserAdvancedSearch(QWidget* parent = nullptr);

    // The browser the dialog edits; cleared by OK.
    frmAudioBrowser* ParentAudioBrowser = nullptr;

    // Puts the browser's current settings into the controls.
    void Prefill(const frmAudioBrowser& browser);
    // OK: true when the entries were written into ParentAudioBrowser (the dialog then closes);
    // false after a message (the dialog stays open).
    bool Accept();

    QTabWidget* tabs = nullptr;
    QComboBox* comboAudioFormat = nullptr;
    QComboBox* comboKHz = nullptr;
    QComboBox* comboChannels = nullptr;
    QCheckBox* chkNotPlayedRecently = nullptr;
    QLineEdit* txtNotPlayedRecently = nullptr;
    QCheckBox* chkModifiedBefore = nullptr;
    QDateEdit* dtModifiedBefore = nullptr;
    QCheckBox* chkModifiedAfter = nullptr;
    QDateEdit* dtModifiedAfter = nullptr;
    QCheckBox* chkOversizeExtros = nullptr;
    QLineEdit* txtOversizeExtros = nullptr;
    QCheckBox* chkLengthRange = nullptr;
    QLineEdit* txtLengthRangeStart = nullptr;
    QLineEdit* txtLengthRangeEnd = nullptr;
    QCheckBox* chkIncorrectLengths = nullptr;
    QCheckBox* chkFixIncorrectLengths = nullptr;
    QListWidget* listCartsMustHave = nullptr;
    QListWidget* listCartsCantHave = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The enabling rules (run on clicks and when code changes the controls).
    void ApplyEnabling();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's steps: the two tabs, the buttons, the first choices and what the controls do.
    void BuildGeneralTab();
    void BuildAdvancedTab();
    void BuildButtons();
    void LoadChoices();
    void ConnectControls();
    void SetBoxEnabled(QWidget* box, bool enabled);
};

class frmAudioBrowserFilterOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmAudioBrowserFilterOptions(QWidget* parent = nullptr);

    // The answers, read after the dialog closes.
    bool Cancelled = true;
    bool ReportAll = false;
    bool ReportNotIn = false;
    bool ReportMissingMusic = false;
    bool CategoryDiscrepancy = false;
    int32_t ReportSongCategory = -1; // -1 none, 0 any song category, 1 to 32 that category
    int32_t ReportLinkCategory = -1;
    bool ExcludeSongCategory = false;
    bool ExcludeLinkCategory = false;

    QRadioButton* optReportAll = nullptr;
    QRadioButton* optReportNotInDatabase = nullptr;
    QRadioButton* optReportMusicCarts = nullptr;
    QRadioButton* optReportCategoryDiscrepancy = nullptr;
    QRadioButton* optReportSome = nullptr;
    QGroupBox* fraOptions = nullptr;
    QCheckBox* chkSongs = nullptr;
    QComboBox* comboSongCategoryLogic = nullptr;
    QComboBox* comboSongCats = nullptr;
    QCheckBox* chkLinks = nullptr;
    QComboBox* comboLinkCategoryLogic = nullptr;
    QComboBox* comboLinkCats = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The enabling rule (after a click on an option or a "Show carts" box).
    void ApplyEnabling();
    // OK and Cancel: set the answers and hide the dialog.
    void AcceptChoices();
    void Cancel();
};
