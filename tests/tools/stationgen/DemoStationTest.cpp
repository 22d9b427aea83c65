// The demonstration station's shape: off by default and then leaving the station as it was; on,
// its first week scheduled by the program's scheduler fills every hour past the station's shortest
// hour with no slot left empty, the hour restrictions hold, and the category colours are distinct
// and readable on white.

#include "GeneratorTestSupport.h"
#include "tests/support/BuildPaths.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/RandomGenerator.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/reports/ScheduleWarnings.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/clsAutoSchedule.h"
#include "platform/ui/Colours.h"
#include "platform/vbrt/Conversions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>

#include <cmath>
#include <set>

using namespace gentest;

namespace {

// The rows a change of the generator could alter, over every kind of table it fills.
const char* const kDigestQueries[] = {
    ("SELECT ItemNumber, GUID, HDReference, TitleNumber, ArtistNumber1, ArtistNumber2, Category, Type, Gender, "
     "Styles, Year, Length, IntroEnd, Extro, StartDate, EndDate, HourRestrictions1, HourRestrictions2, "
     "HourRestrictions3, HourRestrictions4, HourRestrictions5, HourRestrictions6, HourRestrictions7 FROM Songs ORDER "
     "BY ItemNumber"),
    ("SELECT ItemNumber, GUID, HDReference, ItemTitle, Category, Type, Gender, Length, Extro, HourRestrictions1, "
     "HourRestrictions7 FROM Links ORDER BY ItemNumber"),
    "SELECT ItemNumber, Description, AverageLength, BackColour FROM SongCategories ORDER BY ItemNumber",
    "SELECT ItemNumber, Description, AverageLength, BackColour FROM LinkCategories ORDER BY ItemNumber",
    "SELECT Category, Position, ItemNumber FROM SongDeck ORDER BY Category, Position",
    "SELECT Reference, EntryNumber, hex(EntryInformation) FROM Clocks ORDER BY Reference, EntryNumber",
    "SELECT Reference, Assignments1 FROM ClockAssignments ORDER BY Reference",
    "SELECT Reference, hex(EntryInformation), hex(CategoryRules1), hex(CategoryRules64) FROM StationRules",
    "SELECT ItemNumber, Scheduled, Category, Reference FROM SongHistory ORDER BY Reference",
    "SELECT ItemNumber, Scheduled, Category, Reference FROM LinkHistory ORDER BY Reference",
};

QString Digest(const QString& path)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* sql : kDigestQueries)
        hash.addData(Rows(path, QString::fromLatin1(sql)).join('\n').toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

// The station the program's command line makes with --songs 40 --links 8 --seed 3
// --history-days 1 --first-day 2021-03-01 and no playout folder.
stationgen::StationOptions CommandLineStation(const QString& name)
{
    stationgen::StationOptions o;
    o.DatabasePath = testsupport::TestPath(name);
    o.Songs = 40;
    o.Links = 8;
    o.Seed = 3;
    o.HistoryDays = 1;
    o.FirstDay = FirstDay();
    return o;
}

// WCAG's contrast of a colour with white.
double ContrastOnWhite(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double luminance =
        0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    return 1.05 / (luminance + 0.05);
}

} // namespace

TEST_F(GeneratorTest, DemonstrationShapeIsOffByDefaultAndLeavesTheStationAsItWas)
{
    stationgen::StationOptions o = CommandLineStation(QStringLiteral("plain.mdb"));
    EXPECT_FALSE(o.FilledClocks || o.HourDayparts || o.DistinctColours);
    stationgen::StationOptions demo = o;
    stationgen::SetDemonstrationContents(demo);
    EXPECT_TRUE(demo.FilledClocks && demo.HourDayparts && demo.DistinctColours);

    // The rows of this station as the generator made them before the demonstration's shape
    // existed (made by that generator's program with the same options).
    Generate(o);
    EXPECT_EQ(Digest(o.DatabasePath).toStdString(), "23e7bd2e49b0d3712f0a8ddb1d145cf8f2580bb974dcf82a8ed3945bf251deb3");
    EXPECT_EQ(Count(o.DatabasePath, "SELECT COUNT(*) FROM Songs WHERE HourRestrictions1 IS NULL"),
              Count(o.DatabasePath, "SELECT COUNT(*) FROM Songs") -
                  Count(o.DatabasePath, "SELECT COUNT(*) FROM Songs WHERE HourRestrictions1 IS NOT NULL"));
}

class DemoStationTest : public GeneratorTest {
protected:
    // The demonstration's shape on a station of the demonstration's sizes (3,000 songs, 300
    // links, 30 days of history), without the other demonstration contents.
    static stationgen::StationOptions DemoShaped(const QString& name)
    {
        stationgen::StationOptions o;
        o.DatabasePath = testsupport::TestPath(name);
        o.PlayoutPath = testsupport::TestPath(name + ".playout");
        o.Songs = 3000;
        o.Links = 300;
        o.HistoryDays = 30;
        o.Seed = 5;
        o.FirstDay = FirstDay();
        o.FilledClocks = o.HourDayparts = o.DistinctColours = true;
        return o;
    }
};

TEST_F(DemoStationTest, TheFirstWeekFillsEveryHourAndKeepsTheDayparts)
{
    const stationgen::StationOptions o = DemoShaped(QStringLiteral("demo.mdb"));
    stationgen::StationSummary made;
    ASSERT_NO_THROW(made = stationgen::GenerateStation(o));
    ASSERT_NE(ProgramDatabase(), nullptr);
    const QString db = o.DatabasePath;
    EXPECT_EQ(made.Clocks, 5);

    // Lengths of three to five minutes, varying within and between the categories, consistent
    // with each other and with the categories' average lengths.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Songs WHERE NOT (Extro BETWEEN 180 AND 300 AND Length > Extro AND "
                        "Length <= Extro + 6 AND IntroEnd BETWEEN 5 AND 25)"),
              0);
    EXPECT_GT(Count(db, "SELECT COUNT(DISTINCT Extro) FROM Songs"), 100);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM SongCategories c WHERE abs(c.AverageLength - (SELECT AVG(Extro) FROM "
                        "Songs s WHERE s.Category = c.ItemNumber)) > 0.01"),
              0);
    EXPECT_GE(Count(db, "SELECT CAST(MAX(AverageLength) - MIN(AverageLength) AS INTEGER) FROM SongCategories"), 60);
    // Every song slot of every clock names a category; the grid uses every clock.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Clocks WHERE EntryNumber > 0 AND Type = 7 AND substr(EntryInformation, "
                        "83, 2) = x'0000'"),
              0);
    EXPECT_EQ(Rows(db, "SELECT Reference FROM Clocks WHERE EntryNumber = 0 ORDER BY Reference"),
              QStringList({"FIXED", "NEWS", "NIGHT", "SPEC", "STD"}));
    const QString grid = Rows(db, "SELECT Assignments1 FROM ClockAssignments").value(0);
    for (const char* clock : {"FIXED", "NEWS", "NIGHT", "SPEC", "STD"})
        EXPECT_TRUE(grid.contains(QLatin1String(clock))) << clock;

    // Every song and link has its hours written, most of them all 24, some fewer.
    const QString every = "ABCDEFGHIJKLMNOPQRSTUVWX";
    for (const char* table : {"Songs", "Links"})
        for (int w = 1; w <= 7; ++w) {
            const QString field = QStringLiteral("HourRestrictions%1").arg(w);
            EXPECT_EQ(
                Count(db,
                      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL OR length(%2) <> 24").arg(table, field)),
                0)
                << table << w;
        }
    const qint64 songs = Count(db, "SELECT COUNT(*) FROM Songs");
    const qint64 whole = Count(db, "SELECT COUNT(*) FROM Songs WHERE HourRestrictions3 = ?", {every});
    EXPECT_GT(whole, songs / 2);
    EXPECT_LT(whole, songs);
    // No specialist song (category 10) at breakfast, album tracks (9) only late at night, sponsor
    // links (8) never overnight; the fixed song every hour.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Songs WHERE Category = 10 AND (instr(HourRestrictions1, 'G') > 0 OR "
                        "instr(HourRestrictions5, 'J') > 0)"),
              0);
    EXPECT_GT(Count(db, "SELECT COUNT(*) FROM Songs WHERE Category = 10 AND instr(HourRestrictions2, 'K') > 0"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Songs WHERE Category = 9 AND (instr(HourRestrictions4, 'M') > 0 OR "
                        "instr(HourRestrictions6, 'G') > 0 OR instr(HourRestrictions7, 'V') > 0)"),
              0);
    EXPECT_GT(Count(db, "SELECT COUNT(*) FROM Songs WHERE Category = 9 AND instr(HourRestrictions1, 'X') > 0"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Links WHERE Category = 8 AND (instr(HourRestrictions1, 'F') > 0 OR "
                        "instr(HourRestrictions1, 'W') > 0 OR instr(HourRestrictions1, 'G') = 0)"),
              0);
    EXPECT_EQ(Count(db,
                    "SELECT COUNT(*) FROM Songs WHERE ItemNumber = ? AND HourRestrictions1 = ? AND "
                    "HourRestrictions7 = ?",
                    {made.FixedSong, every, every}),
              1);

    // The first week through the program's scheduler.
    const int32_t first = FirstDay();
    {
        clsAutoSchedule scheduler;
        scheduler.cDatabase = ProgramDatabase();
        scheduler.LoadSettings();
        ProgramDatabase()->Random().Seed(9);
        ASSERT_TRUE(scheduler.ScheduleLogs(GeneralFunctions::MakeDayTime(first, 0),
                                           GeneralFunctions::MakeDayTime(first + 6, 86399), QString(168, QChar('Y')),
                                           QString(64, QChar(' '))))
            << vbrt::Err().Description.toStdString();
        EXPECT_EQ(scheduler.NoUnscheduledSongs, 0);
        EXPECT_EQ(scheduler.NoUnscheduledLinks, 0);
        EXPECT_TRUE(scheduler.RunProblems().IsEmpty()) << scheduler.RunProblems().Text().toStdString();
    }

    // The schedule warnings with the station's own settings: no hour short, no slot empty.
    jet::Recordset* settings = ProgramDatabase()->tbSVSettings.get();
    const double underrun = vbrt::Val(
        DAO_DatabaseFunctions::GetDatabaseSetting(settings, QStringLiteral("Report.UnderrunTime"), 3900).toString());
    const bool fullBreaks =
        vbrt::Val(DAO_DatabaseFunctions::GetDatabaseSetting(settings, QStringLiteral("Report.UnderrunFullBreaks"), 1)
                      .toString()) != 0;
    EXPECT_EQ(underrun, 3900);
    const reports::ScheduleWarnings warnings =
        reports::CollectScheduleWarnings({{first, 0}, {first + 6, 86399}, static_cast<float>(underrun), fullBreaks});
    QStringList found;
    for (const reports::WarningHour& hour : warnings.hours)
        for (const QString& reason : hour.reasons)
            found << QStringLiteral("day %1 hour %2: %3").arg(hour.day - first).arg(hour.hour).arg(reason);
    EXPECT_TRUE(found.isEmpty()) << found.mid(0, 20).join('\n').toStdString();
    EXPECT_TRUE(warnings.unreadableDays.empty());
    // The week's logs keep the dayparts (by the hour each slot belongs to), and every song slot
    // of the hour is filled.
    int specialist = 0;
    int songsPlaced = 0;
    for (int32_t day = first; day <= first + 6; ++day) {
        int32_t error = 0;
        const Sonavel_LogFiles::DayLogContents log =
            Sonavel_LogFiles::ReadDayLog(Sonavel_LogFiles::GetLogFilePath(day, QStringLiteral("LOG")), &error);
        EXPECT_EQ(error, 0) << day;
        for (const LogEntry& e : log.Entries) {
            const int hour = static_cast<int>(e.Hour.seconds / 3600);
            if (e.Kind != kEntrySong)
                continue;
            EXPECT_GT(e.Number, 0) << day << " " << hour;
            ++songsPlaced;
            if (e.Category == 10) {
                ++specialist;
                EXPECT_FALSE(hour >= 6 && hour <= 9) << day << " " << hour;
            }
            if (e.Category == 9) {
                EXPECT_TRUE(hour <= 5 || hour >= 22) << day << " " << hour;
            }
        }
    }
    EXPECT_GT(specialist, 0);
    EXPECT_GT(songsPlaced, 7 * 24 * 9);
    SetProgramDatabase(nullptr);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join("; ").toStdString();
}

TEST_F(DemoStationTest, CategoryColoursAreDistinctAndReadableOnWhite)
{
    struct Case {
        const char* name;
        int32_t songCategories;
        int32_t linkCategories;
        bool apartAcrossKinds;
    };
    const Case cases[] = {
        {"the demonstration's categories", 10, 8, true},
        {"every category there can be", 32, 32, false},
        {"one of each", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stationgen::StationOptions o = SmallStation(QStringLiteral("%1.mdb").arg(c.songCategories));
        o.Songs = 40;
        o.SongCategories = c.songCategories;
        o.LinkCategories = c.linkCategories;
        o.DistinctColours = true;
        Generate(o);
        std::set<uint32_t> all;
        for (const char* table : {"SongCategories", "LinkCategories"}) {
            std::set<uint32_t> kind;
            for (const QString& row : Rows(o.DatabasePath, QStringLiteral("SELECT BackColour FROM %1").arg(table))) {
                const uint32_t stored = row.toUInt();
                kind.insert(stored);
                all.insert(stored);
                EXPECT_GE(ContrastOnWhite(ui::ColourFromNumber(stored)), 4.5) << table << " " << stored;
            }
            EXPECT_EQ(kind.size(), size_t(std::string(table) == "SongCategories" ? c.songCategories : c.linkCategories))
                << table;
        }
        if (c.apartAcrossKinds) {
            EXPECT_EQ(all.size(), size_t(c.songCategories + c.linkCategories));
        }
    }
    // The byte order as the program paints it: the first song category is red, the first link
    // category not grey.
    const QColor current = ui::ColourFromNumber(
        Rows(testsupport::TestPath("10.mdb"), "SELECT BackColour FROM SongCategories WHERE ItemNumber = 1")
            .value(0)
            .toUInt());
    EXPECT_GT(current.red(), 2 * current.blue());
    EXPECT_GT(current.red(), 2 * current.green());
    EXPECT_GT(ui::ColourFromNumber(
                  Rows(testsupport::TestPath("10.mdb"), "SELECT BackColour FROM LinkCategories WHERE ItemNumber = 1")
                      .value(0)
                      .toUInt())
                  .hsvSaturation(),
              100);
}

// --first-start presets the first start's answers alone; --demo adds the demonstration's shape.
TEST_F(GeneratorTest, FirstStartAloneAndTheDemonstration)
{
    struct Case {
        const char* option;
        qint64 clocks;
        bool paleColours;
    };
    const Case cases[] = {{"--first-start", 2, true}, {"--demo", 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const QString folder = testsupport::TestPath(QString::fromLatin1(c.option).mid(2));
        QDir().mkpath(folder);
        const QString made = folder + "/station.mdb";
        QProcess run;
        run.start(testsupport::StationgenProgram(),
                  {"--songs", "40", "--links", "8", "--playout-path", folder + "/playout", c.option, made});
        ASSERT_TRUE(run.waitForFinished(120000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        EXPECT_EQ(Count(made, "SELECT COUNT(*) FROM Settings WHERE Item = 'Schedule.SendPlayout' AND Value = '2'"), 1);
        EXPECT_EQ(Count(made, "SELECT COUNT(*) FROM Clocks WHERE EntryNumber = 0"), c.clocks);
        EXPECT_EQ(Count(made, "SELECT COUNT(*) FROM SongCategories WHERE BackColour = 16777215 - ItemNumber * 263172"),
                  c.paleColours ? 10 : 0);
        EXPECT_EQ(Count(made, "SELECT COUNT(*) FROM Songs WHERE HourRestrictions1 IS NULL") == 0, !c.paleColours);
    }
}
