// The History window's pickers (labels and locks by type, the number's and the title's rules,
// the lists read once per type), View with a title carrying its number, the double clicks of both
// grids (the schedule viewer, the cards, the artist group and the results of a search run on the
// station) and the window's tabs, keys and size.

#include "StationSupport.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/SearchQuery.h"
#include "app/common/WindowInterfaces.h"
#include "app/scheduling/ItemHistoryModel.h"
#include "app/scheduling/frmItemHistory.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WindowShots.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// Gives an OLE date number: whole days with the time as a fraction, so 10:00 adds 10/24. The
// history inserts bind it as their Scheduled value.
double at(int year, int month, int day, int hour, int minute = 0)
{
    return vbrt::ToOleDate(QDate(year, month, day), QTime(hour, minute));
}

// Windows the summary's double clicks open, recording what they were given.
class CardStandIn : public QWidget, public iItemCard {
public:
    // The list belongs to the test and is held by reference, so it has to outlive the calls made
    // on this window. The name tells song and link cards apart: number 12 on the song card is
    // logged as "song 12".
    CardStandIn(QStringList& log, const QString& name) : m_log(log), m_name(name) {}
    void DisplayDetails(int32_t number) override { m_log << QStringLiteral("%1 %2").arg(m_name).arg(number); }

private:
    QStringList& m_log;
    QString m_name;
};

// The tab and the entry are logged as separate lines, so a test sees both calls and their order:
// first "collections tab 2", then "collections entry 2 5" for group 5.
class CollectionsStandIn : public QWidget, public iCollectionsTabs {
public:
    explicit CollectionsStandIn(QStringList& log) : m_log(log) {}
    void SetDisplayTab(int32_t tab) override { m_log << QStringLiteral("collections tab %1").arg(tab); }
    void SelectEntry(int32_t tab, int32_t number) override
    {
        m_log << QStringLiteral("collections entry %1 %2").arg(tab).arg(number);
    }

private:
    QStringList& m_log;
};

// The results window as the summary hands it a search: the items the search chooses on the
// station are what it would list.
class ResultsStandIn : public QWidget, public iSearchResults {
public:
    // The queries are collected in the test's own vector, which lets the test run them against the
    // station after the double click has returned.
    explicit ResultsStandIn(std::vector<SearchQuery>& queries) : m_queries(queries) {}
    void SetIsLink(bool link) override { m_link = link; }
    // Checks on arrival that the search was announced as one for songs and that no extra condition
    // came with it, then keeps a copy of the query.
    void LoadResults(const SearchQuery& query, const SearchCondition& additional) override
    {
        EXPECT_FALSE(m_link);
        EXPECT_TRUE(additional.IsEmpty());
        m_queries.push_back(query);
    }

private:
    std::vector<SearchQuery>& m_queries;
    // Starts as true so that a caller who forgets SetIsLink(false) before LoadResults fails the
    // check there.
    bool m_link = true;
};

// Gives each test a small station whose numbers are picked to tell the cases apart: songs 12 and
// 14 share title 40, song 13 points to a title that does not exist, and artist 77 stands in the
// first, second or third artist column depending on the song.
class ItemHistoryPickersTest : public daylogtest::OpenStationTest {
protected:
    void SetUp() override
    {
        OpenStationTest::SetUp();
        // Holds the program's clock at noon on 20 March 2024, so the plays of 5 March lie fifteen
        // days back on whatever day the tests run.
        vbrt::SetClock([] { return QDateTime(QDate(2024, 3, 20), QTime(12, 0)); });
        Execute("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (40, 'Blue Water')");
        Execute("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (41, 'Amber Sky')");
        Execute("INSERT INTO Songs (ItemNumber, TitleNumber, Category, ArtistNumber1) VALUES (12, 40, 3, 77)");
        Execute("INSERT INTO Songs (ItemNumber, TitleNumber, Category) VALUES (13, 99, 3)"); // no title row
        Execute("INSERT INTO Songs (ItemNumber, TitleNumber, Category, ArtistNumber2) VALUES (14, 40, 3, 77)");
        // Song 15 matches song 16 except for its category, 4 instead of 3. It shows whether a
        // search opened from the summary keeps to the category of the clicked row.
        Execute("INSERT INTO Songs (ItemNumber, TitleNumber, Category, ArtistNumber3) VALUES (15, 41, 4, 77)");
        Execute("INSERT INTO Songs (ItemNumber, TitleNumber, Category, ArtistNumber3) VALUES (16, 41, 3, 77)");
        Execute("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (77, 'The Tides')");
        Execute("INSERT INTO ArtistGroups (GroupNumber, GroupName) VALUES (5, 'Coastal')");
        Execute("INSERT INTO Links (ItemNumber, ItemTitle, Category) VALUES (8, 'Morning Jingle', 2)");
        Execute("INSERT INTO SongCategories (ItemNumber, Description) VALUES (3, 'Gold')");
        Execute("INSERT INTO SongCategories (ItemNumber, Description) VALUES (4, 'Current')");
        Execute("INSERT INTO LinkCategories (ItemNumber, Description) VALUES (2, 'Jingles')");
        // Has to follow the category inserts, so that the categories are there to be read.
        Db().ReadCatsTypesStyles();
        // Three tables times three numbers makes nine rows, so each table holds 12, 77 and 40
        // once. One item then counts one play, while all the categories together count three.
        for (const char* table : {"SongHistory", "ArtistHistory", "SongTitleHistory"})
            for (int32_t item : {12, 77, 40})
                Execute(QStringLiteral("INSERT INTO %1 (ItemNumber, Scheduled, Category, Reference) VALUES (?, ?, "
                                       "3, 0)")
                            .arg(QString::fromLatin1(table)),
                        {item, at(2024, 3, 5, 10)});
        // Group 5 and link 8 have history tables of their own; the link's play carries category 2,
        // the link category Jingles.
        Execute("INSERT INTO ArtistGroupHistory (ItemNumber, Scheduled, Category, Reference) VALUES (5, ?, 3, 0)",
                {at(2024, 3, 5, 10)});
        Execute("INSERT INTO LinkHistory (ItemNumber, Scheduled, Category, Reference) VALUES (8, ?, 2, 0)",
                {at(2024, 3, 5, 10)});
        // Tests start without a schedule viewer; the one that needs it installs its own maker.
        State().Windows.MakeScheduleViewerWindow = nullptr;
    }
    static void Execute(const QString& sql, const QVariantList& values = {}) { Db().SVDatabase->Execute(sql, values); }
    // Finds the type by the data stored with the entry, not by its position. Qt reports an index
    // change only when the index differs, so choosing the type already shown does not by itself
    // reset the pickers.
    static void Choose(frmItemHistory& w, int32_t type)
    {
        w.comboHistoryType->setCurrentIndex(GeneralFunctions::FindComboItemData(*w.comboHistoryType, type));
    }
    static QStringList Entries(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    // The item numbers the search chooses on the station, in its order.
    static std::vector<int32_t> Chosen(const SearchQuery& query)
    {
        // Runs the statement the query builds and judges it by the songs it finds, so the wording
        // of the SQL may change as long as the result stays the same.
        const BoundStatement statement = query.Statement();
        jet::RecordsetPtr rows = Db().SVDatabase->OpenSnapshot(statement.Sql, statement.Values);
        std::vector<int32_t> numbers;
        for (; !rows->IsEOF(); rows->MoveNext())
            numbers.push_back(rows->Value(QStringLiteral("ItemNumber")).toInt());
        return numbers;
    }
};

} // namespace

TEST_F(ItemHistoryPickersTest, EachTypeNamesAndLocksItsPickers)
{
    // At most one picker of a pair is locked: the title for songs, the number for song titles and
    // both kinds of category. Artists, artist groups and links leave both open.
    const struct {
        int32_t type;
        const char* numberLabel;
        const char* titleLabel;
        bool numberLocked;
        bool titleLocked;
    } cases[] = {
        {ihtSong, "Song Number:", "Song Name:", false, true},
        {ihtSongTitle, "Song Title Number:", "Song Title:", true, false},
        {ihtArtist, "Artist Number:", "Artist Name:", false, false},
        {ihtArtistGroup, "Artist Group Number:", "Artist Group Name:", false, false},
        {ihtLink, "Link Number:", "Link Name:", false, false},
        {ihtSongCategory, "Song Category Number:", "Song Category Title:", true, false},
        {ihtLinkCategory, "Link Category Number:", "Link Category Title:", true, false},
    };
    frmItemHistory w;
    // Both colours are looked up as system colours, so the comparison follows the colours in use
    // instead of fixed values.
    const QColor buttonFace = ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonFace);
    const QColor window = ui::ColourFromNumber(ui::kSystemColourFlag | ui::scWindowBackground);
    for (const auto& c : cases) {
        Choose(w, c.type);
        EXPECT_EQ(w.lblItemNumber->text(), c.numberLabel);
        EXPECT_EQ(w.lblItemTitle->text(), c.titleLabel);
        EXPECT_EQ(w.comboItemNumber->Locked(), c.numberLocked) << c.type;
        EXPECT_EQ(w.comboItemTitle->Locked(), c.titleLocked) << c.type;
        // The flag alone would not show that typing is blocked, so the edit field inside the
        // picker is checked as well.
        EXPECT_EQ(w.comboItemNumber->lineEdit()->isReadOnly(), c.numberLocked) << c.type;
        EXPECT_EQ(w.comboItemNumber->palette().color(QPalette::Base), c.numberLocked ? buttonFace : window);
        EXPECT_EQ(w.comboItemTitle->palette().color(QPalette::Base), c.titleLocked ? buttonFace : window);
        // Relies on the order of the type values: the two category types must stay at the end,
        // with ihtSongCategory the lower of them. A new type placed after them would be expected
        // to allow "<All>" too.
        EXPECT_EQ(w.AllowAllItems, c.type >= ihtSongCategory);
    }
    // A locked picker opens no list.
    Choose(w, ihtSong);
    w.comboItemTitle->showPopup();
    EXPECT_EQ(w.comboItemTitle->count(), 0);
}

TEST_F(ItemHistoryPickersTest, ANumberShowsItsTitleByType)
{
    // An unknown or unreadable number keeps its text and shows an empty title, except in the song
    // categories, where 33 gives "All Categories". An empty number means all in both category
    // types, but in the song categories "<All>" is also written back into the number.
    const struct {
        int32_t type;
        const char* typed;
        const char* number; // as it stands after the change
        const char* title;
    } cases[] = {
        {ihtSong, "12", "12", "Blue Water"},
        {ihtSong, "0", "0", ""},
        {ihtSong, "", "", ""},
        {ihtSong, "98", "98", ""},   // no such song
        {ihtSong, "13", "13", ""},   // its title row is missing
        {ihtSong, "x12", "x12", ""}, // not a number: 0
        {ihtArtist, "77", "77", "The Tides"},
        {ihtArtistGroup, "5", "5", "Coastal"},
        {ihtLink, "8", "8", "Morning Jingle"},
        {ihtSongCategory, "", "<All>", "<All>"},
        {ihtSongCategory, "0", "<All>", "<All>"},
        {ihtSongCategory, "33", "33", "All Categories"},
        {ihtSongCategory, "3", "3", "Gold"},
        {ihtLinkCategory, "", "", "<All>"},
        {ihtLinkCategory, "2", "2", "Jingles"},
    };
    // One window goes through all the rows, so a case starts from whatever the one before it left
    // in the pickers.
    frmItemHistory w;
    for (const auto& c : cases) {
        Choose(w, c.type);
        // Makes the next line a real change. Setting a text that is already there raises no
        // signal, so typing "" into an empty picker would otherwise test nothing.
        w.comboItemNumber->setEditText(QStringLiteral("-"));
        w.comboItemNumber->setEditText(QString::fromLatin1(c.typed));
        EXPECT_EQ(w.comboItemNumber->currentText(), c.number) << c.type << " " << c.typed;
        EXPECT_EQ(w.comboItemTitle->currentText(), c.title) << c.type << " " << c.typed;
    }
    // The title of a song title's number is written by code, as the picker is locked.
    Choose(w, ihtSongTitle);
    w.comboItemNumber->setEditText("40");
    EXPECT_EQ(w.comboItemTitle->currentText(), "Blue Water");
}

TEST_F(ItemHistoryPickersTest, ATitleTypedOrChosenSetsTheNumber)
{
    frmItemHistory w;
    Choose(w, ihtArtist);
    w.comboItemNumber->setEditText("77");
    // The number 77 no longer belongs to the text once it is edited, so it is emptied rather than
    // left beside a different title.
    w.comboItemTitle->setEditText("The Tid"); // typed: not chosen from the list
    EXPECT_EQ(w.comboItemNumber->currentText(), "");
    // Opening the list is what fills it; it is closed again at once because the test needs just
    // its entries.
    w.comboItemTitle->showPopup();
    w.comboItemTitle->hidePopup();
    ASSERT_EQ(Entries(w.comboItemTitle), QStringList{"The Tides"});
    EXPECT_EQ(w.comboItemTitle->currentText(), "The Tid"); // the list keeps the text shown
    // Setting the index from code does not raise activated, which Qt keeps for a choice by the
    // user. The signal is therefore emitted by hand, and it is what brings the number back.
    w.comboItemTitle->setCurrentIndex(0);
    emit w.comboItemTitle->activated(0);
    EXPECT_EQ(w.comboItemNumber->currentText(), "77");

    // In a category history the list starts with "<All>"; typing means all of them too.
    Choose(w, ihtSongCategory);
    w.comboItemTitle->showPopup();
    w.comboItemTitle->hidePopup();
    // Gold stands before Current, so this list is not sorted by title; it follows the category
    // numbers 3 and 4. With "<All>" in front, index 2 is Current, number 4.
    ASSERT_EQ(Entries(w.comboItemTitle), QStringList({"<All>", "Gold", "Current"}));
    w.comboItemTitle->setCurrentIndex(2);
    emit w.comboItemTitle->activated(2);
    EXPECT_EQ(w.comboItemNumber->currentText(), "4");
    w.comboItemTitle->setCurrentIndex(0);
    emit w.comboItemTitle->activated(0);
    EXPECT_EQ(w.comboItemNumber->currentText(), "<All>");
    w.cmdView_Click(); // "<All>" is passed on as 0: every category
    // The three plays are the category 3 rows that SetUp stored for 12, 77 and 40. The blank at
    // the end is part of the panel's text.
    EXPECT_EQ(w.StatusPanels[2]->text(), "Play Count : 3 ");
    w.comboItemTitle->setEditText("Go");
    EXPECT_EQ(w.comboItemNumber->currentText(), "<All>");

    // The song's title picker is locked: a text written there changes no number.
    Choose(w, ihtSong);
    w.comboItemNumber->setEditText("12");
    // Code can still write into a locked picker, so the rule that keeps the number at 12 has to
    // sit in the handling of the change, not in the lock on typing.
    w.comboItemTitle->setEditText("Other");
    EXPECT_EQ(w.comboItemNumber->currentText(), "12");
}

TEST_F(ItemHistoryPickersTest, ListsAreReadOncePerType)
{
    frmItemHistory w;
    Choose(w, ihtSong);
    w.comboItemNumber->showPopup();
    w.comboItemNumber->hidePopup();
    // These are the five songs of SetUp. Song 13 is listed although its title row is missing.
    EXPECT_EQ(Entries(w.comboItemNumber), QStringList({"12", "13", "14", "15", "16"}));
    EXPECT_EQ(w.comboItemNumber->currentText(), "");
    // Added behind the window's back: a list that still holds five entries proves that it was
    // kept, and a sixth would prove a second reading.
    Execute("INSERT INTO Songs (ItemNumber, TitleNumber, Category) VALUES (11, 40, 3)");
    w.comboItemNumber->showPopup();
    w.comboItemNumber->hidePopup();
    EXPECT_EQ(w.comboItemNumber->count(), 5); // not read again
    // Another type empties both lists; coming back reads the table again.
    Choose(w, ihtLink);
    EXPECT_EQ(w.comboItemNumber->count(), 0);
    Choose(w, ihtSong);
    w.comboItemNumber->showPopup();
    w.comboItemNumber->hidePopup();
    // Song 11 was inserted last but comes first, which shows that the list was read anew and is
    // ordered by number.
    EXPECT_EQ(Entries(w.comboItemNumber).constFirst(), "11");

    // The title lists of each type.
    const struct {
        int32_t type;
        QStringList titles;
    } cases[] = {
        {ihtSongTitle, {"Amber Sky", "Blue Water"}},
        {ihtArtist, {"The Tides"}},
        {ihtArtistGroup, {"Coastal"}},
        {ihtLink, {"Morning Jingle"}},
        {ihtLinkCategory, {"<All>", "Jingles"}},
    };
    // Song titles come in alphabetical order, not by number: Amber Sky is 41 and Blue Water is 40.
    // Blue Water appears once although several songs carry it.
    for (const auto& c : cases) {
        Choose(w, c.type);
        w.comboItemTitle->showPopup();
        w.comboItemTitle->hidePopup();
        EXPECT_EQ(Entries(w.comboItemTitle), c.titles) << c.type;
    }
    // No number list for song titles and categories.
    Choose(w, ihtSongTitle);
    w.comboItemNumber->showPopup();
    EXPECT_EQ(w.comboItemNumber->count(), 0);
}

TEST_F(ItemHistoryPickersTest, ViewSeeksATitleWithoutItsNumberTail)
{
    frmItemHistory w;
    Choose(w, ihtArtist);
    // Neither the blanks at both ends nor the "(#77)" tail may keep View from finding the artist.
    w.comboItemTitle->setEditText("  The Tides (#77) ");
    w.cmdView_Click();
    EXPECT_EQ(w.comboItemNumber->currentText(), "77");
    EXPECT_EQ(w.StatusPanels[2]->text(), "Play Count : 1 ");

    const struct {
        int32_t type;
        const char* title;
        const char* number;
        const char* count;
    } cases[] = {
        {ihtSong, "Blue Water", "12", "Play Count : 1 "}, // the first song of the title
        {ihtArtistGroup, "Coastal (#5)", "5", "Play Count : 1 "},
        {ihtLink, "Morning Jingle", "8", "Play Count : 1 "},
        {ihtSongTitle, "Blue Water", "", "Play Count : n/a "}, // typed, not chosen: no number
    };
    // Each row changes the type, so no number may carry over: the song title case expects an empty
    // number right after the link case has ended with 8.
    for (const auto& c : cases) {
        Choose(w, c.type);
        // Writing the title does not look up the number; that happens in View. For Blue Water both
        // song 12 and song 14 would fit, and 12 is taken.
        w.comboItemTitle->setEditText(QString::fromLatin1(c.title));
        w.cmdView_Click();
        EXPECT_EQ(w.comboItemNumber->currentText(), c.number) << c.type;
        EXPECT_EQ(w.StatusPanels[2]->text(), c.count) << c.type;
    }
}

TEST_F(ItemHistoryPickersTest, DoubleClicksOpenTheViewerTheCardsAndTheResults)
{
    QStringList log;
    std::vector<SearchQuery> queries;
    MainWindow::MainServices& services = MainWindow::Services();
    services.WindowMakers[QStringLiteral("frmSong")] = [&log] { return new CardStandIn(log, "song"); };
    services.WindowMakers[QStringLiteral("frmLink")] = [&log] { return new CardStandIn(log, "link"); };
    services.WindowMakers[QStringLiteral("frmCollections")] = [&log] { return new CollectionsStandIn(log); };
    services.WindowMakers[QStringLiteral("frmSongLinkSearchResults")] = [&queries] {
        return new ResultsStandIn(queries);
    };
    struct Viewer : iScheduleViewerWindow {
        // The viewer enters itself in the program's list of windows, and both closing and
        // destruction take it out, so no pointer to a destroyed viewer stays in that list.
        explicit Viewer(QStringList& l) : log(l) { State().Windows.Add(this); }
        ~Viewer() override { State().Windows.Remove(this); }
        void ShowWindow() override {}
        void BringToFront() override {}
        void CloseWindow() override { State().Windows.Remove(this); }
        int32_t CurrentDate() const override { return 0; }
        void LoadDetails(int32_t day, int16_t hour) override
        {
            log << QStringLiteral("viewer %1 %2").arg(day).arg(hour);
        }
        QStringList& log;
    };
    // The vector owns the viewers and the maker hands out plain pointers. Being held by
    // unique_ptr, they stay where they are when the vector grows, and as the vector is declared
    // before the History window they outlive it.
    std::vector<std::unique_ptr<Viewer>> viewers;
    State().Windows.MakeScheduleViewerWindow = [&] {
        viewers.push_back(std::make_unique<Viewer>(log));
        return viewers.back().get();
    };

    frmItemHistory w;
    w.show();
    w.DisplayHistory(ihtSong, 12);
    // 5 March 2024 10:00 in the log grid.
    const int row = w.grdLogModel->Aggregate().RowOfDay(vbrt::DateToOleDay(QDate(2024, 3, 5))) - 1;
    // Column 0 holds the date and columns 1 to 24 the hours 0 to 23, so column 11 is 10:00. The
    // row found above is one less than RowOfDay because the model counts its rows from 0.
    w.grdLog->setCurrentIndex(w.grdLogModel->index(row, 11));
    w.grdLog_DblClick();
    EXPECT_EQ(log, QStringList{QStringLiteral("viewer %1 10").arg(vbrt::DateToOleDay(QDate(2024, 3, 5)))});
    log.clear();
    w.grdLog->setCurrentIndex(w.grdLogModel->index(0, 11)); // the "Week beginning" row
    w.grdLog_DblClick();
    w.grdLog->setCurrentIndex(w.grdLogModel->index(row, 0)); // the date column
    w.grdLog_DblClick();
    // The viewer needs both a day and an hour: the first click had an hour column but no day row,
    // the second a day row but no hour column.
    EXPECT_TRUE(log.isEmpty());

    // The first summary row stands for category 3, and the search joins that category to the item.
    // Artist 77 therefore lists 12, 14 and 16 but not 15, which is in category 4.
    const struct {
        int32_t type;
        int32_t number;
        QStringList opened;
        std::vector<int32_t> listed; // the songs of the results window, when one opens
    } cases[] = {
        {ihtSong, 12, {"song 12"}, {}},
        {ihtLink, 8, {"link 8"}, {}},
        {ihtArtistGroup, 5, {"collections tab 2", "collections entry 2 5"}, {}},
        {ihtSongTitle, 40, {}, {12, 14}},  // category 3, title 40
        {ihtArtist, 77, {}, {12, 14, 16}}, // category 3, first, second or third artist
        {ihtSongCategory, 3, {}, {}},      // nothing for the categories
    };
    for (const auto& c : cases) {
        log.clear();
        queries.clear();
        // Emptied first so that DisplayHistory really changes the number. The first case asks for
        // song 12, which the window already shows from the log grid part.
        w.comboItemNumber->setEditText(QString());
        w.DisplayHistory(c.type, c.number);
        // Without a row the click would have nothing to act on, and the category case, which
        // expects nothing to open, would pass for the wrong reason.
        ASSERT_GE(w.grdSummary->rowCount(), 1) << c.type;
        w.tbsHistory->setCurrentIndex(1);
        w.grdSummary->setCurrentCell(0, 0);
        w.grdSummary_DblClick();
        EXPECT_EQ(log, c.opened) << c.type;
        if (c.listed.empty()) {
            EXPECT_TRUE(queries.empty()) << c.type;
        } else {
            // Stops the test here if no search arrived, as the lines below read the first query.
            ASSERT_EQ(queries.size(), 1u) << c.type;
            EXPECT_EQ(queries[0].GetOrder(), SearchQuery::Order::Number);
            EXPECT_FALSE(queries[0].FiltersStyles());
            EXPECT_FALSE(queries[0].MissingAudio());
            EXPECT_EQ(Chosen(queries[0]), c.listed) << c.type;
        }
    }
    // The windows made by the double clicks are top-level ones that the test holds no pointer to,
    // so they are found by their type. Deleting them later leaves the list intact while the loop
    // runs over it.
    for (QWidget* made : QApplication::topLevelWidgets())
        if (dynamic_cast<CardStandIn*>(made) || dynamic_cast<CollectionsStandIn*>(made) ||
            dynamic_cast<ResultsStandIn*>(made))
            made->deleteLater();

    // Without a results window the action says so.
    services.WindowMakers.erase(QStringLiteral("frmSongLinkSearchResults"));
    // Throws away any dialogs shown earlier, so that the count below covers just this double
    // click.
    ui::TakeShownDialogs();
    w.DisplayHistory(ihtArtist, 77);
    w.grdSummary->setCurrentCell(0, 0);
    w.grdSummary_DblClick();
    const auto shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "The search results window is not available");
    // The maker refers to the local viewers and log, so it must be gone before they are.
    State().Windows.MakeScheduleViewerWindow = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ItemHistoryPickersTest, TheWindowHasItsTabsItsWidthAndClosesOnEscape)
{
    frmItemHistory* w = frmItemHistory::MakeNew();
    // Becomes null when the window is destroyed, which makes its end visible without touching a
    // deleted object.
    QPointer<frmItemHistory> alive = w;
    w->show();
    ASSERT_EQ(w->tbsHistory->count(), 2);
    EXPECT_EQ(w->tbsHistory->tabText(0), "Scheduling History");
    EXPECT_EQ(w->tbsHistory->tabText(1), "Scheduling Summary");
    EXPECT_EQ(w->tbsHistory->currentIndex(), 0);
    // A twip is 1/1440 inch, so at 96 dots per inch 11000 by 6570 twips comes to about 733 by 438
    // pixels. The window may be larger but not smaller.
    EXPECT_GE(w->width(), ui::TwipsToPixelsX(11000));
    EXPECT_GE(w->height(), ui::TwipsToPixelsY(6570));
    w->DisplayHistory(ihtSong, 12);
    // Every hour column alike, the date column whole.
    const int hour = w->grdLog->columnWidth(1);
    // Columns 2 to 24 are measured against column 1, the first hour.
    for (int c = 2; c <= 24; ++c)
        EXPECT_EQ(w->grdLog->columnWidth(c), hour);
    // Measured in the grid's own font, so the date has to fit whatever font the platform picks.
    EXPECT_GE(w->grdLog->columnWidth(0), w->grdLog->fontMetrics().horizontalAdvance("20/03/2024"));
    testsupport::SaveWindowShot(*w, "item-history");
    w->tbsHistory->setCurrentIndex(1);
    testsupport::SaveWindowShot(*w, "item-history-summary");

    // The key goes to the grid, not to the window, so Escape must also work while a control inside
    // has the focus.
    QTest::keyClick(w->grdSummary, Qt::Key_Escape);
    // Closing leaves the deletion in the event queue; until it is carried out here the pointer
    // would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}
