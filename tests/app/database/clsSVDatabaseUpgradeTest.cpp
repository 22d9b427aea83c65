// The upgrade of a version-2 station: a version-2 structure built in the engine's own format, and
// real Jet files (the public samples, whole and damaged) as version-2 files that cannot be read.

#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"

#include "tests/app/database/DatabaseTestSupport.h"

#include <QDir>
#include <QFile>

namespace {

using dbtest::ReadAll;
using dbtest::WriteAll;
using testsupport::TestPath;

// The tests compare this text whole with what Boxes() returns, so a change to its wording or line
// breaks has to match the message the upgrade shows.
const QString kInfoBox = QStringLiteral(
    "Upgrading an Sonavel v2 database can take several minutes - particularly with databases that contain a lot of "
    "songs, or have a lot of scheduling histories.\n\nDuring this time, Sonavel may appear to have completely "
    "stopped, but this is completely normal");

// The list is copied into the definition first, so switching on AllowZeroLength for the text
// fields leaves the caller's list alone. The index is always named Main, which is the name rowsOf
// asks for.
void makeTable(jet::Database& db, const QString& name, const QVector<jet::Field>& fields,
               const QStringList& mainKey = {})
{
    jet::TableDef def;
    def.Name = name;
    def.Fields = fields;
    for (jet::Field& f : def.Fields)
        f.AllowZeroLength = f.isText();
    // With an empty key the table gets no index, and rowsOf then reads it without choosing one.
    if (!mainKey.isEmpty())
        def.Indexes = {jet::MakeIndex("Main", mainKey, true, true)};
    db.CreateTable(def);
}

// Adds rows of named values.
void addRows(jet::Database& db, const QString& table, const QList<QVariantMap>& rows)
{
    // Columns that a row does not name are never set. Song 2 relies on this: its
    // SeparationOverride has no value at all, which differs from 0.
    auto rs = db.OpenTable(table);
    for (const QVariantMap& row : rows) {
        rs->AddNew();
        for (auto it = row.begin(); it != row.end(); ++it)
            rs->SetValue(it.key(), it.value());
        rs->Update();
    }
}

// The rows of a table in its Main order, each as its named values.
QList<QVariantMap> rowsOf(jet::Database& db, const QString& table)
{
    QList<QVariantMap> rows;
    auto rs = db.OpenTable(table);
    // The tests pick rows by position, as in songs[0], so the order has to be fixed by the index.
    // SetIndex is skipped for a table without indexes; one that has indexes must have one named
    // Main.
    if (db.GetTableDef(table).Indexes.size() > 0)
        rs->SetIndex(QStringLiteral("Main"));
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        QVariantMap row;
        for (int f = 0; f < rs->FieldCount(); ++f)
            row.insert(rs->Fields()[f].Name, rs->Value(f));
        rows << row;
    }
    return rows;
}

QVariant settingOf(jet::Database& db, const QString& item)
{
    auto rs = db.OpenTable(QStringLiteral("Settings"));
    rs->SetIndex(QStringLiteral("Main"));
    return DAO_DatabaseFunctions::GetDatabaseSetting(rs, item, QStringLiteral("<none>"));
}

// The database file and the content folder beside it, which share a name: gold.mdb goes with gold.
struct V2Station {
    QString path;
    QString folder;
};

// A version-2 station in the engine's own format: the Description row of kind 1 and the tables
// with their version-2 names; `settings` go into its Settings table.
V2Station makeV2Station(const QList<QPair<QString, QString>>& settings,
                        const QString& name = QStringLiteral("gold.mdb"))
{
    V2Station station;
    station.path = TestPath(name);
    // Dropping four characters removes ".mdb", so a name passed in needs an extension of three
    // letters.
    station.folder = station.path.chopped(4);
    QString title = QStringLiteral("Gold FM");
    // This comes first because the next line opens the file at that path. EXPECT is used here
    // since the ASSERT macros of GoogleTest cannot be used in a function that returns a value.
    EXPECT_EQ(DAO_DatabaseFunctions::ValidateDatabase(station.path, edbtSonavel, true, title), 0);
    jet::DatabasePtr db = jet::OpenDatabase(station.path);
    EXPECT_EQ(DAO_DatabaseFunctions::ValidateSettingsTable(*db), 0);
    {
        // The inner block ends the life of the recordset before the tables are created and the
        // database is closed.
        auto rs = db->OpenTable(QStringLiteral("Settings"));
        for (const auto& [item, value] : settings) {
            rs->AddNew();
            rs->SetValue(QStringLiteral("Item"), item);
            rs->SetValue(QStringLiteral("Value"), value);
            rs->Update();
        }
    }
    using jet::MakeField;
    makeTable(*db, "Songs",
              {MakeField("SongNumber", jet::dbLong), MakeField("ItemNumber", jet::dbLong),
               MakeField("TrackNumber", jet::dbInteger), MakeField("SongTitleNumber", jet::dbLong),
               MakeField("SongType", jet::dbInteger), MakeField("SongNotes", jet::dbMemo),
               MakeField("SVParam1", jet::dbInteger), MakeField("SVParam5", jet::dbInteger),
               MakeField("SeparationOverride", jet::dbLong), MakeField("Category", jet::dbInteger),
               MakeField("Obsolete", jet::dbText, 20)},
              {"SongNumber"});
    // Song 1 fills every column, so each rename can be checked by its value. Its SongNumber 1 and
    // ItemNumber 501 differ on purpose, because ItemNumber means something else after the upgrade.
    // Song 2 leaves out the override to show that no value stays no value.
    addRows(*db, "Songs",
            {{{"SongNumber", 1},
              {"ItemNumber", 501},
              {"TrackNumber", 3},
              {"SongTitleNumber", 7},
              {"SongType", 2},
              {"SongNotes", "Big hit"},
              {"SVParam1", 4},
              {"SVParam5", 9},
              {"SeparationOverride", 5},
              {"Category", 1},
              {"Obsolete", "dropped"}},
             {{"SongNumber", 2}, {"ItemNumber", 502}, {"Category", 2}}});
    makeTable(*db, "Jingles",
              {MakeField("JingleNumber", jet::dbLong), MakeField("ItemNumber", jet::dbLong),
               MakeField("JingleTitle", jet::dbText, 50), MakeField("JingleType", jet::dbInteger),
               MakeField("JingleNotes", jet::dbMemo), MakeField("SVParam2", jet::dbInteger)},
              {"JingleNumber"});
    addRows(*db, "Jingles",
            {{{"JingleNumber", 11},
              {"ItemNumber", 900},
              {"JingleTitle", "Station ID"},
              {"JingleType", 3},
              {"JingleNotes", "Use at the top of the hour"},
              {"SVParam2", 6}}});
    makeTable(*db, "Artists",
              {MakeField("ArtistNumber", jet::dbLong), MakeField("ArtistName", jet::dbText, 50),
               MakeField("SeparationOverride", jet::dbLong)},
              {"ArtistNumber"});
    // Three cases for the override, which the upgrade multiplies by 60: 30 becomes 1800, none
    // stays none, and 40000000 would give 2400000000, above the 2147483647 that a dbLong can hold.
    addRows(*db, "Artists",
            {{{"ArtistNumber", 1}, {"ArtistName", "Abba"}, {"SeparationOverride", 30}},
             {{"ArtistNumber", 2}, {"ArtistName", "Blur"}},
             {{"ArtistNumber", 3}, {"ArtistName", "Cher"}, {"SeparationOverride", 40000000}}});
    makeTable(*db, "SongTitles", {MakeField("SongTitleNumber", jet::dbLong), MakeField("SongTitle", jet::dbText, 50)},
              {"SongTitleNumber"});
    addRows(*db, "SongTitles", {{{"SongTitleNumber", 7}, {"SongTitle", "Waterloo"}}});
    makeTable(*db, "RunningOrderAssignments",
              {MakeField("Reference", jet::dbText, 20), MakeField("Assignments", jet::dbMemo)}, {"Reference"});
    addRows(*db, "RunningOrderAssignments", {{{"Reference", "A"}, {"Assignments", "1,2,3"}}});
    // Closed before the station is handed back, because the tests go on to read the file's bytes,
    // open it again or upgrade it.
    db->Close();

    // A file one level down in the content folder, so the test can tell that the upgrade copies
    // subfolders with their contents.
    WriteAll(station.folder + QStringLiteral("/LOGS/240101.LOG"), QByteArray(256, 'x'));
    return station;
}

// The list mixes the ways a setting can go: renamed, kept because its new name is taken, kept as
// it is, removed, or removed after its value has gone into the playout system's LogSettings.
const QList<QPair<QString, QString>> kV2Settings{
    {"SongPassOrder", "1,2,3"},
    {"ScheduleMask", "v2 mask"},
    {"Schedule.DefaultHourMask", "already there"}, // the rename cannot take this name
    {"DefaultShowFormat", "4"},
    {"StationIDCode", "GOLD"},
    {"Mazzle26Database", "C:\\Belvora\\Station.mdb"},
    {"AllowAnySongToBeDropped", "0"},
    {"AutoPurgeMazzle", "1"},
    {"NumberDaysCanRemainInLog", "9"},
    {"MazzleDatabase", "old"},
    {"PlayoutSystems", "x"},
    {"JinglesLastUpdated", "y"},
};

// GoogleTest builds a new fixture for each test, so no test sees the database object of another.
// Boxes() returns the messages shown since it was last called, which is why a later call in the
// same test does not list the earlier ones again.
class Upgrade : public dbtest::AnsweredTest {
protected:
    clsSVDatabase database;
};

TEST_F(Upgrade, AVersion2StationBecomesAVersion3DatabaseBesideIt)
{
    const V2Station v2 = makeV2Station(kV2Settings);
    // Taken before the upgrade, so that the later comparisons show any write to the source file.
    const QByteArray v2Bytes = ReadAll(v2.path);

    const QString result = database.UpgradeSonavelv2Database(v2.path);
    // The new name is the old one without its extension plus "v3.MDB", so gold.mdb gives
    // goldv3.MDB. The test stops here on a mismatch, as everything below opens this path.
    ASSERT_EQ(result, TestPath("goldv3.MDB"));
    EXPECT_EQ(Boxes(), QStringList{kInfoBox});
    EXPECT_EQ(ReadAll(v2.path), v2Bytes) << "the version-2 file is only read";

    DAO_DatabaseFunctions::DatabaseInformation info;
    ASSERT_EQ(DAO_DatabaseFunctions::GetDatabaseInformation(result, info, false), 0);
    EXPECT_EQ(info.DBType, edbtSonavelv3);
    EXPECT_EQ(info.Description, QStringLiteral("Gold FM"));
    // The upgrade itself ends at 3.11; the step to 3.21 happens when OpenSVDatabase opens the file
    // at the end of this test.
    EXPECT_FLOAT_EQ(info.Version, 3.11f);

    jet::DatabasePtr db = jet::OpenDatabase(result);
    const QList<QVariantMap> songs = rowsOf(*db, "Songs");
    ASSERT_EQ(songs.size(), 2);
    const QVariantMap& hit = songs[0];
    // ItemNumber now holds the old SongNumber, while the old ItemNumber, 501, has moved to
    // MediaItemNumber. Both names exist in version 2, so a mix-up in the renames would show here
    // as swapped values.
    EXPECT_EQ(hit["ItemNumber"].toInt(), 1);
    EXPECT_EQ(hit["MediaItemNumber"].toInt(), 501);
    EXPECT_EQ(hit["MediaTrackNumber"].toInt(), 3);
    EXPECT_EQ(hit["TitleNumber"].toInt(), 7);
    EXPECT_EQ(hit["Type"].toInt(), 2);
    EXPECT_EQ(hit["Notes"].toString(), QStringLiteral("Big hit"));
    EXPECT_EQ(hit["Characteristic1"].toInt(), 4);
    EXPECT_EQ(hit["Characteristic5"].toInt(), 9);
    EXPECT_EQ(hit["Category"].toInt(), 1);
    // The stored 5 is multiplied by 60, giving 300.
    EXPECT_EQ(hit["SeparationOverride"].toInt(), 300) << "seconds become minutes";
    // isValid() is needed here, because toInt() would turn a missing value into 0 and hide the
    // difference.
    EXPECT_FALSE(songs[1]["SeparationOverride"].isValid()) << "no override stays none";

    // The Jingles table arrives as Links, and its JingleNumber 11 becomes the ItemNumber in the
    // same way as for songs.
    const QList<QVariantMap> links = rowsOf(*db, "Links");
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0]["ItemNumber"].toInt(), 11);
    EXPECT_EQ(links[0]["MediaItemNumber"].toInt(), 900);
    EXPECT_EQ(links[0]["ItemTitle"].toString(), QStringLiteral("Station ID"));
    EXPECT_EQ(links[0]["Type"].toInt(), 3);
    EXPECT_EQ(links[0]["LinkNotes"].toString(), QStringLiteral("Use at the top of the hour"));
    EXPECT_EQ(links[0]["Characteristic2"].toInt(), 6);

    const QList<QVariantMap> artists = rowsOf(*db, "Artists");
    ASSERT_EQ(artists.size(), 3);
    EXPECT_EQ(artists[0]["SeparationOverride"].toInt(), 1800);
    EXPECT_FALSE(artists[1]["SeparationOverride"].isValid());
    // 40000000 times 60 does not fit the column, so the row keeps its old number while artist 1 is
    // still converted.
    EXPECT_EQ(artists[2]["SeparationOverride"].toInt(), 40000000) << "a value that cannot take the change keeps it";

    const QList<QVariantMap> titles = rowsOf(*db, "SongTitles");
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0]["TitleNumber"].toInt(), 7);
    EXPECT_EQ(titles[0]["ItemTitle"].toString(), QStringLiteral("Waterloo"));

    const QList<QVariantMap> assignments = rowsOf(*db, "ClockAssignments");
    ASSERT_EQ(assignments.size(), 1);
    EXPECT_EQ(assignments[0]["Assignments1"].toString(), QStringLiteral("1,2,3"));

    // Settings: renamed with their values; a rename onto a name in use keeps the old name; the
    // version-2 playout settings are gone; the others stay.
    EXPECT_EQ(settingOf(*db, "Schedule.SongPassOrder").toString(), QStringLiteral("1,2,3"));
    // The old name must be gone as well, otherwise the setting would have been copied and not
    // renamed.
    EXPECT_EQ(settingOf(*db, "SongPassOrder").toString(), QStringLiteral("<none>"));
    EXPECT_EQ(settingOf(*db, "Schedule.DefaultShowRules").toString(), QStringLiteral("4"));
    // ScheduleMask would become Schedule.DefaultHourMask, but the station already has a setting of
    // that name. Both rows stay, each with its own value.
    EXPECT_EQ(settingOf(*db, "ScheduleMask").toString(), QStringLiteral("v2 mask"));
    EXPECT_EQ(settingOf(*db, "Schedule.DefaultHourMask").toString(), QStringLiteral("already there"));
    EXPECT_EQ(settingOf(*db, "StationIDCode").toString(), QStringLiteral("GOLD"));
    for (const char* gone : {"Mazzle26Database", "AllowAnySongToBeDropped", "AutoPurgeMazzle",
                             "NumberDaysCanRemainInLog", "MazzleDatabase", "PlayoutSystems", "JinglesLastUpdated"})
        EXPECT_EQ(settingOf(*db, gone).toString(), QStringLiteral("<none>")) << gone;

    // The playout system that shared the station database, with the fade default of "1".
    const QList<QVariantMap> systems = rowsOf(*db, "PlayoutSystems");
    // One system is made because Mazzle26Database holds a path; the next test covers an empty and
    // a missing one.
    ASSERT_EQ(systems.size(), 1);
    EXPECT_EQ(systems[0]["PlayoutSystem"].toString(), QStringLiteral("Belvorav2"));
    // The values come from the version-2 settings under new names: AutoPurgeMazzle gives
    // AutoPurgePlayoutLogs and NumberDaysCanRemainInLog gives PurgePlayoutLogsDays. The station
    // has no setting for fading, so that one shows its default. The text is compared exactly,
    // including the space after the last pair.
    EXPECT_EQ(systems[0]["LogSettings"].toString(),
              QStringLiteral("Database=\"C:\\Belvora\\Station.mdb\" AllowAnySongToBeDropped=\"0\" "
                             "AllowAnySongToBeFaded=\"1\" AutoPurgePlayoutLogs=\"1\" PurgePlayoutLogsDays=\"9\" "));
    EXPECT_EQ(systems[0]["AudioAdvancedSettings"].toString(),
              QStringLiteral("SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1 LinkOtherInfo=2"));
    // toString() gives an empty string for a null value too, so these columns may be either null
    // or empty.
    for (const char* empty : {"LogAdvancedSettings", "PlayLogSettings", "PlayLogAdvancedSettings", "AudioSettings"})
        EXPECT_EQ(systems[0][empty].toString(), QString()) << empty;
    db->Close();

    // The content folder comes along.
    EXPECT_EQ(ReadAll(TestPath("goldv3/LOGS/240101.LOG")), QByteArray(256, 'x'));
    EXPECT_EQ(ReadAll(v2.folder + "/LOGS/240101.LOG"), QByteArray(256, 'x'));

    // A second upgrade is refused and changes neither file.
    const QByteArray v3Bytes = ReadAll(result);
    EXPECT_EQ(database.UpgradeSonavelv2Database(v2.path), QString());
    // The information box appears on the refused attempt too, ahead of the refusal, so two
    // messages are expected.
    EXPECT_EQ(Boxes(), (QStringList{kInfoBox, QStringLiteral("The v3 database goldv3.MDB already exists, so the "
                                                             "version 2 database has already been upgraded")}));
    EXPECT_EQ(ReadAll(result), v3Bytes);
    EXPECT_EQ(ReadAll(v2.path), v2Bytes);

    // The new database opens for work; its first open brings it to the current format.
    clsSVDatabase opened;
    ASSERT_EQ(opened.OpenSVDatabase(result, true), 0);
    EXPECT_FLOAT_EQ(opened.DatabaseInformation().Version, 3.21f);
    opened.CloseSVDatabase();
}

TEST_F(Upgrade, WithoutTheSharedStationDatabaseNoPlayoutSystemIsMade)
{
    // "<missing>" is only a marker for this loop: in that pass the setting is not written at all,
    // while the other pass stores an empty value.
    for (const QString& value : {QStringLiteral(""), QStringLiteral("<missing>")}) {
        SCOPED_TRACE(value.toStdString());
        QList<QPair<QString, QString>> settings{{"AllowAnySongToBeDropped", "0"}, {"AutoPurgeMazzle", "0"}};
        if (value != QStringLiteral("<missing>"))
            settings.append({"Mazzle26Database", value});
        // Each pass needs its own file name, because an upgrade is refused once its v3 database
        // exists.
        const QString name = value.isEmpty() ? QStringLiteral("empty.mdb") : QStringLiteral("missing.mdb");
        const V2Station v2 = makeV2Station(settings, name);
        // makeV2Station has written a log file there, so the folder is removed to get a station
        // without content.
        QDir(v2.folder).removeRecursively();

        const QString result = database.UpgradeSonavelv2Database(v2.path);
        ASSERT_FALSE(result.isEmpty());
        jet::DatabasePtr db = jet::OpenDatabase(result);
        EXPECT_EQ(dbtest::RowCount(*db, "PlayoutSystems"), 0);
        // The old playout settings are removed even though no playout system takes over their
        // values.
        EXPECT_EQ(settingOf(*db, "AllowAnySongToBeDropped").toString(), QStringLiteral("<none>"));
        EXPECT_EQ(settingOf(*db, "AutoPurgeMazzle").toString(), QStringLiteral("<none>"));
        EXPECT_EQ(settingOf(*db, "Mazzle26Database").toString(), QStringLiteral("<none>"));
        db->Close();
        EXPECT_FALSE(QFileInfo::exists(result.chopped(4))) << "no content folder without one to copy";
    }
}

TEST_F(Upgrade, AFailedUpgradeIsReportedAndLeavesNothingSoItCanBeTriedAgain)
{
    const V2Station v2 = makeV2Station(kV2Settings);
    // A clock assignment reference longer than the new table takes: that import fails.
    jet::DatabasePtr db = jet::OpenDatabase(v2.path);
    // The reference has 16 characters, which fits the 20 of the version-2 column, so the row can
    // be added here and fails only during the import.
    addRows(*db, "RunningOrderAssignments", {{{"Reference", "ABCDEFGHIJKLMNOP"}}});
    db->Close();

    EXPECT_EQ(database.UpgradeSonavelv2Database(v2.path), QString());
    const QStringList boxes = Boxes();
    // Stops the test if the second message is missing, since the next check reads boxes[1].
    ASSERT_EQ(boxes.size(), 2);
    // Only the start of the report is compared: the step that failed and the path of the version-2
    // file.
    EXPECT_TRUE(boxes[1].startsWith(dbtest::ReportLead("importing the RunningOrderAssignments table\n\n" + v2.path)))
        << boxes[1].toStdString();
    // The expected list has no entry for the gold content folder that makeV2Station wrote, so the
    // folder goldv3 gets a check of its own on the next line.
    EXPECT_EQ(dbtest::FolderEntries(testsupport::TestFolder()), QStringList{"gold.mdb"});
    EXPECT_FALSE(QFileInfo::exists(TestPath("goldv3")));

    db = jet::OpenDatabase(v2.path);
    // Removing the one long row makes the station fit for upgrading again. The retry aims at the
    // same goldv3.MDB, so a file left by the failed attempt would have it refused.
    db->Execute("DELETE FROM RunningOrderAssignments WHERE Reference = 'ABCDEFGHIJKLMNOP'");
    db->Close();
    EXPECT_EQ(database.UpgradeSonavelv2Database(v2.path), TestPath("goldv3.MDB"));
    EXPECT_EQ(Boxes(), QStringList{kInfoBox});
}

TEST_F(Upgrade, AFileThatCannotBeReadAsAVersion2DatabaseWritesNothing)
{
    const QByteArray northwind = ReadAll(kJetFixtures + "/jet4-northwind.mdb");
    // The cuts below take 4096 and 6000 bytes. With a shorter sample, left() would return the
    // whole file and the case would no longer be a damaged one.
    ASSERT_GT(northwind.size(), 8192);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Keeps the first 128 bytes of the real file and overwrites the rest of the 4096 with a fixed
    // pattern, so the start still looks like Jet and each run gets the same bytes. At i = 128 the
    // product is 4736, whose low byte is 0x80.
    QByteArray garbageJet = northwind.left(4096);
    for (int i = 0x80; i < garbageJet.size(); ++i)
        garbageJet[i] = static_cast<char>(i * 37);
    // The cases run from intact Jet files, through cut and scrambled ones, to bytes that are not
    // Jet at all. The explicit length 16 keeps the zero byte that ends the SQLite header text.
    const Case cases[] = {
        {"jet3.mdb", ReadAll(kJetFixtures + "/jet3-sample.mdb")}, // a real Jet file without a Description table
        {"northwind.mdb", northwind},
        {"truncated.mdb", northwind.left(6000)},
        {"scrambled.mdb", garbageJet},
        {"garbage.mdb", QByteArray(5000, '\x5a')},
        {"sqlitehead.mdb", QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x01')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = TestPath(c.name);
        WriteAll(path, c.bytes);
        EXPECT_EQ(database.UpgradeSonavelv2Database(path), QString());
        // Refusing the file must leave it byte for byte as it was, damaged or not.
        EXPECT_EQ(ReadAll(path), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(path.chopped(4) + "v3.MDB"));
        const QStringList boxes = Boxes();
        // The information box plus at least one message about the failure. The number is left open
        // because the cases fail in different ways.
        EXPECT_GE(boxes.size(), 2) << "the reason is shown";
    }
    // The folder is compared once all cases have run, so a leftover from any of them shows as an
    // extra entry. The names are sorted because the comparison of the two lists depends on order.
    QStringList names;
    for (const Case& c : cases)
        names << QString::fromLatin1(c.name);
    names.sort();
    EXPECT_EQ(dbtest::FolderEntries(testsupport::TestFolder()), names);
}

} // namespace
