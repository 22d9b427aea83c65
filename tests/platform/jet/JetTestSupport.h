#pragma once
// Small helpers shared by the database layer's tests.

#include "platform/jet/Database.h"
#include "platform/vbrt/Err.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestHelpers.h"

#include <QFile>
#include <QProcess>

#include <functional>

namespace jettest {

// The engine error number that the call raised, 0 when it raised none.
using testsupport::ErrorOf;

inline QString ErrorTextOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const vbrt::VbError& e) {
        return e.description();
    }
    return QString();
}

// Runs a program and returns its standard output (empty on failure).
inline QString Run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A table "People": ID auto-number (Main, primary), Name text 20 (index Name), Born date,
// Active Boolean, Score single, Photo long binary, Notes memo.
inline jet::TableDef PeopleTable()
{
    jet::TableDef t;
    t.Name = QStringLiteral("People");
    t.Fields = {jet::MakeField("ID", jet::dbLong, 0, jet::dbAutoIncrField),
                jet::MakeField("Name", jet::dbText, 20),
                jet::MakeField("Born", jet::dbDate),
                jet::MakeField("Active", jet::dbBoolean),
                jet::MakeField("Score", jet::dbSingle),
                jet::MakeField("Photo", jet::dbLongBinary),
                jet::MakeField("Notes", jet::dbMemo),
                jet::MakeField("Small", jet::dbInteger)};
    t.Fields[1].AllowZeroLength = true;
    t.Fields[6].AllowZeroLength = true;
    t.Indexes = {jet::MakeIndex("Main", {"ID"}, true), jet::MakeIndex("Name", {"Name"})};
    return t;
}

} // namespace jettest
