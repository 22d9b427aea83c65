#pragma once
// The day play log of the maker's playout system: one file per day, LOGS\yyyymmdd.PLY under its
// data folder, a sequence of 512-byte records without a header, one per play, in the order the
// playout system wrote them. This program only reads these files.
//
// Record layout (little-endian numbers, Windows-1252 texts padded with blanks, no padding):
//   0 CartNumberText (32)   32 LoginName (20)   52 PlayDayText (8)   60 PlayFlags (32-bit)
//   64 Cart (the 300-byte cart record)   364 PlayerNumber (16-bit)   366 StartTimeOfDay (Single)
//   370 SecondsPlayed (Single)   374 ComputerNumber (16-bit)   376 ShortUserName (8)
//   384 MazzleReference (Double)   392 PlayReference (20)   412 ExtraText1 (30)
//   442 ExtraText2 (30)   472 HardwareLines (40 bytes, line n is bit (n - 1) mod 8 of byte
//   (n - 1) div 8, lines 1 to 300)

#include "app/playout/Belvora_Cart_Routines.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace Belvora_PlayLog {

inline constexpr int kPlayLogRecordLength = 512;
inline constexpr int kHardwareLineCount = 300;
// PlayFlags bits.
inline constexpr int32_t kPlayedOnAir = 0x0001;   // played by the on-air computer
inline constexpr int32_t kPlayFlagBit12 = 0x1000; // such a play is not taken by the play-log import

struct PlayLogRecord {
    QString CartNumberText; // 32 characters
    QString LoginName;      // 20
    QString PlayDayText;    // 8: a day serial (day 0 = 30 December 1899) as decimal text
    int32_t PlayFlags = 0;
    Belvora_Cart_Routines::CartFileRecord Cart; // the cart as it was when played
    int16_t PlayerNumber = 0;
    float StartTimeOfDay = 0; // seconds after midnight
    float SecondsPlayed = 0;
    int16_t ComputerNumber = 0; // record number in the computer list; 0 = none
    QString ShortUserName;      // 8
    double MazzleReference = 0; // 0 or less = none
    QString PlayReference;      // 20, decimal text
    QString ExtraText1;         // 30, not interpreted
    QString ExtraText2;         // 30, not interpreted
    std::array<uint8_t, 40> HardwareLines{};
    // False when the record read had a time of play or a length that is not a finite number
    // (both then read as 0): a damaged play, which every reader leaves out and names.
    bool TimeAndLengthFinite = true;

    // The record's 512 bytes: texts cut or padded with blanks; a time, length or reference that
    // is not a finite number is written as 0.
    QByteArray Encode() const;
    // The record of a block of bytes; a short block reads as if padded with zero bytes. Times,
    // lengths and references that are not finite numbers read as 0.
    static PlayLogRecord Decode(const QByteArray& bytes);

    // The texts' leading numbers (leading blanks skipped, 0 when none or out of range).
    int32_t CartNumber() const;
    int32_t PlayDay() const;
    double PlayReferenceNumber() const;

    // The play-log import takes a play when bit 0 is set and bit 12 is clear; the reports' on-air
    // filter looks at bit 0 alone.
    bool PlayedOnAir() const { return (PlayFlags & kPlayedOnAir) != 0; }
    bool TakenByImport() const { return PlayedOnAir() && (PlayFlags & kPlayFlagBit12) == 0; }

    // Hardware lines 1 to 300.
    bool HasHardwareLine(int line) const;
    void SetHardwareLine(int line, bool on);
    std::vector<int> HardwareLineNumbers() const;
    // The lines joined by ", " ("1, 3").
    QString HardwareLinesText() const;
    // LoginName, or ShortUserName when LoginName is blank (trimmed).
    QString UserName() const;
};

// The day's play log under the playout system's data folder: folder\LOGS\yyyymmdd.PLY (the
// program's path form).
QString PlayLogFileName(const QString& dataFolder, const QDate& day);

// How a reader names a damaged play: the file and the record's number (from 1), "<path>, record n".
QString PlayRecordName(const QString& path, qint64 record);

// Reads every whole record of a day play log in order (a trailing part record is left out).
// Returns 0, or the file error number (53 for a missing file), with `records` then empty.
int32_t ReadPlayLog(const QString& path, std::vector<PlayLogRecord>& records);

} // namespace Belvora_PlayLog
