#include "controls/graphics/cRegistryHelper.h"

#include "app/common/Registry.h"
#include "platform/inifile/IniFile.h"
#include "platform/registry/RegistryStore.h"
#include "platform/vbrt/Err.h"

#include <memory>
#include <optional>

namespace {

QString rootName(int32_t root)
{
    if (root == Registry::HKEY_LOCAL_MACHINE)
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    if (root == Registry::HKEY_CURRENT_USER)
        return QStringLiteral("HKEY_CURRENT_USER");
    return QStringLiteral("&H%1").arg(static_cast<uint32_t>(root), 8, 16, QLatin1Char('0')).toUpper();
}

[[noreturn]] void refuse(int32_t root, const QString& keyPath)
{
    vbrt::Raise(
        vbrt::errPermissionDenied,
        QStringLiteral("Permission denied: the registry key %1\\%2 cannot be written").arg(rootName(root), keyPath),
        QStringLiteral("cRegistryHelper"));
}

registry::RegistryStore storeFor(int32_t root, const QString& keyPath)
{
    const std::optional<registry::Part> part = Registry::PartOfRoot(root);
    if (!part)
        refuse(root, keyPath);
    return registry::RegistryStore(*part);
}

} // namespace

int32_t cRegistryHelper::GetRegLong(int32_t root, const QString& keyPath, const QString& valueName,
                                    const int32_t& defaultValue) const
{
    return Registry::GetRegLong(root, keyPath, valueName, defaultValue);
}

QString cRegistryHelper::GetRegString(int32_t root, const QString& keyPath, const QString& valueName,
                                      const QString& defaultValue) const
{
    return Registry::GetRegString(root, keyPath, valueName, defaultValue);
}

void cRegistryHelper::SaveRegLong(int32_t root, const QString& keyPath, const QString& valueName, int32_t value,
                                  int32_t defaultValue) const
{
    registry::RegistryStore store = storeFor(root, keyPath);
    const bool saved = store.createKey(keyPath) &&
                       (value != defaultValue ? store.setNumber(keyPath, valueName, static_cast<uint32_t>(value))
                                              : store.deleteValue(keyPath, valueName));
    if (!saved)
        refuse(root, keyPath);
}

void cRegistryHelper::SaveRegString(int32_t root, const QString& keyPath, const QString& valueName, const QString& text,
                                    const QString& defaultValue) const
{
    registry::RegistryStore store = storeFor(root, keyPath);
    const bool saved = store.createKey(keyPath) && (text != defaultValue ? store.setString(keyPath, valueName, text)
                                                                         : store.deleteValue(keyPath, valueName));
    if (!saved)
        refuse(root, keyPath);
}

void cRegistryHelper::DeleteRegKey(int32_t root, const QString& keyPath) const
{
    registry::RegistryStore store = storeFor(root, keyPath);
    if (!store.keyExists(keyPath))
        return;
    if (!store.deleteKey(keyPath))
        refuse(root, keyPath);
}

QString cRegistryHelper::GetRegSubkeys(const int32_t& root, const QString& keyPath) const
{
    const std::optional<registry::Part> part = Registry::PartOfRoot(root);
    if (!part)
        return QString();
    return registry::RegistryStore(*part).subKeys(keyPath).join(u'|');
}

QString cRegistryHelper::GetIniString(const QString& section, const QString& key, const QString& defaultValue,
                                      const QString& filePath) const
{
    const QString path = inifile::ResolveFileName(filePath);
    if (path.isEmpty())
        return defaultValue;
    return inifile::IniFile(path).string(section, key, defaultValue);
}

cRegistryHelper& RegistryHelper()
{
    thread_local std::unique_ptr<cRegistryHelper> helper;
    if (!helper)
        helper = std::make_unique<cRegistryHelper>();
    return *helper;
}
