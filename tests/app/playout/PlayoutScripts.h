#pragma once
// The test scripts of the playout adapters (tests/app/playout/scripts), run with Debian's
// python3: a writer of dBASE III tables for catalogue and play-log fixtures, and a second
// reader of the fixed-column text logs that checks every line against the published layout.

#include "tests/support/BuildPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace playoutscripts {

inline QString Python()
{
    const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStringLiteral("python3") : system;
}

inline QString Script(const QString& name)
{
    return testsupport::PlayoutScripts() + QStringLiteral("/") + name;
}

// Runs a program; its standard output, or an empty text with `error` set.
inline QByteArray Run(const QString& program, const QStringList& arguments, const QByteArray& input, QString* error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(30000)) {
        if (error)
            *error = program + QStringLiteral(" did not start");
        return {};
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(300000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    if (error)
        error->clear();
    return process.readAllStandardOutput();
}

// Writes a dBASE III table from the description that scripts/dbase3_writer.py documents (fields,
// records, deleted and raw records, a short end). Empty on success, else what went wrong.
inline QString WriteDBaseTable(const QString& path, const QJsonObject& description)
{
    QString error;
    Run(Python(), {Script(QStringLiteral("dbase3_writer.py")), path},
        QJsonDocument(description).toJson(QJsonDocument::Compact), &error);
    if (error.isEmpty() && !QFile::exists(path))
        error = QStringLiteral("no table written");
    return error;
}

// The lines of a text log read by scripts/fixed_lines_reader.py: form "simian" or "enco".
// The answer holds "lines" and "errors"; on a failure to run, "errors" holds that failure.
inline QJsonObject ReadFixedLines(const QString& form, const QString& path)
{
    QString error;
    const QByteArray output = Run(Python(), {Script(QStringLiteral("fixed_lines_reader.py")), form, path}, {}, &error);
    if (!error.isEmpty())
        return QJsonObject{{QStringLiteral("errors"), QJsonArray{error}}};
    return QJsonDocument::fromJson(output).object();
}

// dbfdump's listing of a table (shapelib), so that a fixture is read by a public tool.
inline QString DbfDump(const QString& path, QString* error = nullptr)
{
    return QString::fromUtf8(Run(QStringLiteral("dbfdump"), {path}, {}, error));
}

} // namespace playoutscripts
