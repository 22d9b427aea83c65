// The play-log report window: a run in list and chart mode as the window shows it, the toolbar
// following the selection, the selected-count text, sorting by a column click, the chart's double
// click, dragging a cart, keys, printing read back with pdftotext, the export to a pad, the
// reconciliation button over a station database, and closing during a run.

#include "tests/app/audio/cartlogs/CartLogsTestSupport.h"

#include "app/audio/cartlogs/frmCartLogsReport.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/WindowInterfaces.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/playout/db_Routines_v25.h"
#include "app/scheduling/RecordFile.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Format.h"
#include "tests/app/common/PrintingTestSupport.h"
#include "tests/app/playout/StationDatabaseSupport.h"
#include "tests/support/ColumnFitCheck.h"
#include "tests/support/RecordingCartPlayers.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WindowShots.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace CartLogs;
using namespace cartlogstest;

namespace {

// A pad that records what it was given.
class RecordingPad : public QWidget, public iCartPad {
public:
    // Holds the pads now alive in the order they were made: the constructor adds itself and the
    // destructor takes itself out. Tests reach the pad an export opened through it, and an empty
    // list proves that no pad was opened.
    static inline std::vector<RecordingPad*> made;
    RecordingPad() { made.push_back(this); }
    ~RecordingPad() override { std::erase(made, this); }
    // Keeps the carts in call order, duplicates included. The redraw flag is or-ed in, so one
    // append that asks for a redraw marks the pad for good, whatever the later appends pass.
    void AppendToPad(int32_t CartNumber, bool bUpdateDisplay) override
    {
        carts.push_back(CartNumber);
        redrawnOnAppend = redrawnOnAppend || bUpdateDisplay;
    }
    void InsertPadEntry(int16_t, int32_t) override {}
    void UpdatePadTimeInformation() override { ++timeUpdates; }
    void UpdateDisplay() override { ++displays; }
    int16_t NumberOfEntries() const override { return int16_t(carts.size()); }
    void ShowPad() override { shown = true; }
    void SetNoUnloadMessage(const QString&) override {}
    void SetParentForm(iCartPadOwner*) override {}

    std::vector<int32_t> carts;
    bool redrawnOnAppend = false;
    int timeUpdates = 0;
    int displays = 0;
    bool shown = false;
};

// Each test opens its own report windows over the same seven plays on two days. The helpers drive
// a window through its public fields and handlers, and TearDown frees whatever windows and pads a
// test left open, so tests may drop the raw pointers they get.
class CartLogsReportTest : public CartLogsTest {
protected:
    void SetUp() override
    {
        CartLogsTest::SetUp();
        // An export asks the services for a window under this name, so it gets a recording pad
        // here. The cast to QWidget matters because the pad has two bases and the maker must hand
        // back the widget part.
        MainWindow::Services().WindowMakers[QStringLiteral("frmPad")] = [] {
            auto* pad = new RecordingPad();
            pad->setAttribute(Qt::WA_DeleteOnClose);
            return static_cast<QWidget*>(pad);
        };
        // 5 and 6 March: cart 7 three times, cart 8 once, cart 42 twice, a legacy play of cart 9.
        WriteLegacyDay(day, {playlogs::LegacyPlayOf(9, day, At(7, 0, 0), 30, 2)});
        // The last argument is the terminal the play went out on. Both plays of cart 42 carry
        // terminal 3, which the double-click test relies on when it narrows the search to that
        // terminal.
        WriteDay(day, {playlogs::PlayOf(7, At(8, 0, 0), 30, 1), playlogs::PlayOf(8, At(9, 0, 0), 30, 2),
                       playlogs::PlayOf(7, At(10, 0, 0), 30, 1), playlogs::PlayOf(kLongCart, At(11, 0, 0), 100, 3)});
        WriteDay(day + 1,
                 {playlogs::PlayOf(7, At(12, 0, 0), 30, 2), playlogs::PlayOf(kLongCart, At(13, 0, 0), 181, 3)});
    }
    void TearDown() override
    {
        // The windows are gathered before any is deleted, because deleting while walking would
        // work from a list of widgets that may already be gone. The guarded pointers turn null if
        // one deletion takes another window with it, and deleting null does nothing. The pad needs
        // dynamic_cast since it has no Q_OBJECT macro for qobject_cast to use.
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<frmCartLogsReport*>(widget) || dynamic_cast<RecordingPad*>(widget))
                windows.emplace_back(widget);
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        MainWindow::Services().WindowMakers.erase(QStringLiteral("frmPad"));
        CartLogsTest::TearDown();
    }

    // Sets the criteria first, then shows the window and runs the search, which has finished when
    // DisplayResults returns, so callers may read the rows at once. The cart range stays at the
    // window's own defaults, which let carts 7, 8, 9 and 42 through.
    frmCartLogsReport* Open(bool chart)
    {
        auto* window = frmCartLogsReport::MakeNew();
        window->StartDate = day;
        window->EndDate = day + 1;
        window->StartTime = 0;
        window->EndTime = kLastSecondOfDay;
        window->CreateChart = chart ? 1 : 0;
        window->ShowWindow();
        window->DisplayResults();
        return window;
    }
    // Reads the cart column from the model from top to bottom, so a comparison checks the order of
    // the rows as well as their content.
    QStringList Carts(frmCartLogsReport* window) const
    {
        QStringList carts;
        for (int row = 0; row < window->Model().rowCount(); ++row)
            carts << window->Model().Text(row, colCartNumber);
        return carts;
    }
    // Works on the selection model, not through mouse clicks, so tests that need the toolbar to
    // react call lvwCarts_ItemClick themselves. Each row is added to the selection, and the
    // current index then moves with NoUpdate so that the move leaves the selection alone. The last
    // row given ends up current.
    void Select(frmCartLogsReport* window, std::initializer_list<int> rows)
    {
        QItemSelectionModel* selection = window->lvwCarts->selectionModel();
        selection->clearSelection();
        for (int row : rows) {
            selection->select(window->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            selection->setCurrentIndex(window->Model().index(row, 0), QItemSelectionModel::NoUpdate);
        }
    }
    // The order of top-level widgets is not fixed, so a caller with two reports open has to tell
    // them apart by pointer.
    std::vector<frmCartLogsReport*> Reports() const
    {
        std::vector<frmCartLogsReport*> reports;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* report = qobject_cast<frmCartLogsReport*>(widget))
                reports.push_back(report);
        return reports;
    }

    testsupport::ScriptedAnswerer answerer;
    // A day number, so day + 1 is 6 March. It is set in the class and therefore ready before SetUp
    // writes the log files with it.
    const int32_t day = Day(2024, 3, 5);
};

TEST_F(CartLogsReportTest, AListRunShowsEveryPlayAndTheToolbarFollowsTheSelection)
{
    frmCartLogsReport* window = Open(false);
    EXPECT_EQ(window->windowTitle(), "Cart Play Logs Report");
    // Plays come in time order across both days, with the legacy file merged in: cart 9 at 07:00,
    // then 7, 8, 7 and 42 from 08:00 to 11:00, then 7 and 42 at 12:00 and 13:00 on the second day.
    EXPECT_EQ(Carts(window), QStringList({"9", "7", "8", "7", "42", "7", "42"}));
    EXPECT_TRUE(window->prgProgress->isHidden());
    EXPECT_EQ(window->StatusText(), QString());
    EXPECT_TRUE(window->lvwCarts->isColumnHidden(colCount));
    EXPECT_FALSE(window->lvwCarts->isColumnHidden(colDescription));
    EXPECT_TRUE(window->HWndGrab1->LimitSize());
    EXPECT_EQ(window->HWndGrab1->MinWidth(), 8775);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());

    // Nothing selected after the run: play, edit and export are off.
    EXPECT_FALSE(window->ToolButton("play")->isEnabled());
    // The count text is normally brought up to date by a timer. Calling the update directly spares
    // the test the wait.
    window->UpdateSelectedCount();
    EXPECT_EQ(window->StatusText(), "No plays selected");
    // Rows 1 and 3 are both plays of cart 7. The text must still say 2, since a list run counts
    // plays and not different carts.
    Select(window, {1, 3});
    window->lvwCarts_ItemClick(3);
    EXPECT_TRUE(window->ToolButton("export")->isEnabled());
    EXPECT_TRUE(window->tmrUpdateSelectedCount->isActive());
    window->UpdateSelectedCount();
    EXPECT_EQ(window->StatusText(), "2 play(s) selected.");
    // Only row 3 leaves the selection and row 1 stays in it. The click is then reported for the
    // deselected row 3, and edit is expected to be off even though another row is still selected.
    window->lvwCarts->selectionModel()->select(window->Model().index(3, 0),
                                               QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    window->lvwCarts_ItemClick(3);
    EXPECT_FALSE(window->ToolButton("edit")->isEnabled());

    Select(window, {4});
    window->lvwCarts->resize(window->lvwCarts->width(), window->lvwCarts->height());
    testsupport::SaveWindowShot(*window, QStringLiteral("frmCartLogsReport"));
}

// The list's columns take what their captions and values need and share the rest of its width,
// for the plays and for the chart, at the window's first size, wider and narrower (where they keep
// their need and the list scrolls).
TEST_F(CartLogsReportTest, TheColumnsFitTheirTextsAndShareTheListsWidth)
{
    for (bool chart : {false, true}) {
        frmCartLogsReport* window = Open(chart);
        // Delivers the pending layout and resize events. Without this the column widths would be
        // measured before the list had taken its new size.
        QApplication::processEvents();
        EXPECT_EQ(testsupport::ColumnsUnfitted(*window->lvwCarts), "") << "first size, chart " << chart;
        // Both widths are worked out once, before the first resize, so each is based on the
        // window's first size: a window 1000 wide is tried at 1500 and then at 500, not at 1500
        // and 750.
        for (const int width : {window->width() * 3 / 2, window->width() / 2}) {
            window->resize(width, window->height());
            QApplication::processEvents();
            EXPECT_EQ(testsupport::ColumnsUnfitted(*window->lvwCarts), "") << width << " wide, chart " << chart;
        }
        window->close();
    }
}

TEST_F(CartLogsReportTest, AChartRunCountsAndItsDoubleClickListsOneCart)
{
    frmCartLogsReport* chart = Open(true);
    EXPECT_EQ(chart->windowTitle(), "Cart Play Logs Report - Ordered by Play Count");
    EXPECT_FALSE(chart->lvwCarts->isColumnHidden(colCount));
    // Cart 7 has three plays, 42 has two, and 9 and 8 have one each. The tie goes to cart 9, first
    // played at 07:00 against 09:00 for cart 8.
    EXPECT_EQ(Carts(chart), QStringList({"7", "42", "9", "8"}));
    testsupport::SaveWindowShot(*chart, QStringLiteral("frmCartLogsReport-chart"));
    chart->UpdateSelectedCount();
    EXPECT_EQ(chart->StatusText(), "No carts selected");

    // Count sorts by the counts: reversed, then back.
    chart->lvwCarts_ColumnClick(colCount);
    // This is not the former order read backwards, which would be 8, 9, 42, 7. Carts with equal
    // counts keep their places, so 9 stays ahead of 8 in both directions.
    EXPECT_EQ(Carts(chart), QStringList({"9", "8", "42", "7"}));
    chart->lvwCarts_ColumnClick(colCount);
    EXPECT_EQ(Carts(chart), QStringList({"7", "42", "9", "8"}));
    // Another column keeps the order last used (descending).
    chart->lvwCarts_ColumnClick(colCartNumber);
    // The column sorts by number: descending as text would put 9 first and 42 last.
    EXPECT_EQ(Carts(chart), QStringList({"42", "9", "8", "7"}));

    // The terminal is added after the chart has run, so its rows do not change. It is there to
    // show that the double click hands the chart's terminals on to the new window.
    chart->AddSearchTerminal(3);
    // After the sort by cart number, row 0 is cart 42.
    Select(chart, {0});
    chart->lvwCarts_DblClick();
    std::vector<frmCartLogsReport*> reports = Reports();
    // Stops the test here if the count is wrong, because the next line indexes both entries.
    ASSERT_EQ(reports.size(), 2u);
    frmCartLogsReport* plays = reports[0] == chart ? reports[1] : reports[0];
    EXPECT_EQ(plays->windowTitle(), "Cart Play Logs Report");
    EXPECT_EQ(plays->StartCart, kLongCart);
    EXPECT_EQ(plays->EndCart, kLongCart);
    EXPECT_EQ(plays->SearchTerminals(), std::vector<int16_t>({3}));
    EXPECT_EQ(Carts(plays), QStringList({"42", "42"}));
}

TEST_F(CartLogsReportTest, ADragCarriesTheRowsCartNumber)
{
    frmCartLogsReport* chart = Open(true);
    // With no row selected there is nothing to drag, so the item is empty.
    EXPECT_FALSE(chart->DragItem().has_value());
    Select(chart, {1});
    const std::optional<ItemDrag::Item> item = chart->DragItem();
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->Tag, "42");
    // The key is the cart number with a "c" in front, while the tag is the bare number.
    EXPECT_EQ(item->Key, "c42");
    EXPECT_EQ(item->Source, "lvwCarts");
}

TEST_F(CartLogsReportTest, KeysGoToThePlayersAndCtrlASelectsEveryRow)
{
    auto players = std::make_shared<testsupport::RecordingCartPlayers>();
    SetCartPlayers(players);
    frmCartLogsReport* window = Open(false);
    window->lvwCarts->setFocus();
    // A plain A must select nothing; the same key with Ctrl takes all seven rows.
    QTest::keyClick(window->lvwCarts, Qt::Key_A);
    EXPECT_EQ(window->lvwCarts->selectionModel()->selectedRows().size(), 0);
    QTest::keyClick(window->lvwCarts, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window->lvwCarts->selectionModel()->selectedRows().size(), 7);
    Select(window, {2});
    window->toolButtons_ButtonClick("play");
    // The players are taken out before the checks, because a failing ASSERT leaves the test at
    // once and would skip a later reset. The test's own shared pointer keeps the recorded calls
    // readable.
    SetCartPlayers(nullptr);
    ASSERT_FALSE(players->Calls.isEmpty());
    // Row 2 is the play of cart 8, so that number must turn up somewhere in the recorded calls.
    EXPECT_TRUE(players->Calls.join(' ').contains("8")) << players->Calls.join(' ').toStdString();
}

TEST_F(CartLogsReportTest, PrintingPrintsTheSelectedRowsOrEveryRow)
{
    const QString pdf = testsupport::TestPath(QStringLiteral("report.pdf"));
    printtest::UsePdfPrinter(ProgramPrinter(), pdf, 842, 595);
    frmCartLogsReport* window = Open(false);
    bool can = false;
    // CanPrint gives its answer through the argument. Its return value must be true in either
    // case, also for the window without results at the end of this test.
    ASSERT_TRUE(window->CanPrint(can));
    EXPECT_TRUE(can);

    // Row 2 is the play of cart 8, while the legacy play of cart 9 sits in row 0. Text of cart 9
    // in the PDF would therefore mean that an unselected row was printed.
    Select(window, {2});
    window->toolButtons_ButtonClick("print");
    EXPECT_EQ(answerer.BoxTexts().value(0), "Your Cart Play Log Report has been printed on " + pdf);
    QString text = printtest::PdfPages(pdf).join('\n');
    EXPECT_TRUE(text.contains("Cart Play Log Report"));
    EXPECT_TRUE(text.contains("Studio B")) << text.toStdString();
    EXPECT_FALSE(text.contains("Legacy cart 9"));

    // The second print keeps the first: it writes a file of its own, which the message names.
    window->lvwCarts->clearSelection();
    // With nothing selected every row is printed, so the legacy cart that was missing from the
    // first file must appear in the second.
    window->PrintInfo();
    const QString second = testsupport::TestPath(QStringLiteral("report (2).pdf"));
    EXPECT_EQ(answerer.BoxTexts().value(1), "Your Cart Play Log Report has been printed on " + second);
    EXPECT_FALSE(printtest::PdfPages(pdf).join('\n').contains("Legacy cart 9"));
    text = printtest::PdfPages(second).join('\n');
    EXPECT_TRUE(text.contains("Legacy cart 9")) << text.toStdString();

    // A window that has not run a search has no rows. The variable still holds true from the check
    // above, so this also shows that CanPrint overwrites it.
    frmCartLogsReport* empty = frmCartLogsReport::MakeNew();
    ASSERT_TRUE(empty->CanPrint(can));
    EXPECT_FALSE(can);
}

TEST_F(CartLogsReportTest, TheExportToAPadAddsEachSelectedRowsCart)
{
    frmCartLogsReport* window = Open(false);
    // Row 4 is picked last on purpose. In the list's order the rows are 1, 3, 4, 5, which gives
    // carts 7, 7, 42, 7; the order of picking would put 42 at the end. The repeated cart 7 is
    // added once per row.
    Select(window, {1, 3, 5, 4});
    window->toolButtons_ButtonClick("export");
    ASSERT_EQ(RecordingPad::made.size(), 1u);
    RecordingPad* pad = RecordingPad::made[0];
    EXPECT_EQ(pad->carts, std::vector<int32_t>({7, 7, kLongCart, 7})); // in the list's order
    // No append may ask for a redraw. The time information and the display are each brought up to
    // date a single time for the whole export, however many carts it adds.
    EXPECT_FALSE(pad->redrawnOnAppend);
    EXPECT_EQ(pad->timeUpdates, 1);
    EXPECT_EQ(pad->displays, 1);
    EXPECT_TRUE(pad->shown);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST_F(CartLogsReportTest, TheChartExportAsksForACountDownAndSkipsCartsItCannotRead)
{
    // Replaces the second day's plays from SetUp. The counts become 7 three times, 8 twice, and 9,
    // 42 and 2600 once each.
    WriteDay(day + 1, {playlogs::PlayOf(7, At(12, 0, 0), 30, 2), playlogs::PlayOf(2600, At(13, 0, 0), 30, 2),
                       playlogs::PlayOf(8, At(14, 0, 0), 30, 2)});
    frmCartLogsReport* chart = frmCartLogsReport::MakeNew();
    chart->StartDate = day;
    chart->EndDate = day + 1;
    chart->EndTime = kLastSecondOfDay;
    // The upper end is raised so that cart 2600 gets into the results; the export then has a cart
    // in its selection that it cannot read.
    chart->EndCart = 99999;
    chart->CreateChart = 1;
    chart->ShowWindow();
    chart->DisplayResults();
    ASSERT_EQ(Carts(chart), QStringList({"7", "8", "9", "42", "2600"})); // ties keep the order of their first plays

    // Cancelling the countdown question must stop the export before any pad is made. The selection
    // stays as it is, so the second export works on the same five rows.
    answerer.answers = {ui::vbCancel};
    chart->lvwCarts->selectAll();
    chart->toolButtons_ButtonClick("export");
    EXPECT_TRUE(RecordingPad::made.empty());

    answerer.answers = {ui::vbYes};
    chart->toolButtons_ButtonClick("export");
    // Least played first; the cart past the store is passed over and counted.
    EXPECT_EQ(Carts(chart).constFirst(), "9");
    // Five carts are selected and 2600 is left out, so four reach the pad. Cart 7, with the most
    // plays, comes last in the countdown.
    ASSERT_EQ(RecordingPad::made.size(), 1u);
    EXPECT_EQ(RecordingPad::made[0]->carts.size(), 4u);
    EXPECT_EQ(RecordingPad::made[0]->carts.back(), 7);
    EXPECT_TRUE(answerer.BoxTexts().constLast().startsWith("1 of the selected carts could not be read"));
}

TEST_F(CartLogsReportTest, ReconciliationFilesFollowTheChosenStationsSettings)
{
    const QString schedule = dataFolder + QStringLiteral("/SCHEDULE");
    QDir().mkpath(schedule);
    const QString station = stationdb::MakeStation(QStringLiteral("playout/SCHEDULE/Station"));
    const QString recFolder = testsupport::TestPath(QStringLiteral("adverts/deep"));
    {
        // The inner block closes and releases the database before the report opens it. The old
        // settings are deleted first, so the save finds just the three rows inserted here.
        jet::DatabasePtr db = jet::OpenDatabase(station);
        db->Execute("DELETE FROM Settings");
        db->Execute("INSERT INTO Settings (Item, Value) VALUES (?, ?)", {QStringLiteral("ADVERTS.LogPath"), recFolder});
        db->Execute("INSERT INTO Settings (Item, Value) VALUES (?, ?)",
                    {QStringLiteral("ADVERTS.FilenamePrefix"), QStringLiteral("AD")});
        db->Execute("INSERT INTO Settings (Item, Value) VALUES (?, ?)",
                    {QStringLiteral("ADVERTS.TXChainCode"), QStringLiteral("TX")});
        db->Close();
    }
    frmCartLogsReport* window = Open(false);
    window->cmdGenerateReconciliationFile->click();
    EXPECT_EQ(answerer.BoxTexts().value(0), "Your reconciliation file(s) have been generated");
    EXPECT_EQ(db_Routines_v25::MazzleSettings().AdvertsLogPath, recFolder); // the program-wide settings follow
    // One file per day, named from the prefix setting and the date as year, month and day in two
    // digits each: AD and 5 March 2024 give AD240305.REC.
    EXPECT_EQ(QDir(recFolder).entryList(QDir::Files), QStringList({"AD240305.REC", "AD240306.REC"}));
    QFile first(recFolder + QStringLiteral("/AD240305.REC"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    // One line for each of the five plays on 5 March: cart 9 from the legacy file, then 7, 8, 7
    // and 42.
    EXPECT_EQ(first.readAll().count("\r\n"), 5);

    // A legacy layout when the system ini asks for it.
    QFile ini(dataFolder + QStringLiteral("/BLVR_SYS.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[LogImport]\r\nCreateLegacyAdRecFile=1\r\n");
    // Closing writes the text out to disk before the save reads the ini.
    ini.close();
    // The ini was written after the window had opened and saved once, so the layout has to be
    // looked up at each save. The file of the same name is replaced: it now starts with the legacy
    // heading.
    window->cmdGenerateReconciliationFile_Click();
    QFile again(recFolder + QStringLiteral("/AD240306.REC"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().startsWith("\r\n Date / Time       : User"));
}

TEST_F(CartLogsReportTest, AStationWithoutSettingsOrRowsWritesNothing)
{
    stationdb::MakeBareStation(QStringLiteral("playout/SCHEDULE/Bare"));
    frmCartLogsReport* window = Open(false);
    // Drops the texts of any boxes shown so far, so that the checks below see just those of the
    // save.
    answerer.Forget();
    window->cmdGenerateReconciliationFile_Click();
    // No Settings table: no folder is known for the files, and none is written.
    EXPECT_TRUE(answerer.BoxTexts().join('|').contains("The location to create the REC files in could not be found."))
        << answerer.BoxTexts().join('|').toStdString();
    EXPECT_FALSE(answerer.BoxTexts().join('|').contains("have been generated"));

    // This window has not run a search, so the save must stop at the missing rows.
    frmCartLogsReport* empty = frmCartLogsReport::MakeNew();
    empty->cmdGenerateReconciliationFile_Click();
    EXPECT_EQ(answerer.BoxTexts().constLast(), "There are no results to save as a reconciliation file.");
}

// A station database the chooser cannot offer (one without its description row, as earlier
// demonstration stations made it) is told as missing, never passed over as a cancel would be.
TEST_F(CartLogsReportTest, WithoutAStationDatabaseToChooseTheSaveSaysSo)
{
    QDir().mkpath(dataFolder + QStringLiteral("/SCHEDULE"));
    const QString undescribed = dataFolder + QStringLiteral("/SCHEDULE/Station.mdb");
    jet::CreateDatabase(undescribed)->Close();
    // Pins the starting point: the file is there, yet validation answers 0 for it. The message
    // below thus comes from a folder that does hold a database file, not from an empty one.
    ASSERT_EQ(db_Routines_v25::ValidateStationDatabase(undescribed), 0);
    frmCartLogsReport* window = Open(false);
    answerer.Forget();
    window->cmdGenerateReconciliationFile->click();
    // The whole list is compared, so this must be the only box, with no success message after it.
    EXPECT_EQ(answerer.BoxTexts(),
              QStringList({QStringLiteral("No playout station database could be found in ") + dataFolder +
                           QStringLiteral("\\SCHEDULE, so the Advert File "
                                          "settings cannot be read.")}));
    EXPECT_FALSE(QFileInfo::exists(dataFolder + QStringLiteral("/LOGS/240305.REC")));
}

TEST_F(CartLogsReportTest, ClosingDuringARunStopsItAndTheWindowGoes)
{
    QPointer<frmCartLogsReport> window = frmCartLogsReport::MakeNew();
    window->StartDate = day;
    // The long range keeps the run going, so that the close arrives while it is still at work.
    window->EndDate = day + 400;
    window->EndTime = kLastSecondOfDay;
    window->ShowWindow();
    // The timer can fire only when events are processed, and the first chance is inside
    // DisplayResults, so the close lands in the middle of the run. The window as context drops the
    // call if the window is gone by then.
    QTimer::singleShot(0, window.data(), [&] { window->close(); });
    window->DisplayResults();
    // No event loop is running in the test, and deferred deletions are not carried out by ordinary
    // event processing, so they are sent by hand. The guarded pointer then shows whether the
    // window was really destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(CartLogsReportTest, RunsWithoutAPlayoutSystemOrReadableLogsSaySo)
{
    frmCartLogsReport* window = frmCartLogsReport::MakeNew();
    // Offers one terminal more than the list takes: of 101 calls, 100 entries remain.
    for (int i = 0; i < 101; ++i)
        window->AddSearchTerminal(int16_t(i));
    EXPECT_EQ(window->SearchTerminals().size(), 100u);

    State().PrimaryPlayoutSystem.reset();
    Open(false);
    EXPECT_TRUE(answerer.BoxTexts().value(0).startsWith("There is no primary playout system"));
    UsePlayout(true);

    // The legacy file gives way to a folder of the same name, which cannot be read as a log. Cart
    // 9 therefore drops out of the results.
    QFile::remove(playlogs::LegacyDayFilePath(dataFolder, day));
    QDir().mkpath(playlogs::LegacyDayFilePath(dataFolder, day)); // a folder at the name: passed over
    RecordFile holder;
    // Holds the second day's file exclusively, so the report cannot open it. The holder has to
    // stay alive until the run below is over.
    ASSERT_EQ(holder.Open(playlogs::DayFilePath(dataFolder, day + 1), 512, RecordSharing::Exclusive), 0);
    answerer.Forget();
    frmCartLogsReport* report = Open(false);
    // What remains is the first day's new-format file, with its plays from 08:00 to 11:00. The
    // single box names the locked day, while the folder causes no message.
    EXPECT_EQ(Carts(report), QStringList({"7", "8", "7", "42"}));
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_TRUE(answerer.BoxTexts().at(0).contains("20240306.PLY"));
}

} // namespace
