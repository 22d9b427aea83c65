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

TEST_F(ScheduleSendingTest, SendServesEverySystemAndMarksOnlyWhatASuccessfulSendHandled)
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
    // Scheduled hours became sent; the played hour kept its digit.
    EXPECT_EQ(Digits(kDay, 5, 10), "055750");
    EXPECT_EQ(textlogtest::ReadLines(OutPath("G040113.LOG")).size(), 8);
}

TEST_F(ScheduleSendingTest, EachSystemGetsTheMaskAsReadAndItsOwnCopyDecidesItsMarks)
{
    SetDigits(kDay, 6, 8, 1);
    Configure("TestWorking", "Path=\"first\"");
    Configure("TestFailing", "Path=\"second\"");
    failing->OperationResult = true;
    // The first system does not take hour 7: its copy comes back without it.
    working->HoursNotHandled = {GeneralFunctions::GetHourOfWeek(kDay, 7)};
    const QString mask = DayMask(kDay, {6, 7, 8});
    failing->HoursNotHandled = {GeneralFunctions::GetHourOfWeek(kDay, 6), GeneralFunctions::GetHourOfWeek(kDay, 7),
                                GeneralFunctions::GetHourOfWeek(kDay, 8)};

    Sending().SendToPlayout(From(kDay, 6), To(kDay, 8), mask);

    ASSERT_EQ(working->ReturnedMasks.size(), 1);
    EXPECT_EQ(working->ReturnedMasks[0], DayMask(kDay, {6, 8}));
    // The second system saw every hour (it handled none, so its copy is blank).
    ASSERT_EQ(failing->ReturnedMasks.size(), 1);
    EXPECT_EQ(failing->ReturnedMasks[0], QString(168, QLatin1Char(' ')));
    // Hour 7 was handled by nobody and stays scheduled.
    EXPECT_EQ(Digits(kDay, 6, 8), "515");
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

    EXPECT_EQ(Boxes(), (QStringList{"There was a problem opening a connection to the Refusing Output Playout System"}));
    EXPECT_EQ(working->Calls, (QStringList{"BeginUpdate", "LogRemoveFromPlayout", "FinishUpdate"}));
    EXPECT_EQ(Activity(), (QStringList{"64 202 Remove from Playout 1 working - " + RangeText(kDay, 6, 9)}));
    EXPECT_EQ(Digits(kDay, 6, 9), "1158");
}

TEST_F(ScheduleSendingTest, RemoveAfterUnscheduleAuditsWithoutMarks)
{
    SetDigits(kDay, 6, 7, 5);
    ConfigureGeneric();
    Configure("TestFailing", "Path=\"failing\"");
    Configure("TestWorking", "Path=\"working\"");
    Sending().RemoveAfterUnschedule(From(kDay, 6), To(kDay, 7), DayMask(kDay, {6, 7}));
    EXPECT_EQ(Boxes(), QStringList());
    const QString range = RangeText(kDay, 6, 7);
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
