// The import window: its strings, its rules, the scan into the grid and a whole import of a
// one-line list into the program's station, read back with sqlite3.

#include "CopyTestSupport.h"

#include "app/admin/frmImportDatabase.h"
#include "app/database/clsSVDatabaseImport.h"
#include "tests/support/WindowShots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

using copytest::ProgramStationTest;

// Opens the program's station for each test together with one import window; tests that need the
// window in a fresh state build their own.
class frmImportDatabaseTest : public ProgramStationTest {
protected:
    void SetUp() override
    {
        // The station has to be set up before the window is built, and TearDown goes the other
        // way, so the window never outlives the station it works on.
        ProgramStationTest::SetUp();
        window = std::make_unique<frmImportDatabase>();
    }
    void TearDown() override
    {
        window.reset();
        ProgramStationTest::TearDown();
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        QString file = testsupport::TestPath(name);
        QFile out(file);
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns one. The file is closed, and its bytes written out, when the QFile goes out
        // of scope.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }
    std::unique_ptr<frmImportDatabase> window;
};

// Builds one line of a fixed-width list: 131 blanks with the cart at column 0, the code at 8, the
// title at 16, the artist at 57 and the length at 104. Each text replaces as many blanks as it is
// long, so later columns stay in place. A cart of more than eight characters would run into the
// code.
QByteArray oneLine(const QByteArray& cart, const QByteArray& code, const QByteArray& title)
{
    QByteArray line(131, ' ');
    line.replace(0, cart.size(), cart);
    line.replace(8, code.size(), code);
    line.replace(16, title.size(), title);
    line.replace(57, 6, "Artist");
    line.replace(104, 5, "03:00");
    return line + "\r\n";
}

TEST_F(frmImportDatabaseTest, StringsAtOpening)
{
    window->show();
    testsupport::SaveWindowShot(*window, QStringLiteral("frmImportDatabase"));
    const QString mapping = window->CategoryMappingString();
    EXPECT_TRUE(mapping.startsWith(QStringLiteral("OrigCatA=\"1\" OrigCatB=\"2\""))) << mapping.toStdString();
    // The digit 0 comes after 9 and stands for category 10, not 0, because 0 means that nothing is
    // imported.
    EXPECT_TRUE(mapping.endsWith(QStringLiteral("OrigCat9=\"9\" OrigCat0=\"10\""))) << mapping.toStdString();
    EXPECT_EQ(mapping.count(QStringLiteral("OrigCat")), 62);
    EXPECT_EQ(window->ImportOptionsString(),
              QStringLiteral("ImportFrom=\"SonavelText\" CreateGenders=\"1\" ImportCategoryNames=\"1\" "
                             "ImportSoundCodes=\"1\" ImportThemes=\"1\""));
    // Item rows count from 0. A category without a name in the station is shown by its number in
    // brackets.
    EXPECT_EQ(window->grdCategoryMappings->item(0, 1)->text(), QStringLiteral("(Category 1)"));
    EXPECT_TRUE(window->chkImportSoundCodes->isEnabled());
}

TEST_F(frmImportDatabaseTest, TypeRules)
{
    // The type and the links choice are the input; the other fields are the state expected after
    // the type is chosen.
    struct Case {
        int type;
        bool links;
        bool kindsEnabled, stylesEnabled, namesEnabled, linksAfter;
        const char* options;
    };
    const Case cases[] = {
        {0, false, true, true, true, false,
         "ImportFrom=\"SonavelText\" CreateGenders=\"1\" ImportCategoryNames=\"1\" ImportSoundCodes=\"1\" "
         "ImportThemes=\"1\""},
        {0, true, true, false, true, true,
         "ImportFrom=\"SonavelText\" CreateGenders=\"1\" ImportCategoryNames=\"1\" ImportSoundCodes=\"1\" "
         "ImportThemes=\"1\""},
        {1, true, false, false, true, false,
         "CreateGenders=\"1\" ImportCategoryNames=\"1\" ImportSoundCodes=\"1\" ImportThemes=\"1\""},
        {2, true, false, false, false, false,
         "ImportFrom=\"NaturalMusic\" CreateGenders=\"1\" ImportCategoryNames=\"1\" ImportSoundCodes=\"1\" "
         "ImportThemes=\"1\""},
    };
    for (const Case& c : cases) {
        frmImportDatabase w;
        // Links is chosen before the type, so the type change has to deal with a choice already
        // made. Type 0 keeps it and switches off the sound codes and themes; types 1 and 2 do not
        // offer it and go back to songs.
        if (c.links)
            w.optImportLinks->click();
        w.comboImportType->setCurrentIndex(c.type);
        EXPECT_EQ(w.optImportLinks->isEnabled(), c.kindsEnabled) << c.type;
        EXPECT_EQ(w.chkImportSoundCodes->isEnabled(), c.stylesEnabled) << c.type;
        EXPECT_EQ(w.chkImportThemes->isEnabled(), c.stylesEnabled) << c.type;
        EXPECT_EQ(w.chkImportCategoryNames->isEnabled(), c.namesEnabled) << c.type;
        EXPECT_EQ(w.optImportLinks->isChecked(), c.linksAfter) << c.type;
        // The options follow the check marks, not whether a box is enabled: sound codes and themes
        // stay at "1" even while their boxes are greyed out.
        EXPECT_EQ(w.ImportOptionsString(), QString::fromLatin1(c.options)) << c.type;
    }
    frmImportDatabase w;
    // Type 1 adds no ImportFrom entry, so with every box cleared the string is empty.
    w.comboImportType->setCurrentIndex(1);
    for (QCheckBox* box : {w.chkImportSoundCodes, w.chkImportThemes, w.chkImportCategoryNames, w.chkCreateGenders})
        box->setChecked(false);
    EXPECT_TRUE(w.ImportOptionsString().isEmpty());
}

TEST_F(frmImportDatabaseTest, EditorAppliesToTheSelectedRowsAndNamesFollowTheKind)
{
    // Number 3 is given a different name in each table, so the grid shows which of the two it
    // reads. The station is closed and opened again so that the program works from the new names.
    Exec("INSERT INTO SongCategories (ItemNumber, Description) VALUES (3, 'Pop')");
    Exec("INSERT INTO LinkCategories (ItemNumber, Description) VALUES (3, 'Jingles')");
    Db().CloseSVDatabase();
    ASSERT_EQ(Db().OpenSVDatabase(path, true), 0);
    frmImportDatabase w;
    // Rows 5 up to 2.
    w.grdCategoryMappings->setCurrentCell(4, 1);
    // Item rows 1 to 4 are grid rows 2 to 5, with the current cell on row 5, as after dragging
    // upwards. The editor shows the category of the current row, 5.
    w.grdCategoryMappings->setRangeSelected(QTableWidgetSelectionRange(1, 0, 4, 2), true);
    // Called directly, because a selection made in code brings no mouse event.
    w.grdCategoryMappings_MouseUp();
    EXPECT_EQ(w.comboCategories->currentIndex(), 5);
    w.comboCategories->setCurrentIndex(3);
    for (int row = 2; row <= 5; ++row) {
        EXPECT_EQ(w.RowCategory(row), 3) << row;
        EXPECT_EQ(w.grdCategoryMappings->item(row - 1, 1)->text(), QStringLiteral("Pop")) << row;
    }
    // RowCategory counts rows from 1. Row 1 was not selected, so it keeps its own category.
    EXPECT_EQ(w.RowCategory(1), 1);
    w.grdCategoryMappings->clearSelection();
    w.grdCategoryMappings->selectRow(0);
    w.grdCategoryMappings->setCurrentCell(0, 1);
    w.grdCategoryMappings_MouseUp();
    // The first choice is "<Do not import>", written as 0 in the mapping.
    w.comboCategories->setCurrentIndex(0);
    EXPECT_TRUE(w.CategoryMappingString().startsWith(QStringLiteral("OrigCatA=\"0\" OrigCatB=\"3\"")));
    // Switching to links changes the names but not the numbers: row 2 stays at 3 and reads
    // "Jingles" instead of "Pop", and row 1 stays excluded.
    w.optImportLinks->click();
    EXPECT_EQ(w.grdCategoryMappings->item(1, 1)->text(), QStringLiteral("Jingles"));
    EXPECT_EQ(w.grdCategoryMappings->item(0, 1)->text(), QStringLiteral("<Do not import>"));
}

TEST_F(frmImportDatabaseTest, OkRefusals)
{
    struct Case {
        const char* fileName;
        const char* box;
    };
    Write(QStringLiteral("empty.txt"), QByteArray());
    // Only a truly empty name gets the first message. Three blanks pass that check and are then
    // refused as a file that cannot be found.
    const Case cases[] = {
        {"", "You must enter the name of a file to import from"},
        {"   ", "You file you have specified is either empty or cannot be found."},
        {"missing.txt", "You file you have specified is either empty or cannot be found."},
        {"empty.txt", "You file you have specified is either empty or cannot be found."},
    };
    for (const Case& c : cases) {
        window->txtFileName->setText(QString::fromLatin1(c.fileName));
        window->cmdOK_Click();
        // value gives an empty text for an index outside the list, so a missing box fails the
        // comparison and does not stop the run.
        EXPECT_EQ(answerer.BoxTexts().value(answerer.BoxTexts().size() - 1), QString::fromLatin1(c.box)) << c.fileName;
        EXPECT_EQ(window->result(), 0);
    }
    // No to the question: nothing imported, the window stays.
    const QString file = Write(QStringLiteral("list.txt"), oneLine("CART", "X", "Head") + oneLine("C1", "A", "One"));
    window->txtFileName->setText(file);
    answerer.answers << ui::vbNo;
    window->cmdOK_Click();
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              QStringLiteral("Are you sure you want to import '") + file + "' as Songs");
    // The table is read with sqlite3 and not through the program, so the count shows what is
    // really in the station's file.
    EXPECT_EQ(copytest::Sqlite(path, "SELECT COUNT(*) FROM Songs"), QStringList{"0"});
}

TEST_F(frmImportDatabaseTest, ScanThenImportAOneLineList)
{
    // The first line is a heading, and its code does not turn up among the scanned ones. The four
    // codes after it cover a plain one, the same letters in another case, one to be excluded and
    // one that is refused.
    const QString file =
        Write(QStringLiteral("list.txt"), oneLine("CART", "HEAD", "Heading") + oneLine("C001", "PO", "Song one") +
                                              oneLine("C002", "Po", "Song two") + oneLine("C003", "OU", "Song three") +
                                              oneLine("C004", "A=", "Hostile"));
    window->comboImportType->setCurrentIndex(2);
    window->txtFileName->setText(file);
    window->cmdScanForCatCodes_Click();
    EXPECT_EQ(window->RowCode(1), QStringLiteral("PO"));
    EXPECT_EQ(window->RowCode(2), QStringLiteral("Po"));
    EXPECT_EQ(window->RowCode(3), QStringLiteral("OU"));
    // The refused code gets no row, and the message names it so that the user knows what was left
    // out.
    EXPECT_TRUE(window->RowCode(4).isEmpty());
    EXPECT_TRUE(window->grdCategoryMappings->item(0, 0)->font().bold());
    EXPECT_TRUE(answerer.BoxTexts().constLast().contains(QStringLiteral("'A='")))
        << answerer.BoxTexts().constLast().toStdString();
    // The rows keep their numbers: PO 1, Po 2 (told apart by case); OU is not imported; the
    // refused code has no mapping, so its song is not imported either (the run lists it among its
    // problems, which an unattended run prints).
    window->grdCategoryMappings->selectRow(2);
    // Item row 2 is grid row 3, the code OU; its category is set to 0 below.
    window->grdCategoryMappings->setCurrentCell(2, 1);
    window->grdCategoryMappings_MouseUp();
    window->comboCategories->setCurrentIndex(0);
    EXPECT_EQ(window->CategoryMappingString().toStdString(), "OrigCatPO=\"1\" OrigCatPo=\"2\" OrigCatOU=\"0\"");
    // Answers by the text of the box rather than by position, so other messages during the import
    // do not use up the Yes.
    answerer.AnswerBoxesContaining(QStringLiteral("Are you sure"), ui::vbYes);
    // Holds for the program and not just for this window, so it is switched off again straight
    // after the import.
    ui::SetUnattended(true);
    window->cmdOK_Click();
    ui::SetUnattended(false);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // C003 was mapped to 0 and C004 has no mapping, so two songs are left, each with its category
    // after the bar.
    EXPECT_EQ(copytest::Sqlite(path, "SELECT HDReference, Category FROM Songs ORDER BY ItemNumber"),
              (QStringList{"C001|1", "C002|2"}));
}

TEST(CategoryMappingOf, CaseFirstThenCaseBlind)
{
    // A and a have entries of their own, POP is there in upper case only, and X has a value
    // without quotes.
    const QString mapping = QStringLiteral("OrigCatA=\"1\" OrigCata=\"5\" OrigCatPOP=\"7\" OrigCatX=8");
    struct Case {
        const char* code;
        const char* value;
    };
    // An exact match wins: "a" gives 5, although a search that ignored case would stop at A and
    // give 1. "pop" has no exact match and falls back to POP. An unknown code gives an empty text.
    const Case cases[] = {{"A", "1"}, {"a", "5"}, {"POP", "7"}, {"pop", "7"}, {"X", "8"}, {"x", "8"}, {"Z", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CategoryMappingOf(mapping, QString::fromLatin1(c.code)), QString::fromLatin1(c.value)) << c.code;
}

} // namespace
