#pragma once
// The song card: one song of table Songs viewed, added or edited, with its title, artists, album,
// collection, hour restrictions, styles, copyright details and playout cart. The card's data (the
// load of a song, its checks and save, the cart mapping) is SongCardData's; the window shows it,
// handles its fields and runs its commands, and the pieces it shares with the link card are the
// Card* classes of this folder (CardBase the members both cards have alike: the set-up, showing,
// saving and deleting, OK, Apply, Cancel and closing, Prev and Next, the history, the hour
// patterns, Set BPM, More locations, the pick lists, the cart, its buttons and notices).
//
// Its members are defined in one source file per area:
//   frmSong.cpp          set-up and layout, the edited state, the field handlers, the focus rule;
//   frmSongData.cpp      showing a song's values, reading them back for a save, the cart's details;
//   frmSongCommands.cpp  the number suggestion, More artists, the copy buttons, the artist lists;
//   frmSongDetails.cpp   the artist boxes, artist and title details, the histories, the web search;
//   frmSongCart.cpp      the media and the album title.

#include "app/library/CardBase.h"
#include "app/library/CardPickLists.h"
#include "app/library/SongCardData.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QListWidget;
class QRadioButton;
class QScrollBar;

class frmSong : public CardWindow::CardBase<frmSong, SongCard::SongCardData, CardWindow::kSongCard> {
    Q_OBJECT
    friend CardBase;

public:
    // Works on the given open database, or on the program's open database when none is given.
    explicit frmSong(clsSVDatabase* database = nullptr, QWidget* parent = nullptr);

    // The card's services (the save, the collections, the cart's details, the lists and the
    // iItemCard, iAudioCallback and ChildWindowCommands members are CardBase's).
    // CardBase's edited flag, which an edit also takes from the title's history.
    void Beenedited(bool edited);
    void UpdateAlbumTitle();
    // The song number of the card as loaded (0 for a blank card).
    int32_t CurrentSongNumber() const { return m_currentSongNumber; }

    // Commands (the buttons' handlers); the rest are CardBase's.
    void cmdSuggestSongNumber_Click();
    void cmdMoreArtists_Click();
    void cmdCopyPerformerFromArtists_Click();
    void cmdArtistDetails_Click();
    void cmdSongTitleDetails_Click();
    void cmdSongTitleHistory_Click();
    void cmdArtistHistory_Click();
    void cmdWebSearch_Click();
    void cmdUnlockAlbumTitle_Click();
    void comboMedia_Click();

    // The artist lists filled (their first drop-down).
    void FillArtistLists();
    // How many times the artist lists read the database (tests).
    int ArtistListReads() const { return m_artistListReads; }
    CardArtistList& ArtistList() { return m_artists; }

    // Its own controls, named as the window's designers named them (the ones both cards have are
    // CardControls's).
    QLabel* imgLogo = nullptr;
    QWidget* picSongNumber = nullptr;
    QLabel* lblSongNumber = nullptr;
    QLineEdit* txtSongNumber = nullptr;
    QToolButton* cmdSuggestSongNumber = nullptr;
    QLabel* lblSongTitle = nullptr;
    QLineEdit* txtSongTitle = nullptr;
    QLabel* lblArtists = nullptr;
    std::array<CardComboBox*, 3> comboArtist{};
    QLabel* lblOtherArtists = nullptr;
    QPlainTextEdit* txtOtherArtists = nullptr;
    QPushButton* cmdMoreArtists = nullptr;
    QLabel* lblYear = nullptr;
    QLineEdit* txtYear = nullptr;
    QScrollBar* udYear = nullptr;
    QLabel* lblAlbumTitle = nullptr;
    QLineEdit* txtAlbumTitle = nullptr;
    QToolButton* cmdUnlockAlbumTitle = nullptr;
    QWidget* picTrackDetails = nullptr;
    QGroupBox* fraStyles = nullptr;
    QRadioButton* optStyles = nullptr;
    QRadioButton* optNoStyles = nullptr;
    QListWidget* listStyles = nullptr;
    QGroupBox* fraGlobalGroups = nullptr;
    QListWidget* listGroups = nullptr;
    QCheckBox* chkSeparationOverride = nullptr;
    QLineEdit* txtSeparationOverride = nullptr;
    QLabel* lblSeparationOverrideHours = nullptr;
    QPushButton* cmdCopyPerformerFromArtists = nullptr;
    QLabel* lblNotes = nullptr;
    rtf::RichTextBox* rtfNotes = nullptr;
    QWidget* pnlOptions = nullptr;
    QPushButton* cmdArtistDetails = nullptr;
    QPushButton* cmdSongTitleDetails = nullptr;
    QPushButton* cmdSongTitleHistory = nullptr;
    QPushButton* cmdArtistHistory = nullptr;
    QToolButton* cmdWebSearch = nullptr;

private:
    // frmSong.cpp
    void buildControls();
    QWidget* buildGeneralPage();
    QWidget* buildCartPage();
    QWidget* buildSchedulingPage();
    QWidget* buildCopyrightPage();
    void Form_Load();
    void connectHandlers();
    void txtSongTitle_Change();
    void txtYear_Change();
    void styleOption_Click();
    void chkSeparationOverride_Click();
    void comboPerformer_Change();
    void focusIn(QWidget* widget);
    // The number boxes of its own (the rest are CardBase's).
    std::array<const QWidget*, 2> ownNumberBoxes() const { return {txtYear, txtSeparationOverride}; }
    QLineEdit* numberBox() const { return txtSongNumber; }
    QLineEdit* titleBox() const { return txtSongTitle; }
    rtf::RichTextBox* notesBox() const { return rtfNotes; }

    // frmSongData.cpp
    int32_t storedNumber() const { return m_currentSongNumber; }
    void fillLists();
    void showValues(const SongCard::SongCardValues& values);
    SongCard::SongCardValues readValues() const;
    void showDescriptions(const SongCard::SongCardValues& values);
    void focusOn(SongCard::Focus focus);
    bool takeSaved(SongCard::SongCardValues& values, const SongCard::SaveResult& result);

    // frmSongCommands.cpp
    int32_t songNumberValue() const;

    // frmSongDetails.cpp
    void comboArtist_Change(int box);
    void rebuildPerformer();
    bool showInformationNode(const QString& table, const QString& field, const QString& text, const QString& branch,
                             const QString& keyPrefix, const QString& what);

    CardArtistList m_artists;
    bool m_performerFollowsArtists = false;
    bool m_albumUnlocked = false;
    int32_t m_currentSongNumber = 0;
    int32_t m_originalCategory = -1;
    int m_artistListReads = 0;
};
