#pragma once
// What the copyright report's tests share: a generated cart store, a data folder of day play logs
// written by the test writer, .INF files written through the ini functions, and a small generated
// station as the program's database (so songs and links complete the carts' details).

#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/reports/CopyrightPlays.h"
#include "platform/inifile/IniFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/cartstore/CartStoreFixture.h"
#include "tests/support/playlogs/PlayLogWriter.h"
#include "tools/stationgen/StationGenerator.h"

#include <QDate>
#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace copyrighttest {

inline int32_t Day(int year, int month, int day)
{
    return playlogs::DayNumber(QDate(year, month, day));
}

inline float At(int hours, int minutes, int seconds)
{
    return float(hours * 3600 + minutes * 60 + seconds);
}

class CopyrightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Belvora_Cart_Routines::ResetWendralState();
        store = std::make_unique<cartstore::CartStoreFixture>(testsupport::TestPath(QStringLiteral("store")));
        cartstore::StoreLayout layout;
        layout.NoCarts = 2500;
        store->Create(layout);
        store->WriteFullStore(2500, false);
        ASSERT_TRUE(store->LoadAndConnect());
        dataFolder = testsupport::TestPath(QStringLiteral("playout"));
        QDir().mkpath(dataFolder);
        State().PlayoutDataFolder = dataFolder;
    }
    void TearDown() override
    {
        SetProgramDatabase(nullptr);
        Belvora_Cart_Routines::ResetWendralState();
        State().PlayoutDataFolder.clear();
    }

    // A station of songs 1 to 30 (audio references 1 to 30) and a few links; open as the
    // program's database.
    void MakeStation()
    {
        stationgen::StationOptions o;
        o.DatabasePath = testsupport::TestPath(QStringLiteral("station.mdb"));
        o.Songs = 30;
        o.Links = 4;
        o.SongCategories = 2;
        o.LinkCategories = 1;
        o.SongSlotsPerHour = 2;
        o.LinkSlotsPerHour = 1;
        o.Seed = 3;
        o.FixedItems = false;
        stationgen::GenerateStation(o);
    }

    // The cart's .INF file with these keys in [Copyright].
    QString WriteInf(int32_t cart, const std::map<QString, QString>& keys)
    {
        QString path = store->StemPath(cart) + QStringLiteral(".INF");
        for (const auto& [key, value] : keys)
            EXPECT_TRUE(inifile::WritePrivateProfileString(QStringLiteral("Copyright"), key, value, path));
        return path;
    }

    void WriteDay(int32_t day, const std::vector<playlogs::Play>& plays, const QByteArray& tail = QByteArray())
    {
        ASSERT_TRUE(playlogs::WriteDay(dataFolder, day, plays, tail));
    }

    std::unique_ptr<cartstore::CartStoreFixture> store;
    QString dataFolder;
};

// A criteria of every cart, every place, over whole days.
inline CopyrightPlays::Criteria WholeDays(int32_t first, int32_t last)
{
    CopyrightPlays::Criteria c;
    c.StartDate = first;
    c.EndDate = last;
    c.StartTime = 0;
    c.EndTime = 86399;
    c.CartRangeStart = 0;
    c.CartRangeEnd = 0;
    c.SelectedTerminal = -1;
    return c;
}

} // namespace copyrighttest
