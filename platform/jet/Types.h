#pragma once
// Table definitions as the engine keeps them: fields with their engine type codes, sizes and
// attributes, indexes with their flags. Values travel as QVariant: an invalid QVariant is Null.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

namespace jet {

// The engine's field type codes.
enum DataType : int {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbBinary = 9,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
    dbGUID = 15,
};

// Field attribute bits.
enum FieldAttribute : int {
    dbFixedField = 1,
    dbVariableField = 2,
    dbAutoIncrField = 16,
};

// The size a text field gets when it is created with size 0.
constexpr int kDefaultTextSize = 255;

struct Field {
    QString Name;
    int Type = dbText;
    int Size = 0;       // characters for text; 0 = the type's default
    int Attributes = 0; // FieldAttribute bits
    bool Required = false;
    bool AllowZeroLength = false;
    int OrdinalPosition = 0; // filled by the catalogue

    bool isAutoIncrement() const { return (Attributes & dbAutoIncrField) != 0; }
    bool isText() const { return Type == dbText || Type == dbMemo || Type == dbGUID; }
};

struct IndexField {
    QString Name;
    bool Descending = false;
};

struct Index {
    QString Name;
    QVector<IndexField> Fields;
    bool Primary = false; // a primary index is always unique and its fields must hold values
    bool Unique = false;
    bool IgnoreNulls = false;
    bool Required = false;
};

struct TableDef {
    QString Name;
    QVector<Field> Fields;
    QVector<Index> Indexes;

    // The field or index of that name (case-blind), or nullptr.
    const Field* findField(const QString& name) const;
    const Index* findIndex(const QString& name) const;
    int fieldPosition(const QString& name) const; // -1 when missing
};

// A field definition in one call: Field f = MakeField("Item", dbText, 250).
Field MakeField(const QString& name, int type, int size = 0, int attributes = 0);
Index MakeIndex(const QString& name, const QStringList& fields, bool primary = false, bool unique = false);

// The size the engine reports for a field (text: characters; others: bytes of the type).
int EffectiveSize(const Field& field);

// OLE dates: days since 30 December 1899, the fraction being the time of day (negative days
// count back with a positive time fraction, as the engine stores them).
double ToOleDate(const QDateTime& value);
QDateTime FromOleDate(double days);
// A value read from a date field (or a number standing for a date) as a date value; nothing for
// Null or a value that is neither.
std::optional<double> DateValueOf(const QVariant& value);

// The engine's name matching: names compare without regard to case.
bool SameName(const QString& a, const QString& b);
QString NameKey(const QString& name);
// A table or field name as the engine's SQL takes it: in double quotes, a quote in it doubled.
QString QuoteName(const QString& name);

// The positions of fields by name (case-blind, as SameName), each name found once and then
// kept for the field list it was found in: a list at another place or of another size starts
// the answers afresh. -1 when there is no such field.
class FieldNames {
public:
    int find(const QVector<Field>& fields, const QString& name);

private:
    // Callers mostly name fields with the same few strings (literals, names made once): the
    // last answers are kept in a few places chosen by where the string lies in memory, each with
    // its own copy of the name, which must match exactly.
    struct Recent {
        QString name;
        int position = -1;
    };
    Recent m_recent[16];
    const Field* m_fields = nullptr;
    qsizetype m_count = -1;
    QHash<QString, int> m_positions;
};

} // namespace jet
