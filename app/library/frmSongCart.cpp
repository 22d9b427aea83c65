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
    CardWindow::TakeItemNotice(*this, HDRef, hitSong);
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
    CardWindow::PickReference(this, txtHDRef, [this] { txtHDRef_Change(); });
}

void frmSong::cmdPlayCart_Click()
{
    m_cart->Play();
}

void frmSong::cmdEditCart_Click()
{
    CardWindow::EditCart(txtHDRef->text(), this);
}

void frmSong::cmdReReadCartInfo_Click()
{
    GetCartDetails(true);
}

void frmSong::comboMedia_Click()
{
    const bool used = CardWindow::ItemData(comboMedia) != 0;
    lblItemNumber->setEnabled(used);
    lblTrackNumber->setEnabled(used);
    CardWindow::SetBoxEnabled(txtItemNumber, used);
    CardWindow::SetBoxEnabled(txtTrackNumber, used);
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
    const int32_t media = comboMedia->currentIndex() < 0 ? 0 : CardWindow::ItemData(comboMedia);
    const QString title = m_data.AlbumTitleOf(media, ItemCardEncodings::NumberValue(txtItemNumber->text()));
    if (txtAlbumTitle->text() != title)
        txtAlbumTitle->setText(title);
}

void frmSong::cmdUnlockAlbumTitle_Click()
{
    m_albumUnlocked = true;
    CardWindow::SetBoxEnabled(txtAlbumTitle, true);
    cmdUnlockAlbumTitle->hide();
    txtAlbumTitle->setFocus();
}
