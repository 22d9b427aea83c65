#pragma once
// Stations for the administration tests: the program's open database and further scheduler
// databases beside it in the data folder, rows read back with the sqlite3 tool.

#include "app/common/DatabaseTypes.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace copytest {

// A scheduler database of the current kind in the test's folder, titled `title`.
inline QString MakeStation(const QString& name, const QString& title)
{
    QString path = testsupport::TestPath(name);
    QString t = title;
    EXPECT_EQ(DAO_DatabaseFunctions::ValidateDatabase(path, edbtSonavelv3, true, t), 0);
    {
        clsSVDatabase structure;
        EXPECT_EQ(structure.ValidateSVDatabase(path), 0);
    }
    jet::DatabasePtr file = jet::OpenDatabase(path);
    file->Execute("UPDATE Description SET Description = ?, Version = ?", {title, 3.21});
    file->Close();
    return path;
}

// The rows a query gives, as the sqlite3 tool prints them (fields joined by "|").
inline QStringList Sqlite(const QString& path, const QString& sql)
{
    return testsupport::SqliteRows(path, sql, {QStringLiteral("-separator"), QStringLiteral("|")});
}

// The program's open station "station.mdb" ("Test FM").
class ProgramStationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        history = std::make_shared<RecordingActivityHistory>();
        State().DirectoryHistory = history;
        path = MakeStation(QStringLiteral("station.mdb"), QStringLiteral("Test FM"));
        auto db = std::make_unique<clsSVDatabase>();
        ASSERT_EQ(db->OpenSVDatabase(path, false), 0);
        SetProgramDatabase(std::move(db));
        ui::TakeShownDialogs();
    }
    void TearDown() override
    {
        SetProgramDatabase(nullptr);
        State().SchedulingRunActive = false;
        State().DirectoryHistory.reset();
    }

    static clsSVDatabase& Db() { return *ProgramDatabase(); }
    static void Exec(const QString& sql, const QVariantList& values = {}) { Db().SVDatabase->Execute(sql, values); }

    QString path;
    std::shared_ptr<RecordingActivityHistory> history;
    testsupport::ScriptedAnswerer answerer;
};

} // namespace copytest
