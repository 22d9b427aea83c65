#pragma once
// A generated station for the deck viewer and the re-organiser: a few hundred songs and links in
// a few categories, with song and link collections, open as the program's database; boxes answered
// from a script; rows read back with the sqlite3 tool, chosen by number (it lacks the collation of
// our text columns).

#include "tests/app/scheduling/GeneratedStationTestSupport.h"

#include "app/common/MainServices.h"
#include "app/common/OpenWindows.h"
#include "app/common/ProgramState.h"
#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabase.h"
#include "tests/support/SqliteTool.h"
#include "tools/stationgen/StationGenerator.h"

#include <QApplication>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{ \"" << list.join("\", \"").toStdString() << "\" }";
}

namespace decktest {

inline constexpr char kWaitText[] = "You must wait until the current action has finished";

class DeckStation : public ::testing::Test {
protected:
    void SetUp() override
    {
        stationgen::StationOptions options = genstation::SmallStation();
        options.SongCollections = 3;
        options.LinkCollections = 2;
        path = options.DatabasePath;
        summary = stationgen::GenerateStation(options);
        db = ProgramDatabase();
        ASSERT_NE(db, nullptr);
        db->Random().Seed(5);
        db->ReadCatsTypesStyles();
        // The first song collection in category 1 and the second in category 2, the first link
        // collection in category 1, each moved there by the program's own routine.
        const QStringList songCollections = Rows("SELECT CollectionNumber FROM SongCollections ORDER BY 1");
        const QStringList linkCollections = Rows("SELECT CollectionNumber FROM LinkCollections ORDER BY 1");
        ASSERT_GE(songCollections.size(), 2);
        ASSERT_GE(linkCollections.size(), 1);
        for (int i = 0; i < 2; ++i) {
            if (Row(QStringLiteral("SELECT Category FROM SongCollections WHERE CollectionNumber = %1")
                        .arg(songCollections[i])) != QString::number(i + 1)) {
                ASSERT_TRUE(db->MoveSongCollectionToCategory(songCollections[i].toInt(), int16_t(i + 1)));
            }
        }
        if (Row(QStringLiteral("SELECT Category FROM LinkCollections WHERE CollectionNumber = %1")
                    .arg(linkCollections[0])) != QStringLiteral("1")) {
            ASSERT_TRUE(db->MoveLinkCollectionToCategory(linkCollections[0].toInt(), 1));
        }
        ui::TakeShownDialogs();
        testsupport::TakeBoxTexts();
    }
    void TearDown() override
    {
        State().SchedulingRunActive = false;
        SetProgramDatabase(nullptr);
    }

    void Exec(const QString& sql, const QVariantList& values = {}) { db->SVDatabase->Execute(sql, values); }

    // The rows a query gives, read by the sqlite3 tool (values joined by "|").
    QStringList Rows(const QString& sql) const { return testsupport::SqliteRowsOrFailure(path, sql); }
    QString Row(const QString& sql) const { return Rows(sql).join(QLatin1Char(';')); }

    // The item numbers of a deck in deck order.
    QStringList DeckOrder(bool links, int category) const
    {
        return Rows(QStringLiteral("SELECT ItemNumber FROM %1 WHERE Category = %2 ORDER BY Position")
                        .arg(links ? "LinkDeck" : "SongDeck")
                        .arg(category));
    }
    // The whole deck table: category, position and item of every row.
    QStringList DeckTable(bool links) const
    {
        return Rows(QStringLiteral("SELECT Category, Position, ItemNumber FROM %1 ORDER BY Category, Position")
                        .arg(links ? "LinkDeck" : "SongDeck"));
    }
    // The first item of the deck (in deck order) that is a song or link, a collection, ...
    int32_t FirstOfDeck(bool links, int category, const char* condition) const
    {
        return Row(QStringLiteral("SELECT ItemNumber FROM %1 WHERE Category = %2 AND %3 ORDER BY Position LIMIT 1")
                       .arg(links ? "LinkDeck" : "SongDeck")
                       .arg(category)
                       .arg(QString::fromLatin1(condition)))
            .toInt();
    }

    QString path;
    stationgen::StationSummary summary;
    clsSVDatabase* db = nullptr;
    testsupport::ScriptedAnswerer answerer;
};

} // namespace decktest
