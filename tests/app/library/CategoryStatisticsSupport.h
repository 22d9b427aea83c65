#pragma once
// A small station for the category statistics: song categories 1, 2, 3 (blanks only) and 5 with
// descriptions, link categories 1 and 2; song types 1, 2 and 3 (blanks only), link types 1 and 4;
// two genders, three media; characteristics 1 ("Tempo") and 3 ("Mood") named, 2 not. Fifteen
// songs and four links whose stored values cover the ranges that count and those that count as
// other (0, negative, above 32, empty, a text, a fraction), and items outside the shown categories.
// It is open as the program's database.

#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/StationFile.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <memory>
#include <tuple>

namespace statstest {

// Colours of the fixture (0x00BBGGRR).
constexpr int32_t kGold = 0x0000FF;      // red
constexpr int32_t kCurrent = 0x00FF00;   // green
constexpr int32_t kBlanks = 0xFF0000;    // blue
constexpr int32_t kRecurrent = 0x00FFFF; // yellow
constexpr int32_t kJingles = 0x800080;   // purple
constexpr int32_t kPromos = 0x008080;    // olive
constexpr int32_t kUp = 0xFF00FF;        // magenta
constexpr int32_t kDown = 0xFFFF00;      // cyan
constexpr int32_t kShort = 0x000080;     // maroon
constexpr int32_t kLong = 0x808000;      // teal

class StatisticsStation : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = CharacteristicNames();
        path = testsupport::TestPath(QStringLiteral("station.mdb"));
        std::unique_ptr<clsSVDatabase> program;
        ASSERT_NO_FATAL_FAILURE(testsupport::OpenNewStation(path, QStringLiteral("Stats FM"), program));
        SetProgramDatabase(std::move(program));
        db = ProgramDatabase();

        ResetLookups();

        // item, category, type, gender, media, characteristic 1, characteristic 3
        const QVariant null;
        const std::initializer_list<std::array<QVariant, 7>> songs = {
            {{1, 1, 1, 1, 1, 35, 11}},     {{2, 1, 1, 2, 2, 12, 66}},
            {{3, 1, 2, 1, null, 7, 21}},   {{4, 1, 3, 0, 1, 0, null}},
            {{5, 2, 0, 33, -1, 339, 61}},  {{6, 2, 33, null, 3, 329, 62}},
            {{7, 2, -1, 1, 2, 10, 9}},     {{8, 2, 2, 2, 32, null, 66}},
            {{9, 3, 1, 2, 3, 61, 35}},     {{10, 0, 1, 1, 1, 11, 11}},
            {{11, 40, 1, 1, 1, 11, 11}},   {{12, 4, 1, 1, 1, 11, 11}},
            {{13, 5, 1, 1, 1, 35, 11}},    {{14, 5, QStringLiteral("abc"), 1, 2, 35, 11}},
            {{15, 5, 2.5, 2, 2, -35, 11}},
        };
        for (const auto& s : songs)
            Exec("INSERT INTO Songs (ItemNumber, Category, Type, Gender, Media, Characteristic1, Characteristic3) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {s[0], s[1], s[2], s[3], s[4], s[5], s[6]});
        const std::initializer_list<std::array<QVariant, 7>> links = {
            {{1, 1, 1, 1, 1, 22, 0}},
            {{2, 1, 4, 2, 1, 23, 0}},
            {{3, 2, 4, 0, 0, 0, 0}},
            {{4, 3, 1, 1, 1, 11, 11}},
        };
        for (const auto& l : links)
            Exec("INSERT INTO Links (ItemNumber, Category, Type, Gender, Media, Characteristic1, Characteristic3) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {l[0], l[1], l[2], l[3], l[4], l[5], l[6]});
        ui::TakeShownDialogs();
    }
    void TearDown() override
    {
        CharacteristicNames() = saved;
        db = nullptr;
        SetProgramDatabase(nullptr);
    }

    // Writes the lookup tables, the hard-disk-only option and the characteristic names of the
    // station afresh.
    void ResetLookups()
    {
        for (const char* table : {"SongCategories", "LinkCategories", "SongTypes", "LinkTypes", "Gender", "Media"})
            Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        for (const auto& [table, number, name, colour] :
             std::initializer_list<std::tuple<const char*, int, const char*, int32_t>>{
                 {"SongCategories", 1, "Gold", kGold},
                 {"SongCategories", 2, "Current", kCurrent},
                 {"SongCategories", 3, "   ", kBlanks},
                 {"SongCategories", 5, "Recurrent", kRecurrent},
                 {"LinkCategories", 1, "Jingles", kJingles},
                 {"LinkCategories", 2, "Promos", kPromos},
                 {"SongTypes", 1, "Up", kUp},
                 {"SongTypes", 2, "Down", kDown},
                 {"SongTypes", 3, "  ", 0x808080},
                 {"LinkTypes", 1, "Short", kShort},
                 {"LinkTypes", 4, "Long", kLong},
                 {"Gender", 1, "Male", 0xC0C0C0},
                 {"Gender", 2, "Female", 0x008000},
                 {"Media", 1, "CD", 0x800000},
                 {"Media", 2, "Vinyl", 0x000080},
                 {"Media", 3, "Tape", 0x808000},
             })
            Exec(QStringLiteral("INSERT INTO %1 (ItemNumber, Description, BackColour) VALUES (?, ?, ?)").arg(table),
                 {number, QString::fromLatin1(name), colour});

        db->ReadCatsTypesStyles();
        db->DBOnlyAllowHardDiskItems = 0;

        CharacteristicNames()[1][0] = QStringLiteral("Tempo");
        for (const auto& [v, name] : {std::pair{1, "Slow"}, std::pair{2, "Steady"}, std::pair{3, " Fast "}})
            CharacteristicNames()[1][static_cast<size_t>(v)] = QString::fromLatin1(name);
        CharacteristicNames()[2][0].clear();
        CharacteristicNames()[3][0] = QStringLiteral("Mood");
        for (int v = 1; v <= 6; ++v)
            CharacteristicNames()[3][static_cast<size_t>(v)] = QStringLiteral("Mood %1").arg(v);
        CharacteristicNames()[4][0].clear();
        CharacteristicNames()[5][0].clear();
    }

    void Exec(const QString& sql, const QVariantList& values = {}) { db->SVDatabase->Execute(sql, values); }

    testsupport::ScriptedAnswerer answerer;
    CharacteristicNameTable saved;
    QString path;
    clsSVDatabase* db = nullptr;
};

} // namespace statstest
