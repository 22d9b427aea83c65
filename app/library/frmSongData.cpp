// The song card: its lists, showing a song (DisplayDetails) and reading the card back for a save,
// the collections, the cart's details and the hour grid's days.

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

void frmSong::fillLists()
{
    m_lists = m_data.ReadLists();
    Fill(comboMedia, m_lists.Media);
    Fill(comboCategory, m_lists.Categories);
    Fill(ComboType, m_lists.Types);
    Fill(comboGender, m_lists.Genders);
    comboGender->setCurrentIndex(comboGender->count() > 0 ? 0 : -1);
    Fill(comboEndType, m_lists.EndTypes);
    listStyles->clear();
    for (const ListEntry& style : m_lists.Styles) {
        auto* item = new QListWidgetItem(style.Text, listStyles);
        item->setData(Qt::UserRole, style.ItemData);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void frmSong::DisplayDetails(int32_t ItemNumber)
{
    showItem(ItemNumber);
}

void frmSong::showValues(const SongCardValues& v)
{
    m_showing = true;
    m_loading = v.CurrentSongNumber > 0;
    m_values = v;
    m_titleFromCart = v.TitleFromCart;
    m_performerFollowsArtists = false;
    m_currentSongNumber = v.CurrentSongNumber;
    m_originalCategory = v.OriginalCategory;
    for (QPushButton* b :
         {cmdArtistHistory, cmdSongTitleHistory, cmdViewHistory, cmdArtistDetails, cmdSongTitleDetails})
        b->setEnabled(false);

    SetText(txtSongNumber, v.SongNumber);
    showMedia(v.Media, v.ItemNumber, v.TrackNumber);
    SetText(txtAlbumTitle, v.AlbumTitle);
    // The copyright texts first, so that the title and artist rules find them as loaded.
    SetText(comboMusicTitle, v.MusicTitle);
    SetText(comboPerformer, v.Performer);
    SetText(comboRecordNumber, v.RecordingNumber);
    SetText(comboRecordLabel, v.RecordLabel);
    SetText(comboComposer, v.Composer);
    SetText(comboPublisher, v.Publisher);
    SetText(comboPromoter, v.Promoter);
    SetText(txtSongTitle, v.Title);
    txtSongTitle_Change();
    m_musicTitleMemory = v.MusicTitle == v.Title ? v.Title : QString();
    for (size_t i = 0; i < comboArtist.size(); ++i)
        SetText(comboArtist[i], v.Artists[i]);
    comboArtist_Change(0);
    SetText(txtOtherArtists, v.OtherArtists);
    SetText(txtYear, v.Year);
    SetText(txtBPM, v.BPM);
    showCategory(v.Category, v.Collection, v.Gender, v.Type);
    chkSeparationOverride->setChecked(v.SeparationOverride);
    SetText(txtSeparationOverride, v.SeparationOverrideHours);
    chkSeparationOverride_Click();
    SetText(txtOtherLocations, v.OtherLocations);
    rtfNotes->SetTextRTF(v.NotesRtf);
    SetText(txtWebNotes, v.WebNotes);
    ShowShared(sharedControls(), v, m_lists.Characteristics, database().UseSingleCharacteristics != 0);
    {
        const QSignalBlocker blocker(listStyles);
        for (int i = 0; i < listStyles->count(); ++i) {
            QListWidgetItem* item = listStyles->item(i);
            const int n = item->data(Qt::UserRole).toInt();
            const bool ticked = n >= 1 && n <= 64 && v.Styles.Ticked[static_cast<size_t>(n - 1)];
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    (v.Styles.HasStyles ? optStyles : optNoStyles)->setChecked(true);
    listStyles->setEnabled(v.Styles.HasStyles);
    SetText(txtThrow, v.Throw);
    listGroups->clear();
    SetText(txtHDRef, v.HDReference);
    m_cart->ShowReference();
    ShowTimes(sharedControls(), {&v.Length, &v.IntroStart, &v.IntroEnd, &v.Extro}, v.TimesEditable);
    m_performerFollowsArtists = false;
    m_titleFromCart = v.TitleFromCart;
    m_loading = false;
    m_showing = false;
    const bool stored = v.CurrentSongNumber > 0;
    cmdViewHistory->setEnabled(stored);
    cmdSongTitleHistory->setEnabled(stored);
}

SongCardValues frmSong::readValues() const
{
    SongCardValues v = m_values;
    v.TitleFromCart = m_titleFromCart;
    v.CurrentSongNumber = m_currentSongNumber;
    v.OriginalCategory = m_originalCategory;
    v.SongNumber = txtSongNumber->text();
    v.Media = comboMedia->currentIndex() < 0 ? NoChoice : ItemData(comboMedia);
    v.ItemNumber = txtItemNumber->text();
    v.TrackNumber = txtTrackNumber->text();
    v.AlbumTitle = txtAlbumTitle->text();
    v.Title = txtSongTitle->text();
    for (size_t i = 0; i < comboArtist.size(); ++i)
        v.Artists[i] = comboArtist[i]->currentText();
    v.OtherArtists = txtOtherArtists->toPlainText();
    v.Year = txtYear->text();
    v.HDReference = txtHDRef->text();
    v.BPM = txtBPM->text();
    ReadShared(sharedControls(), v);
    v.Category = comboCategory->currentIndex() < 0 ? NoChoice : ItemData(comboCategory);
    v.Gender = comboGender->currentIndex() < 0 ? NoChoice : ItemData(comboGender);
    v.Type = ComboType->currentIndex() < 0 ? NoChoice : ItemData(ComboType);
    v.SeparationOverride = chkSeparationOverride->isChecked();
    v.SeparationOverrideHours = txtSeparationOverride->text();
    v.OtherLocations = txtOtherLocations->toPlainText();
    v.NotesRtf = rtfNotes->TextRTF();
    v.WebNotes = txtWebNotes->toPlainText();
    v.Collection = comboCollection->currentIndex() < 0 ? 0 : ItemData(comboCollection);
    v.Styles = {};
    v.Styles.HasStyles = optStyles->isChecked();
    for (int i = 0; i < listStyles->count(); ++i) {
        const QListWidgetItem* item = listStyles->item(i);
        const int n = item->data(Qt::UserRole).toInt();
        if (n >= 1 && n <= 64)
            v.Styles.Ticked[static_cast<size_t>(n - 1)] = item->checkState() == Qt::Checked;
    }
    v.Throw = txtThrow->text();
    v.MusicTitle = comboMusicTitle->currentText();
    v.Performer = comboPerformer->currentText();
    v.RecordingNumber = comboRecordNumber->currentText();
    v.RecordLabel = comboRecordLabel->currentText();
    v.Composer = comboComposer->currentText();
    v.Publisher = comboPublisher->currentText();
    v.Promoter = comboPromoter->currentText();
    ReadTimes(sharedControls(), {&v.Length, &v.IntroStart, &v.IntroEnd, &v.Extro}, v.TimesEditable);
    return v;
}

void frmSong::focusOn(Focus focus)
{
    QWidget* target = nullptr;
    switch (focus) {
    case Focus::None:
        return;
    case Focus::Category:
        target = comboCategory;
        break;
    case Focus::SongNumber:
        target = txtSongNumber;
        break;
    case Focus::Type:
        target = ComboType;
        break;
    case Focus::Media:
        target = comboMedia;
        break;
    case Focus::ItemNumber:
        target = txtItemNumber;
        break;
    case Focus::TrackNumber:
        target = txtTrackNumber;
        break;
    case Focus::Title:
        target = txtSongTitle;
        break;
    case Focus::Artist1:
        target = comboArtist[0];
        break;
    case Focus::Styles:
        target = listStyles;
        break;
    case Focus::Collection:
        target = comboCollection;
        break;
    }
    FocusOnControl(tbsTab, this, target);
}

bool frmSong::SaveDetails()
{
    SongCardValues values = readValues();
    const SaveResult result = m_data.Save(values, m_lists, CloseAfterSaveNew);
    if (result.Stop == SaveStop::BlankedForNext) {
        showValues(values);
        Beenedited(false);
        return false;
    }
    if (!result.Result) {
        focusOn(result.FocusOn);
        return false;
    }
    m_showing = true;
    SetText(txtSongNumber, values.SongNumber);
    if (comboMedia->currentIndex() >= 0 && values.Media != ItemData(comboMedia))
        SelectItemData(comboMedia, values.Media);
    m_showing = false;
    m_values = values;
    m_currentSongNumber = result.SongNumber > 0 ? result.SongNumber : values.CurrentSongNumber;
    m_originalCategory = values.OriginalCategory;
    m_values.CurrentSongNumber = m_currentSongNumber;
    lblOriginallyAdded->setText(values.OriginallyAddedLabel);
    lblLastEdited->setText(values.LastEditedLabel);
    Beenedited(false);
    cmdViewHistory->setEnabled(true);
    cmdSongTitleHistory->setEnabled(true);
    closeAfterNewSave(result.NewRow);
    return true;
}

void frmSong::LoadCollections()
{
    const int32_t category = comboCategory->currentIndex() < 0 ? NoChoice : ItemData(comboCategory);
    {
        const QSignalBlocker blocker(comboCollection);
        Fill(comboCollection, m_data.CollectionsOf(category));
        comboCollection->setCurrentIndex(comboCollection->count() > 0 ? 0 : -1);
    }
    if (!m_showing)
        Beenedited(true);
}

void frmSong::showDescriptions(const SongCardValues& v)
{
    SetText(txtSongTitle, v.Title);
    for (size_t i = 0; i < comboArtist.size(); ++i)
        SetText(comboArtist[i], v.Artists[i]);
    if (rtfNotes->TextRTF() != v.NotesRtf)
        rtfNotes->SetTextRTF(v.NotesRtf);
    SetText(txtWebNotes, v.WebNotes);
    SetText(comboMusicTitle, v.MusicTitle);
    SetText(comboPerformer, v.Performer);
    SetText(comboRecordNumber, v.RecordingNumber);
    SetText(comboRecordLabel, v.RecordLabel);
    SetText(comboComposer, v.Composer);
    SetText(comboPublisher, v.Publisher);
    SetText(comboPromoter, v.Promoter);
    SetText(txtOtherArtists, v.OtherArtists);
    if (v.Category != NoChoice && (comboCategory->currentIndex() < 0 || ItemData(comboCategory) != v.Category)) {
        SelectItemData(comboCategory, v.Category);
        LoadCollections();
    }
    SelectItemData(comboEndType, v.EndingType);
    m_titleFromCart = v.TitleFromCart;
}

void frmSong::GetCartDetails(bool ForceReadDescriptions)
{
    SongCardValues values = readValues();
    m_data.GetCartDetails(values, ForceReadDescriptions, m_loading, m_lists);
    showDescriptions(values);
}
