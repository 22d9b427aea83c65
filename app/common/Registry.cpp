#include "app/common/Registry.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

namespace Registry {

namespace {

const QString kPositionKey = QStringLiteral("\\Position");

enum WindowStateNumber : int32_t { stateNormal = 0, stateMinimised = 1, stateMaximised = 2 };

int32_t stateNumber(const QWidget* window)
{
    const Qt::WindowStates state = window->windowState();
    if (state & Qt::WindowMinimized)
        return stateMinimised;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return stateMaximised;
    return stateNormal;
}

int32_t toTwips(double twips)
{
    return static_cast<int32_t>(std::nearbyint(twips));
}

struct TwipsRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The margins of the window's frame as the window system has them now. A shown window asks its
// platform window, which under X reads the frame the window manager announced (_NET_FRAME_EXTENTS)
// once it has framed the window: the widget's own figure can lag behind it. Before that, and for a
// window not shown, the widget's (none, under X, until the window is framed).
QMargins frameMargins(const QWidget* window)
{
    if (const QWindow* handle = window->windowHandle(); handle && window->isVisible())
        return handle->frameMargins();
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QRect outerGeometry(const QWidget* window)
{
    return window->geometry().marginsAdded(frameMargins(window));
}

// The window's place (its frame's top-left corner) and its size inside the frame, in twips. The
// size leaves the frame out, so that it means the same whether or not the window has a frame yet
// (a window is restored before it is shown, when its frame is not known).
TwipsRect storedBounds(const QWidget* window)
{
    const QPoint place = outerGeometry(window).topLeft();
    const QSize size = window->size();
    return {toTwips(ui::PixelsToTwipsX(place.x())), toTwips(ui::PixelsToTwipsY(place.y())),
            toTwips(ui::PixelsToTwipsX(size.width())), toTwips(ui::PixelsToTwipsY(size.height()))};
}

// The available area of the screen that holds the largest part of `outer` (pixels), else of the
// screen nearest to it; an empty rectangle without screens.
QRect availableAreaFor(const QRect& outer)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : screens) {
        const QRect common = screen->geometry().intersected(outer);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    if (!best) {
        qint64 nearest = -1;
        for (QScreen* screen : screens) {
            const QPoint d = screen->geometry().center() - outer.center();
            const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
            if (nearest < 0 || distance < nearest) {
                nearest = distance;
                best = screen;
            }
        }
    }
    return best ? best->availableGeometry() : QRect();
}

// One edge of a rectangle inside [start, start + room): a length that fits is moved in only as far
// as it must; a longer one is cut to the room and starts at its start.
void fitEdge(int& place, int& length, int start, int room)
{
    length = std::min(length, room);
    place = std::clamp(place, start, start + room - length);
}

// Places the window (its frame) at `r` (twips) with `r`'s size inside the frame, brought inside
// the available area of its screen. A shown window is given its inner rectangle, inside the frame
// it has; one not shown yet is placed by its frame's corner, which the window system keeps when it
// frames it.
void moveWindow(QWidget* window, const TwipsRect& r)
{
    const QMargins margins = frameMargins(window);
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    QRect outer(ui::TwipsToPixelsX(r.left), ui::TwipsToPixelsY(r.top),
                std::max(0, ui::TwipsToPixelsX(r.width)) + frame.width(),
                std::max(0, ui::TwipsToPixelsY(r.height)) + frame.height());
    const QRect area = availableAreaFor(outer);
    if (!area.isEmpty()) {
        int x = outer.x(), y = outer.y(), w = outer.width(), h = outer.height();
        fitEdge(x, w, area.x(), area.width());
        fitEdge(y, h, area.y(), area.height());
        outer = QRect(x, y, w, h);
    }
    const QRect inner = outer.marginsRemoved(margins);
    if (window->isVisible() && window->windowHandle()) {
        window->setGeometry(inner.x(), inner.y(), std::max(0, inner.width()), std::max(0, inner.height()));
        return;
    }
    window->move(outer.topLeft());
    window->resize(std::max(0, inner.width()), std::max(0, inner.height()));
}

// Brings a window that is restored before it has a frame inside its screen's available area once
// more when it is shown, on the next turn of the event loop (a window system that frames a window
// as it shows it, the offscreen one, has given it its frame by then), and again once its frame is
// known: a window manager frames a window some time after it is shown (under X, when it announces
// the frame's extents), and only then does the frame take the window past the area's edge. Come
// back to the normal state (from maximised, say), it is checked again once the window manager has
// put it back. Each wait ends after two seconds; what the program or a person does to the window
// afterwards is left alone.
class KeepInsideOnShow : public QObject {
public:
    explicit KeepInsideOnShow(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        m_timer.setInterval(kCheckInterval);
        connect(&m_timer, &QTimer::timeout, this, &KeepInsideOnShow::check);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            QMetaObject::invokeMethod(this, &KeepInsideOnShow::firstCheck, Qt::QueuedConnection);
        } else if (m_shown && event->type() == QEvent::WindowStateChange &&
                   (static_cast<QWindowStateChangeEvent*>(event)->oldState() &
                    (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
            wait(Awaited::PutBack);
        }
        return false;
    }

private:
    static constexpr int kCheckInterval = 25;
    static constexpr int kMostChecks = 80; // two seconds

    // What the window is waited for: its frame, or its place after a change of state.
    enum class Awaited { Frame, PutBack };

    void firstCheck()
    {
        if (!m_window)
            return;
        KeepWindowInsideScreen(m_window);
        if (frameMargins(m_window).isNull())
            wait(Awaited::Frame);
    }

    void wait(Awaited awaited)
    {
        m_awaited = awaited;
        m_checks = 0;
        m_before = outerGeometry(m_window);
        m_timer.start();
    }

    void check()
    {
        if (!m_window || !m_window->isVisible() || ++m_checks > kMostChecks) {
            m_timer.stop();
            return;
        }
        const bool arrived =
            m_awaited == Awaited::Frame ? !frameMargins(m_window).isNull() : outerGeometry(m_window) != m_before;
        if (!arrived)
            return;
        m_timer.stop();
        KeepWindowInsideScreen(m_window);
    }

    QPointer<QWidget> m_window;
    QTimer m_timer;
    bool m_shown = false;
    Awaited m_awaited = Awaited::Frame;
    int m_checks = 0;
    QRect m_before;
};

} // namespace

std::optional<registry::Part> PartOfRoot(int32_t root)
{
    if (root == HKEY_CURRENT_USER)
        return registry::Part::User;
    if (root == HKEY_LOCAL_MACHINE)
        return registry::Part::Machine;
    return std::nullopt;
}

std::optional<RegKey> OpenRegKey(int32_t root, const QString& key)
{
    const std::optional<registry::Part> part = PartOfRoot(root);
    if (!part || !registry::RegistryStore(*part).keyExists(key))
        return std::nullopt;
    return RegKey{*part, key};
}

QString CutAtNul(const QString& text, bool fromEnd)
{
    const qsizetype nul = fromEnd ? text.lastIndexOf(QChar(0)) : text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

int32_t QueryRegValue(const RegKey& key, const QString& valueName, QString& result)
{
    const std::optional<registry::Value> value = registry::RegistryStore(key.part).value(key.path, valueName);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (value->type == registry::ValueType::String)
        result = CutAtNul(value->text);
    return ERROR_SUCCESS;
}

QString GetRegString(int32_t root, const QString& key, const QString& valueName, const QString& defaultValue)
{
    const std::optional<RegKey> open = OpenRegKey(root, key);
    if (!open)
        return defaultValue;
    QString result;
    if (QueryRegValue(*open, valueName, result) != ERROR_SUCCESS)
        return defaultValue;
    return result;
}

int32_t GetRegLong(int32_t root, const QString& key, const QString& valueName, int32_t defaultValue)
{
    const std::optional<RegKey> open = OpenRegKey(root, key);
    if (!open)
        return defaultValue;
    const std::optional<registry::Value> value = registry::RegistryStore(open->part).value(open->path, valueName);
    if (!value)
        return defaultValue;
    const QByteArray data = value->data();
    if (data.size() > 4)
        return defaultValue;
    uint32_t number = 0;
    for (qsizetype i = 0; i < data.size(); ++i)
        number |= uint32_t(uint8_t(data.at(i))) << (8 * i);
    return static_cast<int32_t>(number);
}

void TraceFailuresToDebugLog()
{
    registry::SetFailureTrace([](const QString& line) { GeneralFunctions::DebugLog(line, -1); });
}

bool DeleteRegValue(int32_t root, const QString& key, const QString& valueName)
{
    const std::optional<RegKey> open = OpenRegKey(root, key);
    if (!open)
        return true;
    return registry::RegistryStore(open->part).deleteValue(open->path, valueName);
}

bool RegKeyExists(int32_t root, const QString& key)
{
    const std::optional<registry::Part> part = PartOfRoot(root);
    if (!part)
        return false;
    const registry::RegistryStore store(*part);
    return store.keyExists(key) && store.isWritable();
}

bool SaveRegString(int32_t root, const QString& key, const QString& valueName, const QString& data,
                   const QString& defaultValue)
{
    const std::optional<registry::Part> part = PartOfRoot(root);
    if (!part)
        return false;
    registry::RegistryStore store(*part);
    if (data != defaultValue)
        return store.setString(key, valueName, data);
    // Equal to the default: nothing is stored, and a stored value goes.
    return store.deleteValue(key, valueName);
}

bool SaveRegLong(int32_t root, const QString& key, const QString& valueName, int32_t value, int32_t defaultValue)
{
    const std::optional<registry::Part> part = PartOfRoot(root);
    if (!part)
        return false;
    registry::RegistryStore store(*part);
    if (value != defaultValue)
        return store.setNumber(key, valueName, static_cast<uint32_t>(value));
    return store.deleteValue(key, valueName);
}

bool SaveWindowPosition(const QString& key, QWidget* window)
{
    if (key.isEmpty() || !window)
        return true;
    const QString positionKey = key + kPositionKey;
    const int32_t state = stateNumber(window);
    bool ok = true;
    if (state == stateNormal) {
        const TwipsRect r = storedBounds(window);
        ok &= SaveRegLong(HKEY_CURRENT_USER, positionKey, QStringLiteral("Left"), r.left, 0);
        ok &= SaveRegLong(HKEY_CURRENT_USER, positionKey, QStringLiteral("Top"), r.top, 0);
        ok &= SaveRegLong(HKEY_CURRENT_USER, positionKey, QStringLiteral("Width"), r.width, 0);
        ok &= SaveRegLong(HKEY_CURRENT_USER, positionKey, QStringLiteral("Height"), r.height, 0);
    }
    ok &= SaveRegLong(HKEY_CURRENT_USER, positionKey, QStringLiteral("State"), state, 0);
    return ok;
}

void RestoreWindowPosition(const QString& key, QWidget* window)
{
    if (key.isEmpty() || !window)
        return;
    const QString positionKey = key + kPositionKey;
    const TwipsRect current = storedBounds(window);
    TwipsRect r;
    r.left = GetRegLong(HKEY_CURRENT_USER, positionKey, QStringLiteral("Left"), current.left);
    r.top = GetRegLong(HKEY_CURRENT_USER, positionKey, QStringLiteral("Top"), current.top);
    r.height = GetRegLong(HKEY_CURRENT_USER, positionKey, QStringLiteral("Height"), current.height);
    r.width = GetRegLong(HKEY_CURRENT_USER, positionKey, QStringLiteral("Width"), current.width);
    const int32_t state = GetRegLong(HKEY_CURRENT_USER, positionKey, QStringLiteral("State"), stateNumber(window));

    switch (state) {
    case stateMaximised:
        // The stored bounds become the ones the window returns to when restored down.
        window->setWindowState(window->windowState() &
                               ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
        moveWindow(window, r);
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        // Restored down later, it is brought inside with the frame it has then.
        if (!window->isVisible())
            new KeepInsideOnShow(window);
        break;
    case stateMinimised:
        window->setWindowState((window->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen)) |
                               Qt::WindowMinimized);
        break;
    case stateNormal:
        window->setWindowState(window->windowState() &
                               ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
        moveWindow(window, r);
        if (!window->isVisible())
            new KeepInsideOnShow(window);
        break;
    default:
        // A window takes no other state; the stored value is left unapplied.
        break;
    }
}

void KeepWindowInsideScreen(QWidget* window)
{
    if (!window || !window->isWindow() ||
        (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect outer = outerGeometry(window);
    const QRect area = availableAreaFor(outer);
    if (area.isEmpty() || area.contains(outer))
        return;
    moveWindow(window, storedBounds(window));
}

} // namespace Registry

namespace {
void traceRegistryFailures()
{
    Registry::TraceFailuresToDebugLog();
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(traceRegistryFailures)
