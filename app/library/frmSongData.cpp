// The song card: its lists, showing a song and reading the card back for a save, and the cart's
// details.

#include "app/library/frmSong.h"

#include "app/database/clsSVDatabase.h"
#include "app/library/CardHourGrid.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/vbrt/Err.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

using namespace SongCard;
using namespace CardWindow;

// Fills the shared lists first, then the styles from m_lists, each unticked until showValues sets
// the song's own ticks.
void frmSong::fillLists()
{
    fillSharedLists();
    // Index 0 exists only when the list has entries; an empty one gets -1, no choice.
    comboGender->setCurrentIndex(comboGender->count() > 0 ? 0 : -1);
    listStyles->clear();
    for (const ListEntry& style : m_lists.Styles) {
        auto* item = new QListWidgetItem(style.Text, listStyles);
        // The style's number goes with its row. showValues and readValues find the tick by this
        // number, so the order of the rows does not matter.
        item->setData(Qt::UserRole, style.ItemData);
        // The rows can be ticked but not selected, as the selectable flag is left out.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Puts a song on the card between beginShowing and endShowing. The change handlers called here
// directly must run with m_showing set: without it comboArtist_Change would mark the card edited
// and could rewrite the performer.
void frmSong::showValues(const SongCardValues& v)
{
    beginShowing(v, v.CurrentSongNumber);
    m_titleFromCart = v.TitleFromCart;
    m_performerFollowsArtists = false;
    m_currentSongNumber = v.CurrentSongNumber;
    m_originalCategory = v.OriginalCategory;
    // The artist buttons get their state back from comboArtist_Change, the two history buttons
    // from the stored number at the end.
    for (QPushButton* b :
         {cmdArtistHistory, cmdSongTitleHistory, cmdViewHistory, cmdArtistDetails, cmdSongTitleDetails})
        b->setEnabled(false);

    SetText(txtSongNumber, v.SongNumber);
    showMedia(v.Media, v.ItemNumber, v.TrackNumber);
    SetText(txtAlbumTitle, v.AlbumTitle);
    // The copyright texts first, so that the title and artist rules find them as loaded.
    showCopyright(v);
    SetText(txtSongTitle, v.Title);
    txtSongTitle_Change();
    // The music title is remembered only while it equals the song title; a different one leaves
    // the memory empty.
    m_musicTitleMemory = v.MusicTitle == v.Title ? v.Title : QString();
    for (size_t i = 0; i < comboArtist.size(); ++i)
        SetText(comboArtist[i], v.Artists[i]);
    // The handler ignores its argument and looks at all the artist boxes, so one call is enough.
    comboArtist_Change(0);
    SetText(txtOtherArtists, v.OtherArtists);
    SetText(txtYear, v.Year);
    SetText(txtBPM, v.BPM);
    showCategory(v.Category, v.Collection, v.Gender, v.Type);
    chkSeparationOverride->setChecked(v.SeparationOverride);
    SetText(txtSeparationOverride, v.SeparationOverrideHours);
    chkSeparationOverride_Click();
    showNotesAndShared(v);
    {
        // Setting ticks would otherwise send itemChanged for each row.
        const QSignalBlocker blocker(listStyles);
        for (int i = 0; i < listStyles->count(); ++i) {
            QListWidgetItem* item = listStyles->item(i);
            const int n = item->data(Qt::UserRole).toInt();
            // Styles 1 to 64 use places 0 to 63, so style 64 reads Ticked[63]. A number outside
            // that range shows unticked instead of reading past the array.
            const bool ticked = n >= 1 && n <= 64 && v.Styles.Ticked[static_cast<size_t>(n - 1)];
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    (v.Styles.HasStyles ? optStyles : optNoStyles)->setChecked(true);
    listStyles->setEnabled(v.Styles.HasStyles);
    SetText(txtThrow, v.Throw);
    listGroups->clear();
    m_performerFollowsArtists = false;
    endShowing(v);
    const bool stored = v.CurrentSongNumber > 0;
    cmdViewHistory->setEnabled(stored);
    cmdSongTitleHistory->setEnabled(stored);
}

// Starts from the values last shown or saved, so whatever has no box on the card keeps its value,
// then overwrites the rest from the boxes.
SongCardValues frmSong::readValues() const
{
    SongCardValues v = m_values;
    readCommon(v);
    v.CurrentSongNumber = m_currentSongNumber;
    v.OriginalCategory = m_originalCategory;
    v.SongNumber = txtSongNumber->text();
    v.AlbumTitle = txtAlbumTitle->text();
    for (size_t i = 0; i < comboArtist.size(); ++i)
        v.Artists[i] = comboArtist[i]->currentText();
    v.OtherArtists = txtOtherArtists->toPlainText();
    v.Year = txtYear->text();
    v.SeparationOverride = chkSeparationOverride->isChecked();
    v.SeparationOverrideHours = txtSeparationOverride->text();
    // Cleared first, so that ticks of styles missing from the list are not carried over from
    // m_values.
    v.Styles = {};
    v.Styles.HasStyles = optStyles->isChecked();
    for (int i = 0; i < listStyles->count(); ++i) {
        const QListWidgetItem* item = listStyles->item(i);
        const int n = item->data(Qt::UserRole).toInt();
        if (n >= 1 && n <= 64)
            v.Styles.Ticked[static_cast<size_t>(n - 1)] = item->checkState() == Qt::Checked;
    }
    return v;
}

void frmSong::focusOn(Focus focus)
{
    const std::pair<Focus, QWidget*> targets[] = {
        {Focus::Category, comboCategory},     {Focus::SongNumber, txtSongNumber}, {Focus::Type, ComboType},
        {Focus::Media, comboMedia},           {Focus::ItemNumber, txtItemNumber}, {Focus::TrackNumber, txtTrackNumber},
        {Focus::Title, txtSongTitle},         {Focus::Artist1, comboArtist[0]},   {Focus::Styles, listStyles},
        {Focus::Collection, comboCollection},
    };
    focusOnTarget(focus, targets);
}

// The number a new song got and the media the checks chose; the song as saved is the card's.
bool frmSong::takeSaved(SongCardValues& values, const SaveResult& result)
{
    // A refused save only moves the focus to the field at fault; m_values and the song number stay
    // as they were.
    if (!result.Result) {
        focusOn(result.FocusOn);
        return false;
    }
    // With the flag up, UpdateAlbumTitle does nothing if the medium changes here.
    m_showing = true;
    SetText(txtSongNumber, values.SongNumber);
    if (comboMedia->currentIndex() >= 0 && values.Media != ItemData(comboMedia))
        SelectItemData(comboMedia, values.Media);
    m_showing = false;
    m_values = values;
    // A result without a number keeps the one the values came with.
    m_currentSongNumber = result.SongNumber > 0 ? result.SongNumber : values.CurrentSongNumber;
    m_originalCategory = values.OriginalCategory;
    m_values.CurrentSongNumber = m_currentSongNumber;
    lblOriginallyAdded->setText(values.OriginallyAddedLabel);
    lblLastEdited->setText(values.LastEditedLabel);
    cmdSongTitleHistory->setEnabled(true);
    return true;
}

void frmSong::showDescriptions(const SongCardValues& v)
{
    SetText(txtSongTitle, v.Title);
    for (size_t i = 0; i < comboArtist.size(); ++i)
        SetText(comboArtist[i], v.Artists[i]);
    showCartTexts(v);
    SetText(txtOtherArtists, v.OtherArtists);
    // The collections are loaded again only when the category really changes; NoChoice leaves the
    // card's category alone.
    if (v.Category != NoChoice && (comboCategory->currentIndex() < 0 || ItemData(comboCategory) != v.Category)) {
        SelectItemData(comboCategory, v.Category);
        LoadCollections();
    }
    SelectItemData(comboEndType, v.EndingType);
    m_titleFromCart = v.TitleFromCart;
}
