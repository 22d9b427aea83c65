/*
 * Turns a dragged entry into compact JSON and back. ToMimeData wraps the bytes of Encode for a
 * drag source; FromMimeData takes them out for a drop target and passes them to Decode, which
 * refuses the whole item at the first check that fails. Encode and Decode share the field names,
 * the field count and the run's token, so a change to the set of fields has to be made in both.
 */
#include "app/common/ItemDrag.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QMimeData>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ItemDrag {

namespace {

// The names of the fields in the encoded object; the decoder takes exactly these.
const QString kRun = QStringLiteral("run");
const QString kSource = QStringLiteral("source");
const QString kKey = QStringLiteral("key");
const QString kTag = QStringLiteral("tag");
const QString kItemTypeNo = QStringLiteral("itemtypeno");
const QString kInfo = QStringLiteral("info");
const QString kHDRef = QStringLiteral("hdref");
const QString kCategory = QStringLiteral("category");
constexpr qsizetype kFieldCount = 8;

// Sixteen bytes from the system's random source become 32 hexadecimal digits, plain ASCII that
// passes through a JSON text unchanged.
QByteArray makeToken()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    return QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)).toHex();
}

// The text of a field, or nothing when it is missing or not a text.
std::optional<QString> text(const QJsonObject& object, const QString& name)
{
    const QJsonValue value = object.value(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

QByteArray RunToken()
{
    // Drawn on the first call and then kept, so Encode and Decode compare the same value for the
    // life of the process.
    static const QByteArray token = makeToken();
    return token;
}

QByteArray Encode(const Item& item)
{
    QJsonObject object;
    object.insert(kRun, QString::fromLatin1(RunToken()));
    object.insert(kSource, item.Source.toLower());
    object.insert(kKey, item.Key);
    object.insert(kTag, item.Tag);
    object.insert(kItemTypeNo, item.ItemTypeNo);
    object.insert(kInfo, item.Info);
    object.insert(kHDRef, item.HDRef);
    object.insert(kCategory, static_cast<qint64>(item.CurrentCategory));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Item> Decode(const QByteArray& bytes)
{
    // The encoder's compact form holds no control byte (a text's are escaped); Qt's JSON reader
    // would take raw ones inside a text, which the form does not allow.
    if (bytes.isEmpty() || bytes.size() > kMaxBytes)
        return std::nullopt;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // count as below 0x20 and refuse any accented text.
    if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // With the count fixed at eight and each of the eight names looked up below, an object with an
    // extra or a missing field cannot pass.
    if (object.size() != kFieldCount)
        return std::nullopt;

    const std::optional<QString> run = text(object, kRun);
    if (!run || *run != QString::fromLatin1(RunToken()))
        return std::nullopt;

    const QJsonValue category = object.value(kCategory);
    if (!category.isDouble())
        return std::nullopt;
    const double number = category.toDouble();
    // JSON numbers arrive as doubles: 12.5 fails the whole-number test and 3000000000 the range
    // test, so the cast to int32_t below stays defined.
    if (std::floor(number) != number || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max())
        return std::nullopt;

    Item item;
    item.CurrentCategory = static_cast<int32_t>(number);
    const std::pair<const QString*, QString*> fields[] = {{&kSource, &item.Source}, {&kKey, &item.Key},
                                                          {&kTag, &item.Tag},       {&kItemTypeNo, &item.ItemTypeNo},
                                                          {&kInfo, &item.Info},     {&kHDRef, &item.HDRef}};
    // A field that is missing or not a text refuses the item; an empty text is accepted, except
    // for the source, which is tested afterwards.
    for (const auto& [name, field] : fields) {
        std::optional<QString> value = text(object, *name);
        if (!value)
            return std::nullopt;
        *field = std::move(*value);
    }
    item.Source = item.Source.toLower();
    if (item.Source.isEmpty())
        return std::nullopt;
    return item;
}

QMimeData* ToMimeData(const Item& item)
{
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(kMimeType), Encode(item));
    return data;
}

std::optional<Item> FromMimeData(const QMimeData* data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(kMimeType)))
        return std::nullopt;
    return Decode(data->data(QString::fromLatin1(kMimeType)));
}

} // namespace ItemDrag
