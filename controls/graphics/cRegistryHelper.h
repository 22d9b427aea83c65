#pragma once
// The library's registry and ini-file helper, over the registry layer and the ini-file layer.
// One object per thread (RegistryHelper()), made on first use. The roots are the registry's
// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER numbers (Registry::HKEY_...).
//
// Reads fall back to the caller's default. Every save creates the key when it is missing; a
// value equal to the caller's default is not stored (a stored one is removed), so it reads as
// that default. A save or deletion the registry cannot make (the machine part is not writable for
// this user, an unknown root) raises error 70 "Permission denied" naming the key, so callers
// report it rather than carry on as if it were stored.

#include <QString>
#include <cstdint>

class cRegistryHelper {
public:
    int32_t GetRegLong(int32_t root, const QString& keyPath, const QString& valueName,
                       const int32_t& defaultValue) const;
    QString GetRegString(int32_t root, const QString& keyPath, const QString& valueName,
                         const QString& defaultValue) const;
    void SaveRegLong(int32_t root, const QString& keyPath, const QString& valueName, int32_t value,
                     int32_t defaultValue) const;
    void SaveRegString(int32_t root, const QString& keyPath, const QString& valueName, const QString& text,
                       const QString& defaultValue) const;
    // Removes the key with its sub-keys and values; a missing key is no error.
    void DeleteRegKey(int32_t root, const QString& keyPath) const;
    // The key's sub-key names joined by "|", in the store's order; empty when there are none or
    // the key (or the root) is missing.
    QString GetRegSubkeys(const int32_t& root, const QString& keyPath) const;
    // The ini file's value (quotes removed), or the default when the file, section or key is
    // missing. `filePath` may be a Windows path; it goes through the ini layer's file mapping.
    QString GetIniString(const QString& section, const QString& key, const QString& defaultValue,
                         const QString& filePath) const;
};

// The thread's registry helper.
cRegistryHelper& RegistryHelper();
