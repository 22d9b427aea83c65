#pragma once
// An independent check of scheduled day logs against the station's database, for the tests of
// the scheduler and of the station generator. It shares no code with the program's day logs,
// rules or scheduler: it has its own reader of the 256-byte day-log record, reads the database
// with plain SQL, and works out the clock of every hour, the rules of every category and every
// play from what is stored.
//
// What it checks, for each day of a range (and each hour of the mask):
// - the clock structure of every hour: an Hour Start naming the hour's clock from the assignment
//   grid in force, then one entry per clock entry, in order, of the clock entry's kind;
// - every song or link slot the run filled: the item exists, its category and type are the ones
//   the clock asks for, and list 0 of its category's rules holds: hour restrictions and date
//   ranges (2001), the song, title, artist, artist group and link rules of similar time (2s11 to
//   2s16), of hour protection (2s21 to 2s26) and drive time (2012 to 2014), measured against
//   every play of the history tables and of the logs, fixed items included. The checks look both
//   ways in time, so they take a station whose categories share a rule for a shared key (as the
//   generated ones do); the one-sided hour protections with a second row of hours (2s22 to 2s25)
//   count only the plays of the checked logs that the run had chosen before the slot: those of
//   earlier category passes (in the station's pass order; songs before links), or earlier in the
//   same pass, and on the slot's day or before;
// - no entry reference is used twice;
// - every filled (or fixed) slot has its history rows at its start time, and no history row
//   carries the reference of an empty slot or of no entry of the checked hours.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace schedulecheck {

// One record of a day log, read from its 256 bytes.
struct DayRecord {
    int32_t HourDay = 0;
    float HourSeconds = 0;
    int32_t Kind = 0;
    int16_t ClockEntryNumber = 0;
    QString Text; // the 32 characters without trailing blanks and zero bytes
    double Number = 0;
    int16_t Category = 0;
    int16_t Type = 0;
    int16_t Year = 0;
    int32_t SkipReasons = 0;
    int32_t StartDay = 0;
    float StartSeconds = 0;
    int32_t EntryReference = 0;
};

inline constexpr int kDayRecordSize = 256;

// Decodes one record (bytes past the end of a shorter block read as zero).
DayRecord DecodeDayRecord(const char* bytes, int length = kDayRecordSize);
// Reads a whole day file; a part record at the end is a fault (given in `fault`).
std::vector<DayRecord> ReadDayFile(const QString& path, bool* exists = nullptr, QString* fault = nullptr);
// The day file of a station database: its path without the extension, "/LOGS/", yymmdd, ".LOG".
QString DayLogPath(const QString& databasePath, int32_t day, const QString& kind = QStringLiteral("LOG"));

struct CheckOptions {
    QString DatabasePath;
    int32_t FirstDay = 0; // day numbers (days since 30 December 1899)
    int32_t LastDay = 0;
    int FirstHour = 0; // on the first day
    int LastHour = 23; // on the last day
    // 168 characters, Monday 00:00 first; a blank leaves the hour out. Empty: every hour.
    QString Mask;
    // Minutes of slack allowed to the separations (for logs whose times moved after scheduling).
    int ToleranceMinutes = 0;
};

struct CheckReport {
    QStringList Faults;
    int64_t Hours = 0;
    int64_t FilledSongs = 0;
    int64_t FilledLinks = 0;
    int64_t EmptySongs = 0;
    int64_t EmptyLinks = 0;
    int64_t FixedItems = 0;
    int64_t SeparationsChecked = 0;
    bool Ok() const { return Faults.isEmpty(); }
};

CheckReport CheckSchedule(const CheckOptions& options);

} // namespace schedulecheck
