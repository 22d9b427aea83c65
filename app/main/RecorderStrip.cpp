// The recorder strip: its controls and layout, the recorder's events, the level meters and the
// button that ends a recording.

#include "app/main/RecorderStrip.h"

#include "app/audio/Belvora_Audio.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "controls/player/GlissRecorder.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace {

constexpr QRgb kGreen = qRgb(0, 204, 0); // 52224
constexpr QRgb kRed = qRgb(255, 0, 0);   // 255
// The share of the meter's width where green ends and red begins. On the scale of Scaled() this
// lies just above level 50: 50 gives about 0.849 and stays green, 51 gives about 0.854 and shows
// red.
constexpr double kRedFrom = 0.85;

int X(double twips)
{
    return ui::TwipsToPixelsX(twips);
}
int Y(double twips)
{
    return ui::TwipsToPixelsY(twips);
}
double WidthTwips(const QWidget* widget)
{
    return ui::PixelsToTwipsX(widget->width());
}
double HeightTwips(const QWidget* widget)
{
    return ui::PixelsToTwipsY(widget->height());
}
void PlaceTwips(QWidget* widget, double left, double top, double width, double height)
{
    // On a narrow strip the computed sizes can fall below 0; they are held at 0.
    widget->setGeometry(X(left), Y(top), std::max(0, X(width)), std::max(0, Y(height)));
}

// The parent owns the panel and deletes it with itself.
QFrame* NewPanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    return panel;
}

QLabel* NewPanelLabel(QFrame* panel, const char* name)
{
    auto* label = new QLabel(panel);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The label inside a panel, 30 twips in from each side, its font made small enough (down to 6
// pixels) for the widest text it shows ("00:00:00", a five-digit cart number) to fit.
void PlaceInside(QLabel* label, const QFrame* panel)
{
    PlaceTwips(label, 30, 30, WidthTwips(panel) - 60, HeightTwips(panel) - 60);
    // Starts from the panel's font and not from the label's own, which an earlier call may have
    // shrunk. So the text grows again when the strip gets larger.
    QFont font = label->parentWidget()->font();
    const QString widest = QStringLiteral("00:00:00");
    // QFontInfo gives the size in use even for a font set in points, where QFont::pixelSize()
    // would answer -1.
    int pixels = QFontInfo(font).pixelSize();
    font.setPixelSize(pixels);
    while (pixels > 6 && QFontMetrics(font).horizontalAdvance(widest) > label->width() - 2) {
        --pixels;
        font.setPixelSize(pixels);
    }
    label->setFont(font);
}

// A level of 0 to 100 (or more) on the meter's scale: log(v) / log(100), never below 0.
float Scaled(int16_t level)
{
    double v = level;
    // The logarithm needs a value above 0. Level 1 gives 0, 10 gives 0.5, 100 gives 1 and 200
    // about 1.15.
    if (v > 0)
        v = std::log(v) / std::log(100.0);
    if (!(v > 0))
        v = 0;
    return static_cast<float>(v);
}

} // namespace

// ---- The level meter ----

RecorderLevelMeter::RecorderLevelMeter(QWidget* parent) : QWidget(parent)
{
    // Gives Clear() an image to compare with before the widget has its real size.
    m_image = QImage(1, 1, QImage::Format_RGB32);
    Clear();
}

void RecorderLevelMeter::Clear()
{
    // At least one pixel each way, because a QImage of width or height 0 is null and cannot be
    // painted on.
    if (m_image.size() != QSize(std::max(1, width()), std::max(1, height())))
        m_image = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    m_image.fill(palette().color(QPalette::Window));
    update();
}

void RecorderLevelMeter::FillTwips(double left, double top, double right, double bottom, QRgb colour)
{
    // After a change of size the image is made anew, which also wipes what was drawn.
    if (m_image.size() != QSize(std::max(1, width()), std::max(1, height())))
        Clear();
    QPainter painter(&m_image);
    // A QRect made from two points includes both corners, hence the 1 taken off: edges at pixels 1
    // and 10 fill pixels 1 to 9. normalized() swaps corners that would give a negative width.
    const QRect box(QPoint(X(left), Y(top)), QPoint(X(right) - 1, Y(bottom) - 1));
    painter.fillRect(box.normalized(), QColor(colour));
    painter.end();
    update();
}

void RecorderLevelMeter::paintEvent(QPaintEvent*)
{
    // The bars live in the image, so a repaint after the widget was covered needs no new level.
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

void RecorderLevelMeter::resizeEvent(QResizeEvent*)
{
    // The bar is gone after this and comes back with the next level.
    Clear();
}

// ---- The strip ----

RecorderStrip::RecorderStrip(QWidget* host, QWidget* mainWindow) : QObject(host), m_host(host), m_mainWindow(mainWindow)
{
    pnlRecordingCartNo = NewPanel(host, "pnlRecordingCartNo");
    lblRecordingCartNumber = NewPanelLabel(pnlRecordingCartNo, "lblRecordingCartNumber");
    pnlRecordingTimeRecorded = NewPanel(host, "pnlRecordingTimeRecorded");
    lblRecordingTimeRecorded = NewPanelLabel(pnlRecordingTimeRecorded, "lblRecordingTimeRecorded");
    pnlRecordingInfo = NewPanel(host, "pnlRecordingInfo");
    lblRecordingInfo = new QLabel(QStringLiteral("Title:"), pnlRecordingInfo);
    lblRecordingInfo->setObjectName(QStringLiteral("lblRecordingInfo"));
    // No Qt layout manages these widgets. Layout() reads the label's width, so the label must have
    // its full size before.
    lblRecordingInfo->adjustSize();
    txtRecordingInfo = new QLineEdit(pnlRecordingInfo);
    txtRecordingInfo->setObjectName(QStringLiteral("txtRecordingInfo"));
    // A longer title or stop reason is cut to 150 characters by the text box.
    txtRecordingInfo->setMaxLength(150);
    lblRecordingSilence = new QLabel(Belvora_Audio::kNoSoundInputNote, pnlRecordingInfo);
    lblRecordingSilence->setObjectName(QStringLiteral("lblRecordingSilence"));
    lblRecordingSilence->adjustSize();
    lblRecordingSilence->hide();
    pnlRecordingTimeRemain = NewPanel(host, "pnlRecordingTimeRemain");
    lblRecordingTimeRemain = NewPanelLabel(pnlRecordingTimeRemain, "lblRecordingTimeRemain");
    pnlLevels = NewPanel(host, "pnlLevels");
    picRecorderLeftLevel = new RecorderLevelMeter(pnlLevels);
    picRecorderLeftLevel->setObjectName(QStringLiteral("picRecorderLeftLevel"));
    picRecorderRightLevel = new RecorderLevelMeter(pnlLevels);
    picRecorderRightLevel->setObjectName(QStringLiteral("picRecorderRightLevel"));
    cmdRecording = new QPushButton(QStringLiteral("Stop"), host);
    cmdRecording->setObjectName(QStringLiteral("cmdRecording"));
    // The filter sees the mouse release on the button and passes it on, so the button still
    // behaves as usual.
    cmdRecording->installEventFilter(this);
    host->installEventFilter(this);
    // Comes last, because it places every widget made above.
    Layout();
}

void RecorderStrip::ConnectRecorder(GlissRecorder* recorder)
{
    if (!recorder)
        return;
    // With this strip as the context object the connections end when the strip is destroyed, so no
    // lambda runs on a deleted strip.
    connect(recorder, &GlissRecorder::RecordingEndReached, this, [this] { OnRecordingEndReached(); });
    connect(recorder, &GlissRecorder::RecordOpen, this, [this] { OnRecordOpen(); });
    connect(recorder, &GlissRecorder::Closed, this, [this] { OnClosed(); });
    connect(recorder, &GlissRecorder::AudioLevelChanged, this,
            [this](int16_t left, int16_t right) { OnAudioLevelChanged(left, right); });
}

void RecorderStrip::OnRecordOpen()
{
    m_host->setVisible(true);
    lblRecordingCartNumber->setText(QString::number(Belvora_Audio::RecorderState().RecordingCart));
    // Settled before Layout(), which shows the note and narrows the title box according to this
    // flag.
    m_recordsSilence = Belvora_Audio::RecorderRecordsSilence();
    cmdRecording->setEnabled(true);
    Layout();
}

void RecorderStrip::OnClosed()
{
    m_host->setVisible(false);
    lblRecordingCartNumber->clear();
    m_recordsSilence = false;
    lblRecordingSilence->hide();
    picRecorderLeftLevel->Clear();
    picRecorderRightLevel->Clear();
    // Undoes the disabling in ShowRecordingStopped, so the next recording finds a working button.
    // The title and the times stay in the hidden strip until new ones are set.
    cmdRecording->setEnabled(true);
}

void RecorderStrip::ShowRecordingStopped(const QString& why)
{
    txtRecordingInfo->setText(why);
    // Shows a long reason from its beginning; setText leaves the cursor at the end.
    txtRecordingInfo->setCursorPosition(0);
    m_recordsSilence = false;
    picRecorderLeftLevel->Clear();
    picRecorderRightLevel->Clear();
    // There is nothing left to stop. The button works again after the next RecordOpen or Closed
    // event.
    cmdRecording->setEnabled(false);
    Layout();
}

void RecorderStrip::OnRecordingEndReached()
{
    Belvora_Audio::StopRecording(2);
}

// Handles two codes, the armed recorder (title) and a new position (both times), and ignores the
// others.
void RecorderStrip::Notice(int32_t code)
{
    const Belvora_Audio::RecorderStateRecord& recorder = Belvora_Audio::RecorderState();
    if (code == Belvora_Audio::pnRecorderArmed) {
        QString title;
        Belvora_Cart_Routines::GetCartTitle(recorder.RecordingRecord, true, title);
        txtRecordingInfo->setText(title);
    } else if (code == Belvora_Audio::pnRecorderPosition) {
        // An infinite or undefined number of seconds is shown as 0 and never reaches the text
        // conversion.
        const double recorded = std::isfinite(recorder.SecondsRecorded) ? recorder.SecondsRecorded : 0;
        const double left = std::isfinite(recorder.SecondsLeft) ? recorder.SecondsLeft : 0;
        const QString recordedText = GeneralFunctions::SecondsToTimeText(recorded, 12);
        const QString leftText = GeneralFunctions::SecondsToTimeText(left, 22);
        // The label is set when its text differs, so positions within the same displayed time
        // leave it alone.
        if (lblRecordingTimeRecorded->text() != recordedText)
            lblRecordingTimeRecorded->setText(recordedText);
        if (lblRecordingTimeRemain->text() != leftText)
            lblRecordingTimeRemain->setText(leftText);
    }
}

void RecorderStrip::DrawMeter(RecorderLevelMeter* meter, float value, float& last)
{
    // A longer bar simply paints over the shorter one, but a shorter bar would leave the old end
    // standing, so the meter is wiped first. "last" belongs to the caller, one for each meter.
    if (value < last)
        meter->Clear();
    const double w = WidthTwips(meter) - 30;
    const double h = HeightTwips(meter) - 30;
    if (value <= kRedFrom) {
        meter->FillTwips(15, 15, value * w, h, kGreen);
    } else {
        // With w at 1000 and a value of 1, green runs to 850 and red from there to 1000. A value
        // above 1 runs on to the right and is cut off at the image's edge.
        meter->FillTwips(15, 15, w * kRedFrom, h, kGreen);
        meter->FillTwips(w * kRedFrom, 15, value * w, h, kRed);
    }
    last = value;
}

void RecorderStrip::OnAudioLevelChanged(int16_t maxLeftLevel, int16_t maxRightLevel)
{
    const int16_t channels = Belvora_Cart_Routines::WendralSettings().Channels;
    int16_t left = maxLeftLevel;
    // A one-channel recording shows the louder of the two levels on both meters: 20 and 60 give 60
    // twice. With two channels each meter shows its own.
    if (channels == 1 && maxRightLevel > maxLeftLevel)
        left = maxRightLevel;
    const float v = Scaled(left);
    DrawMeter(picRecorderLeftLevel, v, m_lastLeft);
    const float right = channels == 2 ? Scaled(maxRightLevel) : v;
    DrawMeter(picRecorderRightLevel, right, m_lastRight);
}

void RecorderStrip::StopButtonReleased()
{
    // The pointer is null once the recorder is destroyed, and a release of the button then does
    // nothing. A status of 0 has no effect either.
    GlissRecorder* recorder = Belvora_Audio::RecorderState().Recorder;
    if (recorder && static_cast<int32_t>(recorder->Status()) != 0)
        Belvora_Audio::StopRecording(2);
}

// Works in twips from both ends: the button, the meters and the remaining time from the right, the
// cart number and the recorded time from the left, and the title panel takes what is left. With a
// strip 12000 wide the button starts at 11085, the meters at 9055 and the remaining time at 8290,
// which leaves 6735 for the title panel.
void RecorderStrip::Layout()
{
    // Keeps the last placing while the main window is minimized; the next resize of the host lays
    // the strip out again.
    if (m_mainWindow && m_mainWindow->isMinimized())
        return;
    const double sw = WidthTwips(m_host);
    const double sh = HeightTwips(m_host);
    PlaceTwips(cmdRecording, sw - 120 - 795, 0, 795, sh);
    const double buttonLeft = sw - 120 - 795;
    const double levelsLeft = buttonLeft - 2000 - 30;
    PlaceTwips(pnlLevels, levelsLeft, 0, 2000, sh);
    const double pw = 2000;
    // The 90 are three gaps of 30: above, between and below the meters. A height of 390 gives two
    // meters of 150, at 30 and at 210.
    const double meterHeight = (sh - 90) / 2;
    PlaceTwips(picRecorderLeftLevel, 30, 30, pw - 60, meterHeight);
    PlaceTwips(picRecorderRightLevel, 30, 30 + meterHeight + 30, pw - 60, meterHeight);
    PlaceTwips(pnlRecordingCartNo, 30, 0, 700, sh);
    PlaceInside(lblRecordingCartNumber, pnlRecordingCartNo);
    PlaceTwips(pnlRecordingTimeRecorded, 760, 0, 735, sh);
    PlaceInside(lblRecordingTimeRecorded, pnlRecordingTimeRecorded);
    const double remainLeft = levelsLeft - 675 - 60 - 30;
    PlaceTwips(pnlRecordingTimeRemain, remainLeft, 0, 735, sh);
    PlaceInside(lblRecordingTimeRemain, pnlRecordingTimeRemain);
    // 1525 is the end of the recorded time panel (760 + 735) and a gap of 30.
    const double infoWidth = remainLeft - 30 - 1525;
    if (infoWidth <= 0) {
        pnlRecordingInfo->hide();
        return;
    }
    pnlRecordingInfo->show();
    PlaceTwips(pnlRecordingInfo, 1525, 0, infoWidth, sh);
    lblRecordingInfo->move(X(60), Y(60));
    const double labelEnd = 60 + WidthTwips(lblRecordingInfo) + 60;
    double boxEnd = infoWidth - 60;
    lblRecordingSilence->setVisible(m_recordsSilence);
    if (m_recordsSilence) {
        const double noteWidth = WidthTwips(lblRecordingSilence);
        // The note stands at the right end, and the text box gives up the note's width and a gap
        // of 60.
        boxEnd -= noteWidth + 60;
        // On a narrow panel the note stops at the end of the "Title:" label and does not slide
        // over it.
        lblRecordingSilence->move(X(std::max(labelEnd, boxEnd + 60)), Y(60));
    }
    const double boxWidth = boxEnd - labelEnd;
    // When the label and the note use up the width, the box is hidden and gets width 0.
    txtRecordingInfo->setVisible(boxWidth > 0);
    PlaceTwips(txtRecordingInfo, labelEnd, 60, boxWidth, sh - 120);
}

bool RecorderStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        Layout();
    else if (watched == cmdRecording && event->type() == QEvent::MouseButtonRelease)
        StopButtonReleased();
    // The base class answers false, so the host and the button still receive the events seen here.
    return QObject::eventFilter(watched, event);
}
