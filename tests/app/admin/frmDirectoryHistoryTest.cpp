/*
 * Exercises the directory history window and its filter, and at the end the settings dialog that
 * keeps the contact categories. The filter rules are tried first on entries held in memory. The
 * window tests then store entries through the fixture, build the window, set its filters and call
 * SearchHistory, and read the outcome back from the list's columns. Dialogs are answered by the
 * shared answerer, so replies have to be queued before the call that opens a box. Saving and
 * printing are checked on the files they produce, not just on the messages shown.
 */
#include "DirectoryWindowsSupport.h"

#include "app/admin/frmDirectoryHistory.h"
#include "platform/directory/DirectoryDialogs.h"
#include "tests/app/common/PrintingTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowShots.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using admintest::DirectoryWindowsTest;
using VTDirectory::HistoryEntry;

// Sets just the five fields that the filter cases depend on; everything else in the entry keeps
// its default.
HistoryEntry Entry(int32_t action, bool system, const QString& login, const QString& computer, const QString& notes)
{
    HistoryEntry e;
    e.ActionCode = action;
    e.SystemEvent = system;
    e.CurrentUserLogin = login;
    e.ComputerName = computer;
    e.Notes = notes;
    return e;
}

// One row of the filter table: the text printed when the case fails, the filter to apply and
// whether the entry should get through.
struct FilterCase {
    const char* what;
    DirectoryHistory::Filter filter;
    bool passes;
};

TEST(DirectoryHistoryFilter, PassesWhatEveryFilterAllows)
{
    const HistoryEntry normal = Entry(33, false, "Ada", "Studio-1", "Song CHANGED on air");
    // Starts from a default Filter and lets the caller change it, so each case differs from "no
    // filter" in one field and a failure points at that field. The parameter is auto because every
    // lambda passed in has a type of its own.
    const auto filter = [](auto change) {
        DirectoryHistory::Filter f;
        change(f);
        return f;
    };
    // The entry's login is "Ada" and its computer "Studio-1", so the upper-case cases prove that
    // letter case is ignored. Notes match on a part of the text: "changed" is found inside "Song
    // CHANGED on air". Notes made of blanks count as no filter.
    const FilterCase cases[] = {
        {"no filter", {}, true},
        {"the same action", filter([](auto& f) { f.ActionCode = 33; }), true},
        {"another action", filter([](auto& f) { f.ActionCode = 34; }), false},
        {"normal entries hidden", filter([](auto& f) { f.NormalEvents = false; }), false},
        {"login in upper case", filter([](auto& f) { f.Login = "ADA"; }), true},
        {"another login", filter([](auto& f) { f.Login = "BOB"; }), false},
        {"computer in upper case", filter([](auto& f) { f.Computer = "STUDIO-1"; }), true},
        {"another computer", filter([](auto& f) { f.Computer = "STUDIO-2"; }), false},
        {"notes in lower case", filter([](auto& f) { f.Notes = "changed"; }), true},
        {"notes of blanks only", filter([](auto& f) { f.Notes = "   "; }), true},
        {"notes not there", filter([](auto& f) { f.Notes = "deleted"; }), false},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(DirectoryHistory::Passes(normal, c.filter), c.passes) << c.what;
    // System entries pass only when asked for.
    const HistoryEntry system = Entry(0, true, "", "Studio-1", "");
    EXPECT_FALSE(DirectoryHistory::Passes(system, {}));
    // NormalEvents is left at its default here, so asking for system entries adds them and does
    // not replace the normal ones.
    EXPECT_TRUE(DirectoryHistory::Passes(system, filter([](auto& f) { f.SystemEvents = true; })));
}

TEST(DirectoryHistoryFilter, ApplicationsAndLoginRows)
{
    // The known codes are single bits. 32 has no program of its own and gives the same text as 0.
    const std::pair<int, const char*> texts[] = {{1, "Directory"},   {2, "Wendral"},    {4, "Belvora v3"},
                                                 {8, "Drustane v4"}, {16, "Tarvik v3"}, {64, "Sonavel"},
                                                 {32, "<Other>"},    {0, "<Other>"}};
    for (const auto& [code, text] : texts)
        EXPECT_EQ(DirectoryHistory::ApplicationText(code), QString::fromLatin1(text)) << code;
    EXPECT_TRUE(DirectoryHistory::ApplicationPicture(32).isEmpty());
    // A login row reads "login - name". The part before the separator is taken and trimmed, so "
    // ada  - Ada Example" gives "ada"; a row without a separator is the login itself.
    EXPECT_EQ(DirectoryHistory::LoginOfRow(" ada  - Ada Example"), QStringLiteral("ada"));
    EXPECT_EQ(DirectoryHistory::LoginOfRow("ada"), QStringLiteral("ada"));
}

// Adds a fixed day, a set of entries around its edges and a search over exactly that day to the
// directory fixture.
class HistoryWindowTest : public DirectoryWindowsTest {
protected:
    // A fixed date keeps the results independent of the clock. The window opens on the current
    // date, so a test has to set both dates before it can find these entries.
    const QDate day{2026, 3, 10};
    QDateTime At(int h, int m, int s, int ms = 0) const { return QDateTime(day, QTime(h, m, s, ms)); }

    // The rows' texts of a column.
    static QStringList Column(const frmDirectoryHistory& window, int column)
    {
        QStringList texts;
        // Texts are gathered from the top row down, so comparing the list also checks the order of
        // the rows.
        for (int i = 0; i < window.lvwResults->topLevelItemCount(); ++i)
            texts << window.lvwResults->topLevelItem(i)->text(column);
        return texts;
    }

    // The first and fourth entries sit on the edges of the day, at 00:00:00 and 23:59:59.990, and
    // the fifth is at the next midnight, just outside it. The second is a system entry, and the
    // third carries a final 0, which the window shows as a failure.
    void Fill()
    {
        AddEntry(At(0, 0, 0), 64, 33, "Song Changed", "first", "ada", "Studio-1");
        AddEntry(At(12, 0, 0), 64, 0, "Application Started", "started", "", "Studio-1", true);
        AddEntry(At(13, 0, 0), 4, 7, "Send Log", "belvora", "bob", "Studio-2", false, 0);
        AddEntry(At(23, 59, 59, 990), 64, 34, "Song Deleted", "last", "ada", "Studio-1");
        AddEntry(QDateTime(day.addDays(1), QTime(0, 0)), 64, 33, "Song Changed", "next day", "ada", "Studio-1");
    }

    // The two dates push each other along to stay in order, but setting start and then end to the
    // same day leaves both on it, whichever date the window opened with.
    void Search(frmDirectoryHistory& window)
    {
        window.dtStart->setDate(day);
        window.dtEnd->setDate(day);
        window.SearchHistory();
    }
};

TEST_F(HistoryWindowTest, LoadsItsFiltersAndSearchesTheWholeDay)
{
    Fill();
    frmDirectoryHistory window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Directory History"));
    EXPECT_EQ(window.comboApplication->count(), 7);
    // Row numbers and application codes differ: row 3 carries the code 64, Sonavel.
    EXPECT_EQ(window.comboApplication->itemData(3).toInt(), 64);
    EXPECT_EQ(window.comboEventType->currentText(), QStringLiteral("Normal Events"));
    EXPECT_EQ(window.comboLoginName->itemText(0), QStringLiteral("<All Login Names>"));
    EXPECT_FALSE(window.comboAction->isEnabled());
    EXPECT_EQ(window.comboAction->currentText(), QStringLiteral("<All Actions>"));
    EXPECT_FALSE(window.cmdPrint->isEnabled());
    EXPECT_EQ(window.dtStart->date(), QDate::currentDate());

    // Of the five entries from Fill, three remain: the system entry is dropped by "Normal Events"
    // and the one at the next midnight by the end date.
    Search(window);
    // The system entry stays hidden; the day runs to its last fraction of a second.
    EXPECT_EQ(Column(window, 4), (QStringList{"first", "belvora", "last"}));
    EXPECT_EQ(Column(window, 1), (QStringList{"Sonavel", "Belvora v3", "Sonavel"}));
    EXPECT_EQ(Column(window, 7), (QStringList{"OK", "FAIL!", "OK"}));
    QTreeWidgetItem* failed = window.lvwResults->topLevelItem(1);
    EXPECT_TRUE(failed->font(7).bold());
    EXPECT_EQ(failed->foreground(7).color(), QColor(255, 0, 0));
    EXPECT_TRUE(window.cmdPrint->isEnabled());
    EXPECT_TRUE(window.cmdSave->isEnabled());

    // Row 2 of the event types shows system entries alone and row 0 shows both kinds, so the day
    // then gives three normal entries plus one system entry, four rows.
    window.comboEventType->setCurrentIndex(2);
    window.SearchHistory();
    EXPECT_EQ(Column(window, 4), QStringList{"started"});
    window.comboEventType->setCurrentIndex(0);
    window.SearchHistory();
    EXPECT_EQ(Column(window, 4).size(), 4);

    // The row's details.
    window.lvwResults->setCurrentItem(window.lvwResults->topLevelItem(0));
    EXPECT_EQ(window.lblValue[2]->text(), QStringLiteral(" Song Changed"));
    // The detail labels are not numbered like the columns: the notes are label 6 but column 4.
    // Both texts carry a leading blank.
    EXPECT_EQ(window.lblValue[6]->text(), QStringLiteral(" first"));
    window.show();
    testsupport::SaveWindowShot(window, "frmDirectoryHistory");
}

TEST_F(HistoryWindowTest, ApplicationActionLoginAndComputerFilters)
{
    Fill();
    AddContact("Ada Example", 0, "ada");
    frmDirectoryHistory window;
    window.comboApplication->setCurrentIndex(3); // Sonavel
    // Qt sends activated only when a user picks a row, not on setCurrentIndex, so it is emitted by
    // hand to make the window enable and fill the action list.
    Q_EMIT window.comboApplication->activated(3);
    EXPECT_TRUE(window.comboAction->isEnabled());
    // findData gives -1 for a missing action. Rows 0 and 1 are "<All Actions>" and the hyphens, so
    // a real action cannot sit below row 2.
    const int deleted = window.comboAction->findData(34);
    ASSERT_GE(deleted, 2);
    window.comboAction->setCurrentIndex(deleted);
    Search(window);
    EXPECT_EQ(Column(window, 4), QStringList{"last"});
    // The application filter is still Sonavel, which is why "belvora", logged under code 4, stays
    // out.
    window.comboAction->setCurrentIndex(1); // the hyphens: no action filter
    window.SearchHistory();
    EXPECT_EQ(Column(window, 4), (QStringList{"first", "last"}));

    window.comboApplication->setCurrentIndex(0);
    Q_EMIT window.comboApplication->activated(0);
    // The login is found whatever its letter case. The "belvora" entry belongs to bob, so ada's
    // two entries remain.
    ASSERT_TRUE(window.SelectLogin("ADA"));
    window.SearchHistory();
    EXPECT_EQ(Column(window, 4), (QStringList{"first", "last"}));
    window.comboLoginName->setCurrentIndex(0);

    window.txtComputer->setText("studio-2");
    window.SearchHistory();
    EXPECT_EQ(Column(window, 4), QStringList{"belvora"});
    // A text in angle brackets such as this one filters nothing, so all three normal entries of
    // the day return.
    window.txtComputer->setText("<anything>");
    window.SearchHistory();
    EXPECT_EQ(Column(window, 4).size(), 3);
    window.txtNotes->setText("LAS");
    window.SearchHistory();
    EXPECT_EQ(Column(window, 4), QStringList{"last"});
}

TEST_F(HistoryWindowTest, DatesKeepTheirOrderAndABlankComputerShowsAll)
{
    frmDirectoryHistory window;
    window.dtStart->setDate(day);
    window.dtEnd->setDate(day);
    // Both dates stand on the 10th. Moving the start to the 13th takes the end along, and moving
    // the end back to the 8th then takes the start along.
    window.dtStart->setDate(day.addDays(3));
    EXPECT_EQ(window.dtEnd->date(), day.addDays(3));
    window.dtEnd->setDate(day.addDays(-2));
    EXPECT_EQ(window.dtStart->date(), day.addDays(-2));

    window.txtComputer->setText("  ");
    QFocusEvent leaving(QEvent::FocusOut);
    // The event goes straight to the field, so its focus handling runs without the window being
    // shown or holding the focus. sendEvent does not take ownership, so the event can live on the
    // stack.
    QCoreApplication::sendEvent(window.txtComputer, &leaving);
    EXPECT_EQ(window.txtComputer->text(), QStringLiteral("<All Computers>"));
}

TEST_F(HistoryWindowTest, RefusedSearchSaysSo)
{
    Fill();
    // The fourth flag is the right to view the history. Entries were stored beforehand, so an
    // empty list here comes from the refusal and not from an empty history.
    SetRights(true, true, true, false);
    frmDirectoryHistory window;
    Search(window);
    EXPECT_EQ(window.lvwResults->topLevelItemCount(), 0);
    EXPECT_FALSE(window.cmdSave->isEnabled());
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"You do not have the right to view the directory history"});
}

TEST_F(HistoryWindowTest, SavesTheListAsCsvForSpreadsheets)
{
    Fill();
    // At 14:00 this falls between "belvora" and "last", so it is the third entry and, below the
    // header, row 3 of the file. It carries double quotes and padding to test the clean-up of
    // cells.
    AddEntry(At(14, 0, 0), 64, 35, "Quote \"Test\"", "  padded  ", "ada", "Studio-1");
    frmDirectoryHistory window;
    Search(window);
    ASSERT_EQ(window.lvwResults->topLevelItemCount(), 4);
    const QString folder = testsupport::TestPath("exports");
    QDir().mkpath(folder);
    const QString file = folder + "/history.csv";
    answerer.files = {testsupport::Reply(file)};
    window.SaveResults();
    const QList<ui::FileDialogRequest> requests = answerer.FileRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].title, QStringLiteral("Export Results to CSV File..."));
    EXPECT_EQ(requests[0].fileName, QStringLiteral("*.CSV"));
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"Your History Report has been saved into " + file});

    QString error;
    std::vector<QStringList> rows = printtest::ReadCsvWithPython(file, ",", &error);
    // One header row and four entries. Double quotes inside a cell are turned into single ones and
    // the padding around a note is removed.
    ASSERT_EQ(rows.size(), 5u) << error.toStdString();
    EXPECT_EQ(rows[0],
              (QStringList{"Time", "Application", "Action", "Login Name", "Notes", "Computer", "PC Login", "OK"}));
    EXPECT_EQ(rows[3][2], QStringLiteral("Quote 'Test'"));
    EXPECT_EQ(rows[3][4], QStringLiteral("padded"));
    EXPECT_EQ(rows[2][7], QStringLiteral("FAIL!"));
    // The quoting and the line ends are checked on the raw bytes, because a CSV reader strips
    // both.
    EXPECT_TRUE(printtest::ReadFile(file).startsWith("\"Time\",\"Application\""));
    EXPECT_TRUE(printtest::ReadFile(file).contains("\r\n"));

    // The folder is remembered for the user; two selected rows are saved alone, one selects nothing less.
    EXPECT_EQ(directory.CurrentUser()->GetUserSettings().GetSetting("DirectoryHistory.CSVExportPath"),
              QDir::toNativeSeparators(folder));
    window.lvwResults->clearSelection();
    window.lvwResults->topLevelItem(0)->setSelected(true);
    // Rows 0 and 3 are "first" and "last", so the file shrinks to the header and two entries. The
    // save dialog now opens in the folder remembered from the first save.
    window.lvwResults->topLevelItem(3)->setSelected(true);
    answerer.files = {testsupport::Reply(file)};
    window.SaveResults();
    EXPECT_EQ(answerer.FileRequests().constLast().initialFolder, QDir::toNativeSeparators(folder));
    rows = printtest::ReadCsvWithPython(file, ",");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][4], QStringLiteral("first"));
    EXPECT_EQ(rows[2][4], QStringLiteral("last"));
    window.lvwResults->clearSelection();
    // With one row selected the whole list is saved again, header and four entries, since a single
    // selected row is often just the current one.
    window.lvwResults->topLevelItem(1)->setSelected(true);
    answerer.files = {testsupport::Reply(file)};
    window.SaveResults();
    EXPECT_EQ(printtest::ReadCsvWithPython(file, ",").size(), 5u);
}

TEST_F(HistoryWindowTest, PrintsTheListOnTheChosenPrinter)
{
    Fill();
    frmDirectoryHistory window;
    Search(window);
    const QString pdf = testsupport::TestPath("history.pdf");
    // Clearing the printer name and giving an output file sends the pages to a PDF that can be
    // read back. Returning true stands for OK in the printer dialog.
    answerer.printerSetupRule = [&](ui::PrinterSetupRequest& request) {
        request.printerName.clear();
        request.outputFile = pdf;
        return true;
    };
    window.PrintResults();
    EXPECT_EQ(answerer.Titles("PrinterSetup"), QStringList{"Print Directory History"});
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_TRUE(answerer.BoxTexts().at(0).startsWith("Your Directory History has been printed on "));
    const QString text = printtest::PdfPages(pdf).join('\n');
    EXPECT_TRUE(text.contains("Veltrane Directory - History"));
    EXPECT_TRUE(text.contains("belvora"));
}

TEST_F(DirectoryWindowsTest, SettingsDialogAddsAndRenamesCategories)
{
    VTDirectory::frmDirectorySettings dialog(&directory);
    EXPECT_TRUE(dialog.cmdAdd->isEnabled());
    // Replies are used up in order, one for each AddCategory.
    answerer.inputs = {testsupport::Reply("Suppliers"), testsupport::Reply("Artists")};
    ASSERT_TRUE(dialog.AddCategory());
    ASSERT_TRUE(dialog.AddCategory());
    ASSERT_EQ(dialog.lvwCategories->topLevelItemCount(), 2);
    dialog.lvwCategories->setCurrentItem(dialog.lvwCategories->topLevelItem(0));
    // The rename works on the current item, here the first row, and trims the name. Rows count
    // from 0 but Item counts from 1, so row 0 is Item(1).
    answerer.inputs = {testsupport::Reply("  Partners  ")};
    ASSERT_TRUE(dialog.RenameCategory());
    EXPECT_EQ(directory.GetCategories().Item(1)->Name, QStringLiteral("Partners"));
    EXPECT_EQ(directory.GetCategories().Item(2)->Name, QStringLiteral("Artists"));
    dialog.show();
    testsupport::SaveWindowShot(dialog, "frmDirectorySettings");
    // An empty name and a cancelled box store nothing.
    answerer.inputs = {testsupport::Reply("   "), testsupport::Reply::Cancel()};
    // The first call gets the blank name and the second the cancelled box; the count stays at two.
    EXPECT_FALSE(dialog.AddCategory());
    EXPECT_FALSE(dialog.AddCategory());
    EXPECT_EQ(directory.GetCategories().Count(), 2);

    // Without the right to save contacts the buttons are off and the directory refuses.
    SetRights(false, true, true, true);
    // A new dialog is built after the rights change, and its buttons are already off when it
    // opens.
    VTDirectory::frmDirectorySettings refused(&directory);
    EXPECT_FALSE(refused.cmdAdd->isEnabled());
    EXPECT_FALSE(refused.cmdRename->isEnabled());
    EXPECT_FALSE(directory.SaveCategory(5, "Sneaked"));
}

} // namespace
