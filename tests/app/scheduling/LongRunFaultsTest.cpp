// A scheduling run of more than a year on a small generated station, killed in a child process
// right after its database commit: its journal names every day of the run with the day's new
// file staged beside it, and once the station is opened again every day holds just what the run
// staged for it, the journal and the staged files are gone and the days are sound.

#include "tests/app/scheduling/DayLogFaultsTestSupport.h"
#include "tests/app/scheduling/GeneratedStationTestSupport.h"
#include "tests/support/StationSnapshot.h"

#include "app/scheduling/DayLogJournal.h"
#include "app/scheduling/SVDatabaseFixups.h"

#include <csignal>
#include <cstdlib>
#include <map>

using namespace genstation;

namespace {

constexpr const char* kNotBuilt = "the fault seam is not in this build (configure with -DSONAVEL_FAULTS=ON)";
constexpr int32_t kDays = 400;

class LongRunFaults : public GeneratedStationTest {
protected:
    void SetUp() override
    {
        GeneratedStationTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "fast"); // the child works on this test's station folder
    }

    QString Logs() const { return stationsnapshot::LogsFolder(options.DatabasePath); }
    QString DayFileName(int32_t day) const { return QFileInfo(DayLog(day)).fileName(); }
};

} // namespace

TEST_F(LongRunFaults, ARunOf400DaysKilledAfterItsCommitIsPutInPlaceByTheNextOpen)
{
    if (!DayLogFaults::Built())
        GTEST_SKIP() << kNotBuilt;
    // A small station: few items and slots, so that 400 days stay quick to schedule.
    stationgen::StationOptions o = SmallStation();
    o.SongSlotsPerHour = 2;
    o.LinkSlotsPerHour = 1;
    o.FixedItems = false;
    Generate(o);
    SetProgramDatabase(nullptr);
    const int32_t first = FirstDay();
    const int32_t last = first + kDays - 1;
    const char* fault = "kill-committed";

    EXPECT_EXIT(
        {
            const faulttest::FaultSet set(fault);
            if (!OpenStationWithFixups(options.DatabasePath))
                std::_Exit(3);
            Schedule(first, 0, last, 23, 5);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), faulttest::StrikeText(QString::fromLatin1(fault)).toStdString());

    // The run's journal, as the kill left it: every day of the range named with its staged file.
    const QStringList journals = QDir(Logs()).entryList({QStringLiteral("*.JNL")}, QDir::Files);
    ASSERT_EQ(journals.size(), 1) << journals.join(' ').toStdString();
    QFile journalFile(Logs() + QLatin1Char('/') + journals.front());
    ASSERT_TRUE(journalFile.open(QIODevice::ReadOnly));
    Sonavel_LogFiles::JournalContents journal;
    ASSERT_TRUE(Sonavel_LogFiles::JournalContents::Parse(journalFile.readAll(), journal));
    journalFile.close();
    EXPECT_EQ(journal.Kind, Sonavel_LogFiles::JournalKind::Run);
    EXPECT_EQ(journal.RangeStart.day, first);
    EXPECT_EQ(journal.RangeEnd.day, last);
    EXPECT_FALSE(journal.Committed);      // killed before it could put anything in place
    std::map<QString, QByteArray> staged; // the day file's name, the bytes staged for it
    for (const Sonavel_LogFiles::JournalChange& change : journal.Changes) {
        ASSERT_FALSE(change.Staged.isEmpty()) << "a day of the run is deleted: " << change.Target.toStdString();
        const QByteArray bytes = Bytes(Logs() + QLatin1Char('/') + change.Staged);
        EXPECT_FALSE(bytes.isEmpty()) << change.Staged.toStdString();
        EXPECT_TRUE(staged.emplace(change.Target.toUpper(), bytes).second) << change.Target.toStdString();
    }
    for (int32_t day = first; day <= last; ++day)
        EXPECT_EQ(staged.count(DayFileName(day).toUpper()), 1u) << "the journal does not name " << day;
    EXPECT_EQ(staged.size(), size_t(kDays));

    // The next open rolls the committed run forward.
    ASSERT_TRUE(OpenStationWithFixups(options.DatabasePath));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Settings WHERE Item = ? AND Value = ?",
                    {Sonavel_LogFiles::kLastCommittedRunSetting, journal.Id}),
              1);
    EXPECT_EQ(stationsnapshot::Leftovers(options.DatabasePath), QStringList());
    int differing = 0;
    for (int32_t day = first; day <= last; ++day) {
        const auto it = staged.find(DayFileName(day).toUpper());
        if (it != staged.end() && Bytes(DayLog(day)) != it->second && ++differing <= 10)
            ADD_FAILURE() << "the day log of " << day << " is not the one the run committed";
    }
    EXPECT_EQ(differing, 0);
    const schedulecheck::CheckReport report = Check(first, 0, last, 23);
    EXPECT_TRUE(report.Faults.isEmpty()) << Faults(report);
    SetProgramDatabase(nullptr);
}
