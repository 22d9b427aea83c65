/*
 * Sends one-hour day logs through clsRadioMation and compares the whole file byte by byte, since
 * the format is just one reference per line. The fixture stores the songs and links, sets the file
 * name parts and opens an update; the tests send within it, and TearDown closes it.
 */
#include "app/playout/clsRadioMation.h"
#include "app/playout/frmPlayoutProgress.h"

#include "tests/app/playout/TextLogTestSupport.h"

namespace {

using namespace textlogtest;

// Counted in days from 30 December 1899, so adding 1 gives the next day.
constexpr int32_t kMarch4 = 45355; // Monday 4 March 2024

class clsRadioMationTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        // Null and empty are kept apart on purpose: song 1524 falls back to the entry's own
        // reference, while 1525 gives an empty line.
        Sql("INSERT INTO Songs (ItemNumber, HDReference) VALUES (1523, '00417'), (1524, NULL), (1525, '')");
        Sql("INSERT INTO Links (ItemNumber, OtherLocations) VALUES (88, 'SWEEP12'), (90, NULL), (91, ?), (92, '')",
            {QString(" ALT1\r\nALT2 ")});
        adapter.SetLogSettings(Settings("", "YYMMDD", ".SEL"));
        ASSERT_TRUE(adapter.BeginUpdate());
    }
    void TearDown() override
    {
        // The update ends before the base takes the station down, the reverse of the order in
        // SetUp.
        adapter.FinishUpdate();
        StationTest::TearDown();
    }
    clsRadioMation adapter;
};

} // namespace

TEST_F(clsRadioMationTest, TheWorkedHourGivesOneReferencePerLine)
{
    LogEntry cart = Entry(kMarch4, 7, 2, 0, "C1020");
    WriteDayLog(kMarch4, {
                             HourStart(kMarch4, 7),
                             Entry(kMarch4, 7, 7, 1523, "X"),
                             Entry(kMarch4, 7, 3, 88, "L88"),
                             Entry(kMarch4, 7, 1, 900),
                             Entry(kMarch4, 7, 4, 1800, "BREAK A"),
                             cart,
                             Entry(kMarch4, 7, 7, 999, "GONE"),
                             Entry(kMarch4, 7, 3, 90, "L90"),
                             HourStart(kMarch4, 8),
                             Entry(kMarch4, 8, 2, 0, "NEXT HOUR"),
                         });
    QString mask = AllHours();
    ASSERT_TRUE(adapter.LogSendToPlayout(At(kMarch4, 7), At(kMarch4, 7, 59, 59), mask));
    // The entry of kind 1 and the missing song 999 give no line, but link 90, whose locations are
    // Null, gives the empty one at the end.
    EXPECT_EQ(dbtest::ReadAll(OutPath("240304.SEL")), "00417\r\nSWEEP12\r\nBREAK A\r\nC1020\r\n\r\n");
    EXPECT_EQ(adapter.ProgressWindow()->lblCurrentTask->text(), "Closing Radiomation Log...");
}

TEST_F(clsRadioMationTest, ReferencesAsStoredTrimmedOfBlanksOnly)
{
    struct Case {
        const char* name;
        LogEntry entry;
        QByteArray content;
    };
    // A break needs a number above zero to be written, as the 1800 of the worked hour shows; a
    // split break is left out even at 60.
    const Case cases[] = {
        {"song without an audio reference: the entry's own", Entry(kMarch4, 7, 7, 1524, "  S1524"), "S1524\r\n"},
        {"song with an empty audio reference", Entry(kMarch4, 7, 7, 1525, "S1525"), "\r\n"},
        {"link whose other locations span lines", Entry(kMarch4, 7, 3, 91), "ALT1\r\nALT2\r\n"},
        {"link with empty other locations", Entry(kMarch4, 7, 3, 92), "\r\n"},
        {"cart of blanks", Entry(kMarch4, 7, 2, 0, ""), "\r\n"},
        {"cart reference with a tab", Entry(kMarch4, 7, 2, 0, "\tC1"), "\tC1\r\n"},
        {"break at the start of the hour", Entry(kMarch4, 7, 4, 0, "BRK"), ""},
        {"break before the hour", Entry(kMarch4, 7, 4, -5, "BRK"), ""},
        {"split advert break", Entry(kMarch4, 7, 14, 60, "BRK"), ""},
        {"command", Entry(kMarch4, 7, 11, 0, "FADE"), ""},
    };
    for (const Case& c : cases) {
        // Every case writes the same day and file, so a send must also replace what the case
        // before left there.
        WriteDayLog(kMarch4, {HourStart(kMarch4, 7), c.entry});
        QString mask = AllHours();
        ASSERT_TRUE(adapter.LogSendToPlayout(At(kMarch4, 7), At(kMarch4, 7, 59, 59), mask)) << c.name;
        EXPECT_EQ(dbtest::ReadAll(OutPath("240304.SEL")), c.content) << c.name;
    }
}
