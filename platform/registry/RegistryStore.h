#pragma once
// The registry's machine and user parts, each an INI file read and written through QSettings.
//
// A key is a path of names separated by '\' below the part's root; names match without regard to
// case and keep the spelling they were first written with. A key holds sub-keys and typed values
// (text, 32-bit number, bytes); the type is stored with the value, so a number read where a text
// is expected is recognisable. In the file a key's values are entries of its QSettings group, as
// "sz:" + text, "dword:" + eight hex digits or "hex:" + hex digits; an entry without one of these
// prefixes (written by hand) reads as a text. An empty key carries one marker entry so that it
// survives.
//
// Where the parts live:
// - machine part: $SONAVEL_MACHINE_REGISTRY, else /var/lib/sonavel/registry/machine.ini; writable
//   only by those the file system lets write its folder (root, or the group an administrator
//   gives the folder); the program never raises its rights;
// - user part: $SONAVEL_USER_REGISTRY, else $XDG_CONFIG_HOME/sonavel/registry.ini
//   (~/.config/sonavel/registry.ini when XDG_CONFIG_HOME is unset or not absolute).
//
// Every write and deletion returns whether it succeeded (the file was writable and QSettings
// wrote it without error); a failure leaves the store as it was and writes one trace line through
// the failure trace.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace registry {

enum class Part { Machine, User };

// The value types, with the registry's type numbers.
enum class ValueType : int32_t {
    String = 1,
    Binary = 3,
    Number = 4,
};

struct Value {
    ValueType type = ValueType::String;
    QString text;        // String
    uint32_t number = 0; // Number
    QByteArray binary;   // Binary

    static Value fromString(const QString& text);
    static Value fromNumber(uint32_t number);
    static Value fromBinary(const QByteArray& bytes);

    // The bytes a raw read of the value gives: the text in Windows-1252 with its closing NUL, the
    // number as four little-endian bytes, or the bytes themselves.
    QByteArray data() const;

    friend bool operator==(const Value& a, const Value& b);
};

// The file of a part, from the environment at the moment of the call.
QString PartFile(Part part);

// Receives one line for every failed write or deletion. Empty (the default) writes to qWarning.
using FailureTrace = std::function<void(const QString& line)>;
void SetFailureTrace(FailureTrace trace);

class RegistryStore {
public:
    // The store of a part, at the file the environment gives now.
    explicit RegistryStore(Part part);
    // A store at an explicit file.
    explicit RegistryStore(const QString& file);

    const QString& file() const { return m_file; }
    // Whether the file (or, while it is missing, its folder) can be written.
    bool isWritable() const;

    bool keyExists(const QString& key) const;
    // Sub-key names of a key, as stored; empty for a missing key.
    QStringList subKeys(const QString& key) const;
    // Value names of a key, as stored ("" is the key's unnamed value).
    QStringList valueNames(const QString& key) const;
    std::optional<Value> value(const QString& key, const QString& name) const;

    // Creates the key and any missing key above it.
    bool createKey(const QString& key);
    // Stores a value, creating the key path when missing.
    bool setValue(const QString& key, const QString& name, const Value& value);
    bool setString(const QString& key, const QString& name, const QString& text);
    bool setNumber(const QString& key, const QString& name, uint32_t number);
    bool setBinary(const QString& key, const QString& name, const QByteArray& bytes);
    // Deletes a value; true also when it was not there.
    bool deleteValue(const QString& key, const QString& name);
    // Deletes a key with all its sub-keys and values; true also when it was not there. The root
    // (an empty path) cannot be deleted.
    bool deleteKey(const QString& key);

private:
    QString m_file;
};

} // namespace registry
