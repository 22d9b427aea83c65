#include "app/common/Sonavel_FNEntryTypes.h"

#include "app/common/ProgramState.h"
#include "platform/vbrt/Err.h"

namespace Sonavel_FN {

namespace {

constexpr int32_t kBlack = 0x000000;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kGreen = 0x008000;
constexpr int32_t kOlive = 0x009999;
constexpr int32_t kDarkRed = 0x000080;
constexpr int32_t kNoColour = -1; // the caller's default

struct DefaultEntryType {
    int32_t Code;
    const char16_t* ShortCaption;
    const char16_t* LongCaption;
    int32_t Colour;
};

constexpr DefaultEntryType kDefaults[] = {
    {0, u"----", u"Empty", kBlack},
    {1, u"Time", u"Absolute Time", kRed},
    {2, u"H/D", u"Cart", kGreen},
    {3, u"Link", u"Link", kGreen},
    {4, u"Ad", u"Advert Break", kOlive},
    {5, u"Hdwr", u"Hardware", kRed},
    {7, u"Song", u"Song", kRed},
    {9, u"ShwRl", u"Show Rules", kNoColour},
    {11, u"CMD", u"Command", kRed},
    {12, u"S.H/D", u"Split Hard Disk ", kGreen},
    {13, u"S.GRP", u"Split Cart Group", kGreen},
    {14, u"Split", u"Split Advert Break", kOlive},
    {21, u"Hook", u"Auto-Hook", kGreen},
    {97, u"H End", u"Hour End", kDarkRed},
    {98, u"H Strt", u"Hour Start", kDarkRed},
    {99, u"New Dy", u"Start of Day", kDarkRed},
};

} // namespace

void InitEntryTypeNames()
{
    EntryTypeNameTable& names = State().EntryTypeNames;
    for (const DefaultEntryType& d : kDefaults) {
        names[static_cast<std::size_t>(d.Code)].ShortCaption = QString::fromUtf16(d.ShortCaption);
        names[static_cast<std::size_t>(d.Code)].LongCaption = QString::fromUtf16(d.LongCaption);
    }
}

int32_t GetEntryTypeColour(int32_t EntryType, int32_t DefaultColour)
{
    for (const DefaultEntryType& d : kDefaults)
        if (d.Code == EntryType)
            return d.Colour == kNoColour ? DefaultColour : d.Colour;
    return DefaultColour;
}

bool RegisterPlayoutSystems()
{
    ProgramState& state = State();
    state.PlayoutSystemTypes = PlayoutSystemCollection();
    // A copy of the list, so that an adapter's own initialisation cannot change what is walked.
    const std::vector<PlayoutAdapterClass> classes = state.PlayoutAdapterClasses;
    for (const PlayoutAdapterClass& adapterClass : classes) {
        PlayoutSystemType type = adapterClass ? adapterClass() : PlayoutSystemType();
        if (!type.Prototype)
            vbrt::Raise(91);
        if (type.ShortName.isEmpty())
            vbrt::Raise(5);
        if (!state.PlayoutSystemTypes.Add(type.ShortName, type.Prototype))
            vbrt::Raise(457);
    }
    return true;
}

int16_t ReturnZero(int32_t&, int32_t&)
{
    return 0;
}

} // namespace Sonavel_FN
