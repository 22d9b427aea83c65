#include "app/scheduling/SVDatabaseFixups.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/scheduling/DayLogJournal.h"
#include "app/scheduling/RecordFile.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/ui/Dialogs.h"

namespace {

// The database file of an object that may still be opening: its Filename is set only once the
// open has finished, so it is told by the content folder, which is its path without the
// extension + "\Content".
QString fileOf(const clsSVDatabase& database)
{
    if (!database.Filename.isEmpty())
        return database.Filename;
    const QString suffix = QStringLiteral("\\Content");
    if (database.ContentPath.size() > suffix.size() && database.ContentPath.endsWith(suffix, Qt::CaseInsensitive))
        return database.ContentPath.left(database.ContentPath.size() - suffix.size()) + QStringLiteral(".mdb");
    return QString();
}

// While it lives, the day files are found beside the given database file; then beside the
// program's open database again.
class DatabaseFileOverride {
public:
    explicit DatabaseFileOverride(const QString& file)
    {
        Sonavel_LogFiles::SetOpenDatabaseFileSource([file] { return file; });
    }
    ~DatabaseFileOverride()
    {
        Sonavel_LogFiles::SetOpenDatabaseFileSource([] {
            const clsSVDatabase* db = ProgramDatabase();
            return db ? db->Filename : QString();
        });
    }
    DatabaseFileOverride(const DatabaseFileOverride&) = delete;
    DatabaseFileOverride& operator=(const DatabaseFileOverride&) = delete;
};

} // namespace

bool SVDatabaseFixups::MoveOldLogFiles(clsSVDatabase& database)
{
    const QString file = fileOf(database);
    if (&database != ProgramDatabase() || file.isEmpty()) {
        GeneralFunctions::DebugLog(QStringLiteral("The old day logs are moved only for the program's open database"),
                                   -1);
        return false;
    }
    const DatabaseFileOverride beside(file);
    return Sonavel_LogFiles::MoveOldLogFiles();
}

void SVDatabaseFixups::SettleRunJournals(clsSVDatabase& database)
{
    const QString file = fileOf(database);
    if (file.isEmpty())
        return;
    const QString folder = LocalRecordPath(Sonavel_LogFiles::LogFolderOf(file));
    const QString committed = DAO_DatabaseFunctions::GetDatabaseSetting(
                                  database.tbSVSettings, Sonavel_LogFiles::kLastCommittedRunSetting, QString())
                                  .toString();
    const Sonavel_LogFiles::JournalSettling settled = Sonavel_LogFiles::SettleJournals(folder, committed);
    if (!settled.Problems.isEmpty())
        ui::MsgBox(QStringLiteral("Some day logs of a scheduling that stopped could not be put in place; they are "
                                  "tried again the next time the station is opened:") +
                       QChar(10) + QChar(10) + settled.Problems.join(QChar(10)),
                   ui::vbExclamation);
}
