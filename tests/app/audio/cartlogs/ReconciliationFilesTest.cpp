// The advert reconciliation files: both layouts read back by column with Python, one file per day
// whatever the list's sort, one file for an empty date pattern, names and folders that cannot be
// used, and a failed write that leaves the old file whole.

#include "app/audio/cartlogs/ReconciliationFiles.h"
#include "app/audio/cartlogs/CartLogsModel.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/SystemPython.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/playlogs/PlayLogWriter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace CartLogs;

namespace {

// Dropping the last CR LF before the split avoids an extra empty line at the end. The legacy
// slices skip the separators between columns, such as positions 30 and 31. A slice beyond the end
// of a short line gives an empty string, so a blank line still yields eight columns. A failed
// assert ends Python with a nonzero exit code, which Columns reports.
const char* const kColumnsScript = R"(
import json, sys
data = open(sys.argv[1], 'rb').read().decode('cp1252')
assert data.endswith('\r\n'), 'lines end in CR LF'
lines = data[:-2].split('\r\n')
legacy = sys.argv[2] == '1'
out = []
for line in lines:
    if legacy:
        out.append([line[0:1], line[1:19], line[19:21], line[21:30], line[32:38], line[40:57], line[59:68], line[70:]])
    else:
        out.append(line.split('|'))
print(json.dumps(out))
)";

// The file's lines cut into columns by Python: the legacy layout at its positions, the other at
// its bars.
std::vector<QStringList> Columns(const QString& path, bool legacy)
{
    QProcess python;
    // With -c the script itself takes argv[0], so the path arrives as argv[1] and the layout flag
    // as argv[2].
    python.start(testsupport::SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kColumnsScript), path,
                                               legacy ? QStringLiteral("1") : QStringLiteral("0")});
    python.waitForFinished(60000);
    // This check does not stop the test. If the script fails there is no JSON to parse and the
    // result is empty, so callers assert the number of lines before they index into them.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<QStringList> lines;
    const QJsonArray document = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const auto& line : document) {
        QStringList fields;
        const QJsonArray columns = line.toArray();
        for (const auto& field : columns)
            fields << field.toString();
        lines.push_back(fields);
    }
    return lines;
}

// The cart number also goes into the cart text and the reference, so a line in a file can be
// traced to its row: cart 400 carries R400.
Row Play(int32_t day, float time, int32_t cart, float played, const QString& description = QStringLiteral("Advert"))
{
    Row row;
    row.Kind = RowKind::DayPlay;
    row.Day = day;
    row.TimeOfDay = time;
    row.Cart = cart;
    row.CartText = QString::number(cart);
    row.SecondsPlayed = played;
    row.AudioLength = 30;
    row.Terminal = 1;
    row.Description = description;
    row.Login = QStringLiteral("jo");
    row.PlayReference = QStringLiteral("R%1").arg(cart);
    return row;
}

class ReconciliationFilesTest : public ::testing::Test {
protected:
    // The order is folder, prefix, date pattern. With no prefix, a file name is the date alone,
    // such as 041224.REC.
    void SetUp() override { naming = {folder, QString(), QStringLiteral("yymmdd")}; }
    // Uses a forward slash for opening files through Qt, while the paths in
    // ReconciliationResult::Files are expected with a backslash before the name.
    QString Local(const QString& name) const { return folder + QLatin1Char('/') + name; }

    testsupport::ScriptedAnswerer answerer;
    QString folder = testsupport::TestPath(QStringLiteral("rec"));
    AdvertLog_FN::AdvertLogNaming naming;
    CartLogsModel model;
    // Year 04, month 12 and day 24 all differ, so parts of a date in the wrong order show up in
    // names and lines.
    const int32_t christmasEve = playlogs::DayNumber(QDate(2004, 12, 24));
};

TEST_F(ReconciliationFilesTest, EachDaysFileHoldsItsRowsInTimeOrderWhateverTheSort)
{
    const int32_t eve = christmasEve;
    model.SetRows({Play(eve + 1, 3600, 300, 29.5f), Play(eve, 7200, 100, 30.5f), Play(eve + 1, 60, 200, 15),
                   Play(eve, 60, 400, 10)},
                  {QString(), QStringLiteral("Studio")});
    // By day the sorted rows run 24, 25, 25, 24, so a writer that began a new file at each change
    // of day would meet the 24th twice. On the 25th the sort puts cart 300 at 3600 seconds before
    // cart 200 at 60, yet the file must list 200 first.
    model.sort(colCartNumber, Qt::DescendingOrder); // 400, 300, 200, 100: the days interleave
    const ReconciliationResult result = WriteReconciliationFiles(model, false, naming, QStringLiteral("TX1"));
    ASSERT_EQ(result.Result, ReconciliationResult::Written);
    EXPECT_EQ(result.Files, QStringList({folder + "\\041224.REC", folder + "\\041225.REC"}));

    const std::vector<QStringList> eveLines = Columns(Local("041224.REC"), false);
    ASSERT_EQ(eveLines.size(), 2u);
    // Numbers are set to the right, the cart in eight places and the seconds in four; texts are
    // filled with blanks on the right. 60 seconds after midnight prints as 00:01:00.
    EXPECT_EQ(eveLines[0],
              QStringList({"00:01:00", "TX1 ", "     400", QString("Advert").leftJustified(30), "  10", "R400"}));
    EXPECT_EQ(eveLines[1][2], "     100");
    // This half goes down and the 29.5 of the other day goes up, both to 30. Rounding halves up
    // would give 31 here, and cutting the fraction would give 29 there, so the two checks together
    // fix the rule.
    EXPECT_EQ(eveLines[1][4], "  30"); // 30.5 to even
    const std::vector<QStringList> dayLines = Columns(Local("041225.REC"), false);
    ASSERT_EQ(dayLines.size(), 2u);
    EXPECT_EQ(dayLines[0][2], "     200");
    EXPECT_EQ(dayLines[1][4], "  30"); // 29.5 to even
}

TEST_F(ReconciliationFilesTest, TheLegacyLayoutHasAHeaderAndCutColumns)
{
    // 3723 seconds are 01:02:03. The description of 40 characters, the login of 12 and the
    // location of 17 are all wider than their columns of 17, 9 and 9, so each must be cut.
    Row row = Play(christmasEve, 3723, 1234, 12, QString(40, QLatin1Char('d')));
    row.Login = QStringLiteral("twelve chars");
    row.Terminal = 1;
    // The list is indexed by terminal number: entry 0 is empty, and terminal 1 gives the location.
    model.SetRows({row}, {QString(), QStringLiteral("Studio Number One")});
    ASSERT_EQ(WriteReconciliationFiles(model, true, naming, QString()).Result, ReconciliationResult::Written);
    QFile file(Local("041224.REC"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting at LF alone leaves the CR on each line, which is why the expected texts end in \r.
    // The file starts with a blank line, hence a lone \r first.
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "\r");
    EXPECT_EQ(lines[1], " Date / Time       : User     : Cart  : Description      : Location : Ref\r");
    EXPECT_EQ(lines[2], QByteArray(79, '-') + "\r");
    const std::vector<QStringList> columns = Columns(Local("041224.REC"), true);
    // Four lines: the blank one, the captions, the rule and the single row, which is therefore at
    // index 3.
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[3], QStringList({" ", "24/12/04 01:02:03 ", ": ", "twelve ch", "1234  ", QString(17, 'd'),
                                       "Studio Nu", "R1234"}));
    // The captions stand above their columns.
    const QString header = QString::fromLatin1(lines[1]);
    // These positions are the starts of the slices in kColumnsScript, so a change of layout has to
    // be made in both places.
    EXPECT_EQ(header.indexOf("User"), 21);
    EXPECT_EQ(header.indexOf("Cart"), 32);
    EXPECT_EQ(header.indexOf("Description"), 40);
    EXPECT_EQ(header.indexOf("Location"), 59);
    EXPECT_EQ(header.indexOf("Ref"), 70);
}

TEST_F(ReconciliationFilesTest, AnEmptyDatePatternGivesOneFileOfEveryRow)
{
    // Blanks alone count as an empty pattern. The file name then holds only the prefix, so rows of
    // different days have nothing to separate them.
    naming.Format = QStringLiteral("  ");
    naming.Prefix = QStringLiteral("ADS");
    // All three rows share the time 10, so only the day can order them. Sorting by time alone
    // could leave them as 3, 1, 2 instead of 1, 2, 3.
    model.SetRows({Play(christmasEve + 3, 10, 3, 5), Play(christmasEve, 10, 1, 5), Play(christmasEve + 1, 10, 2, 5)},
                  {});
    const ReconciliationResult result = WriteReconciliationFiles(model, false, naming, QString());
    ASSERT_EQ(result.Result, ReconciliationResult::Written);
    EXPECT_EQ(result.Files, QStringList({folder + "\\ADS.REC"}));
    const std::vector<QStringList> lines = Columns(Local("ADS.REC"), false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(QStringList({lines[0][2].trimmed(), lines[1][2].trimmed(), lines[2][2].trimmed()}),
              QStringList({"1", "2", "3"}));
}

TEST_F(ReconciliationFilesTest, AnExistingFileIsReplaced)
{
    // The folder has to be made here because the old file is placed before the writer has run.
    QDir().mkpath(folder);
    QFile old(Local("041224.REC"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old line\r\nold line\r\nold line\r\n");
    old.close();
    model.SetRows({Play(christmasEve, 10, 1, 5)}, {});
    ASSERT_EQ(WriteReconciliationFiles(model, false, naming, QString()).Result, ReconciliationResult::Written);
    // One line shows replacement; appending to the three old lines would give four.
    EXPECT_EQ(Columns(Local("041224.REC"), false).size(), 1u);
}

TEST_F(ReconciliationFilesTest, NamesFoldersAndWritesThatCannotBeUsedStopTheRun)
{
    // With fileAtFolder set, a plain file takes the place of the parent folder, so the folder
    // below it cannot be created.
    struct Case {
        const char* name;
        QString prefix;
        QString format;
        bool fileAtFolder;
        ReconciliationResult::Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"a prefix with a folder in it", QStringLiteral("..\\up"), QStringLiteral("yymmdd"), false,
         ReconciliationResult::BadName},
        {"a date pattern with slashes", QString(), QStringLiteral("yy/mm/dd"), false, ReconciliationResult::BadName},
        {"a file where the folder should be", QString(), QStringLiteral("yymmdd"), true,
         ReconciliationResult::NoFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a path made from its own name, so the blocking file of one cannot affect
        // another.
        const QString where = testsupport::TestPath(QString::fromLatin1(c.name).replace(' ', '_'));
        if (c.fileAtFolder) {
            QFile blocker(where);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        model.SetRows({Play(christmasEve, 10, 1, 5)}, {});
        const ReconciliationResult result =
            WriteReconciliationFiles(model, false, {where + QStringLiteral("\\sub"), c.prefix, c.format}, QString());
        EXPECT_EQ(result.Result, c.outcome);
        EXPECT_TRUE(result.Files.isEmpty());
        // The folder itself may or may not have been created before the run stopped; what counts
        // is that it holds nothing.
        EXPECT_FALSE(QDir(where + QStringLiteral("/sub")).exists() && !QDir(where + "/sub").isEmpty());
    }

    // A folder standing at the second day's file name: the first day's file stays written, the
    // second day's name holds no half file.
    QDir().mkpath(Local("041225.REC"));
    // Days are written in order, so the 24th is finished before the blocked name of the 25th is
    // reached.
    model.SetRows({Play(christmasEve, 10, 1, 5), Play(christmasEve + 1, 10, 2, 5)}, {});
    const ReconciliationResult result = WriteReconciliationFiles(model, false, naming, QString());
    EXPECT_EQ(result.Result, ReconciliationResult::WriteFailed);
    // After a failure, Files still names the files completed before it, so a caller can tell what
    // was written.
    EXPECT_EQ(result.Files, QStringList({folder + "\\041224.REC"}));
    EXPECT_TRUE(QFileInfo(Local("041225.REC")).isDir());
    // Lists the files actually in the folder, so a temporary file left behind by the failed write
    // would show up here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"041224.REC"}));
}

TEST_F(ReconciliationFilesTest, AnEmptyReportWritesNothing)
{
    // The model never received rows. NoRows has to be decided before the folder is created, as the
    // next check expects no folder at all.
    EXPECT_EQ(WriteReconciliationFiles(model, false, naming, QString()).Result, ReconciliationResult::NoRows);
    EXPECT_FALSE(QDir(folder).exists());
}

} // namespace
