#include "app/database/DAO_DatabaseFunctions.h"

#include "app/common/DatabaseFileFunctions.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "platform/dbserver/CatalogStore.h"
#include "platform/jet/JetErrors.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <optional>
#include <unistd.h>

namespace DAO_DatabaseFunctions {

namespace {

using GeneralFunctions::DebugLog;
using GeneralFunctions::ReportError;

constexpr int32_t kTraceLevel = 5;

using DatabaseFileFunctions::DescriptionField;
using DatabaseFileFunctions::kDescriptionFields;

const QString& kMain = DatabaseFileFunctions::kDescriptionIndex;

jet::Field descriptionField(const DescriptionField& spec)
{
    // No attributes, no zero-length values, not required.
    return jet::MakeField(QString::fromLatin1(spec.Name), spec.Type, spec.Size);
}

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A connect text may carry a server's user and password: the trace shows it with every password
// blanked (or not at all when it cannot be read).
QString connectForTrace(const QString& connect)
{
    return dbserver::BlankedConnectionText(connect);
}

// Trims spaces only, as the runtime's Trim does.
QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.mid(start, end - start);
}

// Makes a caught error the pending one again (the report reads its description) and gives its number.
int32_t pending(const vbrt::VbError& error)
{
    vbrt::Err().Set(error);
    return error.number();
}

void closeQuietly(jet::RecordsetPtr& cursor)
{
    if (!cursor)
        return;
    try {
        cursor->Close();
    } catch (const vbrt::VbError&) {
    }
}

// A value as a 32-bit integer, as the runtime's CLng converts it (13 for a text that is no number).
int32_t toLong(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return vbrt::CLng(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UChar:
        return value.toInt();
    case QMetaType::LongLong:
        return vbrt::CheckedInt32(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return vbrt::CLng(value.toDouble());
    default:
        vbrt::Raise(vbrt::errTypeMismatch);
    }
}

// A value as single precision, as CSng converts it.
float toSingle(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<float>(vbrt::CDbl(value.toString()));
    case QMetaType::Bool:
        return value.toBool() ? -1.0f : 0.0f;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::LongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return static_cast<float>(value.toDouble());
    default:
        vbrt::Raise(vbrt::errTypeMismatch);
    }
}

// A date read with a picture of two-digit years lies in 1930..2029, as the platform reads dates.
QDate windowTwoDigitYear(const QDate& date, const QString& form)
{
    if (!date.isValid() || form.contains(QLatin1String("yyyy")) || !form.contains(QLatin1String("yy")))
        return date;
    const int twoDigits = date.year() % 100;
    return QDate(twoDigits < 30 ? 2000 + twoDigits : 1900 + twoDigits, date.month(), date.day());
}

// A date and time text as the program writes it (the locale's general date, or its short date
// with a short time) or in the ISO form; nothing when it reads as neither.
std::optional<double> readDateText(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QLocale locale;
    QString longTime = locale.timeFormat(QLocale::LongFormat);
    longTime.remove(u't');
    longTime = longTime.trimmed();
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    const QStringList dateTimeForms = {shortDate + u' ' + longTime,           shortDate + u' ' + shortTime,
                                       QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                       QStringLiteral("yyyy-MM-dd HH:mm"),    QStringLiteral("dd/MM/yyyy HH:mm:ss"),
                                       QStringLiteral("dd/MM/yyyy HH:mm")};
    for (const QString& form : dateTimeForms) {
        const QDateTime value = locale.toDateTime(text, form);
        if (value.isValid())
            return vbrt::ToOleDate(windowTwoDigitYear(value.date(), form), value.time());
    }
    for (const QString& form : {shortDate, QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy")}) {
        const QDate value = locale.toDate(text, form);
        if (value.isValid())
            return vbrt::ToOleDate(windowTwoDigitYear(value, form));
    }
    for (const QString& form : {longTime, shortTime}) {
        const QTime value = locale.toTime(text, form);
        if (value.isValid())
            return vbrt::ToOleDate(QDate(1899, 12, 30), value);
    }
    return std::nullopt;
}

std::optional<double> toDate(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().isValid() ? std::optional<double>(vbrt::ToOleDate(value.toDateTime())) : std::nullopt;
    if (value.typeId() == QMetaType::QDate)
        return vbrt::ToOleDate(value.toDate());
    return readDateText(value.toString());
}

// Deletes a database file and the log files that belong to it. 0 or the error number (pending).
int32_t deleteDatabaseFile(const QString& dbName)
{
    try {
        const QString local = paths::Resolve(dbName);
        const QByteArray encoded = QFile::encodeName(local);
        if (::unlink(encoded.constData()) != 0 && errno != ENOENT)
            paths::RaiseErrno(errno, local);
        for (const char* suffix : {"-wal", "-shm"}) {
            const QByteArray log = encoded + suffix;
            if (::unlink(log.constData()) != 0 && errno != ENOENT)
                paths::RaiseErrno(errno, local + QString::fromLatin1(suffix));
        }
    } catch (const vbrt::VbError& e) {
        return pending(e);
    }
    return 0;
}

// Gives the database its Description table, every field of it (none changed that it has) and the
// title index: 0 or the number of the failing step (reported).
int32_t shapeDescriptionTable(jet::Database& db)
{
    DebugLog(QStringLiteral("Looking for '") + kDescriptionTable + QStringLiteral("' table"), kTraceLevel);
    bool tableFound = false;
    try {
        db.GetTableDef(kDescriptionTable);
        tableFound = true;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    if (!tableFound) {
        DebugLog(QStringLiteral("Can't find '") + kDescriptionTable + QStringLiteral("' table"), kTraceLevel);
        try {
            jet::TableDef table;
            table.Name = kDescriptionTable;
            table.Fields = {descriptionField(kDescriptionFields[0])};
            db.CreateTable(table);
        } catch (const vbrt::VbError& e) {
            const int32_t number = pending(e);
            ReportError(QStringLiteral("creating the Description Table"), number, false);
            return number;
        }
    }

    for (const DescriptionField& spec : kDescriptionFields) {
        const QString name = QString::fromLatin1(spec.Name);
        try {
            db.GetField(kDescriptionTable, name);
            continue;
        } catch (const vbrt::VbError& e) {
            if (e.number() != jet::errItemNotFound && e.number() != vbrt::errOutOfMemory) {
                const int32_t number = pending(e);
                ReportError(QStringLiteral("checking the ") + name + QStringLiteral(" field"), number, false);
                return number;
            }
            vbrt::Err().Clear();
        }
        try {
            db.AppendField(kDescriptionTable, descriptionField(spec));
        } catch (const vbrt::VbError& e) {
            const int32_t number = pending(e);
            ReportError(QStringLiteral("adding the ") + name + QStringLiteral(" field"), number, false);
            return number;
        }
    }

    // The title index; a failure to add it is not looked at.
    try {
        db.GetIndex(kDescriptionTable, kMain);
    } catch (const vbrt::VbError&) {
        try {
            db.AppendIndex(kDescriptionTable, jet::MakeIndex(kMain, {QStringLiteral("Description")}, false, true));
        } catch (const vbrt::VbError&) {
        }
        vbrt::Err().Clear();
    }
    return 0;
}

// The program's error report and trace, for the shared duties.
DatabaseFileFunctions::Reporter tell()
{
    return {[](const QString& step, int32_t number, bool quiet) { ReportError(step, number, quiet); },
            [](const QString& line) { DebugLog(line, kTraceLevel); }};
}

// ---- The server store -------------------------------------------------------------------------

// The Description table on a server: the fields as in a file, every one nullable; the title index
// "MainDescription" ("Main" counts too), whose failures are not looked at.
dbserver::TableSpec serverDescriptionSpec()
{
    dbserver::TableSpec spec;
    spec.Name = kDescriptionTable;
    for (const DescriptionField& field : kDescriptionFields) {
        dbserver::FieldSpec f;
        f.Name = QString::fromLatin1(field.Name);
        f.AdoType = field.Type == jet::dbSingle ? 4 : field.Type == jet::dbLong ? 3 : 202;
        f.Size = field.Size;
        spec.Fields << f;
    }
    dbserver::IndexSpec index;
    index.Name = kMain + kDescriptionTable;
    index.Fields = {QStringLiteral("Description")};
    index.Unique = true;
    index.OtherNames = {kMain};
    spec.Indexes << index;
    return spec;
}

int16_t serverValidate(const QString& dbName, int32_t dbType, bool silentMode, QString& title, const QString& connect)
{
    DebugLog(QStringLiteral("Getting Database Information"), kTraceLevel);
    dbserver::ValidateHooks hooks;
    hooks.Report = [](const QString& step, int32_t number, bool quiet) { ReportError(step, number, quiet); };
    hooks.Trace = [](const QString& line) { DebugLog(line, kTraceLevel); };
    hooks.ConnectingStep = QStringLiteral("opening a new DB Workspace");
    hooks.CreatingStep = QStringLiteral("creating a new database '") + dbName + QStringLiteral("'");
    hooks.OpeningStep =
        QStringLiteral("opening the database ") + dbName + QStringLiteral(", ") + connectForTrace(connect);
    hooks.ForeignStep = QStringLiteral("opening the database ") + dbName;
    hooks.TableStep = QStringLiteral("opening the description information");
    hooks.Shape = [](dbserver::Session& session) {
        DebugLog(QStringLiteral("Looking for '") + kDescriptionTable + QStringLiteral("' table"), kTraceLevel);
        return dbserver::ShapeTable(
            session, serverDescriptionSpec(),
            [](dbserver::ShapeStep step, const QString& name, int32_t number) {
                if (step == dbserver::ShapeStep::Field)
                    ReportError(QStringLiteral("adding the ") + name + QStringLiteral(" field"), number, false);
                else
                    ReportError(QStringLiteral("creating the Description Table"), number, false);
            },
            true);
    };
    hooks.AskTitle = []() {
        return ui::InputBox(QStringLiteral("Please enter a suitable description for this database"), ui::AppTitle(),
                            QString());
    };
    hooks.StoredTitle = trimBlanks;
    const int32_t result = dbserver::ValidateCatalog(connect, dbName, dbType, silentMode, title, hooks);
    return static_cast<int16_t>(result > 32767 || result < -32768 ? jet::errReservedError : result);
}

int16_t serverInformation(const QString& dbName, DatabaseInformation& info, bool reportErrors, const QString& connect)
{
    dbserver::CatalogInformation read;
    const int32_t outcome = dbserver::ReadCatalogInformation(connect, dbName, read);
    if (outcome == -1) {
        DebugLog(QStringLiteral("Exit: database not found"), kTraceLevel);
        return -1;
    }
    info = DatabaseInformation{};
    if (outcome != 0) {
        ReportError(QStringLiteral("opening the description information in the database") + QStringLiteral("\n\n") +
                        dbName,
                    outcome, !reportErrors);
        return static_cast<int16_t>(outcome > 32767 || outcome < -32768 ? jet::errReservedError : outcome);
    }
    if (read.Row.HasTable && !read.Row.HasRow && reportErrors)
        ui::MsgBox(QStringLiteral("There was no Description information in the database.") + QStringLiteral("\n\n") +
                       dbName + QStringLiteral("\n\n") + QStringLiteral("Please contact Veltrane Ltd."),
                   ui::vbCritical);
    if (read.Row.HasRow) {
        const dbserver::DescriptionRow& row = read.Row;
        info.Description = row.Description.value_or(QString());
        info.DBType = read.DBType;
        if (row.Version)
            info.Version = row.Version->toFloat();
        if (row.LastAccessed)
            info.LastAccessed = toDate(*row.LastAccessed).value_or(0);
        info.LastAccessedSoftware = row.LastAccessedSoftware.value_or(QString());
        info.LastBackup = row.LastBackup.value_or(QString());
    }
    info.FullName = read.Name;
    info.FileName = read.Name;
    info.Folder = read.Name;
    info.Connect = connect;
    info.IsSQLServer = true;
    DebugLog(QStringLiteral("Finished GetDatabaseInformation"), kTraceLevel);
    return 0;
}

} // namespace

// ---- ValidateDatabase -------------------------------------------------------------------------

int16_t ValidateDatabase(const QString& dbNameGiven, int32_t dbType, bool silentMode, QString& title,
                         const QString& connect)
{
    DebugLog(QStringLiteral("Started Validate Database: DBName='") + dbNameGiven + QStringLiteral("' Type=") +
                 QString::number(dbType) + QStringLiteral(", SilentMode=") + trueFalse(silentMode) +
                 QStringLiteral(", Title='") + title + QStringLiteral("' Connect='") + connectForTrace(connect) +
                 QStringLiteral("'"),
             kTraceLevel);

    if (!connect.isEmpty())
        return serverValidate(dbNameGiven, dbType, silentMode, title, connect);

    const QString dbName = DatabaseFileFunctions::WithMdbExtension(dbNameGiven);

    DatabaseFileFunctions::ValidateRules rules;
    rules.Tell = tell();
    rules.LocalPath = [&]() { return paths::Resolve(dbName); };
    rules.FileSize = [&]() { return static_cast<qint64>(GeneralFunctions::GetFileSize(dbName)); };
    rules.ConfirmCreate = [&]() {
        return ui::MsgBox(QStringLiteral("The database ") + dbName +
                              QStringLiteral(" does not exist. Would you like to create it?"),
                          ui::vbQuestion | ui::vbYesNo) == ui::vbYes;
    };
    rules.MakeFolder = [&]() {
        const QString folder = GeneralFunctions::GetFolderOfPath(dbName, false);
        if (!folder.isEmpty())
            GeneralFunctions::CreateFolderPath(folder, false);
    };
    rules.RemoveEmptyFile = [&]() { return deleteDatabaseFile(dbName); };
    rules.OpeningTrace = QStringLiteral("Opening Database");
    rules.OpeningStep = QStringLiteral("opening the database ") + dbName;
    rules.ShapeTable = shapeDescriptionTable;
    rules.OpeningTableTrace = QStringLiteral("Opening '") + kDescriptionTable + QStringLiteral("' table");
    // A title of blanks would be stored as an empty text, which the field refuses.
    rules.StoredTitle = trimBlanks;
    rules.StoredEmptyTitleIsMissing = true;
    rules.CancelRowBeforeReport = true;
    return static_cast<int16_t>(DatabaseFileFunctions::ValidateDatabase(dbType, silentMode, title, rules));
}

// ---- GetDatabaseInformation -------------------------------------------------------------------

int16_t GetDatabaseInformation(const QString& dbNameGiven, DatabaseInformation& info, bool reportErrors,
                               const QString& connect)
{
    DebugLog(QStringLiteral("Started GetDatabaseInformation: DBName='") + dbNameGiven +
                 QStringLiteral("', ReportErrors=") + trueFalse(reportErrors) + QStringLiteral(", Connect='") +
                 connectForTrace(connect) + QStringLiteral("'"),
             kTraceLevel);
    const bool quiet = !reportErrors;

    if (!connect.isEmpty())
        return serverInformation(dbNameGiven, info, reportErrors, connect);

    const QString dbName = DatabaseFileFunctions::WithMdbExtension(dbNameGiven);
    const std::optional<QString> local = paths::TryResolve(dbName);

    DatabaseFileFunctions::ReadRules rules;
    rules.Tell = tell();
    rules.MissingFileTrace = QStringLiteral("Exit: File not found");
    rules.ClearPendingError = true;
    // A file the engine does not recognise as a database is offered to the compaction.
    rules.MayRepair = [](int32_t number) { return number == jet::errUnrecognizedFormat; };
    rules.Repair = [&]() {
        vbrt::Err().Clear();
        if (!CompactRepairDatabase(dbName, nullptr, QString(), quiet)) {
            DebugLog(QStringLiteral("Exit: DB Could not be compact/repaired"), kTraceLevel);
            return false;
        }
        return true;
    };
    rules.OpenFailureIsResult = true;
    rules.OpeningStep =
        QStringLiteral("opening the database to read it's information") + QStringLiteral("\n\n") + dbName;
    rules.ShownName = dbName;
    rules.FieldsMustExist = true;
    rules.ToType = toLong;
    rules.ToVersion = toSingle;
    rules.ToDate = toDate;
    rules.FinishedTrace = QStringLiteral("Finished GetDatabaseInformation");

    DatabaseFileFunctions::DatabaseDescription read;
    const DatabaseFileFunctions::ReadOutcome outcome =
        DatabaseFileFunctions::ReadDatabaseInformation(dbName, local.value_or(QString()), read, reportErrors, rules);
    if (outcome.Read) {
        info = DatabaseInformation{};
        info.FullName = read.FullName;
        info.FileName = read.FileName;
        info.Folder = read.Folder;
        info.Description = read.Description;
        info.Version = read.Version;
        info.EngineVersion = read.EngineVersion;
        info.DBType = read.DBType;
        info.LastAccessed = read.LastAccessed;
        info.LastAccessedSoftware = read.LastAccessedSoftware;
        info.LastBackup = read.LastBackup;
        if (outcome.Number == 0) {
            info.Connect = connect;
            info.IsSQLServer = false;
        }
    }
    return static_cast<int16_t>(outcome.Number);
}

// ---- CompactRepairDatabase --------------------------------------------------------------------

bool CompactRepairDatabase(const QString& dbNameGiven, ui::FileDialogRequest* fileDialog, const QString& initialFolder,
                           bool quiet)
{
    QString dbName = dbNameGiven;
    if (dbName.isEmpty()) {
        if (!fileDialog)
            return false;
        fileDialog->filter = QStringLiteral("Databases|*.MDB");
        fileDialog->filterIndex = 1;
        fileDialog->title = QStringLiteral("Select Database to Compact");
        fileDialog->flags = ui::cdlOFNFileMustExist | ui::cdlOFNHideReadOnly; // 4100
        fileDialog->cancelError = true;
        fileDialog->initialFolder = initialFolder + QStringLiteral("\\");
        fileDialog->fileName = QStringLiteral("*.MDB");
        try {
            if (!ui::ShowOpen(*fileDialog))
                return false;
        } catch (const vbrt::VbError&) {
            // Cancel (32755) or a dialog that could not be shown.
            vbrt::Err().Clear();
            return false;
        }
        if (GeneralFunctions::GetFileSize(fileDialog->fileName) <= 0)
            return false;
        dbName = fileDialog->fileName;
    }

    DatabaseFileFunctions::CompactRules rules;
    rules.Tell = tell();
    rules.LocalPath = [&]() { return paths::Resolve(dbName); };
    rules.RefuseJetBeforeAsking = true;
    return DatabaseFileFunctions::CompactRepairDatabase(
        dbName, QStringLiteral("Compacting/Repairing the database: ") + trimBlanks(dbName), quiet, rules);
}

// ---- CopyTableContents ------------------------------------------------------------------------

int32_t CopyTableContents(jet::Database& sourceDatabase, jet::Database& targetDatabase, const QString& sourceTable,
                          const QString& targetTable, const QStringList& findParts, const QStringList& replaceParts,
                          QLabel* progressLabel)
{
    // The engine's system tables are never copied.
    if (sourceTable.startsWith(QLatin1String("MSys"), Qt::CaseSensitive))
        return 0;

    ui::SetMousePointer(ui::vbHourglass);
    int32_t result = 0;
    jet::RecordsetPtr source;
    jet::RecordsetPtr target;
    try {
        std::optional<jet::Transaction> transaction;
        if (&sourceDatabase == &targetDatabase)
            transaction.emplace(sourceDatabase);
        else
            transaction.emplace(std::initializer_list<jet::Database*>{&sourceDatabase, &targetDatabase});

        source = sourceDatabase.OpenDynaset(sourceTable);
        target = targetDatabase.OpenDynaset(targetTable);
        if (!source->IsEOF()) {
            source->MoveLast();
            source->MoveFirst();
        }
        const qint64 rowCount = source->RecordCount();

        // Which target field each source field fills (-1: none). The names do not change from row
        // to row, so they are matched once.
        const QVector<jet::Field>& sourceFields = source->Fields();
        const QVector<jet::Field>& targetFields = target->Fields();
        QVector<QPair<int, int>> mapping;
        for (int s = 0; s < sourceFields.size(); ++s) {
            QString wanted = sourceFields[s].Name.toLower();
            if (!findParts.isEmpty() && !replaceParts.isEmpty()) {
                for (qsizetype k = 0; k < findParts.size(); ++k) {
                    const QString& find = findParts[k];
                    if (!find.isEmpty() && wanted.contains(find, Qt::CaseInsensitive)) {
                        if (k >= replaceParts.size())
                            vbrt::Raise(vbrt::errSubscriptOutOfRange);
                        wanted = wanted.replace(find, replaceParts[k], Qt::CaseInsensitive).toLower();
                        break;
                    }
                }
            }
            if (wanted.isEmpty())
                continue;
            for (int t = 0; t < targetFields.size(); ++t) {
                if (targetFields[t].Name.toLower() == wanted) {
                    mapping.push_back({s, t});
                    break;
                }
            }
        }

        int32_t lastShown = 0;
        qint64 row = 0;
        while (!source->IsEOF()) {
            ++row;
            if (progressLabel && rowCount > 0) {
                const qint64 percent = row * 100 / rowCount;
                if (percent != lastShown) {
                    const auto shown = static_cast<int32_t>(std::clamp<qint64>(percent, INT32_MIN, INT32_MAX));
                    progressLabel->setText(QString::number(GeneralFunctions::ClampLong(shown, 0, 100)));
                    progressLabel->repaint();
                    lastShown = shown;
                }
            }
            target->AddNew();
            for (const auto& [s, t] : mapping)
                target->SetValue(t, source->Value(s));
            target->Update();
            source->MoveNext();
        }
        transaction->Commit();
    } catch (const vbrt::VbError& e) {
        // Leaving the block rolled the transaction back: no row of this copy stays.
        result = pending(e);
        if (target) {
            try {
                if (target->GetEditMode() != jet::EditMode::None)
                    target->CancelUpdate();
            } catch (const vbrt::VbError&) {
            }
        }
    }
    closeQuietly(source);
    closeQuietly(target);
    ui::SetMousePointer(ui::vbDefault);
    return result;
}

// ---- GetNumberDatabases -----------------------------------------------------------------------

int32_t GetNumberDatabases(const QString& dbLocation, int32_t dbType, QString& firstFound, int16_t maxNumberToFind,
                           const QString& connect)
{
    firstFound.clear();

    // A server's catalogs; a server that cannot be reached raises its error (3151).
    if (connect.contains(QLatin1String("odbc;"), Qt::CaseInsensitive))
        return dbserver::CountCatalogs(connect, dbType, firstFound, maxNumberToFind);

    QString folder = dbLocation;
    if (!folder.endsWith(u'\\') && !folder.endsWith(u'/'))
        folder += u'\\';
    const QString local = paths::Resolve(folder); // an unmapped drive raises its error

    // A folder that is not there holds no database; one that cannot be read is an error.
    if (!QFileInfo(local).isDir())
        return 0;
    if (DIR* handle = ::opendir(QFile::encodeName(local).constData()))
        ::closedir(handle);
    else
        paths::RaiseErrno(errno, local, true);

    DatabaseFileFunctions::CountRules rules;
    rules.CaseBlindOrder = true;
    rules.TypeOf = [&](const QString& name) -> std::optional<int32_t> {
        DatabaseInformation info;
        if (GetDatabaseInformation(folder + name, info, false, QString()) != 0)
            return std::nullopt;
        return info.DBType;
    };
    const int32_t count = DatabaseFileFunctions::CountDatabases(local, dbType, firstFound, maxNumberToFind, rules);
    vbrt::Err().Clear();
    return count;
}

} // namespace DAO_DatabaseFunctions
