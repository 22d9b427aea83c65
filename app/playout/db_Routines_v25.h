#pragma once
// The playout system's station database: its tables (Log, Settings, Songs, Jingles, Schedule)
// made or completed, the station's own day numbers and times, the settings of the other playout
// product and the last-sent stamp, the removal of hours from the Log table and the working out of
// the log's estimated start times and lengths.
//
// The station database is a file of our own database format (platform/jet): a Jet file is never
// written, and opening one for writing is refused (3027). A file on a network file system is
// opened with a rollback journal instead of write-ahead logging.
//
// Station date values count days from 31 December 1999 00:00, 36525 days behind the platform's
// date values (days from 30 December 1899); the Log table is keyed by them (QIndex).

#include "app/common/GeneralFunctionsTime.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

namespace jet {
class Database;
class Recordset;
struct OpenOptions;
} // namespace jet

namespace Belvora_Cart_Routines {
struct CartRecord;
}

namespace db_Routines_v25 {

using GeneralFunctions::DateTimePair;

// ---- Tables -------------------------------------------------------------------------------------

// The options every station database is opened with: shared, read-write, a rollback journal on a
// network file system.
jet::OpenOptions StationOpenOptions();

// Opens the station database file (a Windows path through the drive map, or a local path) shared
// and read-write. Raises the engine's error; a file that
// can only be read (a Jet file, another program's file) raises 3027.
std::shared_ptr<jet::Database> OpenStationDatabase(const QString& path);

// Opens the file and makes or completes its five tables. 0 when the database is ready, otherwise
// the error number of the first step that failed (already shown through ReportError). The
// database is closed before it returns.
int16_t ValidateStationDatabase(const QString& path);

// The table routines ValidateStationDatabase runs, in this order (the Settings table's routine
// sits between the first two). Each makes a missing table, appends missing fields and indexes and
// never changes what exists; 0 or the error number that stopped it.
int32_t CreateStationLogTable(jet::Database& database);
int32_t CreateStationSongsTable(jet::Database& database);
int32_t CreateStationJinglesTable(jet::Database& database);
int32_t CreateStationScheduleTable(jet::Database& database);

// ---- Day numbers and times ---------------------------------------------------------------------

// Days between the platform's date values and the station's.
constexpr int32_t kStationDayOffset = 36525;
// Seconds from the start of an hour to its last moment.
constexpr double kLastMomentOfHour = 3599.99;

// The station date value of the start of the hour that holds the seconds of the day.
double StationDayHourToDate(int32_t day, float seconds);
// The station date value of the last moment (3599.99 s in) of that hour.
double StationDayHourEndToDate(int32_t day, float seconds);
// StationDayHourToDate of the pair's day and seconds.
double StationTimeToDate(const DateTimePair& stationTime);
// The day number and the start of the hour that hold a station date value (a fraction of a
// second within half a microsecond of the next second counts as that second).
DateTimePair DateToStationTime(double stationDate);
// The day number of a station date value.
int32_t DateToStationDay(double stationDate);
// The station date value cut back to the start of its hour.
double RoundDateToStationHour(double stationDate);

// ---- Settings and the last-sent stamp ----------------------------------------------------------

// The settings of the other playout product this program uses, as the last load left them
// (numbers 0 and texts empty before any load).
struct MazzleSettingsRecord {
    int32_t SweeperMode = 0;
    int16_t WaitSplitReturn = 0;
    QString AdvertsFilenameFormat;
    QString AdvertsFilenamePrefix;
    QString AdvertsLogPath;
    QString AdvertsTXChainCode;
};
MazzleSettingsRecord& MazzleSettings();

// Reads the six settings from the database's Settings table into MazzleSettings(). 0, or the
// error number of opening the table or setting its index (reported; the record unchanged). A
// value that does not convert raises; the fields after it keep their old values.
int32_t LoadMazzleSettings(jet::Database& database);

// Stores "MUSIC.LastSent" (the send time in the general date form) and "MUSIC.SentBy" (the
// application title, its version and the user name). False with no database or when any step
// failed (each failure reported).
bool StampMusicLastSent(jet::Database* database, const QString& userName, const QDateTime& sent);

// The sender text: title + " " + major.minor.revision + " " + user name.
QString MusicSentByText(const QString& userName);

// ---- Removing hours ----------------------------------------------------------------------------

// Deletes the Log rows of every hour from the hour holding rangeStart to the hour holding
// rangeEnd whose hour of the week the mask selects (168 characters from Monday 00:00; any
// character but a blank selects). One transaction a day, with a savepoint for each hour; an hour
// runs from its start up to, not including, the next hour's start. False when the path names no
// file of more than 0 bytes, when the validation failed, when an hour failed (reported and rolled
// back to its savepoint; the day's other hours are still removed) or when a day's commit failed
// (reported; that day keeps all its hours, the days before it stay removed). Shows its progress in
// the playout progress window.
bool RemoveStationLogEntries(const QString& path, const DateTimePair& rangeStart, const DateTimePair& rangeEnd,
                             const QString& hourMask);

// ---- Log timing --------------------------------------------------------------------------------

// Seconds from the start of the previous cart to the start of the next one when the previous
// one segues into it.
float GetSegueStartOffset(const Belvora_Cart_Routines::CartRecord& next,
                          const Belvora_Cart_Routines::CartRecord& previous);

// Works the estimated start times and lengths of the entries after the hour that holds
// stationDate out again from their carts, up to the next Hour Start entry or the table's end,
// and stores the hour's total in its Hour Start entry. logTable is a table cursor on Log with
// Main as its index; startClock is the day number and start of that hour. False when a cart's
// record could not be read (a file error): the walk stops there, that entry, those after it and
// the hour's total are left as they were.
bool ReadBelvoraLogEntries(jet::Recordset& logTable, double stationDate, const DateTimePair& startClock);

} // namespace db_Routines_v25
