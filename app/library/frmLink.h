#pragma once
// The link card: one link of table Links viewed, added or edited: a jingle, sweeper, advert or
// voice link with a playout cart, or a script-only link (a text item without a cart). The card's
// data (the load of a link, its checks and save, the cart mapping) is LinkCardData's; the window
// shows it, handles its fields and runs its commands; the pieces it shares with the song card are
// the Card* classes of this folder (CardBase the members both cards have alike: the set-up,
// showing, saving and deleting, OK, Apply, Cancel and closing, Prev and Next, the history, the
// hour patterns, Set BPM, More locations, the pick lists, the cart, its buttons and notices).
//
// Its members are defined in one source file per area:
//   frmLink.cpp          set-up and layout, the edited state, the field handlers, the focus rule;
//   frmLinkData.cpp      showing a link's values, reading them back for a save, the commands.

#include "app/library/CardBase.h"
#include "app/library/LinkCardData.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QListWidget;
class QRadioButton;

class frmLink : public CardWindow::CardBase<frmLink, LinkCard::LinkCardData, CardWindow::kLinkCard> {
    Q_OBJECT
    friend CardBase;

public:
    // Works on the given open database, or on the program's open database when none is given.
    explicit frmLink(clsSVDatabase* database = nullptr, QWidget* parent = nullptr);

    // The card's services (the save, the edited flag, the collections, the cart's details, the
    // lists and the iItemCard, iAudioCallback and ChildWindowCommands members are CardBase's).
    int32_t CurrentLinkNumber() const { return m_values.CurrentLinkNumber; }

    // Commands (the buttons' handlers); the rest are CardBase's.
    void cmdSuggestLinkNumber_Click();
    void comboMedia_Click();
    void itemKind_Click();
    void followOption_Click();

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
    // Its copyright box after the seven both cards have, and the text it shows.
    std::array<CardComboBox*, 1> ownCopyrightBoxes() const { return {comboProductTitle}; }
    static std::array<QString LinkCard::LinkCardValues::*, 1> ownCopyrightTexts()
    {
        return {&LinkCard::LinkCardValues::ProductTitle};
    }

    // frmLinkData.cpp
    int32_t storedNumber() const { return m_values.CurrentLinkNumber; }
    void showValues(const LinkCard::LinkCardValues& values);
    LinkCard::LinkCardValues readValues() const;
    void showDescriptions(const LinkCard::LinkCardValues& values);
    void focusOn(LinkCard::Focus focus);
    bool takeSaved(LinkCard::LinkCardValues& values, const LinkCard::SaveResult& result);

    bool m_mirroring = false;
};
