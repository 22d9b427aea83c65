#include "ScheduleTestSupport.h"

#include "app/scheduling/ScheduleSending.h"
#include "platform/vbrt/Err.h"

using namespace schedtest;
using GeneralFunctions::DateTimePair;

namespace {

class ScheduleSendingTest : public PlayoutStationTest {
protected:
    static DateTimePair From(int32_t day, int hour) { return {day, float(hour * 3600)}; }
    static DateTimePair To(int32_t day, int hour) { return {day, float(hour * 3600 + 3599)}; }
    static ScheduleSending Sending() { return ScheduleSending(ProgramDatabase()->PlayoutSystems(), ProgramDatabase()); }
};

// A system whose send raises an error after the bracket opened.
class RaisingSystem : public TestPlayoutSystem {
public:
    using TestPlayoutSystem::TestPlayoutSystem;
    bool LogSendToPlayout(double, double, QString&) override
    {
        AdapterClass()->Calls << QStringLiteral("LogSendToPlayout");
        vbrt::Raise(vbrt::errDiskFull);
    }
};

} // namespace

TEST_F(ScheduleSendingTest, SendServesEverySystemAndMarksNothingWhenOneOfThemHoldsNothing)
{
    WriteDay(kDay, 6, 9);
    SetDigits(kDay, 6, 9, 1);
    SetDigits(kDay, 8, 8, 7); // played
    ConfigureGeneric();
    Configure("TestRefusing", "Path=\"refusing\"");
    Configure("TestFailing", "Path=\"failing\"");
    Configure("TestWorking", "Path=\"working\"");

    // An unreachable system and a failing one: the send as a whole did not succeed.
    EXPECT_FALSE(Sending().SendToPlayout(From(kDay, 6), To(kDay, 9), DayMask(kDay, {6, 7, 8, 9})));

    // The unreachable system: one box, no activity entry, no FinishUpdate.
    EXPECT_EQ(Boxes(), (QStringList{"There was a problem opening a connection to the Refusing Output Playout System"}));
    EXPECT_EQ(refusing->Calls, (QStringList{"BeginUpdate"}));
    EXPECT_EQ(failing->Calls, (QStringList{"BeginUpdate", "LogSendToPlayout", "FinishUpdate"}));
    EXPECT_EQ(working->Calls, (QStringList{"BeginUpdate", "LogSendToPlayout", "FinishUpdate"}));
    for (const auto& c : {working, refusing, failing})
        EXPECT_EQ(c->OpenBrackets, 0);
    const QString range = RangeText(kDay, 6, 9);
    EXPECT_EQ(Activity(), (QStringList{"64 201 Send to Playout 1 " + outFolder + " - " + range,
                                       "64 201 Send to Playout 0 failing - " + range,
                                       "64 201 Send to Playout 1 working - " + range}));
    // The unreachable and the failing system hold none of the hours: none is marked sent.
    EXPECT_EQ(Digits(kDay, 5, 10), "011710");
    EXPECT_EQ(textlogtest::ReadLines(OutPath("G040113.LOG")).size(), 8);
}

TEST_F(ScheduleSendingTest, EachSystemGetsTheMaskAsReadAndOnlyHoursEverySystemHoldsAreMarked)
{
    // Hours 6 to 8 are asked for; hour 9 is selected but has no day log, so nobody is asked for it.
    const int16_t h6 = GeneralFunctions::GetHourOfWeek(kDay, 6);
    const int16_t h7 = GeneralFunctions::GetHourOfWeek(kDay, 7);
    const int16_t h8 = GeneralFunctions::GetHourOfWeek(kDay, 8);
    const int16_t h9 = GeneralFunctions::GetHourOfWeek(kDay, 9);
    struct Case {
        const char* name;
        std::set<int16_t> firstSkips;  // hours the first system's copy comes back without
        std::set<int16_t> secondSkips; // and the second's
        std::set<int16_t> secondHeld;  // hours the second system's target held already
        bool secondReached;
        bool secondSends;
        const char* digits; // hours 6 to 9 after the send
        bool everySent;
        int32_t firstNotTaken;
        int32_t secondNotTaken;
    };
    const Case cases[] = {
        {"both take every hour", {h9}, {h9}, {}, true, true, "5551", true, 0, 0},
        {"the first leaves hour 7", {h7, h9}, {}, {}, true, true, "5151", false, 1, 0},
        {"the second takes none but says it sent", {}, {h6, h7, h8, h9}, {}, true, true, "1111", false, 0, 3},
        {"the second held hours 6 and 7 already", {}, {h6, h7}, {h6, h7}, true, true, "5551", true, 0, 0},
        {"the second held hour 6 and wrote none", {}, {h6, h7, h8}, {h6}, true, true, "5111", false, 0, 2},
        {"the second fails", {}, {}, {}, true, false, "1111", false, 0, 3},
        {"the second is not reached", {}, {}, {}, false, true, "1111", false, 0, 3},
    };
    WriteDay(kDay, 6, 8);
    Configure("TestWorking", "Path=\"first\"");
    Configure("TestFailing", "Path=\"second\"");
    const QString mask = DayMask(kDay, {6, 7, 8, 9});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDigits(kDay, 6, 9, 1);
        working->HoursNotHandled = c.firstSkips;
        failing->HoursNotHandled = c.secondSkips;
        failing->HoursAlreadyHeld = QString(168, QLatin1Char(' '));
        for (const int16_t h : c.secondHeld)
            failing->HoursAlreadyHeld[h] = QLatin1Char('Y');
        failing->BeginUpdateResult = c.secondReached;
        failing->OperationResult = c.secondSends;
        working->ReturnedMasks.clear();
        std::vector<PlayoutSendResult> results;

        EXPECT_EQ(Sending().SendToPlayout(From(kDay, 6), To(kDay, 9), mask, &results), c.everySent);

        // Every system was given the mask as read.
        ASSERT_EQ(working->ReturnedMasks.size(), 1);
        EXPECT_EQ(Digits(kDay, 6, 9), c.digits);
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].HoursNotTaken, c.firstNotTaken);
        EXPECT_EQ(results[1].HoursNotTaken, c.secondNotTaken);
        EXPECT_EQ(results[1].DaysNotTaken, c.secondNotTaken > 0 ? std::vector<int32_t>{kDay} : std::vector<int32_t>{});
        EXPECT_EQ(results[1].Reached, c.secondReached);
        Boxes();
    }
}

// Hours scheduled again after their day log was damaged: a system that can remove logs has those
// hours (and no other) taken out before its send, so that it takes the new ones; a system that
// cannot, and still holds them as they were, keeps them from being marked sent, and its result
// says so. What every system holds anew needs no taking out again.
TEST_F(ScheduleSendingTest, HoursScheduledAgainAreTakenOutBeforeTheSendOrLeftUnsent)
{
    const int16_t h7 = GeneralFunctions::GetHourOfWeek(kDay, 7);
    const int16_t h8 = GeneralFunctions::GetHourOfWeek(kDay, 8);
    struct Case {
        const char* name;
        bool secondCanRemove;
        QStringList secondCalls;
        const char* digits; // hours 6 to 8 after the send
        int32_t secondKept;
        bool everySent;
    };
    const Case cases[] = {
        {"both can remove",
         true,
         {"BeginUpdate", "LogRemoveFromPlayout", "LogSendToPlayout", "FinishUpdate"},
         "555",
         0,
         true},
        {"the second cannot remove and holds the old hours",
         false,
         {"BeginUpdate", "LogSendToPlayout", "FinishUpdate"},
         "511",
         2,
         false},
    };
    WriteDay(kDay, 6, 8);
    Configure("TestWorking", "Path=\"first\"");
    Configure("TestFailing", "Path=\"second\"");
    failing->OperationResult = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDigits(kDay, 6, 8, 1);
        working->Calls.clear();
        working->ReturnedMasks.clear();
        failing->Calls.clear();
        history->Entries.clear();
        failing->LogFlags = c.secondCanRemove ? lfCanRemove : lfUsesFilenames;
        // Once removed, the hours are not held; a system that cannot remove them passes over them.
        failing->HoursAlreadyHeld = QString(168, QLatin1Char(' '));
        failing->HoursNotHandled.clear();
        if (!c.secondCanRemove) {
            failing->HoursAlreadyHeld[h7] = failing->HoursAlreadyHeld[h8] = QLatin1Char('Y');
            failing->HoursNotHandled = {h7, h8};
        }
        ScheduleSending sending = Sending();
        sending.SetHoursToReplace({{kDay, {7, 8}}});
        std::vector<PlayoutSendResult> results;

        EXPECT_EQ(sending.SendToPlayout(From(kDay, 6), To(kDay, 8), DayMask(kDay, {6, 7, 8}), &results), c.everySent);

        EXPECT_EQ(working->Calls,
                  (QStringList{"BeginUpdate", "LogRemoveFromPlayout", "LogSendToPlayout", "FinishUpdate"}));
        ASSERT_FALSE(working->ReturnedMasks.isEmpty());
        EXPECT_EQ(working->ReturnedMasks[0], DayMask(kDay, {7, 8})); // the removal's: those hours only
        EXPECT_EQ(failing->Calls, c.secondCalls);
        EXPECT_TRUE(Activity().contains("64 202 Remove from Playout 1 first - " + RangeText(kDay, 7, 8)))
            << Activity().join('\n').toStdString();
        EXPECT_EQ(Digits(kDay, 6, 8), c.digits);
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].HoursNotTaken, 0);
        EXPECT_EQ(results[1].HoursKeptFromBefore, c.secondKept);
        EXPECT_EQ(results[1].HoursNotTaken, c.secondKept);
        EXPECT_EQ(results[1].DaysNotTaken, c.secondKept > 0 ? std::vector<int32_t>{kDay} : std::vector<int32_t>{});
        const ScheduleSending::DayHours left =
            c.everySent ? ScheduleSending::DayHours() : ScheduleSending::DayHours({{kDay, {7, 8}}});
        EXPECT_EQ(sending.HoursToReplace(), left);
        Boxes();
    }
}

TEST_F(ScheduleSendingTest, SongAndLinkInformationGoesOnlyWhenTheSettingAndTheFlagsSayso)
{
    struct Case {
        const char* setting;
        int32_t flags;
        bool expected;
    };
    const Case cases[] = {
        {nullptr, int32_t(0xFFFF8000u), false},
        {"0", int32_t(0xFFFF8000u), false},
        {"1", lfCanRemove, false},
        {"1", int32_t(0xFFFF8000u), true},
        {"-1", lfAdvancedSettings, true}, // bit 16 without bit 15 passes
        {"True", 0x8000, true},
    };
    Configure("TestWorking", "Path=\"w\"");
    for (const Case& c : cases) {
        Sql("DELETE FROM Settings WHERE Item = 'Schedule.SendSongLinkInfo'");
        if (c.setting)
            Sql("INSERT INTO Settings (Item, Value) VALUES ('Schedule.SendSongLinkInfo', ?)", {QString(c.setting)});
        working->LogFlags = c.flags;
        working->Calls.clear();
        EXPECT_TRUE(Sending().SendToPlayout(From(kDay, 6), To(kDay, 6), DayMask(kDay, {6})));
        EXPECT_EQ(working->Calls.contains("UpdateSVInformation(False)"), c.expected)
            << (c.setting ? c.setting : "none") << " " << c.flags;
    }
}

TEST_F(ScheduleSendingTest, RemoveServesOnlySystemsThatCanRemoveAndTurnsSentHoursBack)
{
    SetDigits(kDay, 6, 9, 5);
    SetDigits(kDay, 9, 9, 8);
    ConfigureGeneric(); // the text adapters cannot remove logs
    Configure("TestRefusing", "Path=\"refusing\"");
    Configure("TestWorking", "Path=\"working\"");
    ScheduleSending sending = Sending();
    EXPECT_TRUE(sending.AnyCanRemove());

    sending.RemoveFromPlayout(From(kDay, 6), To(kDay, 9), DayMask(kDay, {6, 7, 9}));

    // The unreached system says so; the closing word names the range and the system that gave it back.
    EXPECT_EQ(Boxes(), (QStringList{"There was a problem opening a connection to the Refusing Output Playout System",
                                    RangeText(kDay, 6, 9) + " was removed from the Working Output Playout System "
                                                            "(working)."}));
    EXPECT_EQ(working->Calls, (QStringList{"BeginUpdate", "LogRemoveFromPlayout", "FinishUpdate"}));
    EXPECT_EQ(Activity(), (QStringList{"64 202 Remove from Playout 1 working - " + RangeText(kDay, 6, 9)}));
    EXPECT_EQ(Digits(kDay, 6, 9), "1158");
}

TEST_F(ScheduleSendingTest, AFailedRemovalTurnsEverySentHourItWasAskedForBack)
{
    // The system cannot tell which hours it gave back before it failed: none of them counts as
    // held by every system any more.
    SetDigits(kDay, 6, 8, 5);
    Configure("TestFailing", "Path=\"failing\"");
    failing->LogFlags = lfCanRemove;
    failing->OperationResult = false;
    Sending().RemoveFromPlayout(From(kDay, 6), To(kDay, 8), DayMask(kDay, {6, 8}));
    // The failure is named, and no closing word says it was removed.
    EXPECT_EQ(Boxes(), QStringList{"The Failing Output Playout System (failing) could not remove " +
                                   RangeText(kDay, 6, 8) + "."});
    EXPECT_EQ(Activity(), (QStringList{"64 202 Remove from Playout 0 failing - " + RangeText(kDay, 6, 8)}));
    EXPECT_EQ(Digits(kDay, 6, 8), "151");
}

TEST_F(ScheduleSendingTest, RemoveAfterUnscheduleAuditsWithoutMarks)
{
    SetDigits(kDay, 6, 7, 5);
    ConfigureGeneric();
    Configure("TestFailing", "Path=\"failing\"");
    Configure("TestWorking", "Path=\"working\"");
    Sending().RemoveAfterUnschedule(From(kDay, 6), To(kDay, 7), DayMask(kDay, {6, 7}));
    const QString range = RangeText(kDay, 6, 7);
    // The system whose removal failed is named: it still holds the range; the closing word names
    // the one that gave it back.
    EXPECT_EQ(Boxes(), (QStringList{"The Failing Output Playout System (failing) still holds " + range +
                                        " as it was: those hours are taken out of it before the next send to it.",
                                    range + " was removed from the Working Output Playout System (working)."}));
    EXPECT_EQ(Activity(), (QStringList{"64 202 Remove From Playout 0 failing - " + range,
                                       "64 202 Remove From Playout 1 working - " + range}));
    EXPECT_EQ(Digits(kDay, 6, 7), "55");
    EXPECT_EQ(working->OpenBrackets, 0);
    EXPECT_EQ(failing->OpenBrackets, 0);
}

TEST_F(ScheduleSendingTest, MessagesWhenThereIsNoSystemOrNoneCanRemove)
{
    Sending().SendToPlayout(From(kDay, 6), To(kDay, 7), DayMask(kDay, {6}));
    EXPECT_EQ(Boxes(), (QStringList{"There are no Playout Systems configured to send Logs to"}));
    Sending().RemoveAfterUnschedule(From(kDay, 6), To(kDay, 7), DayMask(kDay, {6}));
    EXPECT_EQ(Boxes(), (QStringList{"There are no Playout Systems configured to remove Logs from"}));
    EXPECT_FALSE(Sending().AnyCanRemove());

    ConfigureGeneric();
    ScheduleSending sending = Sending();
    EXPECT_FALSE(sending.AnyCanRemove());
    sending.RemoveAfterUnschedule(From(kDay, 6), To(kDay, 7), DayMask(kDay, {6}));
    EXPECT_EQ(Boxes(), (QStringList{"There are no Playout System configured that can have logs removed from them."}));
    sending.RemoveFromPlayout(From(kDay, 6), To(kDay, 7), DayMask(kDay, {6}));
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_TRUE(history->Entries.empty());
}

// A partial send keeps the hours sent before in the playout file because the send marked them.
TEST_F(ScheduleSendingTest, APartialSendAfterAnEarlierSendKeepsTheEarlierHours)
{
    WriteDay(kDay, 6, 8);
    SetDigits(kDay, 6, 8, 1);
    ConfigureGeneric();
    Sending().SendToPlayout(From(kDay, 6), To(kDay, 7), DayMask(kDay, {6, 7}));
    EXPECT_EQ(Digits(kDay, 6, 8), "551");
    Sending().SendToPlayout(From(kDay, 8), To(kDay, 8), DayMask(kDay, {8}));
    EXPECT_EQ(Digits(kDay, 6, 8), "555");
    const QStringList lines = textlogtest::ReadLines(OutPath("G040113.LOG"));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith("+13/01/2004 06:00")) << lines[0].toStdString();
    EXPECT_TRUE(lines[4].startsWith("+13/01/2004 08:00")) << lines[4].toStdString();
}

TEST_F(ScheduleSendingTest, AnErrorInsideTheBracketStillFinishesTheUpdateAndReachesTheCaller)
{
    auto raising = std::make_shared<RaisingSystem>(working);
    auto next = std::make_shared<TestPlayoutSystem>(failing);
    SetDigits(kDay, 6, 6, 1);
    ScheduleSending sending({raising, next}, ProgramDatabase());
    EXPECT_EQ(dbtest::ErrorOf([&] { sending.SendToPlayout(From(kDay, 6), To(kDay, 6), DayMask(kDay, {6})); }),
              vbrt::errDiskFull);
    EXPECT_EQ(working->Calls, (QStringList{"BeginUpdate", "LogSendToPlayout", "FinishUpdate"}));
    EXPECT_EQ(working->OpenBrackets, 0);
    EXPECT_TRUE(failing->Calls.isEmpty());
    EXPECT_TRUE(history->Entries.empty());
    EXPECT_EQ(Digits(kDay, 6, 6), "1");
}
