/*
 * Checks how a line number from 1 to 300 finds its entry in a table of banks with 100 places each,
 * and when a line counts as offered. The table is shared state, so the fixture names every place
 * before each of its tests and resets the table afterwards.
 */
#include "app/playout/HardwareAPI.h"

#include <gtest/gtest.h>

using namespace HardwareAPI;

namespace {

class HardwareAPITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetHardwareDefinitions();
        for (int bank = 0; bank < kHardwareBanks; ++bank)
            for (int place = 0; place < kLinesPerBank; ++place)
                HardwareDefinitions()[size_t(bank)].Lines[size_t(place)].Name =
                    QStringLiteral("bank %1 place %2").arg(bank + 1).arg(place + 1);
    }
    void TearDown() override { ResetHardwareDefinitions(); }
};

TEST_F(HardwareAPITest, ALineLivesAtItsBankAndPlace)
{
    struct Case {
        int16_t line;
        const char* name;
    };
    const Case cases[] = {
        {1, "bank 1 place 1"},
        {100, "bank 1 place 100"},
        {101, "bank 2 place 1"},
        {150, "bank 2 place 50"},
        {300, "bank 3 place 100"},
        {0, ""},
        {301, ""},
        {-1, ""},
        {-32768, ""},
        {32767, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetHardwareDefinition(c.line).Name, QString::fromLatin1(c.name)) << c.line;
}

TEST_F(HardwareAPITest, ALineIsOfferedUpToItsBanksLimit)
{
    EXPECT_FALSE(IsHardwareLineOffered(1)); // every limit starts at 0
    // The limit is a line number over the whole table, not a place within the bank: 150 here
    // offers 101 to 150.
    HardwareDefinitions()[1].LineLimit = 150;
    EXPECT_TRUE(IsHardwareLineOffered(101));
    EXPECT_TRUE(IsHardwareLineOffered(150));
    EXPECT_FALSE(IsHardwareLineOffered(151));
    EXPECT_FALSE(IsHardwareLineOffered(100)); // bank 1's limit
    HardwareDefinitions()[2].LineLimit = 32767;
    EXPECT_TRUE(IsHardwareLineOffered(300));
    EXPECT_FALSE(IsHardwareLineOffered(301));
}

TEST(HardwareDefinitions, TheTableStartsEmpty)
{
    ResetHardwareDefinitions();
    for (const int16_t line : std::initializer_list<int16_t>{0, 1, 150, 300, 301}) {
        EXPECT_EQ(GetHardwareDefinition(line), HardwareDefinition{}) << line;
        EXPECT_FALSE(IsHardwareLineOffered(line)) << line;
    }
}

} // namespace
