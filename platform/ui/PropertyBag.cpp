/*
 * Keeps named values in a map ordered by case-folded name and turns that map into bytes and back.
 * WriteProperty passes each value through normalised, so the entries hold just the types that
 * kindOf tells apart. ToBytes writes a kind byte and the value's bytes; FromBytes reads them
 * through Reader and readValue into a separate map and takes it over once everything has passed. A
 * new kind therefore needs matching cases in normalised, kindOf, ToBytes and readValue. The
 * functions at the end read numbers with a range check and fall back to the caller's default.
 */
#include "platform/ui/PropertyBag.h"

#include "platform/vbrt/Err.h"

#include <QBitmap>
#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <optional>

namespace ui {

namespace {

constexpr char kMagic[4] = {'S', 'V', 'P', 'B'};
// FromBytes accepts this number alone, so raising it makes bags saved earlier unreadable unless
// the check there also admits the old one.
constexpr uint8_t kFormat = 1;

// "Caption" and "CAPTION" both give "caption"; every lookup and insertion must use this form, or a
// name would be missed or kept twice.
QString foldedName(const QString& name)
{
    return name.toCaseFolded();
}

// The value as the bag keeps it, or nothing for a type it cannot keep.
std::optional<QVariant> normalised(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        // A null of a kept type (an empty text, a null picture) stays that type's empty value.
        switch (value.typeId()) {
        case QMetaType::QString:
            return QVariant(QString());
        case QMetaType::QByteArray:
            return QVariant(QByteArray());
        case QMetaType::QImage:
        case QMetaType::QPixmap:
        case QMetaType::QBitmap:
            return QVariant(QImage());
        default:
            // A null of another type, such as a typed Int null, becomes the invalid variant, which
            // is kept as Null. That differs from nullopt, which means the value is refused.
            return QVariant();
        }
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QVariant(value.toInt());
    // Has a kind of its own because 4294967295 does not fit in an Int.
    case QMetaType::UInt:
        return QVariant(value.toUInt());
    case QMetaType::LongLong:
    // A long is 4 or 8 bytes depending on the platform; the 64-bit kind holds both.
    case QMetaType::Long:
        return QVariant(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // There is no unsigned 64-bit kind. A number above INT64_MAX would turn negative as a
        // LongLong, so it is refused.
        if (value.toULongLong() > static_cast<qulonglong>(INT64_MAX))
            return std::nullopt;
        return QVariant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QFont:
    case QMetaType::QImage:
        return value;
    // Pixmaps and bitmaps become images, so one kind and one PNG form serve all three.
    case QMetaType::QPixmap:
        return QVariant(value.value<QPixmap>().toImage());
    case QMetaType::QBitmap:
        return QVariant(value.value<QBitmap>().toImage());
    default:
        return std::nullopt;
    }
}

// Expects a value that came from normalised or readValue; then only the invalid variant reaches
// the default.
PropertyBag::ValueKind kindOf(const QVariant& value)
{
    using K = PropertyBag::ValueKind;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return K::Bool;
    case QMetaType::Int:
        return K::Int;
    case QMetaType::UInt:
        return K::UInt;
    case QMetaType::LongLong:
        return K::LongLong;
    case QMetaType::Double:
        return K::Double;
    case QMetaType::QString:
        return K::String;
    case QMetaType::QByteArray:
        return K::Bytes;
    case QMetaType::QFont:
        return K::Font;
    case QMetaType::QImage:
        return K::Image;
    default:
        return K::Null;
    }
}

// Writes the low byte first on any host, so a bag saved on one machine reads on another.
void putU32(QByteArray& out, uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putU64(QByteArray& out, uint64_t value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

// "abc" becomes 03 00 00 00 61 62 63; an empty block is four zero bytes.
void putBlock(QByteArray& out, const QByteArray& block)
{
    putU32(out, static_cast<uint32_t>(block.size()));
    out.append(block);
}

// A null image gives an empty block, which readValue turns back into a null image.
QByteArray pngOf(const QImage& image)
{
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Reads the bytes front to back; every read checks that the bytes hold what it takes.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    bool take(qsizetype count, const char*& data)
    {
        // Comparing with what remains avoids adding a large count to the position, which could
        // overflow. The test for a negative count catches a 32-bit length that does not fit a
        // 32-bit qsizetype. A refused take does not move the position.
        if (count < 0 || remaining() < count)
            return false;
        data = m_bytes.constData() + m_pos;
        m_pos += count;
        return true;
    }
    bool u8(uint8_t& value)
    {
        const char* data = nullptr;
        if (!take(1, data))
            return false;
        value = static_cast<uint8_t>(data[0]);
        return true;
    }
    bool u32(uint32_t& value)
    {
        const char* data = nullptr;
        if (!take(4, data))
            return false;
        value = qFromLittleEndian<uint32_t>(data);
        return true;
    }
    bool u64(uint64_t& value)
    {
        const char* data = nullptr;
        if (!take(8, data))
            return false;
        value = qFromLittleEndian<uint64_t>(data);
        return true;
    }
    bool block(QByteArray& value)
    {
        uint32_t length = 0;
        const char* data = nullptr;
        if (!u32(length) || !take(static_cast<qsizetype>(length), data))
            return false;
        // Copies the bytes, so the value does not depend on the source array.
        value = QByteArray(data, static_cast<qsizetype>(length));
        return true;
    }

private:
    // Held by reference: the array must outlive the reader and stay unchanged, as take hands out
    // pointers into it.
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

// Reads the value that ToBytes wrote for this kind. On false, `value` is left as it was, though
// the reader may have moved on, so the caller has to give up the whole bag.
bool readValue(Reader& reader, uint8_t kind, QVariant& value)
{
    using K = PropertyBag::ValueKind;
    switch (static_cast<K>(kind)) {
    case K::Null:
        value = QVariant();
        return true;
    case K::Bool: {
        uint8_t b = 0;
        // ToBytes writes only 0 or 1, so any other byte marks a damaged bag.
        if (!reader.u8(b) || b > 1)
            return false;
        value = QVariant(b == 1);
        return true;
    }
    case K::Int: {
        uint32_t v = 0;
        if (!reader.u32(v))
            return false;
        // Undoes the cast in ToBytes: -1 was written as FF FF FF FF and comes back as -1.
        value = QVariant(static_cast<int32_t>(v));
        return true;
    }
    case K::UInt: {
        uint32_t v = 0;
        if (!reader.u32(v))
            return false;
        value = QVariant(static_cast<uint>(v));
        return true;
    }
    case K::LongLong: {
        uint64_t v = 0;
        if (!reader.u64(v))
            return false;
        value = QVariant(static_cast<qlonglong>(v));
        return true;
    }
    case K::Double: {
        uint64_t v = 0;
        if (!reader.u64(v))
            return false;
        double d = 0;
        // Copies the bit pattern instead of converting the number, so fractions, infinities and
        // NaN come back exactly.
        std::memcpy(&d, &v, sizeof d);
        value = QVariant(d);
        return true;
    }
    case K::String: {
        QByteArray text;
        if (!reader.block(text))
            return false;
        value = QVariant(QString::fromUtf8(text));
        return true;
    }
    case K::Bytes: {
        QByteArray bytes;
        if (!reader.block(bytes))
            return false;
        value = QVariant(bytes);
        return true;
    }
    case K::Font: {
        QByteArray text;
        if (!reader.block(text))
            return false;
        QFont font;
        if (!font.fromString(QString::fromUtf8(text)))
            return false;
        value = QVariant(font);
        return true;
    }
    case K::Image: {
        QByteArray png;
        if (!reader.block(png))
            return false;
        QImage image;
        // Empty bytes stand for the null image and must not go to the PNG loader, which would fail
        // on them.
        if (!png.isEmpty() && !image.loadFromData(png, "PNG"))
            return false;
        value = QVariant(image);
        return true;
    }
    }
    // Reached by a kind byte that matches no case, such as 10.
    return false;
}

} // namespace

// A kept value comes back in its kept type, so a float reads as a double and a pixmap as a QImage.
// The default comes back just as it was passed.
QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    const auto found = m_entries.find(foldedName(name));
    return found == m_entries.end() ? defaultValue : found->second.value;
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    const std::optional<QVariant> kept = normalised(value);
    // Checked before the map is touched, so a refused value leaves the earlier one in place. The
    // code below reads *kept and so relies on Raise not returning.
    if (name.isEmpty() || !kept)
        vbrt::Raise(vbrt::errInvalidPropertyValue, QString(), "PropertyBag");
    const QString key = foldedName(name);
    // Equal values of different number kinds (5 and 5.0) count as equal, as callers expect.
    const std::optional<QVariant> keptDefault = normalised(defaultValue);
    // With a default of 100, writing 120 keeps the entry and a later 100 removes it. Without a
    // default, an invalid value equals the invalid default and removes the name. A default that
    // the bag cannot keep equals nothing, so the value is stored.
    if (keptDefault && *kept == *keptDefault) {
        m_entries.erase(key);
        return;
    }
    // Only the value of an existing entry is replaced: after "Caption", a write to "CAPTION" keeps
    // the first spelling. Once the entry is erased, the next write sets the spelling anew.
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        m_entries.emplace(key, Entry{name, *kept});
    else
        found->second.value = *kept;
}

bool PropertyBag::Contains(const QString& name) const
{
    return m_entries.count(foldedName(name)) != 0;
}

QStringList PropertyBag::Names() const
{
    QStringList names;
    for (const auto& [key, entry] : m_entries)
        names.append(entry.name);
    return names;
}

// A bag holding only the Bool "A" = true takes 16 bytes: 4 magic, 1 format, 4 count, 5 for the
// name block, 1 kind and 1 value.
QByteArray PropertyBag::ToBytes() const
{
    QByteArray out(kMagic, 4);
    out.append(static_cast<char>(kFormat));
    putU32(out, static_cast<uint32_t>(m_entries.size()));
    for (const auto& [key, entry] : m_entries) {
        putBlock(out, entry.name.toUtf8());
        const ValueKind kind = kindOf(entry.value);
        out.append(static_cast<char>(kind));
        const QVariant& v = entry.value;
        // Without a default case, a compiler can warn when a new ValueKind is not handled here.
        switch (kind) {
        case ValueKind::Null:
            break;
        case ValueKind::Bool:
            out.append(v.toBool() ? '\1' : '\0');
            break;
        case ValueKind::Int:
            putU32(out, static_cast<uint32_t>(v.toInt()));
            break;
        case ValueKind::UInt:
            putU32(out, v.toUInt());
            break;
        case ValueKind::LongLong:
            putU64(out, static_cast<uint64_t>(v.toLongLong()));
            break;
        case ValueKind::Double: {
            const double d = v.toDouble();
            uint64_t bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            putU64(out, bits);
            break;
        }
        case ValueKind::String:
            putBlock(out, v.toString().toUtf8());
            break;
        case ValueKind::Bytes:
            putBlock(out, v.toByteArray());
            break;
        case ValueKind::Font:
            putBlock(out, v.value<QFont>().toString().toUtf8());
            break;
        case ValueKind::Image:
            putBlock(out, pngOf(v.value<QImage>()));
            break;
        }
    }
    return out;
}

bool PropertyBag::FromBytes(const QByteArray& bytes)
{
    // Cleared first, so every failure below leaves the bag empty and not with its former contents.
    m_entries.clear();
    if (bytes.isEmpty())
        return true;
    Reader reader(bytes);
    const char* magic = nullptr;
    uint8_t format = 0;
    uint32_t count = 0;
    // The order matters: each field is read before it is compared, and the first failure stops the
    // reading.
    if (!reader.take(4, magic) || std::memcmp(magic, kMagic, 4) != 0 || !reader.u8(format) || format != kFormat ||
        !reader.u32(count))
        return false;
    // Every entry takes at least its name's length and its type byte.
    if (count > static_cast<uint64_t>(reader.remaining()) / 5)
        return false;
    // Filled apart from m_entries, so entries read before a fault further on never show in the
    // bag.
    std::map<QString, Entry> entries;
    for (uint32_t i = 0; i < count; ++i) {
        QByteArray name;
        uint8_t kind = 0;
        QVariant value;
        // An empty name is refused, since WriteProperty does not accept one either.
        if (!reader.block(name) || name.isEmpty() || !reader.u8(kind) || !readValue(reader, kind, value))
            return false;
        const QString text = QString::fromUtf8(name);
        if (!entries.emplace(foldedName(text), Entry{text, value}).second)
            return false; // a name twice is not a bag this class wrote
    }
    // Bytes left over after the last entry also make the bag invalid.
    if (reader.remaining() != 0)
        return false;
    m_entries = std::move(entries);
    return true;
}

bool operator==(const PropertyBag& a, const PropertyBag& b)
{
    if (a.m_entries.size() != b.m_entries.size())
        return false;
    // Both maps are sorted by key, so equal bags match step by step; the size check above keeps j
    // from running past its end.
    for (auto i = a.m_entries.begin(), j = b.m_entries.begin(); i != a.m_entries.end(); ++i, ++j) {
        // Stricter than the comparison in WriteProperty: the type and the spelling count too, so
        // an Int 5 and a Double 5.0 differ here.
        if (i->first != j->first || i->second.name != j->second.name ||
            i->second.value.typeId() != j->second.value.typeId() || i->second.value != j->second.value)
            return false;
    }
    return true;
}

int64_t ReadWholeProperty(const PropertyBag& bag, const char* key, int64_t defaultValue, int64_t lower, int64_t upper,
                          WholeOfDouble wholeOf)
{
    // The default goes in as a 64-bit number, so a missing name takes the same path as a kept one.
    // It comes back unchanged even when it lies outside the limits.
    const QVariant value = bag.ReadProperty(QString::fromLatin1(key), QVariant::fromValue<qlonglong>(defaultValue));
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        return ok && n >= lower && n <= upper ? n : defaultValue;
    }
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Written as a negated test so that NaN, which fails every comparison, also gives the
        // default.
        if (!(d >= static_cast<double>(lower) && d <= static_cast<double>(upper)))
            return defaultValue;
        // The result is not checked again. With limits of 0 and 10, a 9.6 stays in range whether
        // the rule rounds or cuts off.
        return wholeOf(d);
    }
    default:
        return defaultValue;
    }
}

bool ReadBoolProperty(const PropertyBag& bag, const char* key, bool defaultValue, WholeOfDouble wholeOf)
{
    // The limits admit every 64-bit number, so -1 reads as true; whether 0.4 does depends on
    // wholeOf.
    return ReadWholeProperty(bag, key, defaultValue ? 1 : 0, std::numeric_limits<int64_t>::min(),
                             std::numeric_limits<int64_t>::max(), wholeOf) != 0;
}

uint32_t ReadColourProperty(const PropertyBag& bag, const char* key, uint32_t defaultValue, WholeOfDouble wholeOf)
{
    // The limits span both the signed and the unsigned 32-bit range: a kept -1 passes and the cast
    // makes it 0xFFFFFFFF, while 4294967296 gives the default.
    return static_cast<uint32_t>(ReadWholeProperty(bag, key, defaultValue, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<uint32_t>::max(), wholeOf));
}

} // namespace ui
