// The end of a cart on a real device, with the players as the program's start-up makes them (their
// windows, which eject a player at the end of its audio, and the engine's buffers of the settings):
// a cart whose audio ends at its file's last frame is heard to that frame, from the audio browser's
// Play and from the cart window's Play, and in a pad run both carts are heard whole, the first to its
// last frame and the next from its first on the frame after, with no silence between. The carts' frames tell their own
// index, so the sink's recording shows which frames aired.

#include "tests/app/audio/CartPlayerRig.h"
#include "tests/controls/player/sound/SoundTestSupport.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include "app/audio/cartdetails/frmEditHDItem.h"
#include "app/audio/frmAudioBrowser.h"
#include "app/audio/pad/PadRunEngine.h"
#include "app/common/CartPlayers.h"
#include "app/common/ProgramState.h"
#include "app/playout/CartPlayerTable.h"
#include "controls/player/GlissRecorder.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Belvora_Audio;
using namespace Belvora_Cart_Routines;

namespace {

constexpr int32_t kFirst = 70;
constexpr int32_t kSecond = 71;
constexpr int32_t kThird = 72;
constexpr double kSeconds = 1.5;
constexpr int32_t kFrames = static_cast<int32_t>(kSeconds * soundtest::kRate);

// A cart whose audio is its whole file: no marker ends it before the file's last frame.
CartRecord WholeFileCart(int32_t number)
{
    CartRecord cart = cartplayertest::ShortCart(number, static_cast<float>(kSeconds));
    cart.AudioStart = 0;
    cart.IntroStart = cart.IntroEnd = 0;
    cart.HookStart = cart.HookEnd = 0;
    cart.AudioEnd = cart.Extro = cart.TotalLength = cart.AudioLength = static_cast<float>(kSeconds);
    return cart;
}

// What aired, in order: runs of consecutive frame indexes and the silent frames before each.
struct AiredRun {
    int64_t silenceBefore = 0;
    int32_t first = 0;
    int32_t last = 0;
};

std::vector<AiredRun> AiredRuns(const soundtest::Samples& recorded)
{
    std::vector<AiredRun> runs;
    int64_t silence = 0;
    for (size_t i = 0; i + 1 < recorded.size(); i += 2) {
        const int32_t index = cartplayertest::FrameIndex(recorded[i], recorded[i + 1]);
        if (index < 0) {
            ++silence;
            continue;
        }
        if (!runs.empty() && silence == 0 && runs.back().last + 1 == index) {
            runs.back().last = index;
            continue;
        }
        runs.push_back(AiredRun{runs.empty() ? 0 : silence, index, index});
        silence = 0;
    }
    return runs;
}

std::string Describe(const std::vector<AiredRun>& runs)
{
    std::string text;
    for (const AiredRun& run : runs)
        text += "[" + std::to_string(run.silenceBefore) + " silent] " + std::to_string(run.first) + ".." +
                std::to_string(run.last) + " ";
    return text;
}

// The cart player layer as the program starts it, on the real devices, with two carts of indexed
// frames, the audio browser listing them and the player strip's status line.
class ProgramPlayers {
public:
    explicit ProgramPlayers(bool largeBuffers) : m_largeBuffers(largeBuffers) {}
    ~ProgramPlayers()
    {
        m_window.reset();
        m_browser.reset();
        TerminateAudio();
        RecorderState().Recorder = nullptr;
        SetCartPlayers(nullptr);
        ResetCartPlayerLayer();
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
    }
    ProgramPlayers(const ProgramPlayers&) = delete;
    ProgramPlayers& operator=(const ProgramPlayers&) = delete;

    void Open()
    {
        for (const int32_t cart : {kFirst, kSecond, kThird})
            m_rig.AddCart(cart, WholeFileCart(cart), kSeconds);
        ASSERT_NO_FATAL_FAILURE(m_rig.Open());
        // The layer makes its own windows and controls.
        for (CartPlayerRecord& rec : CartPlayerTable())
            rec.Player = nullptr;
        PlayerCount() = 0;
        WendralSettings().TotalNumberCartPlayers = 2;
        // At full volume the engine hands the samples on as they are: each still tells its index.
        WendralSettings().GeneralVolume = 100;
        WendralSettings().UseLargeFSBuffers = m_largeBuffers ? 1 : 0;
        m_recorder.InitProperties();
        m_recorder.SetReportErrors(false);
        ConnectRecorderEvents(&m_recorder);
        m_strip.resize(800, 50);
        AudioHost host;
        host.Recorder = &m_recorder;
        host.PlayerStrip = &m_strip;
        host.PlayerStatusLine = &m_statusLine;
        SetAudioHost(host);
        soundtest::UseRealDevices();
        ASSERT_TRUE(InitialiseAudio());
        ASSERT_EQ(PlayerCount(), 2);
        ASSERT_TRUE(RegisterPlayerNoticeForm(&m_rig.Log(), 255));
        SetCartPlayers(MakeCartPlayers());

        auto adapter = std::make_shared<TestPlayoutSystemClass>();
        for (const int32_t cart : {kFirst, kSecond, kThird}) {
            clsHardDiskItem item;
            item.SetDescription(1, QStringLiteral("Indexed"));
            item.AudioEnd = static_cast<float>(kSeconds);
            item.TotalLength = static_cast<float>(kSeconds);
            adapter->Items[cart] = item;
        }
        adapter->HighestReference = 80;
        State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(adapter);
        State().PrimaryAudioFlags = adapter->AudioFlags;
    }

    // The browser's Play on the first cart, its row selected as a click selects it.
    void PlayFromBrowser()
    {
        m_browser = std::make_unique<frmAudioBrowser>();
        m_browser->SetDisplayMode(2, true);
        m_browser->txtHDRangeStart->setText(QString::number(kFirst));
        m_browser->txtHDRangeEnd->setText(QString::number(kFirst));
        m_browser->SetButtonPressed(QStringLiteral("displayemptyhditems"), false);
        m_browser->DisplayHDItems();
        ASSERT_EQ(m_browser->lvwHDItems->topLevelItemCount(), 1);
        QTreeWidgetItem* row = m_browser->lvwHDItems->topLevelItem(0);
        m_browser->lvwHDItems->setCurrentItem(row);
        row->setSelected(true);
        m_browser->DoCommand(QStringLiteral("play"));
    }

    // The cart window's Play on the first cart.
    void PlayFromCartWindow()
    {
        m_window = std::make_unique<frmEditHDItem>();
        m_window->SetEditCartNumber(kFirst);
        m_window->LoadCartInformation();
        m_window->UpdateButtonStatus();
        ASSERT_NE(m_window->EditPlayer, 0) << "the window found no player";
        m_window->cmdPlay[0]->click();
    }

    cartplayertest::NoticeLog& Log() { return m_rig.Log(); }

    // Whether no player holds a cart (the windows eject each at its audio's end).
    static bool AllEmpty()
    {
        for (int16_t n = 1; n <= 2; ++n)
            if (CartPlayerTable()[size_t(n)].State != cpsEmpty)
                return false;
        return true;
    }

private:
    bool m_largeBuffers;
    cartplayertest::PlayerRig m_rig{0};
    GlissRecorder m_recorder;
    QWidget m_strip;
    QLabel m_statusLine;
    std::unique_ptr<frmAudioBrowser> m_browser;
    std::unique_ptr<frmEditHDItem> m_window;
};

// Records the sink while `play` starts what is to be heard and until every player is empty again,
// then a little longer: what the devices still held has aired by then.
soundtest::Samples RecordUntilEmpty(const std::function<void()>& play, int limitMs)
{
    soundtest::MonitorRecording recording;
    EXPECT_TRUE(recording.Started());
    play();
    EXPECT_FALSE(ProgramPlayers::AllEmpty()) << "nothing plays";
    EXPECT_TRUE(soundtest::WaitFor([] { return ProgramPlayers::AllEmpty(); }, limitMs)) << "still playing";
    soundtest::WaitFor([] { return false; }, 300);
    return recording.Stop();
}

using CartEndOnDevice = soundtest::OnDevice;

TEST_F(CartEndOnDevice, ACartIsHeardToItsFilesLastFrame)
{
    struct Case {
        const char* name;
        bool cartWindow;
        bool largeBuffers;
    };
    const Case cases[] = {
        {"the browser's Play", false, false},
        {"the browser's Play with larger buffers", false, true},
        {"the cart window's Play", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramPlayers players(c.largeBuffers);
        ASSERT_NO_FATAL_FAILURE(players.Open());
        std::vector<AiredRun> runs;
        soundtest::UnlessStarved(
            c.name,
            [&] {
                runs = AiredRuns(RecordUntilEmpty(
                    [&] {
                        if (c.cartWindow)
                            players.PlayFromCartWindow();
                        else
                            players.PlayFromBrowser();
                    },
                    int(kSeconds * 1000) + 5000));
            },
            [&] {
                std::printf("%s: %s\n", c.name, Describe(runs).c_str());
                ASSERT_FALSE(runs.empty()) << "the sink's recording is silence";
                EXPECT_EQ(runs.size(), 1u) << Describe(runs);
                EXPECT_NEAR(runs.back().last, kFrames - 1, 2) << "the last frame heard";
                EXPECT_LE(runs.back().first, kFrames / 10) << "where the recording starts in the cart";
            });
    }
}

// A pad run of carts whose extro is their end: each is heard whole and the next starts on the frame
// after (the third follows the second on the device stream the second took over from the first). A
// run stopped once the next cart waits to follow airs nothing of it.
TEST_F(CartEndOnDevice, APadJunctionLosesNoFrame)
{
    struct Case {
        const char* name;
        std::vector<int32_t> carts;
        bool stopWhenArmed;
    };
    const Case cases[] = {
        {"a pad run of two carts", {kFirst, kSecond}, false},
        {"a pad run of three carts", {kFirst, kSecond, kThird}, false},
        {"a pad run stopped while the next cart waits to follow", {kFirst, kSecond}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramPlayers players(false);
        ASSERT_NO_FATAL_FAILURE(players.Open());
        cartpad::PadList list;
        cartpad::PadView view;
        view.UpdateDisplay = [] {};
        view.DisplayTime = [] {};
        view.RunLook = [](bool) {};
        view.ChooseOption = [](const std::array<QString, 7>&) { return int16_t(-1); };
        cartpad::PadRunEngine engine(list, view);
        for (const int32_t cart : c.carts)
            ASSERT_TRUE(list.Append(cart));
        bool stopped = false;
        // As the pad window passes them on, with its timer's step; the operator's stop comes from
        // the event loop.
        players.Log().OnNotice = [&](int32_t code, int16_t player, int32_t info) {
            engine.PlayerStatusNotice(code, player, info);
            if (c.stopWhenArmed && engine.padRunning && engine.padNextArmed && !stopped) {
                stopped = true;
                QTimer::singleShot(0, QCoreApplication::instance(), [&engine] { engine.RunPressed(); });
            }
        };
        QTimer step;
        QObject::connect(&step, &QTimer::timeout, [&engine] { engine.Step(); });
        step.start(1000);
        std::vector<AiredRun> runs;
        soundtest::UnlessStarved(
            c.name,
            [&] {
                stopped = false;
                runs = AiredRuns(RecordUntilEmpty(
                    [&] {
                        engine.RunPressed();
                        ASSERT_TRUE(engine.padRunning);
                        ASSERT_TRUE(PlayCart(engine.padCurrentPlayer, kFirst, 100));
                    },
                    int(double(c.carts.size()) * kSeconds * 1000) + 5000));
                if (engine.padRunning)
                    engine.RunPressed();
            },
            [&] {
                std::printf("%s: %s\n", c.name, Describe(runs).c_str());
                const size_t heard = c.stopWhenArmed ? 1 : c.carts.size();
                if (c.stopWhenArmed) {
                    EXPECT_TRUE(stopped) << "the next cart never waited to follow";
                }
                ASSERT_EQ(runs.size(), heard) << Describe(runs);
                for (size_t k = 0; k < heard; ++k) {
                    SCOPED_TRACE("cart " + std::to_string(k + 1));
                    EXPECT_EQ(runs[k].last, kFrames - 1) << "the cart's last frame heard";
                    if (k == 0)
                        continue;
                    EXPECT_EQ(runs[k].first, 0) << "the cart's frames lost at the junction";
                    EXPECT_LE(runs[k].silenceBefore, 2) << "silent frames at the junction";
                }
            });
        players.Log().OnNotice = nullptr;
    }
}

} // namespace
