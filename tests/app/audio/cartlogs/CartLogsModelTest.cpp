// The report list's sorting: numbers by value, dates by day and time, "n/a" where its text would
// stand, texts without regard to case, stable and reordering the rows themselves.

#include "app/audio/cartlogs/CartLogsModel.h"

#include <gtest/gtest.h>

using namespace CartLogs;

namespace {

// Builds a list row by hand, so that the model is tested without reading a log. Times and lengths
// are in seconds, and the cart goes in both as a number and as text. The tests then sort the model
// and let Carts read the cart column back, which tells the rows apart.
Row Play(int32_t cart, int32_t day, float time, float played, float length)
{
    Row row;
    row.Kind = RowKind::DayPlay;
    row.Cart = cart;
    row.CartText = QString::number(cart);
    row.Day = day;
    row.TimeOfDay = time;
    row.SecondsPlayed = played;
    row.AudioLength = length;
    return row;
}

// Sets no CartText, yet the tests expect the cart's number from such a row, so the model has to
// take it from Cart. The day is the same in each chart row.
Row Chart(int32_t cart, int32_t count)
{
    Row row;
    row.Kind = RowKind::Chart;
    row.Cart = cart;
    row.Count = count;
    row.Day = 45000;
    return row;
}

QStringList Carts(const CartLogsModel& model)
{
    QStringList carts;
    for (int row = 0; row < model.rowCount(); ++row)
        carts << model.Text(row, colCartNumber);
    return carts;
}

TEST(CartLogsModelTest, ColumnsSortByTheirValues)
{
    struct Case {
        const char* name;
        int column;
        Qt::SortOrder order;
        QStringList carts;
    };
    // Cart 9 played last on the earlier day; 10 and 100 sort after 9 as numbers.
    const std::vector<Case> cases = {
        {"cart numbers", colCartNumber, Qt::AscendingOrder, {"9", "10", "100", "1000"}},
        {"cart numbers descending", colCartNumber, Qt::DescendingOrder, {"1000", "100", "10", "9"}},
        {"date by day then time", colPlayDate, Qt::AscendingOrder, {"100", "9", "1000", "10"}},
        {"time of day alone", colPlayTime, Qt::AscendingOrder, {"100", "1000", "10", "9"}},
        {"played seconds", colPlayLength, Qt::AscendingOrder, {"1000", "10", "9", "100"}},
        {"played seconds column", colPlayLengthSecs, Qt::AscendingOrder, {"1000", "10", "9", "100"}},
        {"duration", colDuration, Qt::AscendingOrder, {"9", "100", "10", "1000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CartLogsModel model;
        // The rows go in as 10, 9, 100, 1000, an order that no case expects, so a sort that does
        // nothing fails each of them. Comparing texts would fail too: 600 seconds would stand
        // before 75.
        model.SetRows({Play(10, 45001, 3600, 59.5f, 200), Play(9, 45000, 7200, 75, 60), Play(100, 45000, 60, 600, 99),
                       Play(1000, 45001, 120, 5, 1000)},
                      {});
        model.sort(c.column, c.order);
        EXPECT_EQ(Carts(model), c.carts);
    }
}

TEST(CartLogsModelTest, NotApplicableCellsStandAfterEveryNumber)
{
    CartLogsModel model;
    // A listed play has a player but no count, a chart row a count but no player, so the two
    // columns meet "n/a" from opposite sides.
    Row noCart = Play(0, 45000, 10, 5, -1);
    model.SetRows({Chart(5, 2), noCart, Chart(6, 100000), Chart(7, 9)}, {});
    model.sort(colCountNumbers, Qt::DescendingOrder);
    // A count of 100,000 sorts by its value; the listed play's "n/a" stands where its text would.
    EXPECT_EQ(Carts(model), QStringList({"0", "6", "7", "5"}));
    model.sort(colCountNumbers, Qt::AscendingOrder);
    EXPECT_EQ(Carts(model), QStringList({"5", "7", "6", "0"}));
    // The last sort left 5, 7, 6, 0. The three chart rows tie here and keep 5, 7, 6, not the 5, 6,
    // 7 they were set in, because each sort starts from the rows as the one before left them.
    model.sort(colPlayer, Qt::AscendingOrder);
    EXPECT_EQ(Carts(model), QStringList({"0", "5", "7", "6"})); // the chart rows' "n/a" after the number, in order
}

TEST(CartLogsModelTest, TextsSortWithoutRegardToCaseAndTiesKeepTheirOrder)
{
    CartLogsModel model;
    std::vector<Row> rows = {Play(1, 0, 0, 0, 0), Play(2, 0, 0, 0, 0), Play(3, 0, 0, 0, 0), Play(4, 0, 0, 0, 0)};
    rows[0].Description = QStringLiteral("beta");
    rows[1].Description = QStringLiteral("Alpha");
    rows[2].Description = QStringLiteral("alpha");
    rows[3].Description = QStringLiteral("Gamma");
    model.SetRows(std::move(rows), {});
    model.sort(colDescription, Qt::AscendingOrder);
    EXPECT_EQ(Carts(model), QStringList({"2", "3", "1", "4"}));
    model.sort(colDescription, Qt::DescendingOrder);
    // Descending is not the ascending list read backwards, which would give 4, 1, 3, 2: the equal
    // texts of carts 2 and 3 keep their order.
    EXPECT_EQ(Carts(model), QStringList({"4", "1", "2", "3"}));
}

TEST(CartLogsModelTest, TerminalNamesOutsideTheListAreUnknown)
{
    CartLogsModel model;
    std::vector<Row> rows(4, Play(1, 0, 0, 0, 0));
    rows[0].Terminal = 0;
    rows[1].Terminal = 2;
    rows[2].Terminal = 3;
    rows[3].Terminal = -4;
    // A terminal's number is its index in this list. Terminal 3 is just past the end, and 0 counts
    // as unknown although the list has an entry there.
    model.SetRows(std::move(rows), {QString(), QStringLiteral("A"), QStringLiteral(" B ")});
    EXPECT_EQ(model.Text(0, colLocation), "<Unknown>");
    EXPECT_EQ(model.Text(1, colLocation), " B ");
    EXPECT_EQ(model.Text(2, colLocation), "<Unknown>");
    EXPECT_EQ(model.Text(3, colLocation), "<Unknown>");
}

} // namespace
