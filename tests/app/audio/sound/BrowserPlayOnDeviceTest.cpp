// The audio browser's Play on a real device: the cart goes through the browser's command, the
// program's cart players and the player table to the private sound server's sink, and is recorded
// from its monitor and aligned with the cart's own audio. Then a device lost under that player (a
// sound server of the test's own, stopped and started again): the table cues the cart back, the
// status line says that no sound device works, and the browser's Play is heard again once the
// device is back.

#include "tests/app/audio/CartPlayerRig.h"
#include "tests/controls/player/sound/SoundTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include "app/audio/frmAudioBrowser.h"
#include "app/common/CartPlayers.h"
#include "app/common/ProgramState.h"
#include "app/playout/CartPlayerTable.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Belvora_Audio;
using namespace Belvora_Cart_Routines;

namespace {

constexpr int32_t kCart = 70;
// The cart's file is this long; its markers play 0.5 s to 0.5 s before its end.
constexpr float kSeconds = 3.0f;

// The cart player layer as the program has it (CartPlayers() over the player table, the player
// strip's status line), with player controls on the default output device, a cart of a sweep and
// the audio browser listing it.
class BrowserOverPlayers {
public:
    explicit BrowserOverPlayers(int players) : m_rig(players) {}
    ~BrowserOverPlayers()
    {
        SetCartPlayers(nullptr);
        m_browser.reset();
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
    }
    BrowserOverPlayers(const BrowserOverPlayers&) = delete;
    BrowserOverPlayers& operator=(const BrowserOverPlayers&) = delete;

    // Makes the store, the players, the cart's audio and the browser; the engine then plays on the
    // real devices.
    void Open()
    {
        m_rig.AddCart(kCart, cartplayertest::ShortCart(kCart, kSeconds), 0);
        ASSERT_NO_FATAL_FAILURE(m_rig.Open());
        const QString sweep = soundtest::MakeCart("sweep", 44100, 2, kSeconds, "pcm");
        ASSERT_FALSE(sweep.isEmpty());
        ASSERT_TRUE(QFile::copy(sweep, m_rig.AudioFile(kCart)));
        Source = soundtest::Decode(sweep);
        soundtest::UseRealDevices();
        SetCartPlayers(MakeCartPlayers());
        AudioHost host;
        host.PlayerStatusLine = &StatusLine;
        SetAudioHost(host);
        m_rig.Log().OnNotice = [this](int32_t code, int16_t, int32_t) { Ended = Ended || code == pnAudioEnd; };

        auto adapter = std::make_shared<TestPlayoutSystemClass>();
        clsHardDiskItem item;
        item.SetDescription(1, QStringLiteral("Sweep"));
        item.AudioEnd = kSeconds - 0.5f;
        item.TotalLength = kSeconds;
        adapter->Items[kCart] = item;
        adapter->HighestReference = 80;
        State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(adapter);
        State().PrimaryAudioFlags = adapter->AudioFlags;
        m_browser = std::make_unique<frmAudioBrowser>();
        m_browser->SetDisplayMode(2, true);
        m_browser->txtHDRangeStart->setText(QStringLiteral("1"));
        m_browser->txtHDRangeEnd->setText(QStringLiteral("80"));
        m_browser->SetButtonPressed(QStringLiteral("displayemptyhditems"), false);
        m_browser->DisplayHDItems();
        ASSERT_EQ(m_browser->lvwHDItems->topLevelItemCount(), 1);
    }

    // The browser's Play on the cart, its row selected as a click selects it.
    void Play()
    {
        Ended = false;
        QTreeWidgetItem* row = m_browser->lvwHDItems->topLevelItem(0);
        ASSERT_EQ(frmAudioBrowser::RowReference(row), QString::number(kCart));
        m_browser->lvwHDItems->setCurrentItem(row);
        row->setSelected(true);
        m_browser->DoCommand(QStringLiteral("play"));
    }

    CartPlayerRecord& Rec(int player) { return m_rig.Rec(player); }

    // The status line's timer that brings the standing notice back after an action message.
    QTimer* StatusTimer() { return StatusLine.findChild<QTimer*>(QStringLiteral("tmrPlayerStatus")); }

    // Plays the cart from the browser and records the sink until its end; the player is emptied
    // after it, so that an attempt made again starts as this one did.
    soundtest::Samples PlayAndRecord(int32_t* player, int32_t* state, int16_t* volume)
    {
        soundtest::MonitorRecording recording;
        EXPECT_TRUE(recording.Started());
        Play();
        *player = FindPlayerPlayingCart(kCart);
        *state = *player > 0 ? Rec(*player).State : 0;
        *volume = *player > 0 ? Rec(*player).Volume : int16_t(-1);
        soundtest::WaitFor([this] { return Ended; }, 10000);
        soundtest::WaitFor([] { return false; }, 300);
        if (*player > 0)
            EjectPlayer(static_cast<int16_t>(*player));
        return recording.Stop();
    }

    soundtest::Samples Source;
    QLabel StatusLine;
    bool Ended = false;

private:
    cartplayertest::PlayerRig m_rig;
    std::unique_ptr<frmAudioBrowser> m_browser;
};

// What the sink played: the cart between its markers, whole. The stream opens at the Play, and the
// server may take the first milliseconds of a new stream.
void ExpectTheCart(const soundtest::Samples& recorded, const soundtest::Samples& source, const char* what)
{
    const soundtest::Match match = soundtest::Align(recorded, source);
    std::printf("%s: offset %.2f ms, length %.2f ms, correlation %.4f\n", what, match.OffsetMs(), match.LengthMs(),
                match.correlation);
    ASSERT_GE(match.firstFrame, 0) << "the sink's recording is silence";
    EXPECT_NEAR(match.OffsetMs(), 500, 20.0) << "where the recording starts in the cart";
    EXPECT_NEAR(match.LengthMs(), (kSeconds - 1) * 1000, 20.0) << "the recording's length";
    EXPECT_GE(match.correlation, 0.98) << "the recording's likeness to the cart";
}

using BrowserPlayOnDevice = soundtest::OnDevice;

TEST_F(BrowserPlayOnDevice, TheBrowsersPlayIsHeardThroughThePlayerTable)
{
    BrowserOverPlayers rig(2);
    ASSERT_NO_FATAL_FAILURE(rig.Open());
    soundtest::Samples recorded;
    int32_t player = 0;
    int32_t state = 0;
    int16_t volume = 0;
    soundtest::UnlessStarved(
        "the browser's Play", [&] { recorded = rig.PlayAndRecord(&player, &state, &volume); },
        [&] {
            EXPECT_EQ(player, 1) << "the first free player";
            EXPECT_EQ(state, cpsPlaying);
            EXPECT_EQ(volume, WendralSettings().GeneralVolume);
            EXPECT_TRUE(rig.Ended) << "the cart did not play to its end";
            EXPECT_EQ(rig.StatusLine.text().toStdString(), "");
            ExpectTheCart(recorded, rig.Source, "the browser's Play");
        });
}

TEST(PlayerDeviceLoss, TheTableCuesTheCartBackAndTheBrowsersPlayIsHeardOnceTheDeviceIsBack)
{
    if (!soundtest::PulseAudioInstalled()) {
        GTEST_SKIP() << "no pulseaudio (scripts/setup.sh installs it)";
    }
    const soundtest::SoundLibraryLinesBounded bounded;
    const QString folder = testsupport::TestPath("pulse");
    ASSERT_TRUE(soundtest::OwnServer("--start-in", folder));
    {
        // One player: the cart can come back only to the one that lost it.
        BrowserOverPlayers rig(1);
        ASSERT_NO_FATAL_FAILURE(rig.Open());
        rig.Play();
        ASSERT_EQ(rig.Rec(1).State, cpsPlaying);
        soundtest::WaitFor([] { return false; }, 600);
        ASSERT_EQ(rig.Rec(1).State, cpsPlaying);
        ASSERT_FALSE(rig.Ended);

        ASSERT_TRUE(soundtest::OwnServer("--stop-in", folder));
        // The table holds the cart cued at its start, not playing on a dead stream.
        EXPECT_TRUE(soundtest::WaitFor([&] { return rig.Rec(1).State == cpsCued; }, 5000))
            << "the player table says " << rig.Rec(1).State;
        EXPECT_EQ(rig.Rec(1).CartNumber, kCart);
        EXPECT_TRUE(rig.StatusLine.text().startsWith("Player 1 stopped cart 70: the sound device failed ("))
            << rig.StatusLine.text().toStdString();
        // A few seconds on, the line says that no sound device works.
        const std::string lost = "No sound output: the sound device does not work";
        QTimer* back = rig.StatusTimer();
        ASSERT_NE(back, nullptr);
        QMetaObject::invokeMethod(back, "timeout");
        EXPECT_EQ(rig.StatusLine.text().toStdString(), lost);
        std::printf("device lost: state %d, status line \"%s\"\n", static_cast<int>(rig.Rec(1).State),
                    qUtf8Printable(rig.StatusLine.text()));

        // With the device still away the browser's Play says so, and the line rests on the notice.
        rig.Play();
        EXPECT_EQ(rig.StatusLine.text().toStdString(), "Cart 70 cannot be played: the sound device cannot be opened");
        EXPECT_EQ(rig.Rec(1).State, cpsCued);
        QMetaObject::invokeMethod(back, "timeout");
        EXPECT_EQ(rig.StatusLine.text().toStdString(), lost);

        // Back again: the browser's Play is heard, from the cart's start.
        ASSERT_TRUE(soundtest::OwnServer("--start-in", folder));
        soundtest::Samples recorded;
        int32_t player = 0;
        int32_t state = 0;
        int16_t volume = 0;
        soundtest::UnlessStarved(
            "played again", [&] { recorded = rig.PlayAndRecord(&player, &state, &volume); },
            [&] {
                EXPECT_EQ(player, 1);
                EXPECT_EQ(state, cpsPlaying);
                EXPECT_TRUE(rig.Ended) << "the cart did not play to its end";
                EXPECT_EQ(rig.StatusLine.text().toStdString(), "");
                ExpectTheCart(recorded, rig.Source, "played again");
            });
    }
    EXPECT_TRUE(soundtest::OwnServer("--stop-in", folder));
}

} // namespace
