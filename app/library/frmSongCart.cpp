// The song card's media: the choice of a medium and the album title of the chosen media and item
// number.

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

void frmSong::comboMedia_Click()
{
    // The item number boxes are set for the new medium before the album title is looked up with
    // it.
    enableMediaNumbers();
    UpdateAlbumTitle();
    Beenedited(true);
}

// Looks the title up by the medium and item number on the card, replacing what the album box held.
void frmSong::UpdateAlbumTitle()
{
    // While a song is being shown, its loaded album title stays.
    if (m_showing)
        return;
    const int32_t media = comboMedia->currentIndex() < 0 ? 0 : CardWindow::ItemData(comboMedia);
    const QString title = m_data.AlbumTitleOf(media, ItemCardEncodings::NumberValue(txtItemNumber->text()));
    // Setting an equal text would still move the cursor and clear the undo history.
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
