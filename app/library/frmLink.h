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
#include "app/library/CardControls.h"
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
                public CardWindow::CardControls,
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
    // The word for the card's items in its questions, and its cart's item type.
    static QString ItemWord() { return QStringLiteral("Link"); }
    static constexpr enHDItemType kCartType = hitLink;

    // True when the link was saved and the card still shows it; False when a check, the run flag,
    // the database or a cleared new card kept it (the reason was shown).
    bool SaveDetails();
    void Beenedited(bool edited);
    void LoadCollections();
    void GetCartDetails(bool ForceReadDescriptions);
    int32_t CurrentLinkNumber() const { return m_values.CurrentLinkNumber; }
    const LinkCard::LinkCardLists& Lists() const { return m_lists; }

    // Commands (the buttons' handlers); the rest are CardBase's.
    void cmdDelete_Click();
    void cmdSuggestLinkNumber_Click();
    void cmdViewHistory_Click();
    void comboMedia_Click();
    void itemKind_Click();
    void followOption_Click();

    // The pick list of a copyright box filled (its first drop-down).
    void FillPickList(int box);

    // Its own controls, named as the window's designers named them (the ones both cards have are
    // CardControls's).
    QWidget* picLinkNumber = nullptr;
    QLabel* lblLinkNumber = nullptr;
    QLineEdit* txtLinkNumber = nullptr;
    QToolButton* cmdSuggestLinkNumber = nullptr;
    QRadioButton* optLink = nullptr;
    QRadioButton* optText = nullptr;
    QLabel* lblLinkTitle = nullptr;
    QLineEdit* txtLinkTitle = nullptr;
    QWidget* picLinkDetails = nullptr;
    QCheckBox* chkSweeper = nullptr;
    QLabel* lblOtherInformation = nullptr;
    QPlainTextEdit* txtOtherInformation = nullptr;
    QGroupBox* fraFollow = nullptr;
    QRadioButton* optNoFollow = nullptr;
    QRadioButton* optFollow = nullptr;
    QListWidget* listFollow = nullptr;
    QLabel* lblProductTitle = nullptr;
    CardComboBox* comboProductTitle = nullptr;
    // [0] the Link Notes tab's box, [1] the General tab's box of a script-only link.
    std::array<rtf::RichTextBox*, 2> rtfNotes{};
    QLabel* pnlNoteCover = nullptr;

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
    void connectHandlers();
    void txtLinkTitle_Change();
    void rtfNotes_Change(size_t box);
    void focusIn(QWidget* widget);
    QLineEdit* numberBox() const { return txtLinkNumber; }
    QLineEdit* titleBox() const { return txtLinkTitle; }
    rtf::RichTextBox* notesBox() const { return rtfNotes[0]; }

    // frmLinkData.cpp
    int32_t storedNumber() const { return m_values.CurrentLinkNumber; }
    static std::array<QString LinkCard::LinkCardValues::*, 8> CopyrightTexts();
    void showValues(const LinkCard::LinkCardValues& values);
    LinkCard::LinkCardValues readValues() const;
    void showDescriptions(const LinkCard::LinkCardValues& values);
    void focusOn(LinkCard::Focus focus);
    bool takeSaved(LinkCard::LinkCardValues& values, const LinkCard::SaveResult& result);

    LinkCard::LinkCardData m_data;
    LinkCard::LinkCardLists m_lists;
    LinkCard::LinkCardValues m_values;
    bool m_mirroring = false;
};
