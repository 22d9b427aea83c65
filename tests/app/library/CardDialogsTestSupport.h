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
        QString title = QStringLiteral("Test FM");
        ASSERT_EQ(DAO_DatabaseFunctions::ValidateDatabase(path, edbtSonavelv3, true, title), 0);
        {
            clsSVDatabase structure;
            ASSERT_EQ(structure.ValidateSVDatabase(path), 0);
        }
        jet::DatabasePtr file = jet::OpenDatabase(path);
        file->Execute("UPDATE Description SET Description = ?, Version = ?", {title, 3.21});
        file->Close();
        auto db = std::make_unique<clsSVDatabase>();
        ASSERT_EQ(db->OpenSVDatabase(path, false), 0);
        SetProgramDatabase(std::move(db));
        ui::TakeShownDialogs();
    }
    void TearDown() override { SetProgramDatabase(nullptr); }

    static clsSVDatabase& Db() { return *ProgramDatabase(); }
    static void Exec(const QString& sql, const QVariantList& values = {}) { Db().SVDatabase->Execute(sql, values); }

    // The rows a query gives, as the sqlite3 tool prints them (fields joined by "|").
    QStringList Sqlite(const QString& sql) const
    {
        QProcess tool;
        tool.start(QStringLiteral("sqlite3"),
                   {QStringLiteral("-readonly"), QStringLiteral("-separator"), QStringLiteral("|"), path, sql});
        EXPECT_TRUE(tool.waitForFinished(-1));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    testsupport::ScriptedAnswerer answerer;
    std::shared_ptr<RecordingActivityHistory> history;
    QString path;
};

} // namespace carddialogstest
