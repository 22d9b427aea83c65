#include "app/common/ColumnFit.h"
#include "tests/support/ColumnFitCheck.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A list of three columns, the middle one hidden, with a long and a short value.
std::unique_ptr<QTreeWidget> MakeList()
{
    auto list = std::make_unique<QTreeWidget>();
    list->setHeaderLabels(
        {QStringLiteral("No."), QStringLiteral("Hidden"), QStringLiteral("Title"), QStringLiteral("Artist")});
    list->header()->setStretchLastSection(false);
    new QTreeWidgetItem(list.get(), {QStringLiteral("12345"), QStringLiteral("x"),
                                     QStringLiteral("A Title Rather Longer Than Its Heading"), QStringLiteral("Band")});
    new QTreeWidgetItem(list.get(), {QStringLiteral("7"), QStringLiteral("x"), QStringLiteral("Short"),
                                     QStringLiteral("An Artist Of Some Length")});
    list->setColumnHidden(1, true);
    return list;
}

int NeedOf(const QTreeWidget& list)
{
    int need = 0;
    for (int column : {0, 2, 3})
        need += ColumnFit::Need(&list, column);
    return need;
}

struct WidthCase {
    const char* name;
    int extra; // the list's viewport beyond what its columns need
};

class ColumnFitWidths : public ::testing::TestWithParam<WidthCase> {};

// Wider than the columns need, they fill the list and share the rest by their shares (the hidden
// column none); narrower, each keeps its need and the list scrolls.
TEST_P(ColumnFitWidths, EachColumnTakesItsNeedAndTheyShareWhatIsLeft)
{
    const auto list = MakeList();
    list->show();
    QApplication::processEvents();
    const int need = NeedOf(*list);
    list->resize(list->width() - list->viewport()->width() + need + GetParam().extra, 200);
    QApplication::processEvents();
    const std::vector<int> shares{100, 400, 300, 0};
    EXPECT_EQ(ColumnFit::Fit(list.get(), shares), need);
    EXPECT_EQ(testsupport::ColumnsUnfitted(*list), "");
    EXPECT_TRUE(list->isColumnHidden(1));
    // The spare goes 1:3 to the number and the title; the artist, without a share, keeps its need.
    const int spare = std::max(0, GetParam().extra);
    EXPECT_EQ(list->columnWidth(0), ColumnFit::Need(list.get(), 0) + spare / 4);
    EXPECT_EQ(list->columnWidth(2), ColumnFit::Need(list.get(), 2) + spare - spare / 4);
    EXPECT_EQ(list->columnWidth(3), ColumnFit::Need(list.get(), 3));
}

INSTANTIATE_TEST_SUITE_P(Widths, ColumnFitWidths,
                         ::testing::Values(WidthCase{"Wider", 101}, WidthCase{"Exact", 0}, WidthCase{"Narrower", -60}),
                         [](const ::testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

// A view kept fitted follows its width, until a person sizes a column; a refit (new values) fits
// it again and lets it follow once more.
TEST(ColumnFitTest, AKeptViewFollowsItsWidthUntilAPersonSizesAColumn)
{
    const auto list = MakeList();
    list->resize(600, 200);
    list->show();
    QApplication::processEvents();
    ColumnFit::KeepFitted(list.get(), [] { return std::vector<int>{1, 1, 1, 1}; });
    EXPECT_EQ(testsupport::ColumnsUnfitted(*list), "");
    list->resize(900, 200);
    QApplication::processEvents();
    EXPECT_EQ(testsupport::ColumnsUnfitted(*list), "") << "widened";
    list->header()->resizeSection(2, 40);
    list->resize(700, 200);
    QApplication::processEvents();
    EXPECT_EQ(list->columnWidth(2), 40) << "a person's width stays";
    new QTreeWidgetItem(list.get(), {QStringLiteral("1"), QString(),
                                     QStringLiteral("A Still Longer Title Of Many Words"), QStringLiteral("B")});
    ColumnFit::Refit(list.get());
    EXPECT_EQ(testsupport::ColumnsUnfitted(*list), "") << "refitted";
    list->resize(800, 200);
    QApplication::processEvents();
    EXPECT_EQ(testsupport::ColumnsUnfitted(*list), "") << "widened after the refit";
}

// A table's columns are fitted by its top header.
TEST(ColumnFitTest, ATablesColumnsAreFittedToo)
{
    QTableWidget table(2, 2);
    table.setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Description")});
    table.setItem(0, 1, new QTableWidgetItem(QStringLiteral("A description of the slot, long")));
    table.resize(500, 200);
    table.show();
    QApplication::processEvents();
    ColumnFit::Fit(&table, {1, 3});
    EXPECT_EQ(testsupport::ColumnsUnfitted(table), "");
}

} // namespace
