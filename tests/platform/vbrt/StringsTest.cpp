#include "platform/vbrt/Strings.h"

#include "tests/support/QtPrinters.h"
#include <gtest/gtest.h>

TEST(Strings, TrimTakesBlanksOnly)
{
    struct Case {
        QString text, both, left, right;
    };
    const Case cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
        {"    ", "", "", ""},
        {"", "", "", ""},
        {" \n x", "\n x", "\n x", " \n x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vbrt::Trim(c.text), c.both);
        EXPECT_EQ(vbrt::LTrim(c.text), c.left);
        EXPECT_EQ(vbrt::RTrim(c.text), c.right);
    }
}
