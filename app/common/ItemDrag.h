#pragma once
// What a drag inside the program carries: one MIME type, application/x-sonavel-item, whose bytes
// name the drag's source control (its name in lower case: "treeitems", "lvwitems", "lvwlog",
// "lblpadentry", "hditem" ...) and what that control offers: the key of its selected entry, its
// tag text (a cart reference or number), for the log list the entry's ITEMTYPENO, INFO and HDREF
// texts, and for a collection the source's CurrentCategory. Targets decide from these fields as
// they would from the source control itself.
//
// The bytes also hold a token drawn at random once per run: data from another run of the program
// (a drag from another copy, old bytes kept somewhere) is refused, as are bytes that do not decode.
// One encoder and one decoder; every drag source and drop target goes through them.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class QMimeData;

namespace ItemDrag {

// The MIME type of the program's own drags.
inline constexpr char kMimeType[] = "application/x-sonavel-item";

// The longest data the decoder reads; anything longer is refused unread.
inline constexpr qsizetype kMaxBytes = 64 * 1024;

// One dragged entry. Texts are as the source holds them; empty when the source has none.
struct Item {
    // The source control's name; the encoder writes it in lower case.
    QString Source;
    // The key of the source's selected entry ("s12", "t3" ...); empty when nothing is selected.
    QString Key;
    // The source's tag: a cart reference or number.
    QString Tag;
    // The log list's entry: its sub-items ITEMTYPENO and INFO, and its audio reference.
    QString ItemTypeNo;
    QString Info;
    QString HDRef;
    // A collection's current category; 0 for none.
    int32_t CurrentCategory = 0;

    bool operator==(const Item&) const = default;
};

// This run's token, as the encoded data holds it (32 hexadecimal digits).
QByteArray RunToken();

// The bytes of an item, with this run's token.
QByteArray Encode(const Item& item);

// The item of bytes from Encode in this run. Nothing for another run's token, for bytes that are
// damaged, cut short, longer than kMaxBytes or not of this form, and for an empty source name.
std::optional<Item> Decode(const QByteArray& bytes);

// New mime data holding Encode(item) under kMimeType, for QDrag (which takes it over).
QMimeData* ToMimeData(const Item& item);

// Decode of the kMimeType bytes of a drag's data; nothing when there are none (no data, another
// type) or they are refused.
std::optional<Item> FromMimeData(const QMimeData* data);

} // namespace ItemDrag
