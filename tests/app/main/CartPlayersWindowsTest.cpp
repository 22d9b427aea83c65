// The windows below the cart players reach them through the program-wide cart players: each
// window that passes its keys to the players' hook, opened on a generated station, plays the cart
// cued in player 1 when F5 is pressed in it, on real players over the null device.

#include "StartedMainSupport.h"

#include "app/audio/Belvora_Audio.h"
#include "app/common/CartPlayers.h"
#include "app/common/MainServices.h"
#include "app/main/ProgramServices.h"
#include "app/main/frmMain.h"
#include "app/main/frmSplash.h"
#include "app/playout/CartPlayerTable.h"
#include "app/scheduling/frmReorganiser.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Err.h"
#include "tests/app/audio/CartPlayerRig.h"
#include "tests/support/adapter/TestPlayoutSystem.h"
#include "tools/screenshots/WindowCatalogue.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include <memory>

using namespace Belvora_Cart_Routines;

namespace {

class CartPlayersWindows : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(maintest::StartOnGeneratedStation({60, 20, 3, 11}, main));
        // The players after the start-up: two real controls over a cart store of one cart.
        rig = std::make_unique<cartplayertest::PlayerRig>(2);
        rig->AddShortCart(5, 3.0f);
        rig->Open();
        Belvora_Audio::InstallCartPlayerServices();
    }
    void TearDown() override
    {
        main.reset();
        rig.reset();
    }

    std::unique_ptr<frmMain> main;
    std::unique_ptr<cartplayertest::PlayerRig> rig;
};

// Presses F5 on the window's focus widget (or the window) and lets the window's handling run.
void PressF5(QWidget* window)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

TEST_P(CartPlayersWindows, F5PlaysTheCartCuedInPlayerOne)
{
    const QString name = GetParam();
    ASSERT_TRUE(Belvora_Audio::CueCart(1, 5, 100));
    bool pressed = false;
    const bool opened = windowcatalogue::OpenWindow(name, *main, [&](QWidget* window, const QString&) {
        if (pressed)
            return;
        pressed = true;
        PressF5(window);
    });
    ASSERT_TRUE(opened) << name.toStdString() << " did not come up";
    EXPECT_EQ(CartPlayerTable()[1].State, cpsPlaying) << name.toStdString() << " did not reach the players";
    EXPECT_EQ(CartPlayerTable()[1].CartNumber, 5);
}

TEST_F(CartPlayersWindows, AWindowWithoutThePlayersKeysLeavesThemAlone)
{
    ASSERT_TRUE(Belvora_Audio::CueCart(1, 5, 100));
    ASSERT_TRUE(windowcatalogue::OpenWindow(QStringLiteral("frmPassOrder"), *main,
                                            [](QWidget* window, const QString&) { PressF5(window); }));
    EXPECT_EQ(CartPlayerTable()[1].State, cpsCued);
}

TEST_F(CartPlayersWindows, TheReorganisersAuditionPlaysTheItemsCart)
{
    ProgramDatabase()->SVDatabase->Execute(QStringLiteral("UPDATE Songs SET HDReference = '5'"));
    auto system = std::make_shared<TestPlayoutSystemClass>();
    system->HighestReference = 100;
    State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(system);
    State().PrimaryAudioFlags = afPlayableAudio;
    bool played = false;
    ASSERT_TRUE(windowcatalogue::OpenWindow(QStringLiteral("frmReorganiser"), *main, [&](QWidget* w, const QString&) {
        auto* window = dynamic_cast<frmReorganiser*>(w);
        if (played || !window)
            return;
        played = true;
        window->LoadItems(0);
        window->comboCategories->setCurrentIndex(window->comboCategories->count() > 1 ? 1 : 0);
        window->cmdDisplayItems_Click();
        ASSERT_GT(window->Items()->rowCount(), 0);
        window->ClickItem(0);
        ASSERT_EQ(window->Items()->RowAt(window->SelectedItemRow())->HDRef.trimmed(), "5");
        window->cmdPlayItem_Click();
        EXPECT_EQ(CartPlayerTable()[1].State, cpsPlaying);
        EXPECT_EQ(CartPlayerTable()[1].CartNumber, 5);
        window->cmdPlayItem_Click(); // sounding: it moves on, past the end of this short cart
        window->cmdStop_Click();
    }));
    EXPECT_TRUE(played);
    State().PrimaryPlayoutSystem.reset();
    State().PrimaryAudioFlags = 0;
}

INSTANTIATE_TEST_SUITE_P(KeyWindows, CartPlayersWindows,
                         ::testing::Values(QStringLiteral("frmSong"), QStringLiteral("frmLink"),
                                           QStringLiteral("frmSongLinkSearchResults"), QStringLiteral("frmItemHistory"),
                                           QStringLiteral("frmScheduleHistory"), QStringLiteral("frmScheduleViewer"),
                                           QStringLiteral("frmMassSongChanger"), QStringLiteral("frmMassLinkChanger")),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

} // namespace
