#include "classes/iScheduleCallback.h"

// The empty sink: values set are not kept, every getter gives 0 or the empty text.

iScheduleCallback::~iScheduleCallback() = default;

QString iScheduleCallback::CurrentTaskName() const
{
    return {};
}
void iScheduleCallback::SetCurrentTaskName(const QString&)
{
}
QString iScheduleCallback::CurrentProcessName() const
{
    return {};
}
void iScheduleCallback::SetCurrentProcessName(const QString&)
{
}
int16_t iScheduleCallback::CurrentProcessProgressPercent() const
{
    return 0;
}
void iScheduleCallback::SetCurrentProcessProgressPercent(int16_t)
{
}
QString iScheduleCallback::OverallProcessName() const
{
    return {};
}
void iScheduleCallback::SetOverallProcessName(const QString&)
{
}
int16_t iScheduleCallback::OverallProcessProgressPercent() const
{
    return 0;
}
void iScheduleCallback::SetOverallProcessProgressPercent(int16_t)
{
}
void iScheduleCallback::SetNumberUnscheduledSongs(int32_t)
{
}
void iScheduleCallback::SetNumberUnscheduledLinks(int32_t)
{
}
void iScheduleCallback::SetCurrentlySchedulingTime(double)
{
}
double iScheduleCallback::CurrentlySchedulingTime() const
{
    return 0;
}
