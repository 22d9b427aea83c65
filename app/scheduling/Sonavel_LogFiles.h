#pragma once
// The station's day files: one file per day and kind in the folder LOGS under the database's own
// folder (the database file's path without its extension), named by the day as yymmdd with the
// kind as extension: LOG for the scheduled log; PLY, TMP, EDT, OLD, TIL and IFL for the others.
//
// Paths are in the program's form (as the database's path is stored), with "\" separators.

#include "app/database/Sonavel_LogFileNames.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>

namespace jet {
class Recordset;
struct TableDef;
} // namespace jet
struct LogEntry;

namespace Sonavel_LogFiles {

// The path of a day file in the older layout: the program-wide data folder + "\LOGS\" + the
// station code in capitals + the day as yymmdd ("*" for a day of 0 or less) + "." + the kind.
QString GetOldLogFilePath(const QString& stationCode, int32_t day, const QString& kind);

// Moves the scheduled logs of the older layout (named by the station code, setting
// "StationIDCode") into the open database's LOGS folder, without the code; removes the old
// folder when it is left empty. True when done or nothing to do; False (after a warning) when
// the new folder cannot be made. A name that exists in the new folder is not replaced (the
// failure is reported and the old file stays).
bool MoveOldLogFiles();

// The record number of the Hour Start entry of the hour (0 to 23) in an open day file (a
// numbered file in Random mode with 256-byte records), read from record 1 or, with fromCurrent,
// from the current position; 0 when the hour is missing (found by the first later Hour Start or
// the end of the file), for file number 0 or a file that is not open. The file is left positioned
// just after the record read last.
int32_t SeekLogHour(int16_t fileNumber, int16_t hour, bool fromCurrent);

// Copies the card of the row the cursor stands on (a row of Songs or Links) into the entry:
// Number, Category, Type, Gender (those three only when not empty), Characteristic(1..5), Text
// (HDReference; blanks when empty), Length (Extro), EndingType, and for a Song entry Year. Does
// nothing without a cursor.
void FillLogEntryFromCard(LogEntry& entry, jet::Recordset* card);
// The same from the card's fields as such a cursor gives them (the value of a field by name).
void FillLogEntryFromFields(LogEntry& entry, const std::function<QVariant(const QString& field)>& value);

// For the reads of card fields by a kept statement in place of a seek of the card cursor: whether
// the table's Main index is the one such a statement assumes (one ascending field, ItemNumber);
// whether a field type is a whole-number one; and a value as the statement gives it, made what
// the cursor's Value gives for a field of the type (false when it is stored as another kind than
// the field's own: then only the cursor's own conversion tells what it reads).
bool CardMainIndexIsItemNumber(const jet::TableDef& def);
bool IsWholeNumberType(int type);
bool CardValueAsRead(int type, const QVariant& stored, QVariant& out);

} // namespace Sonavel_LogFiles
