// The library's trace, error report, temporary names and date text; the dispatch rule's edges.

#include "databases/vtDb1Diagnostics.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "databases/cDBInfo.h"
#include "databases/cDatabases.h"
#include "databases/frmChooseDatabase.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Exercises the library through its visible results: log lines on disk, texts returned or shown in
// boxes, and names and dates handed back. The fixture points the trace at a test folder and reads
// today's log from there. What gets traced depends on the shared State().DebugLevel, so the tests
// that read the log set it first. The last test opens the database chooser twice over one folder,
// with and without a callback, to tell the callback's effect from the folder's content.
class Diagnostics : public ::testing::Test {
protected:
    testsupport::ScriptedAnswerer boxes;
    QString logs;
    void SetUp() override
    {
        logs = testsupport::TestPath(QStringLiteral("Logs"));
        ASSERT_TRUE(Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Veltrane"),
                                            QStringLiteral("DebugPath"), logs, QString()));
    }
    // Gives today's log without its line ends, or an empty list when the file cannot be opened.
    // Lines end in CR LF, and the empty piece after the last one is dropped, so the size is the
    // number of non-empty lines.
    QStringList lines()
    {
        QFile f(QDir(logs).filePath(QStringLiteral("vtDb1.") +
                                    QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                    QStringLiteral(".log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(Diagnostics, TraceLevelsIndentAndFolder)
{
    State().DebugLevel = 0;
    vtDb1::WriteDebugLog(QStringLiteral("never"), 1);
    // At level 0 not even the log folder is created.
    EXPECT_FALSE(QFileInfo::exists(logs));

    State().DebugLevel = 5;
    // A line is written when its level is not above DebugLevel, so 1, 5 and -1 pass at level 5 and
    // 6 is dropped.
    for (int level : {1, 5, -1, 6})
        vtDb1::WriteDebugLog(QStringLiteral("level %1").arg(level), level);
    vtDb1::WriteDebugLog(QStringLiteral("out"), 5, 2); // at indent 0 it stays 0
    vtDb1::WriteDebugLog(QStringLiteral("in"), 5, 1);
    vtDb1::WriteDebugLog(QStringLiteral("in again"), 5, 1);
    vtDb1::WriteDebugLog(QStringLiteral("deep"), 5);
    vtDb1::WriteDebugLog(QStringLiteral("reset"), 5, 3);
    const QStringList got = lines();
    // Three of the four level lines plus the five indent lines make eight.
    ASSERT_EQ(got.size(), 8);
    static const QRegularExpression firstLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d level 1$"));
    EXPECT_TRUE(firstLine.match(got[0]).hasMatch()) << got[0].toStdString();
    EXPECT_TRUE(got[2].endsWith(QStringLiteral(" level -1")));
    EXPECT_FALSE(got.join(QLatin1Char('\n')).contains(QStringLiteral("level 6")));
    // The time takes eight characters, so mid(8) starts at the blank before the text.
    EXPECT_EQ(got[3].mid(8), QStringLiteral(" out"));
    EXPECT_EQ(got[6].mid(8), QStringLiteral("         deep")); // eight blanks, then the blank before it
    // Action 3 clears the indent before its own line is written, so two steps in leave no blanks
    // here.
    EXPECT_EQ(got[7].mid(8), QStringLiteral(" reset"));

    // At this level two columns of ten characters come between the time and the text.
    State().DebugLevel = 12;
    vtDb1::WriteDebugLog(QStringLiteral("memory"), 5);
    static const QRegularExpression memoryLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d [ \\d]{10} [ \\d]{10} memory$"));
    EXPECT_TRUE(memoryLine.match(lines().constLast()).hasMatch()) << lines().constLast().toStdString();
}

TEST_F(Diagnostics, ReportErrorTexts)
{
    State().DebugLevel = 5;
    // Error number 0 adds no description, and the blanks around the action are trimmed.
    EXPECT_EQ(vtDb1::ReportError(QStringLiteral("  doing it "), 0, false),
              QStringLiteral("There was a problem doing it"));
    const QString withNumber = vtDb1::ReportError(QStringLiteral("opening"), 3024, true);
    EXPECT_TRUE(withNumber.startsWith(
        QStringLiteral("There was a problem opening and the error's description was reported as : \n\n\"")));
    EXPECT_TRUE(withNumber.endsWith(QLatin1Char('"')));
    EXPECT_EQ(boxes.BoxTexts(),
              QStringList{QStringLiteral("There was a problem doing it")}); // the quiet one is not shown
    EXPECT_TRUE(lines().constLast().endsWith(QLatin1Char('"')) || lines().size() >= 2);
}

TEST_F(Diagnostics, TempFileAndIsoDate)
{
    const QString folder = testsupport::TestPath(QStringLiteral("tmp"));
    QDir().mkpath(folder);
    const QString name = vtDb1::GetTempFile(folder, QStringLiteral("MDB"));
    EXPECT_TRUE(name.endsWith(QStringLiteral(".MDB")));
    EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(folder).absoluteFilePath());
    // Just a name is handed out; the caller has to create the file.
    EXPECT_FALSE(QFileInfo::exists(name));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    // Day 40802 counted from 1899-12-30 is 2011-09-16, and the second argument is the seconds
    // since midnight, here 51758.
    EXPECT_EQ(vtDb1::FormatIsoDateTime(40802, 14 * 3600 + 22 * 60 + 38), QStringLiteral("2011-09-16T14:22:38"));
}

// A caller that handles the list itself with no names: nothing is listed and the default is
// never asked (the folder's database is not shown).
class EmptyList : public iDBCallback {
public:
    int infoAsked = 0;
    int16_t GetAllDatabaseNames(const QString&, const QString&, DatabaseNameArray& names, bool& Handled) override
    {
        names.Reset();
        Handled = true;
        return 0;
    }
    cDBInfoPtr GetDatabaseInformation(const QString&, const QString&, const QString&, bool, bool&) override
    {
        ++infoAsked;
        return nullptr;
    }
};

TEST_F(Diagnostics, CallerThatHandlesAnEmptyListHidesTheFolder)
{
    const QString folder = testsupport::TestPath(QStringLiteral("data"));
    QDir().mkpath(folder);
    cDatabases library;
    bool handled = false;
    ASSERT_TRUE(
        library.Utilites()->CreateDatabase(11, folder, QString(), QStringLiteral("One"), QStringLiteral("T"), handled));
    // Shared ownership lets the test read the counter after the dialog has returned.
    auto caller = std::make_shared<EmptyList>();
    EXPECT_EQ(library.ShowDialog(11, folder, QString(), false, nullptr, caller), QString());
    EXPECT_EQ(caller->infoAsked, 0);
    // The same folder without the callback gives the database, which proves that the empty answer
    // above came from the callback.
    EXPECT_EQ(library.ShowDialog(11, folder, QString(), false), QStringLiteral("One"));
}

} // namespace
