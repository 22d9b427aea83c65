// The version 2.6 adapter's play-log import: day play logs written by the Python writer from the
// record's own table of offsets, imported into the scheduler's play logs, and the merged PLY day
// files read back by the independent checker's reader; the terminal option, the range and the
// mask, missing days, and any bytes as a day's play log.

#include "app/playout/clsBelvorav2.h"

#include "app/common/DatabaseTypes.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/playout/PlayLogRecord.h"
#include "app/playout/frmPlayoutProgress.h"
#include "platform/vbrt/Format.h"
#include "tests/app/playout/PlayLogTestSupport.h"
#include "tests/support/BuildPaths.h"

#include <set>

namespace {

using namespace logwriter;
using namespace playlogtest;

// A play: cart text, start seconds, terminal, seconds played, play reference.
QJsonObject play(const QJsonValue& cart, const QJsonValue& start, int terminal = 1, const QJsonValue& seconds = 180.0,
                 const QString& reference = QString())
{
    return QJsonObject{{"CartNumberText", cart},     {"StartTimeOfDay", start},  {"PlayFlags", 0},
                       {"ComputerNumber", terminal}, {"SecondsPlayed", seconds}, {"PlayReference", reference}};
}

class clsBelvorav2PlayLogsTest : public playlogtest::BelvoraPlayLogTest<clsBelvorav2> {
protected:
    static double EndOf(int32_t day) { return At(day, 23, 59) + 59.0 / 86400; }
};

TEST_F(clsBelvorav2PlayLogsTest, ADayOfPlaysIsFiledUnderItsHours)
{
    WriteLog(kDay,
             QJsonArray{
                 play("123", 6 * 3600 + 600, 1, 201.5, "512"), play("500", 6 * 3600 + 2400, 2, 12.0, "99999999999"),
                 play("77", 8 * 3600 + 300, 1, 30.0, ""), play("00000", 7 * 3600), // no cart
                 play("", 7 * 3600 + 60),                                          // no cart
                 play("abc", 7 * 3600 + 120),                                      // no number
                 play("42", "nan"),                                                // no start
                 play("42", 90000),                                                // past the day
             });
    QString mask(168, 'Y');
    ASSERT_TRUE(adapter.GetPlayLogs(At(kDay, 0), EndOf(kDay), mask));
    // The play with no start is no play at midnight: it is left out and named, by file and
    // record, and the day's other plays are taken.
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    const QString named =
        Belvora_PlayLog::PlayRecordName(Belvora_PlayLog::PlayLogFileName(data, QDate(1899, 12, 30).addDays(kDay)), 7);
    EXPECT_TRUE(shown[0].text.contains(named + '\n')) << shown[0].text.toStdString();
    const std::vector<Played> expected{
        {98, 6 * 3600, 6 * 3600, "", 0, 0},
        {7, 6 * 3600, 6 * 3600 + 600, "123", 1, 512},
        {3, 6 * 3600, 6 * 3600 + 2400, "500", 10, 1073741824},
        {98, 8 * 3600, 8 * 3600, "", 0, 0},
        {2, 8 * 3600, 8 * 3600 + 300, "77", 0, 0},
    };
    EXPECT_EQ(DayFile(kDay), expected);
    // Only the hours that received plays stay selected; the days outside the range keep theirs.
    EXPECT_EQ(HoursOf(mask, kDay), Selected({6, 8}));
    EXPECT_EQ(HoursOf(mask, kDay + 1), QString(24, 'Y'));
}

TEST_F(clsBelvorav2PlayLogsTest, TheOptionChoosesATerminalOrEvery)
{
    WriteLog(kDay, QJsonArray{play("11", 6 * 3600, 1), play("12", 7 * 3600, 2), play("13", 8 * 3600, 3)});
    const struct {
        const char* settings;
        QString hours;
    } cases[] = {
        {"", Selected({6, 7, 8})},
        {"OptionIndex=0", Selected({6, 7, 8})},
        {"OptionIndex=2", Selected({7})},
        {"OptionIndex=2.5", Selected({7})}, // halves to even
        {"OptionIndex=3 Other=1", Selected({8})},
        {"OptionIndex=junk", Selected({6, 7, 8})},
        {"OptionIndex=9", Selected({})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        adapter.SetPlayLogSettings(QString::fromLatin1(c.settings));
        QString mask(168, 'Y');
        ASSERT_TRUE(adapter.GetPlayLogs(At(kDay, 0), EndOf(kDay), mask));
        EXPECT_EQ(HoursOf(mask, kDay), c.hours);
    }
}

TEST_F(clsBelvorav2PlayLogsTest, TheRangeEndsAndTheLateEveningRule)
{
    QJsonArray records{play("42", 23 * 3600 + 3000), play("43", 23 * 3600 + 3300), play("44", 23 * 3600 + 3480)};
    for (int i = 0; i < 37; ++i)
        records.append(play("45", 10 * 3600 + i * 60));
    records.append(play("46", 11 * 3600));
    WriteLog(kDay, records);
    const struct {
        const char* name;
        double from, to;
        bool lateTaken;
        bool elevenTaken;
        bool lateMarked; // hour 23 still selected: taken, or after the range's end
    } cases[] = {
        {"from midnight", At(kDay, 0), EndOf(kDay), false, true, false},
        {"from 00:30", At(kDay, 0, 30), EndOf(kDay), true, true, true},
        {"to 10:59:59", At(kDay, 0), At(kDay, 10, 59) + 59.0 / 86400, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(
            QString(Sonavel_LogFiles::GetLogFilePath(kDay, "PLY")).replace(QLatin1Char('\\'), QLatin1Char('/')));
        QString mask(168, 'Y');
        ASSERT_TRUE(adapter.GetPlayLogs(c.from, c.to, mask));
        std::set<float> hours;
        for (const Played& p : DayFile(kDay))
            hours.insert(p.hourSeconds);
        EXPECT_EQ(hours.count(23 * 3600), c.lateTaken ? 1u : 0u);
        EXPECT_EQ(hours.count(11 * 3600), c.elevenTaken ? 1u : 0u);
        EXPECT_EQ(hours.count(10 * 3600), 1u);
        // Hours of the range without plays are blanked; those after its end keep their marks.
        EXPECT_EQ(HoursOf(mask, kDay).at(23) == 'Y', c.lateMarked);
        EXPECT_EQ(HoursOf(mask, kDay).at(11), 'Y');
        EXPECT_EQ(HoursOf(mask, kDay).at(9), ' ');
    }
}

TEST_F(clsBelvorav2PlayLogsTest, AMissingMiddleDayIsAProblem)
{
    WriteLog(kDay, QJsonArray{play("42", 7 * 3600)});
    WriteLog(kDay + 2, QJsonArray{play("43", 9 * 3600)});
    QString mask(168, 'Y');
    EXPECT_FALSE(adapter.GetPlayLogs(At(kDay, 0), EndOf(kDay + 2), mask));
    ExpectNoPlayLogFor(kDay + 1);
    EXPECT_EQ(DayFile(kDay).size(), 2u);
    EXPECT_TRUE(DayFile(kDay + 1).empty());
    EXPECT_EQ(DayFile(kDay + 2).size(), 2u);
    EXPECT_EQ(HoursOf(mask, kDay), Selected({7}));
    EXPECT_EQ(HoursOf(mask, kDay + 1), QString(24, ' '));
    EXPECT_EQ(HoursOf(mask, kDay + 2), Selected({9}));

    // Under the scheduling switch the list goes to the trace, with no window.
    State().ScheduledStart = true;
    ui::SetUnattended(false);
    QString again(168, 'Y');
    EXPECT_FALSE(adapter.GetPlayLogs(At(kDay + 1, 0), EndOf(kDay + 1), again));
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
}

TEST_F(clsBelvorav2PlayLogsTest, ARangeOverAWeekReadsEveryWeekFromTheMaskPassedIn)
{
    // Plays at 06:00 on the first Monday only; the second Monday has a play at 06:00 too.
    WriteLog(kDay, QJsonArray{play("42", 6 * 3600 + 60)});
    WriteLog(kDay + 7, QJsonArray{play("43", 6 * 3600 + 60)});
    QString mask(168, 'Y');
    // Every day between has no play log: problems, but the two Mondays are imported.
    EXPECT_FALSE(adapter.GetPlayLogs(At(kDay, 0), EndOf(kDay + 7), mask));
    ui::TakeShownDialogs();
    EXPECT_EQ(DayFile(kDay).size(), 2u);
    EXPECT_EQ(DayFile(kDay + 7).size(), 2u);
    EXPECT_EQ(HoursOf(mask, kDay + 7), Selected({6}));
}

TEST_F(clsBelvorav2PlayLogsTest, AnyBytesAsALogNeverTouchOtherDays)
{
    std::vector<QByteArray> inputs;
    const QDir seeds(testsupport::PlayoutScripts() + QStringLiteral("/../../../../fuzz/corpus/belvora2_playlogs"));
    for (const QString& name : seeds.entryList(QDir::Files)) {
        QFile seed(seeds.filePath(name));
        ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
        inputs.push_back(seed.readAll());
    }
    ASSERT_GE(inputs.size(), 4u);
    for (int size : {1, 256, 257, 511, 513, 1536}) {
        QByteArray bytes(size, '\xff');
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 41 + size) & 0xff);
        inputs.push_back(bytes);
    }
    for (const QByteArray& bytes : inputs) {
        SCOPED_TRACE(bytes.size());
        QFile file(LogPath(kDay));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QString mask(168, 'Y');
        adapter.GetPlayLogs(At(kDay, 0), EndOf(kDay), mask);
        ui::TakeShownDialogs();
        ASSERT_EQ(mask.size(), 168);
        const int16_t first = GeneralFunctions::GetHourOfWeek(kDay, 0);
        for (int i = 0; i < 168; ++i) {
            if (i < first || i >= first + 24) {
                ASSERT_EQ(mask[i], QLatin1Char('Y'));
            }
        }
        for (const Played& p : DayFile(kDay))
            EXPECT_TRUE(p.hourSeconds >= 0 && p.hourSeconds < 86400);
    }
}

TEST_F(clsBelvorav2PlayLogsTest, InsideAnUpdateTheProgressWindowFollowsTheImport)
{
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/SCHEDULE")));
    QString title = QStringLiteral("Station");
    ASSERT_EQ(DAO_DatabaseFunctions::ValidateDatabase(data + QStringLiteral("/SCHEDULE/Station.mdb"), edbtBV26Mazzle,
                                                      true, title),
              0);
    adapter.SetLogSettings(QStringLiteral("Database=\"Station.mdb\" AutoPurgePlayoutLogs=0"));
    QJsonArray records;
    for (int k = 0; k < 40; ++k)
        records.append(play(QString::number(100 + k), 12 * 3600 + k * 30));
    WriteLog(kDay, records);
    ASSERT_TRUE(adapter.BeginUpdate());
    frmPlayoutProgress* progress = adapter.ProgressWindow();
    ASSERT_NE(progress, nullptr);
    QString mask(168, 'Y');
    EXPECT_TRUE(adapter.GetPlayLogs(At(kDay, 0), EndOf(kDay), mask));
    EXPECT_EQ(progress->lblCurrentTask->text(), "Tidying Up...");
    EXPECT_EQ(progress->progOverallProcess->Value(), 100.0f);
    adapter.FinishUpdate();
    EXPECT_EQ(HoursOf(mask, kDay), Selected({12}));
    EXPECT_EQ(DayFile(kDay).size(), 41u);
}

} // namespace
