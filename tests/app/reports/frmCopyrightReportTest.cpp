// The copyright report window: its range text and buttons, the place-of-play list, the cart
// boxes, a run and a profile switching its mode, the export through the save dialog and the
// printout read back with pdftotext.

#include "tests/app/reports/CopyrightTestSupport.h"

#include "app/common/ProgramPrinter.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/reports/frmCopyrightReport.h"
#include "platform/directory/Directory.h"
#include "tests/app/common/PrintingTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WindowShots.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace CopyrightPlays;
using namespace copyrighttest;

namespace {

// The fixture gives each test a profile folder of its own and a scripted answerer that takes the
// place of the user in message boxes, file dialogs and prompts. Tests call the window's handlers
// directly and then read what the answerer recorded.
class CopyrightWindowTest : public CopyrightTest {
protected:
    void SetUp() override
    {
        CopyrightTest::SetUp();
        profiles = testsupport::TestPath(QStringLiteral("profiles"));
        QDir().mkpath(profiles);
        // The environment variable sends the program's profile reading and saving to the test's
        // folder, the same one WriteProfile writes to.
        qputenv("SONAVEL_COPYRIGHT_PROFILES_DIR", profiles.toUtf8());
    }
    void TearDown() override
    {
        // The environment and the program state outlive a test, so both are put back here or the
        // next test would start with this one's playout system and folder.
        qunsetenv("SONAVEL_COPYRIGHT_PROFILES_DIR");
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryPlayLogFlags = 0;
        CopyrightTest::TearDown();
    }

    // Installs a playout system with three places of play, which a window lists when it is made.
    // The position of a place in PlayLogOptions is the number the window keeps for it: On Air is
    // 0, Studio A is 1 and Studio B is 2.
    void UsePlayout(bool automaticOnAir)
    {
        auto playoutClass = std::make_shared<TestPlayoutSystemClass>();
        playoutClass->PlayLogOptionsDescription = QStringLiteral("Studio");
        playoutClass->PlayLogOptions = {QStringLiteral("On Air"), QStringLiteral("Studio A"),
                                        QStringLiteral("Studio B")};
        State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(playoutClass);
        State().PrimaryPlayLogFlags = plfPlayLogs | (automaticOnAir ? plfAutomaticOnAir : 0);
    }

    // Each key is given as section/key, so General/ProfileName becomes the key ProfileName in
    // section General of the named file.
    void WriteProfile(const QString& name, const std::vector<std::pair<QString, QString>>& keys)
    {
        for (const auto& [where, value] : keys) {
            const QStringList parts = where.split(QLatin1Char('/'));
            // A failed ASSERT leaves this helper but not the test that called it, which goes on
            // with an incomplete profile.
            ASSERT_TRUE(inifile::WritePrivateProfileString(parts[0], parts[1], value, profiles + "/" + name));
        }
    }

    // A window over 5 and 6 March 2024, with three plays of cart 7 and one of cart 8.
    std::unique_ptr<frmCopyrightReport> ReadyWindow()
    {
        const int32_t day = Day(2024, 3, 5);
        // Cart 7 plays twice on the first day and once on the second, so a count per cart is right
        // only if both days are read and added together.
        WriteDay(day, {playlogs::PlayOf(7, At(8, 0, 0), 5.f, 1), playlogs::PlayOf(8, At(9, 0, 0), 5.f, 2),
                       playlogs::PlayOf(7, At(10, 0, 0), 5.f, 1)});
        WriteDay(day + 1, {playlogs::PlayOf(7, At(12, 0, 0), 5.f, 2)});
        auto window = std::make_unique<frmCopyrightReport>();
        window->StartDate = day;
        window->EndDate = day + 1;
        // Second 0 to second 86399 takes in the whole of both days.
        window->StartTime = 0;
        window->EndTime = 86399;
        // Called after the four fields are set, since it derives the text and the state of the
        // buttons from them.
        window->ShowRangeDescription();
        return window;
    }

    QString profiles;
    testsupport::ScriptedAnswerer answerer;
};

} // namespace

TEST_F(CopyrightWindowTest, RangeTextAndButtons)
{
    const int32_t day = Day(2024, 3, 5);
    struct Case {
        int32_t start;
        int32_t end;
        QString text;
        bool complete;
    };
    // A date of 0 stands for no date. The end time of 11:59:59 is shown as 11:59, without its
    // seconds, and the spaces at the ends of the texts are part of what is compared.
    const std::vector<Case> cases = {
        {0, 0, "There is no date/time range specified", false},
        {day, 0, " Date/Time range : 05/03/2024 10:00 to  <No End Date/time entered> ", false},
        {0, day, " Date/Time range :  <No start Date/Time entered>  to 05/03/2024 11:59", false},
        {day, day + 1, " Date/Time range : 05/03/2024 10:00 to 06/03/2024 11:59", true},
    };
    for (const Case& c : cases) {
        frmCopyrightReport window;
        window.StartDate = c.start;
        window.EndDate = c.end;
        window.StartTime = At(10, 0, 0);
        window.EndTime = At(11, 59, 59);
        window.ShowRangeDescription();
        EXPECT_EQ(window.lblDescription->text(), c.text);
        EXPECT_EQ(window.RangeComplete(), c.complete) << c.text.toStdString();
        for (QPushButton* button : {window.cmdRun, window.cmdPrint, window.cmdSave})
            EXPECT_EQ(button->isEnabled(), c.complete) << c.text.toStdString();
        // Starts as the opposite of the expected answer, so the check after it fails if CanPrint
        // leaves the variable alone.
        bool canPrint = !c.complete;
        // The return value is true for complete and incomplete ranges alike; the answer is in the
        // argument.
        EXPECT_TRUE(window.CanPrint(canPrint));
        EXPECT_EQ(canPrint, c.complete);
    }
}

TEST_F(CopyrightWindowTest, PlacesOfPlayFollowThePlayoutSystem)
{
    struct Case {
        bool automaticOnAir;
        QStringList entries;
        QList<int> data;
    };
    // On Air is listed only with the automatic flag. Leaving it out moves the others up in the
    // list but doesn't change their numbers: Studio A stays 1 at position 1 and at position 2. Any
    // location is -1.
    const std::vector<Case> cases = {
        {false, {"<Any Location>", "Studio A", "Studio B"}, {-1, 1, 2}},
        {true, {"<Any Location>", "On Air", "Studio A", "Studio B"}, {-1, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        // The playout system has to be in place before the window is made, as the list is read
        // straight after construction.
        UsePlayout(c.automaticOnAir);
        frmCopyrightReport window;
        QStringList entries;
        QList<int> data;
        for (int i = 0; i < window.listTerminal->count(); ++i) {
            entries << window.listTerminal->itemText(i);
            data << window.listTerminal->itemData(i).toInt();
        }
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(window.lblTerminalDesc->text(), QStringLiteral("Studio:"));
        EXPECT_EQ(window.SelectedTerminal(), -1);
        // Position 2 is Studio B, number 2, in the first case and Studio A, number 1, in the
        // second, so a window that returned the list position would fail.
        window.listTerminal->setCurrentIndex(2);
        EXPECT_EQ(window.SelectedTerminal(), c.data[2]);
    }
}

TEST_F(CopyrightWindowTest, ALongPlaceOfPlayWordAndListKeepClearOfTheCartRange)
{
    auto playoutClass = std::make_shared<TestPlayoutSystemClass>();
    playoutClass->PlayLogOptionsDescription = QStringLiteral("On-Air Computer");
    playoutClass->PlayLogOptions = {QStringLiteral("On Air"),
                                    QStringLiteral("Production Studio Workstation 1 (Main Building, Floor 2)"),
                                    QStringLiteral("Newsroom Workstation 2")};
    State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(playoutClass);
    State().PrimaryPlayLogFlags = plfPlayLogs;
    frmCopyrightReport window;
    // The window holds its controls' least room: none of them is pressed over the next.
    EXPECT_GE(window.width(), window.minimumSizeHint().width());
    // The window isn't shown, so the layout is made to place its controls before their geometry is
    // read.
    window.layout()->activate();
    const QRect list = window.listTerminal->geometry();
    EXPECT_LE(window.lblTerminalDesc->geometry().right(), list.left());
    EXPECT_LT(list.right(), window.lblStartCart->geometry().left());
    EXPECT_GE(list.width(), window.listTerminal->sizeHint().width());
    // The label must be at least as wide as its text in its own font, or the words would be cut
    // off.
    EXPECT_GE(window.lblTerminalDesc->width(),
              window.lblTerminalDesc->fontMetrics().horizontalAdvance(window.lblTerminalDesc->text()));
    testsupport::SaveWindowShot(window, "frmCopyrightReport-long-place-of-play");
}

// Given no more than the least room it asks for (a small screen), the window keeps its list of
// places of play as wide as its longest entry: the other controls give way, never the list.
TEST_F(CopyrightWindowTest, AtItsLeastWidthThePlacesOfPlayListShowsItsLongestEntry)
{
    auto playoutClass = std::make_shared<TestPlayoutSystemClass>();
    playoutClass->PlayLogOptionsDescription = QStringLiteral("On-Air Computer");
    playoutClass->PlayLogOptions = {QStringLiteral("<On-Air Computer> : 0"), QStringLiteral("Newsroom Workstation 2")};
    State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(playoutClass);
    State().PrimaryPlayLogFlags = plfPlayLogs;
    frmCopyrightReport window;
    // Starts from the smallest width the window asks for, where the controls have to compete for
    // room.
    window.resize(window.minimumSizeHint().width(), window.height());
    window.show();
    window.layout()->activate();
    EXPECT_GE(window.listTerminal->width(), window.listTerminal->sizeHint().width());
}

TEST_F(CopyrightWindowTest, CartBoxesTakeDigitsOnly)
{
    frmCopyrightReport window;
    EXPECT_EQ(window.txtStartCart->text(), QStringLiteral("1"));
    EXPECT_EQ(window.txtEndCart->text(), QStringLiteral("2500"));
    EXPECT_EQ(window.CartRangeStart(), 1);
    EXPECT_EQ(window.CartRangeEnd(), 2500);
    // The box holds 1 and the keys are typed after it. The letter and the minus sign are refused
    // and the 2 is kept, which gives 12.
    QTest::keyClicks(window.txtStartCart, QStringLiteral("a-2"));
    EXPECT_EQ(window.txtStartCart->text(), QStringLiteral("12"));
    EXPECT_EQ(window.CartRangeStart(), 12);
    // With everything selected, accepted text would replace the whole content. The insert is
    // refused as a whole: 2500 comes back, and the digits of 12ab are not picked out.
    window.txtEndCart->selectAll();
    window.txtEndCart->insert(QStringLiteral("12ab")); // pasted text that is no number
    EXPECT_EQ(window.txtEndCart->text(), QStringLiteral("2500"));
    // Moves the cursor to the end without selecting, so the typing adds to 2500. The first 9 makes
    // five characters and the second has no room.
    window.txtEndCart->end(false);
    QTest::keyClicks(window.txtEndCart, QStringLiteral("99")); // at most five characters
    EXPECT_EQ(window.txtEndCart->text().size(), 5);
    window.txtStartCart->clear();
    // An empty box reads as cart 0, not as the default of 1.
    EXPECT_EQ(window.CartRangeStart(), 0);
}

TEST_F(CopyrightWindowTest, RunAndProfilesSwitchBetweenPlaysAndCounts)
{
    auto window = ReadyWindow();
    // A start above the end is refused with a message before anything is collected, so the rows
    // stay empty.
    window->txtStartCart->setText(QStringLiteral("9"));
    window->txtEndCart->setText(QStringLiteral("8"));
    window->cmdRun_Click();
    EXPECT_EQ(answerer.BoxTexts(),
              QStringList{"You must enter an End Cart number that is higher than the Start Cart Number"});
    EXPECT_EQ(window->Rows().Count(), 0);

    window->txtStartCart->setText(QStringLiteral("7"));
    window->txtEndCart->setText(QStringLiteral("8"));
    window->cmdRun_Click();
    // Three plays of cart 7 and one of cart 8, one row to a play.
    EXPECT_EQ(window->Rows().Count(), 4);
    EXPECT_FALSE(window->Rows().Summary);
    EXPECT_EQ(window->LastRun().DaysRead, 2);

    // This profile turns the rows into counts per cart and hides column 3 by giving it a width of
    // 0.
    WriteProfile(
        QStringLiteral("counts.PRF"),
        {{"General/ProfileName", "Per cart"}, {"General/DisplayAsSummary", "1"}, {"Display/ColumnWidth3", "0"}});
    WriteProfile(QStringLiteral("plays.PRF"), {{"General/ProfileName", "Per play"}});
    // The play logs go; the profiles show what the run collected.
    QDir(dataFolder + QStringLiteral("/LOGS")).removeRecursively();
    window->LoadProfile(QStringLiteral("counts.PRF"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Copyright Report Generator - Per cart"));
    EXPECT_EQ(window->ProfileDescription(), QStringLiteral("Per cart"));
    EXPECT_TRUE(window->SummaryMode());
    ASSERT_EQ(window->Rows().Count(), 2);
    // Row 0 is cart 7 with its three plays over the two days; cart 8 has the other row.
    EXPECT_EQ(window->Rows().Cell(0, colPlayCount), QStringLiteral("3"));
    EXPECT_EQ(window->ColumnWidth(3), 0);
    EXPECT_TRUE(window->gridResults->isColumnHidden(3));
    // This profile names neither a summary nor a width, so the defaults return: one row to a play,
    // and column 3 visible again.
    window->LoadProfile(QStringLiteral("plays.PRF"));
    EXPECT_EQ(window->Rows().Count(), 4);
    EXPECT_FALSE(window->gridResults->isColumnHidden(3));
    // An empty name changes nothing; a missing file gives the defaults.
    window->LoadProfile(QStringLiteral("  "));
    EXPECT_EQ(window->ProfileFileName(), QStringLiteral("plays.PRF"));
    window->LoadProfile(QStringLiteral("gone.PRF"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Copyright Report Generator - <Unknown>"));
}

TEST_F(CopyrightWindowTest, GenerateReportLoadsTheProfileAndRuns)
{
    auto window = ReadyWindow();
    WriteProfile(QStringLiteral("counts.PRF"), {{"General/DisplayAsSummary", "1"}});
    // One call does the work of LoadProfile and cmdRun_Click; nothing was run on this window
    // before it. The two rows show that the profile's summary mode was in force for the run.
    window->GenerateReport(QStringLiteral("counts.PRF"));
    ASSERT_EQ(window->Rows().Count(), 2);
    EXPECT_EQ(window->Rows().Cell(1, colCartNumber), QStringLiteral("8"));
}

TEST_F(CopyrightWindowTest, SaveExportsInTheChosenLayoutAndRemembersIt)
{
    auto window = ReadyWindow();
    window->cmdRun_Click();
    const QString folder = testsupport::TestPath(QStringLiteral("exports"));
    QDir().mkpath(folder);
    // The rule acts as the user in the file dialog: it changes the request to the choice made, and
    // returning true accepts it.
    answerer.fileRule = [&](bool save, ui::FileDialogRequest& request) {
        EXPECT_TRUE(save);
        request.fileName = folder + QStringLiteral("/march.CSV");
        // The filters count from 1, so 3 is the IMRO Music layout in the filter text below.
        request.filterIndex = 3;
        return true;
    };
    window->cmdSave_Click();
    ASSERT_EQ(answerer.FileRequests().size(), 1);
    // The recorded request is the one the window sent, before the rule changed it: the index is
    // still 1 and the name still *.CSV. This lets the test check what the dialog was opened with.
    const ui::FileDialogRequest first = answerer.FileRequests().at(0);
    EXPECT_EQ(first.flags, 34820);
    EXPECT_EQ(first.filterIndex, 1);
    EXPECT_EQ(first.fileName, QStringLiteral("*.CSV"));
    EXPECT_EQ(first.defaultExtension, QStringLiteral("CSV"));
    EXPECT_EQ(first.filter, QStringLiteral("UK PRS File Format (*.CSV)|*.CSV|IMRO Commercial+Ident Copyright format "
                                           "(*.CSV)|*.CSV|IMRO Music Copyright format (*.CSV)|*.CSV|Other Comma "
                                           "Separated Variables (*.CSV)|*.CSV"));
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"Your Copyright Report has been saved into " + folder + "/march.CSV"});
    EXPECT_TRUE(printtest::ReadFile(folder + QStringLiteral("/march.CSV")).startsWith("PlayedDate,PlayedTime,Type,"));
    // One heading line and four plays, each ended by a carriage return and line feed.
    EXPECT_EQ(printtest::ReadFile(folder + QStringLiteral("/march.CSV")).count("\r\n"), 5);

    // The next export starts on the layout and folder chosen; a cancel changes nothing.
    answerer.Forget();
    // Without a rule the answerer cancels the dialog, so no file is written and no message
    // follows.
    answerer.fileRule = nullptr;
    window->cmdSave_Click();
    ASSERT_EQ(answerer.FileRequests().size(), 1);
    EXPECT_EQ(answerer.FileRequests().at(0).filterIndex, 3);
    EXPECT_EQ(answerer.FileRequests().at(0).initialFolder, folder);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST_F(CopyrightWindowTest, AnExportThatCannotBeWrittenIsReported)
{
    auto window = ReadyWindow();
    window->cmdRun_Click();
    // A folder is created under the name of the export file, so opening that name for writing must
    // fail.
    const QString taken = testsupport::TestPath(QStringLiteral("taken.CSV"));
    QDir().mkpath(taken);
    answerer.fileRule = [&](bool, ui::FileDialogRequest& request) {
        request.fileName = taken;
        request.filterIndex = 1;
        return true;
    };
    window->cmdSave_Click();
    const QStringList boxes = answerer.BoxTexts();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("There was a problem opening the file to export to")))
        << boxes[0].toStdString();
    EXPECT_TRUE(QFileInfo(taken).isDir());
}

TEST_F(CopyrightWindowTest, EscapeClosesTheWindow)
{
    // The window is not held by a smart pointer, because closing it is expected to destroy it; the
    // QPointer turns null when that happens.
    auto* window = frmCopyrightReport::MakeNew();
    QPointer<frmCopyrightReport> alive(window);
    window->show();
    // The key goes to a text box and not to the window itself, so Escape must also work while the
    // user is typing.
    QTest::keyClick(window->txtStartCart, Qt::Key_Escape);
    // The window's deferred deletion waits for the event loop, which this test doesn't run, so it
    // is delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(CopyrightWindowTest, SaveProfileWritesTheWidthsIntoTheProfileFolderOnly)
{
    frmCopyrightReport window;
    // The hidden column 2 is the mark to look for: it must turn up in the copy saved further down.
    WriteProfile(QStringLiteral("mine.PRF"), {{"General/ProfileName", "Mine"}, {"Display/ColumnWidth2", "0"}});
    window.LoadProfile(QStringLiteral("mine.PRF"));
    answerer.fileRule = [&](bool, ui::FileDialogRequest& request) {
        EXPECT_EQ(request.flags, 34820);
        EXPECT_EQ(request.fileName, QStringLiteral("mine.PRF"));
        // This path is the parent of the profile folder, so the save has to be refused and leave
        // no file behind.
        request.fileName = testsupport::TestPath(QStringLiteral("elsewhere.PRF"));
        return true;
    };
    window.SaveProfile();
    EXPECT_EQ(answerer.BoxTexts(),
              QStringList{"You can only save Profiles into the directory that this program is installed into"});
    EXPECT_FALSE(QFile::exists(testsupport::TestPath(QStringLiteral("elsewhere.PRF"))));

    answerer.Forget();
    answerer.fileRule = [&](bool, ui::FileDialogRequest& request) {
        request.fileName = profiles + QStringLiteral("/copy.PRF");
        return true;
    };
    // The answer to the prompt for a description, which becomes the new profile's name.
    answerer.inputs = {testsupport::Reply(QStringLiteral("A copy"))};
    window.SaveProfile();
    EXPECT_EQ(answerer.InputPrompts(), QStringList{"What description do you want to use to describe this Profile?"});
    // Reads the file back from the profile folder instead of asking the window, which shows that
    // the values were written.
    const CopyrightProfiles::Profile copy = CopyrightProfiles::ReadProfile(QStringLiteral("copy.PRF"));
    EXPECT_EQ(copy.Name, QStringLiteral("A copy"));
    EXPECT_EQ(copy.ColumnWidths[2], 0);
    // The first profile gave no width for column 0, and the copy reads back with 700 for it.
    EXPECT_EQ(copy.ColumnWidths[0], 700);
    EXPECT_EQ(window.ProfileFileName(), QStringLiteral("copy.PRF"));
}

TEST_F(CopyrightWindowTest, PrintoutIsALandscapeReturnReadBackWithPdftotext)
{
    auto window = ReadyWindow();
    // Gives cart 7 a title and a performer, so the printed page has known words to search for.
    WriteInf(7, {{"MusicTitle", "Seventh Heaven"}, {"Performer", "The Sevens"}});
    window->cmdRun_Click();
    window->show();
    testsupport::SaveWindowShot(*window, QStringLiteral("frmCopyrightReport-run"));
    const QString pdf = testsupport::TestPath(QStringLiteral("return.pdf"));
    // The page is set up upright, 595 wide and 842 high. The landscape found at the end of the
    // test must therefore come from printing the report.
    printtest::UsePdfPrinter(ProgramPrinter(), pdf, 595, 842);
    window->cmdPrint_Click();
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"Your report has been sent to the printer " + pdf});
    const QStringList pages = printtest::PdfPages(pdf);
    // The count must be right before the first page is read, since an empty list has no element 0.
    ASSERT_EQ(pages.size(), 1);
    const QString& page = pages[0];
    // Headings and cells are whole (a heading may take a second line).
    for (const char* text : {"Station Name:", "Presenter / Prog Name:", "Start", "Finish", ":05 Mar 2024",
                             ":06 Mar 2024", "Time: 00:00", "Time: 23:59", "Air Date", "Music Title", "Played",
                             "Duration", "Seventh Heaven", "The Sevens", "05/03/2024", "08:00:00", "00:00:05"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(text))) << text << "\n" << page.toStdString();
    // The cart number is a column of the grid but is not printed.
    EXPECT_FALSE(page.contains(QStringLiteral("Cart Number")));
    EXPECT_TRUE(ProgramPrinter().pageLayout().orientation() == QPageLayout::Landscape);
}

TEST_F(CopyrightWindowTest, PrintoutContinuesOverPagesWithItsHeadings)
{
    const int32_t day = Day(2024, 3, 5);
    std::vector<playlogs::Play> plays;
    plays.reserve(120);
    // One play a minute from midnight. The last is number 119, at 119 * 60 = 7140 seconds, or
    // 01:59:00. The carts run from 100 to 219, inside the default range of 1 to 2500, so the boxes
    // can be left as they are.
    for (int i = 0; i < 120; ++i)
        plays.push_back(playlogs::PlayOf(100 + i, float(i * 60), 5.f));
    WriteDay(day, plays);
    frmCopyrightReport window;
    window.StartDate = day;
    window.EndDate = day;
    window.EndTime = 86399;
    window.ShowRangeDescription();
    window.cmdRun_Click();
    ASSERT_EQ(window.Rows().Count(), 120);
    const QString pdf = testsupport::TestPath(QStringLiteral("long.pdf"));
    printtest::UsePdfPrinter(ProgramPrinter(), pdf, 595, 842);
    window.cmdPrint_Click();
    const QStringList pages = printtest::PdfPages(pdf);
    // The exact number of pages depends on fonts and row heights, so the test asks for at least
    // two.
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Station Name:")));
    // From the second page on, the station block must be gone while the column headings are
    // repeated.
    for (int p = 1; p < pages.size(); ++p) {
        EXPECT_FALSE(pages[p].contains(QStringLiteral("Station Name:"))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Air Date"))) << p;
    }
    EXPECT_TRUE(pages.last().contains(QStringLiteral("01:59:00"))); // the last play, at 119 minutes
}

TEST_F(CopyrightWindowTest, APrintoutOfHiddenColumnsOnlyIsRefused)
{
    auto window = ReadyWindow();
    std::vector<std::pair<QString, QString>> keys;
    // Hides columns 1 to 14 and leaves column 0 alone. The printout is still refused, so a visible
    // column 0 does not count as something to print.
    for (int column = 1; column < 15; ++column)
        keys.emplace_back(QStringLiteral("Display/ColumnWidth%1").arg(column), QStringLiteral("0"));
    WriteProfile(QStringLiteral("none.PRF"), keys);
    window->LoadProfile(QStringLiteral("none.PRF"));
    window->cmdRun_Click();
    const QString pdf = testsupport::TestPath(QStringLiteral("none.pdf"));
    // The printer is set up and ready to write, so the absence of the file shows that the report
    // was refused before printing began.
    printtest::UsePdfPrinter(ProgramPrinter(), pdf, 595, 842);
    window->cmdPrint_Click();
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"Every printed column of the report is hidden by its profile, so "
                                               "there is nothing to print"});
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(CopyrightWindowTest, PrintoutLeavesOutHiddenColumns)
{
    auto window = ReadyWindow();
    // Columns 3 and 4 are the ones headed Air Location and Product Title on the printout. Both
    // headings must go while their neighbours stay.
    WriteProfile(QStringLiteral("noplace.PRF"), {{"Display/ColumnWidth3", "0"}, {"Display/ColumnWidth4", "0"}});
    window->LoadProfile(QStringLiteral("noplace.PRF"));
    window->cmdRun_Click();
    const QString pdf = testsupport::TestPath(QStringLiteral("noplace.pdf"));
    printtest::UsePdfPrinter(ProgramPrinter(), pdf, 595, 842);
    window->cmdPrint_Click();
    const QStringList pages = printtest::PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Air Location")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Product Title")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Air Date")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Music Title")));
}

TEST_F(CopyrightWindowTest, APrinterThatFailsIsReportedWithoutTheSentMessage)
{
    auto window = ReadyWindow();
    window->cmdRun_Click();
    // The folders in this path are not created, so the printer can't open its output file.
    const QString pdf = testsupport::TestPath(QStringLiteral("no/such/folder/return.pdf"));
    printtest::UsePdfPrinter(ProgramPrinter(), pdf, 595, 842);
    window->cmdPrint_Click();
    const QStringList boxes = answerer.BoxTexts();
    // Exactly one box: the failure must not be followed by the message that the report was sent.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("There is a problem using the Printer"))) << boxes[0].toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(CopyrightWindowTest, DoubleClicksOnNoCartOpenNothing)
{
    auto window = ReadyWindow();
    window->cmdRun_Click();
    // No station is open and the heading row is no row: nothing opens, nothing is asked.
    for (int row : {-1, 0, 99})
        window->gridResults_DblClick(row);
    EXPECT_TRUE(answerer.Asked().isEmpty());
}

TEST_F(CopyrightWindowTest, TheExportsChoicesAreTheLoggedInUsersSettings)
{
    // Unlike the other export test, this one logs a user in, because the choices are expected in
    // that user's settings.
    VTDirectory::clsVTDirectoryLocal directory;
    bool failed = true;
    directory.OpenDefault(true, failed);
    ASSERT_FALSE(failed);
    ASSERT_EQ(directory.Login(VTDirectory::appSonavel, "Sonavel", true), 0);
    Sonavel_FN::SetDirectory(&directory);
    auto window = ReadyWindow();
    window->cmdRun_Click();
    const QString folder = testsupport::TestPath(QStringLiteral("exports"));
    QDir().mkpath(folder);
    answerer.fileRule = [&](bool, ui::FileDialogRequest& request) {
        request.fileName = folder + QStringLiteral("/user.CSV");
        request.filterIndex = 4;
        return true;
    };
    window->cmdSave_Click();
    // Reads the settings from the directory and not from the window, so the choices must have been
    // stored and not just remembered.
    const VTDirectory::UserSettings settings = directory.CurrentUser()->GetUserSettings();
    EXPECT_EQ(settings.GetSetting(QStringLiteral("CopyrightReport.FilterIndex"), QStringLiteral("1")),
              QStringLiteral("4"));
    EXPECT_EQ(settings.GetSetting(QStringLiteral("CopyrightReport.CSVExportPath")), folder);
    // The directory is local to this test, so the global pointer to it has to be cleared before
    // the function ends.
    Sonavel_FN::SetDirectory(nullptr);
}
