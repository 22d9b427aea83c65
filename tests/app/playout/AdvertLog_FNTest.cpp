/*
 * Checks the text lines of the advert log and the names of the files that hold them. Lines from
 * BuildAdvertLogLine are written to a temporary file and cut up again by a separate Python script,
 * so the column widths are confirmed by code that shares nothing with the builder. File names are
 * checked twice, once with the naming passed in and once with it taken from the shared station
 * settings, which that test has to put back.
 */
#include "app/playout/AdvertLog_FN.h"

#include "app/playout/db_Routines_v25.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace AdvertLog_FN;

namespace {

// A second reader of advert log files: each CR LF line cut into its columns by the widths of its
// form (long: 8, 4, 8, 30, 4; short: 5, 4, 4, 30, 3; the reference after the last "|").
const char* kColumnsScript = R"PY(
import sys
data = open(sys.argv[1], 'rb').read().decode('cp1252')
assert data.endswith('\r\n')
for line in data[:-2].split('\r\n'):
    widths = [8, 4, 8, 30, 4] if sys.argv[2] == 'long' else [5, 4, 4, 30, 3]
    fields, at = [], 0
    for w in widths:
        fields.append(line[at:at + w]); assert line[at + w] == '|', line; at += w + 1
    fields.append(line[at:])
    print('<' + '><'.join(fields) + '>')
)PY";

// Returns one "<..><..>" text per line. The script stops with an error if a "|" is not exactly
// where a column ends, which shows up here as a non-zero exit code. It needs python3 on the search
// path.
QStringList ReadColumns(const QStringList& lines, bool shortForm)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("day.REC"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QString& line : lines)
        file.write(line.toLatin1() + "\r\n");
    // Closed before the script starts, so that no bytes are still waiting in the buffer when it
    // reads the file.
    file.close();
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kColumnsScript), path,
                                             shortForm ? QStringLiteral("short") : QStringLiteral("long")});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The inputs of one line and the columns expected in each form. Text is padded on the right and
// numbers on the left, and both lose their right end when too long: cart 123456789 becomes
// 12345678 or 1234, length 12345 becomes 1234 or 123. Lengths round to whole numbers with halves
// going to the even one, so 30.5 gives 30 and 31.5 gives 32.
struct LineCase {
    const char* time;
    const char* chain;
    int32_t cart;
    const char* description;
    const char* reference;
    float length;
    const char* longColumns;
    const char* shortColumns;
};

// NaN is neither below nor above zero, so a check for negative lengths would not catch it; it has
// to read as 0 like -1 does.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Cart 0 is never in the store, so an unknown length there reads as 0.
const LineCase kLines[] = {
    {"10:15:30", "TX1", 1234, "Summer Sale", "R1", 29.6f,
     "<10:15:30><TX1 ><    1234><Summer Sale                   ><  30><R1>",
     "<10:15><TX1 ><1234><Summer Sale                   >< 30><R1>"},
    {"1:02", "", 7, "", "", 30.5f, "<1:02    ><    ><       7><                              ><  30><>",
     "<1:02 ><    ><   7><                              >< 30><>"},
    {"23:59:59.5", "CHAIN9", 123456789, "A description of thirty-five chars", "long reference text 1", 31.5f,
     "<23:59:59><CHAI><12345678><A description of thirty-five c><  32><long reference text 1>",
     "<23:59><CHAI><1234><A description of thirty-five c>< 32><long reference text 1>"},
    {"9:00", "T|1", 5, "Line\r\nbreak|bar", "a|b\nc", 2.5f,
     "<9:00    ><T 1 ><       5><Line  break bar               ><   2><a b c>",
     "<9:00 ><T 1 ><   5><Line  break bar               ><  2><a b c>"},
    {"12:00:00", "TX", 0, "Unknown length", "R", -1.0f,
     "<12:00:00><TX  ><       0><Unknown length                ><   0><R>",
     "<12:00><TX  ><   0><Unknown length                ><  0><R>"},
    {"12:00:00", "TX", 0, "Not a number", "R", kNaN,
     "<12:00:00><TX  ><       0><Not a number                  ><   0><R>",
     "<12:00><TX  ><   0><Not a number                  ><  0><R>"},
    {"12:00:00", "TX", -42, "Long play", "R", 12345.0f,
     "<12:00:00><TX  ><     -42><Long play                     ><1234><R>",
     "<12:00><TX  >< -42><Long play                     ><123><R>"},
};

// Each "|", CR and LF inside a text must become one space, or it would be taken for a column or
// line end. "Line\r\nbreak|bar" thus keeps its length as "Line  break bar".
TEST(AdvertLogLine, BothFormsHoldTheirColumns)
{
    for (bool shortForm : {false, true}) {
        QStringList lines, expected;
        for (const LineCase& c : kLines) {
            const QString line = BuildAdvertLogLine(QString::fromLatin1(c.time), QString::fromLatin1(c.chain), c.cart,
                                                    QString::fromLatin1(c.description),
                                                    QString::fromLatin1(c.reference), c.length, shortForm);
            // The long columns add up to 54 and the short ones to 46, and five bars make 59 and
            // 51. The reference comes last and is neither padded nor cut, so its own length is
            // added.
            EXPECT_EQ(line.size(), (shortForm ? 51 : 59) + qsizetype(qstrlen(c.reference))) << line.toStdString();
            lines << line;
            expected << QString::fromLatin1(shortForm ? c.shortColumns : c.longColumns);
        }
        EXPECT_EQ(ReadColumns(lines, shortForm), expected) << (shortForm ? "short" : "long");
    }
}

// Compares the raw line without the script, which also fixes the bars and the order of the
// columns.
TEST(AdvertLogLine, TheLongFormOfTheExamplePlay)
{
    const bool shortForm = false;
    EXPECT_EQ(BuildAdvertLogLine(QStringLiteral("10:15:30"), QStringLiteral("TX1"), 1234, QStringLiteral("Summer Sale"),
                                 QStringLiteral("R1"), 29.6f, shortForm),
              QStringLiteral("10:15:30|TX1 |    1234|Summer Sale                   |  30|R1"));
}

TEST(AdvertLogFileName, NameFromFolderPrefixAndDatePattern)
{
    // Days are counted from 30 December 1899, the zero day of Visual Basic dates, which makes 4
    // March 2026 day 46085.
    const int32_t day = int32_t(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 4)));
    struct Case {
        AdvertLogNaming naming;
        bool reconciliation;
        const char* name;
    };
    // Blanks around the date pattern are dropped, and an empty or blank pattern adds no date. The
    // backslash and the extension are added even when everything else is empty, which gives
    // "\\.REC". The flag chooses REC when true and LOG when false.
    const Case cases[] = {
        {{QStringLiteral("D:\\Belvora\\LOGS"), QString(), QStringLiteral("yymmdd")},
         true,
         "D:\\Belvora\\LOGS\\260304.REC"},
        {{QStringLiteral("D:\\Belvora\\LOGS"), QString(), QStringLiteral("yymmdd")},
         false,
         "D:\\Belvora\\LOGS\\260304.LOG"},
        {{QStringLiteral("D:\\Ads"), QStringLiteral("ADV"), QStringLiteral("  yyyy-mm-dd ")},
         true,
         "D:\\Ads\\ADV2026-03-04.REC"},
        {{QStringLiteral("D:\\Ads"), QStringLiteral("ADV"), QString()}, true, "D:\\Ads\\ADV.REC"},
        {{QStringLiteral("D:\\Ads"), QString(), QStringLiteral("   ")}, false, "D:\\Ads\\.LOG"},
        {{}, true, "\\.REC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetAdvertLogFileName(day, c.reconciliation, c.naming), QString::fromLatin1(c.name)) << c.name;
}

TEST(AdvertLogFileName, TheStationSettingsNameTheFile)
{
    db_Routines_v25::MazzleSettingsRecord& settings = db_Routines_v25::MazzleSettings();
    // A copy, not a reference, as the record is shared and gets overwritten below. The checks in
    // between are EXPECTs, which do not leave the test on failure, so the restoring line at the
    // end is still reached.
    const db_Routines_v25::MazzleSettingsRecord saved = settings;
    const int32_t day = int32_t(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 20)));
    settings = {};
    EXPECT_EQ(GetAdvertLogFileName(day, true), QStringLiteral("\\.REC")); // before the settings are loaded
    settings.AdvertsLogPath = QStringLiteral("D:\\Belvora\\LOGS");
    settings.AdvertsFilenameFormat = QStringLiteral("yymmdd");
    EXPECT_EQ(GetAdvertLogFileName(day, true), QStringLiteral("D:\\Belvora\\LOGS\\261220.REC"));
    // Changed between two calls to show that the settings are read anew each time.
    settings.AdvertsFilenamePrefix = QStringLiteral("TX");
    EXPECT_EQ(GetAdvertLogFileName(day, false), QStringLiteral("D:\\Belvora\\LOGS\\TX261220.LOG"));
    settings = saved;
}

} // namespace
