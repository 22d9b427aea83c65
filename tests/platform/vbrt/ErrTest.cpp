/*
 * Checks that raising an error both throws a VbError and leaves the same number and description in
 * the object that Err() returns. That state outlives the catch and lasts until Clear.
 */
#include "platform/vbrt/Err.h"

#include <gtest/gtest.h>

using namespace vbrt;

TEST(Err, RaiseMakesTheErrorPendingAndThrowsIt)
{
    try {
        Raise(errFileNotFound);
        // Reached only if Raise comes back without throwing.
        FAIL() << "Raise returned";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_EQ(e.description(), "File not found");
    }
    EXPECT_EQ(Err().Number, 53);
    EXPECT_EQ(Err().Description, "File not found");
    Err().Clear();
    EXPECT_EQ(Err().Number, 0);
    EXPECT_TRUE(Err().Description.isEmpty());
}

TEST(Err, DescriptionsComeFromTheCallerOrTheStandardTable)
{
    struct Case {
        int32_t number;
        QString given;
        QString expected;
    };
    // An empty text falls back on the standard one. 41000 isn't in the table, so Raise uses the
    // general wording, while StandardErrorText gives an empty text for it.
    const Case cases[] = {
        {75, "", "Path/File access error"},
        {75, "custom text", "custom text"},
        {3265, "Item not found in this collection.", "Item not found in this collection."},
        {41000, "", "Application-defined or object-defined error"},
    };
    for (const Case& c : cases) {
        try {
            Raise(c.number, c.given);
        } catch (const VbError& e) {
            EXPECT_EQ(e.description(), c.expected) << c.number;
            EXPECT_EQ(Err().Description, c.expected) << c.number;
        }
    }
    EXPECT_TRUE(StandardErrorText(41000).isEmpty());
    EXPECT_TRUE(StandardErrorText(0).isEmpty());
}
