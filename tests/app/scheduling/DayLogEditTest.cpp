// The edits of a scheduled day's log on a generated station scheduled by the real scheduler: the
// day is held open as the schedule viewer holds it, each edit goes through the edit layer, and the
// outcome is read back with the independent checker's reader of the day file and with plain SQL on
// the history tables.

#include "tests/app/scheduling/DayLogFaultsTestSupport.h"
#include "tests/app/scheduling/GeneratedStationTestSupport.h"
#include "tests/support/StationSnapshot.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/scheduling/DayLogEdit.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/RecordFile.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/directory/Directory.h"
#include "tests/support/SignedInDirectory.h"

#include <QProcess>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <utility>

using namespace genstation;
using namespace Sonavel_LogFiles;

namespace {

// The order matters. RowsOf sorts its rows by a table's place in this list, and ExpectedSongRows
// builds its rows in the same order of song, title, artist and group, so moving a name here breaks
// the comparison of the two.
constexpr const char* kHistoryTables[] = {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory",
                                          "LinkHistory"};

// Public: the cases of a table reach the fixture through a reference.
class DayLogEditTest : public GeneratedStationTest {
public:
    void SetUp() override
    {
        GeneratedStationTest::SetUp();
        // A fatal failure inside a called function only leaves that function; this macro makes
        // SetUp stop as well. The sign-in is needed because an edit without the Schedule right is
        // refused.
        ASSERT_NO_FATAL_FAILURE(testsupport::SignInDirectory(directory));
        Generate(SmallStation());
        // The tests below pick their entries from hours 1, 2 and 3, so these have to be filled
        // before the day is read.
        ASSERT_TRUE(Schedule(day, 0, day, 3, 5)) << vbrt::Err().Description.toStdString();
        // The scheduler of the base fixture has done its work here. A test in this fixture that
        // wants to schedule again has to make one of its own.
        scheduler.reset();
        Hold();
    }
    void TearDown() override
    {
        // The handle on the day file is closed before the base clears away the station. The
        // program's pointer to the directory is reset too, as the directory is a member of this
        // fixture and dies with it.
        log.Close();
        Sonavel_FN::SetDirectory(nullptr);
        GeneratedStationTest::TearDown();
    }

    // Opens the day as the viewer holds it: read-write, shared, and reads what its rows show.
    void Hold()
    {
        // Closing first lets a test call this again when the handle is already open.
        log.Close();
        ASSERT_EQ(log.Open(GetLogFilePath(day, kLogKind), LogEntry::kSize, RecordSharing::Shared), 0);
        // Taken from the file through the same handle the edits will use. An edit compares these
        // rows with the file and refuses when they differ, so they must be read after the last
        // change made by anyone else.
        shown = ReadDayLogEntries(log).Entries;
        ASSERT_FALSE(shown.empty());
    }
    // Holds pointers to the fixture's handle and rows, not copies. An edit leaves shown as it was
    // and returns the new rows in its result, which is why the tests can compare the two
    // afterwards and must call Show before a further edit.
    DayLogEditTarget Target() { return DayLogEditTarget{day, &log, &shown}; }
    QString DayFile() const { return DayLog(day); }
    // After a successful edit the window shows what the edit gave back.
    void Show(const DayLogEditResult& result) { shown = result.Entries; }

    // The index of the n-th (from 0) entry of the kind in the hour that has a reference.
    std::optional<size_t> Find(int32_t kind, int hour, int n = 0) const
    {
        // An hour block carries its start in seconds, so hour 2 is found as 7200 / 3600.
        for (const HourBlock& block : IndexHours(shown)) {
            if (int(block.Hour.seconds / 3600) != hour)
                continue;
            // The count goes down in the last condition, so it is touched only by entries that fit
            // the kind and have a reference. With n = 2 the first two fits lower it to 0 and the
            // third is returned. Entries with reference 0 are passed over because the tests look
            // up history rows by reference.
            for (size_t i = block.First; i < block.End; ++i)
                if (shown[i].Kind == kind && shown[i].EntryReference != 0 && n-- == 0)
                    return i;
        }
        return std::nullopt;
    }

    // The history rows of a reference, table by table: "table|item|extra|category", as the sqlite3
    // tool reads them from the station's file.
    QStringList RowsOf(int32_t reference) const
    {
        // Each table's select carries its place in the list as a fifth column: selects is still
        // empty when the first text is built, so SongHistory gets 0, SongTitleHistory 1 and so on.
        // That column gives the joined result a fixed table order.
        QStringList selects;
        for (const char* table : kHistoryTables)
            selects << QStringLiteral("SELECT '%1', ItemNumber, ExtraInfo, Category, %2 FROM %1 WHERE Reference = %3")
                           .arg(QLatin1String(table))
                           .arg(selects.size())
                           .arg(reference);
        QProcess tool;
        // A separate read-only process sees what has been committed to the file, not what the
        // program's own connection may still have open in a transaction. The sort is by table
        // place, then item number, then extra information, and ExpectedSongRows has to follow it.
        tool.start(
            QStringLiteral("sqlite3"),
            {QStringLiteral("-readonly"), QStringLiteral("-separator"), QStringLiteral("|"), options.DatabasePath,
             QStringLiteral("SELECT * FROM (%1) ORDER BY 5, 2, 3").arg(selects.join(QStringLiteral(" UNION ALL ")))});
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        QStringList rows;
        // Cuts off the fifth column again, which was there only for sorting:
        // "SongHistory|12|0|3|0" becomes "SongHistory|12|0|3".
        for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            rows << line.section(QLatin1Char('|'), 0, 3);
        return rows;
    }
    // The times of the rows of a reference (every table).
    std::vector<double> TimesOf(int32_t reference) const
    {
        std::vector<double> times;
        for (const char* table : kHistoryTables) {
            // Reads through the program's own connection, unlike RowsOf. Parameters count from 1
            // and columns from 0.
            jet::Statement s = ProgramDatabase()->SVDatabase->Prepare(
                QStringLiteral("SELECT Scheduled FROM %1 WHERE Reference = ?").arg(QLatin1String(table)));
            s.Bind(1, qint64(reference));
            while (s.Step())
                times.push_back(s.Column(0).toDouble());
        }
        return times;
    }
    // The rows a song of the station should have for a reference, from its card and its artists'.
    QStringList ExpectedSongRows(int32_t song, int16_t category) const
    {
        // Song 12 with title 40 and artist 7 in group 3, scheduled in category 2, should give
        // "SongHistory|12|0|2", "SongTitleHistory|40|12|2", "ArtistHistory|7|12|2" and
        // "ArtistGroupHistory|3|7|2". The extra information of a title or artist row is thus the
        // song, and that of a group row is the artist.
        QStringList rows{QStringLiteral("SongHistory|%1|0|%2").arg(song).arg(category)};
        const QStringList card =
            TableRows(QStringLiteral("SELECT TitleNumber, ArtistNumber1, ArtistNumber2, ArtistNumber3 FROM Songs "
                                     "WHERE ItemNumber = %1")
                          .arg(song));
        // Reading with value() gives an empty text when the card or a field is missing, and that
        // converts to 0. A song without a card therefore leaves just the SongHistory row.
        const QStringList fields = card.value(0).split(QLatin1Char('|'));
        if (fields.value(0).toInt() != 0)
            rows << QStringLiteral("SongTitleHistory|%1|%2|%3").arg(fields.value(0)).arg(song).arg(category);
        QStringList artists, groups;
        for (int a = 1; a <= 3; ++a) {
            // A Null or zero artist field takes no row, and the groups of such a field are not
            // looked up either.
            const int artist = fields.value(a).toInt();
            if (artist <= 0)
                continue;
            artists << QStringLiteral("ArtistHistory|%1|%2|%3").arg(artist).arg(song).arg(category);
            const QStringList g = TableRows(QStringLiteral("SELECT ArtistGroupNumber1, ArtistGroupNumber2, "
                                                           "ArtistGroupNumber3, ArtistGroupNumber4, ArtistGroupNumber5 "
                                                           "FROM Artists WHERE ArtistNumber = %1")
                                                .arg(artist))
                                      .value(0)
                                      .split(QLatin1Char('|'));
            for (const QString& group : g)
                if (group.toInt() > 0)
                    groups << QStringLiteral("ArtistGroupHistory|%1|%2|%3").arg(group).arg(artist).arg(category);
        }
        // The numbers are compared as numbers, to match the order of the database; as text, artist
        // 10 would come before artist 9. The extra information needs no comparing here because it
        // is the same song in all of these rows.
        std::sort(artists.begin(), artists.end(), [](const QString& a, const QString& b) {
            return a.section('|', 1, 1).toInt() < b.section('|', 1, 1).toInt();
        });
        // Two artists of a song can be in the same group, so rows with equal group numbers are put
        // in order by artist, the extra information.
        std::sort(groups.begin(), groups.end(), [](const QString& a, const QString& b) {
            return std::pair(a.section('|', 1, 1).toInt(), a.section('|', 2, 2).toInt()) <
                   std::pair(b.section('|', 1, 1).toInt(), b.section('|', 2, 2).toInt());
        });
        return rows + artists + groups;
    }

    // A song with an artist in a group.
    static int32_t SongWithGroups()
    {
        // The smallest number makes the choice repeatable. An artist counts when the first group
        // column is filled; groups that stand only in the later columns are not seen.
        return int32_t(Count("SELECT MIN(s.ItemNumber) FROM Songs s JOIN Artists a ON a.ArtistNumber IN "
                             "(s.ArtistNumber1, s.ArtistNumber2, s.ArtistNumber3) WHERE a.ArtistGroupNumber1 > 0"));
    }

    // The day as a whole, for "nothing changed": the day file's bytes and every history row, the
    // reference counter and the schedule history.
    struct Everything {
        QByteArray bytes;
        QStringList rows;
        // Compares the rows as an ordered list, so the queries in Take need a fixed order, or two
        // equal states could look different.
        bool operator==(const Everything&) const = default;
    };
    Everything Take() const
    {
        Everything e{Bytes(DayLog(day)), {}};
        for (const char* table : kHistoryTables)
            e.rows << TableRows(QStringLiteral("SELECT '%1', ItemNumber, Scheduled, Reference, Category, ExtraInfo "
                                               "FROM %1 ORDER BY Reference, ItemNumber, Scheduled")
                                    .arg(QLatin1String(table)));
        // These settings include Schedule.LastEntryReference, so an edit that fails but uses up a
        // reference number shows up as a change.
        e.rows << TableRows("SELECT Item, Value FROM Settings WHERE Item LIKE 'Schedule.%' ORDER BY Item");
        e.rows << TableRows("SELECT Week, Scheduled FROM ScheduleHistory ORDER BY Week");
        return e;
    }

    // The window's handle is open, holds the shared lock (a second shared open gets in, an
    // exclusive one does not) and reads what the day file holds.
    void ExpectHeldShared()
    {
        ASSERT_TRUE(log.IsOpen());
        RecordFile other;
        // Error 70 is what an exclusive open gets while the window's shared handle is there. A 0
        // here would mean that an edit gave up the lock and did not take it back.
        EXPECT_EQ(other.Open(GetLogFilePath(day, kLogKind), LogEntry::kSize, RecordSharing::Exclusive), 70);
        EXPECT_EQ(other.Open(GetLogFilePath(day, kLogKind), LogEntry::kSize, RecordSharing::Shared, true), 0);
        // Released at once, because a second holder of the day makes the next edit be refused.
        other.Close();
        // Compares what the open handle reads with the file found by its path. If an edit puts a
        // new file in place and the handle stays on the old one, the two differ here.
        EXPECT_EQ(log.ReadAllRecords(), Bytes(DayLog(day)));
    }

    // Each entry of the hour starts where the one before it ends, in the day file as the
    // independent reader reads it; the entries' lengths are those of the edit's result.
    void ExpectTimed(const DayLogEditResult& result, int hour) const
    {
        const std::vector<schedulecheck::DayRecord> records = schedulecheck::ReadDayFile(DayLog(day));
        // The loop below uses one index for both lists, so their lengths must agree before it
        // starts.
        ASSERT_EQ(records.size(), result.Entries.size());
        for (const HourBlock& block : result.Blocks) {
            if (int(block.Hour.seconds / 3600) != hour)
                continue;
            // Lengths of 180.5, 0 and 200 seconds in hour 1 should start at 3600, 3780.5 and
            // 3780.5, and an entry after them at 3980.5. The first entry of the block is the Hour
            // Start itself, so the loop begins one after it.
            double clock = block.Hour.seconds;
            for (size_t i = block.First + 1; i < block.End; ++i) {
                // An Hour End is left out: its start is not checked against the running clock and
                // its length is not added.
                if (result.Entries[i].Kind == kEntryHourEnd)
                    continue;
                EXPECT_NEAR(records[i].StartSeconds, clock, 0.01)
                    << "entry " << i << " kind " << result.Entries[i].Kind << " length " << result.Entries[i].Length
                    << " prev " << result.Entries[i - 1].Kind << " " << result.Entries[i - 1].Length;
                EXPECT_EQ(records[i].HourSeconds, block.Hour.seconds) << "entry " << i;
                // An entry of zero or negative length takes no time, so the one after it is
                // expected at the same second.
                if (result.Entries[i].Length > 0)
                    clock += result.Entries[i].Length;
            }
        }
    }
    // Every history row of the entry's reference stands at the entry's start time.
    void ExpectRowsAtStart(const LogEntry& e) const
    {
        const double at = GeneralFunctions::DayTimeToDate(e.StartTime);
        const std::vector<double> times = TimesOf(e.EntryReference);
        // Without this check a reference that has no rows at all would pass, as the loop would
        // have nothing to compare.
        EXPECT_FALSE(times.empty()) << "reference " << e.EntryReference;
        // The values are dates counted in days, so the tolerance of 0.000001 is about 0.09
        // seconds.
        for (const double t : times)
            EXPECT_NEAR(t, at, 1e-6) << "reference " << e.EntryReference;
    }

    size_t IndexOfReference(const std::vector<LogEntry>& entries, int32_t reference) const
    {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].EntryReference == reference)
                return i;
        return entries.size();
    }

    VTDirectory::clsVTDirectoryLocal directory;
    const int32_t day = FirstDay();
    RecordFile log;
    // The rows as the window last showed them. Hold and Show replace them; the edits themselves do
    // not.
    std::vector<LogEntry> shown;
};

TEST_F(DayLogEditTest, DeletingASongTakesItsRowsFromEveryTableAndRetimesItsHour)
{
    // A song whose artist is in a group.
    std::optional<size_t> at;
    // Goes through the songs of hour 1 until one is expected to have a group row, or until Find
    // has no more to give. The category passed is 0 because just the table name in the rows
    // matters here.
    for (int n = 0; !at && Find(kEntrySong, 1, n); ++n)
        if (ExpectedSongRows(int32_t(shown[*Find(kEntrySong, 1, n)].Number), 0).join(' ').contains("ArtistGroup"))
            at = Find(kEntrySong, 1, n);
    ASSERT_TRUE(at) << "no song of hour 1 has an artist in a group";
    // The entry and its neighbour are copied before the edit, to have their references and times
    // to compare with afterwards.
    const LogEntry gone = shown[*at];
    const LogEntry next = shown[*at + 1];
    const QStringList rows = RowsOf(gone.EntryReference);
    // Shows that the rows were all there before the deletion. Without it, the empty result further
    // down could also come from a song that had no rows to begin with.
    ASSERT_EQ(rows, ExpectedSongRows(int32_t(gone.Number), gone.Category));

    DayLogEditTarget target = Target();
    const DayLogEditResult result = DeleteLogEntry(target, *at);
    ASSERT_TRUE(result.Changed) << result.Message.toStdString();
    EXPECT_EQ(result.Error, 0);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join('\n').toStdString();

    EXPECT_TRUE(RowsOf(gone.EntryReference).isEmpty());
    ASSERT_EQ(result.Entries.size(), shown.size() - 1);
    // The entry after the deleted one moves up into its place and takes over its start time.
    EXPECT_EQ(result.Entries[*at].EntryReference, next.EntryReference);
    EXPECT_FLOAT_EQ(result.Entries[*at].StartTime.seconds, gone.StartTime.seconds);
    // The current row stays at the same index, which now holds the entry that followed.
    EXPECT_EQ(result.Current, *at);
    ExpectTimed(result, 1);
    // Checks that the following song's history rows were moved along with its new start time, not
    // just the entry in the day file.
    ExpectRowsAtStart(result.Entries[*at]);
    ExpectHeldShared();
}

TEST_F(DayLogEditTest, InsertingWritesTheRowsOfTheDroppedItemUnderANewReference)
{
    struct Case {
        const char* name;
        DropItem drop;
        int32_t kind;
    };
    const int32_t song = SongWithGroups();
    ASSERT_GT(song, 0);
    const int32_t link = int32_t(Count("SELECT MIN(ItemNumber) FROM Links"));
    // The three kinds differ in what they leave in the history: a song has rows in several tables,
    // a link has one row, and an audio reference that no station item carries becomes an entry of
    // kind 2 without any.
    const Case cases[] = {
        {"song", {DropItem::Kind::Song, song, {}}, kEntrySong},
        {"link", {DropItem::Kind::Link, link, {}}, kEntryLink},
        {"cart", {DropItem::Kind::AudioReference, 0, QStringLiteral("NOT-A-STATION-ITEM")}, 2},
    };
    // Each round edits the day as the one before left it, through the Show at its end. The target
    // of the second and third round is therefore the song dropped in the first, which was put in
    // front of the hour's earlier first song.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<LogEntry> entry = BuildDropEntry(c.drop);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->Kind, c.kind);
        const std::optional<size_t> at = Find(kEntrySong, 2);
        ASSERT_TRUE(at);
        const LogEntry target = shown[*at];
        // Read again in each round because each insert takes one number: if the last was 120, the
        // new entry gets 121 and the setting must then say 121.
        const qint64 last = Count("SELECT Value FROM Settings WHERE Item = 'Schedule.LastEntryReference'");

        DayLogEditTarget t = Target();
        const DayLogEditResult result = InsertLogEntry(t, *at, *entry);
        ASSERT_TRUE(result.Changed) << result.Message.toStdString();
        ASSERT_EQ(result.Entries.size(), shown.size() + 1);
        const LogEntry& added = result.Entries[*at];
        EXPECT_EQ(added.Kind, c.kind);
        EXPECT_EQ(added.EntryReference, int32_t(last + 1));
        EXPECT_EQ(Count("SELECT Value FROM Settings WHERE Item = 'Schedule.LastEntryReference'"), last + 1);
        EXPECT_FLOAT_EQ(added.StartTime.seconds, target.StartTime.seconds);
        // A dropped item goes in front of the entry it is dropped on, so the target is found one
        // place further down and the current row is the new entry.
        EXPECT_EQ(result.Entries[*at + 1].EntryReference, target.EntryReference);
        EXPECT_EQ(result.Current, *at);
        ExpectTimed(result, 2);
        ExpectRowsAtStart(result.Entries[*at + 1]);
        if (c.kind == kEntrySong) {
            EXPECT_EQ(RowsOf(added.EntryReference), ExpectedSongRows(song, added.Category));
            ExpectRowsAtStart(added);
        } else if (c.kind == kEntryLink) {
            EXPECT_EQ(RowsOf(added.EntryReference),
                      QStringList{QStringLiteral("LinkHistory|%1|0|%2").arg(link).arg(added.Category)});
            ExpectRowsAtStart(added);
        } else {
            // The check of the row times is left out for this kind, since it fails when a
            // reference has no rows.
            EXPECT_TRUE(RowsOf(added.EntryReference).isEmpty());
            EXPECT_EQ(added.Text.Trimmed(), QStringLiteral("NOT-A-STATION-ITEM"));
        }
        ExpectHeldShared();
        Show(result);
    }
}

TEST_F(DayLogEditTest, ADropOfAnItemThatIsNotThereBuildsNoEntry)
{
    // An unknown number, zero and a negative number all have to give an empty optional, so code
    // that takes a drop has to test the result before using it.
    EXPECT_FALSE(BuildDropEntry({DropItem::Kind::Song, 999999, {}}));
    EXPECT_FALSE(BuildDropEntry({DropItem::Kind::Link, 0, {}}));
    EXPECT_FALSE(BuildDropEntry({DropItem::Kind::Song, -3, {}}));
    // An audio reference that a song carries counts as that song.
    const QString reference =
        TableRows("SELECT HDReference FROM Songs WHERE HDReference <> '' ORDER BY ItemNumber").value(0);
    // The station must have a song with an audio reference, or the rest of the test would prove
    // nothing.
    ASSERT_FALSE(reference.isEmpty());
    const std::optional<LogEntry> entry = BuildDropEntry({DropItem::Kind::AudioReference, 0, reference});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Kind, kEntrySong);
    // Both sides are trimmed, so padding in the entry's text or in the card does not count as a
    // difference.
    EXPECT_EQ(entry->Text.Trimmed(), reference.trimmed());
}

// A playout system that knows one audio item.
class OneAudioItem : public iPlayoutSystem {
public:
    std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& HDRef, enHDItemType, bool) override
    {
        // Any other reference gives a null pointer, which stands for an item the playout system
        // does not know.
        if (HDRef != QStringLiteral("CART-7"))
            return nullptr;
        auto item = std::make_shared<clsHardDiskItem>();
        // The extro and the end of the audio differ on purpose in value: an entry length of 42.5
        // shows that the extro was used, 50.2 would show the end.
        item->Extro = 42.5f;
        item->AudioEnd = 50.2f;
        return item;
    }
};

TEST_F(DayLogEditTest, ADroppedAudioItemIsACartWithTheExtroThePlayoutSystemGives)
{
    struct Case {
        const char* name;
        const char* reference;
        int32_t flags;
        float extro;
    };
    // The length is filled in when the audio is flagged as readable and the playout system knows
    // the item; if either is missing, the length stays 0. In all four cases, even with an empty
    // reference, a cart is still built.
    const Case cases[] = {
        {"readable and known", "CART-7", afReadableAudio, 42.5f},
        {"not readable", "CART-7", 0, 0},
        {"readable, unknown", "CART-8", afReadableAudio, 0},
        {"empty reference", "", afReadableAudio, 0},
    };
    State().PrimaryPlayoutSystem = std::make_shared<OneAudioItem>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State().PrimaryAudioFlags = c.flags;
        const std::optional<LogEntry> entry =
            BuildDropEntry({DropItem::Kind::AudioReference, 0, QString::fromLatin1(c.reference)});
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->Kind, 2);
        EXPECT_EQ(entry->Number, 0);
        EXPECT_FLOAT_EQ(entry->Length, c.extro);
        EXPECT_EQ(entry->EndingType, 0);
        EXPECT_EQ(entry->Text.Trimmed(), QString::fromLatin1(c.reference));
    }
    // The state belongs to the whole program, so the playout system and flags set here would
    // otherwise reach the tests that run later in the same process.
    State().PrimaryPlayoutSystem.reset();
    State().PrimaryAudioFlags = 0;
}

TEST_F(DayLogEditTest, TheRowsMarksAreThoseOfTheDayAfterTheEdit)
{
    // Both ends of the range are 3 * 3600 = 10800 seconds, so hour 3 alone is marked. It lies
    // outside the move from hour 1 to hour 2, which would be refused if either of those were
    // marked.
    ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory(GeneralFunctions::MakeDayTime(day, 3 * 3600.0f),
                                                GeneralFunctions::MakeDayTime(day, 3 * 3600.0f), AllHours(), 1, 8));
    const std::optional<size_t> from = Find(kEntrySong, 1);
    const std::optional<size_t> to = Find(kEntrySong, 2, 1);
    ASSERT_TRUE(from && to);
    DayLogEditTarget target = Target();
    const DayLogEditResult result = MoveLogEntry(target, *from, *to);
    ASSERT_TRUE(result.Changed) << result.Message.toStdString();
    ASSERT_EQ(result.Locked.size(), result.Entries.size());
    // An Hour Start is locked in all hours, and in the marked hour 3 all entries are. The move
    // takes an entry out of hour 1, so the Hour Start of hour 2 stands one place higher
    // afterwards; marks kept from before the edit would be wrong there.
    for (const HourBlock& block : result.Blocks)
        for (size_t i = block.First; i < block.End; ++i)
            EXPECT_EQ(result.Locked[i], i == block.First || int(block.Hour.seconds / 3600) == 3) << "entry " << i;
}

TEST_F(DayLogEditTest, SwappingAcrossHoursMovesEachEntrysRowsToItsNewTime)
{
    const std::optional<size_t> a = Find(kEntrySong, 1, 1);
    const std::optional<size_t> b = Find(kEntrySong, 2, 2);
    ASSERT_TRUE(a && b);
    const LogEntry first = shown[*a];
    const LogEntry second = shown[*b];

    DayLogEditTarget target = Target();
    // The later entry is given first, so the swap is also shown to work when the positions do not
    // come in rising order.
    const DayLogEditResult result = SwapLogEntries(target, *b, *a);
    ASSERT_TRUE(result.Changed) << result.Message.toStdString();
    ASSERT_EQ(result.Entries.size(), shown.size());
    EXPECT_EQ(result.Entries[*a].EntryReference, second.EntryReference);
    EXPECT_EQ(result.Entries[*b].EntryReference, first.EntryReference);
    // An entry takes on the hour of its new place. If it kept the old one, the day would hold an
    // entry that claims to belong to another hour.
    EXPECT_EQ(int(result.Entries[*a].Hour.seconds / 3600), 1);
    EXPECT_EQ(int(result.Entries[*b].Hour.seconds / 3600), 2);
    ExpectTimed(result, 1);
    ExpectTimed(result, 2);
    ExpectRowsAtStart(result.Entries[*a]);
    ExpectRowsAtStart(result.Entries[*b]);
    // The rows keep their item, extra information and category under the same reference; only
    // their time has changed.
    EXPECT_EQ(RowsOf(first.EntryReference), ExpectedSongRows(int32_t(first.Number), first.Category));
    ExpectHeldShared();
}

TEST_F(DayLogEditTest, MovingShiftsTheEntriesBetweenAndRetimesTheHoursItCrosses)
{
    struct Case {
        const char* name;
        int fromHour, fromNth, toHour, toNth;
    };
    // The rounds build on each other through the Show at the end. The last one moves an entry onto
    // its own place, which still counts as a successful edit and has to leave the order alone.
    const Case cases[] = {
        {"down within an hour", 1, 0, 1, 3},
        {"up into the hour before", 3, 2, 2, 1},
        {"onto itself", 2, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<size_t> from = Find(kEntrySong, c.fromHour, c.fromNth);
        const std::optional<size_t> to = Find(kEntrySong, c.toHour, c.toNth);
        ASSERT_TRUE(from && to);
        const LogEntry moving = shown[*from];
        const std::vector<LogEntry> before = shown;

        DayLogEditTarget target = Target();
        const DayLogEditResult result = MoveLogEntry(target, *from, *to);
        ASSERT_TRUE(result.Changed) << result.Message.toStdString();
        ASSERT_EQ(result.Entries.size(), before.size());
        EXPECT_EQ(result.Entries[*to].EntryReference, moving.EntryReference);
        EXPECT_EQ(result.Current, *to);
        // The entries between shift one place towards where the moved one was.
        const size_t low = std::min(*from, *to), high = std::max(*from, *to);
        for (size_t i = low; i <= high; ++i) {
            if (i == *to)
                continue;
            // Moving from 10 to 13 leaves the earlier 11, 12, 13 at 10, 11, 12, so an entry came
            // from one place further down. Moving from 20 to 15 leaves the earlier 15 to 19 at 16
            // to 20, so it came from one place further up.
            const size_t was = *from < *to ? i + 1 : i - 1;
            EXPECT_EQ(result.Entries[i].EntryReference, before[was].EntryReference) << "entry " << i;
        }
        EXPECT_EQ(int(result.Entries[*to].Hour.seconds / 3600), c.toHour);
        // Both hours are checked after a move between hours: the one that lost the entry closes
        // the gap, and the one that got it makes room.
        for (int h = std::min(c.fromHour, c.toHour); h <= std::max(c.fromHour, c.toHour); ++h)
            ExpectTimed(result, h);
        ExpectRowsAtStart(result.Entries[*to]);
        EXPECT_EQ(result.Locked.size(), result.Entries.size());
        ExpectHeldShared();
        Show(result);
    }
}

TEST_F(DayLogEditTest, RefusedEditsChangeNothing)
{
    // The steps of a case run in the order before, edit, after. They take the fixture as a
    // parameter, so that a step works on the rows and the handle as they are when it runs.
    struct Case {
        const char* name;
        std::function<void(DayLogEditTest&)> before;
        std::function<DayLogEditResult(DayLogEditTest&)> edit;
        QString box; // the one box shown (empty: none)
        std::function<void(DayLogEditTest&)> after = nullptr;
    };
    const auto song = [](DayLogEditTest& t, int hour, int n = 0) { return *t.Find(kEntrySong, hour, n); };
    // The first entry of a block is its Hour Start, so the block's start index is the position
    // wanted.
    const auto hourStart = [](DayLogEditTest& t, int hour) {
        for (const HourBlock& block : IndexHours(t.shown))
            if (int(block.Hour.seconds / 3600) == hour)
                return block.First;
        return size_t(0);
    };
    // Returns a step for the given hour, so a table entry can simply say reconcile(2). The step
    // marks that one hour in the schedule history.
    const auto reconcile = [](int hour) {
        return [hour](DayLogEditTest& t) {
            ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory(GeneralFunctions::MakeDayTime(t.day, float(hour * 3600)),
                                                        GeneralFunctions::MakeDayTime(t.day, float(hour * 3600)),
                                                        AllHours(), 1, 8));
        };
    };
    // Takes the mark back by giving the same call its last two numbers the other way round.
    // Without it the mark would stay, and the later cases would be refused for the wrong reason.
    const auto unreconcile = [](int hour) {
        return [hour](DayLogEditTest& t) {
            Sonavel_FN::MarkScheduleHistory(GeneralFunctions::MakeDayTime(t.day, float(hour * 3600)),
                                            GeneralFunctions::MakeDayTime(t.day, float(hour * 3600)), AllHours(), 8, 1);
        };
    };
    const auto dropped = [](DayLogEditTest& t, size_t at) {
        DayLogEditTarget target = t.Target();
        const int32_t number = int32_t(Count("SELECT MIN(ItemNumber) FROM Songs"));
        return InsertLogEntry(target, at, *BuildDropEntry({DropItem::Kind::Song, number, {}}));
    };
    // The message has to name the day file, so the expected text is put together with its path.
    const QString held = QString::fromLatin1(kEditHeldContext) + GetLogFilePath(day, kLogKind);
    // Shared by the two steps of the last case: the first opens the handle and the second closes
    // it, so it has to live on while the edit runs in between.
    auto secondHolder = std::make_shared<RecordFile>();
    const Case cases[] = {
        {"while a run is active", [](DayLogEditTest&) { State().SchedulingRunActive = true; },
         [&](DayLogEditTest& t) {
             DayLogEditTarget target = t.Target();
             return DeleteLogEntry(target, song(t, 1));
         },
         QStringLiteral("You must wait until the current action has finished"),
         [](DayLogEditTest&) { State().SchedulingRunActive = false; }},
        {"without the Schedule right", [](DayLogEditTest& t) { t.directory.Logout(); },
         [&](DayLogEditTest& t) {
             DayLogEditTarget target = t.Target();
             return MoveLogEntry(target, song(t, 1), song(t, 2));
         },
         QString::fromLatin1(kEditRightRefusal),
         [](DayLogEditTest& t) { ASSERT_EQ(t.directory.Login(VTDirectory::appSonavel, "Sonavel", true), 0); }},
        {"deleting an Hour Start", nullptr,
         [&](DayLogEditTest& t) {
             DayLogEditTarget target = t.Target();
             return DeleteLogEntry(target, hourStart(t, 2));
         },
         QString::fromLatin1(kDeleteHourStartRefusal)},
        {"deleting in a reconciled hour", reconcile(1),
         [&](DayLogEditTest& t) {
             DayLogEditTarget target = t.Target();
             return DeleteLogEntry(target, song(t, 1));
         },
         QString::fromLatin1(kDeleteReconciledRefusal), unreconcile(1)},
        {"dropping into a reconciled hour", reconcile(2), [&](DayLogEditTest& t) { return dropped(t, song(t, 2)); },
         QString::fromLatin1(kDropReconciledRefusal), unreconcile(2)},
        {"dropping on an Hour Start", nullptr, [&](DayLogEditTest& t) { return dropped(t, hourStart(t, 2)); },
         QString::fromLatin1(kDropReconciledRefusal)},
        {"moving out of a reconciled hour", reconcile(1),
         [&](DayLogEditTest& t) {
             DayLogEditTarget target = t.Target();
             return MoveLogEntry(target, song(t, 1), song(t, 2));
         },
         QString::fromLatin1(kDragReconciledRefusal), unreconcile(1)},
        {"moving into a reconciled hour", reconcile(2),
         [&](DayLogEditTest& t) {
             DayLogEditTarget target = t.Target();
             return MoveLogEntry(target, song(t, 1), song(t, 2));
         },
         QString::fromLatin1(kDropReconciledRefusal), unreconcile(2)},
        {"swapping with a reconciled hour", reconcile(3),
         [&](DayLogEditTest& t) {
             DayLogEditTarget target = t.Target();
             return SwapLogEntries(target, song(t, 1), song(t, 3));
         },
         QString::fromLatin1(kSwapReconciledRefusal), unreconcile(3)},
        {"swapping with an Hour Start", nullptr,
         [&](DayLogEditTest& t) {
             DayLogEditTarget target = t.Target();
             return SwapLogEntries(target, song(t, 1), hourStart(t, 2));
         },
         QString()},
        {"rows that are not the file's", nullptr,
         [&](DayLogEditTest& t) {
             // Changes the item number of one row in a copy, so the window seems to show something
             // the file does not hold. The edit must notice this and refuse without a message box.
             std::vector<LogEntry> stale = t.shown;
             stale[song(t, 1)].Number += 1;
             DayLogEditTarget target{t.day, &t.log, &stale};
             return DeleteLogEntry(target, song(t, 1));
         },
         QString()},
        {"a day file that ends in a part record",
         [](DayLogEditTest& t) {
             // Ten extra bytes make the file's size no longer a whole number of records. The step
             // afterwards cuts the same ten bytes off, which gives the next case a readable day
             // again.
             QFile file(t.DayFile());
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write(QByteArray(10, 'x'));
         },
         [&](DayLogEditTest& t) {
             DayLogEditTarget target = t.Target();
             return DeleteLogEntry(target, song(t, 1));
         },
         QString(),
         [](DayLogEditTest& t) {
             QFile file(t.DayFile());
             ASSERT_TRUE(file.resize(file.size() - 10));
         }},
        {"a position past the end", nullptr,
         [&](DayLogEditTest& t) {
             // The row count is one more than the last valid index.
             DayLogEditTarget target = t.Target();
             return DeleteLogEntry(target, t.shown.size());
         },
         QString()},
        {"while another window holds the day",
         [secondHolder](DayLogEditTest& t) {
             // A shared open gets in beside the window's own handle, and the edit must then
             // refuse, because someone else still has the day open.
             ASSERT_EQ(secondHolder->Open(GetLogFilePath(t.day, kLogKind), LogEntry::kSize, RecordSharing::Shared), 0);
         },
         [&](DayLogEditTest& t) {
             DayLogEditTarget target = t.Target();
             return DeleteLogEntry(target, song(t, 1));
         },
         held, [secondHolder](DayLogEditTest&) { secondHolder->Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            c.before(*this);
        // Taken after the preparing step, since that step may itself change the schedule history
        // or the day file. What is compared is the edit alone.
        const Everything before = Take();
        // Clears the boxes of earlier cases, so that the count below is that of this edit.
        answerer.Forget();
        const DayLogEditResult result = c.edit(*this);
        EXPECT_FALSE(result.Changed);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join('\n').toStdString();
        } else {
            ASSERT_EQ(answerer.BoxTexts().size(), 1);
            EXPECT_TRUE(answerer.BoxTexts().at(0).contains(c.box)) << answerer.BoxTexts().at(0).toStdString();
        }
        EXPECT_TRUE(Take() == before);
        // The obstacle is taken away before the last check, which opens the day file again and
        // compares it with what the window's handle reads.
        if (c.after)
            c.after(*this);
        ExpectHeldShared();
    }
    // Given again once nothing stands in the way, the edit goes through.
    DayLogEditTarget target = Target();
    // Shows that the refusals came from what the cases set up, and that none of them left the day
    // or the handle in a state that blocks an edit.
    EXPECT_TRUE(DeleteLogEntry(target, song(*this, 1)).Changed);
}

TEST_F(DayLogEditTest, AFailedWriteOfTheNewDayLeavesEverythingAsItWas)
{
    if (!DayLogFaults::Built())
        GTEST_SKIP() << "the fault seam is not in this build (configure with -DSONAVEL_FAULTS=ON)";
    // The text names the call that fails and the error it gives: a full disk on a write, and an
    // input/output error when the data is forced to disk.
    for (const char* fault : {"write:1:ENOSPC", "fsync:1:EIO"}) {
        SCOPED_TRACE(fault);
        const std::optional<size_t> at = Find(kEntrySong, 1);
        ASSERT_TRUE(at);
        const Everything before = Take();
        answerer.Forget();
        DayLogEditResult result;
        {
            // The fault lasts as long as this object. The block ends before the checks, so that
            // their own reading and opening is not hit by it.
            const faulttest::FaultSet set(fault);
            DayLogEditTarget target = Target();
            const int32_t song = int32_t(Count("SELECT MIN(ItemNumber) FROM Songs"));
            result = InsertLogEntry(target, *at, *BuildDropEntry({DropItem::Kind::Song, song, {}}));
        }
        EXPECT_FALSE(result.Changed);
        EXPECT_NE(result.Error, 0);
        EXPECT_EQ(answerer.BoxTexts().size(), 1);
        // Includes the reference counter, so the number meant for the dropped song has not been
        // used up either.
        EXPECT_TRUE(Take() == before);
        EXPECT_TRUE(stationsnapshot::Leftovers(options.DatabasePath).isEmpty())
            << stationsnapshot::Leftovers(options.DatabasePath).join('\n').toStdString();
        ExpectHeldShared();
    }
}

TEST_F(DayLogEditTest, ANewDayThatCannotBeRenamedInKeepsTheOldLogUntilTheStationIsOpenedAgain)
{
    if (!DayLogFaults::Built())
        GTEST_SKIP() << "the fault seam is not in this build (configure with -DSONAVEL_FAULTS=ON)";
    const std::optional<size_t> at = Find(kEntrySong, 1, 1);
    ASSERT_TRUE(at);
    const LogEntry gone = shown[*at];
    const QByteArray bytes = Bytes(DayLog(day));
    DayLogEditResult result;
    {
        // Makes the step fail that puts the new day file in the place of the old one. The fault
        // ends with the block, so the later opening of the station can carry the step out.
        const faulttest::FaultSet set("rename:1:EACCES");
        DayLogEditTarget target = Target();
        result = DeleteLogEntry(target, *at);
    }
    // The database holds the edit; the log stays the old one, and the window holds it, until the
    // journal is settled.
    EXPECT_FALSE(result.Changed);
    EXPECT_NE(result.Error, 0);
    // The edit reports the file it could not put in place, and the user sees the same text in the
    // one box.
    ASSERT_EQ(result.Unplaced.size(), 1);
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_EQ(answerer.BoxTexts().at(0), result.Unplaced[0]);
    EXPECT_EQ(Bytes(DayLog(day)), bytes);
    ExpectHeldShared();
    // Until the station is opened again, the two sides disagree: the song's history rows are gone
    // while the day file still lists it.
    EXPECT_TRUE(RowsOf(gone.EntryReference).isEmpty());

    log.Close();
    // Lets go of the database after the day file, so the next line opens the station from the
    // start and settles what the failed rename left behind.
    SetProgramDatabase(nullptr);
    ASSERT_TRUE(OpenStationWithFixups(options.DatabasePath));
    const std::vector<schedulecheck::DayRecord> records = schedulecheck::ReadDayFile(DayLog(day));
    ASSERT_EQ(records.size(), shown.size() - 1);
    // The place of the deleted song is now held by the entry that followed it, so the day file has
    // caught up with the database.
    EXPECT_EQ(records[*at].EntryReference, shown[*at + 1].EntryReference);
    EXPECT_TRUE(stationsnapshot::Leftovers(options.DatabasePath).isEmpty())
        << stationsnapshot::Leftovers(options.DatabasePath).join('\n').toStdString();
}

// An insert killed at each of its steps in a child process: once the station is opened again,
// either nothing of the edit remains (the day file byte for byte, every history row, the counters)
// or all of it does. Before the database commit nothing remains, after it all.
struct KillCase {
    const char* name;
    const char* fault;
    // True when the whole insert must be found after reopening, false when no trace of it may be.
    bool all;
};

// GoogleTest finds this function by the type's namespace and prints the case's name in its
// messages instead of the bytes of the struct.
void PrintTo(const KillCase& c, std::ostream* out)
{
    *out << c.name;
}

class DayLogEditKills : public DayLogEditTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(DayLogEditKills, NothingOrAllOfTheEditRemainsOnceTheStationIsOpenedAgain)
{
    const KillCase& c = GetParam();
    if (!DayLogFaults::Built())
        GTEST_SKIP() << "the fault seam is not in this build (configure with -DSONAVEL_FAULTS=ON)";
    // The fast style forks and runs the statement straight away. The threadsafe style would start
    // the test program again and go through SetUp a second time.
    GTEST_FLAG_SET(death_test_style, "fast"); // the child works on this test's station folder
    const std::optional<size_t> at = Find(kEntrySong, 2);
    ASSERT_TRUE(at);
    const int32_t song = SongWithGroups();
    const qint64 last = Count("SELECT Value FROM Settings WHERE Item = 'Schedule.LastEntryReference'");
    // Position, counter and state are noted in the parent before the fork, because nothing the
    // child stores in its own memory comes back.
    const Everything before = Take();
    const size_t count = shown.size();
    // The child opens the station and the day itself.
    log.Close();
    // The parent gives up the day and the database before the fork. A handle left open here would
    // count as a second holder of the day, and the child's edit would be refused before it reached
    // the fault.
    SetProgramDatabase(nullptr);

    // The child must die by SIGKILL and have written the strike text of this fault to its error
    // output. If the fault does not strike, the child ends with 0, and if the station does not
    // open, with 3; both fail the check, so a kill point that is not reached cannot pass as a
    // success.
    EXPECT_EXIT(
        {
            const faulttest::FaultSet set(c.fault);
            if (!OpenStationWithFixups(options.DatabasePath))
                std::_Exit(3);
            Hold();
            DayLogEditTarget target = Target();
            InsertLogEntry(target, *at, *BuildDropEntry({DropItem::Kind::Song, song, {}}));
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), faulttest::StrikeText(QString::fromLatin1(c.fault)).toStdString());

    // Opening the station finishes or takes back the interrupted edit. Nothing may be read before
    // this, and no staged file or journal may remain after it.
    ASSERT_TRUE(OpenStationWithFixups(options.DatabasePath));
    EXPECT_TRUE(stationsnapshot::Leftovers(options.DatabasePath).isEmpty())
        << stationsnapshot::Leftovers(options.DatabasePath).join('\n').toStdString();
    if (!c.all) {
        // The reference counter is part of the comparison, so the number the killed insert would
        // have used is free again.
        EXPECT_TRUE(Take() == before);
        return;
    }
    const std::vector<schedulecheck::DayRecord> records = schedulecheck::ReadDayFile(DayLog(day));
    ASSERT_EQ(records.size(), count + 1);
    // The day file and the history tables must agree on the new reference: the record stands at
    // the drop position with it, and the song's full set of rows is stored under it.
    EXPECT_EQ(records[*at].EntryReference, int32_t(last + 1));
    EXPECT_EQ(records[*at].Number, song);
    EXPECT_EQ(RowsOf(int32_t(last + 1)), ExpectedSongRows(song, records[*at].Category));
}

// The cases follow the order of the steps of an edit, and the switch from false to true marks the
// commit. The names become part of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Points, DayLogEditKills,
                         ::testing::Values(KillCase{"KilledOnceTheJournalIsInPlace", "kill-journal", false},
                                           KillCase{"KilledOnceTheDayIsStaged", "kill-staged", false},
                                           KillCase{"KilledOnceTheNewDayIsWritten", "kill-written", false},
                                           KillCase{"KilledOnceTheDatabaseCommitted", "kill-committed", true},
                                           KillCase{"KilledOnceTheNewDayIsInPlace", "kill-renamed:1", true}),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

} // namespace
