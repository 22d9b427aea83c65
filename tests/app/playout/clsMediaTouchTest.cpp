/*
 * Sends small day logs through clsMediaTouch and checks the text file it writes, line by line and
 * column by column. Each test stores songs, links and a day log in the station's database, calls
 * Send with a range of hours and an hour mask, and reads the day's file back with DayLines.
 * Columns then cuts a line by one of the layout tables, so that a field can be asked for by name.
 * Start times in the file are a running sum, so changing one entry's length moves the expected
 * starts after it.
 */
#include "app/playout/clsMediaTouch.h"

#include "tests/app/playout/LogWriterStation.h"

#include <QFileInfo>

using namespace logwriter;

namespace {

// The line layouts as MediaTouch reads them.
const std::vector<Column> kSongLine = {
    {1, 1, nullptr, "M"},
    {2, 8, "start"},
    {10, 1, nullptr, " "},
    {11, 5, "length"},
    {16, 9, nullptr, "         "},
    {25, 1, nullptr, "/"},
    {26, 3, "locations"},
    {29, 17, "title"},
    {46, 1, nullptr, "/"},
    {47, 16, "artist"},
    {63, 2, nullptr, "  "},
    {65, 2, nullptr, "ZM"},
    {67, 5, "cart"},
    {72, 3, nullptr, "   "},
    {75, 2, "intro"},
    {77, 1, "ending"},
};
// A cart shares the song's columns, but the places of the locations and the artist are blank, the
// intro is a fixed 00 and the ending letter a blank. Both layouts add up to 77 characters.
const std::vector<Column> kCartLine = {
    {1, 1, nullptr, "M"},
    {2, 8, "start"},
    {10, 1, nullptr, " "},
    {11, 5, "length"},
    {16, 13, nullptr, "             "},
    {29, 17, "title"},
    {46, 1, nullptr, "/"},
    {47, 18, nullptr, "                  "},
    {65, 2, nullptr, "ZM"},
    {67, 5, "cart"},
    {72, 3, nullptr, "   "},
    {75, 2, nullptr, "00"},
    {77, 1, nullptr, " "},
};
const std::vector<Column> kLinkLine = {
    {1, 1, nullptr, "L"}, {2, 8, "start"}, {10, 1, nullptr, " "}, {11, 5, "length"}, {16, 13, nullptr, "             "},
    {29, 34, "text"},
};
// Adverts carry no cart reference: columns 67 to 74 are blank and the line ends there, three
// characters short of a song's 77.
const std::vector<Column> kAdvertLine = {
    {1, 1, nullptr, "M"},         {2, 8, "start"},
    {10, 1, nullptr, " "},        {11, 5, "length"},
    {16, 1, nullptr, " "},        {17, 11, nullptr, "H   0 0 COM"},
    {28, 1, nullptr, " "},        {29, 32, "second"},
    {61, 4, nullptr, "    "},     {65, 2, nullptr, "ZM"},
    {67, 8, nullptr, "        "},
};

// A line as the worked example prints it, a middle dot standing for one blank.
QString dotted(const char* text)
{
    // Decoding comes first, because the dot takes two bytes in UTF-8 and must be one character
    // before it becomes one blank; otherwise the columns would shift.
    return QString::fromUtf8(text).replace(QChar(0xB7), QLatin1Char(' '));
}

class MediaTouchTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        // The path goes in front of the adapter's own defaults, whose YYMMDD format and .SEL
        // suffix still make the name 240304.SEL that DayLines reads.
        mediaTouch.SetLogSettings(QStringLiteral("Path=\"%1\" ").arg(outFolder) + mediaTouch.LogSettings());
    }
    QStringList DayLines() { return ReadLines(OutPath("240304.SEL")); }
    // Stores song 1523 and link 88, then lets the base write the day log that uses them. The base
    // call is qualified because this method hides it. The entry of kind 1 gives no line of its own
    // in the output.
    void WriteWorkedHour(const std::vector<LogEntry>& more = {})
    {
        AddSong(1523, "Blue Horizon", "The Waves", "417", "A12", 14, 2);
        AddLink(88, "ID", "Station ID", "20417", "");
        StationTest::WriteWorkedHour(Entry(7, 1, 0, "", 40), more);
    }

    clsMediaTouch mediaTouch;
};

} // namespace

TEST(MediaTouchAdapter, IdentityAndDefaults)
{
    clsMediaTouch mediaTouch;
    EXPECT_EQ(mediaTouch.HumanName(), "MediaTouch");
    EXPECT_EQ(mediaTouch.ShortName(), "MediaTouch");
    EXPECT_EQ(mediaTouch.AudioFlags(), afNumericReference);
    EXPECT_EQ(mediaTouch.LogFlags(), lfUsesFilenames);
    EXPECT_EQ(mediaTouch.LogSettings(), "Suffix=\".SEL\" Format=\"YYMMDD\" AllowAnySongToBeDropped=0 "
                                        "AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=0 PurgePlayoutLogsDays=5");
    EXPECT_EQ(mediaTouch.ClockEntryLongCaption(2), "");
    EXPECT_NE(dynamic_cast<clsMediaTouch*>(mediaTouch.EmptyCopy().get()), nullptr);
    // The path ends without a backslash, so one is put in before the date and the suffix.
    EXPECT_EQ(TextLogFileName("Path=\"D:\\Playout\\Logs\" " + mediaTouch.LogSettings(), kDay),
              "D:\\Playout\\Logs\\240304.SEL");
}

TEST_F(MediaTouchTest, TheWorkedHourColumnByColumn)
{
    // Hour 8 is in the day log but outside both the range and the mask, so the six lines expected
    // below must all come from hour 7.
    WriteWorkedHour({HourStart(8), Entry(8, 2, 0, "9002", 30)});
    EXPECT_TRUE(Send(mediaTouch, At(kDay, 7), At(kDay, 7), Mask({7})));
    const QStringList lines = DayLines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Station One - 07:00");
    // Each start is the one before plus its length: 07:00:00 and 03:35 give 07:03:35, then 00:12
    // gives 07:03:47 and 00:30 gives 07:04:17.
    EXPECT_EQ(lines[2], dotted("M07:00:00·03:35·········/A12Blue·Horizon·····/The·Waves·········ZM··417···14F"));
    EXPECT_EQ(lines[3], dotted("L07:03:35·00:12·············Station·ID························"));
    EXPECT_EQ(lines[4], dotted("M07:03:47·00:30·············9001·············/··················ZM9001····00·"));
    EXPECT_EQ(lines[5], dotted("M07:04:17·01:30·H···0·0·COM·Morning·break·······················ZM········"));

    const auto song = Columns(lines[2], kSongLine);
    EXPECT_EQ(song.at("start"), "07:00:00");
    EXPECT_EQ(song.at("length"), "03:35");
    EXPECT_EQ(song.at("locations"), "A12");
    EXPECT_EQ(song.at("title"), "Blue Horizon     ");
    EXPECT_EQ(song.at("artist"), "The Waves       ");
    EXPECT_EQ(song.at("cart"), "  417");
    EXPECT_EQ(song.at("intro"), "14");
    EXPECT_EQ(song.at("ending"), "F");
    EXPECT_EQ(Columns(lines[3], kLinkLine).at("start"), "07:03:35");
    // Cart references are left-aligned, whereas the song's 417 above is right-aligned in the same
    // five columns.
    EXPECT_EQ(Columns(lines[4], kCartLine).at("cart"), "9001 ");
    EXPECT_EQ(Columns(lines[5], kAdvertLine).at("length"), "01:30");
}

TEST_F(MediaTouchTest, SongFieldsAreCutAlignedAndEnded)
{
    AddSong(1610, "ABCDEFGHIJKLMNOPQRST", "abcdefghijklmnopqrst", "1234567", "LOCX", 5, 4);
    AddSong(1611, "Null Reference", "Artist", QVariant(), QVariant(), 123, 0);
    // Written in plain SQL because neither title 9998 nor artist 9999 has a row, and the columns
    // left out stay Null.
    Sql("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, HDReference) VALUES (1612, 9998, 9999, '7')");
    AddSong(1613, "A\r\nB", "C\nD", "13", QVariant(), 2.5, 1);
    WriteDayLog(kDay, {
                          HourStart(10),
                          Entry(10, kEntrySong, 1610, "E1610", 10),
                          Entry(10, kEntrySong, 1611, "E99", 10),
                          Entry(10, kEntrySong, 1612, "E1612", 10),
                          Entry(10, kEntrySong, 1613, "E1613", 10),
                      });
    EXPECT_TRUE(Send(mediaTouch, At(kDay, 10), At(kDay, 10), Mask({10})));
    const QStringList lines = DayLines();
    ASSERT_EQ(lines.size(), 6);

    // Long values lose their end: the 20-letter title keeps 17, the artist 16, the audio reference
    // 5 of 7 digits and the locations 3. The song's own reference wins over the entry's E1610.
    auto song = Columns(lines[2], kSongLine);
    EXPECT_EQ(song.at("locations"), "LOC");
    EXPECT_EQ(song.at("title"), "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(song.at("artist"), "abcdefghijklmnop");
    EXPECT_EQ(song.at("cart"), "12345");
    EXPECT_EQ(song.at("intro") + song.at("ending"), "05S");

    // No audio reference of its own: the entry's, left-aligned as the day log stores it; an
    // intro end of three digits makes the line one longer.
    ASSERT_EQ(lines[3].size(), 78);
    // The offsets of mid count from zero, so 66 is column 67 of the layout.
    EXPECT_EQ(lines[3].mid(66, 5), "E99  ");
    EXPECT_EQ(lines[3].right(4), "123S");
    // Leaving out the third intro digit brings the line back to 77 characters, so the song layout
    // fits it again.
    Columns(lines[3].left(76) + lines[3].right(1), kSongLine);

    // Title and artist rows missing; no intro end: the ending letter moves to column 75.
    ASSERT_EQ(lines[4].size(), 75);
    EXPECT_EQ(lines[4].mid(28, 17), "1612             ");
    EXPECT_EQ(lines[4].mid(46, 16), QString(16, ' '));
    EXPECT_EQ(lines[4].mid(66, 5), "    7");
    EXPECT_EQ(lines[4].right(1), "S");

    // Line breaks in stored texts are removed; 2.5 rounds away from zero.
    song = Columns(lines[5], kSongLine);
    EXPECT_EQ(song.at("title"), "AB               ");
    EXPECT_EQ(song.at("artist"), "CD              ");
    EXPECT_EQ(song.at("intro") + song.at("ending"), "03C");
}

TEST_F(MediaTouchTest, CartsLinksAdvertsAndLengths)
{
    // Link 95 has a title, but its notes win. Link 96 has only a title, link 97 neither title nor
    // readable text, and in link 98 the fourth-column text "Line Break" replaces the title.
    AddLink(95, "Notes Link", "", "95", QVariant(),
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 First paragraph\\par Second paragraph runs on\\par}");
    AddLink(96, "Only Title", QVariant(), "96", QVariant(), "");
    AddLink(97, QVariant(), "\r\n", "97");
    AddLink(98, "Other", "Line\r\nBreak", "98");
    // Eleven entries follow the hour start, but only seven give a line. With the empty line and
    // the heading that makes the nine expected below.
    WriteDayLog(kDay, {
                          HourStart(10),
                          Entry(10, 2, 0, "123", 3725),
                          Entry(10, kEntryLink, 95, "", 58.5f),
                          Entry(10, kEntryLink, 96, "", 59.5f),
                          Entry(10, kEntryLink, 97, "", 0, 40),
                          Entry(10, kEntryLink, 98, "", 0),
                          Advert(10, 0, "Untimed"),
                          Advert(10, 600, "Morning\r\nbreak"),
                          Entry(10, kEntrySong, 1700, "GONE", 0, 3),
                          Entry(10, 12, 0, "", 0),
                          Entry(10, 11, 0, "CMD", 7),
                          Entry(10, 2, 0, "X", 0),
                      });
    EXPECT_TRUE(Send(mediaTouch, At(kDay, 10), At(kDay, 10), Mask({10})));
    const QStringList lines = DayLines();
    ASSERT_EQ(lines.size(), 9);

    const auto cart = Columns(lines[2], kCartLine);
    EXPECT_EQ(cart.at("start"), "10:00:00");
    EXPECT_EQ(cart.at("length"), "02:05"); // 3725 seconds: the minutes modulo 60
    EXPECT_EQ(cart.at("title"), "123              ");
    EXPECT_EQ(cart.at("cart"), "123  ");

    auto link = Columns(lines[3], kLinkLine);
    EXPECT_EQ(link.at("start"), "11:02:05");
    EXPECT_EQ(link.at("length"), "00:58");
    // The formatting is stripped and the paragraphs are joined without a blank: 15 characters of
    // the first and 19 of the second fill the 34 columns.
    EXPECT_EQ(link.at("text"), "First paragraphSecond paragraph ru");
    link = Columns(lines[4], kLinkLine);
    EXPECT_EQ(link.at("start"), "11:03:04"); // 3783.5 seconds: a half to the even second
    // Lengths also round a half to the even second: 59.5 becomes 60, while the 58.5 of the link
    // before became 58.
    EXPECT_EQ(link.at("length"), "01:00");
    EXPECT_EQ(link.at("text"), QString("Only Title").leftJustified(34));
    link = Columns(lines[5], kLinkLine);
    EXPECT_EQ(link.at("length"), "00:00");
    EXPECT_EQ(link.at("text"), QString("97").leftJustified(34));
    EXPECT_EQ(Columns(lines[6], kLinkLine).at("text"), QString("LineBreak").leftJustified(34));

    // The untimed break gives no line but its 45 seconds; the timed one the estimated 90.
    const auto advert = Columns(lines[7], kAdvertLine);
    // The two timed links end at 11:04:03, the next two add nothing, and the untimed break's 45
    // seconds lead to 11:04:48.
    EXPECT_EQ(advert.at("start"), "11:04:48");
    EXPECT_EQ(advert.at("length"), "01:30");
    EXPECT_EQ(advert.at("second"), QString("Morningbreak").leftJustified(32));

    // The missing song's 215 seconds and the split entry's 20 still move the cart; the command
    // gives no line but its own 7.
    EXPECT_EQ(Columns(lines[8], kCartLine).at("start"), "11:10:20");
}

TEST_F(MediaTouchTest, TimesPastMidnightShowDashesAndAnEmptyTitleLeavesTheBlank)
{
    // The whole record is read, changed in one field and stored again, so the other station
    // details stay as they were.
    DAO_DatabaseFunctions::DatabaseInformation info = ProgramDatabase()->DatabaseInformation();
    info.Description = QString();
    ProgramDatabase()->DatabaseInformation(info);
    // 3700 seconds from 23:00 end at 00:01:40 the next day, so the second cart starts past
    // midnight.
    WriteDayLog(kDay, {HourStart(23), Entry(23, 2, 0, "A", 3700), Entry(23, 2, 0, "B", 10)});
    EXPECT_TRUE(Send(mediaTouch, At(kDay, 9), At(kDay, 23), Mask({9, 23})));
    const QStringList lines = DayLines();
    // Hour 9 is selected but not in the log: nothing for it.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], " - 23:00");
    EXPECT_EQ(Columns(lines[2], kCartLine).at("length"), "01:40");
    EXPECT_EQ(Columns(lines[3], kCartLine).at("start"), "--:--:--");
}

TEST_F(MediaTouchTest, APartialSendKeepsTheHoursSentBefore)
{
    WriteWorkedHour({HourStart(8), Entry(8, 2, 0, "9002", 30), HourStart(9), Entry(9, 2, 0, "9003", 30)});
    // Hour 7 is only marked as sent here, never sent by this test. The mark makes the send of hour
    // 8 write hour 7 as well; hour 9, neither marked nor selected, stays out.
    ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory({kDay, 7 * 3600.0f}, {kDay, 7 * 3600.0f}, Mask({7}), 0, 5));
    EXPECT_TRUE(Send(mediaTouch, At(kDay, 8), At(kDay, 8), Mask({8})));
    const QStringList lines = DayLines();
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[1], "Station One - 07:00");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "Station One - 08:00");
    EXPECT_EQ(Columns(lines[8], kCartLine).at("start"), "08:00:00");
}
