// A generated station scheduled by the scheduler and sent by the schedule window's sending
// sequence to the Belvora v3 adapter beside the generic text-log adapter: every entry that gives
// a row is in the station log under its hour, and the hours are marked as sent.

#include "app/common/DatabaseTypes.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/playout/clsBelvorav3.h"
#include "app/playout/clsGeneric.h"
#include "app/playout/db_Routines_v25.h"
#include "app/scheduling/ScheduleSending.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "platform/vbrt/Format.h"

#include "tests/app/playout/BelvoraV3TestSupport.h"
#include "tests/app/scheduling/GeneratedStationTestSupport.h"

#include <QJsonObject>

#include <map>
#include <set>

namespace {

using namespace genstation;

// The entry kinds that give a row of the station log.
const std::set<int32_t> kKindsWithRows{1, 2, 3, 4, 5, 7, 9, 11, 12, 13, 14, 21, 98};

// Each test sends through ScheduleSending and then compares two independent readings of the same
// day: ExpectedRows works from the scheduler's day file, StationRows from the station database.
// Both give sets of entry references by hour, so a row that is missing, extra or filed under the
// wrong hour shows as a difference.
class BelvoraV3GeneratedStation : public GeneratedStationTest {
protected:
    void SetUp() override
    {
        GeneratedStationTest::SetUp();
        ui::SetUnattended(true);
        Generate(SmallStation());
        day = FirstDay();
        // The whole day, hour 0 to hour 23, has to be scheduled before a test sends it, because
        // ExpectedRows reads the day file this leaves behind.
        ASSERT_TRUE(Schedule(day, 0, day, 23, 5));
        playout = testsupport::TestPath("bv3");
        ASSERT_TRUE(QDir().mkpath(playout + "/SCHEDULE"));
        State().PlayoutDataFolder = playout;
        // Systems() gives the adapter only the name Station3.mdb, so the file name here must stay
        // the same as in those log settings.
        station = playout + "/SCHEDULE/Station3.mdb";
        QString title = "Generated Station";
        ASSERT_EQ(DAO_DatabaseFunctions::ValidateDatabase(station, edbtBV26Mazzle, true, title), 0);
        ASSERT_EQ(db_Routines_v25::ValidateStationDatabase(station), 0);
        generic = testsupport::TestPath("generic");
        ASSERT_TRUE(QDir().mkpath(generic));
    }
    void TearDown() override
    {
        // The unattended flag and the playout folder outlive a single test, so both are put back
        // before the base class clears up.
        ui::SetUnattended(false);
        State().PlayoutDataFolder.clear();
        GeneratedStationTest::TearDown();
    }

    PlayoutSystemList Systems() const
    {
        auto belvora = std::make_shared<clsBelvorav3>();
        // No purge: the generated days lie years back.
        belvora->SetLogSettings("AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=0 "
                                "Database=\"Station3.mdb\"");
        auto text = std::make_shared<clsGeneric>();
        text->SetLogSettings(QString("Path=\"%1\" Prefix=\"G\" Format=\"yymmdd\" Suffix=\".TXT\"").arg(generic));
        return {belvora, text};
    }

    // The entry references of the day's entries that give a row, by hour.
    std::map<int, std::set<int32_t>> ExpectedRows(int firstHour, int lastHour) const
    {
        std::map<int, std::set<int32_t>> rows;
        for (const schedulecheck::DayRecord& r : schedulecheck::ReadDayFile(DayLog(day))) {
            // Whole hours by integer division: 32400 to 35999 seconds all give hour 9.
            const int hour = int(r.HourSeconds / 3600);
            // An hour without a matching entry gets no key at all, as in StationRows, so the two
            // maps can be compared directly.
            if (hour >= firstHour && hour <= lastHour && kKindsWithRows.count(r.Kind))
                rows[hour].insert(r.EntryReference);
        }
        return rows;
    }
    // The station rows' scheduler references by the hour the second reader files them under.
    std::map<int, std::set<int32_t>> StationRows() const
    {
        std::map<int, std::set<int32_t>> rows;
        const QJsonObject read = bv3test::ReadLogRows(station);
        EXPECT_TRUE(read["errors"].toArray().isEmpty());
        // Station hours are one running count, 24 to a day from day 36525. For day 36527 the first
        // key is 48, so a row with Hour 57 belongs to hour 9.
        const int firstHourKey = (day - 36525) * 24;
        const QJsonArray readRows = read["rows"].toArray();
        for (const auto& value : readRows) {
            const QJsonObject row = value.toObject();
            // The reference is stored as text. Text that is no number becomes 0 and so appears as
            // a reference of its own instead of being dropped.
            rows[row["Hour"].toInt() - firstHourKey].insert(row["SchedulerReference"].toString().toInt());
        }
        return rows;
    }

    int32_t day = 0;
    QString playout;
    QString station;
    QString generic;
};

} // namespace

TEST_F(BelvoraV3GeneratedStation, ADaySentBesideTheGenericAdapter)
{
    ScheduleSending sending(Systems(), ProgramDatabase());
    // 86399 is the last second of the day (24 * 3600 - 1), so the range takes in hour 23 without
    // touching the next day.
    ASSERT_TRUE(sending.SendToPlayout(GeneralFunctions::MakeDayTime(day, 0), GeneralFunctions::MakeDayTime(day, 86399),
                                      AllHours()));
    const std::map<int, std::set<int32_t>> expected = ExpectedRows(0, 23);
    // Every hour must have at least one row. Otherwise two empty maps would compare as equal, and
    // the count of 24 reported hours below would have no basis.
    ASSERT_EQ(expected.size(), 24u);
    EXPECT_EQ(StationRows(), expected);
    for (int hour = 0; hour < 24; ++hour)
        EXPECT_EQ(Sonavel_FN::GetScheduleHistoryMark(day, int16_t(hour)), 5) << hour;
    EXPECT_TRUE(QFile::exists(generic + "/G" + vbrt::FormatDate(day, "yymmdd") + ".TXT"));

    // Sent again: the station log is unchanged and every hour is reported as there already.
    const QString before = stationdb::Sqlite(station, "SELECT COUNT(*) FROM Log");
    // Discards what the first sending showed, so that the count below covers the second sending
    // only.
    ui::TakeShownDialogs();
    ASSERT_TRUE(sending.SendToPlayout(GeneralFunctions::MakeDayTime(day, 0), GeneralFunctions::MakeDayTime(day, 86399),
                                      AllHours()));
    EXPECT_EQ(stationdb::Sqlite(station, "SELECT COUNT(*) FROM Log"), before);
    int reported = 0;
    // Occurrences are counted, not dialogs, because one text may list several hours.
    for (const ui::ShownDialog& d : ui::TakeShownDialogs())
        reported += int(d.text.count("The following hour was already in the Log so was not re-sent : "));
    EXPECT_EQ(reported, 24);
}

TEST_F(BelvoraV3GeneratedStation, PartOfADayAndItsRemoval)
{
    ScheduleSending sending(Systems(), ProgramDatabase());
    // The end, 12 * 3600 + 3599, is the last second of hour 12, so four hours are sent: 9, 10, 11
    // and 12.
    ASSERT_TRUE(sending.SendToPlayout(GeneralFunctions::MakeDayTime(day, 9 * 3600),
                                      GeneralFunctions::MakeDayTime(day, 12 * 3600 + 3599), AllHours()));
    EXPECT_EQ(StationRows(), ExpectedRows(9, 12));
    sending.RemoveFromPlayout(GeneralFunctions::MakeDayTime(day, 11 * 3600),
                              GeneralFunctions::MakeDayTime(day, 12 * 3600 + 3599), AllHours());
    // Hours 11 and 12 must be gone with no empty keys left, while 9 and 10 keep exactly their own
    // rows.
    EXPECT_EQ(StationRows(), ExpectedRows(9, 10));
}

TEST_F(BelvoraV3GeneratedStation, SongAndLinkInformationGoesFirstWhenTheStationAsksForIt)
{
    bv3test::MakeDatabaseTable(station);
    // The setting has to be saved before the sending starts, as it decides whether songs and links
    // are copied along with the log.
    DAO_DatabaseFunctions::SaveDatabaseSetting(ProgramDatabase()->tbSVSettings, "Schedule.SendSongLinkInfo", "True", 0,
                                               true);
    ScheduleSending sending(Systems(), ProgramDatabase());
    ASSERT_TRUE(sending.SendToPlayout(GeneralFunctions::MakeDayTime(day, 6 * 3600),
                                      GeneralFunctions::MakeDayTime(day, 6 * 3600 + 3599), AllHours()));
    const qint64 songs = Count("SELECT COUNT(*) FROM Songs");
    const qint64 links = Count("SELECT COUNT(*) FROM Links");
    // Without songs the count below would match an untouched table.
    ASSERT_GT(songs, 0);
    EXPECT_EQ(stationdb::Sqlite(station, "SELECT COUNT(*) FROM Database WHERE ItemType = 7"), QString::number(songs));
    EXPECT_EQ(stationdb::Sqlite(station, "SELECT COUNT(*) FROM Database WHERE ItemType = 3"), QString::number(links));
    // The clock grid is copied for the full week, 7 * 24 = 168 hours, although only one hour of
    // the log is sent.
    EXPECT_EQ(stationdb::Sqlite(station, "SELECT COUNT(*) FROM Schedule"), "168");
    EXPECT_EQ(StationRows(), ExpectedRows(6, 6));
}
