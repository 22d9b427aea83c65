// The results window's own actions: filling a list and a grid, sorting, what a row opens and
// whether there is anything to print.

#include "app/reports/frmReportResults.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <memory>

using reports::Cell;
using reports::ListColumn;
using reports::ListRow;
using reports::RowKind;
using reports::RowTarget;

namespace {

std::unique_ptr<frmReportResults> NewWindow()
{
    return std::make_unique<frmReportResults>();
}

} // namespace

TEST(ReportResultsWindow, StartsEmptyWithNothingToPrint)
{
    auto window = NewWindow();
    EXPECT_EQ(window->Caption(), QStringLiteral("Report Results"));
    EXPECT_EQ(window->Description(),
              QStringLiteral("The following parts of the schedule have matched the criteria of your report:"));
    EXPECT_EQ(window->CurrentMode(), frmReportResults::Mode::None);
    bool canPrint = true;
    EXPECT_TRUE(window->CanPrint(canPrint));
    EXPECT_FALSE(canPrint);
}

TEST(ReportResultsWindow, ListRowsOpenTheirCards)
{
    auto window = NewWindow();
    window->BeginList({{QStringLiteral("ID"), QStringLiteral("Item #"), 650}}, -1, false);
    window->AddListRow({RowKind::Song, 12, {Cell{QStringLiteral("12"), 12}}});
    window->AddListRow({RowKind::Link, 7, {Cell{QStringLiteral("7"), 7}}});
    window->AddListRow({RowKind::Other, 3, {Cell{QStringLiteral("3"), 3}}});
    window->EndList();
    EXPECT_EQ(window->ListRowTarget(0).kind, RowTarget::Kind::SongCard);
    EXPECT_EQ(window->ListRowTarget(0).number, 12);
    EXPECT_EQ(window->ListRowTarget(1).kind, RowTarget::Kind::LinkCard);
    EXPECT_EQ(window->ListRowTarget(2).kind, RowTarget::Kind::Nothing);
    EXPECT_EQ(window->ListRowTarget(9).kind, RowTarget::Kind::Nothing);
    bool canPrint = false;
    window->CanPrint(canPrint);
    EXPECT_TRUE(canPrint);
}
