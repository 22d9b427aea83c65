/*
 * Parses GIF bytes into m_frames, decodes them in one or two passes, plays them on a single-shot
 * timer and paints the current frame. File loading, design-time assignment and the property bag
 * put their bytes in m_data and then meet in LoadGifData, which builds the frames through
 * BuildFrameStrip and FinishBuild. SetFrameTimer and TimerTick drive playback, with m_playState
 * holding 0 for stopped, 1 for playing and 2 for paused. Frames count from 1, and m_currentFrame
 * is 0 while no GIF is loaded. Painting relies on the ratios that ComputeDisplaySize stores.
 */
#include "controls/graphics/uAnimatedGif.h"

#include "controls/graphics/GraCursor.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kTwipsPerPixel = 15; // at 96 dpi

// An entry of the bag as a whole number, or the fallback when it is absent, damaged or of another kind.
int32_t IntEntry(const ui::PropertyBag& bag, const char* name, int32_t fallback)
{
    const QVariant value = bag.ReadProperty(QLatin1String(name), fallback);
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        // Widened to 64 bits before the range test, so an unsigned 3000000000 gives the fallback
        // instead of wrapping to a negative number.
        const qlonglong number = value.toLongLong();
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
            return fallback;
        return static_cast<int32_t>(number);
    }
    default:
        return fallback;
    }
}

int Rounded(float value)
{
    // Halves to even, as the default rounding mode does.
    const float rounded = std::nearbyint(value);
    return rounded > float(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                            : static_cast<int>(rounded);
}

} // namespace

uAnimatedGif::uAnimatedGif(QWidget* parent) : QWidget(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &uAnimatedGif::TimerTick);
}

uAnimatedGif::~uAnimatedGif()
{
    ClearGif();
}

// --- loading -------------------------------------------------------------------------------------

bool uAnimatedGif::LoadAnimatedGIF(const QString& fileName)
{
    m_data.clear();
    QFile file(fileName);
    if (!fileName.isEmpty() && file.open(QIODevice::ReadOnly)) {
        const qint64 size = file.size();
        if (size > 0 && size <= std::numeric_limits<int32_t>::max()) {
            m_data = file.readAll();
            if (m_data.size() != size)
                m_data.clear();
        }
    }
    if (LoadGifData() == 0)
        return false;
    if (m_stretch == gfsActualSize || m_stretch == gfsScaleAlways || m_stretch == gfsShrinkScaleToFit)
        ResizeToGif();
    return true;
}

void uAnimatedGif::SetAnimatedGIF(const QByteArray& gifFile)
{
    if (UserMode)
        return;
    m_data = gifFile;
    if (LoadGifData() != 0) {
        // ResizeToGif follows m_stretch, so the mode is switched to actual size for one call to
        // give the control the GIF's own dimensions, then put back. No notice is sent for Stretch.
        const int32_t stretch = m_stretch;
        m_stretch = gfsActualSize;
        ResizeToGif();
        m_stretch = stretch;
        m_ratioX = 1;
        m_ratioY = 1;
    }
    update();
    Q_EMIT PropertyChanged(QStringLiteral("AnimatedGIF"));
}

QByteArray uAnimatedGif::AnimatedGIF() const
{
    return Loaded() ? m_frames.MakeFrameGif(m_currentFrame) : QByteArray();
}

GraPicture uAnimatedGif::AnimatedGIFPicture() const
{
    const QImage frame = gif::LoadPictureFromBytes(AnimatedGIF());
    return frame.isNull() ? GraPicture() : GraPicture::FromImage(frame);
}

// Builds the frames from m_data, which the caller fills first, and returns their number. Empty or
// unreadable bytes return 0 and leave the control with no GIF and no bytes.
int32_t uAnimatedGif::LoadGifData()
{
    ClearGif();
    m_ratioX = 0;
    m_ratioY = 0;
    int32_t frames = 0;
    if (!m_data.isEmpty()) {
        gif::GifContents contents;
        frames = gif::ReadGifFile(m_data, contents);
        if (frames > 0) {
            // Copied out now because contents is moved into Build on the next line and cannot be
            // relied on afterwards.
            const int32_t loopCount = contents.loopCount;
            if (!m_frames.Build(m_data, std::move(contents), !UserMode)) {
                frames = 0;
            } else {
                m_loops = loopCount;
                if (!BuildFrameStrip(true))
                    frames = 0;
                else if (UserMode && frames == 1)
                    update();
            }
        }
    }
    if (frames == 0) {
        m_data.clear();
        ClearGif();
    }
    return frames;
}

// Zeroing m_currentFrame makes Loaded() false. The mirror flag is dropped as well, or ApplyMirror
// would skip the first frame of the next GIF.
void uAnimatedGif::ClearGif()
{
    SetFrameTimer(0);
    m_frames = gif::GifFrames{};
    m_playState = 0;
    m_currentFrame = 0;
    m_mirrorPending = false;
}

// The first pass decodes frame 1 and sets the ratios; the second decodes the rest and finishes the
// build. In run mode with DelayAnimation set and several frames, the second pass waits for a timer
// tick, so frame 1 can be painted before the longer work starts.
bool uAnimatedGif::BuildFrameStrip(bool firstPass)
{
    if (!firstPass) {
        m_frames.DecodeRest();
        FinishBuild();
        return true;
    }
    m_frames.DecodeFrame(1);
    // Must be set before ComputeDisplaySize, which returns at once while Loaded() is false.
    m_currentFrame = 1;
    int w = width();
    int h = height();
    ComputeDisplaySize(w, h);
    if (!UserMode) {
        FinishBuild();
        return true;
    }
    if (m_delayAnimation != gfdNone && m_frames.FrameCount() > 1) {
        ApplyMirror(0, true, false);
        // Set after ApplyMirror, which clears the flag when it finds it. It tells the second pass
        // that frame 1 is already mirrored.
        m_mirrorPending = true;
        SetFrameTimer(2);
    } else if (m_delayAnimation != gfdNone) {
        FinishBuild();
    } else {
        BuildFrameStrip(false);
    }
    return true;
}

void uAnimatedGif::FinishBuild()
{
    ApplyMirror(0, !UserMode, false);
    if (UserMode) {
        // Once decoded, run mode plays from m_frames and no longer needs the file's bytes; design
        // mode keeps them for WriteProperties.
        m_frames.ReleaseDecodeBuffers();
        m_data.clear();
        // DelayAnimation 2 and 3 have this bit and leave the GIF on frame 1; 0 and 1 start
        // playing.
        if (!(m_delayAnimation & 2))
            SetFrameTimer(1);
    }
}

// Flips the frames from m_mirrored to otherState, or freshly decoded ones to m_mirrored when
// otherState is 0. The exclusive-or gives the axes that still have to be flipped: going from 1
// (horizontal) to 3 (both) leaves 2, a vertical flip alone.
void uAnimatedGif::ApplyMirror(int32_t otherState, bool firstOnly, bool alsoCanvas)
{
    int first = 1;
    if (m_mirrorPending) {
        // Frame 1 was flipped in the first pass; flipping it again would undo that.
        first = 2;
        m_mirrorPending = false;
    }
    const int difference = (m_mirrored ^ otherState) & 3;
    if (difference == 0)
        return;
    m_frames.Mirror(difference, first, firstOnly ? 1 : m_frames.FrameCount(), alsoCanvas);
}

// --- playback ------------------------------------------------------------------------------------

int uAnimatedGif::FrameDelay(int index) const
{
    if (index < 1 || index > m_frames.FrameCount())
        return m_minFrameDelay;
    return std::max<int>(m_frames.Contents().frames[size_t(index) - 1].delay, m_minFrameDelay);
}

// Mode 0 stops, 1 arms the next frame tick, 2 arms the second decoding pass. Returns true only
// when the timer was started. A refused start leaves the state at 0, except that an already
// playing control is left as it is.
bool uAnimatedGif::SetFrameTimer(int mode)
{
    if (mode == 0) {
        if (UserMode)
            m_timer.stop();
        // Pausing also comes through here, so callers that want state 2 set it after this call.
        m_playState = 0;
        return false;
    }
    if (m_playState == 1)
        return false;
    m_playState = 0;
    // The timer lives with the control's parent window: without one nothing plays.
    if (!Loaded() || !UserMode || !(mode == 2 || m_frames.FrameCount() > 1) || parentWidget() == nullptr)
        return false;
    m_timerMode = mode;
    m_timer.start(mode == 2 ? 20 : FrameDelay(m_currentFrame));
    m_playState = 1;
    return true;
}

void uAnimatedGif::TimerTick()
{
    if (m_timerMode == 2)
        OnSecondPass();
    else
        OnFrameTimer();
}

void uAnimatedGif::OnSecondPass()
{
    // Needed before the build: arming the timer set m_playState to 1, and with that still in place
    // the SetFrameTimer(1) in FinishBuild would return without starting playback.
    SetFrameTimer(0);
    BuildFrameStrip(false);
}

void uAnimatedGif::OnFrameTimer()
{
    // TimerTick can be called directly while the timer is still running, so a pending shot is
    // cancelled first.
    m_timer.stop();
    if (!Loaded())
        return;
    bool wrapped = false;
    if (++m_currentFrame > m_frames.FrameCount()) {
        m_currentFrame = 1;
        wrapped = true;
    }
    bool again = true;
    if (m_frames.FrameCount() == 1) {
        m_loopsDone = 1;
        m_playState = 0;
        again = false;
    } else if (wrapped && m_loops != 0) {
        // An m_loops of 0 repeats without end. With 3 frames and m_loops 2 the ticks show 2, 3, 1,
        // 2, 3, 1; the second return to frame 1 ends playback there and resets the count for the
        // next run.
        if (++m_loopsDone == m_loops) {
            m_playState = 0;
            m_loopsDone = 0;
            again = false;
        }
    }
    update();
    // The state is already 0 when LoopsEnded goes out, so a handler may start playback again from
    // inside it.
    if (again)
        m_timer.start(FrameDelay(m_currentFrame));
    else
        Q_EMIT LoopsEnded();
}

// Ignored in design mode and while nothing is loaded. The action numbers for stop, play and pause
// equal the m_playState values, which SetStretch uses to restore a saved state.
void uAnimatedGif::SetAction(int32_t act)
{
    if (!Loaded() || !UserMode)
        return;
    switch (act) {
    case gfaStop:
        SetFrameTimer(0);
        m_loopsDone = 0;
        m_currentFrame = 1;
        update();
        break;
    case gfaPlay:
        SetFrameTimer(1);
        break;
    case gfaPause:
        // A stopped control stays stopped, so hiding and showing it does not start it.
        if (m_playState != 0) {
            SetFrameTimer(0);
            m_playState = 2;
        }
        break;
    case gfaForward:
        SetFrameTimer(0);
        if (++m_currentFrame > m_frames.FrameCount())
            m_currentFrame = 1;
        m_playState = 2;
        update();
        break;
    case gfaReset:
        // Stopping first matters: SetFrameTimer(1) returns at once for a GIF that is playing.
        SetFrameTimer(0);
        m_loopsDone = 0;
        m_currentFrame = 1;
        update();
        SetFrameTimer(1);
        break;
    default:
        break;
    }
}

int32_t uAnimatedGif::LoopsRemaining() const
{
    // The result is -1 with no GIF and 0 for endless looping; otherwise 5 loops with 2 done give
    // 3.
    if (!Loaded())
        return -1;
    return m_loops != 0 ? static_cast<int32_t>(m_loops - m_loopsDone) : 0;
}

void uAnimatedGif::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    SetAction(gfaPause);
}

void uAnimatedGif::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_playState == 2)
        SetFrameTimer(1);
}

// --- properties ----------------------------------------------------------------------------------

void uAnimatedGif::SetEnabled(bool enable)
{
    setEnabled(enable);
    Q_EMIT PropertyChanged(QStringLiteral("Enabled"));
}

int32_t uAnimatedGif::FrameCount() const
{
    return Loaded() ? m_frames.FrameCount() : 0;
}

float uAnimatedGif::ToContainer(int pixels) const
{
    return AmbientScaleUnits.compare(QLatin1String("twip"), Qt::CaseInsensitive) == 0
               ? float(int64_t(pixels) * kTwipsPerPixel)
               : float(pixels);
}

int32_t uAnimatedGif::ActualWidth() const
{
    return static_cast<int32_t>(std::floor(ToContainer(m_frames.Contents().screenWidth)));
}

int32_t uAnimatedGif::ActualHeight() const
{
    return static_cast<int32_t>(std::floor(ToContainer(m_frames.Contents().screenHeight)));
}

void uAnimatedGif::SetStretch(int32_t newScale)
{
    if (newScale < gfsClip || newScale > gfsActualSize || newScale == m_stretch)
        return;
    m_stretch = newScale;
    // Playback is held during the resize and then put back by passing the old state as an action.
    // A stopped GIF goes through gfaStop and so returns to frame 1.
    const int32_t state = m_playState;
    SetAction(gfaPause);
    ResizeToGif();
    SetAction(state);
    if (state != 1)
        update();
    Q_EMIT PropertyChanged(QStringLiteral("Stretch"));
}

void uAnimatedGif::SetMinFrameDelay(int32_t delay)
{
    // Clamped before the comparison, so asking for 5 when the delay is already 10 changes nothing.
    // A running timer keeps its interval until it is armed again.
    delay = std::clamp(delay, 10, 32700);
    if (delay == m_minFrameDelay)
        return;
    m_minFrameDelay = delay;
    Q_EMIT PropertyChanged(QStringLiteral("MinFrameDelay"));
}

void uAnimatedGif::SetLoops(int32_t count)
{
    if (count == m_loops)
        return;
    // The absolute value; the one negative number without a positive counterpart gives the largest.
    m_loops = count == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : std::abs(count);
    Q_EMIT PropertyChanged(QStringLiteral("Loops"));
}

void uAnimatedGif::SetMirrored(int32_t style)
{
    if (style < gfmNone || style > gfmHorAndVer)
        return;
    if (Loaded()) {
        if (style == m_mirrored)
            return;
        const int32_t state = m_playState;
        SetAction(gfaPause);
        // Must come before the assignment below, since ApplyMirror compares the new style with the
        // old m_mirrored.
        ApplyMirror(style, !UserMode, UserMode);
        m_mirrored = style;
        if (state == 1)
            SetAction(gfaPlay);
        else
            update();
    } else {
        m_mirrored = style;
    }
    Q_EMIT PropertyChanged(QStringLiteral("Mirrored"));
}

void uAnimatedGif::SetDelayAnimation(int32_t mode)
{
    if (mode < 0 || mode > 3 || mode == m_delayAnimation)
        return;
    m_delayAnimation = mode;
    Q_EMIT PropertyChanged(QStringLiteral("DelayAnimation"));
}

void uAnimatedGif::SetMouseIcon(const GraPicture& picture)
{
    m_mouseIcon = picture;
    if (picture.IsEmpty())
        m_mousePointer = 0;
    applyMousePointer();
    Q_EMIT PropertyChanged(QStringLiteral("MouseIcon"));
}

void uAnimatedGif::SetMousePointer(int32_t pointer)
{
    m_mousePointer = pointer;
    applyMousePointer();
}

void uAnimatedGif::applyMousePointer()
{
    // Numbers outside 0 to 99 are shown as pointer 1, while m_mousePointer keeps the number as
    // given.
    const auto pointer = static_cast<int16_t>(m_mousePointer >= 0 && m_mousePointer <= 99 ? m_mousePointer : 1);
    const QVariant icon = m_mouseIcon.IsDrawable() ? QVariant(QPixmap::fromImage(m_mouseIcon.Pixels())) : QVariant();
    GraphicsCursor::ApplyMousePointer(this, pointer, icon);
}

void uAnimatedGif::SetOffsetX(int32_t offset)
{
    m_offsetX = offset;
    if (!UserMode || m_playState != 1)
        update();
}

void uAnimatedGif::SetOffsetY(int32_t offset)
{
    m_offsetY = offset;
    if (!UserMode || m_playState != 1)
        update();
}

// Restores the settings first and loads the GIF near the end, because the build reads the stretch,
// delay and mirror values.
void uAnimatedGif::ReadProperties(const ui::PropertyBag& bag)
{
    const QVariant gifEntry = bag.ReadProperty(QStringLiteral("GIF"), m_data);
    if (gifEntry.metaType().id() == QMetaType::QByteArray)
        m_data = gifEntry.toByteArray();
    m_minFrameDelay = static_cast<int32_t>(std::clamp(IntEntry(bag, "Delay", m_minFrameDelay), 10, 32700));
    m_stretch = IntEntry(bag, "Stretch", gfsScaleAlways);
    if (m_stretch < gfsClip || m_stretch > gfsActualSize)
        m_stretch = gfsScaleAlways;
    m_delayAnimation = IntEntry(bag, "DelayLoad", gfdDelayStartup);
    if (m_delayAnimation < 0 || m_delayAnimation > 3)
        m_delayAnimation = gfdDelayStartup;
    m_mirrored = IntEntry(bag, "Mirror", gfmNone);
    if (m_mirrored < gfmNone || m_mirrored > gfmHorAndVer)
        m_mirrored = gfmNone;
    const QVariant enabled = bag.ReadProperty(QStringLiteral("Enabled"), true);
    setEnabled(enabled.metaType().id() == QMetaType::Bool ? enabled.toBool() : true);
    m_mouseIcon = GraPicture::FromVariant(bag.ReadProperty(QStringLiteral("MouseIcon")));
    m_mousePointer = IntEntry(bag, "MousePointer", 0);
    applyMousePointer();
    m_offsetX = IntEntry(bag, "OffsetX", 0);
    m_offsetY = IntEntry(bag, "OffsetY", 0);
    // Read after loading, which has just put the file's loop count in m_loops; that count is the
    // fallback and a stored number overrides it, with negatives taken as 0.
    if (LoadGifData() != 0)
        m_loops = std::max(0, IntEntry(bag, "Loops", m_loops));
}

void uAnimatedGif::WriteProperties(ui::PropertyBag& bag) const
{
    const auto write = [&bag](const char* key, const QVariant& value, const QVariant& defaultValue) {
        try {
            bag.WriteProperty(QLatin1String(key), value, defaultValue);
        } catch (...) {
        }
    };
    write("GIF", m_data.isNull() ? QByteArray("") : m_data, QVariant());
    write("Delay", m_minFrameDelay, 50);
    write("Stretch", m_stretch, 1);
    write("Loops", m_loops, 0);
    write("DelayLoad", m_delayAnimation, 1);
    write("Mirror", m_mirrored, 0);
    write("MouseIcon", m_mouseIcon.ToBytes(), QByteArray());
    write("MousePointer", m_mousePointer, 0);
    write("Enabled", isEnabled(), true);
    write("OffsetX", m_offsetX, 0);
    write("OffsetY", m_offsetY, 0);
}

// --- size, painting and input --------------------------------------------------------------------

void uAnimatedGif::ComputeDisplaySize(int& width, int& height)
{
    if (!Loaded())
        return;
    // Width and height come in as the space on offer and go out as the size to use. A 300 by 200
    // control with a 100 by 100 GIF has rx 3 and ry 2: scale-always uses 2 and gives 200 by 200,
    // while shrink-to-fit stays at 1 and gives 100 by 100.
    const float sw = float(m_frames.Contents().screenWidth);
    const float sh = float(m_frames.Contents().screenHeight);
    const float rx = float(width) / sw;
    const float ry = float(height) / sh;
    switch (m_stretch) {
    case gfsClip:
        m_ratioX = m_ratioY = 1;
        width = std::min(width, int(sw));
        height = std::min(height, int(sh));
        break;
    case gfsActualSize:
        m_ratioX = m_ratioY = 1;
        width = int(sw);
        height = int(sh);
        break;
    case gfsStretch:
        m_ratioX = rx;
        m_ratioY = ry;
        break;
    case gfsShrinkScaleToFit: {
        const float ratio = (rx <= 1 || ry <= 1) ? std::min(rx, ry) : 1.0f;
        m_ratioX = m_ratioY = ratio;
        width = Rounded(ratio * sw);
        height = Rounded(ratio * sh);
        break;
    }
    default: {
        const float ratio = std::min(rx, ry);
        m_ratioX = m_ratioY = ratio;
        width = Rounded(ratio * sw);
        height = Rounded(ratio * sh);
        break;
    }
    }
}

void uAnimatedGif::ResizeToGif()
{
    if (!Loaded() || m_resizing)
        return;
    int w = width();
    int h = height();
    ComputeDisplaySize(w, h);
    // resize() on a visible widget calls resizeEvent at once, which comes back here; the flag
    // stops that second round from scaling the already rounded size again.
    m_resizing = true;
    resize(std::max(w, 0), std::max(h, 0));
    m_resizing = false;
}

void uAnimatedGif::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ResizeToGif();
}

void uAnimatedGif::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (Loaded()) {
        const bool scaled = m_ratioX != 1.0f || m_ratioY != 1.0f;
        // The signal is sent from painting, so repainting the same frame can send it again and a
        // frame skipped by merged updates does not send it.
        if (m_frames.DrawFrame(m_currentFrame, painter, m_offsetX, m_offsetY, width(), height(), scaled))
            Q_EMIT FrameChanged(m_currentFrame);
    }
    if (!UserMode) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
}

void uAnimatedGif::mousePressEvent(QMouseEvent* event)
{
    // Qt's shift, control and alt bits start at bit 25, so the shift gives 1, 2 and 4 for them.
    // Positions are relative to the parent, because the control's own x() and y() are added.
    Q_EMIT MouseDown(static_cast<int16_t>(event->button()), static_cast<int16_t>(event->modifiers() >> 25),
                     std::floor(ToContainer(x() + event->position().toPoint().x())),
                     std::floor(ToContainer(y() + event->position().toPoint().y())));
}

void uAnimatedGif::mouseReleaseEvent(QMouseEvent* event)
{
    Q_EMIT MouseUp(static_cast<int16_t>(event->button()), static_cast<int16_t>(event->modifiers() >> 25),
                   std::floor(ToContainer(x() + event->position().toPoint().x())),
                   std::floor(ToContainer(y() + event->position().toPoint().y())));
    // Click follows MouseUp, for a release inside the control with whichever button.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT Click();
}

void uAnimatedGif::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT MouseMove(static_cast<int16_t>(event->buttons()), static_cast<int16_t>(event->modifiers() >> 25),
                     std::floor(ToContainer(x() + event->position().toPoint().x())),
                     std::floor(ToContainer(y() + event->position().toPoint().y())));
}
