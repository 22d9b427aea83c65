// Every print of the program shows its title, every heading and every printed value whole. One station is
// generated (with its cart store and play logs) and given values wider than the windows' columns:
// titles, artists and categories as long as their fields allow, a contact and directory history
// of long texts. Each printable window is opened over the main window, filled as its menu fills
// it, and printed by its print command (the main window's File > Print, or its own print button
// and printer dialog) on a PDF file, which pdftotext reads back. A new print joins by a row of the
// table.

#include "StartedMainSupport.h"

#include "app/admin/frmContact.h"
#include "app/admin/frmDirectoryHistory.h"
#include "app/audio/cartlogs/frmCartLogsReport.h"
#include "app/audio/frmAudioBrowser.h"
#include "app/common/OpenWindows.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/SearchQuery.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "app/reports/ChooserResults.h"
#include "app/reports/frmReportResults.h"
#include "app/reports/frmReports.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/clsAutoSchedule.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"
#include "tests/app/common/PrintingTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tools/stationgen/DemoCarts.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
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

// Makes every fourth title, artist and category, and every clock's notes, grid's and rule set's
// description as long as its field allows (255 characters).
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
    // A few songs point at the highest carts the store numbers (five figures), without a store that large.
    file->Execute(QStringLiteral("UPDATE Songs SET HDReference = CAST(99999 - ItemNumber % 10 AS TEXT) "
                                 "WHERE ItemNumber % 5 = 2"));
    // The clocks' notes and the grids' and rule sets' descriptions as long as their fields allow.
    for (const char* table : {"Clocks", "ClockAssignments", "StationRules"}) {
        const QString field =
            QLatin1String(table) == QLatin1String("Clocks") ? QStringLiteral("Notes") : QStringLiteral("Description");
        file->Execute(QStringLiteral("UPDATE %1 SET %2 = substr(coalesce(%2, '') || ' ' || ?, 1, 255)")
                          .arg(QLatin1String(table), field),
                      {rest});
    }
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

// The headings and values of a results window: its list's or its grid's (the grid's first column,
// the rows' keys, is not printed).
void ResultsTexts(QWidget* window, QStringList& headings, QStringList& values)
{
    auto& results = dynamic_cast<frmReportResults&>(*window);
    const bool list = results.ListView()->isVisible();
    const QStandardItemModel& model = list ? *results.ListModel() : *results.GridModel();
    for (int column = list ? 0 : 1; column < model.columnCount(); ++column) {
        if ((list ? results.ListView()->header()->sectionSize(column) : results.GridView()->columnWidth(column)) <= 0)
            continue;
        headings << model.headerData(column, Qt::Horizontal).toString();
        for (int row = 0; row < model.rowCount(); ++row)
            values << model.index(row, column).data().toString().split(QLatin1Char('\n'));
    }
}

// A contact of texts as long as a card is wide and longer.
VTDirectory::ContactPtr LongContact()
{
    VTDirectory::ContactPtr contact = Sonavel_FN::Directory()->NewContact(0);
    contact->FullName = Longest(QStringLiteral("Margaret Alexandra Featherstonehaugh-Cholmondeley"), 120);
    contact->JobTitle = Longest(QStringLiteral("Head of Music Scheduling and Programme Planning"), 160);
    contact->Company = Longest(QStringLiteral("The Northern Independent Broadcasting Company"), 255);
    contact->Address = Longest(QStringLiteral("Unit 14"), 200) + QStringLiteral("\r\nMiddleton");
    contact->Phone1 = QStringLiteral("+44 (0)161 496 0000 extension 123456");
    contact->EMail1 = QStringLiteral("margaret.featherstonehaugh-cholmondeley@northern-broadcasting.example.org");
    contact->WebSite1 = QStringLiteral("https://www.northern-independent-broadcasting.example.org/music");
    return contact;
}

// What the card prints: its labels and every line of its values.
void ContactTexts(QWidget*, QStringList& headings, QStringList& values)
{
    const VTDirectory::ContactPtr c = LongContact();
    headings = QStringList{
        "Full Name:", "Job Title:", "Company:", "Address:", "Phone Number(s):", "E-Mail Addresses:", "Web Site(s):"};
    for (const QString& value : {c->FullName, c->JobTitle, c->Company, c->Address, c->Phone1, c->EMail1, c->WebSite1})
        values << value.split(QStringLiteral("\r\n"));
}

class EveryPrintWhole : public maintest::MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(maintest::StartOnGeneratedStation(
            {60, 15, 3, 13}, main,
            [](stationgen::StationOptions& options) {
                options.Carts = 60;
                // The cart store's folders (the audio browser's), as the generator's program leaves them.
                stationgen::PresetCartStoreStart(options);
            },
            Widen));
    }
    void TearDown() override
    {
        // Closed as the program closes it, its recorder and players with it.
        main->close();
        windowcatalogue::Settle();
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

    std::unique_ptr<frmMain> main;
};

// How a window is printed: by the main window's File > Print, by it asking for the hours first, or
// by the window's own command with a printer dialog.
enum class PrintBy { FilePrint, FilePrintAskingHours, OwnCommand };

// A printable window: how its menu opens and fills it, the title its printout starts with, how it
// prints, the list it prints (empty: its one list) or what it prints (its headings and values) when
// that is not a list's, and for its own command the command; and whether a box says it was printed
// (naming the file).
struct PrintRow {
    const char* name;
    std::function<QWidget*(EveryPrintWhole&)> open;
    std::function<QString(QWidget*)> title;
    PrintBy by = PrintBy::FilePrint;
    const char* list = "";
    std::function<void(QWidget*, QStringList&, QStringList&)> texts = nullptr;
    std::function<void(QWidget*)> print = nullptr;
    bool saysPrinted = true;
};

// A title that is always the same.
std::function<QString(QWidget*)> Titled(const char* title)
{
    return [title](QWidget*) { return QString::fromLatin1(title); };
}

// A results window's title: its caption, and above a grid the station's name and the period too.
QString ResultsTitle(QWidget* window)
{
    auto& results = dynamic_cast<frmReportResults&>(*window);
    if (results.ListView()->isVisible())
        return results.Caption();
    return ProgramDatabase()->DatabaseInformation().Description + QStringLiteral(", ") + results.Caption() +
           QStringLiteral(", ") + results.Description();
}

// Opens a window by its maker as a child of the main window.
QWidget* Open(const char* maker);

// Runs a report from the report chooser over today and tomorrow, as its button runs it; the
// results window it opens (the chooser is closed again).
QWidget* FromChooser(QMdiArea& area, const std::function<void(frmReports&)>& run)
{
    auto* chooser = dynamic_cast<frmReports*>(Open("frmReports"));
    const int32_t today = vbrt::DateToOleDay(QDate::currentDate());
    chooser->txtASStartDate->setText(vbrt::FormatDate(today, QStringLiteral("dd mmmm yyyy")));
    chooser->txtStartHour->setText(QStringLiteral("00"));
    chooser->txtASEndDate->setText(vbrt::FormatDate(today + 1, QStringLiteral("dd mmmm yyyy")));
    chooser->txtEndHour->setText(QStringLiteral("23"));
    const auto results = [&area] {
        QList<QWidget*> windows;
        for (QMdiSubWindow* sub : area.subWindowList())
            if (qobject_cast<frmReportResults*>(sub->widget()))
                windows << sub->widget();
        return windows;
    };
    const QList<QWidget*> before = results();
    run(*chooser);
    windowcatalogue::Settle();
    QWidget* opened = nullptr;
    for (QWidget* window : results())
        if (!before.contains(window))
            opened = window;
    chooser->close();
    windowcatalogue::Settle();
    return opened;
}

// Opens a window by its maker as a child of the main window.
QWidget* Open(const char* maker)
{
    QWidget* window = MainWindow::MakeWindow(QString::fromLatin1(maker));
    Sonavel_FN::ShowChildWindow(window);
    return window;
}

} // namespace

TEST_F(EveryPrintWhole, EveryPrintShowsItsHeadingsAndValuesWhole)
{
    const PrintRow rows[] = {
        {"day log",
         [](EveryPrintWhole& test) {
             QWidget* window = Open("frmScheduleViewer");
             dynamic_cast<iScheduleViewerWindow*>(window)->LoadDetails(test.ScheduledDay(), 6);
             return window;
         },
         Titled("Scheduled Log"), PrintBy::FilePrintAskingHours},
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
         },
         Titled("Cart Play Log Report")},
        {"search results",
         [](EveryPrintWhole&) {
             QWidget* window = Open("frmSongLinkSearchResults");
             dynamic_cast<iSearchResults*>(window)->LoadResults(SearchQuery(SearchKind::Songs), SearchCondition());
             return window;
         },
         Titled("Search Results"), PrintBy::FilePrint, "lvwItems"},
        {"clock list", [](EveryPrintWhole&) { return Open("frmListClocks"); }, Titled("Search Results")},
        {"assignment grid list", [](EveryPrintWhole&) { return Open("frmListClockAssignments"); },
         Titled("Clock Assignment Grids")},
        {"station rules list", [](EveryPrintWhole&) { return Open("frmListStationRules"); },
         Titled("Station Rules Sets")},
        {"audio browser",
         [](EveryPrintWhole&) {
             auto* window = dynamic_cast<frmAudioBrowser*>(Open("frmAudioBrowser"));
             // As large as the area, so that a page of its list shows.
             if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()); frame && frame->mdiArea())
                 frame->setGeometry(QRect(QPoint(0, 0), frame->mdiArea()->viewport()->size()));
             windowcatalogue::Settle();
             window->SetDisplayMode(2, true);
             window->SetButtonPressed(QStringLiteral("displayemptyhditems"), false);
             window->DoCommand(QStringLiteral("refresh"));
             windowcatalogue::Settle();
             return static_cast<QWidget*>(window);
         },
         Titled("Audio Browser"), PrintBy::FilePrint, "lvwHDItems"},
        {"results list",
         [](EveryPrintWhole&) {
             auto* window = dynamic_cast<frmReportResults*>(Open("frmReportResults"));
             const int32_t today = vbrt::DateToOleDay(QDate::currentDate());
             window->SetRange({today - 40, 0}, {today + 1, 86399.99f});
             window->SetCaption(QStringLiteral("Report Results"));
             window->RunItemPlaysReport(false, 0, false);
             return static_cast<QWidget*>(window);
         },
         ResultsTitle, PrintBy::FilePrint, "", ResultsTexts},
        {"results grid",
         [](EveryPrintWhole&) {
             auto* window = dynamic_cast<frmReportResults*>(Open("frmReportResults"));
             window->SetCaption(QStringLiteral("Report Results"));
             ChooserReports::RunAssignmentGridsReport(*window, true);
             return static_cast<QWidget*>(window);
         },
         ResultsTitle, PrintBy::FilePrint, "", ResultsTexts},
        // The chooser's reports over a period: titles longer than a page is wide.
        {"grid usage report",
         [](EveryPrintWhole& test) {
             return FromChooser(*test.main->MdiArea(), [](frmReports& chooser) {
                 chooser.chkClockAssignDisplayHours->setChecked(false);
                 chooser.cmdRunAssignmentGrid_Click();
             });
         },
         ResultsTitle, PrintBy::FilePrint, "", ResultsTexts},
        {"schedule warnings report",
         [](EveryPrintWhole& test) {
             return FromChooser(*test.main->MdiArea(), [](frmReports& chooser) { chooser.cmdUnderrunReport_Click(); });
         },
         ResultsTitle, PrintBy::FilePrint, "", ResultsTexts},
        {"directory history",
         [](EveryPrintWhole&) {
             // Entries of the longest login, computer and notes a user's action leaves.
             const QDateTime now = QDateTime::currentDateTime();
             for (int entry = 0; entry < 3; ++entry)
                 Sonavel_FN::Directory()->database()->Execute(
                     QStringLiteral("INSERT INTO History (Application, ActionCode, Action, Notes, Success, "
                                    "CurrentUserLogin, ComputerName, WindowsLogin, SystemEvent, Time) "
                                    "VALUES (64, 33, ?, ?, 1, ?, ?, 'pc-login', 0, ?)"),
                     {QStringLiteral("Song Changed"), Longest(QStringLiteral("Song 1234 changed"), 255),
                      QStringLiteral("administrator"), QStringLiteral("STUDIO-PRODUCTION-12"),
                      now.addSecs(-60 * entry).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))});
             auto* window = dynamic_cast<frmDirectoryHistory*>(Open("frmDirectoryHistory"));
             window->dtStart->setDate(now.date());
             window->dtEnd->setDate(now.date());
             window->SearchHistory();
             return static_cast<QWidget*>(window);
         },
         Titled("Veltrane Directory - History"), PrintBy::OwnCommand, "lvwResults", nullptr,
         [](QWidget* window) { dynamic_cast<frmDirectoryHistory*>(window)->cmdPrint->click(); }},
        {"contact card",
         [](EveryPrintWhole&) {
             auto* window = dynamic_cast<frmContact*>(Open("frmContact"));
             window->SetContact(LongContact());
             return static_cast<QWidget*>(window);
         },
         [](QWidget*) { return LongContact()->FullName; }, PrintBy::OwnCommand, "", ContactTexts,
         [](QWidget* window) { dynamic_cast<frmContact*>(window)->PrintContact(); }, false},
    };
    for (const PrintRow& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* window = row.open(*this);
        ASSERT_NE(window, nullptr);
        windowcatalogue::Settle();
        QStringList headings;
        QStringList values;
        if (row.texts) {
            row.texts(window, headings, values);
        } else {
            QTreeView* list = ShownList(window, row.list);
            ASSERT_NE(list, nullptr) << "nothing to print";
            // Every row printed (a window with a selection prints only it).
            if (row.by != PrintBy::FilePrintAskingHours)
                list->selectAll();
            ListTexts(*list, headings, values);
        }
        ASSERT_FALSE(values.isEmpty()) << "nothing to print";

        const QString pdf = testsupport::TestPath(QString::fromLatin1(row.name) + QStringLiteral(".pdf"));
        printtest::UsePdfPrinter(ProgramPrinter(), pdf, 595, 842);
        answerer.Forget();
        answerer.printerSetupRule = [&](ui::PrinterSetupRequest& request) {
            request.printerName.clear();
            request.outputFile = pdf;
            return true;
        };
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            main->MdiArea()->setActiveSubWindow(sub);
        if (row.by == PrintBy::FilePrintAskingHours)
            testsupport::WithModal([&] { main->mnuFilePrint_Click(); },
                                   [](QWidget* dialog) { dialog->findChild<QPushButton*>("cmdOK")->click(); });
        else if (row.by == PrintBy::OwnCommand)
            row.print(window);
        else
            main->mnuFilePrint_Click();
        const QStringList boxes = answerer.BoxTexts();
        ASSERT_EQ(boxes.size(), row.saysPrinted ? 1 : 0) << boxes.join(" | ").toStdString();
        if (row.saysPrinted) {
            EXPECT_TRUE(boxes[0].endsWith(pdf)) << boxes[0].toStdString();
        }
        printtest::ExpectWhole(pdf, headings, values, row.name, {row.title(window)});
        // For a person to look at, beside the windows' pictures.
        if (const QString shots = qEnvironmentVariable("SONAVEL_WINDOW_SHOTS");
            !shots.isEmpty() && QDir().mkpath(shots))
            QFile::copy(pdf, shots + QLatin1Char('/') + QFileInfo(pdf).fileName());
        window->close();
        windowcatalogue::Settle();
    }
}
