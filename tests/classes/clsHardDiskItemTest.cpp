/*
 * Checks the hard disk item as a plain value: its defaults, its numbered members, the lengths and
 * text worked out from its fields, and copying and comparing. Numbered members are reached through
 * getters and setters that count from 1, while most other fields are set directly. The comparison
 * tests start from one filled item, change a single thing in a copy and ask IsSame, whose second
 * argument decides whether the last plays count.
 */
#include "classes/clsHardDiskItem.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

TEST(clsHardDiskItem, NewItemHasNoLoopAndEverythingElseEmpty)
{
    const clsHardDiskItem item;
    // The loop markers start at -1 while the other markers checked here start at 0, so an item
    // without a loop differs from one whose loop starts at 0.
    EXPECT_EQ(item.LoopStart, -1.0f);
    EXPECT_EQ(item.LoopEnd, -1.0f);
    EXPECT_EQ(item.TotalLength, 0.0f);
    EXPECT_EQ(item.AudioStart, 0.0f);
    EXPECT_EQ(item.LoopNumberLoops, 0);
    EXPECT_EQ(static_cast<int32_t>(item.ItemType), 0);
    EXPECT_EQ(item.EndType, cheNonSpecific);
    EXPECT_FALSE(item.FullInfo);
    EXPECT_TRUE(item.Reference.isEmpty());
    for (int16_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(item.LastPlay(i), 0.0);
        EXPECT_EQ(item.LastPlayLocation(i), 0);
    }
    EXPECT_TRUE(item.ArtistName(1).isEmpty());
    EXPECT_TRUE(item.Description(4).isEmpty());
}

// Each indexed member keeps its own fixed range; reads outside it give the empty value and
// writes outside it change nothing (no neighbouring element, no crash).
TEST(clsHardDiskItem, IndexedMembersKeepTheirRanges)
{
    clsHardDiskItem item;
    // Runs past both ends of each range, and each value carries its index, so a write that landed
    // in a neighbouring slot would show. At index 4 the artist is ignored, while the description
    // "D4", the last play 45004 and the location 14 are kept.
    for (int16_t i = -1; i <= 6; ++i) {
        item.SetArtistName(i, QStringLiteral("A%1").arg(i));
        item.SetDescription(i, QStringLiteral("D%1").arg(i));
        item.SetLastPlay(i, 45000 + i);
        item.SetLastPlayLocation(i, static_cast<int16_t>(10 + i));
    }
    for (int16_t i = -1; i <= 6; ++i) {
        const bool artist = i >= 1 && i <= 3;
        const bool line = i >= 1 && i <= 4;
        const bool play = i >= 1 && i <= 5;
        EXPECT_EQ(item.ArtistName(i), artist ? QStringLiteral("A%1").arg(i) : QString()) << i;
        EXPECT_EQ(item.Description(i), line ? QStringLiteral("D%1").arg(i) : QString()) << i;
        EXPECT_EQ(item.LastPlay(i), play ? 45000.0 + i : 0.0) << i;
        EXPECT_EQ(item.LastPlayLocation(i), play ? 10 + i : 0) << i;
    }
    // The extremes of the index type must also count as out of range.
    EXPECT_TRUE(item.ArtistName(INT16_MIN).isEmpty());
    EXPECT_TRUE(item.Description(INT16_MAX).isEmpty());
}

TEST(clsHardDiskItem, DerivedLengthsFollowTheMarkers)
{
    clsHardDiskItem item;
    item.AudioStart = 1.5f;
    item.AudioEnd = 181.25f;
    item.IntroStart = 2.0f;
    item.IntroEnd = 14.5f;
    item.HookStart = 60.0f;
    item.HookEnd = 52.0f;
    EXPECT_FLOAT_EQ(item.AudioLength(), 179.75f);
    EXPECT_FLOAT_EQ(item.IntroLength(), 12.5f);
    // The end lies before the start here, 52 - 60 = -8: the length is a plain difference and is
    // not cut off at zero.
    EXPECT_FLOAT_EQ(item.HookLength(), -8.0f);
    // Only the end marker changes, and the length follows as 200 - 1.5 = 198.5, so it is worked
    // out on each call and not stored.
    item.AudioEnd = 200.0f;
    EXPECT_FLOAT_EQ(item.AudioLength(), 198.5f);
}

TEST(clsHardDiskItem, FullDescriptionCases)
{
    struct Case {
        const char* name;
        QString title;
        QStringList artists;      // 1 to 3
        QStringList descriptions; // 1 to 4
        QString expected;
    };
    const Case cases[] = {
        {"all empty", "", {}, {}, ""},
        {"title and artists", "Morning", {"Band", "", "  Two  "}, {}, "Morning Band Two"},
        {"blank title takes the lines", "", {"Band"}, {"Station ID", "", "Jingle 3", ""}, "Station ID Jingle 3"},
        {"title of blanks takes the lines", "   ", {}, {"A", "", "B", ""}, "A B"},
        {"blank first line takes the artists", "", {"Band", "Two"}, {" ", "Line 2"}, "Band Two"},
        {"a title wins over the lines", " Song ", {"Artist"}, {"Line 1"}, "Song Artist"},
        {"inner blanks stay", "Two  Words", {}, {}, "Two  Words"},
        {"tabs are not trimmed", "\tTab", {}, {}, "\tTab"},
    };
    for (const Case& c : cases) {
        // A new item for each case, so slots that a shorter list does not fill are empty and not
        // left over from the case before.
        clsHardDiskItem item;
        item.ItemTitle = c.title;
        // List positions count from 0 and item slots from 1, hence the + 1.
        for (int i = 0; i < c.artists.size(); ++i)
            item.SetArtistName(static_cast<int16_t>(i + 1), c.artists[i]);
        for (int i = 0; i < c.descriptions.size(); ++i)
            item.SetDescription(static_cast<int16_t>(i + 1), c.descriptions[i]);
        EXPECT_EQ(item.FullDescription(), c.expected) << c.name;
    }
}

// A filled item with every field set, so that each field's own change can be seen by IsSame.
static clsHardDiskItem FilledItem()
{
    clsHardDiskItem item;
    item.Reference = "1001";
    item.ItemType = hitSong;
    item.FullInfo = true;
    item.ItemTitle = "Morning";
    item.OtherInformation = "Other";
    item.SetArtistName(1, "Band");
    // Slot 2 stays empty between two filled ones, so a later change to it must be noticed on its
    // own.
    item.SetArtistName(3, "Two");
    item.SetDescription(2, "Line");
    item.SetLastPlay(2, 45000.5);
    item.SetLastPlayLocation(2, 3);
    item.Year = 1999;
    item.Notes = "Notes";
    item.CopyrightComposer = "Composer";
    item.CopyrightMusicDuration = 180.5f;
    item.AirEndDate = 46000;
    item.AudioFileName = "/audio/1001.wav";
    item.AudioEnd = 181.25f;
    item.LoopPlayToEnd = true;
    item.HookEndHW = 1024 + 7;
    item.TextColour = 0x0000FF;
    item.CommandName = "CMD";
    item.LastModifiedTime = 3600.0f;
    return item;
}

TEST(clsHardDiskItem, CopiesAreIndependentAndTheSame)
{
    const clsHardDiskItem original = FilledItem();
    clsHardDiskItem copy = original;
    EXPECT_TRUE(copy.IsSame(original, true));
    // Changes a numbered member, a last play and a plain field, because a copy that shared its
    // inner storage would alter the original as well.
    copy.SetArtistName(1, "Other Band");
    copy.SetLastPlay(2, 1.0);
    copy.ItemTitle = "Evening";
    EXPECT_EQ(original.ArtistName(1), "Band");
    EXPECT_EQ(original.LastPlay(2), 45000.5);
    EXPECT_EQ(original.ItemTitle, "Morning");
    EXPECT_FALSE(copy.IsSame(original, false));
}

TEST(clsHardDiskItem, IsSameComparesEveryStoredField)
{
    EXPECT_TRUE(clsHardDiskItem().IsSame(clsHardDiskItem(), true));

    struct Change {
        const char* name;
        std::function<void(clsHardDiskItem&)> apply;
    };
    // Each entry changes one field to a value the filled item does not have. The two title entries
    // show that the comparison is exact: neither letter case nor a trailing blank is ignored.
    const Change changes[] = {
        {"Reference", [](clsHardDiskItem& i) { i.Reference = "1002"; }},
        {"ItemType", [](clsHardDiskItem& i) { i.ItemType = hitLink; }},
        {"FullInfo", [](clsHardDiskItem& i) { i.FullInfo = false; }},
        {"title case", [](clsHardDiskItem& i) { i.ItemTitle = "morning"; }},
        {"title trailing blank", [](clsHardDiskItem& i) { i.ItemTitle = "Morning "; }},
        {"OtherInformation", [](clsHardDiskItem& i) { i.OtherInformation.clear(); }},
        {"ArtistName 2", [](clsHardDiskItem& i) { i.SetArtistName(2, "X"); }},
        {"Description 4", [](clsHardDiskItem& i) { i.SetDescription(4, "X"); }},
        {"Year", [](clsHardDiskItem& i) { i.Year = 2000; }},
        {"NotesRTF", [](clsHardDiskItem& i) { i.NotesRTF = "{\\rtf1}"; }},
        {"DABNotesRTF", [](clsHardDiskItem& i) { i.DABNotesRTF = "x"; }},
        {"OnlineStoreReference", [](clsHardDiskItem& i) { i.OnlineStoreReference = "x"; }},
        {"EndType", [](clsHardDiskItem& i) { i.EndType = cheFades; }},
        {"CopyrightCode", [](clsHardDiskItem& i) { i.CopyrightCode = "x"; }},
        {"CopyrightTotalDuration", [](clsHardDiskItem& i) { i.CopyrightTotalDuration = 1; }},
        {"CreatedTime", [](clsHardDiskItem& i) { i.CreatedTime = 1; }},
        {"AirEndDate", [](clsHardDiskItem& i) { i.AirEndDate = 46001; }},
        {"PictureCount", [](clsHardDiskItem& i) { i.PictureCount = 1; }},
        {"TotalLength", [](clsHardDiskItem& i) { i.TotalLength = -1; }},
        {"Extro", [](clsHardDiskItem& i) { i.Extro = 170; }},
        {"LoopEnd", [](clsHardDiskItem& i) { i.LoopEnd = 5; }},
        {"LoopNumberLoops", [](clsHardDiskItem& i) { i.LoopNumberLoops = 2; }},
        {"LoopPlayToEnd", [](clsHardDiskItem& i) { i.LoopPlayToEnd = false; }},
        {"IntroStartHW", [](clsHardDiskItem& i) { i.IntroStartHW = 1; }},
        {"BackColour", [](clsHardDiskItem& i) { i.BackColour = 1; }},
        {"FileType", [](clsHardDiskItem& i) { i.FileType = 2; }},
        {"ContentTypeNumber", [](clsHardDiskItem& i) { i.ContentTypeNumber = 255; }},
        {"CategoryNumber", [](clsHardDiskItem& i) { i.CategoryNumber = 1; }},
        {"CommandName", [](clsHardDiskItem& i) { i.CommandName = "cmd"; }},
        {"LastModifiedDate", [](clsHardDiskItem& i) { i.LastModifiedDate = 1; }},
        {"LastModifiedTime", [](clsHardDiskItem& i) { i.LastModifiedTime = 3600.5f; }},
    };
    const clsHardDiskItem original = FilledItem();
    for (const Change& c : changes) {
        // Copied afresh for each entry, so that a difference comes from this change and not from
        // an earlier one.
        clsHardDiskItem changed = original;
        c.apply(changed);
        EXPECT_FALSE(changed.IsSame(original, false)) << c.name;
        // Asked the other way round and with last plays included: the answer must depend neither
        // on which item is asked nor on that argument.
        EXPECT_FALSE(original.IsSame(changed, true)) << c.name;
    }
}

TEST(clsHardDiskItem, LastPlaysCountOnlyWhenAsked)
{
    const clsHardDiskItem original = FilledItem();
    // The two lambdas have different types, so each is wrapped in the same function type to fit in
    // one list. One changes the time in slot 2, the other the location in slot 5, since either
    // must count by itself.
    for (const auto& apply :
         {std::function<void(clsHardDiskItem&)>([](clsHardDiskItem& i) { i.SetLastPlay(2, 45001.0); }),
          std::function<void(clsHardDiskItem&)>([](clsHardDiskItem& i) { i.SetLastPlayLocation(5, 1); })}) {
        clsHardDiskItem changed = original;
        apply(changed);
        // With last plays left out the items still count as the same. The next line asks with them
        // included, and the same change then makes them differ.
        EXPECT_TRUE(changed.IsSame(original, false));
        EXPECT_FALSE(changed.IsSame(original, true));
    }
}
