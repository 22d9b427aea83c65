#pragma once
// The window the song and link search dialogs share (frmSearchForSong, frmSearchForLink): five
// tabs of criteria ("General", "Advanced", "Other", "Date Range", "Copyright") over the open
// database's lookups, and OK, which checks the criteria and turns them into a SearchQuery.
//
// Every typed text reaches the database as a bound value: the name look-ups (artist, song title,
// album title) are bound LIKE queries, and the search's own conditions are SearchConditions over
// the query's fixed fields. A typed text matches every value that holds it, "*" and "?" being its
// only wildcards. The controls that only one kind has are null in the other.

#include "app/common/SearchQuery.h"
#include "app/common/WindowInterfaces.h"

#include <QComboBox>
#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

// A combo box that fills itself when its list first drops down while it holds no entry.
class FillOnDropCombo : public QComboBox {
public:
    explicit FillOnDropCombo(QWidget* parent = nullptr) : QComboBox(parent) {}
    std::function<void()> fill;
    void showPopup() override;
};

class frmSearchForItem : public QDialog, public iSearchDialog {
    Q_OBJECT
public:
    SearchKind Kind() const { return m_kind; }

    // Shows the dialog modally: the search OK built, or none after Cancel or the close box.
    std::optional<SearchQuery> RunModal() override;
    // Not shown in unattended mode: answers as Cancel and prints a line.
    int exec() override;
    // The search of the last accepted OK (none before, and after Cancel or the close box).
    const std::optional<SearchQuery>& Result() const { return m_result; }

    // OK: checks the criteria; a refusal shows its message and leaves the dialog open with every
    // criterion as it was; otherwise the result is set and the dialog hides.
    void cmdOK_Click();

    // "General"
    QTabWidget* tbsSearchInfo = nullptr;
    QLineEdit* txtNumber = nullptr;    // txtSongNumber, txtLinkNumber
    QComboBox* comboTitle = nullptr;   // comboSongTitle (filled on first drop-down), comboLinkTitle
    QComboBox* comboArtists = nullptr; // songs
    QComboBox* comboCategory = nullptr;
    QCheckBox* chkChooseCategories = nullptr;
    QListWidget* listCategories = nullptr;
    QComboBox* ComboType = nullptr;
    QCheckBox* chkChooseTypes = nullptr;
    QListWidget* listTypes = nullptr;
    QLabel* lblMedia = nullptr;
    QComboBox* comboMedia = nullptr;
    QLabel* lblItemNumber = nullptr;
    QLineEdit* txtItemNumber = nullptr;
    QLabel* lblTrackNumber = nullptr;
    QLineEdit* txtTrackNumber = nullptr;
    QLabel* lblAlbumTitle = nullptr;      // songs
    QComboBox* comboAlbumTitle = nullptr; // songs
    QLabel* lblHDRef = nullptr;
    QWidget* picHDRef = nullptr;
    QLineEdit* txtHDRef = nullptr;
    QCheckBox* chkNoHardDisk = nullptr;
    QLineEdit* txtYear = nullptr;    // songs
    QCheckBox* chkNoYear = nullptr;  // songs
    QCheckBox* chkSweeper = nullptr; // links
    QLineEdit* txtNotes = nullptr;
    QCheckBox* chkSearchWebNotes = nullptr;
    // "Advanced"
    QComboBox* comboGender = nullptr;
    QLabel* lblStartParam = nullptr;
    QLabel* lblEndParam = nullptr;
    std::array<QLabel*, 5> lblCharacteristic{};
    std::array<QComboBox*, 5> comboCharacteristicStart{}; // comboCharacteristic1..5
    std::array<QComboBox*, 5> comboCharacteristicEnd{};   // comboCharacteristic11..15
    // "Other"
    QGroupBox* fraHourRestrictions = nullptr;
    QCheckBox* chkSeparationOverride = nullptr; // songs
    QCheckBox* chkRestrictions = nullptr;
    QCheckBox* chkNoRestrictions = nullptr;
    QRadioButton* optAllStyles = nullptr; // songs
    QRadioButton* optStyles = nullptr;    // songs
    QRadioButton* optNoStyles = nullptr;  // songs
    QGroupBox* fraStyles = nullptr;       // songs
    QListWidget* listStyles = nullptr;    // songs
    QGroupBox* fraAudioOptions = nullptr;
    QCheckBox* chkAudioMissing = nullptr;
    // "Date Range"
    QCheckBox* chkDates = nullptr;
    QGroupBox* fraDates = nullptr;
    QComboBox* comboDateType = nullptr;
    QRadioButton* optDateMonths = nullptr;
    QLineEdit* txtDateMonths = nullptr;
    QLabel* lblDateMonthsDesc = nullptr;
    QRadioButton* optDateDays = nullptr;
    QLineEdit* txtDateDays = nullptr;
    QLabel* lblDateDaysDesc = nullptr;
    QRadioButton* optDateBetween = nullptr;
    QDateEdit* dtStartDate = nullptr;
    QLabel* lblDateRangeAndDesc = nullptr;
    QDateEdit* dtEndDate = nullptr;
    // "Copyright": the pick lists with their "Empty" boxes, in the order of the conditions.
    struct CopyrightRow {
        SearchField field;
        QComboBox* combo;
        QCheckBox* empty;
    };
    std::vector<CopyrightRow> copyright;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The rules of the controls, as their events run them (public for the tests).
    void comboCategory_Click();
    void chkChooseCategories_Click();
    void ComboType_Click();
    void chkChooseTypes_Click();
    void StyleOption_Click();
    void chkDates_Click();
    void DateRule();
    // A month or day box losing the focus: its number, rounded and held within 1 to 9999.
    static QString HeldDateCount(const QString& text);
    // The whole number a number box's text begins with (leading blanks skipped; 0 for none).
    static qint64 NumberRead(const QString& text);

protected:
    frmSearchForItem(SearchKind kind, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGeneral();
    void buildAdvanced();
    void buildOther();
    void buildDates();
    void buildCopyright();
    void Form_Load();
    void fillLookupLists();
    void fillCharacteristics();
    void fillNames(QComboBox* combo, const QString& sql);
    void fillDistinctValues(QComboBox* combo, SearchField field);
    void showChooseList(QCheckBox* choose, QListWidget* list, QComboBox* combo);
    void setEnabledColour(QWidget* control, bool enabled);
    void emptyBox_Click(QCheckBox* box, QWidget* control);
    QLineEdit* numberBox(const char* name, int maxLength);
    QString itemWord() const;

    // OK's work: the search, or none when a check or a look-up refused it (its message shown).
    std::optional<SearchQuery> BuildQuery();
    // Its steps: the checks (a refusal shown), then the conditions of the names (false when a
    // look-up refused), of the lists and boxes, the characteristics, the dates and the hours.
    bool QueryAllowed();
    bool AddNameConditions(std::vector<SearchCondition>& conditions);
    void AddFieldConditions(std::vector<SearchCondition>& conditions);
    void AddCharacteristicConditions(std::vector<SearchCondition>& conditions);
    void AddDateConditions(std::vector<SearchCondition>& conditions, SearchQuery& query);
    void AddHourConditions(std::vector<SearchCondition>& conditions);
    // A name look-up: the numbers of its matches (at most 50), or none when it found nothing
    // or failed (its message shown).
    enum class Lookup { Artist, Title, Album };
    std::optional<SearchCondition> LookupCondition(Lookup lookup, const QString& typed);

    SearchKind m_kind;
    std::optional<SearchQuery> m_result;
    QGridLayout* m_general = nullptr;
};
