/*
 * Tests the text log that clsGeneric writes for a day, by line, by column and by byte. The fixture
 * fills songs, links, artists and clocks, sets the file name pattern and begins an update; a test
 * then stores a day log, sends a span of hours with LogSendToPlayout and reads the file back.
 * Songs, links and hour starts take their texts from those tables, so the fixture's rows and the
 * expected lines have to be changed together.
 */
#include "app/playout/clsGeneric.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "platform/vbrt/Format.h"

#include "tests/app/playout/TextLogTestSupport.h"

namespace {

using namespace textlogtest;

// An item line read by its columns: 1-6 reference, 7-8 "# ", 9 blank, 10-42 title, 43 blank,
// 44-63 second text, 64-73 blanks, 74 ending mark, 75-79 blanks, 80 column E mark.
struct ItemLine {
    QString reference, title, second, mark, columnE;
};

// Uses EXPECT because ASSERT cannot leave a function that returns a value. A line that is too
// short is reported and still read, as mid() gives whatever is there.
ItemLine readItemLine(const QString& line)
{
    EXPECT_EQ(line.size(), 80) << line.toStdString();
    // Turns columns counted from 1, both ends included, into a start and a length: col(10, 42) is
    // mid(9, 33).
    const auto col = [&](int from, int to) { return line.mid(from - 1, to - from + 1); };
    EXPECT_EQ(col(9, 9), " ") << line.toStdString();
    EXPECT_EQ(col(43, 43), " ") << line.toStdString();
    EXPECT_EQ(col(64, 73), QString(10, ' ')) << line.toStdString();
    EXPECT_EQ(col(75, 79), QString(5, ' ')) << line.toStdString();
    ItemLine item{col(1, 6), col(10, 42), col(44, 63), col(74, 74), col(80, 80)};
    // The "# " goes with a reference. A line with six blanks there, such as split cart group "x",
    // is not held to it.
    if (!col(1, 6).trimmed().isEmpty()) {
        EXPECT_EQ(col(7, 8), "# ") << line.toStdString();
    }
    return item;
}

// Begins the lines that are neither item lines nor hour headers.
const QString B = ":             ";

class clsGenericTest : public AdapterStationTest<clsGeneric> {
protected:
    void SetUp() override
    {
        // Must come first, since the inserts below need the station's tables.
        StationTest::SetUp();
        // 1523 is complete, and its ending type 2 comes out as F. 1524 has no reference and no
        // artist, and its title 99 has no row. 1525 leads to texts with a line break and special
        // letters.
        Sql("INSERT INTO Songs (ItemNumber, HDReference, TitleNumber, ArtistNumber1, EndingType) VALUES "
            "(1523, '012345', 10, 20, 2), (1524, NULL, 99, NULL, 1), (1525, '00417', 11, 21, 1)");
        Sql("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (10, 'Example Song Title'), (11, ?)",
            {QString("Blue\r\nHorizon")});
        Sql("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (20, 'Example Artist'), (21, ?)",
            {QString::fromUtf8("Beyonc\u00e9\u2019s")});
        Sql("INSERT INTO Links (ItemNumber, ItemTitle, OtherInformation, HDReference) VALUES "
            "(17, 'Station Ident', ?, 'J00017'), (18, NULL, NULL, NULL)",
            {QString("Long\r\nversion")});
        // Entry 0 of a clock carries the title in Notes; the row with entry 1 must be passed over.
        // An empty title stays empty, while a clock without a row is named by its reference.
        Sql("INSERT INTO Clocks (Reference, EntryNumber, Notes) VALUES ('CLK1', 0, 'Breakfast Clock'), "
            "('CLK1', 1, 'not the title'), ('CLK2', 0, ?), ('CLK3', 0, '')",
            {QString("Two\nLines")});
        // Prefix, date pattern and suffix make the file name: 13 January 2004 gives G040113.LOG.
        adapter.SetLogSettings(Settings("G", "yymmdd", ".LOG"));
        ASSERT_TRUE(adapter.BeginUpdate());
    }
};

} // namespace

TEST_F(clsGenericTest, EachKindOfEntryGivesItsLine)
{
    const int h = 7;
    // Of these 23 entries five give no line and the hour start gives two, its header and the
    // automation line: 23 - 5 + 1 = 19. Adding an entry shifts the line numbers used below.
    WriteDayLog(kDay, {
                          HourStart(kDay, h, "CLK1", 2),
                          Entry(kDay, h, 1, 900),                      // absolute time 07:15:00
                          with(Entry(kDay, h, 7, 1523, "S1523"), 0),   // song that fades
                          with(Entry(kDay, h, 3, 17, "J00017"), 1),    // link
                          Entry(kDay, h, 3, 18, ""),                   // link without a reference
                          Entry(kDay, h, 2, 0, "C1234"),               // cart
                          with(Entry(kDay, h, 2, 0, "ABCDEFGHIJ"), 1), // cart with a long reference
                          Entry(kDay, h, 13, 0, "3"),                  // split cart group 3
                          Entry(kDay, h, 13, 0, "x"),                  // not a group number
                          Entry(kDay, h, 4, 0, "BRK0"),                // untimed break: nothing
                          Entry(kDay, h, 4, 1230, "BRK1"),             // 20.5 minutes rounds up
                          with(Entry(kDay, h, 4, 1229, "BRK2"), 1),
                          Entry(kDay, h, 14, 0),             // split break at 0
                          with(Entry(kDay, h, 5, 12), 0, 1), // hardware line 12 activated
                          with(Entry(kDay, h, 5, 3), 0, 7),  // no action code
                          Entry(kDay, h, 11, 0, "FADE"),     // command
                          Entry(kDay, h, 21, 0, "x=1"),      // auto-hook
                          Entry(kDay, h, 7, 9999, "S9999"),  // deleted song: nothing
                          Entry(kDay, h, 7, 1524, "S1524"),  // no audio reference, title, artist
                          Entry(kDay, h, 7, 1525, "00417"),  // title over two lines
                          Entry(kDay, h, 9, 0, "SHOW"),      // show rules: nothing
                          Entry(kDay, h, 12, 0, "SPLIT"),    // split hard disk: nothing
                          Entry(kDay, h, 97),                // hour end: nothing
                      });
    QString mask = AllHours();
    ASSERT_TRUE(adapter.LogSendToPlayout(At(kDay, h), At(kDay, h, 59, 59), mask));
    const QStringList lines = ReadLines(OutPath("G040113.LOG"));
    ASSERT_EQ(lines.size(), 19) << lines.join("|").toStdString();

    EXPECT_EQ(lines[0], "+13/01/2004 07:00 Breakfast Clock");
    EXPECT_EQ(lines[1], B + "$QA Automation");
    // 900 seconds into the hour is written as 15:00.00.
    EXPECT_EQ(lines[2], B + "$T15:00.00 Absolute Time");
    EXPECT_EQ(lines[3], "012345#  Example Song Title                Example Artist                F     X");

    struct Expected {
        int line;
        QString reference, title, second, mark, columnE;
    };
    // The reference 012345 comes from the song's row, not from the S1523 of the log; 1524 has none
    // and falls back on S1524, with its item number as title. References are padded or cut to six
    // characters, so ABCDEFGHIJ is whole only in the title. Column E is "-" for entries built
    // using with(..., 1) and "X" for the others.
    const Expected items[] = {
        {3, "012345", "Example Song Title", "Example Artist", "F", "X"},
        {4, "J00017", "Station Ident", "Longversion", "E", "-"},
        {6, "C1234 ", "C1234", "", "E", "X"},
        {7, "ABCDEF", "ABCDEFGHIJ", "", "E", "-"},
        {8, "80003 ", "Split Cart Group 3", "", " ", "X"},
        {9, "      ", "Split Cart Group x", "", " ", "X"},
        {17, "S1524 ", "1524", "", "E", "X"},
        {18, "00417 ", "BlueHorizon", QString::fromUtf8("Beyonc\u00e9\u2019s"), "E", "X"},
    };
    for (const Expected& x : items) {
        SCOPED_TRACE(x.line);
        const ItemLine item = readItemLine(lines[x.line]);
        EXPECT_EQ(item.reference, x.reference);
        EXPECT_EQ(item.title, (x.title + QString(33, ' ')).left(33));
        EXPECT_EQ(item.second, (x.second + QString(20, ' ')).left(20));
        EXPECT_EQ(item.mark, x.mark);
        EXPECT_EQ(item.columnE, x.columnE);
    }
    // A link without a reference gives its bare item number after the prefix, not an item line of
    // 80 columns.
    EXPECT_EQ(lines[5], B + "18");
    // Breaks are rounded to whole minutes: 1230 seconds is 20.5 and goes up to 21, 1229 falls just
    // short and gives 20. Padding to 79 puts the column E mark in column 80.
    EXPECT_EQ(lines[10], (B + "BREAK XX:21 Advert Break").leftJustified(79, ' ') + "X");
    EXPECT_EQ(lines[11], (B + "BREAK XX:20 Advert Break").leftJustified(79, ' ') + "-");
    // A split break gets neither padding nor mark.
    EXPECT_EQ(lines[12], B + "SPLIT XX:00 Advert Break");
    EXPECT_EQ(lines[13], B + "$HS012 Hardware Command");
    EXPECT_EQ(lines[14], B + "003 Hardware Command");
    // The text is padded to 32 characters, so the trailing blanks are part of the line.
    EXPECT_EQ(lines[15], B + "$C" + QString("FADE").leftJustified(32, ' '));
    EXPECT_EQ(lines[16], B + "$HOOK " + QString("x=1").leftJustified(32, ' '));

    // The artist's letters are written in Windows-1252.
    const QByteArray bytes = dbtest::ReadAll(OutPath("G040113.LOG"));
    EXPECT_TRUE(bytes.contains(QByteArray("Beyonc\xE9\x92s")));
}

TEST_F(clsGenericTest, HourHeadersAndAutomationLines)
{
    // Run to time wins over the mode: hours 6 and 7 both get $QR. Without it mode 2 gives $QA and
    // mode 1 no line, so hour 9 is a header alone.
    WriteDayLog(kDay, {
                          HourStart(kDay, 6, "CLK2", 1, 1), // runs to time, live assist
                          HourStart(kDay, 7, "CLK1", 2, 1), // runs to time, automation
                          HourStart(kDay, 8, "CLK3", 2),    // empty title, automation
                          HourStart(kDay, 9, "NOCLK", 1),   // no clock row
                      });
    QString mask = AllHours();
    ASSERT_TRUE(adapter.LogSendToPlayout(At(kDay, 0), At(kDay, 23, 59, 59), mask));
    // The line break in the notes of CLK2 is dropped without a blank in its place. For hour 8 the
    // blank after the time stays, though no title follows.
    EXPECT_EQ(ReadLines(OutPath("G040113.LOG")), (QStringList{
                                                     "+13/01/2004 06:00 TwoLines",
                                                     B + "$QR Automation - Run To Time",
                                                     "+13/01/2004 07:00 Breakfast Clock",
                                                     B + "$QR Automation - Run To Time",
                                                     "+13/01/2004 08:00 ",
                                                     B + "$QA Automation",
                                                     "+13/01/2004 09:00 NOCLK",
                                                 }));
}

// A partial send of a day rewrites the day's file with the hours sent before kept.
TEST_F(clsGenericTest, APartialSendOfADayKeepsTheOtherSentHours)
{
    WriteDayLog(kDay, {HourStart(kDay, 6, "CLK1"), Entry(kDay, 6, 2, 0, "C6"), HourStart(kDay, 7, "CLK1"),
                       Entry(kDay, 7, 2, 0, "C7")});
    QString mask = AllHours();
    ASSERT_TRUE(adapter.LogSendToPlayout(At(kDay, 6), At(kDay, 7, 59, 59), mask));
    // Marks hours 6 and 7 as sent, which the second send relies on to keep hour 6. The times are
    // seconds of the day.
    ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory({kDay, 6 * 3600.0f}, {kDay, 7 * 3600.0f}, mask, 0, 5));
    const QByteArray whole = dbtest::ReadAll(OutPath("G040113.LOG"));

    // Hour 7 again: hour 6 stays in the file, before it.
    ASSERT_TRUE(adapter.LogSendToPlayout(At(kDay, 7), At(kDay, 7, 59, 59), mask));
    EXPECT_EQ(dbtest::ReadAll(OutPath("G040113.LOG")), whole);
    EXPECT_EQ(ReadLines(OutPath("G040113.LOG")).size(), 4);
}

// The header's day follows the regional settings unless their short date holds a blank, which
// would split the day into several of the header's blank-separated fields.
TEST_F(clsGenericTest, TheHeaderDayIsOneFieldWhateverTheRegionalSettings)
{
    WriteDayLog(kDay, {HourStart(kDay, 7, "CLK1")});
    struct Case {
        QLocale locale;
        QString day;
        bool blankInShortDate;
    };
    // Only the first case has a blank in its short date and falls back to 13/01/2004; the others
    // keep their own form.
    const Case cases[] = {
        {QLocale::c(), "13/01/2004", true}, // its short date is "13 Jan 2004"
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "13/01/2004", false},
        {QLocale(QLocale::German, QLocale::Germany), "13.01.04", false},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1/13/04", false},
    };
    // A default-built QLocale copies the current default, which is put back at the end because
    // setDefault acts on the whole process.
    const QLocale saved;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        // Checks the case itself: with another short date in Qt's locale data, the expected day
        // would prove nothing.
        EXPECT_EQ(vbrt::Format(kDay, "ddddd").contains(' '), c.blankInShortDate);
        QString mask = AllHours();
        ASSERT_TRUE(adapter.LogSendToPlayout(At(kDay, 7), At(kDay, 7, 59, 59), mask));
        const QStringList lines = ReadLines(OutPath("G040113.LOG"));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].split(' '), (QStringList{"+" + c.day, "07:00", "Breakfast", "Clock"}));
    }
    QLocale::setDefault(saved);
}

// A day's file is in Windows-1252 whatever letters its lines hold: those the code page keeps at
// their own numbers, those it keeps elsewhere (0x80 to 0x9F) and those it lacks ("?").
TEST_F(clsGenericTest, TheFileIsInWindows1252WhateverTheLetters)
{
    // The euro sign and the curly quote have places of their own, 0x80 and 0x92; Omega has none.
    // The control characters U+0085 and U+009F must become "?" as well, since the bytes 0x85 and
    // 0x9F stand for other characters in Windows-1252.
    const struct {
        const char* artist; // UTF-8
        QByteArray bytes;
    } cases[] = {
        {"Plain Artist", "Plain Artist"},     {"Sigur R\u00f3s \u00a1\u00ff", "Sigur R\xF3s \xA1\xFF"},
        {"\u20acuro \u2019", "\x80uro \x92"}, {"\u03a9mega \u00e9", "?mega \xE9"},
        {"ctrl \u0085 \u009f", "ctrl ? ?"},
    };
    for (const auto& c : cases) {
        // Song 1523 uses artist 20, so each round sends the same entry with new letters and
        // rewrites the file.
        Sql("UPDATE Artists SET ArtistName = ? WHERE ArtistNumber = 20", {QString::fromUtf8(c.artist)});
        WriteDayLog(kDay, {HourStart(kDay, 7, "CLK1", 2), with(Entry(kDay, 7, 7, 1523, "S1523"), 0)});
        QString mask = AllHours();
        ASSERT_TRUE(adapter.LogSendToPlayout(At(kDay, 7), At(kDay, 7, 59, 59), mask)) << c.artist;
        const QByteArray bytes = dbtest::ReadAll(OutPath("G040113.LOG"));
        // The title and its blanks fill columns 10 to 43, so the match also fixes the artist's
        // first byte at column 44.
        EXPECT_TRUE(bytes.contains("Example Song Title                " + c.bytes)) << c.artist << ": " << bytes.data();
    }
}
