#pragma once
// The catalogue of station rule codes and the rules a new entry or a new category starts with.
//
// A RuleCode is group * 1000 + subject * 100 + kind: 1000 and 2000 are the top-level headers
// (General Rules, Timing Rules), 2100 to 2400 and 2900 the subject headers of Timing Rules, 1001
// to 1101 the general rules, 2001 to 2014 the timing rules without subject and 2s11 to 2s26 the
// item rules of subject s (1 Song, 2 Song Title, 3 Artist, 4 Artist Group, 9 Link). Code 0 marks
// a free position in a rules or guides list. Nothing here holds state or touches a database.

#include "app/clocks/RecordFields.h"
#include "app/database/clsSVDatabaseRecords.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace jet {
class Recordset;
}

using RuleCode = int16_t;

// Capability flags of a catalogue entry.
enum RuleFlags : int32_t {
    rfRepeatInRules = 1,  // may appear more than once in a category's Rules list
    rfRepeatInGuides = 2, // may appear more than once in its Guides list
    rfHasParameters = 4,  // has parameters besides its on-fail action (hours, days, hour sets)
};

// What a refused item does in its deck (RuleProperties.OnFail).
enum OnFailAction : int32_t {
    ofLeaveAtTop = 0,
    ofRandomThrow = 1,
    ofNormalThrow = 2,
    ofSendToBottom = 3,
};

// Named fields of one rule or guide entry (52 bytes) and of the two lists of one category
// (3328 bytes: position p of list l at ((p - 1) * 2 + l) * 52, list 0 the rules, 1 the guides).
namespace RuleRecords {
inline constexpr int CodeOffset = 0;
inline constexpr int OnFailOffset = 4;
inline constexpr int HoursOffset = 8;
inline constexpr int DaysOffset = 12;
inline constexpr int HourMaskOffset = 24;
inline constexpr int HourMaskCount = 7;
inline constexpr int RulesList = 0;
inline constexpr int GuidesList = 1;
inline constexpr int PositionCount = 32;

inline constexpr RecordFields::Reader<RuleProperties, RuleCode> Code{CodeOffset};
inline constexpr RecordFields::Reader<RuleProperties, int32_t> OnFail{OnFailOffset};
inline constexpr RecordFields::Reader<RuleProperties, float> Hours{HoursOffset};
inline constexpr RecordFields::Reader<RuleProperties, float> Days{DaysOffset};
int32_t HourMask(const RuleProperties& rule, int index); // index 0 to 6; 0 outside
inline constexpr RecordFields::Writer<RuleProperties, RuleCode> SetCode{CodeOffset};
inline constexpr RecordFields::Writer<RuleProperties, int32_t> SetOnFail{OnFailOffset};
inline constexpr RecordFields::Writer<RuleProperties, float> SetHours{HoursOffset};
inline constexpr RecordFields::Writer<RuleProperties, float> SetDays{DaysOffset};
void SetHourMask(RuleProperties& rule, int index, int32_t mask); // index 0 to 6; else nothing

// Byte offset of a list's position (list 0 or 1, position 1 to 32); -1 outside.
int EntryOffset(int list, int position);
// The entry at a list's position; a zeroed (free) entry outside the lists.
RuleProperties Entry(const CategoryRules& rules, int list, int position);
// Stores the entry at a list's position; nothing outside the lists.
void SetEntry(CategoryRules& rules, int list, int position, const RuleProperties& rule);
} // namespace RuleRecords

namespace Sonavel_FN {

// ---- The rule catalogue ---------------------------------------------------------------------

// The display name of a code. Sets description to empty, flags to 0 and help context to
// 1000000 + code first, then fills description and flags from the catalogue. A code the
// catalogue does not hold gives "The Rule with internal reference <code> cannot be found.
// Please contact Veltrane" with an empty description and flags 0.
QString GetRuleName(RuleCode code, QString& description, int32_t& flags, int32_t& helpContext);

// The header a code belongs to: a top-level header (remainder by 1000 of 0) belongs to itself,
// a code below 2000 to 1000, a subject header (2100 to 2900) to 2000, and any other code from
// 2000 up to the header of its group and subject (2001 to 2014 to 2000, 2111 to 2100).
RuleCode GetRuleHeader(RuleCode code);

// Rebuilds codes from scratch: element 0 holds 0 and is not part of the list; elements 1 to the
// returned count hold the codes offered to song categories (isLink 0) or to link categories
// (isLink non-zero) in display order.
int16_t GetRuleCodeList(std::vector<RuleCode>& codes, int16_t isLink);

// Whether the code is one of the offered codes (headers included) of the same list.
bool IsRuleCodeOffered(RuleCode code, int16_t isLink);

// Grows the array by one element at its end and stores the code there.
void AppendRuleCode(std::vector<RuleCode>& codes, RuleCode code);

// The timing walk's question for a log entry, asked with modes 0 and 1: always 0 (False).
int16_t ReturnZeroRule(jet::Recordset* table, int32_t mode, double queueIndex);

// ---- Default rules --------------------------------------------------------------------------

// A new rule or guide entry of the code, with the defaults of its kind (on-fail action, hours,
// days, the first two hour sets); a code without defaults gets the code alone.
RuleProperties GetDefaultRule(int32_t code);

// The Rules and Guides lists a category starts with: a link category's when isLink is
// non-zero, a song category's otherwise. Each list is filled from position 1 without gaps.
CategoryRules GetDefaultCategoryRules(int16_t isLink);

} // namespace Sonavel_FN
