#include "SVDatabaseTestSupport.h"

#include "platform/vbrt/Err.h"

using namespace svtest;
using dbtest::ErrorOf;

namespace {

class SettingsTest : public StationTest {};

TEST_F(SettingsTest, StoredTextsConvertByTheirKind)
{
    const QString path = MakeStation(3.21f);
    struct Case {
        const char* key;
        const char* stored;
    };
    const Case cases[] = {
        {"UseSmartEdit", "1.6"},           // rounds to 2
        {"OnlyAllowHardDiskItems", "abc"}, // not a number: 0
        {"LinksUseFollowSongType", "0"},
        {"Items.ClearAfterNew", "  3 blind"},  // the leading number
        {"DeckViewers.DisplayTypes", "99999"}, // too large for the flag: still on
        {"SongSeparationTime", "2.5"},         // half to even: 2
        {"ArtistSeparationTime", "x"},
        {"LinkSeparationTime", "1e12"},
        {"EstimatedSongDuration", "200.5"},
        {"EstimatedLinkDuration", ""},
        {"WebDatabase.SearchURL", "http://charts.test/searchsec.php"},
        {"Tools.DBCopyResetType", " 1 "},
    };
    for (const Case& c : cases)
        SetSetting(path, c.key, c.stored);
    clsSVDatabase db;
    ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
    EXPECT_EQ(db.UseSmartEdit, 2);
    EXPECT_EQ(db.DBOnlyAllowHardDiskItems, 0);
    EXPECT_EQ(db.LinksUseFollowSongType, 0);
    EXPECT_EQ(db.ItemsClearAfterNew, 3);
    EXPECT_EQ(db.DeckViewersDisplayTypes, 32767);
    EXPECT_EQ(db.SongSeparationTime, 2);
    EXPECT_EQ(db.ArtistSeparationTime, 0);
    EXPECT_EQ(db.LinkSeparationTime, 2147483647);
    EXPECT_FLOAT_EQ(db.EstimatedSongDuration, 200.5f);
    EXPECT_FLOAT_EQ(db.EstimatedLinkDuration, 0);
    EXPECT_EQ(db.WebDatabaseSearchURL, "http://charts.test/searchsec.php");
    EXPECT_EQ(db.ToolsDBCopyResetType, 1);
}

TEST_F(SettingsTest, CopyOptionThatIsNotANumberEndsTheOpen)
{
    const QString path = MakeStation(3.21f);
    SetSetting(path, "Tools.DBCopyResetStyles", "yes");
    clsSVDatabase db;
    EXPECT_EQ(ErrorOf([&] { db.OpenSVDatabase(path, false); }), vbrt::errTypeMismatch);
    EXPECT_TRUE(db.Filename.isEmpty());
}

TEST_F(SettingsTest, CharacteristicNamesAreLoadedOnlyWithInformation)
{
    const QString path = MakeStation(3.21f);
    SetSetting(path, "Characteristics.2.Description", "  Tempo  ");
    SetSetting(path, "Characteristics.2.Type.4", " Fast ");
    SetSetting(path, "Characteristics.5.Type.6", "Last");
    CharacteristicNames()[1][1] = "stale";
    {
        clsSVDatabase second;
        ASSERT_EQ(second.OpenSVDatabase(path, false), 0);
        EXPECT_EQ(CharacteristicNames()[1][1], "stale") << "a second object leaves the table alone";
    }
    clsSVDatabase db;
    ASSERT_EQ(db.OpenSVDatabase(path, true), 0);
    const CharacteristicNameTable& names = CharacteristicNames();
    EXPECT_EQ(names[2][0], "Tempo");
    EXPECT_EQ(names[2][4], " Fast ");
    EXPECT_EQ(names[5][6], "Last");
    EXPECT_EQ(names[1][1], "");
    EXPECT_EQ(names[1][0], "");
}

TEST_F(SettingsTest, StampEmptiedByHandIsWrittenAgainAtTheNextOpen)
{
    const QString path = MakeStation(3.21f);
    SetSetting(path, "Songs.LastUpdated", "01/02/2020 10:11:12");
    SetSetting(path, "Links.LastUpdated", "");
    clsSVDatabase db;
    ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
    EXPECT_EQ(DAO_DatabaseFunctions::GetDatabaseSetting(db.tbSVSettings, "Songs.LastUpdated", QString()).toString(),
              "01/02/2020 10:11:12");
    const QString links =
        DAO_DatabaseFunctions::GetDatabaseSetting(db.tbSVSettings, "Links.LastUpdated", QString()).toString();
    const std::optional<QDateTime> when = clsSVDatabase::ReadStampText(links);
    ASSERT_TRUE(when.has_value()) << links.toStdString();
    EXPECT_LE(std::llabs(when->secsTo(QDateTime::currentDateTime())), 5);
}

} // namespace
