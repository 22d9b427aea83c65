// The link card: showing a link (DisplayDetails) and reading the card back for a save, the
// collections, the playout cart and the commands.

#include "app/library/frmLink.h"

#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardHourGrid.h"
#include "app/library/frmSetBPM.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

using namespace LinkCard;
using namespace CardWindow;

// ---- Showing a link -------------------------------------------------------------------------------

void frmLink::DisplayDetails(int32_t ItemNumber)
{
    showItem(ItemNumber);
}

void frmLink::showValues(const LinkCardValues& v)
{
    m_showing = true;
    m_loading = v.CurrentLinkNumber > 0;
    m_values = v;
    cmdViewHistory->setEnabled(false);

    SetText(txtLinkNumber, v.LinkNumber);
    showMedia(v.Media, v.ItemNumber, v.TrackNumber);
    const std::array<const QString*, 8> copyright{&v.MusicTitle,  &v.Performer,       &v.Composer, &v.Publisher,
                                                  &v.RecordLabel, &v.RecordingNumber, &v.Promoter, &v.ProductTitle};
    const auto boxes = CopyrightBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        SetText(boxes[i], *copyright[i]);
    SetText(txtLinkTitle, v.Title);
    txtLinkTitle_Change();
    // The music title that loading took from the title goes on following it.
    if (!v.Title.isEmpty() && v.MusicTitle == v.Title)
        m_musicTitleMemory = v.Title;
    SetText(txtOtherInformation, v.OtherInformation);
    (v.ScriptOnly ? optText : optLink)->setChecked(true);
    itemKind_Click();
    SetText(txtBPM, v.BPM);
    showCategory(v.Category, v.Collection, v.Gender, v.Type);
    chkSweeper->setChecked(v.Sweeper);
    SetText(txtOtherLocations, v.OtherLocations);
    rtfNotes[0]->SetTextRTF(v.NotesRtf);
    SetText(txtWebNotes, v.WebNotes);
    ShowShared(sharedControls(), v, m_lists.Characteristics, database().UseSingleCharacteristics != 0);
    SetText(txtThrow, v.Throw);
    {
        const QSignalBlocker blocker(listFollow);
        for (int i = 0; i < listFollow->count(); ++i) {
            QListWidgetItem* item = listFollow->item(i);
            const int p = item->data(Qt::UserRole).toInt();
            item->setSelected(p >= 1 && p <= 32 && v.Follows[static_cast<size_t>(p - 1)]);
        }
    }
    (v.FollowChosen ? optFollow : optNoFollow)->setChecked(true);
    followOption_Click();
    SetText(txtHDRef, v.HDReference);
    m_cart->ShowReference();
    ShowTimes(sharedControls(), {&v.Length, &v.IntroStart, &v.IntroEnd, &v.Extro}, v.TimesEditable);
    m_titleFromCart = v.TitleFromCart;
    m_loading = false;
    m_showing = false;
    cmdViewHistory->setEnabled(v.CurrentLinkNumber > 0);
}

LinkCardValues frmLink::readValues() const
{
    LinkCardValues v = m_values;
    v.TitleFromCart = m_titleFromCart;
    v.LinkNumber = txtLinkNumber->text();
    v.Media = ChosenOr(comboMedia, NoChoice);
    v.ItemNumber = txtItemNumber->text();
    v.TrackNumber = txtTrackNumber->text();
    v.Title = txtLinkTitle->text();
    v.OtherInformation = txtOtherInformation->toPlainText();
    v.HDReference = txtHDRef->text();
    v.ScriptOnly = optText->isChecked();
    v.BPM = txtBPM->text();
    v.Category = ChosenOr(comboCategory, NoChoice);
    v.Gender = ChosenOr(comboGender, NoChoice);
    v.Type = ChosenOr(ComboType, NoChoice);
    v.Sweeper = chkSweeper->isChecked();
    v.FollowChosen = optFollow->isChecked();
    v.Follows = {};
    for (int i = 0; i < listFollow->count(); ++i) {
        const QListWidgetItem* item = listFollow->item(i);
        const int p = item->data(Qt::UserRole).toInt();
        if (p >= 1 && p <= 32)
            v.Follows[static_cast<size_t>(p - 1)] = item->isSelected();
    }
    v.Collection = ItemData(comboCollection);
    v.OtherLocations = txtOtherLocations->toPlainText();
    v.NotesRtf = rtfNotes[0]->TextRTF();
    v.WebNotes = txtWebNotes->toPlainText();
    ReadShared(sharedControls(), v);
    v.Throw = txtThrow->text();
    const std::array<QString*, 8> copyright{&v.MusicTitle,  &v.Performer,       &v.Composer, &v.Publisher,
                                            &v.RecordLabel, &v.RecordingNumber, &v.Promoter, &v.ProductTitle};
    const auto boxes = CopyrightBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        *copyright[i] = boxes[i]->currentText();
    ReadTimes(sharedControls(), {&v.Length, &v.IntroStart, &v.IntroEnd, &v.Extro}, v.TimesEditable);
    return v;
}

void frmLink::showDescriptions(const LinkCardValues& v)
{
    SetText(txtLinkTitle, v.Title);
    SetText(txtOtherInformation, v.OtherInformation);
    if (rtfNotes[0]->TextRTF() != v.NotesRtf)
        rtfNotes[0]->SetTextRTF(v.NotesRtf);
    SetText(txtWebNotes, v.WebNotes);
    const std::array<const QString*, 8> copyright{&v.MusicTitle,  &v.Performer,       &v.Composer, &v.Publisher,
                                                  &v.RecordLabel, &v.RecordingNumber, &v.Promoter, &v.ProductTitle};
    const auto boxes = CopyrightBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        SetText(boxes[i], *copyright[i]);
    SelectItemData(comboEndType, v.EndingType);
    m_titleFromCart = v.TitleFromCart;
}

void frmLink::focusOn(Focus focus)
{
    const std::pair<Focus, QWidget*> targets[] = {
        {Focus::Category, comboCategory}, {Focus::LinkNumber, txtLinkNumber}, {Focus::Type, ComboType},
        {Focus::Media, comboMedia},       {Focus::ItemNumber, txtItemNumber}, {Focus::TrackNumber, txtTrackNumber},
        {Focus::Title, txtLinkTitle},     {Focus::Follow, listFollow},        {Focus::Collection, comboCollection},
    };
    for (const auto& [name, target] : targets)
        if (name == focus)
            FocusOnControl(tbsTab, this, target);
}

// ---- Saving ---------------------------------------------------------------------------------------

bool frmLink::SaveDetails()
{
    LinkCardValues values = readValues();
    const SaveResult result = m_data.Save(values, m_lists, CloseAfterSaveNew);
    if (result.Stop == SaveStop::BlankedForNext) {
        showValues(values);
        Beenedited(false);
        return false;
    }
    m_showing = true;
    // The checks may have emptied the media numbers, and a new link got its number.
    SetText(txtLinkNumber, values.LinkNumber);
    SelectItemData(comboMedia, values.Media);
    SetText(txtItemNumber, values.ItemNumber);
    SetText(txtTrackNumber, values.TrackNumber);
    m_showing = false;
    if (!result.Result) {
        focusOn(result.FocusOn);
        return false;
    }
    m_showing = true;
    if (values.ScriptOnly)
        SetText(txtHDRef, QString());
    m_showing = false;
    m_values = values;
    if (m_values.ScriptOnly)
        m_values.HDReference.clear();
    Beenedited(false);
    cmdViewHistory->setEnabled(true);
    closeAfterNewSave(result.NewRow);
    return true;
}

void frmLink::LoadCollections()
{
    const int32_t chosen = ItemData(comboCollection);
    {
        const QSignalBlocker blocker(comboCollection);
        Fill(comboCollection, m_data.CollectionsOf(ChosenOr(comboCategory, NoChoice)));
        comboCollection->setCurrentIndex(comboCollection->count() > 0 ? 0 : -1);
        SelectItemData(comboCollection, chosen);
    }
    if (!m_showing)
        Beenedited(true);
}

// ---- The playout cart -----------------------------------------------------------------------------

void frmLink::GetCartDetails(bool ForceReadDescriptions)
{
    LinkCardValues values = readValues();
    m_data.GetCartDetails(values, ForceReadDescriptions, m_loading);
    showDescriptions(values);
}

void frmLink::HardDiskItemUpdated(const QString& HDRef)
{
    CardWindow::TakeItemNotice(*this, HDRef, hitLink);
}

bool frmLink::PlayItemAudio()
{
    if (!cmdPlayCart->isEnabled() || cmdPlayCart->isHidden())
        return false;
    cmdPlayCart_Click();
    return true;
}

void frmLink::comboMedia_Click()
{
    enableMediaNumbers();
    Beenedited(true);
}

// ---- Find, Delete, New, Prev and Next ---------------------------------------------------------------

void frmLink::cmdFind_Click()
{
    // A loaded link that was edited is saved or dropped first; on a blank card the typed values
    // are the search itself.
    if (!MayReplace(m_edited, m_values.CurrentLinkNumber > 0, QStringLiteral("Link"), [this] { return SaveDetails(); }))
        return;
    bool tooLarge = false;
    const int32_t number = BoxNumber(txtLinkNumber->text(), &tooLarge);
    if (tooLarge) {
        ui::MsgBox(QStringLiteral("The Link No is too large."), ui::vbExclamation);
        return;
    }
    if (number != 0) {
        DisplayDetails(number);
        return;
    }
    const int32_t found =
        FindByMedia(database(), QStringLiteral("Links"), comboMedia->currentIndex() > 0 ? ItemData(comboMedia) : 0,
                    txtItemNumber->text(), txtTrackNumber->text(), txtHDRef->text());
    if (found > 0)
        DisplayDetails(found);
}

void frmLink::cmdDelete_Click()
{
    if (BoxNumber(txtLinkNumber->text()) <= 0 || RefusedWhileSchedulingRuns())
        return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this Link?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    // The card blanks only when the link is gone (the audio question may keep it).
    if (m_data.Delete(readValues()))
        DisplayDetails(0);
}

void frmLink::cmdClear_Click()
{
    if (MayReplace(m_edited, m_values.CurrentLinkNumber > 0, QStringLiteral("Link"), [this] { return SaveDetails(); }))
        DisplayDetails(0);
}

void frmLink::SetListItems(QTreeView* list)
{
    m_results->Set(list);
}

// ---- The other commands ---------------------------------------------------------------------------

void frmLink::cmdSuggestLinkNumber_Click()
{
    if (BoxNumber(txtLinkNumber->text()) > 0)
        return;
    txtLinkNumber->setText(QString::number(database().SuggestNewLinkNumber()));
}

void frmLink::cmdAddCollection_Click()
{
    const int32_t collection = AddCollection(true, ChosenOr(comboCategory, NoChoice));
    if (collection <= 0)
        return;
    LoadCollections();
    SelectItemData(comboCollection, collection);
}

void frmLink::cmdCopyTitleToMusicTitle_Click()
{
    comboMusicTitle->setEditText(txtLinkTitle->text());
}

void frmLink::cmdViewHistory_Click()
{
    const int32_t number = BoxNumber(txtLinkNumber->text());
    if (number > 0)
        Sonavel_FN::ShowLinkHistory(number);
}

void frmLink::FillPickList(int box)
{
    const auto boxes = CopyrightBoxes();
    if (box < 0 || box >= static_cast<int>(boxes.size()))
        return;
    if (CardPickLists::FillDistinctValues(boxes[static_cast<size_t>(box)], database(), CardPickLists::Table::Links,
                                          static_cast<CardPickLists::Field>(box)))
        ++m_pickListReads;
}
