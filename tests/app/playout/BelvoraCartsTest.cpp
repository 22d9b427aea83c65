// The cart cases both Belvora adapters answer alike, run for each version on a generated store:
// the walks through the references and the range test.

#include "app/playout/clsBelvorav2.h"
#include "app/playout/clsBelvorav3.h"
#include "tests/app/playout/BelvoraCartsTestSupport.h"

namespace {

template <class Adapter> class BelvoraCartsTest : public bvcartstest::CartsTest<Adapter> {
};

using Versions = ::testing::Types<clsBelvorav2, clsBelvorav3>;

struct VersionNames {
    template <class Adapter> static std::string GetName(int)
    {
        return std::is_same_v<Adapter, clsBelvorav2> ? "Belvorav2" : "Belvorav3";
    }
};

TYPED_TEST_SUITE(BelvoraCartsTest, Versions, VersionNames);

TYPED_TEST(BelvoraCartsTest, WalksStepByOneAndKeepToTheStore)
{
    this->Cart(5, "Used five");
    this->Cart(6, "Used six");
    auto& adapter = this->adapter;
    const struct {
        const char* label;
        QString got;
        const char* expected;
    } cases[] = {
        {"first of empty", adapter.GetFirstHardDiskReference(""), "1"},
        {"first of 0", adapter.GetFirstHardDiskReference("0"), "1"},
        {"first of negative", adapter.GetFirstHardDiskReference("-7"), "1"},
        {"first above the store", adapter.GetFirstHardDiskReference("20000"), "20000"},
        {"first of text", adapter.GetFirstHardDiskReference("abc"), "1"},
        {"last of empty", adapter.GetLastHardDiskReference(""), "2500"},
        {"last above the store", adapter.GetLastHardDiskReference("20000"), "2500"},
        {"last of 50", adapter.GetLastHardDiskReference("50"), "50"},
        {"last of text", adapter.GetLastHardDiskReference("abc"), "0"},
        {"next of the highest", adapter.GetNextHardDiskReference("2500"), ""},
        {"next keeps the fraction", adapter.GetNextHardDiskReference("12.5"), "13.5"},
        {"next of empty", adapter.GetNextHardDiskReference(""), ""},
        {"next of an empty cart", adapter.GetNextHardDiskReference("7"), "8"},
        {"previous of 1", adapter.GetPreviousHardDiskReference("1"), ""},
        {"previous of 7", adapter.GetPreviousHardDiskReference("7"), "6"},
        {"first empty from 5", adapter.GetFirstEmptyHardDiskReference("5"), "7"},
        {"first empty from empty", adapter.GetFirstEmptyHardDiskReference(""), "1"},
        {"first used from empty", adapter.GetFirstUsedHardDiskReference(""), "5"},
        {"first used from 6", adapter.GetFirstUsedHardDiskReference("6"), "6"},
        {"first used from 7", adapter.GetFirstUsedHardDiskReference("7"), "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, QString::fromLatin1(c.expected)) << c.label;

    const struct {
        const char* reference;
        const char* start;
        const char* end;
        bool inRange;
    } ranges[] = {
        {"5", "5", "10", true}, {"10", "5", "10", true},   {"11", "5", "10", false},    {"7", "10", "5", false},
        {"7", "", "10", false}, {"7", "5", "9999", false}, {"5.5", "5.2", "5.7", true},
    };
    for (const auto& r : ranges)
        EXPECT_EQ(adapter.IsHardDiskReferenceInRange(r.reference, r.start, r.end), r.inRange)
            << r.reference << " " << r.start << " " << r.end;
}

} // namespace
