// A database's file set moved and copied between folders: companions travel with their file,
// nothing is ever replaced by a move, and a copy holds what is still in the source's log.

#include "databases/ADO_DatabaseFunctions.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>

using namespace ADO_DatabaseFunctions;

namespace {

void Touch(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(DatabaseFileSet, AMoveTakesTheCompanionsAndNeverReplaces)
{
    const QString from = testsupport::TestPath("A.mdb");
    QDir().mkpath(testsupport::TestPath("elsewhere"));
    const QString to = testsupport::TestPath("elsewhere/B.mdb");
    Touch(from, "main");
    Touch(from + "-wal", "log");
    ASSERT_EQ(MoveDatabaseFileSet(from, to), 0);
    EXPECT_EQ(Contents(to), "main");
    EXPECT_EQ(Contents(to + "-wal"), "log");
    EXPECT_FALSE(QFile::exists(from) || QFile::exists(from + "-wal") || QFile::exists(to + "-shm"));

    // A taken name, or a taken companion name, leaves both sets as they were.
    Touch(from, "other");
    EXPECT_EQ(MoveDatabaseFileSet(from, to), EEXIST);
    QFile::rename(to, testsupport::TestPath("elsewhere/kept.mdb"));
    EXPECT_EQ(MoveDatabaseFileSet(from, to), EEXIST); // B.mdb-wal is still there
    EXPECT_EQ(Contents(from), "other");
    EXPECT_FALSE(QFile::exists(to));
    EXPECT_EQ(DatabaseCompanions(to), QStringList{to + "-wal"});
}

TEST(DatabaseFileSet, ACopyHoldsWhatTheOpenSourceHasCommitted)
{
    const QString from = testsupport::TestPath("Live.mdb");
    const QString to = testsupport::TestPath("copies/Live.mdb");
    auto db = jet::CreateDatabase(from);
    db->Execute("CREATE TABLE Songs (ItemNumber INTEGER)");
    for (int i = 1; i <= 50; ++i)
        db->Execute("INSERT INTO Songs (ItemNumber) VALUES (?)", {i});
    // A replaced target's stale companions go before the copy takes its place.
    QDir().mkpath(testsupport::TestPath("copies"));
    Touch(to, "old database");
    Touch(to + "-wal", "stale log");
    CopyDatabaseFileSet(from, to); // the source stays open, its rows perhaps still in its log
    db->Close();
    EXPECT_TRUE(DatabaseCompanions(to).isEmpty());
    EXPECT_TRUE(QDir(testsupport::TestPath("copies")).entryList(QDir::Files | QDir::Hidden) == QStringList{"Live.mdb"});
    auto copy = jet::OpenDatabase(to);
    auto rows = copy->OpenSnapshot("SELECT COUNT(*) FROM Songs");
    EXPECT_EQ(rows->Value(0).toInt(), 50);
    copy->Close();
}

} // namespace
