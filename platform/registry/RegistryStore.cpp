#include "platform/registry/RegistryStore.h"

#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/GroupFolders.h"
#include "platform/vbrt/HolderResets.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QVariant>
#include <QtDebug>

#include <utility>

namespace registry {

namespace {

// The entry that keeps an empty key, and the stored name of the unnamed value. Neither can be
// the encoding of a name, since encoded names hold '%' only before two hex digits.
const QString kKeyMarker = QStringLiteral("%.");
const QString kUnnamedValue = QStringLiteral("%");

const QString kStringPrefix = QStringLiteral("sz:");
const QString kNumberPrefix = QStringLiteral("dword:");
const QString kBinaryPrefix = QStringLiteral("hex:");

FailureTrace& failureTrace()
{
    static FailureTrace trace;
    return trace;
}

void traceFailure(const QString& line)
{
    if (failureTrace())
        failureTrace()(line);
    else
        qWarning().noquote() << line;
}

// A name as one component of a QSettings key: '%', '/' and '\' percent-encoded.
QString encodeName(const QString& name)
{
    if (name.isEmpty())
        return kUnnamedValue;
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('%'))
            out += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            out += QLatin1String("%2F");
        else if (c == QLatin1Char('\\'))
            out += QLatin1String("%5C");
        else
            out += c;
    }
    return out;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString decodeName(const QString& stored)
{
    if (stored == kUnnamedValue)
        return QString();
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored.at(i) == QLatin1Char('%') && i + 2 < stored.size() && hexDigit(stored.at(i + 1)) >= 0 &&
            hexDigit(stored.at(i + 2)) >= 0) {
            out += QChar(char16_t(hexDigit(stored.at(i + 1)) * 16 + hexDigit(stored.at(i + 2))));
            i += 2;
        } else {
            out += stored.at(i);
        }
    }
    return out;
}

QStringList splitKey(const QString& key)
{
    return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString joinGroup(const QString& group, const QString& storedName)
{
    return group.isEmpty() ? storedName : group + QLatin1Char('/') + storedName;
}

QStringList childGroups(QSettings& qs, const QString& group)
{
    if (group.isEmpty())
        return qs.childGroups();
    qs.beginGroup(group);
    QStringList list = qs.childGroups();
    qs.endGroup();
    return list;
}

QStringList childKeys(QSettings& qs, const QString& group)
{
    QStringList list;
    if (group.isEmpty()) {
        list = qs.childKeys();
    } else {
        qs.beginGroup(group);
        list = qs.childKeys();
        qs.endGroup();
    }
    return list;
}

// The stored name among `stored` that matches `name` (exactly first, then without regard to case).
std::optional<QString> matchName(const QStringList& stored, const QString& name)
{
    for (const QString& s : stored) {
        if (s != kKeyMarker && decodeName(s) == name)
            return s;
    }
    for (const QString& s : stored) {
        if (s != kKeyMarker && decodeName(s).compare(name, Qt::CaseInsensitive) == 0)
            return s;
    }
    return std::nullopt;
}

// The QSettings group of an existing key ("" for the root).
std::optional<QString> resolveKey(QSettings& qs, const QStringList& parts)
{
    QString group;
    for (const QString& part : parts) {
        const std::optional<QString> stored = matchName(childGroups(qs, group), part);
        if (!stored)
            return std::nullopt;
        group = joinGroup(group, *stored);
    }
    return group;
}

// The QSettings group of a key, made when missing (new names keep the caller's spelling).
QString ensureKey(QSettings& qs, const QStringList& parts)
{
    QString group;
    bool creating = false;
    for (const QString& part : parts) {
        std::optional<QString> stored;
        if (!creating)
            stored = matchName(childGroups(qs, group), part);
        if (!stored) {
            creating = true;
            stored = encodeName(part);
        }
        group = joinGroup(group, *stored);
    }
    return group;
}

bool groupIsEmpty(QSettings& qs, const QString& group)
{
    qs.beginGroup(group);
    const bool empty = qs.allKeys().isEmpty();
    qs.endGroup();
    return empty;
}

// Keeps the marker only on keys that hold nothing else, along the path of `group`.
void tidyMarkers(QSettings& qs, const QString& group)
{
    QString path;
    const QStringList parts = group.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        path = joinGroup(path, part);
        const QString marker = joinGroup(path, kKeyMarker);
        if (qs.contains(marker)) {
            qs.beginGroup(path);
            const bool holdsMore = qs.allKeys().size() > 1;
            qs.endGroup();
            if (holdsMore)
                qs.remove(marker);
        }
    }
}

void markIfEmpty(QSettings& qs, const QString& group)
{
    if (!group.isEmpty() && groupIsEmpty(qs, group))
        qs.setValue(joinGroup(group, kKeyMarker), QString());
}

QString encodeValue(const Value& value)
{
    switch (value.type) {
    case ValueType::Number:
        return kNumberPrefix + QStringLiteral("%1").arg(value.number, 8, 16, QLatin1Char('0'));
    case ValueType::Binary:
        return kBinaryPrefix + QString::fromLatin1(value.binary.toHex());
    case ValueType::String:
        break;
    }
    return kStringPrefix + value.text;
}

bool isHex(QStringView text)
{
    for (const QChar c : text) {
        if (hexDigit(c) < 0)
            return false;
    }
    return true;
}

Value decodeValue(const QVariant& stored)
{
    const QString text =
        stored.userType() == QMetaType::QStringList ? stored.toStringList().join(QLatin1Char(',')) : stored.toString();
    if (text.startsWith(kStringPrefix))
        return Value::fromString(text.mid(kStringPrefix.size()));
    if (text.startsWith(kNumberPrefix)) {
        const QStringView digits = QStringView(text).mid(kNumberPrefix.size());
        if (!digits.isEmpty() && digits.size() <= 8 && isHex(digits))
            return Value::fromNumber(digits.toUInt(nullptr, 16));
    }
    if (text.startsWith(kBinaryPrefix)) {
        const QStringView digits = QStringView(text).mid(kBinaryPrefix.size());
        if (digits.size() % 2 == 0 && isHex(digits))
            return Value::fromBinary(QByteArray::fromHex(digits.toLatin1()));
    }
    return Value::fromString(text);
}

// Whether the file (or, while it is missing, the nearest existing folder above it) can be written.
// The file is written beside and renamed over, so its folder must be writable too.
bool fileWritable(const QString& file)
{
    const QFileInfo info(file);
    if (info.exists())
        return info.isFile() && info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
    QString folder = info.absolutePath();
    while (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return false;
        folder = parent;
    }
    const QFileInfo existing(folder);
    return existing.isDir() && existing.isWritable();
}

// One change of the store: checks that the file can be written, lets `change` edit the settings,
// writes them, and on failure puts the store back as it was and writes the trace line. Callers
// have found beforehand that the change is needed.
template <typename Change> bool applyChange(const QString& file, const QString& what, Change change)
{
    if (!fileWritable(file)) {
        traceFailure(QStringLiteral("Registry: could not %1 in %2: the file cannot be written").arg(what, file));
        return false;
    }
    QSettings qs(file, QSettings::IniFormat);
    if (!qs.isWritable()) {
        traceFailure(QStringLiteral("Registry: could not %1 in %2: the file cannot be written").arg(what, file));
        return false;
    }
    QMap<QString, QVariant> before;
    const QStringList keys = qs.allKeys();
    for (const QString& k : keys)
        before.insert(k, qs.value(k));
    if (!change(qs))
        return true; // nothing to change after all
    qs.sync();
    if (qs.status() == QSettings::NoError) {
        // The shared part lies in the folder of the group whose members change it: the file is
        // theirs to write whoever wrote it first or last (writing makes it anew, the writer's).
        (void)vbrt::KeepGroupBits(file, 0666);
        return true;
    }
    const QString reason =
        qs.status() == QSettings::AccessError ? QStringLiteral("access error") : QStringLiteral("format error");
    // Put the shared view of the file back as it was, so that reads do not see what was not
    // written.
    qs.clear();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        qs.setValue(it.key(), it.value());
    traceFailure(QStringLiteral("Registry: could not %1 in %2: %3").arg(what, file, reason));
    return false;
}

} // namespace

// ---- Value ----------------------------------------------------------------------------------

Value Value::fromString(const QString& text)
{
    Value v;
    v.type = ValueType::String;
    v.text = text;
    return v;
}

Value Value::fromNumber(uint32_t number)
{
    Value v;
    v.type = ValueType::Number;
    v.number = number;
    return v;
}

Value Value::fromBinary(const QByteArray& bytes)
{
    Value v;
    v.type = ValueType::Binary;
    v.binary = bytes;
    return v;
}

QByteArray Value::data() const
{
    switch (type) {
    case ValueType::Number: {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char((number >> (8 * i)) & 0xFF);
        return bytes;
    }
    case ValueType::Binary:
        return binary;
    case ValueType::String:
        break;
    }
    QByteArray bytes = vbrt::ToAnsi(text);
    bytes.append('\0');
    return bytes;
}

bool operator==(const Value& a, const Value& b)
{
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case ValueType::Number:
        return a.number == b.number;
    case ValueType::Binary:
        return a.binary == b.binary;
    case ValueType::String:
        break;
    }
    return a.text == b.text;
}

// ---- where the parts live --------------------------------------------------------------------

QString PartFile(Part part)
{
    if (part == Part::Machine) {
        const QString file = qEnvironmentVariable("SONAVEL_MACHINE_REGISTRY");
        return file.isEmpty() ? QStringLiteral("/var/lib/sonavel/registry/machine.ini") : file;
    }
    QString file = qEnvironmentVariable("SONAVEL_USER_REGISTRY");
    if (!file.isEmpty())
        return file;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config)) {
        QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            home = QDir::homePath();
        config = home + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/sonavel/registry.ini");
}

void SetFailureTrace(FailureTrace trace)
{
    failureTrace() = std::move(trace);
}

// ---- RegistryStore ----------------------------------------------------------------------------

RegistryStore::RegistryStore(Part part) : m_file(PartFile(part))
{
}

RegistryStore::RegistryStore(const QString& file) : m_file(file)
{
}

bool RegistryStore::isWritable() const
{
    return fileWritable(m_file);
}

bool RegistryStore::keyExists(const QString& key) const
{
    QSettings qs(m_file, QSettings::IniFormat);
    return resolveKey(qs, splitKey(key)).has_value();
}

QStringList RegistryStore::subKeys(const QString& key) const
{
    QSettings qs(m_file, QSettings::IniFormat);
    QStringList names;
    if (const std::optional<QString> group = resolveKey(qs, splitKey(key))) {
        const QStringList stored = childGroups(qs, *group);
        for (const QString& s : stored)
            names.append(decodeName(s));
    }
    return names;
}

QStringList RegistryStore::valueNames(const QString& key) const
{
    QSettings qs(m_file, QSettings::IniFormat);
    QStringList names;
    if (const std::optional<QString> group = resolveKey(qs, splitKey(key))) {
        const QStringList stored = childKeys(qs, *group);
        for (const QString& s : stored) {
            if (s != kKeyMarker)
                names.append(decodeName(s));
        }
    }
    return names;
}

std::optional<Value> RegistryStore::value(const QString& key, const QString& name) const
{
    QSettings qs(m_file, QSettings::IniFormat);
    const std::optional<QString> group = resolveKey(qs, splitKey(key));
    if (!group)
        return std::nullopt;
    const std::optional<QString> stored = matchName(childKeys(qs, *group), name);
    if (!stored)
        return std::nullopt;
    return decodeValue(qs.value(joinGroup(*group, *stored)));
}

bool RegistryStore::createKey(const QString& key)
{
    const QStringList parts = splitKey(key);
    if (parts.isEmpty() || keyExists(key))
        return true;
    return applyChange(m_file, QStringLiteral("create key %1").arg(key), [&](QSettings& qs) {
        if (resolveKey(qs, parts))
            return false;
        const QString group = ensureKey(qs, parts);
        qs.setValue(joinGroup(group, kKeyMarker), QString());
        return true;
    });
}

bool RegistryStore::setValue(const QString& key, const QString& name, const Value& value)
{
    if (const std::optional<Value> current = this->value(key, name); current && *current == value)
        return true;
    const QStringList parts = splitKey(key);
    const QString what = QStringLiteral("write value \"%1\" of key %2").arg(name, key);
    return applyChange(m_file, what, [&](QSettings& qs) {
        const QString group = ensureKey(qs, parts);
        const std::optional<QString> stored = matchName(childKeys(qs, group), name);
        const QString entry = joinGroup(group, stored ? *stored : encodeName(name));
        const QString encoded = encodeValue(value);
        if (stored && qs.value(entry).toString() == encoded)
            return false;
        qs.setValue(entry, encoded);
        tidyMarkers(qs, group);
        return true;
    });
}

bool RegistryStore::setString(const QString& key, const QString& name, const QString& text)
{
    return setValue(key, name, Value::fromString(text));
}

bool RegistryStore::setNumber(const QString& key, const QString& name, uint32_t number)
{
    return setValue(key, name, Value::fromNumber(number));
}

bool RegistryStore::setBinary(const QString& key, const QString& name, const QByteArray& bytes)
{
    return setValue(key, name, Value::fromBinary(bytes));
}

bool RegistryStore::deleteValue(const QString& key, const QString& name)
{
    {
        QSettings qs(m_file, QSettings::IniFormat);
        const std::optional<QString> group = resolveKey(qs, splitKey(key));
        if (!group || !matchName(childKeys(qs, *group), name))
            return true;
    }
    const QString what = QStringLiteral("delete value \"%1\" of key %2").arg(name, key);
    return applyChange(m_file, what, [&](QSettings& qs) {
        const std::optional<QString> group = resolveKey(qs, splitKey(key));
        if (!group)
            return false;
        const std::optional<QString> stored = matchName(childKeys(qs, *group), name);
        if (!stored)
            return false;
        const QString entry = joinGroup(*group, *stored);
        // QSettings removes a name's sub-settings with it: keep those of a sub-key of the
        // same name.
        QMap<QString, QVariant> keep;
        qs.beginGroup(entry);
        const QStringList below = qs.allKeys();
        for (const QString& k : below)
            keep.insert(entry + QLatin1Char('/') + k, qs.value(k));
        qs.endGroup();
        qs.remove(entry);
        for (auto it = keep.cbegin(); it != keep.cend(); ++it)
            qs.setValue(it.key(), it.value());
        markIfEmpty(qs, *group);
        return true;
    });
}

bool RegistryStore::deleteKey(const QString& key)
{
    const QStringList parts = splitKey(key);
    if (parts.isEmpty()) {
        traceFailure(QStringLiteral("Registry: could not delete the root key in %1").arg(m_file));
        return false;
    }
    if (!keyExists(key))
        return true;
    return applyChange(m_file, QStringLiteral("delete key %1").arg(key), [&](QSettings& qs) {
        const std::optional<QString> group = resolveKey(qs, parts);
        if (!group)
            return false;
        // The value of the same name in the parent key is not part of the sub-key.
        const std::optional<QVariant> sameNamedValue =
            qs.contains(*group) ? std::optional<QVariant>(qs.value(*group)) : std::nullopt;
        qs.remove(*group);
        if (sameNamedValue)
            qs.setValue(*group, *sameNamedValue);
        const qsizetype slash = group->lastIndexOf(QLatin1Char('/'));
        markIfEmpty(qs, slash < 0 ? QString() : group->left(slash));
        return true;
    });
}

namespace {

const vbrt::HolderReset resetFailureTrace(
    QStringLiteral("registry::FailureTrace"), [] { SetFailureTrace(nullptr); }, vbrt::ResetStage::Platform);

} // namespace

} // namespace registry
