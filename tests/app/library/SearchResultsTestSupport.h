#pragma once
// A small station for the search results window: named and unnamed song and link categories,
// types and genders, titled songs (one whose title row is gone), artists, styles, notes in RTF,
// media, links with and without audio; the station open as the program's database in a
// child-window area, boxes answered from a script, rows read back with the sqlite3 tool.

#include "app/common/CartPlayers.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/SearchQuery.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/frmSongLinkSearchResults.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/RecordingCartPlayers.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/StationFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QStringList>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>

namespace resultstest {

inline constexpr char kWaitText[] = "You must wait until the current action has finished";

// Makes a station file with the tables of the current version.
inline void MakeStation(const QString& path, const QString& title)
{
    testsupport::MakeStationFile(path, title);
}

class ResultsStation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The open station lives outside the data folder, so the copy's chooser lists only the
        // stations a test puts there.
        path = testsupport::TestPath(QStringLiteral("open/station.mdb"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        MakeStation(path, QStringLiteral("Test FM"));
        auto db = std::make_unique<clsSVDatabase>();
        ASSERT_EQ(db->OpenSVDatabase(path, false), 0);
        SetProgramDatabase(std::move(db));

        Exec("INSERT INTO SongCategories (ItemNumber, Description) VALUES (1, 'Gold'), (2, 'Current'), (5, '')");
        Exec("INSERT INTO LinkCategories (ItemNumber, Description) VALUES (1, 'Jingles'), (4, 'Promos')");
        Exec("INSERT INTO SongTypes (ItemNumber, Description) VALUES (1, 'Fast'), (3, 'Slow')");
        Exec("INSERT INTO LinkTypes (ItemNumber, Description) VALUES (2, 'Sung')");
        Exec("INSERT INTO Gender (ItemNumber, Description) VALUES (1, 'Male'), (2, 'Female')");
        Exec("INSERT INTO Media (ItemNumber, Description) VALUES (1, 'CD')");
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, 'Blue Sky'), (2, 'Red Sun'), "
             "(3, 'apple Tree'), (4, 'Zebra')");
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (1, 'The Band'), (2, 'abba'), (3, 'Solo')");
        // 101 Gold/Fast/Male, 102 Gold/Slow/Female, 103 Current/Fast, 104 a deleted category,
        // 105 a title row that is gone, category 0.
        Exec("INSERT INTO Songs (ItemNumber, GUID, TitleNumber, ArtistNumber1, ArtistNumber2, Category, Type, "
             "Gender, HDReference, Year, Styles, Media, MediaItemNumber, MediaTrackNumber, Characteristic1, "
             "Characteristic2, Notes, CollectionNumber) VALUES "
             "(101, '{G-101}', 1, 1, 2, 1, 1, 1, '00101', 1984, 'NNYNY', 1, 12, 3, 35, 20, "
             "'{\\rtf1\\ansi Plain \\b note\\b0}', 0), "
             "(102, '{G-102}', 2, 2, 0, 1, 3, 2, '00102', 0, 'NNYNN', 0, NULL, NULL, 0, 70, NULL, 0), "
             "(103, '', 3, 3, 0, 2, 1, 0, '', 1999, 'NNNYN', 0, NULL, NULL, NULL, NULL, NULL, 0), "
             "(104, NULL, 4, 0, 0, 5, 3, 2, '00104', 2001, '', 0, NULL, NULL, NULL, NULL, NULL, 0), "
             "(105, '{G-105}', 99, 1, 0, 0, 0, 0, '00105', 2010, 'NNYNY', 0, NULL, NULL, NULL, NULL, NULL, 0)");
        Exec("INSERT INTO Links (ItemNumber, GUID, ItemTitle, OtherInformation, Category, Type, HDReference, "
             "LinkNotes) VALUES (201, '{L-201}', 'Station ID', 'Morning', 1, 2, '777', NULL), "
             "(202, '{L-202}', 'Promo Spot', '', 4, 0, '', '{\\rtf1 Link note}')");
        Db().ReadCatsTypesStyles();
        CharacteristicNames()[1] = {QStringLiteral("Tempo"),
                                    QStringLiteral("Slow"),
                                    QStringLiteral(""),
                                    QStringLiteral("Medium"),
                                    QString(),
                                    QString(),
                                    QString()};
        CharacteristicNames()[2] = {
            QStringLiteral("Mood"), QStringLiteral("Calm"), QString(), QString(), QString(), QString(), QString()};

        area = std::make_unique<QMdiArea>();
        area->resize(1400, 900);
        area->show();
        State().MainMdiArea = area.get();
        State().DataFolder = testsupport::TestPath(QStringLiteral("data"));
        QDir().mkpath(State().DataFolder);
        players = std::make_shared<testsupport::RecordingCartPlayers>();
        SetCartPlayers(players);
        ui::TakeShownDialogs();
        testsupport::TakeBoxTexts();
    }
    void TearDown() override
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            delete sub;
        State().SchedulingRunActive = false;
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        State().MainMdiArea = nullptr;
        area.reset();
        SetCartPlayers(nullptr);
        MainWindow::ResetServices();
        SetProgramDatabase(nullptr);
    }

    static clsSVDatabase& Db() { return *ProgramDatabase(); }
    static void Exec(const QString& sql, const QVariantList& values = {}) { Db().SVDatabase->Execute(sql, values); }

    // A primary playout system of the test adapter that knows the references with audio.
    std::shared_ptr<TestPlayoutSystemClass> UsePlayout(const std::vector<int>& withAudio,
                                                       int32_t flags = afReadableAudio | afPlayableAudio |
                                                                       afNumericReference)
    {
        auto adapter = std::make_shared<TestPlayoutSystemClass>();
        adapter->AudioFlags = flags;
        adapter->HighestReference = 999;
        for (int reference : withAudio) {
            clsHardDiskItem item;
            item.AudioStart = 0;
            item.AudioEnd = 120;
            item.TotalLength = 120;
            adapter->Items[reference] = item;
        }
        State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(adapter);
        State().PrimaryAudioFlags = flags;
        return adapter;
    }

    // A new results window shown in the area, as the openers show it.
    frmSongLinkSearchResults& Open(bool links = false)
    {
        auto* window = frmSongLinkSearchResults::MakeNew();
        window->SetIsLink(links);
        QMdiSubWindow* sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        area->setActiveSubWindow(sub);
        windows.push_back(window);
        return *window;
    }
    // A window listing a search.
    frmSongLinkSearchResults& Search(const SearchQuery& query)
    {
        frmSongLinkSearchResults& window = Open(query.IsLink());
        window.LoadResults(query, SearchCondition());
        QApplication::processEvents();
        return window;
    }
    static SearchQuery AllSongs()
    {
        SearchQuery query(SearchKind::Songs);
        query.SetOrder(SearchQuery::Order::Number);
        return query;
    }

    // The item numbers in the list's order.
    static QStringList Numbers(const frmSongLinkSearchResults& window)
    {
        QStringList numbers;
        for (int row = 0; row < window.Model().rowCount(); ++row)
            numbers << QString::number(window.Model().ItemNumber(row));
        return numbers;
    }
    static QString Cell(const frmSongLinkSearchResults& window, int32_t item, int column)
    {
        for (int row = 0; row < window.Model().rowCount(); ++row)
            if (window.Model().ItemNumber(row) == item)
                return window.Model().data(window.Model().index(row, column)).toString();
        return QStringLiteral("<not listed>");
    }

    // The rows of a query read by the sqlite3 tool (values joined by "|"); it lacks our
    // collation, so queries choose rows by number.
    static QStringList Rows(const QString& file, const QString& sql)
    {
        return testsupport::SqliteRowsOrFailure(file, sql);
    }

    testsupport::ScriptedAnswerer answerer;
    std::shared_ptr<testsupport::RecordingCartPlayers> players;
    std::unique_ptr<QMdiArea> area;
    std::vector<QPointer<frmSongLinkSearchResults>> windows;
    QString path;
};

} // namespace resultstest
