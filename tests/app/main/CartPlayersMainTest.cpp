// The cart players in the main window: the start-up on a profile of the maker's playout system
// with a generated cart store shows two player windows in the strip and places them again on a
// resize; the shut-down ejects the players and asks about a recording that is running. The
// program-wide cart players reach the windows below the audio layer.

#include "CartStoreMainSupport.h"

#include "app/audio/Belvora_Audio.h"
#include "app/audio/frmAudioPlayer.h"
#include "app/common/CartPlayers.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/MainServices.h"
#include "app/main/ProgramServices.h"
#include "app/main/frmMain.h"
#include "app/playout/CartPlayerTable.h"
#include "controls/player/GlissPlayer.h"
#include "controls/player/GlissRecorder.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/EngineClock.h"
#include "platform/audio/FStreamPlay.h"
#include "platform/ui/Twips.h"
#include "tests/support/WindowShots.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>

using namespace maintest;
using namespace Belvora_Cart_Routines;

namespace {

class CartPlayersMainTest : public CartStoreMainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        CartRecord cart = cartstore::SampleCart(5);
        cart.TotalLength = 4;
        cart.AudioStart = 0;
        cart.AudioEnd = cart.AudioLength = 4;
        cart.Extro = 3;
        ASSERT_NO_FATAL_FAILURE(MakeStationAndStore(cart, 4));
    }

    bool Start(frmMain& main, const QString& line)
    {
        Sonavel_FN::Startup().CommandLineAsTyped = line;
        return main.Load();
    }
};

TEST_F(CartPlayersMainTest, TheStartUpShowsTwoPlayersInTheStripAndTheShutDownStopsThem)
{
    frmMain main;
    ASSERT_TRUE(Start(main, "/NOPREVCHECK /Profile=Profile1"));
    MainWindow::MainServices& services = MainWindow::Services();
    EXPECT_EQ(services.NumberOfCartPlayers, 2);
    EXPECT_EQ(PlayerCount(), 2);
    ASSERT_NE(main.glRecorder, nullptr);
    EXPECT_FALSE(main.glRecorder->isVisible());
    EXPECT_EQ(Belvora_Audio::RecorderState().Recorder, main.glRecorder);
    EXPECT_TRUE(main.picPlayer->isVisible());
    for (int16_t n = 1; n <= 2; ++n) {
        frmAudioPlayer* window = Belvora_Audio::PlayerWindow(n);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->parentWidget(), main.picPlayer);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(CartPlayerTable()[size_t(n)].Player, window->Player());
    }
    EXPECT_EQ(Belvora_Audio::PlayerWindow(3), nullptr);

    main.resize(1400, 720);
    QCoreApplication::processEvents();
    const int slot = main.picPlayer->contentsRect().width() / 2;
    EXPECT_NEAR(Belvora_Audio::PlayerWindow(1)->width(), slot, 1);
    EXPECT_NEAR(Belvora_Audio::PlayerWindow(2)->x(), Belvora_Audio::PlayerWindow(1)->width(), 1);

    // The main window hears the players: a notice of the recorder reaches it.
    ASSERT_TRUE(CartPlayers().PlayCart(1, 5, kGeneralCartVolume));
    EXPECT_EQ(CartPlayerTable()[1].State, cpsPlaying);
    ASSERT_TRUE(Belvora_Audio::StartRecording(7, 44100, 2, 1, 0, 0));
    for (int i = 0; i < 6; ++i)
        audio::AdvanceManualClock(50);
    answerer.answers << ui::vbNo;
    main.close();
    EXPECT_TRUE(main.Unloaded());
    EXPECT_EQ(CartPlayerTable()[1].State, cpsEmpty);
    EXPECT_EQ(CartPlayerTable()[1].Player, nullptr);
    EXPECT_TRUE(answerer.BoxTexts().contains("Do you want to save the audio you have recorded into Cart 7?"))
        << answerer.BoxTexts().join(" | ").toStdString();
    EXPECT_EQ(Belvora_Audio::RecorderState().RecordingCart, 0);
}

// Without a sound card the players play into the null device: the status line beside the player
// strip says so from the start-up on, without a box. A cart refused on Play replaces the note with
// its reason for a few seconds, then the note comes back; the next cart that plays brings it back
// at once. A real output (here the file device) leaves the line empty.
class PlayersStatusLineTest : public CartPlayersMainTest {
protected:
    static void UseFileDevices() { UseFileDeviceTable("played"); }
    // Starts the main window and plays as the user would, the line reading `note` at rest.
    void ExpectNoteAndPlay(const QString& note, const QString& shot)
    {
        frmMain main;
        ASSERT_TRUE(Start(main, "/NOPREVCHECK /Profile=Profile1"));
        main.resize(1400, 720);
        QCoreApplication::processEvents();
        auto* line = main.findChild<QLabel*>("sbPlayerStatus");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text().toStdString(), note.toStdString());
        EXPECT_TRUE(line->isVisible());
        // No box speaks of the sound (the start-up's others are not the players' business).
        const qsizetype boxesAtStart = answerer.Boxes().size();
        for (const QString& text : answerer.BoxTexts())
            EXPECT_FALSE(text.contains("sound", Qt::CaseInsensitive)) << text.toStdString();
        testsupport::SaveWindowShot(main, shot);

        // A cued cart whose file has gone: Play says why, in place of the note.
        frmAudioPlayer* window = Belvora_Audio::PlayerWindow(1);
        ASSERT_NE(window, nullptr);
        const QString wav = store.StemPath(5) + ".WAV";
        ASSERT_TRUE(Belvora_Audio::CueCart(1, 5, kGeneralCartVolume));
        ASSERT_TRUE(QFile::rename(wav, wav + ".away"));
        window->PressButton(0);
        EXPECT_EQ(line->text().toStdString(), "Cart 5 cannot be played: the audio file is missing");
        // A few seconds on, the line rests on the note again by itself.
        auto* back = line->findChild<QTimer*>("tmrPlayerStatus");
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->isActive());
        EXPECT_EQ(back->interval(), 5000);
        QMetaObject::invokeMethod(back, "timeout");
        EXPECT_EQ(line->text().toStdString(), note.toStdString());
        EXPECT_EQ(Belvora_Audio::PlayerStripStatus().toStdString(), note.toStdString());
        window->PressButton(0);
        EXPECT_EQ(line->text().toStdString(), "Cart 5 cannot be played: the audio file is missing");
        // Back again, the cart plays and the line rests on the note again at once.
        ASSERT_TRUE(QFile::rename(wav + ".away", wav));
        window->PressButton(0);
        EXPECT_EQ(CartPlayerTable()[1].State, cpsPlaying);
        EXPECT_EQ(line->text().toStdString(), note.toStdString());
        EXPECT_FALSE(back->isActive());
        EXPECT_EQ(answerer.Boxes().size(), boxesAtStart) << answerer.BoxTexts().join(" | ").toStdString();
        main.close();
        EXPECT_TRUE(main.Unloaded());
        EXPECT_EQ(Belvora_Audio::PlayerStripStatus().toStdString(), "");
    }
};

TEST_F(PlayersStatusLineTest, WithOnlyTheNullDevicesTheLineSaysThePlayersPlaySilently)
{
    ExpectNoteAndPlay(QStringLiteral("No sound output: playing silently"), QStringLiteral("frmMain-silent-players"));
}

TEST_F(PlayersStatusLineTest, WithADeviceThatTakesTheSoundTheLineRestsEmpty)
{
    UseFileDevices();
    ExpectNoteAndPlay(QString(), QStringLiteral("frmMain-sounding-players"));
}

// A device that goes away under a playing cart closes the engine's stream on the window's thread,
// then raises the engine's error (as the engine does for a real device): the player is cued back
// at the cart's start with the reason on the status line, which then rests on the notice that no
// sound device works until the next Play plays again.
TEST_F(PlayersStatusLineTest, ADeviceLostUnderAPlayingCartCuesThePlayerAndSaysWhy)
{
    UseFileDevices();
    frmMain main;
    ASSERT_TRUE(Start(main, "/NOPREVCHECK /Profile=Profile1"));
    auto* line = main.findChild<QLabel*>("sbPlayerStatus");
    ASSERT_NE(line, nullptr);
    frmAudioPlayer* window = Belvora_Audio::PlayerWindow(1);
    ASSERT_NE(window, nullptr);
    const qsizetype boxesAtStart = answerer.Boxes().size();
    ASSERT_TRUE(Belvora_Audio::CueCart(1, 5, kGeneralCartVolume));
    window->PressButton(0);
    ASSERT_EQ(CartPlayerTable()[1].State, cpsPlaying);
    for (int i = 0; i < 6; ++i)
        audio::AdvanceManualClock(50);

    audio::FStreamPlay* engine = window->Player()->Engine();
    engine->StopFluxtide();
    int32_t code = 1;
    emit engine->StreamError(code);
    EXPECT_EQ(CartPlayerTable()[1].State, cpsCued);
    EXPECT_EQ(line->text().toStdString(), "Player 1 stopped cart 5: the sound device failed (Unspecified error.)");
    EXPECT_EQ(answerer.Boxes().size(), boxesAtStart) << answerer.BoxTexts().join(" | ").toStdString();

    // A few seconds on, the line says that no sound device works, and goes on saying it.
    auto* back = line->findChild<QTimer*>("tmrPlayerStatus");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isActive());
    QMetaObject::invokeMethod(back, "timeout");
    const std::string lost = "No sound output: the sound device does not work";
    EXPECT_EQ(line->text().toStdString(), lost);
    EXPECT_TRUE(Belvora_Audio::PlayersOutputLost());

    // An error while nothing plays (here the same code again) changes nothing.
    emit engine->StreamError(code);
    EXPECT_EQ(line->text().toStdString(), lost);

    // Play while the device is still missing (its file cannot be made) says so and keeps the cue;
    // then the line rests on the notice again.
    audio::filedevice::SetNextOutputFile(testsupport::TestPath("gone/play.wav"));
    window->PressButton(0);
    EXPECT_EQ(CartPlayerTable()[1].State, cpsCued);
    EXPECT_FALSE(engine->StreamActive());
    EXPECT_EQ(line->text().toStdString(), "Cart 5 cannot be played: the sound device cannot be opened");
    QMetaObject::invokeMethod(back, "timeout");
    EXPECT_EQ(line->text().toStdString(), lost);

    // Back, the next Play plays, and the line rests empty.
    window->PressButton(0);
    EXPECT_EQ(CartPlayerTable()[1].State, cpsPlaying);
    EXPECT_TRUE(engine->StreamActive());
    EXPECT_EQ(line->text().toStdString(), "");
    EXPECT_FALSE(Belvora_Audio::PlayersOutputLost());
    main.close();
    EXPECT_TRUE(main.Unloaded());
}

TEST_F(CartPlayersMainTest, TheAudioSettingsCommandIsThere)
{
    frmMain main;
    ASSERT_TRUE(Start(main, "/NOPREVCHECK /Profile=Profile1"));
    QAction* item = main.Item("mnuAudioSettings");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());
    main.close();
}

} // namespace
