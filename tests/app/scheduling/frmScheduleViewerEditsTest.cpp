// Editing the Schedule Viewer's log by menu and by drag and drop on a generated day: the rows and
// the file after each edit (read back by the independent reader), the history rows by reference,
// the drops the list refuses or passes over, and every edit refused while a scheduling run holds
// the flag or the day is shown read-only.

#include "tests/app/scheduling/ScheduleViewerTestSupport.h"

#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/scheduling/DayLogEdit.h"
#include "platform/directory/Directory.h"
#include "platform/vbrt/Conversions.h"
#include "tests/support/SignedInDirectory.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QTimer>

using namespace viewertest;
using namespace ScheduleViewer;

namespace {

// Runs edits against a viewer opened on a freshly generated day and checks each result from three
// sides. RowEntries gives what the list shows, FileEntries what a separate reader finds in the day
// file, and HistoryOfReference what another process counts in the station database. SetUp signs in
// a directory before the window opens, because edits depend on the right it grants. Expected lists
// are built from the state before an edit, so the tests do not depend on which songs the generated
// day holds.
class ScheduleViewerEditsTest : public ScheduleViewerTest {
protected:
    void SetUp() override
    {
        ScheduleViewerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsupport::SignInDirectory(directory));
        GenerateScheduledDay();
        day = FirstDay();
        Open(day, kFirstHour);
        // Boxes() hands over the messages shown so far and empties the list. Calling it here drops
        // what opening the day reported, so a test's first check sees only the messages of its own
        // edit.
        Boxes();
    }
    void TearDown() override
    {
        // The window goes first, while the directory it may ask is still set. The pointer to the
        // directory is then cleared before the fixture's member is destroyed, which happens after
        // TearDown.
        delete window.data();
        Sonavel_FN::SetDirectory(nullptr);
        ScheduleViewerTest::TearDown();
    }

    // The kinds and item numbers of the day file as the independent reader sees them.
    QStringList FileEntries() const
    {
        // Entries are written as kind:number in file order, so song 7 reads "7:7". RowEntries uses
        // the same form, and one expected list can therefore check both the file and the rows.
        QStringList entries;
        for (const schedulecheck::DayRecord& r : schedulecheck::ReadDayFile(DayLog(day)))
            entries << QStringLiteral("%1:%2").arg(r.Kind).arg(r.Number);
        return entries;
    }
    QStringList RowEntries() const
    {
        // The kind comes from the text in the list and the number from the entry behind the row,
        // so a row whose text and entry have drifted apart does not match the expected list.
        QStringList entries;
        const QStringList kinds = Column(colItemTypeNo);
        for (int r = 0; r < kinds.size(); ++r) {
            LogEntry e;
            EXPECT_TRUE(window->EntryOfRow(window->lvwLog, r, e));
            entries << QStringLiteral("%1:%2").arg(kinds.at(r)).arg(e.Number);
        }
        return entries;
    }
    // The first song row of the hour after the first hour start at or after `from`.
    int SongRow(int from = 0) const
    {
        // Val reads a leading number and gives 0 for text without one, so a song row passes only
        // if its info text starts with a number above zero. The result is -1 when no row from the
        // given one on qualifies.
        for (int r = from; r < window->lvwLogModel->rowCount(); ++r)
            if (window->lvwLogModel->Row(r).Kind() == kEntrySong &&
                vbrt::Val(window->lvwLogModel->Row(r).Texts[colInfo]) > 0)
                return r;
        return -1;
    }
    int32_t ReferenceOfRow(int row) const
    {
        // The reference ties one entry of the day file to its history rows. Counting by it keeps
        // other plays of the same song out of the result.
        LogEntry e;
        EXPECT_TRUE(window->EntryOfRow(window->lvwLog, row, e));
        return e.EntryReference;
    }
    // The history rows of a reference in the five tables, as the sqlite3 tool reads the station's file.
    qint64 HistoryOfReference(int32_t reference) const
    {
        // Five subselects joined with plus signs make one statement, so the tool prints a single
        // total to parse.
        QStringList counts;
        for (const char* table :
             {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory", "LinkHistory"})
            counts << QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE Reference = %2)")
                          .arg(QLatin1String(table))
                          .arg(reference);
        QProcess tool;
        // A separate process sees committed data only, so an edit that left its transaction open
        // would show here as a history that did not change.
        tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), options.DatabasePath,
                                               QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + "))});
        EXPECT_TRUE(tool.waitForFinished(60000));
        // A failed tool prints no number and would be parsed as 0, which is just what the delete
        // test hopes to find. The exit code tells the two apart.
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed().toLongLong();
    }
    // A drop of the item onto the row from a source widget (null: another window's control).
    void Drop(const ItemDrag::Item& item, int row, QWidget* source) { window->lvwLog_DragDrop(item, source, row); }
    // The same as Qt delivers it to the list's viewport.
    void SendDrop(const ItemDrag::Item& item, int row)
    {
        // The events keep a plain pointer to this data and do not own it, so it has to live until
        // the drop has been delivered.
        std::unique_ptr<QMimeData> data(ItemDrag::ToMimeData(item));
        // visualRect answers in viewport coordinates, which the events sent to the viewport need.
        // The list then finds the row from the point by itself, unlike in Drop, where the row is
        // passed in.
        const QPoint at = window->lvwLog->visualRect(window->lvwLogModel->index(row, colTime)).center();
        // QApplication passes a drop on to the widget that accepted the enter before it, so the
        // drop below would reach nobody without this event.
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->lvwLog->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->lvwLog->viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());
    }

    VTDirectory::clsVTDirectoryLocal directory;
    int32_t day = 0;
};

TEST_F(ScheduleViewerEditsTest, DeleteFromTheMenuRemovesTheEntryItsRowAndItsHistory)
{
    const int row = SongRow();
    ASSERT_GT(row, 0);
    // Read before the delete, because the row that carries the reference is gone afterwards.
    const int32_t reference = ReferenceOfRow(row);
    // Rows must exist beforehand, otherwise the count of 0 after the delete would prove nothing.
    ASSERT_GT(HistoryOfReference(reference), 0);
    QStringList expected = RowEntries();
    expected.removeAt(row);
    MakeCurrent(row);
    EXPECT_TRUE(window->Deleteitem());
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_EQ(RowEntries(), expected);
    EXPECT_EQ(FileEntries(), expected);
    EXPECT_EQ(HistoryOfReference(reference), 0);
    EXPECT_TRUE(window->ScheduledLogFile().IsOpen()) << "the new file is held";
    // A second look at the held file from outside the viewer: staging a rewrite of the same day
    // gives error 70 while the viewer has the file open.
    Sonavel_LogFiles::DayLogRewrite rewrite(QStringLiteral("LOG"));
    EXPECT_EQ(rewrite.Stage(day), 70);
}

TEST_F(ScheduleViewerEditsTest, SwapFromTheMenuExchangesTwoEntries)
{
    const int first = SongRow();
    const int second = SongRow(first + 1);
    // This covers both searches. If the first finds nothing it returns -1, the second then starts
    // at row 0 and returns -1 too, and -1 is not greater than -1.
    ASSERT_GT(second, first);
    // Kinds and numbers are compared but not start times, so the test says nothing about how the
    // two entries' times change.
    QStringList expected = RowEntries();
    expected.swapItemsAt(first, second);
    MakeCurrent(first);
    // Passing false keeps the first row selected, so the swap finds two rows.
    MakeCurrent(second, false);
    EXPECT_TRUE(window->SwapItems());
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_EQ(RowEntries(), expected);
    EXPECT_EQ(FileEntries(), expected);
}

TEST_F(ScheduleViewerEditsTest, DropsInsertItemsAndMoveRows)
{
    const int target = SongRow();
    ASSERT_GT(target, 0);
    const QStringList before = RowEntries();

    // A song dropped from a results list goes in front of the target.
    SendDrop({QStringLiteral("lvwItems"), QStringLiteral("s7"), {}, {}, {}, {}, 0}, target);
    EXPECT_EQ(Boxes(), QStringList());
    QStringList expected = before;
    // The key "s7" becomes kind 7, a song, with number 7. It takes the target's place and the
    // former target moves to target + 1.
    expected.insert(target, QStringLiteral("7:7"));
    EXPECT_EQ(RowEntries(), expected);
    EXPECT_EQ(FileEntries(), expected);
    EXPECT_EQ(CurrentRow(), target);
    const int32_t reference = ReferenceOfRow(target);
    EXPECT_GT(HistoryOfReference(reference), 0) << "the inserted song's plays";

    // The row dragged two rows down.
    const std::optional<ItemDrag::Item> dragged = window->lvwLog_DragItem(target);
    ASSERT_TRUE(dragged);
    // The key counts rows from 1 while the model counts from 0, so row 4 is dragged as "i5".
    EXPECT_EQ(dragged->Key, QStringLiteral("i%1").arg(target + 1));
    EXPECT_EQ(dragged->ItemTypeNo, "7");
    // The list itself as the source makes this a move within the log and not an insertion.
    Drop(*dragged, target + 2, window->lvwLog);
    EXPECT_EQ(Boxes(), QStringList());
    // A row dragged down ends up on the row it was dropped on: A B C with A dropped on C becomes B
    // C A. An item inserted from outside goes in front of the target instead.
    expected.move(target, target + 2);
    EXPECT_EQ(RowEntries(), expected);
    EXPECT_EQ(FileEntries(), expected);

    // Drops that are refused or passed over change nothing.
    frmScheduleViewer other;
    // Taken after the two accepted edits. Comparing bytes also catches a rewrite that changes
    // something the kind:number lists leave out, such as a time.
    const QByteArray bytes = GeneratedStationTest::Bytes(DayLog(day));
    struct Case {
        const char* what;
        ItemDrag::Item item;
        QWidget* source;
        const char* box;
    } cases[] = {
        {"a song collection",
         {"treeItems", "t3", {}, {}, {}, {}, 0},
         nullptr,
         "You cannot drop a Song Collection into the Log"},
        {"a link collection",
         {"lvwItems", "m3", {}, {}, {}, {}, 0},
         nullptr,
         "You cannot drop a Link Collection into the Log"},
        {"a song that is no more", {"lvwItems", "s999999", {}, {}, {}, {}, 0}, nullptr, ""},
        {"an unknown key", {"lvwItems", "x5", {}, {}, {}, {}, 0}, nullptr, ""},
        {"nothing selected", {"lvwItems", "", {}, {}, {}, {}, 0}, nullptr, ""},
        {"an unknown source", {"grdSomething", "s7", {}, {}, {}, {}, 0}, nullptr, ""},
        {"a row of another viewer", *dragged, other.lvwLog, "You cannot move Log items from one Log Viewer to another"},
    };
    // An empty box text means that the drop passes without a message. The row of another viewer is
    // the very item moved above, so its refusal rests on the source widget alone.
    for (const Case& c : cases) {
        Drop(c.item, target, c.source);
        EXPECT_EQ(Boxes(), *c.box ? QStringList({QString::fromLatin1(c.box)}) : QStringList()) << c.what;
        EXPECT_EQ(GeneratedStationTest::Bytes(DayLog(day)), bytes) << c.what;
        EXPECT_EQ(RowEntries(), expected) << c.what;
    }
    // An hour start is locked: a drop onto it is refused, and it is not dragged.
    const int hourStart = RowOfKind(kEntryHourStart);
    // The same song was accepted on a song row earlier, so the refusal here comes from the row and
    // not from the item.
    Drop({QStringLiteral("lvwItems"), QStringLiteral("s7"), {}, {}, {}, {}, 0}, hourStart, nullptr);
    EXPECT_EQ(Boxes(), QStringList({Sonavel_LogFiles::kDropReconciledRefusal}));
    EXPECT_FALSE(window->lvwLog_DragItem(hourStart));
    EXPECT_EQ(GeneratedStationTest::Bytes(DayLog(day)), bytes);
}

TEST_F(ScheduleViewerEditsTest, ADragNearTheEdgesScrollsAndTheRowUnderItIsCurrent)
{
    std::unique_ptr<QMimeData> data(
        ItemDrag::ToMimeData({QStringLiteral("lvwItems"), QStringLiteral("s7"), {}, {}, {}, {}, 0}));
    QWidget* viewport = window->lvwLog->viewport();
    const int height = viewport->height();
    struct Case {
        const char* what;
        int y;
        bool scrolls;
        int direction;
    } cases[] = {
        {"at the top", 2, true, -1}, {"in the middle", height / 2, false, 0}, {"at the bottom", height - 3, true, 1}};
    // The list has to accept the enter before QApplication delivers the moves and the leave that
    // follow.
    QDragEnterEvent enter(QPoint(20, height / 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // The order of the cases matters: the middle one follows the top one, so it also shows that a
    // running scroll timer is stopped when the drag moves away from the edge.
    for (const Case& c : cases) {
        // Looked up before the move is sent, so a scroll set off by the move cannot change which
        // row the point stands for.
        const int under = window->lvwLog->indexAt(QPoint(20, c.y)).row();
        QDragMoveEvent move(QPoint(20, c.y), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        EXPECT_TRUE(move.isAccepted()) << c.what;
        EXPECT_EQ(window->tmrLogScroll->isActive(), c.scrolls) << c.what;
        // The direction counts only while the timer runs, so the 0 of the middle case is not
        // compared.
        if (c.scrolls) {
            EXPECT_EQ(window->ScrollDirection, c.direction) << c.what;
        }
        EXPECT_EQ(CurrentRow(), under) << c.what;
    }
    // The last case left the timer running at the bottom edge, so the leave has something to stop.
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
    EXPECT_FALSE(window->tmrLogScroll->isActive());
    // Another program's data is not taken.
    QMimeData foreign;
    // The text would be a valid song key, but it comes as plain text and not in the form
    // ToMimeData makes.
    foreign.setText("s7");
    QDragEnterEvent other(QPoint(20, height / 2), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &other);
    EXPECT_FALSE(other.isAccepted());
}

TEST_F(ScheduleViewerEditsTest, EditsAreRefusedWhileARunHoldsTheFlagOrTheDayIsReadOnly)
{
    const int row = SongRow();
    const QByteArray bytes = GeneratedStationTest::Bytes(DayLog(day));
    const qint64 histories = HistoryRows();
    // The four edits (delete, swap, insert, move) are kept as functions so that the same ones can
    // be tried under each kind of refusal. They reach the window through the fixture and so act on
    // whichever one was opened last.
    const std::function<void()> edits[] = {
        [&] {
            MakeCurrent(row);
            window->Deleteitem();
        },
        [&] {
            MakeCurrent(row);
            MakeCurrent(SongRow(row + 1), false);
            window->SwapItems();
        },
        [&] {
            Drop({QStringLiteral("lvwItems"), QStringLiteral("s7"), {}, {}, {}, {}, 0}, row, nullptr);
        },
        [&] { Drop(*window->lvwLog_DragItem(row), row + 2, window->lvwLog); },
    };
    {
        // The flag is held until the end of this block, so the tries after it run without it.
        SchedulingRunScope run;
        for (const auto& edit : edits) {
            edit();
            EXPECT_EQ(Boxes(), QStringList({CurrentActionWaitText()}));
        }
    }
    // Without the Schedule right.
    directory.Logout();
    for (const auto& edit : edits) {
        edit();
        const QStringList boxes = Boxes();
        // Some edits may give up silently without the right, so either no box or the one refusal
        // is accepted. The comparisons of file and history further down show that nothing was
        // changed.
        EXPECT_TRUE(boxes.isEmpty() || boxes == QStringList({Sonavel_LogFiles::kEditRightRefusal})) << boxes.join('|');
    }
    // Signed in again so that the refusals of the damaged day below come from its read-only state
    // and not from the missing right.
    ASSERT_EQ(directory.Login(VTDirectory::appSonavel, "Sonavel", true), 0);
    EXPECT_EQ(GeneratedStationTest::Bytes(DayLog(day)), bytes);
    EXPECT_EQ(HistoryRows(), histories);

    // A day that ends in a part record is shown read-only.
    window->CloseWindow();
    QFile file(LocalDayPath(day));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("part");
    file.close();
    // The baseline includes the four appended bytes, so a viewer that cut off or completed the
    // part record would fail the comparison at the end.
    const QByteArray damaged = GeneratedStationTest::Bytes(DayLog(day));
    Open(day, kFirstHour);
    Boxes();
    ASSERT_TRUE(window->ScheduledLogReadOnly());
    for (const auto& edit : {edits[0], edits[2]}) {
        edit();
        EXPECT_EQ(Boxes(), QStringList({"The Scheduled Log of this day is shown read-only and cannot be edited."}));
    }
    EXPECT_EQ(GeneratedStationTest::Bytes(DayLog(day)), damaged);
    EXPECT_EQ(HistoryRows(), histories);
}

} // namespace
