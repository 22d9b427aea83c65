// The windows that fill a new pad: the search results window's pad export and the audio browser's
// "pad" command, each through the pad's window maker, on a station and a cart store of their own.

#include "app/audio/frmAudioBrowser.h"
#include "app/audio/pad/frmPad.h"
#include "app/common/CartPad.h"
#include "tests/app/audio/CartPlayerRig.h"
#include "tests/app/library/CardDialogsTestSupport.h"
#include "tests/app/library/SearchResultsTestSupport.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTreeWidget>

using cartplayertest::PlayerRig;

namespace {

// Sends selections from the search results and the audio browser to new pads and reads back what
// the pads hold. Both windows reach the pad through the shared services, so InstallPad has to run
// before the export or the command. The tests do not own the pads: OpenPads finds them among the
// application's widgets, and each TearDown deletes them before its station goes.
void InstallPad()
{
    MainWindow::Services().WindowMakers[QStringLiteral("frmPad")] = [] {
        return static_cast<QWidget*>(frmPad::MakeNew());
    };
    MainWindow::Services().ShowCartsInNewPad = [](const std::vector<int32_t>& carts) {
        MainWindow::ShowCartsInNewPad(carts);
    };
}

// Hidden widgets are found too, so the tests check visibility separately. The order is not that of
// opening.
std::vector<frmPad*> OpenPads()
{
    std::vector<frmPad*> pads;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* pad = qobject_cast<frmPad*>(widget))
            pads.push_back(pad);
    return pads;
}

std::vector<int32_t> Entries(frmPad& pad)
{
    std::vector<int32_t> carts;
    // The pad's list counts from 1, so the last entry is at Count itself.
    for (int32_t e = 1; e <= pad.List().Count(); ++e)
        carts.push_back(pad.List().Cart(e));
    return carts;
}

// Three carts of 10 seconds each get audio before the rig is opened; other carts in the results
// have none.
class ResultsToPad : public resultstest::ResultsStation {
protected:
    void SetUp() override
    {
        ResultsStation::SetUp();
        for (const int32_t cart : {101, 104, 105})
            rig.AddShortCart(cart, 10.0f);
        rig.Open();
        InstallPad();
    }
    void TearDown() override
    {
        // OpenPads returns a list of its own, so deleting pads does not disturb the loop.
        for (frmPad* pad : OpenPads())
            delete pad;
        ResultsStation::TearDown();
    }
    PlayerRig rig{0};
};

TEST_F(ResultsToPad, TheResultsExportFillsANewShownPad)
{
    UsePlayout({});
    frmSongLinkSearchResults& window = Search(AllSongs());
    QItemSelectionModel* selection = window.lvwItems->selectionModel();
    // Four rows are selected but three entries are expected, as one of the rows has no cart to put
    // on the pad.
    for (int row : {0, 2, 3, 4})
        selection->select(window.Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window.ClickButton(QStringLiteral("export"));
    const std::vector<frmPad*> pads = OpenPads();
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(Entries(*pads[0]), (std::vector<int32_t>{101, 104, 105}));
    EXPECT_TRUE(pads[0]->isVisible());
    EXPECT_EQ(pads[0]->lblPadTimeRemain->text(), QStringLiteral("00:00:30"))
        << "no players: three total lengths of 10 s";
    EXPECT_EQ(pads[0]->lblPadEntry[1]->text(), QStringLiteral(" Cart 101, Artist 4"));
}

// The playout system and its flags are set before the browser is built, and the browser lists the
// range 1 to 20, which takes in all the items.
class BrowserToPad : public carddialogstest::StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        for (const int32_t cart : {3, 5, 7})
            rig.AddShortCart(cart, 10.0f);
        rig.Open();
        cls->HighestReference = 20;
        for (const int32_t n : {3, 5, 7, 12}) {
            clsHardDiskItem item;
            item.SetDescription(1, QStringLiteral("Item %1").arg(n));
            item.AudioEnd = 10;
            // Item 12 gets the length -1 and so counts as having no audio.
            item.TotalLength = n == 12 ? -1 : 10;
            cls->Items[n] = item;
        }
        State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(cls);
        State().PrimaryAudioFlags = cls->AudioFlags;
        window = std::make_unique<frmAudioBrowser>();
        window->SetDisplayMode(2, true);
        window->txtHDRangeStart->setText(QStringLiteral("1"));
        window->txtHDRangeEnd->setText(QStringLiteral("20"));
        window->SetButtonPressed(QStringLiteral("displayemptyhditems"), false);
        window->DisplayHDItems();
        InstallPad();
    }
    void TearDown() override
    {
        for (frmPad* pad : OpenPads())
            delete pad;
        // The browser goes before the playout system it works on, and the services are reset after
        // both.
        window.reset();
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        MainWindow::ResetServices();
        StationTest::TearDown();
    }

    std::shared_ptr<TestPlayoutSystemClass> cls = std::make_shared<TestPlayoutSystemClass>();
    std::unique_ptr<frmAudioBrowser> window;
    PlayerRig rig{0};
};

// Items are picked by reference and not by row position. Item 5 has audio but is not selected, so
// it must be missing from the pads.
TEST_F(BrowserToPad, ThePadCommandPutsTheSelectionOnANewPadEachTime)
{
    for (int i = 0; i < window->lvwHDItems->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = window->lvwHDItems->topLevelItem(i);
        row->setSelected(QStringList({"3", "7", "12"}).contains(frmAudioBrowser::RowReference(row)));
    }
    window->DoCommand(QStringLiteral("pad"));
    window->DoCommand(QStringLiteral("pad"));
    const std::vector<frmPad*> pads = OpenPads();
    // The second command opens a pad of its own and leaves the first one filled.
    ASSERT_EQ(pads.size(), 2u);
    for (frmPad* pad : pads) {
        EXPECT_EQ(Entries(*pad), (std::vector<int32_t>{3, 7})) << "12 has no audio";
        EXPECT_TRUE(pad->isVisible());
    }
}

} // namespace
