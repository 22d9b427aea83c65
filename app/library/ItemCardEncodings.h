#pragma once
// How the item cards (the song card and the link card) put a stored field on the card and take it
// back. Each encoding is a pair of plain functions, one each way, free of any window, so that both
// cards and their tests share them.

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>

namespace ItemCardEncodings {

// ---- Characteristics ------------------------------------------------------------------------------
// A stored characteristic is a two-digit number: the tens digit is the list index of the start
// value, the units digit the list index of the end value (index 0 the blank entry "not set", 1 to 6
// the characteristic's six values). A Null field reads as 44.

struct CharacteristicChoice {
    int32_t Start = 0; // list index of the start list, 0 = not set
    int32_t End = 0;   // list index of the end list, 0 = not set
    bool operator==(const CharacteristicChoice&) const = default;
};

// The list indexes of a stored value, each limited to 0 .. entryCount - 1 (entryCount: the number
// of entries of a list, the blank one included; 7 on a full list). With single characteristics the
// end list takes the start list's index.
CharacteristicChoice CharacteristicFromStored(const QVariant& stored, int32_t entryCount, bool single);
// The stored value of two list indexes (-1 for a list without a chosen entry): start * 10 + end, or
// start * 10 + start with single characteristics; 0 when the result is negative.
int32_t CharacteristicToStored(int32_t start, int32_t end, bool single);

// ---- Hour restrictions ----------------------------------------------------------------------------
// One weekday's hours: 24 characters, position h (1 to 24) holding the capital letter with code
// 64 + h (A for hour 0 .. X for hour 23) when the hour is allowed and a space when it is barred.

using DayHours = std::array<bool, 24>;     // [h] true when hour h (0 to 23) is allowed
using WeekHours = std::array<DayHours, 7>; // [d - 1] weekday d, Monday = 1

// Reading tests only whether an hour's capital letter occurs anywhere in the text (case-sensitive).
// Null allows every hour, as the scheduler reads it; an empty text allows none.
DayHours HoursFromStored(const QVariant& stored);
QString HoursToStored(const DayHours& hours);
// Every hour allowed (the blank card's day), and no hour allowed.
DayHours AllHours();
DayHours NoHours();

// ---- Styles ---------------------------------------------------------------------------------------
// 64 characters, one per style number 1 to 64: a style is ticked when its character, trimmed, is not
// empty; saving writes "Y" for a ticked style and a space otherwise.

using StyleTicks = std::array<bool, 64>; // [n - 1] true when style n is ticked

struct StylesChoice {
    StyleTicks Ticked{};    // the ticked styles
    bool HasStyles = false; // "has the following styles" chosen (else "has no styles")
};

// Null or an empty text: no style ticked, no styles chosen. Ticking any style chooses HasStyles.
StylesChoice StylesFromStored(const QVariant& stored);
// 64 spaces with "Y" at every ticked style, only while HasStyles; 64 spaces otherwise.
QString StylesToStored(const StylesChoice& choice);

// ---- Change stamps --------------------------------------------------------------------------------
// A stamp is a name (text field) and a moment (date field). Its label text: empty unless both are
// not Null; the name alone when it contains "/20" (a stamp written with its date inside the text);
// otherwise the moment as "ddddd hh:nn:ss", a comma and the name. The last-edited label puts a
// space before either form.

enum class StampKind { OriginallyAdded, LastEdited };
QString StampLabel(const QVariant& name, const QVariant& moment, StampKind kind);

// ---- Ending types ---------------------------------------------------------------------------------
// The ending type's list: " ", "Ends", "Fades", "Sustain", "SlowFade", codes 0, 1, 2, 4, 8. The same
// codes go to and come from the playout cart.

inline constexpr std::array<int32_t, 5> EndingTypeCodes{0, 1, 2, 4, 8};
// The list's texts in list order (the first is a single space).
const std::array<QString, 5>& EndingTypeNames();
// The list index of a code; -1 for a code not in the list.
int32_t EndingTypeIndex(int32_t code);
// The code of a list index; 0 for an index outside the list.
int32_t EndingTypeCode(int32_t index);

// ---- Separation override --------------------------------------------------------------------------
// Stored in minutes, shown in hours with a fraction when needed (90 shows "1.5"); the card's text is
// read back with Val (a full stop the decimal separator, whatever the locale).
QString SeparationHoursText(int32_t minutes);
int32_t SeparationMinutes(const QString& hoursText);

// ---- Numbers and times --------------------------------------------------------------------------
// A number box's text for a stored value: empty for Null, and, where positiveOnly, for 0 or less.
QString NumberText(const QVariant& stored, bool positiveOnly);
// The numeric value of a box's text (Val: leading number, 0 when none), limited to the stored type.
int32_t NumberValue(const QString& text);
// A stored time in seconds as the card's time text (hours, minutes, seconds and hundredths);
// negative and Null show as "00:00:00.00".
QString TimeText(const QVariant& seconds);
// The seconds of a card's time text.
float TimeSeconds(const QString& text);

} // namespace ItemCardEncodings
