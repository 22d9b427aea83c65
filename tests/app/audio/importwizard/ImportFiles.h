#pragma once
// The files the import tests make: a program's run with its output, and a tone by sox.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace importtest {

// Runs a program to its end, expecting it to succeed, and gives its output.
inline QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A 440 Hz tone of 16-bit PCM.
inline void MakeWave(const QString& path, double seconds, int rate = 8000, int channels = 1)
{
    RunTool(QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-c"),
             QString::number(channels), QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("synth"),
             QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440")});
}

} // namespace importtest
