/*
 * Checks that DescribeTestedItem, called without a lookups argument, takes its texts from the open
 * station database and the shared characteristic names. One test adds a few rows, then runs a
 * table of codes and details and compares both texts it gets back. The fixture must have opened
 * the station before the rows are added.
 */
#include "StationSupport.h"

#include "app/database/clsSVDatabase.h"
#include "app/scheduling/Sonavel_FNTestedItems.h"
#include "platform/vbrt/OleDate.h"

using namespace daylogtest;
using Sonavel_FN::DescribeTestedItem;

namespace {

class TestedItemsDatabaseTest : public OpenStationTest {};

TEST_F(TestedItemsDatabaseTest, TextsReadTheOpenDatabase)
{
    const double played = vbrt::ToOleDate(QDate(2004, 3, 17), QTime(10, 5));
    Db().SVDatabase->Execute("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (12, 'The Quarrymen')");
    Db().SVDatabase->Execute("INSERT INTO ArtistGroups (GroupNumber, GroupName) VALUES (4, 'Beat groups')");
    Db().SVDatabase->Execute("INSERT INTO ArtistHistory (ItemNumber, Scheduled, Reference) VALUES (12, ?, 500)",
                             {played});
    Db().SVDatabase->Execute("INSERT INTO LinkHistory (ItemNumber, Scheduled, Reference) VALUES (3, ?, 600)", {played});
    // The first index is the characteristic number, so code 1086 with detail 2 finds this entry.
    CharacteristicNames()[2][0] = "Tempo";

    struct Case {
        int16_t code;
        int32_t d1;
        int32_t d2;
        bool link;
        QString first;
        QString second;
    };
    const QString playTime = Sonavel_FN::FormatPlayTime(played);
    // No ArtistHistory row has reference 501, so the 2315 case gets no play time.
    const Case cases[] = {
        {2311, 12, 500, false, "The Quarrymen", playTime},
        {2315, 99, 501, false, "<Missing Artist (99)>", ""},
        {2411, 4, 0, false, "Beat groups", ""},
        {2421, 8, 0, false, "<Missing Artist Group (8)>", ""},
        {2013, 1, 600, true, "Previous Play", playTime}, // a link's drive-time play is in the link history
        {1086, 2, 0, false, "Tempo", ""},
    };
    for (const Case& c : cases) {
        QString first, second;
        DescribeTestedItem(c.code, c.d1, c.d2, c.link, first, second);
        EXPECT_EQ(first, c.first) << c.code;
        EXPECT_EQ(second, c.second) << c.code;
    }
}

} // namespace
