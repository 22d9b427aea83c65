#pragma once
// What the Belvora v3 adapter's tests share: a scheduler station (LogWriterStation.h), a playout
// data folder with a station database in its SCHEDULE folder (made through the database library
// and completed by the station database check), a generated cart store, a configured adapter, and
// a second reader of the station Log table in Python that reads the rows with its own sqlite3
// module and checks their keys against the hours they belong to.

#include "app/common/ProgramState.h"
#include "app/database/TableDefinition.h"
#include "app/playout/clsBelvorav3.h"
#include "platform/jet/Database.h"
#include "tests/app/playout/CartStoreTestSupport.h"
#include "tests/app/playout/LogWriterStation.h"
#include "tests/app/playout/StationDatabaseSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace bv3test {

// The second reader: every row of Log ordered by QIndex as JSON objects of the columns read here,
// after checking that each row's key lies in its hour at the 30-second step from the hour's first
// key (the key of hour h of day n is (n - 36525) + h / 24). A row off its step is listed under
// "errors".
inline const char* kLogRowsReader = R"PY(
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.row_factory = sqlite3.Row
rows = [dict(r) for r in db.execute('SELECT * FROM Log ORDER BY QIndex')]
step = 30 * 1.1574074051168282e-05
errors = []
firsts = {}
for r in rows:
    key = r['QIndex']
    hour_key = int(round(key * 24 * 1e6)) // 1000000
    base = hour_key / 24.0
    k = (key - base) / step
    if abs(k - round(k)) > 1e-6 or round(k) >= 120:
        errors.append('key %r is off the step of its hour' % key)
    r['Hour'] = hour_key
    r['Slot'] = int(round(k))
keep = ['QIndex', 'Hour', 'Slot', 'EntryType', 'EntryStatus', 'EntryFlags', 'OriginalEntryFlags', 'ReferenceStartTime',
        'ScheduledLength', 'EstimatedLength', 'EstimatedStartTime', 'ItemReference', 'SchedulerReference',
        'HDReference', 'Description1', 'Description2', 'Description3', 'Description4', 'EndingType',
        'ScheduledEndType', 'ActualEndType', 'Information1', 'Information2', 'Information3', 'Information4',
        'InformationString1', 'InformationString2', 'InformationString3', 'InformationString4', 'Notes',
        'WEB_Text', 'DAB_Text']
print(json.dumps({'rows': [{k: r.get(k) for k in keep} for r in rows], 'errors': errors}))
)PY";

inline QJsonObject ReadLogRows(const QString& stationPath)
{
    const QString out = cartstoretest::RunPython(kLogRowsReader, {stationPath});
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

// The station table Database with the columns and the two indexes the copy needs; sizes and
// left-out columns by the test.
inline void MakeDatabaseTable(const QString& path, int titleSize = 0, const QStringList& without = {},
                              bool withItemNumberType = true, int categorySize = 50)
{
    jet::DatabasePtr db = jet::OpenDatabase(path);
    TableDefinition t(QStringLiteral("Database"));
    const auto add = [&](const QString& name, int16_t type, int32_t size = 0) {
        if (!without.contains(name))
            t.AddField(name, type, size);
    };
    add("ItemNumber", jet::dbLong);
    add("ItemType", jet::dbInteger);
    add("Media", jet::dbText, 50);
    add("MediaItemNumber", jet::dbLong);
    add("MediaTrackNumber", jet::dbInteger);
    // A size of 0 is a column without a size of its own: a memo.
    add("ItemTitle", titleSize > 0 ? jet::dbText : jet::dbMemo, titleSize);
    add("Artists", titleSize > 0 ? jet::dbText : jet::dbMemo, titleSize);
    add("Description", jet::dbMemo);
    add("HDReference", jet::dbText, 50);
    add("Category", categorySize > 0 ? jet::dbText : jet::dbMemo, categorySize);
    add("Gender", jet::dbText, 50);
    add("Type", jet::dbText, 50);
    add("CategoryNumber", jet::dbInteger);
    add("TypeNumber", jet::dbInteger);
    add("GenderNumber", jet::dbInteger);
    add("Notes", jet::dbMemo);
    add("WebNotes", jet::dbMemo);
    add("DABNotes", jet::dbMemo);
    add("Sweeper", jet::dbInteger);
    add("Year", jet::dbInteger);
    add("EndingType", jet::dbInteger);
    add("RecordingNumber", jet::dbText);
    add("RecordLabel", jet::dbText, 12);
    add("Composer", jet::dbText);
    add("Publisher", jet::dbText);
    add("Promoter", jet::dbText);
    add("Length", jet::dbSingle);
    add("IntroStart", jet::dbSingle);
    add("IntroEnd", jet::dbSingle);
    add("Extro", jet::dbSingle);
    t.AddIndex("Main", {"ItemType", "ItemNumber"});
    if (withItemNumberType)
        t.AddIndex("ItemNumberType", {"ItemNumber", "ItemType"});
    t.PrimaryIndexUnique = false;
    ASSERT_EQ(ValidateTableFromDefinition(*db, t), 0);
    db->Close();
}

class BelvoraV3Test : public logwriter::StationTest {
protected:
    void SetUp() override
    {
        logwriter::StationTest::SetUp();
        Belvora_Cart_Routines::ResetWendralState();
        audio::SetDeviceTable({}, {});
        dataFolder = testsupport::TestPath(QStringLiteral("playout"));
        ASSERT_TRUE(QDir().mkpath(dataFolder + QStringLiteral("/SCHEDULE")));
        State().PlayoutDataFolder = dataFolder;
        const QString made = stationdb::MakeStation(QStringLiteral("Station3"));
        stationPath = dataFolder + QStringLiteral("/SCHEDULE/Station3.mdb");
        ASSERT_TRUE(QFile::rename(made, stationPath));
        adapter.SetLogSettings(adapter.LogSettings() + QStringLiteral(" Database=\"Station3.mdb\""));
    }
    void TearDown() override
    {
        adapter.FinishUpdate();
        State().PlayoutDataFolder.clear();
        Belvora_Cart_Routines::ResetWendralState();
        audio::ResetDeviceTable();
        logwriter::StationTest::TearDown();
    }

    // A cart store with the given carts (their sample records) in part 1.
    void MakeCarts(const std::map<int32_t, Belvora_Cart_Routines::CartRecord>& carts)
    {
        store = std::make_unique<cartstore::CartStoreFixture>(testsupport::TestPath(QStringLiteral("store")));
        cartstore::StoreLayout layout;
        layout.NoCarts = 2500;
        store->Create(layout);
        store->WritePartList(1, 1000, carts);
        ASSERT_TRUE(store->LoadAndConnect());
    }

    QString Sqlite(const QString& command) const { return stationdb::Sqlite(stationPath, command); }

    QString dataFolder;
    QString stationPath;
    clsBelvorav3 adapter;
    std::unique_ptr<cartstore::CartStoreFixture> store;
};

} // namespace bv3test
