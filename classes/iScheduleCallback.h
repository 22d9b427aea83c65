#pragma once
// The scheduler reports its progress through this interface. The schedule window implements it;
// an object of the class itself is the empty sink of a scheduler that no window watches: every
// setter ignores its value and every getter gives 0 or the empty text.

#include <QString>

#include <cstdint>

class iScheduleCallback {
public:
    iScheduleCallback() = default;
    iScheduleCallback(const iScheduleCallback&) = default;
    iScheduleCallback& operator=(const iScheduleCallback&) = default;
    virtual ~iScheduleCallback();

    // The step being worked on now.
    virtual QString CurrentTaskName() const;
    virtual void SetCurrentTaskName(const QString& value);
    // The process that step belongs to.
    virtual QString CurrentProcessName() const;
    virtual void SetCurrentProcessName(const QString& value);
    // Progress of that process, 0 to 100; the scheduler reads it back after setting it.
    virtual int16_t CurrentProcessProgressPercent() const;
    virtual void SetCurrentProcessProgressPercent(int16_t value);
    // The whole job and its progress.
    virtual QString OverallProcessName() const;
    virtual void SetOverallProcessName(const QString& value);
    virtual int16_t OverallProcessProgressPercent() const;
    virtual void SetOverallProcessProgressPercent(int16_t value);
    // Song and link slots left empty so far (set only).
    virtual void SetNumberUnscheduledSongs(int32_t value);
    virtual void SetNumberUnscheduledLinks(int32_t value);
    // The day and hour being scheduled now (days since 1899-12-30).
    virtual void SetCurrentlySchedulingTime(double value);
    virtual double CurrentlySchedulingTime() const;
};
