#pragma once
// A station for the text-log adapters' tests: an open program database in the test's folder with
// a few songs, links, titles, artists and clocks, scheduled day logs written with the day-log
// code, an output folder, and a reader of the written files that splits them into lines as the
// playout system reads them (CR LF, Windows-1252).

#include "tests/app/database/SVDatabaseTestSupport.h"
#include "tests/support/CrLfLines.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/vbrt/Ansi.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <vector>

namespace textlogtest {

inline constexpr int32_t kDay = 37999; // Tuesday 13 January 2004

// One day-log entry of an hour.
inline LogEntry Entry(int32_t day, int hour, int32_t kind, double number = 0, const QString& text = QString())
{
    LogEntry e;
    e.Hour = {day, float(hour) * 3600.0f};
    e.StartTime = e.Hour;
    e.Kind = kind;
    e.Number = number;
    if (!text.isNull())
        e.Text.Set(text);
    return e;
}

inline LogEntry HourStart(int32_t day, int hour, const QString& clock = QStringLiteral("CLK1"), int16_t mode = 1,
                          int32_t runToTime = 0)
{
    LogEntry e = Entry(day, hour, 98, 0, clock);
    e.Type = mode;
    e.Options = runToTime;
    return e;
}

// The file's text as the playout system reads it: Windows-1252.
inline QString ReadText(const QString& localPath)
{
    QFile f(localPath);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return vbrt::FromAnsi(f.readAll());
}

// The lines of a file in which every line ends with CR LF; a stray CR or LF, or a last line
// without its end, fails the test.
inline QStringList ReadLines(const QString& localPath)
{
    return testsupport::CrLfLines(ReadText(localPath), "line without CR LF at its end: ");
}

class StationTest : public svtest::StationTest {
protected:
    void SetUp() override
    {
        svtest::StationTest::SetUp();
        const QString path = svtest::MakeStation(3.21f);
        ASSERT_NO_FATAL_FAILURE(svtest::OpenProgramDatabase(path, false));
        outFolder = testsupport::TestPath(QStringLiteral("out"));
        QDir().mkpath(Sonavel_LogFiles::LogFolderOf(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    }

    static void Sql(const QString& sql, const QVariantList& values = {})
    {
        ProgramDatabase()->SVDatabase->Execute(sql, values);
    }

    static QString LogPath(int32_t day)
    {
        return QString(Sonavel_LogFiles::GetLogFilePath(day, QStringLiteral("LOG")))
            .replace(QLatin1Char('\\'), QLatin1Char('/'));
    }

    static void WriteDayLog(int32_t day, const std::vector<LogEntry>& entries)
    {
        QFile f(LogPath(day));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const LogEntry& e : entries)
            f.write(e.Encode());
    }

    // Settings with the output folder of the test.
    QString Settings(const QString& prefix = QString(), const QString& format = QStringLiteral("yymmdd"),
                     const QString& suffix = QStringLiteral(".LOG")) const
    {
        return QStringLiteral("Path=\"%1\" Prefix=\"%2\" Format=\"%3\" Suffix=\"%4\"")
            .arg(outFolder, prefix, format, suffix);
    }

    QString OutPath(const QString& name) const { return outFolder + QLatin1Char('/') + name; }

    // A mask with every hour selected.
    static QString AllHours() { return QString(168, QLatin1Char('Y')); }

    static double At(int32_t day, int hour, int minute = 0, int second = 0)
    {
        return GeneralFunctions::DayTimeToDate({day, float(hour * 3600 + minute * 60 + second)});
    }

    QString outFolder;
};

// The station with an adapter whose update bracket the test's set-up opens; it is closed after
// the test.
template <class Adapter> class AdapterStationTest : public StationTest {
protected:
    void TearDown() override
    {
        adapter.FinishUpdate();
        StationTest::TearDown();
    }

    static LogEntry with(LogEntry e, int16_t columnE, int32_t action = 0)
    {
        e.ColumnE = columnE;
        e.ActionIndex = action;
        return e;
    }

    Adapter adapter;
};

} // namespace textlogtest
