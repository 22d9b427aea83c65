/*
 * Counts songs or links per category, split by the values of one column: type, gender, media or a
 * characteristic. A caller picks a code from OfferedTypes and passes it to Compute, which turns it
 * into a column name, builds the category and value headings, and then sorts the grouped database
 * counts into slots. The headings must exist before the counting loop, because a category's Shown
 * flag decides whether its rows are tallied. Slot 0 of the value counts gathers items without a
 * usable value, so real categories and values start at 1. CountText formats a count with its
 * percentage.
 */
#include "app/library/CategoryStatistics.h"

#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Err.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace CategoryStatistics {

namespace {

// The standard 16-colour palette (0x00BBGGRR), indexes 0 to 14.
constexpr std::array<int32_t, 15> kPalette = {
    0,        0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF,
};

// Walks the palette backwards from the value: 1 gives index 13, 6 gives index 8, and 14 wraps to
// index 14. A negative value could index past the end; the caller here passes 1 to 6.
int32_t paletteColour(int v)
{
    return kPalette[static_cast<size_t>(14 - (v % 14))];
}

// The value of a stored number when it is a whole number; nothing for a fraction, a text, a blob
// or Null.
std::optional<int64_t> wholeNumber(const QVariant& stored)
{
    switch (stored.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Bool:
        return stored.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = stored.toDouble();
        // The bound lies below 2^53, so a double within it holds its whole number exactly and the
        // cast cannot overflow.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
            return std::nullopt;
        return static_cast<int64_t>(d);
    }
    default:
        return std::nullopt;
    }
}

bool notBlank(const QString& text)
{
    return !text.trimmed().isEmpty();
}

// Only the type lookup differs between songs and links. An unhandled code gives an empty entry,
// which leaves its heading hidden.
LookupInfo valueLookup(const clsSVDatabase& database, bool songs, int32_t code, int16_t v)
{
    switch (code) {
    case scType:
        return songs ? database.SongType(v) : database.LinkType(v);
    case scGender:
        return database.GenderInfo(v);
    case scMedia:
        return database.MediaInfo(v);
    default:
        return {};
    }
}

// The base code itself is not a characteristic; numbering starts one above it.
bool isCharacteristicCode(int32_t code)
{
    return code > scCharacteristic && code <= scCharacteristic + kCharacteristics;
}

} // namespace

// Returns 0 when no category is shown, which is unambiguous because slot 0 is never a category.
int Statistics::FirstShownCategory() const
{
    for (int c = 1; c <= kCategories; ++c)
        if (Categories[static_cast<size_t>(c)].Shown)
            return c;
    return 0;
}

std::vector<StatisticsType> OfferedTypes(const clsSVDatabase& database)
{
    std::vector<StatisticsType> types;
    types.push_back({QStringLiteral("Type"), scType});
    // One described gender is enough to offer the choice, so the search stops at the first.
    for (int16_t g = 1; g <= kValues; ++g) {
        if (notBlank(database.GenderInfo(g).Description)) {
            types.push_back({QStringLiteral("Gender"), scGender});
            break;
        }
    }
    if (database.DBOnlyAllowHardDiskItems == 0) {
        for (int16_t m = 1; m <= kValues; ++m) {
            if (notBlank(database.MediaInfo(m).Description)) {
                types.push_back({QStringLiteral("Media Types"), scMedia});
                break;
            }
        }
    }
    const CharacteristicNameTable& names = CharacteristicNames();
    // Entry 0 of a characteristic's row is its own name; the names of its values follow from entry
    // 1.
    for (int n = 1; n <= kCharacteristics; ++n) {
        const QString& description = names[static_cast<size_t>(n)][0];
        if (!description.isEmpty())
            types.push_back({description, scCharacteristic + n});
    }
    return types;
}

// An empty result marks an unknown code, which Compute relies on to refuse it before any SQL is
// built.
QString FieldOfCode(int32_t code)
{
    switch (code) {
    case scType:
        return QStringLiteral("Type");
    case scGender:
        return QStringLiteral("Gender");
    case scMedia:
        return QStringLiteral("Media");
    default:
        if (isCharacteristicCode(code))
            return QStringLiteral("Characteristic") + QString::number(code - scCharacteristic);
        return QString();
    }
}

std::array<Heading, kCategories + 1> CategoryHeadings(const clsSVDatabase& database, bool songs)
{
    std::array<Heading, kCategories + 1> headings{};
    for (int16_t c = 1; c <= kCategories; ++c) {
        const LookupInfo info = songs ? database.SongCategory(c) : database.LinkCategory(c);
        Heading& h = headings[static_cast<size_t>(c)];
        h.Caption = info.Description;
        h.Colour = info.BackColour;
        h.Coloured = true;
        h.Shown = !info.Description.isEmpty();
    }
    return headings;
}

std::array<Heading, kValues + 1> ValueHeadings(const clsSVDatabase& database, bool songs, int32_t code)
{
    std::array<Heading, kValues + 1> headings{};
    const bool characteristic = isCharacteristicCode(code);
    for (int16_t v = 1; v <= kValues; ++v) {
        Heading& h = headings[static_cast<size_t>(v)];
        if (characteristic) {
            // Only six value names are read per characteristic; higher slots keep their default
            // heading.
            if (v > 6)
                continue;
            h.Caption =
                CharacteristicNames()[static_cast<size_t>(code - scCharacteristic)][static_cast<size_t>(v)].trimmed();
            h.Colour = paletteColour(v);
        } else {
            const LookupInfo info = valueLookup(database, songs, code, v);
            h.Caption = info.Description;
            h.Colour = info.BackColour;
        }
        h.Coloured = true;
        h.Shown = notBlank(h.Caption);
    }
    return headings;
}

// Maps a stored value to its count slot, with 0 for anything fractional, non-numeric or out of
// range.
int ValueSlot(int32_t code, const QVariant& stored)
{
    const std::optional<int64_t> x = wholeNumber(stored);
    if (!x)
        return 0;
    if (isCharacteristicCode(code)) {
        if (*x < 10)
            return 0;
        // A characteristic packs two digits and the leading part picks the slot: 47 and 42 both
        // land in slot 4.
        const int64_t first = *x / 10;
        return first <= kValues ? static_cast<int>(first) : 0;
    }
    return *x > 0 && *x <= kValues ? static_cast<int>(*x) : 0;
}

Statistics Compute(const clsSVDatabase& database, bool songs, int32_t code)
{
    const QString field = FieldOfCode(code);
    if (field.isEmpty() || !database.SVDatabase || !database.SVDatabase->IsOpen())
        vbrt::Raise(5);

    Statistics s;
    s.IsSongs = songs;
    s.Code = code;
    s.Categories = CategoryHeadings(database, songs);
    s.Values = ValueHeadings(database, songs, code);

    // The table and field names come from the fixed lists above, never from outside text.
    const QString table = songs ? QStringLiteral("Songs") : QStringLiteral("Links");
    jet::Statement rows = database.SVDatabase->Prepare(
        QStringLiteral("SELECT [Category], [%1], COUNT(*) FROM [%2] GROUP BY [Category], [%1]").arg(field, table));
    int64_t total = 0;
    while (rows.Step()) {
        const int64_t count = rows.ColumnInt64(2);
        // Added before the category check, so TotalItems also includes items whose category is
        // invalid or hidden and can exceed the sum of the column totals.
        total += count;
        const std::optional<int64_t> category = wholeNumber(rows.Column(0));
        if (!category || *category < 1 || *category > kCategories ||
            !s.Categories[static_cast<size_t>(*category)].Shown)
            continue;
        const auto c = static_cast<size_t>(*category);
        const auto v = static_cast<size_t>(ValueSlot(code, rows.Column(1)));
        // Several grouped rows can share a slot, so counts are added rather than assigned. Slot 0
        // also feeds the category's total.
        s.CategoryCounts[c].Total += static_cast<int32_t>(count);
        s.CategoryCounts[c].Counts[v] += static_cast<int32_t>(count);
        s.ColumnTotals[v] += static_cast<int32_t>(count);
    }
    s.TotalItems = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
    return s;
}

QString CountText(int64_t count, int64_t divisor, const QLocale& locale)
{
    if (divisor <= 0)
        divisor = 1;
    // The clamp also keeps the multiplication by 1000 well inside 64 bits.
    count = std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max());
    // Tenths of a percent, worked out exactly: count x 1000 / divisor, halves to the even tenth.
    const int64_t scaled = count * 1000;
    int64_t tenths = scaled / divisor;
    const int64_t rest = scaled % divisor;
    // Comparing with divisor - rest finds the half without doubling rest, which could overflow.
    // For 1 of 16, 1000 / 16 is 62 rest 8, an exact half on an even tenth, so it stays 6.2; 3 of
    // 16 gives 187 rest 8 and rounds up to 18.8.
    if (rest > divisor - rest || (rest == divisor - rest && tenths % 2 != 0))
        ++tenths;
    QString percent = QString::number(tenths / 10);
    // A whole percentage drops its decimal, so 1 of 2 shows 50% and not 50.0%.
    if (tenths % 10 != 0)
        percent += locale.decimalPoint() + QString::number(tenths % 10);
    return QString::number(count) + QStringLiteral("\r\n(") + percent + QStringLiteral("%)");
}

} // namespace CategoryStatistics
