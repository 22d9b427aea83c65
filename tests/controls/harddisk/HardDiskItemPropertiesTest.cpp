/*
 * Checks the control's stored and settable state: defaults, saving to and loading from a property
 * bag, range handling, and the icon states that follow from the item and the rights. Most tests
 * use a bare control, whose Redraw is off, so setters store values without laying anything out.
 * The rights setters are the exception and refresh the icons at once, which several tests use to
 * bring pictures up to date. Tests of icon visibility use a HostedControl instead. Icon state is
 * read through the picture key and the label's enabled and hidden flags.
 */
#include "controls/harddisk/HardDiskItem.h"
#include "platform/ui/PropertyBag.h"
#include "platform/ui/Twips.h"
#include "tests/controls/harddisk/HardDiskItemTestSupport.h"
#include "tests/support/TestHelpers.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// These defaults are also what the bag compares against when saving, so changing one alters what
// is written and how a bag without that key reads.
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
    // Redraw starts off, so no layout has run yet and both panel rectangles below are still in
    // their default state.
    EXPECT_FALSE(control.Redraw());
    EXPECT_EQ(control.PanelMargin(), 2);
    EXPECT_EQ(control.CaptionRect(), HardDiskItem::PanelRect{});
    EXPECT_EQ(control.TimeRect(), HardDiskItem::PanelRect{});
}

} // namespace

namespace {

using hdtest::HostedControl;
using hdtest::MakeItem;
using Icon = HardDiskItem::Icon;

TEST(HardDiskItemProperties, EmptyBagLeavesTheNewControlsValuesAndFonts)
{
    HardDiskItem control;
    // The shared pointers are kept, not the font values, so the checks below prove that an empty
    // bag leaves the very same font objects in place.
    const auto mainFont = control.MainFont();
    const auto timeFont = control.TimeFont();
    control.ReadProperties(ui::PropertyBag());
    EXPECT_EQ(control.MainFont(), mainFont);
    EXPECT_EQ(control.TimeFont(), timeFont);
    EXPECT_EQ(control.BorderWidth(), 6);
    EXPECT_TRUE(control.DisplayPlayInSkinny());
    EXPECT_EQ(control.BackColor(), 0xFFC0C0u);
}

TEST(HardDiskItemProperties, DefaultsAreNotKeptAndChangedValuesRoundTrip)
{
    HardDiskItem fresh;
    ui::PropertyBag empty;
    fresh.WriteProperties(empty);
    // A value equal to its default is not written, so an untouched control leaves the bag empty.
    // On failure the message names the keys that slipped in.
    EXPECT_TRUE(empty.IsEmpty()) << empty.Names().join(',').toStdString();

    // Each value set here differs from its default; one that matched would not reach the bag and
    // would be missing from the list of names.
    HardDiskItem control;
    control.SetOLEDragMode(1);
    control.SetBorderWidth(3);
    control.SetDisplayEditInSkinny(true);
    control.SetDisplayInfoInSkinny(false);
    control.SetDisplayPlayInSkinny(false);
    control.SetDisplayDeleteinSkinny(true);
    control.SetSkinnyTimePanelWidth(80);
    auto font = std::make_shared<QFont>(QStringLiteral("DejaVu Sans"), 14);
    control.SetMainFont(font);
    control.SetCanEdit(true);
    control.SetCanPlay(true);
    control.SetBackColor(0x123456);
    control.SetTimeColor(0x00FF00);
    control.SetTimeBackColor(0x202020);
    control.SetDisplayEnding(false);
    control.SetDisplayCaptionBevel(false);
    control.SetSkinnyMode(true);
    ui::PropertyBag bag;
    control.WriteProperties(bag);
    // The names come back sorted. TimeFont is absent because it was never changed, and the key is
    // spelled DisplayDeleteInSkinny although the accessor has a small "in".
    EXPECT_EQ(bag.Names(), QStringList({"BackColor", "BorderWidth", "CanEdit", "CanPlay", "DisplayCaptionBevel",
                                        "DisplayDeleteInSkinny", "DisplayEditInSkinny", "DisplayEnding",
                                        "DisplayInfoInSkinny", "DisplayPlayInSkinny", "MainFont", "OLEDragMode",
                                        "SkinnyMode", "SkinnyTimePanelWidth", "TimeBackColor", "TimeColor"}));

    // Going through bytes covers the serialised form as well, including the font, rather than just
    // the values held in memory.
    ui::PropertyBag reread;
    ASSERT_TRUE(reread.FromBytes(bag.ToBytes()));
    HardDiskItem loaded;
    loaded.ReadProperties(reread);
    EXPECT_EQ(loaded.OLEDragMode(), 1);
    EXPECT_EQ(loaded.BorderWidth(), 3);
    EXPECT_TRUE(loaded.DisplayEditInSkinny());
    EXPECT_FALSE(loaded.DisplayInfoInSkinny());
    EXPECT_FALSE(loaded.DisplayPlayInSkinny());
    EXPECT_TRUE(loaded.DisplayDeleteinSkinny());
    EXPECT_EQ(loaded.SkinnyTimePanelWidth(), 80);
    EXPECT_EQ(loaded.MainFont()->pointSize(), 14);
    EXPECT_TRUE(loaded.CanEdit());
    EXPECT_TRUE(loaded.CanPlay());
    EXPECT_EQ(loaded.BackColor(), 0x123456u);
    EXPECT_EQ(loaded.TimeColor(), 0x00FF00u);
    EXPECT_EQ(loaded.TimeBackColor(), 0x202020u);
    EXPECT_FALSE(loaded.DisplayEnding());
    EXPECT_FALSE(loaded.DisplayCaptionBevel());
    EXPECT_TRUE(loaded.SkinnyMode());
    // Redraw is not among the stored keys, and loading does not turn it on, so a loaded control
    // stays without layout until its owner asks for it.
    EXPECT_FALSE(loaded.Redraw());
}

TEST(HardDiskItemProperties, KeysMatchWithoutRegardToCase)
{
    ui::PropertyBag bag;
    // The last argument is the default; true differs from false and 9 from 6, so both values are
    // really stored under their oddly cased keys.
    bag.WriteProperty(QStringLiteral("displaydeleteinskinny"), true, false);
    bag.WriteProperty(QStringLiteral("BORDERWIDTH"), 9, 6);
    HardDiskItem control;
    control.ReadProperties(bag);
    EXPECT_TRUE(control.DisplayDeleteinSkinny());
    EXPECT_EQ(control.BorderWidth(), 9);
}

// Values of the wrong kind or out of range read as the key's default; the other keys still read.
TEST(HardDiskItemProperties, DamagedBagValuesReadAsDefaults)
{
    struct Case {
        const char* key;
        QVariant value;
    };
    // The cases mix two kinds of damage. 70000 and -40000 do not fit 16 bits and 1e20 does not fit
    // a 32-bit colour, while the others hold a type that does not convert, such as a number for a
    // font.
    const Case cases[] = {
        {"OLEDragMode", 70000}, {"BorderWidth", QStringLiteral("wide")}, {"SkinnyTimePanelWidth", -40000},
        {"MainFont", 12},       {"TimeFont", QStringLiteral("Arial")},   {"BackColor", QStringLiteral("red")},
        {"TimeColor", 1e20},    {"SkinnyMode", QStringLiteral("yes")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ui::PropertyBag bag;
        bag.WriteProperty(QString::fromLatin1(c.key), c.value);
        // A good key beside the damaged one shows that a failed read neither throws nor stops the
        // rest from loading.
        bag.WriteProperty(QStringLiteral("CanPlay"), true, false);
        HardDiskItem control;
        const auto mainFont = control.MainFont();
        const auto timeFont = control.TimeFont();
        control.ReadProperties(bag);
        // One key is damaged in each case, but all are checked, so a bad value cannot spill over
        // into another property.
        EXPECT_EQ(control.OLEDragMode(), 0);
        EXPECT_EQ(control.BorderWidth(), 6);
        EXPECT_EQ(control.SkinnyTimePanelWidth(), 60);
        // A damaged font entry must leave the existing font object, not merely an equal one.
        EXPECT_EQ(control.MainFont(), mainFont);
        EXPECT_EQ(control.TimeFont(), timeFont);
        EXPECT_EQ(control.BackColor(), 0xFFC0C0u);
        EXPECT_EQ(control.TimeColor(), 0xFFFFFFu);
        EXPECT_FALSE(control.SkinnyMode());
        EXPECT_TRUE(control.CanPlay());
    }
}

TEST(HardDiskItemProperties, BorderWidthStaysWithinItsRange)
{
    // The setter clamps to 0 through 10922 instead of failing: -5 becomes 0, and both 10923 and
    // 100000 become 10922.
    const std::pair<int32_t, int16_t> cases[] = {{-5, 0}, {0, 0}, {10922, 10922}, {10923, 10922}, {100000, 10922}};
    for (const auto& [written, kept] : cases) {
        HardDiskItem control;
        control.SetBorderWidth(written);
        EXPECT_EQ(control.BorderWidth(), kept) << written;
        ui::PropertyBag bag;
        bag.WriteProperty(QStringLiteral("BorderWidth"), written, 6);
        HardDiskItem loaded;
        loaded.ReadProperties(bag);
        // Loading converts to 16 bits before it clamps. 10923 fits and is clamped to 10922, but
        // 100000 does not fit, so it counts as damaged and gives the default 6 where the setter
        // would give 10922.
        EXPECT_EQ(loaded.BorderWidth(), written >= -32768 && written <= 32767 ? kept : 6) << written;
    }
}

TEST(HardDiskItemProperties, OLEDragModeOutside16BitsOverflowsAndKeepsTheValue)
{
    HardDiskItem control;
    // Starting from 1 rather than the default 0 makes it visible that the failed call leaves the
    // old value alone.
    control.SetOLEDragMode(1);
    EXPECT_EQ(testsupport::ErrorOf([&] { control.SetOLEDragMode(70000); }, testsupport::PendingError::Cleared),
              vbrt::errOverflow);
    EXPECT_EQ(control.OLEDragMode(), 1);
    // The check concerns the 16-bit range and not the meaning of the mode, so -1 is stored as it
    // is.
    control.SetOLEDragMode(-1);
    EXPECT_EQ(control.OLEDragMode(), -1);
}

TEST(HardDiskItemProperties, InitPropertiesSetsTheNewValuesWithoutLayout)
{
    HardDiskItem control;
    // The values are moved away from their defaults first, otherwise the checks could pass without
    // InitProperties doing anything.
    control.SetBorderWidth(2);
    control.SetDisplayEnding(false);
    control.SetBackColor(0);
    control.resize(50, 50);
    control.InitProperties();
    EXPECT_EQ(control.BorderWidth(), 6);
    EXPECT_TRUE(control.DisplayEnding());
    EXPECT_EQ(control.BackColor(), 0xFFC0C0u);
    // An unchanged size and an icon without a picture show that no layout ran.
    EXPECT_EQ(control.size(), QSize(50, 50));
    EXPECT_TRUE(control.IconPictureKey(Icon::Edit).isEmpty());
}

TEST(HardDiskItemProperties, FontsAreSharedObjects)
{
    HardDiskItem control;
    auto font = std::make_shared<QFont>();
    control.SetTimeFont(font);
    // The control keeps the caller's pointer rather than a copy, so a later change to that QFont
    // is seen by the control as well.
    EXPECT_EQ(control.TimeFont(), font);
    // Null is ignored and the previous font stays, so a font once set is not lost through this
    // setter.
    control.SetTimeFont(nullptr);
    EXPECT_EQ(control.TimeFont(), font);
}

// The enabled state and picture of each icon, by item, CanEdit and CanPlay.
TEST(HardDiskItemProperties, IconStatesFollowTheItemAndRights)
{
    struct Case {
        bool item;
        bool notes;
        bool canEdit;
        bool canPlay;
        const char* edit;
        const char* del;
        const char* play;
        const char* info;
        const char* times;
    };
    // Without an item every icon is disabled, even with both rights granted. With one, edit and
    // delete follow CanEdit, play follows CanPlay, and info and times need no right. Info turns
    // grey when there is no note text.
    const Case cases[] = {
        {false, false, true, true, "editdis", "deletedis", "playdis", "infodis", "clockdis"},
        {true, false, false, false, "editdis", "deletedis", "playdis", "infogrey", "clock"},
        {true, true, true, false, "edit", "delete", "playdis", "info", "clock"},
        {true, false, false, true, "editdis", "deletedis", "play", "infogrey", "clock"},
    };
    for (const Case& c : cases) {
        HardDiskItem control;
        if (c.item) {
            auto item = MakeItem();
            if (c.notes)
                item->URL = QStringLiteral("http://example.org");
            control.SetHardDiskItem(item);
        }
        // With Redraw off, setting the item does not refresh the icons, so the rights have to be
        // set after it. The setters refresh even when the value does not change, as in the second
        // case.
        control.SetCanEdit(c.canEdit);
        control.SetCanPlay(c.canPlay);
        const std::pair<Icon, const char*> expected[] = {{Icon::Edit, c.edit},
                                                         {Icon::Delete, c.del},
                                                         {Icon::Play, c.play},
                                                         {Icon::Info, c.info},
                                                         {Icon::Times, c.times}};
        for (const auto& [icon, key] : expected) {
            EXPECT_EQ(control.IconPictureKey(icon), QString::fromLatin1(key));
            // The suffix "dis" marks a disabled picture. "infogrey" lacks it, so the info icon can
            // still be pressed when there is nothing to show.
            EXPECT_EQ(control.IconLabel(icon)->isEnabled(), !QString::fromLatin1(key).endsWith("dis")) << key;
        }
    }
}

TEST(HardDiskItemProperties, EachOfTheFourNoteTextsLightsTheInfoIcon)
{
    // Each setter fills a single text, so a field left out of the control's check would show up as
    // "infogrey".
    const std::function<void(clsHardDiskItem&)> setters[] = {
        [](clsHardDiskItem& i) { i.Notes = "n"; }, [](clsHardDiskItem& i) { i.WebNotes = "w"; },
        [](clsHardDiskItem& i) { i.DABNotes = "d"; }, [](clsHardDiskItem& i) { i.URL = "u"; }};
    for (const auto& set : setters) {
        HardDiskItem control;
        auto item = MakeItem();
        set(*item);
        control.SetHardDiskItem(item);
        // The right is already false; the call is here for the icon refresh it causes.
        control.SetCanPlay(false);
        EXPECT_EQ(control.IconPictureKey(Icon::Info), "info");
    }
}

TEST(HardDiskItemProperties, IconVisibilityByLayout)
{
    HostedControl full;
    // isHidden reads the label's own flag. isVisible would also depend on whether the parent
    // windows are shown.
    EXPECT_FALSE(full.control->IconLabel(Icon::Info)->isHidden());
    EXPECT_FALSE(full.control->IconLabel(Icon::Times)->isHidden());
    EXPECT_FALSE(full.control->IconLabel(Icon::Edit)->isHidden());
    EXPECT_FALSE(full.control->IconLabel(Icon::Play)->isHidden());
    EXPECT_TRUE(full.control->IconLabel(Icon::Delete)->isHidden());

    // With default settings the one-line layout shows play and info but neither edit nor delete,
    // and the times icon is hidden there too.
    HostedControl skinny(400, 32, true);
    EXPECT_FALSE(skinny.control->IconLabel(Icon::Play)->isHidden());
    EXPECT_FALSE(skinny.control->IconLabel(Icon::Info)->isHidden());
    EXPECT_TRUE(skinny.control->IconLabel(Icon::Edit)->isHidden());
    EXPECT_TRUE(skinny.control->IconLabel(Icon::Delete)->isHidden());
    EXPECT_TRUE(skinny.control->IconLabel(Icon::Times)->isHidden());

    // A delete icon shown in the one-line layout is hidden again back in the full layout.
    skinny.control->SetDisplayDeleteinSkinny(true);
    EXPECT_FALSE(skinny.control->IconLabel(Icon::Delete)->isHidden());
    // The delete setting stays on across the switch, yet it applies to the one-line layout alone.
    skinny.control->SetSkinnyMode(false);
    EXPECT_TRUE(skinny.control->IconLabel(Icon::Delete)->isHidden());
    EXPECT_FALSE(skinny.control->IconLabel(Icon::Times)->isHidden());
}

TEST(HardDiskItemProperties, RedrawGatesLayoutButNotTheRights)
{
    HardDiskItem control;
    control.resize(50, 50);
    control.SetHardDiskItem(MakeItem());
    control.SetBorderWidth(4);
    // The item and the border width are stored, but no picture has been chosen because layout is
    // held back.
    EXPECT_TRUE(control.IconPictureKey(Icon::Play).isEmpty());
    EXPECT_EQ(control.size(), QSize(50, 50));
    control.SetCanPlay(true);
    // A change of rights takes effect at once, even with Redraw off.
    EXPECT_EQ(control.IconPictureKey(Icon::Play), "play");

    // While Redraw is off the control accepts any size and does not correct it.
    control.resize(100, 60);
    EXPECT_EQ(control.size(), QSize(100, 60));
    // Switching Redraw on lays out immediately and replaces the 100 by 60 size with the fixed one
    // of 2010 by 1260 twips, which is 134 by 84 pixels at 15 twips per pixel.
    control.SetRedraw(true);
    EXPECT_EQ(control.width() * ui::TwipsPerPixelX(), 2010);
    EXPECT_EQ(control.height() * ui::TwipsPerPixelY(), 1260);
    // The border width of 4, set while Redraw was off, is used now: the caption starts 5 pixels
    // inside it, at 9.
    EXPECT_EQ(control.CaptionRect().Left, 4 + 5);
}

TEST(HardDiskItemProperties, TooltipsAndDispatchIds)
{
    // The tooltips are present on a new control, before any item or layout. The delete icon's text
    // is "Remove", not "Delete".
    HardDiskItem control;
    EXPECT_EQ(control.IconLabel(Icon::Edit)->toolTip(), "Edit");
    EXPECT_EQ(control.IconLabel(Icon::Delete)->toolTip(), "Remove");
    EXPECT_EQ(control.IconLabel(Icon::Play)->toolTip(), "Play");
    EXPECT_EQ(control.IconLabel(Icon::Info)->toolTip(), "Display more information");
    EXPECT_EQ(control.IconLabel(Icon::Times)->toolTip(), "Display Timing Information");
    // Dispatch ids are how late-bound callers address a member, so these numbers must stay fixed.
    EXPECT_EQ(HardDiskItem::dispHardDiskItem, 1745027077);
    EXPECT_EQ(HardDiskItem::dispUpdateDisplay, 1610809353);
}

} // namespace
