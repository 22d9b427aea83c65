/*
 * Carries out the database operations themselves, choosing by DBConnect: when it is empty the
 * target is a file in DBLocation, otherwise a catalog on a server. File requests check the name
 * first, then build a path with dbPath, and most of the work goes on to ADO_DatabaseFunctions, the
 * jet engine helpers or Qt's file calls. The class holds no state, so each call stands alone and
 * depends only on its arguments and what is on disk or on the server. Failures come back as false,
 * null, zero or a non-zero code, in many cases after a message box or a logged error.
 */
#include "databases/iDBCallback.h"

#include "databases/ADO_DatabaseFunctions.h"
#include "databases/cDBInfo.h"
#include "databases/vtDb1Diagnostics.h"
#include "platform/dbserver/CatalogStore.h"
#include "platform/jet/JetErrors.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ADO_DatabaseFunctions;

namespace vtDb1 {
QString RefusedNameMessage(const QString& name)
{
    if (!IsPlainDatabaseName(name))
        return QStringLiteral(
            "You must specify a valid name for the database and you cannot use \\ or ' or . characters");
    if (IsReservedDatabaseName(name))
        return QStringLiteral("The name 'Backup' is reserved and cannot be used!");
    return QString();
}
// The file rules run first, so a name that breaks both sets gets the file message. The length
// message is reached only by a name that has passed all the other tests.
QString RefusedServerNameMessage(const QString& name)
{
    QString message = RefusedNameMessage(name);
    if (!message.isEmpty())
        return message;
    if (name.contains(QLatin1Char('\'')) || name.contains(QLatin1Char('.')) || !dbserver::IsListableCatalog(name))
        return QStringLiteral(
            "You must specify a valid name for the database and you cannot use \\ or ' or . characters");
    if (!dbserver::NewCatalogNameFault(name).isEmpty())
        return QStringLiteral("The name is too long for a database on the server: it can have at most 63 bytes");
    return QString();
}
} // namespace vtDb1

namespace {

// Joins with a backslash, so the result still has to go through LocalPath before Qt's file calls
// can use it. "C:\Data" and "Club" give "C:\Data\Club.mdb"; an empty extension leaves the name as
// it was given.
QString dbPath(const QString& location, const QString& name, const QString& extension = QStringLiteral(".mdb"))
{
    return location + QLatin1Char('\\') + name + extension;
}

// "Club.MDB" has 8 characters and becomes the first 4, "Club"; a name without the extension comes
// back unchanged.
QString withoutExtension(const QString& name)
{
    return name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

// Returns true when the name was refused, and by then the user has already seen why, so callers
// just return false.
bool refuse(const QString& name)
{
    const QString message = vtDb1::RefusedNameMessage(name);
    if (message.isEmpty())
        return false;
    ui::MsgBox(message, ui::vbExclamation);
    return true;
}

// An empty path counts as absent, so the result of LocalPath can be passed in without a test of
// its own.
bool exists(const QString& local)
{
    return !local.isEmpty() && QFileInfo::exists(local);
}

} // namespace

bool iDBCallback::CreateDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect,
                                 const QString& DBName, const QString& DBTitle, bool& Handled)
{
    // Set before the checks, so a refusal also counts as an answer to the request.
    Handled = true;
    if (!DBConnect.isEmpty()) {
        const QString message = vtDb1::RefusedServerNameMessage(DBName);
        if (!message.isEmpty()) {
            ui::MsgBox(message, ui::vbExclamation);
            return false;
        }
    } else if (refuse(DBName))
        return false;
    // Creation is left to ValidateDatabase, run with its messages on; only a result of 0 counts as
    // created.
    return ValidateDatabase(DBType, DBLocation, DBConnect, DBName, DBTitle, false) == 0;
}

bool iDBCallback::CopyDatabase(int32_t, const QString& DBLocation, const QString& DBConnect, const QString& SourceName,
                               const QString& DestinationName, bool& Handled)
{
    Handled = true;
    if (!DBConnect.isEmpty()) {
        ui::MsgBox(QStringLiteral("You must ask your administrator to copy the Database on the SQL Server"),
                   ui::vbExclamation);
        return false;
    }
    // A bad source name fails without a message, while a bad destination name, which is the new
    // one, is explained to the user by refuse.
    if (!IsPlainDatabaseName(SourceName) || refuse(DestinationName))
        return false;
    const QString from = LocalPath(NormalisePath(dbPath(DBLocation, SourceName, QString())));
    const QString folder = LocalPath(DBLocation);
    if (from.isEmpty() || folder.isEmpty())
        return false;
    const QString to = QDir(folder).filePath(DestinationName + QStringLiteral(".mdb"));
    // Tested before the copy starts, so that a database already under the new name is reported and
    // left alone.
    if (exists(to)) {
        ui::MsgBox(QStringLiteral("A database with that name already exists"), ui::vbInformation);
        return false;
    }
    try {
        jet::CopyDatabase(from, to); // the engine's backup interface; a Jet file as a file
        // The copy reads the source through a read-only connection, which leaves the source's log
        // files behind; the probe's own read-write connection removes them as it closes.
        DatabaseInUse(from);
    } catch (const vbrt::VbError&) {
        vtDb1::ReportError(QStringLiteral("copying : ") + SourceName, vbrt::Err().Number, false);
        return false;
    }
    return true;
}

bool iDBCallback::DeleteDatabase(int32_t, const QString& DBLocation, const QString& DBConnect, const QString& DBName,
                                 bool& Handled)
{
    Handled = true;
    // The name may arrive with or without its extension; it is stripped here because the checks
    // and paths below add their own.
    const QString name = withoutExtension(DBName);
    if (!DBConnect.isEmpty()) {
        ui::MsgBox(QStringLiteral("You must ask your administrator to delete the Database on the SQL Server"),
                   ui::vbExclamation);
        return false;
    }
    // A reserved name is turned down here as well, so such a database cannot be deleted through
    // this request.
    if (!IsPlainDatabaseName(name) || IsReservedDatabaseName(name))
        return false;
    const QString folder = LocalPath(DBLocation);
    if (folder.isEmpty())
        return false;
    const QString file = LocalPath(dbPath(DBLocation, name, QStringLiteral(".MDB")));
    const QString lock = LocalPath(dbPath(DBLocation, name, QStringLiteral(".LDB")));
    // The probe comes before the lock file is touched: a database that is still open keeps both
    // its files and the user gets the in-use error.
    if (exists(file) && DatabaseInUse(file)) {
        vtDb1::ReportError(QStringLiteral("deleting : ") + dbPath(DBLocation, name, QStringLiteral(".MDB")),
                           jet::errFileInUse, false);
        return false;
    }
    if (exists(lock) && !QFile::remove(lock)) {
        vtDb1::ReportError(QStringLiteral("deleting : ") + dbPath(DBLocation, name, QStringLiteral(".LDB")), 75, false);
        return false;
    }
    // A missing database gives false without a message, although a leftover lock file has been
    // removed by now.
    if (!exists(file))
        return false;
    if (!QFile::remove(file)) {
        vtDb1::ReportError(QStringLiteral("deleting : ") + dbPath(DBLocation, name, QStringLiteral(".MDB")), 75, false);
        return false;
    }
    // The log files go only after the database itself is gone. Their results are ignored, since
    // normally there are none to remove.
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    return true;
}

bool iDBCallback::RenameDatabase(int32_t, const QString& DBLocation, const QString& DBConnect,
                                 const QString& OriginalName, const QString& NewName, bool& Handled)
{
    Handled = true;
    if (!DBConnect.isEmpty()) {
        ui::MsgBox(QStringLiteral("You must ask your administrator to rename the Database on the SQL Server"),
                   ui::vbExclamation);
        return false;
    }
    if (!IsPlainDatabaseName(OriginalName) || refuse(NewName))
        return false;
    const QString folder = LocalPath(DBLocation);
    const QString from = LocalPath(dbPath(DBLocation, OriginalName));
    if (folder.isEmpty() || from.isEmpty())
        return false;
    const QString existing = LocalPath(dbPath(DBLocation, NewName, QStringLiteral(".MDB")));
    // Comparing canonical paths lets a database be renamed to another spelling of its own name,
    // such as "club" to "Club" where the file system ignores case. A zero-length file passes this
    // test; if it stands at the target path, the checks below stop it with error 58.
    if (exists(existing) && QFileInfo(existing).size() > 0 &&
        QFileInfo(existing).canonicalFilePath() != QFileInfo(from).canonicalFilePath()) {
        ui::MsgBox(QStringLiteral("A database with that name already exists"), ui::vbInformation);
        return false;
    }
    const QString to = QDir(folder).filePath(NewName + QStringLiteral(".MDB"));
    int32_t failure = 0;
    // The first matching case decides the one number reported. Existence is tested before the
    // in-use probe, so a missing file is reported as missing, and the rename is tried only when no
    // case applies.
    if (!exists(from))
        failure = jet::errFileNotFound;
    else if (DatabaseInUse(from))
        failure = jet::errFileInUse;
    else if (exists(to) && QFileInfo(to).canonicalFilePath() != QFileInfo(from).canonicalFilePath())
        failure = 58; // "File already exists"
    else {
        // A log left by an earlier file of the new name must never meet the renamed database.
        QFile::remove(to + QStringLiteral("-wal"));
        QFile::remove(to + QStringLiteral("-shm"));
        if (!QFile::rename(from, to))
            failure = 75;
    }
    if (failure != 0) {
        vtDb1::ReportError(QStringLiteral("renaming : ") + OriginalName, failure, false);
        return false;
    }
    // The engine's log files go with their database (the probe's close normally leaves none).
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        // QFile::rename does not overwrite, so this step relies on the new name's old log files
        // having been removed above. It runs only once the database itself has moved.
        if (QFileInfo::exists(from + suffix))
            QFile::rename(from + suffix, to + suffix);
    }
    return true;
}

bool iDBCallback::ReTitleDatabase(int32_t, const QString& DBLocation, const QString& DBConnect, const QString& DBName,
                                  const QString& NewTitle, bool& Handled)
{
    Handled = true;
    // On a server the bare catalog name goes with the connection text; for a file, the full path
    // goes with an empty one.
    if (!DBConnect.isEmpty())
        return ADO_DatabaseFunctions::ReTitleDatabase(DBName, NewTitle, DBConnect);
    if (!IsPlainDatabaseName(DBName))
        return false;
    return ADO_DatabaseFunctions::ReTitleDatabase(dbPath(DBLocation, DBName), NewTitle, QString());
}

int16_t iDBCallback::GetAllDatabaseNames(const QString& DBLocation, const QString& DBConnect,
                                         DatabaseNameArray& aryDatabases, bool& Handled)
{
    Handled = true;
    // Leaves only the empty entry at index 0, so the list counts as having no names until one is
    // added.
    aryDatabases.Reset();
    if (!DBConnect.isEmpty()) {
        try {
            for (const QString& name : dbserver::ListCatalogs(DBConnect))
                if (aryDatabases.UBound() < 32767)
                    aryDatabases.items << name;
        } catch (const vbrt::VbError&) {
            // The description is read before Clear wipes it. Names gathered so far are dropped, so
            // a failed listing returns 0, just as a server without databases does.
            vtDb1::WriteDebugLog(QStringLiteral("Failed - ") + vbrt::Err().Description, 5);
            vbrt::Err().Clear();
            aryDatabases.Reset();
            return 0;
        }
        // The cap of 32767 in the loop keeps this cast exact. Three names make four items, so
        // UBound, and the result, is 3.
        return static_cast<int16_t>(aryDatabases.UBound());
    }
    const QString folder = LocalPath(DBLocation);
    if (folder.isEmpty())
        return 0;
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& file : files) {
        // The length test skips a file called just ".mdb", which would give an empty name. Hidden
        // files are listed too, and "Club.mdb" is added as "Club".
        if (file.size() > 4 && file.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) &&
            aryDatabases.UBound() < 32767)
            aryDatabases.items << file.left(file.size() - 4);
    }
    return static_cast<int16_t>(aryDatabases.UBound());
}

cDBInfoPtr iDBCallback::GetDatabaseInformation(const QString& DBLocation, const QString& DBConnect,
                                               const QString& DBName, bool SilentMode, bool& Handled)
{
    Handled = true;
    DatabaseInformation info;
    if (!DBConnect.isEmpty()) {
        // SilentMode is passed on inverted. Any non-zero result becomes a null pointer, which
        // callers have to test for.
        if (ADO_DatabaseFunctions::GetDatabaseInformation(DBName, info, !SilentMode, DBConnect) != 0)
            return nullptr;
    } else {
        if (!IsPlainDatabaseName(DBName))
            return nullptr;
        if (ADO_DatabaseFunctions::GetDatabaseInformation(NormalisePath(dbPath(DBLocation, DBName, QString())), info,
                                                          !SilentMode, QString()) != 0)
            return nullptr;
    }
    auto result = std::make_shared<cDBInfo>();
    result->DBLocation = DBLocation;
    result->DBConnect = DBConnect;
    // A catalog is named as the server spells it.
    result->DBName = DBConnect.isEmpty() || info.FullName.isEmpty() ? withoutExtension(DBName) : info.FullName;
    result->DBFilename = info.FullName;
    result->DBVersion = info.DBVersion;
    result->Description = info.Description;
    result->LastAccessed = info.LastAccessed;
    result->LastAccessedSoftware = info.LastAccessedSoftware;
    result->LastBackup = info.LastBackup;
    result->VLXDBType = info.DBType;
    result->VLXVersion = info.Version;
    // A connection text is enough to mark the database as a server's, whatever the information
    // read from it says.
    result->ISSqlServer = info.ISSqlServer || !DBConnect.isEmpty();
    return result;
}

int32_t iDBCallback::GetNumberDatabases(int32_t DBType, const QString& DBLocation, QString& DBConnect,
                                        QString* FirstFound, int16_t* MaxNumberToFind)
{
    // Collected in a local because FirstFound may be null. A null MaxNumberToFind is passed on as
    // 0, and a given one is read but not written back.
    QString first;
    const int32_t count = ADO_DatabaseFunctions::GetNumberDatabases(
        DBLocation, DBType, first, MaxNumberToFind ? *MaxNumberToFind : int16_t(0), DBConnect);
    if (FirstFound)
        *FirstFound = first;
    return count;
}

int16_t iDBCallback::ValidateDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect,
                                      const QString& DBName, const QString& DBTitle, bool SilentMode)
{
    // A working copy, since the caller's title is const; anything the call does to it stays here.
    QString title = DBTitle;
    if (!DBConnect.isEmpty())
        return ADO_DatabaseFunctions::ValidateDatabase(DBName, DBType, SilentMode, title, DBConnect) == 0 ? 0 : -1;
    if (!IsPlainDatabaseName(DBName))
        return -1;
    const int32_t result =
        ADO_DatabaseFunctions::ValidateDatabase(dbPath(DBLocation, DBName), DBType, SilentMode, title, QString());
    // A code outside the 16-bit range becomes -1 instead of being cut down: 65536 would otherwise
    // turn into 0 and read as success.
    return result == 0 ? int16_t(0)
                       : (result >= -32768 && result <= 32767 ? static_cast<int16_t>(result) : int16_t(-1));
}

bool iDBCallback::CompactRepairDatabase(const QString& DBLocation, const QString& DBConnect, const QString& DBName,
                                        bool&)
{
    if (!DBConnect.isEmpty()) {
        ui::MsgBox(QStringLiteral("You must ask your administrator to repair the Database on the SQL Server"),
                   ui::vbExclamation);
        return false;
    }
    // An unsuitable name ends the request without a message, unlike the server case above;
    // otherwise the result is that of the library function.
    if (!IsPlainDatabaseName(DBName))
        return false;
    return ADO_DatabaseFunctions::CompactRepairDatabase(dbPath(DBLocation, DBName), false);
}
