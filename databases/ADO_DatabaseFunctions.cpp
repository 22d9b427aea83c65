#include "databases/ADO_DatabaseFunctions.h"

#include "databases/vtDb1Diagnostics.h"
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

#include <cerrno>
#include <cstdio>

namespace ADO_DatabaseFunctions {
namespace {

constexpr int kNotAvailable = -1;

int32_t pendingNumber()
{
    return vbrt::Err().Number != 0 ? vbrt::Err().Number : jet::errReservedError;
}

qint64 fileSize(const QString& local)
{
    const QFileInfo info(local);
    return local.isEmpty() || !info.exists() || !info.isFile() ? -1 : info.size();
}

int jetType(int32_t adoType)
{
    switch (adoType) {
    case 2: return jet::dbInteger;
    case 3: return jet::dbLong;
    case 4: return jet::dbSingle;
    case 5: return jet::dbDouble;
    case 6: return jet::dbCurrency;
    case 7: case 133: case 135: return jet::dbDate;
    case 11: return jet::dbBoolean;
    case 17: return jet::dbByte;
    case 72: return jet::dbGUID;
    case 128: case 204: return jet::dbBinary;
    case 201: case 203: return jet::dbMemo;
    case 205: return jet::dbLongBinary;
    default: return jet::dbText;
    }
}

bool isJet(const QString& local)
{
    const jet::FileFormat f = jet::DetectFormat(local);
    return f == jet::FileFormat::Jet3 || f == jet::FileFormat::Jet4;
}

TableDefinition descriptionDefinition()
{
    TableDefinition d;
    d.Name = QStringLiteral("Description");
    AddFieldDefinition(d, QStringLiteral("Description"), 202, 200, -1);
    AddFieldDefinition(d, QStringLiteral("Version"), 4, 0, -1);
    AddFieldDefinition(d, QStringLiteral("Type"), 3, 0, -1);
    AddFieldDefinition(d, QStringLiteral("LastAccessed"), 202, 200, -1);
    AddFieldDefinition(d, QStringLiteral("LastAccessedSoftware"), 202, 200, -1);
    AddFieldDefinition(d, QStringLiteral("LastBackup"), 202, 200, -1);
    AddIndexDefinition(d, QStringLiteral("Main"), {QStringLiteral("Description")});
    d.Unique = true;
    return d;
}

} // namespace

QString NormalisePath(const QString& path)
{
    if (path.right(4).compare(QLatin1String(".mdb"), Qt::CaseInsensitive) != 0)
        return path + QStringLiteral(".mdb");
    return path;
}

QString LocalPath(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return QString();
    const auto local = paths::TryResolve(path);
    return local ? *local : QString();
}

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

int32_t CreateTableFromDefinition(jet::Database* database, const TableDefinition& d, bool isAccess)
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
        field.Size = field.Type == jet::dbText ? d.FieldSizes[i] : 0;
        if (i == 0 && d.AutoIncrement) {
            field.Type = jet::dbLong;
            field.Attributes |= jet::dbAutoIncrField;
        }
        const bool nullable = i == 0 ? d.FieldNullable[i] != 0 : d.FieldTypes[i] != 11 && d.FieldNullable[i] == -1;
        field.Required = !nullable && !(i == 0 && d.AutoIncrement);
        field.AllowZeroLength = true;
        if (exists) {
            try {
                database->AppendField(d.Name, field);
            } catch (const vbrt::VbError&) {
                const int32_t n = pendingNumber();
                vtDb1::ReportError(QStringLiteral("adding the ") + name + QStringLiteral(" field"), n, false);
                return n;
            }
        }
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
        index.Name = isAccess ? def.Name : def.Name;
        for (const QString& f : def.FieldNames) {
            jet::IndexField field;
            field.Name = f;
            index.Fields << field;
        }
        if (j == 0) {
            index.Primary = d.PrimaryKey;
            index.Unique = d.Unique || d.PrimaryKey;
        }
        if (exists) {
            try {
                database->AppendIndex(d.Name, index);
            } catch (const vbrt::VbError&) {
                const int32_t n = pendingNumber();
                vtDb1::ReportError(QStringLiteral("adding the index ") + def.Name + QStringLiteral(" to the ") + d.Name
                                       + QStringLiteral(" table"),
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
            vtDb1::ReportError(QStringLiteral("adding the table ") + d.Name + QStringLiteral(" to the Database"), n, false);
            return n;
        }
    }
    return 0;
}

int16_t GetDatabaseInformation(const QString& DBName, DatabaseInformation& Info, bool ReportErrors,
                               const QString& DBConnect)
{
    if (!DBConnect.isEmpty())
        return kNotAvailable; // database servers are not reached
    const QString path = NormalisePath(DBName);
    const QString local = LocalPath(path);
    if (fileSize(local) <= 0)
        return -1;
    vtDb1::WriteDebugLog(QStringLiteral("Opening database (ADO)"), 5);
    jet::DatabasePtr db;
    auto open = [&]() {
        try {
            jet::OpenOptions options;
            options.ReadOnly = isJet(local); // a read-write close leaves no log files behind
            db = jet::OpenDatabase(local, options);
            return true;
        } catch (const vbrt::VbError& e) {
            vtDb1::WriteDebugLog(QStringLiteral("Failed - ") + vbrt::Err().Description, 5);
            return false;
        }
    };
    if (!open()) {
        // A file the engine cannot open may be repaired, never a Jet file or one in use.
        if (isJet(local) || DatabaseInUse(local) || !CompactRepairDatabase(path, !ReportErrors) || !open())
            return -1;
    }
    Info = DatabaseInformation();
    int32_t failure = 0;
    try {
        jet::RecordsetPtr rs = db->OpenTable(QStringLiteral("Description"));
        Info.DBVersion = db->Version();
        if (!rs->HasCurrent()) {
            if (ReportErrors)
                ui::MsgBox(QStringLiteral("There was no Description information in the database.\n\n") + DBName
                               + QStringLiteral("\n\nPlease contact Veltrane Ltd."),
                           ui::vbCritical);
        } else {
            auto value = [&](const char* name) -> QVariant {
                const QString field = QString::fromLatin1(name);
                return rs->HasField(field) ? rs->Value(field) : QVariant();
            };
            const QVariant description = value("Description");
            if (description.isValid())
                Info.Description = description.toString();
            const QVariant type = value("Type");
            if (type.isValid())
                Info.DBType = static_cast<int32_t>(type.toLongLong());
            try {
                const QVariant version = value("Version");
                if (version.isValid())
                    Info.Version = version.toFloat();
                const QVariant last = value("LastAccessed");
                if (last.isValid()) {
                    QDateTime when = last.toDateTime();
                    if (!when.isValid())
                        when = QDateTime::fromString(last.toString().trimmed(), Qt::ISODate);
                    if (when.isValid())
                        Info.LastAccessed = vbrt::ToOleDate(when);
                }
                const QVariant software = value("LastAccessedSoftware");
                if (software.isValid())
                    Info.LastAccessedSoftware = software.toString();
                const QVariant backup = value("LastBackup");
                if (backup.isValid())
                    Info.LastBackup = backup.toString();
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
            }
        }
    } catch (const vbrt::VbError&) {
        failure = pendingNumber();
        if (failure == jet::errItemNotFound || failure == jet::errObjectNotFound || failure == jet::errInputTableNotFound) {
            // No Description table: a database of no kind, with an empty title.
            Info = DatabaseInformation();
            db->Close();
            return 0;
        }
        if (ReportErrors)
            vtDb1::ReportError(QStringLiteral("opening the description information in the database\n\n") + DBName,
                               failure, false);
    }
    db->Close();
    if (failure != 0)
        return static_cast<int16_t>(failure > 32767 || failure < -32768 ? 0 : failure);
    Info.FullName = path;
    Info.FileName = path.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
    const int cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    Info.Folder = cut >= 0 ? path.left(cut) : QString();
    Info.DBConnect = DBConnect;
    Info.ISSqlServer = false;
    return 0;
}

int32_t GetNumberDatabases(const QString& DBLocation, int32_t DBType, QString& FirstFound, int16_t MaxNumberToFind,
                           const QString& DBConnect)
{
    FirstFound.clear();
    if (!DBConnect.isEmpty())
        return -1;
    const QString folder = LocalPath(DBLocation);
    if (folder.isEmpty())
        return 0;
    int32_t count = 0;
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& file : files) {
        if (file.right(4).compare(QLatin1String(".mdb"), Qt::CaseInsensitive) != 0)
            continue;
        DatabaseInformation info;
        if (GetDatabaseInformation(QDir(folder).filePath(file), info, false, QString()) == 0 && info.DBType == DBType) {
            if (FirstFound.isEmpty())
                FirstFound = file;
            ++count;
            if (MaxNumberToFind > 0 && count >= MaxNumberToFind)
                break;
        }
    }
    return count;
}

int32_t ValidateDatabase(const QString& DBName, int32_t DBType, bool SilentMode, QString& DBTitle,
                         const QString& DBConnect)
{
    if (!DBConnect.isEmpty())
        return -1;
    const QString path = NormalisePath(DBName);
    const QString local = LocalPath(path);
    if (local.isEmpty()) {
        vtDb1::ReportError(QStringLiteral("creating the new database"), jet::errInvalidPath, false);
        return jet::errInvalidPath;
    }
    const qint64 size = fileSize(local);
    if (size <= 0) {
        paths::MakeFolders(QFileInfo(local).absolutePath());
        if (size == 0 && !QFile::remove(local)) {
            vtDb1::ReportError(QStringLiteral("deleting the old file"), jet::errFileInUse, false);
            return jet::errFileInUse;
        }
        try {
            jet::CreateDatabase(local)->Close();
        } catch (const vbrt::VbError&) {
            const int32_t n = pendingNumber();
            vtDb1::ReportError(QStringLiteral("creating the new database"), n, false);
            return n;
        }
    }
    if (isJet(local)) {
        // A Jet file is only ever read.
        vtDb1::ReportError(QStringLiteral("opening the database ") + DBName, jet::errReadOnly, false);
        return jet::errReadOnly;
    }
    vtDb1::WriteDebugLog(QStringLiteral("Opening database (ADO)"), 5);
    jet::DatabasePtr db;
    try {
        db = jet::OpenDatabase(local);
    } catch (const vbrt::VbError&) {
        const int32_t n = pendingNumber();
        vtDb1::ReportError(QStringLiteral("opening the database ") + DBName, n, false);
        return n;
    }
    if (CreateTableFromDefinition(db.get(), descriptionDefinition(), true) != 0) {
        db->Close();
        return -1;
    }
    try {
        jet::RecordsetPtr rs = db->OpenTable(QStringLiteral("Description"));
        if (!rs->HasCurrent()) {
            if (!SilentMode && DBTitle.isEmpty())
                DBTitle = ui::InputBox(QStringLiteral("Please enter a suitable description for this database"));
            if (DBTitle.isEmpty())
                DBTitle = QStringLiteral("You have to have a title!");
            rs->AddNew();
            rs->SetValue(QStringLiteral("Description"), DBTitle.trimmed().left(200));
            rs->SetValue(QStringLiteral("Type"), DBType);
            rs->Update();
        }
        rs->Close();
    } catch (const vbrt::VbError&) {
        const int32_t n = pendingNumber();
        vtDb1::ReportError(QStringLiteral("opening the description information"), n, false);
        db->Close();
        return n;
    }
    db->Close();
    return 0;
}

bool ReTitleDatabase(const QString& DBName, const QString& NewTitle, const QString& DBConnect)
{
    if (DBName.isEmpty() || NewTitle.isEmpty() || !DBConnect.isEmpty())
        return false;
    const QString local = LocalPath(DBName);
    if (fileSize(local) <= 0)
        return false;
    if (isJet(local)) {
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
    if (!Silent) {
        const int answer = ui::MsgBox(
            QStringLiteral("Warning : The database must be closed on all computers before you can Compact/Repair it!\n"
                           "You should ensure that you have a backup of the database before proceeding\n\n"
                           "Are you sure you want to continue compacting/repairing:\n\n\t")
                + path,
            ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("Compact/Repair Database"));
        if (answer != ui::vbYes)
            return false;
    }
    const QString step = QStringLiteral("Compacting/Repairing the database: ") + path.trimmed();
    const QString local = LocalPath(path);
    if (local.isEmpty()) {
        vtDb1::ReportError(step, jet::errFileNotFound, Silent);
        return false;
    }
    const int pointer = ui::MousePointer();
    ui::SetMousePointer(ui::vbHourglass);
    int32_t failure = 0;
    try {
        if (DatabaseInUse(local))
            jet::RaiseJet(jet::errFileInUse, path);
        jet::CompactDatabase(local); // 3027 for a Jet file, which is never rewritten
    } catch (const vbrt::VbError&) {
        failure = pendingNumber();
    }
    ui::SetMousePointer(pointer);
    if (failure != 0) {
        vtDb1::ReportError(step, failure, Silent);
        return false;
    }
    if (!Silent)
        ui::MsgBox(QStringLiteral("Your Database has been successfully Compacted/Repaired and the old version saved in a "
                                  "new file with a '.BAK' extension"),
                   ui::vbInformation);
    return true;
}

bool DatabaseInUse(const QString& localPath)
{
    return jet::DatabaseInUse(localPath);
}

bool IsPlainDatabaseName(const QString& name)
{
    if (name.trimmed().isEmpty() || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('*') || c == QLatin1Char('?')
            || c == QLatin1Char(':') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|')
            || c == QLatin1Char('"') || c.unicode() < 32)
            return false;
    }
    return true;
}

bool IsReservedDatabaseName(const QString& name)
{
    const QString n = name.toLower();
    return n == QLatin1String("backup") || n == QLatin1String("backups");
}

namespace {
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
    const QString partial =
        target.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + target.fileName() + QStringLiteral(".copying");
    for (const QString& stale : QStringList{partial} + DatabaseCompanions(partial))
        QFile::remove(stale);
    try {
        jet::CopyDatabase(fromLocal, partial);
    } catch (...) {
        for (const QString& stale : QStringList{partial} + DatabaseCompanions(partial))
            QFile::remove(stale);
        throw;
    }
    // The copy is complete and closed: a replaced target's companions must not meet it.
    for (const QString& stale : DatabaseCompanions(toLocal))
        QFile::remove(stale);
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(toLocal).constData()) != 0) {
        const int err = errno;
        QFile::remove(partial);
        paths::RaiseErrno(err, toLocal);
    }
}

} // namespace ADO_DatabaseFunctions
