// The recorder strip in the started main window: a recording into a cart shows the strip above
// the status bar with the cart's number, title and times, reached through the main window's
// player notices, beside two cart player windows; the strip goes when the recording is thrown away.

#include "CartStoreMainSupport.h"

#include "app/audio/Belvora_Audio.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/MainServices.h"
#include "app/main/ProgramServices.h"
#include "app/main/RecorderStrip.h"
#include "app/main/frmMain.h"
#include "controls/player/GlissRecorder.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/EngineClock.h"
#include "platform/audio/FStreamRecord.h"
#include "tests/support/WindowShots.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

using namespace maintest;
using namespace Belvora_Cart_Routines;

namespace {

class RecorderStripMainTest : public CartStoreMainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(MakeStationAndStore(cartstore::SampleCart(5), 2));
    }
};

TEST_F(RecorderStripMainTest, ARecordingShowsTheStripWithItsCartTitleAndTimes)
{
    frmMain main;
    Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK /Profile=Profile1";
    ASSERT_TRUE(main.Load());
    main.resize(1400, 720);
    EXPECT_FALSE(main.picRecorder->isVisible());
    ASSERT_TRUE(Belvora_Audio::StartRecording(5, 44100, 2, 1, 0, 0));
    for (int i = 0; i < 20; ++i) {
        audio::AdvanceManualClock(50);
        QCoreApplication::processEvents();
    }
    RecorderStrip& strip = *main.recorderStrip;
    EXPECT_TRUE(main.picRecorder->isVisible());
    EXPECT_EQ(strip.lblRecordingCartNumber->text(), QStringLiteral("5"));
    QString title;
    GetCartTitle(Belvora_Audio::RecorderState().RecordingRecord, true, title);
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(strip.txtRecordingInfo->text(), title);
    EXPECT_TRUE(strip.lblRecordingTimeRecorded->text().startsWith(QStringLiteral("00:00:0")));
    EXPECT_FALSE(strip.lblRecordingTimeRemain->text().isEmpty());
    testsupport::SaveWindowShot(main, QStringLiteral("frmMain-recording"));

    answerer.answers << ui::vbNo;
    EXPECT_FALSE(Belvora_Audio::StopRecording(2));
    QCoreApplication::processEvents();
    EXPECT_FALSE(main.picRecorder->isVisible());
    main.close();
}

// A recording from the null input (no sound card offers one) says beside the title that it records
// silence, the title box making room for the note; one from a device that captures does not.
TEST_F(RecorderStripMainTest, ARecordingFromTheNullInputSaysItRecordsSilence)
{
    struct Case {
        const char* name;
        bool soundCard;
    };
    for (const Case& c : {Case{"the null input", false}, Case{"a capturing input", true}}) {
        SCOPED_TRACE(c.name);
        if (c.soundCard) {
            ASSERT_NO_FATAL_FAILURE(UseFileDeviceTable("recorded"));
        }
        frmMain main;
        Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK /Profile=Profile1";
        ASSERT_TRUE(main.Load());
        main.resize(1400, 720);
        ASSERT_TRUE(Belvora_Audio::StartRecording(5, 44100, 2, 1, 0, 0));
        for (int i = 0; i < 4; ++i) {
            audio::AdvanceManualClock(50);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(main.picRecorder->isVisible());
        RecorderStrip& strip = *main.recorderStrip;
        // (Looked for by name, and the recording stopped whatever is found.)
        auto* note = strip.Host()->findChild<QLabel*>("lblRecordingSilence");
        EXPECT_NE(note, nullptr);
        if (note && !c.soundCard) {
            EXPECT_TRUE(note->isVisible());
            EXPECT_EQ(note->text().toStdString(), "No sound input: recording silence");
            // Whole, inside the title panel, right of the title box.
            const QRect panel = strip.pnlRecordingInfo->contentsRect();
            EXPECT_TRUE(panel.contains(note->geometry())) << note->geometry().x() << " " << panel.width();
            EXPECT_GE(note->width(), note->sizeHint().width());
            EXPECT_TRUE(strip.txtRecordingInfo->isVisible());
            EXPECT_LT(strip.txtRecordingInfo->geometry().right(), note->geometry().left());
            testsupport::SaveWindowShot(main, QStringLiteral("frmMain-recording-silence"));
        } else if (note) {
            EXPECT_FALSE(note->isVisible());
        }
        answerer.answers << ui::vbNo;
        EXPECT_FALSE(Belvora_Audio::StopRecording(2));
        QCoreApplication::processEvents();
        EXPECT_FALSE(main.picRecorder->isVisible());
        EXPECT_TRUE(note == nullptr || !note->isVisible());
        main.close();
    }
}

// Whether the meter shows any level (a pixel of its green).
bool ShowsALevel(const RecorderLevelMeter& meter)
{
    const QImage& image = meter.Image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 204, 0))
                return true;
    return false;
}

// A capture device that goes away under the recording (the engine's capture stream closed, then
// its error, as the engine does for a real device): the strip shows at once that the recording
// stopped, while the question whether to keep the audio is up: the title box gives the reason,
// the meters are cleared and the button is off; the next recording has its button again.
TEST_F(RecorderStripMainTest, ALostCaptureDeviceShowsTheRecordingStoppedBeforeTheQuestion)
{
    ASSERT_NO_FATAL_FAILURE(UseFileDeviceTable("recorded"));
    const QString tone = testsupport::TestPath("tone.wav");
    ASSERT_EQ(QProcess::execute(
                  "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", tone, "synth", "5", "sine", "440", "vol", "0.5"}),
              0);
    audio::filedevice::SetCaptureFile(tone);
    frmMain main;
    Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK /Profile=Profile1";
    ASSERT_TRUE(main.Load());
    main.resize(1400, 720);
    ASSERT_TRUE(Belvora_Audio::StartRecording(5, 44100, 2, 1, 0, 0));
    for (int i = 0; i < 20; ++i) {
        audio::AdvanceManualClock(50);
        QCoreApplication::processEvents();
    }
    RecorderStrip& strip = *main.recorderStrip;
    ASSERT_TRUE(main.picRecorder->isVisible());
    ASSERT_TRUE(strip.txtRecordingInfo->text().startsWith("Currently Recording"));
    ASSERT_TRUE(ShowsALevel(*strip.picRecorderLeftLevel));
    ASSERT_TRUE(ShowsALevel(*strip.picRecorderRightLevel));

    struct Seen {
        bool asked = false;
        bool visible = false;
        QString title;
        bool button = true;
        bool leftLevel = true;
        bool rightLevel = true;
        QString recorded;
    } seen;
    answerer.onAsked = [&](const testsupport::AskedDialog&) {
        seen = {true,
                main.picRecorder->isVisible(),
                strip.txtRecordingInfo->text(),
                strip.cmdRecording->isEnabled(),
                ShowsALevel(*strip.picRecorderLeftLevel),
                ShowsALevel(*strip.picRecorderRightLevel),
                strip.lblRecordingTimeRecorded->text()};
    };
    answerer.answers << ui::vbYes;
    audio::FStreamRecord* engine = main.glRecorder->Engine();
    engine->StopFluxtide();
    int32_t code = 1;
    emit engine->StreamError(code);
    ASSERT_TRUE(seen.asked);
    EXPECT_EQ(answerer.BoxTexts().constLast(), "Do you want to save the audio you have recorded into Cart 5?");
    EXPECT_TRUE(seen.visible);
    EXPECT_EQ(seen.title.toStdString(),
              "The recorder stopped recording cart 5: the sound device failed (Unspecified error.)");
    EXPECT_FALSE(seen.button);
    EXPECT_FALSE(seen.leftLevel);
    EXPECT_FALSE(seen.rightLevel);
    EXPECT_TRUE(seen.recorded.startsWith("00:00:0")) << seen.recorded.toStdString();
    QCoreApplication::processEvents();
    EXPECT_FALSE(main.picRecorder->isVisible());
    EXPECT_EQ(Belvora_Audio::RecorderState().RecordingCart, 0);

    answerer.onAsked = nullptr;
    ASSERT_TRUE(Belvora_Audio::StartRecording(5, 44100, 2, 1, 0, 0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(strip.cmdRecording->isEnabled());
    EXPECT_TRUE(strip.txtRecordingInfo->text().startsWith("Currently Recording"));
    answerer.answers << ui::vbNo;
    EXPECT_FALSE(Belvora_Audio::StopRecording(2));
    main.close();
}

// A main window destroyed without being closed (as when the program ends its objects on a way out
// that skips the close) goes while a recording is open and players are loaded: the notices raised
// as its parts go must not reach it any more.
TEST_F(RecorderStripMainTest, AMainWindowDestroyedWithoutACloseHearsNoMoreNotices)
{
    auto main = std::make_unique<frmMain>();
    Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK /Profile=Profile1";
    ASSERT_TRUE(main->Load());
    ASSERT_TRUE(Belvora_Audio::StartRecording(5, 44100, 2, 1, 0, 0));
    for (int i = 0; i < 4; ++i) {
        audio::AdvanceManualClock(50);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(main->picRecorder->isVisible());
    // The recorder closes its recording as it goes with the window's children, raising its
    // position notice (a call into the half-destroyed window would be the sanitizer's report).
    main.reset();
}

} // namespace
