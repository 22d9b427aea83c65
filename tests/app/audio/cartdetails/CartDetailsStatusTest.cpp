// The cart details window's player and recorder display as values: the button table row by row,
// the level bars and trigger mark, the time left for recording and a stopped recording's length.

#include "app/audio/cartdetails/CartDetailsStatus.h"

#include <gtest/gtest.h>

using namespace cartdetails;

namespace {

// The rows are tried in order and the first match decides, so a row must also win over inputs that
// would fit a later one. The "no player" case carries the recording and empty inputs as true with
// 10 seconds of audio, yet gets the no-player answer with Record off.
TEST(CartDetailsStatusTest, ButtonsFollowTheFirstMatchingRow)
{
    const std::array<QString, 3> set = {"Set (&/)", "Set (&*)", "Set (&-)"};
    const std::array<QString, 3> mark = {"Mark (&/)", "Mark (&*)", "Mark (&-)"};
    struct Case {
        const char* name;
        // The values are positional: the player number, then whether it records, is empty or holds
        // this cart, then the audio length and the loop choice.
        ButtonInputs in;
        QString picture;
        bool playEnabled;
        // An empty optional means the three captions are not to be touched, which is different
        // from three empty strings.
        std::optional<std::array<QString, 3>> setText;
        bool timing;
        Enable loop;
        Enable exportFile;
        Enable record;
    };
    const std::vector<Case> cases = {
        {"no player",
         {0, true, true, false, 10, true},
         "enplay",
         false,
         std::nullopt,
         false,
         Enable::Off,
         Enable::Keep,
         Enable::Off},
        {"recording",
         {2, true, false, false, 10, true},
         "enstop",
         true,
         mark,
         true,
         Enable::Keep,
         Enable::Keep,
         Enable::Keep},
        {"empty with audio, loop",
         {2, false, true, false, 10, true},
         "enplay",
         true,
         set,
         true,
         Enable::On,
         Enable::On,
         Enable::Keep},
        {"empty with audio, no loop",
         {2, false, true, false, 10, false},
         "enplay",
         true,
         set,
         true,
         Enable::Keep,
         Enable::On,
         Enable::Keep},
        {"empty without audio",
         {2, false, true, false, 0, true},
         "enplay",
         false,
         set,
         false,
         Enable::Off,
         Enable::Off,
         Enable::Keep},
        {"holds the cart",
         {2, false, false, true, 0, false},
         "enstop",
         true,
         mark,
         true,
         Enable::Keep,
         Enable::On,
         Enable::Keep},
        {"holds another cart",
         {2, false, false, false, 10, true},
         "enplay",
         false,
         set,
         false,
         Enable::Off,
         Enable::Off,
         Enable::Keep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ButtonStates s = DecideButtonStates(c.in);
        EXPECT_EQ(s.PlayPicture, c.picture);
        EXPECT_EQ(s.PlayEnabled, c.playEnabled);
        EXPECT_EQ(s.SetText, c.setText);
        EXPECT_EQ(s.TimingSetEnabled, c.timing);
        EXPECT_EQ(s.LoopSet, c.loop);
        EXPECT_EQ(s.ExportTransport, c.exportFile);
        EXPECT_EQ(s.Record, c.record);
        // Play is an empty optional when there is no player, so its first caption may be read only
        // in the other branch.
        if (c.in.EditPlayer == 0)
            EXPECT_FALSE(s.Play.has_value()) << "captions kept";
        else
            EXPECT_EQ(s.Play->at(0), c.picture == "enstop" ? "Sto&p" : "&Play");
    }
}

TEST(CartDetailsStatusTest, LevelsAreDrawnOnALogScale)
{
    // The fraction is log10(level) / 2: 100 gives 1, 50 gives 1.699 / 2 = 0.849. Zero and negative
    // levels have no logarithm and count as 0.
    EXPECT_DOUBLE_EQ(LevelFraction(100), 1.0);
    EXPECT_DOUBLE_EQ(LevelFraction(1), 0.0);
    EXPECT_DOUBLE_EQ(LevelFraction(0), 0.0);
    EXPECT_DOUBLE_EQ(LevelFraction(-5), 0.0);
    EXPECT_NEAR(LevelFraction(50), 0.849, 0.001);
    EXPECT_NEAR(LevelFraction(80), 0.952, 0.001);

    // A bar of 1030 twips has 1000 usable.
    const LevelBoxes fifty = LevelBarBoxes(LevelFraction(50), 1030, 300);
    // Green may fill up to 850 of the 1000 usable twips and red takes what lies beyond. Level 50
    // ends at 849, so there is no red; level 80 gives 951.5, rounded to 952, with green stopping
    // at 850. The bottom is 300 - 30 = 270.
    EXPECT_EQ(fifty.GreenEnd, 849);
    EXPECT_EQ(fifty.RedEnd, 0);
    EXPECT_EQ(fifty.Bottom, 270);
    const LevelBoxes eighty = LevelBarBoxes(LevelFraction(80), 1030, 300);
    EXPECT_EQ(eighty.GreenEnd, 850);
    EXPECT_EQ(eighty.RedEnd, 952);

    // The mark uses the same scale as the bars: log10(10) / 2 of 1000 is 500.
    EXPECT_EQ(TriggerMarkOffset(10, 1000), 500);
    EXPECT_EQ(TriggerMarkOffset(100, 1000), 1000);
    EXPECT_EQ(TriggerMarkOffset(0, 1000), 0) << "no place on the log scale: the left edge";
    EXPECT_EQ(TriggerMarkOffset(-3, 1000), 0);
}

TEST(CartDetailsStatusTest, TheTimeLeftIsCappedAndNeedsAByteRate)
{
    struct Case {
        uint64_t freeBytes;
        uint32_t rate;
        QString caption;
    };
    // Free space is cut to 2147483647 bytes before the division, and the ">" says that this
    // happened. At 176400 bytes a second that is 12173.94 s, rounded to 12174 s or 03:22:54.
    // Exactly the limit gets no mark, and a rate of 0 gives an empty caption instead of a division
    // by zero.
    const std::vector<Case> cases = {
        {3ULL * 1024 * 1024 * 1024, 176400, ">03:22:54"},
        {176400ULL * 3600, 176400, "01:00:00"},
        {2147483647ULL, 176400, "03:22:54"},
        {0, 176400, "00:00:00"},
        {1000, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingSpaceCaption(c.freeBytes, c.rate), c.caption) << c.freeBytes << " at " << c.rate;
}

TEST(CartDetailsStatusTest, AStoppedRecordingKeepsWholeSecondsHalvesToEven)
{
    // Both 12.5 and 13.5 are exact as floats, so they test the tie rule itself: each goes to its
    // even neighbour.
    EXPECT_EQ(StoppedRecordingLength(12.6f), 13);
    EXPECT_EQ(StoppedRecordingLength(12.5f), 12);
    EXPECT_EQ(StoppedRecordingLength(13.5f), 14);
    EXPECT_EQ(StoppedRecordingLength(-1.0f), 0) << "a recording thrown away";
    // Converting NaN or a float beyond the int range is undefined in C++, so these must be caught
    // before the cast; 1e20 ends at the largest 32-bit value.
    EXPECT_EQ(StoppedRecordingLength(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(StoppedRecordingLength(1e20f), 2147483647);
}

} // namespace
