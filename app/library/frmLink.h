#pragma once
// The link card: one link of table Links viewed, added or edited: a jingle, sweeper, advert or
// voice link with a playout cart, or a script-only link (a text item without a cart). The card's
// data (the load of a link, its checks and save, the cart mapping) is LinkCardData's; the window
// shows it, handles its fields and runs its commands; the pieces it shares with the song card are
// the Card* classes of this folder (CardBase the members both cards have alike: the set-up, OK,
// Apply, Cancel and closing, Prev and Next, the hour patterns, Set BPM, More locations, the cart
// buttons).
//
// Its members are defined in one source file per area:
//   frmLink.cpp          set-up and layout, the edited state, the field handlers, keys, closing;
//   frmLinkData.cpp      showing a link (DisplayDetails), saving it, the collections, the cart,
//                        the commands.

#include "app/common/ChildWindowCommands.h"
#include "app/common/WindowInterfaces.h"
#include "app/library/CardBase.h"
#include "app/library/CardCart.h"
#include "app/library/CardPickLists.h"
#include "app/library/CardResultsList.h"
#include "app/library/CardWindow.h"
#include "app/library/LinkCardData.h"
#include "classes/iAudioCallback.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class CardHourGrid;
class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class clsSVDatabase;
namespace rtf {
class RichTextBox;
}

class frmLink : public QWidget,
                public CardWindow::CardBase<frmLink>,
                public ChildWindowCommands,
                public iItemCard,
                public iAudioCallback {
    Q_OBJECT
    friend class CardWindow::CardBase<frmLink>;

public:
    // Works on the given open database, or on the program's open database when none is given.
    explicit frmLink(clsSVDatabase* database = nullptr, QWidget* parent = nullptr);
    ~frmLink() override;

    // iItemCard.
    void DisplayDetails(int32_t ItemNumber) override;
    void SetListItems(QTreeView* list) override;
    // iAudioCallback: the item editor saved the item or was cancelled.
    void HardDiskItemUpdated(const QString& HDRef) override;
    // ChildWindowCommands: Play plays the cart.
    bool PlayItemAudio() override;
    // The word for the card's items in its questions.
    static QString ItemWord() { return QStringLiteral("Link"); }

    // True when the link was saved and the card still shows it; False when a check, the run flag,
    // the database or a cleared new card kept it (the reason was shown).
    bool SaveDetails();
    void Beenedited(bool edited);
    void LoadCollections();
    void GetCartDetails(bool ForceReadDescriptions);
    int32_t CurrentLinkNumber() const { return m_values.CurrentLinkNumber; }
    const LinkCard::LinkCardLists& Lists() const { return m_lists; }

    // Commands (the buttons' handlers); the rest are CardBase's.
    void cmdFind_Click();
    void cmdDelete_Click();
    void cmdClear_Click();
    void cmdSuggestLinkNumber_Click();
    void cmdAddCollection_Click();
    void cmdCopyTitleToMusicTitle_Click();
    void cmdViewHistory_Click();
    void comboMedia_Click();
    void itemKind_Click();
    void followOption_Click();

    // The pick list of a copyright box filled (its first drop-down).
    void FillPickList(int box);

    // Controls, named as the window's designers named them.
    QTabWidget* tbsTab = nullptr;
    QWidget* picLinkNumber = nullptr;
    QLabel* lblLinkNumber = nullptr;
    QLineEdit* txtLinkNumber = nullptr;
    QToolButton* cmdSuggestLinkNumber = nullptr;
    QRadioButton* optLink = nullptr;
    QRadioButton* optText = nullptr;
    QLabel* lblLinkTitle = nullptr;
    QLineEdit* txtLinkTitle = nullptr;
    QWidget* picLinkDetails = nullptr;
    QLabel* lblCategory = nullptr;
    QComboBox* comboCategory = nullptr;
    QLabel* lblCollection = nullptr;
    QComboBox* comboCollection = nullptr;
    QToolButton* cmdAddCollection = nullptr;
    QLabel* lblType = nullptr;
    QComboBox* ComboType = nullptr;
    QLabel* lblGender = nullptr;
    QComboBox* comboGender = nullptr;
    QLabel* lblMedia = nullptr;
    QComboBox* comboMedia = nullptr;
    QLabel* lblItemNumber = nullptr;
    QLineEdit* txtItemNumber = nullptr;
    QLabel* lblTrackNumber = nullptr;
    QLineEdit* txtTrackNumber = nullptr;
    QLabel* lblBPM = nullptr;
    QLineEdit* txtBPM = nullptr;
    QPushButton* cmdSetBPM = nullptr;
    QLabel* lblThrow = nullptr;
    QLineEdit* txtThrow = nullptr;
    QCheckBox* chkSweeper = nullptr;
    QLabel* lblOtherInformation = nullptr;
    QPlainTextEdit* txtOtherInformation = nullptr;
    CardDatePicker* dtStartDate = nullptr;
    CardDatePicker* dtEndDate = nullptr;
    QLabel* lblHDRef = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLineEdit* txtHDRef = nullptr;
    QPushButton* cmdPlayCart = nullptr;
    QPushButton* cmdEditCart = nullptr;
    QPushButton* cmdReReadCartInfo = nullptr;
    QLabel* lblLength = nullptr;
    QLineEdit* mskLength = nullptr;
    QLabel* lblIntroStart = nullptr;
    QLineEdit* mskIntroStart = nullptr;
    QLabel* lblIntroEnd = nullptr;
    QLineEdit* mskIntroEnd = nullptr;
    QLabel* lblExtro = nullptr;
    QLineEdit* mskExtro = nullptr;
    QLabel* lblEndType = nullptr;
    QPushButton* cmdHearEnding = nullptr;
    QComboBox* comboEndType = nullptr;
    QLabel* lblStartParam = nullptr;
    QPushButton* cmdStartCharacteristic = nullptr;
    QLabel* lblEndParam = nullptr;
    QPushButton* cmdEndCharacteristic = nullptr;
    QGroupBox* fraCharacteristics = nullptr;
    std::array<QLabel*, 5> lblCharacteristic{};
    // Index n - 1 the start list of characteristic n, index n + 4 its end list.
    std::array<QComboBox*, 10> comboCharacteristic{};
    QGroupBox* fraFollow = nullptr;
    QRadioButton* optNoFollow = nullptr;
    QRadioButton* optFollow = nullptr;
    QListWidget* listFollow = nullptr;
    QLabel* lblHourRestrictions = nullptr;
    CardHourGrid* gridWeek = nullptr;
    QPushButton* cmdLoadHourRestrictions = nullptr;
    QPushButton* cmdSaveHourRestrictions = nullptr;
    QLabel* lblOtherLocations = nullptr;
    QPlainTextEdit* txtOtherLocations = nullptr;
    QPushButton* cmdMoreLocations = nullptr;
    QLabel* lblMusicTitle = nullptr;
    CardComboBox* comboMusicTitle = nullptr;
    QPushButton* cmdCopyTitleToMusicTitle = nullptr;
    QLabel* lblProductTitle = nullptr;
    CardComboBox* comboProductTitle = nullptr;
    QLabel* lblPerformer = nullptr;
    CardComboBox* comboPerformer = nullptr;
    QLabel* lblComposer = nullptr;
    CardComboBox* comboComposer = nullptr;
    QLabel* lblPublisher = nullptr;
    CardComboBox* comboPublisher = nullptr;
    QLabel* lblRecordLabel = nullptr;
    CardComboBox* comboRecordLabel = nullptr;
    QLabel* lblRecordNumber = nullptr;
    CardComboBox* comboRecordNumber = nullptr;
    QLabel* lblPromoter = nullptr;
    CardComboBox* comboPromoter = nullptr;
    QLabel* lblCopyrightNotice = nullptr;
    QLabel* lblWebNotes = nullptr;
    QPlainTextEdit* txtWebNotes = nullptr;
    // [0] the Link Notes tab's box, [1] the General tab's box of a script-only link.
    std::array<rtf::RichTextBox*, 2> rtfNotes{};
    QLabel* pnlNoteCover = nullptr;
    QPushButton* cmdViewHistory = nullptr;
    QLabel* lblOriginallyAdded = nullptr;
    QLabel* lblLastEdited = nullptr;
    QPushButton* cmdPreviousItem = nullptr;
    QPushButton* cmdNextItem = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The eight copyright boxes in the order of the card's pick-list fields.
    std::array<CardComboBox*, 8> CopyrightBoxes() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // frmLink.cpp
    void buildControls();
    QWidget* buildGeneralPage();
    QWidget* buildSchedulingPage();
    QWidget* buildCopyrightPage();
    QWidget* buildNotesPage();
    void Form_Load();
    void fillLists();
    CardWindow::CartRow cartRow() const;
    CardWindow::SharedControls sharedControls() const;
    void connectHandlers();
    void txtLinkTitle_Change();
    void rtfNotes_Change(size_t box);
    void unload();

    // frmLinkData.cpp
    void showValues(const LinkCard::LinkCardValues& values);
    LinkCard::LinkCardValues readValues() const;
    void showDescriptions(const LinkCard::LinkCardValues& values);
    void focusOn(LinkCard::Focus focus);

    LinkCard::LinkCardData m_data;
    LinkCard::LinkCardLists m_lists;
    LinkCard::LinkCardValues m_values;
    bool m_mirroring = false;
};
