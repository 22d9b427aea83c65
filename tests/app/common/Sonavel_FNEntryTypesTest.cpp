#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/common/ProgramState.h"

#include <gtest/gtest.h>

namespace {

class EntryTypes : public ::testing::Test {};

struct EntryCase {
    int32_t code;
    QString shortCaption;
    QString longCaption;
    int32_t colour; // -2: the caller's default
};

constexpr int32_t kDefault = -2;

const EntryCase kCases[] = {
    {0, "----", "Empty", 0x000000},
    {1, "Time", "Absolute Time", 0x0000FF},
    {2, "H/D", "Cart", 0x008000},
    {3, "Link", "Link", 0x008000},
    {4, "Ad", "Advert Break", 0x009999},
    {5, "Hdwr", "Hardware", 0x0000FF},
    {6, "", "", kDefault},
    {7, "Song", "Song", 0x0000FF},
    {8, "", "", kDefault},
    {9, "ShwRl", "Show Rules", kDefault},
    {10, "", "", kDefault},
    {11, "CMD", "Command", 0x0000FF},
    {12, "S.H/D", "Split Hard Disk ", 0x008000},
    {13, "S.GRP", "Split Cart Group", 0x008000},
    {14, "Split", "Split Advert Break", 0x009999},
    {15, "", "", kDefault},
    {20, "", "", kDefault},
    {21, "Hook", "Auto-Hook", 0x008000},
    {22, "", "", kDefault},
    {51, "", "", kDefault},
    {91, "", "", kDefault},
    {96, "", "", kDefault},
    {97, "H End", "Hour End", 0x000080},
    {98, "H Strt", "Hour Start", 0x000080},
    {99, "New Dy", "Start of Day", 0x000080},
    {100, "", "", kDefault},
};

} // namespace

TEST_F(EntryTypes, TheTableStartsEmpty)
{
    for (const EntryTypeName& name : State().EntryTypeNames) {
        EXPECT_TRUE(name.ShortCaption.isEmpty());
        EXPECT_TRUE(name.LongCaption.isEmpty());
    }
}

TEST_F(EntryTypes, DefaultNamesAndColours)
{
    Sonavel_FN::InitEntryTypeNames();
    for (const EntryCase& c : kCases) {
        const EntryTypeName& name = State().EntryTypeNames.at(static_cast<std::size_t>(c.code));
        EXPECT_EQ(name.ShortCaption, c.shortCaption) << c.code;
        EXPECT_EQ(name.LongCaption, c.longCaption) << c.code;
        for (const int32_t defaultColour : {0, 0x123456, -1}) {
            const int32_t expected = c.colour == kDefault ? defaultColour : c.colour;
            EXPECT_EQ(Sonavel_FN::GetEntryTypeColour(c.code, defaultColour), expected) << c.code;
        }
    }
    int32_t named = 0;
    for (const EntryTypeName& name : State().EntryTypeNames)
        named += name.LongCaption.isEmpty() ? 0 : 1;
    EXPECT_EQ(named, 16);
}

TEST_F(EntryTypes, CodesOutsideTheTableTakeTheDefaultColour)
{
    for (const int32_t code : {-1, -97, 101, 197, INT32_MIN, INT32_MAX})
        EXPECT_EQ(Sonavel_FN::GetEntryTypeColour(code, 0x00ABCDEF), 0x00ABCDEF) << code;
}

// A new set-up rewrites the defaults but keeps what a primary adapter gave the other codes.
TEST_F(EntryTypes, InitRewritesOnlyTheDefaults)
{
    Sonavel_FN::InitEntryTypeNames();
    State().EntryTypeNames[2].LongCaption = "Audio";
    State().EntryTypeNames[51].ShortCaption = "Rot";
    State().EntryTypeNames[51].LongCaption = "Rotate";
    Sonavel_FN::InitEntryTypeNames();
    EXPECT_EQ(State().EntryTypeNames[2].LongCaption, "Cart");
    EXPECT_EQ(State().EntryTypeNames[51].ShortCaption, "Rot");
    EXPECT_EQ(State().EntryTypeNames[51].LongCaption, "Rotate");
}

TEST_F(EntryTypes, ReturnZeroLetsThePlayerActionRun)
{
    for (int32_t action : {11, 12, 13, 15}) {
        int32_t player = 3;
        EXPECT_EQ(Sonavel_FN::ReturnZero(player, action), 0);
        EXPECT_EQ(player, 3);
    }
}
