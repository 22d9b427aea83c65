// Excel 97-2003 workbooks opened as read-only databases. The workbooks are written by xlwt
// (WorkbookFixtures.h) into the test's folder; the damaged ones are made from them here.

#include "JetTestSupport.h"
#include "WorkbookFixtures.h"

#include "platform/jet/JetErrors.h"
#include "platform/jet/Workbook.h"

#include <QDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace jet;
using namespace workbooktest;
using jettest::ErrorOf;
using jettest::ErrorTextOf;

namespace {

// The connect text that Open passes; a workbook opened without one is refused as an unrecognized
// format.
const QString kConnect = QStringLiteral("Excel 8.0; IMEX=1;");

// Writes the sheets under the test's folder and returns the path. A failed write is recorded with
// EXPECT, since ASSERT cannot be used in a function that returns a value, so the caller goes on
// with a path that may have no file.
QString Written(const QString& name, const QVector<Sheet>& sheets)
{
    QString path = testsupport::TestPath(name);
    const QString problem = WriteWorkbook(path, sheets);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    return path;
}

DatabasePtr Open(const QString& path)
{
    return OpenDatabase(path, {}, kConnect);
}

// Reads the whole file; if it cannot be opened, the failure is recorded and the result is empty,
// so callers check the size before they index into it.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Replaces the file's content. The QFile is closed on return, so the bytes can be read at once by
// another process. A failed ASSERT leaves only this function, not the test that called it.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every value of one field, row by row (Null as an invalid QVariant).
QVector<QVariant> Column(Recordset& rs, const QString& field)
{
    QVector<QVariant> values;
    // Starts from the first record each time, so one recordset can be asked for several fields in
    // turn; it is left at its end.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        values << rs.Value(field);
    return values;
}

} // namespace

TEST(Workbook, EachCellReadsAsItsText)
{
    struct Case {
        const char* what;
        Cell cell;
        QVariant expected;
    };
    // The expected values are all texts or Null: numbers take their shortest form, dates and times
    // the ISO form, and an empty text counts as an empty cell.
    const QVector<Case> cases = {
        {"a text", "Blue Moon", QStringLiteral("Blue Moon")},
        {"a text kept with its blanks", "  padded ", QStringLiteral("  padded ")},
        {"a character of the Windows code page", QStringLiteral("\u20ac and \u00e9"),
         QStringLiteral("\u20ac and \u00e9")},
        {"a whole number", 1995, QStringLiteral("1995")},
        {"a negative whole number", -3, QStringLiteral("-3")},
        {"a large whole number", 123456789012.0, QStringLiteral("123456789012")},
        {"a fraction", 2.5, QStringLiteral("2.5")},
        {"a fraction in its shortest form", 0.1, QStringLiteral("0.1")},
        {"a number too large for plain digits", 1e308, QStringLiteral("1e+308")},
        {"a small number", 1.5e-7, QStringLiteral("1.5e-07")},
        {"a date", Date("2001-02-03"), QStringLiteral("2001-02-03")},
        {"a time", Time("00:03:25"), QStringLiteral("00:03:25")},
        {"a date and time", DateTime("2001-02-03 04:05:06"), QStringLiteral("2001-02-03 04:05:06")},
        {"a Boolean", Boolean(true), QStringLiteral("1")},
        {"an empty cell", Empty(), QVariant()},
        {"an empty text", "", QVariant()},
        {"a text longer than 255", QString(300, QLatin1Char('x')), QString(300, QLatin1Char('x'))},
    };
    Sheet sheet{QStringLiteral("Cells"), {{"What", "Value"}}};
    // The first column names the case, so that even a row whose tested cell is empty has a filled
    // cell and is counted as a record.
    for (const Case& c : cases)
        sheet.rows.push_back({c.what, c.cell});
    auto db = Open(Written("cells.xls", {sheet}));
    auto rs = db->OpenTable(QStringLiteral("Cells$"));
    ASSERT_EQ(rs->RecordCount(), cases.size());
    rs->MoveFirst();
    for (const Case& c : cases) {
        ASSERT_FALSE(rs->IsEOF());
        // Ties the record to its case; a lost or doubled row shows up here and not as a puzzling
        // wrong value.
        EXPECT_EQ(rs->Value("What").toString(), QString::fromUtf8(c.what));
        EXPECT_EQ(rs->Value("Value"), c.expected) << c.what;
        // Validity is compared as well as the value, so that Null and an empty text cannot be
        // taken for each other.
        EXPECT_EQ(rs->Value("Value").isValid(), c.expected.isValid()) << c.what;
        rs->MoveNext();
    }
    // The column holds numbers, dates and a Boolean too, and still its field is declared as text.
    for (const Field& f : rs->Fields())
        EXPECT_TRUE(f.isText()) << f.Name.toStdString();
}

TEST(Workbook, SheetsAreTablesInTheirOrderWithNamesMatchedCaseBlind)
{
    // The sheets are not in alphabetical order, so the list of tables below shows that the
    // workbook's own order is kept. The second name has a blank in it.
    const QString path =
        Written("two.xls", {{QStringLiteral("Songs"), {{"Title", "Year"}, {"One", 1990}, {"Two", 1991}}},
                            {QStringLiteral("More Songs"), {{"Title"}, {"Three"}}}});
    auto db = Open(path);
    EXPECT_EQ(db->Kind(), DatabaseKind::Workbook);
    EXPECT_TRUE(db->ReadOnly());
    EXPECT_EQ(db->Name(), path);
    EXPECT_EQ(db->TableNames(), QStringList({QStringLiteral("Songs$"), QStringLiteral("More Songs$")}));
    EXPECT_TRUE(db->TableExists(QStringLiteral("more songs$")));
    // The dollar sign is part of a sheet's table name; the bare sheet name finds nothing.
    EXPECT_FALSE(db->TableExists(QStringLiteral("Songs")));

    auto songs = db->OpenTable(QStringLiteral("SONGS$"));
    EXPECT_EQ(songs->FieldIndex(QStringLiteral("title")), 0);
    EXPECT_EQ(songs->FieldIndex(QStringLiteral("YEAR")), 1);
    EXPECT_EQ(Column(*songs, QStringLiteral("Title")),
              QVector<QVariant>({QStringLiteral("One"), QStringLiteral("Two")}));
    EXPECT_EQ(Column(*songs, QStringLiteral("Year")),
              QVector<QVariant>({QStringLiteral("1990"), QStringLiteral("1991")}));

    const TableDef more = db->GetTableDef(QStringLiteral("More Songs$"));
    ASSERT_EQ(more.Fields.size(), 1);
    EXPECT_EQ(more.Fields[0].Name, QStringLiteral("Title"));
    // A dynaset opens on a bare table name; with a WHERE clause it is refused, as
    // IsReadOnlyAndTakesNoSql checks.
    auto dynaset = db->OpenDynaset(QStringLiteral("More Songs$"));
    EXPECT_EQ(Column(*dynaset, QStringLiteral("Title")), QVector<QVariant>({QStringLiteral("Three")}));

    EXPECT_EQ(ErrorOf([&] { db->OpenTable(QStringLiteral("Missing$")); }), errItemNotFound);
}

TEST(Workbook, MixedColumnsEmptyCellsAndUnnamedColumns)
{
    // The header's second cell is empty; row 4 is wholly empty, inside the filled range; the empty
    // texts of rows 7 and 8 reach beyond it.
    auto db = Open(Written("mixed.xls", {{QStringLiteral("Sheet1"),
                                          {{"Cart", Empty(), "Mood"},
                                           {1001, "x", 3},
                                           {"C0123", Empty(), "high"},
                                           {},
                                           {2.25, Empty(), Empty()},
                                           {},
                                           {Empty(), Empty(), Empty(), Empty(), ""},
                                           {"", ""}}}}));
    auto rs = db->OpenTable(QStringLiteral("Sheet1$"));
    // The empty text in the fifth column does not count as filled, so it adds no field.
    EXPECT_EQ(rs->FieldCount(), 3);
    // The records are rows 2 to 5. Row 4 is one of them, with Null in each field, because row 5
    // below it is filled; rows 6 to 8 hold nothing but empty texts and are left out.
    EXPECT_EQ(rs->RecordCount(), 4);
    // A column without a header is named after its position, counted from 1.
    EXPECT_EQ(rs->Fields()[1].Name, QStringLiteral("F2"));
    EXPECT_EQ(Column(*rs, QStringLiteral("Cart")),
              QVector<QVariant>({QStringLiteral("1001"), QStringLiteral("C0123"), QVariant(), QStringLiteral("2.25")}));
    EXPECT_EQ(Column(*rs, QStringLiteral("F2")),
              QVector<QVariant>({QStringLiteral("x"), QVariant(), QVariant(), QVariant()}));
    EXPECT_EQ(Column(*rs, QStringLiteral("Mood")),
              QVector<QVariant>({QStringLiteral("3"), QStringLiteral("high"), QVariant(), QVariant()}));
}

TEST(Workbook, ASheetWithoutAHeaderRowIsRefusedByNameWhileTheOthersOpen)
{
    // "Blank" has no cells at all, while "Late" has its titles in the second row: the header is
    // not searched for further down.
    const QString path = Written("headless.xls", {{QStringLiteral("Blank"), {}},
                                                  {QStringLiteral("Late"), {{}, {"Title"}, {"One"}}},
                                                  {QStringLiteral("Good"), {{"Title"}, {"One"}}}});
    auto db = Open(path);
    // The sheets without a header are still listed; they are refused only when one of them is
    // opened or described.
    EXPECT_EQ(db->TableNames(),
              QStringList({QStringLiteral("Blank$"), QStringLiteral("Late$"), QStringLiteral("Good$")}));
    for (const QString& sheet : {QStringLiteral("Blank"), QStringLiteral("Late")}) {
        EXPECT_EQ(ErrorOf([&] { db->OpenTable(sheet + "$"); }), errUnrecognizedFormat);
        const QString text = ErrorTextOf([&] { db->GetTableDef(sheet + "$"); });
        // The message quotes the sheet's own name, without the dollar sign of the table name.
        EXPECT_TRUE(text.contains("'" + sheet + "'")) << text.toStdString();
        EXPECT_TRUE(text.contains(path)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("no header row"))) << text.toStdString();
    }
    auto good = db->OpenTable(QStringLiteral("Good$"));
    EXPECT_EQ(good->RecordCount(), 1);
}

TEST(Workbook, ASheetWithOnlyItsHeaderIsAnEmptyTable)
{
    auto db = Open(Written("header.xls", {{QStringLiteral("Songs"), {{"Title", "Artist"}}}}));
    auto rs = db->OpenTable(QStringLiteral("Songs$"));
    EXPECT_EQ(rs->FieldCount(), 2);
    EXPECT_EQ(rs->RecordCount(), 0);
    // Moving to the first record of an empty table raises nothing and leaves the recordset at its
    // end.
    rs->MoveFirst();
    EXPECT_TRUE(rs->IsEOF());
}

TEST(Workbook, FilesThatAreNotReadableWorkbooksAreRefusedByName)
{
    const QString good = Written("good.xls", {{QStringLiteral("Songs"), {{"Title"}, {"One"}}}});
    const QByteArray bytes = Bytes(good);
    // Half of the file must still be more than the 512-byte header, so that the cut-off case below
    // is a damaged workbook and not merely a stub.
    ASSERT_GT(bytes.size(), 2048);

    // An Office Open XML workbook is a zip archive; xlwt cannot write one, so it is made whole here.
    const QString xlsx = testsupport::TestPath("songs.xlsx");
    {
        QProcess python;
        python.start(Python(), {QStringLiteral("-c"),
                                QStringLiteral("import sys, zipfile\n"
                                               "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                               "z.writestr('[Content_Types].xml', '<Types/>')\n"
                                               "z.writestr('xl/workbook.xml', '<workbook/>')\n"
                                               "z.close()\n"),
                                xlsx});
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_TRUE(QFile::exists(xlsx));
    }
    const QString text = testsupport::TestPath("songs.xls");
    // Plain text under the .xls extension: the content decides, not the file's name.
    WriteBytes(text, "Title\tArtist\r\nOne\tTwo\r\n");
    const QString truncated = testsupport::TestPath("cut.xls");
    WriteBytes(truncated, bytes.left(bytes.size() / 2));
    const QString empty = testsupport::TestPath("empty.xls");
    WriteBytes(empty, QByteArray());
    // A workbook protected by a password carries a FILEPASS record among its first records: here
    // it takes the place of xlwt's WRITEACCESS record (0x005C, 112 bytes), whose length it keeps.
    QByteArray protectedBytes = bytes;
    // A record starts with its number and its length, both little-endian: 5c 00 is 0x005C and 70
    // 00 is 112.
    const qsizetype at = protectedBytes.indexOf(QByteArray("\x5c\x00\x70\x00", 4));
    ASSERT_GT(at, 0);
    // Overwrites the four header bytes and the first six of the record's body with as many others.
    // The length field still says 112, so each later record keeps its place and only this one
    // changes its meaning.
    protectedBytes.replace(at, 10, QByteArray("\x2f\x00\x70\x00\x01\x00\x01\x00\x01\x00", 10));
    const QString locked = testsupport::TestPath("locked.xls");
    WriteBytes(locked, protectedBytes);

    struct Case {
        const char* what;
        QString path;
        int error;
        const char* says;
    };
    // A missing file and a folder have errors of their own; whatever can be opened but is not a
    // readable workbook shares one number, and the text tells the cases apart.
    const QVector<Case> cases = {
        {"an Office Open XML workbook", xlsx, errUnrecognizedFormat, "is not an Excel 97-2003 workbook"},
        {"a text file", text, errUnrecognizedFormat, "is not an Excel 97-2003 workbook"},
        {"a cut-off workbook", truncated, errUnrecognizedFormat, "is not an Excel 97-2003 workbook"},
        {"an empty file", empty, errUnrecognizedFormat, "is not an Excel 97-2003 workbook"},
        {"a workbook protected by a password", locked, errUnrecognizedFormat, "protected by a password"},
        {"a missing file", testsupport::TestPath("missing.xls"), errFileNotFound, "Couldn't find file"},
        {"a folder", testsupport::TestPath(""), errInvalidPath, "isn't a valid path"},
    };
    for (const Case& c : cases) {
        // The file is opened twice, because one helper gives only the error's number and the other
        // only its text.
        EXPECT_EQ(ErrorOf([&] { Open(c.path); }), c.error) << c.what;
        const QString message = ErrorTextOf([&] { Open(c.path); });
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.says))) << c.what << ": " << message.toStdString();
        // Either form of the path will do, since the folder's path may be written with a slash at
        // its end that the cleaned form lacks.
        EXPECT_TRUE(message.contains(QDir::cleanPath(c.path)) || message.contains(c.path))
            << c.what << ": " << message.toStdString();
    }
    // The undamaged file opens, so the refusals above are due to what was done to the copies.
    EXPECT_NO_THROW(Open(good));
}

// A damaged workbook on which FreeXL wrote past a buffer of its own (found by fuzzing), kept
// compressed: it is refused, and the program goes on.
TEST(Workbook, AWorkbookThatFaultsTheReaderIsRefused)
{
    const QByteArray input = qUncompress(QByteArray::fromBase64(
        "AAAWAHja7RhLaBNRcN7b/PvJx/TQCjUUjFqLNAjipd22B+ultYqHIoLGZg+BkEisFw+2WnMUBE+KBwsVVKTqxQ/+D0IPhYoeBEFI"
        "6jEn8YOH2nVmdrNNawI92NDIzvJmZ+bNe/M+M7OTvFsI5qcfthVgDfSCAsu6F1xlMoHNW2ICgP26TmTp7cGm21BX4PXgRbqc8Kxp"
        "3k13SPddAAkPHG8QAyxiOw6nYTiT1iI1hAFeQ1zQGnoQC7iBkmZo5VWFGI8x3sL4Pms+Z9zHksuMe1A3L47Bgjrcud/04lHZwX3N"
        "QPM+5jGfWBKDFpgjL564IgxdJ/Rnk/HU5uxodzTCDOC9DWppLRtP5SGMFzgDP/QIwPdSpL6O2PLaygWg/NdqubuC/Kp0AEyCfpId"
        "PIcO+VIxgvCgFk9o2SXT3ak5AY4mx1MaBmh/djx5ZtxH2ZijN7AqepvYqxsRJ8DPdJAnCGB+Xrrz9f3QqRH1BEsmOWMbeX07LQV0"
        "uEAjcHCz1WOY72S8m/FFnnUr022Mw7g8fEdHWkziwBTrXOLeKNrZy/BB3VFG70Q6Vzz8pD33Rd2F9Oxg4Vx49qM6DR34nUngeHqm"
        "oEt0ievXCJ6qpbcwc8Bnxq1/5QOPDJhr182Plx9+g4/JIGODo9OhXfbKEDyigZg9VsAHNtiwecGuQ2pbh7gwV0isjO1aZAM6bLDh"
        "P4ZYd3esAcQApOAsaFgJDkEGnzRS9yIYAP1Y+h3REogPpbVaFHdcatKvh7ot7tzrLO4MTppnZXAKcorFOZBzWJwTOafFuZBzmVZF"
        "BauCrbpNfcFWPRZHVulPkxe4J8FWiwrp79lGVhW8C0qIIVje9/Z2ITOmnpc0yoU7/dkn2aZcY5M0JNu86zesGH7AK5ce/kDRvmlu"
        "iTOFIfpqNHvLvdhXvcj9N74GVX1tBerN1/jMYOPOrHp8Oqwordf4FBXjU5TFkqgYSw2mhsL7X9Egj1Y4om7OFXPf5gsT1W/HhnXB"
        "H70wYTI="));
    // qUncompress returns an empty array for data it cannot unpack, so the size shows that the
    // input came out whole before its refusal is taken to mean anything.
    ASSERT_EQ(input.size(), 5632);
    const QString path = testsupport::TestPath("fault.xls");
    WriteBytes(path, input);
    const QString message = ErrorTextOf([&] { Open(path); });
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_EQ(ErrorOf([&] { Open(path); }), errUnrecognizedFormat);
    // The reader is still there for the next workbook.
    auto db = Open(Written("after.xls", {{QStringLiteral("Songs"), {{"Title"}, {"One"}}}}));
    EXPECT_EQ(db->OpenTable(QStringLiteral("Songs$"))->RecordCount(), 1);
}

// A reading that never ends (here a named pipe nobody writes to) is ended and the file refused.
TEST(Workbook, AReadingThatHangsIsEndedAndRefused)
{
    const QString path = testsupport::TestPath("pipe.xls");
    // Opening a named pipe for reading waits until somebody opens it for writing, which nobody
    // does here.
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const int kept = jet::detail::WorkbookReadTimeoutMs();
    // The function returns a reference, so the limit can be assigned through it. It applies to the
    // whole process, which is why the old value is kept and put back after the check.
    jet::detail::WorkbookReadTimeoutMs() = 200;
    // EXPECT and not ASSERT: a failure must not leave the test before the limit is restored.
    EXPECT_EQ(ErrorOf([&] { Open(path); }), errUnrecognizedFormat);
    jet::detail::WorkbookReadTimeoutMs() = kept;
}

TEST(Workbook, IsReadOnlyAndTakesNoSql)
{
    auto db = Open(Written("ro.xls", {{QStringLiteral("Songs"), {{"Title"}, {"One"}}}}));
    auto rs = db->OpenTable(QStringLiteral("Songs$"));
    EXPECT_FALSE(rs->Updatable());
    EXPECT_EQ(ErrorOf([&] { rs->AddNew(); }), errReadOnly);
    // A statement that would write fails as read-only, whereas a query fails as not supported for
    // this kind of database.
    EXPECT_EQ(ErrorOf([&] { db->Execute(QStringLiteral("DELETE FROM [Songs$]")); }), errReadOnly);
    EXPECT_EQ(ErrorOf([&] { db->OpenSnapshot(QStringLiteral("SELECT * FROM [Songs$]")); }), errNotSupportedForObject);
    EXPECT_EQ(ErrorOf([&] { db->OpenDynaset(QStringLiteral("Songs$"), QStringLiteral("WHERE Title = 'One'")); }),
              errNotSupportedForObject);
    db->Close();
    EXPECT_FALSE(db->IsOpen());
    // Closing the database also invalidates the recordset opened from it.
    EXPECT_EQ(ErrorOf([&] { rs->MoveFirst(); }), errObjectInvalid);
    EXPECT_EQ(ErrorOf([&] { db->TableNames(); }), errObjectInvalid);
}

TEST(Workbook, OtherConnectTextsStillRefused)
{
    // The file is a proper workbook, so in each check below it is the connect text alone that
    // decides.
    const QString path = Written("c.xls", {{QStringLiteral("Songs"), {{"Title"}}}});
    EXPECT_EQ(ErrorOf([&] { OpenDatabase(path, {}, QStringLiteral("ODBC;DSN=x")); }), errNoInstallableIsam);
    EXPECT_EQ(ErrorOf([&] { OpenDatabase(path); }), errUnrecognizedFormat);
    // The connect text is matched case-blind, and the IMEX part may be left out.
    EXPECT_EQ(OpenDatabase(path, {}, QStringLiteral("excel 8.0;"))->Kind(), DatabaseKind::Workbook);
}

namespace {

// Sheet "Songs" holds a table in B3:D6 among other cells; sheet "Other" a table from A1.
const QVector<Sheet> kRangeSheets = {
    {QStringLiteral("Songs"),
     {{"Notes"},
      {},
      {Empty(), "Title", Empty(), "Year", "outside"},
      {Empty(), "One", "x", 1990, "zzz"},
      {},
      {Empty(), "Two", Empty(), 1991},
      {Empty(), "Below"}}},
    {QStringLiteral("Other"), {{"Code"}, {"A"}, {"B"}}},
};

} // namespace

TEST(Workbook, NamedRangesAreTablesAfterTheSheets)
{
    // Areas are given as first row, first column, last row, last column from 0, so 2, 1, 5, 3 is
    // B3:D6. The hidden name, the print area, the constant, the reference to sheet 7 of a workbook
    // of two and the deleted reference give no table.
    const QVector<Name> names = {
        {QStringLiteral("SongList"), AreaTokens(0, 2, 1, 5, 3)},
        {QStringLiteral("Codes"), AreaTokens(1, 0, 0, 65535, 255), 2},
        {QStringLiteral("Single"), RefTokens(1, 0, 0)},
        {QStringLiteral("Hidden"), AreaTokens(1, 0, 0, 2, 0), 0, 0x0001},
        {QString(QChar(6)), AreaTokens(1, 0, 0, 2, 0), 1, 0x0020}, // a print area
        {QStringLiteral("Constant"), QByteArray::fromHex("1e0500")},
        {QStringLiteral("Elsewhere"), AreaTokens(7, 0, 0, 2, 0)},
        {QStringLiteral("Deleted"), QByteArray::fromHex("3d0000000000000000000000").left(11)},
        {QStringLiteral("Blank"), AreaTokens(0, 10, 0, 12, 3)},
    };
    const QString path = testsupport::TestPath("ranges.xls");
    // Called directly because Written takes no defined names.
    const QString problem = WriteWorkbook(path, kRangeSheets, names);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    auto db = Open(path);
    // The names follow the sheets in the order they were written. Codes belongs to the second
    // sheet and carries its name in front; Blank is listed although no cell in it is filled.
    EXPECT_EQ(db->TableNames(), QStringList({"Songs$", "Other$", "SongList", "Other$Codes", "Single", "Blank"}));

    // The range's first row names the fields; its columns are counted from the range's first.
    auto list = db->OpenTable(QStringLiteral("songlist"));
    QStringList fields;
    for (const Field& f : list->Fields())
        fields << f.Name;
    // The unnamed column is the sheet's third but the range's second, hence F2 and not F3. Column
    // E, with "outside", is beyond the range.
    EXPECT_EQ(fields, QStringList({"Title", "F2", "Year"}));
    // The empty fifth row of the sheet lies inside the range and gives a record of Nulls; "Below",
    // one row under the range, is left out.
    EXPECT_EQ(Column(*list, QStringLiteral("Title")),
              QVector<QVariant>({QStringLiteral("One"), QVariant(), QStringLiteral("Two")}));
    EXPECT_EQ(Column(*list, QStringLiteral("F2")), QVector<QVariant>({QStringLiteral("x"), QVariant(), QVariant()}));
    EXPECT_EQ(Column(*list, QStringLiteral("Year")),
              QVector<QVariant>({QStringLiteral("1990"), QVariant(), QStringLiteral("1991")}));

    // A range reaching far beyond the cells keeps only what they fill; one cell is a header alone.
    auto codes = db->OpenTable(QStringLiteral("Other$Codes"));
    // The name spans 256 columns and 65536 rows, of which one column and three rows are filled.
    EXPECT_EQ(codes->FieldCount(), 1);
    EXPECT_EQ(Column(*codes, QStringLiteral("Code")), QVector<QVariant>({QStringLiteral("A"), QStringLiteral("B")}));
    auto single = db->OpenTable(QStringLiteral("Single"));
    EXPECT_EQ(single->Fields().value(0).Name, QStringLiteral("Code"));
    EXPECT_EQ(single->RecordCount(), 0);

    // The range starts at the eleventh row, and the sheet's cells end at the seventh, so there is
    // nothing to name the fields.
    const QString text = ErrorTextOf([&] { db->OpenTable(QStringLiteral("Blank")); });
    EXPECT_TRUE(text.contains(QStringLiteral("'Blank'"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("no header row"))) << text.toStdString();

    // The sheets read as before.
    EXPECT_EQ(Column(*db->OpenTable(QStringLiteral("Other$")), QStringLiteral("Code")),
              QVector<QVariant>({QStringLiteral("A"), QStringLiteral("B")}));
}

namespace {

// The bytes of the sheets above written with two names: "SongList" (B3:D6 of Songs) and Codes
// of the sheet Other ("Other$Codes").
QByteArray WrittenWithTwoRanges(const QString& name)
{
    // Returns the file's bytes and not its path, so that callers can damage a copy in memory and
    // leave the file as it is.
    const QString path = testsupport::TestPath(name);
    const QString problem = WriteWorkbook(path, kRangeSheets,
                                          {{QStringLiteral("SongList"), AreaTokens(0, 2, 1, 5, 3)},
                                           {QStringLiteral("Codes"), AreaTokens(1, 0, 0, 65535, 255), 2}});
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    return Bytes(path);
}

} // namespace

TEST(Workbook, TheNamesOfADamagedWorkbookAreReadWithinItsBytes)
{
    const QByteArray bytes = WrittenWithTwoRanges(QStringLiteral("damaged-ranges.xls"));
    // Works on bytes in memory, which lets the loops below try thousands of damaged versions
    // without writing a file for each.
    const QVector<detail::WorkbookRange> whole = detail::ReadWorkbookRanges(bytes);
    ASSERT_EQ(whole.size(), 2);
    EXPECT_EQ(whole[0].table, QStringLiteral("SongList"));
    EXPECT_EQ(whole[0].sheet, QStringLiteral("Songs"));
    // Rows and columns count from 0 and the last ones are included: B3:D6 is rows 2 to 5 and
    // columns 1 to 3.
    EXPECT_EQ(std::vector<int>({whole[0].firstRow, whole[0].lastRow, whole[0].firstColumn, whole[0].lastColumn}),
              std::vector<int>({2, 5, 1, 3}));
    EXPECT_EQ(whole[1].table, QStringLiteral("Other$Codes"));
    EXPECT_EQ(whole[1].sheet, QStringLiteral("Other"));

    // Cut off anywhere, or with any byte changed, the bytes give some of the names or none, and
    // each name given lies on a sheet of the workbook within the bounds of a BIFF8 sheet.
    const auto check = [](const QByteArray& damaged) {
        // Getting no names at all also passes; what counts is that the call returns and that each
        // range it gives can be used.
        for (const detail::WorkbookRange& r : detail::ReadWorkbookRanges(damaged)) {
            EXPECT_FALSE(r.table.isEmpty());
            EXPECT_FALSE(r.sheet.isEmpty());
            EXPECT_TRUE(0 <= r.firstRow && r.firstRow <= r.lastRow && r.lastRow <= 65535);
            // The column bound is 0x3fff and not 255, since a changed byte can leave a column of
            // up to 14 bits.
            EXPECT_TRUE(0 <= r.firstColumn && r.firstColumn <= r.lastColumn && r.lastColumn <= 0x3fff);
        }
    };
    // Each length from no bytes at all to one byte short of the whole.
    for (qsizetype size = 0; size < bytes.size(); ++size)
        check(bytes.left(size));
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        for (char value : {'\x00', '\xff'}) {
            // A fresh copy each time, so that exactly one position differs from the undamaged
            // file.
            QByteArray damaged = bytes;
            damaged[at] = value;
            check(damaged);
        }
    }
}

namespace {

// The compound file of a workbook as xlwt writes it, to be damaged: sectors of 512 bytes, one FAT
// sector, the directory in one sector, the root's stream empty.
struct CompoundBytes {
    QByteArray bytes;

    // Sector 0 follows the 512-byte header, so it starts at byte 512 and sector 3 at byte 2048.
    static qsizetype Sector(quint32 n) { return (qsizetype(n) + 1) * 512; }
    // Reads four little-endian bytes, the highest first: 34 12 00 00 gives 0x1234. The cast to
    // quint8 keeps a byte above 0x7f from being extended with its sign. The caller makes sure that
    // all four bytes exist.
    quint32 At(qsizetype at) const
    {
        quint32 v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<quint8>(bytes[at + i]);
        return v;
    }
    // The reverse of At; it overwrites in place, so the file's size and all other offsets stay as
    // they are.
    void Set(qsizetype at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    }
    // The first of the header's 109 places for FAT sector numbers, and enough as long as the file
    // has a single FAT sector.
    quint32 FatSector() const { return At(0x4c); }
    quint32 Directory() const { return At(0x30); }
    // The FAT holds one four-byte entry per sector: the number of the next sector in its chain, or
    // an end marker. One FAT sector has room for 128 entries, so n must be below 128.
    quint32 Next(quint32 n) const { return At(Sector(FatSector()) + 4 * n); }
    // In a grown file the same FAT sector is listed many times, so a change to entry n shows at n
    // + 128, n + 256 and so on as well.
    void SetNext(quint32 n, quint32 to) { Set(Sector(FatSector()) + 4 * n, to); }
};

// The workbook grown with empty sectors to 8 MB (16,383 sectors after the header), its one FAT
// sector listed 16,111 times over (in the header's 109 places and a DIFAT of 126 sectors, from
// the first sector after xlwt's): a FAT of two million entries, every 128th alike, over a file
// of 16,383 sectors. `spare` is the first of the added sectors, left out of the DIFAT.
struct Grown {
    CompoundBytes file;
    quint32 spare = 0;
    quint32 firstDifat = 0;
    // With the header's 109 places this makes 109 + 127 * 126 = 16,111 listings, each standing for
    // 128 entries.
    int difatSectors = 126;
};

Grown GrowTo8MB(const QByteArray& written)
{
    Grown g{{written}};
    // The helpers above read a single FAT sector, so a file with more of them would be damaged in
    // the wrong places.
    EXPECT_EQ(g.file.At(0x2c), 1u);
    EXPECT_EQ(written.size() % 512, 0);
    // The header takes up one block of 512 bytes, hence the minus one: a file of 5632 bytes has
    // sectors 0 to 9, and the first added one is 10.
    g.spare = static_cast<quint32>(written.size() / 512 - 1);
    g.firstDifat = g.spare + 1;
    g.file.bytes.append(QByteArray(8 * 1024 * 1024 - written.size(), '\0'));
    g.file.Set(0x2c, 109 + 127 * g.difatSectors);
    // The 109 places fill the header from 0x4c up to its last byte.
    for (int i = 0; i < 109; ++i)
        g.file.Set(0x4c + 4 * i, g.file.FatSector());
    g.file.Set(0x44, g.firstDifat);
    g.file.Set(0x48, g.difatSectors);
    for (int d = 0; d < g.difatSectors; ++d) {
        // A DIFAT sector has 128 places: 127 for FAT sectors and the last for the number of the
        // next DIFAT sector.
        const qsizetype at = CompoundBytes::Sector(g.firstDifat + d);
        for (int i = 0; i < 127; ++i)
            g.file.Set(at + 4 * i, g.file.FatSector());
        // 0xfffffffe ends the chain after the last DIFAT sector; one of the cases below replaces
        // it with a way back to the first.
        g.file.Set(at + 4 * 127, d + 1 < g.difatSectors ? g.firstDifat + d + 1 : 0xfffffffe);
    }
    return g;
}

// What /proc/self/status gives for that line ("VmRSS:", "VmHWM:"), in bytes.
qint64 StatusBytes(const char* line)
{
    QFile status(QStringLiteral("/proc/self/status"));
    EXPECT_TRUE(status.open(QIODevice::ReadOnly));
    // A line reads like "VmRSS:    2048 kB": without its label and blanks the first word is 2048,
    // which times 1024 gives bytes. If no line has the label, the result is 0.
    for (const QByteArray& l : status.readAll().split('\n'))
        if (l.startsWith(line))
            return l.mid(qsizetype(qstrlen(line))).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

// Sets the process's peak resident memory (VmHWM) back to what it holds now.
void ResetPeakMemory()
{
    // Without the reset the peak could stem from an earlier test, and the measurement after the
    // call would say nothing about the call.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(clear.open(QIODevice::WriteOnly));
    clear.write("5");
}

} // namespace

// A crafted 8 MB workbook whose FAT lists one sector over and over has a table of two million
// entries; a chain that loops over it is followed once round, one step per sector at most, and
// the names are read as from the undamaged file, within four times the file's size and 64 MB.
TEST(Workbook, ALoopingChainIsFollowedOncePerSector)
{
    const QByteArray undamaged = WrittenWithTwoRanges(QStringLiteral("loops.xls"));
    ASSERT_FALSE(undamaged.isEmpty());

    struct Case {
        const char* what;
        // Changes the grown file in place, overwriting numbers only and never its length.
        std::function<void(Grown&)> loop;
        // Whether Open is expected to succeed. The names must be read from the bytes in every
        // case, also where the file as a whole is refused.
        bool freeXLReadsIt;
    };
    const QVector<Case> cases = {
        {"the root's stream loops on one sector",
         [](Grown& g) {
             // The spare sector becomes its own successor, and the root entry, whose stream was
             // empty, is made to start there.
             g.file.SetNext(g.spare, g.spare);
             g.file.Set(CompoundBytes::Sector(g.file.Directory()) + 0x74, g.spare);
         },
         true},
        {"the directory loops on its sector", [](Grown& g) { g.file.SetNext(g.file.Directory(), g.file.Directory()); },
         true},
        {"the workbook stream's last sector leads back to its first",
         [](Grown& g) {
             // Directory entries are 128 bytes long; the second one is the workbook's stream, and
             // its first sector is stored at 0x74 within the entry.
             const quint32 first = g.file.At(CompoundBytes::Sector(g.file.Directory()) + 128 + 0x74);
             quint32 last = first;
             // Follows the chain to its end: values from 0xfffffff0 up are markers and not sector
             // numbers, so the loop stops on the last real sector.
             while (g.file.Next(last) < 0xfffffff0u)
                 last = g.file.Next(last);
             g.file.SetNext(last, first);
         },
         true},
        {"the DIFAT's last sector leads back to its first",
         [](Grown& g) { g.file.Set(CompoundBytes::Sector(g.firstDifat + g.difatSectors - 1) + 4 * 127, g.firstDifat); },
         true},
        {"the mini FAT loops on one sector",
         [](Grown& g) {
             g.file.SetNext(g.spare, g.spare);
             // The header is given a mini FAT that starts at the looping sector and claims to be
             // one sector long.
             g.file.Set(0x3c, g.spare);
             g.file.Set(0x40, 1);
         },
         false},
    };
    // 4 * 8 MB + 64 MB makes 96 MB.
    const qint64 allowed = 4 * qint64(8 * 1024 * 1024) + 64 * 1024 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Grown anew from the undamaged bytes, so that no case inherits the loop of the one
        // before.
        Grown g = GrowTo8MB(undamaged);
        c.loop(g);
        const QByteArray& bytes = g.file.bytes;
        ASSERT_EQ(bytes.size(), 8 * 1024 * 1024);

        // The peak is reset before the baseline is taken; the 8 MB of the workbook are in memory
        // by then and so do not count against the allowance.
        ResetPeakMemory();
        const qint64 before = StatusBytes("VmRSS:");
        const QVector<detail::WorkbookRange> ranges = detail::ReadWorkbookRanges(bytes);
        EXPECT_LE(StatusBytes("VmHWM:") - before, allowed);
        ASSERT_EQ(ranges.size(), 2);
        EXPECT_EQ(ranges[0].table, QStringLiteral("SongList"));
        EXPECT_EQ(ranges[1].table, QStringLiteral("Other$Codes"));

        // The reading process, which FreeXL shares: its peak above what it had from the program.
        const QString path = testsupport::TestPath("crafted.xls");
        WriteBytes(path, bytes);
        // Taken just before the file is opened, since the reading process starts out with the
        // memory the program holds at that moment.
        const qint64 program = StatusBytes("VmRSS:");
        if (!c.freeXLReadsIt) {
            EXPECT_EQ(ErrorOf([&] { Open(path); }), errUnrecognizedFormat);
            continue;
        }
        auto db = Open(path);
        rusage usage{};
        // Gives the largest peak, in kilobytes on Linux, among the child processes waited for so
        // far. It can therefore only overstate this reading's peak, never hide it.
        ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
        EXPECT_LE(qint64(usage.ru_maxrss) * 1024 - program, allowed);
        EXPECT_EQ(db->TableNames(), QStringList({"Songs$", "Other$", "SongList", "Other$Codes"}));
        // The three rows below the range's header, the empty one included.
        EXPECT_EQ(db->OpenTable(QStringLiteral("SongList"))->RecordCount(), 3);
    }
}
