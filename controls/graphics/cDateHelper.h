#pragma once
// The library's date helper: comparisons of day-time pairs and time texts for the clock strip and
// the date range. One object per thread (DateHelper()), made on first use and kept until the
// thread ends.

#include "app/common/GeneralFunctionsTime.h"

#include <QString>
#include <cstdint>

class cDateHelper {
public:
    using DateTimePair = GeneralFunctions::DateTimePair;

    // Pairs ordered by day first, then by seconds.
    bool IsLater(const DateTimePair& first, const DateTimePair& second) const;
    bool IsEarlier(const DateTimePair& first, const DateTimePair& second) const;
    bool IsEqual(const DateTimePair& first, const DateTimePair& second) const;

    // The time text of a number of seconds in GeneralFunctions' time-text format codes: 2 gives
    // "hh:mm:ss"; 12 "hh:mm:ss" with the fraction cut, so its first two characters are the hour
    // "00" to "23"; 202 "hh:mm:ss" without the leading fields that are zero ("1:05", "12").
    // Seconds below 0 or above a day show every field as "--".
    QString TimeText(double seconds, int32_t format) const;
};

// The thread's date helper.
cDateHelper& DateHelper();
