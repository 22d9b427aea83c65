/*
 * Reads, creates, retitles, counts, compacts, moves and copies databases that are either a file on
 * disk or a catalog on a server. Functions taking a DBConnect text branch on it early: with text
 * they go to dbserver, without it to the local file, whose path LocalPath maps. Much of the work
 * is handed to shared routines through hooks or rules, and those callbacks lead back here, for
 * example to CreateTableFromDefinition and CompactRepairDatabase. Table layouts are collected in a
 * TableDefinition first and then applied by a create function. Engine errors arrive as VbError and
 * mostly become return values, while CopyDatabaseFileSet lets them raise.
 */
#include "databases/ADO_DatabaseFunctions.h"

#include "app/common/DatabaseFileFunctions.h"
#include "databases/vtDb1Diagnostics.h"
#include "platform/dbserver/CatalogStore.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cstdio>

namespace ADO_DatabaseFunctions {
namespace {

// The error number of the exception just caught. A pending number of 0 is replaced by
// errReservedError, because CreateTableFromDefinition returns this value and its callers read 0 as
// success.
int32_t pendingNumber()
{
    return vbrt::Err().Number != 0 ? vbrt::Err().Number : jet::errReservedError;
}

// Maps an ADO type code to the engine's field type. Several codes share one engine type (7, 133
// and 135 are all dates), and a code without a case becomes text; the 202 that adoType hands out
// for text arrives that way.
int jetType(int32_t adoType)
{
    switch (adoType) {
    case 2:
        return jet::dbInteger;
    case 3:
        return jet::dbLong;
    case 4:
        return jet::dbSingle;
    case 5:
        return jet::dbDouble;
    case 6:
        return jet::dbCurrency;
    case 7:
    case 133:
    case 135:
        return jet::dbDate;
    case 11:
        return jet::dbBoolean;
    case 17:
        return jet::dbByte;
    case 72:
        return jet::dbGUID;
    case 128:
    case 204:
        return jet::dbBinary;
    case 201:
    case 203:
        return jet::dbMemo;
    case 205:
        return jet::dbLongBinary;
    default:
        return jet::dbText;
    }
}

// The ADO type code of a Description field's engine type.
int32_t adoType(int type)
{
    // Must stay the inverse of jetType for the types listed here: dbSingle gives 4, which jetType
    // turns back into dbSingle, and dbLong gives 3 and comes back as dbLong. Another engine type
    // becomes 202 and so ends up as text; a new kind of Description field needs a case here first.
    switch (type) {
    case jet::dbSingle:
        return 4;
    case jet::dbLong:
        return 3;
    default:
        return 202;
    }
}

// The Description table's definition; on a server its index is "Main" followed by the table's name.
TableDefinition descriptionDefinition(bool onServer = false)
{
    TableDefinition d;
    d.Name = DatabaseFileFunctions::kDescriptionTable;
    // The -1 marks the fields as nullable under the rule of the create functions, which accept
    // only -1 for fields after the first.
    for (const DatabaseFileFunctions::DescriptionField& field : DatabaseFileFunctions::kDescriptionFields)
        AddFieldDefinition(d, QString::fromLatin1(field.Name), adoType(field.Type), field.Size, -1);
    AddIndexDefinition(
        d, onServer ? DatabaseFileFunctions::kDescriptionIndex + d.Name : DatabaseFileFunctions::kDescriptionIndex,
        {QStringLiteral("Description")});
    // Unique belongs to the table definition but is applied to its first index only, here the one
    // on the title.
    d.Unique = true;
    return d;
}

// The last use as a date value, from the forms the programs write.
std::optional<double> readDate(const QVariant& last)
{
    // The forms are tried from the most to the least specific, and each one only while no earlier
    // one has matched. A text with hours and minutes but no seconds fails the first program form
    // and matches the second; a bare day, month and year is taken last, as the start of that day.
    QDateTime when = last.toDateTime();
    const QString text = last.toString().trimmed();
    if (!when.isValid())
        when = QDateTime::fromString(text, Qt::ISODate);
    // The program stamps the time it opened a database as "dd/MM/yyyy HH:mm:ss".
    for (const QString& form : {QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy HH:mm")})
        if (!when.isValid())
            when = QLocale::c().toDateTime(text, form);
    if (!when.isValid())
        when = QLocale::c().toDate(text, QStringLiteral("dd/MM/yyyy")).startOfDay();
    // No value is kept apart from date zero, so the caller decides what an unreadable date
    // becomes; serverInformation stores 0.
    if (!when.isValid())
        return std::nullopt;
    return vbrt::ToOleDate(when);
}

// Narrows an error number to the 16-bit result of GetDatabaseInformation. A number outside -32768
// to 32767 becomes 0 instead of wrapping: 3021 stays 3021, while 40000 gives 0 and not -25536.
int16_t sixteenBits(int32_t number)
{
    return static_cast<int16_t>(number > 32767 || number < -32768 ? 0 : number);
}

// ---- The server store ----

int16_t serverInformation(const QString& DBName, DatabaseInformation& Info, bool ReportErrors, const QString& DBConnect)
{
    vtDb1::WriteDebugLog(QStringLiteral("Opening database (ADO)"), 5);
    dbserver::CatalogInformation read;
    const int32_t outcome = dbserver::ReadCatalogInformation(DBConnect, DBName, read);
    // This exit comes before Info is reset, so on -1 the caller's record is unchanged and nothing
    // is reported.
    if (outcome == -1)
        return -1;
    // The catalog read supplies no engine version, so the caller's DBVersion is carried over the
    // reset. The other fields fall back to their defaults, also when the read failed.
    const QString callersVersion = Info.DBVersion;
    Info = DatabaseInformation();
    Info.DBVersion = callersVersion;
    if (outcome != 0) {
        if (ReportErrors)
            vtDb1::ReportError(QStringLiteral("opening the description information in the database") +
                                   QStringLiteral("\n\n") + DBName,
                               outcome, false);
        return sixteenBits(outcome);
    }
    // A catalog without the table reads as one of no kind, with an empty title.
    if (!read.Row.HasTable)
        return 0;
    // A table without a row is announced but is not a failure: the name and connection fields
    // below are still filled and the result is 0, with the title empty and the type 0.
    if (!read.Row.HasRow) {
        if (ReportErrors)
            ui::MsgBox(QStringLiteral("There was no Description information in the database.") +
                           QStringLiteral("\n\n") + DBName + QStringLiteral("\n\n") +
                           QStringLiteral("Please contact Veltrane Ltd."),
                       ui::vbCritical);
    } else {
        const dbserver::DescriptionRow& row = read.Row;
        Info.Description = row.Description.value_or(QString());
        Info.DBType = read.DBType;
        // The optional columns are copied only when they hold a value, so a null leaves the
        // default from the reset in place.
        if (row.Version)
            Info.Version = row.Version->toFloat();
        if (row.LastAccessed)
            Info.LastAccessed = readDate(*row.LastAccessed).value_or(0);
        Info.LastAccessedSoftware = row.LastAccessedSoftware.value_or(QString());
        Info.LastBackup = row.LastBackup.value_or(QString());
    }
    // A catalog has no folder or file, so its name stands in all three places.
    Info.FullName = read.Name;
    Info.FileName = read.Name;
    Info.Folder = read.Name;
    Info.DBConnect = DBConnect;
    Info.ISSqlServer = true;
    return 0;
}

// Supplies this library's wording, reporting and table layout to the shared validation of a
// catalog, which calls the hooks as it reaches each step.
int32_t serverValidate(const QString& DBName, int32_t DBType, bool SilentMode, QString& DBTitle,
                       const QString& DBConnect)
{
    dbserver::ValidateHooks hooks;
    hooks.Report = [](const QString& step, int32_t number, bool quiet) { vtDb1::ReportError(step, number, quiet); };
    hooks.Trace = [](const QString& line) { vtDb1::WriteDebugLog(line, 5); };
    hooks.ConnectingStep = QStringLiteral("creating the database");
    hooks.CreatingStep = QStringLiteral("creating the database");
    // This step text ends up in an error report, so the connection text passes through
    // BlankedConnectionText before it is joined in.
    hooks.OpeningStep = QStringLiteral("opening the database ") + DBName + QStringLiteral(", ") +
                        dbserver::BlankedConnectionText(DBConnect);
    hooks.ForeignStep = QStringLiteral("opening the database");
    hooks.TableStep = QStringLiteral("opening the description information");
    // The hook knows only success and failure, so the error number from the shaping is reduced to
    // -1; CreateServerTableFromDefinition has reported the failing step by then.
    hooks.Shape = [](dbserver::Session& session) {
        return CreateServerTableFromDefinition(&session, descriptionDefinition(true), false) != 0 ? -1 : 0;
    };
    hooks.AskTitle = []() {
        return ui::InputBox(QStringLiteral("Please enter a suitable description for this database"), ui::AppTitle(),
                            QString());
    };
    // Trimming comes before cutting, so surrounding blanks do not use up the 200 characters: 5
    // blanks followed by 200 letters keeps all 200 letters.
    hooks.StoredTitle = [](const QString& title) { return title.trimmed().left(200); };
    vtDb1::WriteDebugLog(QStringLiteral("Opening database (ADO)"), 5);
    return dbserver::ValidateCatalog(DBConnect, DBName, DBType, SilentMode, DBTitle, hooks);
}

// Works in three stages: open the catalog, find the Description table, change the title. A failure
// to open is only traced, while a failure in the later two is also reported to the user.
bool serverRetitle(const QString& DBName, const QString& NewTitle, const QString& DBConnect)
{
    vtDb1::WriteDebugLog(QStringLiteral("Opening database (ADO)"), 5);
    std::unique_ptr<dbserver::Session> session;
    try {
        session = dbserver::OpenCatalog(DBConnect, DBName);
    } catch (const vbrt::VbError&) {
        vtDb1::WriteDebugLog(QStringLiteral("Failed - ") + vbrt::Err().Description, 5);
        return false;
    }
    if (!session) {
        vtDb1::WriteDebugLog(QStringLiteral("Failed - there is no database ") + DBName, 5);
        return false;
    }
    // A missing table is raised as an engine error inside the try, so it takes the same reporting
    // path as a lookup that fails by itself. The missing row below is handled in the same way.
    try {
        if (dbserver::FindTable(*session, DatabaseFileFunctions::kDescriptionTable).isEmpty())
            jet::RaiseJet(jet::errInputTableNotFound, DatabaseFileFunctions::kDescriptionTable);
    } catch (const vbrt::VbError&) {
        vtDb1::ReportError(QStringLiteral("opening the database"), pendingNumber(), false);
        return false;
    }
    try {
        if (!dbserver::RetitleDescription(*session, NewTitle))
            jet::RaiseJet(jet::errNoCurrentRecord);
    } catch (const vbrt::VbError&) {
        vtDb1::ReportError(QStringLiteral(" editing the details"), pendingNumber(), false);
        return false;
    }
    return true;
}

// The library's error report and trace, for the shared duties.
DatabaseFileFunctions::Reporter tell()
{
    return {[](const QString& step, int32_t number, bool quiet) { vtDb1::ReportError(step, number, quiet); },
            [](const QString& line) { vtDb1::WriteDebugLog(line, 5); }};
}

} // namespace

QString NormalisePath(const QString& path)
{
    return DatabaseFileFunctions::WithMdbExtension(path);
}

// An empty path and one with an embedded null character are refused before the lookup, since a
// null would end the path early in a C call. Callers test for the empty result or pass it on to a
// size check.
QString LocalPath(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return QString();
    const auto local = paths::TryResolve(path);
    return local ? *local : QString();
}

// Appends one field and returns the new count, or 0 when the field is refused: no name, type code
// 0, or 100 fields already present. The four lists grow together, so index i means the same field
// in each; the create functions rely on this when they loop up to FieldCount.
int16_t AddFieldDefinition(TableDefinition& d, const QString& name, int32_t typeCode, int32_t size, int16_t nullable)
{
    if (name.isEmpty() || typeCode == 0 || d.FieldCount >= 100)
        return 0;
    ++d.FieldCount;
    d.FieldNames << name;
    d.FieldTypes << typeCode;
    d.FieldSizes << size;
    d.FieldNullable << nullable;
    return d.FieldCount;
}

// Returns the new number of indexes, or 0 when there is no name, no field list or already 10
// indexes. Within the list, empty names and names beyond the tenth are dropped without notice:
// {"A", "", "B"} makes an index on A and B.
int16_t AddIndexDefinition(TableDefinition& d, const QString& name, const QStringList& fields)
{
    if (name.isEmpty() || fields.isEmpty() || d.IndexCount >= 10)
        return 0;
    ++d.IndexCount;
    IndexDefinition index;
    index.Name = name;
    for (const QString& f : fields) {
        if (!f.isEmpty() && index.FieldCount < 10) {
            index.FieldNames << f;
            ++index.FieldCount;
        }
    }
    d.Indexes << index;
    return d.IndexCount;
}

// Adds what the table lacks and leaves existing fields and indexes as they are, so it can be run
// again on a finished table. For an existing table each addition is written at once and the first
// failure ends the work, without taking back earlier additions. For a new table everything is
// gathered in the local TableDef and created in one call at the end.
int32_t CreateTableFromDefinition(jet::Database* database, const TableDefinition& d, bool /*isAccess*/)
{
    if (!database || !database->IsOpen())
        return -1;
    if (d.Name.isEmpty() || d.FieldCount == 0)
        return -2;
    const bool exists = database->TableExists(d.Name);
    jet::TableDef table;
    if (exists)
        table = database->GetTableDef(d.Name);
    table.Name = d.Name;
    auto hasField = [&](const QString& name) {
        for (const jet::Field& f : table.Fields)
            if (f.Name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (int i = 0; i < d.FieldCount; ++i) {
        const QString& name = d.FieldNames[i];
        if (hasField(name))
            continue;
        jet::Field field;
        field.Name = name;
        field.Type = jetType(d.FieldTypes[i]);
        // Only text takes its size from the definition; the other types are passed with 0.
        field.Size = field.Type == jet::dbText ? d.FieldSizes[i] : 0;
        // Auto-increment applies to the first field only and overrides its declared type, because
        // the engine counts in long integers.
        if (i == 0 && d.AutoIncrement) {
            field.Type = jet::dbLong;
            field.Attributes |= jet::dbAutoIncrField;
        }
        // The first field is nullable for any value but 0, a later one only for exactly -1 and
        // never when its type is 11. A value of 1 therefore makes the first field nullable but the
        // second one required.
        const bool nullable = i == 0 ? d.FieldNullable[i] != 0 : d.FieldTypes[i] != 11 && d.FieldNullable[i] == -1;
        // An auto-increment field is not marked required, since the engine assigns its number when
        // the row is added.
        field.Required = !nullable && !(i == 0 && d.AutoIncrement);
        field.AllowZeroLength = true;
        if (exists) {
            try {
                database->AppendField(d.Name, field);
            } catch (const vbrt::VbError&) {
                // The number is taken once, before reporting, so that the report and the return
                // value agree.
                const int32_t n = pendingNumber();
                vtDb1::ReportError(QStringLiteral("adding the ") + name + QStringLiteral(" field"), n, false);
                return n;
            }
        }
        // The local copy is extended for an existing table too, so a name that appears twice in
        // the definition is caught by hasField the second time.
        table.Fields << field;
    }
    for (int j = 0; j < d.IndexCount; ++j) {
        const IndexDefinition& def = d.Indexes[j];
        bool found = false;
        for (const jet::Index& idx : table.Indexes)
            found = found || idx.Name.compare(def.Name, Qt::CaseInsensitive) == 0;
        if (found)
            continue;
        jet::Index index;
        index.Name = def.Name;
        for (const QString& f : def.FieldNames) {
            jet::IndexField field;
            field.Name = f;
            index.Fields << field;
        }
        // The flags of the definition reach the first index only, and a primary key is made unique
        // even when Unique is not set. The Description table has Unique without PrimaryKey, which
        // gives a unique index that is not the primary one.
        if (j == 0) {
            index.Primary = d.PrimaryKey;
            index.Unique = d.Unique || d.PrimaryKey;
        }
        if (exists) {
            try {
                database->AppendIndex(d.Name, index);
            } catch (const vbrt::VbError&) {
                const int32_t n = pendingNumber();
                vtDb1::ReportError(QStringLiteral("adding the index ") + def.Name + QStringLiteral(" to the ") +
                                       d.Name + QStringLiteral(" table"),
                                   n, false);
                return n;
            }
        }
        table.Indexes << index;
    }
    if (!exists) {
        try {
            database->CreateTable(table);
        } catch (const vbrt::VbError&) {
            const int32_t n = pendingNumber();
            vtDb1::ReportError(QStringLiteral("adding the table ") + d.Name + QStringLiteral(" to the Database"), n,
                               false);
            return n;
        }
    }
    return 0;
}

// Translates the definition into a TableSpec and leaves it to ShapeTable to compare it with the
// catalog. The checks, the results -1 and -2 and the nullable rule match
// CreateTableFromDefinition, so a change to one belongs in the other as well.
int32_t CreateServerTableFromDefinition(dbserver::Session* session, const TableDefinition& d, bool /*isAccess*/)
{
    if (!session)
        return -1;
    if (d.Name.isEmpty() || d.FieldCount == 0)
        return -2;
    dbserver::TableSpec spec;
    spec.Name = d.Name;
    spec.AutoIncrement = d.AutoIncrement;
    for (int i = 0; i < d.FieldCount; ++i) {
        dbserver::FieldSpec field;
        field.Name = d.FieldNames[i];
        field.AdoType = d.FieldTypes[i];
        field.Size = d.FieldSizes[i];
        field.Nullable = i == 0 ? d.FieldNullable[i] != 0 : d.FieldTypes[i] != 11 && d.FieldNullable[i] == -1;
        spec.Fields << field;
    }
    for (int j = 0; j < d.IndexCount; ++j) {
        dbserver::IndexSpec index;
        index.Name = d.Indexes[j].Name;
        index.Fields = d.Indexes[j].FieldNames;
        if (j == 0) {
            index.Primary = d.PrimaryKey;
            index.Unique = d.Unique || d.PrimaryKey;
        }
        // The title index of the Description table is found under either of its names.
        if (d.Name.compare(DatabaseFileFunctions::kDescriptionTable, Qt::CaseInsensitive) == 0)
            index.OtherNames = {DatabaseFileFunctions::kDescriptionIndex,
                                DatabaseFileFunctions::kDescriptionIndex + DatabaseFileFunctions::kDescriptionTable};
        spec.Indexes << index;
    }
    // The callback runs during the shaping and words each failed step as the file version does, so
    // users see the same message for both kinds of database.
    return dbserver::ShapeTable(*session, spec, [&](dbserver::ShapeStep step, const QString& name, int32_t number) {
        switch (step) {
        case dbserver::ShapeStep::Table:
            vtDb1::ReportError(QStringLiteral("adding the table ") + d.Name + QStringLiteral(" to the Database"),
                               number, false);
            break;
        case dbserver::ShapeStep::Field:
            vtDb1::ReportError(QStringLiteral("adding the ") + name + QStringLiteral(" field"), number, false);
            break;
        case dbserver::ShapeStep::Index:
            vtDb1::ReportError(QStringLiteral("adding the index ") + name + QStringLiteral(" to the ") + d.Name +
                                   QStringLiteral(" table"),
                               number, false);
            break;
        }
    });
}

// For a file, the shared reader does the work under the rules set here. Info is replaced only when
// the outcome says something was read; otherwise the caller's values stay. The rules refer to
// local variables, so they must not outlive this call.
int16_t GetDatabaseInformation(const QString& DBName, DatabaseInformation& Info, bool ReportErrors,
                               const QString& DBConnect)
{
    if (!DBConnect.isEmpty())
        return serverInformation(DBName, Info, ReportErrors, DBConnect);
    const QString path = NormalisePath(DBName);
    const QString local = LocalPath(path);
    DatabaseFileFunctions::ReadRules rules;
    rules.Tell = tell();
    rules.OpeningTrace = QStringLiteral("Opening database (ADO)");
    rules.OpenFailedTrace = QStringLiteral("Failed - ");
    // A file the engine cannot open may be repaired, never a Jet file or one in use.
    rules.MayRepair = [&](int32_t) { return !DatabaseFileFunctions::IsJetFile(local) && !DatabaseInUse(local); };
    // The repair is silent when errors are not to be reported. GetNumberDatabases reads files that
    // way, so merely counting a folder can lead to a silent repair.
    rules.Repair = [&]() { return CompactRepairDatabase(path, !ReportErrors); };
    rules.ShownName = DBName;
    rules.MissingTableReadsAsEmpty = true;
    rules.ReportReadFailures = true;
    rules.StopAtFirstOptionalFailure = true;
    rules.ToType = [](const QVariant& type) { return static_cast<int32_t>(type.toLongLong()); };
    rules.ToVersion = [](const QVariant& version) { return version.toFloat(); };
    rules.ToDate = readDate;
    DatabaseFileFunctions::DatabaseDescription read;
    const DatabaseFileFunctions::ReadOutcome outcome =
        DatabaseFileFunctions::ReadDatabaseInformation(path, local, read, ReportErrors, rules);
    if (outcome.Read) {
        Info = DatabaseInformation();
        Info.FullName = read.FullName;
        Info.FileName = read.FileName;
        Info.Folder = read.Folder;
        Info.Description = read.Description;
        Info.Version = read.Version;
        Info.DBVersion = read.EngineVersion;
        Info.DBType = read.DBType;
        Info.LastAccessed = read.LastAccessed;
        Info.LastAccessedSoftware = read.LastAccessedSoftware;
        Info.LastBackup = read.LastBackup;
        if (outcome.Number == 0) {
            Info.DBConnect = DBConnect;
            Info.ISSqlServer = false;
        }
    }
    return sixteenBits(outcome.Number);
}

// Counts the databases of a type and gives the name of the first. A failing server count gives -1
// with no name, while a folder that cannot be mapped counts as 0.
int32_t GetNumberDatabases(const QString& DBLocation, int32_t DBType, QString& FirstFound, int16_t MaxNumberToFind,
                           const QString& DBConnect)
{
    FirstFound.clear();
    if (!DBConnect.isEmpty()) {
        try {
            return dbserver::CountCatalogs(DBConnect, DBType, FirstFound, MaxNumberToFind);
        } catch (const vbrt::VbError&) {
            vtDb1::WriteDebugLog(QStringLiteral("Failed - ") + vbrt::Err().Description, 5);
            // The failure is fully expressed by the -1, so the pending number is cleared;
            // otherwise a later pendingNumber could pick it up.
            vbrt::Err().Clear();
            FirstFound.clear();
            return -1;
        }
    }
    const QString folder = LocalPath(DBLocation);
    if (folder.isEmpty())
        return 0;
    DatabaseFileFunctions::CountRules rules;
    rules.HiddenFiles = true;
    // A file whose information cannot be read has no type, which is kept apart from a readable
    // database of type 0.
    rules.TypeOf = [&](const QString& file) -> std::optional<int32_t> {
        DatabaseInformation info;
        if (GetDatabaseInformation(QDir(folder).filePath(file), info, false, QString()) != 0)
            return std::nullopt;
        return info.DBType;
    };
    return DatabaseFileFunctions::CountDatabases(folder, DBType, FirstFound, MaxNumberToFind, rules);
}

// Checks the path before anything is created: one that cannot be mapped is reported and returned
// as errInvalidPath, also in SilentMode. The rest is done by the shared validation, through
// callbacks bound to this one local path.
int32_t ValidateDatabase(const QString& DBName, int32_t DBType, bool SilentMode, QString& DBTitle,
                         const QString& DBConnect)
{
    if (!DBConnect.isEmpty())
        return serverValidate(DBName, DBType, SilentMode, DBTitle, DBConnect);
    const QString path = NormalisePath(DBName);
    QString local = LocalPath(path);
    if (local.isEmpty()) {
        vtDb1::ReportError(QStringLiteral("creating the new database"), jet::errInvalidPath, false);
        return jet::errInvalidPath;
    }
    DatabaseFileFunctions::ValidateRules rules;
    rules.Tell = tell();
    rules.LocalPath = [&]() { return local; };
    rules.FileSize = [&]() { return DatabaseFileFunctions::FileSize(local); };
    rules.MakeFolder = [&]() { paths::MakeFolders(QFileInfo(local).absolutePath()); };
    // A failed removal is given as errFileInUse, whatever the actual cause was.
    rules.RemoveEmptyFile = [&]() { return QFile::remove(local) ? 0 : int32_t{jet::errFileInUse}; };
    rules.RefuseJetFile = true;
    rules.OpeningTrace = QStringLiteral("Opening database (ADO)");
    rules.OpeningStep = QStringLiteral("opening the database ") + DBName;
    rules.ShapeTable = [](jet::Database& db) {
        return CreateTableFromDefinition(&db, descriptionDefinition(), true) != 0 ? -1 : 0;
    };
    rules.StoredTitle = [](const QString& title) { return title.trimmed().left(200); };
    return DatabaseFileFunctions::ValidateDatabase(DBType, SilentMode, DBTitle, rules);
}

// Returns true only when the new title has been stored. Empty names and titles are refused for
// both kinds of database, and a missing or empty file is refused before the engine gets to open
// it.
bool ReTitleDatabase(const QString& DBName, const QString& NewTitle, const QString& DBConnect)
{
    if (DBName.isEmpty() || NewTitle.isEmpty())
        return false;
    if (!DBConnect.isEmpty())
        return serverRetitle(DBName, NewTitle, DBConnect);
    const QString local = LocalPath(DBName);
    if (DatabaseFileFunctions::FileSize(local) <= 0)
        return false;
    // A Jet file is only ever read, so it is turned down here with a read-only error.
    if (DatabaseFileFunctions::IsJetFile(local)) {
        vtDb1::ReportError(QStringLiteral("opening the database"), jet::errReadOnly, false);
        return false;
    }
    vtDb1::WriteDebugLog(QStringLiteral("Opening database (ADO)"), 5);
    jet::DatabasePtr db;
    try {
        db = jet::OpenDatabase(local);
    } catch (const vbrt::VbError&) {
        vtDb1::WriteDebugLog(QStringLiteral("Failed - ") + vbrt::Err().Description, 5);
        return false;
    }
    jet::RecordsetPtr rs;
    try {
        rs = db->OpenTable(QStringLiteral("Description"));
    } catch (const vbrt::VbError&) {
        vtDb1::ReportError(QStringLiteral("opening the database"), pendingNumber(), false);
        db->Close();
        return false;
    }
    // Edit must precede SetValue and Update must follow it, as in DAO, where a change without
    // Update is lost. The title is cut to the size of the column: with a size of 50 a title of 80
    // characters keeps its first 50, and without a positive size the limit is 200.
    try {
        int size = 0;
        const int index = rs->FieldIndex(QStringLiteral("Description"));
        size = jet::EffectiveSize(rs->Fields()[index]);
        rs->Edit(); // 3021 when the table has no row
        rs->SetValue(index, NewTitle.left(size > 0 ? size : 200));
        rs->Update();
    } catch (const vbrt::VbError&) {
        vtDb1::ReportError(QStringLiteral(" editing the details"), pendingNumber(), false);
        db->Close();
        return false;
    }
    db->Close();
    return true;
}

bool CompactRepairDatabase(const QString& path, bool Silent)
{
    DatabaseFileFunctions::CompactRules rules;
    rules.Tell = tell();
    // The path is mapped each time the shared routine asks, so the answer reflects the disk at
    // that moment.
    rules.LocalPath = [&]() { return LocalPath(path); };
    rules.UnmappedIsFileNotFound = true;
    rules.ProbeInUse = true;
    rules.RestorePointer = true;
    return DatabaseFileFunctions::CompactRepairDatabase(
        path, QStringLiteral("Compacting/Repairing the database: ") + path.trimmed(), Silent, rules);
}

bool DatabaseInUse(const QString& localPath)
{
    return jet::DatabaseInUse(localPath);
}

bool IsPlainDatabaseName(const QString& name)
{
    return dbserver::IsPlainName(name);
}

// Compares the whole name, so "BACKUPS" is reserved but "Backup1" is not.
bool IsReservedDatabaseName(const QString& name)
{
    const QString n = name.toLower();
    return n == QLatin1String("backup") || n == QLatin1String("backups");
}

namespace {
// The suffixes follow the full file name, as in "a.mdb-wal". SQLite keeps committed changes in the
// "-wal" file until they are written back, so a database parted from it can lose them; "-shm" is
// the shared index to that log.
const char* const kCompanionSuffixes[] = {"-wal", "-shm"};
}

QStringList DatabaseCompanions(const QString& local)
{
    QStringList found;
    for (const char* suffix : kCompanionSuffixes)
        if (paths::EntryExists(local + QLatin1String(suffix)))
            found << local + QLatin1String(suffix);
    return found;
}

// The target's companions are checked before anything moves, because a leftover log there would be
// taken for that of the arriving database. The main file needs no such check, since
// RenameNoReplace refuses a taken name itself.
int MoveDatabaseFileSet(const QString& fromLocal, const QString& toLocal)
{
    for (const char* suffix : kCompanionSuffixes)
        if (paths::EntryExists(toLocal + QLatin1String(suffix)))
            return EEXIST;
    if (const int rc = paths::RenameNoReplace(fromLocal, toLocal))
        return rc;
    QStringList moved;
    for (const char* suffix : kCompanionSuffixes) {
        const QString tail = QLatin1String(suffix);
        if (!paths::EntryExists(fromLocal + tail))
            continue;
        // Undoes the work when a companion cannot follow. If "-wal" has moved and "-shm" fails,
        // moved holds only "-wal": it goes back first, then the main file, and the first error is
        // returned.
        if (const int rc = paths::RenameNoReplace(fromLocal + tail, toLocal + tail)) {
            for (const QString& back : moved)
                paths::RenameNoReplace(toLocal + back, fromLocal + back);
            paths::RenameNoReplace(toLocal, fromLocal);
            return rc;
        }
        moved << tail;
    }
    return 0;
}

void CopyDatabaseFileSet(const QString& fromLocal, const QString& toLocal)
{
    const QFileInfo target(toLocal);
    if (const int rc = paths::MakeFolders(target.absolutePath()))
        paths::RaiseErrno(rc, target.absolutePath(), true);
    // The working name lies in the target's own folder, so the final rename stays within one file
    // system and swaps the file in one step. For "a.mdb" it is ".a.mdb.copying".
    const QString partial =
        target.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + target.fileName() + QStringLiteral(".copying");
    // Remains of an interrupted copy are cleared first, together with their companions, so that
    // the engine does not meet an old file or log under the working name.
    for (const QString& stale : QStringList{partial} + DatabaseCompanions(partial))
        QFile::remove(stale);
    try {
        jet::CopyDatabase(fromLocal, partial);
    } catch (...) {
        for (const QString& stale : QStringList{partial} + DatabaseCompanions(partial))
            QFile::remove(stale);
        // Rethrows the original error after the clean-up, so the caller sees why the copy failed.
        throw;
    }
    // The copy is complete and closed: a replaced target's companions must not meet it.
    for (const QString& stale : DatabaseCompanions(toLocal))
        QFile::remove(stale);
    // The C function is used because it replaces an existing target on POSIX systems, which
    // QFile::rename refuses to do.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(toLocal).constData()) != 0) {
        // Saved at once, because removing the partial file can overwrite errno.
        const int err = errno;
        QFile::remove(partial);
        paths::RaiseErrno(err, toLocal);
    }
}

} // namespace ADO_DatabaseFunctions
