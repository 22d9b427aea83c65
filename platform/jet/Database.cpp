/*
 * Opens, creates, compacts and copies database files, and supplies the default behaviour of a
 * database that cannot be changed. Opening goes first by the connect string and, when that is
 * blank, by the leading bytes of the file, which pick the engine. The defaults refuse changes and
 * merely count transaction levels, so a Transaction can span such a database together with a
 * writable one. Compacting and copying build the result under a temporary name in the
 * destination's folder, and only a final rename puts it in place.
 */
#include "platform/jet/Database.h"

#include "platform/jet/JetErrors.h"
#include "platform/jet/SqliteDatabase.h"
#include "platform/jet/Text.h"
#include "platform/jet/Workbook.h"

#include "platform/vbrt/Err.h"
#include "platform/vbrt/GroupFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace jet {

namespace detail {
DatabasePtr OpenJetFile(const QString& path, FileFormat format);
DatabasePtr OpenDBaseFolder(const QString& path);
} // namespace detail

bool Database::TableExists(const QString& name) const
{
    const QStringList names = TableNames();
    for (const QString& n : names)
        if (SameName(n, name))
            return true;
    return false;
}

// The default takes the table definitions as both what the file holds and what is catalogued, so
// the two lists of fields are equal.
QVector<StoredTable> Database::StoredStructure() const
{
    QVector<StoredTable> tables;
    for (const QString& name : TableNames()) {
        const TableDef def = GetTableDef(name);
        StoredTable table{def.Name, true, true, {}, {}, {}};
        for (const Field& field : def.Fields)
            table.FileColumns << field.Name;
        table.CataloguedFields = table.FileColumns;
        for (const Index& index : def.Indexes)
            table.CataloguedIndexes << index.Name;
        tables.push_back(table);
    }
    return tables;
}

Field Database::GetField(const QString& table, const QString& field) const
{
    const TableDef def = GetTableDef(table);
    const Field* f = def.findField(field);
    if (!f)
        RaiseJet(errItemNotFound);
    // Returned by value: f points into the local def, which ends with this call.
    return *f;
}

Index Database::GetIndex(const QString& table, const QString& index) const
{
    const TableDef def = GetTableDef(table);
    const Index* i = def.findIndex(index);
    if (!i)
        RaiseJet(errItemNotFound);
    return *i;
}

// This and the changes below are refused unless an engine overrides them.
void Database::CreateTable(const TableDef&)
{
    RaiseJet(errReadOnly);
}
void Database::AppendField(const QString&, const Field&)
{
    RaiseJet(errReadOnly);
}
void Database::AppendIndex(const QString&, const Index&)
{
    RaiseJet(errReadOnly);
}
void Database::RenameField(const QString&, const QString&, const QString&)
{
    RaiseJet(errReadOnly);
}
void Database::RenameTable(const QString&, const QString&)
{
    RaiseJet(errReadOnly);
}
void Database::DeleteTable(const QString&)
{
    RaiseJet(errReadOnly);
}
void Database::DeleteField(const QString&, const QString&)
{
    RaiseJet(errReadOnly);
}
void Database::DeleteIndex(const QString&, const QString&)
{
    RaiseJet(errReadOnly);
}
qint64 Database::Execute(const QString&, const QVariantList&)
{
    RaiseJet(errReadOnly);
}
Statement Database::Prepare(const QString&)
{
    RaiseJet(errNotSupportedForObject);
}
// NOLINTNEXTLINE(performance-unnecessary-value-param): engines that register keep the function given
void Database::RegisterFunction(const QString&, int, ScalarFunction)
{
}
int Database::TransactionLevel() const
{
    return m_level;
}

// Holding reads does nothing by default, so callers may hold and release on any database without
// asking its kind.
void Database::HoldReads()
{
}
void Database::ReleaseReads()
{
}

bool Database::UnwrittenSinceMark(const QString&, const std::vector<WatchedTable>&)
{
    // MarkWrites keeps nothing here, so there is no mark to compare with and the answer is false
    // for every table.
    return false;
}
void Database::MarkWrites(const QString&)
{
}
void Database::CountWrite(const QString&)
{
}
void Database::CountWrites(bool)
{
}

// Counting is off for the life of this object. The destructor turns it on again on each way out of
// the scope, an exception included.
UncountedWrites::UncountedWrites(Database& db) : m_db(db)
{
    m_db.CountWrites(false);
}
UncountedWrites::~UncountedWrites()
{
    m_db.CountWrites(true);
}

// A read-only database still takes part in transactions (nothing to commit).
void Database::BeginTrans()
{
    ++m_level;
}
void Database::CommitTrans()
{
    if (m_level == 0)
        RaiseJet(errCommitWithoutBegin);
    --m_level;
}
void Database::Rollback()
{
    if (m_level == 0)
        RaiseJet(errCommitWithoutBegin);
    --m_level;
}

// ---- Transaction -----------------------------------------------------------------------------

Transaction::Transaction(Database& db) : Transaction({&db})
{
}

// Begins on each database in the order given. A destructor does not run for an object whose
// constructor throws, so a failure has to roll back here what was already begun. A database joins
// the list only after its BeginTrans succeeded, which keeps the failed one out of that.
Transaction::Transaction(std::initializer_list<Database*> databases)
{
    for (Database* db : databases) {
        try {
            db->BeginTrans();
        } catch (...) {
            for (Database* begun : m_databases)
                begun->Rollback();
            throw;
        }
        m_databases.push_back(db);
    }
    // Set only once every database has begun; from here on the destructor is responsible.
    m_open = true;
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    // Undoes in the reverse order of beginning, and passes over a database that was closed in the
    // meantime.
    for (auto it = m_databases.rbegin(); it != m_databases.rend(); ++it) {
        try {
            if ((*it)->IsOpen())
                (*it)->Rollback();
        } catch (const vbrt::VbError&) {
            // A failed rollback on the way out leaves the error pending for the caller.
        }
    }
}

void Transaction::Commit()
{
    if (!m_open)
        RaiseJet(errCommitWithoutBegin);
    // Cleared before the first commit, so that after a failure the destructor does not roll back a
    // second time what the loop below has already handled.
    m_open = false;
    // Each database commits in turn; a failure rolls back those not yet committed.
    for (int i = 0; i < m_databases.size(); ++i) {
        try {
            m_databases[i]->CommitTrans();
        } catch (...) {
            // Starts with the database whose commit failed. With three databases and a failure in
            // the second, the second and third are rolled back and the first stays committed.
            // Errors of these rollbacks are dropped so that the first one reaches the caller.
            for (int j = i; j < m_databases.size(); ++j) {
                try {
                    m_databases[j]->Rollback();
                } catch (const vbrt::VbError&) {
                }
            }
            throw;
        }
    }
}

void Transaction::Rollback()
{
    if (!m_open)
        RaiseJet(errCommitWithoutBegin);
    m_open = false;
    for (auto it = m_databases.rbegin(); it != m_databases.rend(); ++it)
        (*it)->Rollback();
}

// ---- Files -----------------------------------------------------------------------------------

FileFormat DetectFormat(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileFormat::Missing;
    if (!info.isFile())
        return FileFormat::Unknown;
    if (info.size() == 0)
        return FileFormat::Empty;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileFormat::Unknown;
    // 32 bytes cover the 16 of the SQLite signature and the Jet version byte at 0x14.
    const QByteArray head = file.read(0x20);
    // The length is given because the signature ends in a zero byte, which belongs to the
    // comparison.
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return FileFormat::SQLite;
    // The name takes bytes 4 to 18. The size check comes first so that byte 0x14 can be read: zero
    // there means Jet3, any other value is treated as Jet4, ACE files included.
    if (head.size() >= 0x15 && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB"))
        return static_cast<unsigned char>(head[0x14]) == 0 ? FileFormat::Jet3 : FileFormat::Jet4;
    return FileFormat::Unknown;
}

DatabasePtr OpenDatabase(const QString& path, const OpenOptions& options, const QString& connect)
{
    if (connect.trimmed().startsWith(QLatin1String("dbase"), Qt::CaseInsensitive))
        return detail::OpenDBaseFolder(path);
    if (detail::IsWorkbookConnect(connect))
        return detail::OpenWorkbook(path);
    if (!connect.trimmed().isEmpty())
        RaiseJet(errNoInstallableIsam); // servers and other formats are not reached through the layer
    switch (DetectFormat(path)) {
    case FileFormat::Missing:
        // A missing folder and a missing file raise different errors. RaiseJet does not return, so
        // this case cannot run into the next.
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
            RaiseJet(errInvalidPath, path);
        RaiseJet(errFileNotFound, path);
    case FileFormat::Empty:
    case FileFormat::Unknown:
        // DetectFormat reports a folder as Unknown; it is told apart here to give the path error.
        if (QFileInfo(path).isDir())
            RaiseJet(errInvalidPath, path);
        RaiseJet(errUnrecognizedFormat, path);
    case FileFormat::Jet3:
        return detail::OpenJetFile(path, FileFormat::Jet3);
    case FileFormat::Jet4:
        return detail::OpenJetFile(path, FileFormat::Jet4);
    case FileFormat::SQLite:
        break;
    }
    return std::make_shared<detail::SqliteDatabase>(detail::OpenConnection(path, false, options));
}

DatabasePtr CreateDatabase(const QString& path)
{
    const QFileInfo info(path);
    // A file already there is never opened or overwritten, not even an empty one.
    if (info.exists())
        RaiseJet(errDatabaseExists);
    if (!QFileInfo(info.absolutePath()).isDir())
        RaiseJet(errInvalidPath, path);
    auto db = std::make_shared<detail::SqliteDatabase>(detail::OpenConnection(path, true, OpenOptions{}));
    // The catalogue exists from the start, so the file is recognisably the layer's; its tables
    // are made in one commit.
    Transaction transaction(*db);
    detail::EnsureCatalogue(*db->connection());
    transaction.Commit();
    return db;
}

// Gives the first free number: for "Plan.MDB" it is "Plan-0001.BAK", or "Plan-0002.BAK" if that
// exists. The name is not reserved, so a caller has to be ready for it to be taken before it is
// used.
QString NextBackupName(const QString& path)
{
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(info.completeBaseName());
    for (int n = 1;; ++n) {
        QString candidate = stem + QStringLiteral("-%1.BAK").arg(n, 4, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

namespace {

// A new file name in the folder, created empty and exclusively.
QString makeTempBeside(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString candidate =
            info.dir().filePath(QStringLiteral("~sv%1.%2")
                                    .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'))
                                    .arg(extension));
        // O_EXCL makes the test and the creation one step, so two processes cannot get the same
        // name. Staying in the folder of the target also keeps the later rename within one file
        // system.
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            (void)vbrt::KeepGroupBits(candidate, 0666, fd);
            ::close(fd);
            return candidate;
        }
        // Only a name already taken is worth another try; a missing folder or a full disk would
        // fail the same way each time.
        if (errno != EEXIST)
            break;
    }
    RaiseJet(errDiskOrNetwork);
}

// Removes a database with the side files SQLite may have left beside it; those that do not exist
// are passed over.
void removeFileSet(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}

bool integrityOk(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite may hand out a handle even when opening fails, so it is closed here as well.
        sqlite3_close_v2(db);
        return false;
    }
    RegisterTextFunctions(db); // the indexes of text keys use the layer's collation
    sqlite3_stmt* s = nullptr;
    bool ok = false;
    // The check yields a single row "ok" when it finds nothing wrong; otherwise the first row
    // describes a problem.
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        ok = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return ok;
}

} // namespace

// Writes a compacted copy beside the file, checks it, keeps the old file under a backup name and
// renames the copy over the path. Returns the backup's name. Until that rename the path still
// names the old file, so each failure before it only has to clear away the copy.
QString CompactDatabase(const QString& path)
{
    switch (DetectFormat(path)) {
    case FileFormat::Missing:
        RaiseJet(errFileNotFound, path);
    case FileFormat::Jet3:
    case FileFormat::Jet4:
        RaiseJet(errReadOnly);
    case FileFormat::Empty:
    case FileFormat::Unknown:
        RaiseJet(errUnrecognizedFormat, path);
    case FileFormat::SQLite:
        break;
    }
    const QString temp = makeTempBeside(path, QStringLiteral("MDB"));
    {
        OpenOptions options;
        options.BusyTimeoutMs = 1000;
        std::shared_ptr<detail::Connection> c;
        try {
            c = detail::OpenConnection(path, false, options);
            if (!c->hasCatalogue) {
                // Another program's SQLite file is not the layer's to rewrite.
                c->close();
                // This raise lands in the catch below, which calls close() again before removing
                // the copy, so close() has to accept a second call.
                RaiseJet(errUnrecognizedFormat, path);
            }
            // Leaving write-ahead logging fails while any other connection has the file open.
            char* message = nullptr;
            const int rc = sqlite3_exec(c->db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &message);
            sqlite3_free(message);
            if (rc != SQLITE_OK) {
                c->close();
                RaiseJet(errFileInUse, path);
            }
            // VACUUM INTO accepts a target that exists only if it is empty, which is how
            // makeTempBeside leaves it.
            c->run(QStringLiteral("VACUUM INTO ?1"), {temp});
            c->close();
        } catch (...) {
            if (c)
                c->close();
            removeFileSet(temp);
            throw;
        }
    }
    // The copy is verified before anything happens to the old file.
    if (!integrityOk(temp)) {
        removeFileSet(temp);
        RaiseJet(errUnrecognizedFormat, path);
    }
    QFile::remove(temp + QStringLiteral("-journal"));
    // The old file stays as the backup (a second name for it), and the new file replaces the
    // database with one rename: the path never holds no file.
    QString backup;
    for (int attempt = 0; attempt < 10000; ++attempt) {
        backup = NextBackupName(path);
        // link() fails if the name exists, so it claims the backup name in one step. If another
        // process took the name after NextBackupName looked, the loop asks for the next one.
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(backup).constData()) == 0)
            break;
        if (errno == EEXIST)
            continue;
        // A file system without hard links: copy the old file as the backup.
        if (!QFile::copy(path, backup)) {
            removeFileSet(temp);
            RaiseJet(errDiskOrNetwork);
        }
        break;
    }
    // When the rename fails the path still names the old file, so the backup is superfluous and
    // goes together with the copy.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(backup);
        removeFileSet(temp);
        RaiseJet(errDiskOrNetwork);
    }
    return backup;
}

bool OnNetworkFileSystem(const QString& path)
{
    constexpr unsigned long kNfs = 0x6969, kSmb = 0x517B, kCifs = 0xFF534D42, kSmb2 = 0xFE534D42, kFuse = 0x65735546;
    const QFileInfo info(path);
    // A file still to be created cannot be asked about, so its folder answers for it.
    const QString probe = info.exists() ? info.absoluteFilePath() : info.absolutePath();
    struct statfs fs {};
    if (statfs(QFile::encodeName(probe).constData(), &fs) != 0)
        return false;
    // The type's width and sign differ between platforms; cutting it to 32 bits lets values with
    // the top bit set, such as 0xFF534D42, compare equal.
    const unsigned long type = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFUL;
    return type == kNfs || type == kSmb || type == kCifs || type == kSmb2 || type == kFuse;
}

// Finds out by trying to leave write-ahead logging, then puts the former mode back. A file that is
// not SQLite counts as not in use, one that cannot be opened as in use.
bool DatabaseInUse(const QString& path)
{
    if (DetectFormat(path) != FileFormat::SQLite)
        return false;
    // Leaving write-ahead logging needs the only connection to the file: it fails while any
    // other connection, in this process or another, has the database open.
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    bool inUse = rc != SQLITE_OK;
    if (!inUse) {
        // No waiting: a lock held by someone else is itself the answer.
        sqlite3_busy_timeout(db, 0);
        QByteArray mode;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            mode = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).toLower();
        else
            inUse = true;
        // Finalized before the switch, so that this connection's own open read does not stand in
        // the way of it.
        sqlite3_finalize(s);
        if (!inUse) {
            s = nullptr;
            inUse = !(sqlite3_prepare_v2(db, "PRAGMA journal_mode=DELETE", -1, &s, nullptr) == SQLITE_OK &&
                      sqlite3_step(s) == SQLITE_ROW &&
                      QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).toLower() == "delete");
            sqlite3_finalize(s);
            if (!inUse && mode == "wal")
                sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_close_v2(db);
    return inUse;
}

// Copies into a temporary file beside the destination and renames it at the end, so a copy that
// fails midway never appears under the final name.
void CopyDatabase(const QString& from, const QString& to)
{
    const FileFormat format = DetectFormat(from);
    if (format == FileFormat::Missing)
        RaiseJet(errFileNotFound, from);
    if (format == FileFormat::Empty || format == FileFormat::Unknown)
        RaiseJet(errUnrecognizedFormat, from);
    const QString temp = makeTempBeside(to, QStringLiteral("tmp"));
    if (format == FileFormat::Jet3 || format == FileFormat::Jet4) {
        // QFile::copy refuses to write over an existing file, so the empty placeholder has to go
        // first.
        QFile::remove(temp);
        if (!QFile::copy(from, temp)) {
            QFile::remove(temp);
            RaiseJet(errDiskOrNetwork);
        }
        (void)vbrt::KeepGroupBits(temp, 0666);
    } else {
        // SQLite's backup interface reads through a connection, so it takes in committed changes
        // that are still in the write-ahead log, which a plain file copy would miss.
        sqlite3* source = nullptr;
        sqlite3* target = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(from).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &target, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(source, kDefaultBusyTimeoutMs);
            sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
            if (!backup) {
                // When the backup cannot start, SQLite leaves the error on the target connection.
                rc = sqlite3_errcode(target);
            } else {
                // -1 copies all pages in one step. Success is reported as SQLITE_DONE, which is
                // turned into SQLITE_OK for the checks that follow.
                rc = sqlite3_backup_step(backup, -1);
                sqlite3_backup_finish(backup);
                rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
            }
        }
        // The copied pages carry the source's journal mode. Switching to DELETE folds any log into
        // the file, so that the rename moves the whole database.
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(target, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_close_v2(source);
        sqlite3_close_v2(target);
        if (rc != SQLITE_OK) {
            removeFileSet(temp);
            // Both connections are closed by now, so the error is raised from its code alone.
            RaiseSqlite(nullptr, rc, from);
        }
    }
    QFile::remove(temp + QStringLiteral("-journal"));
    // A log left by an earlier file of that name must never meet the copy.
    QFile::remove(to + QStringLiteral("-wal"));
    QFile::remove(to + QStringLiteral("-shm"));
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(to).constData()) != 0) {
        removeFileSet(temp);
        RaiseJet(errDiskOrNetwork);
    }
}

} // namespace jet
