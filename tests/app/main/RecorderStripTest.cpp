// The recorder strip: its layout in twips, the level meters read from their pixels, the title
// and time notices, showing and hiding with the recorder, and the stop button with no recording.

#include "app/main/RecorderStrip.h"
#include "app/audio/Belvora_Audio.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "controls/player/GlissRecorder.h"
#include "platform/audio/EngineClock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowShots.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QApplication>
#include <QMouseEvent>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Belvora_Audio::RecorderState;

// The two colours a meter pixel is compared with. The match is exact, so a shade changed in the
// meter's drawing must be changed here too.
constexpr QRgb kGreen = qRgb(0, 204, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);

// Builds a fresh strip in a host window for each test. The tests then drive it directly through
// Notice, OnAudioLevelChanged and the open and close handlers, or through a real recorder. The
// strip takes the cart, title and times from the one record behind RecorderState() and the channel
// count from WendralSettings(). Both outlive a test, so they are reset before and after it.
class RecorderStripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Belvora_Cart_Routines::ResetWendralState();
        RecorderState() = Belvora_Audio::RecorderStateRecord();
        host = std::make_unique<QWidget>();
        host->resize(ui::TwipsToPixelsX(15000), ui::TwipsToPixelsY(435));
        // The strip is never deleted here: it is built with the host as its parent, and TearDown
        // frees only the host.
        strip = new RecorderStrip(host.get(), nullptr);
        // Qt holds back the resize event of a window that has not been shown, so the tests call
        // Layout themselves after setting a size.
        strip->Layout();
    }
    void TearDown() override
    {
        // The host goes first, so the strip is gone before the record it reads is replaced.
        host.reset();
        RecorderState() = Belvora_Audio::RecorderStateRecord();
        Belvora_Cart_Routines::ResetWendralState();
    }
    // The meter's pixel at a place along it given in twips, half way down.
    static QRgb At(const RecorderLevelMeter* meter, double twips)
    {
        return meter->Image().pixel(ui::TwipsToPixelsX(twips), meter->height() / 2);
    }

    std::unique_ptr<QWidget> host;
    RecorderStrip* strip = nullptr;
    // Made with the fixture, before SetUp runs, so it is in place for the whole life of the strip.
    testsupport::ScriptedAnswerer answerer;
};

TEST_F(RecorderStripTest, LaysThePanelsOutLeftToRight)
{
    const auto x = [](double twips) { return ui::TwipsToPixelsX(twips); };
    struct Case {
        const char* name;
        QWidget* widget;
        int left;
        int width;
    };
    // Must equal the width SetUp gives the host, since the right-hand panels are placed back from
    // this edge.
    const double sw = 15000;
    // Neighbours stand 30 twips apart. From the right, the button starts at 14085, the levels run
    // from 12055 to 14055, and the time left from 11290 to 12025. The title takes what remains,
    // from 1525 to 11260, a width of 9735.
    const Case cases[] = {
        {"button", strip->cmdRecording, x(sw - 915), x(795)},
        {"levels", strip->pnlLevels, x(sw - 915 - 2030), x(2000)},
        {"cart number", strip->pnlRecordingCartNo, x(30), x(700)},
        {"time recorded", strip->pnlRecordingTimeRecorded, x(760), x(735)},
        {"time left", strip->pnlRecordingTimeRemain, x(sw - 915 - 2030 - 765), x(735)},
        {"title", strip->pnlRecordingInfo, x(1525), x(sw - 915 - 2030 - 765 - 30 - 1525)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.widget->x(), c.left) << c.name;
        EXPECT_EQ(c.widget->width(), c.width) << c.name;
        EXPECT_EQ(c.widget->y(), 0) << c.name;
    }
    EXPECT_EQ(strip->picRecorderLeftLevel->geometry().left(), x(30));
    EXPECT_GT(strip->picRecorderRightLevel->y(), strip->picRecorderLeftLevel->geometry().bottom());
    EXPECT_EQ(strip->txtRecordingInfo->maxLength(), 150);
    for (const QLabel* label : {strip->lblRecordingTimeRecorded, strip->lblRecordingTimeRemain})
        EXPECT_LE(label->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")), label->width());
    // isHidden tells whether the panel itself was hidden. isVisible would be false here in any
    // case, because the host is not shown.
    EXPECT_FALSE(strip->pnlRecordingInfo->isHidden());

    // Too narrow for the title: the panel goes, the others keep their places.
    host->resize(ui::TwipsToPixelsX(5000), host->height());
    strip->Layout();
    EXPECT_TRUE(strip->pnlRecordingInfo->isHidden());
    EXPECT_EQ(strip->cmdRecording->x(), x(5000 - 915));
    EXPECT_EQ(strip->pnlRecordingCartNo->x(), x(30));
}

TEST_F(RecorderStripTest, LevelMetersFollowTheChannelsAndFallBack)
{
    const RecorderLevelMeter* left = strip->picRecorderLeftLevel;
    const RecorderLevelMeter* right = strip->picRecorderRightLevel;
    // The length in twips that a level of 1.0 stands for; the places checked below are fractions
    // of it.
    const double w = ui::PixelsToTwipsX(left->width()) - 30;
    // Read before any level is drawn, so this is the empty meter's colour.
    const QRgb blank = left->Image().pixel(0, 0);
    struct Case {
        const char* name;
        int16_t channels;
        int16_t l, r;
        float leftValue, rightValue;
    };
    // The expected values are half the base-10 logarithm of the level: 10 gives 0.5, 100 gives
    // 1.0, 31 gives 0.7457 and 200 gives 1.1505. Levels of 1 or less give 0. The order matters:
    // the falling case needs the bars left by the case before it.
    const Case cases[] = {
        {"silence", 2, 0, -5, 0, 0},
        {"stereo, each its own", 2, 10, 100, 0.5f, 1.0f},
        {"mono takes the louder", 1, 10, 100, 1.0f, 1.0f},
        {"another setting repeats the left", 3, 10, 100, 0.5f, 0.5f},
        {"falling clears first", 2, 1, 1, 0, 0},
        {"above 100 draws past the end", 2, 200, 31, 1.1505f, 0.7457f},
    };
    for (const Case& c : cases) {
        Belvora_Cart_Routines::WendralSettings().Channels = c.channels;
        strip->OnAudioLevelChanged(c.l, c.r);
        EXPECT_NEAR(strip->LastLeftLevel(), c.leftValue, 0.001) << c.name;
        EXPECT_NEAR(strip->LastRightLevel(), c.rightValue, 0.001) << c.name;
        for (auto [meter, value] : {std::pair{left, c.leftValue}, std::pair{right, c.rightValue}}) {
            if (value <= 0) {
                EXPECT_EQ(At(meter, w * 0.5), blank) << c.name;
                continue;
            }
            EXPECT_EQ(At(meter, 30), kGreen) << c.name;
            // A bar above 0.9 must have turned red by 0.88 of the length. One below 0.8 must be
            // blank 60 twips past its end, so 0.5 is green at 30 twips and blank just beyond the
            // middle.
            if (value > 0.9f) {
                EXPECT_EQ(At(meter, w * 0.88), kRed) << c.name;
            } else if (value < 0.8f) {
                EXPECT_EQ(At(meter, w * value + 60), blank) << c.name;
            }
        }
    }
}

TEST_F(RecorderStripTest, NoticesShowTheTitleAndTheTimes)
{
    Belvora_Audio::RecorderStateRecord& recorder = RecorderState();
    recorder.RecordingCart = 12;
    // The description is three fields padded to 50 characters. The title drops the padding, joins
    // the filled fields with one space and adds nothing for the blank third.
    recorder.RecordingRecord.Description = {QStringLiteral("Morning").leftJustified(50),
                                            QStringLiteral("Jingle").leftJustified(50), QString(50, QLatin1Char(' '))};
    strip->Notice(Belvora_Audio::pnRecorderArmed);
    EXPECT_EQ(strip->txtRecordingInfo->text(), QStringLiteral("Morning Jingle"));
    struct Case {
        float recorded, left;
        const char* recordedText;
        const char* leftText;
    };
    // Time recorded is rounded down and time left is rounded up: 65.7 seconds shows as 00:01:05,
    // 10.2 as 00:00:11.
    const Case cases[] = {{65.7f, 10.2f, "00:01:05", "00:00:11"}, {0, 3600, "00:00:00", "01:00:00"}};
    for (const Case& c : cases) {
        recorder.SecondsRecorded = c.recorded;
        recorder.SecondsLeft = c.left;
        strip->Notice(Belvora_Audio::pnRecorderPosition);
        EXPECT_EQ(strip->lblRecordingTimeRecorded->text(), QString::fromLatin1(c.recordedText));
        EXPECT_EQ(strip->lblRecordingTimeRemain->text(), QString::fromLatin1(c.leftText));
    }
    strip->Notice(Belvora_Audio::pnRecorderLevel); // not the strip's
    EXPECT_EQ(strip->lblRecordingTimeRecorded->text(), QStringLiteral("00:00:00"));
}

TEST_F(RecorderStripTest, OpenShowsTheStripAndCloseHidesAndClearsIt)
{
    host->hide();
    RecorderState().RecordingCart = 321;
    strip->OnRecordOpen();
    EXPECT_FALSE(host->isHidden());
    EXPECT_EQ(strip->lblRecordingCartNumber->text(), QStringLiteral("321"));
    strip->OnAudioLevelChanged(50, 50);
    const float last = strip->LastLeftLevel();
    testsupport::SaveWindowShot(*host, QStringLiteral("RecorderStrip"));
    const QRgb blank = strip->picRecorderLeftLevel->Image().pixel(0, 0);
    strip->OnClosed();
    EXPECT_TRUE(host->isHidden());
    EXPECT_TRUE(strip->lblRecordingCartNumber->text().isEmpty());
    // Closing wipes the picture but not the stored level, so LastLeftLevel does not tell what the
    // meter shows.
    EXPECT_EQ(strip->picRecorderLeftLevel->Image().pixel(ui::TwipsToPixelsX(60), 5), blank);
    EXPECT_EQ(strip->LastLeftLevel(), last); // the values stay
}

TEST_F(RecorderStripTest, TheButtonDoesNothingWithoutAnOpenRecording)
{
    strip->StopButtonReleased(); // no recorder
    GlissRecorder recorder;
    RecorderState().Recorder = &recorder;
    strip->StopButtonReleased(); // a closed recorder
    // Neither release may bring up a question.
    EXPECT_TRUE(answerer.Asked().isEmpty());
    // The recorder is a local that ends before TearDown runs, so the shared record must not keep
    // pointing to it.
    RecorderState().Recorder = nullptr;
}

} // namespace

namespace {

// Hands the cart players' notices to the strip, as the main window does.
class StripNotices : public QWidget, public Belvora_Audio::iPlayerNoticeReceiver {
public:
    // Keeps a plain pointer, so the strip must outlive this object. Only the notice code is passed
    // on, as the strip reads the rest from the shared record.
    explicit StripNotices(RecorderStrip* strip) : m_strip(strip) {}
    void PlayerStatusNotice(int32_t code, int16_t, int32_t) override { m_strip->Notice(code); }

private:
    RecorderStrip* m_strip;
};

TEST_F(RecorderStripTest, FollowsARealRecordingAndItsStopButton)
{
    cartstore::CartStoreFixture store(testsupport::TestPath(QStringLiteral("store")));
    store.Create({});
    store.WritePartList(1, 100, {{60, cartstore::SampleCart(60)}});
    ASSERT_TRUE(cartstore::CartStoreFixture::MakeWav(store.StemPath(60) + QStringLiteral(".WAV"), 2.0));
    ASSERT_TRUE(store.LoadAndConnect());
    GlissRecorder recorder;
    recorder.InitProperties();
    recorder.SetReportErrors(false);
    Belvora_Audio::ConnectRecorderEvents(&recorder);
    RecorderState().Recorder = &recorder;
    // The strip is linked both to the recorder itself and, through the registered receiver, to the
    // player notices. Both links are made before the recording starts, so that its opening reaches
    // the strip.
    strip->ConnectRecorder(&recorder);
    StripNotices notices(strip);
    ASSERT_TRUE(Belvora_Audio::RegisterPlayerNoticeForm(&notices, 255));
    host->hide();

    ASSERT_TRUE(Belvora_Audio::StartRecording(60, 44100, 2, 1, 0, 0));
    // Time moves only by hand here. Events are processed after each step so that what the step set
    // off reaches the strip before the next.
    for (int step = 0; step < 20; ++step) {
        audio::AdvanceManualClock(50);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(host->isHidden());
    EXPECT_EQ(strip->lblRecordingCartNumber->text(), QStringLiteral("60"));
    QString title;
    Belvora_Cart_Routines::GetCartTitle(RecorderState().RecordingRecord, true, title);
    EXPECT_EQ(strip->txtRecordingInfo->text(), title);
    // The last digit is left open, so the check holds for any time under ten seconds.
    EXPECT_TRUE(strip->lblRecordingTimeRecorded->text().startsWith(QStringLiteral("00:00:0")));
    EXPECT_FALSE(strip->lblRecordingTimeRemain->text().isEmpty());

    // The button asks whether to keep the recording; No throws it away and the strip goes.
    answerer.AnswerBoxesContaining(QStringLiteral("Do you want to save the audio you have recorded into Cart 60?"),
                                   ui::vbNo);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(strip->cmdRecording, &release);
    QCoreApplication::processEvents();
    EXPECT_EQ(answerer.Boxes().size(), 1);
    EXPECT_TRUE(host->isHidden());
    EXPECT_TRUE(strip->lblRecordingCartNumber->text().isEmpty());
    EXPECT_EQ(RecorderState().RecordingCart, 0);
    // The receiver is a local, so it has to be unregistered before it goes out of scope.
    Belvora_Audio::UnregisterPlayerNoticeForm(&notices);
    RecorderState().Recorder = nullptr;
}

} // namespace
