// A generated station whose sending copies the song and link information first: the schedule
// window's sending, with "Schedule.SendSongLinkInfo" on, brings the version 2.6 station's Songs,
// Jingles and Schedule level with the scheduler before the hours go, beside the generic adapter.

#include "app/common/DatabaseTypes.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/clsBelvorav2.h"
#include "app/scheduling/ScheduleSending.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "tests/app/playout/StationDatabaseSupport.h"
#include "tests/app/scheduling/GeneratedStationTestSupport.h"

#include <QDir>

namespace {

using namespace genstation;

// Sends two scheduled hours to a station database twice and reads the result back from the file.
// The fixture generates a small station, schedules hours 6 and 7 of its first day, creates an
// empty station database under the playout folder and registers an adapter for it with the
// program. The test then runs the same sending with the setting off and on, against that one
// database, so the second pass starts from what the first one left.
class Belvorav2GeneratedInformation : public GeneratedStationTest {
protected:
    void SetUp() override
    {
        GeneratedStationTest::SetUp();
        // A test run has nobody to answer a dialog. The switch is not part of the fixture, so
        // TearDown turns it back for the tests that follow.
        ui::SetUnattended(true);
        stationgen::StationOptions o = SmallStation();
        Generate(o);
        day = FirstDay();
        ASSERT_TRUE(Schedule(day, 6, day, 7, 5));
        // The log settings below name only the file Station.mdb, so this folder has to agree with
        // the path the database is created at.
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
    static QString SchedulerCount(const QString& table)
    {
        jet::RecordsetPtr count =
            ProgramDatabase()->SVDatabase->OpenSnapshot(QStringLiteral("SELECT count(*) FROM %1").arg(table));
        return count->Value(0).toString();
    }
    QString Sqlite(const QString& command) const { return stationdb::Sqlite(station, command); }

    int32_t day = 0;
    QString station;
};

TEST_F(Belvorav2GeneratedInformation, TheSendingCopiesTheInformationWhenTheSettingSaysSo)
{
    // Off has to come first: a pass with copying on would leave the stamp whose absence the off
    // case checks.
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
        // The range runs from second 21600 to second 28799, the last second of hour 7, so both
        // scheduled hours are covered.
        ASSERT_TRUE(sending.SendToPlayout({day, 6 * 3600.0f}, {day, 7 * 3600.0f + 3599}, AllHours()));
        if (c.copied) {
            EXPECT_EQ(Sqlite("SELECT count(*) FROM Songs"), SchedulerCount("Songs"));
            EXPECT_EQ(Sqlite("SELECT count(*) FROM Jingles"), SchedulerCount("Links"));
            EXPECT_EQ(Sqlite("SELECT count(*) FROM Schedule"), "168");
            // Without this, two empty tables would pass the count comparison above.
            EXPECT_NE(Sqlite("SELECT count(*) FROM Songs"), "0");
        } else {
            EXPECT_EQ(Sqlite("SELECT count(*) FROM Settings WHERE Item COLLATE BINARY = 'SchedulerInfoLastUpdated'"),
                      "0");
        }
        // The log is expected in both cases, since the setting only governs the information copied
        // beforehand.
        EXPECT_NE(Sqlite("SELECT count(*) FROM Log"), "0");
    }
}

} // namespace
