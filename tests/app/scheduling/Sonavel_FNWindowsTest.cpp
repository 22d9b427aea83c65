#include "StationSupport.h"

#include "app/common/ProgramState.h"
#include "app/database/Sonavel_FNWindows.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/OleDate.h"

#include <QDateTime>

#include <memory>
#include <vector>

using namespace daylogtest;
using namespace Sonavel_FN;

namespace {

// Stand-in windows that register themselves as the real ones do and record what they were told.
template <typename Interface> class StandIn : public Interface {
public:
    StandIn() { State().Windows.Add(this); }
    ~StandIn() override { State().Windows.Remove(this); }
    void ShowWindow() override { ++shown; }
    void BringToFront() override { ++broughtForward; }
    void CloseWindow() override
    {
        closed = true;
        // The window leaves the list during the call, so code that closes several windows sees the
        // list shrink; the destructor later calls Remove a second time for the same window.
        State().Windows.Remove(this);
    }
    int shown = 0;
    int broughtForward = 0;
    bool closed = false;
};

class FakeItemHistory : public StandIn<iItemHistoryWindow> {
public:
    // The type is filled in even without a selection, so a caller has to look at the return value.
    bool SelectedHistoryType(int32_t& type) const override
    {
        type = selectedType;
        return hasSelection;
    }
    QString ItemNumberText() const override { return numberText; }
    void DisplayHistory(int32_t type, int32_t number) override { displayed.push_back({type, number}); }
    bool hasSelection = true;
    int32_t selectedType = 0;
    QString numberText;
    std::vector<std::pair<int32_t, int32_t>> displayed;
};

class FakeScheduleViewer : public StandIn<iScheduleViewerWindow> {
public:
    int32_t CurrentDate() const override { return day; }
    void LoadDetails(int32_t d, int16_t hour) override
    {
        // CurrentDate reports this day from now on, which lets a second opening for the same day
        // find this viewer.
        day = d;
        loads.push_back(hour);
    }
    int32_t day = 0;
    std::vector<int16_t> loads;
};

class FakeDeckViewer : public StandIn<iDeckViewerWindow> {
public:
    FakeDeckViewer(bool links, int16_t category) : links(links), category(category) {}
    bool LinkDeck() const override { return links; }
    int16_t CurrentCategory() const override { return category; }
    void DisplayResults() override { ++refreshed; }
    bool links;
    int16_t category;
    int refreshed = 0;
};

class FakeCollections : public StandIn<iCollectionsWindow> {
public:
    int32_t SelectedTab() const override { return tab; }
    void DisplayCollection(int32_t t) override { shownTabs.push_back(t); }
    int32_t tab = 0;
    std::vector<int32_t> shownTabs;
};

class FakeScheduleHistory : public StandIn<iScheduleHistoryWindow> {
public:
    void DisplayHistory() override { ++refreshed; }
    int refreshed = 0;
};

class FakeReports : public StandIn<iReportsWindow> {
public:
    void SetAssignmentSummaryDates(const QString& s, const QString& e) override
    {
        start = s;
        end = e;
    }
    QString start;
    QString end;
};

class WindowsTest : public OpenStationTest {
protected:
    void SetUp() override
    {
        OpenStationTest::SetUp();
        // The vector owns each window; the program gets only a pointer, which is valid until the
        // vector is cleared or the fixture ends.
        State().Windows.MakeItemHistoryWindow = [this] {
            historyWindows.push_back(std::make_unique<FakeItemHistory>());
            return historyWindows.back().get();
        };
    }
    // Lists what the windows displayed, in the order they were opened, and also checks that each
    // was shown exactly once.
    std::vector<std::pair<int32_t, int32_t>> Opened() const
    {
        std::vector<std::pair<int32_t, int32_t>> opened;
        for (const auto& window : historyWindows) {
            EXPECT_EQ(window->shown, 1);
            for (const auto& shown : window->displayed)
                opened.push_back(shown);
        }
        return opened;
    }
    std::vector<std::unique_ptr<FakeItemHistory>> historyWindows;
};

using Keys = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(WindowsTest, OpenersOpenANewWindowForEveryKeyAndNothingForNoKey)
{
    ShowSongHistory(12);
    ShowSongHistory(12);
    ShowSongTitleHistory(5);
    ShowLinkHistory(9);
    ShowSongHistory(0);
    ShowSongTitleHistory(-1);
    ShowLinkHistory(0);
    // The first number is the history type: 0 for songs, 1 for titles, 4 for links. Opening song
    // 12 twice gives two windows, while 0 and -1 give none.
    EXPECT_EQ(Opened(), (Keys{{0, 12}, {0, 12}, {1, 5}, {4, 9}}));
}

TEST_F(WindowsTest, ArtistHistoryOpensOneWindowPerArtistOfTheSongThenTheNamedArtist)
{
    Db().SVDatabase->Execute("INSERT INTO Songs (ItemNumber, ArtistNumber1, ArtistNumber2, ArtistNumber3) "
                             "VALUES (40, 7, 0, 3)");
    Db().SVDatabase->Execute("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (21, 'Nova Lane')");
    ShowArtistHistory(40, "Nova Lane");
    // The second artist slot of song 40 is 0 and is passed over; 21 comes from looking up the
    // name.
    EXPECT_EQ(Opened(), (Keys{{2, 7}, {2, 3}, {2, 21}}));

    historyWindows.clear();
    ShowArtistHistory(41, "Nova Lane"); // no such song: the name is not looked at
    ShowArtistHistory(0, "Nobody");
    EXPECT_EQ(Opened(), Keys{});
}

TEST_F(WindowsTest, ItemHistoryRefreshReachesOnlyWindowsShowingThatKey)
{
    FakeItemHistory song12, link12, song120, unselected;
    song12.numberText = "12";
    link12.selectedType = ihtLink;
    link12.numberText = "12";
    // 120 begins with 12, so this window shows that the full number is compared.
    song120.numberText = "120";
    unselected.hasSelection = false;
    unselected.numberText = "12";
    RefreshItemHistoryWindows(ihtSong, 12);
    RefreshItemHistoryWindows(ihtSong, 0);
    EXPECT_EQ(song12.displayed, (Keys{{0, 12}}));
    EXPECT_TRUE(link12.displayed.empty());
    EXPECT_TRUE(song120.displayed.empty());
    EXPECT_TRUE(unselected.displayed.empty());

    FakeScheduleHistory one, two;
    RefreshScheduleHistoryWindows();
    EXPECT_EQ(one.refreshed + two.refreshed, 2);
}

TEST_F(WindowsTest, ScheduleViewerIsReusedForItsDayAndClosedWithTheOthers)
{
    std::vector<std::unique_ptr<FakeScheduleViewer>> viewers;
    // The maker refers to the local vector, so it can be called only while this test runs.
    State().Windows.MakeScheduleViewerWindow = [&viewers] {
        viewers.push_back(std::make_unique<FakeScheduleViewer>());
        return viewers.back().get();
    };
    OpenScheduleViewer(38000, 9);
    OpenScheduleViewer(38000, 14);
    OpenScheduleViewer(38001, 2);
    ASSERT_EQ(viewers.size(), 2u);
    EXPECT_EQ(viewers[0]->loads, (std::vector<int16_t>{9, 14}));
    EXPECT_EQ(viewers[0]->broughtForward, 1);
    EXPECT_EQ(viewers[1]->loads, (std::vector<int16_t>{2}));

    FakeItemHistory other; // a window of another kind stays
    CloseScheduleViewers();
    EXPECT_TRUE(viewers[0]->closed && viewers[1]->closed);
    // Closed viewers took themselves off the list, so only the item history window is left.
    EXPECT_EQ(State().Windows.All().size(), 1u);
}

TEST_F(WindowsTest, DeckRefreshReachesTheKindAndTheCategoriesGiven)
{
    FakeDeckViewer song3(false, 3), song4(false, 4), song5(false, 5), link3(true, 3);
    FakeCollections songTab, linkTab;
    linkTab.tab = 1;
    // The zero is an unused category slot here, so categories 3 and 5 are refreshed and 4 is not;
    // when all three are 0, as below, the category does not matter.
    RefreshDeckWindows(false, 3, 5, 0);
    EXPECT_EQ(song3.refreshed, 1);
    EXPECT_EQ(song4.refreshed, 0);
    EXPECT_EQ(song5.refreshed, 1);
    EXPECT_EQ(link3.refreshed, 0);
    EXPECT_EQ(songTab.shownTabs, std::vector<int32_t>{0});
    EXPECT_TRUE(linkTab.shownTabs.empty());

    RefreshDeckWindows(true, 0, 0, 0);
    EXPECT_EQ(link3.refreshed, 1);
    EXPECT_EQ(song3.refreshed, 1);
    EXPECT_EQ(linkTab.shownTabs, std::vector<int32_t>{1});
}

double At(int hour, int minute, int second = 0)
{
    return vbrt::ToOleDate(QDate(2004, 3, 17), QTime(hour, minute, second));
}

TEST_F(WindowsTest, PreviousAndNextPlayWithTheNearerGap)
{
    Db().SVDatabase->Execute("INSERT INTO SongHistory (ItemNumber, Scheduled) VALUES (7, ?), (7, ?), (8, ?)",
                             {At(9, 0), At(11, 30), At(11, 45)});
    jet::RecordsetPtr history = Db().SVDatabase->OpenTable("SongHistory");
    // FindPreviousNextPlay is given no index name, so the index is chosen before the first search.
    history->SetIndex("Main");

    struct Case {
        double when;
        int32_t item;
        bool exclude;
        bool found;
        double previous;
        double next;
        float gap;
    };
    // The gap is in minutes, negative towards the previous play and positive towards the next. At
    // 10:00 the plays are 60 minutes back and 90 ahead, so it is -60; at 11:00 they are 120 and
    // 30, so it is 30.
    const Case cases[] = {
        {At(10, 0), 7, false, true, At(9, 0), At(11, 30), -60},
        {At(10, 15), 7, false, true, At(9, 0), At(11, 30), -75}, // a tie goes to the previous play
        {At(11, 0), 7, false, true, At(9, 0), At(11, 30), 30},
        {At(9, 0), 7, false, true, At(9, 0), At(9, 0), 0}, // the play itself, both ways
        {At(9, 0), 7, true, true, 0, At(11, 30), 150},     // excluded: only the next one
        {At(12, 0), 7, false, true, At(11, 30), 0, -30},   // item 8's row is not item 7's next
        {At(8, 59, 59), 7, false, true, 0, At(9, 0), 1},   // whole minutes: 08:59 to 09:00
        {At(10, 0), 9, false, false, 0, 0, 0},
        {At(10, 0), 0, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // No case expects these starting values, so the cases without a play prove that the call
        // writes zeros.
        float gap = 99;
        double previous = 5;
        double next = 5;
        EXPECT_EQ(FindPreviousNextPlay(*history, c.when, c.item, gap, c.exclude, previous, next), c.found);
        EXPECT_DOUBLE_EQ(previous, c.previous);
        EXPECT_DOUBLE_EQ(next, c.next);
        EXPECT_EQ(gap, c.gap) << c.when;
    }
}

TEST_F(WindowsTest, AssignmentsReportRangeRunsFromThisMondayToTheSundayBeforeTwoMonthsAhead)
{
    std::vector<std::unique_ptr<FakeReports>> made;
    State().Windows.MakeReportsWindow = [&made] {
        made.push_back(std::make_unique<FakeReports>());
        return made.back().get();
    };
    struct Case {
        QDate today;
        QDate start;
        QDate end;
    };
    // The end is the day before the Monday of the week two months ahead. From 17 March that is 17
    // May, itself a Monday, giving 16 May; 31 December leads to 29 February, whose week starts on
    // the 23rd, giving 22 February.
    const Case cases[] = {
        {QDate(2004, 3, 17), QDate(2004, 3, 15), QDate(2004, 5, 16)},
        {QDate(2004, 3, 21), QDate(2004, 3, 15), QDate(2004, 5, 16)},
        {QDate(2003, 12, 31), QDate(2003, 12, 29), QDate(2004, 2, 22)}, // two months on: Sunday 29 February
    };
    for (const Case& c : cases) {
        vbrt::SetClock([&c] { return QDateTime(c.today, QTime(10, 0)); });
        OpenAssignmentsReport();
        ASSERT_EQ(made.size(), 1u); // the open window is used again
        EXPECT_EQ(made[0]->start, QLocale().toString(c.start, QLocale::LongFormat));
        EXPECT_EQ(made[0]->end, QLocale().toString(c.end, QLocale::LongFormat));
    }
    // Every call shows the window, but only the two that reuse it bring it forward.
    EXPECT_EQ(made[0]->shown, 3);
    EXPECT_EQ(made[0]->broughtForward, 2);
}

} // namespace
