#include "controls/harddisk/HardDiskItem.h"

#include <gtest/gtest.h>

namespace {

TEST(HardDiskItemProperties, NewControlHoldsTheValuesOfANewlyPlacedControl)
{
    HardDiskItem control;
    EXPECT_EQ(control.BackColor(), 0xFFC0C0u);
    EXPECT_EQ(control.GetHardDiskItem(), nullptr);
    EXPECT_FALSE(control.SkinnyMode());
    EXPECT_FALSE(control.CanEdit());
    EXPECT_FALSE(control.CanPlay());
    EXPECT_EQ(control.TimeColor(), 0xFFFFFFu);
    EXPECT_EQ(control.TimeBackColor(), 0u);
    EXPECT_FALSE(control.DisplayEditInSkinny());
    EXPECT_FALSE(control.DisplayDeleteinSkinny());
    EXPECT_TRUE(control.DisplayPlayInSkinny());
    EXPECT_TRUE(control.DisplayInfoInSkinny());
    EXPECT_TRUE(control.DisplayEnding());
    EXPECT_TRUE(control.DisplayCaptionBevel());
    EXPECT_EQ(control.BorderWidth(), 6);
    EXPECT_EQ(control.OLEDragMode(), 0);
    EXPECT_EQ(control.SkinnyTimePanelWidth(), 60);
    EXPECT_FALSE(control.Redraw());
    EXPECT_EQ(control.PanelMargin(), 2);
    EXPECT_EQ(control.CaptionRect(), HardDiskItem::PanelRect{});
    EXPECT_EQ(control.TimeRect(), HardDiskItem::PanelRect{});
}

} // namespace
