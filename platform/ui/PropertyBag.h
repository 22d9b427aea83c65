#pragma once
// The property bag in which controls keep what they persist between sessions of a form.
//
// A control reads each value with the default it would use without one and writes each value
// with the same default: a value equal to its default is not kept (and removes a value kept
// earlier), so a missing value always reads as its default. Names match without regard to case
// and keep the spelling they were first written with.
//
// The bag serialises to bytes for a form's saved state. The bytes are deterministic (the same
// properties always give the same bytes, whatever the order they were written in): the magic
// "SVPB", a format byte (1), the number of entries as a little-endian 32-bit number, then the
// entries in the order of their case-folded names, each
//   name:  32-bit length in bytes + UTF-8
//   type:  one byte (PropertyBag::ValueKind)
//   value: Bool 1 byte; Int 4 bytes; UInt 4 bytes; LongLong 8 bytes; Double 8 bytes (IEEE,
//          little-endian); String, Bytes, Font, Image: 32-bit length + bytes (UTF-8 text, the
//          bytes, QFont::toString() in UTF-8, the picture as PNG); Null nothing.
// Values of other types cannot be kept (error 380). Bytes that are not such a bag are refused
// as a whole; nothing of them is taken.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <map>

namespace ui {

class PropertyBag {
public:
    enum class ValueKind : uint8_t {
        Null = 0,
        Bool = 1,
        Int = 2,
        UInt = 3,
        LongLong = 4,
        Double = 5,
        String = 6,
        Bytes = 7,
        Font = 8,
        Image = 9,
    };

    // The value kept under the name, or `defaultValue` when there is none.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = QVariant()) const;
    // Keeps the value under the name, or removes the name when the value equals `defaultValue`.
    // Float values are kept as Double, short and char numbers as Int, QPixmap and QBitmap as
    // pictures; a value of any other type (or an empty name) raises error 380 and changes nothing.
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = QVariant());

    bool Contains(const QString& name) const;
    // The names kept, in the bag's order (case-folded name order), as first spelled.
    QStringList Names() const;
    int Count() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    void Clear() { m_entries.clear(); }

    QByteArray ToBytes() const;
    // Replaces the bag's contents with the bag in `bytes`. Empty bytes give an empty bag. Bytes
    // that are not a whole, well-formed bag leave the bag empty and return false.
    bool FromBytes(const QByteArray& bytes);

    friend bool operator==(const PropertyBag& a, const PropertyBag& b);

private:
    struct Entry {
        QString name;
        QVariant value;
    };
    std::map<QString, Entry> m_entries; // keyed by the case-folded name
};

// The readers of whole numbers the controls share: a kept value that is not a whole number or a
// Double, or lies outside [lower, upper], reads as the default, so a damaged bag never gives a
// value the control could not hold. A Double in range is made whole by the control's own rule.
using WholeOfDouble = int64_t (*)(double);
int64_t ReadWholeProperty(const PropertyBag& bag, const char* key, int64_t defaultValue, int64_t lower, int64_t upper,
                          WholeOfDouble wholeOf);
// Any whole number; not 0 is true.
bool ReadBoolProperty(const PropertyBag& bag, const char* key, bool defaultValue, WholeOfDouble wholeOf);
// Colours are kept as 32-bit numbers; a signed one reads as the same bits.
uint32_t ReadColourProperty(const PropertyBag& bag, const char* key, uint32_t defaultValue, WholeOfDouble wholeOf);

} // namespace ui
