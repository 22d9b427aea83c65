// The program's own drag data: every field back as it went in, another run's data and damaged or
// cut bytes refused.

#include "app/common/ItemDrag.h"

#include "tests/support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

using ItemDrag::Item;

namespace {

Item logEntry()
{
    Item item;
    item.Source = "lvwlog";
    item.Key = "k17";
    item.Tag = "0";
    item.ItemTypeNo = "7";
    item.Info = "1234";
    item.HDRef = "00123";
    return item;
}

// The encoded object of an item, to be changed by a case.
QJsonObject encodedObject(const Item& item)
{
    return QJsonDocument::fromJson(ItemDrag::Encode(item)).object();
}

QByteArray bytesOf(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(ItemDrag, EveryFieldComesBackAsItWentIn)
{
    Item tree{"treeitems", "s12", "1234", "", "", "", 0};
    Item collection{"lvwitems", "t3", "", "", "", "", 5};
    Item pad{"lblpadentry", "", "4711", "", "", "", 0};
    Item audio{"hditem", "", "Caf\u00e9 \u2615 \"quoted\" {braces} \\ back\nline", "", "", "", 0};
    Item nul{"hditem", "", QString("a") + QChar(0) + "b", "", "", "", 0};
    Item empty{"lvwhditems", "", "", "", "", "", 0};
    Item surrogate{"hditem", "", QString("x") + QChar(0xD800) + "y", "", "", "", 0};
    Item extremes{"lvwitems", "m1", " padded ", "-1", "1e3", "\t", std::numeric_limits<int32_t>::min()};
    Item highest{"lvwitems", "m1", "", "", "", "", std::numeric_limits<int32_t>::max()};
    const struct {
        const char* name;
        Item item;
    } cases[] = {
        {"a tree entry with its cart number", tree},
        {"a collection with its category", collection},
        {"a pad entry's cart number", pad},
        {"the log list's entry", logEntry()},
        {"texts that need escaping", audio},
        {"a text holding a NUL", nul},
        {"nothing but the source", empty},
        {"a lone surrogate", surrogate},
        {"the lowest category, texts kept as typed", extremes},
        {"the highest category", highest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Item> back = ItemDrag::Decode(ItemDrag::Encode(c.item));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->Source, c.item.Source);
        EXPECT_EQ(back->Key, c.item.Key);
        EXPECT_EQ(back->Tag, c.item.Tag);
        EXPECT_EQ(back->ItemTypeNo, c.item.ItemTypeNo);
        EXPECT_EQ(back->Info, c.item.Info);
        EXPECT_EQ(back->HDRef, c.item.HDRef);
        EXPECT_EQ(back->CurrentCategory, c.item.CurrentCategory);

        // The same through the drag's mime data.
        const std::unique_ptr<QMimeData> data(ItemDrag::ToMimeData(c.item));
        EXPECT_EQ(data->formats(), QStringList{"application/x-sonavel-item"});
        const std::optional<Item> dropped = ItemDrag::FromMimeData(data.get());
        ASSERT_TRUE(dropped.has_value());
        EXPECT_EQ(*dropped, c.item);
    }
}

TEST(ItemDrag, TheSourceIsNamedInLowerCase)
{
    Item item = logEntry();
    item.Source = "lvwLog";
    const std::optional<Item> back = ItemDrag::Decode(ItemDrag::Encode(item));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Source, "lvwlog");
}

TEST(ItemDrag, TheTokenIsThisRunsAndAnotherRunsDataIsRefused)
{
    const QByteArray token = ItemDrag::RunToken();
    EXPECT_EQ(token.size(), 32);
    EXPECT_EQ(QByteArray::fromHex(token).toHex(), token) << "hexadecimal digits";
    EXPECT_EQ(ItemDrag::RunToken(), token) << "one token for the whole run";

    const QByteArray bytes = ItemDrag::Encode(logEntry());
    ASSERT_TRUE(bytes.contains(token));
    QByteArray oneDigitOff = token;
    oneDigitOff[31] = oneDigitOff[31] == '0' ? '1' : '0';
    const struct {
        const char* name;
        QByteArray token;
    } others[] = {
        {"another run's token", QByteArray(32, 'a') == token ? QByteArray(32, 'b') : QByteArray(32, 'a')},
        {"one digit off", oneDigitOff},
        {"in capitals", token.toUpper() == token ? QByteArray(32, 'f') : token.toUpper()},
        {"cut short", token.left(31)},
        {"longer", token + "0"},
        {"empty", QByteArray()},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        QByteArray changed = bytes;
        changed.replace(token, other.token);
        EXPECT_FALSE(ItemDrag::Decode(changed).has_value());
    }

    QJsonObject numberToken = encodedObject(logEntry());
    numberToken.insert("run", 5);
    EXPECT_FALSE(ItemDrag::Decode(bytesOf(numberToken)).has_value());
}

TEST(ItemDrag, DamagedOrCutDataIsRefused)
{
    const Item item = logEntry();
    const QByteArray bytes = ItemDrag::Encode(item);
    for (qsizetype length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(ItemDrag::Decode(bytes.left(length)).has_value()) << "cut to " << length << " bytes";

    const auto changed = [&item](const std::function<void(QJsonObject&)>& change) {
        QJsonObject object = encodedObject(item);
        change(object);
        return bytesOf(object);
    };
    QByteArray nulInside = bytes;
    nulInside.insert(bytes.size() / 2, '\0');
    // A raw control character inside a text (the encoder escapes them).
    QByteArray rawLineBreak = bytes;
    rawLineBreak.replace("\"00123\"", "\"001\n23\"");
    ASSERT_NE(rawLineBreak, bytes);
    QByteArray rawNul = bytes;
    rawNul.replace("\"00123\"", QByteArray("\"001") + '\0' + "23\"");
    ASSERT_NE(rawNul, bytes);
    QByteArray tooLong = ItemDrag::Encode(Item{"hditem", "", QString(ItemDrag::kMaxBytes, 'x'), "", "", "", 0});
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"no bytes", QByteArray()},
        {"not an object", "[\"lvwlog\"]"},
        {"null", "null"},
        {"an empty object", "{}"},
        {"bytes of no form", QByteArray("\x00\xff\xfe\x01 lvwlog", 11)},
        {"a NUL inside", nulInside},
        {"a raw line break inside a text", rawLineBreak},
        {"a raw NUL inside a text", rawNul},
        {"a line break between the fields", QByteArray(bytes).replace(",", ",\n")},
        {"text after the object", bytes + "}"},
        {"a field missing", changed([](QJsonObject& o) { o.remove("hdref"); })},
        {"a field too many", changed([](QJsonObject& o) { o.insert("extra", ""); })},
        {"a text that is a number", changed([](QJsonObject& o) { o.insert("key", 12); })},
        {"a text that is null", changed([](QJsonObject& o) { o.insert("tag", QJsonValue::Null); })},
        {"a category that is a text", changed([](QJsonObject& o) { o.insert("category", "5"); })},
        {"a category with a fraction", changed([](QJsonObject& o) { o.insert("category", 1.5); })},
        {"a category beyond 32 bits", changed([](QJsonObject& o) { o.insert("category", 4294967296.0); })},
        {"a category below 32 bits", changed([](QJsonObject& o) { o.insert("category", -2147483649.0); })},
        {"an empty source", changed([](QJsonObject& o) { o.insert("source", ""); })},
        {"longer than the decoder reads", tooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ItemDrag::Decode(c.bytes).has_value());
    }

    // Just within the limit still decodes.
    const QByteArray shorter =
        ItemDrag::Encode(Item{"hditem", "", QString(ItemDrag::kMaxBytes - 200, 'x'), "", "", "", 0});
    ASSERT_LE(shorter.size(), ItemDrag::kMaxBytes);
    EXPECT_TRUE(ItemDrag::Decode(shorter).has_value());
}

TEST(ItemDrag, DropDataWithoutTheProgramsTypeGivesNothing)
{
    EXPECT_FALSE(ItemDrag::FromMimeData(nullptr).has_value());
    QMimeData text;
    text.setText(QString::fromLatin1(ItemDrag::Encode(logEntry())));
    EXPECT_FALSE(ItemDrag::FromMimeData(&text).has_value()) << "the same bytes as plain text";
    QMimeData damaged;
    damaged.setData(ItemDrag::kMimeType, "{\"source\":\"lvwlog\"}");
    EXPECT_FALSE(ItemDrag::FromMimeData(&damaged).has_value());
}
