#pragma once
// The status digit of every hour in the schedule history: one row per week (ScheduleHistory:
// Week, Scheduled = 168 characters, Monday 00:00 first), each character the hour's status:
// blank never scheduled, "0" un-scheduled, "1" scheduled, "5" sent to the playout system, "7"
// play logs present, "8" reconciled. A blank or any other non-digit reads as 0.

#include "app/common/GeneralFunctionsTime.h"

#include <QString>

#include <cstdint>

namespace Sonavel_FN {

// Every hour from start to end (the first hour from the start's seconds on the start's day, the
// last from the end's seconds on the end's day) that the mask selects (any character but a blank
// at the hour's position of the week) and whose digit reads as `from` gets the first character
// of `to`'s decimal text. Each week row touched is saved, changed or not; a week without a row
// gets one. The whole range is marked in one database transaction (a savepoint inside the
// caller's), so two programs marking the same week do not lose each other's digits. False when
// nothing was done: a day of 0 at either end, an empty or all-blank mask, no open database.
// Database failures reach the caller (and leave every row as it was).
bool MarkScheduleHistory(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                         const QString& mask, int32_t from, int32_t to);

// The status digit of the hour (0 to 23) of the day; 0 for a day of 0 or less, an hour outside
// 0 to 23, a week without a row or a character that is not a digit.
int32_t GetScheduleHistoryMark(int32_t day, int16_t hour);

} // namespace Sonavel_FN
