#pragma once
// The per-system sequences that hand a range of scheduled hours to every configured playout
// system or take it back from them: the send (Send button, and after a scheduling run), the
// removal (Remove button) and the removal that follows un-scheduling. Each visits the systems in
// the collection's order, gives each its own copy of the week hour mask and writes one activity
// entry per system it reached. An hour counts as sent only while every system holds it: the send
// marks an hour sent once every system has been served and each holds it (wrote it, or its
// target held it already), so that a system that fails, is not reached or is stopped part way
// leaves the hours it lacks scheduled; a system whose send failed but tells the days it lost
// (LogDaysLost) holds the hours it wrote of the other days. Hours scheduled again after their day
// log was damaged (SetHoursToReplace), and those the station's settings hold as to be replaced
// in a system (HoursToReplace.h), are taken out of each system that can remove logs before its
// send, so that it takes the new hours; what a system still holds of them from before is the
// old hour, which counts as not held. The stored hours a system then holds anew (or, with no
// day log hour, gave back) are settled for it. A removal turns an hour back to scheduled as soon as one
// system may have given it back. A True BeginUpdate is always followed by exactly one FinishUpdate, also when a
// system's member or the database raises an error on the way; that error then ends the sequence
// and reaches the caller (the systems after it are not visited).

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ScheduleRunReport.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class clsSVDatabase;
class iPlayoutSystem;

using PlayoutSystemList = std::vector<std::shared_ptr<iPlayoutSystem>>;

class ScheduleSending {
public:
    // The systems to serve, in order, and the database whose settings the send reads (none:
    // every setting takes its default).
    ScheduleSending(PlayoutSystemList systems, clsSVDatabase* database);

    const PlayoutSystemList& Systems() const { return m_systems; }

    // Hours of the day (0 to 23) by day.
    using DayHours = std::map<int32_t, std::vector<int>>;
    // The hours scheduled again after their day log was damaged, which the systems may still hold
    // as they were: the send takes those it is asked for out of each system that can remove logs
    // before sending to it. After the send, those every system holds anew are left out.
    void SetHoursToReplace(DayHours hours);
    const DayHours& HoursToReplace() const { return m_toReplace; }

    // True when the system's log flags say it can remove logs.
    static bool CanRemove(const iPlayoutSystem& system);
    // True when at least one of the systems can remove logs.
    bool AnyCanRemove() const;

    // Each end of the range as its long date, a blank and "hh:mm", joined by " to ".
    static QString RangeText(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end);

    // The send: every reachable system gets the range and its copy of the mask. At the end the
    // scheduled hours (1) that every system holds become sent hours (5); the hours asked for are
    // those of the range the mask selects that have a day log. True when there was a system and
    // every one was reached, took the logs and holds every hour asked for. With `results`, one
    // PlayoutSendResult is added per system visited.
    bool SendToPlayout(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                       const QString& mask, std::vector<PlayoutSendResult>* results = nullptr);
    // The removal: every reachable system that can remove logs takes the range back; a
    // successful removal turns the copy's sent hours (5) back into scheduled hours (1), a failed
    // one every sent hour the mask selects.
    // A box names each system reached whose removal failed, and one the range and the systems
    // that gave it back.
    void RemoveFromPlayout(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                           const QString& mask);
    // The removal after un-scheduling: as the removal, but no history marks, and a message when
    // there is no system or none can remove logs. The systems that gave the range back are named in one box.
    // A system that can remove logs and did not give the range back (not reached, or its removal
    // failed) keeps, for the sends to come, the hours the un-scheduling recorded as to be replaced
    // in it, and a box names it; one that gave them back has them settled.
    void RemoveAfterUnschedule(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                               const QString& mask);
    // When the un-scheduled range is left in the systems on purpose: the hours to replace of the
    // range the mask selects are settled for every system.
    void ForgetUnscheduled(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                           const QString& mask);

private:
    bool sendSongLinkInfo() const;
    // Takes the range back from every system that can remove logs; false when none can.
    // A system that did not give the range back adds its text to `kept`; each one reached names
    // itself in `gaveBack` or, when its removal failed, in `failed`.
    bool removeRange(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                     const QString& mask, const QString& activityText, bool markHistory, QStringList* kept,
                     QStringList* gaveBack, QStringList* failed);
    // Settles the stored hours to replace of the range the mask selects, of one system or all.
    void forgetHoursToReplace(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                              const QString& mask, std::optional<int32_t> system);

    PlayoutSystemList m_systems;
    clsSVDatabase* m_database;
    DayHours m_toReplace;
};
