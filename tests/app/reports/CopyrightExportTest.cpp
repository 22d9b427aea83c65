// The copyright report's exports: the four layouts written as Windows-1252 lines ended by CR LF,
// read back by Python's csv reader field by field, and failures that leave an old file alone.

#include "app/reports/CopyrightExport.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

using namespace CopyrightPlays;

namespace {

// One play of a song on 5 March 2024 at 14:03:07 that played 3 min 30 s, a play of a cart of
// code "C" with texts that hold commas, line ends and a letter outside ASCII, and a play without
// details.
RowSet ListRows()
{
    // The texts are chosen to need cleaning: a comma turns into a space, so "Love, Me" is expected
    // as "Love  Me", and the comma, CR and LF of the product title become three spaces.
    RowSet rows;
    rows.TerminalNames = {QStringLiteral("On Air"), QStringLiteral("Studio, A")};
    CartCopyright song;
    song.MusicTitle = QStringLiteral("Love, Me");
    song.Performer = QStringLiteral("Zo\u00eb");
    song.Composer = QStringLiteral("Writer");
    song.Publisher = QStringLiteral("Pub");
    song.RecordLabel = QStringLiteral("Label");
    song.RecordNumber = QStringLiteral("CAT 1");
    song.CopyrightCode = QStringLiteral("D");
    // 245 seconds, or 00:04:05, differs from the 210 seconds played, or 00:03:30, so a test can
    // tell which duration a layout writes.
    song.MusicDuration = 245;
    song.TotalDuration = 245;
    CartCopyright advert;
    advert.ProductTitle = QStringLiteral("Sale,\r\nnow");
    advert.MusicTitle = QStringLiteral("Jingle \"one\"");
    advert.CopyrightCode = QStringLiteral("C");
    advert.MusicDuration = 30;
    rows.Details = {song, advert};
    const int32_t day = int32_t(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5)));
    // The values are cart number, day, second of the day, seconds played, play count, index into
    // TerminalNames and index into Details. The last row's -1 stands for no details. The 29.5
    // seconds of the second row are expected as 00:00:30.
    rows.Rows = {Row{5, day, 14 * 3600 + 3 * 60 + 7, 210, 1, 1, 0}, Row{2000, day + 1, 60, 29.5f, 1, 1, 1},
                 Row{3000, day + 1, 120, 20, 1, 0, -1}};
    return rows;
}

RowSet SummaryRows()
{
    // Reuses the details of the list and replaces the rows with totals per cart: no day, time or
    // played seconds, and -1 for the terminal. The exports then leave date and time blank and take
    // the duration from the details.
    RowSet rows = ListRows();
    rows.Summary = true;
    rows.Rows = {Row{5, 0, 0, 0, 3, -1, 0}, Row{2000, 0, 0, 0, 1, -1, 1}};
    return rows;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so the comparison in the test fails instead of
    // the helper.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of every line as Python's csv reader reads them (no quoting), or for layout 4 the
// lines split on ", ".
std::vector<QStringList> ReadWithPython(const QString& path, int layout)
{
    // newline='' hands the CR LF pairs over unchanged, and without quoting a quotation mark is an
    // ordinary character. Layout 4 separates its fields by a comma and a space, so it is split by
    // hand; its last CR LF is cut off first, or an empty line would follow.
    const char* script = R"PY(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='cp1252') as f:
    if sys.argv[2] == '4':
        text = f.read()
        assert text.endswith('\r\n')
        rows = [line.split(', ') for line in text[:-2].split('\r\n')]
    else:
        rows = list(csv.reader(f, quoting=csv.QUOTE_NONE, strict=True))
print(json.dumps(rows))
)PY";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), path, QString::number(layout)});
    EXPECT_TRUE(python.waitForFinished(60000));
    // An exception or failed assert in the script ends it with a nonzero code, and its message is
    // shown here. The output then parses to no lines, which the caller's check of the line count
    // catches.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<QStringList> rows;
    const QJsonArray lines = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const auto& line : lines) {
        QStringList fields;
        const QJsonArray cells = line.toArray();
        for (const auto& field : cells)
            fields << field.toString();
        rows.push_back(fields);
    }
    return rows;
}

QString Export(const RowSet& rows, int layout, const QString& name)
{
    QString path = testsupport::TestPath(name);
    QString error;
    bool opening = false;
    // A failed write is reported, but the path is still returned and the test goes on to read
    // whatever is there.
    EXPECT_TRUE(CopyrightExport::Write(path, rows, layout, error, opening)) << error.toStdString();
    return path;
}

} // namespace

TEST(CopyrightExport, UkPrsLineOfASongPlayMatchesByteForByte)
{
    const QString path = Export(ListRows(), CopyrightExport::layUkPrs, QStringLiteral("prs.CSV"));
    // Splitting at LF leaves the CR on each line, which is why the expected lines end in \r and a
    // bare LF would be noticed.
    const QList<QByteArray> lines = ReadAll(path).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray("StationName,AirDate,ProgrammeName,ProgrammeStartTime,UsageIndicator,MusicTitle,"
                                   "Artist,Composers,Publishers,Arrangers,RecordLabel,RecordNumber,Duration,"
                                   "NumberOfPlays,TuneCode\r"));
    // The station name is blank, and so are the arranger and the tune code. The byte EB is the
    // Windows-1252 form of the letter, where UTF-8 would need two bytes.
    EXPECT_EQ(lines[1], QByteArray(",05/03/2024,Programme,14:03:07,S,Love  Me,Zo\xEB,Writer,Pub,,Label,CAT 1,00:03:30,"
                                   "1,\r"));
    EXPECT_TRUE(lines[1].startsWith(",05/03/2024,Programme,14:03:07,S,"));
    EXPECT_TRUE(lines[1].endsWith(",00:03:30,1,\r"));
}

TEST(CopyrightExport, EveryLayoutReadsBackFieldByField)
{
    struct Case {
        int layout;
        bool summary;
        int fields;
        QString header;
        std::vector<std::pair<int, QString>> firstRow; // field index, value
        std::vector<std::pair<int, QString>> secondRow;
    };
    // The same plays appear differently by layout. Code D becomes "S" in layouts 1 and 3, while
    // code C becomes "I" in layout 1 and stays "C" in layout 3. Layout 2 has both durations, so
    // field 11 shows the full 00:04:05. In a summary, layout 1 falls back to that full duration
    // and gives 3 as the number of plays.
    const std::vector<Case> cases = {
        {1,
         false,
         15,
         "StationName",
         {{1, "05/03/2024"}, {4, "S"}, {5, "Love  Me"}, {6, "Zo\u00eb"}, {13, "1"}},
         {{4, "I"}, {5, "Jingle \"one\""}, {12, "00:00:30"}}},
        {2,
         false,
         13,
         "CartNumber",
         {{0, "5"}, {1, "05/03/2024"}, {2, "14:03:07"}, {4, "Love  Me"}, {11, "00:04:05"}},
         {{0, "2000"}, {3, "Sale   now"}, {12, "00:00:30"}}},
        {3,
         false,
         12,
         "PlayedDate",
         {{0, "05/03/2024"}, {2, "S"}, {3, "Love  Me"}, {11, "00:03:30"}},
         {{0, "06/03/2024"}, {1, "00:01:00"}, {2, "C"}}},
        {4,
         false,
         15,
         "Cart Number",
         {{0, "5"}, {1, "05/03/2024"}, {3, "Studio  A"}, {6, "Love  Me"}},
         {{4, "Sale   now"}, {7, "C"}}},
        {1, true, 15, "StationName", {{1, ""}, {3, ""}, {4, "S"}, {12, "00:04:05"}, {13, "3"}}, {{4, "I"}}},
        {2, true, 13, "CartNumber", {{0, "5"}, {1, ""}, {2, ""}, {11, "00:04:05"}}, {{0, "2000"}}},
        {3, true, 12, "PlayedDate", {{0, ""}, {1, ""}, {2, "S"}}, {{2, "C"}}},
        {4, true, 15, "Cart Number", {{1, ""}, {5, "3"}}, {{5, "1"}}},
    };
    for (const Case& c : cases) {
        const RowSet rows = c.summary ? SummaryRows() : ListRows();
        // The layout and the kind of rows go into the name, as in layout2s.CSV, so no case reads a
        // file left by another.
        const QString path =
            Export(rows, c.layout, QStringLiteral("layout%1%2.CSV").arg(c.layout).arg(c.summary ? "s" : "l"));
        const std::vector<QStringList> read = ReadWithPython(path, c.layout);
        const QString name = QStringLiteral("layout %1 %2").arg(c.layout).arg(c.summary ? "summary" : "list");
        ASSERT_EQ(read.size(), size_t(rows.Count() + 1)) << name.toStdString();
        // The count is checked on all lines, including the play without details, which must still
        // fill every column.
        for (const QStringList& line : read)
            EXPECT_EQ(line.size(), c.fields) << name.toStdString() << ": " << line.join('|').toStdString();
        EXPECT_EQ(read[0][0], c.header) << name.toStdString();
        // value() gives an empty string for a field past the end instead of failing, so a short
        // line is caught by the count above and not by an expected blank.
        for (const auto& [field, value] : c.firstRow)
            EXPECT_EQ(read[1].value(field), value) << name.toStdString() << " field " << field;
        for (const auto& [field, value] : c.secondRow)
            EXPECT_EQ(read[2].value(field), value) << name.toStdString() << " field " << field;
    }
}

TEST(CopyrightExport, HeaderLinesNameTheFieldsInOrder)
{
    const RowSet empty;
    const std::vector<std::pair<int, QString>> cases = {
        {1, "StationName,AirDate,ProgrammeName,ProgrammeStartTime,UsageIndicator,MusicTitle,Artist,Composers,"
            "Publishers,Arrangers,RecordLabel,RecordNumber,Duration,NumberOfPlays,TuneCode"},
        {2, "CartNumber,PlayedDate,PlayedTime,ProductTitle,Title,Artist,Composers,Publishers,Arrangers,RecordLabel,"
            "RecordNumber,FullDuration,PlayedDuration"},
        {3, "PlayedDate,PlayedTime,Type,Title,Artist,Composers,Publishers,Arrangers,RecordLabel,RecordNumber,"
            "FullDuration,PlayedDuration"},
        {4, "Cart Number, Air Date, Air Time, Air Location, Product Title, Play Count, Music Title, Code, Performer, "
            "Composer / Arranger, Publisher, Record Label, Record(ing) Number, Music Dur, Played Duration"},
    };
    for (const auto& [layout, header] : cases) {
        const QString path = Export(empty, layout, QStringLiteral("empty%1.CSV").arg(layout));
        // Without rows the export is still a complete file: the header line and its line end.
        EXPECT_EQ(ReadAll(path), header.toLatin1() + "\r\n") << layout;
    }
}

TEST(CopyrightExport, AFailedExportLeavesTheFolderAsItWas)
{
    const QString folder = testsupport::TestPath(QStringLiteral("taken.CSV"));
    // A folder in the place of the target file makes the write fail however the user's rights are
    // set.
    ASSERT_TRUE(QDir().mkpath(folder));
    QString error;
    bool opening = false;
    EXPECT_FALSE(CopyrightExport::Write(folder, ListRows(), 1, error, opening));
    // The flag tells the caller that the failure came while opening the file.
    EXPECT_TRUE(opening);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Folders missing from the path are not created; the export fails.
    EXPECT_FALSE(CopyrightExport::Write(testsupport::TestPath(QStringLiteral("missing/folder/x.CSV")), ListRows(), 1,
                                        error, opening));
    // A complete export replaces an old file.
    const QString old = testsupport::TestPath(QStringLiteral("old.CSV"));
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old contents");
    // Closing writes out the old contents, so the export meets a finished file on disk.
    file.close();
    Export(RowSet(), 3, QStringLiteral("old.CSV"));
    // The new header at the very start shows that the old text was replaced and not added to.
    EXPECT_TRUE(ReadAll(old).startsWith("PlayedDate,"));
}
