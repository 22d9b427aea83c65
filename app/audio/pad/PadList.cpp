/*
 * Keeps a pad's cart numbers and descriptions in two parallel vectors and translates between
 * 1-based entry numbers and 0-based indexes. Each change checks its arguments first and then
 * alters both vectors the same way, so an index means the same entry in both. Descriptions are
 * fixed when a cart is added, while lengths are read from the cart store again at each request.
 */
#include "app/audio/pad/PadList.h"

#include <algorithm>
#include <cstddef>

using Belvora_Cart_Routines::CartRecord;

namespace cartpad {

QString PauseDescription()
{
    return QStringLiteral("<< PAUSE >>");
}

QString AppendDescription(const CartRecord& cart)
{
    // With an empty first line the result differs from InsertDescription: lines "", "A" and "B"
    // give " A, B" here and ", A, B" there.
    QString text = cart.Description[0].trimmed();
    for (size_t line = 1; line < 3; ++line) {
        const QString part = cart.Description[line].trimmed();
        if (part.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += QLatin1Char(' ') + part;
    }
    return text;
}

QString InsertDescription(const CartRecord& cart)
{
    QString text = cart.Description[0].trimmed();
    for (size_t line = 1; line < 3; ++line) {
        const QString part = cart.Description[line].trimmed();
        if (!part.isEmpty())
            text += QStringLiteral(", ") + part;
    }
    return text;
}

int32_t PadList::Cart(int32_t entry) const
{
    return entry >= 1 && entry <= Count() ? m_carts[size_t(entry - 1)] : 0;
}

QString PadList::Description(int32_t entry) const
{
    return entry >= 1 && entry <= Count() ? m_descriptions[size_t(entry - 1)] : QString();
}

bool PadList::Append(int32_t cart)
{
    if (cart == 0 || Full())
        return false;
    QString description;
    if (cart == kPauseEntry) {
        description = PauseDescription();
    } else if (cart > 0) {
        CartRecord record;
        // A result of 0 is a successful read. The negated comparison also turns away a length that
        // is not a number.
        if (Belvora_Cart_Routines::ReadCartRecord(record, cart) != 0 || !(record.TotalLength > 0))
            return false;
        description = AppendDescription(record);
    }
    m_carts.push_back(cart);
    m_descriptions.push_back(description);
    return true;
}

bool PadList::Insert(int32_t at, int32_t cart)
{
    if (cart <= 0 || at < 1 || at > Count() + 1 || Full())
        return false;
    CartRecord record;
    QString description;
    if (Belvora_Cart_Routines::ReadCartRecord(record, cart) == 0)
        description = InsertDescription(record);
    // With `at` as Count() + 1 the iterator is end(), so the insert appends.
    m_carts.insert(m_carts.begin() + (at - 1), cart);
    m_descriptions.insert(m_descriptions.begin() + (at - 1), description);
    return true;
}

bool PadList::Remove(int32_t entry)
{
    if (entry < 1 || entry > Count())
        return false;
    m_carts.erase(m_carts.begin() + (entry - 1));
    m_descriptions.erase(m_descriptions.begin() + (entry - 1));
    return true;
}

bool PadList::Move(int32_t from, int32_t to)
{
    if (from < 1 || from > Count() || to < 1 || to > Count())
        return false;
    // Rotating by one place keeps the order of the other entries: in A B C D E, moving 2 to 4
    // gives A C D B E, and moving 4 to 2 gives A D B C E.
    const auto f = static_cast<std::ptrdiff_t>(from - 1);
    const auto t = static_cast<std::ptrdiff_t>(to - 1);
    if (f < t) {
        std::rotate(m_carts.begin() + f, m_carts.begin() + f + 1, m_carts.begin() + t + 1);
        std::rotate(m_descriptions.begin() + f, m_descriptions.begin() + f + 1, m_descriptions.begin() + t + 1);
    } else if (t < f) {
        std::rotate(m_carts.begin() + t, m_carts.begin() + f, m_carts.begin() + f + 1);
        std::rotate(m_descriptions.begin() + t, m_descriptions.begin() + f, m_descriptions.begin() + f + 1);
    }
    return true;
}

void PadList::Clear()
{
    m_carts.clear();
    m_descriptions.clear();
    padVisibleBase = 0;
}

float PadList::Length(int32_t a, int32_t b, bool hookOnly, int32_t players) const
{
    const int32_t first = std::max<int32_t>(a, 1);
    const int32_t last = b == 0 ? Count() : std::min<int32_t>(b, Count());
    const int32_t noCarts = Belvora_Cart_Routines::WendralSettings().NoCarts;
    float total = 0;
    for (int32_t entry = first; entry <= last; ++entry) {
        const int32_t cart = m_carts[size_t(entry - 1)];
        if (cart <= 0 || cart > noCarts)
            continue;
        CartRecord record;
        Belvora_Cart_Routines::ReadCartRecord(record, cart);
        if (!(record.TotalLength > 0))
            continue;
        // A cart with TotalLength 200, Extro 190 and a hook from 30 to 45 adds 15 in hook-only
        // mode, otherwise 200 with one player or 190 with more.
        if (hookOnly && record.HookEnd > 0)
            total += record.HookEnd - record.HookStart;
        else
            total += players <= 1 ? record.TotalLength : record.Extro;
    }
    return total;
}

void PadList::ShowNewLastEntry()
{
    // With 10 rows, base 0 and 10 entries the base becomes 1, so entry 10 stands in row 9 and row
    // 10 stays blank. While the row count is 0 nothing scrolls.
    if (padNumberVisibleEntries > 0 && Count() - padVisibleBase >= padNumberVisibleEntries)
        padVisibleBase = static_cast<int16_t>(std::max(0, Count() - padNumberVisibleEntries + 1));
}

} // namespace cartpad
