#include "app/playout/clsDalet.h"

#include "tests/app/playout/LogWriterStation.h"

#include <QFileInfo>

using namespace logwriter;

namespace {

// The line of the Dalet log, as the import reads it.
const std::vector<Column> kDaletLine = {
    {1, 7, "reference"}, {8, 1, nullptr, " "}, {9, 32, "title"}, {41, 1, nullptr, " "}, {42, 8, "time"},
};

QString pad(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

QString line(const QString& reference, const QString& title, const QString& time)
{
    return pad(reference, 7) + QLatin1Char(' ') + pad(title, 32) + QLatin1Char(' ') + time;
}

class DaletTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        dalet.SetLogSettings(QStringLiteral("Path=\"%1\" ").arg(outFolder) + dalet.LogSettings());
    }
    // The written lines of 4 March 2024, each checked against the column layout.
    QStringList DayLines()
    {
        QStringList lines = ReadLines(OutPath("0403.ASC"));
        for (const QString& l : lines)
            Columns(l, kDaletLine);
        return lines;
    }
    // The worked hour: 07 with a song, a link, a cart, a timed break and a command.
    void WriteWorkedHour(const std::vector<LogEntry>& more = {})
    {
        AddSong(1523, "Blue Horizon", "The Waves", "00417", "");
        AddLink(88, "Station ID", "Morning", "20417", "");
        StationTest::WriteWorkedHour(Entry(7, 11, 0, "FADE", 0), more);
    }

    clsDalet dalet;
};

} // namespace

TEST(DaletAdapter, IdentityAndDefaults)
{
    clsDalet dalet;
    EXPECT_EQ(dalet.LogSettings(), "Suffix=\".ASC\" Format=\"DDMM\" AllowAnySongToBeDropped=0 AllowAnySongToBeFaded=0 "
                                   "AutoPurgePlayoutLogs=0 PurgePlayoutLogsDays=5");
    EXPECT_EQ(dalet.ClockEntryLongCaption(2), "Hard Disk");
    EXPECT_EQ(dalet.ClockEntryLongCaption(12), "Split H/Disk");
    EXPECT_EQ(dalet.ClockEntryLongCaption(3), "");
    EXPECT_EQ(dalet.ClockEntryShortCaption(2), "");
    auto copy = dalet.EmptyCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(dynamic_cast<clsDalet*>(copy.get()), nullptr);
    EXPECT_EQ(copy->LogSettings(), dalet.LogSettings());
    // The same day of every year gives the same file name.
    const QString settings = "Path=\"D:\\Dalet\\Import\" " + dalet.LogSettings();
    EXPECT_EQ(TextLogFileName(settings, kDay), "D:\\Dalet\\Import\\0403.ASC");
    EXPECT_EQ(TextLogFileName(settings, kDay - 366), "D:\\Dalet\\Import\\0403.ASC"); // 4 March 2023
}

TEST(DaletAdapter, StartTimesWithinTheHour)
{
    struct Case {
        float offset;
        const char* text;
    };
    const Case cases[] = {
        {0, "07:00:00"},
        {58.5f, "07:00:58"},
        {59.5f, "07:01:00"},
        {215, "07:03:35"},
        {3720, "07:62:00"},
        {5999, "07:99:59"},
        // Rounded up to the limit the minutes would need three digits: shown as beyond it.
        {5999.5f, "07:--:--"},
        {6000, "07:--:--"},
        {-1, "07:--:--"},
        {-0.25f, "07:--:--"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsDalet::HourTimeText(7 * 3600.0f + c.offset, 7), c.text) << c.offset;
    EXPECT_EQ(clsDalet::HourTimeText(30.0f, 0), "00:00:30");
    EXPECT_EQ(clsDalet::HourTimeText(23 * 3600.0f + 4000.0f, 23), "23:66:40");
}

TEST_F(DaletTest, TheWorkedHourColumnByColumn)
{
    WriteWorkedHour({HourStart(8), Entry(8, 2, 0, "9002", 30)});
    EXPECT_TRUE(Send(dalet, At(kDay, 7), At(kDay, 7), Mask({7})));
    const QStringList lines = DayLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "S00417  Blue Horizon The Waves           07:00:00");
    EXPECT_EQ(lines[1], "L20417  Station ID Morning               07:03:35");
    EXPECT_EQ(lines[2], "L9001   L9001                            07:03:47");
    EXPECT_EQ(lines[3], "ABRK1   Morning break                    07:04:17");
    EXPECT_EQ(lines[4], "XFADE   FADE                             07:05:47");
    EXPECT_EQ(ReadBytes(OutPath("0403.ASC")).size(), 5 * 51);
    const auto fields = Columns(lines[1], kDaletLine);
    EXPECT_EQ(fields.at("reference"), "L20417 ");
    EXPECT_EQ(fields.at("title"), pad("Station ID Morning", 32));
    EXPECT_EQ(fields.at("time"), "07:03:35");
}

TEST_F(DaletTest, ReferencesTitlesAndLengthsOfEachKind)
{
    Sql("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, HDReference) VALUES (1600, 9999, 2600, NULL)");
    Sql("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (2600, 'Ann')");
    AddSong(1601, "Title", QVariant(), "01601");
    Sql("DELETE FROM Artists WHERE ArtistNumber = 3601");
    AddSong(1602, "Two\nLines", "X\r\nY", "01602");
    AddSong(1603, "Located", "Artist", "01603", "OL1603");
    AddLink(90, "Jingle", "Line1\r\nLine2", QVariant(), "");
    AddLink(91, QVariant(), QVariant(), "91", "LOC91");
    WriteDayLog(kDay, {
                          HourStart(10),
                          Entry(10, 2, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 10),
                          Entry(10, kEntryLink, 90, "E90", 5),
                          Entry(10, kEntryLink, 91, "E91", 5),
                          Entry(10, kEntrySong, 1600, "E1600", 100),
                          Entry(10, kEntrySong, 1601, "E1601", 100),
                          Entry(10, kEntrySong, 1602, "E1602", 100),
                          Entry(10, kEntrySong, 1603, "E1603", 100, 40), // a category above 32 gives no length
                          Advert(10, 0, "Not timed"),                    // no line; its own 45 seconds
                          Entry(10, kEntrySong, 1700, "GONE", 100, 3),   // deleted: no line, 215 seconds
                          Entry(10, kEntryLink, 92, "GONE", 100, 2),     // deleted: no line, 12 seconds
                          Entry(10, 11, 0, "GO", 0),
                          Entry(10, 12, 0, "", 5), // link category 1: 20 seconds
                          Entry(10, 14, 0, "", 5), // the estimated advert length: 90 seconds
                          Entry(10, 1, 0, "", 50), // absolute time: nothing
                          Entry(10, 5, 0, "", 0),
                          Entry(10, 11, 0, "END", 0),
                      });
    EXPECT_TRUE(Send(dalet, At(kDay, 10), At(kDay, 10), Mask({10})));
    EXPECT_EQ(DayLines(), QStringList({
                              line("LABCDEF", "LABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "10:00:00"),
                              line("", "Jingle Line1Line2", "10:00:10"),
                              line("LOC91", "91 ", "10:00:15"),
                              line("E1600", "1600 Ann", "10:00:20"),
                              line("S01601", "Title ", "10:02:00"),
                              line("S01602", "TwoLines XY", "10:03:40"),
                              line("OL1603", "Located Artist", "10:05:20"),
                              line("XGO", "GO", "10:09:52"),
                              line("XEND", "END", "10:11:42"),
                          }));
}

TEST_F(DaletTest, AnOverrunningHourShowsMinutesPastSixtyAndTheNextHourStartsAfresh)
{
    WriteDayLog(kDay, {
                          HourStart(11),
                          Entry(11, 2, 0, "A", 3720),
                          Entry(11, 2, 0, "B", 2280),
                          Entry(11, 2, 0, "C", 10),
                          HourStart(12),
                          Entry(12, 2, 0, "D", 10),
                      });
    EXPECT_TRUE(Send(dalet, At(kDay, 11), At(kDay, 12), Mask({11, 12})));
    EXPECT_EQ(DayLines(), QStringList({line("LA", "LA", "11:00:00"), line("LB", "LB", "11:62:00"),
                                       line("LC", "LC", "11:--:--"), line("LD", "LD", "12:00:00")}));
}

TEST_F(DaletTest, AnHourOfEntriesWithoutLinesGivesAnEmptyFile)
{
    WriteDayLog(kDay, {HourStart(0), Entry(0, 1, 0, "", 10), Entry(0, 5, 1, "", 10), Entry(0, 9, 0, "", 10),
                       Entry(0, 12, 0, "", 10), Entry(0, 13, 0, "", 10), Entry(0, 14, 0, "", 10)});
    EXPECT_TRUE(Send(dalet, At(kDay, 0), At(kDay, 0), Mask({0})));
    EXPECT_TRUE(QFileInfo::exists(OutPath("0403.ASC")));
    EXPECT_EQ(ReadBytes(OutPath("0403.ASC")).size(), 0);
}

TEST_F(DaletTest, APartialSendKeepsTheHoursSentBefore)
{
    WriteWorkedHour({HourStart(8), Entry(8, 2, 0, "9002", 30), HourStart(9), Entry(9, 2, 0, "9003", 30)});
    EXPECT_TRUE(Send(dalet, At(kDay, 7), At(kDay, 7), Mask({7})));
    ASSERT_EQ(DayLines().size(), 5);
    ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory({kDay, 7 * 3600.0f}, {kDay, 7 * 3600.0f}, Mask({7}), 0, 5));

    // Hour 8 alone: the file is written anew with hour 7 (sent before) and hour 8; hour 9 was
    // never sent and stays out.
    QString mask = Mask({8});
    ASSERT_TRUE(dalet.BeginUpdate());
    EXPECT_TRUE(dalet.LogSendToPlayout(At(kDay, 8), At(kDay, 8), mask));
    dalet.FinishUpdate();
    EXPECT_EQ(mask, Mask({8}));
    const QStringList lines = DayLines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "S00417  Blue Horizon The Waves           07:00:00");
    EXPECT_EQ(lines[5], line("L9002", "L9002", "08:00:00"));
}
