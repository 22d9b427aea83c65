#pragma once
// Small generated stations for the scheduler's end-to-end tests: the station is made through the
// generator, scheduled through the scheduler object with a fixed seed and checked with the
// independent checker, which shares no code with the scheduler.

#include "tests/support/ScheduleCheck.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/SVDatabaseFixups.h"
#include "app/scheduling/clsAutoSchedule.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace genstation {

using GeneralFunctions::DateTimePair;

// Whether a box asks a question (Yes and No).
inline bool IsQuestion(const testsupport::AskedDialog& box)
{
    const int kind = box.buttons & 7;
    return kind == ui::vbYesNo || kind == ui::vbYesNoCancel;
}

// 1 March 2021, a Monday.
inline int32_t FirstDay()
{
    return static_cast<int32_t>(QDate(1899, 12, 30).daysTo(QDate(2021, 3, 1)));
}

// A few hundred songs, a few days of history, fixed items on.
inline stationgen::StationOptions SmallStation(const QString& name = QStringLiteral("station.mdb"))
{
    stationgen::StationOptions o;
    o.DatabasePath = testsupport::TestPath(name);
    o.PlayoutPath = testsupport::TestPath(QStringLiteral("playout"));
    o.Songs = 240;
    o.Links = 40;
    o.SongCategories = 4;
    o.LinkCategories = 3;
    o.SongSlotsPerHour = 6;
    o.LinkSlotsPerHour = 3;
    o.HistoryDays = 2;
    o.Seed = 11;
    o.FirstDay = FirstDay();
    o.FixedItems = true;
    return o;
}

inline QString AllHours()
{
    return QString(168, QLatin1Char('Y'));
}
inline QString NoStyles()
{
    return QString(64, QLatin1Char(' '));
}

// A plain SQL count and statement on the open station's connection.
// Opens the station as the program opens it, with the program's own fix-ups (the settling of the
// day logs' journals among them).
inline bool OpenStationWithFixups(const QString& path)
{
    clsSVDatabase::SetFixupServices(std::make_shared<SVDatabaseFixups>());
    SetProgramDatabase(std::make_unique<clsSVDatabase>());
    if (ProgramDatabase()->OpenSVDatabase(path, true) == 0)
        return true;
    SetProgramDatabase(nullptr);
    return false;
}

// Every row the statement gives, its columns joined by "|" (Null as "<null>").
inline QStringList TableRows(const QString& sql)
{
    QStringList rows;
    jet::Statement s = ProgramDatabase()->SVDatabase->Prepare(sql);
    while (s.Step()) {
        QStringList row;
        for (int c = 0; c < s.ColumnCount(); ++c)
            row << (s.ColumnIsNull(c) ? QStringLiteral("<null>") : s.Column(c).toString());
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

inline qint64 Count(const QString& sql, const QVariantList& values = {})
{
    jet::Statement s = ProgramDatabase()->SVDatabase->Prepare(sql);
    s.BindAll(values);
    return s.Step() ? s.ColumnInt64(0) : -1;
}
inline void Exec(const QString& sql, const QVariantList& values = {})
{
    ProgramDatabase()->SVDatabase->Execute(sql, values);
}
inline qint64 HistoryRows()
{
    return Count("SELECT (SELECT COUNT(*) FROM SongHistory) + (SELECT COUNT(*) FROM SongTitleHistory) + "
                 "(SELECT COUNT(*) FROM ArtistHistory) + (SELECT COUNT(*) FROM ArtistGroupHistory) + "
                 "(SELECT COUNT(*) FROM LinkHistory)");
}

class GeneratedStationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every box its first safe answer (OK, or No to questions), every input box Cancel.
        answerer.boxRule = [](const testsupport::AskedDialog& box) { return IsQuestion(box) ? ui::vbNo : ui::vbOK; };
    }
    void TearDown() override { scheduler.reset(); }

    // Generates the station; it stays open as the program's database.
    stationgen::StationSummary Generate(const stationgen::StationOptions& o)
    {
        options = o;
        stationgen::StationSummary made;
        try {
            made = stationgen::GenerateStation(o);
        } catch (const vbrt::VbError& e) {
            ADD_FAILURE() << "generation failed: " << e.number() << " " << vbrt::Err().Description.toStdString();
        }
        return made;
    }

    // A small station of 120 songs in its own folder, 30 % of them restricted, so that many
    // candidates are refused, thrown and counted.
    void GenerateTight(const QString& folder)
    {
        QDir().mkpath(testsupport::TestPath(folder));
        stationgen::StationOptions o = SmallStation(folder + QStringLiteral("/station.mdb"));
        o.PlayoutPath = testsupport::TestPath(folder + QStringLiteral("/playout"));
        o.Songs = 120;
        o.RestrictedShare = 0.3;
        scheduler.reset();
        Generate(o);
    }

    clsAutoSchedule& Scheduler()
    {
        if (!scheduler) {
            scheduler = std::make_unique<clsAutoSchedule>();
            scheduler->cDatabase = ProgramDatabase();
            scheduler->LoadSettings();
        }
        return *scheduler;
    }

    // Schedules the hours firstHour of firstDay to lastHour of lastDay with the seed.
    bool Schedule(int32_t firstDay, int firstHour, int32_t lastDay, int lastHour, uint64_t seed,
                  const QString& mask = AllHours())
    {
        ProgramDatabase()->Random().Seed(seed);
        return Scheduler().ScheduleLogs(GeneralFunctions::MakeDayTime(firstDay, float(firstHour * 3600)),
                                        GeneralFunctions::MakeDayTime(lastDay, float(lastHour * 3600 + 3599)), mask,
                                        NoStyles());
    }

    schedulecheck::CheckReport Check(int32_t firstDay, int firstHour, int32_t lastDay, int lastHour,
                                     const QString& mask = QString()) const
    {
        schedulecheck::CheckOptions c;
        c.DatabasePath = options.DatabasePath;
        c.FirstDay = firstDay;
        c.LastDay = lastDay;
        c.FirstHour = firstHour;
        c.LastHour = lastHour;
        c.Mask = mask;
        return schedulecheck::CheckSchedule(c);
    }

    QString DayLog(int32_t day, const QString& kind = QStringLiteral("LOG")) const
    {
        return schedulecheck::DayLogPath(options.DatabasePath, day, kind);
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // What a run left behind: the day logs and tested-item files of its days, and the rows of the
    // decks, the last positions and the histories.
    struct Outcome {
        std::vector<QByteArray> logs;
        std::vector<QByteArray> tested;
        QStringList rows;
    };

    // Two runs of the same days one way and the other: each day scheduled, their day logs,
    // tested-item files and rows alike.
    static void ExpectSameOutcome(const Outcome& one, const Outcome& other)
    {
        ASSERT_EQ(one.logs.size(), 2u);
        ASSERT_EQ(other.logs.size(), one.logs.size());
        for (size_t d = 0; d < one.logs.size(); ++d) {
            EXPECT_GT(one.logs[d].size(), 0) << "day " << d << " was scheduled";
            EXPECT_TRUE(one.logs[d] == other.logs[d]) << "day log " << d << " differs";
            EXPECT_TRUE(one.tested[d] == other.tested[d]) << "tested-item file " << d << " differs";
        }
        EXPECT_EQ(one.rows, other.rows);
    }

    // Schedules the first day and the first half of the next (seeds 5 and 6) and reads back what
    // the run left; the scheduler and the program's database are let go after.
    Outcome ScheduleDayAndAHalf()
    {
        const int32_t first = FirstDay();
        EXPECT_TRUE(Schedule(first, 0, first, 23, 5));
        EXPECT_TRUE(Schedule(first + 1, 0, first + 1, 11, 6));
        return TakeOutcome(first, first + 1);
    }

    Outcome TakeOutcome(int32_t firstDay, int32_t lastDay)
    {
        Outcome out;
        for (int32_t day = firstDay; day <= lastDay; ++day) {
            out.logs.push_back(Bytes(DayLog(day)));
            out.tested.push_back(Bytes(DayLog(day, QStringLiteral("TIL"))));
        }
        for (const char* deck : {"SongDeck", "LinkDeck"})
            out.rows << TableRows(QStringLiteral("SELECT '%1', quote(Category), quote(Position), quote(ItemNumber), "
                                                 "quote(CurTimesTested), quote(AvgTimesTestedBeforeSchedule), "
                                                 "quote(NumTimesInAverage) FROM %1 ORDER BY ItemNumber")
                                      .arg(QString::fromLatin1(deck)));
        out.rows << TableRows("SELECT Item, quote(Value) FROM Settings WHERE Item LIKE '%.LastPosition' ORDER BY Item");
        for (const char* table :
             {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory", "LinkHistory"})
            out.rows << TableRows(QStringLiteral("SELECT '%1', ItemNumber, Scheduled, Reference, Category, ExtraInfo "
                                                 "FROM %1 ORDER BY ItemNumber, Scheduled, Reference")
                                      .arg(QString::fromLatin1(table)));
        scheduler.reset();
        SetProgramDatabase(nullptr);
        return out;
    }

    testsupport::ScriptedAnswerer answerer;
    stationgen::StationOptions options;
    std::unique_ptr<clsAutoSchedule> scheduler;
};

inline std::string Faults(const schedulecheck::CheckReport& report)
{
    QStringList shown = report.Faults.mid(0, 20);
    if (report.Faults.size() > 20)
        shown << QStringLiteral("... and %1 more").arg(report.Faults.size() - 20);
    return shown.join(QLatin1Char('\n')).toStdString();
}

} // namespace genstation
