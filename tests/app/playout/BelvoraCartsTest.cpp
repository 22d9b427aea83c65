// The cart cases both Belvora adapters answer alike, run for each version on a generated store:
// the walks through the references and the range test.

#include "app/playout/Belvora_Cart_Recordings.h"
#include "app/playout/clsBelvorav2.h"
#include "app/playout/clsBelvorav3.h"
#include "tests/app/playout/BelvoraCartsTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace {

// The body is empty because googletest's typed tests need a class template with one type
// parameter; the fixture itself lives in the base. That base depends on `Adapter`, so plain names
// are not looked up in it and the tests must reach its members through `this->`.
template <class Adapter> class BelvoraCartsTest : public bvcartstest::CartsTest<Adapter> {
};

using Versions = ::testing::Types<clsBelvorav2, clsBelvorav3>;

// googletest calls GetName once for each type to label its runs; the index is ignored. Whatever is
// not clsBelvorav2 gets the second name, so a further type in `Versions` needs its own branch to
// be told apart.
struct VersionNames {
    template <class Adapter> static std::string GetName(int)
    {
        return std::is_same_v<Adapter, clsBelvorav2> ? "Belvorav2" : "Belvorav3";
    }
};

TYPED_TEST_SUITE(BelvoraCartsTest, Versions, VersionNames);

TYPED_TEST(BelvoraCartsTest, WalksStepByOneAndKeepToTheStore)
{
    // These are the only two carts the test stores, so the searches have known answers: from 5 the
    // first empty cart is 7, and from 7 no used cart is left, which gives "0".
    this->Cart(5, "Used five");
    this->Cart(6, "Used six");
    auto& adapter = this->adapter;
    // The calls run while the array is initialised, before the loop compares anything. The two
    // walks treat odd input differently: for 20000 in the 2,500-cart store, the first reference
    // passes it through and the last one comes down to 2500; for "abc" they give 1 and 0.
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

    // Both ends belong to the range, and fractions count, so 5.5 lies within 5.2 to 5.7. A
    // reversed range, an empty start or an end above the store's 2500 holds nothing, even where
    // the number would fit between the two.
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

// A cart whose recording is not settled (its record says "Currently Recording", or a recording
// note lies beside it) is read but never written: neither a full read (which works out the
// flags of the extra content) nor a save touches its record, its side files or its audio.
TYPED_TEST(BelvoraCartsTest, ACartBeingRecordedIsReadButNeverWritten)
{
    using namespace Belvora_Cart_Routines;
    // Each case carries just one of the two signs, so either must be enough by itself. The second
    // has an ordinary first line, which leaves the note as its only sign.
    const struct {
        const char* label;
        const char* line1;
        bool note;
    } cases[] = {
        {"the record says so", "Currently Recording", false},
        {"a recording note lies there", "Old title", true},
    };
    int32_t n = 40;
    for (const auto& c : cases) {
        ++n;
        this->Cart(n, QString::fromLatin1(c.line1), QStringLiteral("By root"), QStringLiteral("On studio-2"));
        // The DAB text gives the full read something to find. For a settled cart it would count as
        // extra content, while the record was stored with its flags at 0.
        this->Write(this->Stem(n) + ".DAB", "Old DAB text");
        cartstore::CartStoreFixture::MakeWav(this->Stem(n) + ".WAV", 0.5);
        if (c.note)
            this->Write(RecordingNotePath(n), "Sonavel recording note 1\n");
        // Takes the bytes of the cart's own files and of the part's lists, by name. Hidden files
        // are included, so a leftover beside the audio would show up as well.
        auto files = [&] {
            std::map<QString, QByteArray> bytes;
            const QString folder = this->store.PartFolder(GetCartPart(n));
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
                if (name.contains(GetCartStem(n)) || name.endsWith(".lst", Qt::CaseInsensitive))
                    bytes[name] = this->Read(folder + "/" + name);
            return bytes;
        };
        const std::map<QString, QByteArray> before = files();
        // Without this check, a filter that matched nothing would let the comparison at the end
        // pass on two empty maps.
        ASSERT_GE(before.size(), 2u) << c.label;

        const auto item = this->Item(n, hitNonSpecific, true);
        ASSERT_NE(item, nullptr) << c.label;
        EXPECT_EQ(item->DABNotes, "Old DAB text") << c.label;
        EXPECT_EQ(this->Stored(n).ExtraContentFlags, 0) << c.label;
        // This copies the pointer and not the item, so the edits below also change what `item`
        // points to. Save takes a non-const reference, which the const `item` cannot bind to.
        auto changed = item;
        changed->ItemTitle = QStringLiteral("Changed");
        changed->SetDescription(1, QStringLiteral("Changed"));
        EXPECT_EQ(this->Save(n, changed, hitNonSpecific, true), -1) << c.label;
        EXPECT_EQ(this->Stored(n).Description[0].trimmed(), c.line1) << c.label;
        // Comparing the whole maps catches an added or removed file as well as changed bytes.
        EXPECT_TRUE(files() == before) << c.label << ": nothing of the cart written";
    }
}

} // namespace
