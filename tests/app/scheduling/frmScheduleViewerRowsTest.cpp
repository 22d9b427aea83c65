// The Schedule Viewer's rows: the texts, colours and bold marks of each kind of entry as filled
// from a LogEntry against a station's rows, the time texts, and an empty slot read back from its
// row.

#include "tests/app/scheduling/ScheduleViewerTestSupport.h"

#include "platform/ui/Colours.h"

#include <cmath>
#include <limits>

using namespace viewertest;
using namespace ScheduleViewer;

namespace {

// Checks how a LogEntry becomes the texts, colours and bold marks of a LogRow; no test here opens
// a viewer. SetUp adds items with known numbers to a generated station, entryOf builds an entry in
// memory, and Fill passes it to FillLogRow, which finds the entry's item among the station's rows.
// The tests compare the resulting columns with literal texts, and one goes the other way, reading
// an empty slot's reasons back out of a row with ReadEmptySlot. The expected texts rest on the
// rows SetUp inserts, so the two have to change together.
class ScheduleViewerRowsTest : public ScheduleViewerTest {
protected:
    // The order matters: the base class is set up and the station generated first, because the
    // inserts go into that station's tables.
    void SetUp() override
    {
        ScheduleViewerTest::SetUp();
        Generate(SmallStation());
        // Items of known texts beside the generated ones.
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (9001, 'First Artist'), (9002, 'Second Artist')");
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (9001, 'Known Title')");
        // Song 9001 names artist 9099, who has no row, between two who have one, so the joined
        // text must close the gap. Song 9002 has a title but only the unknown artist 9098. Their
        // ending types 8 and 1 show as "SF" and "E" after the length.
        Exec("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, ArtistNumber2, ArtistNumber3, EndingType) "
             "VALUES (9001, 9001, 9001, 9099, 9002, 8), (9002, 9001, 9098, 0, 0, 1)");
        // Ending type 2 shows as "F" after the length, and OtherInformation fills the artists
        // column of a link.
        Exec("INSERT INTO Links (ItemNumber, ItemTitle, OtherInformation, EndingType) VALUES (9101, 'Known Link', "
             "'Said by a voice', 2)");
        Exec("INSERT INTO Hardware (ItemNumber, Description) VALUES (4, 'Studio feed')");
        Exec("INSERT INTO ShowRules (Reference, Description) VALUES ('MORNING', 'Morning rules')");
    }
    // Fills one row as record 1, the number the first record of a day gets. Each call makes its
    // own LogRowLookups, so the cases do not depend on the order they run in.
    LogRow Fill(const LogEntry& entry)
    {
        LogRow row;
        row.Record = 1;
        LogRowLookups lookups;
        FillLogRow(row, entry, lookups);
        return row;
    }
    // Indexes the table without a range check, so the kind must lie inside it; for kind 150, which
    // is outside, the test writes its expected text out instead.
    static QString LongName(int kind) { return State().EntryTypeNames[size_t(kind)].LongCaption; }
};

constexpr int32_t kDay = 44256;

// Puts the entry in the hour starting at 02:00 (7200 seconds) and starts it 125 seconds in, at
// 02:02:05. What number and text mean depends on the kind: an item number for a song, seconds for
// an advert break, a reference for a cart.
LogEntry entryOf(int32_t kind, double number = 0, const char* text = "", float length = 0)
{
    LogEntry e;
    e.Hour = {kDay, 7200};
    e.StartTime = {kDay, 7200 + 125};
    e.Kind = kind;
    e.Number = number;
    e.Text.Set(QString::fromLatin1(text));
    e.Length = length;
    return e;
}

// Compares texts to the character, blanks included: a cart of 185 seconds shows "3:05 " with its
// trailing blank, while the command " RUN ME " loses its outer ones. Numbers are traced the same
// way: 930.5 seconds is 15:30.50, an advert break at 900 is minute 15, and 3725 is 01:02:05.
TEST_F(ScheduleViewerRowsTest, EachKindShowsItsTexts)
{
    // Taken from the program state, as the long captions are, so the expected texts follow the
    // wording in use.
    const QString word = State().HardDiskItemWord;
    struct Case {
        const char* what;
        LogEntry entry;
        QString info, title, artists, length, hdref;
    } cases[] = {
        {"song", entryOf(kEntrySong, 9001, "S9001", 185.3f), "9001", "Known Title", "First Artist, Second Artist",
         "3:05SF", "S9001"},
        {"song without artists", entryOf(kEntrySong, 9002, "", 61), "9002", "This song number cannot be found", "",
         "1:01E", ""},
        {"song not found", entryOf(kEntrySong, 8888, "", 61), "8888", "This song number cannot be found", "", "1:01",
         ""},
        {"link", entryOf(kEntryLink, 9101, "L1", 185.3f), "9101", "Known Link", "Said by a voice", "3:05F", "L1"},
        {"link deleted", entryOf(kEntryLink, 8888, "", 30), "8888", "(Deleted Link)", "", "n/a", ""},
        {"link slot", entryOf(kEntryLink, 0), "", "Non-Scheduled Link", "", "", ""},
        {"absolute time", entryOf(1, 930.5), "15:30.50",
         "Wait until, or fade to time to 15:30.50 minutes past the hour.", "", "", ""},
        {"cart", entryOf(2, 0, "123", 185), "123", "Play " + word + ": 123", "", "3:05 ", "123"},
        {"cart without reference", entryOf(2, 0, "", 185), "", "You must specify a " + word + "  to play", "", "3:05 ",
         ""},
        {"advert break", entryOf(4, 900), "15", LongName(4) + ": XX:15", "", "", ""},
        {"advert break at the hour", entryOf(14, 0), "", LongName(14), "", "", ""},
        {"hardware", entryOf(5, 4), "4", "Change Hardware : Studio feed", "", "", ""},
        {"hardware unknown", entryOf(5, 77), "77", "You must specify a valid Hardware Line", "", "", ""},
        {"hardware without line", entryOf(5, 0), "", "You must specify a Hardware Line to change", "", "", ""},
        {"show rules", entryOf(9, 0, "MORNING"), "MORNING", "Morning rules", "", "", ""},
        {"show rules unknown", entryOf(9, 0, "EVENING"), "EVENING", "You must select a valid Show Rules Set to use", "",
         "", ""},
        {"show rules empty", entryOf(9, 0, ""), "", "You must select a Format to use", "", "", ""},
        {"command", entryOf(11, 0, " RUN ME "), "RUN ME", "Command : RUN ME", "", "", ""},
        {"split hard disk", entryOf(12, 0, "77"), "77", "Split: 77", "", "", "77"},
        {"split hard disk empty", entryOf(12, 0, ""), "", "You must specify a Split " + LongName(12), "", "", ""},
        {"split cart group", entryOf(13, 0, "G1"), "G1", "Play Split " + word + " Group: G1", "", "", "G1"},
        {"split cart group empty", entryOf(13, 0, ""), "", "You must specify a Split " + word, "", "", ""},
        {"auto-hook", entryOf(21, 0, "HOOK"), "HOOK", "AutoHook : HOOK", "", "", ""},
        {"kind 51", entryOf(51, 0, "second"), "", LongName(51), "second", "", ""},
        {"kind 71", entryOf(71, 3725), "", LongName(71), "01:02:05", "", ""},
        {"hour start", entryOf(kEntryHourStart, 0, "CLOCK1"), "02:00:00", "Hour Start", "CLOCK1", "", ""},
        {"hour end", entryOf(kEntryHourEnd), "", "", "", "", ""},
        {"a kind past the table", entryOf(150, 5, "X"), "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const LogRow row = Fill(c.entry);
        EXPECT_EQ(row.Texts[colInfo], c.info) << c.what;
        EXPECT_EQ(row.Texts[colTitle], c.title) << c.what;
        EXPECT_EQ(row.Texts[colArtists], c.artists) << c.what;
        EXPECT_EQ(row.Texts[colLength], c.length) << c.what;
        EXPECT_EQ(row.Texts[colHdRef], c.hdref) << c.what;
        // The kind's number is there even for entries whose other texts are empty, such as the
        // hour end; code that needs the kind can rely on this column.
        EXPECT_EQ(row.Texts[colItemTypeNo], QString::number(c.entry.Kind)) << c.what;
    }
    EXPECT_EQ(Fill(entryOf(150)).Texts[colItemType], "150") << "a kind outside the table shows its number";
}

// The three number columns mirror the song's row, while the joined names leave out an artist
// without a row.
TEST_F(ScheduleViewerRowsTest, ASongKeepsTheNumbersOfItsArtistsFoundOrNot)
{
    const LogRow row = Fill(entryOf(kEntrySong, 9001));
    EXPECT_EQ(row.Texts[colArtistNo1], "9001");
    EXPECT_EQ(row.Texts[colArtistNo2], "9099") << "a deleted artist keeps its number";
    EXPECT_EQ(row.Texts[colArtistNo3], "9002");
    EXPECT_EQ(row.Texts[colArtists], "First Artist, Second Artist");
}

TEST_F(ScheduleViewerRowsTest, TimesColoursAndBoldMarks)
{
    const ColourNumber text = WindowTextColour();
    // Builds an entry starting offset seconds after 02:00. Songs get number 9001, because a song
    // with number 0 would be an empty slot with other colours.
    auto at = [](int32_t kind, float offset, int32_t flags = 0) {
        LogEntry e = entryOf(kind, kind == kEntrySong ? 9001 : 0);
        e.StartTime = {kDay, 7200 + offset};
        e.ReconcileFlags = flags;
        return e;
    };
    // Within its hour an entry shows minutes and seconds, padded to a fixed width: 65.6 rounds to
    // 66 and gives " 1:06", and 10 gives "  :10". From 3600 seconds on the clock time appears
    // instead, bold and in 255: 7200 + 3601 = 10801 is 03:00:01. An hour start shows its clock
    // time too, but in the normal colour.
    struct Case {
        const char* what;
        LogEntry entry;
        const char* time;
        bool timeBold;
        ColourNumber timeColour;
        bool textBold;
        ColourNumber titleColour;
    } cases[] = {
        {"within the hour", at(kEntrySong, 3599), "59:59", false, text, false, 255},
        {"a second rounded", at(kEntrySong, 65.6f), " 1:06", false, text, false, 255},
        {"an hour late", at(kEntrySong, 3601), "03:00:01", true, 255, false, 255},
        {"a full hour end", at(kEntryHourEnd, 3600), "03:00:00", true, 255, false, 128},
        {"hour start", at(kEntryHourStart, 0), "02:00:00", true, text, true, 128},
        {"not played", at(kEntrySong, 10, 1), "  :10", false, text, false, GreyTextColour()},
        {"played without being scheduled", at(kEntrySong, 10, 256), "  :10", false, text, true, 255},
        {"absolute time", at(1, 10), "  :10", true, 255, false, 0},
        {"link slot", at(kEntryLink, 10), "  :10", true, text, true, 0},
        {"advert", at(4, 10), "  :10", false, text, false, 39321},
    };
    for (const Case& c : cases) {
        const LogRow row = Fill(c.entry);
        EXPECT_EQ(row.Texts[colTime], c.time) << c.what;
        EXPECT_EQ(row.TimeBold, c.timeBold) << c.what;
        EXPECT_EQ(row.TimeColour, c.timeColour) << c.what;
        EXPECT_EQ(row.TextBold, c.textBold) << c.what;
        EXPECT_EQ(row.TitleColour, c.titleColour) << c.what;
        // The tag holds the start of the entry's hour, not its own start, so it stays 7200 even
        // for an entry that runs into the next hour.
        EXPECT_EQ(row.TimeTag, 7200.0f) << c.what;
    }
}

// Not-a-number and infinite values must still give a row, with a text in its time column.
TEST_F(ScheduleViewerRowsTest, TimesThatAreNoNumbersShowAsDashes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogEntry late = entryOf(kEntrySong, 9001);
    late.StartTime.seconds = nan;
    LogEntry hour = entryOf(kEntryHourStart);
    hour.Hour.seconds = std::numeric_limits<float>::infinity();
    // Here it is the break's minute that is no number; the start time stays valid, which is why
    // the loop asks for no dashes from kind 4.
    LogEntry advert = entryOf(4, std::numeric_limits<double>::quiet_NaN());
    for (const LogEntry& entry : {late, hour, advert}) {
        const LogRow row = Fill(entry);
        EXPECT_FALSE(row.Texts[colTime].isEmpty());
        if (entry.Kind != 4) {
            EXPECT_TRUE(row.Texts[colTime].contains("--")) << row.Texts[colTime];
        }
    }
    // Without a usable minute the title falls back to the bare caption, with no "XX:" part.
    EXPECT_EQ(Fill(advert).Texts[colTitle], LongName(4));
}

// Covers both directions: FillLogRow writes "Click", a run of 100 blanks and two numbers, and
// ReadEmptySlot takes them apart again.
TEST_F(ScheduleViewerRowsTest, AnEmptySlotCarriesItsReasonsInItsHiddenInfo)
{
    LogEntry slot = entryOf(kEntrySong, 0);
    slot.SkipReasons = 1024;
    LogRow row = Fill(slot);
    EXPECT_EQ(row.Texts[colTitle], "Non-Scheduled Song");
    EXPECT_TRUE(row.TextBold);
    EXPECT_EQ(row.TitleColour, 0u);
    EXPECT_EQ(row.Texts[colInfo], "Click" + QString(100, ' ') + "1024 0");
    slot.SkipReasons = 0;
    EXPECT_EQ(Fill(slot).Texts[colInfo], "") << "no reasons, nothing to explain";

    // The word is matched in either case and the number of blanks does not matter. A missing
    // number reads as 0, and so does one too large for 32 bits, such as 99999999999, without
    // spoiling the detail after it. A row whose index is 0 is no slot, whatever its text says.
    struct Case {
        const char* info;
        const char* record;
        bool slot;
        int32_t reasons, detail;
    } cases[] = {
        {"Click     1024 0", "3", true, 1024, 0},
        {"CLICK 65536 2", "3", true, 65536, 2},
        {"click 12", "3", true, 12, 0},
        {"Click", "3", true, 0, 0},
        {"Click 99999999999 1", "3", true, 0, 1},
        {"", "3", false, 0, 0},
        {"15", "3", false, 0, 0},
        {"Click 4 0", "0", false, 0, 0},
        {"Clack 4 0", "3", false, 0, 0},
    };
    for (const Case& c : cases) {
        LogRow r;
        r.Texts[colInfo] = QString::fromLatin1(c.info);
        r.Texts[colIndex] = QString::fromLatin1(c.record);
        // Starting at -1, which no case expects, shows that both values are written for a slot,
        // also when they come out as 0.
        int32_t reasons = -1;
        int32_t detail = -1;
        ASSERT_EQ(ReadEmptySlot(r, reasons, detail), c.slot) << c.info;
        // For a row that is no slot only the answer counts; the two output values are left
        // unchecked.
        if (!c.slot)
            continue;
        EXPECT_EQ(reasons, c.reasons) << c.info;
        EXPECT_EQ(detail, c.detail) << c.info;
    }
}

// Keys are found in upper or lower case, and an unknown key gives -1, so callers must test the
// result before using it as an index.
TEST_F(ScheduleViewerRowsTest, ColumnsAreFoundByTheirKeys)
{
    const auto columns = Columns();
    EXPECT_EQ(columns.size(), size_t(kColumnCount));
    EXPECT_EQ(ColumnOfKey("title"), colTitle);
    EXPECT_EQ(ColumnOfKey("HDREF"), colHdRef);
    EXPECT_EQ(ColumnOfKey("NOPE"), -1);
    // This column takes its caption from the short caption of kind 2, the cart, rather than from a
    // fixed text.
    EXPECT_EQ(columns[colHdRef].Caption, State().EntryTypeNames[2].ShortCaption);
    // An ending type without a mark of its own gives two blanks, not an empty text.
    EXPECT_EQ(EndingMark(3), "  ");
}

} // namespace
