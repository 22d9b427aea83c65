// The audio browser window's listing over the test adapter: list rows and the caption, the range
// message, a grid page in the item controls, the search history and the selected-count text.

#include "app/audio/frmAudioBrowser.h"

#include "tests/app/common/PrintingTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include "app/common/ProgramPrinter.h"
#include "app/common/ProgramState.h"
#include "app/common/frmZipStatus.h"
#include "classes/clsHardDiskItem.h"
#include "controls/harddisk/HardDiskItem.h"
#include "platform/zip/ZipControl.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testsupport::Reply;

namespace {

// Shared fixture. Google Test builds a new fixture object for each test, so the playout data and
// the scripted answers start fresh every time, while the program state reached through State() is
// global and has to be set and undone by hand.
class AudioBrowserListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // References run from 1 to 60 here, which is why a listing that includes empty carts has
        // 60 rows when no range limits it.
        cls->HighestReference = 60;
        for (int32_t n : {3, 7, 12, 40}) {
            clsHardDiskItem item;
            item.SetDescription(1, QStringLiteral("Item %1").arg(n));
            // Only cart 12 has a second description. The search test finds it by that text, and
            // the export tests use it to check the longer file name.
            item.SetDescription(2, n == 12 ? QStringLiteral("Weather bed") : QString());
            // A cart without length counts as empty and drops out when "show empty" is off, so the
            // four carts need a length to be listed.
            item.AudioEnd = 10;
            item.TotalLength = 10;
            cls->Items[n] = item;
        }
        // The adapter works on the same object as cls, so a test can still change items or failing
        // reads after this point and the window sees the change.
        State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(cls);
        State().PrimaryAudioFlags = cls->AudioFlags;
    }
    void TearDown() override
    {
        // The program state and the printer outlive the fixture. Without this the next test would
        // inherit this adapter, or a printer still set to write a PDF.
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        ResetProgramPrinter();
    }
    // Returns the references in row order, so comparing the result also checks the sorting. Column
    // 1 holds the plain number, column 0 the same number padded to six digits.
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
    // Both ends of the range count: 50 - 5 + 1 = 46 rows.
    EXPECT_EQ(ListedReferences(window).size(), 46);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Audio Browser: 46 carts found"));

    window.SetButtonPressed(QStringLiteral("displayemptyhditems"), false);
    window.DisplayHDItems();
    // Cart 3 lies below the range start of 5, so three of the four used carts remain.
    EXPECT_EQ(ListedReferences(window), (QStringList{"7", "12", "40"}));
    EXPECT_EQ(window.lvwHDItems->topLevelItem(0)->text(0), QStringLiteral("000007"));
    EXPECT_EQ(frmAudioBrowser::RowKey(window.lvwHDItems->topLevelItem(0)), QStringLiteral("c7"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Audio Browser: 3 carts found"));
    // A finished listing has to release its flags and swap the buttons back, with refresh usable
    // and stop not.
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
    // constLast() needs a non-empty list, so the test stops here if no message box was shown.
    ASSERT_FALSE(answerer.BoxTexts().isEmpty());
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("The end of your Range is before the start!"));
    // The early way out must leave the window as ready for another listing as a completed one
    // does.
    EXPECT_FALSE(window.bDisplaying);
    EXPECT_TRUE(window.ButtonEnabled(QStringLiteral("refresh")));
}

TEST_F(AudioBrowserListing, ASearchFiltersTheListAndJoinsTheHistory)
{
    frmAudioBrowser window;
    window.SetDisplayMode(2, true);
    // The spaces and the small w are deliberate: the search still has to match "Weather bed", and
    // the history has to keep the trimmed text.
    window.comboSearch->setEditText(QStringLiteral("  weather "));
    window.DisplayHDItems();
    EXPECT_EQ(ListedReferences(window), (QStringList{"12"}));
    ASSERT_GE(window.comboSearch->count(), 3);
    // Entries 0 and 1 are already taken, entry 0 being the choice for all items, so the new search
    // lands at index 2.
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
    // Cart 5 is not in use, so the page starts at the next used one. Controls 1, 2 and 3 get carts
    // 7, 12 and 40, cart 3 is passed over, and control 4 stays without an item.
    window.txtJumpTo->setText(QStringLiteral("5"));
    window.DisplayHDItems();
    ASSERT_NE(window.ItemOf(1), nullptr);
    EXPECT_EQ(window.ItemOf(1)->Reference, QStringLiteral("7"));
    EXPECT_EQ(window.ItemOf(3)->Reference, QStringLiteral("40"));
    EXPECT_EQ(window.ItemOf(4), nullptr);
    // Filling a page also selects its first item.
    EXPECT_EQ(window.SelectedItemIndex, 1);
    EXPECT_EQ(window.SelectedReference, QStringLiteral("7"));
    EXPECT_EQ(window.FirstDisplayedReference, QStringLiteral("7"));
    EXPECT_EQ(window.LastDisplayedReference, QStringLiteral("40"));
}

TEST_F(AudioBrowserListing, PrintingPrintsTheSelectedRowsOfTheListOnly)
{
    const QString pdf = testsupport::TestPath(QStringLiteral("audio.pdf"));
    printtest::UsePdfPrinter(ProgramPrinter(), pdf, 842, 595);
    frmAudioBrowser window;
    window.SetDisplayMode(2, true);
    window.SetButtonPressed(QStringLiteral("displayemptyhditems"), false);
    bool can = true;
    window.DisplayHDItems();
    ASSERT_EQ(window.lvwHDItems->topLevelItemCount(), 4);
    // The return value says that the window answered the question, and the argument carries the
    // answer. In grid mode below the call still returns true but sets the argument to false.
    ASSERT_TRUE(window.CanPrint(can));
    EXPECT_TRUE(can);
    // Rows count from 0 in the order 3, 7, 12, 40, so rows 1 and 3 are carts 7 and 40.
    window.lvwHDItems->topLevelItem(1)->setSelected(true);
    window.lvwHDItems->topLevelItem(3)->setSelected(true);
    ASSERT_TRUE(window.PrintInfo());
    ASSERT_FALSE(answerer.BoxTexts().isEmpty());
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("Your Audio List has been printed on ") + pdf);
    const QString text = printtest::PdfPages(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Audio Browser"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Item 7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Item 40"))) << text.toStdString();
    // "Item 3" is not part of "Item 7" or "Item 40", so finding it would mean that an unselected
    // row was printed.
    EXPECT_FALSE(text.contains(QStringLiteral("Item 3"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Item 12"))) << text.toStdString();

    window.SetDisplayMode(0, true);
    window.DisplayHDItems();
    ASSERT_TRUE(window.CanPrint(can));
    EXPECT_FALSE(can) << "the grid prints nothing";
}

TEST_F(AudioBrowserListing, TheWavExportCopiesTheSelectionIntoTheChosenFolder)
{
    const QString folder = testsupport::TestPath(QStringLiteral("wavs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int32_t n : {7, 12}) {
        const QString audio = testsupport::TestPath(QStringLiteral("audio%1.wav").arg(n));
        // The content is no valid wave data, so the comparison below shows that the export copies
        // the bytes as they are.
        printtest::WriteFile(audio, QByteArray("not even a wave ") + QByteArray::number(n));
        cls->Items[n].AudioFileName = audio;
    }
    frmAudioBrowser window;
    // One folder answer is queued and the first export uses it up, which leaves the second export
    // without a chosen folder.
    answerer.folders << Reply(folder);
    // Cart 5 does not exist and is passed over without stopping the export, so cart 12 after it is
    // still written.
    window.ExportWavFiles({QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("12")});
    EXPECT_EQ(printtest::ReadFile(folder + QStringLiteral("/Item 7.WAV")), QByteArray("not even a wave 7"));
    // The second description is joined with " - " only where there is one, as the plain name of
    // cart 7 shows.
    EXPECT_EQ(printtest::ReadFile(folder + QStringLiteral("/Item 12 - Weather bed.WAV")),
              QByteArray("not even a wave 12"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    EXPECT_FALSE(window.bBusy);

    // No folder chosen: nothing happens.
    window.ExportWavFiles({QStringLiteral("7")});
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST_F(AudioBrowserListing, TheTransportExportFeedsTheZipWindowAndStopsOnItsCancel)
{
    const QString folder = testsupport::TestPath(QStringLiteral("zips"));
    ASSERT_TRUE(QDir().mkpath(folder));
    frmAudioBrowser window;
    QStringList packed;
    QList<int16_t> overall;
    // Replaces the packing of a cart and runs once for each cart exported. It emits the progress
    // signals itself, so the test decides what the status window receives, and it notes the
    // overall progress before and after the major signal.
    window.ExportCreateTransport = [&](int32_t cart, const QString& fileName, zipctl::ZipControl* zip, QString&) {
        EXPECT_NE(zip, nullptr);
        bool cancel = false;
        emit zip->ZipMinorStatus(QStringLiteral("Zipping BLV"), 40, cancel);
        auto* status = window.findChild<frmZipStatus*>();
        // If the status window is not found, -1 is recorded, so the comparison at the end fails
        // instead of a null pointer being used.
        overall << (status ? status->MajorProgressValue() : int16_t(-1));
        emit zip->ZipMajorStatus(QStringLiteral("File 2 of 4"), 0, cancel);
        emit zip->ZipMinorStatus(QStringLiteral("Zipping BLV"), 40, cancel);
        overall << (status ? status->MajorProgressValue() : int16_t(-1));
        packed << QString::number(cart);
        printtest::WriteFile(fileName, "zip");
        // The user cancels while the second cart is packed.
        if (status && packed.size() == 2)
            status->CancelOption = true;
        return true;
    };
    answerer.folders << Reply(folder);
    window.ExportTransportFiles({QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("40")});
    EXPECT_EQ(packed, (QStringList{"7", "12"}));
    // The first 0 is read before any "File 2 of 4" has arrived. After it, one file is done and the
    // second is at 40 percent: (1 + 0.40) / 4 = 35 percent. The second cart starts from those same
    // figures, so both of its readings are 35.
    EXPECT_EQ(overall, (QList<int16_t>{0, 35, 35, 35}));
    EXPECT_EQ(window.ZipFileNumber, 2);
    EXPECT_EQ(window.ZipFileCount, 4);
    // Transport names begin with the reference, unlike the WAV names.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/7 Item 7.ZIP")).isFile());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/12 Item 12 - Weather bed.ZIP")).isFile());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    EXPECT_FALSE(window.bBusy);
}

TEST_F(AudioBrowserListing, AFailingReadIsReportedAndTheWindowListsAgain)
{
    // Reference 9 holds no cart, yet it is read while the listing walks upwards. Carts 3 and 7 are
    // already in the list by then, and 12 and 40 are not reached.
    cls->FailingReads.insert(9);
    frmAudioBrowser window;
    window.SetDisplayMode(2, true);
    window.SetButtonPressed(QStringLiteral("displayemptyhditems"), false);
    window.DisplayHDItems();
    EXPECT_EQ(ListedReferences(window), (QStringList{"3", "7"}));
    // Exactly one message: the listing ends at the failure and does not report again for later
    // references.
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_TRUE(answerer.BoxTexts().constFirst().contains(QStringLiteral("While listing the")))
        << answerer.BoxTexts().constFirst().toStdString();
    EXPECT_FALSE(window.bDisplaying);
    EXPECT_FALSE(window.bBusy);
    EXPECT_TRUE(window.ButtonEnabled(QStringLiteral("refresh")));

    cls->FailingReads.clear();
    window.DisplayHDItems();
    // The same window lists again after the failure. Four rows, not six, show that the two rows of
    // the broken listing were cleared first.
    EXPECT_EQ(ListedReferences(window).size(), 4);
}
