#include "app/database/TableDefinition.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"
#include "platform/vbrt/Err.h"

#include <optional>
#include <utility>

namespace {

using GeneralFunctions::ReportError;

// The report every failure of the create-or-complete steps gets: shown in a box.
int32_t report(const QString& context, int32_t number)
{
    ReportError(context, number, false);
    vbrt::Err().Clear();
    return number;
}

bool knownType(int type)
{
    switch (type) {
    case jet::dbBoolean:
    case jet::dbByte:
    case jet::dbInteger:
    case jet::dbLong:
    case jet::dbCurrency:
    case jet::dbSingle:
    case jet::dbDouble:
    case jet::dbDate:
    case jet::dbBinary:
    case jet::dbText:
    case jet::dbLongBinary:
    case jet::dbMemo:
    case jet::dbGUID:
        return true;
    default:
        return false;
    }
}

// Makes the field of a slot: its name, type and size (0: the engine's default), its attribute
// bits, and zero-length values allowed when it is a text or memo field. Nothing else is set.
jet::Field makeField(const TableDefinition& definition, int slot)
{
    const QString& name = definition.FieldNames[slot];
    const int type = definition.FieldTypes[slot];
    if (name.trimmed().isEmpty() || !knownType(type) || definition.FieldSizes[slot] < 0)
        jet::RaiseJet(jet::errInvalidArgument);
    jet::Field field = jet::MakeField(name, type, definition.FieldSizes[slot], definition.FieldAttributes[slot]);
    if (field.Type == jet::dbText || field.Type == jet::dbMemo)
        field.AllowZeroLength = true;
    return field;
}

// The table's definition as stored, as the field and index checks read it: fetched once and kept
// until the routine changes the table, so that a table's checks read its definition once rather
// than once per field and index. A lookup gives what GetField and GetIndex give, which look the
// name up in the same stored definition: 0 when it is there, its error number otherwise.
class StoredDefinition {
public:
    StoredDefinition(jet::Database& database, const QString& table) : m_database(database), m_table(table) {}

    // A definition fetched by the caller, still as stored.
    void Keep(jet::TableDef definition) { m_definition = std::move(definition); }
    // The table was changed (or a change was tried): the next lookup fetches it again.
    void Changed() { m_definition.reset(); }

    int32_t FieldLookup(const QString& name)
    {
        int32_t error = 0;
        if (!fetch(error))
            return error;
        const jet::Field* field = m_definition->findField(name);
        return field && !field->Name.isEmpty() ? 0 : jet::errItemNotFound;
    }

    int32_t IndexLookup(const QString& name)
    {
        int32_t error = 0;
        if (!fetch(error))
            return error;
        const jet::Index* index = m_definition->findIndex(name);
        return index && !index->Name.isEmpty() ? 0 : jet::errItemNotFound;
    }

private:
    bool fetch(int32_t& error)
    {
        if (m_definition)
            return true;
        try {
            m_definition = m_database.GetTableDef(m_table);
        } catch (const vbrt::VbError& e) {
            // Not kept: the next lookup asks again, as a lookup of its own would.
            error = e.number();
            return false;
        }
        return true;
    }

    jet::Database& m_database;
    const QString& m_table;
    std::optional<jet::TableDef> m_definition;
};

} // namespace

void TableDefinition::AddField(const QString& name, int16_t type, int32_t size, int32_t attributes)
{
    if (NumberOfFields >= kMaxFields)
        vbrt::Raise(vbrt::errSubscriptOutOfRange);
    FieldNames[NumberOfFields] = name;
    FieldTypes[NumberOfFields] = type;
    FieldSizes[NumberOfFields] = size;
    FieldAttributes[NumberOfFields] = attributes;
    ++NumberOfFields;
}

void TableDefinition::AddFieldRun(const QString& word, int from, int to, int16_t type, int32_t size, int32_t attributes)
{
    for (int n = from; n <= to; ++n)
        AddField(word + QString::number(n), type, size, attributes);
}

void TableDefinition::AddIndex(const QString& name, std::initializer_list<QString> fields)
{
    if (NumberOfIndexes >= kMaxIndexes)
        vbrt::Raise(vbrt::errSubscriptOutOfRange);
    IndexNames[NumberOfIndexes] = name;
    IndexFieldCounts[NumberOfIndexes] = 0;
    ++NumberOfIndexes;
    for (const QString& field : fields)
        AddIndexField(field);
}

void TableDefinition::AddIndexField(const QString& field)
{
    if (NumberOfIndexes == 0)
        vbrt::Raise(vbrt::errSubscriptOutOfRange);
    const int index = NumberOfIndexes - 1;
    if (IndexFieldCounts[index] >= kMaxIndexFields)
        vbrt::Raise(vbrt::errSubscriptOutOfRange);
    IndexFields[index][IndexFieldCounts[index]] = field;
    ++IndexFieldCounts[index];
}

int32_t ValidateTableFromDefinition(jet::Database& database, const TableDefinition& definition,
                                    const TableValidationOptions& options)
{
    const QString& table = definition.TableName;
    // A name that is not in the collection; the settings table's routine also takes error 7.
    auto missing = [&](int32_t number) {
        return number == jet::errItemNotFound || (options.SettingsTableRules && number == vbrt::errOutOfMemory);
    };

    // 1. The table's lookup.
    StoredDefinition stored(database, table);
    bool exists = false;
    try {
        jet::TableDef found = database.GetTableDef(table);
        exists = !found.Name.isEmpty();
        if (exists && !options.FetchedTableStep)
            stored.Keep(std::move(found));
    } catch (const vbrt::VbError&) {
    }

    // 2. A missing table is created with its first field.
    if (!exists) {
        vbrt::Err().Clear();
        jet::TableDef created;
        try {
            if (table.trimmed().isEmpty())
                jet::RaiseJet(jet::errInvalidArgument);
            created.Name = table;
        } catch (const vbrt::VbError& e) {
            return report(QStringLiteral("creating the ") + table + QStringLiteral(" Table"), e.number());
        }
        try {
            if (definition.NumberOfFields > 0)
                created.Fields.push_back(makeField(definition, 0));
        } catch (const vbrt::VbError&) {
            // Left pending for the table's own step.
        }
        if (options.NewTableStep)
            options.NewTableStep();
        vbrt::Err().Clear();
        try {
            database.CreateTable(created);
        } catch (const vbrt::VbError& e) {
            // The table could not be stored: nothing below can work on it.
            return report(QStringLiteral("creating the ") + table + QStringLiteral(" Table"), e.number());
        }
    }

    // 3. The table's definition as stored, and the table's own step.
    if (options.FetchedTableStep) {
        try {
            options.FetchedTableStep(database, table);
        } catch (const vbrt::VbError&) {
        }
        vbrt::Err().Clear();
    }

    // 4. Fields, in slot order.
    for (int slot = 0; slot < definition.NumberOfFields; ++slot) {
        const QString& name = definition.FieldNames[slot];
        const int32_t lookupError = stored.FieldLookup(name);
        if (lookupError == 0)
            continue;
        if (!missing(lookupError))
            return report(QStringLiteral("checking the ") + name + QStringLiteral(" field"), lookupError);
        vbrt::Err().Clear();
        stored.Changed();
        try {
            database.AppendField(table, makeField(definition, slot));
        } catch (const vbrt::VbError& e) {
            return report(QStringLiteral("adding the ") + name + QStringLiteral(" field"), e.number());
        }
    }

    // 5. Indexes, in slot order; a failed one is reported and the next one tried.
    for (int slot = 0; slot < definition.NumberOfIndexes; ++slot) {
        const QString& name = definition.IndexNames[slot];
        const int32_t lookupError = stored.IndexLookup(name);
        if (lookupError == 0)
            continue;
        if (!missing(lookupError)) {
            vbrt::Err().Clear();
            continue;
        }
        vbrt::Err().Clear();
        jet::Index index;
        index.Name = name;
        if (slot == 0) {
            // The settings table's index 1 is unique but not its primary key. A primary index
            // is unique whatever its unique flag says: the engine makes every primary key so.
            index.Primary = !options.SettingsTableRules;
            index.Unique = definition.PrimaryIndexUnique;
        }
        for (int k = 0; k < definition.IndexFieldCounts[slot]; ++k)
            index.Fields.push_back(jet::IndexField{definition.IndexFields[slot][k], false});
        stored.Changed();
        try {
            database.AppendIndex(table, index);
        } catch (const vbrt::VbError& e) {
            const QString shown = options.SettingsTableRules ? QStringLiteral("'") + name + QStringLiteral("'") : name;
            report(QStringLiteral("adding the index ") + shown + QStringLiteral(" to the ") + table +
                       QStringLiteral(" table"),
                   e.number());
        }
    }

    vbrt::Err().Clear();
    return 0;
}

TableDefinition DefinitionFromRows(const QString& name, const TableRows& rows)
{
    TableDefinition definition(name);
    for (const std::span<const FieldRow> part : rows.FieldParts) {
        for (const FieldRow& row : part) {
            const QString fieldName = QString::fromLatin1(row.Name);
            if (row.Run > 0)
                definition.AddFieldRun(fieldName, 1, row.Run, row.Type, row.Size, row.Attributes);
            else
                definition.AddField(fieldName, row.Type, row.Size, row.Attributes);
        }
    }
    for (const IndexRow& row : rows.Indexes) {
        definition.AddIndex(QString::fromLatin1(row.Name), {});
        for (const char* field : row.Fields)
            if (field)
                definition.AddIndexField(QString::fromLatin1(field));
    }
    definition.PrimaryIndexUnique = rows.PrimaryIndexUnique;
    return definition;
}

int32_t ValidateTableFromRows(jet::Database& database, const QString& name, const TableRows& rows,
                              const TableValidationOptions& options)
{
    return ValidateTableFromDefinition(database, DefinitionFromRows(name, rows), options);
}

std::function<void()> ReportPendingErrorStep(const QString& context)
{
    return [context]() {
        if (vbrt::Err().Number != 0)
            ReportError(context, vbrt::Err().Number, false);
    };
}
