/*
 * Creates, checks, reads, counts and compacts database files, steered by rule structs whose
 * callbacks and flags the caller fills in. Engine failures arrive as exceptions; caught makes each
 * one the pending error and turns it into a number, which is then reported or returned.
 * ValidateDatabase and ReadDatabaseInformation both open the file under a DatabaseCloser, so an
 * early return still closes it. Cursors are closed quietly before their database, and failures
 * while closing never replace the result.
 */
#include "app/common/DatabaseFileFunctions.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "platform/jet/JetErrors.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace DatabaseFileFunctions {

namespace {

// Makes a caught error the pending one again (the report reads its description) and gives its number.
int32_t caught(const vbrt::VbError& error)
{
    vbrt::Err().Set(error);
    return error.number();
}

void trace(const Reporter& tell, const QString& line)
{
    if (!line.isEmpty())
        tell.Trace(line);
}

// Takes a null cursor too, since a failure can come before the table was opened.
void closeQuietly(jet::RecordsetPtr& cursor)
{
    if (!cursor)
        return;
    try {
        cursor->Close();
    } catch (const vbrt::VbError&) {
    }
}

// Closes a database (and the cursors on it) when the scope ends; failures are ignored.
class DatabaseCloser {
public:
    // Binds to the caller's pointer, not to its present value, so it can be set up while the
    // pointer is still null and closes whatever database is assigned later.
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
    // A copy would close the same database a second time.
    DatabaseCloser(const DatabaseCloser&) = delete;
    DatabaseCloser& operator=(const DatabaseCloser&) = delete;

private:
    // A reference: the pointer must be declared before the closer, so that it outlives it.
    jet::DatabasePtr& m_db;
};

// Only invalid, null and empty text values count as empty; a number 0 is a value and is read as
// one.
bool isEmptyValue(const QVariant& value)
{
    return !value.isValid() || value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

bool isMissingTable(int32_t number)
{
    return number == jet::errItemNotFound || number == jet::errObjectNotFound || number == jet::errInputTableNotFound;
}

} // namespace

// "Stock.MDB" stays as it is, while "Stock.bak" becomes "Stock.bak.mdb": another extension is
// kept, not replaced.
QString WithMdbExtension(const QString& name)
{
    if (name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        return name;
    return name + QStringLiteral(".mdb");
}

// 0 and -1 are different answers: 0 is a file that exists but is empty, -1 is no file, a folder or
// a path that cannot be examined. stat follows links, so a link to a regular file gives the size
// of its target.
qint64 FileSize(const QString& localPath)
{
    struct stat st;
    if (localPath.isEmpty() || ::stat(QFile::encodeName(localPath).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<qint64>(st.st_size);
}

bool IsJetFile(const QString& localPath)
{
    const jet::FileFormat format = jet::DetectFormat(localPath);
    return format == jet::FileFormat::Jet3 || format == jet::FileFormat::Jet4;
}

// ---- ValidateDatabase -------------------------------------------------------------------------

int32_t ValidateDatabase(int32_t dbType, bool silentMode, QString& title, const ValidateRules& rules)
{
    const Reporter& tell = rules.Tell;
    // Covers both a missing file (-1) and an empty one (0); either way a new database is created
    // before the common path goes on.
    if (rules.FileSize() <= 0) {
        // The question is skipped when silent or when no callback is set, and creation then goes
        // ahead. A refusal returns -1 without a report.
        if (!silentMode && rules.ConfirmCreate && !rules.ConfirmCreate())
            return -1;
        rules.MakeFolder();
        // Only a size of exactly 0 means there is a file in the way; at -1 there is nothing to
        // remove.
        if (rules.FileSize() == 0) {
            if (const int32_t number = rules.RemoveEmptyFile()) {
                tell.Report(QStringLiteral("deleting the old file"), number, false);
                return number;
            }
        }
        // The new database is closed at once and opened again below, so new and existing files go
        // through the same shaping and row check.
        try {
            jet::DatabasePtr created = jet::CreateDatabase(rules.LocalPath());
            created->Close();
        } catch (const vbrt::VbError& e) {
            const int32_t number = caught(e);
            tell.Report(QStringLiteral("creating the new database"), number, false);
            return number;
        }
    }

    // Must come before the opening, because the steps after it may write to the file: ShapeTable
    // changes the table and a missing row is added.
    if (rules.RefuseJetFile && IsJetFile(rules.LocalPath())) {
        // A Jet file is only ever read.
        tell.Report(rules.OpeningStep, jet::errReadOnly, false);
        return jet::errReadOnly;
    }

    trace(tell, rules.OpeningTrace);
    jet::DatabasePtr db;
    // Set up before the database is opened, so each return below closes it, the one after a failed
    // ShapeTable included.
    DatabaseCloser closer(db);
    try {
        db = jet::OpenDatabase(rules.LocalPath());
    } catch (const vbrt::VbError& e) {
        const int32_t number = caught(e);
        tell.Report(rules.OpeningStep, number, false);
        return number;
    }

    // Runs before OpenTable, which needs the table to exist. A value other than 0 goes back
    // unchanged and without a report here, since ShapeTable has made its own.
    if (const int32_t shaped = rules.ShapeTable(*db))
        return shaped;

    trace(tell, rules.OpeningTableTrace);
    jet::RecordsetPtr cursor;
    try {
        cursor = db->OpenTable(kDescriptionTable);
        // The row is added only to an empty table; when one exists, neither the row nor the
        // caller's title is touched.
        if (cursor->RecordCount() == 0) {
            // Evaluated twice, before the question and after it, because the answer may be empty
            // as well. In silent mode with an empty title the question is skipped and the second
            // test puts in the default title.
            const auto missing = [&]() {
                return rules.StoredEmptyTitleIsMissing ? rules.StoredTitle(title).isEmpty() : title.isEmpty();
            };
            if (!silentMode && missing())
                title = ui::InputBox(QStringLiteral("Please enter a suitable description for this database"),
                                     ui::AppTitle(), QString());
            if (missing())
                title = QStringLiteral("You have to have a title!");
            // The values belong to a pending row until Update stores it, so a failure in between
            // leaves a row that CancelUpdate can drop.
            cursor->AddNew();
            cursor->SetValue(QStringLiteral("Description"), rules.StoredTitle(title));
            cursor->SetValue(QStringLiteral("Type"), dbType);
            cursor->Update();
        }
    } catch (const vbrt::VbError& e) {
        const int32_t number = caught(e);
        if (rules.CancelRowBeforeReport && cursor) {
            // CancelUpdate may itself raise, for instance when the failure came before AddNew;
            // that error is dropped so that the first failure's number is the one reported.
            try {
                cursor->CancelUpdate();
            } catch (const vbrt::VbError&) {
            }
            closeQuietly(cursor);
        }
        tell.Report(QStringLiteral("opening the description information"), number, false);
        return number;
    }
    closeQuietly(cursor);
    return 0;
}

// ---- GetDatabaseInformation -------------------------------------------------------------------

ReadOutcome ReadDatabaseInformation(const QString& fullName, const QString& localPath, DatabaseDescription& info,
                                    bool reportErrors, const ReadRules& rules)
{
    const Reporter& tell = rules.Tell;
    const bool quiet = !reportErrors;

    // An empty file is treated like a missing one: the result is -1 and info stays as the caller
    // passed it.
    if (FileSize(localPath) <= 0) {
        trace(tell, rules.MissingFileTrace);
        return {-1, false};
    }
    if (rules.ClearPendingError)
        vbrt::Err().Clear();

    trace(tell, rules.OpeningTrace);
    jet::DatabasePtr db;
    DatabaseCloser closer(db);
    // Shared by the first attempt and the one after a repair. It returns 0 or the engine's number,
    // and db is assigned only on success.
    const auto open = [&]() -> int32_t {
        try {
            db = jet::OpenDatabase(localPath);
            return 0;
        } catch (const vbrt::VbError& e) {
            const int32_t number = caught(e);
            // Relies on caught having run first, since the description is read from the pending
            // error.
            if (!rules.OpenFailedTrace.isEmpty())
                tell.Trace(rules.OpenFailedTrace + vbrt::Err().Description);
            return number;
        }
    };
    int32_t error = 0;
    bool openFailed = false;
    if (const int32_t number = open()) {
        int32_t failure = number;
        // If the first open fails with a number MayRepair accepts and Repair succeeds, the second
        // open decides: when it gives 0, failure becomes 0 and reading goes on as if nothing had
        // happened.
        if (rules.MayRepair(number)) {
            if (!rules.Repair())
                return {-1, false};
            failure = open();
        }
        if (failure != 0) {
            // Without this rule the caller gets -1 and an untouched info. With it the number is
            // carried on: info is reset, the table is skipped and the report follows further down.
            if (!rules.OpenFailureIsResult)
                return {-1, false};
            error = failure;
            openFailed = true;
        }
    }

    // Reset only once no return with Read false can follow, so those outcomes leave the caller's
    // info alone.
    info = DatabaseDescription{};

    jet::RecordsetPtr cursor;
    if (error == 0) {
        bool tableFailed = false;
        try {
            cursor = db->OpenTable(kDescriptionTable);
        } catch (const vbrt::VbError& e) {
            error = caught(e);
            // Kept apart from later read failures, which are reported only when ReportReadFailures
            // is set.
            tableFailed = true;
        }
        // A field's value, unless it is missing (when that is allowed) or empty.
        const auto present = [&](const char* name, QVariant& value) {
            const QString field = QString::fromLatin1(name);
            if (!rules.FieldsMustExist && !cursor->HasField(field))
                return false;
            value = cursor->Value(field);
            return !isEmptyValue(value);
        };
        if (cursor) {
            try {
                info.EngineVersion = db->Version();
                // An empty table is no error: the message is shown if errors are reported, and the
                // result is still 0, with an empty title and kind 0.
                if (cursor->RecordCount() == 0) {
                    if (reportErrors)
                        ui::MsgBox(QStringLiteral("There was no Description information in the database.") +
                                       QStringLiteral("\n\n") + rules.ShownName + QStringLiteral("\n\n") +
                                       QStringLiteral("Please contact Veltrane Ltd."),
                                   ui::vbCritical);
                } else {
                    cursor->MoveFirst();
                    QVariant value;
                    if (present("Description", value))
                        info.Description = value.toString();
                    if (present("Type", value))
                        info.DBType = rules.ToType(value);
                }
            } catch (const vbrt::VbError& e) {
                error = caught(e);
            }
            // False for an empty table, and skipped after a failed title or kind, so the fields
            // below are read only from a row whose main part was readable.
            if (error == 0 && cursor->HasCurrent()) {
                // The remaining fields are taken when they can be read; their errors are cleared.
                bool going = true;
                // A failure here leaves error at 0. If Version cannot be read and
                // StopAtFirstOptionalFailure is set, going turns false and the three later fields
                // keep their defaults; otherwise each is still tried.
                const auto readOptional = [&](const char* field, const std::function<void(const QVariant&)>& take) {
                    if (!going)
                        return;
                    try {
                        QVariant value;
                        if (present(field, value))
                            take(value);
                    } catch (const vbrt::VbError&) {
                        vbrt::Err().Clear();
                        going = !rules.StopAtFirstOptionalFailure;
                    }
                };
                readOptional("Version", [&](const QVariant& v) { info.Version = rules.ToVersion(v); });
                readOptional("LastAccessed", [&](const QVariant& v) {
                    // A value that is no date leaves LastAccessed at 0.
                    if (const std::optional<double> when = rules.ToDate(v))
                        info.LastAccessed = *when;
                });
                readOptional("LastAccessedSoftware",
                             [&](const QVariant& v) { info.LastAccessedSoftware = v.toString(); });
                readOptional("LastBackup", [&](const QVariant& v) { info.LastBackup = v.toString(); });
            }
        }
        if (error != 0) {
            if (rules.MissingTableReadsAsEmpty && isMissingTable(error)) {
                // No Description table: a database of no kind, with an empty title.
                info = DatabaseDescription{};
                // closer closes the database on this early return; the cursor has to be closed
                // before that.
                closeQuietly(cursor);
                return {0, true};
            }
            if (reportErrors && (tableFailed || rules.ReportReadFailures))
                tell.Report(QStringLiteral("opening the description information in the database") +
                                QStringLiteral("\n\n") + rules.ShownName,
                            error, quiet);
        }
    }

    if (openFailed && reportErrors)
        tell.Report(rules.OpeningStep, error, quiet);

    if (error == 0) {
        // The parts come from the name the caller used, not from localPath, which may be spelled
        // differently.
        info.FullName = fullName;
        info.FileName = GeneralFunctions::GetFileNameFromPath(fullName);
        info.Folder = GeneralFunctions::GetFolderOfPath(fullName, false);
    }
    closeQuietly(cursor);
    // Closed here so that the finished trace comes after the closing. closer calls Close once more
    // at the end of the scope and ignores any error from it.
    if (db) {
        try {
            db->Close();
        } catch (const vbrt::VbError&) {
        }
    }
    trace(tell, rules.FinishedTrace);
    return {error, true};
}

// ---- GetNumberDatabases -----------------------------------------------------------------------

int32_t CountDatabases(const QString& localFolder, int32_t dbType, QString& firstFound, int16_t maxNumberToFind,
                       const CountRules& rules)
{
    QDir::Filters filters = QDir::Files;
    if (rules.HiddenFiles)
        filters |= QDir::Hidden;
    QDir::SortFlags order = QDir::Name;
    if (rules.CaseBlindOrder)
        order |= QDir::IgnoreCase;
    // Name filters match without regard to case.
    const QStringList names = QDir(localFolder).entryList({QStringLiteral("*.MDB")}, filters, order);
    int32_t count = 0;
    for (const QString& name : names) {
        // A file whose kind cannot be read gives no value and is passed over without ending the
        // count.
        const std::optional<int32_t> type = rules.TypeOf(name);
        if (type && *type == dbType) {
            // Filled only while empty, so the first match in name order stays; the caller passes
            // an empty text to receive it.
            if (firstFound.isEmpty())
                firstFound = name;
            ++count;
            // With a maximum of 1 the loop ends at the first match, which makes the call a cheap
            // test for existence; 0 or less counts them all.
            if (maxNumberToFind > 0 && count >= maxNumberToFind)
                break;
        }
    }
    return count;
}

// ---- CompactRepairDatabase --------------------------------------------------------------------

bool CompactRepairDatabase(const QString& name, const QString& step, bool quiet, const CompactRules& rules)
{
    const Reporter& tell = rules.Tell;
    if (rules.RefuseJetBeforeAsking) {
        // A Jet file is only ever read: it is refused before anything is asked.
        const std::optional<QString> local = paths::TryResolve(name);
        // A name that does not resolve passes this test and is dealt with at LocalPath below.
        if (local && IsJetFile(*local)) {
            // No exception was caught on this path, so the pending error is set by hand for the
            // report to describe.
            vbrt::Err().Set(jet::errReadOnly, jet::JetErrorText(jet::errReadOnly));
            tell.Report(step, jet::errReadOnly, quiet);
            return false;
        }
    }

    if (!quiet) {
        const int answer = ui::MsgBox(
            QStringLiteral("Warning : The database must be closed on all computers before you can Compact/Repair it!") +
                QStringLiteral("\n") +
                QStringLiteral("You should ensure that you have a backup of the database before proceeding") +
                QStringLiteral("\n\n") + QStringLiteral("Are you sure you want to continue compacting/repairing:") +
                QStringLiteral("\n\n\t") + name,
            ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2, QStringLiteral("Compact/Repair Database"));
        // The second button, No, is the default, so pressing Enter does not start the compaction;
        // any answer but Yes ends here without a report.
        if (answer != ui::vbYes)
            return false;
    }

    QString local;
    // Here an empty path is the sign of an unmapped name. In the other case LocalPath is called
    // inside the try below, where an exception it raises becomes an ordinary failure.
    if (rules.UnmappedIsFileNotFound) {
        local = rules.LocalPath();
        if (local.isEmpty()) {
            tell.Report(step, jet::errFileNotFound, quiet);
            return false;
        }
    }

    // The engine compacts into a new file beside the database, checks it, keeps the old file as
    // the first free "<name>-NNNN.BAK" and moves the new one in with one rename.
    const int pointer = ui::MousePointer();
    ui::SetMousePointer(ui::vbHourglass);
    int32_t failure = 0;
    try {
        if (!rules.UnmappedIsFileNotFound)
            local = rules.LocalPath();
        // RaiseJet throws into the catch below, so a database in use takes the same reporting path
        // and CompactDatabase is not reached.
        if (rules.ProbeInUse && jet::DatabaseInUse(local))
            jet::RaiseJet(jet::errFileInUse, name);
        jet::CompactDatabase(local); // 3027 for a Jet file, which is never rewritten
    } catch (const vbrt::VbError& e) {
        failure = caught(e);
    }
    // Done on success and failure alike, and before any message, so that no box appears under the
    // hourglass.
    ui::SetMousePointer(rules.RestorePointer ? pointer : ui::vbDefault);
    if (failure != 0) {
        tell.Report(step, failure, quiet);
        return false;
    }

    if (!quiet)
        ui::MsgBox(
            QStringLiteral("Your Database has been successfully Compacted/Repaired and the old version saved in a "
                           "new file with a '.BAK' extension"),
            ui::vbInformation);
    return true;
}

} // namespace DatabaseFileFunctions
