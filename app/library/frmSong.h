#pragma once
// The song card: one song of table Songs viewed, added or edited, with its title, artists, album,
// collection, hour restrictions, styles, copyright details and playout cart. The card's data (the
// load of a song, its checks and save, the cart mapping) is SongCardData's; the window shows it,
// handles its fields and runs its commands, and the pieces it shares with the link card are the
// Card* classes of this folder (CardBase the members both cards have alike: the set-up, OK, Apply,
// Cancel and closing, Prev and Next, the hour patterns, Set BPM, More locations, the cart buttons).
//
// Its members are defined in one source file per area:
//   frmSong.cpp          set-up and layout, the edited state, the field handlers, keys, closing;
//   frmSongData.cpp      showing a song (DisplayDetails), saving it, the collections, the cart's
//                        details, the hour grid's days;
//   frmSongCommands.cpp  Delete, the results list, the number suggestion,
//                        More artists, the copy buttons, the pick lists;
//   frmSongDetails.cpp   the artist boxes, artist and title details, the histories, the web search;
//   frmSongCart.cpp      the item editor's notices, Play, the media and the album title.

#include "app/common/ChildWindowCommands.h"
#include "app/common/WindowInterfaces.h"
#include "app/library/CardBase.h"
#include "app/library/CardCart.h"
#include "app/library/CardControls.h"
#include "app/library/CardPickLists.h"
#include "app/library/CardResultsList.h"
#include "app/library/CardWindow.h"
#include "app/library/SongCardData.h"
#include "classes/iAudioCallback.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class CardHourGrid;
class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QToolButton;
class clsSVDatabase;
namespace rtf {
class RichTextBox;
}

class frmSong : public QWidget,
                public CardWindow::CardControls,
                public CardWindow::CardBase<frmSong>,
                public ChildWindowCommands,
                public iItemCard,
                public iAudioCallback {
    Q_OBJECT
    friend class CardWindow::CardBase<frmSong>;

public:
    // Works on the given open database, or on the program's open database when none is given.
    explicit frmSong(clsSVDatabase* database = nullptr, QWidget* parent = nullptr);
    ~frmSong() override;

    // iItemCard.
    void DisplayDetails(int32_t ItemNumber) override;
    void SetListItems(QTreeView* list) override;
    // iAudioCallback: the item editor saved the item or was cancelled.
    void HardDiskItemUpdated(const QString& HDRef) override;
    // ChildWindowCommands: the File menu's Print is not offered; Play plays the cart.
    bool PlayItemAudio() override;
    // The word for the card's items in its questions, and its cart's item type.
    static QString ItemWord() { return QStringLiteral("Song"); }
    static constexpr enHDItemType kCartType = hitSong;

    // The card's services.
    // True when the song was saved and the card still shows it; False when a check, the run flag,
    // the database or a cleared new card kept it (the reason was shown).
    bool SaveDetails();
    void Beenedited(bool edited);
    void LoadCollections();
    // Fills the card's fields from the cart (ForceReadDescriptions empties the copied ones first).
    void GetCartDetails(bool ForceReadDescriptions);
    void UpdateAlbumTitle();
    // The song number of the card as loaded (0 for a blank card).
    int32_t CurrentSongNumber() const { return m_currentSongNumber; }
    const SongCard::SongCardLists& Lists() const { return m_lists; }

    // Commands (the buttons' handlers); the rest are CardBase's.
    void cmdDelete_Click();
    void cmdSuggestSongNumber_Click();
    void cmdMoreArtists_Click();
    void cmdCopyPerformerFromArtists_Click();
    void cmdArtistDetails_Click();
    void cmdSongTitleDetails_Click();
    void cmdViewHistory_Click();
    void cmdSongTitleHistory_Click();
    void cmdArtistHistory_Click();
    void cmdWebSearch_Click();
    void cmdUnlockAlbumTitle_Click();
    void comboMedia_Click();

    // The pick list of a copyright box filled (its first drop-down) and the artist lists.
    void FillPickList(int box);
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

    // The seven copyright boxes in the order of CardPickLists::Field.
    std::array<CardComboBox*, 7> CopyrightBoxes() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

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
    QLineEdit* numberBox() const { return txtSongNumber; }
    QLineEdit* titleBox() const { return txtSongTitle; }
    rtf::RichTextBox* notesBox() const { return rtfNotes; }

    // frmSongData.cpp
    int32_t storedNumber() const { return m_currentSongNumber; }
    static std::array<QString SongCard::SongCardValues::*, 7> CopyrightTexts();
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

    SongCard::SongCardData m_data;
    SongCard::SongCardLists m_lists;
    SongCard::SongCardValues m_values;
    CardArtistList m_artists;
    bool m_performerFollowsArtists = false;
    bool m_albumUnlocked = false;
    int32_t m_currentSongNumber = 0;
    int32_t m_originalCategory = -1;
    int m_artistListReads = 0;
};
