#pragma once
// The card dialogs' and lookup editor's tests: a fresh station open as the program's database,
// boxes answered from a script, the activity history recorded, and the station's rows read back
// by the sqlite3 tool.

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/StationFile.h"
#include "tests/support/TestEnvironment.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace carddialogstest {

class StationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        history = std::make_shared<RecordingActivityHistory>();
        State().DirectoryHistory = history;
        path = testsupport::TestPath(QStringLiteral("station.mdb"));
        std::unique_ptr<clsSVDatabase> db;
        ASSERT_NO_FATAL_FAILURE(testsupport::OpenNewStation(path, QStringLiteral("Test FM"), db));
        SetProgramDatabase(std::move(db));
        ui::TakeShownDialogs();
    }
    void TearDown() override { SetProgramDatabase(nullptr); }

    static clsSVDatabase& Db() { return *ProgramDatabase(); }
    static void Exec(const QString& sql, const QVariantList& values = {}) { Db().SVDatabase->Execute(sql, values); }

    // The rows a query gives, as the sqlite3 tool prints them (fields joined by "|").
    QStringList Sqlite(const QString& sql) const
    {
        return testsupport::SqliteRows(path, sql, {QStringLiteral("-separator"), QStringLiteral("|")});
    }

    testsupport::ScriptedAnswerer answerer;
    std::shared_ptr<RecordingActivityHistory> history;
    QString path;
};

} // namespace carddialogstest
