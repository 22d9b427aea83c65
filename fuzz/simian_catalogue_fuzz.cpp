// A row of Simian's audio catalogue made into a hard-disk item, on any values.
// The input: the first byte chooses which columns the table has (bit n: column n of the first
// eight; the others are always there), then the row's values separated by 0x1F, in the order of
// clsSimian1::Column. A value whose first character is 0x01 is Null, 0x02 the rest as a whole
// number, 0x03 the rest as a day number (a date value); any other value is its text (UTF-8).
#include "app/playout/clsSimian1.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/vbrt/Err.h"

#include <QDate>
#include <QList>

#include <exception>

namespace {

QVariant valueOf(const QByteArray& part)
{
    if (part.isEmpty())
        return QString();
    const char kind = part.at(0);
    const QByteArray rest = part.mid(1);
    switch (kind) {
    case '\x01':
        return QVariant();
    case '\x02':
        return rest.toLongLong();
    case '\x03':
        return QDate(1899, 12, 30).addDays(rest.toLongLong() % 3000000);
    default:
        return QString::fromUtf8(part);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<bool> present(clsSimian1::kColumnCount, true);
    for (int c = 0; c < 8; ++c)
        present[size_t(c)] = (data[0] >> c) & 1;
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)).split('\x1f');
    std::vector<QVariant> values(clsSimian1::kColumnCount);
    for (int c = 0; c < clsSimian1::kColumnCount && c < parts.size(); ++c)
        values[size_t(c)] = present[size_t(c)] ? valueOf(parts[c]) : QVariant();
    for (const enHDItemType type : {hitSong, hitLink, hitAdvert, hitNonSpecific}) {
        try {
            const std::shared_ptr<clsHardDiskItem> item = clsSimian1::ItemOfRow(values, present, type);
            if (!item)
                __builtin_trap(); // a row of every column always gives an item
        } catch (const vbrt::VbError&) {
            __builtin_trap(); // every step's failure stays inside the item's filling
        }
    }
    vbrt::Err().Clear();
    return 0;
}
