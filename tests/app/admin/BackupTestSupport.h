#pragma once
// What the administration tests share: station databases made by the program's own validation,
// files written and read, and the public tools that read what the program writes.

#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "tests/support/StationFile.h"
#include "tests/support/SystemPython.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace backuptest {

inline void MakeStationFile(const QString& path, const QString& title = QStringLiteral("Test FM"))
{
    testsupport::MakeStationTables(path, title);
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a program; its exit code, with standard output (and error) in `output`.
inline int RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr,
                   const QByteArray& input = QByteArray())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

inline int RunPython(const QString& script, const QStringList& arguments, QString* output = nullptr)
{
    return RunTool(testsupport::SystemPython(), QStringList{QStringLiteral("-c"), script} + arguments, output);
}

// Python's sqlite3 module checks a database file (the program's own case-blind collation is
// registered as a plain case fold, which is all an integrity check needs); "ok" on success.
inline int IntegrityCheck(const QString& path, QString* output)
{
    return RunPython(
        QStringLiteral("import sqlite3, sys\n"
                       "c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                       "fold = lambda a, b: (a.casefold() > b.casefold()) - (a.casefold() < b.casefold())\n"
                       "c.create_collation('UNICODE_NOCASE', fold)\n"
                       "print(c.execute('PRAGMA integrity_check').fetchone()[0])\n"),
        {path}, output);
}

// The station title stored in a database file.
inline QString StationTitle(const QString& path)
{
    jet::DatabasePtr db = jet::OpenDatabase(path);
    jet::RecordsetPtr rs = db->OpenSnapshot("SELECT Description FROM Description");
    QString title = rs->IsEOF() ? QString() : rs->Value(0).toString();
    rs->Close();
    db->Close();
    return title;
}

} // namespace backuptest
