// The chooser's run buttons: each check with its message (a table of cases), the windows a run
// opens with their caption, range and description, and each report filled on a generated
// station, the tested items after a real scheduling run.

#include "ChooserTestSupport.h"

#include "tests/app/common/PrintingTestSupport.h"
#include "tests/support/WindowShots.h"

#include "tests/support/ScheduleCheck.h"

#include "app/clocks/frmClockAssignments.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramPrinter.h"
#include "app/database/RandomGenerator.h"
#include "app/reports/ChooserResults.h"
#include "app/reports/frmCopyrightReport.h"
#include "app/reports/frmReportResults.h"
#include "app/scheduling/TILRecord.h"
#include "app/scheduling/clsAutoSchedule.h"
#include "platform/inifile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QtEndian>

#include <functional>

using namespace choosertest;

namespace {

class frmReportsRunsTest : public ChooserTest {
protected:
    // A failed ASSERT leaves the test body early and skips its own cleanup, so result windows
    // still open are deleted here, before the base class takes down the station they were opened
    // on.
    void TearDown() override
    {
        CloseOpened();
        ChooserTest::TearDown();
    }
    // Finds the windows of one type among the application's top-level widgets, leaving out hidden
    // ones, so a window that was closed but not yet deleted doesn't count as opened.
    template <typename Window> std::vector<Window*> Opened() const
    {
        std::vector<Window*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* typed = qobject_cast<Window*>(w); typed && !typed->testAttribute(Qt::WA_WState_Hidden))
                found.push_back(typed);
        return found;
    }
    void CloseOpened()
    {
        // Deleting one window may delete others, so they are held weakly first.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmReportResults*>(w) || qobject_cast<frmCopyrightReport*>(w))
                windows << QPointer<QWidget>(w);
        // A window already deleted along with another gives a null pointer here, and deleting null
        // does nothing.
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
    }
    // The path is worked out from the station database and the day, so tests can read the file
    // that a scheduling run wrote, or put their own in its place for the report to read.
    QString TestedFile(int32_t day) const
    {
        return schedulecheck::DayLogPath(testsupport::TestPath(QStringLiteral("station.mdb")), day,
                                         QStringLiteral("TIL"));
    }
    // Reads the items directly, so each cell of the column must have one; a cell that was never
    // filled would give a null item.
    static QStringList Column(const QStandardItemModel* model, int column)
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->item(row, column)->text();
        return texts;
    }
};

TEST_F(frmReportsRunsTest, ChecksOfTheRunButtons)
{
    const int32_t d = DayOf(2026, 5, 4);
    const QString bad = "not a date";
    // set changes the chooser after the defaults are in place, and run presses the button. An
    // empty caption means that no results window may open.
    struct Case {
        const char* name;
        std::function<void(frmReports&)> set;
        std::function<void(frmReports&)> run;
        QStringList boxes;  // the boxes shown, in order
        QList<int> answers; // to the questions
        QString caption;    // of the one window opened; empty: none
    };
    const auto warnings = [](frmReports& w) { w.cmdUnderrunReport_Click(); };
    const auto plays = [](frmReports& w) { w.cmdNumberPlaysReport_Click(); };
    const auto problems = [](frmReports& w) { w.cmdProblemItemReport_Click(); };
    const auto tested = [](frmReports& w) { w.cmdTestedItems_Click(); };
    const auto grids = [](frmReports& w) { w.cmdRunAssignmentGrid_Click(); };
    // Builds a function that types a range into the chooser. An empty date stands for the test
    // day, so a case names only the part it wants to be wrong. The inner function copies its
    // values, because it runs long after the arguments given here are gone.
    const auto range = [d](const QString& start, const QString& startHour, const QString& end, const QString& endHour) {
        return [=](frmReports& w) {
            w.txtASStartDate->setText(start.isEmpty() ? BoxDate(d) : start);
            w.txtStartHour->setText(startHour);
            w.txtASEndDate->setText(end.isEmpty() ? BoxDate(d) : end);
            w.txtEndHour->setText(endHour);
        };
    };
    const QString testedOff = "Before you can use this feature you must turn on 'Keep a list of every Item that is "
                              "tried for each position in the log' in Database Settings and then schedule";
    const QString all = "Are you sure you want to see a list of ALL the items that were tested to be scheduled?\n\n"
                        "(This may take some time to display)";
    // The cases cover both sides of each check. A range from hour 10 to hour 10 is accepted,
    // because the start counts from the hour's first second and the end up to its last, while 10
    // to 05 is refused. Hours stop at 23, so 24 and 99 are refused at either end.
    const Case cases[] = {
        {"no start date", range(bad, "00", "", "23"), warnings, {"You must enter a valid Start Date"}, {}, ""},
        {"no end date", range("", "00", bad, "23"), grids, {"You must enter a valid End Date"}, {}, ""},
        {"end before start",
         range("", "10", "", "05"),
         warnings,
         {"The start time must be before the end time"},
         {},
         ""},
        {"an hour of 24", range("", "00", "", "24"), warnings, {"You must enter an hour from 00 to 23"}, {}, ""},
        {"an hour of 99 at the start",
         range("", "99", "", "23"),
         grids,
         {"You must enter an hour from 00 to 23"},
         {},
         ""},
        {"one hour runs", range("", "10", "", "10"), warnings, {}, {}, "Report Results - Schedule Warnings"},
        {"plays except all categories",
         [](frmReports& w) { w.comboSongPlayLogic->setCurrentIndex(1); },
         plays,
         {"You cannot exclude \"<All Categories>\" from a Play Report"},
         {},
         ""},
        {"plays in all categories", [](frmReports&) {}, plays, {}, {}, "Report Results - Number Song Plays"},
        {"link plays except a category",
         [](frmReports& w) {
             // Moving the logic box to index 1 turns the choice into an exclusion. That is refused
             // while all categories are chosen, so the category box is moved too, and the report
             // runs.
             w.optLinkPlays->setChecked(true);
             w.comboLinkPlayLogic->setCurrentIndex(1);
             w.comboLinkPlayCategory->setCurrentIndex(1);
         },
         plays,
         {},
         {},
         "Report Results - Number Link Plays"},
        {"songs not scheduling except all",
         [](frmReports& w) { w.comboProblemSongLogic->setCurrentIndex(1); },
         problems,
         {"You cannot exclude \"<All Categories>\" from the Report"},
         {},
         ""},
        {"links not scheduling except all",
         [](frmReports& w) {
             // The refusal for links says report where the one for songs says Report, so each text
             // is checked exactly as it stands.
             w.optProblemLinks->setChecked(true);
             w.comboProblemLinkLogic->setCurrentIndex(1);
         },
         problems,
         {"You cannot exclude \"<All Categories>\" from the report"},
         {},
         ""},
        {"not scheduling needs no range",
         range(bad, "00", bad, "23"),
         problems,
         {},
         {},
         "Report Results - Songs not Scheduling"},
        {"tested items while not logged, even with no range",
         [&](frmReports& w) {
             // Both dates are bad as well, yet the one message expected is about the setting. This
             // fixes the order of the checks: the setting first, the range after it.
             range(bad, "00", bad, "23")(w);
             ProgramDatabase()->SchedulingLogEveryItemTried = 0;
         },
         tested,
         {testedOff},
         {},
         ""},
        {"tested items need a range",
         range(bad, "00", "", "23"),
         tested,
         {"You must enter a valid Start Date"},
         {},
         ""},
        {"all songs, No", [](frmReports& w) { w.txtTestedSongID->clear(); }, tested, {all}, {ui::vbNo}, ""},
        {"all songs, Yes",
         [](frmReports& w) { w.txtTestedSongID->clear(); },
         tested,
         {all},
         {ui::vbYes},
         "Report Results - 'Couldnt be Scheduled' for <All Songs>"},
        {"a pasted number beyond 32 bits",
         [](frmReports& w) { w.txtTestedSongID->setText("1e300"); },
         tested,
         {"You must enter a valid Song ID"},
         {},
         ""},
        {"an unknown link runs",
         [](frmReports& w) {
             // The number is valid but belongs to no link, so the run goes ahead and the caption
             // says Not Found instead of a title.
             w.optTestedLink->setChecked(true);
             w.txtTestedLinkID->setText("4242");
         },
         tested,
         {},
         {},
         "Report Results - 'Couldnt be Scheduled' for <Not Found>"},
        {"assignment grids", [](frmReports&) {}, grids, {}, {}, "Clock Assignment Grid Usage"},
    };
    for (const Case& c : cases) {
        frmReports& w = Open();
        // Every case starts from a full day, hours 00 to 23, with logging of tested items turned
        // on. This also undoes the case that turned logging off, since that setting lives in the
        // database object and not in the chooser.
        range("", "00", "", "23")(w);
        ProgramDatabase()->SchedulingLogEveryItemTried = 1;
        // Comes after the defaults, so that what the case sets wins over them.
        c.set(w);
        // Forgets boxes from opening and filling the chooser, so the comparison covers the run
        // alone.
        answerer.Forget();
        answerer.answers = c.answers;
        c.run(w);
        QStringList boxes = answerer.BoxTexts();
        // The boxes are joined into one text, which checks their number, order and wording
        // together and shows both sides in full on a mismatch.
        EXPECT_EQ(boxes.join(" | ").toStdString(), c.boxes.join(" | ").toStdString()) << c.name;
        const std::vector<frmReportResults*> opened = Opened<frmReportResults>();
        if (c.caption.isEmpty()) {
            EXPECT_TRUE(opened.empty()) << c.name;
        } else {
            // Has to be an ASSERT, since the next line takes the first window. Leaving early is
            // covered by TearDown.
            ASSERT_EQ(opened.size(), 1u) << c.name;
            EXPECT_EQ(opened[0]->Caption().toStdString(), c.caption.toStdString()) << c.name;
        }
        EXPECT_FALSE(window.isNull()) << c.name; // the chooser stays open
        CloseOpened();
        // Removes the chooser together with the inputs this case typed into it.
        delete window.data();
    }
}

TEST_F(frmReportsRunsTest, ShortestHourOfTheWarnings)
{
    frmReports& w = Open();
    struct Case {
        QString typed;
        double seconds;
    };
    // The digits are read as hours and then minutes: 01:05 is 3600 + 300 = 3900 seconds and 0130
    // is 5400. A single 1 is one hour, an empty box is 0, and in 00:4 the lone digit counts as 4
    // minutes, 240 seconds.
    const Case cases[] = {{"01:05", 3900}, {"0130", 5400}, {"1", 3600}, {"", 0}, {"00:4", 240}};
    for (const Case& c : cases) {
        w.mskUnderrunMinTime->clear();
        // In a masked box inserted text lands at the cursor, so the cursor goes back to the start
        // first. Inserting also sends the text through the mask as typing would, with or without
        // its colon.
        w.mskUnderrunMinTime->setCursorPosition(0);
        w.mskUnderrunMinTime->insert(c.typed);
        EXPECT_EQ(w.UnderrunMinimumSeconds(), c.seconds) << c.typed.toStdString();
    }
}

TEST_F(frmReportsRunsTest, RangeAndDescriptionOfARun)
{
    frmReports& w = Open();
    const int32_t d = DayOf(2026, 5, 4);
    SetRange(w, d, "10", d, "10");
    // ValidateRange() fills RangeStart and RangeEnd from the boxes, so it must succeed before they
    // are read.
    ASSERT_TRUE(w.ValidateRange());
    EXPECT_EQ(w.RangeStart.day, d);
    // Hour 10 begins at 10 * 3600 = 36000 seconds. The same hour as an end gives 36000 + 3599 =
    // 39599, its last second, which the description shows as 10:59.
    EXPECT_EQ(w.RangeStart.seconds, 36000.0f);
    EXPECT_EQ(w.RangeEnd.day, d);
    EXPECT_EQ(w.RangeEnd.seconds, 39599.0f);
    // The expected date goes through the same long format as the description, so the test doesn't
    // depend on the machine's regional settings.
    const QString longDate = vbrt::FormatDate(d, "dddddd");
    w.chkUnderrunAdBreaks->setChecked(true);
    EXPECT_EQ(w.DescriptionLine(), "For " + longDate + " 10:00 to " + longDate + " 10:59 - assuming ad breaks full");
    w.chkUnderrunAdBreaks->setChecked(false);
    EXPECT_TRUE(w.DescriptionLine().endsWith(" - assuming ad breaks empty"));

    // The plays window gets the range; the items-not-scheduling window does not.
    w.cmdNumberPlaysReport_Click();
    std::vector<frmReportResults*> opened = Opened<frmReportResults>();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->StartDate, d);
    EXPECT_EQ(opened[0]->StartTime, 36000.0f);
    EXPECT_EQ(opened[0]->EndTime, 39599.0f);
    // Closes the plays window so that the next search finds the window of the second run alone.
    CloseOpened();
    w.cmdProblemItemReport_Click();
    opened = Opened<frmReportResults>();
    ASSERT_EQ(opened.size(), 1u);
    // Zero means that no range was handed over, although the chooser still holds a valid one.
    EXPECT_EQ(opened[0]->StartDate, 0);
    EXPECT_EQ(opened[0]->EndDate, 0);
    // Runs leave the chooser's inputs as they were.
    EXPECT_EQ(w.txtStartHour->text(), "10");
    EXPECT_EQ(w.txtASEndDate->text(), BoxDate(d));
}

TEST_F(frmReportsRunsTest, CopyrightRunOpensTheCopyrightWindowWithTheProfile)
{
    // Creates the profile file with just a name in it, which is enough for the chooser to offer
    // it.
    inifile::WritePrivateProfileString(QStringLiteral("General"), QStringLiteral("ProfileName"),
                                       QStringLiteral("Quarterly return"), profiles + "/quarter.prf");
    // The order matters: the first pass uses the profile, and the second deletes it and opens the
    // chooser again without one.
    for (bool withProfile : {true, false}) {
        if (!withProfile)
            QFile::remove(profiles + "/quarter.prf");
        frmReports& w = Open();
        const int32_t d = DayOf(2026, 5, 4);
        // The range covers seven days, from hour 06 of the first to hour 18 of the last. The hours
        // belong to the two ends: the start is 21600 seconds and the end 64800 + 3599 = 68399, or
        // 18:59:59.
        SetRange(w, d, "06", d + 6, "18");
        w.cmdRunCopyrightReport_Click();
        const std::vector<frmCopyrightReport*> opened = Opened<frmCopyrightReport>();
        ASSERT_EQ(opened.size(), 1u) << withProfile;
        frmCopyrightReport& c = *opened[0];
        EXPECT_EQ(c.windowTitle(), "Report Results - Copyright Report");
        // The window is given the file name without its folder, or an empty name when there is no
        // profile. The missing profile doesn't stop the run and raises no box.
        EXPECT_EQ(c.ProfileFileName(), withProfile ? "quarter.prf" : "");
        EXPECT_EQ(c.StartDate, d);
        EXPECT_EQ(c.StartTime, 6 * 3600.0f);
        EXPECT_EQ(c.EndDate, d + 6);
        EXPECT_EQ(c.EndTime, 18 * 3600.0f + 3599);
        EXPECT_TRUE(answerer.BoxTexts().isEmpty());
        CloseOpened();
        delete window.data();
    }
}

TEST_F(frmReportsRunsTest, ItemsNotSchedulingFillTheList)
{
    // All counts are cleared first, so the one song given a count below is the only one the report
    // has to show.
    Exec("UPDATE SongDeck SET CurTimesTested = 0");
    const int32_t song = Number("SELECT min(ItemNumber) FROM SongDeck");
    Exec("UPDATE SongDeck SET CurTimesTested = 17 WHERE ItemNumber = ?", {song});
    frmReports& w = Open();
    w.cmdProblemItemReport_Click();
    const std::vector<frmReportResults*> opened = Opened<frmReportResults>();
    ASSERT_EQ(opened.size(), 1u);
    frmReportResults& r = *opened[0];
    EXPECT_EQ(r.Description(),
              "Normally most items will show a low count - any with a high count should be investigated");
    // One row in all means that songs with a count of 0 are left out of the list.
    ASSERT_EQ(r.ListModel()->rowCount(), 1);
    EXPECT_EQ(r.ListModel()->item(0, 0)->text(), QString::number(song));
    EXPECT_EQ(r.ListModel()->item(0, 4)->text(), "17");
    EXPECT_EQ(r.ListRowTarget(0).kind, reports::RowTarget::Kind::SongCard);
    EXPECT_EQ(r.ListRowTarget(0).number, song);
    // The stretch column is compared through its key, so the check holds wherever the title column
    // stands.
    EXPECT_EQ(r.StretchColumn(), r.ListColumnOfKey("TITLE"));
}

TEST_F(frmReportsRunsTest, NumbersSortAsNumbers)
{
    // A seven-digit item number sorts after the six-digit ones.
    Exec("UPDATE SongDeck SET CurTimesTested = 0");
    // Both numbers are fetched before any renumbering, which would change what the lowest and
    // highest are. The deck needs at least two different songs.
    const int32_t a = Number("SELECT min(ItemNumber) FROM SongDeck");
    const int32_t b = Number("SELECT max(ItemNumber) FROM SongDeck");
    // Songs and SongDeck are changed together, as the item number links the two tables.
    Exec("UPDATE Songs SET ItemNumber = 1000000 WHERE ItemNumber = ?", {a});
    Exec("UPDATE SongDeck SET ItemNumber = 1000000, CurTimesTested = 1 WHERE ItemNumber = ?", {a});
    Exec("UPDATE Songs SET ItemNumber = 200000 WHERE ItemNumber = ?", {b});
    Exec("UPDATE SongDeck SET ItemNumber = 200000, CurTimesTested = 1 WHERE ItemNumber = ?", {b});
    frmReportResults* r = frmReportResults::MakeNew();
    // Fills the window directly without a chooser. The first false asks for songs; the printing
    // test below passes true there for links.
    ChooserReports::RunItemsNotScheduling(*r, false, 0, false);
    // The list stands on column 0 ascending, so the first click reverses it; as texts the order
    // would be the other way round both times.
    r->SortListByColumn(0);
    // Descending by number puts 1000000 first. Sorted as text, 200000 would lead, because 2 comes
    // after 1.
    EXPECT_EQ(Column(r->ListModel(), 0), (QStringList{"1000000", "200000"}));
    r->SortListByColumn(0);
    EXPECT_EQ(Column(r->ListModel(), 0), (QStringList{"200000", "1000000"}));
    delete r;
}

TEST_F(frmReportsRunsTest, TestedItemsAfterARealRun)
{
    const int32_t day = DayOf(2021, 3, 1);
    {
        // The scheduler lives in its own block, so it is gone before the file it wrote is read.
        clsAutoSchedule scheduler;
        scheduler.cDatabase = ProgramDatabase();
        scheduler.LoadSettings();
        // A fixed seed makes the random choices of the run repeatable.
        ProgramDatabase()->Random().Seed(7);
        // Schedules from midnight to 5 * 3600 + 3599 = 21599 seconds, which is hours 0 to 5 of the
        // day.
        ASSERT_TRUE(scheduler.ScheduleLogs(GeneralFunctions::MakeDayTime(day, 0),
                                           GeneralFunctions::MakeDayTime(day, 5 * 3600 + 3599), QString(168, 'Y'),
                                           QString(64, ' ')));
    }
    // The rows the file holds, counted from its bytes.
    QFile file(TestedFile(day));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The expected counts are taken from the raw bytes and not through the report's own reading,
    // so a mistake there can't hide in both numbers.
    const QByteArray bytes = file.readAll();
    auto int32At = [&](qsizetype at) { return qFromLittleEndian<int32_t>(bytes.constData() + at); };
    int songRows = 0;
    int32_t someSong = 0;
    int someSongRows = 0;
    // Steps through whole records; a rest shorter than one record ends the loop.
    for (qsizetype at = 0; at + TILRecord::kSize <= bytes.size(); at += TILRecord::kSize) {
        // Keeps records with 7 at offset 4 and a positive item number at offset 28. The report is
        // compared with songs alone, so other records must not be counted.
        if (int32At(at + 4) != 7 || int32At(at + 28) <= 0)
            continue;
        // Counts the positive codes among the 64 16-bit values that begin at offset 32. The report
        // lists one row for each such code, so a record with three of them adds three rows and a
        // record with none adds nothing.
        int broken = 0;
        for (int i = 0; i < 64; ++i)
            broken += qFromLittleEndian<int16_t>(bytes.constData() + at + 32 + 2 * i) > 0;
        songRows += broken;
        // Picks the first song that has a broken code. Earlier records of that song had none, so
        // no row of it was missed, and the comparison below then counts this record as well.
        if (someSong == 0 && broken > 0)
            someSong = int32At(at + 28);
        if (int32At(at + 28) == someSong)
            someSongRows += broken;
    }
    // Without a single row the comparisons below would prove nothing, and there would be no song
    // to ask for.
    ASSERT_GT(songRows, 0);

    frmReports& w = Open();
    SetRange(w, day, "00", day, "23");
    // With no song number entered, the run asks whether all items are really wanted, and this
    // answers Yes.
    answerer.answers = {ui::vbYes};
    w.cmdTestedItems_Click();
    std::vector<frmReportResults*> opened = Opened<frmReportResults>();
    ASSERT_EQ(opened.size(), 1u);
    // The row count must match the codes counted in the file, over the full day and not just the
    // hours scheduled.
    EXPECT_EQ(opened[0]->ListModel()->rowCount(), songRows);
    const QString longDate = vbrt::FormatDate(day, "dddddd");
    EXPECT_EQ(opened[0]->Description(), "For " + longDate + " 00:00 to " + longDate + " 23:59 for Song");
    CloseOpened();

    // Naming a song narrows the list to its own rows, and both the caption and the description now
    // identify it.
    w.txtTestedSongID->setText(QString::number(someSong));
    w.cmdTestedItems_Click();
    opened = Opened<frmReportResults>();
    ASSERT_EQ(opened.size(), 1u);
    frmReportResults& r = *opened[0];
    EXPECT_EQ(r.ListModel()->rowCount(), someSongRows);
    EXPECT_EQ(r.Caption(), "Report Results - 'Couldnt be Scheduled' for " + w.lblTestedSongTitle->text());
    EXPECT_TRUE(r.Description().endsWith(" for Song ID " + QString::number(someSong)));
    EXPECT_EQ(r.ListRowTarget(0).kind, reports::RowTarget::Kind::SongCard);
    EXPECT_EQ(r.ListRowTarget(0).number, someSong);
    // Column 4 explains why the song was turned down, and its text begins with the kind of
    // condition that was broken.
    EXPECT_TRUE(r.ListModel()->item(0, 4)->text().startsWith("Rule: ") ||
                r.ListModel()->item(0, 4)->text().startsWith("Guide: "));
    testsupport::SaveWindowShot(r, QStringLiteral("frmReportResults-tested"));
}

TEST_F(frmReportsRunsTest, AssignmentGridsFromTheChooserAndFromTheEditor)
{
    const int32_t d = DayOf(2021, 3, 1);
    frmReports& w = Open();
    w.txtASStartDate->setText(BoxDate(d));
    w.txtStartHour->setText("10");
    w.txtASEndDate->setText(BoxDate(d));
    w.txtEndHour->setText("14");
    w.chkClockAssignDisplayHours->setChecked(true);
    w.cmdRunAssignmentGrid_Click();
    std::vector<frmReportResults*> opened = Opened<frmReportResults>();
    ASSERT_EQ(opened.size(), 1u);
    frmReportResults& r = *opened[0];
    EXPECT_EQ(r.CurrentMode(), frmReportResults::Mode::Grid);
    // The first row stands for the day and has no hour. The five hours follow, since the range
    // takes in the whole of its last hour.
    EXPECT_EQ(Column(r.GridModel(), 2), (QStringList{"", "10:00", "11:00", "12:00", "13:00", "14:00"}));
    // The day named once: "Monday, 1 March 2021", not "Mon Monday, 1 March 2021".
    EXPECT_EQ(r.GridModel()->item(0, 1)->text(), "Monday, 1 March 2021");
    EXPECT_EQ(r.GridModel()->item(0, 4)->text(), "Generated week - Week 1");
    // Row 0 is the day, so row 3 is 12:00, the hour with the fixed clock.
    EXPECT_EQ(r.GridModel()->item(3, 3)->text(), "FIXED");
    const QString longDate = vbrt::FormatDate(d, "dddddd");
    EXPECT_EQ(r.Description(),
              "For " + longDate + " 10:00 to " + longDate + " 14:59 - Displaying Clock names for each Hour");
    EXPECT_EQ(r.GridRowTarget(2).kind, reports::RowTarget::Kind::ScheduleViewer);
    // Row 2 is the 11:00 row and opens the schedule at hour 11. The day row above opens at hour 0,
    // even though the range starts at 10.
    EXPECT_EQ(r.GridRowTarget(2).hour, 11);
    EXPECT_EQ(r.GridRowTarget(0).hour, 0);
    testsupport::SaveWindowShot(r, QStringLiteral("frmReportResults-grids"));
    CloseOpened();

    // The clock assignments editor's summary, through the main window's hook.
    MainWindow::Services().ShowAssignmentGridsReport = ChooserReports::ShowAssignmentGridsReport;
    // Both dates are included: 1 to 14 March gives 14 rows, one for each day, because this way in
    // shows no hours.
    ASSERT_TRUE(MainWindow::ShowAssignmentGridsReport(QDate(2021, 3, 1), QDate(2021, 3, 14)));
    opened = Opened<frmReportResults>();
    ASSERT_EQ(opened.size(), 1u);
    // The caption is still the window's default, as opening the report this way doesn't set one.
    EXPECT_EQ(opened[0]->Caption(), "Report Results");
    EXPECT_EQ(opened[0]->GridModel()->rowCount(), 14);
    EXPECT_EQ(opened[0]->Description(),
              "For " + longDate + " 00:00 to " + vbrt::FormatDate(d + 13, "dddddd") + " 23:59");
}

TEST_F(frmReportsRunsTest, GridEditorSummaryOpensTheGridReportOrTheChooser)
{
    MainWindow::Services().ShowAssignmentGridsReport = ChooserReports::ShowAssignmentGridsReport;
    // Keeps the chooser in the fixture's window pointer when the editor asks for one, so the test
    // can tell whether it was opened. The function holds this, so it is taken out again before the
    // test ends.
    State().Windows.MakeReportsWindow = [this] {
        window = frmReports::Instance();
        return static_cast<iReportsWindow*>(window.data());
    };
    QPointer<frmClockAssignments> editor = frmClockAssignments::MakeNew();
    editor->LoadDetails(QStringLiteral("main"));

    // With run dates: the grid report over them, whole days without hours.
    editor->chkRunDates->setChecked(true);
    // Three dates, both ends included, must give three rows, each with the grid main.
    editor->dtStart->setDate(QDate(2021, 3, 1));
    editor->dtEnd->setDate(QDate(2021, 3, 3));
    editor->cmdDisplayAssignmentSummary->click();
    std::vector<frmReportResults*> opened = Opened<frmReportResults>();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(Column(opened[0]->GridModel(), 3), (QStringList{"main", "main", "main"}));
    EXPECT_EQ(opened[0]->StartDate, DayOf(2021, 3, 1));
    EXPECT_EQ(opened[0]->EndDate, DayOf(2021, 3, 3));
    // The chooser must not appear when the editor already has dates to pass on.
    EXPECT_TRUE(window.isNull());
    CloseOpened();

    // Without them: the chooser, on the coming weeks.
    editor->chkRunDates->setChecked(false);
    editor->cmdDisplayAssignmentSummary->click();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    // The chooser's range must be made of whole weeks, Monday to Sunday.
    EXPECT_EQ(window->lblASStartDay->text(), "Monday");
    EXPECT_EQ(window->lblASEndDay->text(), "Sunday");
    // Opening the chooser doesn't start a report by itself; the user still has to press a button.
    EXPECT_TRUE(Opened<frmReportResults>().empty());
    State().Windows.MakeReportsWindow = nullptr;
    // The editor is deleted by the test, as the cleanup in TearDown covers result windows and not
    // this one.
    delete editor.data();
}

TEST_F(frmReportsRunsTest, GridAndListPrintoutsReadBack)
{
    const QString pdf = testsupport::TestPath(QStringLiteral("report.pdf"));
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(pdf);
    // The clock's notes get a known text, so the printout can be checked for it.
    Exec("UPDATE Clocks SET Notes = 'Standard hour' WHERE Reference = 'STD'");

    // The assignment grid, every row.
    frmReportResults* grid = frmReportResults::MakeNew();
    // The range runs from 39600 to 43259 seconds. The end is just 59 seconds into the 12:00 hour,
    // yet that hour's row with FIXED is expected on paper, so an hour touched by the range is
    // shown.
    grid->SetRange({DayOf(2021, 3, 1), 11 * 3600}, {DayOf(2021, 3, 1), 12 * 3600 + 59});
    grid->SetCaption(QStringLiteral("Clock Assignment Grid Usage"));
    ChooserReports::RunAssignmentGridsReport(*grid, true);
    ASSERT_TRUE(grid->PrintGrid());
    QString text = printtest::PdfPages(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains("Generated week - Week 1")) << text.toStdString();
    EXPECT_TRUE(text.contains("Standard hour")) << text.toStdString();
    EXPECT_TRUE(text.contains("11:00")) << text.toStdString();
    EXPECT_TRUE(text.contains("FIXED")) << text.toStdString();
    delete grid;

    // The items not scheduling, the selected row.
    Exec("UPDATE SongDeck SET CurTimesTested = 0");
    // With every link back at 0, the list holds just the two given counts below.
    Exec("UPDATE LinkDeck SET CurTimesTested = 0");
    const int32_t first = Number("SELECT min(ItemNumber) FROM LinkDeck");
    const int32_t second = Number("SELECT max(ItemNumber) FROM LinkDeck");
    Exec("UPDATE LinkDeck SET CurTimesTested = 31 WHERE ItemNumber = ?", {first});
    Exec("UPDATE LinkDeck SET CurTimesTested = 42 WHERE ItemNumber = ?", {second});
    // The titles run against the numbers: the lower number becomes Zebra crossing and the higher
    // Aardvark. A list in number order would therefore fail the order check.
    Exec("UPDATE Links SET ItemTitle = 'Zebra crossing' WHERE ItemNumber = ?", {first});
    Exec("UPDATE Links SET ItemTitle = 'Aardvark' WHERE ItemNumber = ?", {second});
    frmReportResults* list = frmReportResults::MakeNew();
    list->SetCaption(QStringLiteral("Report Results - Links not Scheduling"));
    ChooserReports::RunItemsNotScheduling(*list, true, 0, false);
    ASSERT_EQ(Column(list->ListModel(), 1), (QStringList{"Aardvark", "Zebra crossing"})); // title order
    // Row 1 in title order is Zebra crossing, with the count 31.
    list->ListView()->selectionModel()->select(list->ListModel()->index(1, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A single selected row in the list prints that row alone, whereas in the grid a single
    // selected row still prints everything.
    ASSERT_TRUE(list->PrintListView());
    // The first PDF already exists, so the printer was moved to a new file name, which has to be
    // read back from the printer.
    text = printtest::PdfPages(ProgramPrinter().outputFileName()).join(QLatin1Char('\n')); // beside the first
    EXPECT_TRUE(text.contains("Report Results - Links not Scheduling")) << text.toStdString();
    EXPECT_TRUE(text.contains("Zebra crossing")) << text.toStdString();
    EXPECT_TRUE(text.contains("31")) << text.toStdString();
    EXPECT_FALSE(text.contains("Aardvark")) << text.toStdString();
    delete list;
}

TEST_F(frmReportsRunsTest, TestedItemsListPastSixteenBitsPrintsItsLastRow)
{
    // More rows than a 16-bit row number holds; the last one is of another song.
    const int32_t day = DayOf(2021, 3, 1);
    const int32_t song = Number("SELECT min(ItemNumber) FROM Songs");
    const int32_t last = Number("SELECT max(ItemNumber) FROM Songs");
    // Titles are kept in SongTitles and reached through the song's TitleNumber, so the text is
    // changed there. The two texts let the printout show which row was printed.
    Exec("UPDATE SongTitles SET ItemTitle = 'Every day the same' WHERE TitleNumber = (SELECT TitleNumber FROM Songs "
         "WHERE ItemNumber = ?)",
         {song});
    Exec("UPDATE SongTitles SET ItemTitle = 'The very last one' WHERE TitleNumber = (SELECT TitleNumber FROM Songs "
         "WHERE ItemNumber = ?)",
         {last});
    // A signed 16-bit row number ends at 32767, so the last row, 32999, lies beyond it.
    const int rows = 33000;
    QByteArray bytes;
    for (int i = 0; i < rows; ++i) {
        TILRecord r;
        r.ItemKind = 7;
        // Only the final record has the other song. If the row number were cut to 16 bits, the
        // wrong title or none would come out.
        r.ItemNumber = i + 1 < rows ? song : last;
        r.SlotSeconds = float(i % 86400);
        // One code in each record gives one list row per record, which is why the row count below
        // must equal the number of records.
        r.Broken[0][0].BrokenCode = 2011;
        bytes += r.Encode();
    }
    // Takes the place of a scheduling run by writing the records where the report looks for that
    // day's file.
    printtest::WriteFile(TestedFile(day), bytes);

    // This local hides the fixture's member of the same name: here it is the results window, owned
    // and deleted by the test, and no chooser is opened.
    frmReportResults* window = frmReportResults::MakeNew();
    // Covers the day to its last second, 86399, so every record falls inside the range.
    window->SetRange({day, 0}, {day, 86399});
    window->SetCaption(QStringLiteral("Report Results - 'Couldnt be Scheduled' for <All Songs>"));
    // The item number 0 asks for all songs, as the caption says. Called directly, the report runs
    // without the chooser's question.
    ASSERT_TRUE(ChooserReports::RunTestedTimesReport(*window, false, 0));
    ASSERT_EQ(window->ListModel()->rowCount(), rows);
    EXPECT_EQ(window->ListRowTarget(rows - 1).number, last);
    // Selects the last row alone, so the printout must hold its title and not the one shared by
    // all the rows before it.
    window->ListView()->selectionModel()->select(window->ListModel()->index(rows - 1, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString pdf = testsupport::TestPath(QStringLiteral("tested.pdf"));
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(pdf);
    ASSERT_TRUE(window->PrintListView());
    const QString text = printtest::PdfPages(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains("The very last one")) << text.toStdString();
    // Shows that the selection was respected: a print of every row, or of an earlier one, would
    // contain this title.
    EXPECT_FALSE(text.contains("Every day the same")) << text.toStdString();
    delete window;
}

} // namespace
