// Every report's printout, run on a station and read back with pdftotext, shows each printed
// column's heading whole (on one line or two) and its values whole where the page holds them.

#include "tests/app/reports/CopyrightTestSupport.h"
#include "tests/app/reports/ReportsTestSupport.h"

#include "app/reports/ChooserResults.h"
#include "app/reports/frmCopyrightReport.h"
#include "app/scheduling/TILRecord.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Format.h"
#include "tests/support/ScheduleCheck.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

namespace {

using printtest::ExpectWhole;

// Adds nothing to the station fixture; it only gives these tests a name of their own.
class ReportHeadings : public reportstest::StationTest {};

} // namespace

TEST_F(ReportHeadings, EveryResultsReportPrintsItsHeadingsAndValuesWhole)
{
    Generate(QStringLiteral("headings"));
    const int32_t day = reportstest::FirstDay();
    reportstest::Exec("UPDATE SongDeck SET CurTimesTested = 12");
    reportstest::Exec("UPDATE SongCategories SET Description = 'Power Gold' WHERE ItemNumber = 1");
    {
        // The braces matter: the file is closed and its data flushed when the block ends, before
        // any report could read the log.
        const QString path = schedulecheck::DayLogPath(options.DatabasePath, day, QStringLiteral("TIL"));
        // QFile does not create folders, so the log's folder has to exist before the file is
        // opened.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        TILRecord record;
        record.ItemKind = 7;
        // The record names a song that exists, the one with the lowest number.
        record.ItemNumber = int32_t(reportstest::Number("SELECT min(ItemNumber) FROM Songs"));
        // The same 3600 is passed to the schedule warnings report below, so the record and the
        // report speak of the same hour.
        record.SlotSeconds = 3600;
        record.Broken[0][0].BrokenCode = static_cast<RuleCode>(2011);
        record.Broken[0][0].BrokenDetail1 = 1;
        file.write(record.Encode());
    }

    // caption: the window's, as the report chooser names it; mayCut: the heading of a column of free
    // text longer than a page, whose values are cut.
    struct Case {
        const char* name;
        const char* caption;
        // Fills the window it is given and returns whether that worked. Being a function, it lets
        // one loop drive reports that take different arguments.
        std::function<bool(frmReportResults&)> run;
        const char* mayCut = "";
    };
    // The cases cover both ways a window shows its results, as a list and as a grid. The very long
    // caption of the tested items is deliberate input for the title, which must also be found
    // whole on the page.
    const Case cases[] = {
        {"item plays", "Report Results - Number Song Plays",
         [](frmReportResults& w) { return w.RunItemPlaysReport(false, 0, false); }},
        {"link plays", "Report Results - Number Link Plays",
         [](frmReportResults& w) { return w.RunItemPlaysReport(true, 0, false); }},
        {"tested items",
         "Report Results - 'Couldnt be Scheduled' for Margaret Alexandra and the Northern Independent "
         "Broadcasting Orchestra",
         [](frmReportResults& w) { return ChooserReports::RunTestedTimesReport(w, false, 0); }, "Reason"},
        {"items not scheduling", "Report Results - Songs not Scheduling",
         [](frmReportResults& w) { return ChooserReports::RunItemsNotScheduling(w, false, 0, false); }},
        {"assignment grid usage", "Clock Assignment Grid Usage",
         [](frmReportResults& w) { return ChooserReports::RunAssignmentGridsReport(w, true); }},
        {"schedule warnings", "Report Results - Schedule Warnings",
         [](frmReportResults& w) { return w.RunScheduleWarningReport(3600, false); }},
    };
    // Each report gets a new window and a PDF named after the case, so neither column widths nor
    // output carry over from one to the next.
    for (const Case& c : cases) {
        const QString pdf = testsupport::TestPath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        // 595 by 842 points is a portrait A4 page.
        printtest::UsePdfPrinter(ProgramPrinter(), pdf, 595, 842);
        frmReportResults window;
        window.resize(ui::TwipsToPixelsX(9450), ui::TwipsToPixelsY(5490));
        // The end stays just below 86400 seconds, so the period ends within the day and not at the
        // next midnight. A float near that size moves in steps of about 0.008, fine enough to keep
        // the value under 86400.
        window.SetRange({day, 0}, {day, 86399.99f});
        window.SetCaption(QString::fromLatin1(c.caption));
        window.show();
        ASSERT_TRUE(c.run(window)) << c.name;
        QApplication::processEvents();
        QStringList headings;
        QStringList values;
        // A widget counts as visible only once its window is shown, so this choice between list
        // and grid works only after show has been called above.
        const bool list = window.ListView()->isVisible();
        const QStandardItemModel& model = list ? *window.ListModel() : *window.GridModel();
        // A grid is read from column 1, leaving its first column out of the comparison, while a
        // list is read from column 0.
        for (int column = list ? 0 : 1; column < model.columnCount(); ++column) {
            // Qt reports a width of 0 for a hidden column, so the same test covers hidden columns
            // and those given no width.
            const bool printed = list ? window.ListView()->header()->sectionSize(column) > 0
                                      : window.GridView()->columnWidth(column) > 0;
            if (!printed)
                continue;
            headings << model.headerData(column, Qt::Horizontal).toString();
            // The heading was already added and must still be printed whole; only the values of
            // this column are left out.
            if (headings.last() == QLatin1String(c.mayCut))
                continue;
            // A cell with several lines is split, so each line is looked for on its own and the
            // line breaks need not match.
            for (int row = 0; row < model.rowCount(); ++row)
                values << model.index(row, column).data().toString().split(QLatin1Char('\n'));
        }
        // Without any heading the comparison at the end would have nothing to look for and would
        // pass.
        ASSERT_FALSE(headings.isEmpty()) << c.name;
        // Drops the messages seen so far, so the single box expected below must come from
        // printing.
        answerer.Forget();
        ASSERT_TRUE(window.PrintInfo());
        const QStringList boxes = answerer.BoxTexts();
        // Has to stop the test on failure, because the next line reads the first box.
        ASSERT_EQ(boxes.size(), 1) << c.name;
        EXPECT_FALSE(boxes[0].contains(QStringLiteral("problem"))) << boxes[0];
        // A list's title is the window's caption; a grid's names the station and the period too.
        const QString title = list ? window.Caption()
                                   : ProgramDatabase()->DatabaseInformation().Description + QStringLiteral(", ") +
                                         window.Caption() + QStringLiteral(", ") + window.Description();
        ExpectWhole(ProgramPrinter().outputFileName(), headings, values, c.name, {title});
    }
}

TEST_F(ReportHeadings, AGridOnANarrowPageShrinksOrWrapsItsHeadingsRatherThanCutThem)
{
    // The page is 300 points or 6000 twips wide, at 20 twips to the point.
    const QString pdf = testsupport::TestPath(QStringLiteral("narrow.pdf"));
    printtest::UsePdfPrinter(ProgramPrinter(), pdf, 300, 600);
    frmReportResults window;
    // DateCode has width 0 and is therefore missing from the headings expected below. Hour and
    // Reference get 400 twips, only 20 points, which is too little for their headings, so the
    // printout has to find them more room than the grid gives.
    window.BeginGrid({{QStringLiteral("DateCode"), 0},
                      {QStringLiteral("Date"), 2000},
                      {QStringLiteral("Hour"), 400},
                      {QStringLiteral("Reference"), 400},
                      {QStringLiteral("Grid / Clock Name"), 1500}});
    window.AddGridRow({44000, 9, {"44000", "Mon 01/03/2021", "09:00", "STD", "Generated week"}, 1});
    window.EndGrid();
    ASSERT_TRUE(window.PrintGrid());
    // The values expected whole leave out "Generated week", while its heading must still be
    // complete.
    ExpectWhole(ProgramPrinter().outputFileName(), {"Date", "Hour", "Reference", "Grid / Clock Name"},
                {"Mon 01/03/2021", "09:00", "STD"}, "narrow grid");
}

namespace {

class CopyrightHeadings : public copyrighttest::CopyrightTest {
protected:
    void SetUp() override
    {
        CopyrightTest::SetUp();
        const QString profiles = testsupport::TestPath(QStringLiteral("profiles"));
        QDir().mkpath(profiles);
        // The environment belongs to the whole process, so TearDown must remove the variable again
        // or later tests in the same run would see this folder.
        qputenv("SONAVEL_COPYRIGHT_PROFILES_DIR", profiles.toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("SONAVEL_COPYRIGHT_PROFILES_DIR");
        CopyrightTest::TearDown();
    }
    testsupport::ScriptedAnswerer answerer;
};

} // namespace

TEST_F(CopyrightHeadings, TheReturnPrintsEveryHeadingAndValueWhole)
{
    using namespace copyrighttest;
    const int32_t day = Day(2024, 3, 5);
    // Only item 7 is given these texts here, though item 8 is played as well.
    WriteInf(7, {{"MusicTitle", "Seventh Heaven"},
                 {"Performer", "The Sevens"},
                 {"Composer", "J. Seven"},
                 {"Publisher", "Seven Music"},
                 {"RecordLabel", "Power Gold"}});
    WriteDay(day, {playlogs::PlayOf(7, At(8, 0, 0), 5.f, 1), playlogs::PlayOf(8, At(9, 0, 0), 5.f, 2)});
    frmCopyrightReport window;
    window.StartDate = day;
    window.EndDate = day;
    window.StartTime = 0;
    // 86399 is the last second of the day, 23:59:59, which the head of the form shows as 23:59.
    window.EndTime = 86399;
    window.ShowRangeDescription();
    window.cmdRun_Click();
    // One row for each of the two plays. The expected values are read from these rows, so the test
    // stops if they are not there.
    ASSERT_EQ(window.Rows().Count(), 2);

    QStringList headings;
    QStringList values;
    // What must be printed is taken from the window itself: columns without width are skipped, and
    // column 0 is never compared.
    for (int column = 1; column < CopyrightPlays::kColumnCount; ++column) {
        if (window.ColumnWidth(column) <= 0)
            continue;
        headings << CopyrightPlays::ColumnCaptions()[size_t(column)];
        for (int32_t row = 0; row < window.Rows().Count(); ++row)
            values << window.Rows().Cell(row, column);
    }
    // Makes sure the page is really crowded; with a few columns the headings would fit without
    // effort.
    ASSERT_GE(headings.size(), 10);
    // The form's head: its labels, and the period beside them (on a real paper's width).
    const QString date = vbrt::FormatDate(day, QStringLiteral("dd mmm yyyy"));
    // With the date written as 05 Mar 2024, the start reads ":05 Mar 2024 Time: 00:00", the colon
    // standing directly before the date.
    const QStringList head{"Station Name:", "Presenter / Prog Name:",   "Start", ":" + date + " Time: 00:00",
                           "Finish",        ":" + date + " Time: 23:59"};
    // A4 (printed landscape) and a page much narrower.
    for (const double width : {842.0, 560.0}) {
        const QString pdf = testsupport::TestPath(QStringLiteral("return %1.pdf").arg(width));
        // The paper is given upright and printed on its side, so its longer edge, 842 or 560
        // points, becomes the width of the printed page.
        printtest::UsePdfPrinter(ProgramPrinter(), pdf, width > 800 ? 595 : 300, width);
        answerer.Forget();
        window.cmdPrint_Click();
        // The whole list is compared, so any second message, such as one about a failure, would
        // fail the test too.
        EXPECT_EQ(answerer.BoxTexts(),
                  QStringList{"Your report has been sent to the printer " + ProgramPrinter().outputFileName()});
        // On the narrow page only the headings must survive whole; the values and the head are
        // passed as empty lists and so are not checked there.
        ExpectWhole(ProgramPrinter().outputFileName(), headings, width > 800 ? values : QStringList(),
                    width > 800 ? "landscape A4" : "narrow page", width > 800 ? head : QStringList());
    }
}
