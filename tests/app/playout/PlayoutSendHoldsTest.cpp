// A send to two playout systems, the generic text log and the maker's station database, when the
// second one's store fails (full, read-only, missing) or the program is killed part way: the send
// says so, only the hours both systems hold are marked sent, and a second send completes the
// rest without writing a row of the station Log twice. A removal killed part way leaves no hour
// marked sent that the station lost.

#include "app/playout/clsBelvorav3.h"
#include "app/playout/clsGeneric.h"
#include "app/playout/db_Routines_v25.h"
#include "app/scheduling/DayLogFaults.h"
#include "app/scheduling/ScheduleSending.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "platform/ui/Dialogs.h"

#include "tests/app/playout/BelvoraV3TestSupport.h"
#include "tests/app/scheduling/DayLogFaultsTestSupport.h"
#include "tests/support/FailingDisk.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace logwriter;

using testsupport::FailingDisk;

// The maker's adapter over a disk that fills up once the update has opened and checked the station
// database: its writes of the hours fail.
class StationOnFillingDisk : public clsBelvorav3 {
public:
    bool BeginUpdate() override
    {
        const bool opened = clsBelvorav3::BeginUpdate();
        if (s_fills)
            FailingDisk::FailFromNow();
        return opened;
    }
    static inline bool s_fills = false;
};

constexpr int32_t kDays = 2;
constexpr int kFirstHour = 6;
constexpr int kLastHour = 8;
constexpr int kAsked = kDays * (kLastHour - kFirstHour + 1);
constexpr int kRowsPerHour = 2; // the Hour Start and a cart

class PlayoutSendHoldsTest : public bv3test::BelvoraV3Test {
protected:
    void SetUp() override
    {
        bv3test::BelvoraV3Test::SetUp();
        ui::SetUnattended(true);
        MakeCarts({{42, cartstore::SampleCart(42)}});
        programPath = testsupport::TestPath(QStringLiteral("station.mdb"));
        for (int32_t day = kDay; day < kDay + kDays; ++day) {
            std::vector<LogEntry> entries;
            for (int hour = kFirstHour; hour <= kLastHour; ++hour) {
                entries.push_back(HourStart(hour, day));
                LogEntry cart = Entry(hour, 2, 0, QStringLiteral("42"), 100);
                cart.Hour.day = day;
                cart.StartTime.day = day;
                entries.push_back(cart);
            }
            WriteDayLog(day, entries);
        }
        Sonavel_FN::MarkScheduleHistory(Start(), End(), QString(168, QLatin1Char('Y')), 0, 1);
    }
    void TearDown() override
    {
        ui::SetUnattended(false);
        bv3test::BelvoraV3Test::TearDown();
    }

    static GeneralFunctions::DateTimePair Start() { return {kDay, float(kFirstHour * 3600)}; }
    static GeneralFunctions::DateTimePair End() { return {kDay + kDays - 1, float(kLastHour * 3600 + 3599)}; }

    // The two systems: the text log into the output folder, then the station database.
    PlayoutSystemList Systems() const
    {
        auto text = std::make_shared<clsGeneric>();
        text->SetLogSettings(
            QStringLiteral("Path=\"%1\" Prefix=\"G\" Format=\"yymmdd\" Suffix=\".LOG\"").arg(outFolder));
        auto station = std::make_shared<StationOnFillingDisk>();
        station->SetLogSettings(QStringLiteral("AutoPurgePlayoutLogs=0 Database=\"Station3.mdb\""));
        return {text, station};
    }
    bool Send(std::vector<PlayoutSendResult>* results = nullptr) const
    {
        return ScheduleSending(Systems(), ProgramDatabase())
            .SendToPlayout(Start(), End(), QString(168, QLatin1Char('Y')), results);
    }

    // The status digits of the asked hours, day after day.
    static QString Digits()
    {
        QString digits;
        for (int32_t day = kDay; day < kDay + kDays; ++day)
            for (int hour = kFirstHour; hour <= kLastHour; ++hour)
                digits += QString::number(Sonavel_FN::GetScheduleHistoryMark(day, int16_t(hour)));
        return digits;
    }
    // The station Log's rows and distinct keys, as the sqlite3 tool counts them.
    QString LogRows() const { return Sqlite("SELECT count(*) || ' ' || count(DISTINCT QIndex) FROM Log;").trimmed(); }
    static QString Rows(int hours) { return QStringLiteral("%1 %1").arg(hours * kRowsPerHour); }

    // Runs `work` in a child that opens the program's database itself and is killed by `fault`.
    void KilledPartWay(const char* fault, const std::function<void()>& work)
    {
        GTEST_FLAG_SET(death_test_style, "fast"); // the child works on this test's folders
        SetProgramDatabase(nullptr);
        EXPECT_EXIT(
            {
                const faulttest::FaultSet set(fault);
                auto database = std::make_unique<clsSVDatabase>();
                if (database->OpenSVDatabase(programPath, true) != 0)
                    std::_Exit(3);
                SetProgramDatabase(std::move(database));
                work();
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), faulttest::StrikeText(QString::fromLatin1(fault)).toStdString());
        ASSERT_NO_FATAL_FAILURE(svtest::OpenProgramDatabase(programPath, true));
    }

    // The boxes the unattended run printed, one text each.
    static QStringList Boxes()
    {
        QStringList texts;
        for (const ui::ShownDialog& d : ui::TakeShownDialogs())
            texts << d.text;
        return texts;
    }

    QString programPath;
};

TEST_F(PlayoutSendHoldsTest, AStationThatTakesNothingFailsTheSendAndLeavesTheHoursScheduled)
{
    enum class Disk { Filling, ReadOnly, Missing };
    struct Case {
        const char* name;
        Disk disk;
        bool reached;          // the send reached the station database
        const char* boxNeedle; // a box says why
    };
    const Case cases[] = {
        {"full", Disk::Filling, true, "to the Station Database : "},
        {"read-only", Disk::ReadOnly, false, "its file cannot be written."},
        {"missing", Disk::Missing, false, "opening a connection to the Belvora v3.0 Playout System"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.disk == Disk::Missing) {
            ASSERT_TRUE(QFile::rename(stationPath, stationPath + QStringLiteral(".away")));
        }
        std::vector<PlayoutSendResult> results;
        bool sent = true;
        {
            std::unique_ptr<FailingDisk> disk;
            if (c.disk == Disk::Filling)
                disk = std::make_unique<FailingDisk>(stationPath, SQLITE_FULL, ENOSPC, false);
            else if (c.disk == Disk::ReadOnly)
                disk = FailingDisk::ReadOnlyMedium(stationPath);
            StationOnFillingDisk::s_fills = c.disk == Disk::Filling;
            sent = Send(&results);
            StationOnFillingDisk::s_fills = false;
        }
        EXPECT_FALSE(sent);
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].HoursNotTaken, 0);
        EXPECT_EQ(results[1].Reached, c.reached);
        EXPECT_EQ(results[1].HoursNotTaken, kAsked);
        EXPECT_EQ(results[1].DaysNotTaken, (std::vector<int32_t>{kDay, kDay + 1}));
        EXPECT_EQ(Digits(), QString(kAsked, QLatin1Char('1')));
        const QString boxes = Boxes().join('\n');
        EXPECT_TRUE(boxes.contains(QString::fromLatin1(c.boxNeedle))) << boxes.toStdString();
        // A full disk says so in the message of each day that could not be written.
        if (c.disk == Disk::Filling) {
            EXPECT_EQ(
                boxes.count("Station3.mdb and the error's description was reported as : \n\n\"Not enough space on "
                            "disk.\" (3026)"),
                kDays)
                << boxes.toStdString();
        }
        if (c.disk == Disk::Missing) {
            ASSERT_TRUE(QFile::rename(stationPath + QStringLiteral(".away"), stationPath));
        } else {
            EXPECT_EQ(LogRows(), Rows(0));
        }
    }

    // Once the station can be written to, a second send completes the week and marks it.
    EXPECT_TRUE(Send());
    EXPECT_EQ(Digits(), QString(kAsked, QLatin1Char('5')));
    EXPECT_EQ(LogRows(), Rows(kAsked));
}

struct StoreCase {
    const char* name;
    bool readable; // the part lists can be read (on a read-only medium), or part 1's cannot
};

class PlayoutSendCartStores : public PlayoutSendHoldsTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(PlayoutSendCartStores, AStoreThatCanOnlyBeReadIsSentFromAndOneThatCannotBeReadFailsTheSend)
{
    using cartstoretest::StorePermissions;
    const StoreCase& c = GetParam();
    const QStringList lists = {store->ListPath(1), store->ListPath(2), store->ListPath(3)};
    const QStringList folders = {store->PartFolder(1), store->PartFolder(2), store->PartFolder(3)};
    std::vector<PlayoutSendResult> results;
    bool sent = false;
    {
        // The start-up connects the store as it finds it.
        Belvora_Cart_Routines::CloseWendralParts();
        const StorePermissions medium(
            c.readable ? StorePermissions::ReadOnly(lists, folders)
                       : std::vector<StorePermissions::Change>{{store->ListPath(1), StorePermissions::kNone}});
        Belvora_Cart_Routines::ConnectWendralParts(0, false, false);
        sent = Send(&results);
        Belvora_Cart_Routines::CloseWendralParts();
    }
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].HoursNotTaken, 0);
    const QStringList boxes = Boxes();
    if (c.readable) {
        EXPECT_TRUE(sent);
        EXPECT_EQ(results[1].HoursNotTaken, 0);
        EXPECT_EQ(Digits(), QString(kAsked, QLatin1Char('5')));
        EXPECT_EQ(LogRows(), Rows(kAsked));
        // Each cart row takes its length from the cart.
        EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM Log WHERE EntryType = 2 AND abs(ScheduledLength - %1) "
                                        "< 0.01;")
                             .arg(double(cartstore::SampleCart(42).Extro)))
                      .trimmed(),
                  QString::number(kAsked));
        EXPECT_TRUE(boxes.filter("does not exist").isEmpty()) << boxes.join('\n').toStdString();
        return;
    }
    // The station takes none of the hours, each one reported with the file and the reason; none
    // is marked sent.
    EXPECT_FALSE(sent);
    EXPECT_EQ(results[1].HoursNotTaken, kAsked);
    EXPECT_EQ(results[1].DaysNotTaken, (std::vector<int32_t>{kDay, kDay + 1}));
    EXPECT_EQ(Digits(), QString(kAsked, QLatin1Char('1')));
    EXPECT_EQ(LogRows(), Rows(0));
    EXPECT_EQ(boxes.filter("reading cart 42 from " + store->ListPath(1) + " for ").size(), kAsked)
        << boxes.join('\n').toStdString();
    EXPECT_EQ(boxes.filter("\"Path/File access error\" (75)").size(), kAsked);
    // Once the list can be read, a second send completes the range.
    EXPECT_TRUE(Send());
    EXPECT_EQ(Digits(), QString(kAsked, QLatin1Char('5')));
    EXPECT_EQ(LogRows(), Rows(kAsked));
}

INSTANTIATE_TEST_SUITE_P(Stores, PlayoutSendCartStores,
                         ::testing::Values(StoreCase{"OnAReadOnlyMedium", true},
                                           StoreCase{"WithAPartListThatCannotBeRead", false}),
                         [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

// A week sent to both systems, each of which loses one day in the middle: the station database's
// day transaction is rolled back by the engine inside a row (as a full disk inside a statement
// does: a trigger of the test's here, on the third day only), and the text log cannot put the
// fifth day's file in place (a folder stands at its name). Each system goes on with the next day,
// names only the day it lost, and only the hours both systems hold are marked sent; once the
// obstacles are gone a second send completes the week without writing a row twice.
TEST_F(PlayoutSendHoldsTest, ADayLostInTheMiddleOfAWeekLosesOnlyThatDay)
{
    constexpr int32_t kWeek = 7;
    constexpr int32_t stationLost = kDay + 2;
    constexpr int32_t textLost = kDay + 4;
    for (int32_t day = kDay; day < kDay + kWeek; ++day) {
        std::vector<LogEntry> entries;
        for (int hour = kFirstHour; hour <= kLastHour; ++hour) {
            entries.push_back(HourStart(hour, day));
            LogEntry cart = Entry(hour, 2, 0, QStringLiteral("42"), 100);
            cart.Hour.day = cart.StartTime.day = day;
            entries.push_back(cart);
            if (day == stationLost && hour == 7) {
                LogEntry command = Entry(hour, 11, 0, QStringLiteral("X"), 1);
                command.Hour.day = command.StartTime.day = day;
                entries.push_back(command);
            }
        }
        WriteDayLog(day, entries);
    }
    const GeneralFunctions::DateTimePair start{kDay, float(kFirstHour * 3600)};
    const GeneralFunctions::DateTimePair end{kDay + kWeek - 1, float(kLastHour * 3600 + 3599)};
    const QString all(168, QLatin1Char('Y'));
    Sonavel_FN::MarkScheduleHistory(start, end, all, 0, 1);
    Sqlite("CREATE TRIGGER lost BEFORE INSERT ON Log WHEN NEW.EntryType = 11 BEGIN SELECT RAISE(ROLLBACK, 'full'); "
           "END;");
    const QString blocked = outFolder + QStringLiteral("/G240308.LOG");
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/in the way")));
    const auto weekDigits = [] {
        QStringList days;
        for (int32_t day = kDay; day < kDay + kWeek; ++day) {
            QString digits;
            for (int hour = kFirstHour; hour <= kLastHour; ++hour)
                digits += QString::number(Sonavel_FN::GetScheduleHistoryMark(day, int16_t(hour)));
            days << digits;
        }
        return days.join(QLatin1Char(' '));
    };
    const auto send = [&](std::vector<PlayoutSendResult>* results) {
        return ScheduleSending(Systems(), ProgramDatabase()).SendToPlayout(start, end, all, results);
    };

    std::vector<PlayoutSendResult> results;
    EXPECT_FALSE(send(&results));
    ASSERT_EQ(results.size(), 2u);
    const struct {
        const char* system;
        int32_t lost;
    } systems[] = {{"text log", textLost}, {"station database", stationLost}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(systems[i].system);
        EXPECT_TRUE(results[i].Reached);
        EXPECT_FALSE(results[i].Sent);
        EXPECT_EQ(results[i].DaysNotTaken, std::vector<int32_t>{systems[i].lost});
        EXPECT_EQ(results[i].HoursNotTaken, kLastHour - kFirstHour + 1);
        EXPECT_EQ(results[i].Hours, (kWeek - 1) * (kLastHour - kFirstHour + 1));
    }
    EXPECT_EQ(weekDigits(), "555 555 111 555 111 555 555");
    // The station holds every day but the third, each hour once; the text log every day but the fifth.
    EXPECT_EQ(LogRows(), Rows((kWeek - 1) * (kLastHour - kFirstHour + 1)));
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Log WHERE QIndex >= " +
                     QString::number(db_Routines_v25::StationDayHourToDate(stationLost, 0), 'g', 17) +
                     " AND QIndex < " +
                     QString::number(db_Routines_v25::StationDayHourToDate(stationLost + 1, 0), 'g', 17) + ";")
                  .trimmed(),
              "0");
    for (const char* name : {"G240304.LOG", "G240305.LOG", "G240306.LOG", "G240307.LOG", "G240309.LOG", "G240310.LOG"})
        EXPECT_TRUE(QFileInfo(outFolder + QLatin1Char('/') + QLatin1String(name)).isFile()) << name;
    const QString boxes = Boxes().join('\n');
    EXPECT_TRUE(boxes.contains("writing the hours of the ")) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains("the new output Log file : ") && boxes.contains("G240308.LOG")) << boxes.toStdString();

    // With the obstacles gone, a second send takes the two days and writes no row twice.
    Sqlite("DROP TRIGGER lost;");
    ASSERT_TRUE(QDir(blocked).removeRecursively());
    EXPECT_TRUE(send(nullptr));
    EXPECT_EQ(weekDigits(), "555 555 555 555 555 555 555");
    EXPECT_EQ(LogRows(), QStringLiteral("%1 %1").arg(kWeek * (kLastHour - kFirstHour + 1) * kRowsPerHour + 1));
    EXPECT_TRUE(QFileInfo(blocked).isFile());
}

struct KillCase {
    const char* name;
    const char* fault;
    int hoursHeld; // hours of the station Log once the send was killed
};

class PlayoutSendKills : public PlayoutSendHoldsTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(PlayoutSendKills, TheHoursEverySystemLacksStayUnsentAndASecondSendCompletesThem)
{
    const KillCase& c = GetParam();
    if (!DayLogFaults::Built())
        GTEST_SKIP() << "the fault seam is not in this build (configure with -DSONAVEL_FAULTS=ON)";
    ASSERT_NO_FATAL_FAILURE(KilledPartWay(c.fault, [this] { Send(); }));

    // The text log took the whole range; the station holds what it had committed.
    EXPECT_TRUE(QFileInfo::exists(outFolder + QStringLiteral("/G240304.LOG")));
    EXPECT_EQ(LogRows(), Rows(c.hoursHeld));
    EXPECT_EQ(Digits(), QString(kAsked, QLatin1Char('1')));

    EXPECT_TRUE(Send());
    EXPECT_EQ(Digits(), QString(kAsked, QLatin1Char('5')));
    EXPECT_EQ(LogRows(), Rows(kAsked));
}

INSTANTIATE_TEST_SUITE_P(Points, PlayoutSendKills,
                         ::testing::Values(KillCase{"KilledBetweenTheTwoSystems", "kill-sent:1", 0},
                                           KillCase{"KilledOnceTheStationTookTheFirstDay", "kill-playout-day:1", 3}),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

TEST_F(PlayoutSendHoldsTest, ARemovalKilledAfterItsFirstDayLeavesNoHourMarkedSentThatTheStationLost)
{
    if (!DayLogFaults::Built())
        GTEST_SKIP() << "the fault seam is not in this build (configure with -DSONAVEL_FAULTS=ON)";
    ASSERT_TRUE(Send());
    ASSERT_EQ(Digits(), QString(kAsked, QLatin1Char('5')));

    // Killed once the station committed the first day's removal: that day is gone whole, the
    // second is held whole, and no hour of either counts as sent any more.
    ASSERT_NO_FATAL_FAILURE(KilledPartWay("kill-playout-day:1", [this] {
        ScheduleSending(Systems(), ProgramDatabase()).RemoveFromPlayout(Start(), End(), QString(168, QLatin1Char('Y')));
    }));
    EXPECT_EQ(LogRows(), Rows(kAsked / kDays));
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Log WHERE QIndex < " +
                     QString::number(db_Routines_v25::StationDayHourToDate(kDay + 1, 0), 'g', 17) + ";")
                  .trimmed(),
              "0");
    EXPECT_EQ(Digits(), QString(kAsked, QLatin1Char('1')));

    // A second send puts the first day back and passes over the hours the station kept.
    EXPECT_TRUE(Send());
    EXPECT_EQ(Digits(), QString(kAsked, QLatin1Char('5')));
    EXPECT_EQ(LogRows(), Rows(kAsked));
}

} // namespace
