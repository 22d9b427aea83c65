// The station's day numbers and times: station date values (days from 31 December 1999) from
// and to the program's day numbers and the hours that hold them.

#include "app/playout/db_Routines_v25.h"

#include "platform/vbrt/Conversions.h"

#include <cmath>

namespace db_Routines_v25 {

double StationDayHourToDate(int32_t day, float seconds)
{
    const auto hour = static_cast<int16_t>(std::floor(static_cast<double>(seconds) / 3600.0));
    const int32_t days = day - kStationDayOffset;
    return static_cast<double>(days) + static_cast<double>(hour) / 24.0;
}

double StationDayHourEndToDate(int32_t day, float seconds)
{
    const double hourStart = std::floor(static_cast<double>(seconds) / 3600.0) * 3600.0;
    return static_cast<double>(day - kStationDayOffset) + (hourStart + kLastMomentOfHour) / 86400.0;
}

double StationTimeToDate(const DateTimePair& stationTime)
{
    return StationDayHourToDate(stationTime.day, stationTime.seconds);
}

int32_t DateToStationDay(double stationDate)
{
    return vbrt::CLng(std::floor(stationDate) + kStationDayOffset);
}

DateTimePair DateToStationTime(double stationDate)
{
    const double whole = std::floor(stationDate);
    DateTimePair t;
    t.day = vbrt::CLng(whole + kStationDayOffset);
    const double s = (stationDate - whole) * 86400.0;
    const double wholeSeconds = std::floor(s);
    // A fraction within half a microsecond of the next whole second carries into it.
    const int32_t micro = vbrt::CLng((s - wholeSeconds) * 1000000.0);
    const int32_t carry = micro / 1000000;
    t.seconds = static_cast<float>(std::floor((wholeSeconds + carry) / 3600.0) * 3600.0);
    return t;
}

double RoundDateToStationHour(double stationDate)
{
    return StationTimeToDate(DateToStationTime(stationDate));
}

} // namespace db_Routines_v25
