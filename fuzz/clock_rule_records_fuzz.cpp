// Clock entries and rules sets: a stored image (after one byte choosing the record kind) read
// through every field reader of its kind, each array at its bounds and one past them (where an
// index outside raises error 9, the reader's clear error).
#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/RuleSetRecords.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/vbrt/Err.h"

namespace {

using namespace RuleSetRecords;

// One read; a raised error is its answer.
template <typename Read> void field(Read&& read)
{
    try {
        read();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
}

void readClockEntry(const ClockEntry& entry)
{
    ClockEntries::EntryType(entry);
    ClockEntries::Flags(entry);
    ClockEntries::Text(entry);
    ClockEntries::Number(entry);
    ClockEntries::EFlag(entry);
    ClockEntries::Category(entry);
    ClockEntries::ItemType(entry);
    ClockEntries::Duration(entry);
    ClockEntries::OptionNumber(entry);
    ClockEntries::GenderMask(entry);
    ClockEntries::Year(entry);
    ClockEntries::StylesUnrestricted(entry);
    for (int i = -1; i <= 3; ++i) {
        field([&] { ClockEntries::HardwareEndTestNumber(entry, i); });
        field([&] { ClockEntries::HardwareEndTestState(entry, i); });
    }
    for (int c = -1; c <= CharacteristicCount + 1; ++c) {
        field([&] { ClockEntries::CharacteristicMask(entry, c); });
        for (int v = 0; v <= CharacteristicValueCount + 1; ++v)
            field([&] { ClockEntries::CharacteristicValueAllowed(entry, c, v); });
    }
    for (int w = -1; w <= 5; ++w)
        field([&] { ClockEntries::StyleMask(entry, w); });
    for (int s = -1; s <= 130; ++s)
        field([&] { ClockEntries::StyleAllowed(entry, s); });
    for (int g = -1; g <= 33; ++g)
        field([&] { ClockEntries::GenderAllowed(entry, g); });
}

void readShowRules(const ShowRulesSet& set)
{
    for (int array = SongCategoryLimits; array <= StyleFilter; ++array) {
        for (int n = -1; n <= ShowRuleArrayCount[array] + 1; ++n) {
            field([&] {
                const ShowRuleEntry entry = Entry(set, static_cast<ShowRuleArray>(array), n);
                CategoryInUse(entry);
                TypeInUse(entry);
            });
        }
    }
    for (int c = -1; c <= CharacteristicCount + 1; ++c) {
        for (int v = -1; v <= CharacteristicValueCount + 1; ++v) {
            field([&] { CharMin(set, c, v); });
            field([&] { CharMax(set, c, v); });
        }
    }
}

void readStationRules(const StationRulesSet& set)
{
    for (int text = SongCategoryFollow; text <= LinkTypeFollow; ++text) {
        const auto follow = static_cast<FollowText>(text);
        for (int p = -1; p <= FollowElementCount + 1; ++p) {
            field([&] { FollowElement(set, follow, p); });
            for (int m = 0; m <= FollowElementLength + 1; m += 11)
                field([&] { FollowCharacter(set, follow, p, m); });
            for (int f = 0; f <= FollowElementCount + 1; f += 11)
                field([&] { FollowBarred(set, follow, p, f); });
        }
    }
    for (int c = -1; c <= CharacteristicCount + 1; ++c)
        for (int e = 0; e <= CharacteristicValueCount + 1; ++e)
            for (int s = 0; s <= CharacteristicValueCount + 1; ++s)
                field([&] { CharacteristicFollow(set, c, e, s); });
    for (int n = -1; n <= SearchDepthCount + 1; ++n)
        field([&] { SearchDepth(set, n); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray image = fuzzsupport::Bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        readClockEntry(RecordImages::FromBytes<ClockEntry>(image));
        break;
    case 1:
        readShowRules(RecordImages::FromBytes<ShowRulesSet>(image));
        break;
    default:
        readStationRules(RecordImages::FromBytes<StationRulesSet>(image));
        break;
    }
    vbrt::Err().Clear();
    return 0;
}
