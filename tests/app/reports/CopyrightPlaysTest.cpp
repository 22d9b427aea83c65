// Collecting the copyright report's plays: the filter, the walk over the day play logs, the rows
// in list and summary mode with their details from the .INF files and the station, and damaged
// input read as far as it goes.

#include "tests/app/reports/CopyrightTestSupport.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/playout/PlayLogRecord.h"
#include "app/reports/CopyrightPlays.h"
#include "platform/paths/Folders.h"
#include "platform/vbrt/OleDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace CopyrightPlays;
using namespace copyrighttest;

namespace {

Belvora_PlayLog::PlayLogRecord Record(const QString& cartText, float time, int32_t flags = 1, int16_t computer = 1)
{
    playlogs::Play play = playlogs::PlayOf(0, time, 10.f, computer, flags);
    play.CartText = cartText;
    return Belvora_PlayLog::PlayLogRecord::Decode(playlogs::EncodePlay(play, 1));
}

} // namespace

TEST(CopyrightFilter, CasesOfCartsTimesAndPlaces)
{
    const int32_t d = 45000;
    Criteria oneHour = WholeDays(d, d);
    oneHour.StartTime = At(10, 0, 0);
    oneHour.EndTime = At(10, 59, 59);
    // The start time lies after the end time, so a plain start <= time <= end would refuse
    // everything. 23:30 on day d is second 84600, past the end at 3600, and is still wanted; on
    // day d + 1 the last wanted second is 3600 and 3601 is out.
    Criteria overMidnight = WholeDays(d, d + 1);
    overMidnight.StartTime = At(23, 0, 0);
    overMidnight.EndTime = At(1, 0, 0);
    // Both ends of a cart range belong to it, and the cart text is compared as a number, so "  100
    // " with its blanks is cart 100. The 0 to 0 that WholeDays sets means no cart filter at all,
    // which is why "jingle" passes there and fails here.
    Criteria carts = WholeDays(d, d);
    carts.CartRangeStart = 100;
    carts.CartRangeEnd = 200;
    // Terminal 0 asks for plays on air and looks at bit 0 of the flags, not at the computer
    // number: computer 7 with flags 1 is wanted, computer 0 with flags 0x1000 is not. A terminal
    // above 0 is matched against the computer, and the -1 of WholeDays takes any place.
    Criteria onAir = WholeDays(d, d);
    onAir.SelectedTerminal = 0;
    Criteria terminal3 = WholeDays(d, d);
    terminal3.SelectedTerminal = 3;

    // The flags stand before the computer, as in Record's parameters. Both are plain integers, so
    // two swapped values in a case would compile and test something else.
    struct Case {
        const char* name;
        Criteria criteria;
        int32_t day;
        QString cart;
        float time;
        int32_t flags;
        int16_t computer;
        bool wanted;
    };
    // The hour's limits are inclusive to the second: 10:00:00 is second 36000 and 10:59:59 is
    // 39599, while 35999 and 39600 fall outside.
    const std::vector<Case> cases = {
        {"start of the hour", oneHour, d, "5", At(10, 0, 0), 1, 1, true},
        {"end of the hour", oneHour, d, "5", At(10, 59, 59), 1, 1, true},
        {"before the hour", oneHour, d, "5", At(9, 59, 59), 1, 1, false},
        {"after the hour", oneHour, d, "5", At(11, 0, 0), 1, 1, false},
        {"evening of the first day", overMidnight, d, "5", At(23, 30, 0), 1, 1, true},
        {"midnight", overMidnight, d + 1, "5", 0, 1, 1, true},
        {"one o'clock", overMidnight, d + 1, "5", At(1, 0, 0), 1, 1, true},
        {"noon of the first day", overMidnight, d, "5", At(12, 0, 0), 1, 1, false},
        {"past one on the second day", overMidnight, d + 1, "5", At(1, 0, 1), 1, 1, false},
        {"day before the range", oneHour, d - 1, "5", At(10, 30, 0), 1, 1, false},
        {"day after the range", oneHour, d + 1, "5", At(10, 30, 0), 1, 1, false},
        {"cart in the range", carts, d, "150", 0, 1, 1, true},
        {"first cart of the range", carts, d, "  100 ", 0, 1, 1, true},
        {"last cart of the range", carts, d, "200", 0, 1, 1, true},
        {"cart below the range", carts, d, "99", 0, 1, 1, false},
        {"cart above the range", carts, d, "201", 0, 1, 1, false},
        {"no cart range takes cart 0", WholeDays(d, d), d, "0", 0, 1, 1, true},
        {"no cart range takes text", WholeDays(d, d), d, "jingle", 0, 1, 1, true},
        {"cart range drops text", carts, d, "jingle", 0, 1, 1, false},
        {"on air with bit 0", onAir, d, "5", 0, 1, 7, true},
        {"on air without bit 0", onAir, d, "5", 0, 0x1000, 0, false},
        {"terminal of the play", terminal3, d, "5", 0, 0, 3, true},
        {"other terminal", terminal3, d, "5", 0, 1, 2, false},
        {"any place", WholeDays(d, d), d, "5", 0, 0, 9, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlayWanted(c.criteria, c.day, Record(c.cart, c.time, c.flags, c.computer)), c.wanted) << c.name;
}

// The store of the base fixture ends at cart 2500. The tests below rely on that when they use cart
// 3000 as one that has plays but no cart record.
class CopyrightPlaysTest : public CopyrightTest {};

TEST_F(CopyrightPlaysTest, ListModeRowsCarryThePlaysAndTheCartsDetails)
{
    // The station has songs with audio references 1 to 30, so cart 5 gets details from the
    // database and cart 2000 does not.
    MakeStation();
    const int32_t first = Day(2024, 3, 5);
    // No song refers to cart 2000, so each detail has to come from this file. A key the report
    // does not know must not disturb the others.
    WriteInf(2000, {{"ProductTitle", "Summer Sale"},
                    {"MusicTitle", "Love, Me"},
                    {"Performer", "The Band"},
                    {"Composer", "A. Writer"},
                    {"Publisher", "Pub Ltd"},
                    {"RecordLabel", "Label"},
                    {"RecordNumber", "CAT-1"},
                    {"CopyrightCode", "C"},
                    {"MusicDuration", "61.5"},
                    {"JunkKey", "ignored"}});
    // Title and code compete with the station's song 5 and lose, while the label survives. This
    // shows that the two sources are merged field by field, not one replacing the other as a
    // whole.
    WriteInf(5, {{"MusicTitle", "From the file"}, {"CopyrightCode", "X"}, {"RecordLabel", "File Label"}});
    // The last argument of PlayOf is the computer. It later picks the location from the names
    // given to BuildRows: computer 2 gives the name at index 2, "Studio B".
    WriteDay(first, {playlogs::PlayOf(5, At(14, 3, 7), 210.f, 2), playlogs::PlayOf(2000, At(15, 0, 0), 30.f, 1)});
    // The next day has no play log; the one after holds a cart above the store's highest.
    WriteDay(first + 2, {playlogs::PlayOf(3000, At(9, 0, 0), 20.f, 1)});

    Collection collection;
    // Every day of the range moves the progress on, the day without a play log too.
    std::vector<int32_t> progress;
    // Each call is packed into one number, days done times ten plus days in all, so 23 means the
    // second of three days.
    collection.Collect(WholeDays(first, first + 2), dataFolder, [&](int32_t done, int32_t days) {
        progress.push_back(done * 10 + days);
        return true;
    });
    EXPECT_EQ(progress, (std::vector<int32_t>{13, 23, 33}));
    // A progress that answers false (the window closing) ends the run after that day.
    Collection stopped;
    stopped.Collect(WholeDays(first, first + 2), dataFolder, [](int32_t, int32_t) { return false; });
    // The progress is asked after a day has been taken in, so both plays of the first day remain
    // in the stopped run.
    EXPECT_EQ(stopped.Account().DaysRead, 1);
    EXPECT_EQ(stopped.WantedPlays(), 2);
    EXPECT_EQ(collection.Account().Days, 3);
    // The day without a play log counts among the days asked for but not among those read, and it
    // is no problem either.
    EXPECT_EQ(collection.Account().DaysRead, 2);
    EXPECT_EQ(collection.WantedPlays(), 3);
    EXPECT_TRUE(collection.Account().Problems().isEmpty());
    // The working file holds one 512-byte record for each wanted play.
    EXPECT_EQ(QFileInfo(collection.PlayCopyFileName()).size(), 3 * 512);

    const RowSet rows =
        collection.BuildRows(false, {QStringLiteral("On Air"), QStringLiteral("Studio A"), QStringLiteral("Studio B")});
    ASSERT_EQ(rows.Count(), 3);
    // Cart 5 is song 5 of the station: "D", its database texts over the file's, its length.
    EXPECT_EQ(rows.Cell(0, colCartNumber), QStringLiteral("5"));
    EXPECT_EQ(rows.Cell(0, colAirDate), QStringLiteral("05/03/2024"));
    EXPECT_EQ(rows.Cell(0, colAirTime), QStringLiteral("14:03:07"));
    EXPECT_EQ(rows.Cell(0, colAirLocation), QStringLiteral("Studio B"));
    EXPECT_EQ(rows.Cell(0, colPlayCount), QStringLiteral("1"));
    EXPECT_EQ(rows.Cell(0, colCode), QStringLiteral("D"));
    EXPECT_EQ(rows.Cell(0, colMusicTitle), QStringLiteral("Title of song 5"));
    EXPECT_EQ(rows.Cell(0, colRecordLabel), QStringLiteral("File Label"));
    // Two different lengths: the music duration of 245 seconds comes from the station's song, the
    // played duration of 210 seconds from the play itself.
    EXPECT_EQ(rows.Cell(0, colMusicDur), QStringLiteral("00:04:05"));
    EXPECT_EQ(rows.Cell(0, colPlayedDuration), QStringLiteral("00:03:30"));
    // Cart 2000 is no item of the station: its .INF values stand.
    EXPECT_EQ(rows.Cell(1, colProductTitle), QStringLiteral("Summer Sale"));
    EXPECT_EQ(rows.Cell(1, colMusicTitle), QStringLiteral("Love, Me"));
    EXPECT_EQ(rows.Cell(1, colPerformer), QStringLiteral("The Band"));
    EXPECT_EQ(rows.Cell(1, colComposer), QStringLiteral("A. Writer"));
    EXPECT_EQ(rows.Cell(1, colPublisher), QStringLiteral("Pub Ltd"));
    EXPECT_EQ(rows.Cell(1, colRecordNumber), QStringLiteral("CAT-1"));
    EXPECT_EQ(rows.Cell(1, colCode), QStringLiteral("C"));
    EXPECT_EQ(rows.Cell(1, colMusicDur), QStringLiteral("00:01:02")); // 61.5 rounded up
    EXPECT_EQ(rows.Cell(1, colPlayedDuration), QStringLiteral("00:00:30"));
    // Cart 3000 lies above the store: the play without details.
    EXPECT_EQ(rows.Cell(2, colCartNumber), QStringLiteral("3000"));
    EXPECT_EQ(rows.Cell(2, colAirDate), QStringLiteral("07/03/2024"));
    EXPECT_EQ(rows.Cell(2, colAirLocation), QStringLiteral("Studio A"));
    EXPECT_EQ(rows.Cell(2, colPlayCount), QStringLiteral("1"));
    // The played duration is empty too, although the play was written with 20 seconds: without a
    // cart record there are no details to show it from.
    for (int column : {colProductTitle, colMusicTitle, colCode, colPerformer, colMusicDur, colPlayedDuration})
        EXPECT_TRUE(rows.Cell(2, column).isEmpty()) << column;
    // The day and time sort as numbers.
    EXPECT_LT(rows.SortKey(0, colAirDate).toDouble(), rows.SortKey(2, colAirDate).toDouble());
}

TEST_F(CopyrightPlaysTest, SummaryModeCountsThePlaysOfEachCart)
{
    const int32_t day = Day(2024, 3, 5);
    // The two files cover different fallbacks: cart 7 has an empty total and no music duration,
    // cart 8 a good total and a music duration that is no number.
    WriteInf(7, {{"TotalDuration", ""}, {"MusicTitle", "Seven"}});
    WriteInf(8, {{"TotalDuration", "95"}, {"MusicDuration", "abc"}});
    playlogs::Play noNumber = playlogs::PlayOf(0, At(8, 0, 0), 5.f);
    noNumber.CartText = QStringLiteral("jingle");
    // The order matters for the list check at the end: the play without a number is the fourth
    // written and so becomes row 3.
    WriteDay(day, {playlogs::PlayOf(7, At(8, 0, 0), 5.f), playlogs::PlayOf(8, At(9, 0, 0), 5.f),
                   playlogs::PlayOf(7, At(10, 0, 0), 5.f), noNumber, playlogs::PlayOf(3000, At(11, 0, 0), 5.f),
                   playlogs::PlayOf(7, At(12, 0, 0), 5.f)});
    Collection collection;
    collection.Collect(WholeDays(day, day), dataFolder);
    // All six plays pass the filter, the one with the text "jingle" included. It is wanted but
    // belongs to no cart's count, so PlayCount(0) stays 0 even though the list shows it as cart 0.
    EXPECT_EQ(collection.WantedPlays(), 6);
    EXPECT_EQ(collection.PlayCount(7), 3);
    EXPECT_EQ(collection.PlayCount(0), 0);

    const RowSet summary = collection.BuildRows(true, {});
    ASSERT_EQ(summary.Count(), 3); // carts 7, 8 and 3000; the play without a number is not counted
    EXPECT_EQ(summary.Cell(0, colCartNumber), QStringLiteral("7"));
    EXPECT_EQ(summary.Cell(0, colPlayCount), QStringLiteral("3"));
    EXPECT_EQ(summary.Cell(0, colMusicTitle), QStringLiteral("Seven"));
    // One summary row stands for several plays, here three of cart 7, so it has no single day,
    // time or place to show.
    for (int column : {colAirDate, colAirTime, colAirLocation})
        EXPECT_TRUE(summary.Cell(0, column).isEmpty()) << column;
    // An empty TotalDuration keeps the cart's audio length; no music duration gives zero time.
    Belvora_Cart_Routines::CartRecord seven;
    // The expected length is read from the store's own record, so the check holds whatever audio
    // length the fixture generates.
    Belvora_Cart_Routines::ReadCartRecord(seven, 7);
    EXPECT_EQ(summary.Cell(0, colPlayedDuration), GeneralFunctions::SecondsToTimeText(seven.AudioLength, 2).trimmed());
    EXPECT_EQ(summary.Cell(0, colMusicDur), QStringLiteral("00:00:00"));
    EXPECT_EQ(summary.Cell(1, colPlayedDuration), QStringLiteral("00:01:35"));
    EXPECT_EQ(summary.Cell(1, colMusicDur), QStringLiteral("00:00:00"));
    EXPECT_EQ(summary.Cell(2, colCartNumber), QStringLiteral("3000"));
    EXPECT_EQ(summary.Cell(2, colPlayCount), QStringLiteral("1"));

    // The same plays in list mode again, without reading the play logs.
    const RowSet list = collection.BuildRows(false, {});
    ASSERT_EQ(list.Count(), 6);
    // A list row is one play, so its play count is 1 even where the cart text gave no number.
    EXPECT_EQ(list.Cell(3, colCartNumber), QStringLiteral("0"));
    EXPECT_EQ(list.Cell(3, colPlayCount), QStringLiteral("1"));
}

// A cart whose part list cannot be read (a folder stands in its place) is no cart without audio:
// its plays keep their rows without details, and the run's problems name it once with the file
// and the reason, in both modes.
TEST_F(CopyrightPlaysTest, ACartWhoseRecordCannotBeReadIsNamedAndShowsNoDetails)
{
    const int32_t day = Day(2024, 3, 5);
    // The .INF file itself can be read and has a title and a length. If these showed up in a row,
    // the cart would have been given details in spite of its unreadable record.
    WriteInf(42, {{"MusicTitle", "Forty-two"}, {"TotalDuration", "95"}});
    // Cart 1500 is the counterpart: its record can still be read, so its rows must keep their
    // played duration. Cart 42 is played twice to show that it is named only once.
    WriteDay(day, {playlogs::PlayOf(42, At(8, 0, 0), 5.f), playlogs::PlayOf(1500, At(9, 0, 0), 5.f),
                   playlogs::PlayOf(42, At(10, 0, 0), 5.f)});
    // The store's open files are closed first, so that the next read has to open the list by its
    // path and meets the folder there.
    Belvora_Cart_Routines::CloseWendralParts();
    ASSERT_TRUE(QFile::remove(store->ListPath(1)));
    ASSERT_TRUE(QDir().mkpath(store->ListPath(1)));
    Collection collection;
    collection.Collect(WholeDays(day, day), dataFolder);
    const QString named = "cart 42 (" + store->ListPath(1) + ": \"Path/File access error\" (75))";
    struct Case {
        const char* name;
        bool summary;
        int rows;
    };
    // Both modes use the same collection, one after the other. The list of unreadable carts must
    // still have a single entry after the second BuildRows, so building rows again may not add to
    // it.
    for (const Case& c : {Case{"summary", true, 2}, Case{"list", false, 3}}) {
        SCOPED_TRACE(c.name);
        const RowSet rows = collection.BuildRows(c.summary, {});
        ASSERT_EQ(rows.Count(), c.rows);
        for (int row = 0; row < rows.Count(); ++row) {
            const bool unread = rows.Cell(row, colCartNumber) == "42";
            // Checked in both directions: empty for cart 42 and filled for cart 1500.
            EXPECT_EQ(rows.Cell(row, colPlayedDuration).isEmpty(), unread) << row;
            if (unread) {
                EXPECT_TRUE(rows.Cell(row, colMusicTitle).isEmpty()) << row;
            }
        }
        EXPECT_EQ(collection.Account().UnreadableCarts, QStringList({named}));
        EXPECT_TRUE(collection.Account().Problems().contains(named)) << collection.Account().Problems().toStdString();
    }
}

TEST_F(CopyrightPlaysTest, DamagedPlayLogsAreReadAsFarAsTheyGo)
{
    const int32_t day = Day(2024, 3, 5);
    // A part record at the end, a day of garbage, a play log that is a folder, an empty one.
    WriteDay(day, {playlogs::PlayOf(7, At(8, 0, 0), 5.f)}, QByteArray(300, 'x'));
    // The length is exactly three records, so this day adds no part record. The bytes follow a
    // fixed formula and are the same in every run; as 7919 is odd, each stretch of 256 bytes holds
    // every byte value once.
    QByteArray garbage;
    for (int i = 0; i < 3 * 512; ++i)
        garbage += char((i * 7919) & 0xFF);
    WriteDay(day + 1, {}, garbage);
    // A folder under the play log's name exists but cannot be read as a file, which differs from a
    // day that has no play log.
    QDir().mkpath(playlogs::DayFilePath(dataFolder, day + 2));
    WriteDay(day + 3, {});
    playlogs::Play huge = playlogs::PlayOf(0, At(9, 0, 0), 5.f);
    huge.CartText = QStringLiteral("99999999");
    // This record is complete and counts as read, though neither its time nor its length is a
    // number.
    playlogs::Play nonsense =
        playlogs::PlayOf(7, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    WriteDay(day + 4, {huge, nonsense});

    Collection collection;
    collection.Collect(WholeDays(day, day + 4), dataFolder);
    const RunAccount& account = collection.Account();
    // Days counts the range asked for, whatever became of each day's file.
    EXPECT_EQ(account.Days, 5);
    // Only the 300 bytes after the first day's record are too short for a record of 512.
    EXPECT_EQ(account.PartRecords, 1);
    EXPECT_FALSE(account.Problems().isEmpty());
    // Every garbage record reads; whichever of them the filter takes become rows.
    EXPECT_EQ(account.PlaysRead, 1 + 3 + 2);
    const RowSet list = collection.BuildRows(false, {});
    // How many garbage records pass the filter is left open, so the rows are compared with the
    // collection's own count, not with a fixed number.
    EXPECT_EQ(list.Count(), collection.WantedPlays());
    // A cart text of 99999999 is counted without a record for every lower cart number.
    EXPECT_EQ(collection.PlayCount(99999999), 1);
    // Six records were read, so the copy cannot be longer than six, however high a cart number is.
    // The size follows the plays, not the cart numbers.
    EXPECT_LE(QFileInfo(collection.PlayCopyFileName()).size(), 6 * 512);
    const RowSet summary = collection.BuildRows(true, {});
    // Garbage records may add carts of their own, so the row is searched for instead of being
    // expected at a fixed place.
    bool found = false;
    for (int32_t row = 0; row < summary.Count(); ++row)
        found = found || summary.Cell(row, colCartNumber) == QStringLiteral("99999999");
    EXPECT_TRUE(found);
}

// A play whose time of play or length is not a number is no play at midnight: it is in no row and
// no count, and the run's problems name it by file and record.
TEST_F(CopyrightPlaysTest, PlaysWithNoTimeOrLengthAreLeftOutAndNamed)
{
    const int32_t day = Day(2024, 3, 5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Records are numbered from 1 in file order. Record 2 has no number as its time, record 3 an
    // infinite length and record 4 an infinite negative time; 1 and 5 are good.
    WriteDay(day, {playlogs::PlayOf(7, At(8, 0, 0), 5.f), playlogs::PlayOf(7, nan, 5.f),
                   playlogs::PlayOf(8, At(9, 0, 0), inf), playlogs::PlayOf(8, -inf, 5.f),
                   playlogs::PlayOf(8, At(10, 0, 0), 5.f)});
    // Each mode gets a fresh collection, so the figures checked come from one run only.
    for (const bool summary : {false, true}) {
        SCOPED_TRACE(summary);
        Collection collection;
        collection.Collect(WholeDays(day, day), dataFolder);
        const RunAccount& account = collection.Account();
        // Plays read includes the three that are left out; the wanted plays and the counts by cart
        // do not.
        EXPECT_EQ(account.PlaysRead, 5);
        EXPECT_EQ(collection.WantedPlays(), 2);
        EXPECT_EQ(collection.PlayCount(7), 1);
        EXPECT_EQ(collection.PlayCount(8), 1);
        const QString path = Belvora_PlayLog::PlayLogFileName(dataFolder, vbrt::OleDayToDate(day));
        EXPECT_EQ(account.DamagedPlays, QStringList({path + ", record 2", path + ", record 3", path + ", record 4"}));
        const QString problems = account.Problems();
        // Only the start is compared: the count, the wording and the first record named. What
        // follows in the text may change without breaking this test.
        EXPECT_TRUE(problems.startsWith("3 play(s) had a time of play or a length that is not a number, and were "
                                        "left out (" +
                                        path + ", record 2; "))
            << problems.toStdString();
        const RowSet rows = collection.BuildRows(summary, {});
        ASSERT_EQ(rows.Count(), 2);
        if (!summary) {
            EXPECT_EQ(rows.Cell(0, colAirTime), GeneralFunctions::SecondsToTimeText(At(8, 0, 0), 2));
            EXPECT_EQ(rows.Cell(1, colAirTime), GeneralFunctions::SecondsToTimeText(At(10, 0, 0), 2));
        }
    }
}

TEST_F(CopyrightPlaysTest, InfDurationsThatAreNoNumbersReadAsZero)
{
    struct Case {
        const char* total;
        const char* music;
        const char* shownTotal;
        const char* shownMusic;
    };
    // A number at the start of the text is enough: "12abc" gives 12, while "x12" has none and
    // gives 0. "1e400" is too large for a double and also gives 0. Values that are numbers but fit
    // no clock time, such as -5 or 99999999 seconds, show as dashes.
    const std::vector<Case> cases = {
        {"95", "61", "00:01:35", "00:01:01"},        {"abc", "x12", "00:00:00", "00:00:00"},
        {"1e400", "-5", "00:00:00", "--:--:--"},     {"99999999", "1e30", "--:--:--", "--:--:--"},
        {"  30  ", "12abc", "00:00:30", "00:00:12"},
    };
    // Decoding no bytes gives a record without a play, so the durations shown can come only from
    // the .INF file.
    const Belvora_PlayLog::PlayLogRecord noPlay = Belvora_PlayLog::PlayLogRecord::Decode(QByteArray());
    // Every case writes to a cart of its own, from 100 upward, so no keys are left over from the
    // case before.
    int32_t cart = 100;
    for (const Case& c : cases) {
        WriteInf(cart, {{"TotalDuration", c.total}, {"MusicDuration", c.music}});
        CartCopyright details;
        EXPECT_EQ(ReadCartCopyright(cart, noPlay, true, details), 0);
        // The row set is put together by hand to test the cells without a run. Row.Details is an
        // index into rows.Details, so 0 points to the one entry just read.
        RowSet rows;
        rows.Summary = true;
        rows.Details = {details};
        Row row;
        row.Cart = cart;
        row.Details = 0;
        rows.Rows = {row};
        EXPECT_EQ(rows.Cell(0, colPlayedDuration), QString::fromLatin1(c.shownTotal)) << c.total;
        EXPECT_EQ(rows.Cell(0, colMusicDur), QString::fromLatin1(c.shownMusic)) << c.music;
        ++cart;
    }
    CartCopyright untouched;
    // Cart 0 is answered with -1, where a cart that could be read gives 0.
    EXPECT_EQ(ReadCartCopyright(0, noPlay, true, untouched), -1);
}

TEST_F(CopyrightPlaysTest, TheWorkingFileLiesInThePrivateTemporaryFolderWhileTheCollectionLives)
{
    // Declared outside the block because the name is needed after the collection has gone, to see
    // that its file went with it.
    QString name;
    {
        Collection collection;
        name = collection.PlayCopyFileName();
        ASSERT_FALSE(name.isEmpty());
        // Both sides are made absolute, so a relative temporary folder would still compare equal.
        EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(paths::TempFolder()).absoluteFilePath());
        EXPECT_TRUE(QFile::exists(name));
        // A run empties it; a file removed behind its back is made again.
        const int32_t day = Day(2024, 3, 5);
        WriteDay(day, {playlogs::PlayOf(7, At(8, 0, 0), 5.f)});
        collection.Collect(WholeDays(day, day), dataFolder);
        QString error;
        // The run before left one record in the file, so the size of 0 below is the work of Reset.
        ASSERT_TRUE(collection.Reset(error));
        EXPECT_EQ(QFileInfo(name).size(), 0);
        QFile::remove(name);
        ASSERT_TRUE(collection.Reset(error)) << error.toStdString();
        collection.Collect(WholeDays(day, day), dataFolder);
        // One row, not two: the play of the first run is forgotten by Reset.
        EXPECT_EQ(collection.BuildRows(false, {}).Count(), 1);
        // The name is fetched again because the file was made anew, and the check after the block
        // must look for the file in use last.
        name = collection.PlayCopyFileName();
    }
    EXPECT_FALSE(QFile::exists(name));
}
