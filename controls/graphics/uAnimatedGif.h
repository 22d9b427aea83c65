#pragma once
// The animated GIF control: loads a GIF file (from a file, the host's property bag or, in design
// mode, assigned bytes), decodes its frames into a strip once, and plays them on a timer of its own,
// honouring each frame's delay, transparency and disposal, the loop count and the sizing mode.
// Reading AnimatedGIF gives the current frame as a one-image GIF file.

#include "controls/graphics/GifCodec.h"
#include "controls/graphics/GraPicture.h"
#include "platform/ui/PropertyBag.h"

#include <QByteArray>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <cstdint>

class uAnimatedGif : public QWidget {
    Q_OBJECT

public:
    enum ScaleGIFConstants : int32_t {
        gfsClip = 0,
        gfsScaleAlways = 1,
        gfsStretch = 2,
        gfsShrinkScaleToFit = 3,
        gfsActualSize = 4,
    };
    enum AnimationActions : int32_t {
        gfaStop = 0,
        gfaPlay = 1,
        gfaPause = 2,
        gfaForward = 3,
        gfaReset = 4,
    };
    enum MirrorConstants : int32_t {
        gfmNone = 0,
        gfmHorizontal = 1,
        gfmVertical = 2,
        gfmHorAndVer = 3,
    };
    enum DelayModeConstants : int32_t {
        gfdNone = 0,
        gfdDelayStartup = 1,
        gfdDoNotAnimate = 2,
    };

    explicit uAnimatedGif(QWidget* parent = nullptr);
    ~uAnimatedGif() override;

    // The container's ambient UserMode: false is design mode (frame 1 only, nothing plays).
    bool UserMode = true;
    // The container's size and position units: twips when "Twip" in any letter case, else pixels.
    QString AmbientScaleUnits = QStringLiteral("Pixel");

    // The GIF file's bytes (design mode only; empty bytes release the GIF).
    void SetAnimatedGIF(const QByteArray& gifFile);
    // The current frame as a one-image GIF file; empty when no GIF is loaded.
    QByteArray AnimatedGIF() const;
    // The same frame as the picture Qt's GIF reader makes of that file; none when no GIF is loaded.
    GraPicture AnimatedGIFPicture() const;
    // The GIF bytes the control holds (kept in design mode, released once decoded in run mode).
    const QByteArray& GifData() const { return m_data; }

    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enable);
    int32_t FrameCount() const;
    int32_t ActualWidth() const;
    int32_t ActualHeight() const;
    int32_t Stretch() const { return m_stretch; }
    void SetStretch(int32_t newScale);
    int32_t MinFrameDelay() const { return m_minFrameDelay; }
    void SetMinFrameDelay(int32_t delay);
    int32_t Loops() const { return m_loops; }
    void SetLoops(int32_t count);
    int32_t LoopsRemaining() const;
    int32_t Mirrored() const { return m_mirrored; }
    void SetMirrored(int32_t style);
    int32_t Action() const { return m_playState; }
    void SetAction(int32_t act);
    int32_t DelayAnimation() const { return m_delayAnimation; }
    void SetDelayAnimation(int32_t mode);
    GraPicture MouseIcon() const { return m_mouseIcon; }
    void SetMouseIcon(const GraPicture& picture);
    int32_t MousePointer() const { return m_mousePointer; }
    // Shows the pointer over the control at once (99: the MouseIcon).
    void SetMousePointer(int32_t pointer);
    int32_t OffsetX() const { return m_offsetX; }
    void SetOffsetX(int32_t offset);
    int32_t OffsetY() const { return m_offsetY; }
    void SetOffsetY(int32_t offset);

    bool LoadAnimatedGIF(const QString& fileName);
    void Refresh() { update(); }

    void ReadProperties(const ui::PropertyBag& bag);
    void WriteProperties(ui::PropertyBag& bag) const;

    // The frame timer, for hosts and tests that drive time themselves: whether it is armed, its
    // interval, and one tick (what the timer does when it fires).
    bool TimerArmed() const { return m_timer.isActive(); }
    int TimerInterval() const { return m_timer.interval(); }
    void TimerTick();
    int32_t CurrentFrame() const { return m_currentFrame; }
    const gif::GifFrames& Frames() const { return m_frames; }
    float RatioX() const { return m_ratioX; }
    float RatioY() const { return m_ratioY; }

Q_SIGNALS:
    void Click();
    void MouseDown(int16_t button, int16_t shift, float x, float y);
    void MouseUp(int16_t button, int16_t shift, float x, float y);
    void MouseMove(int16_t button, int16_t shift, float x, float y);
    void FrameChanged(int32_t frameIndex);
    void LoopsEnded();
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void applyMousePointer();
    int32_t LoadGifData();
    void ClearGif();
    bool BuildFrameStrip(bool firstPass);
    void FinishBuild();
    void ApplyMirror(int32_t otherState, bool firstOnly, bool alsoCanvas);
    bool SetFrameTimer(int mode);
    void OnFrameTimer();
    void OnSecondPass();
    void ComputeDisplaySize(int& width, int& height);
    void ResizeToGif();
    bool Loaded() const { return m_currentFrame != 0 && m_frames.FrameCount() > 0; }
    int FrameDelay(int index) const;
    float ToContainer(int pixels) const;

    QByteArray m_data;
    gif::GifFrames m_frames;
    QTimer m_timer;
    int m_timerMode = 0; // 1 frame tick, 2 second decoding pass
    int32_t m_stretch = gfsScaleAlways;
    int32_t m_minFrameDelay = 50;
    int32_t m_loops = 0;
    int64_t m_loopsDone = 0;
    int32_t m_mirrored = gfmNone;
    bool m_mirrorPending = false;
    int32_t m_delayAnimation = gfdDelayStartup;
    int32_t m_playState = 0;
    int32_t m_currentFrame = 0;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    GraPicture m_mouseIcon;
    int32_t m_mousePointer = 0;
    float m_ratioX = 0;
    float m_ratioY = 0;
    bool m_resizing = false;
};
