/*
 * Checks RetimeDailyLogs, which walks the hours of a range, gives each entry a length and a start
 * time from a running clock, and returns the sum of the lengths. Lengths come from the song and
 * link cards, the playout system, an estimate or the entry itself, depending on its kind. The
 * tests write a day file, retime it and compare the total with the entries read back. Of the three
 * flags, the first writes the file, the second moves history rows and the third takes in
 * reconciled hours. A caller's staged set can take the place of the files.
 */
#include "DayLogTestSupport.h"
#include "StationSupport.h"
#include "tests/app/database/DatabaseTestSupport.h"

#include "app/common/ProgramState.h"
#include "app/scheduling/RecordFile.h"
#include "app/scheduling/Sonavel_LogFilesHistory.h"
#include "app/scheduling/Sonavel_LogFilesRetime.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QDir>

using namespace daylogtest;
using namespace Sonavel_LogFiles;
using GeneralFunctions::DateTimePair;

namespace {

// kUnknown has no rule of its own and keeps its stored length, so the tests use it to push the
// clock on by a chosen number of seconds.
enum : int32_t { kAbsolute = 1, kCart = 2, kAdvert = 4, kHardware = 5, kUnknown = 6, kSplitHD = 12 };

// A playout system that knows the references of its table and their extros.
class KnownItems : public iPlayoutSystem {
public:
    std::map<QString, float> extros;
    std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& HDRef, enHDItemType, bool) override
    {
        const auto it = extros.find(HDRef);
        // Null means the reference is not known; the retime then counts the entry as 0 seconds.
        if (it == extros.end())
            return nullptr;
        auto item = std::make_shared<clsHardDiskItem>();
        item->Extro = it->second;
        return item;
    }
};

class RetimeTest : public OpenStationTest {
protected:
    void SetUp() override
    {
        OpenStationTest::SetUp();
        answerer.defaultInput = ""; // input boxes OK on an empty text
        QDir().mkpath(QFileInfo(Local(kDay)).absolutePath());
        // Used for adverts that carry no number.
        Db().EstimatedAdvertDuration = 120;
        // The cards cover the choice of length: 42 has an extro of 0 and falls back to its length
        // 215, 43 has an extro of 190 that wins over 215, and 44 has neither and gives 0. Card 43
        // also has no reference, which leaves an entry's text alone.
        Db().SVDatabase->Execute("INSERT INTO Songs (ItemNumber, HDReference, Extro, Length) VALUES (42, 'S42', 0, "
                                 "215), (43, NULL, 190, 215), "
                                 "(44, NULL, NULL, NULL)");
        Db().SVDatabase->Execute(
            "INSERT INTO Links (ItemNumber, HDReference, Extro, Length) VALUES (8, 'L8', NULL, 30)");
    }
    static QString Local(int32_t day) { return LocalRecordPath(GetLogFilePath(day, kLogKind)); }
    // Text and flags start with values a retime is expected to change, "OLD" and 3, so a test can
    // tell a touched entry from an untouched one. The day is always kDay; entries for another day
    // need Hour.day set afterwards.
    static LogEntry E(int hour, int32_t kind, double number = 0, float length = 0, int32_t reference = 0)
    {
        LogEntry e = Entry(kDay, hour, kind);
        e.Number = number;
        e.Length = length;
        e.EntryReference = reference;
        e.Text.Set(QStringLiteral("OLD"));
        e.ReconcileFlags = 3;
        return e;
    }
    void Mark(int hour, QChar digit)
    {
        // Puts one digit into a week row of '5's. Retiming passes over an hour marked '8' unless
        // told to take every hour.
        QString row(168, QLatin1Char('5'));
        row[GeneralFunctions::GetHourOfWeek(kDay, int16_t(hour))] = digit;
        Db().SVDatabase->Execute("INSERT INTO ScheduleHistory (Week, Scheduled) VALUES (?, ?)",
                                 {GeneralFunctions::GetWeekNumber(kDay), row});
    }
};

// One entry of the walk and what it should hold afterwards. The cases form a single running
// sequence, so changing one length shifts the start of those after it.
struct Case {
    const char* what;
    LogEntry entry;
    float length;       // after the walk
    float startSeconds; // its StartTime's seconds
};

TEST_F(RetimeTest, LengthsByKindAndTheRunningClock)
{
    // An entry starts at the clock as it stands, and its length is added afterwards. Song 42
    // starts at h and adds 215, song 43 starts at h + 215 and adds 190, so the next starts at h +
    // 405. The absolute time entry starts at h + 665 itself and then sets the clock to its Number,
    // 600 seconds into the hour.
    const float h = 14 * 3600.0f;
    const std::vector<Case> cases = {
        {"hour start", E(14, kEntryHourStart), 0, h},
        {"song: card length when extro is 0", E(14, kEntrySong, 42), 215, h},
        {"song: extro over length", E(14, kEntrySong, 43), 190, h + 215},
        {"song: both null", E(14, kEntrySong, 44), 0, h + 405},
        {"song without card", E(14, kEntrySong, 99, 50), 0, h + 405},
        {"cart", E(14, kCart, 0, 60), 0, h + 405},
        {"link: card length", E(14, kEntryLink, 8), 30, h + 405},
        {"advert without number: the estimate", E(14, kAdvert, 0, 77), 120, h + 435},
        {"advert with number keeps its length", E(14, kAdvert, 3, 77), 77, h + 555},
        {"hardware", E(14, kHardware, 0, 50), 0, h + 632},
        {"unknown kind keeps its length", E(14, kUnknown, 0, 33), 33, h + 632},
        {"absolute time: the clock before it", E(14, kAbsolute, 600, 99), 0, h + 665},
        {"after absolute time: 14:10 exactly (the clock goes back)", E(14, kUnknown, 0, 10), 10, h + 600},
        {"split hard disk without number: link category 1", E(14, kSplitHD, 0, 5), Db().LinkCategory(1).AverageLength,
         h + 610},
        {"hour end", E(14, kEntryHourEnd, 0, 9), 0, h + 610 + Db().LinkCategory(1).AverageLength},
    };
    std::vector<LogEntry> entries{E(13, kUnknown, 0, 44)}; // before the first Hour Start: never timed
    for (const Case& c : cases)
        entries.push_back(c.entry);
    WriteFile(Local(kDay), entries);

    // The start, 14:30:00, is later than the end, 14:00:10, yet hour 14 is timed from its
    // beginning: the range counts by hours, not by seconds.
    const float total = RetimeDailyLogs({kDay, h + 1800}, {kDay, h + 10}, true, false, false);
    // The total is the sum of the lengths, not the distance the clock covered. The absolute time
    // entry took the clock from 665 back to 600, and those 65 seconds still count.
    float expected = 0;
    for (const Case& c : cases)
        expected += c.length;
    EXPECT_FLOAT_EQ(total, expected);
    const std::vector<LogEntry> out = ReadFile(Local(kDay));
    ASSERT_EQ(out.size(), entries.size());
    // The hour 13 entry comes back whole, with its old flags and text.
    EXPECT_EQ(out[0], entries[0]);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Shifted by one because the untimed hour 13 entry is at index 0.
        const LogEntry& e = out[i + 1];
        EXPECT_FLOAT_EQ(e.Length, cases[i].length);
        EXPECT_EQ(e.StartTime.day, kDay);
        EXPECT_FLOAT_EQ(e.StartTime.seconds, cases[i].startSeconds);
        // Only StartTime moves; the hour an entry belongs to stays the same even when the clock
        // leaves that hour.
        EXPECT_EQ(e.Hour.seconds, h);
        EXPECT_EQ(e.ReconcileFlags, 0);
    }
    EXPECT_EQ(out[2].Text.Trimmed(), "S42"); // the card's reference replaces the text
    EXPECT_EQ(out[3].Text.Trimmed(), "OLD"); // a card without one leaves it
    EXPECT_EQ(out[5].Text.Trimmed(), "OLD"); // no card
    EXPECT_EQ(out[7].Text.Trimmed(), "L8");
}

TEST_F(RetimeTest, HoursStartAtTheirOwnStartAndMissingOrMarkedHoursAddNothing)
{
    // Hour 23 overruns past midnight; hour 22 is reconciled; hour 21 is missing.
    LogEntry big = E(20, kUnknown, 0, 4000);
    // Expected total: 4000 + 10 for hour 20 and 4000 + 1 for hour 23 make 8011. The 5 seconds of
    // the reconciled hour 22 are left out.
    std::vector<LogEntry> entries{
        E(20, kEntryHourStart), big, E(20, kUnknown, 0, 10), E(22, kEntryHourStart), E(22, kUnknown, 0, 5),
        E(23, kEntryHourStart), big, E(23, kUnknown, 0, 1)};
    WriteFile(Local(kDay), entries);
    Mark(22, '8');
    EXPECT_FLOAT_EQ(RetimeDailyLogs({kDay, 20 * 3600.0f}, {kDay, 23 * 3600.0f}, true, false, false), 8011);
    std::vector<LogEntry> out = ReadFile(Local(kDay));
    // 4000 seconds are more than an hour, so this entry starts at 21:06:40 while still belonging
    // to hour 20.
    EXPECT_FLOAT_EQ(out[2].StartTime.seconds, 20 * 3600.0f + 4000); // runs past the hour
    EXPECT_EQ(out[4], entries[4]);                                  // reconciled: kept
    EXPECT_EQ(out[7].StartTime.day, kDay + 1);                      // past midnight
    // 82800 + 4000 - 86400 = 400 seconds into the following day.
    EXPECT_FLOAT_EQ(out[7].StartTime.seconds, 23 * 3600.0f + 4000 - 86400);

    // Every hour when asked; one hour gives its running time.
    EXPECT_FLOAT_EQ(RetimeDailyLogs({kDay, 22 * 3600.0f}, {kDay, 22 * 3600.0f + 3599.99f}, true, true, true), 5);
    // The last flag overrides the '8', so the entry kept above is now timed. The hour start before
    // it has length 0, which leaves it at 22:00 exactly.
    EXPECT_FLOAT_EQ(ReadFile(Local(kDay))[4].StartTime.seconds, 22 * 3600.0f);
    EXPECT_FLOAT_EQ(RetimeDailyLogs({kDay, 21 * 3600.0f}, {kDay, 21 * 3600.0f}, true, false, true), 0);

    // End before start, and a day without a file: nothing opened, 0.
    const QByteArray before = [&] {
        // Raw bytes, so that the comparison below covers the complete file and not only the fields
        // an entry compares.
        QFile f(Local(kDay));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_FLOAT_EQ(RetimeDailyLogs({kDay, 0}, {kDay - 1, 0}, true, true, true), 0);
    EXPECT_FLOAT_EQ(RetimeDailyLogs({kDay + 1, 0}, {kDay + 3, 86399}, true, true, true), 0);
    QFile f(Local(kDay));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // A day without a file is ordinary and must not bring up a box.
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
}

TEST_F(RetimeTest, HistoryRowsFollowTheNewStartTimes)
{
    {
        // The block closes and releases both tables before the retime works on the same rows.
        jet::RecordsetPtr songs = Db().SVDatabase->OpenTable("SongHistory");
        jet::RecordsetPtr links = Db().SVDatabase->OpenTable("LinkHistory");
        // The 9 is the reference that ties this row to song 42's log entry, which carries 9 too.
        // The row for song 43 and its entry both have 0, which ties nothing.
        ASSERT_TRUE(UpdateHistoryEntry(songs.get(), {kDay, 100}, 42, 9, 1, 0, 4));
        ASSERT_TRUE(UpdateHistoryEntry(songs.get(), {kDay, 200}, 43, 0, 1, 0, 4));
        ASSERT_TRUE(UpdateHistoryEntry(links.get(), {kDay, 100}, 8, 10, 1, 0, -1));
        songs->Close();
        links->Close();
    }
    const std::vector<LogEntry> entries{E(10, kEntryHourStart), E(10, kUnknown, 0, 60), E(10, kEntrySong, 42, 0, 9),
                                        E(10, kEntrySong, 43, 0, 0), E(10, kEntryLink, 8, 0, 10)};
    WriteFile(Local(kDay), entries);
    // Without write-back the file stays as it was while the rows move.
    EXPECT_FLOAT_EQ(RetimeDailyLogs({kDay, 36000}, {kDay, 36000}, false, true, false), 60 + 215 + 190 + 30);
    EXPECT_EQ(ReadFile(Local(kDay)), entries);
    // Reads the stored date as a number and returns just its seconds within the day.
    auto scheduled = [&](const char* table, int item) {
        return GeneralFunctions::DateToDayTime(
                   svtest::Scalar(
                       path, QString("SELECT CAST(Scheduled AS REAL) FROM %1 WHERE ItemNumber = ?").arg(table), {item})
                       .toDouble())
            .seconds;
    };
    // The hour starts at 36000 and the 60-second entry comes first, giving 36060. The link follows
    // both songs: 36060 + 215 + 190 = 36465.
    EXPECT_FLOAT_EQ(scheduled("SongHistory", 42), 36060);
    EXPECT_FLOAT_EQ(scheduled("SongHistory", 43), 200); // reference 0: no row moves
    EXPECT_FLOAT_EQ(scheduled("LinkHistory", 8), 36000 + 60 + 215 + 190);
    // Moving a row changes its time but leaves its reconcile reference at 4.
    EXPECT_EQ(svtest::Scalar(path, "SELECT ReconcileReference FROM SongHistory WHERE ItemNumber = 42").toInt(), 4);
}

TEST_F(RetimeTest, PlayoutTimingTakesTheExtroOfThePlayoutItem)
{
    auto system = std::make_shared<KnownItems>();
    // The 200 differs from card 42's own 215, so a length shows whether it came from the system or
    // the card.
    system->extros = {{"S42", 200.0f}, {"L8", -5.0f}};
    State().PrimaryPlayoutSystem = system;
    State().PrimaryAudioFlags = afReadableAudio;
    LogEntry cart = E(9, kCart);
    cart.Text.Set("UNKNOWN");
    // Has a number and a stored 77, which would be kept without a playout system; its known text
    // gives it 200 instead.
    LogEntry advert = E(9, kAdvert, 3, 77);
    advert.Text.Set("S42");
    const std::vector<LogEntry> entries{E(9, kEntryHourStart), E(9, kEntrySong, 42), cart, E(9, kEntryLink, 8), advert,
                                        E(9, kEntrySong, 43)};
    WriteFile(Local(kDay), entries);
    // Song 43's card has no reference: its text "OLD" is unknown to the system.
    EXPECT_FLOAT_EQ(RetimeDailyLogs({kDay, 9 * 3600.0f}, {kDay, 9 * 3600.0f}, true, false, false), 200 + 200);
    std::vector<LogEntry> out = ReadFile(Local(kDay));
    EXPECT_FLOAT_EQ(out[1].Length, 200);
    EXPECT_FLOAT_EQ(out[2].Length, 0);
    EXPECT_FLOAT_EQ(out[3].Length, 0); // negative extro counts 0
    EXPECT_FLOAT_EQ(out[4].Length, 200);
    // Unknown to the system means 0, even though card 43 has an extro of 190: there is no falling
    // back to the card.
    EXPECT_FLOAT_EQ(out[5].Length, 0);

    WriteFile(Local(kDay), entries); // the advert's stored length again
    // With playout timing off, the cards and the stored advert length count again: 215 + 30 + 77 +
    // 190 = 512.
    SetUsePlayoutTiming(false);
    EXPECT_FLOAT_EQ(RetimeDailyLogs({kDay, 9 * 3600.0f}, {kDay, 9 * 3600.0f}, true, false, false), 215 + 30 + 77 + 190);
    // Switched on again so that the next call depends on the audio flag alone, which must give the
    // same 512.
    SetUsePlayoutTiming(true);
    State().PrimaryAudioFlags = 0; // a system that does not read audio
    EXPECT_FLOAT_EQ(RetimeDailyLogs({kDay, 9 * 3600.0f}, {kDay, 9 * 3600.0f}, false, false, false),
                    215 + 30 + 77 + 190);
}

TEST_F(RetimeTest, ADayInUseStopsTheWalkAndEarlierDaysKeepTheirTimes)
{
    const std::vector<LogEntry> day1{E(0, kEntryHourStart), E(0, kUnknown, 0, 10), E(0, kUnknown, 0, 10)};
    std::vector<LogEntry> day2 = day1;
    // E stamps kDay on its entries, so the copies have to be moved to the day of their file.
    for (LogEntry& e : day2)
        e.Hour.day = kDay + 1;
    WriteFile(Local(kDay), day1);
    WriteFile(Local(kDay + 1), day2);
    RecordFile viewer;
    ASSERT_EQ(viewer.Open(GetLogFilePath(kDay + 1, kLogKind), LogEntry::kSize, RecordSharing::Exclusive), 0);
    // Returns 0, not the 20 seconds of the first day, once a later day cannot be opened.
    EXPECT_FLOAT_EQ(RetimeDailyLogs({kDay, 0}, {kDay + 1, 0}, true, false, true), 0);
    const QList<ui::ShownDialog> boxes = ui::TakeShownDialogs();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains("opening the Log file : " + GetLogFilePath(kDay + 1, kLogKind)))
        << boxes[0].text;
    // The first day was already written when the walk stopped: its third entry follows one of 10
    // seconds.
    EXPECT_FLOAT_EQ(ReadFile(Local(kDay))[2].StartTime.seconds, 10);
    viewer.Close();
    EXPECT_EQ(ReadFile(Local(kDay + 1)), day2);

    // Read-only retiming reads through a shared open, beside a viewer holding the day shared.
    ASSERT_EQ(viewer.Open(GetLogFilePath(kDay + 1, kLogKind), LogEntry::kSize, RecordSharing::Shared), 0);
    EXPECT_FLOAT_EQ(RetimeDailyLogs({kDay + 1, 0}, {kDay + 1, 0}, false, false, true), 20);
}

TEST_F(RetimeTest, RetimesInsideACallersStagedSet)
{
    const std::vector<LogEntry> entries{E(5, kEntryHourStart), E(5, kUnknown, 0, 10), E(5, kUnknown, 0, 10)};
    WriteFile(Local(kDay), entries);
    DayLogRewrite days(kLogKind);
    // Zero means the day was staged; from here its entries live in the set and can be edited
    // there.
    ASSERT_EQ(days.Stage(kDay), 0);
    days.Entries(kDay).push_back(E(5, kUnknown, 0, 7)); // written by an earlier phase
    // With a staged set the retime works on the set's entries, including the one just added: 10 +
    // 10 + 7 = 27. Writing is asked for, but the file changes only at the commit.
    EXPECT_FLOAT_EQ(RetimeDailyLogs({kDay, 5 * 3600.0f}, {kDay, 5 * 3600.0f}, true, false, false, &days), 27);
    EXPECT_EQ(ReadFile(Local(kDay)), entries); // nothing in place before the commit
    EXPECT_FLOAT_EQ(days.Entries(kDay)[3].StartTime.seconds, 5 * 3600.0f + 20);
    ASSERT_TRUE(days.Commit());
    EXPECT_FLOAT_EQ(ReadFile(Local(kDay))[3].StartTime.seconds, 5 * 3600.0f + 20);
}

// Where the cursors of the cards are left after a retime: on the card of that item number, or 0
// after a seek that found none.
std::pair<QVariant, QVariant> cursorPlaces(clsSVDatabase& db)
{
    // Checked first, so that no value is read from a cursor without a current card.
    const auto place = [](jet::Recordset& cards) {
        return cards.NoMatch() || cards.IsEOF() ? QVariant(0) : cards.Value(QStringLiteral("ItemNumber"));
    };
    return {place(*db.tbSongs), place(*db.tbLinks)};
}

TEST_F(RetimeTest, CardReadsByStatementGiveWhatTheCursorsRead)
{
    // Cards whose stored values the statements take as they stand, and some the cursors
    // convert (bytes for a text, a text for a number): those the cursors read.
    Db().SVDatabase->Execute(
        "INSERT INTO Songs (ItemNumber, HDReference, Extro, Length) VALUES (50, 'S50', 0, 215), "
        "(51, NULL, 1e-50, 100), (52, 'S52', -3, NULL), (53, X'4142', 10, 20), (54, 'S54', 'abc', 30), "
        "(55, 'S55', NULL, 12.25), (56, 'S56', 'x', 'y'), (57, '', 7, 1e39)");
    Db().SVDatabase->Execute("INSERT INTO Links (ItemNumber, HDReference, Extro, Length) VALUES (9, 'L9', 12.5, 40), "
                             "(10, X'00', NULL, 5)");
    // Builds hour 16 from item numbers alone: those below 20 become links, the rest songs.
    // Not-a-number compares false and so becomes a song, while 0, -4 and 1e-3 become links.
    const auto songs = [](std::initializer_list<double> numbers) {
        std::vector<LogEntry> entries{E(16, kEntryHourStart)};
        for (const double n : numbers)
            entries.push_back(E(16, n < 20 ? kEntryLink : kEntrySong, n));
        entries.push_back(E(16, kEntryHourEnd));
        return entries;
    };
    // One list of entries that is retimed twice, by cursor reads and by statements. What comes
    // last matters, because the cursors must also end on the same cards.
    struct Walk {
        const char* what;
        std::vector<LogEntry> entries;
        const char* songIndex; // the song cursor's index during the walk
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Walk> walks = {
        {"plain cards", songs({50, 51, 52, 55, 57, 8, 9}), "Main"},
        {"converted values in between", songs({53, 50, 54, 9, 10, 56, 51}), "Main"},
        {"a converted value last", songs({50, 8, 56, 10}), "Main"},
        {"no card last", songs({50, 9, 99, 77}), "Main"},
        {"numbers that seek nothing last", songs({51, 8, 0, -4, 3e9, nan, 1e-3}), "Main"},
        {"only numbers that seek nothing", songs({0, -1, 2.5e10}), "Main"},
        {"the song cursor on another index", songs({50, 9, 51, 52}), "HDReference"},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.what);
        std::vector<std::vector<LogEntry>> out;
        std::vector<float> totals;
        std::vector<std::pair<QVariant, QVariant>> places;
        for (const bool statements : {false, true}) {
            // The cursors start on cards of their own, as an earlier step left them.
            Db().tbSongs->SetIndex("Main");
            // Both passes start from cards 42 and 8, so a place left by the first pass cannot pass
            // for a result of the second.
            Db().tbSongs->Seek("=", {42});
            Db().tbLinks->Seek("=", {8});
            Db().tbSongs->SetIndex(walk.songIndex);
            WriteFile(Local(kDay), walk.entries);
            // The switch outlives the call, so it is set back to true straight after the retime.
            RetimeCardStatements = statements;
            totals.push_back(RetimeDailyLogs({kDay, 16 * 3600.0f}, {kDay, 16 * 3600.0f}, true, false, false));
            RetimeCardStatements = true;
            Db().tbSongs->SetIndex("Main");
            places.push_back(cursorPlaces(Db()));
            out.push_back(ReadFile(Local(kDay)));
        }
        // Index 0 holds the cursor pass and 1 the statement pass. Totals are compared exactly,
        // without a tolerance, because both ways must read the same numbers.
        EXPECT_EQ(out[1], out[0]);
        EXPECT_EQ(totals[1], totals[0]);
        EXPECT_EQ(places[1], places[0]);
    }
    // A playout system asked for the lengths sees the cursors where the seeks left them.
    struct Watcher : iPlayoutSystem {
        clsSVDatabase* db = nullptr;
        std::vector<std::pair<QVariant, QVariant>> seen;
        std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString&, enHDItemType, bool) override
        {
            // Notes the places during the walk, not after it, so a cursor that was only put right
            // at the end would be noticed.
            seen.push_back(cursorPlaces(*db));
            return nullptr;
        }
    };
    std::vector<std::vector<std::pair<QVariant, QVariant>>> seen;
    for (const bool statements : {false, true}) {
        auto watcher = std::make_shared<Watcher>();
        watcher->db = &Db();
        State().PrimaryPlayoutSystem = watcher;
        State().PrimaryAudioFlags = afReadableAudio;
        Db().tbSongs->Seek("=", {42});
        Db().tbLinks->Seek("=", {8});
        WriteFile(Local(kDay), songs({50, 9, 51, 99, 52, 8, 57}));
        RetimeCardStatements = statements;
        RetimeDailyLogs({kDay, 16 * 3600.0f}, {kDay, 16 * 3600.0f}, true, false, false);
        RetimeCardStatements = true;
        seen.push_back(watcher->seen);
        // Takes the watcher out again, as the walk at the end of the test expects lengths from the
        // cards.
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
    }
    // Guards the comparison below, which two empty lists would also pass.
    EXPECT_GE(seen[0].size(), 4u); // the entries with a reference
    EXPECT_EQ(seen[1], seen[0]);

    // What the cursors read, for the record.
    WriteFile(Local(kDay), songs({51, 53, 54, 57, 10}));
    RetimeDailyLogs({kDay, 16 * 3600.0f}, {kDay, 16 * 3600.0f}, true, false, false);
    const std::vector<LogEntry> out = ReadFile(Local(kDay));
    // 1e-50 becomes 0 as a Single, and an extro of 0 gives way to the card's length.
    EXPECT_FLOAT_EQ(out[1].Length, 100); // an extro too small for a Single counts nothing
    // The bytes 41 and 42 hex are read as the letters A and B.
    EXPECT_EQ(out[2].Text.Trimmed(), "AB");
    EXPECT_FLOAT_EQ(out[2].Length, 10);
    // The extro 'abc' is no number, so the length 30 is taken.
    EXPECT_FLOAT_EQ(out[3].Length, 30);
    // The extro 7 is used, so the stored length 1e39, too large for a Single, does not come into
    // it.
    EXPECT_FLOAT_EQ(out[4].Length, 7);
    EXPECT_EQ(out[4].Text.Trimmed(), "");
}

TEST_F(RetimeTest, BrokenDayFilesReadAsFarAsTheyGo)
{
    // An entry with a length that is not a number must add nothing; otherwise the total would no
    // longer be a number either.
    LogEntry nan = E(3, kUnknown, 0, std::numeric_limits<float>::quiet_NaN());
    LogEntry inf = E(3, kAbsolute, std::numeric_limits<double>::infinity());
    LogEntry oddHour = E(3, kEntryHourStart);
    oddHour.Hour.seconds = std::numeric_limits<float>::quiet_NaN();
    // The odd values sit in the middle, with good entries after them, to show that the walk goes
    // on. The 100 bytes at the end are too few for a record.
    WriteFile(Local(kDay), {E(3, kEntryHourStart), nan, inf, oddHour, E(3, 77777, 0, 4), E(3, kUnknown, 0, 6)},
              QByteArray(100, 'x'));
    // 4 from the entry of kind 77777 and 6 from the last one; the infinite time and the hour that
    // is not a number add nothing.
    EXPECT_FLOAT_EQ(RetimeDailyLogs({kDay, 0}, {kDay, 86399}, false, true, true), 10);
}

} // namespace
