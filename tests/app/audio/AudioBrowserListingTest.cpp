// The audio browser window's listing over the test adapter: list rows and the caption, the range
// message, a grid page in the item controls, the search history and the selected-count text.

#include "app/audio/frmAudioBrowser.h"

#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include "app/common/ProgramState.h"
#include "classes/clsHardDiskItem.h"
#include "controls/harddisk/HardDiskItem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class AudioBrowserListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        cls->HighestReference = 60;
        for (int32_t n : {3, 7, 12, 40}) {
            clsHardDiskItem item;
            item.SetDescription(1, QStringLiteral("Item %1").arg(n));
            item.SetDescription(2, n == 12 ? QStringLiteral("Weather bed") : QString());
            item.AudioEnd = 10;
            item.TotalLength = 10;
            cls->Items[n] = item;
        }
        State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(cls);
        State().PrimaryAudioFlags = cls->AudioFlags;
    }
    void TearDown() override
    {
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
    }
    QStringList ListedReferences(frmAudioBrowser& window) const
    {
        QStringList refs;
        for (int i = 0; i < window.lvwHDItems->topLevelItemCount(); ++i)
            refs << window.lvwHDItems->topLevelItem(i)->text(1);
        return refs;
    }

    std::shared_ptr<TestPlayoutSystemClass> cls = std::make_shared<TestPlayoutSystemClass>();
    testsupport::ScriptedAnswerer answerer;
};

} // namespace

TEST_F(AudioBrowserListing, TheListShowsTheRangeAndCountsItsRows)
{
    frmAudioBrowser window;
    window.SetDisplayMode(2, true);
    window.txtHDRangeStart->setText(QStringLiteral("5"));
    window.txtHDRangeEnd->setText(QStringLiteral("50"));
    // Pressed, "show empty" lists every reference of the range: an empty cart is an item of no length.
    ASSERT_TRUE(window.ButtonPressed(QStringLiteral("displayemptyhditems")));
    window.DisplayHDItems();
    EXPECT_EQ(ListedReferences(window).size(), 46);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Audio Browser: 46 carts found"));

    window.SetButtonPressed(QStringLiteral("displayemptyhditems"), false);
    window.DisplayHDItems();
    EXPECT_EQ(ListedReferences(window), (QStringList{"7", "12", "40"}));
    EXPECT_EQ(window.lvwHDItems->topLevelItem(0)->text(0), QStringLiteral("000007"));
    EXPECT_EQ(frmAudioBrowser::RowKey(window.lvwHDItems->topLevelItem(0)), QStringLiteral("c7"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Audio Browser: 3 carts found"));
    EXPECT_TRUE(window.bScanCompleted);
    EXPECT_FALSE(window.bBusy);
    EXPECT_FALSE(window.bDisplaying);
    EXPECT_TRUE(window.ButtonEnabled(QStringLiteral("refresh")));
    EXPECT_FALSE(window.ButtonEnabled(QStringLiteral("stop")));

    window.lvwHDItems->topLevelItem(1)->setSelected(true);
    window.UpdateSelectedCount();
    EXPECT_EQ(window.StatusText(), QStringLiteral("1 item(s) selected."));
    window.lvwHDItems->clearSelection();
    window.UpdateSelectedCount();
    EXPECT_EQ(window.StatusText(), QStringLiteral("No items selected"));
}

TEST_F(AudioBrowserListing, ARangeEndBeforeItsStartListsNothing)
{
    frmAudioBrowser window;
    window.SetDisplayMode(2, true);
    window.txtHDRangeStart->setText(QStringLiteral("30"));
    window.txtHDRangeEnd->setText(QStringLiteral("10"));
    window.DisplayHDItems();
    EXPECT_TRUE(ListedReferences(window).isEmpty());
    ASSERT_FALSE(answerer.BoxTexts().isEmpty());
    EXPECT_EQ(answerer.BoxTexts().last(), QStringLiteral("The end of your Range is before the start!"));
    EXPECT_FALSE(window.bDisplaying);
    EXPECT_TRUE(window.ButtonEnabled(QStringLiteral("refresh")));
}

TEST_F(AudioBrowserListing, ASearchFiltersTheListAndJoinsTheHistory)
{
    frmAudioBrowser window;
    window.SetDisplayMode(2, true);
    window.comboSearch->setEditText(QStringLiteral("  weather "));
    window.DisplayHDItems();
    EXPECT_EQ(ListedReferences(window), (QStringList{"12"}));
    ASSERT_GE(window.comboSearch->count(), 3);
    EXPECT_EQ(window.comboSearch->itemText(2), QStringLiteral("weather"));
    EXPECT_EQ(window.comboSearch->currentText(), QStringLiteral("weather"));

    // Back to all items: with "show empty" pressed every reference is listed, else the four used.
    window.comboSearch->setCurrentIndex(0);
    window.DisplayHDItems();
    EXPECT_EQ(ListedReferences(window).size(), window.ButtonPressed(QStringLiteral("displayemptyhditems")) ? 60 : 4);
}

TEST_F(AudioBrowserListing, AGridPageFillsTheItemControlsFromTheJumpReference)
{
    frmAudioBrowser window;
    window.SetDisplayMode(0, true);
    window.SetButtonPressed(QStringLiteral("displayemptyhditems"), false);
    ASSERT_GT(window.ItemsPerPage, 0);
    window.txtJumpTo->setText(QStringLiteral("5"));
    window.DisplayHDItems();
    ASSERT_NE(window.ItemOf(1), nullptr);
    EXPECT_EQ(window.ItemOf(1)->Reference, QStringLiteral("7"));
    EXPECT_EQ(window.ItemOf(3)->Reference, QStringLiteral("40"));
    EXPECT_EQ(window.ItemOf(4), nullptr);
    EXPECT_EQ(window.SelectedItemIndex, 1);
    EXPECT_EQ(window.SelectedReference, QStringLiteral("7"));
    EXPECT_EQ(window.FirstDisplayedReference, QStringLiteral("7"));
    EXPECT_EQ(window.LastDisplayedReference, QStringLiteral("40"));
}
