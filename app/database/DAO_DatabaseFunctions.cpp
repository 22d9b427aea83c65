#include "app/database/DAO_DatabaseFunctions.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "platform/jet/JetErrors.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <dirent.h>
#include <optional>
#include <unistd.h>

namespace DAO_DatabaseFunctions {

namespace {

using GeneralFunctions::DebugLog;
using GeneralFunctions::ReportError;

constexpr int32_t kTraceLevel = 5;

const QString kMain = QStringLiteral("Main");

// The fields of the Description table, in order.
struct DescriptionField {
    const char* name;
    int type;
    int size;
};
constexpr DescriptionField kDescriptionFields[] = {
    {"Description", jet::dbText, 200},
    {"Version", jet::dbSingle, 0},
    {"Type", jet::dbLong, 0},
    {"LastAccessed", jet::dbText, 200},
    {"LastAccessedSoftware", jet::dbText, 200},
    {"LastBackup", jet::dbText, 200},
};

jet::Field descriptionField(const DescriptionField& spec)
{
    // No attributes, no zero-length values, not required.
    return jet::MakeField(QString::fromLatin1(spec.name), spec.type, spec.size);
}

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A connect text may carry a server's user and password: the trace only says whether one was given.
QString connectForTrace(const QString& connect)
{
    return connect.isEmpty() ? QString() : QStringLiteral("(connect text not shown)");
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

// The name with ".mdb" added unless it already ends so (in any case).
QString withMdbExtension(const QString& name)
{
    if (name.right(4).toLower() == QLatin1String(".mdb"))
        return name;
    return name + QStringLiteral(".mdb");
}

// Makes a caught error the pending one again (the report reads its description) and gives its number.
int32_t pending(const vbrt::VbError& error)
{
    vbrt::Err().Set(error);
    return error.number();
}

// Database servers are not reached: the pending error says so plainly.
int32_t serverNotSupported()
{
    vbrt::Err().Set(jet::errNoInstallableIsam,
                    QStringLiteral("Database servers are not supported: the database must be a database file, "
                                   "given without a connect text."));
    return jet::errNoInstallableIsam;
}

// Closes a database (and the cursors on it) when the scope ends; failures are ignored.
class DatabaseCloser {
public:
    explicit DatabaseCloser(jet::DatabasePtr& db) : m_db(db) {}
    ~DatabaseCloser()
    {
        if (!m_db)
            return;
        try {
            m_db->Close();
        } catch (const vbrt::VbError&) {
        }
    }
    DatabaseCloser(const DatabaseCloser&) = delete;
    DatabaseCloser& operator=(const DatabaseCloser&) = delete;

private:
    jet::DatabasePtr& m_db;
};

void closeQuietly(jet::RecordsetPtr& cursor)
{
    if (!cursor)
        return;
    try {
        cursor->Close();
    } catch (const vbrt::VbError&) {
    }
}

bool isEmptyValue(const QVariant& value)
{
    return !value.isValid() || value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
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
    const QStringList dateTimeForms = {shortDate + u' ' + longTime, shortDate + u' ' + shortTime,
                                       QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                       QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("dd/MM/yyyy HH:mm:ss"),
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

jet::DatabasePtr openFile(const QString& dbName)
{
    return jet::OpenDatabase(paths::Resolve(dbName));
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

    if (!connect.isEmpty()) {
        const int32_t number = serverNotSupported();
        ReportError(QStringLiteral("opening a new DB Workspace"), number, silentMode);
        return static_cast<int16_t>(number);
    }

    const QString dbName = withMdbExtension(dbNameGiven);

    if (GeneralFunctions::GetFileSize(dbName) <= 0) {
        if (!silentMode) {
            const int answer = ui::MsgBox(QStringLiteral("The database ") + dbName +
                                              QStringLiteral(" does not exist. Would you like to create it?"),
                                          ui::vbQuestion | ui::vbYesNo);
            if (answer != ui::vbYes)
                return -1;
        }
        const QString folder = GeneralFunctions::GetFolderOfPath(dbName, false);
        if (!folder.isEmpty())
            GeneralFunctions::CreateFolderPath(folder, false);
        if (GeneralFunctions::GetFileSize(dbName) == 0) {
            if (const int32_t number = deleteDatabaseFile(dbName)) {
                ReportError(QStringLiteral("deleting the old file"), number, false);
                return static_cast<int16_t>(number);
            }
        }
        try {
            jet::DatabasePtr created = jet::CreateDatabase(paths::Resolve(dbName));
            created->Close();
        } catch (const vbrt::VbError& e) {
            const int32_t number = pending(e);
            ReportError(QStringLiteral("creating the new database"), number, false);
            return static_cast<int16_t>(number);
        }
    }

    DebugLog(QStringLiteral("Opening Database"), kTraceLevel);
    jet::DatabasePtr db;
    DatabaseCloser closer(db);
    try {
        db = openFile(dbName);
    } catch (const vbrt::VbError& e) {
        const int32_t number = pending(e);
        ReportError(QStringLiteral("opening the database ") + dbName, number, false);
        return static_cast<int16_t>(number);
    }

    DebugLog(QStringLiteral("Looking for '") + kDescriptionTable + QStringLiteral("' table"), kTraceLevel);
    bool tableFound = false;
    try {
        db->GetTableDef(kDescriptionTable);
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
            db->CreateTable(table);
        } catch (const vbrt::VbError& e) {
            const int32_t number = pending(e);
            ReportError(QStringLiteral("creating the Description Table"), number, false);
            return static_cast<int16_t>(number);
        }
    }

    for (const DescriptionField& spec : kDescriptionFields) {
        const QString name = QString::fromLatin1(spec.name);
        try {
            db->GetField(kDescriptionTable, name);
            continue;
        } catch (const vbrt::VbError& e) {
            if (e.number() != jet::errItemNotFound && e.number() != vbrt::errOutOfMemory) {
                const int32_t number = pending(e);
                ReportError(QStringLiteral("checking the ") + name + QStringLiteral(" field"), number, false);
                return static_cast<int16_t>(number);
            }
            vbrt::Err().Clear();
        }
        try {
            db->AppendField(kDescriptionTable, descriptionField(spec));
        } catch (const vbrt::VbError& e) {
            const int32_t number = pending(e);
            ReportError(QStringLiteral("adding the ") + name + QStringLiteral(" field"), number, false);
            return static_cast<int16_t>(number);
        }
    }

    // The title index; a failure to add it is not looked at.
    try {
        db->GetIndex(kDescriptionTable, kMain);
    } catch (const vbrt::VbError&) {
        try {
            db->AppendIndex(kDescriptionTable, jet::MakeIndex(kMain, {QStringLiteral("Description")}, false, true));
        } catch (const vbrt::VbError&) {
        }
        vbrt::Err().Clear();
    }

    DebugLog(QStringLiteral("Opening '") + kDescriptionTable + QStringLiteral("' table"), kTraceLevel);
    jet::RecordsetPtr cursor;
    try {
        cursor = db->OpenTable(kDescriptionTable);
        if (cursor->RecordCount() == 0) {
            // A title of blanks would be stored as an empty text, which the field refuses.
            if (!silentMode && trimBlanks(title).isEmpty())
                title = ui::InputBox(QStringLiteral("Please enter a suitable description for this database"),
                                     ui::AppTitle(), QString());
            if (trimBlanks(title).isEmpty())
                title = QStringLiteral("You have to have a title!");
            cursor->AddNew();
            cursor->SetValue(QStringLiteral("Description"), trimBlanks(title));
            cursor->SetValue(QStringLiteral("Type"), dbType);
            cursor->Update();
        }
    } catch (const vbrt::VbError& e) {
        const int32_t number = pending(e);
        if (cursor) {
            try {
                cursor->CancelUpdate();
            } catch (const vbrt::VbError&) {
            }
        }
        closeQuietly(cursor);
        ReportError(QStringLiteral("opening the description information"), number, false);
        return static_cast<int16_t>(number);
    }
    closeQuietly(cursor);
    return 0;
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

    if (!connect.isEmpty()) {
        ReportError(QStringLiteral("opening a DB Workspace"), serverNotSupported(), quiet);
        DebugLog(QStringLiteral("Exit: connection not opened"), kTraceLevel);
        return -1;
    }

    const QString dbName = withMdbExtension(dbNameGiven);
    if (GeneralFunctions::GetFileSize(dbName) <= 0) {
        DebugLog(QStringLiteral("Exit: File not found"), kTraceLevel);
        return -1;
    }

    vbrt::Err().Clear();
    int32_t error = 0;
    bool openFailed = false;
    jet::DatabasePtr db;
    DatabaseCloser closer(db);
    try {
        db = openFile(dbName);
    } catch (const vbrt::VbError& e) {
        if (e.number() == jet::errUnrecognizedFormat) {
            vbrt::Err().Clear();
            if (!CompactRepairDatabase(dbName, nullptr, QString(), quiet)) {
                DebugLog(QStringLiteral("Exit: DB Could not be compact/repaired"), kTraceLevel);
                return -1;
            }
            try {
                db = openFile(dbName);
            } catch (const vbrt::VbError& again) {
                error = pending(again);
                openFailed = true;
            }
        } else {
            error = pending(e);
            openFailed = true;
        }
    }

    info = DatabaseInformation{};

    jet::RecordsetPtr cursor;
    if (error == 0 && db) {
        try {
            cursor = db->OpenTable(kDescriptionTable);
        } catch (const vbrt::VbError& e) {
            error = pending(e);
            if (reportErrors)
                ReportError(QStringLiteral("opening the description information in the database") +
                                QStringLiteral("\n\n") + dbName,
                            error, quiet);
        }
        if (cursor) {
            try {
                info.EngineVersion = db->Version();
                if (cursor->RecordCount() == 0) {
                    if (reportErrors)
                        ui::MsgBox(QStringLiteral("There was no Description information in the database.") +
                                       QStringLiteral("\n\n") + dbName + QStringLiteral("\n\n") +
                                       QStringLiteral("Please contact Veltrane Ltd."),
                                   ui::vbCritical);
                } else {
                    cursor->MoveFirst();
                    const QVariant description = cursor->Value(QStringLiteral("Description"));
                    if (!isEmptyValue(description))
                        info.Description = description.toString();
                    const QVariant type = cursor->Value(QStringLiteral("Type"));
                    if (!isEmptyValue(type))
                        info.DBType = toLong(type);
                }
            } catch (const vbrt::VbError& e) {
                error = pending(e);
            }
            if (error == 0 && cursor->HasCurrent()) {
                // The remaining fields are taken when they can be read; their errors are cleared.
                const auto readOptional = [&](const char* field, const std::function<void(const QVariant&)>& take) {
                    try {
                        const QVariant value = cursor->Value(QString::fromLatin1(field));
                        if (!isEmptyValue(value))
                            take(value);
                    } catch (const vbrt::VbError&) {
                        vbrt::Err().Clear();
                    }
                };
                readOptional("Version", [&](const QVariant& v) { info.Version = toSingle(v); });
                readOptional("LastAccessed", [&](const QVariant& v) {
                    if (const auto when = toDate(v))
                        info.LastAccessed = *when;
                });
                readOptional("LastAccessedSoftware", [&](const QVariant& v) { info.LastAccessedSoftware = v.toString(); });
                readOptional("LastBackup", [&](const QVariant& v) { info.LastBackup = v.toString(); });
            }
        }
    }

    if (openFailed && reportErrors)
        ReportError(QStringLiteral("opening the database to read it's information") + QStringLiteral("\n\n") + dbName,
                    error, quiet);

    int16_t result = 0;
    if (error != 0) {
        result = static_cast<int16_t>(error);
    } else {
        info.FullName = dbName;
        info.FileName = GeneralFunctions::GetFileNameFromPath(dbName);
        info.Folder = GeneralFunctions::GetFolderOfPath(dbName, false);
        info.Connect = connect;
        info.IsSQLServer = false;
    }

    closeQuietly(cursor);
    if (db) {
        try {
            db->Close();
        } catch (const vbrt::VbError&) {
        }
    }
    DebugLog(QStringLiteral("Finished GetDatabaseInformation"), kTraceLevel);
    return result;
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

    const QString context = QStringLiteral("Compacting/Repairing the database: ") + trimBlanks(dbName);

    // A Jet file is only ever read: it is refused before anything is asked.
    std::optional<QString> local = paths::TryResolve(dbName);
    if (local) {
        const jet::FileFormat format = jet::DetectFormat(*local);
        if (format == jet::FileFormat::Jet3 || format == jet::FileFormat::Jet4) {
            vbrt::Err().Set(jet::errReadOnly, jet::JetErrorText(jet::errReadOnly));
            ReportError(context, jet::errReadOnly, quiet);
            return false;
        }
    }

    if (!quiet) {
        const int answer = ui::MsgBox(
            QStringLiteral("Warning : The database must be closed on all computers before you can Compact/Repair it!") +
                QStringLiteral("\n") +
                QStringLiteral("You should ensure that you have a backup of the database before proceeding") +
                QStringLiteral("\n\n") + QStringLiteral("Are you sure you want to continue compacting/repairing:") +
                QStringLiteral("\n\n\t") + dbName,
            ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2, QStringLiteral("Compact/Repair Database"));
        if (answer != ui::vbYes)
            return false;
    }

    // The engine compacts into a new file beside the database, checks it, keeps the old file as
    // the first free "<name>-NNNN.BAK" and moves the new one in with one rename.
    ui::SetMousePointer(ui::vbHourglass);
    try {
        jet::CompactDatabase(paths::Resolve(dbName));
    } catch (const vbrt::VbError& e) {
        ui::SetMousePointer(ui::vbDefault);
        ReportError(context, pending(e), quiet);
        return false;
    }
    ui::SetMousePointer(ui::vbDefault);

    if (!quiet)
        ui::MsgBox(QStringLiteral("Your Database has been successfully Compacted/Repaired and the old version saved in a "
                                  "new file with a '.BAK' extension"),
                   ui::vbInformation);
    return true;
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
    int32_t count = 0;

    if (connect.contains(QLatin1String("odbc;"), Qt::CaseInsensitive)) {
        const int32_t number = serverNotSupported();
        vbrt::Raise(number, vbrt::Err().Description);
    }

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

    const QStringList names = QDir(local).entryList({QStringLiteral("*.MDB")}, QDir::Files,
                                                    QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        DatabaseInformation info;
        if (GetDatabaseInformation(folder + name, info, false, QString()) == 0 && info.DBType == dbType) {
            if (firstFound.isEmpty())
                firstFound = name;
            ++count;
            if (maxNumberToFind > 0 && count >= maxNumberToFind)
                break;
        }
    }
    vbrt::Err().Clear();
    return count;
}

} // namespace DAO_DatabaseFunctions
