#pragma once
// The named fields of a clock entry (ClockEntry, 424 bytes) at their offsets in the stored image,
// the masks used as filters, the empty entry, and the Type bits of a clock's header row.
//
// The image is little-endian; Integer is 16 bits, Long 32 bits, Single and Double IEEE binary32
// and binary64, the text 32 UTF-16 code units padded with spaces. Every field is read and written
// in place in the image, so bytes this code does not name (reserved ones included) are kept as
// they were read. Each field is a reader and a writer at its offset (RecordFields).

#include "app/clocks/RecordFields.h"
#include "app/database/clsSVDatabaseRecords.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ClockEntries {

// Offsets of the fields in the image.
constexpr int offEntryType = 0;
constexpr int offFlags = 4;
constexpr int offText = 8;
constexpr int offNumber = 72;
constexpr int offEFlag = 80;
constexpr int offCategory = 82;
constexpr int offItemType = 84;
constexpr int offDuration = 96;
constexpr int offOptionNumber = 100;
constexpr int offHardwareEndTestNumber = 104; // 2 x Integer
constexpr int offHardwareEndTestState = 108;  // 2 x Long
constexpr int offCharacteristicMask = 124;    // 5 x Integer
constexpr int offStyleMask = 136;             // 4 x Long
constexpr int offGenderMask = 152;
constexpr int offYear = 156;

constexpr int kTextUnits = 32;

// Entry kinds the clock code itself acts on (the full list and the captions are the program's
// entry types, State().EntryTypeNames).
constexpr int32_t etEmpty = 0;
constexpr int32_t etAbsoluteTime = 1;
constexpr int32_t etCart = 2;
constexpr int32_t etLink = 3;
constexpr int32_t etAdvertBreak = 4;
constexpr int32_t etHardware = 5;
constexpr int32_t etSong = 7;
constexpr int32_t etShowRules = 9;
constexpr int32_t etCommand = 11;
constexpr int32_t etSplitHardDisk = 12;
constexpr int32_t etSplitCartGroup = 13;
constexpr int32_t etSplitAdvertBreak = 14;
constexpr int32_t etAutoHook = 21;
constexpr int32_t etRotation = 51;
constexpr int32_t etAutoFillStart = 71;
constexpr int32_t etAutoFillEnd = 79;
constexpr int32_t etChain = 91;

// Bits of Flags.
constexpr int32_t flagNoDrop = 1; // the song must not be dropped
constexpr int32_t flagNoFade = 2; // the song must not be faded

// Year values with a meaning of their own.
constexpr int16_t yearAny = 0;
constexpr int16_t yearAsk = -1; // ask for the year when scheduling

template <typename T> using ReadField = RecordFields::Reader<ClockEntry, T>;
template <typename T> using WriteField = RecordFields::Writer<ClockEntry, T>;
template <typename T> using ReadElement = RecordFields::ElementReader<ClockEntry, T>;
template <typename T> using WriteElement = RecordFields::ElementWriter<ClockEntry, T>;

// The fields by their type, each a reader and a writer.
inline constexpr ReadField<int32_t> EntryType{offEntryType};
inline constexpr WriteField<int32_t> SetEntryType{offEntryType};
inline constexpr ReadField<int32_t> Flags{offFlags};
inline constexpr WriteField<int32_t> SetFlags{offFlags};
inline constexpr ReadField<int32_t> OptionNumber{offOptionNumber};
inline constexpr WriteField<int32_t> SetOptionNumber{offOptionNumber};
inline constexpr ReadField<int32_t> GenderMask{offGenderMask};
inline constexpr WriteField<int32_t> SetGenderMask{offGenderMask};
inline constexpr ReadField<int16_t> EFlag{offEFlag};
inline constexpr WriteField<int16_t> SetEFlag{offEFlag};
inline constexpr ReadField<int16_t> Category{offCategory};
inline constexpr WriteField<int16_t> SetCategory{offCategory};
inline constexpr ReadField<int16_t> ItemType{offItemType};
inline constexpr WriteField<int16_t> SetItemType{offItemType};
inline constexpr ReadField<int16_t> Year{offYear};
inline constexpr WriteField<int16_t> SetYear{offYear};
inline constexpr ReadField<float> Duration{offDuration};
inline constexpr WriteField<float> SetDuration{offDuration};
inline constexpr ReadField<double> Number{offNumber};
inline constexpr WriteField<double> SetNumber{offNumber};
// The 32 code units as stored (padding included; an all-zero record gives 32 NUL characters).
QString Text(const ClockEntry& entry);
// Left-aligned, padded with spaces to 32 units; a longer value is cut to 32 units (a surrogate
// pair that the cut would split is left out whole, and its place padded).
void SetText(ClockEntry& entry, const QString& value);
// index 1 or 2 (error 9 otherwise).
inline constexpr ReadElement<int16_t> HardwareEndTestNumber{offHardwareEndTestNumber, 2};
inline constexpr WriteElement<int16_t> SetHardwareEndTestNumber{offHardwareEndTestNumber, 2};
inline constexpr ReadElement<int32_t> HardwareEndTestState{offHardwareEndTestState, 2};
inline constexpr WriteElement<int32_t> SetHardwareEndTestState{offHardwareEndTestState, 2};
// characteristic 1 to 5 (error 9 otherwise).
inline constexpr ReadElement<int16_t> CharacteristicMask{offCharacteristicMask, 5};
inline constexpr WriteElement<int16_t> SetCharacteristicMask{offCharacteristicMask, 5};
// word 1 to 4 (error 9 otherwise).
inline constexpr ReadElement<int32_t> StyleMask{offStyleMask, 4};
inline constexpr WriteElement<int32_t> SetStyleMask{offStyleMask, 4};

// The empty entry: every number 0 and the text 32 spaces. Clearing, inserting and changing an
// entry's kind start from it.
ClockEntry EmptyEntry();

// Masks. A value, style or gender outside its range is never allowed and setting it changes
// nothing. A mask of 0 (for styles: all four words 0) restricts nothing; the Allowed tests
// answer only for the bit.
bool CharacteristicValueAllowed(const ClockEntry& entry, int characteristic, int value); // value 1..6
void SetCharacteristicValueAllowed(ClockEntry& entry, int characteristic, int value, bool allowed);
// Style s (1..64) is bit (s - 1) mod 16 of word (s - 1) \ 16 + 1; only the low 16 bits of each
// word are used.
bool StyleAllowed(const ClockEntry& entry, int style);
void SetStyleAllowed(ClockEntry& entry, int style, bool allowed);
bool StylesUnrestricted(const ClockEntry& entry);
bool GenderAllowed(const ClockEntry& entry, int gender); // gender 1..31
void SetGenderAllowed(ClockEntry& entry, int gender, bool allowed);

} // namespace ClockEntries

// The header row of a clock (EntryNumber 0): its Type bits and the playout modes.
namespace ClockHeader {

constexpr int16_t typeModeMask = 3;
constexpr int16_t typeRunToTime = 16;
constexpr int16_t typeAsksYear = 32;

// The playout mode list, in its order: "Live Assist", "AutoMation".
QStringList PlayoutModes();
constexpr int modeLiveAssist = 0;
constexpr int modeAutoMation = 1;

// ((list position + 1) And 3), plus 16 for Run To Time, plus 32 when a Song entry asks for the year.
int16_t EncodeType(int playoutListPosition, bool runToTime, bool asksYear);
// (Type And 3) - 1, limited to the list (0 reads as "Live Assist", 3 as "AutoMation").
int PlayoutListPosition(int32_t type);
bool RunToTime(int32_t type);
bool AsksYear(int32_t type);

} // namespace ClockHeader
