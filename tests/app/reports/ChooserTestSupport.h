/*
 * Sets up a generated station, a private profile folder and access to the report chooser window
 * for the tests built on this fixture. SetUp names the folder in the environment and builds the
 * station before Open() fetches the window. The remaining helpers fill the schedule history and
 * the window's range boxes, and TearDown undoes the shared state in reverse, window first.
 */
#pragma once
// The report chooser's tests: a small generated station (no schedule history) with a folder of
// its own for the copyright profiles, and the chooser window of the run.

#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/reports/frmReports.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/vbrt/Format.h"

#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include <initializer_list>

namespace choosertest {

// Counts days from 30 December 1899, so 1 March 2021 is 44256.
inline int32_t DayOf(int y, int m, int d)
{
    return static_cast<int32_t>(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

inline QString BoxDate(int32_t day)
{
    return vbrt::FormatDate(day, QStringLiteral("dd mmmm yyyy"));
}

class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        profiles = testsupport::TestPath(QStringLiteral("profiles"));
        QDir().mkpath(profiles);
        qputenv("SONAVEL_COPYRIGHT_PROFILES_DIR", profiles.toUtf8());
        stationgen::StationOptions o;
        o.DatabasePath = testsupport::TestPath(QStringLiteral("station.mdb"));
        o.Songs = 40;
        o.Links = 10;
        o.SongCategories = 4;
        o.LinkCategories = 3;
        o.SongSlotsPerHour = 4;
        o.LinkSlotsPerHour = 2;
        o.Seed = 5;
        o.FirstDay = DayOf(2021, 3, 1);
        stationgen::GenerateStation(o);
        ASSERT_NE(ProgramDatabase(), nullptr);
        // Leaves the history empty, so the weeks a test adds are the only ones.
        Exec("DELETE FROM ScheduleHistory");
    }
    void TearDown() override
    {
        // The QPointer turns null if the window has already been destroyed, which prevents a
        // second delete. The window goes before the database is released.
        if (window)
            delete window.data();
        SetProgramDatabase(nullptr);
        qunsetenv("SONAVEL_COPYRIGHT_PROFILES_DIR");
    }

    frmReports& Open()
    {
        window = frmReports::Instance();
        return *window;
    }
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        ProgramDatabase()->SVDatabase->Execute(sql, values);
    }
    int32_t Number(const QString& sql)
    {
        jet::Statement s = ProgramDatabase()->SVDatabase->Prepare(sql);
        // A query without a row reads as 0.
        return s.Step() ? static_cast<int32_t>(s.ColumnInt64(0)) : 0;
    }
    // A week row of the schedule history: hours given by their position from 1 hold "1".
    void AddWeek(int32_t week, std::initializer_list<int> scheduled)
    {
        // One character for each of the week's 7 x 24 hours. Positions must lie in 1 to 168:
        // position 25 sets index 24, the first hour of the second day.
        QString text(168, QLatin1Char('0'));
        for (int p : scheduled)
            text[p - 1] = QLatin1Char('1');
        Exec("INSERT INTO ScheduleHistory (Week, Scheduled) VALUES (?, ?)", {week, text});
    }
    static void SetRange(frmReports& w, int32_t startDay, const QString& startHour, int32_t endDay,
                         const QString& endHour)
    {
        w.txtASStartDate->setText(BoxDate(startDay));
        w.txtStartHour->setText(startHour);
        w.txtASEndDate->setText(BoxDate(endDay));
        w.txtEndHour->setText(endHour);
    }

    testsupport::ScriptedAnswerer answerer;
    QString profiles;
    QPointer<frmReports> window;
};

} // namespace choosertest
