#pragma once
// The mass changer window of either item kind: the modal dialog over a results list in which
// chosen fields of every selected item are changed at once. Every field has a change box; its
// controls are greyed until the box is ticked, and only ticked fields are written (MassChange,
// which the window hands the ticked fields with their values and the selected item numbers). The
// reference row names one cart (MassChangeCart); Reset puts every box and field back to its
// default. The rows the two kinds share live here; frmMassSongChanger and frmMassLinkChanger add
// the rows of their own kind (the title and artists, year and BPM; the title, other information,
// sweeper and the songs a link goes before) through the hooks below.

#include "app/library/MassChange.h"
#include "app/library/MassChangeCart.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class CardDatePicker;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
class clsSVDatabase;
struct ItemKind;
namespace rtf {
class RichTextBox;
}

// What the window of one kind names and arranges differently.
struct MassChangerKind {
    const ItemKind* Item = nullptr;
    MassChangeKind Change = MassChangeKind::Songs;
    const char* ObjectName = "";         // "frmMassSongChanger"
    QString Title;                       // "Mass Song Changer"
    QString NotesTab;                    // "Song Notes"
    const char* DetailsName = "";        // "picSongDetails"
    const char* TypeBoxName = "";        // "chkSongType"
    QString LocationsTip;                // the tool tip of the alternate locations
    QString AllHoursTip;                 // the tool tip of the hour pattern's clear button
    QString CollectionMessage;           // why the Collection box needs the Category box
    bool CollectionBoxAtLoad = false;    // the Collection box is available until Category first changes
    bool StylesAndSeparation = false;    // the styles and the separation override are shown
    bool WideLists = false;              // the category and type lists keep room for 18 characters
    bool StartOverOneColumn = false;     // the characteristics' Start sits over the first column only
    bool RoomBelowDetails = false;       // the room the other pages need goes below the last row
    bool TightDetails = false;           // no spacing between the media row and the details
    bool ReferenceWordFromState = false; // the reference box says the program's word for a cart

    // The songs' window and the links' window.
    static const MassChangerKind& Of(MassChangeKind change);
};

class MassChangerWindow : public QDialog {
public:
    ~MassChangerWindow() override;

    // The rows of the results list that opened the window: each row's key ("s" or "l" and the
    // item's number) and whether it is selected. Only the selected ones are changed.
    std::vector<std::pair<QString, bool>> ChangeItems;

    // Every change box unticked and every field back to its default; the edited state cleared.
    void ClearForm();
    // Checks the ticked fields, asks, and changes the selected items; true when the whole list was
    // gone through and at least one item changed (OK then closes the window).
    bool MassChange();
    // The edited state: OK and Reset are enabled exactly while it is set.
    void Beenedited(bool edited);
    bool Edited() const { return m_edited; }
    void GetCartDetails(bool forceReadDescriptions);
    // The cart named in the reference box gets the window's end type, notes and copyright texts;
    // empty, or the text of the playout system's refusal.
    QString SetCartDetails();
    // The collection list: the collections of the kind in the chosen category, sorted by name; the
    // typed text stays.
    void LoadCollections();
    // The ticked fields with their values as the boxes hold them.
    MassChangeFields Fields() const;

    // ---- Controls (named as the window's users and tests find them) ----
    QTabWidget* tbsTab = nullptr;
    QWidget* picMIT = nullptr;

    QCheckBox* chkMedia = nullptr;
    QComboBox* comboMedia = nullptr;
    QCheckBox* chkItemNumber = nullptr;
    QLineEdit* txtItemNumber = nullptr;
    QCheckBox* chkTrackNumber = nullptr;
    QLineEdit* txtTrackNumber = nullptr;

    QCheckBox* chkOtherLocations = nullptr;
    QPlainTextEdit* txtOtherLocations = nullptr;
    QPushButton* cmdMoreLocations = nullptr;
    QCheckBox* chkGender = nullptr;
    QComboBox* comboGender = nullptr;
    QCheckBox* chkCategory = nullptr;
    QComboBox* comboCategory = nullptr;
    QCheckBox* chkCollection = nullptr;
    QComboBox* comboCollection = nullptr;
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
    // The window on the open database (the program's when none is given); nothing is built until
    // Load.
    MassChangerWindow(const MassChangerKind& kind, clsSVDatabase* database, QWidget* parent);
    // Builds and loads the window (the kind's hooks run from here, so the kind's constructor calls
    // it): the pages, the wiring, the lookup lists, the arrangement by the playout system's flags
    // and the settings, then the reset.
    void Load();
    // The results window's change: only with a station open, a window of the kind over the active
    // window, given the rows and shown modally.
    template <class Window> static void OpenOver(const std::vector<std::pair<QString, bool>>& rows)
    {
        if (CanOpen()) {
            Window window(nullptr, ActiveWindow());
            window.ShowModally(rows);
        }
    }
    static bool CanOpen();
    static QWidget* ActiveWindow();
    void ShowModally(const std::vector<std::pair<QString, bool>>& rows);

    // ---- The kind's hooks
    // The kind's rows of the details grid above the alternate locations, and those below them.
    virtual void BuildTitleRows(QWidget* page, QGridLayout* grid, int& row) = 0;
    virtual void BuildRowsAfterLocations(QWidget* page, QGridLayout* grid, int& row);
    // The kind's rows at the top of the More Information page; the first row left for the timing.
    virtual int BuildMoreTop(QWidget* page, QGridLayout* grid);
    // The kind's change boxes with the controls they open and grey.
    virtual std::vector<std::pair<QCheckBox*, std::vector<QWidget*>>> KindRows() const = 0;
    // The kind's fields the cart's reading fills, read before the copyright texts and web notes.
    virtual std::vector<MassChangeCart::TextField> CartFields() const = 0;
    // The kind's wiring: its boxes marking the window edited and its aids.
    virtual void ConnectKind() = 0;
    // The lookup lists of the kind (media, categories, types, genders and the kind's own lists).
    virtual void LoadLists() = 0;
    // The kind's fields back to their defaults (in the reset, after the Browse button).
    virtual void ClearKindFields() = 0;
    // The kind's ticked fields into the change.
    virtual void KindFields(MassChangeFields& fields) const = 0;

    // A change box and a drop-down list (sized to its entries) of the window.
    static QCheckBox* Box(const QString& caption, const char* name, QWidget* parent);
    static QComboBox* List(const char* name, QWidget* parent);
    // The numbers of a tick list's ticked entries; an unticked entry of the number added.
    static std::vector<int32_t> TickedNumbers(const QListWidget* list);
    static void AddTickEntry(QListWidget* list, const QString& text, int16_t number);
    // A list's entry of the number, when it has a description.
    static void AddNamed(QComboBox* box, const QString& description, int16_t number);
    // A change box, the field it rules and the value the field's text goes to when it is ticked.
    struct TickedText {
        const QCheckBox* Box;
        const QWidget* Field; // a line box, a memo, a rich text box, a drop-down list or a label
        std::optional<QString>* Value;
    };
    // The text of each ticked box's field into its value.
    static void TakeTickedTexts(std::initializer_list<TickedText> rows);

    // The keys and focus of the window's boxes: the number boxes drop what is no digit; a focused
    // box (or the box of a drop-down) has its text selected; so has a focused memo.
    void AddNumberBoxes(std::initializer_list<QWidget*> boxes);
    void AddSelectOnFocus(QWidget* watched, QLineEdit* text);
    void AddMemoSelectOnFocus(QWidget* memo);

    // The greying rule: enabled state and colours by kind, a given value set, the window edited.
    void SetFieldEnabled(QWidget* control, bool enabled, const std::optional<QString>& value = std::nullopt);
    // Each change box unticked and its field greyed and emptied, in order.
    void ClearTicked(std::initializer_list<std::pair<QCheckBox*, QWidget*>> rows);
    bool eventFilter(QObject* watched, QEvent* event) override;
    clsSVDatabase& db() const;
    const MassChangerKind& Kind() const { return m_kind; }
    // The details page and the type box, named by the kind.
    QWidget* DetailsPage() const { return m_details; }
    QCheckBox* TypeBox() const { return m_typeBox; }
    MassChangeCart* CartRow() const { return m_cart; }

private:
    void Build();
    void BuildButtons(QVBoxLayout* outer);
    void CollectRows();
    void GreyEveryControl();
    void MakeCart();
    QWidget* BuildGeneral();
    void BuildMediaRow(QWidget* page, QVBoxLayout* column);
    void BuildLocationsRow(QWidget* p, QGridLayout* grid, int& row);
    void BuildCategoryRows(QWidget* p, QGridLayout* grid, int& row);
    void BuildCharacteristicRows(QWidget* p, QGridLayout* grid, int& row);
    void BuildReferenceRows(QWidget* p, QGridLayout* grid, int& row);
    QWidget* BuildMore();
    QWidget* BuildRestrictions();
    QWidget* BuildNotes();
    QWidget* BuildCopyright();
    void Connect();
    void ConnectEdits();
    void Arrange();
    void ArrangeCharacteristics();
    // A change box's click: each control of its row greyed or opened.
    void BoxClicked(QCheckBox* box);
    void CollectionRule();
    void SeparationRule();
    void MediaChosen();
    void LoadHourPattern();
    void MoreLocations();
    void OK();
    void ClearTexts();
    void ClearRestrictions();
    void ClearListsAndChoices();

    MassChangerKind m_kind;
    clsSVDatabase* m_database = nullptr;
    bool m_edited = false;
    MassChangeCart* m_cart = nullptr; // a child of the window
    QWidget* m_details = nullptr;
    QCheckBox* m_typeBox = nullptr;
    // Each change box and the controls it opens and greys.
    std::vector<std::pair<QCheckBox*, std::vector<QWidget*>>> m_rows;
    std::vector<QWidget*> m_numberBoxes;
    std::vector<std::pair<QWidget*, QLineEdit*>> m_selectOnFocus;
    std::vector<QWidget*> m_memos;
};
