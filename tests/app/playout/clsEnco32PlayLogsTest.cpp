/*
 * Imports dBASE as-played tables through the Enco adapter and checks the play log that results for
 * each day. The fixture points the adapter at a folder of logs and opens an update; a test then
 * writes tables there, calls GetPlayLogs with a time range and an hour mask, and reads the day
 * file back. The mask is both input and output: it chooses the hours to import and comes back with
 * the hours that gave no plays blanked. Failures are seen through the return value and the
 * reported dialogs.
 */
#include "app/playout/clsEnco32.h"
#include "platform/paths/Folders.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Format.h"

#include "tests/app/playout/PlayLogTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <sys/stat.h>

namespace {

using namespace logwriter;
using namespace playoutscripts;
using namespace playlogtest;

// The widths matter to the rows below: " 500 " fills all five columns of CUT, and the twelve of
// LINEID leave room for 99999999999, which no 32-bit number can hold.
const QJsonArray kPlayLogFields{QJsonObject{{"name", "ACTSTART"}, {"type", "C"}, {"length", 8}},
                                QJsonObject{{"name", "CUT"}, {"type", "C"}, {"length", 5}},
                                QJsonObject{{"name", "LINEID"}, {"type", "N"}, {"length", 12}},
                                QJsonObject{{"name", "ACTDUR"}, {"type", "C"}, {"length", 8}}};

// One play: start, cut, line id (Null when negative), duration.
QJsonArray play(const char* start, const char* cut, double lineId = -1, const char* duration = "00:03:25")
{
    return QJsonArray{start ? QJsonValue(start) : QJsonValue(), cut, lineId < 0 ? QJsonValue() : QJsonValue(lineId),
                      duration ? QJsonValue(duration) : QJsonValue()};
}

class EncoPlayLogTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        logs = testsupport::TestPath("asplay");
        ASSERT_TRUE(QDir().mkpath(logs));
        // Cut 100 belongs to song 1 and cut 500 to link 10. A play of either is expected as kind 7
        // or 3 with that number; a cut that neither owns, such as 42, is expected as kind 2 with
        // its cut text.
        AddSong(1, "One", "Artist", "100");
        AddLink(10, "Link Ten", QVariant(), "500");
        enco.SetLogSettings(Settings("yymmdd", ".TXT"));
        enco.SetPlayLogSettings(QString("Path=\"%1\" Prefix=\"DAD1\"").arg(logs));
        ui::SetUnattended(true);
        ASSERT_TRUE(enco.BeginUpdate());
    }
    void TearDown() override
    {
        enco.FinishUpdate();
        ui::SetUnattended(false);
        StationTest::TearDown();
    }
    // Writes one log table and has dbfdump read it too, so a fault in the fixture table is not
    // mistaken for one in the import. The assertions leave only this method; the calling test goes
    // on.
    void writeLog(const QString& name, const QJsonArray& records)
    {
        ASSERT_EQ(WriteDBaseTable(logs + "/" + name, QJsonObject{{"fields", kPlayLogFields}, {"records", records}}),
                  "");
        // dbfdump takes only names ending in .dbf.
        const QString dump = testsupport::TestPath("dump.dbf");
        // QFile::copy does not overwrite, so the dump of an earlier table must go before a second
        // log is written in the same test.
        QFile::remove(dump);
        ASSERT_TRUE(QFile::copy(logs + "/" + name, dump));
        EXPECT_TRUE(DbfDump(dump).contains("ACTSTART"));
    }
    QString logs;
    clsEnco32 enco;
    testsupport::ScriptedAnswerer answerer;
};

} // namespace

TEST_F(EncoPlayLogTest, PlaysBecomeTheDaysPlayLogUnderTheirHours)
{
    // The weekday extension is found without regard to case; plays of an hour are put in time order.
    writeLog("dad1.MON", QJsonArray{play("06:10:00", "100", 512), play("06:40:00", "42"),
                                    play("08:05:00", " 500 ", 99999999999.0, nullptr), play("06:20:00", "00042", 7),
                                    play("07:00:00", "   "), play(nullptr, "42"), play("ab:cd:ef", "42"),
                                    play("25:00:00", "42"), play("9:30:00", "42"), play("06:61:00", "42"),
                                    QJsonObject{{"deleted", true}, {"values", play("09:00:00", "42")}}});
    QString mask(168, 'Y');
    // Times are day serials with the time as a fraction, so 59.0 / 86400 adds 59 seconds and the
    // range ends at 23:59:59.
    ASSERT_TRUE(enco.GetPlayLogs(At(kDay, 0), At(kDay, 23, 59) + 59.0 / 86400, mask));
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
    // Four of the eleven rows survive. A blank cut, a missing or unreadable start, hour 25, minute
    // 61, a one-digit hour and a deleted row are all dropped. Each hour with plays opens with an
    // entry of kind 98 on the full hour. The play at 08:05:00 lands at 8 * 3600 + 300, and its
    // oversized line id becomes reference 0.
    const std::vector<Played> expected{
        {98, 6 * 3600, 6 * 3600, "", 0, 0},
        {7, 6 * 3600, 6 * 3600 + 600, "100", 1, 512},
        {2, 6 * 3600, 6 * 3600 + 1200, "00042", 0, 7},
        {2, 6 * 3600, 6 * 3600 + 2400, "42", 0, 0},
        {98, 8 * 3600, 8 * 3600, "", 0, 0},
        {3, 8 * 3600, 8 * 3600 + 300, "500", 10, 0},
    };
    EXPECT_EQ(DayFile(kDay), expected);
    // Only the hours with plays stay selected; other days are untouched.
    QString kept(24, ' ');
    // Hours 7 and 9 had rows too, but none that could be used, so they lose their 'Y' like the
    // hours without rows.
    kept[6] = 'Y';
    kept[8] = 'Y';
    EXPECT_EQ(HoursOf(mask, kDay), kept);
    EXPECT_EQ(HoursOf(mask, kDay + 1), QString(24, 'Y'));
    // The working copy stays in the user's private folder.
    const QString copy = paths::TempFolder() + "/Playout/Playlogs.DBF";
    EXPECT_TRUE(QFile::exists(copy));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(paths::TempFolder() + "/Playout").constData(), &st), 0);
    // The mask 077 picks the permission bits of group and others; a folder with mode 0700 gives 0.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(EncoPlayLogTest, TheMaskPassedInChoosesTheHoursAndDurationsBecomeLengths)
{
    writeLog("DAD1.Mon", QJsonArray{play("06:10:00", "42", 1, "00:03:25"), play("07:10:00", "42", 2, nullptr),
                                    play("08:10:00", "42", 3, "junk")});
    QString mask(168, 'Y');
    // Hour 7 lies inside the range but is deselected, so its play with line id 2 must not appear.
    // That leaves two hour entries and two plays.
    mask[GeneralFunctions::GetHourOfWeek(kDay, 7)] = ' ';
    ASSERT_TRUE(enco.GetPlayLogs(At(kDay, 6), At(kDay, 8, 59), mask));
    const std::vector<Played> played = DayFile(kDay);
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[1].reference, 1);
    EXPECT_EQ(played[2].kind, 98);
    EXPECT_EQ(played[3].reference, 3);
    const QString path = DayFilePath(kDay);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Entries are 256 bytes each, so entry 1 starts at byte 256. It is the play of 00:03:25, 3 *
    // 60 + 25 = 205 seconds; entry 3 had the duration "junk" and gets length 0.
    EXPECT_FLOAT_EQ(LogEntry::Decode(bytes.mid(1 * 256, 256)).Length, 205.0f);
    EXPECT_FLOAT_EQ(LogEntry::Decode(bytes.mid(3 * 256, 256)).Length, 0.0f);
    // Hours outside the range keep their characters.
    EXPECT_EQ(HoursOf(mask, kDay).mid(5, 5), QString("YY YY"));
}

TEST_F(EncoPlayLogTest, LateRowsAtTheTopOfABigTableBelongToTheDayBefore)
{
    // Three rows from 23:50 on stand before 37 rows from 10:00 to 10:36, so the times fall back
    // after the third row.
    QJsonArray rows{play("23:50:00", "42"), play("23:55:00", "42"), play("23:58:00", "42")};
    for (int i = 0; i < 37; ++i)
        rows.append(play(QString("10:%1:00").arg(i, 2, 10, QChar('0')).toLatin1().constData(), "42"));
    writeLog("DAD1.MON", rows);
    struct Case {
        int startMinute;
        bool lateHourTaken;
    };
    // With a range from 00:00 the late rows are left out although hour 23 is selected and in
    // range; with one from 00:30 they are taken. Hour 10 is kept in both cases, so the rest of the
    // table is still read.
    for (const Case c : {Case{0, false}, Case{30, true}}) {
        QString mask(168, 'Y');
        ASSERT_TRUE(enco.GetPlayLogs(At(kDay, 0, c.startMinute), At(kDay, 23, 59) + 59.0 / 86400, mask));
        EXPECT_EQ(HoursOf(mask, kDay).at(23) == 'Y', c.lateHourTaken) << c.startMinute;
        EXPECT_EQ(HoursOf(mask, kDay).at(10), 'Y');
    }
}

TEST_F(EncoPlayLogTest, AMissingDayIsAProblemAndTheOthersAreMerged)
{
    writeLog("DAD1.Mon", QJsonArray{play("06:10:00", "42")});
    writeLog("DAD1.Wed", QJsonArray{play("07:10:00", "42")});
    QString mask(168, 'Y');
    // Monday and Wednesday have tables and Tuesday has none. The call answers false, yet both
    // other days are written, so false does not mean that nothing was imported.
    EXPECT_FALSE(enco.GetPlayLogs(At(kDay, 0), At(kDay + 2, 23, 59), mask));
    ExpectNoPlayLogFor(kDay + 1);
    EXPECT_EQ(DayFile(kDay).size(), 2u);
    EXPECT_TRUE(DayFile(kDay + 1).empty());
    EXPECT_EQ(DayFile(kDay + 2).size(), 2u);
    EXPECT_EQ(HoursOf(mask, kDay + 1), QString(24, ' '));
}

TEST_F(EncoPlayLogTest, UnreadableLogsAndBadSettingsStopTheImport)
{
    struct Case {
        const char* name;
        QString settings;
        QByteArray file; // written as DAD1.Mon when not empty
        const char* report;
    };
    // The first case fails on the content of its file. The other three are refused because of a
    // setting, so they bring no file of their own.
    const Case cases[] = {
        {"a log that is no table", QString("Path=\"%1\" Prefix=\"DAD1\"").arg(logs), "not a dBASE table",
         "opening the retrieved AsPlay Log file : "},
        {"a prefix reaching out", QString("Path=\"%1\" Prefix=\"..\\\\DAD1\"").arg(logs), {}, "the Prefix setting"},
        {"a format with a colon",
         QString("Path=\"%1\" Prefix=\"D\" Format=\"hh:nn\"").arg(logs),
         {},
         "the Format setting"},
        {"a relative folder", QString("Path=\"logs\" Prefix=\"D\""), {}, "the Path setting"},
    };
    for (const Case& c : cases) {
        if (!c.file.isEmpty())
            dbtest::WriteAll(logs + "/DAD1.Mon", c.file);
        enco.SetPlayLogSettings(c.settings);
        // The count is taken before the call so that exactly one new box is required. That
        // assertion also makes constLast valid below, since the list then holds at least one text.
        const qsizetype boxes = answerer.BoxTexts().size();
        QString mask(168, 'Y');
        EXPECT_FALSE(enco.GetPlayLogs(At(kDay, 0), At(kDay, 23, 59), mask)) << c.name;
        ASSERT_EQ(answerer.BoxTexts().size(), boxes + 1) << c.name;
        EXPECT_TRUE(answerer.BoxTexts().constLast().contains(c.report))
            << answerer.BoxTexts().constLast().toStdString();
        EXPECT_TRUE(DayFile(kDay).empty()) << c.name;
    }
}
