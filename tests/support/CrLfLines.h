#pragma once
// The lines of the text files the playout systems read, every one ended by CR LF.

#include <QLatin1Char>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

// The lines of a text in which every line ends with CR LF; a stray CR or LF, or a last line
// without its end, fails the test (the message starts with `unended`).
inline QStringList CrLfLines(const QString& text, const char* unended)
{
    QStringList lines;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype end = text.indexOf(QStringLiteral("\r\n"), from);
        if (end < 0) {
            ADD_FAILURE() << unended << text.mid(from).toStdString();
            break;
        }
        const QString line = text.mid(from, end - from);
        EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) << line.toStdString();
        lines << line;
        from = end + 2;
    }
    return lines;
}

} // namespace testsupport
