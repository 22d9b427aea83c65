#pragma once
// The older play log of the maker's playout system: one file per day, LOGS\PLYddddd.LOG under its
// data folder (ddddd the day number, five digits with leading zeros), a sequence of 100-byte
// records without a header, one per play. This program only reads these files.
//
// Record layout (little-endian numbers, Windows-1252 texts padded with blanks, no padding):
//   0 cart number (16-bit)   2 description (30)   32 seconds played (Single)
//   36 date of the play (Double, a date serial whose fraction is the time of day)
//   44 time of day, seconds after midnight (Single)   48 login (8)   56 terminal number (16-bit)
//   58 play reference (10)   68 not used (32)

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace CartLogs {

inline constexpr int kLegacyPlayLogRecordLength = 100;

struct LegacyPlayLogRecord {
    int16_t CartNumber = 0;
    QString Description; // 30 characters, as stored
    float SecondsPlayed = 0;
    double PlayDate = 0;   // date serial, the fraction the time of day
    float TimeOfDay = 0;   // seconds after midnight
    QString Login;         // 8
    int16_t Terminal = 0;  // terminal (play-log option) number
    QString PlayReference; // 10
    // False when the record read had a date or time of play or a length that is not a finite
    // number (then read as 0): a damaged play, which the report leaves out and names.
    bool TimeAndLengthFinite = true;

    // The record's 100 bytes: texts cut or padded with blanks, the unused tail blanks.
    QByteArray Encode() const;
    // The record of a block of bytes; a short block reads as if padded with zero bytes. Numbers
    // that are not finite read as 0.
    static LegacyPlayLogRecord Decode(const char* bytes, qsizetype length);
    static LegacyPlayLogRecord Decode(const QByteArray& bytes) { return Decode(bytes.constData(), bytes.size()); }
};

// The day's legacy play log under the playout system's data folder: folder\LOGS\PLYddddd.LOG (the
// program's path form).
QString LegacyPlayLogFileName(const QString& dataFolder, int32_t day);

// Reads every whole record of a legacy play log in file order, the file opened shared and read
// only (the playout system may be writing it); a trailing part record is left for a later read.
// Returns 0, or the file error number (53 for a missing file), with `records` then empty.
int32_t ReadLegacyPlayLog(const QString& path, std::vector<LegacyPlayLogRecord>& records);

} // namespace CartLogs
