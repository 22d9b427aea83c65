#include "app/database/DAO_DatabaseFunctionsSettings.h"

#include "DatabaseTestSupport.h"

#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"

#include <gtest/gtest.h>

using namespace dbtest;
using DAO_DatabaseFunctions::GetDatabaseSetting;
using DAO_DatabaseFunctions::SaveDatabaseSetting;

namespace {

class Settings : public AnsweredTest {
protected:
    void SetUp() override
    {
        AnsweredTest::SetUp();
        db = jet::OpenDatabase(NewDatabase());
        ASSERT_EQ(DAO_DatabaseFunctions::ValidateSettingsTable(*db), 0);
        cursor = db->OpenTable("Settings");
    }
    void TearDown() override
    {
        cursor.reset();
        db->Close();
        AnsweredTest::TearDown();
    }
    qint64 rows() { return db->OpenTable("Settings")->RecordCount(); }
    // The stored value of the row whose Item is exactly the key, read outside the functions.
    QVariant stored(const QString& key)
    {
        auto rs = db->OpenSnapshot("SELECT Value FROM Settings WHERE Item = ?1", {key});
        if (rs->IsEOF())
            return QVariant(QStringLiteral("<no row>"));
        return rs->Value(0);
    }

    jet::DatabasePtr db;
    jet::RecordsetPtr cursor;
};

} // namespace

TEST_F(Settings, ValuesComeBackAsSaved)
{
    const QString longText = QString("0123456789").repeated(20000);
    struct Case {
        const char* name;
        QVariant value;
        QVariant defaultValue;
        QVariant readBack;
    };
    const QList<Case> cases = {
        {"text", "A,B,C", "", "A,B,C"},
        {"empty text against another default", "", "x", ""},
        {"Null against a text default", QVariant(), "", QVariant()},
        {"a long value", longText, "", longText},
        {"a 32-bit number", 180, 0, "180"},
        {"a fraction", 0.25, 0, "0.25"},
        {"a negative number", -5, 0, "-5"},
        {"a flag", true, false, "True"},
        {"a date and time", QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)), 0, "29/02/2024 13:05:09"},
        {"a date", QDate(2024, 2, 29), 0, "29/02/2024"},
        {"text with quotes and brackets", "say \"hi\" ['x']", "", "say \"hi\" ['x']"},
    };
    for (const Case& c : cases) {
        const QString key = QString("Test.%1").arg(&c - cases.data());
        EXPECT_EQ(SaveDatabaseSetting(cursor, key, c.value, c.defaultValue, false), 0) << c.name;
        const QVariant read = GetDatabaseSetting(cursor, key, "default");
        EXPECT_EQ(read.isValid(), c.readBack.isValid()) << c.name;
        EXPECT_EQ(read.toString(), c.readBack.toString()) << c.name;
    }
    EXPECT_EQ(rows(), cases.size());
    // Saving again over an existing row edits it.
    EXPECT_EQ(SaveDatabaseSetting(cursor, "Test.0", "D", "", false), 0);
    EXPECT_EQ(GetDatabaseSetting(cursor, "Test.0", "").toString(), "D");
    EXPECT_EQ(rows(), cases.size());
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(Settings, DefaultsAreNotStored)
{
    // A read of a name without a row gives the default and adds nothing.
    EXPECT_EQ(GetDatabaseSetting(cursor, "ArtistSeparationTime", 180).toInt(), 180);
    EXPECT_EQ(rows(), 0);

    struct Case {
        const char* name;
        QVariant stored;
        QVariant value;
        QVariant defaultValue;
        bool deleted;
    };
    const QList<Case> cases = {
        {"16-bit default, 32-bit value", 200, qint32(180), qint16(180), true},
        {"64-bit and double", 1, qint64(3), 3.0, true},
        {"a number as text", 1, "180", 180, true},
        {"text exactly", "x", "Abc", "Abc", true},
        {"text differing in case", "x", "abc", "Abc", false},
        {"empty text", "x", "", "", true},
        {"Null against Null", "x", QVariant(), QVariant(), true},
        {"Null against empty text", "x", QVariant(), "", false},
        {"a flag against -1", "x", true, -1, true},
        {"text that is not the number", "x", "180 minutes", 180, false},
    };
    for (const Case& c : cases) {
        const QString key = QString("Default.%1").arg(&c - cases.data());
        ASSERT_EQ(SaveDatabaseSetting(cursor, key, c.stored, QVariant(), false), 0) << c.name;
        EXPECT_EQ(SaveDatabaseSetting(cursor, key, c.value, c.defaultValue, false), 0) << c.name;
        EXPECT_EQ(stored(key) == QVariant("<no row>"), c.deleted) << c.name;
    }
    // Saving the default again when there is no row changes nothing.
    const qint64 before = rows();
    EXPECT_EQ(SaveDatabaseSetting(cursor, "Default.0", 180, 180, false), 0);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(Settings, KeysAreCutToTheFieldAndFoundWithoutRegardToCase)
{
    const QString longKey = QString("K").repeated(240) + QString("0123456789ABCDEFGHIJ").repeated(3);
    ASSERT_EQ(longKey.size(), 300);
    EXPECT_EQ(SaveDatabaseSetting(cursor, longKey, "long", "", false), 0);
    EXPECT_EQ(stored(longKey.left(250)).toString(), "long");
    EXPECT_EQ(GetDatabaseSetting(cursor, longKey, "").toString(), "long");
    EXPECT_EQ(GetDatabaseSetting(cursor, longKey.left(250), "").toString(), "long");
    // Another key sharing the first 250 characters names the same row.
    EXPECT_EQ(SaveDatabaseSetting(cursor, longKey.left(250) + "zzz", "other", "", false), 0);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(GetDatabaseSetting(cursor, longKey, "").toString(), "other");

    EXPECT_EQ(SaveDatabaseSetting(cursor, "Schedule.SongPassOrder", "1,2", "", false), 0);
    EXPECT_EQ(GetDatabaseSetting(cursor, "SCHEDULE.songpassorder", "").toString(), "1,2");
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(Settings, MissingCursorOrNameDoesNothing)
{
    EXPECT_FALSE(GetDatabaseSetting(jet::RecordsetPtr(), "A", "d").isValid());
    EXPECT_FALSE(GetDatabaseSetting(cursor, "", "d").isValid());
    EXPECT_EQ(SaveDatabaseSetting(jet::RecordsetPtr(), "A", "v", "", false), 0);
    EXPECT_EQ(SaveDatabaseSetting(cursor, "", "v", "", false), 0);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(Settings, OtherCursorsAreSearchedByValue)
{
    ASSERT_EQ(SaveDatabaseSetting(cursor, "Plain", "1", "", false), 0);
    ASSERT_EQ(SaveDatabaseSetting(cursor, "Quote\"d' OR ''='", "2", "", false), 0);
    // A snapshot: read by searching for the trimmed key; never written.
    auto snapshot = db->OpenSnapshot("SELECT Item, Value FROM Settings ORDER BY Item");
    EXPECT_EQ(GetDatabaseSetting(snapshot, "  Plain  ", "d").toString(), "1");
    EXPECT_EQ(GetDatabaseSetting(snapshot, "Quote\"d' OR ''='", "d").toString(), "2");
    EXPECT_EQ(GetDatabaseSetting(snapshot, "' OR ''='", "d").toString(), "d");
    EXPECT_EQ(SaveDatabaseSetting(snapshot, "Plain", "9", "", false), 0);
    EXPECT_EQ(stored("Plain").toString(), "1");
    // A dynaset can be written.
    auto dynaset = db->OpenDynaset("Settings");
    EXPECT_EQ(SaveDatabaseSetting(dynaset, "Plain", "3", "", false), 0);
    EXPECT_EQ(SaveDatabaseSetting(dynaset, "New", "4", "", false), 0);
    EXPECT_EQ(stored("Plain").toString(), "3");
    EXPECT_EQ(stored("New").toString(), "4");
    EXPECT_EQ(SaveDatabaseSetting(dynaset, "New", "", "", false), 0);
    EXPECT_EQ(stored("New").toString(), "<no row>");
    // An empty snapshot holds no row.
    auto none = db->OpenSnapshot("SELECT Item, Value FROM Settings WHERE 0");
    EXPECT_EQ(GetDatabaseSetting(none, "Plain", "d").toString(), "d");
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(Settings, TableIndexNamedAfterTheTableIsUsed)
{
    cursor.reset();
    db->DeleteTable("Settings");
    jet::TableDef def;
    def.Name = "Settings";
    def.Fields = {jet::MakeField("Item", jet::dbText, 250), jet::MakeField("Value", jet::dbMemo)};
    def.Indexes = {jet::MakeIndex("MainSettings", {"Item"}, false, true)};
    db->CreateTable(def);
    cursor = db->OpenTable("Settings");
    EXPECT_EQ(SaveDatabaseSetting(cursor, "A", "1", "", false), 0);
    EXPECT_EQ(GetDatabaseSetting(cursor, "A", "d").toString(), "1");
    EXPECT_EQ(cursor->CurrentIndex(), "MainSettings");
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(Settings, TableWithoutAnIndexCannotBeWritten)
{
    cursor.reset();
    db->DeleteTable("Settings");
    jet::TableDef def;
    def.Name = "Settings";
    def.Fields = {jet::MakeField("Item", jet::dbText, 250), jet::MakeField("Value", jet::dbMemo)};
    db->CreateTable(def);
    cursor = db->OpenTable("Settings");
    EXPECT_EQ(GetDatabaseSetting(cursor, "A", "d").toString(), "d");
    EXPECT_EQ(SaveDatabaseSetting(cursor, "A", "1", "", true), jet::errNotAnIndex);
    EXPECT_EQ(Boxes(), QStringList()); // quiet
    EXPECT_EQ(SaveDatabaseSetting(cursor, "A", "1", "", false), jet::errNotAnIndex);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(IsReport(boxes[0], "locating the database setting : A", jet::errNotAnIndex)) << boxes[0].toStdString();
    EXPECT_EQ(rows(), 0);
}

TEST_F(Settings, FailedWriteIsReportedAndLeavesTheCursorUsable)
{
    EXPECT_EQ(SaveDatabaseSetting(cursor, "Blob", QByteArray("\x01\x02", 2), "", false), jet::errConversion);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(IsReport(boxes[0], "setting the value for a setting : Blob", jet::errConversion))
        << boxes[0].toStdString();
    EXPECT_EQ(cursor->GetEditMode(), jet::EditMode::None);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(SaveDatabaseSetting(cursor, "Blob", "fine", "", false), 0);
    EXPECT_EQ(GetDatabaseSetting(cursor, "Blob", "").toString(), "fine");
}

TEST_F(Settings, StructureIsCompletedAndKeepsRows)
{
    cursor.reset();
    db->DeleteTable("Settings");
    jet::TableDef def;
    def.Name = "Settings";
    def.Fields = {jet::MakeField("Item", jet::dbText, 100)};
    db->CreateTable(def);
    {
        auto rs = db->OpenTable("Settings");
        rs->AddNew();
        rs->SetValue("Item", "Kept");
        rs->Update();
    }
    EXPECT_EQ(DAO_DatabaseFunctions::ValidateSettingsTable(*db), 0);
    EXPECT_EQ(Boxes(), QStringList());
    const jet::TableDef after = db->GetTableDef("Settings");
    ASSERT_EQ(after.Fields.size(), 2);
    EXPECT_EQ(after.Fields[0].Size, 100); // an existing field is never changed
    EXPECT_EQ(after.Fields[1].Name, "Value");
    EXPECT_EQ(after.Fields[1].Type, jet::dbMemo);
    EXPECT_TRUE(after.Fields[1].AllowZeroLength);
    ASSERT_EQ(after.Indexes.size(), 1);
    EXPECT_FALSE(after.Indexes[0].Primary);
    EXPECT_TRUE(after.Indexes[0].Unique);
    // The key is cut to the width the field really has.
    cursor = db->OpenTable("Settings");
    EXPECT_EQ(SaveDatabaseSetting(cursor, QString("Q").repeated(150), "v", "", false), 0);
    EXPECT_EQ(stored(QString("Q").repeated(100)).toString(), "v");
    EXPECT_EQ(GetDatabaseSetting(cursor, "Kept", "d"), QVariant());
}

TEST_F(Settings, RepeatedKeysRefuseTheIndexWithItsQuotedName)
{
    cursor.reset();
    db->DeleteTable("Settings");
    jet::TableDef def;
    def.Name = "Settings";
    def.Fields = {jet::MakeField("Item", jet::dbText, 250), jet::MakeField("Value", jet::dbMemo)};
    db->CreateTable(def);
    for (int i = 0; i < 2; ++i) {
        auto rs = db->OpenTable("Settings");
        rs->AddNew();
        rs->SetValue("Item", "Twice");
        rs->Update();
    }
    EXPECT_EQ(DAO_DatabaseFunctions::ValidateSettingsTable(*db), 0);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(IsReport(boxes[0], "adding the index 'Main' to the Settings table", jet::errDuplicateValue))
        << boxes[0].toStdString();
}
