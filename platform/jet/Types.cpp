/*
 * Matches and quotes names, searches table definitions and converts dates to and from day numbers.
 * Lookups by name rest on SameName; FieldNames::find puts two layers of remembered answers in
 * front of it, a small array and a hash, and drops both when it is handed another field list. A
 * name that is missing gives nullptr or -1, not an error. ToOleDate and FromOleDate share one
 * epoch and one sign rule, so a change to either needs the same change in the other.
 */
#include "platform/jet/Types.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace jet {

namespace {
// Day 0 of the date numbers: 31 December 1899 is 1 and 1 January 1900 is 2.
const QDate kOleEpoch(1899, 12, 30);
}

bool SameName(const QString& a, const QString& b)
{
    // Qt's case-blind comparison folds one UTF-16 unit at a time, so names of other lengths
    // never match; most names compared differ in length, and most that match are spelt alike.
    if (a.size() != b.size())
        return false;
    return a == b || a.compare(b, Qt::CaseInsensitive) == 0;
}

QString QuoteName(const QString& name)
{
    // Inner quotes are doubled before the outer pair goes on, or the outer pair would be doubled
    // too: a"b becomes "a""b".
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString NameKey(const QString& name)
{
    return name.toCaseFolded();
}

int FieldNames::find(const QVector<Field>& fields, const QString& name)
{
    // The list is known by its address and length alone, so the answers hold as long as the names
    // and their order in it stay as they were.
    if (m_fields != fields.constData() || m_count != fields.size()) {
        m_positions.clear();
        for (Recent& r : m_recent)
            r = Recent();
        m_fields = fields.constData();
        m_count = fields.size();
    }
    // Names whose addresses fall on the same place simply overwrite each other there; the hash
    // below still has the answer. The exact comparison matters because other characters may later
    // lie at the same address.
    Recent& recent = m_recent[(reinterpret_cast<quintptr>(name.constData()) >> 4) % std::size(m_recent)];
    if (!recent.name.isNull() && recent.name.size() == name.size() &&
        std::memcmp(recent.name.constData(), name.constData(), sizeof(QChar) * size_t(name.size())) == 0)
        return recent.position;
    // Copies kept are the names' own, even of a string over another's characters.
    const auto remember = [&](int position) { recent = Recent{QString(name.constData(), name.size()), position}; };
    // The hash is keyed by exact spelling, so "Item" and "ITEM" each get an entry, both leading to
    // the same position.
    const auto known = m_positions.constFind(name);
    if (known != m_positions.constEnd()) {
        remember(known.value());
        return known.value();
    }
    int found = -1;
    for (int i = 0; i < fields.size(); ++i)
        if (SameName(fields[i].Name, name)) {
            found = i;
            break;
        }
    if (m_positions.size() >= 4096) // names made up at run time: keep the answers bounded
        m_positions.clear();
    // A miss is kept as well, as -1, so a name that is not in the list is searched for once and
    // not at each call.
    m_positions.insert(QString(name.constData(), name.size()), found);
    remember(found);
    return found;
}

// The pointer leads into Fields itself and is good until that vector is changed or destroyed.
const Field* TableDef::findField(const QString& name) const
{
    for (const Field& f : Fields)
        if (SameName(f.Name, name))
            return &f;
    return nullptr;
}

const Index* TableDef::findIndex(const QString& name) const
{
    for (const Index& i : Indexes)
        if (SameName(i.Name, name))
            return &i;
    return nullptr;
}

int TableDef::fieldPosition(const QString& name) const
{
    for (int i = 0; i < Fields.size(); ++i)
        if (SameName(Fields[i].Name, name))
            return i;
    return -1;
}

Field MakeField(const QString& name, int type, int size, int attributes)
{
    Field f;
    f.Name = name;
    f.Type = type;
    f.Size = size;
    f.Attributes = attributes;
    return f;
}

Index MakeIndex(const QString& name, const QStringList& fields, bool primary, bool unique)
{
    Index index;
    index.Name = name;
    for (const QString& f : fields)
        index.Fields.push_back(IndexField{f, false});
    index.Primary = primary;
    // A primary index is made unique even when the caller passes unique as false.
    index.Unique = unique || primary;
    return index;
}

int EffectiveSize(const Field& field)
{
    switch (field.Type) {
    case dbBoolean:
    case dbByte:
        return 1;
    case dbInteger:
        return 2;
    case dbLong:
        return 4;
    case dbCurrency:
        return 8;
    case dbSingle:
        return 4;
    case dbDouble:
    case dbDate:
        return 8;
    case dbText:
        return field.Size > 0 ? field.Size : kDefaultTextSize;
    case dbBinary:
        return field.Size > 0 ? field.Size : 255;
    case dbGUID:
        return 16;
    default:
        return 0; // memo and long binary have no fixed size
    }
}

double ToOleDate(const QDateTime& value)
{
    // Noon on 31 December 1899 gives 1 + 0.5 = 1.5; 06:00 on 29 December 1899 gives days = -1 and
    // so -1 - 0.25 = -1.25.
    const qint64 days = kOleEpoch.daysTo(value.date());
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the engine stores -(days) - fraction: the day part counts back, the time
    // of day keeps its positive meaning.
    if (days < 0)
        return static_cast<double>(days) - fraction;
    return static_cast<double>(days) + fraction;
}

std::optional<double> DateValueOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime)
        return ToOleDate(value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return ToOleDate(QDateTime(value.toDate(), QTime(0, 0)));
    // Numbers and texts that read as numbers pass as day numbers; a text that spells out a date
    // gives nothing here.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

QDateTime FromOleDate(double days)
{
    // Checking first also keeps the later cast to qint64 within range; NaN and infinity end here
    // with an invalid QDateTime.
    if (!std::isfinite(days) || days > 2958465.99999 || days < -657434.0)
        return QDateTime();
    // trunc goes toward zero, which undoes the sign rule of ToOleDate: -1.25 splits into day -1
    // and 0.25, that is 06:00 on 29 December 1899.
    double whole = std::trunc(days);
    double fraction = std::fabs(days - whole);
    qint64 ms = std::llround(fraction * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        whole += days < 0 ? -1 : 1;
    }
    return QDateTime(kOleEpoch.addDays(static_cast<qint64>(whole)),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

} // namespace jet
