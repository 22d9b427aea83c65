#include "controls/graphics/cAutoPlay.h"

#include "tests/support/QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// An auto-play item on a manual clock that records every signal as one text.
struct AutoPlayRig {
    cAutoPlay item;
    double now = 10 * 3600 + 50 * 60; // 10:50:00
    QStringList events;

    AutoPlayRig()
    {
        item.SetClock([this] { return now; });
        QObject::connect(&item, &cAutoPlay::Changed, &item, [this](const QString& r, const QString& c, float l) {
            events << QStringLiteral("Changed(%1,%2,%3)").arg(r, c).arg(double(l));
        });
        QObject::connect(&item, &cAutoPlay::Play, &item, [this](const QString& r) { events << "Play(" + r + ")"; });
        QObject::connect(&item, &cAutoPlay::NearEnd, &item,
                         [this](const QString& r) { events << "NearEnd(" + r + ")"; });
        QObject::connect(&item, &cAutoPlay::Cue, &item, [this](const QString& r) { events << "Cue(" + r + ")"; });
    }
    // Sets the clock to `left` seconds before 11:00 and checks.
    QStringList CheckAt(double left)
    {
        events.clear();
        now = 11 * 3600 - left;
        item.Check();
        return events;
    }
};

} // namespace

TEST(AutoPlayTest, SecondsLeftInHourFromOneReading)
{
    struct Case {
        double now;
        float left;
    };
    const Case cases[] = {
        {0, 3600}, {36000, 3600}, {35999, 1}, {35999.75, 0.25f}, {36000.5, 3599.5f}, {86399, 1}, {39000, 600},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SecondsLeftInHour(c.now), c.left) << c.now;
}

TEST(AutoPlayTest, NewObjectIsEmptyWithDefaultTimes)
{
    cAutoPlay item;
    EXPECT_EQ(item.Reference(), QString());
    EXPECT_EQ(item.Caption(), QString());
    EXPECT_EQ(item.Length(), 0);
    EXPECT_EQ(item.CueTime(), 5);
    EXPECT_EQ(item.NearEndTime(), 1);
}

TEST(AutoPlayTest, SetItemKeepsPrefixInCaptionButNotInChanged)
{
    AutoPlayRig rig;
    rig.item.SetItem("1234", "Jingle", 30);
    EXPECT_EQ(rig.events, QStringList{"Changed(1234,Jingle,30)"});
    EXPECT_EQ(rig.item.Reference(), "1234");
    EXPECT_EQ(rig.item.Caption(), "AP: Jingle");
    EXPECT_EQ(rig.item.Length(), 30);
}

TEST(AutoPlayTest, EmptyReferenceChangesNothing)
{
    AutoPlayRig rig;
    rig.item.SetItem("7", "Ident", 20);
    EXPECT_EQ(rig.CheckAt(19), QStringList{"Play(7)"});
    rig.events.clear();
    rig.item.SetItem("", "Other", 50);
    EXPECT_TRUE(rig.events.isEmpty());
    EXPECT_EQ(rig.item.Reference(), "7");
    EXPECT_EQ(rig.item.Caption(), "AP: Ident");
    // The played flag stays set too.
    EXPECT_TRUE(rig.CheckAt(10).isEmpty());
}

TEST(AutoPlayTest, ClearItemEmptiesAndTellsTheHost)
{
    AutoPlayRig rig;
    rig.item.SetCueTime(8);
    rig.item.SetItem("7", "Ident", 20);
    rig.events.clear();
    rig.item.ClearItem();
    EXPECT_EQ(rig.events, QStringList{"Changed(,,0)"});
    EXPECT_EQ(rig.item.Reference(), QString());
    EXPECT_EQ(rig.item.Caption(), QString());
    EXPECT_EQ(rig.item.Length(), 0);
    EXPECT_EQ(rig.item.CueTime(), 8);
    EXPECT_TRUE(rig.CheckAt(1).isEmpty());
}

TEST(AutoPlayTest, FirstCheckInAWindow)
{
    struct Case {
        float length;
        double left;
        const char* event; // "" for none
    };
    const Case cases[] = {
        {30, 36, ""},          {30, 35, "Cue"},      {30, 31.5, "Cue"},    {30, 31, "NearEnd"},
        {30, 30.5, "NearEnd"}, {30, 30, "Play"},     {30, 2, "Play"},      {0, 0.5, ""},
        {-5, 0.5, ""},         {3600, 3600, "Play"}, {7200, 1800, "Play"}, {180, 600, ""},
    };
    for (const Case& c : cases) {
        AutoPlayRig rig;
        rig.item.SetItem("42", "Cart", c.length);
        const QStringList got = rig.CheckAt(c.left);
        const QStringList expected = *c.event ? QStringList{QString(c.event) + "(42)"} : QStringList();
        EXPECT_EQ(got, expected) << "length " << c.length << " left " << c.left;
    }
}

TEST(AutoPlayTest, EachSignalOncePerItemAndRearmedBySetItem)
{
    AutoPlayRig rig;
    rig.item.SetItem("9", "Top", 60);
    QStringList all;
    for (double left = 70; left >= 50; left -= 0.25)
        all << rig.CheckAt(left);
    EXPECT_EQ(all, (QStringList{"Cue(9)", "NearEnd(9)", "Play(9)"}));
    // After the hour turned, nothing more for the same item.
    all.clear();
    for (double left = 3600; left >= 3500; left -= 10)
        all << rig.CheckAt(left);
    EXPECT_TRUE(all.isEmpty());
    all.clear();
    for (double left = 70; left >= 50; left -= 0.25)
        all << rig.CheckAt(left);
    EXPECT_TRUE(all.isEmpty());
    rig.item.SetItem("9", "Top", 60);
    all.clear();
    for (double left = 70; left >= 50; left -= 0.25)
        all << rig.CheckAt(left);
    EXPECT_EQ(all, (QStringList{"Cue(9)", "NearEnd(9)", "Play(9)"}));
}

TEST(AutoPlayTest, WindowReachedAfterItsSignalRaisesNothing)
{
    AutoPlayRig rig;
    rig.item.SetItem("3", "X", 30);
    EXPECT_EQ(rig.CheckAt(30.5), QStringList{"NearEnd(3)"});
    // Back in the cue window (a host moved the clock): the near-end was raised, cue never is,
    // and a second check in the near-end window raises nothing either.
    EXPECT_EQ(rig.CheckAt(33), QStringList{"Cue(3)"});
    EXPECT_TRUE(rig.CheckAt(30.5).isEmpty());
}

TEST(AutoPlayTest, NearEndAtOrAboveCueTimeNeverCues)
{
    AutoPlayRig rig;
    rig.item.SetItem("5", "Y", 10);
    rig.item.SetNearEndTime(5);
    QStringList all;
    for (double left = 20; left >= 9; left -= 0.25)
        all << rig.CheckAt(left);
    EXPECT_EQ(all, (QStringList{"NearEnd(5)", "Play(5)"}));
}

TEST(AutoPlayTest, TimeSettersCheckAtOnce)
{
    AutoPlayRig rig;
    rig.item.SetItem("8", "Z", 10);
    rig.now = 11 * 3600 - 18; // 18 s left: outside the default cue window
    rig.events.clear();
    rig.item.SetCueTime(9);
    EXPECT_EQ(rig.events, QStringList{"Cue(8)"});
    rig.now = 11 * 3600 - 14;
    rig.events.clear();
    rig.item.SetNearEndTime(6);
    EXPECT_EQ(rig.events, QStringList{"NearEnd(8)"});
}
