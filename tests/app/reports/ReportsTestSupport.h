/*
 * Builds a small station in a test's own folder, opens it as the program's database and gives
 * tests short ways to change, query and read it. A test derives from StationTest and calls
 * Generate first, since the SQL helpers work on whatever database the program has open at that
 * moment. Day logs are written as encoded entries to the path the program itself would resolve, so
 * the code under test finds them by its normal route. Program state and printer are shared by all
 * tests in the process, which is why the fixture sets and clears them around each one.
 */
#pragma once
// Helpers of the report tests: a small generated station open as the program's database, day
// logs written entry by entry, and the texts of a results window's list and grid.

#include "tests/app/common/PrintingTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/ProgramState.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/database/clsSVDatabase.h"
#include "app/reports/frmReportResults.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Err.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardItemModel>
#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

namespace reportstest {

// 1 March 2021, a Monday.
inline int32_t FirstDay()
{
    // Days are counted from 30 December 1899, the zero of Visual Basic dates, which makes this
    // 44256.
    return static_cast<int32_t>(QDate(1899, 12, 30).daysTo(QDate(2021, 3, 1)));
}

inline stationgen::StationOptions SmallStation(const QString& folder)
{
    stationgen::StationOptions o;
    // The folder is made here because both paths below lie inside it.
    QDir().mkpath(testsupport::TestPath(folder));
    o.DatabasePath = testsupport::TestPath(folder + QStringLiteral("/station.mdb"));
    o.PlayoutPath = testsupport::TestPath(folder + QStringLiteral("/playout"));
    o.Songs = 120;
    o.Links = 30;
    o.SongCategories = 4;
    o.LinkCategories = 3;
    o.SongSlotsPerHour = 6;
    o.LinkSlotsPerHour = 3;
    // No days of history are asked for; tests that need plays or logs add their own.
    o.HistoryDays = 0;
    // A fixed seed and a fixed first day keep the generated station the same from run to run, so
    // failures can be repeated.
    o.Seed = 5;
    o.FirstDay = FirstDay();
    o.FixedItems = true;
    return o;
}

// Values are bound to the question marks in order, which spares the tests any quoting.
inline void Exec(const QString& sql, const QVariantList& values = {})
{
    ProgramDatabase()->SVDatabase->Execute(sql, values);
}

inline qint64 Number(const QString& sql, const QVariantList& values = {})
{
    jet::Statement s = ProgramDatabase()->SVDatabase->Prepare(sql);
    s.BindAll(values);
    // Gives the first column of the first row, or -1 if the query returns no row, a result that no
    // COUNT can give.
    return s.Step() ? s.ColumnInt64(0) : -1;
}

// An entry of a day log.
inline LogEntry Entry(int32_t kind, double number = 0, float length = 0, const QString& text = QString())
{
    LogEntry e;
    e.Kind = kind;
    e.Number = number;
    e.Length = length;
    e.Text.Set(text);
    return e;
}

inline LogEntry HourStart(int32_t day, int hour, int16_t year = 0)
{
    LogEntry e = Entry(kEntryHourStart);
    // The hour is stored as seconds of the day: hour 9 becomes 32400.
    e.Hour = {day, float(hour * 3600)};
    e.Year = year;
    return e;
}

// Writes the day's log of kind LOG with these entries.
inline QString DayLogPath(int32_t day)
{
    return paths::Resolve(Sonavel_LogFiles::GetLogFilePath(day, QStringLiteral("LOG")));
}

// A failed ASSERT leaves only this function, so a test goes on after it, although it is marked as
// failed.
inline void WriteDayLog(int32_t day, const std::vector<LogEntry>& entries)
{
    const QString path = DayLogPath(day);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncating replaces an earlier log of that day instead of adding to it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    // Entries follow one another in the order given, with nothing before or between them, and are
    // not sorted here.
    for (const LogEntry& e : entries)
        file.write(e.Encode());
}

// Marks the hours first..last of the day scheduled (digit 1).
inline void MarkScheduled(int32_t day, int first, int last)
{
    ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory({day, float(first * 3600)}, {day, float(last * 3600)},
                                                QString(168, QLatin1Char('Y')), 0, 1));
}

// The texts of a model's rows, cells joined by "|".
inline QStringList RowTexts(const QStandardItemModel& model)
{
    // Hidden columns are included, because the texts come from the model and not from the view.
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

inline QStringList Headings(const QStandardItemModel& model)
{
    QStringList headings;
    for (int c = 0; c < model.columnCount(); ++c)
        headings << model.headerData(c, Qt::Horizontal).toString();
    return headings;
}

// A station generated in its own folder, open as the program's database for the test.
class StationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answers every message box with OK, so no test waits for a user.
        answerer.boxRule = [](const testsupport::AskedDialog&) { return ui::vbOK; };
        // The state outlives a single test, so the values the reports depend on are set again each
        // time.
        State().UsePlayoutTiming = false;
        State().EntryTypeNames[2].LongCaption = QStringLiteral("Cart");
    }
    void TearDown() override
    {
        State().PrimaryPlayoutSystem.reset();
        // Detaches the database, so the next test cannot work on this station by mistake.
        SetProgramDatabase(nullptr);
    }
    // Not part of SetUp, because each test chooses its folder and some need no station at all.
    void Generate(const QString& folder)
    {
        options = SmallStation(folder);
        try {
            summary = stationgen::GenerateStation(options);
        } catch (const vbrt::VbError& e) {
            // Turns the exception into a test failure with its number. FAIL returns only from
            // Generate, so the calling test still runs on.
            FAIL() << "generation failed: " << e.number();
        }
    }
    // Prints on a PDF file of the test's own.
    QString UsePdf(const QString& name)
    {
        QString pdf = testsupport::TestPath(name);
        // An older file is removed first, so a PDF found afterwards must have been printed by this
        // test.
        QFile::remove(pdf);
        ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
        ProgramPrinter().setOutputFileName(pdf);
        return pdf;
    }

    // Records the boxes shown as well as answering them, so tests can check their texts.
    testsupport::ScriptedAnswerer answerer;
    stationgen::StationOptions options;
    stationgen::StationSummary summary;
};

} // namespace reportstest
