// The song card's artist boxes, the artist and title details in the information browser, the
// histories and the web search.

#include "app/library/frmSong.h"

#include "app/common/MainServices.h"
#include "app/common/WindowInterfaces.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardWebSearch.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <cmath>

// Sets the buttons that need an artist, then lets the performer follow the artist boxes where that
// is allowed.
void frmSong::comboArtist_Change(int box)
{
    (void)box;
    const bool first = !comboArtist[0]->currentText().isEmpty();
    const bool any = first || !comboArtist[1]->currentText().isEmpty() || !comboArtist[2]->currentText().isEmpty();
    // The details look up the first artist only, while the history and the copy accept an artist
    // in whichever box.
    cmdArtistDetails->setEnabled(first);
    cmdArtistHistory->setEnabled(any);
    cmdCopyPerformerFromArtists->setEnabled(any);
    // The buttons above are right for a loaded song too; what follows is for edits.
    if (m_showing)
        return;
    Beenedited(true);
    // A performer text that does not follow the artists is kept. An empty performer box starts
    // following, and the copy button sets the flag to force it.
    if (!m_performerFollowsArtists && !comboPerformer->currentText().trimmed().isEmpty())
        return;
    rebuildPerformer();
}

// Joins the filled artist boxes in order, passing over blank ones: "A", "" and "C" give "A / C".
void frmSong::rebuildPerformer()
{
    QStringList names;
    for (const CardComboBox* artist : comboArtist)
        if (!artist->currentText().trimmed().isEmpty())
            names << artist->currentText();
    comboPerformer->setEditText(names.join(QStringLiteral(" / ")));
    // Set after the text, so following stays on whatever the box's change handler did to the flag.
    m_performerFollowsArtists = true;
}

// Looks the text up in the table's name index; shows the browser on its node, or the warning.
bool frmSong::showInformationNode(const QString& table, const QString& field, const QString& text,
                                  const QString& branch, const QString& keyPrefix, const QString& what)
{
    ui::BusyPointer wait;
    const QString numberField =
        table == QStringLiteral("Artists") ? QStringLiteral("ArtistNumber") : QStringLiteral("TitleNumber");
    int32_t number = 0;
    bool found = false;
    {
        // The table is closed at the end of this block, before a message can wait for the user or
        // the browser opens.
        jet::RecordsetPtr rs = database().SVDatabase->OpenTable(table);
        rs->SetIndex(field);
        rs->Seek(QStringLiteral("="), {text});
        if (!rs->NoMatch()) {
            found = true;
            number = rs->Value(numberField).toInt();
        }
        rs->Close();
    }
    if (!found) {
        // The normal pointer is back before the message box waits for an answer.
        wait.Restore();
        ui::MsgBox(QStringLiteral("The %1: '%2' cannot be found").arg(what, text.trimmed()), ui::vbExclamation);
        return false;
    }
    if (!MainWindow::SingleWindow(QStringLiteral("frmSVInformationBrowser")))
        return false;
    // The one browser is the open window of that name.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A window inside the main MDI area is not a top-level widget, so the descendants of each
        // top-level widget are searched as well.
        QList<QWidget*> candidates{w};
        candidates += w->findChildren<QWidget*>();
        for (QWidget* candidate : candidates)
            if (auto* browser = dynamic_cast<iInformationBrowser*>(candidate)) {
                // The node key is the prefix and the number: artist 12 with prefix "a" gives
                // "a12".
                browser->ShowBranchNode(branch, keyPrefix + QString::number(number));
                return true;
            }
    }
    return true;
}

void frmSong::cmdArtistDetails_Click()
{
    showInformationNode(QStringLiteral("Artists"), QStringLiteral("ArtistName"), comboArtist[0]->currentText(),
                        QStringLiteral("ArtistNames"), QStringLiteral("a"), QStringLiteral("Artist"));
}

void frmSong::cmdSongTitleDetails_Click()
{
    showInformationNode(QStringLiteral("SongTitles"), QStringLiteral("ItemTitle"), txtSongTitle->text(),
                        QStringLiteral("SongTitles"), QStringLiteral("s"), QStringLiteral("Song Title"));
}

// Goes by the number in the song number box and the title stored under it, so a title typed but
// not yet saved plays no part.
void frmSong::cmdSongTitleHistory_Click()
{
    const int32_t number = songNumberValue();
    if (number <= 0)
        return;
    QVariant title;
    {
        jet::RecordsetPtr rs = database().SVDatabase->OpenSnapshot(
            QStringLiteral("SELECT TitleNumber FROM Songs WHERE ItemNumber=?"), {number});
        if (!rs->IsEOF())
            title = rs->Value(0);
        rs->Close();
    }
    // Without a matching song the variant stays invalid, and a song without a title number gives
    // null; neither opens a history.
    if (title.isValid() && !title.isNull())
        Sonavel_FN::ShowSongTitleHistory(title.toInt());
}

// Asks for one history per filled artist box, by name with the number 0, so up to three in one
// click.
void frmSong::cmdArtistHistory_Click()
{
    for (const CardComboBox* artist : comboArtist)
        if (!artist->currentText().trimmed().isEmpty())
            Sonavel_FN::ShowArtistHistory(0, artist->currentText());
}

void frmSong::cmdWebSearch_Click()
{
    const clsSVDatabase& db = database();
    // The request is made from the title and the first artist. A missing subject is reported
    // before a missing search page, and the browser opens only when both are there.
    const CardWebSearchRequest request = MakeCardWebSearch(txtSongTitle->text(), comboArtist[0]->currentText(),
                                                           db.WebDatabaseSearchURL, db.WebDatabasePostInfo);
    if (!request.HasSubject) {
        ui::MsgBox(QStringLiteral("You must enter either the Song Title or the name of the Artist that performed this "
                                  "song before you can search for the information"),
                   ui::vbExclamation);
        return;
    }
    if (db.WebDatabaseSearchURL.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("No web database search page is set for this station."), ui::vbExclamation);
        return;
    }
    MainWindow::QuickBrowse(request.Caption, request.Address, request.Body);
}
