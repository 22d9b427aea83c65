/*
 * Puts a small station and a driver for the song card into one fixture, so that a test can work
 * the card's controls and look at the effects. Set-up runs the base fixture first, inserts rows
 * through the station's database, has the database read its lists, and then puts recorders in
 * place of the cart players and the quick-browse service. Tests read these back through players
 * and browsed. Tear-down drops the card before the base fixture takes the station down.
 */
#pragma once
// The song card on a small station: categories, types, genders, media 1, 2 and 5, two styles, two
// named characteristics, three songs with titles, artists and an album; cart players that record
// their calls; helpers that type, click and read the stored rows back with sqlite3.

#include "CardDialogsTestSupport.h"
#include "CardWindowTestSupport.h"

#include "app/common/CartPlayers.h"
#include "app/common/MainServices.h"
#include "app/library/CardHourGrid.h"
#include "app/library/frmSong.h"
#include "tests/support/RecordingCartPlayers.h"
#include "tests/support/StationFile.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace songcardwindowtest {

class SongCardWindowTest : public carddialogstest::StationTest, public cardwindowtest::CardDriver<frmSong> {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        const testsupport::LookupRows lookups{
            {"SongCategories", 1, "Gold"}, {"SongCategories", 2, "Current"},
            {"SongTypes", 1, "Up"},        {"Gender", 1, "Male"},
            {"Gender", 2, "Female"},       {"Media", 1, "CD"},
            {"Media", 2, "Vinyl"},         {"Media", 5, "Tape"},
            {"Styles", 1, "Rock"},         {"Styles", 3, "Pop"},
        };
        testsupport::InsertLookups(*Db().SVDatabase, lookups);
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, 'Blue Sky'), (2, 'Red Sun'), (3, 'Green')");
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (1, 'The Band'), (2, 'Abba'), (3, 'Zed')");
        // Song 120 carries media 1 and item 12, the pair of the album 'Greatest'. The album under
        // media 5 has item 12 too, so the number alone does not tell them apart. Song 121 has an
        // empty HDReference, song 122 a NULL composer.
        Exec("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, Category, HDReference, Media, "
             "MediaItemNumber, Composer, Throw, MediaTrackNumber) VALUES "
             "(120, 1, 1, 1, '123', 1, 12, 'Smith', 100, 3), (121, 2, 2, 1, '', 0, 0, 'Jones', 100, 0), "
             "(122, 3, 3, 2, '77', 0, 0, NULL, 100, 0)");
        Exec("INSERT INTO Albums (Media, ItemNumber, AlbumTitle) VALUES (1, 12, 'Greatest'), (5, 12, 'On Tape')");
        Db().ReadCatsTypesStyles();
        CharacteristicNames()[1][0] = QStringLiteral("Tempo");
        CharacteristicNames()[2][0] = QStringLiteral("Mood");
        // Index 0 holds the characteristic's name, 1 to 6 its values: [1][3] is "T3".
        for (size_t v = 1; v <= 6; ++v) {
            CharacteristicNames()[1][v] = QStringLiteral("T%1").arg(v);
            CharacteristicNames()[2][v] = QStringLiteral("M%1").arg(v);
        }
        players = std::make_shared<testsupport::RecordingCartPlayers>();
        SetCartPlayers(players);
        // A call adds three entries, so a second call's caption is at index 3.
        MainWindow::Services().QuickBrowse = [this](const QString& caption, const QString& address,
                                                    const QByteArray& body) {
            browsed << caption << address << QString::fromLatin1(body);
        };
    }
    void TearDown() override
    {
        card.reset();
        StationTest::TearDown();
    }

    // A key pressed on a control.
    static void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }
    // A press on one hour cell and the release on another.
    void Drag(int day1, int hour1, int day2, int hour2)
    {
        // Days count from 1 and hours from 0: day 2, hour 8 is row 1, column 8. The tab page is
        // brought up first so that the grid is laid out before its cell positions are taken.
        CardHourGrid* grid = card->gridWeek;
        card->tbsTab->setCurrentIndex(2);
        QApplication::processEvents();
        const QPoint from = grid->visualRect(grid->model()->index(day1 - 1, hour1)).center();
        const QPoint to = grid->visualRect(grid->model()->index(day2 - 1, hour2)).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
        QApplication::processEvents();
    }

    std::shared_ptr<testsupport::RecordingCartPlayers> players;
    QStringList browsed;
};

} // namespace songcardwindowtest
