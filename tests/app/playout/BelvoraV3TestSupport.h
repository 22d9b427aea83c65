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

// The second reader: every row of Log ordered by QIndex as JSON objects of the columns read here.
// It checks each row against the rules of the station log as this reader knows them, and lists
// what breaks them under "errors":
// - keys: the key of hour h of day n is (n - 36525) + h / 24; the rows of an hour follow at steps
//   of 30 seconds (30 times the single-precision day fraction of a second) from slot 0, without
//   gaps, at most 120 of them, and slot 0 is the hour's Hour Start (98);
// - kinds and statuses: 98, 1, 2, 5, 6, 8, 11, 12, 13, 14 are status 2; 4 is 1; 3 and 7 are 1 or
//   2; 21 is 0 or 2; no other kind is written;
// - end types: the scheduled one is 0, 50 or 100; the actual one is 100 for a sweeper (both 100),
//   else 50 in an hour whose Hour Start says Run To Time (Information1 2), else the scheduled one;
// - flags: an Hour Start's are 1, or -32767 with Information1 2; every other row's only bits 0 and
//   1; OriginalEntryFlags is Null, Information4 and the played fields 0;
// - lengths are finite and not negative; the four descriptions fit their columns.
inline const char* kLogRowsReader = R"PY(
import json, math, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.row_factory = sqlite3.Row
rows = [dict(r) for r in db.execute('SELECT * FROM Log ORDER BY QIndex')]
step = 30 * 1.1574074051168282e-05
errors = []
status = {98: {2}, 1: {2}, 2: {2}, 5: {2}, 6: {2}, 8: {2}, 11: {2}, 12: {2}, 13: {2}, 14: {2}, 4: {1},
          3: {1, 2}, 7: {1, 2}, 21: {0, 2}}
hours = {}
for r in rows:
    key = r['QIndex']
    hour_key = int(math.floor(key * 24 + 1e-7))
    k = (key - hour_key / 24.0) / step
    slot = int(round(k))
    if abs(k - slot) > 1e-6 or slot >= 120:
        errors.append('key %r is off the step of its hour' % key)
    r['Hour'] = hour_key
    r['Slot'] = slot
    hours.setdefault(hour_key, []).append(r)
for hour_key, hour in hours.items():
    slots = [r['Slot'] for r in hour]
    if slots != list(range(len(hour))):
        errors.append('hour %d has the slots %r' % (hour_key, slots))
    if hour[0]['EntryType'] != 98:
        errors.append('hour %d begins with kind %r' % (hour_key, hour[0]['EntryType']))
    run_to_time = hour[0]['Information1'] == 2
    for r in hour:
        where = 'row %r' % r['QIndex']
        t = r['EntryType']
        if t not in status:
            errors.append('%s: kind %r is never written' % (where, t))
        elif r['EntryStatus'] not in status[t]:
            errors.append('%s: kind %r with status %r' % (where, t, r['EntryStatus']))
        s, a = r['ScheduledEndType'], r['ActualEndType']
        if s not in (0, 50, 100):
            errors.append('%s: scheduled end type %r' % (where, s))
        if t == 3 and s == 100 and a == 100:
            pass  # a sweeper
        elif run_to_time and a != 50 and not (a == 100 and s == 100):
            errors.append('%s: actual end type %r in a run-to-time hour' % (where, a))
        elif not run_to_time and a != s:
            errors.append('%s: actual end type %r, scheduled %r' % (where, a, s))
        if t == 98:
            if r['EntryFlags'] not in (1, -32767) or (r['EntryFlags'] == -32767 and r['Information1'] != 2):
                errors.append('%s: Hour Start flags %r' % (where, r['EntryFlags']))
        elif r['EntryFlags'] & ~3:
            errors.append('%s: flags %r' % (where, r['EntryFlags']))
        if r['OriginalEntryFlags'] is not None or r['Information4'] != 0:
            errors.append('%s: OriginalEntryFlags %r, Information4 %r' % (where, r['OriginalEntryFlags'],
                                                                           r['Information4']))
        if r['PlayedDate'] != 0 or r['PlayedTime'] != 0 or r['PlayedLength'] != 0:
            errors.append('%s: played fields set' % where)
        for c in ('ScheduledLength', 'EstimatedLength'):
            v = r[c]
            if v is None or not math.isfinite(v) or v < 0:
                errors.append('%s: %s %r' % (where, c, v))
        for c in ('Description1', 'Description2', 'Description3', 'Description4'):
            if r[c] is not None and len(r[c]) > 255:
                errors.append('%s: %s of %d characters' % (where, c, len(r[c])))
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

    // A cart store with the given carts (their sample records) in part 1; its three parts share
    // one folder, as a station's store does, so that a part's missing list leaves the folder
    // holding the others'.
    void MakeCarts(const std::map<int32_t, Belvora_Cart_Routines::CartRecord>& carts)
    {
        store = std::make_unique<cartstore::CartStoreFixture>(testsupport::TestPath(QStringLiteral("store")));
        cartstore::StoreLayout layout;
        layout.NoCarts = 2500;
        layout.SharedWithPart1 = {2, 3};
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
