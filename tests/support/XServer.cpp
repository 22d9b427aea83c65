/*
 * Starts a real window manager as a child process, reads what the X server holds about windows and
 * sends input through it. Every query goes over one private xcb connection made on first use,
 * while the widgets under test live on Qt's own connection, so a change made by one side shows up
 * on the other only after events have run. That is why the waiting helpers process Qt's events. A
 * case calls WindowManager::Start, waits with WaitUntil until the server reports the state it
 * needs, then gives input and queries again. Destroying the WindowManager gives the screen back
 * unmanaged.
 */
#include "tests/support/XServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <vector>

namespace testsupport {

namespace {

// One connection of the tests' own to the server, beside Qt's: what it reads is what the server
// holds, not what Qt believes.
struct Connection {
    // Stays null when DISPLAY is unset or the connection fails; OnTestXServer reports false then.
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;

    Connection()
    {
        const QByteArray display = qgetenv("DISPLAY");
        if (display.isEmpty())
            return;
        int screenNumber = 0;
        connection = xcb_connect(display.constData(), &screenNumber);
        // xcb_connect returns an object even on failure, never null, so the error has to be asked
        // for, and the failed object still has to be disconnected to free it.
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            connection = nullptr;
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // The screen number comes from DISPLAY: ":1.2" gives 2, so the iterator advances twice
        // from screen 0.
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        root = it.data->root;
    }
    ~Connection()
    {
        if (connection)
            xcb_disconnect(connection);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

Connection& Server()
{
    // Connects at the first call, so DISPLAY has to be set by then. The outcome is kept for the
    // life of the process: a failed connection is not tried again.
    static Connection server;
    return server;
}

xcb_atom_t Atom(const char* name)
{
    xcb_connection_t* c = Server().connection;
    // The second argument 0 (only_if_exists) makes the server create an atom it does not know yet,
    // so NONE comes back only when there is no reply. Replies are allocated with malloc and belong
    // to the caller, hence std::free.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The 32-bit values of a property of a window, empty when it has none.
std::vector<quint32> Property(xcb_window_t window, const char* name, xcb_atom_t type)
{
    std::vector<quint32> values;
    xcb_connection_t* c = Server().connection;
    if (!c || !window)
        return values;
    // Reads without deleting, from offset 0, at most 64 units of 32 bits; a longer property is cut
    // there. When the property has another type than `type`, the server sends no value bytes and
    // the result is empty.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, Atom(name), type, 0, 64), nullptr);
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
        // The length is in bytes: 16 bytes give 4 values.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// The child of the root that holds `window` (the window manager's frame), `window` itself when it
// is a child of the root, 0 when the server does not know it.
xcb_window_t TopOf(xcb_window_t window)
{
    xcb_connection_t* c = Server().connection;
    // Climbs one parent per round trip. For a client inside a frame inside the root, the first
    // round moves to the frame, and the second finds the root as its parent and returns the frame.
    // A parent of 0 means `window` is the root itself.
    while (c && window) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        std::free(tree);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
    return 0;
}

// X lets only one client at a time select SubstructureRedirect on a root window, and that client
// is the window manager. all_event_masks joins the selections of all clients, so the bit shows a
// manager whoever it is.
bool ManagedScreen()
{
    xcb_connection_t* c = Server().connection;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, Server().root), nullptr);
    const bool managed = attributes && (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
    std::free(attributes);
    return managed;
}

// Always lasts at least `ms`, unlike WaitUntil, and keeps Qt's events running so that widgets can
// react to input meanwhile.
void Pause(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// `detail` is the keycode or the button number; for a motion, 0 means that `at` is an absolute
// position on the given root. Button and key events take effect wherever the pointer and the focus
// are, so `at` has no meaning for them.
void FakeInput(uint8_t type, uint8_t detail, QPoint at = {})
{
    xcb_connection_t* c = Server().connection;
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? Server().root : XCB_NONE,
                        static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()), 0);
    // xcb buffers requests, and no reply is awaited here, so without the flush the event could
    // stay in this process during the pause that follows.
    xcb_flush(c);
}

// twm's configuration: the server's built-in "fixed" font for every text of its own (a server
// without font packages has no other), and windows placed where the program puts them rather than
// by the pointer.
constexpr const char* kTwmConfiguration = "TitleFont \"fixed\"\n"
                                          "ResizeFont \"fixed\"\n"
                                          "MenuFont \"fixed\"\n"
                                          "IconFont \"fixed\"\n"
                                          "IconManagerFont \"fixed\"\n"
                                          "RandomPlacement\n"
                                          "UsePPosition \"on\"\n"
                                          "NoGrabServer\n";

} // namespace

bool OnTestXServer()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && Server().connection;
}

QString WindowManager::NameOf(Kind kind)
{
    return kind == Kind::Openbox ? QStringLiteral("openbox") : QStringLiteral("twm");
}

QString WindowManager::Name() const
{
    return NameOf(m_kind);
}

std::unique_ptr<WindowManager> WindowManager::Start(Kind kind, QString* why)
{
    if (!OnTestXServer()) {
        *why = QStringLiteral("no X server: the window tests run on the test command's "
                              "(scripts/test-window-server.sh)");
        return nullptr;
    }
    const QString program = QStandardPaths::findExecutable(NameOf(kind));
    if (program.isEmpty()) {
        *why = NameOf(kind) + QStringLiteral(" is not installed (scripts/setup.sh installs it)");
        return nullptr;
    }
    // Has to come before the start: with a manager already there, the later wait for ManagedScreen
    // would succeed at once without the new process having taken the screen.
    if (ManagedScreen()) {
        *why = QStringLiteral("another window manager manages the test X server's screen");
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique. From here on each early return
    // destroys the manager, and its destructor stops the process and removes the folder.
    std::unique_ptr<WindowManager> manager(new WindowManager);
    manager->m_kind = kind;
    // The process id keeps test processes running side by side out of each other's folder.
    manager->m_folder = QDir::tempPath() + "/sonavel-wm-" + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(manager->m_folder);
    QStringList arguments;
    if (kind == Kind::Twm) {
        QFile configuration(manager->m_folder + "/twmrc");
        if (!configuration.open(QIODevice::WriteOnly) || configuration.write(kTwmConfiguration) < 0) {
            *why = QStringLiteral("cannot write twm's configuration");
            return nullptr;
        }
        // Closing writes the buffered text to disk before twm is started and reads it.
        configuration.close();
        arguments << "-f" << configuration.fileName();
    } else {
        arguments << "--sm-disable";
    }
    manager->m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    manager->m_process.setStandardOutputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Its own settings folders, empty: the system's defaults (openbox: click to focus).
    environment.insert("XDG_CONFIG_HOME", manager->m_folder + "/config");
    environment.insert("XDG_CACHE_HOME", manager->m_folder + "/cache");
    environment.insert("HOME", manager->m_folder);
    manager->m_process.setProcessEnvironment(environment);
    manager->m_process.start(program, arguments);
    if (!manager->m_process.waitForStarted(5000)) {
        *why = NameOf(kind) + QStringLiteral(" did not start: ") + manager->m_process.errorString();
        return nullptr;
    }
    // The wait also ends when the process exits, so a manager that fails at once does not cost the
    // full 10 seconds. The second test then tells an exit from success.
    if (!WaitUntil([&] { return ManagedScreen() || manager->m_process.state() != QProcess::Running; }, 10000) ||
        manager->m_process.state() != QProcess::Running) {
        *why = NameOf(kind) + QStringLiteral(" did not take the screen");
        return nullptr;
    }
    // Openbox announces itself once its setup is done; twm is ready once it redirects the screen.
    if (kind == Kind::Openbox)
        WaitUntil([] { return !Property(Server().root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty(); });
    // Extra time to settle for both kinds. Openbox's announcement is awaited for up to 5 seconds,
    // but Start goes on without it.
    Pause(200);
    return manager;
}

// Asks the process to end and kills it only after 5 seconds. The folder goes last, once the
// process no longer uses it.
WindowManager::~WindowManager()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // The next case meets a screen without a window manager.
    WaitUntil([] { return !ManagedScreen(); }, 5000);
    QDir(m_folder).removeRecursively();
}

// `done` is tested before the deadline, so it runs at least once, even with `ms` 0, and a
// condition met in the last round still counts.
bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// winId() would create a native window for a widget that has none; testing WA_WState_Created first
// keeps a mere query from changing the widget. A child widget answers for its top-level window.
quint32 XWindowOf(const QWidget* window)
{
    return window && window->window()->testAttribute(Qt::WA_WState_Created)
               ? static_cast<quint32>(window->window()->winId())
               : 0;
}

QRect FrameOnScreen(const QWidget* window)
{
    xcb_connection_t* c = Server().connection;
    const xcb_window_t top = TopOf(XWindowOf(window));
    if (!c || !top)
        return {};
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr);
    if (!geometry)
        return {};
    // X gives the size without the border: 400x300 with a border of 2 becomes 404x304. The
    // position is already the border's outer corner, relative to the root because `top` is the
    // root's child.
    const QRect frame(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                      geometry->height + 2 * geometry->border_width);
    std::free(geometry);
    return frame;
}

bool IsFramed(const QWidget* window)
{
    xcb_connection_t* c = Server().connection;
    const xcb_window_t client = XWindowOf(window);
    const xcb_window_t top = TopOf(client);
    if (!c || !top || top == client)
        return false;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

std::optional<QMargins> FrameExtents(const QWidget* window)
{
    const std::vector<quint32> extents = Property(XWindowOf(window), "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (extents.size() != 4)
        return std::nullopt;
    // The property's order is left, right, top, bottom, while QMargins takes left, top, right,
    // bottom: the values 1, 2, 20, 5 become QMargins(1, 20, 2, 5).
    return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                    static_cast<int>(extents[3]));
}

quint32 TransientFor(const QWidget* window)
{
    const std::vector<quint32> owner = Property(XWindowOf(window), "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
    return owner.empty() ? 0 : owner.front();
}

bool HasNetWmState(const QWidget* window, const char* state)
{
    const xcb_atom_t wanted = Atom(state);
    for (const quint32 atom : Property(XWindowOf(window), "_NET_WM_STATE", XCB_ATOM_ATOM))
        if (atom == wanted)
            return true;
    return false;
}

std::vector<quint32> StackingOrder()
{
    return Property(Server().root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
}

quint32 ActiveWindow()
{
    const std::vector<quint32> active = Property(Server().root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return active.empty() ? 0 : active.front();
}

void PersonMovePointer(QPoint screenPoint)
{
    FakeInput(XCB_MOTION_NOTIFY, 0, screenPoint);
    Pause(250);
}

// The pointer goes first because a button event happens where the pointer is; the pause after the
// move also lets a manager that focuses the window under the pointer do so.
void PersonClick(QPoint screenPoint, int button)
{
    PersonMovePointer(screenPoint);
    FakeInput(XCB_BUTTON_PRESS, static_cast<uint8_t>(button));
    Pause(120);
    FakeInput(XCB_BUTTON_RELEASE, static_cast<uint8_t>(button));
    Pause(250);
}

bool PersonKey(quint32 keysym)
{
    xcb_connection_t* c = Server().connection;
    if (!c)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint8_t first = setup->min_keycode;
    // X keycodes start at 8 or above, so the count fits in 8 bits: 8 to 255 gives 248.
    const uint8_t count = static_cast<uint8_t>(setup->max_keycode - first + 1);
    xcb_get_keyboard_mapping_reply_t* mapping =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr);
    if (!mapping)
        return false;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perKey = mapping->keysyms_per_keycode;
    const int total = xcb_get_keyboard_mapping_keysyms_length(mapping);
    uint8_t keycode = 0;
    // The table is flat, perKey symbols for each keycode in turn. With first 8 and perKey 7, index
    // 9 belongs to keycode 8 + 9 / 7 = 9. No keycode is 0, so 0 can stand for "not found". The
    // first match wins, and no modifier key is pressed with it.
    for (int i = 0; i < total && !keycode; ++i)
        if (symbols[i] == keysym)
            keycode = static_cast<uint8_t>(first + i / perKey);
    std::free(mapping);
    if (!keycode)
        return false;
    FakeInput(XCB_KEY_PRESS, keycode);
    Pause(80);
    FakeInput(XCB_KEY_RELEASE, keycode);
    Pause(250);
    return true;
}

} // namespace testsupport
