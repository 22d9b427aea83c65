// Every print of the program shows every heading and every printed value whole. One station is
// generated (with its cart store and play logs) and given values wider than the windows' columns:
// titles, artists and categories as long as their fields allow. Each printable window is opened
// over the main window, filled as its menu fills it, and printed by the main window's File > Print
// on a PDF file, which pdftotext reads back. A new print joins by a row of the table.

#include "StartedMainSupport.h"

#include "app/audio/cartlogs/frmCartLogsReport.h"
#include "app/common/OpenWindows.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/SearchQuery.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/clsAutoSchedule.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/OleDate.h"
#include "tests/app/common/PrintingTestSupport.h"
#include "tests/support/ModalDialogs.h"

#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>

#include <functional>

namespace {

// A text of words as long as a field of `size` characters holds, starting with `start`.
QString Longest(const QString& start, int size)
{
    QString text = start;
    for (int word = 1; text.size() < size; ++word)
        text += QStringLiteral(" long%1").arg(word);
    return text.left(size).trimmed();
}

// Makes every fourth title, artist and category as long as its field allows (255 characters).
void Widen(const QString& station)
{
    jet::DatabasePtr file = jet::OpenDatabase(station);
    const QString rest = Longest(QString(), 255);
    file->Execute(QStringLiteral("UPDATE SongTitles SET ItemTitle = substr(ItemTitle || ' ' || ?, 1, 255) "
                                 "WHERE TitleNumber % 4 = 1"),
                  {rest});
    file->Execute(QStringLiteral("UPDATE Artists SET ArtistName = substr(ArtistName || ' ' || ?, 1, 255) "
                                 "WHERE ArtistNumber % 4 = 1"),
                  {rest});
    file->Execute(QStringLiteral("UPDATE SongCategories SET Description = substr(Description || ' ' || ?, 1, 255) "
                                 "WHERE ItemNumber % 4 = 1"),
                  {rest});
    file->Close();
}

// The list a window prints: the one named, else its first shown list view with rows.
QTreeView* ShownList(QWidget* window, const char* name)
{
    for (QTreeView* list : window->findChildren<QTreeView*>())
        if (list->isVisible() && list->model() && list->model()->rowCount() > 0 &&
            (!*name || list->objectName() == QLatin1String(name)))
            return list;
    return nullptr;
}

// The headings of a list's shown columns and the texts of its rows in them.
void ListTexts(const QTreeView& list, QStringList& headings, QStringList& values)
{
    const QAbstractItemModel& model = *list.model();
    for (int column = 0; column < model.columnCount(); ++column) {
        if (list.header()->isSectionHidden(column) || list.header()->sectionSize(column) <= 0)
            continue;
        headings << model.headerData(column, Qt::Horizontal).toString();
        for (int row = 0; row < model.rowCount(); ++row)
            values << model.index(row, column).data().toString().simplified();
    }
}

class EveryPrintWhole : public maintest::MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(maintest::StartOnGeneratedStation(
            {60, 15, 3, 13}, main, [](stationgen::StationOptions& options) { options.Carts = 60; }, Widen));
    }
    void TearDown() override
    {
        main.reset();
        State().PrimaryPlayoutSystem.reset();
    }

public:
    // Today's morning, scheduled as the day log the viewer prints.
    int32_t ScheduledDay()
    {
        const int32_t today = vbrt::DateToOleDay(QDate::currentDate());
        clsAutoSchedule scheduler;
        scheduler.cDatabase = ProgramDatabase();
        scheduler.LoadSettings();
        const QString allHours(168, QLatin1Char('Y'));
        EXPECT_TRUE(scheduler.ScheduleLogs({today, 6 * 3600.0f}, {today, 8 * 3600.0f + 3599}, allHours,
                                           QString(64, QLatin1Char(' '))));
        return today;
    }

protected:
    std::unique_ptr<frmMain> main;
};

// A printable window: how its menu opens and fills it, whether its print asks for the hours, and
// the list it prints (empty: its one list).
struct PrintRow {
    const char* name;
    std::function<QWidget*(EveryPrintWhole&)> open;
    bool asksHours = false;
    const char* list = "";
};

} // namespace

TEST_F(EveryPrintWhole, EveryPrintShowsItsHeadingsAndValuesWhole)
{
    const PrintRow rows[] = {
        {"day log",
         [](EveryPrintWhole& test) {
             QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmScheduleViewer"));
             Sonavel_FN::ShowChildWindow(window);
             dynamic_cast<iScheduleViewerWindow*>(window)->LoadDetails(test.ScheduledDay(), 6);
             return window;
         },
         true},
        {"cart play-log report",
         [](EveryPrintWhole&) {
             // The play logs of the cart store's playout system.
             State().PlayoutDataFolder = maintest::DataFolder() + QStringLiteral("/carts");
             auto* window = frmCartLogsReport::MakeNew();
             const int32_t today = vbrt::DateToOleDay(QDate::currentDate());
             window->StartDate = today - 40;
             window->EndDate = today + 1;
             window->StartTime = 0;
             window->EndTime = 86399;
             window->ShowWindow();
             window->DisplayResults();
             return static_cast<QWidget*>(window);
         }},
        {"search results",
         [](EveryPrintWhole&) {
             QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmSongLinkSearchResults"));
             Sonavel_FN::ShowChildWindow(window);
             dynamic_cast<iSearchResults*>(window)->LoadResults(SearchQuery(SearchKind::Songs), SearchCondition());
             return window;
         },
         false, "lvwItems"},
        {"clock list",
         [](EveryPrintWhole&) {
             QWidget* window = MainWindow::MakeWindow(QStringLiteral("frmListClocks"));
             Sonavel_FN::ShowChildWindow(window);
             return window;
         }},
    };
    for (const PrintRow& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* window = row.open(*this);
        ASSERT_NE(window, nullptr);
        windowcatalogue::Settle();
        QTreeView* list = ShownList(window, row.list);
        ASSERT_NE(list, nullptr) << "nothing to print";
        // Every row printed (a window with a selection prints only it).
        if (!row.asksHours)
            list->selectAll();
        QStringList headings;
        QStringList values;
        ListTexts(*list, headings, values);

        const QString pdf = testsupport::TestPath(QString::fromLatin1(row.name) + QStringLiteral(".pdf"));
        printtest::UsePdfPrinter(ProgramPrinter(), pdf, 595, 842);
        answerer.Forget();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            main->MdiArea()->setActiveSubWindow(sub);
        if (row.asksHours)
            testsupport::WithModal([&] { main->mnuFilePrint_Click(); },
                                   [](QWidget* dialog) { dialog->findChild<QPushButton*>("cmdOK")->click(); });
        else
            main->mnuFilePrint_Click();
        const QStringList boxes = answerer.BoxTexts();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].endsWith(pdf)) << boxes[0].toStdString();
        printtest::ExpectWhole(pdf, headings, values, row.name);
        window->close();
        windowcatalogue::Settle();
    }
}
