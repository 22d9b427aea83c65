#pragma once
// The explanation of an empty slot: one line for each reason why the scheduler's candidates for
// the slot failed, from the reason flags and the reason detail left in the slot's log entry.

#include <QString>

#include <cstdint>

class iRuleTextLookups;

// The reasons of SkipReasonFlags, one bit each.
namespace SkipReasons {
inline constexpr int32_t DeckEmpty = 0x1;
inline constexpr int32_t WrongCategoryDeck = 0x2;
inline constexpr int32_t HourRestrictions = 0x4;
inline constexpr int32_t StartDateAhead = 0x8;
inline constexpr int32_t EndDatePassed = 0x10;
inline constexpr int32_t NoCategory = 0x20;
inline constexpr int32_t SearchDepthZero = 0x40;
inline constexpr int32_t ItemNotInDatabase = 0x80; // detail: the item number
inline constexpr int32_t SameItemTooRecent = 0x100;
inline constexpr int32_t WrongYear = 0x200;
inline constexpr int32_t ArtistTooRecent = 0x400;
inline constexpr int32_t ArtistGroupTooRecent = 0x800;
inline constexpr int32_t UnsuitableTypeOrGender = 0x1000;
inline constexpr int32_t LinkFollowSongType = 0x2000;
inline constexpr int32_t SongTypeFollow = 0x4000;
inline constexpr int32_t LinkTypeFollow = 0x8000;
inline constexpr int32_t CharacteristicNotAllowed = 0x10000;  // detail: the characteristic
inline constexpr int32_t SurroundingCharacteristic = 0x20000; // detail: the characteristic
inline constexpr int32_t CharacteristicMaxReached = 0x40000;  // detail: the characteristic
inline constexpr int32_t CharacteristicMinNotMet = 0x80000;   // detail: the characteristic
inline constexpr int32_t NoRequiredStyle = 0x100000;
} // namespace SkipReasons

namespace Sonavel_LogFiles {

// One line per set reason in a fixed order, separated by two line breaks (CR LF, twice); empty
// for no reason. The characteristic lines name characteristic number detail (an empty name when
// detail is not 1 to 5 or the name cannot be read; the maximum line is then left out). Never
// fails.
QString DescribeSkipReasons(int32_t flags, int32_t detail, iRuleTextLookups& lookups);
// The same with the program's lookups.
QString DescribeSkipReasons(int32_t flags, int32_t detail);

} // namespace Sonavel_LogFiles
