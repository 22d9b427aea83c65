// The category code scan over the three layouts: text files as bytes, workbooks written by xlwt.

#include "app/admin/CategoryCodeScan.h"

#include "platform/vbrt/Err.h"
#include "tests/platform/jet/WorkbookFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace CategoryCodeScan;

namespace {

// A card line of type 5 with the code at position 13 and the name from position 56.
QByteArray codeLine(char code, const QByteArray& name)
{
    // The literal is twelve characters long, so the code lands at position 13. Padding to 55 then
    // puts the name at 56, even when the code is a blank.
    QByteArray line = "5 Category: " + QByteArray(1, code);
    line = line.leftJustified(55, ' ');
    return line + name;
}

const QByteArray kSeparator(50, '-');

// The shown texts of the rows that are bold, "row:text".
QStringList boldRows(const ScanResult& r)
{
    QStringList rows;
    // Rows are numbered from 1, so element 0 is not looked at. The result is in row order, so
    // expected lists must be too, whatever the order in the file.
    for (int row = 1; row <= kRows; ++row)
        if (r.Rows[static_cast<size_t>(row)].Bold)
            rows << QStringLiteral("%1:%2").arg(row).arg(r.Rows[static_cast<size_t>(row)].Shown);
    return rows;
}

TEST(CategoryCodeScanDefaults, RowsCodesAndCategories)
{
    struct Case {
        int row;
        const char* code;
        int category;
    };
    // Upper and lower case letters share categories 1 to 26, so "Z" in row 26 and "z" in row 52
    // both give 26. The digits run from 1 to 9 with "0" last, as category 10. Row 63 lies past the
    // table and gives an empty code and category 0.
    const Case cases[] = {{1, "A", 1},  {26, "Z", 26}, {27, "a", 1},  {52, "z", 26},
                          {53, "1", 1}, {61, "9", 9},  {62, "0", 10}, {63, "", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultCode(c.row), QString::fromLatin1(c.code)) << c.row;
        EXPECT_EQ(DefaultCategory(c.row), c.category) << c.row;
        // Row 63 has an empty code, and at(0) on an empty string is out of range, so only real
        // rows are mapped back.
        if (c.row <= kRows) {
            EXPECT_EQ(CardRowOf(DefaultCode(c.row).at(0)), c.row);
        }
    }
    EXPECT_EQ(CardRowOf(QLatin1Char('#')), 0);
}

TEST(CategoryCodeScanCards, LayoutCases)
{
    struct Case {
        const char* what;
        QByteArray file;
        QStringList bold;
    };
    // Within one card a later type 5 line replaces an earlier one, while across cards the first
    // find for a code stays. So each case depends on what ends a card: the dashes, a type 9 line
    // or, between "a" and "7" in the first case, an empty line. The digit rows start at 53 for
    // "1", which puts "7" in row 59. The length given with "x\0" keeps the NUL in the input, where
    // a plain C string would end before it.
    const Case cases[] = {
        {"codes with names; # has no row",
         codeLine('A', "Pop") + "\n" + kSeparator + "\n" + codeLine('a', "Gold") + "\n\n" + codeLine('7', "Oldies") +
             "\n" + kSeparator + "\n" + codeLine('#', "Misc") + "\n",
         {"1:A (Pop)", "27:a (Gold)", "59:7 (Oldies)"}},
        {"the first card's name counts",
         codeLine('B', "Rock") + "\n" + kSeparator + "\n" + codeLine('B', "Jazz") + "\n",
         {"2:B (Rock)"}},
        {"a short line gives an empty name", "5 Category: C\n", {"3:C ()"}},
        {"one card without ends: the last type 5 line counts",
         codeLine('A', "One") + "\n1 other\n" + codeLine('D', "Two") + "\n",
         {"4:D (Two)"}},
        {"a type 9 line ends the card",
         codeLine('E', "Five") + "\n9 end\n" + codeLine('F', "Six") + "\n",
         {"5:E (Five)", "6:F (Six)"}},
        {"cleaning: NUL, form feed and tab before the type",
         QByteArray("x\0", 2) + codeLine('G', "Seven") + "\n\n\f\t" + codeLine('H', "Eight") + "\n",
         {"7:G (Seven)", "8:H (Eight)"}},
        {"a last line without a line feed is read", codeLine('I', "Nine"), {"9:I (Nine)"}},
        {"carriage returns are dropped", codeLine('J', "Ten") + "\r\n", {"10:J (Ten)"}},
        {"a blank code records nothing", "5 Category:  \n", {}},
    };
    for (const Case& c : cases) {
        const ScanResult r = ScanCardLayout(c.file);
        EXPECT_EQ(boldRows(r), c.bold) << c.what;
        // Rows without a find show their default code, codes never carry the name.
        for (int row = 1; row <= kRows; ++row) {
            // A find changes only Shown and Bold. For "A (Pop)" the Code of row 1 is still "A".
            EXPECT_EQ(r.Rows[static_cast<size_t>(row)].Code, DefaultCode(row)) << c.what;
            if (!r.Rows[static_cast<size_t>(row)].Bold) {
                EXPECT_EQ(r.Rows[static_cast<size_t>(row)].Shown, DefaultCode(row)) << c.what;
            }
        }
    }
}

TEST(CategoryCodeScanCleaning, LinesAsCleaned)
{
    EXPECT_EQ(TextLines(QByteArray("\f", 1)), QStringList{QStringLiteral("\f")});
    // The explicit length matters: without it the array would be empty and the NUL would not be
    // tested.
    EXPECT_EQ(TextLines(QByteArray("\0", 1)), QStringList{QString()});
    // A final line feed yields one more, empty line.
    EXPECT_EQ(TextLines("a\nb\n"), (QStringList{"a", "b", ""}));
    // Each byte becomes one character, so 0xE9 is read as é; the input is not valid UTF-8.
    EXPECT_EQ(TextLines("\xe9t\xe9"), QStringList{QStringLiteral("\u00e9t\u00e9")});
}

QByteArray listLine(const QByteArray& code)
{
    // Eight filler characters put the code in positions 9 to 16 and the title at 17. leftJustified
    // does not cut, so a code longer than eight would push the title along.
    return "12345678" + code.leftJustified(8, ' ') + "Title\n";
}

TEST(CategoryCodeScanList, LayoutCases)
{
    struct Case {
        const char* what;
        QByteArray file;
        QStringList bold;
        QStringList refused;
    };
    // Codes take rows in order of first appearance and compare by case, so "POP" and "Pop" get two
    // rows and the second "POP" none. A refused code uses up no row: "C" comes after three of them
    // and still gets row 1.
    const Case cases[] = {
        {"the first line is a heading",
         listLine("HEAD") + listLine("POP") + listLine("Pop") + listLine("POP"),
         {"1:POP", "2:Pop"},
         {}},
        {"a last line without a line feed", listLine("HEAD") + listLine("A").chopped(1), {"1:A"}, {}},
        {"blank codes add nothing", listLine("HEAD") + listLine("") + "short\n" + listLine("B"), {"1:B"}, {}},
        {"codes that could rewrite the mapping are refused",
         listLine("HEAD") + listLine("A=\"1\"") + listLine("X Y") + listLine("Q\"") + listLine("C"),
         {"1:C"},
         {"A=\"1\"", "X Y", "Q\""}},
    };
    for (const Case& c : cases) {
        const ScanResult r = ScanLineLayout(c.file);
        EXPECT_EQ(boldRows(r), c.bold) << c.what;
        EXPECT_EQ(r.Refused, c.refused) << c.what;
        // Unlike the card layout, unused rows have no default code here. With one find the check
        // starts at row 2.
        for (int row = static_cast<int>(c.bold.size()) + 1; row <= kRows; ++row)
            EXPECT_TRUE(r.Rows[static_cast<size_t>(row)].Code.isEmpty()) << c.what;
    }
}

TEST(CategoryCodeScanList, CodesPastTheLastRowAreNamed)
{
    QByteArray file = listLine("HEAD");
    for (int i = 1; i <= 65; ++i)
        file += listLine("C" + QByteArray::number(i));
    // A repeat of a code that already has a row must not be reported as beyond the last one, even
    // when the table is full.
    file += listLine("C1");
    const ScanResult r = ScanLineLayout(file);
    EXPECT_EQ(r.Rows[62].Code, QStringLiteral("C62"));
    EXPECT_EQ(r.Beyond, (QStringList{"C63", "C64", "C65"}));
}

TEST(CategoryCodeScanCodes, SpreadsheetValues)
{
    // Values made of blanks are skipped, but a trailing blank is part of the code, so "A" and "A "
    // are two codes.
    const ScanResult r = ScanCodes({"A", "", "   ", "A ", "A", "b"});
    EXPECT_EQ(boldRows(r), (QStringList{"1:A", "2:A ", "3:b"}));
}

class CategoryCodeScanWorkbook : public ::testing::Test {
protected:
    QString book;
    void SetUp() override
    {
        book = testsupport::TestPath(QStringLiteral("codes.xls"));
        // The Category column is second in one sheet and first in the next, so it has to be found
        // by its heading. The second sheet also holds an empty cell, a trailing blank and a
        // repeated "P".
        const QString problem = workbooktest::WriteWorkbook(
            book,
            {{"First", {{"Title", "Category"}, {"One", "X"}}},
             {"Second", {{"Category", "Title"}, {"P", "a"}, {workbooktest::Empty(), "b"}, {"R ", "c"}, {"P", "d"}}},
             {"NoCodes", {{"Title"}, {"x"}}}});
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
};

TEST_F(CategoryCodeScanWorkbook, AnsweredSheetBySheet)
{
    struct Case {
        const char* what;
        QStringList yesTo;
        QStringList asked;
        QStringList bold;
    };
    // Sheets are offered in workbook order, under their name with "$" added, until one is
    // accepted. The second case would accept both sheets, so its single question shows that the
    // first yes ends the asking.
    const Case cases[] = {
        {"No, then Yes: only the second", {"Second$"}, {"First$", "Second$"}, {"1:P", "2:R "}},
        {"Yes to the first asks no more", {"First$", "Second$"}, {"First$"}, {"1:X"}},
        {"No to all: nothing", {}, {"First$", "Second$", "NoCodes$"}, {}},
        {"a sheet without the field", {"NoCodes$"}, {"First$", "Second$", "NoCodes$"}, {}},
    };
    for (const Case& c : cases) {
        QStringList asked;
        const ScanResult r = ScanWorkbook(book, [&](const QString& table) {
            asked << table;
            return c.yesTo.contains(table);
        });
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(boldRows(r), c.bold) << c.what;
    }
}

TEST(CategoryCodeScanWorkbookFile, NotAWorkbookRaises)
{
    const QString path = testsupport::TestPath(QStringLiteral("text.xls"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook at all");
    // Closing writes out the buffered text before the scan opens the file.
    f.close();
    EXPECT_THROW(ScanWorkbook(path, [](const QString&) { return true; }), vbrt::VbError);
    // The error object is not owned by this test, so it is cleared to keep the raised error from
    // reaching later ones.
    vbrt::Err().Clear();
}

} // namespace
