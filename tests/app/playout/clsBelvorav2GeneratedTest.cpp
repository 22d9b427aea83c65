// A generated station scheduled by the scheduler and sent through the schedule window's sending
// to the version 2.6 adapter beside the generic text adapter: the station log read back by the
// second reader, the schedule history marked from the mask each system handed back; and, with
// "Schedule.SendSongLinkInfo" on, the station's Songs, Jingles and Schedule brought level with the
// scheduler before the hours go.

#include "app/common/DatabaseTypes.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/clsBelvorav2.h"
#include "app/scheduling/ScheduleSending.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"

#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "tests/app/playout/PlayoutScripts.h"
#include "tests/app/playout/StationDatabaseSupport.h"
#include "tests/app/scheduling/GeneratedStationTestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <map>
#include <set>
#include <vector>

namespace {

using namespace genstation;
using namespace playoutscripts;

// A small generated station scheduled by the scheduler from hour `firstHour` to `lastHour` of its
// first day, a version 2.6 station database in the playout data folder, and the adapter on it among
// the program's playout systems (beside the generic text adapter).
class Belvorav2Generated : public GeneratedStationTest {
protected:
    void SetUpStation(bool rtfNotes, int firstHour, int lastHour)
    {
        GeneratedStationTest::SetUp();
        ui::SetUnattended(true);
        stationgen::StationOptions o = SmallStation();
        o.RtfNotes = rtfNotes;
        Generate(o);
        day = FirstDay();
        ASSERT_TRUE(Schedule(day, firstHour, day, lastHour, 5));

        State().PlayoutDataFolder = o.PlayoutPath;
        ASSERT_TRUE(QDir().mkpath(o.PlayoutPath + "/SCHEDULE"));
        station = o.PlayoutPath + "/SCHEDULE/Station.mdb";
        QString title = "Generated";
        ASSERT_EQ(DAO_DatabaseFunctions::ValidateDatabase(station, edbtBV26Mazzle, true, title), 0);
        const std::shared_ptr<iPlayoutSystem> prototype = State().PlayoutSystemTypes.Item("Belvorav2");
        ASSERT_NE(prototype, nullptr);
        std::shared_ptr<iPlayoutSystem> system = prototype->EmptyCopy();
        system->SetLogSettings("Database=\"Station.mdb\" AutoPurgePlayoutLogs=0");
        ASSERT_TRUE(ProgramDatabase()->AddPlayoutSystem(system));
    }
    void TearDown() override
    {
        ui::SetUnattended(false);
        State().PlayoutDataFolder.clear();
        GeneratedStationTest::TearDown();
    }

    int32_t day = 0;
    QString station;
};

class Belvorav2GeneratedStation : public Belvorav2Generated {
protected:
    void SetUp() override { SetUpStation(true, 0, 23); }

    // The entry references of each hour's entries that become station rows, in day-log order.
    std::map<int, std::vector<int>> expectedRows() const
    {
        static const std::set<int32_t> kinds{98, 1, 2, 3, 4, 5, 7, 9, 11, 12, 13, 14};
        std::map<int, std::vector<int>> hours;
        for (const schedulecheck::DayRecord& r : schedulecheck::ReadDayFile(DayLog(day))) {
            if (kinds.count(r.Kind) != 0)
                hours[int(r.HourSeconds / 3600)].push_back(r.EntryReference);
        }
        return hours;
    }
    // The same as the second reader finds it in the station log.
    std::map<int, std::vector<int>> stationRows() const
    {
        QString error;
        const QByteArray out = playoutscripts::Run(Python(), {Script("station_log_reader.py"), station}, {}, &error);
        EXPECT_EQ(error, "");
        const QJsonObject read = QJsonDocument::fromJson(out).object();
        EXPECT_EQ(read.value("errors").toArray(), QJsonArray()) << out.toStdString();
        std::map<int, std::vector<int>> hours;
        const QJsonArray all = read.value("rows").toArray();
        for (const auto& v : all) {
            const QJsonObject r = v.toObject();
            EXPECT_EQ(r["Day"].toInt(), day);
            hours[r["Hour"].toInt()].push_back(r["SchedulerReference"].toString().toInt());
        }
        return hours;
    }
    std::vector<int32_t> marks() const
    {
        std::vector<int32_t> m;
        m.reserve(24);
        for (int h = 0; h < 24; ++h)
            m.push_back(Sonavel_FN::GetScheduleHistoryMark(day, int16_t(h)));
        return m;
    }
};

// The sending copies the song and link information first when "Schedule.SendSongLinkInfo" is on.
class Belvorav2GeneratedInformation : public Belvorav2Generated {
protected:
    void SetUp() override { SetUpStation(false, 6, 7); }
    static QString SchedulerCount(const QString& table)
    {
        jet::RecordsetPtr count =
            ProgramDatabase()->SVDatabase->OpenSnapshot(QStringLiteral("SELECT count(*) FROM %1").arg(table));
        return count->Value(0).toString();
    }
    QString Sqlite(const QString& command) const { return stationdb::Sqlite(station, command); }
};

} // namespace

TEST_F(Belvorav2GeneratedStation, AScheduledDayIsSentBesideTheGenericAdapter)
{
    const PlayoutSystemList systems = ProgramDatabase()->PlayoutSystems();
    ASSERT_EQ(systems.size(), 2u);
    ScheduleSending sending(systems, ProgramDatabase());
    const std::map<int, std::vector<int>> expected = expectedRows();
    ASSERT_EQ(expected.size(), 24u);

    // Hours 6 to 9 first, then the whole day: the hours sent before are passed over.
    ASSERT_TRUE(sending.SendToPlayout({day, 6 * 3600.0f}, {day, 9 * 3600.0f + 3599}, AllHours()));
    std::map<int, std::vector<int>> part;
    for (int h = 6; h <= 9; ++h)
        part[h] = expected.at(h);
    EXPECT_EQ(stationRows(), part);
    EXPECT_EQ(marks()[6], 5);
    EXPECT_EQ(marks()[10], 1);

    ASSERT_TRUE(sending.SendToPlayout({day, 0}, {day, 86399}, AllHours()));
    EXPECT_EQ(stationRows(), expected);
    EXPECT_EQ(marks(), std::vector<int32_t>(24, 5));
    // The generic adapter wrote its day file beside.
    EXPECT_FALSE(QDir(testsupport::TestPath("playout")).entryList({"*.LOG"}, QDir::Files).isEmpty());
}

TEST_F(Belvorav2GeneratedInformation, TheSendingCopiesTheInformationWhenTheSettingSaysSo)
{
    const struct {
        const char* name;
        int setting;
        bool copied;
    } cases[] = {{"off", 0, false}, {"on", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DAO_DatabaseFunctions::SaveDatabaseSetting(ProgramDatabase()->tbSVSettings, "Schedule.SendSongLinkInfo",
                                                   c.setting, 0, true);
        ScheduleSending sending(ProgramDatabase()->PlayoutSystems(), ProgramDatabase());
        ASSERT_TRUE(sending.SendToPlayout({day, 6 * 3600.0f}, {day, 7 * 3600.0f + 3599}, AllHours()));
        if (c.copied) {
            EXPECT_EQ(Sqlite("SELECT count(*) FROM Songs"), SchedulerCount("Songs"));
            EXPECT_EQ(Sqlite("SELECT count(*) FROM Jingles"), SchedulerCount("Links"));
            EXPECT_EQ(Sqlite("SELECT count(*) FROM Schedule"), "168");
            EXPECT_NE(Sqlite("SELECT count(*) FROM Songs"), "0");
        } else {
            EXPECT_EQ(Sqlite("SELECT count(*) FROM Settings WHERE Item COLLATE BINARY = 'SchedulerInfoLastUpdated'"),
                      "0");
        }
        EXPECT_NE(Sqlite("SELECT count(*) FROM Log"), "0");
    }
}
