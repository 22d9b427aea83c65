// The named fields of a clock entry, read and written in place in its image.

#include "app/clocks/ClockEntryFields.h"

#include "app/common/GeneralFunctionsText.h"

namespace ClockEntries {

namespace {

uint16_t unitAt(const ClockEntry& entry, int unit)
{
    // The cast keeps the 16 bits as they are, so code units from 0x8000 up do not turn into
    // negative numbers.
    return static_cast<uint16_t>(entry.Int16At(offText + 2 * unit));
}

} // namespace

QString Text(const ClockEntry& entry)
{
    QString text(kTextUnits, QChar(u' '));
    for (int i = 0; i < kTextUnits; ++i)
        text[i] = QChar(unitAt(entry, i));
    return text;
}

void SetText(ClockEntry& entry, const QString& value)
{
    QString text = value.left(kTextUnits);
    // With a pair at units 32 and 33, the cut leaves its first half at the end; that half is
    // dropped, giving 31 units and one space. A value of exactly 32 units was not cut and stays
    // whole.
    if (text.size() == kTextUnits && text.at(kTextUnits - 1).isHighSurrogate() && value.size() > kTextUnits)
        text.chop(1);
    text = text.leftJustified(kTextUnits, QChar(u' '));
    for (int i = 0; i < kTextUnits; ++i)
        entry.SetInt16At(offText + 2 * i, static_cast<int16_t>(text.at(i).unicode()));
}

ClockEntry EmptyEntry()
{
    ClockEntry entry;
    SetText(entry, QString());
    return entry;
}

bool CharacteristicValueAllowed(const ClockEntry& entry, int characteristic, int value)
{
    if (value < 1 || value > 6)
        return false;
    // Value 3 is bit 2, so it is allowed when the mask contains 4.
    return (CharacteristicMask(entry, characteristic) >> (value - 1)) & 1;
}

void SetCharacteristicValueAllowed(ClockEntry& entry, int characteristic, int value, bool allowed)
{
    if (value < 1 || value > 6)
        return;
    const int bit = 1 << (value - 1);
    const int mask = CharacteristicMask(entry, characteristic);
    SetCharacteristicMask(entry, characteristic, static_cast<int16_t>(allowed ? (mask | bit) : (mask & ~bit)));
}

bool StyleAllowed(const ClockEntry& entry, int style)
{
    if (style < 1 || style > 64)
        return false;
    // Style 20 is bit 3 of word 2, as 19 / 16 + 1 = 2 and 19 % 16 = 3; style 64 is bit 15 of word
    // 4.
    return (StyleMask(entry, (style - 1) / 16 + 1) >> ((style - 1) % 16)) & 1;
}

void SetStyleAllowed(ClockEntry& entry, int style, bool allowed)
{
    if (style < 1 || style > 64)
        return;
    const int word = (style - 1) / 16 + 1;
    const int32_t bit = int32_t(1) << ((style - 1) % 16);
    const int32_t mask = StyleMask(entry, word);
    SetStyleMask(entry, word, allowed ? (mask | bit) : (mask & ~bit));
}

bool StylesUnrestricted(const ClockEntry& entry)
{
    for (int word = 1; word <= 4; ++word)
        if (StyleMask(entry, word) != 0)
            return false;
    return true;
}

bool GenderAllowed(const ClockEntry& entry, int gender)
{
    // The limit of 31 keeps the shift at 30 or less, clear of the sign bit of the 32-bit mask.
    if (gender < 1 || gender > 31)
        return false;
    return (GenderMask(entry) >> (gender - 1)) & 1;
}

void SetGenderAllowed(ClockEntry& entry, int gender, bool allowed)
{
    if (gender < 1 || gender > 31)
        return;
    const int32_t bit = int32_t(1) << (gender - 1);
    const int32_t mask = GenderMask(entry);
    SetGenderMask(entry, allowed ? (mask | bit) : (mask & ~bit));
}

} // namespace ClockEntries

namespace ClockHeader {

QStringList PlayoutModes()
{
    return {QStringLiteral("Live Assist"), QStringLiteral("AutoMation")};
}

// List position 0 with run to time gives 1 + 16 = 17; position 1 with the year asked for gives 2 +
// 32 = 34.
int16_t EncodeType(int playoutListPosition, bool runToTime, bool asksYear)
{
    int type = (playoutListPosition + 1) & typeModeMask;
    if (runToTime)
        type |= typeRunToTime;
    if (asksYear)
        type |= typeAsksYear;
    return static_cast<int16_t>(type);
}

int PlayoutListPosition(int32_t type)
{
    // Type 34 gives (34 & 3) - 1 = 1. Mode bits of 0 give -1 and mode bits of 3 give 2, both
    // outside the list of two, so the clamp brings them to 0 and 1.
    return GeneralFunctions::ClampLong((type & typeModeMask) - 1, 0, static_cast<int32_t>(PlayoutModes().size()) - 1);
}

bool RunToTime(int32_t type)
{
    return (type & typeRunToTime) != 0;
}
bool AsksYear(int32_t type)
{
    return (type & typeAsksYear) != 0;
}

} // namespace ClockHeader
