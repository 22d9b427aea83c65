#pragma once
// The key of a row of a results list: "s" and the item number for a song, "l" and the number for a
// link. Lists handed to the item cards carry it in column 0 under ResultsItemKeyRole.

#include <QString>
#include <Qt>

#include <cstdint>

inline constexpr int ResultsItemKeyRole = Qt::UserRole + 40;

inline QString ResultsItemKey(bool link, int32_t itemNumber)
{
    return (link ? QStringLiteral("l") : QStringLiteral("s")) + QString::number(itemNumber);
}

// The item number of a key: the number its text gives from the second character on (leading
// digits), 0 when there is none or it passes 32 bits.
inline int32_t ResultsItemNumber(const QString& key)
{
    int64_t value = 0;
    for (qsizetype i = 1; i < key.size() && key.at(i).isDigit() && key.at(i).unicode() < 128; ++i) {
        value = value * 10 + (key.at(i).unicode() - '0');
        if (value > INT32_MAX)
            return 0;
    }
    return static_cast<int32_t>(value);
}
