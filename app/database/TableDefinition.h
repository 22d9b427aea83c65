#pragma once
// The definition of one table of the scheduler database, and the routine that creates or
// completes a table from it. The structure of a scheduler database is kept by code: each table
// routine fills one definition and hands it to ValidateTableFromDefinition, which makes whatever
// table, field or index is missing and never changes what exists.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace jet {
class Database;
}

// One table's definition. Slots are counted from 1 as callers name them; slot n is element n - 1.
struct TableDefinition {
    static constexpr int kMaxFields = 100;
    static constexpr int kMaxIndexes = 10;
    static constexpr int kMaxIndexFields = 10;

    QString TableName;
    std::array<QString, kMaxFields> FieldNames;
    std::array<int16_t, kMaxFields> FieldTypes{};      // the engine's type codes (jet::DataType)
    std::array<int32_t, kMaxFields> FieldSizes{};      // 0: the engine's default size
    std::array<int32_t, kMaxFields> FieldAttributes{}; // 0, or jet::dbAutoIncrField
    int16_t NumberOfFields = 0;
    std::array<QString, kMaxIndexes> IndexNames;
    std::array<int16_t, kMaxIndexes> IndexFieldCounts{};
    std::array<std::array<QString, kMaxIndexFields>, kMaxIndexes> IndexFields;
    int16_t NumberOfIndexes = 0;
    bool PrimaryIndexUnique = true; // the unique flag of index 1, set after its primary flag

    explicit TableDefinition(const QString& tableName = QString()) : TableName(tableName) {}

    // Appends a field in the next slot. Beyond the limits: error 9 (subscript out of range).
    void AddField(const QString& name, int16_t type, int32_t size = 0, int32_t attributes = 0);
    // Appends word + from ... word + to (decimal, no leading zeros), each with the same type.
    void AddFieldRun(const QString& word, int from, int to, int16_t type, int32_t size = 0, int32_t attributes = 0);
    // Appends an index in the next slot with its fields in key order.
    void AddIndex(const QString& name, std::initializer_list<QString> fields);
    // Appends a field to the index appended last.
    void AddIndexField(const QString& field);
};

// A table's structure as data at file scope, walked by DefinitionFromRows. A field row with a
// Run of n stands for the numbered fields Name1 to Name<n>, each with the row's type, size and
// attributes.
struct FieldRow {
    const char* Name = nullptr;
    int16_t Type = 0;       // the engine's type code (jet::DataType)
    int32_t Size = 0;       // 0: the engine's default size
    int32_t Attributes = 0; // 0, or jet::dbAutoIncrField
    int Run = 0;
};

// The row of the run Name1 to Name<count>.
constexpr FieldRow FieldRun(const char* name, int count, int16_t type, int32_t size = 0)
{
    return FieldRow{name, type, size, 0, count};
}

// An index: its name and its fields in key order (the unused places null).
struct IndexRow {
    static constexpr int kMaxFields = 3;

    const char* Name = nullptr;
    std::array<const char*, kMaxFields> Fields{};
};

// A table's rows. Its fields are the parts' rows, part after part, so that tables sharing a run of
// fields share its part; the unused parts are empty.
struct TableRows {
    static constexpr int kMaxParts = 5;

    std::array<std::span<const FieldRow>, kMaxParts> FieldParts;
    std::span<const IndexRow> Indexes;
    bool PrimaryIndexUnique = true;
};

// The definition of the table `name` holding these rows, fields and indexes in their order.
TableDefinition DefinitionFromRows(const QString& name, const TableRows& rows);

// Steps a table routine adds to the create-or-complete steps, and the variations of the
// settings table's routine.
struct TableValidationOptions {
    // Runs in a new table right after field 1 has been added to the new table's definition and
    // before the table is appended to the database; the pending error (vbrt::Err()) is whatever
    // making that field raised.
    std::function<void()> NewTableStep;
    // Runs after the table has been looked up (or created) and fetched, before its fields are
    // checked; errors it raises are its own business and are cleared after it.
    std::function<void(jet::Database&, const QString& tableName)> FetchedTableStep;
    // The settings table's routine: a lookup failing with error 7 also means "missing", index 1
    // is made unique without being primary, and the index report quotes the index's name.
    bool SettingsTableRules = false;
};

// Creates or completes one table: a missing table is created with its first field, missing
// fields are appended in slot order, missing indexes are made (index 1 primary, its unique flag
// from PrimaryIndexUnique; the others plain, every field ascending). Text and memo fields allow
// zero-length values. Failures are reported through GeneralFunctions::ReportError with a box:
// creating the table, checking or adding a field end the routine with the error number; a
// failed index is reported and the next one tried. Returns 0 or that error number; never raises.
int32_t ValidateTableFromDefinition(jet::Database& database, const TableDefinition& definition,
                                    const TableValidationOptions& options = {});

// ValidateTableFromDefinition on the definition of the table `name` holding these rows.
int32_t ValidateTableFromRows(jet::Database& database, const QString& name, const TableRows& rows,
                              const TableValidationOptions& options = {});

// The step of the rule-set tables: when making the first field of the new table raised an
// error, it is reported with this context (shown) and the creation goes on.
std::function<void()> ReportPendingErrorStep(const QString& context);
