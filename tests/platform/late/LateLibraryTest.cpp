/*
 * Exercises loading a shared library at run time and filling function pointers from it by symbol
 * name. Two tests call Bind on a late::Library directly, which fills the listed entries or none of
 * them and remembers the outcome for that object. The last test goes through late::Bound, which
 * hands back a pointer to a filled table, or null together with a reason.
 */
#include "platform/late/LateLibrary.h"

#include <gtest/gtest.h>

namespace {

// zlib is loaded by every Qt program, so it is there wherever the tests run.
using VersionFunction = const char* (*)();

TEST(LateLibrary, BindsEveryEntryOfALibraryThatHasThem)
{
    late::Library library("libz.so.1", "The compression library");
    VersionFunction version = nullptr;
    VersionFunction again = nullptr;
    // One symbol is listed twice to show that each entry is filled on its own, so both pointers
    // end up with the same address.
    ASSERT_TRUE(library.Bind({{"zlibVersion", version}, {"zlibVersion", again}})) << library.Error().toStdString();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version, again);
    EXPECT_STRNE(version(), "");
    EXPECT_TRUE(library.Error().isEmpty());
    // Later calls answer with the first one's result and leave the table alone.
    VersionFunction later = nullptr;
    EXPECT_TRUE(library.Bind({{"zlibVersion", later}}));
    // Bind answered true, yet this pointer is still null: a true result from a repeated call does
    // not mean the new entries can be called.
    EXPECT_EQ(later, nullptr);
}

TEST(LateLibrary, AFailureSaysWhichLibraryAndWhyAndFillsNothing)
{
    struct Case {
        const char* soname;
        const char* symbol;
        const char* said;
    };
    // The first case fails before any symbol is looked up. In the second the library loads and
    // zlibVersion exists, so the null check on version shows that a partial result is withheld.
    const Case cases[] = {
        {"libsonavel-no-such-library.so.9", "zlibVersion", "could not be loaded"},
        {"libz.so.1", "sonavel_no_such_function", "has no \"sonavel_no_such_function\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        late::Library library(c.soname, "The test library");
        VersionFunction version = nullptr;
        VersionFunction missing = nullptr;
        EXPECT_FALSE(library.Bind({{"zlibVersion", version}, {c.symbol, missing}}));
        EXPECT_EQ(version, nullptr) << "a failed bind fills no entry, not even the ones it found";
        EXPECT_EQ(missing, nullptr);
        const QString error = library.Error();
        EXPECT_TRUE(error.startsWith(QStringLiteral("The test library (%1)").arg(QString::fromUtf8(c.soname))))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.said))) << error.toStdString();
        // The failure stands: the library is not tried again.
        EXPECT_FALSE(library.Bind({{"zlibVersion", version}}));
        EXPECT_EQ(version, nullptr);
    }
}

struct ZlibApi {
    VersionFunction zlibVersion = nullptr;
};
// Same member as ZlibApi but a type of its own, so that late::Bound is instantiated separately for
// the library that cannot be loaded.
struct MissingApi {
    VersionFunction zlibVersion = nullptr;
};

TEST(LateLibrary, ATableIsBoundOnceAndAFailedOneSaysWhyEachTime)
{
    const auto zlib = [](QString* why) {
        return late::Bound<ZlibApi>("libz.so.1", "The compression library", why, [](ZlibApi& api) {
            return late::Entries{{"zlibVersion", api.zlibVersion}};
        });
    };
    const ZlibApi* table = zlib(nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(zlib(nullptr), table);
    EXPECT_STRNE(table->zlibVersion(), "");

    const auto missing = [](QString* why) {
        return late::Bound<MissingApi>("libsonavel-no-such-library.so.9", "The missing library", why,
                                       [](MissingApi& api) {
                                           return late::Entries{{"zlibVersion", api.zlibVersion}};
                                       });
    };
    for (int call = 0; call < 2; ++call) {
        QString why;
        EXPECT_EQ(missing(&why), nullptr);
        EXPECT_TRUE(why.startsWith(QStringLiteral("The missing library (libsonavel-no-such-library.so.9) could not be "
                                                  "loaded")))
            << why.toStdString();
    }
    // The reason is optional on the failing path too: a null pointer is accepted and the answer is
    // still null.
    EXPECT_EQ(missing(nullptr), nullptr);
}

} // namespace
