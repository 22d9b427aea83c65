// The report's run over both play-log formats: the day, hour, cart and terminal filters, the rows'
// texts, chart counting and its order, and what a run does with logs it cannot read.

#include "tests/app/audio/cartlogs/CartLogsTestSupport.h"

#include "app/audio/cartlogs/CartLogsModel.h"
#include "app/audio/cartlogs/CartLogsRun.h"
#include "app/audio/cartlogs/LegacyPlayLogRecord.h"
#include "app/audio/cartlogs/ReconciliationFiles.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/playout/PlayLogRecord.h"
#include "app/scheduling/RecordFile.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QColor>

#include <limits>

using namespace CartLogs;
using namespace cartlogstest;

namespace {

// Runs the report over logs that each test writes into the data folder. A test takes criteria from
// Range, narrows them and calls Fill, which collects the rows, keeps the run's outcome and hands
// the rows to the model; the checks then read the model's texts and the outcome. Each Fill
// replaces both, so one test can run several criteria in turn. The logs must be written before
// Fill, as nothing is read afterwards to bring the model up to date.
class CartLogsRunTest : public CartLogsTest {
protected:
    // The widest filter for the days first to last, both included: no terminal entries, so plays
    // of every terminal pass. EndCart still bounds the carts, and a play at kLastSecondOfDay
    // itself is left out, because the end time is exclusive.
    Criteria Range(int32_t first, int32_t last) const
    {
        Criteria c;
        c.StartCart = 1;
        c.EndCart = kNoCarts;
        c.StartDate = first;
        c.EndDate = last;
        c.StartTime = 0;
        c.EndTime = kLastSecondOfDay;
        return c;
    }
    RunSetting Setting(bool autoOnAir = true) const { return RunSetting{dataFolder, autoOnAir}; }

    // The model over a run, with the five terminal names.
    void Fill(const Criteria& criteria, bool autoOnAir = true)
    {
        std::vector<Row> rows;
        outcome = CollectRows(criteria, Setting(autoOnAir), rows);
        // Six entries for five names, so that a terminal's number can be used as the index; entry
        // 0 stays without a name and terminal 6 falls outside.
        std::vector<QString> names(6);
        for (int i = 1; i <= 5; ++i)
            names[size_t(i)] = playoutClass->PlayLogOptions[i];
        model.SetRows(std::move(rows), std::move(names));
    }
    // Nothing here sorts the model, so the texts come in the order in which the run delivered the
    // rows.
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.Text(row, column);
        return texts;
    }

    CartLogsModel model;
    RunOutcome outcome;
    const int32_t day = Day(2024, 3, 5);
};

TEST_F(CartLogsRunTest, FiltersByCartsHoursAndTerminals)
{
    // Day log: carts 10 .. 15 at 08:00 .. 13:00 on terminals; cart text without a number is cart 0.
    std::vector<playlogs::Play> plays = {
        playlogs::PlayOf(10, At(8, 0, 0), 5, 1),     playlogs::PlayOf(11, At(9, 0, 0), 5, 5, 0),
        playlogs::PlayOf(12, At(10, 0, 0), 5, 2, 1), playlogs::PlayOf(13, At(11, 0, 0), 5, 5, 1),
        playlogs::PlayOf(2600, At(12, 0, 0), 5, 1),  playlogs::PlayOf(0, At(13, 0, 0), 5, 3, 0),
    };
    // The row shows the text as logged, not a 0, which is why the expected lists name this play
    // "no number".
    plays[5].CartText = QStringLiteral("no number");
    WriteDay(day, plays);
    WriteLegacyDay(day, {playlogs::LegacyPlayOf(20, day, At(8, 30, 0), 5, 5),
                         playlogs::LegacyPlayOf(21, day, At(9, 30, 0), 5, 2)});

    struct Case {
        const char* name;
        int32_t startCart, endCart;
        float from, to;
        std::vector<int16_t> terminals;
        bool autoOnAir;
        QStringList carts; // in reading order: the legacy log, then the day log
    };
    // In the 9:00 to 12:00 case the cart range reaches 99999, so it would let cart 2600 in; only
    // the exclusive end keeps out its play at exactly 12:00, while cart 11 at exactly 9:00 is
    // kept. A list with only negative entries is not an empty list: it accepts nothing, where an
    // empty one accepts everything.
    const std::vector<Case> cases = {
        {"everything in the store's range",
         1,
         kNoCarts,
         0,
         kLastSecondOfDay,
         {},
         true,
         {"20", "21", "10", "11", "12", "13", "no number"}},
        {"a cart range keeps cart-0 plays", 11, 12, 0, kLastSecondOfDay, {}, true, {"11", "12", "no number"}},
        {"start inclusive, end exclusive", 1, 99999, At(9, 0, 0), At(12, 0, 0), {}, true, {"21", "11", "12", "13"}},
        {"terminal 5 only", 1, kNoCarts, 0, kLastSecondOfDay, {5}, true, {"20", "11", "13"}},
        {"on air and terminal 5; legacy logs know no on-air mark",
         1,
         kNoCarts,
         0,
         kLastSecondOfDay,
         {0, 5},
         true,
         {"20", "10", "11", "12", "13"}},
        {"on air means nothing without automatic on-air logs", 1, kNoCarts, 0, kLastSecondOfDay, {0}, false, {}},
        {"negative entries match nothing", 1, kNoCarts, 0, kLastSecondOfDay, {-1, -5}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One day is both the first and the last, so the start and end times both apply to it.
        Criteria criteria = Range(day, day);
        criteria.StartCart = c.startCart;
        criteria.EndCart = c.endCart;
        criteria.StartTime = c.from;
        criteria.EndTime = c.to;
        criteria.Terminals = c.terminals;
        Fill(criteria, c.autoOnAir);
        EXPECT_EQ(Column(colCartNumber), c.carts);
    }
}

TEST_F(CartLogsRunTest, TheRangeEndsApplyOnlyToTheFirstAndLastDays)
{
    // Each day gets the same four plays: at midnight, at 10:00, just before the end of the day,
    // and at kLastSecondOfDay.
    for (int32_t d = day; d <= day + 2; ++d)
        WriteDay(d, {playlogs::PlayOf(1, 0, 5), playlogs::PlayOf(2, At(10, 0, 0), 5), playlogs::PlayOf(3, 86399.98f, 5),
                     playlogs::PlayOf(4, kLastSecondOfDay, 5)});
    Criteria criteria = Range(day, day + 2);
    // Equal times would leave nothing of a single day. Over three days they span from 10:00 on the
    // first to just before 10:00 on the last.
    criteria.StartTime = At(10, 0, 0);
    criteria.EndTime = At(10, 0, 0);
    Fill(criteria);
    // The first day gives 2 and 3, the middle day 1, 2 and 3, the last day only 1, since its 10:00
    // play meets the exclusive end. Cart 4 is missing even from the middle day, which runs to
    // kLastSecondOfDay without including it.
    EXPECT_EQ(Column(colCartNumber), QStringList({"2", "3", "1", "2", "3", "1"}));
    // Dates are the day of each log.
    EXPECT_EQ(model.Text(2, colPlayDate), vbrt::FormatDate(day + 1, QStringLiteral("dddddd")));

    // A range that ends before it starts gives no rows, and the rows of the run before are gone
    // from the model.
    Fill(Range(day + 2, day));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(CartLogsRunTest, ListRowsShowTheirPlaysTexts)
{
    playlogs::Play play = playlogs::PlayOf(kLongCart, At(14, 5, 9), 180.2f, 5);
    play.CartText = QStringLiteral("  42  ");
    // Without a login name the row falls back to the short user name, "bob", trimmed.
    play.LoginName = QString();
    play.ShortUserName = QStringLiteral("bob ");
    play.Player = 3;
    play.OtherReference = 9876;
    play.PlayReference = QStringLiteral(" P-1 ");
    play.HardwareLines = {1, 3, 9};
    // The log carries the cart as it was when played. Its title differs from the sample cart's, so
    // "Old title" in the row proves that the description comes from the logged bytes.
    Belvora_Cart_Routines::CartRecord asPlayed = cartstore::SampleCart(7);
    asPlayed.Description[0] = QStringLiteral("Old title").leftJustified(50);
    asPlayed.Description[1] = QString(50, QLatin1Char(' '));
    play.CartBytes = Belvora_Cart_Routines::CartToFileRecord(asPlayed).ToBytes();
    playlogs::Play full = playlogs::PlayOf(kLongCart, At(15, 0, 0), 180.6f, 6);
    full.LoginName = QStringLiteral(" anna ");
    WriteDay(day, {play, full});
    playlogs::LegacyPlay legacy = playlogs::LegacyPlayOf(7, day, At(7, 0, 0), 12.5f, 0);
    legacy.Description = QStringLiteral(" Legacy title");
    legacy.Login = QStringLiteral(" carl");
    legacy.PlayReference = QStringLiteral(" L9 ");
    WriteLegacyDay(day, {legacy});

    Fill(Range(day, day));
    ASSERT_EQ(model.rowCount(), 3);
    // The legacy row's length is expected from the cart itself, while the 12.5 seconds played come
    // from the log.
    const float cart7 = cartstore::SampleCart(7).AudioLength;
    // The legacy description keeps its leading blank and is filled to 30 characters, whereas login
    // and play reference are trimmed. Terminal 0 has no name.
    const QStringList legacyRow = {vbrt::FormatDate(day, QStringLiteral("dddddd")),
                                   "07:00:00",
                                   "n/a",
                                   "n/a",
                                   GeneralFunctions::SecondsToTimeText(cart7, 202),
                                   SingleText(cart7),
                                   GeneralFunctions::SecondsToTimeText(12.5, 202),
                                   "12.5",
                                   "7",
                                   QStringLiteral(" Legacy title").leftJustified(30),
                                   "<Unknown>",
                                   "carl",
                                   "L9",
                                   "n/a",
                                   "n/a",
                                   "n/a"};
    const QStringList dayRow = {vbrt::FormatDate(day, QStringLiteral("dddddd")),
                                "14:05:09",
                                "n/a",
                                "n/a",
                                GeneralFunctions::SecondsToTimeText(181, 202),
                                "181",
                                GeneralFunctions::SecondsToTimeText(180.2, 202),
                                "180.2",
                                "42",
                                "Old title",
                                " Newsroom ",
                                "bob",
                                "P-1",
                                "9876",
                                "3",
                                "1, 3, 9"};
    // Both lists are indexed by column number, so a new or moved column needs its text at the same
    // place in each.
    for (int column = 0; column < kColumnCount; ++column) {
        SCOPED_TRACE(Columns()[size_t(column)].Key.toStdString());
        EXPECT_EQ(model.Text(0, column), legacyRow[column]);
        EXPECT_EQ(model.Text(1, column), dayRow[column]);
    }
    EXPECT_EQ(model.Text(2, colLocation), "<Unknown>"); // terminal 6 is past the five
    // A login name, when there is one, is shown trimmed.
    EXPECT_EQ(model.Text(2, colLogin), "anna");
    EXPECT_EQ(model.Text(2, colMazzleReference), "");
    // Cut short by half a second or more: red.
    EXPECT_EQ(model.data(model.index(1, colPlayLength), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // This play ran 180.6 of 181 seconds and lacks only 0.4, so it gets no colour of its own; the
    // one above lacks 0.8.
    EXPECT_FALSE(model.data(model.index(2, colPlayLength), Qt::ForegroundRole).isValid());
}

TEST_F(CartLogsRunTest, CartsThatCannotBeReadShowTheEmptyCartsLength)
{
    // Cart texts with no number, or one past 32 bits, are cart 0; cart 2,600 lies past the store.
    std::vector<playlogs::Play> plays = {playlogs::PlayOf(0, 10, 5), playlogs::PlayOf(0, 20, 5),
                                         playlogs::PlayOf(0, 30, 5)};
    plays[0].CartText = QStringLiteral("abc");
    plays[1].CartText = QStringLiteral("99999999999");
    plays[2].CartText = QStringLiteral("2600");
    WriteDay(day, plays);
    Criteria criteria = Range(day, day);
    // The usual end, kNoCarts, would filter cart 2600 out before its length could be looked up.
    criteria.EndCart = 99999;
    Fill(criteria);
    ASSERT_EQ(model.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(model.Text(row, colDurationSecs), "-1");
        EXPECT_EQ(model.Text(row, colDuration), GeneralFunctions::SecondsToTimeText(-1, 202));
    }
    // A number too large for 32 bits becomes cart 0; it is not cut down to the largest value.
    EXPECT_EQ(model.RowAt(1).Cart, 0);
}

// A cart whose part list cannot be read (a folder stands in its place) is no cart without audio:
// the run names it once with the file and the reason, in list and chart runs, and a
// reconciliation file whose line would take its length from the record is not written.
TEST_F(CartLogsRunTest, ACartWhoseRecordCannotBeReadIsNamedAndNoReconciliationFileTakesIt)
{
    // Cart 42 is played twice to show that it is named once. Cart 1500 is not named, so its record
    // can still be read.
    WriteDay(day, {playlogs::PlayOf(42, At(8, 0, 0), -1), playlogs::PlayOf(1500, At(9, 0, 0), 20),
                   playlogs::PlayOf(42, At(10, 0, 0), -1)});
    // The parts are closed before the list file is replaced, so that the run has to open the path
    // again and meets the folder there.
    Belvora_Cart_Routines::CloseWendralParts();
    ASSERT_TRUE(QFile::remove(store->ListPath(1)));
    ASSERT_TRUE(QDir().mkpath(store->ListPath(1)));
    const QString named = "cart 42 (" + store->ListPath(1) + ": \"Path/File access error\" (75))";
    struct Case {
        const char* name;
        bool chart;
    };
    for (const Case& c : {Case{"list", false}, Case{"chart", true}}) {
        SCOPED_TRACE(c.name);
        Criteria criteria = Range(day, day);
        criteria.Chart = c.chart;
        Fill(criteria);
        EXPECT_EQ(outcome.UnreadableCarts, QStringList({named}));
        // The list has a row for each of the three plays, the chart one for each of the two carts.
        // An unreadable record drops no row; it only leaves the length at -1.
        ASSERT_EQ(model.rowCount(), c.chart ? 2 : 3);
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.RowAt(row).Cart == 42) {
                EXPECT_EQ(model.Text(row, colDurationSecs), "-1");
            }
        }
        // The reconciliation files are checked with the list rows only.
        if (c.chart)
            continue;
        const QString folder = testsupport::TestPath(QStringLiteral("rec"));
        const ReconciliationResult written =
            WriteReconciliationFiles(model, false, {folder, QString(), QStringLiteral("yymmdd")}, QString());
        EXPECT_EQ(written.Result, ReconciliationResult::WriteFailed);
        EXPECT_EQ(written.Reason, "the record of " + named + " could not be read");
        // The failure leaves no file at all, not even one with the line of cart 1500.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(CartLogsRunTest, ChartRowsCountEachCartsPlaysAndShowTheLastPlay)
{
    WriteLegacyDay(day,
                   {playlogs::LegacyPlayOf(8, day, At(6, 0, 0), 5), playlogs::LegacyPlayOf(0, day, At(6, 30, 0), 5)});
    WriteDay(day, {playlogs::PlayOf(7, At(8, 0, 0), 5), playlogs::PlayOf(8, At(9, 0, 0), 5),
                   playlogs::PlayOf(7, At(10, 0, 0), 5)});
    WriteDay(day + 1, {playlogs::PlayOf(7, At(12, 0, 0), 5), playlogs::PlayOf(9, At(13, 0, 0), 5)});
    Criteria criteria = Range(day, day + 1);
    criteria.Chart = true;
    Fill(criteria);
    // The cart-0 play is listed on its own above the counts.
    EXPECT_EQ(Column(colCartNumber), QStringList({"0", "7", "8", "9"}));
    // Both formats add to the same count: cart 8 has one legacy and one daily play, and cart 7 has
    // two plays on the first day and one on the second.
    EXPECT_EQ(Column(colCount), QStringList({"n/a", "3", "2", "1"}));
    EXPECT_EQ(Column(colCountNumbers), QStringList({"n/a", "00003", "00002", "00001"}));
    // Cart 7's date and time are those of its latest play, 12:00 on the second day, not of its
    // first.
    EXPECT_EQ(model.Text(1, colPlayDate), vbrt::FormatDate(day + 1, QStringLiteral("dddddd")));
    EXPECT_EQ(model.Text(1, colPlayTime), "12:00:00");
    EXPECT_EQ(model.Text(1, colDescription), "Cart 7 Artist 7");
    for (int column : {int(colPlayLength), int(colLocation), int(colLogin), int(colPlayReference),
                       int(colMazzleReference), int(colPlayer), int(colHardware)})
        EXPECT_EQ(model.Text(1, column), "n/a");
    // The seconds column shows 0 for a chart row, although the play length column beside it shows
    // "n/a".
    EXPECT_EQ(model.Text(1, colPlayLengthSecs), "0");
}

TEST_F(CartLogsRunTest, LogsThatCannotBeReadAreNamedAndTheRunGoesOn)
{
    WriteDay(day, {playlogs::PlayOf(7, At(8, 0, 0), 5)});
    // The 100 extra bytes stand behind the complete record of cart 8 and are too few to make
    // another.
    WriteDay(day + 1, {playlogs::PlayOf(8, At(8, 0, 0), 5)}, QByteArray(100, 'p'));
    RecordFile holder;
    const QString locked = playlogs::DayFilePath(dataFolder, day);
    // Holding the file exclusively makes the run fail to open it, so holder has to stay open until
    // Fill returns.
    ASSERT_EQ(holder.Open(locked, 512, RecordSharing::Exclusive), 0);
    Fill(Range(day, day + 1));
    EXPECT_EQ(Column(colCartNumber), QStringList({"8"})); // the part record waits for a later run
    // Only the locked log is named. The one with the incomplete end still counts as read.
    ASSERT_EQ(outcome.UnreadableLogs.size(), 1);
    EXPECT_TRUE(outcome.UnreadableLogs[0].endsWith(QStringLiteral("20240305.PLY")));
}

// A play whose time of play or length is not a number is no play at midnight: both logs' such
// plays are in no row, list or chart, and the run names each by file and record.
TEST_F(CartLogsRunTest, PlaysWithNoTimeOrLengthAreLeftOutAndNamed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    WriteDay(day, {playlogs::PlayOf(7, nan, 5), playlogs::PlayOf(7, At(8, 0, 0), 5), playlogs::PlayOf(8, 0, inf)});
    playlogs::LegacyPlay noDate = playlogs::LegacyPlayOf(9, day, At(9, 0, 0), 5);
    // A legacy play carries its own date beside the time, and a date that is not a number also
    // makes it damaged.
    noDate.PlayDate = std::numeric_limits<double>::quiet_NaN();
    WriteLegacyDay(day, {playlogs::LegacyPlayOf(9, day, nan, 5), noDate, playlogs::LegacyPlayOf(9, day, 0, -inf),
                         playlogs::LegacyPlayOf(9, day, At(7, 0, 0), 5)});
    for (const bool chart : {false, true}) {
        SCOPED_TRACE(chart);
        Criteria criteria = Range(day, day);
        criteria.Chart = chart;
        Fill(criteria);
        // Damaged plays count as read: three in the day log and four in the legacy log make 7, of
        // which 5 are named and 2 become rows.
        EXPECT_EQ(outcome.PlaysRead, 7);
        EXPECT_EQ(model.rowCount(), 2);
        // Sorted because only the set of carts matters here; the list run delivers the legacy play
        // of cart 9 first.
        QStringList carts = Column(colCartNumber);
        carts.sort();
        EXPECT_EQ(carts, QStringList({"7", "9"}));
        const QString legacy = LegacyPlayLogFileName(dataFolder, day);
        const QString daily = Belvora_PlayLog::PlayLogFileName(dataFolder, vbrt::OleDayToDate(day));
        // Records are numbered from 1 and damaged ones keep their place in the count, so the sound
        // second play of the day log leaves a gap between records 1 and 3.
        EXPECT_EQ(outcome.DamagedPlays,
                  QStringList({legacy + ", record 1", legacy + ", record 2", legacy + ", record 3",
                               daily + ", record 1", daily + ", record 3"}));
    }
}

TEST_F(CartLogsRunTest, EveryDayIsAnnouncedAndAStopEndsTheRun)
{
    WriteDay(day, {playlogs::PlayOf(7, At(8, 0, 0), 5)});
    // The day between has no log, yet it must be announced like the others.
    WriteDay(day + 2, {playlogs::PlayOf(8, At(8, 0, 0), 5)});
    std::vector<int32_t> announced;
    std::vector<Row> rows;
    const RunOutcome stopped =
        CollectRows(Range(day, day + 3), Setting(), rows, [&](int32_t d, int64_t begun, int64_t days) {
            announced.push_back(d);
            EXPECT_EQ(days, 4);
            EXPECT_EQ(begun, d - day + 1);
            // Returning false stops the run before the announced day is read: the third day is
            // announced, but its play of cart 8 gives no row, and the fourth day is never reached.
            return d < day + 2;
        });
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_EQ(announced, std::vector<int32_t>({day, day + 1, day + 2}));
    EXPECT_EQ(rows.size(), 1u);
}

// Entry 0 means plays marked on air, and only with automatic on-air logs; it does not match a play
// whose terminal is 0. An on-air play from terminal 4 passes {0} but not {3}. A negative entry
// fails even against an equal terminal, and one matching entry among several is enough.
TEST(CartLogsTerminals, EntriesAcceptPlaysAsTheyMean)
{
    struct Case {
        std::vector<int16_t> entries;
        int16_t terminal;
        bool onAir, autoOnAir, accepted;
    };
    const std::vector<Case> cases = {
        {{}, 3, false, false, true},     {{3}, 3, false, false, true},       {{3}, 4, true, true, false},
        {{0}, 4, true, true, true},      {{0}, 4, true, false, false},       {{0}, 0, false, true, false},
        {{-1}, -1, false, false, false}, {{2, 0, 7}, 7, false, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalAccepted(c.entries, c.terminal, c.onAir, c.autoOnAir), c.accepted)
            << c.terminal << " " << c.onAir << c.autoOnAir;
}

} // namespace
