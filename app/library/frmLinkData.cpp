// The link card: showing a link and reading the card back for a save, the playout cart and the
// commands.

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

void frmLink::showValues(const LinkCardValues& v)
{
    beginShowing(v, v.CurrentLinkNumber);
    // Off while the card is being filled; the last line switches it on again only for a link
    // number above 0, so a link not yet numbered offers no history.
    cmdViewHistory->setEnabled(false);

    SetText(txtLinkNumber, v.LinkNumber);
    showMedia(v.Media, v.ItemNumber, v.TrackNumber);
    showCopyright(v);
    SetText(txtLinkTitle, v.Title);
    // Called directly, so that the handler runs even when the new title equals the old text and
    // the box would report no change.
    txtLinkTitle_Change();
    // The music title that loading took from the title goes on following it.
    if (!v.Title.isEmpty() && v.MusicTitle == v.Title)
        m_musicTitleMemory = v.Title;
    SetText(txtOtherInformation, v.OtherInformation);
    (v.ScriptOnly ? optText : optLink)->setChecked(true);
    // Checking a radio button from code emits no clicked signal, so the handler is called here to
    // bring the card into line with the kind just set. followOption_Click below is called for the
    // same reason.
    itemKind_Click();
    SetText(txtBPM, v.BPM);
    showCategory(v.Category, v.Collection, v.Gender, v.Type);
    chkSweeper->setChecked(v.Sweeper);
    showNotesAndShared(v);
    SetText(txtThrow, v.Throw);
    {
        // Selecting row by row would otherwise signal a changed selection for each row. The item's
        // data is a number from 1 to 32 held at index number - 1, so number 5 is read from
        // Follows[4]; a row with a number outside that range is left unselected.
        const QSignalBlocker blocker(listFollow);
        for (int i = 0; i < listFollow->count(); ++i) {
            QListWidgetItem* item = listFollow->item(i);
            const int p = item->data(Qt::UserRole).toInt();
            item->setSelected(p >= 1 && p <= 32 && v.Follows[static_cast<size_t>(p - 1)]);
        }
    }
    (v.FollowChosen ? optFollow : optNoFollow)->setChecked(true);
    followOption_Click();
    endShowing(v);
    cmdViewHistory->setEnabled(v.CurrentLinkNumber > 0);
}

LinkCardValues frmLink::readValues() const
{
    // Starts from the values last shown or saved, so that what has no control on the card, such as
    // CurrentLinkNumber, is carried through to the save.
    LinkCardValues v = m_values;
    readCommon(v);
    v.LinkNumber = txtLinkNumber->text();
    v.OtherInformation = txtOtherInformation->toPlainText();
    v.ScriptOnly = optText->isChecked();
    v.Sweeper = chkSweeper->isChecked();
    v.FollowChosen = optFollow->isChecked();
    // Emptied before the rows are read, so a number that has no row in the list comes back as not
    // followed instead of keeping its earlier value.
    v.Follows = {};
    for (int i = 0; i < listFollow->count(); ++i) {
        const QListWidgetItem* item = listFollow->item(i);
        const int p = item->data(Qt::UserRole).toInt();
        if (p >= 1 && p <= 32)
            v.Follows[static_cast<size_t>(p - 1)] = item->isSelected();
    }
    return v;
}

void frmLink::showDescriptions(const LinkCardValues& v)
{
    SetText(txtLinkTitle, v.Title);
    SetText(txtOtherInformation, v.OtherInformation);
    showCartTexts(v);
    SelectItemData(comboEndType, v.EndingType);
    // Taken last, so nothing that filling the boxes sets off can leave another value in it.
    m_titleFromCart = v.TitleFromCart;
}

void frmLink::focusOn(Focus focus)
{
    const std::pair<Focus, QWidget*> targets[] = {
        {Focus::Category, comboCategory}, {Focus::LinkNumber, txtLinkNumber}, {Focus::Type, ComboType},
        {Focus::Media, comboMedia},       {Focus::ItemNumber, txtItemNumber}, {Focus::TrackNumber, txtTrackNumber},
        {Focus::Title, txtLinkTitle},     {Focus::Follow, listFollow},        {Focus::Collection, comboCollection},
    };
    focusOnTarget(focus, targets);
}

// ---- Saving ---------------------------------------------------------------------------------------

// The checks may have emptied the media numbers, and a new link got its number; a script-only
// link keeps no reference.
bool frmLink::takeSaved(LinkCardValues& values, const SaveResult& result)
{
    // These boxes are rewritten before the result is looked at, so a refused save shows the
    // checked numbers too. m_showing is lowered again before focusOn moves the focus.
    m_showing = true;
    SetText(txtLinkNumber, values.LinkNumber);
    SelectItemData(comboMedia, values.Media);
    SetText(txtItemNumber, values.ItemNumber);
    SetText(txtTrackNumber, values.TrackNumber);
    m_showing = false;
    // A refused save leaves m_values as it was: only the boxes above have changed.
    if (!result.Result) {
        focusOn(result.FocusOn);
        return false;
    }
    m_showing = true;
    if (values.ScriptOnly)
        SetText(txtHDRef, QString());
    m_showing = false;
    // From here storedNumber and CurrentLinkNumber give a new link its number, and the next
    // readValues starts from this copy.
    m_values = values;
    // The values handed in may still hold the reference, so it is cleared in the copy as well to
    // match the emptied box.
    if (m_values.ScriptOnly)
        m_values.HDReference.clear();
    lblOriginallyAdded->setText(values.OriginallyAddedLabel);
    lblLastEdited->setText(values.LastEditedLabel);
    return true;
}

// ---- The playout cart -----------------------------------------------------------------------------

void frmLink::comboMedia_Click()
{
    enableMediaNumbers();
    Beenedited(true);
}

// ---- Delete, the results list, the other commands --------------------------------------------------

void frmLink::cmdSuggestLinkNumber_Click()
{
    // A number already entered is kept: with 12 in the box nothing happens, and only a box that
    // reads as 0 or less takes the suggestion.
    if (BoxNumber(txtLinkNumber->text()) > 0)
        return;
    txtLinkNumber->setText(QString::number(database().SuggestNewLinkNumber()));
}
