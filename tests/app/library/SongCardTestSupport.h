#pragma once
// A small station for the song card's data tests: two song categories, types, genders, media,
// styles and two named characteristics; a few titles, artists, songs and collections; boxes
// answered from a script and read back, the activity history recorded, the clock fixed, and the
// stored rows read back with the sqlite3 tool.

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/SongCardData.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/StationFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QDateTime>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{ \"" << list.join("\", \"").toStdString() << "\" }";
}

namespace songcardtest {

// The moment the tests' clock shows.
inline QDateTime FixedNow()
{
    return QDateTime(QDate(2026, 3, 14), QTime(9, 30, 15));
}

class SongCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        history = std::make_shared<RecordingActivityHistory>();
        State().DirectoryHistory = history;
        vbrt::SetClock([] { return FixedNow(); });

        path = testsupport::TestPath(QStringLiteral("station.mdb"));
        ASSERT_NO_FATAL_FAILURE(testsupport::OpenNewStation(path, QStringLiteral("Test FM"), db));

        const testsupport::LookupRows lookups{
            {"SongCategories", 1, "Gold"}, {"SongCategories", 2, "Current"},
            {"SongCategories", 3, "   "},  {"SongTypes", 1, "Up"},
            {"SongTypes", 4, "Down"},      {"Gender", 1, "Male"},
            {"Gender", 2, "Female"},       {"Media", 1, "CD"},
            {"Media", 3, "Vinyl"},         {"Styles", 1, "Rock"},
            {"Styles", 3, "Pop"},          {"Styles", 64, "Jazz"},
        };
        testsupport::InsertLookups(*db->SVDatabase, lookups);
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, 'Blue Sky'), (2, 'Red Sun')");
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (1, 'The Band'), (2, 'Jo Bloggs')");
        Exec("INSERT INTO Songs (ItemNumber, GUID, TitleNumber, ArtistNumber1, Category, HDReference) VALUES "
             "(120, '{guid-120}', 1, 1, 1, ''), (121, '{guid-121}', 2, 9, 2, '')");
        Exec("INSERT INTO SongCollections (CollectionNumber, CollectionName, Category) VALUES "
             "(5, 'Gold Pair', 1), (6, 'Current Set', 2), (7, 'More Gold', 1)");
        db->ReadCatsTypesStyles();
        // The card's settings off unless a test turns one on.
        for (int16_t* setting :
             {&db->ItemsClearAfterNew, &db->ItemsWarnWhenChangingItemNumber, &db->ItemsNewSetYearToCurrent,
              &db->ItemsUsePlayoutSystemCopyright, &db->ItemsUpdatePlayoutOnSave, &db->ItemsUpdatePlayoutCatOnSave,
              &db->DBOnlyAllowHardDiskItems, &db->UseSingleCharacteristics})
            *setting = 0;
        CharacteristicNames() = CharacteristicNameTable();
        CharacteristicNames()[1][0] = QStringLiteral("Tempo");
        CharacteristicNames()[3][0] = QStringLiteral("Mood");
        for (size_t v = 1; v <= 6; ++v) {
            CharacteristicNames()[1][v] = QStringLiteral("T%1").arg(v);
            CharacteristicNames()[3][v] = QStringLiteral("M%1").arg(v);
        }
        data = std::make_unique<SongCard::SongCardData>(db.get());
        lists = data->ReadLists();
        ui::TakeShownDialogs();
    }
    void TearDown() override
    {
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        data.reset();
        db.reset();
        vbrt::SetClock({});
    }

    // A primary playout system of the test adapter with these flags and catalogue size.
    std::shared_ptr<TestPlayoutSystemClass> UsePlayout(int32_t flags, int32_t highestReference = 999)
    {
        auto adapter = std::make_shared<TestPlayoutSystemClass>();
        adapter->AudioFlags = flags;
        adapter->HighestReference = highestReference;
        State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(adapter);
        State().PrimaryAudioFlags = flags;
        return adapter;
    }

    // Runs SQL on the open database.
    void Exec(const QString& sql, const QVariantList& values = {}) { db->SVDatabase->Execute(sql, values); }
    QVariant Scalar(const QString& sql, const QVariantList& values = {})
    {
        jet::RecordsetPtr rs = db->SVDatabase->OpenSnapshot(sql, values);
        QVariant v = rs->IsEOF() ? QVariant() : rs->Value(0);
        rs->Close();
        return v;
    }

    // What the sqlite3 tool prints for a query of the station file (read only).
    QString Sqlite(const QString& sql) const
    {
        QProcess tool;
        tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), path, sql});
        if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
            return QStringLiteral("<sqlite3 failed: ") + QString::fromUtf8(tool.readAllStandardError()) +
                   QStringLiteral(">");
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

    // The texts of the message boxes shown since the last call.
    static QStringList Boxes() { return testsupport::TakeBoxTexts(); }

    // A loaded card (the song must exist).
    SongCard::SongCardValues Loaded(int32_t number)
    {
        SongCard::SongCardValues values;
        EXPECT_TRUE(data->Load(number, lists, values));
        return values;
    }
    // A blank card filled so that every check passes.
    SongCard::SongCardValues NewSong(const QString& title = QStringLiteral("Green Field"),
                                     const QString& artist = QStringLiteral("The Band"))
    {
        SongCard::SongCardValues values = data->BlankCard(lists);
        values.Title = title;
        values.Artists[0] = artist;
        return values;
    }

    testsupport::ScriptedAnswerer answerer;
    std::shared_ptr<RecordingActivityHistory> history;
    QString path;
    std::unique_ptr<clsSVDatabase> db;
    std::unique_ptr<SongCard::SongCardData> data;
    SongCard::SongCardLists lists;
};

} // namespace songcardtest
