#pragma once
// Station databases for the station database tests: made through the database library's
// validation (kind 14, the playout system's station database) and then completed by
// ValidateStationDatabase; rows added by SQL, and the sqlite3 tool run on the file.

#include "app/common/DatabaseTypes.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/playout/db_Routines_v25.h"
#include "platform/jet/Database.h"
#include "tests/support/TestEnvironment.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace stationdb {

// A new file of kind 14 with its description row, without station tables.
inline QString MakeBareStation(const QString& name = QStringLiteral("Station"))
{
    QString path = testsupport::TestPath(name + QStringLiteral(".mdb"));
    QString title = QStringLiteral("Test Station");
    EXPECT_EQ(DAO_DatabaseFunctions::ValidateDatabase(path, edbtBV26Mazzle, true, title), 0);
    return path;
}

// A station database with every table in place.
inline QString MakeStation(const QString& name = QStringLiteral("Station"))
{
    QString path = MakeBareStation(name);
    EXPECT_EQ(db_Routines_v25::ValidateStationDatabase(path), 0);
    return path;
}

// The sqlite3 tool's output for one command on the file, its complaints after it (exit code in
// *exitCode).
inline QString Sqlite(const QString& path, const QString& command, int* exitCode = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path, command});
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return (QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError()))
        .trimmed();
}

// The column names of a table in their stored order, as sqlite3 lists them.
inline QStringList SqliteColumns(const QString& path, const QString& table)
{
    return Sqlite(path, QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The engine's own integrity check of the file (the sqlite3 tool cannot sort our text columns, so
// it cannot check their indexes): "ok" for a sound file.
inline QString Integrity(const QString& path)
{
    jet::DatabasePtr db = jet::OpenDatabase(path);
    QStringList lines;
    {
        jet::Statement check = db->Prepare(QStringLiteral("PRAGMA integrity_check"));
        while (check.Step())
            lines << check.ColumnText(0);
    }
    db->Close();
    return lines.join(QLatin1Char(';'));
}

} // namespace stationdb
