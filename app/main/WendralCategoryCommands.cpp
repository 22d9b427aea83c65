/*
 * Copies up to 32 song category names between the SongCategories table of the station database and
 * the category table the program holds in memory. In both directions ItemNumber is the position in
 * that memory table, and position 0 is left alone. The export also writes the memory table to the
 * ini file as one section; the import changes the database and then has it read its categories
 * again. Each command returns silently when a question is declined or no database is open. Install
 * has to run before the menu can reach them.
 */
#include "app/main/WendralCategoryCommands.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/MainServices.h"
#include "app/common/Sonavel_FNCategories.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/inifile/IniFile.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"

#include <array>

namespace WendralCategoryCommands {

namespace {

// Highest ItemNumber handled. The loops run from 1 up to and including it, so arrays indexed by
// number need one place more.
constexpr int32_t kSongCategoryCount = 32;

const QString kSectionName = QStringLiteral("CategoryInfo7");

// The second button, No, is the default, so pressing Enter by habit does not confirm.
bool Confirmed(const QString& question)
{
    const QString prompt = question + QStringLiteral("\n\n") + QStringLiteral("Are you sure you want to continue?");
    return ui::MsgBox(prompt, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbYes;
}

// The second question appears only after a Yes to the first.
bool ConfirmedTwice(const QString& first, const QString& second)
{
    return Confirmed(first) && Confirmed(second);
}

} // namespace

// Packs red in the low byte, then green, then blue. Number 9 is {0, 0, 255} and gives 255 * 65536
// = 16711680, a pure blue. The 0 returned for a number out of range is the same value as black.
int32_t PaletteColour(int32_t number)
{
    static const std::array<std::array<int32_t, 3>, 16> kPalette = {{
        {0, 0, 0},
        {0, 0, 128},
        {0, 128, 0},
        {0, 128, 128},
        {128, 0, 0},
        {128, 0, 128},
        {128, 128, 0},
        {192, 192, 192},
        {128, 128, 128},
        {0, 0, 255},
        {0, 255, 0},
        {0, 255, 255},
        {255, 0, 0},
        {255, 0, 255},
        {255, 255, 0},
        {255, 255, 255},
    }};
    if (number < 1 || number > 15)
        return 0;
    const auto& rgb = kPalette[static_cast<size_t>(number)];
    return rgb[0] + rgb[1] * 256 + rgb[2] * 65536;
}

// Collects the names first, then puts them into the memory table, and last writes the section
// built from that table; the section can only hold the new names if this order is kept.
void ExportSongCategoriesToWendral()
{
    if (!ConfirmedTwice(QStringLiteral("This will export all of your existing Sonavel Song Category names and "
                                       "overwrite the existing Category names on your Wendral."),
                        QStringLiteral("This action cannot be undone - are you sure you want to export all of your "
                                       "existing Sonavel Song Category names and overwrite the existing Category "
                                       "names on your Wendral.")))
        return;
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return;
    auto* table = Sonavel_FN::CategoryInfoTables(Sonavel_FN::kSongCategoryInfoTable);
    int32_t count = 0;
    jet::RecordsetPtr rows = database->SVDatabase->OpenSnapshot(
        QStringLiteral("SELECT ItemNumber, Description FROM [SongCategories] WHERE ItemNumber BETWEEN 1 AND 32 "
                       "ORDER BY ItemNumber;"));
    std::array<QString, kSongCategoryCount + 1> names;
    for (; !rows->IsEOF(); rows->MoveNext()) {
        const int number = rows->Value(QStringLiteral("ItemNumber")).toInt();
        // The query's limits of 1 and 32 keep the index inside the array. If an ItemNumber occurs
        // twice, the first row with a name wins.
        if (names[static_cast<size_t>(number)].isEmpty())
            names[static_cast<size_t>(number)] = rows->Value(QStringLiteral("Description")).toString();
    }
    rows->Close();
    for (int32_t number = 1; number <= kSongCategoryCount; ++number) {
        const QString& name = names[static_cast<size_t>(number)];
        // A category without a name leaves the audio wall's own name at that position unchanged.
        if (name.isEmpty())
            continue;
        // Fills the table with empty pairs until the position exists: with 5 entries and number 8,
        // four pairs are added and the size becomes 9.
        while (static_cast<int32_t>(table->Categories.size()) <= number)
            Sonavel_FN::AddCategoryPair(Sonavel_FN::kSongCategoryInfoTable, QString(), QString());
        // A NUL would end the entry early in the section text and start another.
        table->Categories[static_cast<size_t>(number)].Name = QString(name).replace(QChar(u'\0'), QLatin1Char(' '));
        ++count;
    }
    // With no names found nothing is written, and the closing box reports 0.
    if (count > 0) {
        // Without a folder for the audio wall's first part there is no Wendrl.ini to write.
        if (Belvora_Cart_Routines::WendralParts()[1].Folder.trimmed().isEmpty()) {
            GeneralFunctions::ReportError(
                QStringLiteral("writing the Category names to the Wendral because it has no folder"), 0, false);
            return;
        }
        // The section replaces the old one in the file whole, so it is built from the full table
        // and not just from the names changed here. The profile call expects a list closed by a
        // double NUL, hence the two added at the end.
        const QString section = Sonavel_FN::BuildCategorySection(Sonavel_FN::kSongCategoryInfoTable);
        if (!inifile::WritePrivateProfileSection(kSectionName, section + QChar(u'\0') + QChar(u'\0'),
                                                 Belvora_Cart_Routines::WendralIniFile())) {
            GeneralFunctions::ReportError(
                QStringLiteral("writing the Category names to ") + Belvora_Cart_Routines::WendralIniFile(), 0, false);
            return;
        }
    }
    ui::MsgBox(QString::number(count) + QStringLiteral(" Category names have been exported"), ui::vbInformation);
}

// Goes through the numbers in order, editing the row that has the number or adding one. Rows that
// exist keep their colour and average length; only Description changes.
void ImportSongCategoriesFromWendral()
{
    if (!ConfirmedTwice(QStringLiteral("This will rename all of your existing Sonavel Song Categories using the "
                                       "current Category names in your Wendral."),
                        QStringLiteral("This action cannot be undone - are you sure you want to rename all of your "
                                       "existing Sonavel Song Categories using the current Category names in your "
                                       "Wendral.")))
        return;
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return;
    const auto& categories = Sonavel_FN::CategoryInfoTables(Sonavel_FN::kSongCategoryInfoTable)->Categories;
    jet::RecordsetPtr rows =
        database->SVDatabase->OpenDynaset(QStringLiteral("SongCategories"), QStringLiteral("ORDER BY ItemNumber"));
    int32_t count = 0;
    for (int32_t number = 1; number <= kSongCategoryCount; ++number) {
        // The memory table may be shorter than 32: with 21 entries, numbers 1 to 20 are imported
        // and the rest of the rows stay as they are.
        if (number >= static_cast<int32_t>(categories.size()))
            break;
        const bool found = rows->FindFirst(
            [number](const jet::Recordset& row) { return row.Value(QStringLiteral("ItemNumber")).toInt() == number; });
        if (!found) {
            rows->AddNew();
            rows->SetValue(QStringLiteral("ItemNumber"), number);
            // The colour runs down from 13 and wraps: number 1 gives 13, 13 gives 1, 14 gives 14
            // and 15 gives 13 again. The result stays within 1 to 14, inside the range
            // PaletteColour accepts.
            rows->SetValue(QStringLiteral("BackColour"), PaletteColour(14 - (number % 14)));
            rows->SetValue(QStringLiteral("AverageLength"), 0);
        } else {
            // A recordset row must be put into edit mode before its values are set, and Update
            // below saves it; AddNew does the same for a new row.
            rows->Edit();
        }
        rows->SetValue(QStringLiteral("Description"), categories[static_cast<size_t>(number)].Name);
        rows->Update();
        ++count;
    }
    rows->Close();
    // Without this the program would go on with the category names it had cached before the
    // import.
    database->ReadCatsTypesStyles();
    ui::MsgBox(QString::number(count) + QStringLiteral(" Category names have been imported"), ui::vbInformation);
}

// The keys are the names of the menu items. Assigning to a key replaces a command already stored
// under it.
void Install()
{
    MainWindow::MainServices& services = MainWindow::Services();
    services.Commands[QStringLiteral("mnuWDExportSongCatsToWD")] = ExportSongCategoriesToWendral;
    services.Commands[QStringLiteral("mnuWDImportSongCatsFromWD")] = ImportSongCategoriesFromWendral;
}

} // namespace WendralCategoryCommands
