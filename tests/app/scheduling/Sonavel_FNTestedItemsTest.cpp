/*
 * Tests how a rule code and its two details become two texts, with an in-memory fake in place of
 * the database. The fake answers lookups of names and play times from maps, notes some of them and
 * can be told to fail, so a test can check which lookups were made as well as the texts. Most
 * tests pass it to each call; one leaves it out at first and then installs it for calls that name
 * no lookups. The fixture fills in the play times before each test, and the expected time strings
 * have to match them.
 */
#include "app/scheduling/Sonavel_FNTestedItems.h"

#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

using namespace Sonavel_FN;

// A small station: five characteristics, two artists, one artist group and a play in each
// history table.
class FakeLookups : public iRuleTextLookups {
public:
    std::map<int32_t, QString> Artists{{12, QStringLiteral("The Quarrymen")}, {13, QStringLiteral("Nico")}};
    std::map<int32_t, QString> Groups{{4, QStringLiteral("Beat groups")}};
    // The key pairs the table with the reference, so one reference can have a different time in
    // each table and a wrong table shows up as a wrong text.
    std::map<std::pair<PlayHistoryTable, int32_t>, double> Plays;
    bool FailArtists = false;
    std::vector<PlayHistoryTable> PlayLookups;
    int CharacteristicLookups = 0;

    // There is no range check, so the number must be 0 to 5; the cases with details 6 and -1
    // therefore also need DescribeTestedItem to drop such numbers before asking.
    QString CharacteristicName(int32_t number) override
    {
        ++CharacteristicLookups;
        static const char* names[] = {"", "Tempo", "Mood", "Era", "Texture", "Energy"};
        return QString::fromLatin1(names[number]);
    }
    std::optional<QString> ArtistName(int32_t artist) override
    {
        // Raised before the map is searched, so even a known artist such as 12 fails.
        if (FailArtists)
            vbrt::Raise(3021);
        const auto it = Artists.find(artist);
        return it == Artists.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    std::optional<QString> ArtistGroupName(int32_t group) override
    {
        const auto it = Groups.find(group);
        return it == Groups.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    std::optional<double> PlayScheduled(PlayHistoryTable table, int32_t reference) override
    {
        // Noted before the search, so a lookup that finds nothing still counts.
        PlayLookups.push_back(table);
        const auto it = Plays.find({table, reference});
        return it == Plays.end() ? std::nullopt : std::optional<double>(it->second);
    }
};

double At(int y, int mo, int d, int h, int mi)
{
    return vbrt::ToOleDate(QDate(y, mo, d), QTime(h, mi));
}

struct Case {
    int Code;
    int32_t D1;
    int32_t D2;
    bool IsLink;
    const char* First;
    const char* Second;
};

// GoogleTest makes a new fixture for each test, so a changed map or FailArtists does not reach the
// next one.
class DescribeTestedItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reference 500 is a play in every history table, each at its own time.
        lookups.Plays[{PlayHistoryTable::SongHistory, 500}] = At(2026, 12, 19, 14, 5);
        lookups.Plays[{PlayHistoryTable::SongTitleHistory, 500}] = At(2026, 12, 18, 7, 30);
        lookups.Plays[{PlayHistoryTable::ArtistHistory, 500}] = At(2026, 12, 17, 23, 59);
        lookups.Plays[{PlayHistoryTable::ArtistGroupHistory, 500}] = At(2026, 12, 16, 0, 0);
        lookups.Plays[{PlayHistoryTable::LinkHistory, 500}] = At(2026, 12, 14, 9, 1);
    }

    FakeLookups lookups;
};

// The play times above in the play-time format (English (United Kingdom) short dates).
constexpr const char* kSongPlay = "Sat 19/12/2026 14:05";
constexpr const char* kTitlePlay = "Fri 18/12/2026 07:30";
constexpr const char* kArtistPlay = "Thu 17/12/2026 23:59";
constexpr const char* kGroupPlay = "Wed 16/12/2026 00:00";
constexpr const char* kLinkPlay = "Mon 14/12/2026 09:01";

TEST_F(DescribeTestedItemTest, DescribesEachKindOfBrokenEntry)
{
    // What the second detail means depends on the code. For 1089 it picks the wording around the
    // name, 1 to 4, and the other values tried give the bare name; for 2012 to 2014 and the item
    // rules it is a play reference, and 777 has no play. The empty result needs both details to be
    // 0: {1101, 0, 7} still gives "Year 0". A characteristic number out of range empties only the
    // name, so {1089, 6, 1} gives "Item Start " with its trailing space.
    const std::vector<Case> cases = {
        // No details: no texts, whatever the code.
        {1101, 0, 0, false, "", ""},
        {2311, 0, 0, false, "", ""},
        {1081, 0, 0, false, "", ""},
        // Characteristics.
        {1081, 2, 0, false, "Mood", ""},
        {1086, 5, 500, true, "Energy", ""},
        {1088, 1, 0, false, "Tempo", ""},
        {1081, 6, 0, false, "", ""},
        {1088, -1, 3, false, "", ""},
        {1089, 2, 1, false, "Item Start Mood", ""},
        {1089, 2, 2, false, "Item End Mood", ""},
        {1089, 2, 3, false, "Not reached Min Mood in a row", ""},
        {1089, 4, 4, false, "Would exceed max Texture in a row", ""},
        {1089, 2, 9, false, "Mood", ""},
        {1089, 3, 0, false, "Era", ""},
        {1089, 6, 1, false, "Item Start ", ""},
        {1089, 0, 4, false, "Would exceed max  in a row", ""},
        // Year.
        {1101, 1967, 0, false, "Year 1967", ""},
        {1101, 0, 7, false, "Year 0", ""},
        {1101, -5, 0, false, "Year -5", ""},
        // Drivetime protection: the play of a song in SongHistory, of a link in LinkHistory.
        {2012, 1, 500, false, "Previous Play", kSongPlay},
        {2013, 2, 500, false, "Next Play", kSongPlay},
        {2014, 3, 500, false, "", kSongPlay},
        {2013, 1, 500, true, "Previous Play", kLinkPlay},
        {2012, 2, 0, false, "Next Play", ""},
        {2014, 1, 777, false, "Previous Play", ""},
        // Item rules of each subject.
        {2111, 0, 500, false, "", kSongPlay},
        {2126, 9, 500, false, "", kSongPlay},
        {2112, 5, 0, false, "", ""},
        {2112, 5, 777, false, "", ""},
        {2211, 0, 500, false, "", kTitlePlay},
        {2226, 0, 500, false, "", kTitlePlay},
        {2311, 12, 500, false, "The Quarrymen", kArtistPlay},
        {2326, 13, 0, false, "Nico", ""},
        {2315, 99, 500, false, "<Missing Artist (99)>", kArtistPlay},
        {2411, 4, 500, false, "Beat groups", kGroupPlay},
        {2421, 8, 0, false, "<Missing Artist Group (8)>", ""},
        {2911, 0, 500, true, "", kLinkPlay},
        {2926, 0, 500, true, "", kLinkPlay},
        {2916, 3, 500, true, "", kLinkPlay},
        // Codes that have no texts.
        {2117, 1, 500, false, "", ""},
        {2120, 1, 500, false, "", ""},
        {2001, 1, 500, false, "", ""},
        {1011, 1, 500, false, "", ""},
        {2511, 1, 500, false, "", ""},
        {0, 1, 500, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Code << " " << c.D1 << " " << c.D2 << (c.IsLink ? " link" : " song"));
        // Both texts start with old content, so a case that expects an empty text passes only when
        // the call clears them.
        QString first = QStringLiteral("stale");
        QString second = QStringLiteral("stale");
        const QString result =
            DescribeTestedItem(static_cast<RuleCode>(c.Code), c.D1, c.D2, c.IsLink, first, second, lookups);
        EXPECT_EQ(result, QString::fromUtf8(c.First));
        EXPECT_EQ(first, QString::fromUtf8(c.First));
        EXPECT_EQ(second, QString::fromUtf8(c.Second));
    }
}

TEST_F(DescribeTestedItemTest, LooksUpNothingWithoutDetailsOrReference)
{
    QString first;
    QString second;
    DescribeTestedItem(2112, 5, 0, false, first, second, lookups);
    DescribeTestedItem(2311, 0, 0, false, first, second, lookups);
    DescribeTestedItem(1081, 0, 0, false, first, second, lookups);
    // The details are not both 0 here, so it is the negative reference alone that must stop the
    // play lookup.
    DescribeTestedItem(2911, 0, -3, true, first, second, lookups);
    EXPECT_TRUE(lookups.PlayLookups.empty());
    EXPECT_EQ(lookups.CharacteristicLookups, 0);
}

TEST_F(DescribeTestedItemTest, AFailedLookupLeavesItsTextAndRunsTheNext)
{
    lookups.FailArtists = true;
    QString first;
    QString second;
    EXPECT_EQ(DescribeTestedItem(2311, 12, 500, false, first, second, lookups), QString());
    EXPECT_EQ(first, QString());
    EXPECT_EQ(second, QString::fromUtf8(kArtistPlay));
    EXPECT_EQ(vbrt::Err().Number, 0) << "a skipped statement is not reported";

    // A play time that cannot be formatted leaves the second text empty.
    lookups.Plays[{PlayHistoryTable::SongHistory, 600}] = 1e12;
    EXPECT_EQ(DescribeTestedItem(2013, 2, 600, false, first, second, lookups), QStringLiteral("Next Play"));
    EXPECT_EQ(second, QString());
    // NaN compares false with every limit, so it can pass a range check that stops 1e12 and needs
    // its own case.
    lookups.Plays[{PlayHistoryTable::SongHistory, 601}] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(DescribeTestedItem(2111, 0, 601, false, first, second, lookups), QString());
    EXPECT_EQ(second, QString());
}

TEST_F(DescribeTestedItemTest, WithoutAnOpenDatabaseOnlyTheTextsNeedingNoLookupAreMade)
{
    QString first;
    QString second;
    EXPECT_EQ(DescribeTestedItem(1101, 1984, 0, false, first, second), QStringLiteral("Year 1984"));
    EXPECT_EQ(DescribeTestedItem(2311, 12, 500, false, first, second), QString());
    EXPECT_EQ(second, QString());
    // The name is empty here, which leaves the two spaces that stood around it.
    EXPECT_EQ(DescribeTestedItem(1089, 2, 3, false, first, second), QStringLiteral("Not reached Min  in a row"));
    EXPECT_EQ(DescribeTestedItem(2012, 1, 500, false, first, second), QStringLiteral("Previous Play"));
    EXPECT_EQ(second, QString());

    // This changes the source for calls without a lookups argument, so the calls above have to
    // come first.
    SetRuleTextLookups(std::make_shared<FakeLookups>());
    EXPECT_EQ(DescribeTestedItem(2311, 12, 0, false, first, second), QStringLiteral("The Quarrymen"));
}

TEST_F(DescribeTestedItemTest, ReadsTheEntryAtAListsPosition)
{
    TestedItemBrokenEntries entries{};
    entries[0][0] = {1101, 1971, 0};
    entries[1][31] = {2311, 13, 500};
    QString first;
    QString second;
    // Lists count from 0 but positions from 1: list 1, position 32 reads entries[1][31].
    EXPECT_EQ(DescribeTestedItem(entries, false, 0, 1, first, second, lookups), QStringLiteral("Year 1971"));
    EXPECT_EQ(DescribeTestedItem(entries, false, 1, 32, first, second, lookups), QStringLiteral("Nico"));
    EXPECT_EQ(second, QString::fromUtf8(kArtistPlay));
    EXPECT_EQ(DescribeTestedItem(entries, false, 1, 1, first, second, lookups), QString());

    // Each pair is just outside lists 0 to 1 or positions 1 to 32; {0, 0} is the position below
    // the first.
    for (const auto& [list, position] : {std::pair<int16_t, int16_t>{2, 1}, {-1, 1}, {0, 0}, {1, 33}}) {
        first = QStringLiteral("stale");
        try {
            DescribeTestedItem(entries, false, list, position, first, second, lookups);
            ADD_FAILURE() << "no error for list " << list << " position " << position;
        } catch (const vbrt::VbError& e) {
            EXPECT_EQ(e.number(), 9);
        }
        // The text is emptied before the error is raised, so a caller that catches it sees no old
        // text.
        EXPECT_EQ(first, QString());
    }
}

} // namespace
