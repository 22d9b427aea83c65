// The song card's playout cart: a change of the reference, the cart buttons, the item editor's
// notices, and the album title of the chosen media and item number.

#include "app/library/frmSong.h"

#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/library/ItemCardCart.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

void frmSong::txtHDRef_Change()
{
    if (m_showing)
        return;
    Beenedited(true);
    m_cart->ShowReference();
    if (State().PrimaryPlayoutSystem)
        GetCartDetails(m_titleFromCart);
}

void frmSong::HardDiskItemUpdated(const QString& HDRef)
{
    if (!State().PrimaryPlayoutSystem || !(State().PrimaryAudioFlags & afReadableAudio))
        return;
    std::shared_ptr<clsHardDiskItem> item;
    try {
        item = State().PrimaryPlayoutSystem->GetHardDiskItem(HDRef, hitSong, false);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return;
    }
    if (!item)
        return;
    if (item->TotalLength < 0 && cmdDelete->isEnabled()) {
        if (ui::MsgBox(QStringLiteral("The %1 is empty, do you want to delete this Song?").arg(State().HardDiskItemWord),
                       ui::vbYesNo | ui::vbQuestion) == ui::vbYes) {
            cmdDelete_Click();
            return;
        }
    }
    txtHDRef_Change();
}

bool frmSong::PlayItemAudio()
{
    if (!cmdPlayCart->isEnabled())
        return false;
    cmdPlayCart_Click();
    return true;
}

void frmSong::cmdBrowse_Click()
{
    const QString chosen = MainWindow::PickAudioItem(this, txtHDRef->text());
    if (chosen.isEmpty())
        return;
    if (chosen == txtHDRef->text())
        txtHDRef_Change();
    else
        txtHDRef->setText(chosen);
}

void frmSong::cmdPlayCart_Click()
{
    m_cart->Play();
}

void frmSong::cmdEditCart_Click()
{
    if (!(State().PrimaryAudioFlags & afSaveableAudio) || !State().PrimaryPlayoutSystem)
        return;
    State().PrimaryPlayoutSystem->EditHardDiskItem(txtHDRef->text(), this, false);
}

void frmSong::cmdReReadCartInfo_Click()
{
    GetCartDetails(true);
}

void frmSong::comboMedia_Click()
{
    const bool used = itemData(comboMedia) != 0;
    lblItemNumber->setEnabled(used);
    lblTrackNumber->setEnabled(used);
    setBoxEnabled(txtItemNumber, used);
    setBoxEnabled(txtTrackNumber, used);
    UpdateAlbumTitle();
    Beenedited(true);
}

void frmSong::comboCategory_Click()
{
    LoadCollections();
    Beenedited(true);
}

void frmSong::UpdateAlbumTitle()
{
    if (m_showing)
        return;
    const int32_t media = comboMedia->currentIndex() < 0 ? 0 : itemData(comboMedia);
    const QString title = m_data.AlbumTitleOf(media, ItemCardEncodings::NumberValue(txtItemNumber->text()));
    if (txtAlbumTitle->text() != title)
        txtAlbumTitle->setText(title);
}

void frmSong::cmdUnlockAlbumTitle_Click()
{
    m_albumUnlocked = true;
    setBoxEnabled(txtAlbumTitle, true);
    cmdUnlockAlbumTitle->hide();
    txtAlbumTitle->setFocus();
}
