#pragma once
// A writer of the playout system's day play logs for tests and benchmarks: one file per day,
// LOGS/yyyymmdd.PLY under a data folder, 512-byte records without a header.
//
// The bytes are laid out here from the record's offset table alone, independent of the program's
// own record code, so a reader under test is checked against a second form of the layout:
//   0 cart number text (32)   32 login name (20)   52 day number text (8)   60 flags (32-bit)
//   64 the cart as played (300)   364 player number (16-bit)   366 start, seconds after midnight
//   (32-bit float)   370 seconds played (float)   374 computer number (16-bit)   376 short user
//   name (8)   384 reference in the maker's other system (64-bit float)   392 play reference
//   text (20)   412 extra text (30)   442 extra text (30)   472 hardware lines (40 bytes)
// Numbers are little-endian, texts Latin-1 padded with blanks.
//
// The older legacy play log (LOGS/PLYddddd.LOG, ddddd the day number in five digits) is laid out
// here the same way, from its own table: 100-byte records without a header,
//   0 cart number (16-bit)   2 description (30)   32 seconds played (32-bit float)   36 date of
//   the play (64-bit float, days since 30 December 1899, the fraction the time of day)   44 time
//   of day, seconds after midnight (float)   48 login (8)   56 terminal number (16-bit)
//   58 play reference (10)   68 not read (32)

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace playlogs {

inline constexpr int kRecordLength = 512;

struct Play {
    QString CartText; // written as given (" 42", "abc")
    QString LoginName;
    QString DayText;      // empty: the day number of the file it is written to
    int32_t Flags = 1;    // bit 0: played by the on-air computer
    QByteArray CartBytes; // up to 300 bytes of the cart as played; the rest blanks
    int16_t Player = 1;
    float StartSeconds = 0; // seconds after midnight
    float SecondsPlayed = 0;
    int16_t Computer = 0; // terminal (computer) number
    QString ShortUserName;
    double OtherReference = 0;
    QString PlayReference;
    QString Extra1;
    QString Extra2;
    std::vector<int> HardwareLines; // lines 1 to 300
};

// A play of a cart at a time of day.
Play PlayOf(int32_t cart, float startSeconds, float secondsPlayed, int16_t computer = 1, int32_t flags = 1);

// The record's 512 bytes; an empty DayText takes `dayNumber`.
QByteArray EncodePlay(const Play& play, int32_t dayNumber);

// The day number (day 0 = 30 December 1899) of a date and back.
int32_t DayNumber(const QDate& date);
QDate DateOfDay(int32_t dayNumber);

// The local path of a day's play log under a local data folder.
QString DayFilePath(const QString& dataFolder, int32_t dayNumber);

// Writes the day's play log (the LOGS folder made when missing): every play, then `tail` bytes
// as they stand (a part record, garbage). An existing file is replaced. True when written.
bool WriteDay(const QString& dataFolder, int32_t dayNumber, const std::vector<Play>& plays,
              const QByteArray& tail = QByteArray());

inline constexpr int kLegacyRecordLength = 100;

struct LegacyPlay {
    int16_t Cart = 0;
    QString Description; // 30 characters
    float SecondsPlayed = 0;
    double PlayDate = 0; // NaN or any double: written as given
    float TimeOfDay = 0;
    QString Login; // 8
    int16_t Terminal = 1;
    QString PlayReference; // 10
};

// A legacy play of a cart at a time of day of a day.
LegacyPlay LegacyPlayOf(int16_t cart, int32_t dayNumber, float timeOfDay, float secondsPlayed, int16_t terminal = 1);

// The legacy record's 100 bytes (the unused tail blanks).
QByteArray EncodeLegacyPlay(const LegacyPlay& play);

// The local path of a day's legacy play log under a local data folder.
QString LegacyDayFilePath(const QString& dataFolder, int32_t dayNumber);

// Writes the day's legacy play log as WriteDay writes a day play log.
bool WriteLegacyDay(const QString& dataFolder, int32_t dayNumber, const std::vector<LegacyPlay>& plays,
                    const QByteArray& tail = QByteArray());

} // namespace playlogs
