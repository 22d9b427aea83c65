#pragma once
// "Mass Link Changer": the modal dialog over a link results list in which chosen fields of every
// selected link are changed at once. Every field has a change box; its controls are greyed until
// the box is ticked, and only ticked fields are written (MassLinkChange, which the window hands
// the ticked fields with their values and the selected link numbers). The reference row names one
// cart (MassChangeCart); Reset puts every box and field back to its default.

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class CardDatePicker;
class MassChangeCart;
struct MassChangeFields;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class clsSVDatabase;
namespace rtf {
class RichTextBox;
}

class frmMassLinkChanger : public QDialog {
public:
    // Loads the window on the open database (the program's when none is given): the lookup
    // lists, the arrangement by the playout system's flags and the settings, then the reset.
    explicit frmMassLinkChanger(clsSVDatabase* database = nullptr, QWidget* parent = nullptr);
    ~frmMassLinkChanger() override;

    // The results window's mass change of links: the window loaded over the active window, given
    // the rows, and shown modally.
    static void Open(const std::vector<std::pair<QString, bool>>& rows);

    // The rows of the results list that opened the window: each row's key ("l" and the link's
    // number) and whether it is selected. Only the selected ones are changed.
    std::vector<std::pair<QString, bool>> ChangeItems;

    // Every change box unticked and every field back to its default; the edited state cleared.
    void ClearForm();
    // Checks the ticked fields, asks, and changes the selected links; true when the whole list was
    // gone through and at least one link changed (OK then closes the window).
    bool MassChange();
    // The edited state: OK and Reset are enabled exactly while it is set.
    void Beenedited(bool edited);
    bool Edited() const { return m_edited; }
    void GetCartDetails(bool forceReadDescriptions);
    // The cart named in the reference box gets the window's end type, notes and copyright texts;
    // empty, or the text of the playout system's refusal.
    QString SetCartDetails();
    // The collection list: the link collections of the chosen category, sorted by name; the typed
    // text stays.
    void LoadCollections();
    // The ticked fields with their values as the boxes hold them.
    MassChangeFields Fields() const;

    // ---- Controls (named as the window's users and tests find them) ----
    QTabWidget* tbsTab = nullptr;
    QWidget* picMIT = nullptr;
    QWidget* picLinkDetails = nullptr;

    QCheckBox* chkMedia = nullptr;
    QComboBox* comboMedia = nullptr;
    QCheckBox* chkItemNumber = nullptr;
    QLineEdit* txtItemNumber = nullptr;
    QCheckBox* chkTrackNumber = nullptr;
    QLineEdit* txtTrackNumber = nullptr;

    QCheckBox* chkLinkTitle = nullptr;
    QLineEdit* txtLinkTitle = nullptr;
    QCheckBox* chkOther = nullptr;
    QPlainTextEdit* txtOtherInformation = nullptr;
    QCheckBox* chkChangeSweeper = nullptr;
    QCheckBox* chkSweeper = nullptr;
    QCheckBox* chkOtherLocations = nullptr;
    QPlainTextEdit* txtOtherLocations = nullptr;
    QPushButton* cmdMoreLocations = nullptr;
    QCheckBox* chkGender = nullptr;
    QComboBox* comboGender = nullptr;
    QCheckBox* chkCategory = nullptr;
    QComboBox* comboCategory = nullptr;
    QCheckBox* chkCollection = nullptr;
    QComboBox* comboCollection = nullptr;
    QCheckBox* chkType = nullptr;
    QComboBox* ComboType = nullptr;
    std::array<QCheckBox*, 5> chkCharacteristic{};
    // Index n - 1 the start list of characteristic n, index n + 4 its end list.
    std::array<QComboBox*, 10> comboCharacteristic{};
    QLabel* lblStartParam = nullptr;
    QLabel* lblEndParam = nullptr;
    QPushButton* cmdStartCharacteristic = nullptr;
    QPushButton* cmdEndCharacteristic = nullptr;
    QCheckBox* chkHDReference = nullptr;
    QLineEdit* txtHDRef = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdPlayCart = nullptr;
    QCheckBox* chkEndingType = nullptr;
    QComboBox* comboEndType = nullptr;
    QCheckBox* chkThrow = nullptr;
    QLineEdit* txtThrow = nullptr;
    QLabel* lblPercent = nullptr;

    QCheckBox* chkSongFollow = nullptr;
    QGroupBox* fraSongFollow = nullptr;
    QListWidget* listSongFollow = nullptr;
    QGroupBox* fraTiming = nullptr;
    QCheckBox* chkLength = nullptr;
    QLineEdit* mskLength = nullptr;
    QCheckBox* chkIntroStart = nullptr;
    QLineEdit* mskIntroStart = nullptr;
    QCheckBox* chkIntroEnd = nullptr;
    QLineEdit* mskIntroEnd = nullptr;
    QCheckBox* chkExtro = nullptr;
    QLineEdit* mskExtro = nullptr;
    QGroupBox* fraGroups = nullptr;
    QListWidget* listGroups = nullptr;
    QGroupBox* fraStyles = nullptr;
    QCheckBox* chkAddStyles = nullptr;
    QListWidget* listAddStyles = nullptr;
    QCheckBox* chkRemoveStyles = nullptr;
    QListWidget* listRemoveStyles = nullptr;

    QGroupBox* fraDateHourRestrictions = nullptr;
    QCheckBox* chkStartDate = nullptr;
    CardDatePicker* dtStartDate = nullptr;
    QCheckBox* chkEndDate = nullptr;
    CardDatePicker* dtEndDate = nullptr;
    QCheckBox* chkHourRestrictions = nullptr;
    QLabel* lblHourRestrictionsTitle = nullptr;
    QToolButton* cmdLoadHourRestrictions = nullptr;
    QToolButton* cmdClearHourRestrictions = nullptr;
    QCheckBox* chkSeparationOverride = nullptr;
    QGroupBox* fraSeparation = nullptr;
    QCheckBox* chkEnableSeparationOverride = nullptr;
    QLineEdit* txtSeparationOverride = nullptr;
    QLabel* lblHours = nullptr;

    QCheckBox* chkNotes = nullptr;
    rtf::RichTextBox* rtfNotes = nullptr;
    QCheckBox* chkWebNotes = nullptr;
    QPlainTextEdit* txtWebNotes = nullptr;

    QCheckBox* chkMusicTitle = nullptr;
    QLineEdit* txtMusicTitle = nullptr;
    QCheckBox* chkPerformer = nullptr;
    QLineEdit* txtPerformer = nullptr;
    QCheckBox* chkRecordingNo = nullptr;
    QLineEdit* txtRecordNumber = nullptr;
    QCheckBox* chkRecordLabel = nullptr;
    QLineEdit* txtRecordLabel = nullptr;
    QCheckBox* chkComposer = nullptr;
    QLineEdit* txtComposer = nullptr;
    QCheckBox* chkPublisher = nullptr;
    QLineEdit* txtPublisher = nullptr;
    QCheckBox* chkPromoter = nullptr;
    QLineEdit* txtPromoter = nullptr;

    QPushButton* cmdReset = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    MassChangeCart& Cart() { return *m_cart; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    QWidget* BuildGeneral();
    QWidget* BuildMore();
    QWidget* BuildRestrictions();
    QWidget* BuildNotes();
    QWidget* BuildCopyright();
    void Connect();
    void LoadLists();
    void Arrange();
    // The greying rule: enabled state and colours by kind, a given value set, the window edited.
    void SetFieldEnabled(QWidget* control, bool enabled, const std::optional<QString>& value = std::nullopt);
    // A change box's click: each control of its row greyed or opened.
    void BoxClicked(QCheckBox* box);
    void CollectionRule();
    void SeparationRule();
    void MediaChosen();
    void LoadHourPattern();
    void MoreLocations();
    void OK();
    clsSVDatabase& db() const;

    clsSVDatabase* m_database = nullptr;
    bool m_edited = false;
    MassChangeCart* m_cart = nullptr; // a child of the window
    // Each change box and the controls it opens and greys.
    std::vector<std::pair<QCheckBox*, std::vector<QWidget*>>> m_rows;
};
