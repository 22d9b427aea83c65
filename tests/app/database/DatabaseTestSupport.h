#pragma once
// Helpers shared by the scheduler database's tests: boxes answered and read back, engine errors
// caught, files, outside programs, small databases and the public Jet samples.

#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{ \"" << list.join("\", \"").toStdString() << "\" }";
}

// The folder of the public Jet sample files.
inline const QString kJetFixtures = testsupport::JetFixtures();

namespace dbtest {

// A test whose boxes are answered OK (input boxes and dialogs Cancel) by `answerer`; Boxes() gives
// the texts of the message boxes shown since the last call.
class AnsweredTest : public ::testing::Test {
protected:
    static QStringList Boxes() { return testsupport::TakeBoxTexts(); }

    testsupport::ScriptedAnswerer answerer;
};

// The error report's sentence for a context, up to the description.
inline QString ReportLead(const QString& context)
{
    return QStringLiteral("There was a problem ") + context +
           QStringLiteral(" and the error's description was reported as : \n\n");
}

// Whether a box text is the report of that context with that number.
inline bool IsReport(const QString& box, const QString& context, int number)
{
    return box.startsWith(ReportLead(context)) && box.endsWith(QStringLiteral(" (%1)").arg(number));
}

// The engine error number that the call raised (the pending error cleared), 0 when it raised none.
inline int ErrorOf(const std::function<void()>& call)
{
    return testsupport::ErrorOf(call, testsupport::PendingError::Cleared);
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The names in a folder, sorted.
inline QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Runs a program and returns its standard output (empty when it failed to run).
inline QByteArray RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

inline qint64 RowCount(jet::Database& db, const QString& table)
{
    jet::RecordsetPtr rs = db.OpenTable(table);
    return rs->RecordCount();
}

// A new, empty scheduler database in the test's folder.
inline QString NewDatabase(const QString& name = QStringLiteral("station.mdb"))
{
    QString path = testsupport::TestPath(name);
    jet::CreateDatabase(path)->Close();
    return path;
}

} // namespace dbtest
