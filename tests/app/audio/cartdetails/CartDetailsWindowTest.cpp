// The cart details window over a generated cart store and the cart player rig.

#include "app/audio/cartdetails/frmEditHDItem.h"

#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

TEST(CartDetailsWindowTest, HasSevenTabs)
{
    frmEditHDItem window;
    EXPECT_EQ(window.tbsCartDetails->count(), 7);
}

} // namespace
