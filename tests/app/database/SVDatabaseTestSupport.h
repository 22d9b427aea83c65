#pragma once
// A station database made for the open database's tests, and an open database object whose
// fix-up services record what was called.

#include "DatabaseTestSupport.h"

#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"

#include <QStringList>

#include <memory>

namespace svtest {

// Records the calls of the fix-ups that other areas provide.
class RecordingFixups : public iSVDatabaseFixups {
public:
    QStringList calls;
    bool MoveOldLogFiles(clsSVDatabase&) override
    {
        calls << "MoveOldLogFiles";
        return true;
    }
    void RebuildLinkDecks(clsSVDatabase&, bool& silent) override
    {
        calls << QString("RebuildLinkDecks %1").arg(silent);
    }
    void RebuildSongDecks(clsSVDatabase&, bool& silent) override
    {
        calls << QString("RebuildSongDecks %1").arg(silent);
    }
};

// The GUID pass, reachable from the tests.
class TestableDatabase : public clsSVDatabase {
public:
    using clsSVDatabase::ValidateGuids;
};

// A complete station database of the given version (0: none stored) and title.
inline QString MakeStation(float version, const QString& title = "Test FM", const QString& name = "station.mdb")
{
    QString path = testsupport::TestPath(name);
    QString t = title;
    EXPECT_EQ(DAO_DatabaseFunctions::ValidateDatabase(path, edbtSonavelv3, true, t), 0);
    clsSVDatabase structure;
    EXPECT_EQ(structure.ValidateSVDatabase(path), 0);
    jet::DatabasePtr db = jet::OpenDatabase(path);
    db->Execute("UPDATE Description SET Description = ?", {title.isEmpty() ? QVariant() : QVariant(title)});
    if (version > 0)
        db->Execute("UPDATE Description SET Version = ?", {double(version)});
    db->Close();
    return path;
}

// Opens the station file as the program's database (`loadInformation` as OpenSVDatabase takes it).
inline void OpenProgramDatabase(const QString& path, bool loadInformation)
{
    auto database = std::make_unique<clsSVDatabase>();
    ASSERT_EQ(database->OpenSVDatabase(path, loadInformation), 0);
    SetProgramDatabase(std::move(database));
}

// Runs SQL on a closed station file.
inline void Exec(const QString& path, const QString& sql, const QVariantList& values = {})
{
    jet::DatabasePtr db = jet::OpenDatabase(path);
    db->Execute(sql, values);
    db->Close();
}

inline void DropTable(const QString& path, const QString& table)
{
    jet::DatabasePtr db = jet::OpenDatabase(path);
    db->DeleteTable(table);
    db->Close();
}

inline QVariant Scalar(const QString& path, const QString& sql, const QVariantList& values = {})
{
    jet::DatabasePtr db = jet::OpenDatabase(path);
    jet::RecordsetPtr rs = db->OpenSnapshot(sql, values);
    QVariant v = rs->IsEOF() ? QVariant() : rs->Value(0);
    rs->Close();
    db->Close();
    return v;
}

inline void SetSetting(const QString& path, const QString& key, const QString& value)
{
    Exec(path, "INSERT INTO Settings (Item, Value) VALUES (?, ?)", {key, value});
}

// A fixture whose boxes are answered and whose fix-up services record their calls.
class StationTest : public dbtest::AnsweredTest {
protected:
    void SetUp() override
    {
        dbtest::AnsweredTest::SetUp();
        fixups = std::make_shared<RecordingFixups>();
        clsSVDatabase::SetFixupServices(fixups);
    }
    std::shared_ptr<RecordingFixups> fixups;
};

} // namespace svtest
