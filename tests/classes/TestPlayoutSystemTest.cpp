/*
 * Checks the test playout adapter against small catalogues held in a settings object. Each test
 * fills that object, builds a system on it, calls the system and then looks at the results or at
 * what the settings object recorded. References are texts holding numbers from 1 up to a highest
 * one, and a reference in range may have no item. Log calls take a start and end time plus a mask
 * with one character for each hour of the week.
 */
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <gtest/gtest.h>

// The test adapter stands in for every playout system in the tests of the program, so its
// catalogue walks and its handling of the hour mask are checked here.

namespace {

constexpr double kMonday = 44998; // Monday 13 March 2023

// References 1 to highest exist, but only the listed ones hold an item. Their positive length sets
// them apart from unused references, which read back with a negative length.
std::shared_ptr<TestPlayoutSystemClass> Catalogue(int32_t highest, std::initializer_list<int32_t> used)
{
    auto adapterClass = std::make_shared<TestPlayoutSystemClass>();
    adapterClass->HighestReference = highest;
    for (int32_t n : used) {
        clsHardDiskItem item;
        item.ItemTitle = QStringLiteral("Item %1").arg(n);
        item.TotalLength = 10;
        adapterClass->Items[n] = item;
    }
    return adapterClass;
}

} // namespace

TEST(TestPlayoutSystem, WalksEndAtTheEmptyText)
{
    TestPlayoutSystem system(Catalogue(5, {2, 4}));
    EXPECT_EQ(system.GetFirstHardDiskReference(""), "1");
    EXPECT_EQ(system.GetLastHardDiskReference(""), "5");
    EXPECT_EQ(system.GetNextHardDiskReference("5"), "");
    EXPECT_EQ(system.GetPreviousHardDiskReference("1"), "");
    // With items at 2 and 4 only, the search from 3 arrives at 4, and the one from 5 runs off the
    // end and gives the empty text.
    EXPECT_EQ(system.GetFirstUsedHardDiskReference("3"), "4");
    EXPECT_EQ(system.GetFirstUsedHardDiskReference("5"), "");
    EXPECT_EQ(system.GetFirstEmptyHardDiskReference("2"), "3");
    EXPECT_TRUE(system.IsHardDiskReferenceInRange("3", "1", "5"));
    EXPECT_FALSE(system.IsHardDiskReferenceInRange("6", "1", "5"));
    EXPECT_FALSE(system.IsHardDiskReferenceValid("x"));

    QStringList walked;
    // The walk has two stops: the empty text after the last reference, and the range check. The
    // first is tested before the reference is used for anything else.
    for (QString ref = system.GetFirstHardDiskReference("");
         !ref.isEmpty() && system.IsHardDiskReferenceInRange(ref, "1", "5"); ref = system.GetNextHardDiskReference(ref))
        walked << ref;
    EXPECT_EQ(walked, QStringList({"1", "2", "3", "4", "5"}));
}

TEST(TestPlayoutSystem, ItemsReadSaveCopyAndMove)
{
    TestPlayoutSystem system(Catalogue(5, {2}));
    // Two kinds of absence: 9 lies above the highest reference and gives no object, while 3 is in
    // range but unused and gives an item with a negative length.
    EXPECT_EQ(system.GetHardDiskItem("9", hitSong, false), nullptr);
    const auto unused = system.GetHardDiskItem("3", hitSong, false);
    ASSERT_NE(unused, nullptr);
    EXPECT_LT(unused->TotalLength, 0);

    auto item = system.GetHardDiskItem("2", hitSong, true);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ItemTitle, "Item 2");
    item->ItemTitle = "Renamed";
    bool cartChunk = false;
    EXPECT_EQ(system.SaveHardDiskItem("2", item, hitSong, false, false, cartChunk), 0);
    // Read again from the system, so this checks the stored item and not the object changed above.
    EXPECT_EQ(system.GetHardDiskItem("2", hitSong, false)->ItemTitle, "Renamed");
    EXPECT_EQ(system.SaveHardDiskItem("0", item, hitSong, false, false, cartChunk), -1);

    EXPECT_TRUE(system.CopyHardDiskItem("2", "3", false));
    // The item saved at 2 was copied to 3 and now moves on to 5. That leaves 3 unused, and the
    // item's own reference must change to 5.
    EXPECT_TRUE(system.MoveHardDiskItem("3", "5", false));
    EXPECT_LT(system.GetHardDiskItem("3", hitNonSpecific, false)->TotalLength, 0);
    EXPECT_EQ(system.GetHardDiskItem("5", hitNonSpecific, false)->ItemTitle, "Renamed");
    EXPECT_EQ(system.GetHardDiskItem("5", hitNonSpecific, false)->Reference, "5");
    EXPECT_FALSE(system.CopyHardDiskItem("1", "4", false)); // nothing at 1
    EXPECT_TRUE(system.DeleteHardDiskItem("5", false));
    // Only the item at 2 is left, and it lies before the starting point, so the search finds
    // nothing.
    EXPECT_EQ(system.GetFirstUsedHardDiskReference("3"), "");
}

// A send leaves in the mask exactly the hours it handled: selected hours it did not take are
// blanked, hours outside the selection are left as they were.
TEST(TestPlayoutSystem, SendBlanksTheSelectedHoursNotHandled)
{
    auto adapterClass = std::make_shared<TestPlayoutSystemClass>();
    // Hour 11 lies inside the selection below and must be blanked. Hour 50 lies outside it, so its
    // mark must stay although it is listed as not handled.
    adapterClass->HoursNotHandled = {11, 50};
    TestPlayoutSystem system(adapterClass);
    // 7 days of 24 hours make 168 characters, with Monday's first hour at index 0.
    QString mask(168, u'1');
    const double start = kMonday + 10.0 / 24;
    // 12 hours plus 3599 seconds is 12:59:59, so the selection covers hours 10, 11 and 12 without
    // touching 13.
    const double end = kMonday + 12.0 / 24 + 3599.0 / 86400;
    ASSERT_TRUE(system.BeginUpdate());
    EXPECT_TRUE(system.LogSendToPlayout(start, end, mask));
    system.FinishUpdate();
    QString expected(168, u'1');
    expected[11] = u' ';
    EXPECT_EQ(mask, expected);
    EXPECT_EQ(adapterClass->Calls, QStringList({"BeginUpdate", "LogSendToPlayout", "FinishUpdate"}));
    // The finishing call balances the opening one, so no update is left open.
    EXPECT_EQ(adapterClass->OpenBrackets, 0);

    // Garbage times and a short mask are handled without harm.
    QString shortMask = "11";
    EXPECT_FALSE(system.LogSendToPlayout(std::nan(""), end, shortMask));
    EXPECT_FALSE(system.LogSendToPlayout(start, 1e300, shortMask));
    // The times are valid here, but hours 10 to 12 lie past the end of a two-character mask. The
    // call succeeds, and the mask is neither changed nor lengthened.
    EXPECT_TRUE(system.GetPlayLogs(start, end, shortMask));
    EXPECT_EQ(shortMask, "11");
}

TEST(TestPlayoutSystem, WithoutTheFlagsRemovalAndPlayLogsFail)
{
    auto adapterClass = std::make_shared<TestPlayoutSystemClass>();
    adapterClass->LogFlags = lfUsesFilenames;
    adapterClass->PlayLogFlags = 0;
    TestPlayoutSystem system(adapterClass);
    QString mask(168, u'1');
    EXPECT_FALSE(system.LogRemoveFromPlayout(kMonday, kMonday + 0.5, mask));
    EXPECT_FALSE(system.GetPlayLogs(kMonday, kMonday + 0.5, mask));
    // A call that fails must leave the mask as it was, even for the hours it was asked about.
    EXPECT_EQ(mask, QString(168, u'1'));
}
