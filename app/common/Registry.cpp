#include "app/common/Registry.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>

#include <QWidget>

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

// The window's outer bounds in twips.
TwipsRect outerBounds(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    return {toTwips(ui::PixelsToTwipsX(frame.x())), toTwips(ui::PixelsToTwipsY(frame.y())),
            toTwips(ui::PixelsToTwipsX(frame.width())), toTwips(ui::PixelsToTwipsY(frame.height()))};
}

// Moves the window so that its outer bounds are `r` (twips).
void moveWindow(QWidget* window, const TwipsRect& r)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const int extraWidth = frame.width() - inner.width();
    const int extraHeight = frame.height() - inner.height();
    window->move(ui::TwipsToPixelsX(r.left), ui::TwipsToPixelsY(r.top));
    window->resize(std::max(0, ui::TwipsToPixelsX(r.width) - extraWidth),
                   std::max(0, ui::TwipsToPixelsY(r.height) - extraHeight));
}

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
        const TwipsRect r = outerBounds(window);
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
    const TwipsRect current = outerBounds(window);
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
        break;
    case stateMinimised:
        window->setWindowState((window->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen)) |
                               Qt::WindowMinimized);
        break;
    case stateNormal:
        window->setWindowState(window->windowState() &
                               ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
        moveWindow(window, r);
        break;
    default:
        // A window takes no other state; the stored value is left unapplied.
        break;
    }
}

} // namespace Registry

namespace {
void traceRegistryFailures()
{
    Registry::TraceFailuresToDebugLog();
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(traceRegistryFailures)
