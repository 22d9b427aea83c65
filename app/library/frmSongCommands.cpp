// The song card's commands: the number suggestion, the larger boxes, the copy buttons and the
// artist lists (Find, New, Delete, Add collection, the pick lists and the rest are CardBase's).

#include "app/library/frmSong.h"

#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/WindowInterfaces.h"
#include "app/common/frmTextEntry.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardFields.h"
#include "app/library/CardHourGrid.h"
#include "app/library/frmHotlist.h"
#include "app/library/frmSetBPM.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>
#include <memory>

using namespace CardWindow;

int32_t frmSong::songNumberValue() const
{
    return BoxNumber(txtSongNumber->text());
}

// ---- The number suggestion -------------------------------------------------------------------------

void frmSong::cmdSuggestSongNumber_Click()
{
    if (!txtSongNumber->text().trimmed().isEmpty())
        return;
    txtSongNumber->setText(QString::number(database().SuggestNewSongNumber()));
}

// ---- The larger boxes, the copy buttons -----------------------------------------------------------

void frmSong::cmdMoreArtists_Click()
{
    MoreText(this, txtOtherArtists, QStringLiteral("More Artists.."));
}

void frmSong::cmdCopyPerformerFromArtists_Click()
{
    m_performerFollowsArtists = true;
    comboArtist_Change(1);
}

// ---- Pick lists ------------------------------------------------------------------------------------

void frmSong::FillArtistLists()
{
    if (m_artists.Fill(database(), {comboArtist[0], comboArtist[1], comboArtist[2]}))
        ++m_artistListReads;
}
