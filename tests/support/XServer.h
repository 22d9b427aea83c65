#pragma once
// The real X server of the window tests (the CTest label "window-manager", run by the test command
// on the server of scripts/test-window-server.sh, 1024x768): a window manager started by the case
// itself, what the server says of a window (the frame the window manager drew around it, the hints a
// modal window carries) and input as a person gives it, through the server (XTest), where the
// window manager sees it too. Cases of such a program skip when the process runs offscreen, which
// fails under CI.

#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport {

// True when this process runs on the test command's X server (the xcb platform).
bool OnTestXServer();

// A window manager on the test X server, started for one case and stopped with it (the server is
// then back to no window manager). Openbox gives the focus to the window clicked; twm to the window
// under the pointer.
class WindowManager {
public:
    enum class Kind { Openbox, Twm };
    // Started and managing the screen; null, with the reason in `why`, when it cannot be (no X
    // server, the program missing, or it did not take the screen).
    static std::unique_ptr<WindowManager> Start(Kind kind, QString* why);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    QString Name() const;
    static QString NameOf(Kind kind);

private:
    WindowManager() = default;
    Kind m_kind = Kind::Openbox;
    QProcess m_process;
    QString m_folder;
};

// Runs Qt's events until `done` holds or `ms` passed; whether it holds.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);

// The top-level X window a window manager framed `window` in (the child of the root that holds it)
// and its place and size on the screen, border included, as the server has them: the window itself
// without a window manager. Empty when the window is not on the server.
QRect FrameOnScreen(const QWidget* window);
// Whether the window manager has put `window` into a frame of its own (reparented it) and mapped it.
bool IsFramed(const QWidget* window);
// The extents of the frame the window manager announces for `window` (_NET_FRAME_EXTENTS); null
// when it announces none.
std::optional<QMargins> FrameExtents(const QWidget* window);
// The window `window` is the transient of (WM_TRANSIENT_FOR), 0 for none.
quint32 TransientFor(const QWidget* window);
// Whether the window's _NET_WM_STATE holds `state` (e.g. "_NET_WM_STATE_MODAL").
bool HasNetWmState(const QWidget* window, const char* state);
// The X window of a top-level widget, as the server knows it.
quint32 XWindowOf(const QWidget* window);
// The windows the window manager manages, bottom first, top last (the root's
// _NET_CLIENT_LIST_STACKING); empty without one that announces it.
std::vector<quint32> StackingOrder();
// The window the window manager has made the active one (the root's _NET_ACTIVE_WINDOW), 0 for none.
quint32 ActiveWindow();

// A click as a person makes it, through the server: the pointer moved to `screenPoint`, a pause,
// the button pressed, a pause, released, a pause; Qt's events run throughout.
void PersonClick(QPoint screenPoint, int button = 1);
// The pointer moved there, as a person moves it (a pause after).
void PersonMovePointer(QPoint screenPoint);
// A key pressed and released as a person types it, through the server, to the window that has
// the focus there; `keysym` is the X key symbol (0xff1b Escape, 0xff0d Return). False when the
// server's keyboard has no key for it.
bool PersonKey(quint32 keysym);

} // namespace testsupport

// Starts a window manager of the kind for the rest of the case, or skips the case saying why.
// (`variable` names the variables it declares: it cannot be parenthesised.)
// NOLINTBEGIN(bugprone-macro-parentheses)
#define SONAVEL_WITH_WINDOW_MANAGER(variable, kind)                                                                    \
    QString variable##Why;                                                                                             \
    const auto variable = ::testsupport::WindowManager::Start(kind, &variable##Why);                                   \
    if (!variable)                                                                                                     \
    GTEST_SKIP() << variable##Why.toStdString()
// NOLINTEND(bugprone-macro-parentheses)
