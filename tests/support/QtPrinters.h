#pragma once
// Readable Qt values in failure messages: texts in quotes, NULs shown as \0.

#include <QByteArray>
#include <QString>

#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& text)
{
    return os << '"' << QString(text).replace(QChar(0), QLatin1String("\\0")).toStdString() << '"';
}

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << text;
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << "bytes(" << bytes.toHex(' ').toStdString() << ')';
}
