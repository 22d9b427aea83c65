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

namespace {

// The numeric value of a box as a whole number; 0 when it passes 32 bits (tooLarge says so).
int32_t wholeValue(const QString& text, bool* tooLarge = nullptr)
{
    const double value = std::nearbyint(vbrt::Val(text));
    const bool large = !(value >= INT32_MIN && value <= INT32_MAX);
    if (tooLarge)
        *tooLarge = large;
    return large ? 0 : static_cast<int32_t>(value);
}

} // namespace

int32_t frmSong::songNumberValue() const
{
    return wholeValue(txtSongNumber->text());
}

// ---- Find, Delete, New -----------------------------------------------------------------------------

void frmSong::cmdFind_Click()
{
    // A loaded song that was edited is saved or dropped first; on a blank card the typed values
    // are the search itself.
    if (m_edited && m_currentSongNumber > 0) {
        const int answer = CardFields::AskToSaveBeforeStep(QStringLiteral("Song"));
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveDetails()))
            return;
    }
    bool tooLarge = false;
    const int32_t number = wholeValue(txtSongNumber->text(), &tooLarge);
    if (tooLarge) {
        ui::MsgBox(QStringLiteral("The Song No is too large."), ui::vbExclamation);
        return;
    }
    if (number != 0) {
        DisplayDetails(number);
        return;
    }
    QString sql = QStringLiteral("SELECT ItemNumber FROM Songs WHERE ItemNumber>0");
    QVariantList values;
    if (comboMedia->currentIndex() > 0) {
        sql += QStringLiteral(" AND Media=?");
        values << itemData(comboMedia);
    }
    if (const int32_t item = wholeValue(txtItemNumber->text()); item > 0) {
        sql += QStringLiteral(" AND MediaItemNumber=?");
        values << item;
    }
    if (const int32_t track = wholeValue(txtTrackNumber->text()); track > 0) {
        sql += QStringLiteral(" AND MediaTrackNumber=?");
        values << track;
    }
    if (const QString reference = txtHDRef->text().trimmed(); !reference.isEmpty()) {
        sql += QStringLiteral(" AND HDReference=?");
        values << reference;
    }
    sql += QStringLiteral(" ORDER BY ItemNumber LIMIT 1");
    int32_t found = 0;
    {
        ui::BusyPointer wait;
        jet::RecordsetPtr rs = database().SVDatabase->OpenSnapshot(sql, values);
        if (!rs->IsEOF())
            found = rs->Value(0).toInt();
        rs->Close();
    }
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
    if (m_edited && m_currentSongNumber > 0) {
        const int answer = CardFields::AskToSaveBeforeStep(QStringLiteral("Song"));
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveDetails()))
            return;
    }
    DisplayDetails(0);
}

// ---- Prev and Next ---------------------------------------------------------------------------------

void frmSong::SetListItems(QTreeView* list)
{
    m_results->Set(list);
}

void frmSong::cmdPreviousItem_Click()
{
    step(false);
}

void frmSong::cmdNextItem_Click()
{
    step(true);
}

void frmSong::step(bool forward)
{
    if (!m_results->HasItems())
        return;
    if (m_edited) {
        const int answer = CardFields::AskToSaveBeforeStep(QStringLiteral("Song"));
        if (answer == ui::vbCancel)
            return;
        if (answer == ui::vbYes) {
            if (!SaveDetails())
                return;
        } else if (forward) {
            Beenedited(false);
        } else {
            DisplayDetails(0);
        }
    }
    const bool wasSounding = !txtHDRef->text().isEmpty() && m_cart->EjectSounding();
    const int32_t number = m_results->Step(forward);
    DisplayDetails(number);
    if (wasSounding && !txtHDRef->text().isEmpty())
        cmdPlayCart_Click();
    m_results->UpdateNavigationButtons();
}

// ---- The number suggestion -------------------------------------------------------------------------

void frmSong::cmdSuggestSongNumber_Click()
{
    if (!txtSongNumber->text().trimmed().isEmpty())
        return;
    txtSongNumber->setText(QString::number(database().SuggestNewSongNumber()));
}

// ---- Hour patterns ---------------------------------------------------------------------------------

void frmSong::cmdLoadHourRestrictions_Click()
{
    const QString name = frmHotlist::Choose(this, 0, false);
    if (name.isEmpty())
        return;
    const QString value =
        DAO_DatabaseFunctions::GetDatabaseSetting(database().tbSVSettings, name, QString()).toString();
    for (int d = 1; d <= 7; ++d)
        SetHourRestrictions(d, value.mid((d - 1) * CardHourGrid::kHours, CardHourGrid::kHours));
    Beenedited(true);
}

void frmSong::cmdSaveHourRestrictions_Click()
{
    const QString name = frmHotlist::Choose(this, 0, true);
    if (name.isEmpty())
        return;
    if (State().SchedulingRunActive) {
        ShowCurrentActionWait();
        return;
    }
    QString value;
    for (int d = 1; d <= 7; ++d)
        value += GetHourRestrictions(d);
    DAO_DatabaseFunctions::SaveDatabaseSetting(database().tbSVSettings, name, value, QVariant(), false);
}

// ---- Add collection --------------------------------------------------------------------------------

void frmSong::cmdAddCollection_Click()
{
    std::unique_ptr<QWidget> window(MainWindow::MakeWindow(QStringLiteral("frmNewCollection")));
    auto* dialog = dynamic_cast<iNewCollectionDialog*>(window.get());
    if (!dialog) {
        ui::MsgBox(QStringLiteral("Creating a collection is not available."), ui::vbInformation);
        return;
    }
    dialog->SetIsLink(false);
    if (comboCategory->currentIndex() >= 0)
        dialog->ChooseCategory(itemData(comboCategory));
    const int32_t collection = dialog->RunModal();
    window.reset();
    if (collection <= 0)
        return;
    LoadCollections();
    selectItemData(comboCollection, collection);
}

// ---- Set BPM, the larger boxes, the copy buttons ---------------------------------------------------

void frmSong::cmdSetBPM_Click()
{
    frmSetBPM::Measure(this, txtBPM);
}

void frmSong::cmdMoreLocations_Click()
{
    frmTextEntry entry(this);
    entry.SourceTextBox = txtOtherLocations;
    entry.setWindowTitle(QStringLiteral("More Locations.."));
    entry.txtOriginalText->setText(txtOtherLocations->toPlainText());
    entry.exec();
}

void frmSong::cmdMoreArtists_Click()
{
    frmTextEntry entry(this);
    entry.SourceTextBox = txtOtherArtists;
    entry.setWindowTitle(QStringLiteral("More Artists.."));
    entry.txtOriginalText->setText(txtOtherArtists->toPlainText());
    entry.exec();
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
        CardPickLists::Field::MusicTitle,  CardPickLists::Field::Performer,       CardPickLists::Field::Composer,
        CardPickLists::Field::Publisher,   CardPickLists::Field::RecordLabel,     CardPickLists::Field::RecordingNumber,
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
