// A scheduling run that fails says which day and which file: a damaged day of the range, a journal
// the disk cannot write and a new day the disk has no room for each name the day (or the days) and
// the file, an error of the station database the run's days and the database, in the error the run
// raises and in the report the Schedule window makes of it.

#include "tests/app/scheduling/DayLogFaultsTestSupport.h"
#include "tests/app/scheduling/GeneratedStationTestSupport.h"
#include "tests/support/StationSnapshot.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/scheduling/DayLogErrors.h"
#include "app/scheduling/LogEntry.h"
#include "platform/jet/JetErrors.h"
#include "platform/vbrt/Format.h"

#include <QRegularExpression>

#include <optional>

using namespace genstation;

namespace {

class DayLogErrors : public GeneratedStationTest {
protected:
    // The error the run of the days raises (none: nothing).
    std::optional<vbrt::VbError> Failure(int32_t firstDay, int32_t lastDay)
    {
        try {
            Schedule(firstDay, 0, lastDay, 23, 9);
        } catch (const vbrt::VbError& failure) {
            return failure;
        }
        return std::nullopt;
    }

    static QString DayText(int32_t day) { return vbrt::FormatDate(double(day), QStringLiteral("Long Date")); }
};

} // namespace

TEST_F(DayLogErrors, EachFailureOfARunNamesTheDayAndTheFile)
{
    enum class Prepare { DamagedDay, JournalUnwritable, NoRoomForTheNewDay, SettingsRefused };
    struct Case {
        const char* what;
        Prepare prepare;
        const char* fault; // SONAVEL_FAULT for the run, or nothing
        int32_t number;
    } cases[] = {
        {"an entry whose length is beyond any clock", Prepare::DamagedDay, nullptr, vbrt::errOverflow},
        {"the journal cannot be flushed to the disk", Prepare::JournalUnwritable, "fsync:1:EIO", vbrt::errDeviceIO},
        {"the disk has no room for the new day", Prepare::NoRoomForTheNewDay, "write:4:ENOSPC", vbrt::errDiskFull},
        {"the station database refuses the run's settings", Prepare::SettingsRefused, nullptr, jet::errReservedError},
    };
    const int32_t first = FirstDay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fault && !DayLogFaults::Built())
            continue; // the fault seam is not in this build

        scheduler.reset();
        const QString folder = QStringLiteral("station%1").arg(int(c.prepare));
        QDir().mkpath(testsupport::TestPath(folder));
        Generate(SmallStation(folder + QStringLiteral("/station.mdb")));
        const QString logs = stationsnapshot::LogsFolder(options.DatabasePath);
        // The first day is scheduled; the run of the first two days then fails.
        ASSERT_TRUE(Schedule(first, 0, first, 23, 5));
        const QString dayFile = DayLog(first);
        if (c.prepare == Prepare::DamagedDay) {
            // The second entry of its first hour becomes an advert break of a length no clock
            // holds, as a damaged file may have it.
            QFile file(dayFile);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            ASSERT_GE(bytes.size(), 2 * LogEntry::kSize);
            LogEntry entry = LogEntry::Decode(bytes.mid(LogEntry::kSize, LogEntry::kSize));
            entry.Kind = 4;
            entry.Number = 1;
            entry.Length = 1e30f;
            bytes.replace(LogEntry::kSize, LogEntry::kSize, entry.Encode());
            ASSERT_TRUE(file.seek(0));
            ASSERT_EQ(file.write(bytes), bytes.size());
            file.close();
        }
        if (c.prepare == Prepare::SettingsRefused)
            for (const char* change : {"INSERT", "UPDATE"})
                Exec(QStringLiteral("CREATE TRIGGER Refuse%1 BEFORE %1 ON Settings BEGIN SELECT RAISE(ABORT, "
                                    "'refused'); END")
                         .arg(QString::fromLatin1(change)));
        std::optional<faulttest::FaultSet> fault;
        if (c.fault)
            fault.emplace(c.fault);
        const std::optional<vbrt::VbError> failure = Failure(first, first + 1);
        fault.reset();
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->number(), c.number);

        const QString place = Sonavel_LogFiles::PlaceOf(*failure);
        switch (c.prepare) {
        case Prepare::DamagedDay:
            EXPECT_EQ(place, QStringLiteral("timing the day log of ") + DayText(first) + QStringLiteral(", ") +
                                 QFileInfo(dayFile).absoluteFilePath());
            break;
        case Prepare::JournalUnwritable:
            EXPECT_TRUE(place.startsWith(QStringLiteral("writing the journal of the day logs of ") + DayText(first) +
                                         QStringLiteral(" to ") + DayText(first + 1) + QStringLiteral(", ") + logs +
                                         QLatin1Char('/')))
                << place.toStdString();
            EXPECT_TRUE(place.endsWith(QStringLiteral(".JNL"))) << place.toStdString();
            break;
        case Prepare::NoRoomForTheNewDay:
            // The first new day written is the first of the range, with the bytes it needs.
            {
                // The pattern names this run's folder and file, so it is made here.
                const QRegularExpression expected(
                    QStringLiteral("^writing the [1-9][0-9]* bytes of the new day log of ") +
                    QRegularExpression::escape(DayText(first) + QStringLiteral(", ") + logs + QLatin1Char('/') +
                                               QFileInfo(dayFile).fileName() + QLatin1Char('.')) +
                    QStringLiteral(".*\\.NEW$"));
                EXPECT_TRUE(place.contains(expected)) // clazy:exclude=use-static-qregularexpression
                    << place.toStdString();
                break;
            }
        case Prepare::SettingsRefused:
            EXPECT_EQ(place, QStringLiteral("in the run of ") + DayText(first) + QStringLiteral(" to ") +
                                 DayText(first + 1) + QStringLiteral(", ") + options.DatabasePath);
            break;
        }
        // The report of the Schedule window names them too, with the error's own text.
        vbrt::Err().Set(*failure);
        const QString report = GeneralFunctions::ReportError(
            Sonavel_LogFiles::StepWithPlace(QStringLiteral("scheduling the logs"), *failure), failure->number(), true);
        const QString text =
            vbrt::StandardErrorText(c.number).isEmpty() ? failure->description() : vbrt::StandardErrorText(c.number);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(report, QStringLiteral("There was a problem scheduling the logs (") + place +
                              QStringLiteral(") and the error's description was reported as : \n\n\"") + text +
                              QStringLiteral("\" (%1)").arg(c.number))
            << report.toStdString();
        // Nothing of the failed run stays.
        EXPECT_EQ(stationsnapshot::Leftovers(options.DatabasePath), QStringList());
        scheduler.reset();
        SetProgramDatabase(nullptr);
    }
}
