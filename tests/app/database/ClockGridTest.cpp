// The assignment grid in force on a day: the grid found by its range or the default grid, the
// rotating week counted from its base week, and the week text returned as stored.

#include "SVDatabaseTestSupport.h"

#include "platform/vbrt/OleDate.h"

using namespace svtest;

namespace {

// Days are counted from 30 December 1899 as day 0, which makes 1 January 2000 day 36526.
int32_t dayOf(int y, int m, int d)
{
    return vbrt::DateToOleDay(QDate(y, m, d));
}

// A week text whose first slot names the week, so a test sees which week came back.
QString weekNamed(const QString& name)
{
    // Padded with blanks to 1344 characters, the length that the gap test below uses for a wholly
    // blank week.
    return name.leftJustified(1344, u' ');
}

// Gives each test an open station database of its own. Tests add grids with insertGrid and ask for
// a day through active, which gathers the four outputs in one Answer.
class ActiveGridTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        path = MakeStation(3.21f);
        // A failed open ends the test here, before its body can use the database.
        ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
    }
    // Runs in the reverse order of SetUp. One test has closed the database itself by then, so
    // closing must also work on a closed one.
    void TearDown() override
    {
        db.CloseSVDatabase();
        StationTest::TearDown();
    }
    // Start and end left out are stored as Null, which makes a grid without a range; such a grid
    // can only be found as the default.
    void insertGrid(const QString& reference, const QVariant& description, const QVariantList& weeks,
                    const QVariant& start = QVariant(), const QVariant& end = QVariant())
    {
        QVariantList values = {reference, description, start, end};
        // The table has eight week columns. Weeks not given become Null, and a list longer than
        // eight would be cut.
        for (int w = 0; w < 8; ++w)
            values << (w < weeks.size() ? weeks[w] : QVariant());
        db.SVDatabase->Execute(
            "INSERT INTO ClockAssignments (Reference, Description, StartDate, EndDate, Assignments1, Assignments2, "
            "Assignments3, Assignments4, Assignments5, Assignments6, Assignments7, Assignments8) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values);
    }

    struct Answer {
        QString text;
        QString reference;
        QString description;
        int16_t week;
    };
    Answer active(int32_t day)
    {
        // The starting values are ones no grid here would give, so a test can tell an output that
        // was left alone from one that was written.
        Answer a{QString(), QStringLiteral("caller"), QStringLiteral("caller's"), -7};
        a.text = db.GetActiveClockAssignmentGrid(day, a.reference, a.description, a.week);
        return a;
    }

    QString path;
    clsSVDatabase db;
};

TEST_F(ActiveGridTest, TheDefaultGridRotatesFromTheWeekOfTheFirstOf2000)
{
    // No setting names a default in this test, yet the grid is found under "main" as well as
    // "Main", and its reference comes back as stored.
    insertGrid("main", "Main grid", {weekNamed("W1"), weekNamed("W2"), weekNamed("W3")});
    struct Case {
        int32_t day;
        int16_t week;
    };
    // Weeks start on Monday, so the base week begins on 27 December 1999, day 36521. Whole weeks
    // from there, modulo the three in use, choose the week: 17 January is 3 weeks on, 0 left over,
    // week 1. Earlier days round down: 26 December is week -1, which gives 3, and day 0 is week
    // -5218, which gives 3 too.
    const Case cases[] = {
        {dayOf(2000, 1, 1), 1},   // Saturday 1 January 2000 (day 36526)
        {dayOf(1999, 12, 27), 1}, // the Monday that starts its week
        {dayOf(2000, 1, 3), 2},   {dayOf(2000, 1, 10), 3},
        {dayOf(2000, 1, 17), 1},  {dayOf(1999, 12, 26), 3}, // days before the base week go on backwards
        {dayOf(1999, 12, 19), 2}, {0, 3},                   // day 0, far back
    };
    ASSERT_EQ(dayOf(2000, 1, 1), 36526);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        const Answer a = active(c.day);
        EXPECT_EQ(a.week, c.week);
        EXPECT_EQ(a.text, weekNamed(QString("W%1").arg(c.week)));
        EXPECT_EQ(a.reference, QStringLiteral("main"));
        EXPECT_EQ(a.description, QStringLiteral("Main grid"));
    }
}

TEST_F(ActiveGridTest, AGridFoundByItsRangeWinsAndRotatesFromTheWeekOfItsStart)
{
    insertGrid("Main", "Default", {weekNamed("D1")});
    // From Wednesday 5 January 2000 to the end of February, two weeks in use.
    insertGrid("Winter", QVariant(), {weekNamed("A"), weekNamed("B")}, double(dayOf(2000, 1, 5)),
               double(dayOf(2000, 2, 29)));
    struct Case {
        int32_t day;
        const char* reference;
        int16_t week;
    };
    // The count starts on Monday 3 January, the week that holds the start. Hence 9 January is
    // still week 1, 10 January is week 2, and 29 February, 8 weeks on, is week 1 again.
    const Case cases[] = {
        {dayOf(2000, 1, 4), "Main", 1},    {dayOf(2000, 1, 5), "Winter", 1},  {dayOf(2000, 1, 9), "Winter", 1},
        {dayOf(2000, 1, 10), "Winter", 2}, {dayOf(2000, 1, 17), "Winter", 1}, {dayOf(2000, 1, 24), "Winter", 2},
        {dayOf(2000, 2, 29), "Winter", 1}, // the last day counts
        {dayOf(2000, 3, 1), "Main", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        const Answer a = active(c.day);
        EXPECT_EQ(a.reference, QString::fromLatin1(c.reference));
        EXPECT_EQ(a.week, c.week);
        if (a.reference == "Winter") {
            EXPECT_EQ(a.description, QStringLiteral("Winter")) << "a Null description reads as the reference";
        }
    }
}

TEST_F(ActiveGridTest, TheDefaultGridWithARangeRotatesFromItsStartOnlyInsideIt)
{
    SetSetting(path, "Schedule.DefaultAssignmentGrid", "Alt"); // written beside the open database
    // The setting went into the file behind the open connection, so the database is opened again
    // to pick it up.
    db.CloseSVDatabase();
    ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
    // Has no range and the usual default name, so it would answer for 24 January if the setting
    // were ignored.
    insertGrid("Main", "Not the default", {weekNamed("M1")});
    // Starts on Monday 10 January 2000, the third week of the default rotation of two.
    insertGrid("alt", "Alternative", {weekNamed("X1"), weekNamed("X2")}, double(dayOf(2000, 1, 10)),
               double(dayOf(2000, 1, 23)));
    EXPECT_EQ(active(dayOf(2000, 1, 10)).week, 1) << "found by its range";
    EXPECT_EQ(active(dayOf(2000, 1, 17)).week, 2);
    const Answer outside = active(dayOf(2000, 1, 24));
    EXPECT_EQ(outside.reference, QStringLiteral("alt")) << "the setting matches without regard to case";
    EXPECT_EQ(outside.week, 1) << "the week of 24 January counted from the week of 1 January 2000";
    // One week after the base week, so the second of the two weeks, although the day lies before
    // the grid's start.
    EXPECT_EQ(active(dayOf(2000, 1, 3)).week, 2);
}

TEST_F(ActiveGridTest, OnlyLeadingWeeksInUseTakePart)
{
    insertGrid("main", "Gap", {weekNamed("W1"), weekNamed("W2"), QString(1344, u' '), weekNamed("W4")});
    // The blank third week ends the count at two, so W4 never gets a turn. 3 January is one week
    // after the base week and gives 2, then the weeks alternate.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(active(dayOf(2000, 1, 3) + 7 * k).week, k % 2 == 0 ? 2 : 1) << k;

    db.SVDatabase->Execute("DELETE FROM ClockAssignments");
    const QString blankShort = QStringLiteral("   ");
    insertGrid("main", "Blank", {blankShort, weekNamed("W2")});
    const Answer a = active(dayOf(2000, 1, 10));
    // The rotation has at least one week, even when no week is in use.
    EXPECT_EQ(a.week, 1) << "a first week not in use counts as one week";
    EXPECT_EQ(a.text, blankShort) << "returned unchanged";

    db.SVDatabase->Execute("DELETE FROM ClockAssignments");
    insertGrid("main", "Nothing", {});
    const Answer none = active(dayOf(2000, 1, 10));
    EXPECT_EQ(none.week, 1);
    EXPECT_EQ(none.text, QString()) << "a Null week reads as the empty text";
    EXPECT_EQ(none.reference, QStringLiteral("main"));
}

TEST_F(ActiveGridTest, WithNoGridInForceTheOutputsStayAsTheCallerSetThem)
{
    // Neither in range on 1 February nor named as the default, so it cannot answer.
    insertGrid("Other", "Other", {weekNamed("O")}, double(dayOf(2000, 1, 1)), double(dayOf(2000, 1, 2)));
    const Answer a = active(dayOf(2000, 2, 1));
    EXPECT_EQ(a.text, QString());
    EXPECT_EQ(a.reference, QStringLiteral("caller"));
    EXPECT_EQ(a.description, QStringLiteral("caller's"));
    EXPECT_EQ(a.week, -7);
    EXPECT_TRUE(Boxes().isEmpty()) << "no message";
}

TEST_F(ActiveGridTest, WhenTwoRangesHoldTheDayTheFirstByReferenceWins)
{
    // Zed is inserted first and starts earlier, so only the order of the references can put Ann
    // ahead on 15 January. On 25 January Ann's range is over.
    insertGrid("Zed", "Z", {weekNamed("Z")}, double(dayOf(2000, 1, 1)), double(dayOf(2000, 1, 31)));
    insertGrid("Ann", "A", {weekNamed("A")}, double(dayOf(2000, 1, 10)), double(dayOf(2000, 1, 20)));
    EXPECT_EQ(active(dayOf(2000, 1, 15)).reference, QStringLiteral("Ann"));
    EXPECT_EQ(active(dayOf(2000, 1, 25)).reference, QStringLiteral("Zed"));
}

TEST_F(ActiveGridTest, EngineFailuresReachTheCaller)
{
    db.SVDatabase->Execute("DROP TABLE ClockAssignments");
    QString reference, description;
    int16_t week = 0;
    // A missing table comes out as an error and not as an empty answer, which would look like a
    // day with no grid in force.
    EXPECT_NE(dbtest::ErrorOf([&] { db.GetActiveClockAssignmentGrid(36526, reference, description, week); }), 0);
    db.CloseSVDatabase();
    EXPECT_EQ(dbtest::ErrorOf([&] { db.GetActiveClockAssignmentGrid(36526, reference, description, week); }),
              vbrt::errObjectNotSet);
}

} // namespace
