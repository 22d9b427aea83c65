// The song card's commands: Find, Delete, New, Prev and Next, the number suggestion, the hour
// patterns, Add collection, Set BPM, the larger boxes, the copy buttons and the pick lists.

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

// ---- Find, Delete, New -----------------------------------------------------------------------------

void frmSong::cmdFind_Click()
{
    // A loaded song that was edited is saved or dropped first; on a blank card the typed values
    // are the search itself.
    if (!MayReplace(m_edited, m_currentSongNumber > 0, QStringLiteral("Song"), [this] { return SaveDetails(); }))
        return;
    bool tooLarge = false;
    const int32_t number = BoxNumber(txtSongNumber->text(), &tooLarge);
    if (tooLarge) {
        ui::MsgBox(QStringLiteral("The Song No is too large."), ui::vbExclamation);
        return;
    }
    if (number != 0) {
        DisplayDetails(number);
        return;
    }
    const int32_t found =
        FindByMedia(database(), QStringLiteral("Songs"), comboMedia->currentIndex() > 0 ? ItemData(comboMedia) : 0,
                    txtItemNumber->text(), txtTrackNumber->text(), txtHDRef->text());
    if (found > 0)
        DisplayDetails(found);
}

void frmSong::cmdDelete_Click()
{
    if (songNumberValue() <= 0)
        return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this song?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    if (m_data.Delete(readValues()))
        DisplayDetails(0);
}

void frmSong::cmdClear_Click()
{
    if (MayReplace(m_edited, m_currentSongNumber > 0, QStringLiteral("Song"), [this] { return SaveDetails(); }))
        DisplayDetails(0);
}

// ---- The results list ------------------------------------------------------------------------------

void frmSong::SetListItems(QTreeView* list)
{
    m_results->Set(list);
}

// ---- The number suggestion -------------------------------------------------------------------------

void frmSong::cmdSuggestSongNumber_Click()
{
    if (!txtSongNumber->text().trimmed().isEmpty())
        return;
    txtSongNumber->setText(QString::number(database().SuggestNewSongNumber()));
}

// ---- Add collection --------------------------------------------------------------------------------

void frmSong::cmdAddCollection_Click()
{
    const int32_t collection = AddCollection(false, ChosenOr(comboCategory, SongCard::NoChoice));
    if (collection <= 0)
        return;
    LoadCollections();
    SelectItemData(comboCollection, collection);
}

// ---- The larger boxes, the copy buttons -----------------------------------------------------------

void frmSong::cmdMoreArtists_Click()
{
    MoreText(this, txtOtherArtists, QStringLiteral("More Artists.."));
}

void frmSong::cmdCopyTitleToMusicTitle_Click()
{
    comboMusicTitle->setEditText(txtSongTitle->text());
}

void frmSong::cmdCopyPerformerFromArtists_Click()
{
    m_performerFollowsArtists = true;
    comboArtist_Change(1);
}

// ---- Pick lists ------------------------------------------------------------------------------------

void frmSong::FillPickList(int box)
{
    static constexpr std::array<CardPickLists::Field, 7> fields{
        CardPickLists::Field::MusicTitle, CardPickLists::Field::Performer,   CardPickLists::Field::Composer,
        CardPickLists::Field::Publisher,  CardPickLists::Field::RecordLabel, CardPickLists::Field::RecordingNumber,
        CardPickLists::Field::Promoter};
    if (box < 0 || box >= static_cast<int>(fields.size()))
        return;
    if (CardPickLists::FillDistinctValues(CopyrightBoxes()[static_cast<size_t>(box)], database(),
                                          CardPickLists::Table::Songs, fields[static_cast<size_t>(box)]))
        ++m_pickListReads;
}

void frmSong::FillArtistLists()
{
    if (m_artists.Fill(database(), {comboArtist[0], comboArtist[1], comboArtist[2]}))
        ++m_artistListReads;
}
