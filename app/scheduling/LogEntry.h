#pragma once
// One entry of a day log: the 256-byte record of the day files, kept in memory as the fields
// below and stored field by field at fixed offsets, numbers little-endian, texts in Windows-1252.
//
//   0 Hour (day-time pair)          82 ClockShort(1..2) (int16)    164 Spare2 (text 30)
//   8 Kind (int32)                  86 ClockLong(1..2) (int32)     194 FirstTestedRecord (int32)
//  12 ClockEntryNumber (int16)      94 Year (int16)                198 LastTestedRecord (int32)
//  14 Options (int32)               96 Gender (int16)              202 SkipReasons (int32)
//  18 Text (text 32)                98 Spare1 (int32)              206 SkipDetail (int32)
//  50 Number (double)              102 SecondText (text 32)        210 Spare3 (text 28)
//  58 ColumnE (int16)              134 CharacteristicMask(1..5)    238 StartTime (day-time pair)
//  60 Category (int16)                 (int16)                     246 EntryReference (int32)
//  62 Type (int16)                 144 StyleMask(1..4) (int32)     250 EndingType (int16)
//  64 Characteristic(1..5) (int16) 160 GenderMask (int32)          252 ReconcileFlags (int32)
//  74 Length (float)
//  78 ActionIndex (int32)

#include "app/common/GeneralFunctionsTime.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// A fixed text of N bytes. A text that is set is left-aligned and filled with blanks (a longer
// one is cut); a text never set stays N zero bytes.
template <int N> struct FixedText {
    std::array<char, N> bytes{};

    void Set(const QString& text);
    // The stored characters as they are (blanks and zero bytes included).
    QString Raw() const;
    // The stored characters without trailing blanks and zero bytes.
    QString Trimmed() const;
    bool operator==(const FixedText&) const = default;
};

extern template struct FixedText<32>;
extern template struct FixedText<30>;
extern template struct FixedText<28>;

// Entry kinds the day-log operations act on by number.
enum : int32_t {
    kEntryEmpty = 0,
    kEntryLink = 3,
    kEntrySong = 7,
    kEntryHourEnd = 97,
    kEntryHourStart = 98,
    kEntryStartOfDay = 99,
};

struct LogEntry {
    static constexpr int kSize = 256;

    GeneralFunctions::DateTimePair Hour;
    int32_t Kind = 0;
    int16_t ClockEntryNumber = 0;
    int32_t Options = 0;
    FixedText<32> Text;
    double Number = 0;
    int16_t ColumnE = 0;
    int16_t Category = 0;
    int16_t Type = 0;
    std::array<int16_t, 5> Characteristic{}; // Characteristic(1) is [0]
    float Length = 0;
    int32_t ActionIndex = 0;
    std::array<int16_t, 2> ClockShort{};
    std::array<int32_t, 2> ClockLong{};
    int16_t Year = 0;
    int16_t Gender = 0;
    int32_t Spare1 = 0;
    FixedText<32> SecondText;
    std::array<int16_t, 5> CharacteristicMask{};
    std::array<int32_t, 4> StyleMask{};
    int32_t GenderMask = 0;
    FixedText<30> Spare2;
    int32_t FirstTestedRecord = 0;
    int32_t LastTestedRecord = 0;
    int32_t SkipReasons = 0;
    int32_t SkipDetail = 0;
    FixedText<28> Spare3;
    GeneralFunctions::DateTimePair StartTime;
    int32_t EntryReference = 0;
    int16_t EndingType = 0;
    int32_t ReconcileFlags = 0;

    // The 256-byte record of the entry.
    QByteArray Encode() const;
    void EncodeTo(char* out) const;
    // The entry of a record; bytes past the end of a shorter block read as zero.
    static LogEntry Decode(const char* bytes, qsizetype length = kSize);
    static LogEntry Decode(const QByteArray& record) { return Decode(record.constData(), record.size()); }
};

bool operator==(const LogEntry& a, const LogEntry& b);
