// A generated station scheduled and sent to the Simian adapter: the day's log read back by the
// second reader of the fixed-column text forms, and a later send of part of the day that keeps the
// hours sent before.

#include "GeneratedStationTestSupport.h"
#include "tests/support/BuildPaths.h"

#include "app/playout/clsSimian1.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

using namespace genstation;

namespace {

// Runs the Python reader as a separate process and parses the JSON it prints. A non-zero exit is
// recorded as a failure along with the reader's error output, but the function still returns;
// output that is not a JSON object comes back as an empty object.
QJsonObject readSimianLines(const QString& path)
{
    // Only /usr/bin is searched here; when nothing is found there, the bare name leaves the lookup
    // to the process start.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    QProcess process;
    process.start(python.isEmpty() ? QStringLiteral("python3") : python,
                  {testsupport::SourceDir() + QStringLiteral("/tests/app/playout/scripts/fixed_lines_reader.py"),
                   QStringLiteral("simian"), path});
    process.waitForFinished(300000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

class GeneratedStationSimianTest : public GeneratedStationTest {};

} // namespace

TEST_F(GeneratedStationSimianTest, AScheduledDayIsSentWholeAndThenInPart)
{
    const stationgen::StationSummary made = Generate(SmallStation());
    ASSERT_GT(made.Songs, 0);
    const int32_t day = FirstDay();
    ASSERT_TRUE(Schedule(day, 0, day, 23, 5));

    const QString folder = testsupport::TestPath("simian");
    clsSimian1 simian;
    simian.SetLogSettings("Path=\"" + folder + "\" Prefix=\"SIM\" Format=\"yymmdd\" Suffix=\".LOG\"");
    simian.SetAudioSettings(QString());
    // Both sends below run between this call and FinishUpdate, on the same adapter object.
    ASSERT_TRUE(simian.BeginUpdate());
    QString mask = AllHours();
    const double start = GeneralFunctions::DayTimeToDate({day, 0.0f});
    // 86399 is 23:59:59, the last second of the day, so the range stays within one day's log.
    const double end = GeneralFunctions::DayTimeToDate({day, 86399.0f});
    ASSERT_TRUE(simian.LogSendToPlayout(start, end, mask));
    // Prefix, yymmdd date and suffix joined: 1 March 2021 gives SIM, 210301 and .LOG.
    const QString file = folder + "/SIM210301.LOG";
    const QByteArray whole = Bytes(file);
    ASSERT_FALSE(whole.isEmpty());

    const QJsonObject read = readSimianLines(file);
    EXPECT_EQ(read.value("errors").toArray(), QJsonArray()) << QJsonDocument(read).toJson().toStdString();
    const QJsonArray lines = read.value("lines").toArray();
    QStringList hours;
    int songs = 0;
    for (const auto& v : lines) {
        const QJsonObject line = v.toObject();
        // Hours are gathered in file order, so the first and last checks below also test the
        // order.
        if (line["form"] == "hour")
            hours << line["hour"].toString();
        if (line["form"] == "audio" && !line["title"].toString().isEmpty())
            ++songs;
    }
    EXPECT_EQ(hours.size(), 24) << hours.join(' ').toStdString();
    EXPECT_EQ(hours.first(), "00");
    EXPECT_EQ(hours.last(), "23");
    // Three titled audio lines an hour on average, 72 in all; the station has six song slots an
    // hour, which leaves room for unfilled ones.
    EXPECT_GE(songs, 24 * 3);

    // The day marked as sent; a send of hours 6 and 7 alone gives the same file.
    ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory({day, 0.0f}, {day, 86399.0f}, AllHours(), 1, 5));
    // The mask still allows every hour; the time range alone, 06:00:00 to 07:59:59, limits this
    // send.
    QString part = AllHours();
    ASSERT_TRUE(simian.LogSendToPlayout(GeneralFunctions::DayTimeToDate({day, 6 * 3600.0f}),
                                        GeneralFunctions::DayTimeToDate({day, 7 * 3600.0f + 3599}), part));
    EXPECT_EQ(Bytes(file), whole);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"SIM210301.LOG"});
    simian.FinishUpdate();
}
