// The database chooser and its edit commands, driven on the offscreen platform.

#include "databases/frmChooseDatabase.h"
#include "controls/graphics/uPanel3.h"
#include "databases/cDBInfo.h"
#include "databases/cDBInfos.h"
#include "databases/cDatabases.h"
#include "platform/jet/Database.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "tests/databases/ChooserDriver.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// A caller's callback that handles nothing and records the notifications.
class Recorder : public _iDBCallback {
public:
    // Answering false with the flag untouched leaves the work to the library: the edit test
    // further down finds real files on disk although this object is its callback.
    bool CreateDatabase(int32_t, const QString&, const QString&, const QString&, const QString&, bool&) override
    {
        return false;
    }
    bool CopyDatabase(int32_t, const QString&, const QString&, const QString&, const QString&, bool&) override
    {
        return false;
    }
    bool DeleteDatabase(int32_t, const QString&, const QString&, const QString&, bool&) override { return false; }
    bool RenameDatabase(int32_t, const QString&, const QString&, const QString&, const QString&, bool&) override
    {
        return false;
    }
    bool ReTitleDatabase(int32_t, const QString&, const QString&, const QString&, const QString&, bool&) override
    {
        return false;
    }
    // No names and an untouched flag let the list come from the folder, which is how that test
    // still sees its Main tile.
    int16_t GetAllDatabaseNames(const QString&, const QString&, DatabaseNameArray&, bool&) override { return 0; }
    cDBInfoPtr GetDatabaseInformation(const QString&, const QString&, const QString&, bool, bool&) override
    {
        return nullptr;
    }
    int32_t GetNumberDatabases(int32_t, const QString&, QString&, QString*, int16_t*) override { return 0; }
    int16_t ValidateDatabase(int32_t, const QString&, const QString&, const QString&, const QString&, bool) override
    {
        return 0;
    }
    bool CompactRepairDatabase(const QString&, const QString&, const QString&, bool&) override { return false; }

    // One entry for each notification, in order of arrival. The edit test compares the whole list,
    // so a missing, doubled or misplaced notification fails it.
    QStringList events;
    // Keeps the last two arguments, the source's name and then the copy's, as in "copied Main
    // Test".
    void DatabaseCopied(int32_t, const QString&, const QString&, const QString& a, const QString& b) override
    {
        events << QStringLiteral("copied ") + a + QLatin1Char(' ') + b;
    }
    // Here the second part is the title, not another file name: "created Fresh Fresh" is a
    // database whose title was taken from its name.
    void DatabaseCreated(int32_t, const QString&, const QString&, const QString& a, const QString& b) override
    {
        events << QStringLiteral("created ") + a + QLatin1Char(' ') + b;
    }
    void DatabaseDeleted(int32_t, const QString&, const QString&, const QString& a) override
    {
        events << QStringLiteral("deleted ") + a;
    }
    void DatabaseRenamed(int32_t, const QString&, const QString&, const QString& a, const QString& b) override
    {
        events << QStringLiteral("renamed ") + a + QLatin1Char(' ') + b;
    }
    // File name first, then the new title, as in "retitled Test Renamed title".
    void DatabaseReTitled(int32_t, const QString&, const QString&, const QString& a, const QString& b) override
    {
        events << QStringLiteral("retitled ") + a + QLatin1Char(' ') + b;
    }
};

// Runs a real library on a folder of its own: make puts database files there and show opens the
// chooser on them through the driver. The test framework builds a new fixture for each test, so
// neither scripted replies nor files listed by the library carry over from another.
class Chooser : public ::testing::Test {
protected:
    // Boxes and input boxes from the script, in order (then OK and Cancel).
    testsupport::ScriptedAnswerer script;
    QString folder;
    cDatabases library;
    void SetUp() override
    {
        folder = testsupport::TestPath(QStringLiteral("data"));
        QDir().mkpath(folder);
    }
    // The assertion returns from this helper alone: when a database can't be created the test is
    // marked failed, but the calling test body carries on with its next line.
    void make(const QString& name, const QString& title, int32_t type = edbtSonavelv3)
    {
        bool handled = false;
        ASSERT_TRUE(library.Utilites()->CreateDatabase(type, folder, QString(), name, title, handled));
    }
    // Runs ShowDialog; `act` gets the shown window and must end it.
    QString show(bool allowEdits, const std::function<void(frmChooseDatabase&)>& act,
                 const iDBCallbackPtr& callback = nullptr, const QString& defaultName = QString(),
                 int32_t type = edbtSonavelv3, const QString& connect = QString())
    {
        // ShowDialog blocks until the window ends, so `act` is called from the driver's timer
        // while this call is still running. The driver also clears lastShown first, so it speaks
        // for this call alone.
        return choosertest::DriveChooser(
            [&] { return library.ShowDialog(type, folder, connect, allowEdits, nullptr, callback, defaultName); }, act,
            lastShown);
    }
    // Holds the outcome of the latest show call and is overwritten by the next one, so check it
    // straight after the call it is about.
    bool lastShown = false;
};

// For calls where no window is expected. If one comes up after all, the driver clicks Cancel once
// this returns, and the test fails instead of hanging.
void none(frmChooseDatabase&)
{
}

TEST_F(Chooser, NothingToChooseShowsNoWindow)
{
    // Called without the driver, so it has to return by itself: with neither folder nor connection
    // there is nothing to list, and nothing here would end a dialog.
    EXPECT_EQ(library.ShowDialog(11, QString(), QString(), true), QString());
    EXPECT_EQ(show(false, none), QString());
    EXPECT_FALSE(lastShown);
    make(QStringLiteral("Only"), QStringLiteral("The one"));
    // A second file of another kind: a call for the default kind must still see a single candidate
    // and return "Only" without asking.
    make(QStringLiteral("Playout"), QStringLiteral("Station"), edbtBV26Mazzle);
    EXPECT_EQ(show(false, none), QStringLiteral("Only"));
    EXPECT_FALSE(lastShown);
    // Every kind: two databases, so the window is shown; OK takes the first tile.
    EXPECT_EQ(show(
                  false, [](frmChooseDatabase& w) { w.cmdOK->click(); }, nullptr, QString(), 0),
              QStringLiteral("Only"));
    EXPECT_TRUE(lastShown);
}

TEST_F(Chooser, SelectionDefaultAndClosing)
{
    make(QStringLiteral("Alpha"), QStringLiteral("A"));
    make(QStringLiteral("Beta"), QStringLiteral("B"));
    // The default name decides which tile is selected at the start, and OK without a click returns
    // it.
    EXPECT_EQ(show(
                  false, [](frmChooseDatabase& w) { w.cmdOK->click(); }, nullptr, QStringLiteral("Beta")),
              QStringLiteral("Beta"));
    // The default is matched with its case: "beta" finds no tile, so the selection stays on the
    // first one, Alpha.
    EXPECT_EQ(show(
                  false, [](frmChooseDatabase& w) { w.cmdOK->click(); }, nullptr, QStringLiteral("beta")),
              QStringLiteral("Alpha"));
    // Leaving by Cancel, and below by closing the window, gives an empty name even though a
    // default was selected.
    EXPECT_EQ(show(
                  false, [](frmChooseDatabase& w) { w.cmdCancel->click(); }, nullptr, QStringLiteral("Beta")),
              QString());
    EXPECT_EQ(show(
                  false, [](frmChooseDatabase& w) { w.close(); }, nullptr, QStringLiteral("Beta")),
              QString());
    // Without a default the first tile is selected, so Beta can come only from the click; Return
    // then acts as OK.
    EXPECT_EQ(show(false,
                   [](frmChooseDatabase& w) {
                       QTest::mouseClick(w.pnlDatabase(2), Qt::LeftButton);
                       QTest::keyClick(&w, Qt::Key_Return);
                   }),
              QStringLiteral("Beta"));
    EXPECT_EQ(show(false, [](frmChooseDatabase& w) { QTest::keyClick(&w, Qt::Key_Escape); }), QString());
}

// Two stations as real files: each tile shows its own picture, title, file name and (when it was
// opened before) the date, and the tile the user clicks is drawn pressed, the other raised.
TEST_F(Chooser, TwoStationsAreToldApartAndTheSelectionShows)
{
    make(QStringLiteral("MorningFM"), QStringLiteral("Morning FM Station"));
    make(QStringLiteral("CityRock"), QStringLiteral("City Rock 101.5"));
    {
        // The program stamps the time it opened a station in this form.
        auto db = jet::OpenDatabase(folder + QStringLiteral("/CityRock.mdb"));
        // Only CityRock gets a stamp, so one tile has a date to show and the other has none. The
        // statement needs no condition because Description holds a single row.
        db->Execute(QStringLiteral("UPDATE Description SET LastAccessed = ?"), {QStringLiteral("18/12/2024 14:05:07")});
        db->Close();
    }
    // The colour a panel shows most: its fill, whatever the font its caption is drawn in.
    const auto fill = [](uPanel3* panel) {
        const QImage image = panel->grab().toImage();
        // The mask drops the alpha byte, so pixels that differ in nothing else count as one
        // colour.
        std::map<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y) & 0xFFFFFFu];
        // Picks the entry with the highest count, not the highest colour value. The panel must
        // have a size: an empty image would leave no entry to take.
        return QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                      })->first);
    };
    // How far apart two colours look (the largest difference of their parts).
    const auto apart = [](const QColor& a, const QColor& b) {
        // Takes the largest of the three differences, not their sum: (200, 200, 200) and (170,
        // 190, 200) are 30 apart.
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    };
    show(false, [&](frmChooseDatabase& w) {
        // A failed assertion leaves only this lambda; the driver then finds the window still open
        // and cancels it, so the dialog doesn't stay up.
        ASSERT_EQ(w.PanelCount(), 2);
        // The order of the tiles is not assumed: the indexes 1 and 2 add up to 3, so 3 - city is
        // the other tile.
        const int city = w.pnlDatabaseFileName(1)->Caption() == QStringLiteral("CityRock") ? 1 : 2;
        const int morning = 3 - city;
        struct Tile {
            int index;
            const char* title;
            const char* file;
            const char* lastUsed; // empty: no date label
        };
        for (const Tile& t : {Tile{city, "City Rock 101.5", "CityRock", "18/12/2024 14:05:07"},
                              Tile{morning, "Morning FM Station", "MorningFM", ""}}) {
            EXPECT_EQ(w.pnlDatabase(t.index)->Caption(), QString::fromLatin1(t.title));
            EXPECT_EQ(w.pnlDatabaseFileName(t.index)->Caption(), QString::fromLatin1(t.file));
            EXPECT_TRUE(w.pnlDatabaseFileName(t.index)->isVisible());
            // Compares with whether the expected text has a first character: a station never
            // opened must have its date panel hidden, not just blank.
            EXPECT_EQ(w.pnlLastUsed(t.index)->isVisible(), *t.lastUsed != 0) << t.file;
            EXPECT_EQ(w.pnlLastUsed(t.index)->Caption(), QString::fromLatin1(t.lastUsed));
            EXPECT_FALSE(w.picDatabaseIcon(t.index)->pixmap().isNull()) << t.file;
        }

        // The first tile is selected at the start; a click selects the other.
        EXPECT_EQ(w.SelectedIndex(), 1);
        QTest::mouseClick(w.pnlDatabase(2), Qt::LeftButton);
        EXPECT_EQ(w.SelectedIndex(), 2);
        EXPECT_EQ(w.ChosenName(), w.pnlDatabaseFileName(2)->Caption());
        // All three panels of a tile have to change together, the date panel included even when it
        // is hidden.
        for (uPanel3* p : {w.pnlDatabase(2), w.pnlDatabaseFileName(2), w.pnlLastUsed(2)})
            EXPECT_EQ(p->Value(), 1) << p->objectName().toStdString();
        for (uPanel3* p : {w.pnlDatabase(1), w.pnlDatabaseFileName(1), w.pnlLastUsed(1)})
            EXPECT_EQ(p->Value(), 0) << p->objectName().toStdString();
        // The selected tile stands out from the other: its panels show another fill, one a
        // person tells apart, and both of its panels show the same one.
        const QColor selected = fill(w.pnlDatabase(2));
        const QColor other = fill(w.pnlDatabase(1));
        // At least one colour part must differ by 24 of 255, so a shade that is merely not
        // identical doesn't pass as a visible selection.
        EXPECT_GE(apart(selected, other), 24) << selected.name().toStdString() << " and " << other.name().toStdString();
        EXPECT_EQ(fill(w.pnlDatabaseFileName(2)), selected);
        EXPECT_EQ(fill(w.pnlDatabaseFileName(1)), other);
        w.cmdOK->click();
    });
    EXPECT_TRUE(lastShown);
}

TEST_F(Chooser, EmptyListWithEditsShowsTheWindow)
{
    // With edits allowed an empty folder must still open the window, since New is offered there;
    // without edits the same folder shows none.
    EXPECT_EQ(show(true,
                   [](frmChooseDatabase& w) {
                       EXPECT_EQ(w.PanelCount(), 0);
                       EXPECT_FALSE(w.cmdOK->isEnabled());
                       EXPECT_TRUE(w.cmdNew->isVisible());
                       QTest::keyClick(&w, Qt::Key_Left); // nothing to move to
                       w.cmdOK->click();                  // disabled: nothing happens
                       // The window must have outlived the click on OK. The driver then ends it
                       // with Cancel, which gives the empty result expected below.
                       EXPECT_TRUE(w.isVisible());
                   }),
              QString());
    EXPECT_TRUE(lastShown);
}

// Seven databases given by the caller's callback, without files.
TEST_F(Chooser, GridPlacementAndArrowKeys)
{
    // The list itself is passed as the callback, so the tiles come from these entries and the
    // folder needs no databases. LastAccessed is not set, which is why the date panel is expected
    // to be hidden.
    auto infos = std::make_shared<cDBInfos>();
    for (int i = 1; i <= 7; ++i) {
        auto info = std::make_shared<cDBInfo>();
        info->DBName = QStringLiteral("db%1").arg(i);
        info->Description = QStringLiteral("Title %1").arg(i);
        info->VLXDBType = edbtSonavelv3;
        infos->Add(info);
    }
    show(
        false,
        [](frmChooseDatabase& w) {
            ASSERT_EQ(w.PanelCount(), 7);
            // Tiles of 2955 by 1395 twips with gaps of 60 stand three to a row: columns start at
            // 60, 60 + 3015 = 3075 and 6090, and the second row at 60 + 1455 = 1515.
            EXPECT_EQ(w.TilePositionTwips(1), QPoint(60, 60));
            EXPECT_EQ(w.TilePositionTwips(2), QPoint(3075, 60));
            EXPECT_EQ(w.TilePositionTwips(3), QPoint(6090, 60));
            EXPECT_EQ(w.TilePositionTwips(4), QPoint(60, 1515));
            struct Case {
                int from;
                Qt::Key key;
                int to;
            };
            // The rows hold tiles 1 to 3, 4 to 6 and 7. Down from 5 would reach 8, which doesn't
            // exist, so the selection stays; Left from 4 and Right from 6 stop at the row's edge
            // instead of wrapping to 3 or 7.
            for (const Case& c : {Case{5, Qt::Key_Left, 4}, Case{5, Qt::Key_Right, 6}, Case{5, Qt::Key_Down, 5},
                                  Case{5, Qt::Key_Up, 2}, Case{4, Qt::Key_Left, 4}, Case{6, Qt::Key_Right, 6},
                                  Case{7, Qt::Key_Right, 7}, Case{1, Qt::Key_Down, 4}}) {
                // Sets the starting tile afresh, so no case depends on where the key before it
                // led.
                w.SelectTile(c.from);
                QTest::keyClick(&w, c.key);
                EXPECT_EQ(w.SelectedIndex(), c.to) << c.from << " key " << c.key;
            }
            EXPECT_EQ(w.pnlDatabase(1)->Caption(), QStringLiteral("Title 1"));
            EXPECT_EQ(w.pnlDatabaseFileName(7)->Caption(), QStringLiteral("db7"));
            EXPECT_FALSE(w.pnlLastUsed(1)->isVisible());
        },
        infos);
    EXPECT_TRUE(lastShown);
}

// A title, date or file name too long for the design's tile grows every tile (the grid keeps its
// spacing), so no text is cut; short ones keep the design size.
TEST_F(Chooser, LongTextsGrowTheTilesSoNothingIsCut)
{
    // Lists a short "Jazz" next to the given file, so a test can see whether a long neighbour
    // changes the short tile too. The file must not itself be called "Jazz", as the comparison by
    // name decides which entry gets the title.
    const auto infos = [](const QString& title, const QString& file) {
        auto list = std::make_shared<cDBInfos>();
        for (const QString& name : {QStringLiteral("Jazz"), file}) {
            auto info = std::make_shared<cDBInfo>();
            info->DBName = name;
            info->Description = name == file ? title : name;
            info->VLXDBType = edbtSonavelv3;
            // Noon on 18 December 2024 as an OLE date; it is set so that the date label has text
            // to be measured as well.
            info->LastAccessed = 45644.5;
            list->Add(info);
        }
        return list;
    };
    show(
        false,
        [](frmChooseDatabase& w) {
            EXPECT_EQ(w.TileSizeTwips(), QSize(2955, 1395));
            EXPECT_EQ(w.TilePositionTwips(2), QPoint(3075, 60));
        },
        infos(QStringLiteral("Breakfast"), QStringLiteral("Breakfast")));
    show(
        false,
        [](frmChooseDatabase& w) {
            const QSize size = w.TileSizeTwips();
            EXPECT_GT(size.width(), 2955);
            EXPECT_GT(size.height(), 1395);
            // The formula of the design grid with the grown width: left margin, tile, gap. At the
            // design width it gives 60 + 2955 + 60 = 3075.
            EXPECT_EQ(w.TilePositionTwips(2), QPoint(60 + size.width() + 60, 60));
            const QFontMetrics labels(w.picDatabases->font());
            for (int i = 1; i <= 2; ++i) {
                uPanel3* tile = w.pnlDatabase(i);
                // The tile with the short texts has to grow along with the long one, or the grid
                // would become uneven.
                EXPECT_EQ(tile->size(), w.pnlDatabase(1)->size());
                for (uPanel3* label : {w.pnlDatabaseFileName(i), w.pnlLastUsed(i)}) {
                    EXPECT_GE(label->width(), labels.horizontalAdvance(label->Caption()))
                        << label->Caption().toStdString();
                    // Geometry is given in the parent's coordinates, so this check, like the
                    // subtractions of tile->y() below, holds only while tile and labels share one
                    // parent.
                    EXPECT_TRUE(tile->geometry().contains(label->geometry())) << label->Caption().toStdString();
                }
                // The wrapped title clears the icon's row above and the file name below.
                const QFontMetrics title(tile->font());
                // WrapCaption separates the lines with a carriage return and line feed, so the
                // number of parts is the number of lines drawn.
                const int lines =
                    static_cast<int>(uPanel3::WrapCaption(tile->Caption(), tile->width(), title).split("\r\n").size());
                const int block = lines * title.height();
                // The title is taken as centred in the tile. In a tile 100 pixels high, two lines
                // of 15 make a block of 30 that runs from 35 to 65: the icon must end by 35 and
                // the file name start no earlier than 65.
                EXPECT_LE(w.picDatabaseIcon(i)->geometry().bottom() - tile->y(), (tile->height() - block) / 2);
                EXPECT_GE(w.pnlDatabaseFileName(i)->y() - tile->y(), (tile->height() + block) / 2);
            }
        },
        infos(QStringLiteral("Weekend Overnight Automation Schedule for the Coast"),
              QStringLiteral("WeekendOvernightAutomationBackup")));
}

TEST_F(Chooser, IconKeys)
{
    EXPECT_EQ(frmChooseDatabase::GetDatabaseIconKey(1), QStringLiteral("sonavel2"));
    EXPECT_EQ(frmChooseDatabase::GetDatabaseIconKey(21), QStringLiteral("sonavel3"));
    EXPECT_EQ(frmChooseDatabase::GetDatabaseIconKey(14), QStringLiteral("mazzle2"));
    // A type without an icon gives an empty key rather than that of some other type.
    EXPECT_EQ(frmChooseDatabase::GetDatabaseIconKey(99), QString());
}

// The steps build on each other: each works on the tiles and the selection left by the one before,
// so moving or dropping a step changes the tile indexes used after it. The checks after the dialog
// cover the whole sequence at once.
TEST_F(Chooser, NewCopyRetitleRenameAndDelete)
{
    make(QStringLiteral("Main"), QStringLiteral("Station A"));
    auto recorder = std::make_shared<Recorder>();
    const QString chosen = show(
        true,
        [&](frmChooseDatabase& w) {
            // New: refused names first, then a good one whose empty title becomes its name.
            for (const char* bad : {"my.db", "a\\b", "it's", "   ", "Backup", "BACKUPS"}) {
                // One reply is queued each round, so if the name is asked for again the box gets
                // Cancel, and the refusal ends in an empty result. "Backup" and "BACKUPS" show
                // that these reserved names are refused in other cases too.
                script.inputs = {QString::fromLatin1(bad)};
                EXPECT_EQ(w.AskForNewDatabase(true), QString()) << bad;
            }
            // The replies are used in order: the file name, then an empty title, for which the
            // name is used instead.
            script.inputs = {QStringLiteral("Fresh"), QString()};
            script.answers = {ui::vbYes};
            EXPECT_EQ(w.AskForNewDatabase(true), QStringLiteral("Fresh"));
            EXPECT_EQ(w.ChosenName(), QStringLiteral("Fresh"));
            ASSERT_GT(w.SelectedIndex(), 0);
            EXPECT_EQ(w.pnlDatabase(w.SelectedIndex())->Caption(), QStringLiteral("Fresh"));

            // Copy Main to Test: titled "Copy of Station A" and selected.
            w.SelectTile(2);
            // Fresh now stands before Main, so Main has moved to tile 2. The assertion stops here
            // rather than copying the wrong database.
            ASSERT_EQ(w.pnlDatabaseFileName(2)->Caption(), QStringLiteral("Main"));
            // Giving up at the name box must leave the chooser usable: both buttons enabled and
            // the status panel hidden.
            script.inputs = {testsupport::Reply::Cancel()};
            w.mnuCopyDatabase_Click();
            EXPECT_TRUE(w.cmdOK->isEnabled());
            EXPECT_TRUE(w.cmdCancel->isEnabled());
            EXPECT_FALSE(w.pnlStatus->isVisible());
            script.inputs = {QStringLiteral("Test")};
            script.answers = {ui::vbYes};
            w.mnuCopyDatabase_Click();
            EXPECT_EQ(w.ChosenName(), QStringLiteral("Test"));
            ASSERT_GT(w.SelectedIndex(), 0);
            // The new title comes from the source's title, "Station A", and not from its file
            // name, Main.
            EXPECT_EQ(w.pnlDatabase(w.SelectedIndex())->Caption(), QStringLiteral("Copy of Station A"));

            // Re-title the copy.
            script.inputs = {QStringLiteral("Renamed title")};
            w.mnuChangeTitle_Click();
            ASSERT_GT(w.SelectedIndex(), 0);
            EXPECT_EQ(w.pnlDatabase(w.SelectedIndex())->Caption(), QStringLiteral("Renamed title"));

            // Rename: hostile names never reach the folder; a name in use is refused by the request.
            for (const char* bad : {"../out", "x/y", "*", "backups"}) {
                // None of these may lead to a rename. The tile isn't checked here; the event list
                // at the end would show an extra "renamed" entry.
                script.inputs = {QString::fromLatin1(bad)};
                w.mnuChangeFilename_Click();
            }
            // A well-formed name that belongs to another database must be refused as well and
            // leave no event; Test is still the name when "Second" is accepted next.
            script.inputs = {QStringLiteral("Main")};
            w.mnuChangeFilename_Click();
            script.inputs = {QStringLiteral("Second")};
            w.mnuChangeFilename_Click();
            EXPECT_EQ(w.SelectedIndex(), 1);

            // Delete needs two Yes answers.
            w.SelectTile(2);
            // Yes and then No must delete nothing: Fresh, Main and Second all remain, hence three
            // tiles.
            script.answers = {ui::vbYes, ui::vbNo};
            w.mnuDeleteDatabase_Click();
            EXPECT_EQ(w.PanelCount(), 3);
            script.answers = {ui::vbYes, ui::vbYes};
            w.mnuDeleteDatabase_Click();
            EXPECT_EQ(w.PanelCount(), 2);
            // After the delete the selection has to rest on a tile that still exists, the first
            // one, whose Tag carries its database name. OK then returns Fresh.
            EXPECT_EQ(w.ChosenName(), w.pnlDatabase(1)->Tag);
            w.cmdOK->click();
        },
        recorder);
    // Holds the successful edits alone, in the order they were made; the refused names, the
    // cancelled copy and the half-confirmed delete must not have notified the caller.
    EXPECT_EQ(recorder->events, (QStringList{QStringLiteral("created Fresh Fresh"), QStringLiteral("copied Main Test"),
                                             QStringLiteral("retitled Test Renamed title"),
                                             QStringLiteral("renamed Test Second"), QStringLiteral("deleted Main")}));
    EXPECT_EQ(chosen, QStringLiteral("Fresh"));
    QStringList files = QDir(folder).entryList(QDir::Files);
    // The comparison respects case: a created file ends in ".mdb" and a renamed one in ".MDB". It
    // also shows that neither Main nor a leftover Test file is still in the folder.
    EXPECT_EQ(files, (QStringList{QStringLiteral("Fresh.mdb"), QStringLiteral("Second.MDB")}));
    // "../out" would have landed one level above the data folder, where the listing just checked
    // doesn't look.
    EXPECT_FALSE(QFileInfo::exists(testsupport::TestPath(QStringLiteral("out.MDB"))));
}

TEST_F(Chooser, ServerConnectionOffersOnlyNewAndTitle)
{
    // The entry has no type set, and the call below asks for type 0, every kind, so it isn't
    // filtered out.
    auto infos = std::make_shared<cDBInfos>();
    auto info = std::make_shared<cDBInfo>();
    info->DBName = QStringLiteral("OnServer");
    infos->Add(info);
    show(
        true,
        [](frmChooseDatabase& w) {
            QTest::mouseClick(w.pnlDatabase(1), Qt::LeftButton);
            QStringList visible;
            for (QAction* a : w.mnuPopupEdit->actions())
                if (a->isVisible())
                    visible << a->objectName();
            // Items that would work on a file, such as copy, rename and delete, must be hidden.
            // The names come in menu order, so the separator between the two remaining commands is
            // checked too.
            EXPECT_EQ(visible, (QStringList{QStringLiteral("mnuNewDatabase"), QStringLiteral("mnuRenameSep"),
                                            QStringLiteral("mnuChangeTitle")}));
        },
        infos, QString(), 0, QStringLiteral("Provider=SQLOLEDB"));
}

} // namespace
