// The cart details window's rules without a window: the markers kept in order and inside the
// audio, the preview strip's boxes, what loading makes of stored values, and the save's checks and
// record.

#include "app/audio/cartdetails/CartDetailsRules.h"
#include "platform/ui/Colours.h"

#include <gtest/gtest.h>

#include <functional>

using namespace CartDetailsRules;
using Belvora_Cart_Routines::CartRecord;

namespace {

// One row of the marker table: the test copies before, passes it with change and loopOn to
// ValidateMarkers, and compares the result with after. Both marker sets are filled by position, so
// a reordering of CartMarkers' fields would silently shift the numbers in each row.
struct MarkerCase {
    const char* name;
    CartMarkers before;
    // Decides which marker gives way when two collide. With an intro of 30 to 20, mcStart keeps
    // the 30 and lifts the end to 30; with an intro of 30 to 10, mcEnd keeps the 10 and lowers the
    // start to 10.
    int16_t change;
    // With the loop off, both loop markers become 0 whatever they held. With it on, a loop shorter
    // than half a second is stretched: under mcStart the end moves, 179.8 to 180.3, and under
    // mcEnd the start moves, 50 to 49.7. The stretched end may pass the 180 s length, which the
    // other markers may not.
    bool loopOn;
    CartMarkers after;
};

// Length, intro start, intro end, extro, hook start, hook end, loop start, loop end.
const MarkerCase kMarkerCases[] = {
    {"intro start past intro end drags it",
     {180, 30, 20, 170, 0, 0, 0, 0},
     mcStart,
     false,
     {180, 30, 30, 170, 0, 0, 0, 0}},
    {"intro start past extro: extro follows + 0.01",
     {180, 175, 20, 170, 0, 0, 0, 0},
     mcStart,
     false,
     {180, 175, 175, 175.01f, 0, 0, 0, 0}},
    {"extro pushed past the end comes back to the length",
     {180, 180, 20, 170, 0, 0, 0, 0},
     mcStart,
     false,
     {180, 180, 180, 180, 0, 0, 0, 0}},
    {"intro end lowered below intro start pulls it down",
     {180, 30, 10, 170, 0, 0, 0, 0},
     mcEnd,
     false,
     {180, 10, 10, 170, 0, 0, 0, 0}},
    {"intro end at the very end leaves extro equal to it",
     {180, 0, 180, 170, 0, 0, 0, 0},
     mcEnd,
     false,
     {180, 0, 180, 180, 0, 0, 0, 0}},
    {"extro at or before intro end moves after it",
     {180, 0, 20, 20, 0, 0, 0, 0},
     mcExtro,
     false,
     {180, 0, 20, 20.01f, 0, 0, 0, 0}},
    {"loop start below 4.5 s is raised",
     {180, 0, 0, 170, 0, 0, 2, 60},
     mcStart,
     true,
     {180, 0, 0, 170, 0, 0, 4.5f, 60}},
    {"a short loop is lengthened past the end",
     {180, 0, 0, 170, 0, 0, 179.8f, 179.9f},
     mcStart,
     true,
     {180, 0, 0, 170, 0, 0, 179.8f, 180.3f}},
    {"end side: a short loop moves its start",
     {180, 0, 0, 170, 0, 0, 50, 50.2f},
     mcEnd,
     true,
     {180, 0, 0, 170, 0, 0, 49.7f, 50.2f}},
    {"loop off zeroes both loop markers", {180, 0, 0, 170, 0, 0, 10, 20}, mcStart, false, {180, 0, 0, 170, 0, 0, 0, 0}},
    {"hook end below hook start (end side)",
     {180, 0, 0, 170, 40, 30, 0, 0},
     mcEnd,
     false,
     {180, 0, 0, 170, 30, 30, 0, 0}},
    {"hook clamped to the audio", {180, 0, 0, 170, -5, 500, 0, 0}, 7, false, {180, 0, 0, 170, 0, 180, 0, 0}},
    {"a cart of 0 s: every marker but the loop becomes 0",
     {0, 3, 4, 5, 1, 2, 0, 0},
     mcStart,
     false,
     {0, 0, 0, 0, 0, 0, 0, 0}},
    {"intro and extro rounded to hundredths, hook not",
     {180, 1.234f, 2.345f, 170.006f, 1.234f, 1.5f, 0, 0},
     7,
     false,
     {180, 1.23f, 2.34f, 170.01f, 1.234f, 1.5f, 0, 0}},
    {"typed 12:34:00.00 is cut to the length",
     {200, 45240, 0, 190, 0, 0, 0, 0},
     mcStart,
     false,
     {200, 200, 200, 200, 0, 0, 0, 0}},
    {"not-a-number markers read as 0", {180, NAN, 5, 170, 0, 0, 0, 0}, 7, false, {180, 0, 5, 170, 0, 0, 0, 0}},
};

// Corrections chain within a single call. An intro start of 175 lifts the intro end from 20 to
// 175, which pushes the extro to 175.01. With 180 the same push would give 180.01, so the limit to
// the length has to act after the push for the extro to end at 180.
TEST(CartDetailsRulesTest, ValidateMarkersKeepsTheMarkersInOrderAndInside)
{
    for (const MarkerCase& c : kMarkerCases) {
        // The comparisons below carry no message of their own; the trace adds the row's name to
        // whichever one fails.
        SCOPED_TRACE(c.name);
        CartMarkers m = c.before;
        ValidateMarkers(m, c.change, c.loopOn);
        // Float comparison with a small tolerance, because expected values such as 49.7 come from
        // arithmetic and rounding that need not hit the same last bit.
        EXPECT_FLOAT_EQ(m.IntroStart, c.after.IntroStart);
        EXPECT_FLOAT_EQ(m.IntroEnd, c.after.IntroEnd);
        EXPECT_FLOAT_EQ(m.Extro, c.after.Extro);
        EXPECT_FLOAT_EQ(m.HookStart, c.after.HookStart);
        EXPECT_FLOAT_EQ(m.HookEnd, c.after.HookEnd);
        EXPECT_FLOAT_EQ(m.LoopStart, c.after.LoopStart);
        EXPECT_FLOAT_EQ(m.LoopEnd, c.after.LoopEnd);
    }
}

TEST(CartDetailsRulesTest, PreviewStripBoxesFollowTheMarkers)
{
    // 100 s over 1500 twips: 15 twips a second.
    StripBoundaries b;
    // The loop (30 to 60) surrounds the hook (40 to 50), and both lie inside the main part, so all
    // six boxes appear and the two bars overlap the blue-valued 0xFF0000 section without cutting
    // it.
    const CartMarkers m{100, 10, 20, 90, 40, 50, 30, 60};
    // The boxes are returned while the boundaries come back through b. Order counts in the
    // comparison: the four sections from left to right, then the loop bar along the top (30 s
    // gives x 450, 30 s long gives width 450), then the hook bar along the bottom, at 480 - 60 =
    // 420.
    const std::vector<PreviewStripBox> boxes = PreviewStripBoxes(m, true, 1500, 480, b);
    const std::vector<PreviewStripBox> expected = {{0, 0, 150, 480, 0x00FFFF},    {150, 0, 150, 480, 0x00FF00},
                                                   {300, 0, 1050, 480, 0xFF0000}, {1350, 0, 150, 480, 0x0000FF},
                                                   {450, 0, 450, 60, 0xFFFFFF},   {600, 420, 150, 60, 0xFFFFFF}};
    EXPECT_EQ(boxes, expected);
    EXPECT_EQ(b.IntroStartX, 150);
    EXPECT_EQ(b.IntroEndX, 300);
    EXPECT_EQ(b.ExtroX, 1350);

    // No intro start: its boundary stays where it was drawn last; no loop bar while the loop is
    // off, no hook bar without a hook end; a length of 0 draws nothing.
    StripBoundaries kept{77, 0, 0};
    // The loop markers are still set to 30 and 60, so it is the false flag alone that removes the
    // loop bar. Without an intro start the first box runs from 0 to the intro end, 20 s or 300
    // twips.
    const std::vector<PreviewStripBox> plain =
        PreviewStripBoxes({100, 0, 20, 90, 0, 0, 30, 60}, false, 1500, 480, kept);
    // Stops the test here on a wrong count, since indexing an empty vector on the next line would
    // be undefined.
    ASSERT_EQ(plain.size(), 3U);
    EXPECT_EQ(plain[0], (PreviewStripBox{0, 0, 300, 480, 0x00FF00}));
    EXPECT_EQ(kept.IntroStartX, 77);
    // A length of 0 gives no scale from seconds to twips, so the result has to be empty even with
    // the loop flag on.
    EXPECT_TRUE(PreviewStripBoxes({0, 0, 0, 0, 0, 0, 0, 0}, true, 1500, 480, kept).empty());
}

TEST(CartDetailsRulesTest, MarkerNearTestsExtroFirstWithin45Twips)
{
    // The results are 4 for the extro, 3 for the intro end, 2 for the intro start and 0 for none.
    // The reach includes 45 itself: 355 and 445 hit the extro at 400, 446 does not. Position 110
    // is nearer to the start (10 away) than to the end (20 away) and still gives 3, so test order
    // decides, not distance.
    const StripBoundaries b{100, 130, 400};
    EXPECT_EQ(MarkerNear(355, b), 4);
    EXPECT_EQ(MarkerNear(445, b), 4);
    EXPECT_EQ(MarkerNear(446, b), 0);
    EXPECT_EQ(MarkerNear(110, b), 3); // intro end wins over intro start
    EXPECT_EQ(MarkerNear(56, b), 2);
    EXPECT_EQ(MarkerNear(200, b), 0);
}

TEST(CartDetailsRulesTest, PositionPhaseNamesThePart)
{
    // Both ends belong to the intro: exactly 10 and exactly 20 read as Intro, and Main begins only
    // beyond 20.
    const CartMarkers m{100, 10, 20, 90, 0, 0, 0, 0};
    EXPECT_EQ(PositionPhase(5, m), QStringLiteral("Pre-Intro"));
    EXPECT_EQ(PositionPhase(10, m), QStringLiteral("Intro"));
    EXPECT_EQ(PositionPhase(20, m), QStringLiteral("Intro"));
    EXPECT_EQ(PositionPhase(20.5f, m), QStringLiteral("Main"));
    EXPECT_EQ(PositionPhase(90.5f, m), QStringLiteral("Extro"));
}

TEST(CartDetailsRulesTest, LengthRepairAtTwoDecimals)
{
    // Both lengths are compared as rounded to hundredths: 180.004 and 180.00 agree, 180.02 does
    // not.
    EXPECT_FALSE(LengthNeedsRepair(180.004f, 180.00f));
    EXPECT_TRUE(LengthNeedsRepair(180.004f, 180.02f));
    struct {
        // An extro just short of the old end (179.99 against 180.004) moves to the new length, and
        // so does one of 0.05 or less. 0.06 and 120 count as real positions and stay.
        float extro;
        float after;
    } const cases[] = {{179.99f, 180.02f}, {120, 120}, {0, 180.02f}, {0.05f, 180.02f}, {0.06f, 0.06f}};
    for (const auto& c : cases) {
        CartRecord cart;
        cart.TotalLength = 180.004f;
        cart.Extro = c.extro;
        RepairCartLength(cart, 180.02f);
        EXPECT_FLOAT_EQ(cart.TotalLength, 180.02f);
        EXPECT_FLOAT_EQ(cart.Extro, c.after) << c.extro;
    }
}

TEST(CartDetailsRulesTest, LoopBoxesOfALoopWord)
{
    // The low ten bits hold the count and 0x8000 the loop tick, while 0x2000 and 0x4000 work in
    // reverse: set, they clear the other two boxes. Only a word of 0 as a whole shows the count
    // 10; 0x8000 also has a count of 0 but shows "0".
    struct {
        uint16_t word;
        LoopBoxes boxes;
    } const cases[] = {
        {0, {false, true, true, QStringLiteral("10")}},
        {0x8000, {true, true, true, QStringLiteral("0")}},
        {0x8000 + 0x2000 + 0x4000 + 5, {true, false, false, QStringLiteral("5")}},
        {0x03FF, {false, true, true, QStringLiteral("1023")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoopBoxesOf(c.word), c.boxes) << c.word;
    // Only the low ten bits are replaced: 0xE00A loses its count of 10, takes 999 and keeps its
    // three flags.
    EXPECT_EQ(LoopWordWithCount(0xE00A, QStringLiteral("999")), 0xE000 + 999);
    EXPECT_EQ(LoopWordWithCount(0x8005, QString()), 0x8000);
    // A huge number is first limited to 1000000 and then masked to ten bits, which leaves 576 as
    // the count; the flag bits are not disturbed.
    EXPECT_EQ(LoopWordWithCount(0x8005, QStringLiteral("99999999999999")), 0x8000 | (1000000 & 0x3FF));
}

TEST(CartDetailsRulesTest, HardwareChoicesOfPackedTests)
{
    // The packed value is the choice's second part times 1024 plus its first. A second part of 5
    // comes out as 3, a first part of 0 empties the whole choice, and -1 has all low ten bits set,
    // hence 1023 with 0.
    struct {
        int16_t packed;
        HardwareChoice choice;
    } const cases[] = {
        {2 * 1024 + 7, {7, 2}}, {5 * 1024 + 7, {7, 3}}, {0, {0, 0}}, {3 * 1024, {0, 0}}, {-1, {1023, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HardwareChoiceOf(c.packed), c.choice) << c.packed;
}

TEST(CartDetailsRulesTest, CopyrightCodeSelectsByFirstCharacter)
{
    // Either letter case finds its entry, and -1 means no match. An empty string and one of two
    // characters, "CC", match nothing.
    EXPECT_EQ(CopyrightCodeIndex(QStringLiteral("p")), 4);
    EXPECT_EQ(CopyrightCodeIndex(QStringLiteral("C")), 1);
    EXPECT_EQ(CopyrightCodeIndex(QStringLiteral("<")), 0);
    EXPECT_EQ(CopyrightCodeIndex(QStringLiteral("X")), -1);
    EXPECT_EQ(CopyrightCodeIndex(QString()), -1);
    EXPECT_EQ(CopyrightCodeIndex(QStringLiteral("CC")), -1);
}

// An entry that CheckEntry accepts, so that a test can break one rule at a time. Category -1 is
// allowed because content type 2 is not music, which is type 1.
CartDetailsEntry ValidEntry()
{
    CartDetailsEntry e;
    e.Description = {QStringLiteral("Title"), QString(), QString()};
    e.ContentType = 2;
    e.Category = -1;
    e.Markers = {180, 1, 2, 170, 0, 0, 0, 0};
    return e;
}

TEST(CartDetailsRulesTest, ApplyChecksInOrder)
{
    struct {
        const char* name;
        void (*change)(CartDetailsEntry&);
        ApplyRefusal refusal;
    } const cases[] = {
        {"valid", [](CartDetailsEntry&) {}, ApplyRefusal::None},
        {"loop start 4.5 passes",
         [](CartDetailsEntry& e) {
             // 4.5 is the lowest start accepted, and it is exact in binary, so the comparison at
             // the limit is not upset by rounding.
             e.LoopTicked = true;
             e.Markers.LoopStart = 4.5f;
         },
         ApplyRefusal::None},
        {"loop start 4.49 refused",
         [](CartDetailsEntry& e) {
             e.LoopTicked = true;
             e.Markers.LoopStart = 4.49f;
         },
         ApplyRefusal::LoopStart},
        {"loop off: any loop start", [](CartDetailsEntry& e) { e.Markers.LoopStart = 1; }, ApplyRefusal::None},
        {"no content type", [](CartDetailsEntry& e) { e.ContentType = -1; }, ApplyRefusal::ContentType},
        {"<Any> is a content type", [](CartDetailsEntry& e) { e.ContentType = 0; }, ApplyRefusal::None},
        {"music without category", [](CartDetailsEntry& e) { e.ContentType = 1; }, ApplyRefusal::MusicCategory},
        {"music with category 0",
         [](CartDetailsEntry& e) {
             e.ContentType = 1;
             e.Category = 0;
         },
         ApplyRefusal::None},
        {"blank lines",
         [](CartDetailsEntry& e) {
             e.Description = {QStringLiteral("   "), QString(), QStringLiteral(" ")};
         },
         ApplyRefusal::Description},
        {"intro start after intro end", [](CartDetailsEntry& e) { e.Markers.IntroStart = 3; },
         ApplyRefusal::IntroOrder},
        {"intro start equal to intro end", [](CartDetailsEntry& e) { e.Markers.IntroStart = 2; }, ApplyRefusal::None},
        {"the loop check comes first",
         [](CartDetailsEntry& e) {
             // Breaks three rules at once, as the loop start is still 0; only the first refusal in
             // the order is reported.
             e.LoopTicked = true;
             e.ContentType = -1;
             e.Description = {};
         },
         ApplyRefusal::LoopStart},
    };
    for (const auto& c : cases) {
        // A fresh entry for each case keeps one case's change from reaching the next.
        CartDetailsEntry e = ValidEntry();
        c.change(e);
        EXPECT_EQ(CheckEntry(e), c.refusal) << c.name;
    }
    EXPECT_EQ(RefusalText(ApplyRefusal::LoopStart),
              QStringLiteral("You cannot set a LoopStart earlier than 4.5 seconds"));
    EXPECT_EQ(RefusalText(ApplyRefusal::MusicCategory),
              QStringLiteral("You must select a Category for 'Music' Carts "));
}

TEST(CartDetailsRulesTest, BuildCartRecordFromTheWindowAndTheStoredRecord)
{
    CartDetailsEntry e = ValidEntry();
    // Trimming comes before the cut: the two leading spaces do not use up any of the fifty
    // characters, and the cut then falls just after the comma and its space.
    e.Description = {QStringLiteral("  A title that is far longer than fifty characters, cut at fifty  "),
                     QStringLiteral("Artist"), QString()};
    e.TextColour = 0x123456;
    e.BackColour = 0x654321;
    e.ContentType = 3;
    e.Category = 5; // not music: no category
    e.EndType = 8;
    e.LoopTicked = true;
    e.MaxLoopTicked = false;
    e.LoopJumpTicked = false;
    e.LoopWord = 7;
    e.Markers = {180.12346f, 1, 2, 170, 3, 4, 10, 20};
    e.Hardware[0] = {7, 2};
    e.Hardware[4] = {0, 3};

    // Holds values that the window's entry has no field for, such as the play history and the
    // change count, which must pass through to the built record.
    CartRecord stored;
    stored.LastPlay = {1, 2, 3, 4, 5};
    stored.LastPlayLocation = {6, 7, 8, 9, 10};
    stored.ChangeCount = 12;
    stored.FileType = 2;
    stored.LastModifiedDate = 45000;
    stored.LastModifiedTime = 0.5f;
    stored.CommandName = QStringLiteral("CMD");
    stored.AudioStart = 0.5f;
    stored.AudioEnd = 179;
    stored.AudioLength = 178.5f;
    // Differs from the packed window choice, so the later check proves that the window's hardware
    // test replaces the stored one.
    stored.IntroStartHW = 99;

    const CartRecord r = BuildCartRecord(e, stored);
    EXPECT_EQ(r.Description[0], QStringLiteral("A title that is far longer than fifty characters, "));
    EXPECT_EQ(r.Description[1], QStringLiteral("Artist").leftJustified(50));
    EXPECT_EQ(r.Description[2], QString(50, QLatin1Char(' ')));
    EXPECT_FLOAT_EQ(r.TotalLength, 180.1235f);
    EXPECT_EQ(r.TextColour, 0x123456);
    EXPECT_EQ(r.BackColour, 0x654321);
    // The stored system colours, shown as this screen's values of them, stay system colours.
    stored.BackColour = static_cast<int32_t>(ui::kSystemColourFlag | ui::scButtonFace);
    stored.TextColour = static_cast<int32_t>(ui::kSystemColourFlag | ui::scButtonText);
    // Turns the flagged system colour into the plain number this screen shows for it, as the
    // window would hold it. BuildCartRecord has to recognise that number as the stored colour, or
    // saving would freeze a system colour into a fixed one.
    e.BackColour = static_cast<int32_t>(ui::NumberFromColour(ui::ColourFromNumber(uint32_t(stored.BackColour))));
    e.TextColour = static_cast<int32_t>(ui::NumberFromColour(ui::ColourFromNumber(uint32_t(stored.TextColour))));
    EXPECT_EQ(BuildCartRecord(e, stored).BackColour, stored.BackColour);
    EXPECT_EQ(BuildCartRecord(e, stored).TextColour, stored.TextColour);
    EXPECT_EQ(r.ContentTypeNumber, 3);
    EXPECT_EQ(r.CategoryNumber, 0);
    EXPECT_EQ(r.EndType, 8);
    // The count 7 plus the loop tick's bit, plus one bit for each of the two boxes left unticked.
    EXPECT_EQ(r.LoopWord, 7 + 0x8000 + 0x2000 + 0x4000);
    EXPECT_EQ(r.IntroStartHW, 2 * 1024 + 7);
    EXPECT_EQ(r.HookEndHW, 0);
    EXPECT_EQ(r.LastPlay, stored.LastPlay);
    EXPECT_EQ(r.LastPlayLocation, stored.LastPlayLocation);
    EXPECT_EQ(r.ChangeCount, 12);
    EXPECT_EQ(r.FileType, 2);
    EXPECT_EQ(r.LastModifiedDate, 45000);
    EXPECT_EQ(r.CommandName, QStringLiteral("CMD"));
    // The stored audio span is kept.
    EXPECT_FLOAT_EQ(r.AudioStart, 0.5f);
    EXPECT_FLOAT_EQ(r.AudioEnd, 179);

    // Music keeps its category; a span beyond the new length is dropped.
    e.ContentType = 1;
    // 200 lies beyond the new length of about 180.12, so start and end both fall to 0 instead of
    // only the end being shortened.
    stored.AudioEnd = 200;
    const CartRecord music = BuildCartRecord(e, stored);
    EXPECT_EQ(music.CategoryNumber, 5);
    EXPECT_FLOAT_EQ(music.AudioStart, 0);
    EXPECT_FLOAT_EQ(music.AudioEnd, 0);
}

// A field (or group) the save would write as it would have at the last load takes the stored
// value; a changed one, or one of a changed group, is the window's.
TEST(CartDetailsRulesTest, KeepUnchangedFieldsTakesTheStoredValueOfWhatDidNotChange)
{
    // Stands for what a save straight after loading would write; stored, below, is what was really
    // on record. The two differ wherever loading tidies a value: a loop word of 0 shows as 10, an
    // extro of 24.996 as 25, leading spaces vanish.
    CartRecord shown;
    shown.Description = {QStringLiteral("Title").leftJustified(50), QStringLiteral("Artist").leftJustified(50),
                         QString(50, QLatin1Char(' '))};
    shown.EndType = 0;
    shown.ContentTypeNumber = 0;
    shown.CategoryNumber = 0;
    shown.LoopWord = 10;
    shown.TotalLength = 30;
    shown.Extro = 25;
    shown.IntroStartHW = 0;
    CartRecord stored = shown;
    stored.Description[0] = QStringLiteral("  Title").leftJustified(50);
    stored.EndType = 3;
    stored.CategoryNumber = 6;
    stored.LoopWord = 0;
    stored.LoopStart = stored.LoopEnd = -1;
    stored.TotalLength = 30.00004f;
    stored.AudioEnd = 29.5f;
    stored.Extro = 24.996f;
    stored.IntroStartHW = 1024 + 200;

    // For each case, change edits a copy of shown and written makes the matching edit to a copy of
    // stored, so whatever written leaves alone must come back as stored.
    const struct {
        const char* label;
        std::function<void(CartRecord&)> change; // what the user changed in the window
        std::function<void(CartRecord& expected)> written;
    } cases[] = {
        {"nothing", [](CartRecord&) {}, [](CartRecord&) {}},
        {"the second line", [](CartRecord& r) { r.Description[1] = QStringLiteral("New").leftJustified(50); },
         [](CartRecord& x) { x.Description[1] = QStringLiteral("New").leftJustified(50); }},
        {"the content type: its category goes with it", [](CartRecord& r) { r.ContentTypeNumber = 2; },
         [](CartRecord& x) {
             x.ContentTypeNumber = 2;
             // The stored category 6 belonged to the old content type, so the record's own 0 is
             // written instead.
             x.CategoryNumber = 0;
         }},
        {"the loop count: the loop markers go with it", [](CartRecord& r) { r.LoopWord = 4; },
         [](CartRecord& x) {
             x.LoopWord = 4;
             x.LoopStart = x.LoopEnd = 0;
         }},
        {"the extro", [](CartRecord& r) { r.Extro = 20; }, [](CartRecord& x) { x.Extro = 20; }},
        {"the length: the audio span goes with it", [](CartRecord& r) { r.TotalLength = 12; },
         [](CartRecord& x) {
             x.TotalLength = 12;
             x.AudioStart = x.AudioEnd = x.AudioLength = 0;
         }},
        {"the hardware test", [](CartRecord& r) { r.IntroStartHW = 1024 + 3; },
         [](CartRecord& x) { x.IntroStartHW = 1024 + 3; }},
    };
    for (const auto& c : cases) {
        CartRecord record = shown;
        c.change(record);
        CartRecord expected = stored;
        c.written(expected);
        // Compares record with shown to find what changed, and puts the stored values into record
        // itself where nothing did.
        KeepUnchangedFields(record, shown, stored);
        EXPECT_TRUE(record == expected) << c.label;
    }
}

TEST(CartDetailsRulesTest, SectionsWrittenWhenAnyFieldHoldsText)
{
    CartDetailsEntry e = ValidEntry();
    EXPECT_FALSE(CopyrightSectionWanted(e));
    e.CopyrightCodeIndex = 0;
    EXPECT_FALSE(CopyrightSectionWanted(e));
    e.CopyrightCodeIndex = 2;
    EXPECT_TRUE(CopyrightSectionWanted(e));
    // Fills one field at a time in an otherwise empty section, so each field has to trigger the
    // section by itself.
    for (size_t i = 0; i < 10; ++i) {
        CartDetailsEntry one = ValidEntry();
        one.Copyright[i] = QStringLiteral("x");
        // Record label, number and the durations count too; the code key is the list's.
        EXPECT_EQ(CopyrightSectionWanted(one), static_cast<int>(i) != kCopyrightCodeKey) << i;
    }
    EXPECT_FALSE(InternetSectionWanted(e));
    e.WebNotes = QStringLiteral(" notes ");
    EXPECT_TRUE(InternetSectionWanted(e));
}

TEST(CartDetailsRulesTest, CopiedPerformerJoinsLinesTwoAndThree)
{
    // Both lines are trimmed before they are joined with " / ". The third argument is used only
    // when both are blank, and a line holding a single space counts as blank.
    EXPECT_EQ(CopiedPerformer(QStringLiteral(" A "), QStringLiteral(" B "), QStringLiteral("x")),
              QStringLiteral("A / B"));
    EXPECT_EQ(CopiedPerformer(QStringLiteral("A"), QString(), QStringLiteral("x")), QStringLiteral("A"));
    EXPECT_EQ(CopiedPerformer(QString(), QStringLiteral("B"), QStringLiteral("x")), QStringLiteral("B"));
    EXPECT_EQ(CopiedPerformer(QStringLiteral(" "), QString(), QStringLiteral("x")), QStringLiteral("x"));
}

} // namespace
