// The song category pass order window: the list from the stored order, the moves, and what OK
// and Cancel write.

#include "StationSupport.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/scheduling/frmPassOrder.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace {

// In a stored order a category is one character, its number less one, written as a digit that runs
// from 0 to 9 and then from A to V. '0' is category 1, 'A' is category 11 and 'V' is category 32,
// so this string is plain number order.
const QString kAll = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUV");

// Opens a station for the test and puts a recording history into the program state, so that both
// traces of OK can be checked: the stored setting and the history entry. Category names and the
// stored order have to be in place before a frmPassOrder is built, because the list is already
// filled when its constructor returns.
class PassOrderTest : public daylogtest::OpenStationTest {
protected:
    void SetUp() override
    {
        OpenStationTest::SetUp();
        history = std::make_shared<RecordingActivityHistory>();
        State().DirectoryHistory = history;
    }
    void TearDown() override
    {
        // The program state gives up its share of the history before the station closes; the
        // fixture's own pointer still holds the entries.
        State().DirectoryHistory.reset();
        OpenStationTest::TearDown();
    }
    // Names categories 1 to 32 "Cat 1" ... except those given (an empty name leaves it unnamed).
    void nameCategories(const std::map<int, QString>& names = {})
    {
        // The old rows go first, or a category meant to be unnamed would keep its earlier name. A
        // name of blanks is not empty, so it does get a row.
        Db().SVDatabase->Execute("DELETE FROM SongCategories");
        for (int c = 1; c <= 32; ++c) {
            const auto found = names.find(c);
            const QString name = found == names.end() ? QStringLiteral("Cat %1").arg(c) : found->second;
            if (!name.isEmpty())
                Db().SVDatabase->Execute("INSERT INTO SongCategories (ItemNumber, Description) VALUES (?, ?)",
                                         {c, name});
        }
    }
    void storeOrder(const QString& order)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so the test would
        // run on with the previous order.
        ASSERT_EQ(
            DAO_DatabaseFunctions::SaveDatabaseSetting(Db().tbSVSettings, frmPassOrder::SettingName(), order, "", true),
            0);
    }
    QString storedOrder()
    {
        // The default text tells a setting that was never written from one that holds an order,
        // which the Cancel test relies on.
        return DAO_DatabaseFunctions::GetDatabaseSetting(Db().tbSVSettings, frmPassOrder::SettingName(), "<none>")
            .toString();
    }
    static std::vector<int> listed(const frmPassOrder& window)
    {
        // Reads the category number kept with the row, not its text, so the result does not depend
        // on how the categories are named.
        std::vector<int> categories;
        categories.reserve(size_t(window.listSongCategoryPassOrder->count()));
        for (int row = 0; row < window.listSongCategoryPassOrder->count(); ++row)
            categories.push_back(window.listSongCategoryPassOrder->item(row)->data(Qt::UserRole).toInt());
        return categories;
    }
    // The categories given, then the other categories of 1 to 32 in number order.
    static std::vector<int> firstThenRest(std::vector<int> first)
    {
        // Repeats in the given part are kept and their number is left out of the rest: {4, 4}
        // gives 4, 4, 1, 2, 3, 5 and so on, 33 entries in all.
        std::vector<int> order = first;
        for (int c = 1; c <= 32; ++c)
            if (std::find(first.begin(), first.end(), c) == first.end())
                order.push_back(c);
        return order;
    }
    std::shared_ptr<RecordingActivityHistory> history;
};

} // namespace

TEST_F(PassOrderTest, StoredOrderGivesTheListAndOkWritesEveryDigit)
{
    // Traced for "5": the digit 5 is category 6, which heads the list; categories 1 to 5 and 7 to
    // 32 follow, and OK writes "5", "01234", "6789" and then the letters.
    const struct {
        const char* stored;
        std::vector<int> listed;
        const char* written;
    } cases[] = {
        {"", firstThenRest({}), "0123456789ABCDEFGHIJKLMNOPQRSTUV"},
        {"5", firstThenRest({6}), "5012346789ABCDEFGHIJKLMNOPQRSTUV"},
        {"BA0123456789CDEFGHIJKLMNOPQRSTUV", firstThenRest({12, 11}), "BA0123456789CDEFGHIJKLMNOPQRSTUV"},
        {"ba", firstThenRest({12, 11}), "BA0123456789CDEFGHIJKLMNOPQRSTUV"}, // lower case reads as upper
        {"   ", firstThenRest({}), "0123456789ABCDEFGHIJKLMNOPQRSTUV"},      // blanks: no digit
        {"WXYZ", firstThenRest({}), "0123456789ABCDEFGHIJKLMNOPQRSTUV"},     // beyond V: no category
        {"1*", firstThenRest({2, 1}), "1023456789ABCDEFGHIJKLMNOPQRSTUV"},   // '*' reads as category 1
        {"33", firstThenRest({4, 4}), "33012456789ABCDEFGHIJKLMNOPQRSTUV"},  // a repeated digit stays twice
        // Only the first 32 characters count.
        {"0123456789ABCDEFGHIJKLMNOPQRSTUVV", firstThenRest({}), "0123456789ABCDEFGHIJKLMNOPQRSTUV"},
    };
    nameCategories();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Stored before the window is built, so the list below comes from this case and not from
        // what the previous OK wrote.
        storeOrder(QString::fromLatin1(c.stored));
        frmPassOrder window;
        EXPECT_EQ(listed(window), c.listed);
        EXPECT_EQ(window.listSongCategoryPassOrder->currentRow(), 0);
        EXPECT_EQ(window.listSongCategoryPassOrder->item(0)->text(), QStringLiteral("Cat %1").arg(c.listed[0]));
        window.cmdOK_Click();
        EXPECT_EQ(storedOrder(), QString::fromLatin1(c.written));
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
}

TEST_F(PassOrderTest, CategoriesWithoutANameAreNotListedAndGoLast)
{
    // Category 7 has no name, category 3 only blanks.
    nameCategories({{7, ""}, {3, "   "}});
    // The digits 6 and 0 name categories 7 and 1. Category 7 has no name and is passed over, so
    // category 1 heads the list.
    storeOrder("60");
    {
        frmPassOrder window;
        std::vector<int> expected = {1, 2};
        for (int c = 4; c <= 32; ++c)
            if (c != 7)
                expected.push_back(c);
        EXPECT_EQ(listed(window), expected);
        window.cmdOK_Click();
        // The listed categories come first, then the unlisted ones in number order: '2' for
        // category 3 and '6' for category 7. They are still written, so the text keeps its 32
        // digits.
        EXPECT_EQ(storedOrder(), "01345789ABCDEFGHIJKLMNOPQRSTUV26");
    }
    // Without a stored order, a name of blanks is listed; the unnamed one is not.
    storeOrder("");
    frmPassOrder window;
    std::vector<int> expected;
    for (int c = 1; c <= 32; ++c)
        if (c != 7)
            expected.push_back(c);
    EXPECT_EQ(listed(window), expected);
    window.cmdOK_Click();
    EXPECT_EQ(storedOrder(), "012345789ABCDEFGHIJKLMNOPQRSTUV6");
}

TEST_F(PassOrderTest, MovesFollowTheSelectionAndCancelWritesNothing)
{
    nameCategories();
    frmPassOrder window;
    window.show();
    EXPECT_FALSE(window.cmdMoveUpPassOrder->isEnabled());
    EXPECT_TRUE(window.cmdMoveDownPassOrder->isEnabled());
    // The selection moves with the entry, so category 1 is now selected in row 1 and can go either
    // way.
    QTest::mouseClick(window.cmdMoveDownPassOrder, Qt::LeftButton);
    EXPECT_EQ(listed(window), firstThenRest({2, 1}));
    EXPECT_EQ(window.listSongCategoryPassOrder->currentRow(), 1);
    EXPECT_EQ(window.listSongCategoryPassOrder->item(1)->text(), "Cat 1");
    EXPECT_TRUE(window.cmdMoveUpPassOrder->isEnabled());
    EXPECT_TRUE(window.cmdMoveDownPassOrder->isEnabled());

    window.listSongCategoryPassOrder->setCurrentRow(31);
    EXPECT_FALSE(window.cmdMoveDownPassOrder->isEnabled());
    QTest::mouseClick(window.cmdMoveUpPassOrder, Qt::LeftButton);
    EXPECT_EQ(window.listSongCategoryPassOrder->currentRow(), 30);
    EXPECT_EQ(window.listSongCategoryPassOrder->item(30)->data(Qt::UserRole).toInt(), 32);
    // Categories 31 and 32 have changed places at the end, hence "VU", and the earlier swap of 1
    // and 2 shows as "10" at the start.
    EXPECT_EQ(window.PassOrderText(), "1023456789ABCDEFGHIJKLMNOPQRSTVU");

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    // The default comes back, so neither the moves nor Escape stored anything.
    EXPECT_EQ(storedOrder(), "<none>");
    EXPECT_TRUE(history->Entries.empty());
}

TEST_F(PassOrderTest, OkRecordsTheChangeEvenWhenTheOrderStaysTheSame)
{
    nameCategories();
    storeOrder(kAll);
    frmPassOrder window;
    QTest::mouseClick(window.cmdOK, Qt::LeftButton);
    EXPECT_EQ(storedOrder(), kAll);
    ASSERT_EQ(history->Entries.size(), 1u);
    const ActivityHistoryEntry& entry = history->Entries[0];
    EXPECT_EQ(entry.ApplicationCode, 64);
    EXPECT_EQ(entry.ActionCode, 11);
    EXPECT_EQ(entry.ActionText, "Sonavel Settings Changed");
    EXPECT_EQ(entry.Notes, "Category Pass Order");
    EXPECT_EQ(entry.Result, 1);
}

TEST_F(PassOrderTest, SingleEntryCannotMoveAndUnattendedRunAnswersCancel)
{
    nameCategories();
    // Leaves one listed category, whose row is the first and the last at once, so both move
    // buttons have to be off.
    Db().SVDatabase->Execute("DELETE FROM SongCategories WHERE ItemNumber <> 9");
    frmPassOrder window;
    EXPECT_EQ(listed(window), std::vector<int>{9});
    EXPECT_FALSE(window.cmdMoveUpPassOrder->isEnabled());
    EXPECT_FALSE(window.cmdMoveDownPassOrder->isEnabled());
    window.cmdOK_Click();
    // Category 9 is the digit 8; the 31 categories that have no row follow it in number order.
    EXPECT_EQ(storedOrder(), "8012345679ABCDEFGHIJKLMNOPQRSTUV");

    // Set before exec, which then returns Rejected with nobody there to close the window.
    ui::SetUnattended(true);
    frmPassOrder unattended;
    EXPECT_EQ(unattended.exec(), QDialog::Rejected);
    ui::SetUnattended(false);
    // The one entry is from the OK above; the unattended window added none.
    EXPECT_EQ(history->Entries.size(), 1u);
}
