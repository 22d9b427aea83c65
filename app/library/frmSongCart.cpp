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
    const CardWindow::Notice notice = CardWindow::ItemNotice(HDRef, hitSong);
    if (notice == CardWindow::Notice::Ignore)
        return;
    if (notice == CardWindow::Notice::Empty && cmdDelete->isEnabled()) {
        if (ui::MsgBox(
                QStringLiteral("The %1 is empty, do you want to delete this Song?").arg(State().HardDiskItemWord),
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
