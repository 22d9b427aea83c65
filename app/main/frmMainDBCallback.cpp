#include "app/main/frmMainDBCallback.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/main/Sonavel_FNStartup.h"
#include "databases/ADO_DatabaseFunctions.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"

#include <cerrno>
#include <cstdio>

using namespace GeneralFunctions;

namespace {

bool IsScheduler(int32_t type)
{
    return type == edbtSonavel || type == edbtSonavelv3;
}

// A name the chooser passes, as a content folder of the location; empty for a name that is not a
// plain file name or is the backups' folder (which is never copied, deleted or moved as one).
QString ContentFolder(const QString& location, const QString& name)
{
    if (!ADO_DatabaseFunctions::IsPlainDatabaseName(name) || ADO_DatabaseFunctions::IsReservedDatabaseName(name))
        return QString();
    return Sonavel_FN::JoinPath(location, name);
}

} // namespace

void frmMainDBCallback::DatabaseCopied(int32_t DBType, const QString& DBLocation, const QString&,
                                       const QString& SourceName, const QString& DestinationName)
{
    if (SourceName.isEmpty() || DestinationName.isEmpty() || !IsScheduler(DBType))
        return;
    try {
        const QString source = ContentFolder(DBLocation, SourceName);
        const QString destination = ContentFolder(DBLocation, DestinationName);
        if (source.isEmpty() || destination.isEmpty() || !FolderExists(source) || FolderExists(destination))
            return;
        if (ShellCopyFiles(source, destination, QStringLiteral("Copying Database Directory..."), 0, false, false) != 0)
            ReportError(QStringLiteral("copying the database's directory"), 0, false);
    } catch (...) {
    }
}

void frmMainDBCallback::DatabaseDeleted(int32_t DBType, const QString& DBLocation, const QString& DBConnect,
                                        const QString& DBName)
{
    if (DBType != edbtSonavelv3 || !DBConnect.isEmpty())
        return;
    try {
        const QString folder = ContentFolder(DBLocation, DBName);
        if (folder.isEmpty() || !FolderExists(folder))
            return;
        if (ShellDeleteFiles(folder, QStringLiteral("Deleting Database Directory..."), 0, false) != 0)
            ReportError(QStringLiteral("deleting the database's directory"), 0, false);
    } catch (...) {
    }
}

void frmMainDBCallback::DatabaseRenamed(int32_t DBType, const QString& DBLocation, const QString&,
                                        const QString& OriginalName, const QString& NewName)
{
    if (!IsScheduler(DBType))
        return;
    try {
        const QString from = ContentFolder(DBLocation, OriginalName);
        const QString to = ContentFolder(DBLocation, NewName);
        if (from.isEmpty() || !FolderExists(from))
            return;
        int err = to.isEmpty() ? EINVAL : paths::RenameNoReplace(paths::Resolve(from), paths::ToLocal(to));
        if (err != 0)
            ReportError(QStringLiteral("renaming the database's directory"), err == EEXIST ? 58 : 75, false);
    } catch (...) {
    }
}
