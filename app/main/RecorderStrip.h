#pragma once
// The recorder strip: the bar above the status bar that shows an open recording into a cart: the
// cart's number, the time recorded, its title, the time left, two input level meters and a button
// that ends the recording. It lives in the main window's picRecorder, shown from the recorder's
// RecordOpen until its Closed.
//
// The strip follows the recorder control's events (ConnectRecorder; the cart player layer's own
// handlers of the same events are connected first, so they run before the strip's) and the player
// notices 55 (a recording was prepared: the title) and 247 (a new position: the times). Everything
// it shows it reads from the recorder record (Belvora_Audio::RecorderState()).
//
// A recording from the engine's null device (no sound card offers an input) says so beside the
// title: "No sound input: recording silence" (lblRecordingSilence, from RecordOpen to Closed).
//
// A recording that stops by itself (its capture device failed) shows it at once, before the
// question whether to keep the audio: the title box gives the reason, the meters are cleared, the
// time recorded stays where the recording ended and the button is disabled until the next open.
//
// Positions are worked out in twips as the strip's layout gives them and shown in pixels. A strip
// too narrow for the title panel hides the panel and its text box; the text box gives its room
// to the silence note first.

#include <QImage>
#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdint>

class GlissRecorder;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// One input level meter: a box drawn in pixels over the meter's own image.
class RecorderLevelMeter : public QWidget {
public:
    explicit RecorderLevelMeter(QWidget* parent);
    // The meter's drawing.
    const QImage& Image() const { return m_image; }
    // Clears the meter to its background.
    void Clear();
    // Fills the box from (left, top) to (right, bottom), given in twips, in the colour.
    void FillTwips(double left, double top, double right, double bottom, QRgb colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_image;
};

class RecorderStrip : public QObject {
public:
    // Builds the strip's controls inside `host` (the main window's picRecorder) and follows its
    // resizes. `mainWindow` is asked whether it is minimised before laying out.
    RecorderStrip(QWidget* host, QWidget* mainWindow);

    // Connects the recorder's events that the strip follows.
    void ConnectRecorder(GlissRecorder* recorder);

    // ---- The recorder's events, as the strip takes them ----
    void OnRecordOpen();
    void OnClosed();
    void OnRecordingEndReached();
    void OnAudioLevelChanged(int16_t maxLeftLevel, int16_t maxRightLevel);
    // Notices 55 and 247 of the cart players; other codes do nothing.
    void Notice(int32_t code);
    // The recording stopped by itself, for the reason given (the cart player layer's text).
    void ShowRecordingStopped(const QString& why);
    // The button: ends an open recording, asking whether to keep it.
    void StopButtonReleased();
    // Places the controls for the strip's size.
    void Layout();

    // ---- Controls (tests read them) ----
    QWidget* Host() const { return m_host; }
    QFrame* pnlRecordingCartNo = nullptr;
    QLabel* lblRecordingCartNumber = nullptr;
    QFrame* pnlRecordingTimeRecorded = nullptr;
    QLabel* lblRecordingTimeRecorded = nullptr;
    QFrame* pnlRecordingInfo = nullptr;
    QLabel* lblRecordingInfo = nullptr;
    QLineEdit* txtRecordingInfo = nullptr;
    QLabel* lblRecordingSilence = nullptr;
    QFrame* pnlRecordingTimeRemain = nullptr;
    QLabel* lblRecordingTimeRemain = nullptr;
    QFrame* pnlLevels = nullptr;
    RecorderLevelMeter* picRecorderLeftLevel = nullptr;
    RecorderLevelMeter* picRecorderRightLevel = nullptr;
    QPushButton* cmdRecording = nullptr;

    // The last level drawn on each side (0 to 1, or more for levels above 100).
    float LastLeftLevel() const { return m_lastLeft; }
    float LastRightLevel() const { return m_lastRight; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawMeter(RecorderLevelMeter* meter, float value, float& last);

    QWidget* m_host;
    QWidget* m_mainWindow;
    float m_lastLeft = 0;
    float m_lastRight = 0;
    // Whether the open recording captures from the null device.
    bool m_recordsSilence = false;
};
