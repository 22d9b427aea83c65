// What the Schedule Viewer's rows do: an empty slot explained, similar rows selected, histories
// opened, audio cued on the recording cart players, the borrowed pop-up menu set up by the row,
// the day printed (read back with pdftotext), and day files that are damaged shown or refused.

#include "tests/app/scheduling/ScheduleViewerTestSupport.h"

#include "app/clocks/ClockModel.h"
#include "app/clocks/frmClock.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/WindowInterfaces.h"
#include "app/scheduling/Sonavel_LogFilesSkipReasons.h"
#include "platform/vbrt/Format.h"
#include "tests/app/common/PrintingTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

#include <limits>

using namespace viewertest;
using namespace ScheduleViewer;

namespace {

// An item history window that records what it was asked to show.
class HistoryStandIn : public iItemHistoryWindow {
public:
    // The window enters itself in the shared list on construction, so code that goes through open
    // history windows can find it. The log is kept by reference and must outlive the window.
    explicit HistoryStandIn(QStringList& log) : m_log(log) { State().Windows.Add(this); }
    // CloseWindow takes the window out of the list as well, so a window that was closed is removed
    // a second time here.
    ~HistoryStandIn() override { State().Windows.Remove(this); }
    void ShowWindow() override {}
    void BringToFront() override {}
    void CloseWindow() override { State().Windows.Remove(this); }
    bool SelectedHistoryType(int32_t& type) const override
    {
        // Type 0 is reported as the selected one; it is also the type with which song histories
        // are asked for in the tests below.
        type = 0;
        return true;
    }
    QString ItemNumberText() const override { return {}; }
    void DisplayHistory(int32_t type, int32_t itemNumber) override
    {
        // Each request becomes one "type number" text, so the artist history of artist 9002 is
        // logged as "2 9002".
        m_log << QStringLiteral("%1 %2").arg(type).arg(itemNumber);
    }

private:
    QStringList& m_log;
};

// Adds a few items with known relations to a small generated station and replaces the item history
// window with a recorder. Most tests then write the same hand-made day with WriteKnownDay and
// check what the viewer does on given row numbers, so the order of the entries there is part of
// each expectation. Tests that replace application-wide services put them back themselves.
class ScheduleViewerEntriesTest : public ScheduleViewerTest {
protected:
    void SetUp() override
    {
        ScheduleViewerTest::SetUp();
        Generate(SmallStation());
        Exec(
            "INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (9001, 'First'), (9002, 'Second'), (9003, 'Third')");
        // The two titles differ only in case, which lets the similar-title test show that case is
        // ignored.
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (9001, 'Same Title'), (9002, 'same title')");
        // Each pair of songs shares something different. 9001 and 9002 share artist 9002 and
        // category 1, 9002 and 9003 share artist 9003, and 9001 and 9003 share the title and type
        // 1. A second artist of 0 means there is none.
        Exec("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, ArtistNumber2, Category, Type) VALUES "
             "(9001, 9001, 9001, 9002, 1, 1), (9002, 9002, 9002, 9003, 1, 2), (9003, 9001, 9003, 0, 2, 1)");
        // The link has a song's title on purpose, so a title search that did not keep to songs
        // would select it.
        Exec("INSERT INTO Links (ItemNumber, ItemTitle) VALUES (9101, 'Same Title')");
        // The caller gets a plain pointer while the fixture's vector owns the window and keeps it
        // until TearDown.
        State().Windows.MakeItemHistoryWindow = [this] {
            histories.push_back(std::make_unique<HistoryStandIn>(historyLog));
            return histories.back().get();
        };
    }
    void TearDown() override
    {
        // The maker captures the fixture, so it is removed before the fixture goes. The windows
        // are destroyed before the base class tears down, because their destructors still use the
        // shared state.
        State().Windows.MakeItemHistoryWindow = nullptr;
        histories.clear();
        ScheduleViewerTest::TearDown();
    }
    static LogEntry Song(int32_t day, int hour, int32_t number, int16_t category = 1, int16_t type = 1)
    {
        // The last argument is seconds into the hour: a song of hour 7 starts at 07:01:00. Songs
        // of one hour share that time, so their order in the day comes from the list given to
        // WriteDay.
        LogEntry e = Entry(day, hour, kEntrySong, number, 60);
        e.Category = category;
        e.Type = type;
        return e;
    }
    // A day of one hour: 0 start, 1 song 9001, 2 song 9002, 3 song 9003, 4 link 9101, 5 cart 123,
    // 6 empty song slot, 7 song 9001 again, 8 empty slot, 9 hour start of the next hour.
    int32_t WriteKnownDay()
    {
        const int32_t day = FirstDay() + 10;
        // A cart entry has item number 0; its cart number is held as text, which is what the audio
        // and edit tests expect back as 123.
        LogEntry cart = Entry(day, 7, 2, 0, 300);
        cart.Text.Set("123");
        LogEntry slot = Entry(day, 7, kEntrySong, 0, 400);
        slot.SkipReasons = SkipReasons::ArtistTooRecent | SkipReasons::SameItemTooRecent;
        // An empty slot like the one above but with no skip reasons set, so opening it has nothing
        // to explain.
        LogEntry quiet = Entry(day, 7, kEntrySong, 0, 500);
        LogEntry link = Entry(day, 7, kEntryLink, 9101, 200);
        link.Category = 1;
        // The order here fixes the row numbers used throughout the tests. Song 9001 stands at rows
        // 1 and 7 so that searches for the same song have a second hit.
        WriteDay(day, {HourStart(day, 7, "CLK7"), Song(day, 7, 9001), Song(day, 7, 9002, 1, 2),
                       Song(day, 7, 9003, 2, 1), link, cart, slot, Song(day, 7, 9001), quiet, HourStart(day, 8)});
        return day;
    }

    // Declared before the windows that refer to it, so it is destroyed after them.
    QStringList historyLog;
    std::vector<std::unique_ptr<HistoryStandIn>> histories;
};

TEST_F(ScheduleViewerEntriesTest, AnEmptySlotIsExplainedByItsReasons)
{
    const int32_t day = WriteKnownDay();
    frmScheduleViewer& viewer = Open(day, 7);
    MakeCurrent(6);
    EXPECT_TRUE(viewer.EditItem());
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith("No item was able to be scheduled into this slot because:\n\n"))
        << boxes.first();
    // The middle of the message is taken from the function that words the reasons, so a change of
    // that wording does not break this test; only the text around it is fixed here.
    EXPECT_TRUE(boxes.first().contains(
        Sonavel_LogFiles::DescribeSkipReasons(SkipReasons::ArtistTooRecent | SkipReasons::SameItemTooRecent, 0)));
    EXPECT_TRUE(boxes.first().endsWith("It does not mean that all items had the same reasons for not scheduling in "
                                       "this slot."));
    // A slot without reasons, and rows with nothing to open, show nothing.
    for (int row : {8, 5, 9}) {
        // Row 8 is the empty slot without reasons, row 5 the cart, and row 9 an hour start that
        // names no clock.
        MakeCurrent(row);
        viewer.EditItem();
        EXPECT_EQ(Boxes(), QStringList()) << row;
    }
}

// A card window that records the item it was asked to show.
class CardStandIn : public QWidget, public iItemCard {
public:
    CardStandIn(QStringList& log, QString kind) : m_log(log), m_kind(std::move(kind)) {}
    // The kind is put in front of the number, so opening song 9001 logs "song 9001" and one log
    // can show the order in which different cards were opened.
    void DisplayDetails(int32_t ItemNumber) override { m_log << m_kind + QString::number(ItemNumber); }

private:
    QStringList& m_log;
    QString m_kind;
};

TEST_F(ScheduleViewerEntriesTest, RowsOpenTheirItems)
{
    QStringList opened;
    // The viewer gets its card windows from this table by name, so replacing the entry makes it
    // open the recorder in place of the real card.
    MainWindow::Services().WindowMakers[QStringLiteral("frmSong")] = [&opened] {
        return static_cast<QWidget*>(new CardStandIn(opened, QStringLiteral("song ")));
    };
    MainWindow::Services().WindowMakers[QStringLiteral("frmLink")] = [&opened] {
        return static_cast<QWidget*>(new CardStandIn(opened, QStringLiteral("link ")));
    };
    // The test keeps its own share of the adapter in order to read the calls made through the
    // playout system that wraps it.
    auto adapter = std::make_shared<TestPlayoutSystemClass>();
    State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(adapter);
    State().PrimaryAudioFlags = afSaveableAudio;
    const int32_t day = WriteKnownDay();
    frmScheduleViewer& viewer = Open(day, 7);
    struct Case {
        int row;
        QStringList cards;
        QStringList adapterCalls;
    } cases[] = {{1, {"song 9001"}, {}}, {4, {"link 9101"}, {}}, {5, {}, {"EditHardDiskItem(123)"}}, {8, {}, {}}};
    // Both logs are cleared for each row, so a card opened for a cart, or an adapter call made for
    // a song, shows up as a mismatch.
    for (const Case& c : cases) {
        opened.clear();
        adapter->Calls.clear();
        MakeCurrent(c.row);
        viewer.EditItem();
        EXPECT_EQ(opened, c.cards) << c.row;
        // Filtered because the adapter may record other calls that have nothing to do with opening
        // an item.
        EXPECT_EQ(adapter->Calls.filter("EditHardDiskItem"), c.adapterCalls) << c.row;
    }
    // The played list opens its rows the same way; Enter on the scheduled list too.
    QFile::copy(LocalDayPath(day), LocalDayPath(day, "PLY"));
    // Loaded again so that the played list picks up the PLY file just copied from the scheduled
    // day; its row 1 is therefore song 9001 as well.
    viewer.LoadDetails(day, 7);
    opened.clear();
    viewer.lvwPlayedLog->selectionModel()->setCurrentIndex(viewer.lvwPlayedLogModel->index(1, 0),
                                                           QItemSelectionModel::ClearAndSelect);
    viewer.OpenLogRow(viewer.lvwPlayedLog);
    MakeCurrent(4);
    viewer.lvwLog->setFocus();
    // No open call is made for the scheduled list: the key press alone has to bring up the link of
    // row 4.
    QTest::keyClick(viewer.lvwLog, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList({"song 9001", "link 9101"}));
    // Nothing in this test owns the cards, and they refer to the local log, so they are deleted
    // before it goes out of scope. The loop runs over a copy of the widget list, which deleting
    // does not disturb.
    for (QWidget* card : QApplication::topLevelWidgets())
        if (dynamic_cast<CardStandIn*>(card))
            delete card;
    // These makers also refer to the local log and must not stay in the shared table after the
    // test.
    MainWindow::Services().WindowMakers.erase(QStringLiteral("frmSong"));
    MainWindow::Services().WindowMakers.erase(QStringLiteral("frmLink"));
    State().PrimaryPlayoutSystem = nullptr;
    State().PrimaryAudioFlags = 0;
}

// The clock editors that are open, oldest first.
QList<frmClock*> ClockEditors()
{
    QList<frmClock*> editors;
    // Looks through widgets at any depth, so an editor placed inside another window is found too.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* editor = qobject_cast<frmClock*>(widget))
            editors << editor;
    std::sort(editors.begin(), editors.end());
    return editors;
}

TEST_F(ScheduleViewerEntriesTest, AnHourStartOpensItsClockInOneClockEditor)
{
    MainWindow::Services().WindowMakers[QStringLiteral("frmClock")] = [] {
        return static_cast<QWidget*>(frmClock::MakeNew());
    };
    // A clock of the station with entries, scheduled at 07:00; the 08:00 hour names no clock.
    const QStringList clocks =
        TableRows("SELECT Reference FROM Clocks WHERE EntryNumber > 0 GROUP BY Reference ORDER BY Reference");
    ASSERT_FALSE(clocks.isEmpty());
    const QString& clock = clocks.last();
    const ClockModel::StoredClock stored = ClockModel::ReadClock(*ProgramDatabase(), clock);
    ASSERT_TRUE(stored.HasHeader) << clock.toStdString();
    const int32_t day = FirstDay() + 10;
    // The clock name of the second hour is two blanks, which has to count as no clock.
    WriteDay(day, {HourStart(day, 7, clock), Song(day, 7, 9001), HourStart(day, 8, QStringLiteral("  "))});
    frmScheduleViewer& viewer = Open(day, 7);
    const QList<frmClock*> already = ClockEditors(); // left open by an earlier case

    // Opened: an editor on the hour's clock, shown and not modal.
    MakeCurrent(0);
    EXPECT_TRUE(viewer.EditItem());
    QList<frmClock*> after = ClockEditors();
    // What remains after taking away the editors that were open before is what this click opened.
    for (frmClock* editor : already)
        after.removeOne(editor);
    ASSERT_EQ(after.size(), 1);
    // The pointer turns null if the editor is deleted elsewhere, which the clean-up at the end
    // checks before using it.
    QPointer<frmClock> editor = after.first();
    EXPECT_EQ(editor->Clock().StoredReference(), clock);
    EXPECT_EQ(editor->txtReference->text(), clock);
    EXPECT_EQ(editor->Clock().Title(), stored.Title);
    EXPECT_EQ(editor->txtTitle->text(), stored.Title);
    int differing = 0;
    // Positions count from 1 and index the stored entries directly. Differences are added up so
    // that a clock loaded wrongly gives one failure and not one for each position.
    for (int position = 1; position <= ClockModel::kPositions; ++position)
        differing += editor->Clock().Entry(position) == stored.Entries[size_t(position)] ? 0 : 1;
    EXPECT_EQ(differing, 0) << "positions unlike the stored clock's";
    // Filling the fields from the stored clock must not count as an edit.
    EXPECT_FALSE(editor->Clock().Edited());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Opened again while that editor is open, and edited there: the same editor, as it stands
    // (no second editor whose later save would undo the first one's).
    editor->txtTitle->setText(QStringLiteral("Changed here"));
    MakeCurrent(0);
    EXPECT_TRUE(viewer.EditItem());
    // One more than at the start, as after the first click: the second click found the open editor
    // by its clock, and the changed title checked next shows that it was not loaded again.
    EXPECT_EQ(ClockEditors().size(), already.size() + 1);
    EXPECT_EQ(editor->txtTitle->text(), "Changed here");

    // An hour start without a clock opens none.
    MakeCurrent(2);
    viewer.EditItem();
    EXPECT_EQ(ClockEditors().size(), already.size() + 1);
    EXPECT_EQ(Boxes(), QStringList());
    if (editor) {
        // The title was changed above, so the editor holds unsaved work, which is given up before
        // the editor is deleted.
        editor->DropUnsavedWork();
        delete editor.data();
    }
    MainWindow::Services().WindowMakers.erase(QStringLiteral("frmClock"));
}

TEST_F(ScheduleViewerEntriesTest, TheStatusBarNamesTheNearestPlays)
{
    const int32_t day = WriteKnownDay();
    // Dates are counted in days with the time as a fraction, so 7/24 is seven o'clock and 60/86400
    // one minute.
    const double slot = day + 7.0 / 24 + 60.0 / 86400; // song 9001's first time
    // One play lies three days before the slot and one half a day after it. The number in the
    // status text is the smaller distance, hence 0.5.
    Exec("INSERT INTO SongHistory (ItemNumber, Scheduled, Reference) VALUES (9001, ?1, 1), (9001, ?2, 2)",
         {slot - 3, slot + 0.5});
    frmScheduleViewer& viewer = Open(day, 7);
    MakeCurrent(1);
    EXPECT_TRUE(viewer.StatusPanel1->text().startsWith("Nearest Plays : (0.5 day) ")) << viewer.StatusPanel1->text();
    // An hour start has no plays to name and shows its time in the hour instead, while the cart
    // checked next leaves the panel empty. Going through the rows in this order also shows that
    // the old text does not stay.
    MakeCurrent(0);
    EXPECT_TRUE(viewer.StatusPanel1->text().contains(" - Time in hour : ")) << viewer.StatusPanel1->text();
    MakeCurrent(5);
    EXPECT_EQ(viewer.StatusPanel1->text(), "");
}

// The history row that the slot's own scheduling wrote at its time is not one of its nearest
// plays: the text names the plays before and after it, or none when it has no other.
TEST_F(ScheduleViewerEntriesTest, TheNearestPlaysLeaveOutTheSlotsOwnPlay)
{
    const int32_t day = WriteKnownDay();
    const double slot = day + 7.0 / 24 + 60.0 / 86400; // song 9001's first time
    // Expected dates go through the same formatter as the program's, so the result does not depend
    // on the regional date format.
    const auto at = [](double when) { return vbrt::FormatDate(when, QStringLiteral("ddddd hh:nn")); };
    // With plays on both sides the text uses the plural and the distance of the nearer one: 3 days
    // before and 0.5 after gives 0.5. With one side it uses the singular and that play's own
    // distance.
    struct Case {
        const char* what;
        QVariantList plays;
        QString text;
    } cases[] = {
        {"its own play only", {slot}, ""},
        {"one before", {slot, slot - 2}, "Nearest Play : (2 days) " + at(slot - 2) + " "},
        {"one after", {slot, slot + 0.5}, "Nearest Play : (0.5 day) " + at(slot + 0.5) + " "},
        {"both sides",
         {slot - 3, slot, slot + 0.5},
         "Nearest Plays : (0.5 day) " + at(slot - 3) + " , " + at(slot + 0.5) + " "},
    };
    for (const Case& c : cases) {
        // Each case starts with no plays of the song, since those of the case before would count
        // as neighbours.
        Exec("DELETE FROM SongHistory WHERE ItemNumber = 9001");
        for (const QVariant& play : c.plays)
            Exec("INSERT INTO SongHistory (ItemNumber, Scheduled, Reference) VALUES (9001, ?1, 1)", {play});
        // Opened anew after the rows are written, so the text is not left over from the case
        // before.
        frmScheduleViewer& viewer = Open(day, 7);
        MakeCurrent(1);
        EXPECT_EQ(viewer.StatusPanel1->text(), c.text) << c.what;
    }
}

TEST_F(ScheduleViewerEntriesTest, SimilarRowsAreAddedToTheSelection)
{
    const int32_t day = WriteKnownDay();
    frmScheduleViewer& viewer = Open(day, 7);
    // The modes differ in what they do to rows already selected: mode 0 keeps the unlike link at
    // row 4, while mode 11 deselects song 9003 at row 3. Mode 51 leaves out row 4 even though that
    // link also has category 1.
    struct Case {
        int current;
        QList<int> before; // selected before, the current row among them
        int16_t mode;
        QList<int> after;
    } cases[] = {
        {1, {1}, 0, {1, 7}},        // the same song
        {1, {1, 4}, 0, {1, 4, 7}},  // what was selected stays
        {0, {0}, 5, {0, 9}},        // every hour start
        {1, {1}, 10, {1, 2, 3, 7}}, // the same title in any case, songs only
        {1, {1, 3}, 11, {1, 2, 7}}, // artists 9001/9002 shared; song 9003 (9003 alone) deselected
        {3, {3}, 11, {2, 3}},       // artist 9003
        {1, {1}, 51, {1, 2, 7}},    // category 1
        {1, {1}, 52, {1, 3, 7}},    // type 1
        {6, {6}, 10, {6, 8}},       // every empty song slot
        {1, {1, 4}, 1, {1, 4}},     // a separator's index changes nothing
    };
    for (const Case& c : cases) {
        // The search starts from the current row. The other rows are then added through the
        // selection model, which extends the selection without moving the current row.
        MakeCurrent(c.current);
        for (int r : c.before)
            if (r != c.current)
                window->lvwLog->selectionModel()->select(window->lvwLogModel->index(r, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        int16_t mode = c.mode;
        // True is also expected for mode 1, where nothing is selected or deselected.
        EXPECT_TRUE(viewer.HighlightSimilarItems(mode));
        EXPECT_EQ(SelectedRows(), c.after) << "mode " << c.mode << " on row " << c.current;
        EXPECT_EQ(CurrentRow(), c.current);
    }
}

TEST_F(ScheduleViewerEntriesTest, HistoriesAndAudioActOnTheScheduledRow)
{
    const int32_t day = WriteKnownDay();
    frmScheduleViewer& viewer = Open(day, 7);
    // The first number of a history request is its type: 0 for a song, 2 for an artist and 4 for a
    // link. Song 9001 has two artists and so asks for two artist histories, the first artist
    // first. The cart number 123 comes from the entry's text, as its item number is 0.
    struct Case {
        int row;
        QStringList itemHistory, artistHistory, audio;
    } cases[] = {
        {1, {"0 9001"}, {"2 9001", "2 9002"}, {}},
        {4, {"4 9101"}, {}, {}},
        {5, {}, {}, {"CueCartInFreePlayer 123 0"}},
        {6, {}, {}, {}},
        {0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        MakeCurrent(c.row);
        // Cleared before each command, so an artist request made by the item command would not be
        // counted for the other.
        historyLog.clear();
        viewer.ViewItemHistory();
        EXPECT_EQ(historyLog, c.itemHistory) << c.row;
        historyLog.clear();
        viewer.ViewArtistHistory();
        EXPECT_EQ(historyLog, c.artistHistory) << c.row;
        players->Calls.clear();
        viewer.PlayItemAudio();
        EXPECT_EQ(players->Calls, c.audio) << c.row;
    }
    // With the played tab shown the scheduled row still counts.
    QFile::copy(LocalDayPath(day), LocalDayPath(day, "PLY"));
    viewer.LoadDetails(day, 7);
    // Tab 1 shows the played log. The current row is set in the scheduled list, and the cart of
    // that row must be the one cued.
    viewer.tbsDisplayLog->setCurrentIndex(1);
    MakeCurrent(5);
    players->Calls.clear();
    viewer.PlayItemAudio();
    EXPECT_EQ(players->Calls, QStringList({"CueCartInFreePlayer 123 0"}));
}

TEST_F(ScheduleViewerEntriesTest, ThePopupMenuIsSetUpForTheRowsKind)
{
    const int32_t day = WriteKnownDay();
    frmScheduleViewer& viewer = Open(day, 7);
    // The test owns the menu and the viewer gets a plain pointer to it by name, as it would borrow
    // the main window's.
    auto menu = std::make_unique<QMenu>();
    QStringList names = {"mnuPopupSVEditItem",    "mnuPopupSVPlayItemAudio", "mnuPopupSVSimilar(0)",
                         "mnuPopupSVSimilar(5)",  "mnuPopupSVSimilar(10)",   "mnuPopupSVSimilar(11)",
                         "mnuPopupSVItemHistory", "mnuPopupSVArtistHistory", "mnuPopupSVDeleteItem",
                         "mnuPopupSVSwap"};
    for (const QString& name : names) {
        QAction* action = menu->addAction(name);
        // The actions are looked up by object name and not by their text, which the viewer changes
        // for the history item.
        action->setObjectName(name);
    }
    MainWindow::Services().PopupMenu = [&menu](const QString& name) {
        return name == "mnuPopupScheduleViewer" ? menu.get() : nullptr;
    };
    // Writes one digit for each action in the order of names, so a whole menu state compares as
    // one string.
    auto enabled = [&] {
        QString on;
        for (const QString& name : names)
            on += menu->findChild<QAction*>(name)->isEnabled() ? '1' : '0';
        return on;
    };
    // In the link row's "1111101000" the sixth digit, similar by artist, and the eighth, artist
    // history, are 0, while the seventh, item history, stays 1. The hour starts keep only the
    // fourth digit, which selects similar rows by mode 5. Rows other than songs read "&Link
    // History" even where that item is disabled.
    struct Case {
        int row;
        const char* on; // in the order of names
        const char* history;
    } cases[] = {
        {1, "1111111100", "&Song History"}, {4, "1111101000", "&Link History"}, {5, "1111000000", "&Link History"},
        {0, "0001000000", "&Link History"}, {9, "0001000000", "&Link History"},
    };
    for (const Case& c : cases) {
        MakeCurrent(c.row);
        viewer.lvwLog_PopupMenu(QPoint(0, 0), false);
        EXPECT_EQ(enabled(), c.on) << c.row;
        EXPECT_EQ(menu->findChild<QAction*>("mnuPopupSVItemHistory")->text(), c.history) << c.row;
        EXPECT_EQ(menu->defaultAction(), menu->findChild<QAction*>("mnuPopupSVEditItem"));
    }
    // The function refers to the local menu, so it is removed before the menu is destroyed.
    MainWindow::Services().PopupMenu = nullptr;
}

TEST_F(ScheduleViewerEntriesTest, TheDayPrintsHourByHour)
{
    const int32_t day = FirstDay() + 11;
    std::vector<LogEntry> entries;
    // Each hour has its own clock name, which is how the printed text shows which hours came out;
    // the songs are the same in each hour.
    for (int h = 5; h <= 8; ++h) {
        entries.push_back(HourStart(day, h, QStringLiteral("CLOCK%1").arg(h)));
        entries.push_back(Song(day, h, 9001));
        entries.push_back(Song(day, h, 9002));
        entries.push_back(Song(day, h, 9003));
    }
    WriteDay(day, entries);
    frmScheduleViewer& viewer = Open(day, 5);
    const QString pdf = testsupport::TestPath("day.pdf");
    printtest::UsePdfPrinter(ProgramPrinter(), pdf, 595, 842);

    struct Case {
        const char* range; // empty for the whole day
        QStringList printed, left;
    } cases[] = {
        {"", {"CLOCK5", "CLOCK6", "CLOCK7", "CLOCK8"}, {}},
        {"6-7", {"CLOCK6", "CLOCK7"}, {"CLOCK5", "CLOCK8"}},
    };
    for (const Case& c : cases) {
        // Without this a run that printed nothing would be judged by the file of the case before.
        QFile::remove(pdf);
        // PrintInfo waits in its dialog until that is closed, so the second function fills in and
        // confirms the dialog while the first is still running.
        testsupport::WithModal([&] { viewer.PrintInfo(); },
                               [&](QWidget* dialog) {
                                   // An empty range leaves the dialog as it opens, which must mean
                                   // the whole day.
                                   if (*c.range) {
                                       const QStringList hours = QString::fromLatin1(c.range).split('-');
                                       dialog->findChild<QRadioButton*>("optSVPrintHourRange")->click();
                                       dialog->findChild<QLineEdit*>("txtSVStartHour")->setText(hours.at(0));
                                       dialog->findChild<QLineEdit*>("txtSVEndHour")->setText(hours.at(1));
                                   }
                                   dialog->findChild<QPushButton*>("cmdOK")->click();
                               });
        EXPECT_EQ(Boxes(), QStringList({"Your Log has been printed on " + pdf})) << c.range;
        QProcess p;
        // The final dash sends the text to standard output, and -layout keeps the columns where
        // they stand on the page.
        p.start("pdftotext", {"-layout", pdf, "-"});
        ASSERT_TRUE(p.waitForFinished());
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // pdftotext ends each page with a form feed, so the empty piece after the last one is
        // dropped. Four printed hours give four pages, and the range 6-7 gives two.
        const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
        EXPECT_TRUE(text.contains("Scheduled Log")) << text;
        EXPECT_TRUE(text.contains("H/D")) << "the hidden reference column is printed";
        for (const QString& clock : c.printed)
            EXPECT_TRUE(text.contains(clock)) << c.range << clock.toStdString();
        for (const QString& clock : c.left)
            EXPECT_FALSE(text.contains(clock)) << c.range << clock.toStdString();
        EXPECT_EQ(pages.size(), c.printed.size()) << "each later hour on a new page\n" << text;
        // Printing a range must not leave the printed rows selected in the list.
        EXPECT_EQ(SelectedRows().size(), 1) << "only the current row stays selected";
    }
    // Both logs at once are refused.
    QFile::copy(LocalDayPath(day), LocalDayPath(day, "PLY"));
    viewer.LoadDetails(day, 5);
    viewer.tbsDisplayLog->setCurrentIndex(2);
    // Called without a helper for the dialog: the refusal has to come before the dialog opens, as
    // nothing here would close it.
    viewer.PrintInfo();
    EXPECT_EQ(Boxes(), QStringList({"You cannot print both the Schedule Log and the Played Log at the same time.\n\n"
                                    "Select either the Scheduled Tab or the Played Tab and then click Print again"}));
}

TEST_F(ScheduleViewerEntriesTest, DamagedDayFilesAreShownReadOnlyOrAsTheFileHasThem)
{
    const int32_t day = FirstDay() + 12;
    // Hour blocks out of order, an unknown kind and a time that is no number.
    LogEntry odd = Entry(day, 9, 150, 5);
    // A start time that is not a number, in an entry that is otherwise a normal song.
    LogEntry nan = Song(day, 9, 9001);
    nan.StartTime.seconds = std::numeric_limits<float>::quiet_NaN();
    // Here the hour itself is not a number, so this hour start cannot be placed by its hour.
    LogEntry badHour = HourStart(day, 0);
    badHour.Hour.seconds = std::numeric_limits<float>::quiet_NaN();
    // Hour 9 is written before hour 7, and the six records are whole, so the file can be read
    // although its content is odd.
    WriteDay(day, {HourStart(day, 9), odd, nan, HourStart(day, 7), Song(day, 7, 9002), badHour});
    const QByteArray before = GeneratedStationTest::Bytes(LocalDayPath(day));

    frmScheduleViewer& viewer = Open(day, 7);
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_FALSE(viewer.ScheduledLogReadOnly());
    // The rows keep the order of the file and are not sorted by time: 98 is an hour start, 7 a
    // song, and the unknown kind 150 is shown with its number.
    EXPECT_EQ(Column(colItemTypeNo), QStringList({"98", "150", "7", "98", "7", "98"}));
    EXPECT_EQ(Column(colTime).at(3), "07:00:00");
    // Hour 7 was asked for, yet the list stops at hour 9 in row 0, because that is the first hour
    // start not earlier than 7. The exact match in row 3 comes later in the file.
    EXPECT_EQ(CurrentRow(), 0) << "the first hour start at or after the hour, in file order";
    EXPECT_TRUE(Column(colTime).at(2).contains("--"));
    EXPECT_TRUE(Column(colTime).at(5).contains("--"));
    // Closed before the file is appended to, so that the next Open reads it afresh.
    viewer.CloseWindow();

    // A part record at the end: reported; the whole records shown, read-only.
    QFile file(LocalDayPath(day));
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Fewer bytes than one record, which leaves a part record at the end.
    file.write(QByteArray(100, 'x'));
    file.close();
    const QByteArray damaged = GeneratedStationTest::Bytes(LocalDayPath(day));
    frmScheduleViewer& again = Open(day, 7);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains("ends in a damaged entry")) << boxes.first();
    EXPECT_TRUE(again.ScheduledLogReadOnly());
    // The six whole records are shown and the part record gets no row.
    EXPECT_EQ(again.lvwLogModel->rowCount(), 6);
    again.CloseWindow();
    EXPECT_EQ(GeneratedStationTest::Bytes(LocalDayPath(day)), damaged) << "nothing written";
    (void)before;

    // A file held by a writer that needs it alone: reported, shown read-only when it can be read.
    RecordFile held;
    // The exclusive hold lasts until the end of the test, so the viewer's own open has to fail
    // with error 70.
    ASSERT_EQ(held.Open(Sonavel_LogFiles::GetLogFilePath(day, "LOG"), LogEntry::kSize, RecordSharing::Exclusive), 0);
    frmScheduleViewer& locked = Open(day, 7);
    const QStringList lockedBoxes = Boxes();
    ASSERT_EQ(lockedBoxes.size(), 1);
    EXPECT_TRUE(lockedBoxes.first().startsWith("The Scheduled Log for this day could not be opened (error 70"))
        << lockedBoxes.first();
    EXPECT_TRUE(locked.ScheduledLogReadOnly());
    // The viewer holds no file here but still stands on the requested day, so what it shows is
    // tied to the right date.
    EXPECT_FALSE(locked.ScheduledLogFile().IsOpen());
    EXPECT_EQ(locked.CurrentDate(), day);
}

} // namespace
