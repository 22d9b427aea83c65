#include "controls/graphics/cDateHelper.h"

#include <memory>

bool cDateHelper::IsLater(const DateTimePair& first, const DateTimePair& second) const
{
    return GeneralFunctions::DayTimeGreater(first, second);
}

bool cDateHelper::IsEarlier(const DateTimePair& first, const DateTimePair& second) const
{
    return GeneralFunctions::DayTimeLess(first, second);
}

bool cDateHelper::IsEqual(const DateTimePair& first, const DateTimePair& second) const
{
    return GeneralFunctions::DayTimeEqual(first, second);
}

QString cDateHelper::TimeText(double seconds, int32_t format) const
{
    return GeneralFunctions::SecondsToTimeText(seconds, format);
}

cDateHelper& DateHelper()
{
    thread_local std::unique_ptr<cDateHelper> helper;
    if (!helper)
        helper = std::make_unique<cDateHelper>();
    return *helper;
}
