// The audio browser's walk over the references of the test adapter: the list range, grid pages
// forward and backward, the show-all state, stopping, closing and failing reads.

#include "app/audio/AudioBrowserWalk.h"

#include "tests/support/adapter/TestPlayoutSystem.h"

#include <gtest/gtest.h>

using namespace audiobrowser;

namespace {

// Members are built in the order they stand, so cls must come before system, which is constructed
// from it. The hooks capture this, so a rig has to stay where it was built: the hooks of a copy
// would still read and fill the first rig's progress.
struct WalkRig {
    std::shared_ptr<TestPlayoutSystemClass> cls = std::make_shared<TestPlayoutSystemClass>();
    TestPlayoutSystem system{cls};
    FilterSettings settings;
    WalkHooks hooks;
    QStringList progress;
    int32_t stopAfter = -1;
    int32_t closeAfter = -1;

    // References 1 to highest; the given ones hold items titled "Item n".
    WalkRig(int32_t highest, std::initializer_list<int32_t> used)
    {
        cls->HighestReference = highest;
        for (int32_t n : used) {
            clsHardDiskItem item;
            item.SetDescription(1, QStringLiteral("Item %1").arg(n));
            item.AudioEnd = static_cast<float>(n);
            item.TotalLength = static_cast<float>(n);
            item.ContentTypeNumber = 1;
            cls->Items[n] = item;
        }
        // Status and percent are joined into one text, so a single comparison checks both. The
        // number of entries also drives the two hooks below, which count progress reports and not
        // references.
        hooks.Progress = [this](const QString& status, int32_t percent) {
            progress << status + QStringLiteral("|") + QString::number(percent);
        };
        // With stopAfter at 2 this turns true once a third progress entry exists. The default of
        // -1 keeps it false for the whole walk.
        hooks.StopRequested = [this]() { return stopAfter >= 0 && progress.size() > stopAfter; };
        hooks.Closing = [this]() { return closeAfter >= 0 && progress.size() > closeAfter; };
        hooks.ContentTypeName = [](int32_t n) { return n == 1 ? QStringLiteral("Music") : QString(); };
    }

    WalkOutcome Run(const WalkRequest& request)
    {
        // The flags are read when the walk starts and not when the rig is built, so a test can
        // change cls->AudioFlags or settings in between.
        AudioBrowserWalk walk(system, cls->AudioFlags, settings, ItemTestContext{}, hooks);
        return walk.Run(request);
    }
};

// Flattens either layout into one list that a test can compare. A cell without a reference becomes
// "-", and a cell with a reference but a null Item gets an "e" after it, so "6" also proves that
// the cell carries an item.
QStringList References(const WalkOutcome& outcome)
{
    QStringList refs;
    for (const WalkRow& row : outcome.Rows)
        refs << row.CartNo;
    for (const WalkCell& cell : outcome.Cells)
        refs << (cell.Reference.isEmpty() ? QStringLiteral("-") : cell.Reference + (cell.Item ? "" : "e"));
    return refs;
}

WalkRequest List(const QString& start, const QString& end)
{
    WalkRequest request;
    request.Layout = WalkLayout::List;
    request.RangeStart = start;
    request.RangeEnd = end;
    return request;
}

WalkRequest Grid(const QString& jump, int32_t perPage, bool backwards = false)
{
    WalkRequest request;
    request.Layout = WalkLayout::Grid;
    request.JumpText = jump;
    request.ItemsPerPage = perPage;
    request.DisplayBackwards = backwards;
    return request;
}

} // namespace

TEST(AudioBrowserWalk, ListRowsOfTheRange)
{
    WalkRig rig(50, {3, 7, 12, 40});
    // Both ends of the range count: 5 to 20 makes the 16 visited references checked below, while 3
    // and 40 fall outside. The single progress entry shows 6 percent, which fits one reference of
    // 16 (6.25).
    const WalkOutcome outcome = rig.Run(List(QStringLiteral("5"), QStringLiteral("20")));
    EXPECT_EQ(outcome.End, WalkEnd::Completed);
    EXPECT_EQ(References(outcome), (QStringList{"7", "12"}));
    ASSERT_EQ(outcome.Rows.size(), 2U);
    const WalkRow& row = outcome.Rows.front();
    EXPECT_EQ(row.Key, QStringLiteral("c7"));
    EXPECT_EQ(row.Text, QStringLiteral("000007"));
    EXPECT_EQ(row.Line1, QStringLiteral("Item 7"));
    EXPECT_EQ(row.ContentType, QStringLiteral("Music"));
    EXPECT_EQ(outcome.FirstDisplayedReference, QStringLiteral("7"));
    EXPECT_EQ(outcome.LastDisplayedReference, QStringLiteral("12"));
    EXPECT_EQ(outcome.Visited, 16);
    ASSERT_EQ(rig.progress.size(), 1);
    EXPECT_EQ(rig.progress.front(), QStringLiteral("Scanning H/Disk 5|6"));
    EXPECT_EQ(ListCaption(2), QStringLiteral("Audio Browser: 2 carts found"));
    EXPECT_EQ(ListCaption(1), QStringLiteral("Audio Browser: 1 cart found"));
}

TEST(AudioBrowserWalk, RangeTextsAreSettledBeforeTheWalk)
{
    const struct {
        const char* name;
        QString start;
        QString end;
        WalkEnd result;
        QString settledStart;
        // The range texts come back in the outcome: values that cannot be used turn into the
        // limits 1 and 50, while a reversed range is returned as typed, together with the error.
        QString settledEnd;
    } cases[] = {
        {"end before start", "20", "5", WalkEnd::RangeError, "20", "5"},
        {"no references", "abc", "", WalkEnd::Completed, "1", "50"},
        {"beyond the last", "0", "999", WalkEnd::Completed, "1", "50"},
    };
    for (const auto& c : cases) {
        WalkRig rig(50, {3});
        const WalkOutcome outcome = rig.Run(List(c.start, c.end));
        EXPECT_EQ(outcome.End, c.result) << c.name;
        EXPECT_EQ(outcome.RangeStart, c.settledStart) << c.name;
        EXPECT_EQ(outcome.RangeEnd, c.settledEnd) << c.name;
        if (c.result == WalkEnd::RangeError) {
            EXPECT_EQ(outcome.Error, QStringLiteral("The end of your Range is before the start!"));
            EXPECT_TRUE(outcome.Rows.empty());
            // A range error has to be found before the walk starts, so the adapter must not have
            // been asked for an item.
            EXPECT_TRUE(rig.cls->Calls.filter(QStringLiteral("GetHardDiskItem")).isEmpty());
        }
    }
}

TEST(AudioBrowserWalk, GridPagesForwardBackwardAndWithEmptyCells)
{
    const struct {
        const char* name;
        WalkRequest request;
        bool showEmpty;
        QStringList cells;
        QString jump;
    } cases[] = {
        {"forward page", Grid("4", 3), false, {"7", "12", "20"}, "4"},
        {"jump limited", Grid("900", 3), false, {"40", "-", "-"}, "40"},
        {"backward", Grid("30", 2, true), false, {"12", "20"}, "30"},
        {"backward near the start, completed forward", Grid("8", 3, true), false, {"3", "7", "12"}, "8"},
        {"show empties", Grid("6", 4), true, {"6", "7", "8", "9"}, "6"},
    };
    for (const auto& c : cases) {
        WalkRig rig(40, {3, 7, 12, 20, 40});
        WalkRequest request = c.request;
        request.DisplayEmptyItems = c.showEmpty;
        const WalkOutcome outcome = rig.Run(request);
        EXPECT_EQ(outcome.End, WalkEnd::Completed) << c.name;
        EXPECT_EQ(References(outcome), c.cells) << c.name;
        EXPECT_EQ(outcome.JumpText, c.jump) << c.name;
        EXPECT_EQ(outcome.AllItemsDisplayed, c.showEmpty) << c.name;
    }
}

TEST(AudioBrowserWalk, AnyFilterHidesEmptyReferencesEvenWithShowAll)
{
    WalkRig rig(10, {3, 7});
    // One filter setting is enough to overrule DisplayEmptyItems. Items 3 and 7 pass it, and the
    // rest of the page of four stays without references.
    rig.settings.SetCartsMustHave(1, true);
    WalkRequest request = Grid("1", 4);
    request.DisplayEmptyItems = true;
    const WalkOutcome outcome = rig.Run(request);
    EXPECT_FALSE(outcome.AllItemsDisplayed);
    EXPECT_EQ(References(outcome), (QStringList{"3", "7", "-", "-"}));
}

TEST(AudioBrowserWalk, StopKeepsWhatWasPlacedAndClosingEndsAtOnce)
{
    WalkRig rig(400, {50, 150, 250, 350});
    // The stop takes effect from the third progress entry on, after 50 and 150 were placed;
    // closing below takes effect from the second, so just 50 is there.
    rig.stopAfter = 2;
    WalkOutcome outcome = rig.Run(List(QStringLiteral("1"), QStringLiteral("400")));
    EXPECT_EQ(outcome.End, WalkEnd::Stopped);
    EXPECT_EQ(References(outcome), (QStringList{"50", "150"}));

    WalkRig closing(400, {50, 150, 250, 350});
    closing.closeAfter = 1;
    outcome = closing.Run(List(QStringLiteral("1"), QStringLiteral("400")));
    EXPECT_EQ(outcome.End, WalkEnd::Closing);
    EXPECT_EQ(References(outcome), (QStringList{"50"}));
}

TEST(AudioBrowserWalk, AFailingReadEndsTheListingWithItsError)
{
    WalkRig rig(20, {3, 7, 12});
    // Reference 9 lies between the items 7 and 12: the rows placed before the failure are kept and
    // 12 is not reached.
    rig.cls->FailingReads.insert(9);
    const WalkOutcome outcome = rig.Run(List(QStringLiteral("1"), QStringLiteral("20")));
    EXPECT_EQ(outcome.End, WalkEnd::SystemError);
    EXPECT_EQ(outcome.ErrorNumber, 3043);
    EXPECT_FALSE(outcome.Error.isEmpty());
    EXPECT_EQ(References(outcome), (QStringList{"3", "7"}));
}

TEST(AudioBrowserWalk, WithoutNumericReferencesTheProgressIsBusyAndRangesAreIgnored)
{
    WalkRig rig(30, {3, 25});
    // Neither item lies in the range 10 to 12, so finding both proves that the range was not
    // applied. The percent of -1 stands for progress without a known end.
    rig.cls->AudioFlags &= ~afNumericReference;
    const WalkOutcome outcome = rig.Run(List(QStringLiteral("10"), QStringLiteral("12")));
    EXPECT_EQ(References(outcome), (QStringList{"3", "25"}));
    ASSERT_FALSE(rig.progress.isEmpty());
    EXPECT_EQ(rig.progress.front(), QStringLiteral("Scanning H/Disk 1 (1 read)|-1"));
}
