#pragma once
// A small station for the link card's tests: two link categories, a link type, genders, media,
// three song categories to follow, a named characteristic, links 12 (with cart 5) and 57 (script
// only) and two link collections; the clock fixed, a primary playout system of the test adapter
// on request, cart players that record their calls, and the stored rows read back with sqlite3.

#include "CardDialogsTestSupport.h"

#include "app/common/CartPlayers.h"
#include "app/common/ProgramState.h"
#include "app/library/LinkCardData.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/RecordingCartPlayers.h"
#include "tests/support/StationFile.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QDateTime>

#include <memory>

namespace linkcardtest {

class LinkCardTest : public carddialogstest::StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        vbrt::SetClock([] { return QDateTime(QDate(2026, 3, 14), QTime(9, 30, 15)); });
        const testsupport::LookupRows lookups{
            {"LinkCategories", 1, "Jingles"},
            {"LinkCategories", 2, "Sweepers"},
            {"LinkTypes", 1, "Station ID"},
            {"Gender", 1, "Male"},
            {"Gender", 2, "Female"},
            {"Media", 1, "CD"},
            {"SongCategories", 1, "Gold"},
            {"SongCategories", 3, "Current"},
            {"SongCategories", 7, "Recurrent"},
        };
        testsupport::InsertLookups(*Db().SVDatabase, lookups);
        Exec("INSERT INTO Links (ItemNumber, GUID, ItemTitle, Category, Type, HDReference, Characteristic1, "
             "FollowSongTypes, HourRestrictions1, HourRestrictions2, Throw, Length, Promoter, OriginallyAdded, "
             "OriginallyAddedDate) VALUES "
             "(12, '{guid-12}', 'Morning ID', 1, 1, '5', 35, '  Y   Y', 'XA', NULL, 80, 12.5, 'Promo Co', 'Ann', "
             "'2025-01-02 03:04:05'), "
             "(57, '{guid-57}', 'Read Me', 2, 0, '', 44, '', NULL, NULL, 100, 61.25, NULL, NULL, NULL)");
        Exec("INSERT INTO LinkCollections (CollectionNumber, CollectionName, Category) VALUES "
             "(5, 'Jingle Pack', 1), (6, 'Sweep Set', 2)");
        clsSVDatabase& db = Db();
        db.ReadCatsTypesStyles();
        for (int16_t* setting :
             {&db.ItemsClearAfterNew, &db.ItemsWarnWhenChangingItemNumber, &db.ItemsUsePlayoutSystemCopyright,
              &db.ItemsUpdatePlayoutOnSave, &db.DBOnlyAllowHardDiskItems, &db.UseSingleCharacteristics,
              &db.LinksUseFollowSongType, &db.PromptDeleteAudioAfterDBEdit})
            *setting = 0;
        CharacteristicNames() = CharacteristicNameTable();
        CharacteristicNames()[1][0] = QStringLiteral("Tempo");
        for (size_t v = 1; v <= 6; ++v)
            CharacteristicNames()[1][v] = QStringLiteral("T%1").arg(v);
        data = std::make_unique<LinkCard::LinkCardData>(&db);
        lists = data->ReadLists();
        players = std::make_shared<testsupport::RecordingCartPlayers>();
        SetCartPlayers(players);
    }
    void TearDown() override
    {
        SetCartPlayers(nullptr);
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        State().SchedulingRunActive = false;
        data.reset();
        vbrt::SetClock({});
        StationTest::TearDown();
    }

    // Cart 5: a link item with every member the card reads.
    static clsHardDiskItem Cart5()
    {
        clsHardDiskItem item;
        item.ItemTitle = QStringLiteral("Cart Title");
        item.OtherInformation = QStringLiteral("cart info");
        item.EndType = cheFades;
        item.CopyrightMusicTitle = QStringLiteral("C Music");
        item.CopyrightPerformer = QStringLiteral("C Performer");
        item.WebNotes = QStringLiteral("cart web");
        item.NotesRTF = QStringLiteral("{\\rtf1 cart notes}");
        item.AudioStart = 2;
        item.AudioEnd = 187.6f;
        item.TotalLength = 190;
        item.IntroStart = -1;
        item.IntroEnd = 4.5f;
        item.Extro = 180;
        return item;
    }
    // A primary playout system of the test adapter with these flags, holding cart 5.
    std::shared_ptr<TestPlayoutSystemClass> UsePlayout(int32_t flags = afReadableAudio | afPlayableAudio |
                                                                       afSaveableAudio | afNumericReference)
    {
        auto adapter = std::make_shared<TestPlayoutSystemClass>();
        adapter->AudioFlags = flags;
        adapter->HighestReference = 999;
        adapter->Items[5] = Cart5();
        State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(adapter);
        State().PrimaryAudioFlags = flags;
        return adapter;
    }

    // One row of sqlite3's answer (fields joined by "|"); empty when there is none.
    QString Row(const QString& sql) const
    {
        const QStringList rows = Sqlite(sql);
        return rows.isEmpty() ? QString() : rows.front();
    }
    // The activity entries as "code text [notes] result".
    QStringList HistoryLines() const
    {
        QStringList lines;
        for (const ActivityHistoryEntry& e : history->Entries)
            lines << QStringLiteral("%1 %2 [%3] %4").arg(e.ActionCode).arg(e.ActionText, e.Notes).arg(e.Result);
        return lines;
    }

    LinkCard::LinkCardValues Loaded(int32_t number)
    {
        LinkCard::LinkCardValues values;
        EXPECT_TRUE(data->Load(number, lists, values));
        return values;
    }
    // A blank card filled so that every check passes.
    LinkCard::LinkCardValues NewLink(const QString& title = QStringLiteral("Top of Hour"))
    {
        LinkCard::LinkCardValues values = data->BlankCard(lists);
        values.Title = title;
        return values;
    }

    std::unique_ptr<LinkCard::LinkCardData> data;
    LinkCard::LinkCardLists lists;
    std::shared_ptr<testsupport::RecordingCartPlayers> players;
};

} // namespace linkcardtest
