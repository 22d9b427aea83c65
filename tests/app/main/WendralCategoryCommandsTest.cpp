// The Playout menu's category exchange with the audio wall: the export writes the song category
// names into Wendrl.ini's category section (read back here with Python's configparser), the import
// names the song categories after the audio wall's list as the program holds it.

#include "MainTestSupport.h"
#include "MainWindowTestSupport.h"

#include "app/common/MainServices.h"
#include "app/common/Sonavel_FNCategories.h"
#include "app/database/clsSVDatabase.h"
#include "app/main/ProgramServices.h"
#include "app/main/WendralCategoryCommands.h"
#include "app/main/frmMain.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/jet/Database.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

using namespace Sonavel_FN;

// The options matter here: optionxform = str keeps the capitals of keys such as "Category(0)",
// which configparser would otherwise turn to lower case, the raw parser leaves % signs alone, and
// strict=False accepts repeated keys. A file without the section gives an empty list of keys
// instead of an error.
const char* const kIniReader = R"PY(
import configparser, json, sys
parser = configparser.RawConfigParser(strict=False)
parser.optionxform = str
parser.read(sys.argv[1], encoding='cp1252')
section = parser['CategoryInfo7'] if parser.has_section('CategoryInfo7') else {}
print(json.dumps({'keys': list(section.keys()), 'values': dict(section), 'sections': parser.sections()}))
)PY";

// Just the openings of the two first questions are held here: the command tests add the rest of
// the text, and the menu test compares the opening alone.
const QString kExportFirst = QStringLiteral("This will export all of your existing Sonavel Song Category names");
const QString kImportFirst = QStringLiteral("This will rename all of your existing Sonavel Song Categories");

// Each test gets a station file and an empty audio wall folder of its own, but the category list,
// the folder setting and the open database belong to the whole program. SetUp therefore sets the
// first two again, and a test calls Categories() to write its rows and open the database before it
// runs a command.
class WendralCategoryCommandsTest : public maintest::AnsweredTest {
protected:
    void SetUp() override
    {
        maintest::AnsweredTest::SetUp();
        station = testsupport::TestPath(QStringLiteral("station.mdb"));
        maintest::MakeStationFile(station);
        wendral = testsupport::TestPath(QStringLiteral("wendral"));
        QDir().mkpath(wendral);
        Belvora_Cart_Routines::WendralParts()[1].Folder = wendral;
        // Tests here rename, lengthen and shorten this list, so it goes back to its default 20
        // entries before each one.
        InitGenreCategoryTable();
        // Yes to everything lets a command pass both of its questions; tests of a refusal bring
        // their own answers.
        answerer.defaultAnswer = ui::vbYes;
    }
    void TearDown() override { SetProgramDatabase(nullptr); }

    // Sets the scheduler's song categories to exactly these names (number, name); then opens it.
    void Categories(const std::vector<std::pair<int, QString>>& names)
    {
        // The rows are written and the file closed before the scheduler's database opens it, so
        // that it reads the finished table. The fixed colour 77 is a marker: the import test uses
        // it to tell a row that was renamed from one that was added.
        jet::DatabasePtr db = jet::OpenDatabase(station);
        db->Execute(QStringLiteral("DELETE FROM SongCategories"));
        for (const auto& [number, name] : names)
            db->Execute(QStringLiteral("INSERT INTO SongCategories (ItemNumber, Description, AverageLength, "
                                       "BackColour) VALUES (?, ?, 180, 77)"),
                        {number, name});
        db->Close();
        auto database = std::make_unique<clsSVDatabase>();
        ASSERT_EQ(database->OpenSVDatabase(station, false), 0);
        SetProgramDatabase(std::move(database));
    }
    QString IniPath() const { return wendral + QStringLiteral("/Wendrl.ini"); }
    // Reading the file with another parser keeps a mistake in the program's own format from
    // passing unnoticed. Configparser skips a file that does not exist, so tests that expect no
    // file ask QFile::exists instead.
    QJsonObject ReadIni() const
    {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QString::fromUtf8(kIniReader), IniPath()});
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }
    QString station;
    QString wendral;
};

// The section's text is its entries joined by null characters with none at the end, which is why
// splitting gives exactly 20 for the numbers 0 to 19. Further names of a category follow the first
// after a "|".
TEST(CategorySectionBuild, TheDefaultListAndEachEntryForm)
{
    InitGenreCategoryTable();
    const QStringList entries = BuildCategorySection(kSongCategoryInfoTable).split(QChar(u'\0'));
    ASSERT_EQ(entries.size(), 20);
    EXPECT_EQ(entries.first(), "Category(0)=Other");
    EXPECT_EQ(entries[11], "Category(11)=Jazz|Jazz+Funk|Acid Jazz");
    EXPECT_EQ(entries[12], "Category(12)=Blues");
    EXPECT_EQ(BuildCategorySection(6), QString());

    // Unnamed numbers are left out; the text parses back to the same list.
    ParseCategorySection(kSongCategoryInfoTable, QStringLiteral("Category(3)=Gold|Oldies|Retro"));
    // The entry keeps its number 3 although 0 to 2 have no names, so the text is a single entry
    // with no separator in front of it.
    const QString text = BuildCategorySection(kSongCategoryInfoTable);
    EXPECT_EQ(text, "Category(3)=Gold|Oldies|Retro");
    ParseCategorySection(kSongCategoryInfoTable, text);
    EXPECT_EQ(BuildCategorySection(kSongCategoryInfoTable), text);
}

// A colour is red + green * 256 + blue * 65536. Number 14 is full red and green, 255 + 65280 =
// 65535, which is yellow; 0 and 16 both give 0, which is black.
TEST(CategorySectionBuild, PaletteColoursOfNewRows)
{
    EXPECT_EQ(WendralCategoryCommands::PaletteColour(1), 128 * 65536);
    EXPECT_EQ(WendralCategoryCommands::PaletteColour(11), 255 * 256 + 255 * 65536);
    EXPECT_EQ(WendralCategoryCommands::PaletteColour(14), 255 + 255 * 256);
    EXPECT_EQ(WendralCategoryCommands::PaletteColour(0), 0);
    EXPECT_EQ(WendralCategoryCommands::PaletteColour(16), 0);
}

TEST_F(WendralCategoryCommandsTest, TheProgramServicesInstallBothCommands)
{
    InstallProgramServices();
    auto& commands = MainWindow::Services().Commands;
    // The lookup uses count because [] would add an empty entry for a missing key, and the call
    // below relies on both commands being there.
    EXPECT_TRUE(commands.count(QStringLiteral("mnuWDExportSongCatsToWD")));
    EXPECT_TRUE(commands.count(QStringLiteral("mnuWDImportSongCatsFromWD")));
    Categories({{1, QStringLiteral("Breakfast")}});
    commands[QStringLiteral("mnuWDExportSongCatsToWD")]();
    EXPECT_EQ(answerer.BoxTexts().constLast(), "1 Category names have been exported");
}

// Category 2 has no name in the scheduler, so the audio wall's "B-List" stays and the count is 2,
// not 3. The file still gets all 20 entries, not just the renamed ones.
TEST_F(WendralCategoryCommandsTest, ExportRenamesTheNamedEntriesAndWritesTheWholeList)
{
    Categories({{1, QStringLiteral("Breakfast")}, {2, QString()}, {5, QStringLiteral("Drive")}});
    WendralCategoryCommands::ExportSongCategoriesToWendral();

    const QList<testsupport::AskedDialog> boxes = answerer.Boxes();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].prompt, kExportFirst + " and overwrite the existing Category names on your Wendral.\n\n"
                                              "Are you sure you want to continue?");
    EXPECT_TRUE(boxes[1].prompt.startsWith("This action cannot be undone - are you sure you want to export all"));
    // The second button, No, is the default, so pressing Enter by mistake does not overwrite the
    // names.
    EXPECT_EQ(boxes[0].buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(boxes[2].prompt, "2 Category names have been exported");
    // The mask 0x70 keeps only the icon part of the box's flags, so the check does not depend on
    // its buttons.
    EXPECT_EQ(boxes[2].buttons & 0x70, ui::vbInformation);

    const QJsonObject ini = ReadIni();
    const QJsonObject values = ini["values"].toObject();
    EXPECT_EQ(ini["keys"].toArray().size(), 20);
    EXPECT_EQ(values["Category(0)"].toString(), "Other");
    EXPECT_EQ(values["Category(1)"].toString(), "Breakfast");
    EXPECT_EQ(values["Category(2)"].toString(), "B-List");
    EXPECT_EQ(values["Category(5)"].toString(), "Drive");
    EXPECT_EQ(values["Category(11)"].toString(), "Jazz|Jazz+Funk|Acid Jazz");
    // The export renames the entries of the list held in memory as well as writing the file; entry
    // 5 has an empty description afterwards.
    EXPECT_EQ(CategoryInfoTables(kSongCategoryInfoTable)->Categories[5].Description, QString());
}

TEST_F(WendralCategoryCommandsTest, ExportGrowsTheListAndReplacesOnlyItsSection)
{
    // The old file has a section on either side of the category section and an entry numbered 40
    // inside it, to show what is kept and what is replaced.
    maintest::WriteFile(IniPath(), "[Wendral]\r\nNoCarts=9999\r\n[CategoryInfo7]\r\nCategory(40)=Old\r\n"
                                   "[CDDB]\r\nAllowCDDB=1\r\n");
    Categories({{25, QStringLiteral("Late")}, {32, QStringLiteral("Overnight")}});
    WendralCategoryCommands::ExportSongCategoriesToWendral();
    EXPECT_EQ(answerer.BoxTexts().constLast(), "2 Category names have been exported");
    const auto& list = CategoryInfoTables(kSongCategoryInfoTable)->Categories;
    // Number 32 needs a list of 33 entries, 0 to 32. The numbers added in between, such as 24,
    // stay unnamed and are not written, so the file has the 20 default entries plus 25 and 32,
    // which makes 22 keys.
    ASSERT_EQ(list.size(), 33u);
    EXPECT_TRUE(list[24].Name.isEmpty());
    const QJsonObject ini = ReadIni();
    const QJsonObject values = ini["values"].toObject();
    EXPECT_EQ(ini["keys"].toArray().size(), 22);
    EXPECT_EQ(values["Category(25)"].toString(), "Late");
    EXPECT_EQ(values["Category(32)"].toString(), "Overnight");
    // The section is replaced as a whole, not merged, so the old entry 40 goes, while the count of
    // three sections shows that none was lost or doubled.
    EXPECT_FALSE(values.contains("Category(40)"));
    EXPECT_EQ(ini["sections"].toArray().size(), 3);
}

// The number of boxes is how many questions are asked up to and including the one answered No; no
// report may follow it.
struct RefusalCase {
    const char* label;
    QList<int> answers;
    int boxes;
};

TEST_F(WendralCategoryCommandsTest, EitherNoEndsBothCommands)
{
    Categories({{1, QStringLiteral("Breakfast")}});
    const RefusalCase cases[] = {{"first No", {ui::vbNo}, 1}, {"second No", {ui::vbYes, ui::vbNo}, 2}};
    for (const RefusalCase& c : cases) {
        for (bool exporting : {true, false}) {
            // A new answerer for each run makes the count of boxes that run's alone. Once the
            // listed answers are used up it says Yes, so a question asked after the No would show
            // as an extra box.
            testsupport::ScriptedAnswerer local;
            local.answers = c.answers;
            local.defaultAnswer = ui::vbYes;
            if (exporting)
                WendralCategoryCommands::ExportSongCategoriesToWendral();
            else
                WendralCategoryCommands::ImportSongCategoriesFromWendral();
            EXPECT_EQ(local.Boxes().size(), c.boxes) << c.label << exporting;
        }
    }
    // Checked after all four runs: no export left a file, and no import changed the name.
    EXPECT_FALSE(QFile::exists(IniPath()));
    EXPECT_EQ(ProgramDatabase()->SongCategory(1).Description, "Breakfast");
}

// With no name to export, not even the default list is written, though the closing box still
// appears with a count of 0.
TEST_F(WendralCategoryCommandsTest, ExportWithoutNamesWritesNothingAndCountsNone)
{
    Categories({{1, QString()}});
    WendralCategoryCommands::ExportSongCategoriesToWendral();
    EXPECT_EQ(answerer.BoxTexts().constLast(), "0 Category names have been exported");
    EXPECT_FALSE(QFile::exists(IniPath()));
}

TEST_F(WendralCategoryCommandsTest, AFailedWriteIsReportedWithoutACount)
{
    Categories({{1, QStringLiteral("Breakfast")}});
    const struct {
        QString folder;
        const char* report;
    } cases[] = {
        {testsupport::TestPath(QStringLiteral("missing/folder")), "There was a problem writing the Category names to "},
        {QStringLiteral("  "),
         "There was a problem writing the Category names to the Wendral because it has no folder"},
    };
    // The first folder does not exist, and the second is only blanks, which counts as having no
    // folder. In both cases the third box is the problem report, in the place where the count
    // would be.
    for (const auto& c : cases) {
        testsupport::ScriptedAnswerer local;
        local.defaultAnswer = ui::vbYes;
        Belvora_Cart_Routines::WendralParts()[1].Folder = c.folder;
        WendralCategoryCommands::ExportSongCategoriesToWendral();
        const QStringList texts = local.BoxTexts();
        ASSERT_EQ(texts.size(), 3);
        EXPECT_TRUE(texts.last().startsWith(c.report)) << texts.last().toStdString();
    }
}

TEST_F(WendralCategoryCommandsTest, ImportRenamesOneToTheListsEndAndAddsMissingRows)
{
    // Rows 1 to 32 without row 3 give 31 rows: some inside the audio wall's list, some past its
    // end, and one gap that the import has to fill.
    std::vector<std::pair<int, QString>> names;
    for (int n = 1; n <= 32; ++n)
        if (n != 3)
            names.emplace_back(n, QStringLiteral("Old %1").arg(n));
    Categories(names);
    WendralCategoryCommands::ImportSongCategoriesFromWendral();
    const QStringList texts = answerer.BoxTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], kImportFirst + " using the current Category names in your Wendral.\n\n"
                                       "Are you sure you want to continue?");
    // The list has 20 entries, but number 0 is not imported, so 1 to 19 are counted, including the
    // row added for 3.
    EXPECT_EQ(texts.last(), "19 Category names have been imported");

    clsSVDatabase* database = ProgramDatabase();
    EXPECT_EQ(database->SongCategory(1).Description, "A-List");
    EXPECT_EQ(database->SongCategory(19).Description, "Filler");
    // The list ends at 19, so row 20 and those after it keep their old names.
    EXPECT_EQ(database->SongCategory(20).Description, "Old 20");
    jet::RecordsetPtr row =
        database->SVDatabase->OpenSnapshot(QStringLiteral("SELECT * FROM SongCategories WHERE ItemNumber = 3"));
    ASSERT_FALSE(row->IsEOF());
    EXPECT_EQ(row->Value("Description").toString(), "C-List");
    // The added row gets the colour that PaletteColour gives for 11, and an average length of 0;
    // row 4, which was there before, keeps its colour 77.
    EXPECT_EQ(row->Value("BackColour").toInt(), 255 * 256 + 255 * 65536);
    EXPECT_EQ(row->Value("AverageLength").toDouble(), 0.0);
    row = database->SVDatabase->OpenSnapshot(QStringLiteral("SELECT * FROM SongCategories WHERE ItemNumber = 4"));
    EXPECT_EQ(row->Value("BackColour").toInt(), 77);
    row = database->SVDatabase->OpenSnapshot(QStringLiteral("SELECT COUNT(*) AS n FROM SongCategories"));
    // The 31 rows from before and the one added make 32, so renaming did not add rows a second
    // time.
    EXPECT_EQ(row->Value("n").toInt(), 32);
}

// Unlike the export, the import does not skip empty names: entry 1 is unnamed, so "Old" is
// replaced by an empty name and still counted.
TEST_F(WendralCategoryCommandsTest, ImportTakesAnEmptyNameAndStopsAtTheListsEnd)
{
    Categories({{1, QStringLiteral("Old")}, {2, QStringLiteral("Kept")}});
    ParseCategorySection(kSongCategoryInfoTable, QStringLiteral("Category(0)=Zero"));
    // Cut to two entries, the list ends at number 1, so row 2 is out of its reach and stays
    // "Kept".
    CategoryInfoTables(kSongCategoryInfoTable)->Categories.resize(2);
    WendralCategoryCommands::ImportSongCategoriesFromWendral();
    EXPECT_EQ(answerer.BoxTexts().constLast(), "1 Category names have been imported");
    EXPECT_EQ(ProgramDatabase()->SongCategory(1).Description, QString());
    EXPECT_EQ(ProgramDatabase()->SongCategory(2).Description, "Kept");
}

class WendralCategoryMenu : public maintest::MainFixture {
protected:
    void TearDown() override
    {
        // The window goes before the base fixture takes down what the window was started on.
        main.reset();
        MainFixture::TearDown();
    }
    std::unique_ptr<frmMain> main;
};

TEST_F(WendralCategoryMenu, ThePlayoutMenusEntriesRunTheCommands)
{
    // The commands behind the menu entries come from these services, so they are installed before
    // the window is loaded.
    InstallProgramServices();
    maintest::MakeStation("only.mdb");
    main = std::make_unique<frmMain>();
    Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK";
    ASSERT_TRUE(main->Load());
    const struct {
        const char* item;
        const char* caption;
        QString question;
    } entries[] = {
        {"mnuWDExportSongCatsToWD", "Export Sonavel Category Names to the Wendral", kExportFirst},
        {"mnuWDImportSongCatsFromWD", "Import Wendral Category Names into Sonavel", kImportFirst},
    };
    for (const auto& e : entries) {
        QAction* entry = main->Item(e.item);
        ASSERT_NE(entry, nullptr) << e.item;
        EXPECT_EQ(entry->text(), e.caption);
        // Boxes may have been shown before the click, so the test looks for one more than before.
        // Exactly one also shows that the No ended the command at its first question.
        const qsizetype asked = answerer.BoxTexts().size();
        main->Click(e.item);
        ASSERT_EQ(answerer.BoxTexts().size(), asked + 1) << e.item << ": the first question, answered No";
        EXPECT_TRUE(answerer.BoxTexts().constLast().startsWith(e.question)) << e.item;
    }
}

} // namespace
