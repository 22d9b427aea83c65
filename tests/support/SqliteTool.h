#pragma once
// The sqlite3 tool's reading of a station file, the independent check of what the program stored.

#include <QLatin1Char>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

// What the tool's run of a query (read only) must show besides its rows.
enum class SqliteCheck {
    FinishedAndZero, // it finished (with no time limit) and left with 0
    Finished,        // it finished (with no time limit)
};

// The rows the sqlite3 tool prints for a query of the file, read only; `options` go before the file
// (e.g. a separator of the fields). A run that does not do as `check` says fails the test.
inline QStringList SqliteRows(const QString& file, const QString& sql, const QStringList& options = {},
                              SqliteCheck check = SqliteCheck::FinishedAndZero)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), QStringList{QStringLiteral("-readonly")} + options + QStringList{file, sql});
    EXPECT_TRUE(tool.waitForFinished(-1));
    if (check == SqliteCheck::FinishedAndZero) {
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The rows the sqlite3 tool prints for a query of the file, read only; a run that fails or takes
// over 30 seconds gives one row "sqlite3 failed: " and what the tool wrote to its error output.
inline QStringList SqliteRowsOrFailure(const QString& file, const QString& sql)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file, sql});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(tool.readAllStandardError())};
    return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace testsupport
