#pragma once
// The cart player window: one per cart player, made by the cart players' start-up, which numbers
// it (PlayerNo) and takes its player control into the player's table record. The window shows the
// player's number, the loaded cart's number and title, a time read-out, a progress bar whose colour
// warns of the approaching extro and a position knob; it offers Play/Pause, Cue and Eject, seeking
// by clicking or dragging on the bar or by moving the knob, dropping a cart from another window of
// this run, and the cart player keys.
//
// The window keeps no playing state: it draws from its player's CartPlayerRecord and from the
// control, hands every event of the control to the cart players' event handlers and learns what
// changed through PlayerStatusNotice. The face is drawn in pixels into one image (Face()), 50 pixels
// high, from the skin pictures of the program's resources.

#include "app/audio/Belvora_Audio.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class GlissPlayer;
class QLabel;
class QMimeData;
class uHoverButton;

class frmAudioPlayer : public QWidget, public Belvora_Audio::iPlayerNoticeReceiver {
    Q_OBJECT
public:
    // Loads the window: writes the trace line "Registering player with Audio Engine", makes the
    // player control and registers the window for every class of player notice.
    explicit frmAudioPlayer(QWidget* parent = nullptr);
    // Gives the window back to its original parent when it has one, and unregisters it.
    ~frmAudioPlayer() override;

    // The player this window serves, 1 to 6; set by the creator right after loading.
    int16_t PlayerNo = 0;
    // Set through SetPlayerHookMode; cleared when the player becomes empty.
    bool bHookMode = false;
    // The window's parent before the main window's strip adopted it; null when never adopted.
    QPointer<QWidget> OriginalParentHWND;

    // The hosted player control (owned by the window; the creator stores it in the table).
    GlissPlayer* Player() const { return m_player; }

    // A notice of the cart players: codes 0, 7, 16, 23 and 31 refresh the state, 255 the position;
    // others, and notices for another player, do nothing.
    void PlayerStatusNotice(int32_t code, int16_t player, int32_t info) override;
    // Gives the window back to its original parent (when it has one) and unregisters it.
    void Unload();
    // Repaints the face and, unless the player is empty, writes the caption.
    void UpdateCaption();
    // Stores the hook mode and refreshes the position.
    void SetPlayerHookMode(bool newMode);

    // ---- What the window shows (tests and the strip read these) ----
    // The face as last drawn: the window's width by 50 pixels.
    const QImage& Face() const { return m_face; }
    // The caption as last written (empty while the player is empty).
    const QString& Caption() const { return m_caption; }
    // The time read-out as shown.
    QString TimeText() const;
    // The knob's place on the face and whether it shows.
    QRect KnobRect() const;
    bool KnobVisible() const;
    // The picture key each button shows ("play", "hipause", "discue" ...).
    QString ButtonPicture(int index) const; // 0 Play/Pause, 1 Cue, 2 Eject
    uHoverButton* Button(int index) const;
    // Caption and bar widths in pixels for the current width (W - 205 and W - 202).
    int32_t CaptionWidth() const { return m_captionWidth; }
    int32_t BarWidth() const { return m_barWidth; }

    // ---- The window's own actions, as the mouse and the drops reach them ----
    void PressButton(int index);
    void HoverButton(int index, bool entering);
    // A press, move and release of the left mouse button on the face, in face pixels.
    void FaceMouseDown(int x, int y);
    void FaceMouseMove(int x, int y);
    void FaceMouseUp();
    // A press, move and release on the knob; x is along the face.
    void KnobMouseDown(int xInKnob);
    void KnobMouseMove(int dx);
    void KnobMouseUp();
    // The end of a drag on the window: plays or cues the cart it names; false when it was refused.
    bool DropData(const QMimeData* data);
    // A dropped tag text as the drop takes it (the ItemDrag's tag).
    bool DropCartTag(const QString& tag);

    // The window that takes the keyboard after a seek and when a player window is activated (the
    // cart editor sets itself while it is active); none until then.
    static void SetFocusWindow(QWidget* window);
    static QWidget* FocusWindow();

    // The skin's and the buttons' picture sizes.
    static constexpr int kFaceHeight = 50;
    static constexpr int kKnobWidth = 13;
    static constexpr int kKnobHeight = 7;
    static constexpr int kBarLeft = 76;
    static constexpr int kBarTop = 33;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintFace();
    void PositionRefresh();
    void StateRefresh();
    void SetButtonPictures(const QString& play, const QString& cue, const QString& eject);
    void PlaceKnob(double percentage);
    void SeekToFraction(double fraction);
    void ConnectPlayerEvents();
    int32_t PlayerState() const;
    const Belvora_Cart_Routines::CartPlayerRecord* Record() const;
    void GiveFocusToFocusWindow();

    class FaceWidget;
    FaceWidget* picPlayer = nullptr;
    QWidget* picPosition = nullptr;
    QLabel* lblTime = nullptr;
    uHoverButton* sftPlay = nullptr;
    uHoverButton* sftCue = nullptr;
    uHoverButton* sftEject = nullptr;
    GlissPlayer* m_player = nullptr;

    QImage m_face;
    QString m_buttonKeys[3];
    bool m_hovered[3] = {false, false, false};
    QString m_caption;
    QColor m_lastBarColour;
    float m_lastBar = -1;
    float m_lastKnob = -1;
    QString m_lastTime = QStringLiteral("FISH");
    int32_t m_captionWidth = 0;
    int32_t m_barWidth = 0;
    int32_t m_seekOffset = 0;
    bool m_seekDragging = false;
    int32_t m_knobGrab = 0;
    bool m_knobHeld = false;
};
