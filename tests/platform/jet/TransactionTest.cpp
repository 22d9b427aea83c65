// Transactions: nesting as savepoints, the write lock of the outermost, two databases at once,
// and the object that rolls back unless committed.

#include "JetTestSupport.h"

#include "platform/jet/JetErrors.h"
#include "platform/jet/Statement.h"
#include "tests/support/SqliteTool.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace jet;
using jettest::ErrorOf;

namespace {

class TransactionTest : public ::testing::Test {
protected:
    QString path = testsupport::TestPath(QStringLiteral("station.mdb"));
    DatabasePtr db;

    void SetUp() override
    {
        db = CreateDatabase(path);
        db->CreateTable(TableDef{"T", {MakeField("N", dbLong)}, {MakeIndex("Main", {"N"}, true)}});
    }

    static void add(Database& d, int n) { d.Execute("INSERT INTO T(N) VALUES (?)", {n}); }

    // Row 1 stored, then a transaction holding row 2 and a savepoint in which the disk fills (the
    // file may grow by four pages): the engine rolls the whole transaction back by itself.
    int fillTheDiskInASavepoint()
    {
        db->CreateTable(TableDef{"Big", {MakeField("B", dbMemo)}, {}});
        add(*db, 1);
        const int pages = db->OpenSnapshot("PRAGMA page_count")->Value(0).toInt();
        db->Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 4));
        db->BeginTrans();
        add(*db, 2);
        db->BeginTrans();
        return ErrorOf([&] {
            for (int i = 0; i < 100; ++i)
                db->Execute("INSERT INTO Big(B) VALUES (?)", {QString(4000, QLatin1Char('x'))});
        });
    }

    static QList<int> rows(Database& d)
    {
        QList<int> out;
        for (auto rs = d.OpenSnapshot("SELECT N FROM T ORDER BY N"); !rs->IsEOF(); rs->MoveNext())
            out << rs->Value(0).toInt();
        return out;
    }
};

} // namespace

TEST_F(TransactionTest, NestedTransactionsAreSavepoints)
{
    struct Case {
        const char* what;
        std::function<void()> run;
        QList<int> kept;
    } cases[] = {
        {"inner rolled back, outer committed",
         [&] {
             db->BeginTrans();
             add(*db, 1);
             db->BeginTrans();
             add(*db, 2);
             EXPECT_EQ(db->TransactionLevel(), 2);
             db->Rollback();
             add(*db, 3);
             db->CommitTrans();
         },
         {1, 3}},
        {"inner committed, outer rolled back",
         [&] {
             db->BeginTrans();
             add(*db, 1);
             db->BeginTrans();
             add(*db, 2);
             db->CommitTrans();
             db->Rollback();
         },
         {}},
        {"three levels, the middle one rolled back",
         [&] {
             Transaction outer(*db);
             add(*db, 1);
             {
                 Transaction middle(*db);
                 add(*db, 2);
                 Transaction inner(*db);
                 add(*db, 3);
                 inner.Commit();
             } // middle rolls back, with what the inner one committed into it
             add(*db, 4);
             outer.Commit();
         },
         {1, 4}},
        {"a failed write inside keeps the transaction usable",
         [&] {
             Transaction tx(*db);
             add(*db, 5);
             EXPECT_EQ(ErrorOf([&] { add(*db, 5); }), errDuplicateValue);
             add(*db, 6);
             tx.Commit();
         },
         {5, 6}},
    };
    for (const Case& c : cases) {
        db->Execute("DELETE FROM T");
        c.run();
        EXPECT_EQ(rows(*db), c.kept) << c.what;
        EXPECT_EQ(db->TransactionLevel(), 0) << c.what;
    }
    EXPECT_EQ(ErrorOf([&] { db->CommitTrans(); }), errCommitWithoutBegin);
    EXPECT_EQ(ErrorOf([&] { db->Rollback(); }), errCommitWithoutBegin);
}

TEST_F(TransactionTest, ACursorStaysUsableAcrossARollback)
{
    for (int n = 1; n <= 5; ++n)
        add(*db, n * 10);
    auto rs = db->OpenTable("T");
    rs->SetIndex("Main");
    rs->Seek("=", {20});
    db->BeginTrans();
    rs->Edit();
    rs->SetValue("N", 25);
    rs->Update();
    rs->MoveNext();
    EXPECT_EQ(rs->Value("N").toInt(), 30);
    db->Rollback();
    EXPECT_EQ(rs->Value("N").toInt(), 30);
    rs->MovePrevious();
    EXPECT_EQ(rs->Value("N").toInt(), 20); // the edit is gone
}

TEST_F(TransactionTest, TheOutermostTakesTheWriteLockAndOthersGet3260)
{
    OpenOptions quick;
    quick.BusyTimeoutMs = 50;
    auto other = OpenDatabase(path, quick);
    db->BeginTrans(); // takes the write lock before anything is written
    EXPECT_EQ(ErrorOf([&] { add(*other, 1); }), errLocked);
    EXPECT_EQ(ErrorOf([&] { other->BeginTrans(); }), errLocked);
    EXPECT_EQ(other->TransactionLevel(), 0);
    EXPECT_EQ(jettest::ErrorTextOf([&] { add(*other, 1); }),
              "Couldn't update; currently locked by user 'another program' on machine 'this computer'.");
    auto rs = other->OpenTable("T");
    rs->AddNew();
    rs->SetValue("N", 9);
    EXPECT_EQ(ErrorOf([&] { rs->Update(); }), errLocked);
    EXPECT_EQ(rows(*other).size(), 0); // reading is not blocked
    db->CommitTrans();
    rs->Update();
    EXPECT_EQ(rows(*db), QList<int>{9});
}

TEST_F(TransactionTest, OneTransactionOverTwoDatabases)
{
    auto target = CreateDatabase(testsupport::TestPath("target.mdb"));
    target->CreateTable(TableDef{"T", {MakeField("N", dbLong)}, {MakeIndex("Main", {"N"}, true)}});
    add(*target, 2);
    for (int n = 1; n <= 3; ++n)
        add(*db, n);
    const auto copy = [&] {
        Transaction tx({db.get(), target.get()});
        auto source = db->OpenTable("T");
        auto sink = target->OpenTable("T");
        for (source->MoveFirst(); !source->IsEOF(); source->MoveNext()) {
            sink->AddNew();
            sink->SetValue("N", source->Value("N"));
            sink->Update();
            source->Edit();
            source->SetValue("N", source->Value("N").toInt() + 100);
            source->Update();
        }
        tx.Commit();
    };
    EXPECT_EQ(ErrorOf(copy), errDuplicateValue); // 2 is already in the target
    EXPECT_EQ(rows(*target), QList<int>{2});
    EXPECT_EQ(rows(*db), (QList<int>{1, 2, 3}));
    target->Execute("DELETE FROM T");
    copy();
    EXPECT_EQ(rows(*target), (QList<int>{1, 2, 3}));
    EXPECT_EQ(rows(*db), (QList<int>{101, 102, 103}));
}

TEST_F(TransactionTest, AFullDiskEndsTheTransactionAndEachLevelIsLetGo)
{
    EXPECT_EQ(fillTheDiskInASavepoint(), errNotEnoughSpace);
    // SQLite has rolled the whole transaction back; both levels are let go without a failure.
    EXPECT_EQ(ErrorOf([&] { db->Rollback(); }), 0);
    EXPECT_EQ(db->TransactionLevel(), 1);
    EXPECT_EQ(ErrorOf([&] { db->Rollback(); }), 0);
    EXPECT_EQ(db->TransactionLevel(), 0);
    EXPECT_EQ(rows(*db), QList<int>{1});
    db->Execute("PRAGMA max_page_count = 1000000");
    db->BeginTrans();
    add(*db, 3);
    db->CommitTrans();
    EXPECT_EQ(rows(*db), (QList<int>{1, 3}));
}

// A caller that goes on after a full disk rolled the whole transaction back (one transaction a
// day, a savepoint an hour: the failed hour rolled back, the next one tried): nothing of what
// follows may run on its own, each try is told why, and the file holds what it held before.
TEST_F(TransactionTest, NothingRunsOnItsOwnInATransactionTheEngineRolledBack)
{
    EXPECT_EQ(fillTheDiskInASavepoint(), errNotEnoughSpace);

    const std::vector<std::pair<const char*, std::function<void()>>> after = {
        {"the held savepoint's release", [&] { db->CommitTrans(); }},
        {"a statement", [&] { add(*db, 3); }},
        {"a cursor's write",
         [&] {
             auto rs = db->OpenTable("T");
             rs->AddNew();
             rs->SetValue("N", 4);
             rs->Update();
         }},
        {"a prepared statement", [&] { db->Prepare("INSERT INTO T(N) VALUES (5)").Execute(); }},
        {"a snapshot of a statement that may change the file", [&] { db->OpenSnapshot("PRAGMA max_page_count"); }},
        {"the next hour: a savepoint, a write and its release",
         [&] {
             Transaction hour(*db);
             add(*db, 6);
             hour.Commit();
         }},
    };
    for (const auto& [name, call] : after) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ErrorOf(call), errNotEnoughSpace);
        EXPECT_EQ(db->TransactionLevel(), 2);
    }
    EXPECT_TRUE(jettest::ErrorTextOf([&] { add(*db, 7); }).contains("rolled the transaction back"));
    EXPECT_EQ(rows(*db), QList<int>{1});            // a read goes on and reads what the file holds
    EXPECT_EQ(ErrorOf([&] { db->Rollback(); }), 0); // the held savepoint is let go
    EXPECT_EQ(ErrorOf([&] { Transaction(*db).Commit(); }), errNotEnoughSpace);
    EXPECT_EQ(db->TransactionLevel(), 1);
    EXPECT_EQ(ErrorOf([&] { db->CommitTrans(); }), errNotEnoughSpace); // the day's commit is told
    EXPECT_EQ(db->TransactionLevel(), 1);
    EXPECT_EQ(ErrorOf([&] { db->Rollback(); }), 0);
    EXPECT_EQ(db->TransactionLevel(), 0);
    EXPECT_EQ(testsupport::SqliteRows(path, "SELECT N FROM T ORDER BY N"), QStringList{"1"});

    // The next transaction is one of its own again.
    db->Execute("PRAGMA max_page_count = 1000000");
    Transaction day(*db);
    add(*db, 8);
    day.Commit();
    EXPECT_EQ(testsupport::SqliteRows(path, "SELECT N FROM T ORDER BY N"), (QStringList{"1", "8"}));
}

// Held reads: one read of the file while the hold lasts (another connection's commits are seen
// once it ends), ended early by anything that may change the database.
TEST_F(TransactionTest, HeldReadsReadOneStateOfTheFileUntilTheHoldEnds)
{
    auto other = OpenDatabase(path);
    add(*db, 1);
    {
        const HeldReads outer(db.get());
        EXPECT_EQ(rows(*db), QList<int>{1});
        add(*other, 2); // the other connection is not held up by the hold
        EXPECT_EQ(rows(*db), QList<int>{1});
        {
            const HeldReads inner(db.get());
            EXPECT_EQ(rows(*db), QList<int>{1});
        }
        EXPECT_EQ(rows(*db), QList<int>{1}); // still held: holds nest
        EXPECT_EQ(db->TransactionLevel(), 0);
    }
    EXPECT_EQ(rows(*db), (QList<int>{1, 2}));
    const HeldReads none(nullptr); // no database: nothing held
}

TEST_F(TransactionTest, AChangeEndsTheHoldFirst)
{
    auto other = OpenDatabase(path);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a statement's write", [&] { add(*db, 10); }},
        {"a cursor's write",
         [&] {
             auto rs = db->OpenTable("T");
             rs->AddNew();
             rs->SetValue("N", 11);
             rs->Update();
         }},
        {"a transaction",
         [&] {
             Transaction tx(*db);
             add(*db, 12);
             tx.Commit();
         }},
        {"a prepared statement's write",
         [&] {
             Statement insert = db->Prepare("INSERT INTO T(N) VALUES (13)");
             insert.Execute();
         }},
    };
    int n = 100;
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const HeldReads held(db.get());
        rows(*db); // the hold's read begins
        add(*other, ++n);
        change();
        // The write was stored as a write of its own and the hold is over: the other
        // connection's row is seen, and the other connection can write at once.
        EXPECT_TRUE(rows(*db).contains(n));
        EXPECT_EQ(db->TransactionLevel(), 0);
        add(*other, ++n);
        EXPECT_TRUE(rows(*db).contains(n));
    }
    EXPECT_EQ(rows(*other), (QList<int>{10, 11, 12, 13, 101, 102, 103, 104, 105, 106, 107, 108}));
}

TEST_F(TransactionTest, AHoldInsideATransactionOrOverAClosedDatabaseIsNothing)
{
    db->BeginTrans();
    {
        const HeldReads held(db.get());
        add(*db, 1);
    }
    db->CommitTrans();
    auto other = OpenDatabase(path);
    EXPECT_EQ(rows(*other), QList<int>{1});
    {
        const HeldReads held(db.get());
        rows(*db);
        db->Close(); // ends the read with the connection
    }
    add(*other, 2);
    EXPECT_EQ(rows(*other), (QList<int>{1, 2}));
}
