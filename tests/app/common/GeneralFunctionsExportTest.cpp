/*
 * Checks the export of a list view to a separated text file, and the replacement files through
 * which a target is written whole or not at all. The export tests fill one list with awkward cells
 * and read the result back both with Python's csv reader and as raw bytes, so that quoting and
 * encoding are checked separately. Failures are provoked with unusable paths and a file size
 * limit, and the old file must survive. The last tests cover how temporaries are named and how
 * RemoveDeadTemporaries tells those of ended writers from those still in use, for which child
 * processes act as writers.
 */
#include "app/common/GeneralFunctionsExport.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/app/common/PrintingTestSupport.h"
#include "tests/support/ChildWriter.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QStandardItemModel>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using printtest::ReadCsvWithPython;
using printtest::ReadFile;
using printtest::WriteFile;
using testsupport::TestPath;

namespace {

// The rows are chosen for what can break a separated file: quotes, separators and line feeds
// inside cells, outer blanks, letters beyond ASCII, and rows with fewer cells than columns.
class ListExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Extended selection lets two rows be selected at once, which the export of selected rows
        // needs.
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        list.setColumnCount(4);
        list.setHeaderLabels({"Title", " Artist ", "Say \"when\"", "Year"});
        add({"Blue Sky", "The \"Big\" Band", "", "1999"});
        add({"  Padded  ", "Comma, Inc", "a;b"}); // fewer cells than columns
        add({"Caf\u00e9 \u20ac", "Line\nbreak"}); // Windows-1252 letters, a line feed
        add({"Only title"});
    }
    // The list takes ownership of the item; the returned pointer must not be deleted by the
    // caller.
    QTreeWidgetItem* add(const QStringList& texts)
    {
        auto* item = new QTreeWidgetItem(texts);
        list.addTopLevelItem(item);
        return item;
    }
    testsupport::ScriptedAnswerer answerer;
    QTreeWidget list;
};

} // namespace

TEST_F(ListExport, PythonsCsvReaderReadsEveryColumnAndRow)
{
    const QString path = TestPath("list.csv");
    ASSERT_TRUE(GeneralFunctions::ExportListViewToCSV(&list, path, ",", false));
    QString error;
    const auto rows = ReadCsvWithPython(path, ",", &error);
    // One title line and four rows; the line feed inside a quoted cell must not add a sixth.
    ASSERT_EQ(rows.size(), 5u) << error.toStdString();
    // Double quotes turn into single ones in titles and cells alike, so a field never holds the
    // character that encloses it.
    EXPECT_EQ(rows[0], QStringList({"Title", " Artist ", "Say 'when'", "Year"})) << "titles keep their blanks";
    EXPECT_EQ(rows[1], QStringList({"Blue Sky", "The 'Big' Band", "", "1999"}));
    EXPECT_EQ(rows[2], QStringList({"Padded", "Comma, Inc", "a;b", ""})) << "cells are trimmed, missing ones empty";
    EXPECT_EQ(rows[3], QStringList({"Caf\u00e9 \u20ac", "Line\nbreak", "", ""}));
    EXPECT_EQ(rows[4], QStringList({"Only title", "", "", ""}));
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());

    // The bytes: every field quoted, Windows-1252, CR LF after every line including the last.
    const QByteArray bytes = ReadFile(path);
    EXPECT_TRUE(bytes.startsWith("\"Title\",\" Artist \",\"Say 'when'\",\"Year\"\r\n"));
    // In Windows-1252 the accented e is the byte E9 and the euro sign 80.
    EXPECT_TRUE(bytes.contains("\"Caf\xe9 \x80\",\"Line\nbreak\",\"\",\"\"\r\n"));
    EXPECT_TRUE(bytes.endsWith("\"Only title\",\"\",\"\",\"\"\r\n"));
    EXPECT_FALSE(QDir(TestPath(".")).entryList(QDir::Hidden | QDir::Files).filter("~").size())
        << "no temporary file is left beside the export";
}

TEST_F(ListExport, OnlySelectedRowsWithTheCallersSeparatorReplacingAnOldFile)
{
    const QString path = TestPath("out/selected.txt");
    // Longer than the new content and made of a letter the exported rows lack, so a remainder of
    // the old file would show up as an 'x'.
    WriteFile(path, QByteArray(5000, 'x'));
    list.topLevelItem(1)->setSelected(true);
    list.topLevelItem(3)->setSelected(true);
    ASSERT_TRUE(GeneralFunctions::ExportListViewToCSVFile(&list, path, ";", true));
    const auto rows = ReadCsvWithPython(path, ";");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], QStringList({"Padded", "Comma, Inc", "a;b", ""})) << "a separator inside a cell stays in it";
    EXPECT_EQ(rows[2][0], "Only title");
    EXPECT_FALSE(ReadFile(path).contains('x')) << "the old file is replaced, not appended to";

    // A separator of several characters joins the fields as given; rows keep the view's order.
    list.sortItems(0, Qt::DescendingOrder);
    ASSERT_TRUE(GeneralFunctions::ExportListViewToCSV(&list, path, " | ", true));
    EXPECT_EQ(ReadFile(path), "\"Title\" | \" Artist \" | \"Say 'when'\" | \"Year\"\r\n"
                              "\"Only title\" | \"\" | \"\" | \"\"\r\n"
                              "\"Padded\" | \"Comma, Inc\" | \"a;b\" | \"\"\r\n");
}

TEST_F(ListExport, AWindowsPathGoesThroughTheDriveMap)
{
    // The path below says "exports" while the folder is "Exports": the map also has to find
    // existing folders regardless of case.
    paths::SetDriveFolder("X", TestPath("xdrive"));
    QDir().mkpath(TestPath("xdrive/Exports"));
    ASSERT_TRUE(GeneralFunctions::ExportListViewToCSV(&list, "X:\\exports\\LIST.CSV", ",", false));
    EXPECT_EQ(ReadCsvWithPython(TestPath("xdrive/Exports/LIST.CSV"), ",").size(), 5u);
}

TEST_F(ListExport, NothingToExportWritesNothingAndSaysNothing)
{
    QStandardItemModel noColumns;
    QTreeView bare;
    bare.setModel(&noColumns);
    QTreeWidget noRows;
    noRows.setHeaderLabels({"Title"});
    const QString path = TestPath("nothing.csv");
    struct Case {
        const char* what;
        const QTreeView* view;
        QString path;
        bool selectedOnly;
    };
    // All five return false without a box, so a false result alone does not tell a caller that
    // something went wrong.
    for (const Case& c : {Case{"no list view", nullptr, path, false}, Case{"no path", &list, QString(), false},
                          Case{"no columns", &bare, path, false}, Case{"no rows", &noRows, path, false},
                          Case{"no row selected", &list, path, true}}) {
        EXPECT_FALSE(GeneralFunctions::ExportListViewToCSV(c.view, c.path, ",", c.selectedOnly)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(path)) << c.what;
    }
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

TEST_F(ListExport, AFileThatCannotBeWrittenIsReportedAndTheOldOneKept)
{
    struct Case {
        QString path;
        QString message;
    };
    // None of the folders on this path exists, and the export must not make them; the last check
    // looks for the topmost one.
    const QString missing = TestPath("no/such/folder/list.csv");
    QDir().mkpath(TestPath("a-folder.csv"));
    const QString lead = "There was a problem opening the file ";
    const QString tail = " to export to and the error's description was reported as : \n\n";
    // A missing folder, a folder in the file's place and a drive without a mapping give three
    // different numbers. The message names the path as the caller wrote it, not its mapped form.
    for (const Case& c :
         {Case{missing, lead + missing + tail + "\"Path not found\" (76)"},
          Case{TestPath("a-folder.csv"), lead + TestPath("a-folder.csv") + tail + "\"Path/File access error\" (75)"},
          Case{"Z:\\list.csv", lead + "Z:\\list.csv" + tail + "\"Device unavailable\" (68)"}}) {
        // Drops the boxes of the case before, so that the count of one holds for each case.
        answerer.Forget();
        EXPECT_FALSE(GeneralFunctions::ExportListViewToCSV(&list, c.path, ",", false)) << c.path;
        ASSERT_EQ(answerer.BoxTexts().size(), 1) << c.path;
        EXPECT_EQ(answerer.BoxTexts().at(0), c.message);
        EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    }
    EXPECT_FALSE(QFileInfo::exists(TestPath("no")));
}

TEST_F(ListExport, AWriteThatFailsPartWayLeavesTheOldFileWhole)
{
    const QString path = TestPath("kept.csv");
    WriteFile(path, "\"old\"\r\n");
    // Each row takes more than 50 bytes, so the 2000 rows come to over 100,000 bytes, far past the
    // limit of 4096 set below.
    for (int i = 0; i < 2000; ++i)
        add({QString("Row %1 with a text long enough to fill the file").arg(i), "x"});

    // A file size limit stands in for a full disk: the write stops part-way.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
    // write fail with an error the export can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, because an ordinary process may raise it again up to the
    // hard limit but could not raise the hard one.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = GeneralFunctions::ExportListViewToCSV(&list, path, ",", false);
    // Limit and handler apply to the whole process, so they are put back before the checks, one of
    // which can leave the test early.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_TRUE(answerer.BoxTexts().at(0).startsWith("There was a problem writing the file " + path + " to export to"))
        << answerer.BoxTexts().at(0);
    EXPECT_TRUE(answerer.BoxTexts().at(0).endsWith("(61)")) << answerer.BoxTexts().at(0);
    EXPECT_EQ(ReadFile(path), "\"old\"\r\n");
    EXPECT_EQ(QDir(TestPath(".")).entryList(QDir::Hidden | QDir::Files).filter("~").size(), 0);
}

TEST_F(ListExport, TheTemporaryFileNeverEndsInTheTargetsSuffix)
{
    // A program taking "*.LOG" (or any other ending) from the folder must never see the file
    // while it is written.
    for (const char* target : {"DAY040113.LOG", "list.csv", "260101", "odd~", "a.tmp~", ".hidden.XML"}) {
        const QString path = TestPath(target);
        GeneralFunctions::ReplacementFile file(path);
        ASSERT_EQ(file.Create(), 0) << target;
        const QString temporary = QFileInfo(file.TemporaryPath()).fileName();
        EXPECT_TRUE(temporary.startsWith(".~")) << temporary.toStdString();
        EXPECT_TRUE(temporary.contains(target)) << temporary.toStdString();
        EXPECT_NE(temporary.back(), QString(target).back()) << temporary.toStdString();
        // RemoveDeadTemporaries is given a folder, so a temporary has to lie beside its target to
        // be found after a crash.
        EXPECT_EQ(QFileInfo(file.TemporaryPath()).absolutePath(), QFileInfo(path).absolutePath());
        ASSERT_EQ(file.Write("x"), 0);
        ASSERT_EQ(file.Commit(), 0);
        EXPECT_EQ(ReadFile(path), "x") << target;
    }
    EXPECT_EQ(QDir(TestPath(".")).entryList(QDir::Hidden | QDir::Files).filter("~").size(), 2)
        << "only the two targets whose own names hold a tilde";
}

namespace {

// The names in the folder that begin as temporaries do, in order, one line.
std::string hiddenEntries(const QString& folder)
{
    // Names with a leading dot are hidden on Unix and would be missing from the list without
    // QDir::Hidden.
    return QDir(folder)
        .entryList({".~*"}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name)
        .join(' ')
        .toStdString();
}

} // namespace

// A writer killed mid-write leaves its temporary; the cleaner removes it and every other temporary
// whose lock is free, and leaves the temporaries of live writers (another process's and this
// one's), which still go in whole, and every entry that only looks like a temporary.
TEST(DeadTemporaries, OnlyTheTemporariesOfWritersThatAreGoneAreRemoved)
{
    const QString folder = TestPath("playout");
    ASSERT_TRUE(QDir().mkpath(folder));
    testsupport::ChildWriter killed(folder + "/T040113.TXT");
    killed.Kill();
    testsupport::ChildWriter live(folder + "/T040114.TXT", "the live writer's day");
    // Create makes the temporary at once and this object keeps hold of it until Commit, so the
    // cleaner meets a live writer within its own process.
    GeneralFunctions::ReplacementFile ours(folder + "/T040115.TXT");
    ASSERT_EQ(ours.Create(), 0);
    ASSERT_EQ(ours.Write("this process's day"), 0);
    // Left by writers that are gone (the name form of a target ending in a tilde too).
    for (const char* dead : {".~0a1b2c~T040116.TXT~", ".~ffffff~odd~.tmp"})
        WriteFile(folder + "/" + dead, "dead");
    // Names not of the program's temporaries, a folder and a link of that form.
    const QStringList others = {"T040117.TXT",   ".~12345g~T.TXT~", ".~ABCDEF~T.TXT~", ".~123456~T.TXT",
                                ".~1234~T.TXT~", ".~123456~~",      "~$T.TXT"};
    for (const QString& name : others)
        WriteFile(folder + "/" + name, "other");
    // The names of this folder and of the link below fit the form exactly; only their kind keeps
    // them from being removed.
    ASSERT_TRUE(QDir().mkpath(folder + "/.~abcdef~folder~"));
    WriteFile(TestPath("outside.TXT"), "outside");
    ASSERT_TRUE(QFile::link(TestPath("outside.TXT"), folder + "/.~abcdef~link~"));
    ASSERT_TRUE(QFileInfo::exists(killed.Temporary()));

    // The killed child's temporary and the two files written as dead.
    EXPECT_EQ(GeneralFunctions::RemoveDeadTemporaries(folder), 3);
    QStringList kept = {QFileInfo(live.Temporary()).fileName(), QFileInfo(ours.TemporaryPath()).fileName(),
                        ".~abcdef~folder~", ".~abcdef~link~"};
    // hiddenEntries lists only names starting with ".~", so T040117.TXT and ~$T.TXT are left out
    // here; the loop over the contents below covers them.
    for (const QString& name : others)
        if (name.startsWith(".~"))
            kept << name;
    // The digits in the two live temporaries' names are not known here, so the place of those
    // names in the list only follows from sorting.
    kept.sort();
    EXPECT_EQ(hiddenEntries(folder), kept.join(' ').toStdString());
    // Unchanged content behind the link shows that the cleaner did not go through it.
    EXPECT_EQ(ReadFile(TestPath("outside.TXT")), "outside");
    for (const QString& name : others)
        EXPECT_EQ(ReadFile(folder + "/" + name), "other") << name.toStdString();

    // The live writers finish as if nothing had happened.
    EXPECT_TRUE(live.Finish());
    EXPECT_EQ(ReadFile(folder + "/T040114.TXT"), "the live writer's day");
    EXPECT_EQ(ours.Commit(), 0);
    EXPECT_EQ(ReadFile(folder + "/T040115.TXT"), "this process's day");
    // Cleaning up only removes: the killed writer's day must not turn up under its target name.
    EXPECT_FALSE(QFileInfo::exists(folder + "/T040113.TXT"));
    // The live temporaries have become their targets by now, and the entries that only look
    // similar are still passed over. A missing folder also counts 0 and is no error.
    EXPECT_EQ(GeneralFunctions::RemoveDeadTemporaries(folder), 0);
    EXPECT_EQ(GeneralFunctions::RemoveDeadTemporaries(TestPath("no such folder")), 0);
}
